// LxArrayIStream, a read-only input stream over a block of bytes already in memory.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <istream>
#include <memory>
#include <streambuf>

namespace VexoCommon {

/// Reads a block unchanged. Positioning and writing fail; rewind() starts again at the first byte.
class PAVO_EXPORT LxArrayStreamBuf : public std::streambuf {
public:
    /// With copy the buffer keeps its own copy of the block; without, the caller keeps data alive
    /// for the buffer's lifetime.
    LxArrayStreamBuf(const char* data, unsigned size, bool copy);
    /// The text's UTF-16 code units as bytes in host memory order (UTF-16LE here), not copied:
    /// the text outlives the buffer. A bogus text gives an empty block.
    explicit LxArrayStreamBuf(const UnicodeString& text);
    LxArrayStreamBuf(const LxArrayStreamBuf&) = delete;
    LxArrayStreamBuf& operator=(const LxArrayStreamBuf&) = delete;
    ~LxArrayStreamBuf() override;

    /// The next read returns the block's first byte.
    void rewind() { setg(eback(), eback(), egptr()); }

private:
    std::unique_ptr<char[]> m_copy;
};

/// The input stream over an LxArrayStreamBuf; its constructors take the buffer's arguments, with
/// the same rules of who keeps the block alive.
class PAVO_EXPORT LxArrayIStream : public std::istream {
public:
    LxArrayIStream(const char* data, unsigned size, bool copy);
    explicit LxArrayIStream(const UnicodeString& text);
    ~LxArrayIStream() override;

    /// The embedded buffer, valid while the stream lives.
    LxArrayStreamBuf* rdbuf() { return &m_buf; }
    /// The next read returns the block's first byte; the stream's state bits stay as they are.
    void rewind() { m_buf.rewind(); }

private:
    LxArrayStreamBuf m_buf;
};

}  // namespace VexoCommon
