// Compound file layout (all numbers in the byte order that the header's mark gives):
//
//   sector -1 (bytes 0..511)  header: signature, shifts, table counts and starts, 109 FAT slots
//   sector n                  at byte (n + 1) << sector shift
//   FAT                       one 32-bit successor per sector; -2 ends a chain, -1 is free
//   DIFAT sectors             (sector size / 4) - 1 further FAT sector numbers, then the next one
//   mini FAT                  one successor per mini sector of the mini stream (the root's stream)
//   directory                 128-byte entries in a chain of sectors; entry 0 is the root
//
// Header, sector -1 (offsets in bytes; the fields not drawn are not read):
//
//   0x00   8  signature D0 CF 11 E0 A1 B1 1A E1       0x30   4  first directory sector
//   0x1A   2  major version                           0x38   4  mini stream cutoff
//   0x1C   2  byte order mark (FE FF: little-endian)  0x3C   4  first mini FAT sector
//   0x1E   2  sector shift                            0x40   4  mini FAT sector count
//   0x20   2  mini sector shift                       0x44   4  first DIFAT sector
//   0x2C   4  FAT sector count                        0x48   4  DIFAT sector count
//                                                     0x4C 436  the first 109 FAT sector numbers
//
// Directory entry, 128 bytes:
//
//   0x00  64  name, 32 UTF-16 units                   0x50  16  class id           storages, root
//   0x40   2  name length in bytes                    0x60   4  state bits         storages, root
//   0x42   1  type                                    0x64   8  created            storages, root
//   0x43   1  colour                                  0x6C   8  modified           storages, root
//   0x44   4  left sibling                            0x74   4  start sector       streams, root
//   0x48   4  right sibling                           0x78   4  size, low 32 bits  streams, root
//   0x4C   4  child
#include <PavoCommon/containers/KoIOobj.h>
#include <PavoCommon/containers/OleCompFile.h>
#include <PavoCommon/containers/OleStream.h>

#include "containers/ByteOrder.h"
#include "containers/ole/SeekOrigins.h"

#include <unicode/locid.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>

