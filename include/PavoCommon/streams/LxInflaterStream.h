// LxInflaterStream, an input stream that inflates a block of raw deflate data held in memory.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <istream>
#include <memory>
#include <streambuf>

namespace VexoCommon {

/// Inflates a block of raw deflate data (no zlib or gzip wrapper) lazily, at most 4096 bytes per
/// refill, keeping up to 10 bytes for putting back. Data that is corrupt or ends too early ends
/// the input and sets badbit on the stream that owns the buffer (see setOwner); the bytes
/// inflated before the fault in earlier refills are read.
class PAVO_EXPORT LxInflaterStreamBuf : public std::streambuf {
public:
    static constexpr unsigned BUFFER_SIZE = 4096;  ///< the most that one refill inflates
    static constexpr unsigned PUTBACK_SIZE = 10;   ///< bytes kept across a refill for putting back

    /// A set-up failure of the inflater is not reported: the first read ends the input. With copy the buffer
    /// keeps its own copy of the block; without, the caller keeps data alive for the buffer's lifetime.
    LxInflaterStreamBuf(const char* data, unsigned size, bool copy);
    LxInflaterStreamBuf(const LxInflaterStreamBuf&) = delete;
    LxInflaterStreamBuf& operator=(const LxInflaterStreamBuf&) = delete;
    ~LxInflaterStreamBuf() override;

    /// Starts again: the next read gives the first inflated byte.
    void reset();
    /// The stream whose badbit a fault sets (LxInflaterStream sets itself); null for none.
    void setOwner(std::ios* owner) { m_owner = owner; }
    /// Marks the block as cut short, holding less than the data it stands for (its source ended
    /// early): the end of the input is then a fault even where the block's own data looks whole
    /// or is empty. Kept across reset().
    void setCutShort();

protected:
    int_type underflow() override;

private:
    struct State;
    std::unique_ptr<State> m_state;
    std::ios* m_owner = nullptr;
};

/// The input stream over an LxInflaterStreamBuf, which it names as the owner of its faults.
class PAVO_EXPORT LxInflaterStream : public std::istream {
public:
    /// The buffer's arguments, with the same rule of who keeps data alive.
    LxInflaterStream(const char* data, unsigned size, bool copy);
    ~LxInflaterStream() override;

    /// Clears a fail or bad state (an end-of-file bit alone stays) and starts again.
    void reset();
    /// The block holds less than the data it stands for: its end sets this stream's badbit.
    void setCutShort() { m_buf.setCutShort(); }

    /// The embedded buffer, valid while the stream lives.
    LxInflaterStreamBuf* rdbuf() { return &m_buf; }

private:
    LxInflaterStreamBuf m_buf;
};

}  // namespace VexoCommon
