// The in-memory stream: chunks of one size, filled from queued sources on demand. The get area
// is always a range of one chunk that starts at the chunk's start; the put area is one chunk but
// its last byte, which overflow() writes. Bytes of the last chunk past the content are zero, so
// that a gap written past the end reads as zeros.
#include <PavoCommon/streams/LxMemStream.h>

#include <algorithm>
#include <cstring>

namespace VexoCommon {

namespace {
using pos_type = std::streambuf::pos_type;
using off_type = std::streambuf::off_type;
// Maps position p to chunk p / m_chunkSize and offset p % m_chunkSize, which works because only
// the last chunk may be partly filled. Queued sources are read when a read, a seek or a length
// query needs more, mostly through appendBuffer(). Writes move only the put pointer, so code that
// relies on the content's length calls flushBuffer() first to bring m_lastFill up to date.
// Searching, copying and trimming move the areas through seekoff() and seekpos(). Releasing front
// chunks renumbers the chunks and positions that remain.
const pos_type BAD_POS = pos_type(off_type(-1));
}  // namespace

// A growBytes of 0 becomes 1, since positions are divided by the chunk size.
LxMemStreamBuf::LxMemStreamBuf(std::istream* source, unsigned growBytes, bool ownSource)
    : m_chunkSize(std::max(growBytes, 1u)) {
    if (source) queueSource(source, ownSource);
}

// Takes over only the settings. Content and queued sources stay with the other buffer; the
// stream's copy constructor brings the content across afterwards.
LxMemStreamBuf::LxMemStreamBuf(const LxMemStreamBuf& other)
    : std::streambuf(other), m_chunkSize(other.m_chunkSize), m_keepMemory(other.m_keepMemory) {
    // The locale is the other's; the areas pointed into its chunks.
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
}

// Drops this buffer's content and sources and takes the other's settings, again without its
// content.
LxMemStreamBuf& LxMemStreamBuf::operator=(const LxMemStreamBuf& other) {
    if (this == &other) return *this;
    dropAllSources();
    m_chunks.clear();
    m_lastFill = 0;
    m_getChunk = m_putChunk = 0;
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
    m_chunkSize = other.m_chunkSize;
    m_keepMemory = other.m_keepMemory;
    return *this;
}

LxMemStreamBuf::~LxMemStreamBuf() {
    m_chunks.clear();
    while (!m_sources.empty()) dropFirstSource();
}

// Once a chunk exists the size is fixed, because positions are computed from it.
void LxMemStreamBuf::setGrowBytes(unsigned growBytes) {
    if (m_chunks.empty()) m_chunkSize = std::max(growBytes, 1u);
}

// Three chunks of 8 with a last fill of 5 give 8 * 2 + 5 = 21. Bytes written since the last
// flushBuffer() may be missing from the result.
std::uint64_t LxMemStreamBuf::contentLength() const {
    if (m_chunks.empty()) return 0;
    return std::uint64_t(m_chunkSize) * (m_chunks.size() - 1) + m_lastFill;
}

std::uint32_t LxMemStreamBuf::chunkFill(std::size_t index) const {
    return index + 1 == m_chunks.size() ? m_lastFill : m_chunkSize;
}

std::uint64_t LxMemStreamBuf::getPosition() const {
    if (eback() == nullptr) return 0;
    return std::uint64_t(m_getChunk) * m_chunkSize + static_cast<std::uint64_t>(gptr() - eback());
}

std::uint64_t LxMemStreamBuf::putPosition() const {
    if (pbase() == nullptr) return 0;
    return std::uint64_t(m_putChunk) * m_chunkSize + static_cast<std::uint64_t>(pptr() - pbase());
}

// On a throw the caller must not delete an owned source again.
void LxMemStreamBuf::queueSource(std::istream* source, bool own) {
    // A source handed over is the buffer's from the call on: a queue that cannot grow deletes it.
    try {
        m_sources.push_back({source, own});
    } catch (...) {
        if (own) delete source;
        throw;
    }
}

void LxMemStreamBuf::dropFirstSource() {
    Source source = m_sources.front();
    m_sources.pop_front();
    if (source.owned) delete source.stream;
}

void LxMemStreamBuf::dropAllSources() {
    while (!m_sources.empty()) {
        Source source = m_sources.back();
        m_sources.pop_back();
        if (source.owned) delete source.stream;
    }
}

// Only the last chunk has a fill to update. The maximum matters after a seek back: with a fill of
// 10, writing 2 bytes at offset 3 puts the pointer at 5, and the fill must stay 10.
void LxMemStreamBuf::flushBuffer() {
    if (pbase() && m_putChunk + 1 == m_chunks.size())
        m_lastFill = std::max(m_lastFill, static_cast<std::uint32_t>(pptr() - pbase()));
}

// Each chunk removed shifts the others down by one, so the area indexes follow. An area inside a
// removed chunk is dropped, as its pointers would dangle.
void LxMemStreamBuf::releaseFrontChunks(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        m_chunks.pop_front();
        if (pbase()) {
            if (m_putChunk == 0)
                setp(nullptr, nullptr);
            else
                --m_putChunk;
        }
        if (eback()) {
            if (m_getChunk == 0)
                setg(nullptr, nullptr, nullptr);
            else
                --m_getChunk;
        }
    }
}

