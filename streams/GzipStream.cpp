// Reading gzip data (RFC 1952) from a file or a stream alike: each member header is read here and the
// raw deflate data behind it inflated, so that a file and a stream of the same bytes read the same
// and report the same faults.
#include <PavoCommon/streams/LxFileStream.h>
#include <PavoCommon/streams/LxGzipStream.h>

#include "streams/PutBack.h"
#include "streams/StreamFault.h"
#include "streams/SystemPath.h"
#include "streams/ZlibInflate.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace VexoCommon {

namespace {

// The member header, as far as it is read here:
//   0: 1F 8B   2: method (8 = deflate)   3: flags   4: time (4)   8: extra flags   9: system
//   then, by flag: 0x04 extra field (16-bit little-endian length, data), 0x08 file name and
//   0x10 comment (each up to a zero byte), 0x02 header checksum (2). Flags 0xE0 are reserved.
constexpr unsigned char FLAG_HCRC = 0x02, FLAG_EXTRA = 0x04, FLAG_NAME = 0x08, FLAG_COMMENT = 0x10;
constexpr unsigned char FLAGS_RESERVED = 0xE0;
constexpr std::size_t FIXED_HEADER = 10;
// The member trailer: the CRC-32 of the member's data, then its length modulo 2^32, both
// little-endian. A member whose data does not match them is damaged.
constexpr std::size_t TRAILER = 8;

std::uint32_t littleEndian32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

enum class Mode { PASS, INFLATE, DONE };

}  // namespace

struct LxGzipStreamBuf::State {
    std::unique_ptr<char[]> buffer;       // BUFFER_SIZE + PUTBACK_SIZE: the get area
    std::unique_ptr<LxIFileStream> file;  // the source of the file forms
    std::istream* source = nullptr;
    std::vector<unsigned char> in;  // bytes read from the source, not yet used
    std::size_t inPos = 0;
    bool sourceEnded = false;
    Mode mode = Mode::DONE;
    RawInflater inflater;
    std::uint32_t crc = 0;     // of the current member's data so far
    std::uint32_t length = 0;  // of the current member's data so far, modulo 2^32
    bool damaged = false;

    std::size_t available() const { return in.size() - inPos; }

    // Makes at least n unused bytes available, reading the source as needed; false at its end.
    bool need(std::size_t n, std::ios* owner) {
        while (available() < n && !sourceEnded) {
            if (inPos > 0) {
                in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(inPos));
                inPos = 0;
            }
            std::size_t old = in.size();
            std::size_t want = std::max<std::size_t>(n - old, BUFFER_SIZE);
            in.resize(old + want);
            source->read(reinterpret_cast<char*>(in.data() + old), static_cast<std::streamsize>(want));
            std::size_t got = static_cast<std::size_t>(source->gcount());
            in.resize(old + got);
            if (got < want) {
                sourceEnded = true;
                if (source->bad()) {
                    damaged = true;
                    markStreamBad(owner);
                }
            }
        }
        return available() >= n;
    }
};

LxGzipStreamBuf::LxGzipStreamBuf(const UnicodeString& path) : m_state(std::make_unique<State>()) {
    openFile(toSystemPath(path));
}

LxGzipStreamBuf::LxGzipStreamBuf(const wchar_t* path) : m_state(std::make_unique<State>()) {
    if (path) openFile(toSystemPath(fromWideName(path)));
}

LxGzipStreamBuf::LxGzipStreamBuf(const char* path) : m_state(std::make_unique<State>()) {
    if (path) openFile(path);
}

void LxGzipStreamBuf::openFile(const std::string& path) {
    if (path.find('\0') != std::string::npos) return;  // such a path names no file
    auto file = std::make_unique<LxIFileStream>();
    if (!file->rdbuf()->open(path.c_str(), std::ios_base::in | std::ios_base::binary)) return;
    m_state->file = std::move(file);
    openSource(*m_state->file);
}

LxGzipStreamBuf::LxGzipStreamBuf(std::istream& source) : m_state(std::make_unique<State>()) {
    if (!source.fail()) source.rdbuf()->pubseekoff(0, std::ios_base::beg, std::ios_base::in);
    openSource(source);
}

void LxGzipStreamBuf::openSource(std::istream& source) {
    State& s = *m_state;
    s.source = &source;
    s.buffer = std::make_unique<char[]>(BUFFER_SIZE + PUTBACK_SIZE);
    setg(s.buffer.get(), s.buffer.get(), s.buffer.get());
    s.sourceEnded = source.eof();
    s.mode = checkHeader(source) ? Mode::INFLATE : Mode::PASS;
}

LxGzipStreamBuf::~LxGzipStreamBuf() = default;

bool LxGzipStreamBuf::is_open() const {
    return m_state->buffer != nullptr;
}

