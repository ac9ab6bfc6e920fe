// LxMemStream, a seekable in-memory stream that can draw its content lazily from source streams.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <cstdint>
#include <deque>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

namespace VexoCommon {

/// Keeps its bytes in memory in chunks of one size and reads them, on demand, from a queue of
/// source streams, so that a stream that cannot seek (an HTTP response, an inflated entry) can.
/// Writing overwrites or extends the content; a gap written past the end reads as zeros.
/// Positions count from the first chunk kept. Not shared between threads.
class PAVO_EXPORT LxMemStreamBuf : public std::streambuf {
public:
    /// growBytes is the chunk size (at least 1). A non-null source is queued; with ownSource the
    /// buffer deletes it once it is exhausted or at the end, or at once when the call throws.
    LxMemStreamBuf(std::istream* source, unsigned growBytes, bool ownSource);
    /// A new empty buffer with the other's chunk size and keep-memory setting.
    LxMemStreamBuf(const LxMemStreamBuf& other);
    /// Drops all content and sources, then takes the other's chunk size and keep-memory setting.
    LxMemStreamBuf& operator=(const LxMemStreamBuf& other);
    ~LxMemStreamBuf() override;

    /// When false, reading past the end releases the chunks already read (at most two are kept).
    void setKeepMemory(bool keep) { m_keepMemory = keep; }
    /// The chunk size.
    unsigned getGrowBytes() const { return m_chunkSize; }
    /// Ignored once a chunk exists.
    void setGrowBytes(unsigned growBytes);
    /// Queues a source (null does nothing; with own the buffer deletes it once it is exhausted or
    /// at the end, or at once when the call throws) and fills the free part of the last chunk
    /// from it.
    void setSource(std::istream* source, bool own);
    /// Reads every source and returns the content length.
    std::uint64_t length();
    /// Empties the content and drops every source.
    void remove();
    /// Reads every source and appends the whole content to text.
    void appendToString(std::string& text);
    /// Moves the get position to the first occurrence of pattern at or after it; false (position
    /// unchanged) when there is none. n 0 means strlen(pattern); an empty pattern is never found.
    bool searchSeek(const char* pattern, unsigned n = 0);
    /// Moves the get position past pattern when the content there is pattern; else false.
    bool skipSeek(const char* pattern, unsigned n = 0);
    /// Moves the get position past the next run of carriage returns and line feeds.
    void seekEOL();
    /// The bytes left in the current get area.
    unsigned getRemains() const { return static_cast<unsigned>(egptr() - gptr()); }
    /// Reads at most max bytes of in straight into the chunks at the put position; returns the
    /// count. Nothing is read unless in is good.
    unsigned copyStream(std::istream& in, unsigned max);
    /// Releases the chunks before the one of the get position.
    void abandonBuffer();
    /// Hands out the content from the get position one chunk at a time: data points at the bytes,
    /// the result is their count (0 at the end) and the get position moves past them.
    unsigned getBuffer(const char*& data);
    /// Cuts the content to n bytes; get and put positions past n move to n.
    void trim(std::uint64_t n);
    /// The OpenType checksum of the content: the sum modulo 2^32 of its big-endian 32-bit words,
    /// the last one padded with zeros.
    std::uint32_t calcOTFTableChecksum();

protected:
    int_type overflow(int_type c) override;
    int_type pbackfail(int_type c) override;
    int_type underflow() override;
    pos_type seekoff(off_type off, std::ios_base::seekdir way,
                     std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;
    pos_type seekpos(pos_type pos,
                     std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;

    /// Adds a chunk at the end, filled from the sources; with keep false, earlier chunks are
    /// released first.
    void appendBuffer(bool keep);
    /// Takes the put position into the content length.
    void flushBuffer();
    /// The index of the chunk that starts at chunkStart, or -1.
    int getIndex(const char* chunkStart) const;

private:
    struct Source {
        std::istream* stream;
        bool owned;
    };
    std::uint64_t contentLength() const;
    std::uint32_t chunkFill(std::size_t index) const;
    std::uint64_t getPosition() const;
    std::uint64_t putPosition() const;
    char* chunkStart(std::size_t index) const { return m_chunks[index].get(); }
    void queueSource(std::istream* source, bool own);
    void dropFirstSource();
    void dropAllSources();
    void releaseFrontChunks(std::size_t count);
    void readAllSources();
    /// Reads from the sources until position holds a byte; false when the content ends first.
    bool ensureByte(std::uint64_t position);
    char byteAt(std::uint64_t position) const {
        return m_chunks[position / m_chunkSize][position % m_chunkSize];
    }

    std::deque<std::unique_ptr<char[]>> m_chunks;
    std::size_t m_getChunk = 0;  // chunk of the get area, while there is one
    std::size_t m_putChunk = 0;  // chunk of the put area, while there is one
    std::uint32_t m_lastFill = 0;
    std::deque<Source> m_sources;
    std::uint32_t m_chunkSize;
    bool m_keepMemory = true;
};

/// The iostream over an LxMemStreamBuf; the members without a comment forward to the buffer's
/// namesakes, and size() is its length(). Seeks the buffer cannot satisfy set failbit.
class PAVO_EXPORT LxMemStream : public std::iostream {
public:
    /// The buffer's arguments: a source, when given, is read on demand and deleted with ownSource.
    explicit LxMemStream(std::istream* source = nullptr, unsigned growBytes = 8192, bool ownSource = false);
    /// The same settings, and a copy of the other's content and positions.
    LxMemStream(const LxMemStream& other);
    /// Writes the other's content at this stream's put position and takes over its positions;
    /// nothing happens when the other is empty or is this stream.
    LxMemStream& operator=(const LxMemStream& other);
    ~LxMemStream() override;

    /// The embedded buffer, valid while the stream lives.
    LxMemStreamBuf* rdbuf() const { return const_cast<LxMemStreamBuf*>(&m_buf); }

    void setKeepMemory(bool keep) { m_buf.setKeepMemory(keep); }
    void setSource(std::istream* source, bool own) { m_buf.setSource(source, own); }
    void appendToString(std::string& text) { m_buf.appendToString(text); }
    bool searchSeek(const char* pattern, unsigned n = 0) { return m_buf.searchSeek(pattern, n); }
    bool skipSeek(const char* pattern, unsigned n = 0) { return m_buf.skipSeek(pattern, n); }
    void seekEOL() { m_buf.seekEOL(); }
    unsigned copyStream(std::istream& in, unsigned max) { return m_buf.copyStream(in, max); }
    void abandonBuffer() { m_buf.abandonBuffer(); }
    unsigned getBuffer(const char*& data) { return m_buf.getBuffer(data); }
    void trim(std::uint64_t n) { m_buf.trim(n); }
    void setGrowBytes(unsigned growBytes) { m_buf.setGrowBytes(growBytes); }
    std::uint32_t calcOTFTableChecksum() { return m_buf.calcOTFTableChecksum(); }
    std::uint64_t size() { return m_buf.length(); }
    bool empty() { return m_buf.length() == 0; }

    /// Empties the content; clears a fail or bad state (an end-of-file bit alone stays).
    void remove();
    /// remove(), returning the stream.
    LxMemStream& erase();
    /// Clears a fail or bad state and seeks to the start for reading.
    LxMemStream& begin();
    /// Writes the bytes of text at the put position.
    LxMemStream& operator+=(const std::string& text);
    /// Writes the bytes of text up to its terminating zero at the put position.
    LxMemStream& writeStr(const char* text);

private:
    void clearFailure();
    LxMemStreamBuf m_buf;
};

}  // namespace VexoCommon