// Adds one chunk at the end and fills it from the queue. Without keep, memory is recycled: of
// chunks A B C D, A and B are freed, C is emptied and reused as the new last chunk, and D stays
// before it, so a reader at the end of D can still step back.
void LxMemStreamBuf::appendBuffer(bool keep) {
    std::unique_ptr<char[]> chunk;
    if (!keep && m_chunks.size() > 1) {
        flushBuffer();
        releaseFrontChunks(m_chunks.size() - 2);
        // Moved out before its slot is released, so that the memory survives; the release also
        // drops an area that pointed into it.
        chunk = std::move(m_chunks.front());
        releaseFrontChunks(1);
        std::memset(chunk.get(), 0, m_chunkSize);
    } else {
        chunk = std::make_unique<char[]>(m_chunkSize);  // zeroed
    }
    m_chunks.push_back(std::move(chunk));
    m_lastFill = 0;
    char* start = m_chunks.back().get();
    // One chunk can take the end of one source and the start of the next, which keeps a partly
    // filled chunk from ending up in the middle.
    while (!m_sources.empty() && m_lastFill < m_chunkSize) {
        std::istream& in = *m_sources.front().stream;
        in.read(start + m_lastFill, m_chunkSize - m_lastFill);
        m_lastFill += static_cast<std::uint32_t>(in.gcount());
        // A source that has failed and gives nothing is dropped too; otherwise this loop would
        // never end.
        if (in.eof() || m_lastFill < m_chunkSize || !in) dropFirstSource();
    }
}

// Keeps the chunks whatever m_keepMemory says, because callers need the whole content. A source
// without end would keep this from returning.
void LxMemStreamBuf::readAllSources() {
    flushBuffer();
    while (!m_sources.empty()) appendBuffer(true);
}

void LxMemStreamBuf::setSource(std::istream* source, bool own) {
    if (source == nullptr) return;
    flushBuffer();
    queueSource(source, own);
    // appendBuffer() would start a new chunk and leave a gap here, so the last chunk is topped up
    // first: with chunks of 8 and a fill of 5, up to 3 bytes are read. A partly filled last chunk
    // means the earlier sources are used up, so the front source is the new one.
    if (!m_chunks.empty() && m_lastFill < m_chunkSize) {
        std::istream& in = *m_sources.front().stream;
        in.read(chunkStart(m_chunks.size() - 1) + m_lastFill, m_chunkSize - m_lastFill);
        m_lastFill += static_cast<std::uint32_t>(in.gcount());
        if (in.eof() || !in) dropFirstSource();
    }
    // Seeking to the current position rebuilds the get area, so that it covers the bytes just
    // read.
    seekoff(0, std::ios_base::cur, std::ios_base::in);
}

// Asking for the length loads the queued sources to their end.
std::uint64_t LxMemStreamBuf::length() {
    readAllSources();
    return contentLength();
}

void LxMemStreamBuf::remove() {
    // The first chunk is kept for reuse, and zeroed below.
    if (m_chunks.size() > 1) m_chunks.erase(m_chunks.begin() + 1, m_chunks.end());
    dropAllSources();
    m_getChunk = m_putChunk = 0;
    m_lastFill = 0;
    if (!m_chunks.empty()) {
        std::memset(chunkStart(0), 0, m_chunkSize);
        // The areas go before the seek, whose flushBuffer() would otherwise count the old put
        // pointer as content.
        setp(nullptr, nullptr);
        setg(nullptr, nullptr, nullptr);
        seekpos(0, std::ios_base::in | std::ios_base::out);
    }
}