bool LxGzipStreamBuf::checkHeader(std::istream& in) {
    State& s = *m_state;
    if (s.source != &in) return false;
    // Nothing is consumed until the whole header has been seen, so that data which is not gzip
    // passes through whole, even from a source that cannot seek.
    s.need(FIXED_HEADER, m_owner);
    const unsigned char* h = s.in.data() + s.inPos;
    if (s.available() < 2 || h[0] != 0x1F || h[1] != 0x8B) return false;
    if (s.available() < 4 || h[2] != 8 || (h[3] & FLAGS_RESERVED)) return false;
    unsigned char flags = h[3];
    std::size_t at = FIXED_HEADER;
    if (flags & FLAG_EXTRA) {
        if (s.need(at + 2, m_owner)) {
            const unsigned char* p = s.in.data() + s.inPos;
            std::size_t length = p[at] | (p[at + 1] << 8);
            at += 2;
            s.need(at + length, m_owner);
            at = std::min(at + length, s.available());
        } else {
            at = s.available();
        }
    }
    for (unsigned char text : {FLAG_NAME, FLAG_COMMENT}) {
        if (!(flags & text)) continue;
        for (;;) {
            if (!s.need(at + 1, m_owner)) {
                at = s.available();
                break;
            }
            if (s.in[s.inPos + at++] == 0) break;
        }
    }
    if (flags & FLAG_HCRC) {
        s.need(at + 2, m_owner);
        at = std::min(at + 2, s.available());
    }
    at = std::min(at, s.available());
    s.inPos += at;
    s.inflater.restart();
    s.crc = 0;
    s.length = 0;
    return true;
}

LxGzipStreamBuf::int_type LxGzipStreamBuf::underflow() {
    State& s = *m_state;
    if (!s.buffer) return traits_type::eof();
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    std::size_t keep = keepForPutBack(s.buffer.get(), eback(), gptr(), PUTBACK_SIZE);
    char* out = s.buffer.get() + keep;
    std::size_t filled = 0;

    if (s.source) {
        while (filled < BUFFER_SIZE && s.mode != Mode::DONE) {
            if (s.mode == Mode::PASS) {
                if (s.available() == 0 && !s.need(1, m_owner)) {
                    s.mode = Mode::DONE;
                    break;
                }
                std::size_t take = std::min(BUFFER_SIZE - filled, s.available());
                std::memcpy(out + filled, s.in.data() + s.inPos, take);
                s.inPos += take;
                filled += take;
                continue;
            }
            if (s.available() == 0) s.need(1, m_owner);
            s.inflater.setInput(s.in.data() + s.inPos, s.available());
            std::size_t produced = 0;
            auto result = s.inflater.inflate(out + filled, BUFFER_SIZE - filled, produced, s.sourceEnded);
            s.inPos = s.in.size() - s.inflater.inputLeft();
            s.crc = continueCrc32(s.crc, out + filled, produced);
            s.length += static_cast<std::uint32_t>(produced);
            filled += produced;
            if (result == RawInflater::Result::DAMAGED) {
                s.damaged = true;
                s.mode = Mode::DONE;
            } else if (result == RawInflater::Result::END) {
                // The trailer, then perhaps another member; anything else after it is ignored.
                const unsigned char* trailer = s.need(TRAILER, m_owner) ? s.in.data() + s.inPos : nullptr;
                if (!trailer || littleEndian32(trailer) != s.crc || littleEndian32(trailer + 4) != s.length) {
                    s.damaged = true;
                    s.mode = Mode::DONE;
                    break;
                }
                s.inPos += TRAILER;
                if (!s.need(1, m_owner) || !checkHeader(*s.source)) s.mode = Mode::DONE;
            }
        }
    }
    setg(s.buffer.get(), s.buffer.get() + keep, s.buffer.get() + keep + filled);
    if (filled == 0) {
        if (s.damaged) markStreamBad(m_owner);
        return traits_type::eof();
    }
    return traits_type::to_int_type(*gptr());
}

LxGzipStream::LxGzipStream(const UnicodeString& path) : std::istream(nullptr), m_buf(path) {
    init(&m_buf);
    m_buf.setOwner(this);
}
LxGzipStream::LxGzipStream(const wchar_t* path) : std::istream(nullptr), m_buf(path) {
    init(&m_buf);
    m_buf.setOwner(this);
}
LxGzipStream::LxGzipStream(const char* path) : std::istream(nullptr), m_buf(path) {
    init(&m_buf);
    m_buf.setOwner(this);
}
LxGzipStream::LxGzipStream(std::istream& source) : std::istream(nullptr), m_buf(source) {
    init(&m_buf);
    m_buf.setOwner(this);
}
LxGzipStream::~LxGzipStream() = default;

}  // namespace VexoCommon
