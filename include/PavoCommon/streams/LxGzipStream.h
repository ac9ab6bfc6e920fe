// LxGzipStream, an input stream that reads gzip data from a file or a stream.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <istream>
#include <memory>
#include <streambuf>

namespace VexoCommon {

/// Reads gzip data: every member of a file or a stream in turn; data without a gzip header passes
/// through unchanged, and what follows the last member is ignored. Keeps 10 bytes for putting
/// back. A file and a stream of the same bytes read alike: damaged or cut-short compressed data,
/// a member whose trailer (CRC-32 and length) does not match its data, and a failed read end the
/// input and set badbit on the owning stream, after the data read so far.
class PAVO_EXPORT LxGzipStreamBuf : public std::streambuf {
public:
    static constexpr unsigned BUFFER_SIZE = 4096;  ///< the most that one refill delivers
    static constexpr unsigned PUTBACK_SIZE = 10;   ///< bytes kept across a refill for putting back

    /// Reads the file at path (UTF-16, this system's wide characters, or the narrow encoding);
    /// is_open() is false, and the input empty, when it cannot be opened.
    explicit LxGzipStreamBuf(const UnicodeString& path);
    explicit LxGzipStreamBuf(const wchar_t* path);
    explicit LxGzipStreamBuf(const char* path);
    /// Reads from source (rewound first when it is in a good state); source must outlive the
    /// buffer.
    explicit LxGzipStreamBuf(std::istream& source);
    LxGzipStreamBuf(const LxGzipStreamBuf&) = delete;
    LxGzipStreamBuf& operator=(const LxGzipStreamBuf&) = delete;
    ~LxGzipStreamBuf() override;

    /// The file or stream could be opened.
    bool is_open() const;
    /// The stream whose badbit a fault sets; null for none.
    void setOwner(std::ios* owner) { m_owner = owner; }

protected:
    int_type underflow() override;
    /// Reads a gzip member header from in; true when one was read whole, false (and what was read
    /// kept for the pass-through) when the data is not gzip.
    bool checkHeader(std::istream& in);

private:
    struct State;
    void openFile(const std::string& utf8Path);
    void openSource(std::istream& source);
    std::unique_ptr<State> m_state;
    std::ios* m_owner = nullptr;
};

/// The input stream over an LxGzipStreamBuf; its constructors take the buffer's arguments, and
/// it names itself as the owner of the buffer's faults.
class PAVO_EXPORT LxGzipStream : public std::istream {
public:
    explicit LxGzipStream(const UnicodeString& path);
    explicit LxGzipStream(const wchar_t* path);
    explicit LxGzipStream(const char* path);
    explicit LxGzipStream(std::istream& source);
    ~LxGzipStream() override;

    bool is_open() const { return m_buf.is_open(); }

private:
    LxGzipStreamBuf m_buf;
};

}  // namespace VexoCommon