void LxMemStreamBuf::appendToString(std::string& text) {
    std::uint64_t n = length();
    for (std::size_t i = 0; i < m_chunks.size() && n > 0; ++i) text.append(chunkStart(i), chunkFill(i));
}

// Looks for the next byte in order: the current get area, bytes added to the same chunk since, the
// next chunk, then the queued sources. The flush at the start makes bytes just written readable.
LxMemStreamBuf::int_type LxMemStreamBuf::underflow() {
    flushBuffer();
    if (eback() == nullptr) {
        if (m_chunks.empty()) appendBuffer(m_keepMemory);
        m_getChunk = 0;
        setg(chunkStart(0), chunkStart(0), chunkStart(0) + chunkFill(0));
    }
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    std::size_t index = m_getChunk;
    std::uint32_t fill = chunkFill(index);
    char* start = chunkStart(index);
    // After 5 bytes were read and 3 more written to the same chunk, the fill is 8 and reading goes
    // on at offset 5.
    if (egptr() < start + fill) {
        // The chunk grew since: go on in it.
        setg(start, egptr(), start + fill);
        return traits_type::to_int_type(*gptr());
    }
    if (index + 1 < m_chunks.size()) {
        m_getChunk = index + 1;
    } else {
        if (m_sources.empty()) return traits_type::eof();
        appendBuffer(m_keepMemory);  // may release the chunks before it
        // Computed after the append, which may have renumbered the chunks.
        m_getChunk = m_chunks.size() - 1;
    }
    start = chunkStart(m_getChunk);
    setg(start, start, start + chunkFill(m_getChunk));
    // The new chunk is empty when the remaining sources had no bytes left.
    return gptr() < egptr() ? traits_type::to_int_type(*gptr()) : traits_type::eof();
}

// Called when the put area is missing or full. As the area stops one byte short of its chunk, the
// byte that lands here completes the chunk, and writing moves on to the next.
LxMemStreamBuf::int_type LxMemStreamBuf::overflow(int_type c) {
    bool isEof = traits_type::eq_int_type(c, traits_type::eof());
    if (pbase() == nullptr) {
        if (m_chunks.empty()) appendBuffer(true);
        m_putChunk = 0;
        setp(chunkStart(0), chunkStart(0) + m_chunkSize - 1);
        if (isEof) return traits_type::eof();
        // With chunks of one byte the put area has no room at all, so the byte is stored further
        // down and each write passes through here.
        if (m_chunkSize > 1) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
            return c;
        }
    }
    if (pptr() < epptr()) {
        if (isEof) return traits_type::eof();
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }
    if (isEof) return traits_type::eof();
    *pptr() = traits_type::to_char_type(c);  // the chunk's last byte
    // Before the last chunk, writing simply goes on over the content of the next one. At the last
    // chunk a new one is added, with its fill recorded first because appendBuffer() resets
    // m_lastFill.
    if (m_putChunk + 1 == m_chunks.size()) {
        m_lastFill = m_chunkSize;
        appendBuffer(true);
    }
    ++m_putChunk;
    setp(chunkStart(m_putChunk), chunkStart(m_putChunk) + m_chunkSize - 1);
    return c;
}

LxMemStreamBuf::int_type LxMemStreamBuf::pbackfail(int_type c) {
    if (eback() == nullptr || traits_type::eq_int_type(c, traits_type::eof())) return traits_type::eof();
    if (gptr() > eback()) {
        gbump(-1);
        return c;
    }
    if (m_getChunk == 0) return traits_type::eof();
    --m_getChunk;
    char* start = chunkStart(m_getChunk);
    // A chunk before the last is full, so the area spans all of it and the pointer lands on its
    // last byte.
    setg(start, start + m_chunkSize - 1, start + m_chunkSize);
    return c;
}

