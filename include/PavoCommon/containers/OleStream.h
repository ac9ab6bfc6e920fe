// One stream of an OLE compound file (OleStream), and a standard input stream over it (LxOleStream).
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <cstdint>
#include <istream>
#include <streambuf>
#include <vector>

namespace VexoCommon {

class OleCompFile;

/// Reads one stream of a compound file, following its sector chain in the FAT, or in the mini FAT
/// inside the mini stream when it is shorter than the file's cutoff. It borrows the compound file,
/// which must outlive it. Every read seeks the shared byte source first, so streams of one file can
/// be read alternately. A copy is an independent reader of the same stream.
class PAVO_EXPORT OleStream {
public:
    explicit OleStream(OleCompFile* file);
    OleStream(const OleStream&) = default;
    OleStream& operator=(const OleStream&) = default;
    virtual ~OleStream();

    /// Positions the stream: origin 0 from the start, 1 from the current position, 2 back from the end
    /// (a positive offset counts towards the start; the byte sources' Seek takes a negative one);
    /// the result is clamped to 0 and the size. Returns the position, or -1 for another origin, an
    /// empty stream or a damaged chain.
    virtual long OLEseek(long offset, int origin);
    /// The position; -1 before the first OLEseek of a bound stream.
    virtual long OLEtell();
    /// Reads up to count bytes from the position; returns the count read, short at the end of the
    /// stream or where its chain breaks.
    virtual int OLEread(unsigned char* buffer, unsigned int count);
    virtual long GetStreamSize();
    /// Writes the stream from the byte that its leading 16-bit length names (the first two bytes
    /// count themselves) to the file at path, replacing the file's contents. False when the file
    /// cannot be opened, the stream is too short for its length, or a read or write fell short.
    virtual bool CopyToFile(unsigned char* path);
    /// Binds the stream to the directory entry with that id, which must be a stream; false otherwise.
    virtual bool GetStreamChain(long dirIndex);
    /// Makes sure the chain holds entry index, or has found its end; false for a chain that loops or
    /// ends in anything but an end marker.
    virtual bool GetStreamChainIndex(long index);

private:
    OleCompFile* m_file;
    std::vector<int32_t> m_chain;
    std::vector<bool> m_inChain;  // by sector number: the loop test of each chain step
    int32_t m_nextSector = -1;
    int32_t m_size = 0;
    bool m_mini = false;
    int32_t m_position = -1;
};

/// Stream buffer over an OleStream that reads 4096 bytes at a time and, with a limit of 0 or more,
/// delivers at most that many bytes. It borrows the OleStream. A copy reads on from the same place
/// with a buffer of its own (a copy-constructed one names no owner). Where the stream's chain breaks (or the
/// file's reads fail) before its size, the input ends after the bytes that were read and sets badbit on the
/// owning stream.
class PAVO_EXPORT LxOleStreamBuf : public std::streambuf {
public:
    static constexpr int BLOCK_SIZE = 4096;

    LxOleStreamBuf(OleStream* stream, int limit);
    LxOleStreamBuf(const LxOleStreamBuf& other);
    LxOleStreamBuf& operator=(const LxOleStreamBuf& other);
    ~LxOleStreamBuf() override;

    /// The stream whose badbit a broken chain sets (LxOleStream sets itself); null for none.
    void setOwner(std::ios* owner) { m_owner = owner; }

protected:
    int_type underflow() override;

private:
    std::vector<char> m_buffer;
    OleStream* m_stream;
    int m_limit;
    int m_reads = 0;
    std::ios* m_owner = nullptr;
};

/// Input stream over an OleStream; the caller keeps the OleStream alive while reading and closes it
/// afterwards with OleCompFile::OLEcloseStream.
class PAVO_EXPORT LxOleStream : public std::istream {
public:
    LxOleStream(OleStream* stream, int limit);
    ~LxOleStream() override;

private:
    LxOleStreamBuf m_buffer;
};

}  // namespace VexoCommon
