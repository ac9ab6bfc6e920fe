// LxArrayIStream, a read-only input stream over a block of bytes already in memory.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <istream>
#include <memory>
#include <streambuf>

namespace VexoCommon {

/// Reads a block unchanged. Positioning and writing fail; rewind() starts again at the first byte.
/// The end of the block is a clean end of input unless the block was marked cut short.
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
    /// Marks the block as cut short, holding less than the data it stands for (its source ended
    /// early): reaching its end then sets badbit on owner instead of looking like a clean end.
    void setCutShort(std::ios* owner) { m_cutShortOwner = owner; }

protected:
    int_type underflow() override;

private:
    std::unique_ptr<char[]> m_copy;
    std::ios* m_cutShortOwner = nullptr;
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
    /// The block holds less than the data it stands for: its end sets this stream's badbit.
    void setCutShort() { m_buf.setCutShort(this); }

private:
    LxArrayStreamBuf m_buf;
};

}  // namespace VexoCommon
