// LxFileStreamBuf with LxIFileStream and LxOFileStream: file streams named by UTF-16 paths.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <cstdio>
#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <type_traits>

namespace VexoCommon {

/// A stream buffer over a C FILE that opens files named in UTF-16. It reads and writes a file
/// that it opened itself in blocks; over a caller's FILE it goes through that FILE, so that the
/// caller's own use of it stays in order. Modes: in → "r"; out (with trunc, or without ate and
/// app) → "w"; out with ate or app → "a"; in|out|trunc → "w+"; in|out → "a+". A directory does
/// not open, and the descriptor is not inherited by programs that the process runs. A read that
/// fails ends the input and sets badbit on the owning stream.
class PAVO_EXPORT LxFileStreamBuf : public std::streambuf {
public:
    /// The size of the read or write block of a file that the buffer opened itself.
    static constexpr unsigned BLOCK_SIZE = 65536;

    /// A buffer over file (null: none); the caller keeps closing it, the destructor leaves it open.
    explicit LxFileStreamBuf(std::FILE* file = nullptr);
    LxFileStreamBuf(const LxFileStreamBuf&) = delete;
    LxFileStreamBuf& operator=(const LxFileStreamBuf&) = delete;
    ~LxFileStreamBuf() override;

    /// A FILE is held.
    bool is_open() const { return m_file != nullptr; }
    /// Opens a zero-terminated UTF-16 path with the mode table above and returns this buffer; null
    /// (and the open file untouched) when a file is already open, the name is null, neither in nor
    /// out is asked for, or the system refuses. The buffer then closes the file itself.
    LxFileStreamBuf* open(const char16_t* name, std::ios_base::openmode mode);
    LxFileStreamBuf* open(const UnicodeString& name, std::ios_base::openmode mode);
    /// The same with a path in this system's wide characters.
    LxFileStreamBuf* open(const wchar_t* name, std::ios_base::openmode mode);
    /// The same with a path in the system's narrow encoding.
    LxFileStreamBuf* open(const char* name, std::ios_base::openmode mode);
    /// The same with the open-mode flags held in an int, or in the old 16-bit type.
    LxFileStreamBuf* open(const char16_t* name, int mode) { return open(name, toOpenMode(mode)); }
    LxFileStreamBuf* open(const wchar_t* name, int mode) { return open(name, toOpenMode(mode)); }
    LxFileStreamBuf* open(const char16_t* name, short mode) { return open(name, toOpenMode(mode)); }
    LxFileStreamBuf* open(const wchar_t* name, short mode) { return open(name, toOpenMode(mode)); }
    LxFileStreamBuf* open(const char* name, short mode) { return open(name, toOpenMode(mode)); }
    /// The open-mode flags held in an int.
    static std::ios_base::openmode toOpenMode(int mode) { return static_cast<std::ios_base::openmode>(mode); }
    /// The open-mode flags held in the old 16-bit type.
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

/// What LxIFileStream and LxOFileStream share: an embedded LxFileStreamBuf, opened with the
/// stream's own direction (in for an input stream, out for an output stream) added to the mode.
/// The buffer, and a file it opened, live as long as the stream.
template <typename Stream>
class PAVO_EXPORT LxFileStreamOf : public Stream {
    static constexpr std::ios_base::openmode DIRECTION =
        std::is_base_of_v<std::istream, Stream> ? std::ios_base::in : std::ios_base::out;

public:
    /// A stream with a closed buffer.
    LxFileStreamOf() : Stream(nullptr) {
        this->init(&m_buf);
        m_buf.setOwner(this);
    }
    /// A stream opened as open() opens it.
    LxFileStreamOf(const char16_t* name, std::ios_base::openmode mode = DIRECTION) : LxFileStreamOf() {
        open(name, mode);
    }
    LxFileStreamOf(const UnicodeString& name, std::ios_base::openmode mode = DIRECTION) : LxFileStreamOf() {
        open(name, mode);
    }
    LxFileStreamOf(const wchar_t* name, std::ios_base::openmode mode = DIRECTION) : LxFileStreamOf() {
        open(name, mode);
    }
    /// The same with the open-mode flags held in an int.
    LxFileStreamOf(const char16_t* name, int mode) : LxFileStreamOf() { open(name, mode); }
    LxFileStreamOf(const wchar_t* name, int mode) : LxFileStreamOf() { open(name, mode); }

    /// Opens with the stream's direction added to mode; sets failbit when the buffer's open fails
    /// (a file already open, a missing name, the system refusing). Earlier state bits stay.
    void open(const char16_t* name, std::ios_base::openmode mode = DIRECTION) { openName(name, mode); }
    void open(const UnicodeString& name, std::ios_base::openmode mode = DIRECTION) { openName(name, mode); }
    void open(const wchar_t* name, std::ios_base::openmode mode = DIRECTION) { openName(name, mode); }
    void open(const char16_t* name, int mode) { openName(name, LxFileStreamBuf::toOpenMode(mode)); }
    void open(const wchar_t* name, int mode) { openName(name, LxFileStreamBuf::toOpenMode(mode)); }
    void open(const char16_t* name, short mode) { openName(name, LxFileStreamBuf::toOpenMode(mode)); }
    void open(const wchar_t* name, short mode) { openName(name, LxFileStreamBuf::toOpenMode(mode)); }
    /// Closes the file; sets failbit when the buffer's close fails.
    void close() {
        if (!m_buf.close()) this->setstate(std::ios_base::failbit);
    }
    bool is_open() const { return m_buf.is_open(); }
    /// The embedded buffer, valid while the stream lives.
    LxFileStreamBuf* rdbuf() const { return const_cast<LxFileStreamBuf*>(&m_buf); }

private:
    template <typename Name>
    void openName(const Name& name, std::ios_base::openmode mode) {
        if (!m_buf.open(name, mode | DIRECTION)) this->setstate(std::ios_base::failbit);
    }
    LxFileStreamBuf m_buf;
};

/// An input stream over a file named in UTF-16 (see LxFileStreamOf).
class PAVO_EXPORT LxIFileStream : public LxFileStreamOf<std::istream> {
public:
    using LxFileStreamOf::LxFileStreamOf;
    ~LxIFileStream() override;
};

/// An output stream over a file named in UTF-16 (see LxFileStreamOf).
class PAVO_EXPORT LxOFileStream : public LxFileStreamOf<std::ostream> {
public:
    using LxFileStreamOf::LxFileStreamOf;
    ~LxOFileStream() override;
};

}  // namespace VexoCommon