LxMemStreamBuf::pos_type LxMemStreamBuf::seekoff(off_type off, std::ios_base::seekdir way,
                                                 std::ios_base::openmode which) {
    flushBuffer();
    off_type base;
    if (way == std::ios_base::beg) {
        base = 0;
    } else if (way == std::ios_base::cur) {
        // Only a request for the read side alone counts from the read position. With both sides
        // named, the put position is the base and seekpos() moves both areas there.
        base = static_cast<off_type>(which == std::ios_base::in ? getPosition() : putPosition());
    } else if (way == std::ios_base::end) {
        readAllSources();
        base = static_cast<off_type>(contentLength());
    } else {
        return BAD_POS;
    }
    return seekpos(pos_type(base + off), which);
}

LxMemStreamBuf::pos_type LxMemStreamBuf::seekpos(pos_type pos, std::ios_base::openmode which) {
    off_type target = off_type(pos);
    if (target < 0) return BAD_POS;
    std::uint64_t at = static_cast<std::uint64_t>(target);
    flushBuffer();
    if (m_chunks.empty()) appendBuffer(true);
    while (at >= contentLength() && !m_sources.empty()) appendBuffer(true);
    // Reading may stand at the end but not beyond it; writing may go past it and leave a gap.
    if (at > contentLength() && !(which & std::ios_base::out)) return BAD_POS;
    std::size_t index = static_cast<std::size_t>(at / m_chunkSize);
    std::uint32_t offset = static_cast<std::uint32_t>(at % m_chunkSize);
    // With chunks of 8 and 5 bytes of content, a write seek to 20 needs index 2, offset 4: chunks
    // 0 and 1 are counted full and chunk 2 is added. The length is 16 until flushBuffer() sees the
    // put pointer and makes it 20.
    while (index >= m_chunks.size()) {
        m_lastFill = m_chunkSize;  // the gap before a chunk added for writing counts as content
        appendBuffer(true);
    }
    char* start = chunkStart(index);
    if (which & std::ios_base::in) {
        std::uint32_t fill = chunkFill(index);
        m_getChunk = index;
        // When both areas go past the content, the read pointer stops at the fill while the put
        // pointer takes the full offset.
        setg(start, start + std::min(offset, fill), start + fill);
    }
    if (which & std::ios_base::out) {
        m_putChunk = index;
        setp(start, start + m_chunkSize - 1);
        pbump(static_cast<int>(offset));
    }
    return pos;
}

// Loads sources until the byte at position exists, keeping earlier chunks so that positions stay
// valid. False means that the content ends before it.
bool LxMemStreamBuf::ensureByte(std::uint64_t position) {
    flushBuffer();
    while (position >= contentLength()) {
        if (m_sources.empty()) return false;
        appendBuffer(true);
    }
    return true;
}

namespace {
// The length of a search pattern: n, or the pattern's own when n is 0; 0 for none.
unsigned patternLength(const char* pattern, unsigned n) {
    if (pattern == nullptr) return 0;
    return n ? n : static_cast<unsigned>(std::strlen(pattern));
}
}  // namespace

// Moves the read position to the start of the next match, or leaves it where it was when there is
// none.
bool LxMemStreamBuf::searchSeek(const char* pattern, unsigned n) {
    n = patternLength(pattern, n);
    if (n == 0) return false;
    seekoff(0, std::ios_base::cur, std::ios_base::in);
    std::uint64_t at = getPosition();
    while (ensureByte(at)) {
        // The next candidate: the first byte of the pattern, found chunk by chunk.
        std::size_t index = static_cast<std::size_t>(at / m_chunkSize);
        std::uint32_t offset = static_cast<std::uint32_t>(at % m_chunkSize), fill = chunkFill(index);
        const char* start = chunkStart(index);
        // Only the first byte is sought within one chunk; the rest is compared by position, so a
        // match may cross chunks.
        const void* hit = std::memchr(start + offset, pattern[0], fill - offset);
        std::uint64_t chunkBase = std::uint64_t(index) * m_chunkSize;
        if (hit == nullptr) {
            at = chunkBase + fill;
            continue;
        }
        at = chunkBase + static_cast<std::uint64_t>(static_cast<const char*>(hit) - start);
        unsigned matched = 1;
        while (matched < n && ensureByte(at + matched) && byteAt(at + matched) == pattern[matched]) ++matched;
        if (matched == n) {
            seekpos(pos_type(off_type(at)), std::ios_base::in);
            return true;
        }
        // A later candidate would need bytes even further on: "abc" in "xxab" fails at position 4,
        // and no later start can fit.
        if (!ensureByte(at + matched)) return false;  // the content ended inside a candidate
        // Moving on by one byte finds matches that overlap a failed candidate, such as "aab" in
        // "aaab", which matches at 1.
        ++at;
    }
    return false;
}

