// A ZIP archive as scanned, from the stream's position (records drawn in LxZipEntry.cpp):
//
//   local file header, data[, data descriptor]   "PK" 03 04 ... ["PK" 07 08 ...], once per entry
//   central directory file header                "PK" 01 02, one per entry: where the scan stops
//   end of central directory record              "PK" 05 06, last
//
// The central directory is never read; its two signatures only make isZipFile true. Its records,
// for a reader of this file (numbers little-endian, offsets from the record's first byte):
//
//   central directory   0 "PK" 01 02 | 4 version made by | 6 version needed | 8 flags | 10 method
//   file header         12 time | 14 date | 16 CRC-32 | 20 compressed size | 24 uncompressed size
//                       28 name length n | 30 extra length m | 32 comment length k | 34 disk number
//                       36 internal attributes | 38 external attributes | 42 local header offset
//                       46 name | 46 + n extra field | 46 + n + m comment
//   end of central      0 "PK" 05 06 | 4 this disk | 6 directory's disk | 8 entries on this disk
//   directory record    10 entries | 12 directory size | 16 directory offset | 20 comment length k
//                       22 comment (k bytes)
#include <PavoCommon/containers/LxZipFile.h>
#include <PavoCommon/streams/LxFileStream.h>

#include "platform/Files.h"

#include <fstream>
#include <map>

namespace VexoCommon {

// What copies of an archive share: the source and the entries scanned from it. The last copy
// detaches the entries that hosts may still hold, then deletes an owned source.
struct LxZipFile::Scan {
    Scan(std::istream* stream, bool own) : source(stream), owned(own) {}
    Scan(const Scan&) = delete;
    Scan& operator=(const Scan&) = delete;
    ~Scan() {
        for (const auto& entry : entries) entry->detachSource();
        if (owned) delete source;
    }

    std::istream* source;
    bool owned;
    std::vector<LxPtr<LxZipFileEntry>> entries;
    std::map<UnicodeString, LxZipFileEntry*> names;
};

LxZipFile::LxZipFile() = default;
LxZipFile::LxZipFile(const UnicodeString& path) {
    open(path);
}
LxZipFile::LxZipFile(const char* path) {
    open(path);
}
LxZipFile::LxZipFile(std::istream* stream, bool own) {
    open(stream, own);
}
LxZipFile::LxZipFile(const LxZipFile& other) = default;
LxZipFile& LxZipFile::operator=(const LxZipFile& other) = default;
LxZipFile::~LxZipFile() = default;

void LxZipFile::open(const UnicodeString& path) {
    open(new LxIFileStream(path, std::ios::in | std::ios::binary), true);
}

void LxZipFile::open(const char* path) {
    auto stream = std::make_unique<std::ifstream>();
    if (!path || !platform::openFileBuffer(*stream->rdbuf(), path, std::ios::in | std::ios::binary))
        stream->setstate(std::ios::failbit);
    open(stream.release(), true);
}

void LxZipFile::open(std::istream* stream, bool own) {
    // An owned stream is the archive's from this call on, even when the call throws.
    std::unique_ptr<std::istream> owned(own ? stream : nullptr);
    m_scan.reset();
    if (!stream) return;
    m_scan = std::make_shared<Scan>(stream, own);
    static_cast<void>(owned.release());  // the scan deletes it from here on
    try {
        init();
    } catch (...) {
        // An archive whose scan ran out of memory holds no entries rather than some of them.
        m_scan.reset();
        throw;
    }
}

void LxZipFile::init() {
    m_packageRelationships = {};
    std::istream& source = *m_scan->source;
    for (;;) {
        const unsigned int signature = LxZipEntry::getSignature(source);
        if (signature == LxZipEntry::LOCAL_FILE_HEADER) {
            LxPtr<LxZipFileEntry> entry(new LxZipFileEntry(source));
            m_scan->names.emplace(entry->getFileName(), entry.get());
            m_scan->entries.push_back(std::move(entry));
        } else if (signature == LxZipEntry::DATA_DESCRIPTOR) {
            LxPtr<LxZipExtheaderEntry> descriptor(new LxZipExtheaderEntry(source));
            if (!m_scan->entries.empty()) m_scan->entries.back()->setExtHeader(*descriptor);
        } else {
            return;
        }
    }
}

unsigned int LxZipFile::getFileEntryCount() const {
    return m_scan ? static_cast<unsigned int>(m_scan->entries.size()) : 0;
}

LxZipFileEntry* LxZipFile::getFileEntry(unsigned int index) const {
    return index < getFileEntryCount() ? m_scan->entries[index].get() : nullptr;
}

LxZipFileEntry* LxZipFile::getFileEntry(const UnicodeString& name) const {
    if (!m_scan) return nullptr;
    const auto found = m_scan->names.find(name);
    return found == m_scan->names.end() ? nullptr : found->second;
}

bool LxZipFile::isZipFile(std::istream* stream) {
    if (!stream) return false;
    const unsigned int signature = LxZipEntry::getSignature(*stream);
    return signature == LxZipEntry::LOCAL_FILE_HEADER || signature == LxZipEntry::CENTRAL_DIRECTORY ||
           signature == LxZipEntry::END_OF_CENTRAL_DIRECTORY;
}

bool LxZipFile::isZipFile(const UnicodeString& path) {
    LxIFileStream stream(path, std::ios::in | std::ios::binary);
    return stream.is_open() && isZipFile(&stream);
}

bool LxZipFile::isZipFile(const char* path) {
    if (!path) return false;
    std::ifstream stream;
    return platform::openFileBuffer(*stream.rdbuf(), path, std::ios::in | std::ios::binary) &&
           isZipFile(&stream);
}

}  // namespace VexoCommon
