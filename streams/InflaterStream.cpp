// The input stream that inflates a raw deflate block held in memory.
#include <PavoCommon/streams/LxInflaterStream.h>

#include "streams/PutBack.h"
#include "streams/StreamFault.h"
#include "streams/ZlibInflate.h"

#include <cstring>

namespace VexoCommon {

// Serves inflated bytes from a fixed buffer that underflow() refills, the inflater keeping its
// place in the block between calls. The constructor sets the block and calls reset(), which starts
// again at the block's first byte and can be repeated. A fault reaches the owner stream only after
// the bytes decoded before it have been read. The cutShort mark outlives reset(), while ended and
// damaged are set anew.
struct LxInflaterStreamBuf::State {
    RawInflater inflater;
    const unsigned char* block = nullptr;
    std::size_t blockSize = 0;
    std::unique_ptr<unsigned char[]> copy;
    char buffer[BUFFER_SIZE];
    bool ended = false;     // the deflate data ended, or a fault was found
    bool damaged = false;   // the data was corrupt or cut short
    bool cutShort = false;  // the block holds less than the data it stands for
};

LxInflaterStreamBuf::LxInflaterStreamBuf(const char* data, unsigned size, bool copy)
    : m_state(std::make_unique<State>()) {
    State& s = *m_state;
    s.block = reinterpret_cast<const unsigned char*>(data);
    s.blockSize = data ? size : 0;
    // Without the copy, block points into the caller's memory, which must then stay unchanged
    // while the stream is read or reset.
    if (copy && s.blockSize > 0) {
        s.copy = std::make_unique<unsigned char[]>(s.blockSize);
        std::memcpy(s.copy.get(), data, s.blockSize);
        s.block = s.copy.get();
    }
    reset();
}

LxInflaterStreamBuf::~LxInflaterStreamBuf() = default;

void LxInflaterStreamBuf::setCutShort() {
    m_state->cutShort = true;
}

void LxInflaterStreamBuf::reset() {
    State& s = *m_state;
    s.inflater.restart();
    s.inflater.setInput(s.block, s.blockSize);
    s.ended = s.blockSize == 0;  // an empty block is a plain end
    s.damaged = false;
    setg(s.buffer, s.buffer, s.buffer);
}

LxInflaterStreamBuf::int_type LxInflaterStreamBuf::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    State& s = *m_state;
    if (s.ended) {
        if (s.damaged || s.cutShort) markStreamBad(m_owner);
        return traits_type::eof();
    }
    // The bytes kept for putback move to the front of the buffer, and new output is written behind
    // them.
    std::size_t keep = keepForPutBack(s.buffer, eback(), gptr(), PUTBACK_SIZE);
    std::size_t filled = 0;
    while (keep + filled < BUFFER_SIZE) {
        std::size_t produced = 0;
        auto result =
            s.inflater.inflate(s.buffer + keep + filled, BUFFER_SIZE - keep - filled, produced, true);
        filled += produced;
        if (result == RawInflater::Result::MORE) continue;
        // Bytes produced before the end or the fault are still handed out below; the next call
        // that finds them used up reports it.
        s.ended = true;
        s.damaged = result == RawInflater::Result::DAMAGED;
        break;
    }
    setg(s.buffer, s.buffer + keep, s.buffer + keep + filled);
    if (filled == 0) {
        if (s.damaged || s.cutShort) markStreamBad(m_owner);
        return traits_type::eof();
    }
    return traits_type::to_int_type(*gptr());
}

LxInflaterStream::LxInflaterStream(const char* data, unsigned size, bool copy)
    : std::istream(nullptr), m_buf(data, size, copy) {
    // The base is built before m_buf exists, so it starts with a null buffer; init() attaches the
    // real one and clears the bad state that null left.
    init(&m_buf);
    m_buf.setOwner(this);
}

LxInflaterStream::~LxInflaterStream() = default;

void LxInflaterStream::reset() {
    if (fail()) clear();
    m_buf.reset();
}

}  // namespace VexoCommon