// Compares the whole pattern before moving, so a mismatch or an early end leaves the read position
// where it was.
bool LxMemStreamBuf::skipSeek(const char* pattern, unsigned n) {
    n = patternLength(pattern, n);
    if (n == 0) return false;
    seekoff(0, std::ios_base::cur, std::ios_base::in);
    std::uint64_t at = getPosition();
    for (unsigned i = 0; i < n; ++i)
        if (!ensureByte(at + i) || byteAt(at + i) != pattern[i]) return false;
    seekpos(pos_type(off_type(at + n)), std::ios_base::in);
    return true;
}

// Skips the rest of the line and then the whole run of line-end bytes, blank lines included: from
// 0 in "ab\r\n\r\ncd" it stops at 6, on the "c".
void LxMemStreamBuf::seekEOL() {
    seekoff(0, std::ios_base::cur, std::ios_base::in);
    std::uint64_t at = getPosition();
    auto isLineEnd = [this](std::uint64_t p) { return byteAt(p) == '\r' || byteAt(p) == '\n'; };
    while (ensureByte(at) && !isLineEnd(at)) ++at;
    while (ensureByte(at) && isLineEnd(at)) ++at;
    seekpos(pos_type(off_type(at)), std::ios_base::in);
}

// Reads straight into the put chunk, up to the chunk's end in each turn: with chunks of 8, a put
// position of 6 and a max of 10, it asks for 2 bytes and then 8.
unsigned LxMemStreamBuf::copyStream(std::istream& in, unsigned max) {
    if (!in.good()) return 0;
    unsigned total = 0;
    while (total < max && in.good()) {
        seekoff(0, std::ios_base::cur, std::ios_base::out);
        std::uint64_t at = putPosition();
        std::uint32_t offset = static_cast<std::uint32_t>(at % m_chunkSize);
        std::uint32_t room = m_chunkSize - offset;
        std::uint32_t want = std::min(max - total, room);
        in.read(pptr(), want);
        std::uint32_t got = static_cast<std::uint32_t>(in.gcount());
        total += got;
        // The read did not move the put pointer, so flushBuffer() could not see these bytes, and
        // the seek below may leave this chunk.
        if (m_putChunk + 1 == m_chunks.size()) m_lastFill = std::max(m_lastFill, offset + got);
        seekpos(pos_type(off_type(at + got)), std::ios_base::out);
    }
    return total;
}

// Frees the chunks before the reader's. Positions then count from the new first chunk: with chunks
// of 8, a read position of 19 becomes 3.
void LxMemStreamBuf::abandonBuffer() {
    if (eback() == nullptr || m_getChunk == 0) return;
    flushBuffer();
    releaseFrontChunks(m_getChunk);
}

// Hands out the unread rest of the current chunk without copying and moves past it; 0 means the
// end. The pointer stays the buffer's, and is good only while that chunk exists.
unsigned LxMemStreamBuf::getBuffer(const char*& data) {
    // At the end of a full chunk this seek steps to the next one, loading sources if needed.
    seekoff(0, std::ios_base::cur, std::ios_base::in);
    data = gptr();
    unsigned n = static_cast<unsigned>(egptr() - gptr());
    if (n > 0) seekoff(n, std::ios_base::cur, std::ios_base::in);
    return n;
}