namespace VexoCommon {

using containers::read16;
using containers::readLE16;
using containers::readSigned32;

namespace {

constexpr unsigned char SIGNATURE[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr int HEADER_SIZE = 512;
constexpr int HEADER_FAT_SLOTS = 109;
constexpr int SECTOR_NUMBER_SIZE = 4;  // an entry of the FAT, the mini FAT or a DIFAT sector
constexpr uint16_t LITTLE_ENDIAN_MARK = 0xFFFE;
constexpr int MAX_TABLE_RUN = 64 * 1024;  // bytes of adjacent FAT sectors read by one call of the source

// Header offsets.
constexpr int OFFSET_MAJOR_VERSION = 0x1A;
constexpr int OFFSET_BYTE_ORDER = 0x1C;
constexpr int OFFSET_SECTOR_SHIFT = 0x1E;
constexpr int OFFSET_MINI_SECTOR_SHIFT = 0x20;
constexpr int OFFSET_FAT_COUNT = 0x2C;
constexpr int OFFSET_FIRST_DIR_SECTOR = 0x30;
constexpr int OFFSET_MINI_CUTOFF = 0x38;
constexpr int OFFSET_FIRST_MINI_FAT_SECTOR = 0x3C;
constexpr int OFFSET_MINI_FAT_COUNT = 0x40;
constexpr int OFFSET_FIRST_DIFAT_SECTOR = 0x44;
constexpr int OFFSET_DIFAT_COUNT = 0x48;
constexpr int OFFSET_FAT_SLOTS = 0x4C;

// A sector must hold one directory entry (128 bytes), so its shift is at least 7. Producers write
// 512- and 4096-byte sectors; 64 KiB bounds the one buffer that a header alone can make us allocate.
constexpr unsigned MIN_SECTOR_SHIFT = 7;
constexpr unsigned MAX_SECTOR_SHIFT = 16;

// Directory entry offsets.
constexpr int OFFSET_NAME_LENGTH = 0x40;
constexpr int OFFSET_TYPE = 0x42;
constexpr int OFFSET_COLOUR = 0x43;
constexpr int OFFSET_LEFT = 0x44;
constexpr int OFFSET_RIGHT = 0x48;
constexpr int OFFSET_CHILD = 0x4C;
constexpr int OFFSET_CLASS_ID = 0x50;
constexpr int OFFSET_STATE = 0x60;
constexpr int OFFSET_CREATED = 0x64;
constexpr int OFFSET_MODIFIED = 0x6C;
constexpr int OFFSET_START_SECTOR = 0x74;
constexpr int OFFSET_STREAM_SIZE = 0x78;

// Marks the sectors that a chain has visited, so that a chain that links back ends.
class VisitedSectors {
public:
    explicit VisitedSectors(size_t tableSize) : m_seen(tableSize, false) {}
    /// False when the sector lies outside the table or was visited before.
    bool visit(int32_t sector) {
        if (sector < 0 || static_cast<size_t>(sector) >= m_seen.size() || m_seen[sector]) return false;
        m_seen[sector] = true;
        return true;
    }

private:
    std::vector<bool> m_seen;
};

/// The i-th sector number of a table: the header's FAT slots, or a FAT, mini FAT or DIFAT sector.
int32_t sectorNumberAt(const unsigned char* table, int i, bool littleEndian) {
    return readSigned32(table + SECTOR_NUMBER_SIZE * i, littleEndian);
}

UnicodeString upperCase(const UnicodeString& text) {
    UnicodeString upper(text);
    return upper.toUpper(icu::Locale::getRoot());
}

}  // namespace

// ---- OleDirInfo ----

bool OleDirInfo::parse(const unsigned char* raw, bool littleEndian) {
    const unsigned nameBytes = read16(raw + OFFSET_NAME_LENGTH, littleEndian);
    if (nameBytes > MAX_NAME_BYTES) return false;
    m_name.remove();
    for (unsigned i = 0; i < nameBytes / 2; ++i) {
        const UChar unit = read16(raw + 2 * i, littleEndian);
        if (unit != 0) m_name.append(unit);
    }
    const unsigned type = raw[OFFSET_TYPE];
    m_type = type >= OLE_STORAGE && type <= OLE_ROOT ? static_cast<OleStorageType>(type) : OLE_INVALID;
    m_colour = raw[OFFSET_COLOUR];
    m_left = readSigned32(raw + OFFSET_LEFT, littleEndian);
    m_right = readSigned32(raw + OFFSET_RIGHT, littleEndian);
    m_child = readSigned32(raw + OFFSET_CHILD, littleEndian);
    const bool storage = m_type == OLE_STORAGE || m_type == OLE_ROOT;
    const bool stream = m_type == OLE_STREAM || m_type == OLE_ROOT;
    if (storage) {
        std::memcpy(m_classId, raw + OFFSET_CLASS_ID, sizeof m_classId);
        m_state = containers::read32(raw + OFFSET_STATE, littleEndian);
        std::memcpy(m_created, raw + OFFSET_CREATED, sizeof m_created);
        std::memcpy(m_modified, raw + OFFSET_MODIFIED, sizeof m_modified);
    } else {
        std::memset(m_classId, 0, sizeof m_classId);
        m_state = 0;
        std::memset(m_created, 0, sizeof m_created);
        std::memset(m_modified, 0, sizeof m_modified);
    }
    m_startSector = stream ? readSigned32(raw + OFFSET_START_SECTOR, littleEndian) : -1;
    m_streamSize = stream ? readSigned32(raw + OFFSET_STREAM_SIZE, littleEndian) : 0;
    return true;
}

bool OleDirInfo::compareName(const char* name) const {
    if (!name) return false;
    return upperCase(UnicodeString(name, static_cast<const char*>(nullptr))) == upperCase(m_name);
}

// ---- OleCompFile ----

// The byte source that copies of one compound file share; the last of them closes it.
struct OleCompFile::Source {
    Source(KoIOobj* source, bool own) : io(source), owned(own) {}
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    KoIOobj* io;
    bool owned;
    ~Source() {
        io->Close();
        if (owned) delete io;
    }
};

OleCompFile::OleCompFile() = default;
OleCompFile::OleCompFile(const OleCompFile& other) = default;
OleCompFile& OleCompFile::operator=(const OleCompFile& other) = default;
OleCompFile::~OleCompFile() = default;

bool OleCompFile::OLEopen(const char* path) {
    if (m_source || !path) return false;
    m_source = std::make_shared<Source>(new KoFileIOobj(path, "rb"), true);
    m_io = m_source->io;
    return OLEopenSub();
}

bool OleCompFile::OLEopen(const UnicodeString& path) {
    if (m_source) return false;
    m_source = std::make_shared<Source>(new KoFileIOobj(path, "rb"), true);
    m_io = m_source->io;
    return OLEopenSub();
}

bool OleCompFile::OLEopen(KoIOobj* source) {
    if (m_source || !source) return false;
    m_source = std::make_shared<Source>(source, false);
    m_io = source;
    return OLEopenSub();
}

bool OleCompFile::OLEopenSub() {
    if (!m_io || m_opened) return false;
    m_opened = true;
    return m_io->Open() && parseHeader() && buildFAT() && buildMiniFAT() && buildDirInfo();
}

bool OleCompFile::SeekIO(long offset, int origin) {
    return m_io && m_io->Seek(offset, origin);
}

int OleCompFile::ReadIO(char* buffer, int count) {
    return m_io ? m_io->Read(buffer, count) : -1;
}

int OleCompFile::ReadIO(unsigned char* buffer, int count) {
    return ReadIO(reinterpret_cast<char*>(buffer), count);
}

int OleCompFile::readFully(unsigned char* buffer, int count) {
    if (!m_io) return -1;
    int total = 0;
    while (total < count) {
        const int got = m_io->Read(buffer + total, count - total);
        if (got <= 0) break;
        total += got;
    }
    return total;
}

bool OleCompFile::readBlock(long sector) {
    return readSectors(sector, 1, m_sectorBuffer.data());
}

bool OleCompFile::readSectors(long first, int count, unsigned char* buffer) {
    if (!m_io || first < 0 || first > INT32_MAX) return false;
    if (!m_io->Seek(static_cast<long>(sectorPosition(first)), containers::ORIGIN_START)) return false;
    const int bytes = count * m_sectorSize;
    return readFully(buffer, bytes) == bytes;
}

bool OleCompFile::parseHeader() {
    unsigned char header[HEADER_SIZE];
    if (readFully(header, HEADER_SIZE) != HEADER_SIZE) return false;
    if (std::memcmp(header, SIGNATURE, sizeof SIGNATURE) != 0) return false;
    m_littleEndian = readLE16(header + OFFSET_BYTE_ORDER) == LITTLE_ENDIAN_MARK;
    const bool le = m_littleEndian;
    char version[8];
    std::snprintf(version, sizeof version, "%.2x %.2x", header[OFFSET_MAJOR_VERSION],
                  header[OFFSET_MAJOR_VERSION + 1]);
    m_version = version;

    const unsigned shift = read16(header + OFFSET_SECTOR_SHIFT, le);
    const unsigned miniShift = read16(header + OFFSET_MINI_SECTOR_SHIFT, le);
    m_fatCount = readSigned32(header + OFFSET_FAT_COUNT, le);
    m_firstDirSector = readSigned32(header + OFFSET_FIRST_DIR_SECTOR, le);
    m_miniCutoff = readSigned32(header + OFFSET_MINI_CUTOFF, le);
    m_firstMiniFatSector = readSigned32(header + OFFSET_FIRST_MINI_FAT_SECTOR, le);
    m_miniFatCount = readSigned32(header + OFFSET_MINI_FAT_COUNT, le);
    m_firstDifatSector = readSigned32(header + OFFSET_FIRST_DIFAT_SECTOR, le);
    m_difatCount = readSigned32(header + OFFSET_DIFAT_COUNT, le);

    if (shift < MIN_SECTOR_SHIFT || shift > MAX_SECTOR_SHIFT) return false;
    if (miniShift > shift) return false;
    if (m_firstDirSector < 0) return false;
    if (m_firstMiniFatSector < 0 && m_firstMiniFatSector != END_OF_CHAIN) return false;
    if (m_fatCount < 0 || m_miniFatCount < 0) return false;
    if (m_fatCount > HEADER_FAT_SLOTS && m_firstDifatSector < 0) return false;

    m_sectorShift = static_cast<unsigned short>(shift);
    m_miniSectorShift = static_cast<unsigned short>(miniShift);
    m_sectorSize = 1 << shift;
    m_miniSectorSize = 1 << miniShift;
    m_minisPerSector = 1 << (shift - miniShift);
    m_entriesPerSector = m_sectorSize / SECTOR_NUMBER_SIZE;
    m_sectorBuffer.assign(m_sectorSize, 0);

    // The list grows only by numbers actually read, so a count that the file cannot hold allocates
    // nothing before the read that fails.
    const int headerSlots = std::min<int32_t>(m_fatCount, HEADER_FAT_SLOTS);
    m_fatSectors.clear();
    for (int i = 0; i < headerSlots; ++i)
        m_fatSectors.push_back(sectorNumberAt(header + OFFSET_FAT_SLOTS, i, le));

    std::set<int32_t> difatSeen;
    int32_t difat = m_firstDifatSector;
    const int perDifat = m_entriesPerSector - 1;
    while (static_cast<int32_t>(m_fatSectors.size()) < m_fatCount) {
        // A DIFAT chain that links back would repeat its numbers for ever.
        if (!difatSeen.insert(difat).second) return false;
        if (!readBlock(difat)) return false;
        for (int i = 0; i < perDifat && static_cast<int32_t>(m_fatSectors.size()) < m_fatCount; ++i)
            m_fatSectors.push_back(sectorNumberAt(m_sectorBuffer.data(), i, le));
        difat = sectorNumberAt(m_sectorBuffer.data(), perDifat, le);
    }
    return true;
}

bool OleCompFile::buildFAT() {
    // Each FAT sector must be a sector of its own: a number listed twice would let a small file
    // claim a table far larger than itself.
    std::vector<int32_t> sorted(m_fatSectors);
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;

    // The table grows by the sectors read, so that a list of sectors that the file does not hold
    // sizes nothing.
    m_fat.clear();
    // FAT sectors that follow each other in the file are read in one go.
    const size_t perRun = std::max(1, MAX_TABLE_RUN / m_sectorSize);
    std::vector<unsigned char> run;
    for (size_t at = 0; at < m_fatSectors.size();) {
        const int32_t first = m_fatSectors[at];
        size_t count = 1;
        while (count < perRun && at + count < m_fatSectors.size() &&
               m_fatSectors[at + count] == static_cast<int64_t>(first) + static_cast<int64_t>(count))
            ++count;
        run.resize(count * static_cast<size_t>(m_sectorSize));
        if (!readSectors(first, static_cast<int>(count), run.data())) return false;
        const int entries = static_cast<int>(count) * m_entriesPerSector;
        for (int i = 0; i < entries; ++i) m_fat.push_back(sectorNumberAt(run.data(), i, m_littleEndian));
        at += count;
    }
    return true;
}

bool OleCompFile::buildMiniFAT() {
    m_miniFat.clear();
    m_hasMiniFat = m_miniFatCount > 0;
    if (!m_hasMiniFat) return true;
    VisitedSectors visited(m_fat.size());
    int32_t sector = m_firstMiniFatSector;
    for (int32_t n = 0; n < m_miniFatCount; ++n) {
        if (sector >= 0 && static_cast<size_t>(sector) < m_fat.size() && !visited.visit(sector)) return false;
        if (!readBlock(sector)) return false;
        for (int i = 0; i < m_entriesPerSector; ++i)
            m_miniFat.push_back(sectorNumberAt(m_sectorBuffer.data(), i, m_littleEndian));
        sector = static_cast<int32_t>(getNextBlock(sector, false));
    }
    return true;
}

bool OleCompFile::buildDirInfo() {
    m_dirCount = 0;
    m_directory.clear();
    VisitedSectors visited(m_fat.size());
    const int entriesPerSector = m_sectorSize / OleDirInfo::ENTRY_SIZE;
    int32_t sector = m_firstDirSector;
    while (sector != END_OF_CHAIN) {
        // A sector outside the FAT has no successor; one visited before closes a loop.
        if (!visited.visit(sector) || !readBlock(sector)) return false;
        for (int i = 0; i < entriesPerSector; ++i) {
            OleDirInfo entry;
            if (!entry.parse(m_sectorBuffer.data() + i * OleDirInfo::ENTRY_SIZE, m_littleEndian))
                return false;
            entry.setDirID(m_dirCount++);
            if (entry.isRoot()) m_miniStreamStart = static_cast<int32_t>(entry.getStartSect());
            m_directory.push_back(std::move(entry));
        }
        sector = static_cast<int32_t>(getNextBlock(sector, false));
        if (sector == NO_SECTOR) return false;
    }
    m_miniStreamChain.clear();
    m_miniStreamChainBuilt = false;
    return true;
}

long OleCompFile::getNextBlock(long sector, bool mini) const {
    const std::vector<int32_t>& table = mini ? m_miniFat : m_fat;
    if (sector < 0 || (mini && !m_hasMiniFat) || static_cast<unsigned long>(sector) >= table.size())
        return NO_SECTOR;
    return table[sector];
}

long OleCompFile::miniStreamSector(long index) const {
    if (!m_miniStreamChainBuilt) {
        m_miniStreamChainBuilt = true;
        VisitedSectors visited(m_fat.size());
        for (int32_t sector = m_miniStreamStart; visited.visit(sector);
             sector = static_cast<int32_t>(getNextBlock(sector, false)))
            m_miniStreamChain.push_back(sector);
    }
    if (index < 0 || static_cast<unsigned long>(index) >= m_miniStreamChain.size()) return NO_SECTOR;
    return m_miniStreamChain[index];
}

const OleDirInfo* OleCompFile::getDirInfo(long id) const {
    if (id < 0 || id >= m_dirCount) return nullptr;
    return &m_directory[id];
}

long OleCompFile::findDirEntryByName(const OleDirInfo* entry, const char* name) const {
    if (!entry || !name) return -1;
    const UnicodeString wanted = upperCase(UnicodeString(name, static_cast<const char*>(nullptr)));
    // Node first, then its left tree, then its right tree, whatever the tree's colours say; each
    // entry is visited once, so siblings that link back end the search.
    std::vector<bool> visited(m_dirCount, false);
    std::vector<const OleDirInfo*> pending{entry};
    while (!pending.empty()) {
        const OleDirInfo* node = pending.back();
        pending.pop_back();
        if (visited[node->getDirID()]) continue;
        visited[node->getDirID()] = true;
        if (upperCase(node->getName()) == wanted) return node->getDirID();
        if (const OleDirInfo* right = getDirInfo(node->getRightSiblingID())) pending.push_back(right);
        if (const OleDirInfo* left = getDirInfo(node->getLeftSiblingID())) pending.push_back(left);
    }
    return -1;
}

long OleCompFile::getDirIndex(OleDirPath* path) const {
    if (!path || path->count < 1 || path->count > static_cast<int>(std::size(path->names))) return -1;
    const OleDirInfo* root = getDirInfo(0);
    if (!root) return -1;
    long tree = root->getChildID();
    for (int i = 0; i + 1 < path->count; ++i) {
        const long storage = findDirEntryByName(getDirInfo(tree), path->names[i]);
        if (storage < 0) return -1;
        tree = getDirInfo(storage)->getChildID();
    }
    return findDirEntryByName(getDirInfo(tree), path->names[path->count - 1]);
}

OleStream* OleCompFile::OLEopenStream(OleDirPath* path) {
    return openStreamAt(getDirIndex(path));
}

OleStream* OleCompFile::openStreamAt(long index) {
    if (index < 0) return nullptr;
    auto* stream = new OleStream(this);
    if (!stream->GetStreamChain(index) || stream->OLEseek(0, containers::ORIGIN_START) < 0) {
        delete stream;
        return nullptr;
    }
    return stream;
}

OleStream* OleCompFile::OLEopenObject(OleDirPath* path) {
    static constexpr char PRESENTATION[] = "\x02OlePres000";
    const OleDirInfo* storage = getDirInfo(getDirIndex(path));
    if (!storage || storage->isStream()) return nullptr;
    return openStreamAt(findDirEntryByName(getDirInfo(storage->getChildID()), PRESENTATION));
}

void OleCompFile::OLEcloseStream(OleStream* stream) {
    delete stream;
}

}  // namespace VexoCommon
