// The OLE compound-file reader: OleCompFile with its directory entries (OleDirInfo) and entry paths
// (OleDirPath). Streams of a compound file are read through OleStream (OleStream.h).
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace VexoCommon {

class KoIOobj;
class LxUri;
class OleStream;

/// The kind of a directory entry; any other stored value is kept as OLE_INVALID.
enum OleStorageType {
    OLE_INVALID = 0,
    OLE_STORAGE = 1,
    OLE_STREAM = 2,
    OLE_LOCKBYTES = 3,
    OLE_PROPERTY = 4,
    OLE_ROOT = 5,
};

/// One directory entry of a compound file, as parsed from its 128 stored bytes.
class PAVO_EXPORT OleDirInfo {
public:
    static constexpr int ENTRY_SIZE = 128;
    static constexpr int MAX_NAME_BYTES = 64;

    OleDirInfo() = default;
    OleDirInfo(const OleDirInfo&) = default;
    OleDirInfo& operator=(const OleDirInfo&) = default;

    /// Parses the entry at raw (128 bytes) in the file's byte order; false when its name length is
    /// over 64 bytes. The directory id is not part of the stored entry and stays as it was.
    bool parse(const unsigned char* raw, bool littleEndian);
    /// Whether the narrow name (in the default code page) equals the entry's name, ignoring case.
    bool compareName(const char* name) const;

    // The entry's fields as parsed. Sibling and child ids are -1 for none; the start sector is -1
    // and the size 0 for an entry that is neither a stream nor the root.
    const UnicodeString& getName() const { return m_name; }
    OleStorageType getStorageType() const { return m_type; }
    long getDirID() const { return m_dirId; }
    void setDirID(long id) { m_dirId = static_cast<int32_t>(id); }
    long getLeftSiblingID() const { return m_left; }
    long getRightSiblingID() const { return m_right; }
    long getChildID() const { return m_child; }
    long getStartSect() const { return m_startSector; }
    long getStreamSize() const { return m_streamSize; }
    bool isStorage() const { return m_type == OLE_STORAGE; }
    bool isStream() const { return m_type == OLE_STREAM; }
    bool isRoot() const { return m_type == OLE_ROOT; }

private:
    UnicodeString m_name;
    OleStorageType m_type = OLE_INVALID;
    unsigned char m_colour = 0;
    int32_t m_dirId = -1;
    int32_t m_left = -1;
    int32_t m_right = -1;
    int32_t m_child = -1;
    unsigned char m_classId[16] = {};
    uint32_t m_state = 0;
    unsigned char m_created[8] = {};
    unsigned char m_modified[8] = {};
    int32_t m_startSector = -1;
    int32_t m_streamSize = 0;
};

/// A path of one to four names: the first count - 1 are storages from the root down, the last names
/// the entry itself. The names are borrowed.
struct OleDirPath {
    int count = 0;
    const char* names[4] = {};
};

/// Reads an OLE2 compound file (never writes one) through a byte source: one that it opens itself
/// from a name, or one that the caller lends and keeps alive. Nothing is thrown besides allocation
/// failure; a damaged file fails to open or reads short. Copies share the byte source, which the last
/// of them closes (and deletes when it was made from a name). One thread at a time.
class PAVO_EXPORT OleCompFile {
public:
    /// The kinds of an older Office document, told by the streams it holds.
    enum OLEDOCUMENT_TYPE {
        OLEDOC_NONE = 0,
        OLEDOC_WORD = 1,
        OLEDOC_WORKBOOK = 2,
        OLEDOC_POWERPOINT = 3,
        OLEDOC_DOCUMENTVIEWSTYLES = 4,
        OLEDOC_ENCRYPTED_PACKAGE = 11,
    };

    /// The two ends of a chain in the allocation tables.
    static constexpr int32_t END_OF_CHAIN = -2;
    static constexpr int32_t NO_SECTOR = -1;

    OleCompFile();
    OleCompFile(const OleCompFile& other);
    OleCompFile& operator=(const OleCompFile& other);
    virtual ~OleCompFile();

    /// Opens the file at path (UTF-8 narrow or UTF-16) with a byte source of its own.
    bool OLEopen(const char* path);
    bool OLEopen(const UnicodeString& path);
    /// Opens through the caller's byte source, from its position after Open.
    bool OLEopen(KoIOobj* source);
    /// Opens the byte source, then reads the header, the allocation tables and the directory; false at
    /// the first of them that fails. An object is opened once.
    bool OLEopenSub();

    /// A new stream on the entry that path names, positioned at 0; null when there is no such stream,
    /// or it is empty. The caller frees it with OLEcloseStream, before this object goes.
    OleStream* OLEopenStream(OleDirPath* path);
    /// A new stream on the presentation stream (0x02 "OlePres000") of the storage that path names.
    OleStream* OLEopenObject(OleDirPath* path);
    void OLEcloseStream(OleStream* stream);

    /// Directory id of the entry that path names, -1 when there is none.
    long getDirIndex(OleDirPath* path) const;
    /// The entry with that id; null outside 0 to getDirCount() - 1. Owned by this object and valid
    /// while it lives, as is getDirVec().
    const OleDirInfo* getDirInfo(long id) const;
    /// The next sector of a chain in the FAT (or the mini FAT); -1 for a sector outside the table.
    long getNextBlock(long sector, bool mini) const;

    /// The byte source's Seek, with that source's own origin codes (KoIOobj::Seek: they differ
    /// between KoFileIOobj and KoStreamIOobj; 0, the start, is common); false before an open.
    bool SeekIO(long offset, int origin);
    /// The byte source's Read: the count read, 0 at the end, -1 on an error or before an open.
    int ReadIO(char* buffer, int count);
    int ReadIO(unsigned char* buffer, int count);

    // The header's fields and the sizes derived from them; before an open, the defaults of a
    // 512-byte-sector file.
    bool isLittleEndian() const { return m_littleEndian; }
    /// The major version's two bytes in hexadecimal ("03 00"); empty before an open.
    const char* getVersion() const { return m_version.c_str(); }
    unsigned short getBlockShift(bool mini) const { return mini ? m_miniSectorShift : m_sectorShift; }
    long getDirStartBlock() const { return m_firstDirSector; }
    long getMiniFatCutoff() const { return m_miniCutoff; }
    long getMiniFatStartBlock() const { return m_firstMiniFatSector; }
    long getMiniFatBlockCount() const { return m_miniFatCount; }
    long getIndirectFatStartBlock() const { return m_firstDifatSector; }
    long getIndirectFatBlockCount() const { return m_difatCount; }
    long getFatBlockCount() const { return m_fatCount; }
    long getBytesPerBlock() const { return m_sectorSize; }
    long getBytesPerMini() const { return m_miniSectorSize; }
    long getMinisPerBlock() const { return m_minisPerSector; }
    long getLongsPerBlock() const { return m_entriesPerSector; }
    long getMiniStartSect() const { return m_miniStreamStart; }
    long getDirCount() const { return m_dirCount; }
    const std::vector<OleDirInfo>& getDirVec() const { return m_directory; }

    /// Whether the input starts with the compound-file signature; reads (and keeps) 512 bytes.
    static bool isOLEUri(std::istream& stream);
    static bool isOLEUri(LxUri uri);
    /// The kind of a compound document; OLEDOC_NONE for anything else.
    static OLEDOCUMENT_TYPE detectOLEDocument(std::istream& stream);
    static OLEDOCUMENT_TYPE detectOLEDocument(LxUri uri);

protected:
    bool parseHeader();
    /// Reads sector n into the sector buffer.
    bool readBlock(long sector);
    bool buildFAT();
    bool buildMiniFAT();
    bool buildDirInfo();
    /// Directory id of the entry named name in the sibling tree at entry, -1 when absent.
    long findDirEntryByName(const OleDirInfo* entry, const char* name) const;

private:
    friend class OleStream;
    struct Source;

    /// File position of byte offset inside sector n.
    int64_t sectorPosition(int64_t sector) const { return (sector + 1) << m_sectorShift; }
    /// Reads count bytes from the byte source unless it ends or fails first; the count read.
    int readFully(unsigned char* buffer, int count);
    /// Reads count sectors that follow each other in the file, from sector first on, into
    /// buffer; false unless every byte of them arrives.
    bool readSectors(long first, int count, unsigned char* buffer);
    /// A new stream bound to the entry with that id and positioned at 0, or null.
    OleStream* openStreamAt(long index);
    /// The sector of the mini stream that holds mini stream sector index, or -1.
    long miniStreamSector(long index) const;

    std::shared_ptr<Source> m_source;
    KoIOobj* m_io = nullptr;
    bool m_littleEndian = true;
    bool m_opened = false;
    std::string m_version;
    unsigned short m_sectorShift = 9;
    unsigned short m_miniSectorShift = 6;
    int32_t m_firstDirSector = -1;
    int32_t m_miniCutoff = 64;
    int32_t m_firstMiniFatSector = -1;
    int32_t m_miniFatCount = 0;
    int32_t m_firstDifatSector = -1;
    int32_t m_difatCount = 0;
    int32_t m_fatCount = 0;
    int32_t m_sectorSize = 512;
    int32_t m_miniSectorSize = 128;
    int32_t m_minisPerSector = 4;
    int32_t m_entriesPerSector = 128;
    int32_t m_miniStreamStart = -1;
    int32_t m_dirCount = 0;
    std::vector<OleDirInfo> m_directory;
    std::vector<int32_t> m_fatSectors;
    std::vector<int32_t> m_fat;
    std::vector<int32_t> m_miniFat;
    bool m_hasMiniFat = false;
    std::vector<unsigned char> m_sectorBuffer;
    /// The mini stream's own sectors, found once on first use.
    mutable std::vector<int32_t> m_miniStreamChain;
    mutable bool m_miniStreamChainBuilt = false;
};

}  // namespace VexoCommon
