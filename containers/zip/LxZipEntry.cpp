// ZIP records as read (numbers little-endian, offsets from the record's first byte):
//
//   local file header  0 "PK" 03 04 | 4 version | 6 flags | 8 method | 10 time | 12 date | 14 CRC-32
//                      18 compressed size | 22 uncompressed size | 26 name length n | 28 extra length m
//                      30 name | 30 + n extra field | 30 + n + m data (compressed size bytes)
//   data descriptor    0 "PK" 07 08 | 4 CRC-32 | 8 compressed size | 12 uncompressed size
#include <PavoCommon/containers/LxZipEntry.h>
#include <PavoCommon/streams/LxArrayIStream.h>
#include <PavoCommon/streams/LxInflaterStream.h>

#include "containers/ByteOrder.h"
#include "foundation/TextMemory.h"

#include <algorithm>
#include <cstring>

namespace VexoCommon {

namespace {

constexpr std::streamoff LOCAL_HEADER_SIZE = 30;
constexpr std::streamoff DESCRIPTOR_SIZE_OFFSET = 8;  // compressed size inside a data descriptor
constexpr size_t SEARCH_CHUNK = 8192;
constexpr size_t READ_CHUNK = 65536;
constexpr char DESCRIPTOR_SIGNATURE[4] = {'P', 'K', 7, 8};

bool usable(const std::istream& stream) {
    return !stream.fail();
}

std::streampos currentPosition(std::istream& stream) {
    return usable(stream) ? stream.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in) : std::streampos(-1);
}

// Reads exactly count bytes unless the stream ends first; a short read gives false.
bool readExactly(std::istream& stream, unsigned char* bytes, std::streamsize count) {
    if (stream.eof()) return false;
    stream.read(reinterpret_cast<char*>(bytes), count);
    return stream.gcount() == count;
}

// Never null, so that a stream over no bytes still has a block to point at.
const char* blockOf(const std::vector<char>& bytes) {
    static const char nothing = 0;
    return bytes.empty() ? &nothing : bytes.data();
}

}  // namespace

// ---- LxZipEntry ----

LxZipEntry::LxZipEntry(std::istream& stream)
    : m_stream(&stream), m_position(currentPosition(stream)), m_signature(read32(stream)) {}

LxZipEntry::~LxZipEntry() = default;

unsigned short LxZipEntry::read16(std::istream& stream) {
    unsigned char bytes[2];
    return readExactly(stream, bytes, 2) ? containers::readLE16(bytes) : 0;
}

unsigned int LxZipEntry::read32(std::istream& stream) {
    unsigned char bytes[4];
    return readExactly(stream, bytes, 4) ? containers::readLE32(bytes) : 0;
}

unsigned short LxZipEntry::read16() {
    return m_stream ? read16(*m_stream) : 0;
}

unsigned int LxZipEntry::read32() {
    return m_stream ? read32(*m_stream) : 0;
}

unsigned int LxZipEntry::getSignature(std::istream& stream) {
    const std::streampos start = currentPosition(stream);
    const unsigned int signature = read32(stream);
    if (usable(stream) && start != std::streampos(-1)) stream.rdbuf()->pubseekpos(start, std::ios::in);
    return signature;
}

// ---- LxZipExtheaderEntry ----

LxZipExtheaderEntry::LxZipExtheaderEntry(std::istream& stream) : LxZipEntry(stream) {
    m_crc32 = read32();
    m_compressedSize = read32();
    m_uncompressedSize = read32();
}

LxZipExtheaderEntry::~LxZipExtheaderEntry() = default;

// ---- LxZipFileEntry ----

LxZipFileEntry::LxZipFileEntry(std::istream& stream) : LxZipEntry(stream) {
    m_version = read16();
    m_flags = read16();
    m_method = static_cast<CMETHOD>(read16());
    m_time = read16();
    m_date = read16();
    m_crc32 = read32();
    m_compressedSize = read32();
    m_uncompressedSize = read32();
    m_nameLength = read16();
    m_extraLength = read16();

    // The name is decoded from the bytes that were read, however many that was.
    std::vector<char> name(m_nameLength);
    size_t got = 0;
    if (!stream.eof() && m_nameLength > 0) {
        stream.read(name.data(), m_nameLength);
        got = static_cast<size_t>(stream.gcount());
    }
    if (m_flags & FLAG_UTF8_NAME) {
        const size_t end = std::find(name.begin(), name.begin() + got, '\0') - name.begin();
        m_fileName = UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(end)));
    } else {
        m_fileName = UnicodeString(name.data(), static_cast<int32_t>(got), static_cast<const char*>(nullptr));
    }
    requireText(m_fileName);  // an entry must not lose its name for want of memory

    if (usable(stream))
        stream.rdbuf()->pubseekoff(static_cast<std::streamoff>(m_extraLength) + m_compressedSize,
                                   std::ios::cur, std::ios::in);
    if (m_flags & FLAG_DATA_DESCRIPTOR) findDataDescriptor();
}

