// Writing gzip: zlib deflates and writes each member's header and trailer.
#include <PavoCommon/streams/LxFileStream.h>
#include <PavoCommon/streams/LxGzipOStream.h>

#include "streams/StreamFault.h"

#include <zlib.h>

#include <cstring>
#include <new>

namespace VexoCommon {

struct LxGzipOStreamBuf::State {
    char input[BUFFER_SIZE];
    unsigned char output[BUFFER_SIZE];
    std::ostream* target = nullptr;
    std::unique_ptr<LxOFileStream> ownedTarget;
    z_stream z;
    bool ready = false;       // the deflater is set up
    bool memberOpen = false;  // bytes were written since the last member ended
    bool anyMember = false;   // a member has been finished
    bool failed = false;      // the deflater or the target failed: output is dropped

    ~State() {
        if (ready) deflateEnd(&z);
    }
};

namespace {

constexpr int COMPRESSION_LEVEL = 9;
constexpr int GZIP_WRAPPER = 16;  // added to the window bits: zlib writes the gzip header and trailer
constexpr int MEMORY_LEVEL = 9;

bool initDeflater(z_stream& z) {
    std::memset(&z, 0, sizeof(z));
    const int rc = deflateInit2(&z, COMPRESSION_LEVEL, Z_DEFLATED, MAX_WBITS + GZIP_WRAPPER, MEMORY_LEVEL,
                                Z_DEFAULT_STRATEGY);
    if (rc == Z_MEM_ERROR) throw std::bad_alloc();  // not a failed stream, but memory run out
    return rc == Z_OK;
}

}  // namespace

LxGzipOStreamBuf::LxGzipOStreamBuf(const UnicodeString& path) : m_state(std::make_unique<State>()) {
    m_state->ownedTarget = std::make_unique<LxOFileStream>(
        path, std::ios_base::out | std::ios_base::trunc | std::ios_base::binary);
    m_state->target = m_state->ownedTarget.get();
    m_state->ready = initDeflater(m_state->z);
    m_state->failed = !m_state->ready;
    setp(m_state->input, m_state->input + BUFFER_SIZE);
}

LxGzipOStreamBuf::LxGzipOStreamBuf(std::ostream& target) : m_state(std::make_unique<State>()) {
    m_state->target = &target;
    m_state->ready = initDeflater(m_state->z);
    m_state->failed = !m_state->ready;
    setp(m_state->input, m_state->input + BUFFER_SIZE);
}

LxGzipOStreamBuf::~LxGzipOStreamBuf() {
    m_owner = nullptr;  // the stream is going away: nothing may throw from here
    sync();
    if (m_state->ownedTarget) m_state->ownedTarget->close();
}

bool LxGzipOStreamBuf::encodeBuffer(int flush) {
    State& s = *m_state;
    std::size_t n = static_cast<std::size_t>(pptr() - pbase());
    setp(s.input, s.input + BUFFER_SIZE);
    if (s.failed) return false;
    if (n > 0) s.memberOpen = true;
    s.z.next_in = reinterpret_cast<unsigned char*>(s.input);
    s.z.avail_in = static_cast<uInt>(n);
    for (;;) {
        s.z.next_out = s.output;
        s.z.avail_out = BUFFER_SIZE;
        int rc = deflate(&s.z, flush);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            s.failed = true;
            markStreamBad(m_owner);
            return false;
        }
        std::size_t produced = BUFFER_SIZE - s.z.avail_out;
        if (produced > 0) {
            s.target->write(reinterpret_cast<const char*>(s.output), static_cast<std::streamsize>(produced));
            if (!*s.target) {
                s.failed = true;
                markStreamBad(m_owner);
                return false;
            }
        }
        if (rc == Z_STREAM_END) {
            // The member is complete; output after it begins a new one.
            deflateReset(&s.z);
            s.memberOpen = false;
            s.anyMember = true;
            return true;
        }
        if (flush == Z_NO_FLUSH && s.z.avail_in == 0 && s.z.avail_out != 0) return true;
    }
}

LxGzipOStreamBuf::int_type LxGzipOStreamBuf::overflow(int_type c) {
    if (!encodeBuffer(Z_NO_FLUSH)) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int LxGzipOStreamBuf::sync() {
    State& s = *m_state;
    // Ends the member written so far; an empty stream still gets one (empty) member.
    bool pending = pptr() > pbase() || s.memberOpen || !s.anyMember;
    if (!pending) return 0;
    if (!encodeBuffer(Z_FINISH)) return -1;
    s.target->flush();
    return *s.target ? 0 : -1;
}

LxGzipOStream::LxGzipOStream(const UnicodeString& path) : std::ostream(nullptr), m_buf(path) {
    init(&m_buf);
    m_buf.setOwner(this);
}

LxGzipOStream::LxGzipOStream(std::ostream& target) : std::ostream(nullptr), m_buf(target) {
    init(&m_buf);
    m_buf.setOwner(this);
}

LxGzipOStream::~LxGzipOStream() = default;

}  // namespace VexoCommon