void LxMemStreamBuf::trim(std::uint64_t n) {
    // The call to length() also empties the source queue, so nothing can be appended behind the
    // cut later.
    if (n >= length()) return;
    std::uint64_t get = std::min(getPosition(), n), put = std::min(putPosition(), n);
    bool hadGet = eback() != nullptr, hadPut = pbase() != nullptr;
    // Cleared so that a put pointer beyond the cut cannot raise the fill again during the seeks
    // below.
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
    // Rounds up: with chunks of 8, n = 20 keeps 3 chunks and a last fill of 4, while n = 16 keeps
    // 2 and the last is full.
    std::size_t keep = static_cast<std::size_t>((n + m_chunkSize - 1) / m_chunkSize);
    m_chunks.resize(keep);
    if (keep == 0) {
        m_lastFill = 0;
        return;
    }
    std::uint32_t rest = static_cast<std::uint32_t>(n % m_chunkSize);
    m_lastFill = rest == 0 ? m_chunkSize : rest;
    // Restores the rule that bytes past the content are zero.
    std::memset(chunkStart(keep - 1) + m_lastFill, 0, m_chunkSize - m_lastFill);
    if (hadGet) seekpos(pos_type(off_type(get)), std::ios_base::in);
    if (hadPut) seekpos(pos_type(off_type(put)), std::ios_base::out);
}

// Adds the content as big-endian 32-bit words, wrapping on overflow. The word is built by position
// in the content, so it may span chunks.
std::uint32_t LxMemStreamBuf::calcOTFTableChecksum() {
    std::uint64_t n = length();
    std::uint32_t sum = 0, word = 0;
    std::uint64_t at = 0;
    for (std::size_t i = 0; i < m_chunks.size() && at < n; ++i) {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(chunkStart(i));
        for (std::uint32_t k = 0, fill = chunkFill(i); k < fill; ++k, ++at) {
            word = (word << 8) | bytes[k];
            if (at % 4 == 3) {
                sum += word;
                word = 0;
            }
        }
    }
    // A last word cut short is padded with zeros on the right: after 00 01 00 02, a single byte 03
    // adds 03000000, for a sum of 03010002.
    if (n % 4 != 0) sum += word << (8 * (4 - n % 4));
    return sum;
}

// Matches only a chunk's first byte; a pointer into the middle of a chunk gives -1.
int LxMemStreamBuf::getIndex(const char* start) const {
    for (std::size_t i = 0; i < m_chunks.size(); ++i)
        if (m_chunks[i].get() == start) return static_cast<int>(i);
    return -1;
}

// The stream.

LxMemStream::LxMemStream(std::istream* source, unsigned growBytes, bool ownSource)
    : std::iostream(nullptr), m_buf(source, growBytes, ownSource) {
    init(&m_buf);
}

LxMemStream::LxMemStream(const LxMemStream& other)
    : std::basic_ios<char>(), std::iostream(nullptr), m_buf(other.m_buf) {
    init(&m_buf);
    *this = other;
}

LxMemStream& LxMemStream::operator=(const LxMemStream& other) {
    if (this == &other) return *this;
    LxMemStreamBuf& from = *other.rdbuf();
    // Inserting an empty buffer would set failbit on this stream. The length() call also loads the
    // other's sources.
    if (from.length() == 0) return *this;
    bool otherFailed = other.fail();
    // The copy reads the other stream to its end, so its positions are noted first, for this
    // stream to take over and for the other's read position to be put back. BAD_POS stands for a
    // position that is not to be restored.
    pos_type get = otherFailed ? BAD_POS : from.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    pos_type put = otherFailed ? BAD_POS : from.pubseekoff(0, std::ios_base::cur, std::ios_base::out);
    from.pubseekpos(0, std::ios_base::in);
    *this << &from;
    if (!fail()) {
        if (get != BAD_POS) seekg(get);
        if (put != BAD_POS) seekp(put);
    }
    if (get != BAD_POS) from.pubseekpos(get, std::ios_base::in);
    return *this;
}

LxMemStream::~LxMemStream() = default;

void LxMemStream::clearFailure() {
    if (fail()) clear();
}

void LxMemStream::remove() {
    m_buf.remove();
    clearFailure();
}

LxMemStream& LxMemStream::erase() {
    remove();
    return *this;
}

// The failure is cleared first, as seekg() has no effect on a failed stream.
LxMemStream& LxMemStream::begin() {
    clearFailure();
    seekg(0);
    return *this;
}

LxMemStream& LxMemStream::operator+=(const std::string& text) {
    write(text.data(), static_cast<std::streamsize>(text.size()));
    return *this;
}

LxMemStream& LxMemStream::writeStr(const char* text) {
    if (text) write(text, static_cast<std::streamsize>(std::strlen(text)));
    return *this;
}

}  // namespace VexoCommon
