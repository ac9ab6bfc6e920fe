// LxFileStreamBuf with LxIFileStream and LxOFileStream: file streams named by UTF-16 paths.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <cstdio>
#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>

namespace VexoCommon {

/// A stream buffer over a C FILE that opens files named in UTF-16. It reads and writes a file
/// that it opened itself in blocks; over a caller's FILE it goes through that FILE, so that the
/// caller's own use of it stays in order. Modes: in → "r"; out (with trunc, or without ate and
/// app) → "w"; out with ate or app → "a"; in|out|trunc → "w+"; in|out → "a+". A directory does
/// not open, and the descriptor is not inherited by programs that the process runs. A read that
/// fails ends the input and sets badbit on the owning stream.
class PAVO_EXPORT LxFileStreamBuf : public std::streambuf {
public:
    static constexpr unsigned BLOCK_SIZE = 65536;

    /// A buffer over file (null: none); the caller keeps closing it, the destructor leaves it open.
    explicit LxFileStreamBuf(std::FILE* file = nullptr);
    LxFileStreamBuf(const LxFileStreamBuf&) = delete;
    LxFileStreamBuf& operator=(const LxFileStreamBuf&) = delete;
    ~LxFileStreamBuf() override;

    bool is_open() const { return m_file != nullptr; }
    /// Opens a zero-terminated UTF-16 path; null when a file is already open or the open fails.
    LxFileStreamBuf* open(const char16_t* name, std::ios_base::openmode mode);
    LxFileStreamBuf* open(const UnicodeString& name, std::ios_base::openmode mode);
    /// The same with a path in this system's wide characters.
    LxFileStreamBuf* open(const wchar_t* name, std::ios_base::openmode mode);
    /// The same with a path in the system's narrow encoding.
    LxFileStreamBuf* open(const char* name, std::ios_base::openmode mode);
    /// The same with the open-mode flags in the old 16-bit type.
    LxFileStreamBuf* open(const char16_t* name, short mode) { return open(name, toOpenMode(mode)); }
    LxFileStreamBuf* open(const wchar_t* name, short mode) { return open(name, toOpenMode(mode)); }
    LxFileStreamBuf* open(const char* name, short mode) { return open(name, toOpenMode(mode)); }
    static std::ios_base::openmode toOpenMode(short mode) {
        return static_cast<std::ios_base::openmode>(static_cast<unsigned short>(mode));
    }
    /// Writes what is pending and closes the file; null when none was open or writing or closing
    /// failed. The buffer is closed afterwards either way.
    LxFileStreamBuf* close();
    /// The stream whose badbit a failed read sets; null for none.
    void setOwner(std::ios* owner) { m_owner = owner; }

protected:
    int_type overflow(int_type c) override;
    int_type pbackfail(int_type c) override;
    int_type underflow() override;
    int_type uflow() override;
    std::streamsize xsgetn(char* s, std::streamsize n) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    pos_type seekoff(off_type off, std::ios_base::seekdir way,
                     std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;
    pos_type seekpos(pos_type pos,
                     std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;
    std::streambuf* setbuf(char* buffer, std::streamsize n) override;
    int sync() override;

private:
    LxFileStreamBuf* openPath(const std::string& utf8Path, std::ios_base::openmode mode);
    bool flushPut();
    bool dropGet();
    void readFailed();
    std::FILE* m_file = nullptr;
    bool m_closesFile = false;
    std::unique_ptr<char[]> m_block;  // get or put area of a file opened here
    std::ios* m_owner = nullptr;
};

class PAVO_EXPORT LxIFileStream : public std::istream {
public:
    LxIFileStream();
    LxIFileStream(const char16_t* name, std::ios_base::openmode mode = std::ios_base::in);
    LxIFileStream(const UnicodeString& name, std::ios_base::openmode mode = std::ios_base::in);
    ~LxIFileStream() override;

    /// Opens with in added to mode; failbit when that fails (earlier state bits stay).
    void open(const char16_t* name, std::ios_base::openmode mode = std::ios_base::in);
    void open(const UnicodeString& name, std::ios_base::openmode mode = std::ios_base::in);
    void open(const wchar_t* name, std::ios_base::openmode mode = std::ios_base::in);
    void open(const char16_t* name, short mode) { open(name, LxFileStreamBuf::toOpenMode(mode)); }
    void open(const wchar_t* name, short mode) { open(name, LxFileStreamBuf::toOpenMode(mode)); }
    /// failbit when the buffer's close fails.
    void close();
    bool is_open() const { return m_buf.is_open(); }
    LxFileStreamBuf* rdbuf() const { return const_cast<LxFileStreamBuf*>(&m_buf); }

private:
    LxFileStreamBuf m_buf;
};

class PAVO_EXPORT LxOFileStream : public std::ostream {
public:
    LxOFileStream();
    LxOFileStream(const char16_t* name, std::ios_base::openmode mode = std::ios_base::out);
    LxOFileStream(const UnicodeString& name, std::ios_base::openmode mode = std::ios_base::out);
    ~LxOFileStream() override;

    /// Opens with out added to mode; failbit when that fails (earlier state bits stay).
    void open(const char16_t* name, std::ios_base::openmode mode = std::ios_base::out);
    void open(const UnicodeString& name, std::ios_base::openmode mode = std::ios_base::out);
    void open(const wchar_t* name, std::ios_base::openmode mode = std::ios_base::out);
    void open(const char16_t* name, short mode) { open(name, LxFileStreamBuf::toOpenMode(mode)); }
    void open(const wchar_t* name, short mode) { open(name, LxFileStreamBuf::toOpenMode(mode)); }
    /// failbit when the buffer's close fails.
    void close();
    bool is_open() const { return m_buf.is_open(); }
    LxFileStreamBuf* rdbuf() const { return const_cast<LxFileStreamBuf*>(&m_buf); }

private:
    LxFileStreamBuf m_buf;
};

}  // namespace VexoCommon
