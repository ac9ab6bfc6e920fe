/*
 * Reads a stream of a compound file by byte position, mapping each position through a chain of
 * sectors or mini sectors to a place in the file's byte source. GetStreamChain ties the object to
 * a directory entry and must succeed before anything is read; the chain itself is then followed
 * only as far as a position needs. OLEseek does the mapping, and reading and copying build on it.
 * The streams of one file move the same source, so OLEread seeks anew before each piece. The
 * classes at the end offer the same bytes as a std::istream.
 */
#include <PavoCommon/containers/KoIOobj.h>
#include <PavoCommon/containers/OleCompFile.h>
#include <PavoCommon/containers/OleStream.h>

#include "containers/ByteOrder.h"
#include "containers/ole/SeekOrigins.h"
#include "platform/FileDescriptor.h"
#include "streams/StreamFault.h"

#include <algorithm>

namespace VexoCommon {

namespace {

constexpr int32_t FREE_SECTOR_END = -3;  // a chain may also end on a DIFAT marker
constexpr int COPY_BLOCK = 10240;
constexpr int64_t MAX_RUN = 1 << 20;  // bytes of contiguous sectors read by one call of the source

// The file that CopyToFile writes: a writable byte source that can also cut the file after the
// bytes written, so that no tail of an older, longer file stays behind.
class CopyTarget : public KoFileIOobj {
public:
    explicit CopyTarget(const char* path) : KoFileIOobj(path, "wb") {}
    bool truncateHere() {
        const long position = Tell();
        return position >= 0 && platform::truncateFileDescriptor(m_descriptor, position);
    }
};

}  // namespace

OleStream::OleStream(OleCompFile* file) : m_file(file) {}

OleStream::~OleStream() = default;

bool OleStream::GetStreamChain(long dirIndex) {
    const OleDirInfo* entry = m_file ? m_file->getDirInfo(dirIndex) : nullptr;
    if (!entry || !entry->isStream()) return false;
    m_size = static_cast<int32_t>(entry->getStreamSize());
    // The size alone decides which table the chain uses: with a cutoff of 4096, a stream of 4095
    // bytes lies in mini sectors and one of 4096 in ordinary sectors.
    m_mini = m_size < m_file->getMiniFatCutoff();
    if (m_mini && m_file->getMiniStartSect() == OleCompFile::NO_SECTOR) return false;
    m_chain.clear();
    m_inChain.assign(m_mini ? m_file->m_miniFat.size() : m_file->m_fat.size(), false);
    // Only the start is noted here. The position is not reset, so the caller seeks to 0
    // afterwards, as openStreamAt does.
    m_nextSector = static_cast<int32_t>(entry->getStartSect());
    return true;
}

// Extends m_chain until it holds the index or the chain ends. True can also mean that the chain
// ended earlier, so callers still compare the index with the size of m_chain. False means that the
// chain links back or stops at something other than an end mark.
bool OleStream::GetStreamChainIndex(long index) {
    if (index < 0 || static_cast<unsigned long>(index) < m_chain.size()) return true;
    if (m_nextSector == OleCompFile::END_OF_CHAIN) return true;
    while (m_nextSector >= 0) {
        const bool inTable = static_cast<size_t>(m_nextSector) < m_inChain.size();
        if (inTable && m_inChain[m_nextSector]) return false;
        if (inTable) m_inChain[m_nextSector] = true;
        m_chain.push_back(m_nextSector);
        m_nextSector = static_cast<int32_t>(m_file->getNextBlock(m_nextSector, m_mini));
        if (static_cast<unsigned long>(index) < m_chain.size()) return true;
    }
    if (m_nextSector != OleCompFile::END_OF_CHAIN && m_nextSector != FREE_SECTOR_END) return false;
    // The end mark gets an entry of its own, so that the position just behind a full last unit has
    // an index: two full sectors give three entries, and index 2 finds the mark.
    m_chain.push_back(OleCompFile::END_OF_CHAIN);
    m_nextSector = OleCompFile::END_OF_CHAIN;
    return true;
}

long OleStream::OLEseek(long offset, int origin) {
    int64_t position;
    switch (origin) {
        case containers::ORIGIN_START: position = offset; break;
        case containers::OLE_ORIGIN_CURRENT: position = static_cast<int64_t>(m_position) + offset; break;
        // The offset counts backwards here: 100 in a stream of 1000 bytes gives position 900.
        case containers::OLE_ORIGIN_BACK_FROM_END: position = static_cast<int64_t>(m_size) - offset; break;
        default: return -1;
    }
    if (m_size <= 0 || !m_file) return -1;
    // A target outside the stream is no error but is moved to the nearer end. The position changes
    // before the chain is checked, so it has moved even when a later step fails.
    m_position = static_cast<int32_t>(std::clamp<int64_t>(position, 0, m_size));

    const int64_t unit = m_mini ? m_file->getBytesPerMini() : m_file->getBytesPerBlock();
    const long k = static_cast<long>(m_position / unit);
    if (!GetStreamChainIndex(k) || static_cast<unsigned long>(k) >= m_chain.size()) return -1;
    int64_t unitNumber, inside;
    if (m_chain[k] >= 0) {
        unitNumber = m_chain[k];
        inside = m_position % unit;
    } else if (k > 0) {
        // The end of the stream on a unit boundary: the end of the last unit, where nothing is read.
        unitNumber = m_chain[k - 1];
        inside = unit;
    } else {
        return -1;
    }

    int64_t sector = unitNumber;
    if (m_mini) {
        const int64_t perSector = m_file->getMinisPerBlock();
        sector = m_file->miniStreamSector(static_cast<long>(unitNumber / perSector));
        // With 512-byte sectors and 64-byte mini sectors, mini sector 13 lies in sector 1 of the
        // mini stream (13 / 8), 5 * 64 = 320 bytes in.
        inside += (unitNumber % perSector) * unit;
    }
    if (sector < 0) return -1;
    if (!m_file->SeekIO(static_cast<long>(m_file->sectorPosition(sector) + inside), containers::ORIGIN_START))
        return -1;
    return m_position;
}

long OleStream::OLEtell() {
    return m_position;
}

long OleStream::GetStreamSize() {
    return m_size;
}

int OleStream::OLEread(unsigned char* buffer, unsigned int count) {
    if (!m_file || m_position < 0) return 0;
    int64_t remaining = std::min<int64_t>(count, static_cast<int64_t>(m_size) - m_position);
    if (remaining <= 0) return 0;
    const int64_t unit = m_mini ? m_file->getBytesPerMini() : m_file->getBytesPerBlock();
    // The first piece reaches only to the next unit boundary: from position 100 in 512-byte units
    // it is 412 bytes.
    int64_t piece = unit - m_position % unit;
    int total = 0;
    while (remaining > 0) {
        if (OLEseek(m_position, containers::ORIGIN_START) < 0) break;
        // Mini sectors are not joined, because consecutive numbers may fall into sectors of the
        // mini stream that lie apart in the file.
        int64_t take = std::min(piece, remaining);
        // Sectors that follow each other in the file as in the chain are read in one go.
        for (long k = static_cast<long>(m_position / unit); !m_mini && take < remaining && take < MAX_RUN;
             ++k) {
            // A broken chain only ends the run here. The bytes gathered so far are still read, and
            // the next OLEseek meets the break.
            if (!GetStreamChainIndex(k + 1) || static_cast<unsigned long>(k + 1) >= m_chain.size() ||
                m_chain[k + 1] != m_chain[k] + 1)
                break;
            // For a chain 5, 6, 7, 20 of 512-byte sectors, a long read from 0 grows to 1536 bytes
            // and stops before sector 20.
            take = std::min(take + unit, remaining);
        }
        const int got = m_file->readFully(buffer, static_cast<int>(take));
        if (got > 0) {
            buffer += got;
            m_position += got;
            total += got;
            remaining -= got;
        }
        if (got < take) break;
        piece = unit;
    }
    return total;
}

bool OleStream::CopyToFile(unsigned char* path) {
    if (!path) return false;
    CopyTarget target(reinterpret_cast<const char*>(path));
    if (!target.Open()) return false;
    unsigned char lengthBytes[2];
    if (OLEseek(0, containers::ORIGIN_START) < 0 || OLEread(lengthBytes, 2) < 2) return false;
    // The stream starts with a length that counts its own two bytes: a value of 10 skips 8 more,
    // and copying begins at byte 10.
    const long headerLength = containers::readLE16(lengthBytes);
    if (headerLength > m_size || OLEseek(headerLength - 2, containers::OLE_ORIGIN_CURRENT) < 0) return false;

    std::vector<unsigned char> block(COPY_BLOCK);
    int64_t copied = 0;
    bool complete = true;
    for (;;) {
        const int got = OLEread(block.data(), COPY_BLOCK);
        if (got > 0 && target.Write(block.data(), got) != got) {
            complete = false;
            break;
        }
        copied += got;
        // A short block is either the end of the stream or a failed read; the byte count below
        // tells them apart.
        if (got < COPY_BLOCK) break;
    }
    complete = complete && copied == m_size - headerLength;
    // The cut comes first in the expression so that it also happens after an incomplete copy.
    return target.truncateHere() && complete;
}

// ---- LxOleStreamBuf ----

LxOleStreamBuf::LxOleStreamBuf(OleStream* stream, int limit) : m_stream(stream), m_limit(limit) {}

LxOleStreamBuf::LxOleStreamBuf(const LxOleStreamBuf& other)
    : std::streambuf(other),
      m_buffer(other.m_buffer),
      m_stream(other.m_stream),
      m_limit(other.m_limit),
      m_reads(other.m_reads) {
    // The base copy took pointers into the other object's buffer; they are set again at the same
    // offsets in this one.
    if (!m_buffer.empty())
        setg(m_buffer.data(), m_buffer.data() + (other.gptr() - other.eback()),
             m_buffer.data() + (other.egptr() - other.eback()));
}

LxOleStreamBuf& LxOleStreamBuf::operator=(const LxOleStreamBuf& other) {
    if (this == &other) return *this;
    m_buffer = other.m_buffer;
    m_stream = other.m_stream;
    m_limit = other.m_limit;
    m_reads = other.m_reads;
    if (m_buffer.empty())
        setg(nullptr, nullptr, nullptr);
    else
        setg(m_buffer.data(), m_buffer.data() + (other.gptr() - other.eback()),
             m_buffer.data() + (other.egptr() - other.eback()));
    return *this;
}

LxOleStreamBuf::~LxOleStreamBuf() = default;

LxOleStreamBuf::int_type LxOleStreamBuf::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    // Whole blocks are counted, not bytes. With a limit of one and a half blocks, the second read
    // asks for half a block and the third call finds the limit passed. A negative limit means
    // none.
    const int64_t delivered = static_cast<int64_t>(BLOCK_SIZE) * m_reads;
    if (!m_stream || (m_limit >= 0 && delivered >= m_limit)) return traits_type::eof();
    if (m_buffer.empty()) m_buffer.resize(BLOCK_SIZE);
    const int64_t ask = m_limit >= 0 ? std::min<int64_t>(BLOCK_SIZE, m_limit - delivered) : BLOCK_SIZE;
    const int got =
        m_stream->OLEread(reinterpret_cast<unsigned char*>(m_buffer.data()), static_cast<unsigned int>(ask));
    ++m_reads;
    if (got <= 0) {
        // Nothing more before the stream's size: its chain breaks there, or the file cannot be read.
        const long position = m_stream->OLEtell();
        if (position >= 0 && position < m_stream->GetStreamSize()) markStreamBad(m_owner);
        return traits_type::eof();
    }
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + got);
    return traits_type::to_int_type(*gptr());
}

LxOleStream::LxOleStream(OleStream* stream, int limit) : std::istream(nullptr), m_buffer(stream, limit) {
    // The buffer is a member and is built after the istream base, which therefore starts with a
    // null buffer. Setting it here also clears the badbit that the null buffer caused.
    rdbuf(&m_buffer);
    // Lets underflow mark this stream bad when the data breaks off early, which end of file alone
    // would not show.
    m_buffer.setOwner(this);
}

LxOleStream::~LxOleStream() = default;

}  // namespace VexoCommon