LxZipFileEntry::~LxZipFileEntry() = default;

void LxZipFileEntry::findDataDescriptor() {
    std::istream& stream = *m_stream;
    const std::streampos start = currentPosition(stream);
    if (start == std::streampos(-1)) return;
    // window holds the bytes from offset base on; the last 11 bytes of a chunk stay for the next,
    // since a signature and its size field take 12.
    std::vector<char> window;
    std::streamoff base = 0;
    size_t scanFrom = 0;
    std::vector<char> chunk(SEARCH_CHUNK);
    for (;;) {
        const std::streamsize got = stream.rdbuf()->sgetn(chunk.data(), SEARCH_CHUNK);
        window.insert(window.end(), chunk.data(), chunk.data() + std::max<std::streamsize>(got, 0));
        for (size_t i = scanFrom; i + DESCRIPTOR_SIZE_OFFSET + 4 <= window.size(); ++i) {
            if (std::memcmp(&window[i], DESCRIPTOR_SIGNATURE, 4) != 0) continue;
            // The signature can also occur inside the data; a real descriptor states the distance covered.
            // The search starts after the compressed size that the header gave (normally 0).
            const std::streamoff offset = base + static_cast<std::streamoff>(i);
            const std::streamoff distance = static_cast<std::streamoff>(m_compressedSize) + offset;
            const auto* size = reinterpret_cast<const unsigned char*>(&window[i + DESCRIPTOR_SIZE_OFFSET]);
            if (containers::readLE32(size) != static_cast<uint64_t>(distance)) continue;
            stream.clear();
            stream.rdbuf()->pubseekpos(start + offset, std::ios::in);
            return;
        }
        if (got < static_cast<std::streamsize>(SEARCH_CHUNK)) break;
        const size_t keep = std::min<size_t>(window.size(), DESCRIPTOR_SIZE_OFFSET + 3);
        base += static_cast<std::streamoff>(window.size() - keep);
        window.erase(window.begin(), window.end() - keep);
        scanFrom = 0;
    }
    // No descriptor: the source is left at its end, failed, so that the scan stops here.
    stream.setstate(std::ios::eofbit | std::ios::failbit);
}

void LxZipFileEntry::setExtHeader(const LxZipExtheaderEntry& descriptor) {
    m_crc32 = descriptor.m_crc32;
    m_compressedSize = descriptor.m_compressedSize;
    m_uncompressedSize = descriptor.m_uncompressedSize;
}

void LxZipFileEntry::readCompressedData() {
    if (m_storedRead) return;
    m_storedRead = true;
    if (!m_stream || m_position == std::streampos(-1)) return;
    std::streambuf& source = *m_stream->rdbuf();
    // The scan may have left the source failed at its end; the data lies before that.
    m_stream->clear();
    const std::streampos data = m_position + LOCAL_HEADER_SIZE + static_cast<std::streamoff>(m_nameLength) +
                                static_cast<std::streamoff>(m_extraLength);
    if (source.pubseekpos(data, std::ios::in) != data) return;
    // Read in chunks, so that a size that the archive cannot back allocates no more than it holds.
    size_t remaining = m_compressedSize;
    while (remaining > 0) {
        const size_t take = std::min(remaining, READ_CHUNK);
        const size_t at = m_stored.size();
        m_stored.resize(at + take);
        const std::streamsize got = source.sgetn(m_stored.data() + at, static_cast<std::streamsize>(take));
        m_stored.resize(at + static_cast<size_t>(std::max<std::streamsize>(got, 0)));
        if (got < static_cast<std::streamsize>(take)) break;
        remaining -= take;
    }
    m_stored.shrink_to_fit();
}

bool LxZipFileEntry::isCutShort() const {
    return m_stored.size() < m_compressedSize;
}

std::istream* LxZipFileEntry::getCompressedStream(bool copy) {
    readCompressedData();
    const auto size = static_cast<unsigned>(m_stored.size());
    if (copy) return marked(std::make_unique<LxArrayIStream>(blockOf(m_stored), size, true)).release();
    if (!m_compressedStream) {
        m_compressedStream = marked(std::make_unique<LxArrayIStream>(blockOf(m_stored), size, false));
    } else {
        if (m_compressedStream->fail()) m_compressedStream->clear();
        m_compressedStream->rewind();
    }
    return m_compressedStream.get();
}

std::istream* LxZipFileEntry::getUncompressedStream(bool copy) {
    if (m_method != CMETHOD_DEFLATED) return getCompressedStream(copy);
    readCompressedData();
    const auto size = static_cast<unsigned>(m_stored.size());
    if (copy) return marked(std::make_unique<LxInflaterStream>(blockOf(m_stored), size, true)).release();
    if (!m_uncompressedStream)
        m_uncompressedStream = marked(std::make_unique<LxInflaterStream>(blockOf(m_stored), size, false));
    else
        m_uncompressedStream->reset();
    return m_uncompressedStream.get();
}

}  // namespace VexoCommon
