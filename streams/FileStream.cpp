// File streams named in UTF-16. A file opened here is read and written through a block of the
// buffer's own straight to the system; a caller's FILE is used through its own buffering.
#include <PavoCommon/streams/LxFileStream.h>

#include "platform/Files.h"
#include "streams/PutBack.h"
#include "streams/StreamFault.h"
#include "streams/SystemPath.h"

#include <algorithm>
#include <cstring>

namespace VexoCommon {

namespace {

// Moves bytes between a std::streambuf and a C FILE in one of two ways, chosen by whether m_block
// exists. openPath() makes the block, which then serves as either get area or put area, so each
// switch of direction first empties the other side through flushPut() or dropGet(). With a FILE
// passed to the constructor there is no block, both areas stay null and every transfer is a stdio
// call. Seeking and closing settle pending output first, so the FILE's position agrees with what
// the stream's user has read or written.
constexpr std::size_t PUTBACK_SIZE = 16;

// The fopen mode of a set of open-mode flags; null when neither in nor out is asked for.
const char* fopenMode(std::ios_base::openmode mode) {
    using std::ios_base;
    bool in = mode & ios_base::in, out = mode & ios_base::out, trunc = mode & ios_base::trunc;
    bool append = mode & (ios_base::ate | ios_base::app);
    bool binary = mode & ios_base::binary;
    if (in && !out) return binary ? "rb" : "rt";
    // trunc wins over append: out|app gives "at", while out|app|trunc gives "wt".
    if (out && !in) return (!trunc && append) ? (binary ? "ab" : "at") : (binary ? "wb" : "wt");
    if (in && out) return trunc ? (binary ? "w+b" : "w+t") : (binary ? "a+b" : "a+t");
    return nullptr;
}

}  // namespace

LxFileStreamBuf::LxFileStreamBuf(std::FILE* file) : m_file(file) {}

LxFileStreamBuf::~LxFileStreamBuf() {
    // A FILE handed to the constructor stays open here, since only openPath() sets m_closesFile.
    // An explicit close() closes either kind.
    if (m_file && m_closesFile) close();
}

LxFileStreamBuf* LxFileStreamBuf::open(const char16_t* name, std::ios_base::openmode mode) {
    if (name == nullptr) return nullptr;
    return openPath(toSystemPath(UnicodeString(name)), mode);
}

LxFileStreamBuf* LxFileStreamBuf::open(const UnicodeString& name, std::ios_base::openmode mode) {
    return openPath(toSystemPath(name), mode);
}

LxFileStreamBuf* LxFileStreamBuf::open(const wchar_t* name, std::ios_base::openmode mode) {
    if (name == nullptr) return nullptr;
    return openPath(toSystemPath(fromWideName(name)), mode);
}

LxFileStreamBuf* LxFileStreamBuf::open(const char* name, std::ios_base::openmode mode) {
    if (name == nullptr) return nullptr;
    return openPath(name, mode);
}

LxFileStreamBuf* LxFileStreamBuf::openPath(const std::string& path, std::ios_base::openmode mode) {
    // An open buffer is never silently reopened; close() has to come first.
    if (m_file) return nullptr;
    const char* fmode = fopenMode(mode);
    if (fmode == nullptr) return nullptr;
    // The block first: an allocation that fails once the file is open would leave it open.
    if (!m_block) m_block = std::make_unique<char[]>(BLOCK_SIZE);
    std::FILE* file = platform::openFile(path, fmode);
    if (file == nullptr) return nullptr;
    // The buffer's own block does the buffering, so the FILE passes blocks straight through.
    std::setvbuf(file, nullptr, _IONBF, 0);
    m_file = file;
    m_closesFile = true;
    // With both areas null, the first read or write is forced into underflow() or overflow(),
    // which set up the block for that direction.
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
    return this;
}

LxFileStreamBuf* LxFileStreamBuf::close() {
    if (m_file == nullptr) return nullptr;
    // Pending bytes need the FILE, so they go out before fclose(). A failed write still lets the
    // file be closed and the state reset; it shows only in the null result.
    bool ok = flushPut();
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    m_closesFile = false;
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
    return ok ? this : nullptr;
}

// Writes out the put area and gives it up, so the next character goes through overflow() again.
// The area is dropped even when the write falls short, so the same bytes are not tried twice.
bool LxFileStreamBuf::flushPut() {
    if (pbase() == nullptr) return true;
    std::size_t n = static_cast<std::size_t>(pptr() - pbase());
    bool ok = n == 0 || std::fwrite(pbase(), 1, n, m_file) == n;
    setp(nullptr, nullptr);
    return ok;
}

// Gives up the get area and moves the file back over what was read ahead. If a block of 100 bytes
// was read and 30 were consumed, the FILE stands at 100, unread is 70, and seeking by -70 leaves
// it at 30, where the reader is.
bool LxFileStreamBuf::dropGet() {
    if (eback() == nullptr) return true;
    off_t unread = egptr() - gptr();
    setg(nullptr, nullptr, nullptr);
    return unread == 0 || fseeko(m_file, -unread, SEEK_CUR) == 0;
}

// Both end of file and a read error come back as eof; marking the owning stream is what tells them
// apart.
void LxFileStreamBuf::readFailed() {
    markStreamBad(m_owner);
}

LxFileStreamBuf::int_type LxFileStreamBuf::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (m_file == nullptr) return traits_type::eof();
    if (!m_block) {
        int c = std::fgetc(m_file);
        if (c == EOF) {
            if (std::ferror(m_file)) readFailed();
            return traits_type::eof();
        }
        // underflow() must not consume, so the character goes back into the FILE for the next call
        // to fetch.
        std::ungetc(c, m_file);
        return c;
    }
    // The put area lies in the same block that fread() is about to overwrite, so its bytes must be
    // written first.
    if (!flushPut()) return traits_type::eof();
    // Up to PUTBACK_SIZE bytes already read stay at the front of the block and the new data goes
    // behind them. With keep at 16, fread() fills from offset 16 and gptr() starts there, leaving
    // 16 bytes to step back over.
    std::size_t keep = keepForPutBack(m_block.get(), eback(), gptr(), PUTBACK_SIZE);
    std::size_t n = std::fread(m_block.get() + keep, 1, BLOCK_SIZE - keep, m_file);
    setg(m_block.get(), m_block.get() + keep, m_block.get() + keep + n);
    if (n == 0) {
        if (std::ferror(m_file)) {
            std::clearerr(m_file);
            readFailed();
        } else {
            std::clearerr(m_file);  // a file that grows may be read further later
        }
        return traits_type::eof();
    }
    return traits_type::to_int_type(*gptr());
}

LxFileStreamBuf::int_type LxFileStreamBuf::uflow() {
    // With a block, underflow() leaves the character in the get area and gbump() consumes it.
    // Without one there is no area to advance, so fgetc() below both reads and consumes.
    if (gptr() < egptr() || m_block) {
        int_type c = underflow();
        if (c != traits_type::eof()) gbump(1);
        return c;
    }
    if (m_file == nullptr) return traits_type::eof();
    int c = std::fgetc(m_file);
    if (c == EOF && std::ferror(m_file)) readFailed();
    return c == EOF ? traits_type::eof() : c;
}

LxFileStreamBuf::int_type LxFileStreamBuf::pbackfail(int_type c) {
    // Stepping back inside the get area is enough when any character will do (c is eof) or when c
    // equals the one before gptr().
    if (eback() < gptr() && (traits_type::eq_int_type(c, traits_type::eof()) ||
                             traits_type::eq_int_type(c, traits_type::to_int_type(gptr()[-1])))) {
        gbump(-1);
        return traits_type::not_eof(c);
    }
    if (m_file == nullptr || traits_type::eq_int_type(c, traits_type::eof())) return traits_type::eof();
    // The seek has to precede ungetc(), because a later seek would discard the pushed-back
    // character.
    if (!dropGet()) return traits_type::eof();
    return std::ungetc(traits_type::to_char_type(c), m_file) == EOF ? traits_type::eof() : c;
}

// Takes what the get area holds, then picks per round: a remainder of at least BLOCK_SIZE is read
// directly into s, a smaller one refills the block through underflow() and is copied on the next
// round. Returns fewer than n at the end or on an error.
std::streamsize LxFileStreamBuf::xsgetn(char* s, std::streamsize n) {
    std::streamsize done = 0;
    while (done < n) {
        std::streamsize avail = egptr() - gptr();
        if (avail > 0) {
            std::streamsize take = std::min(avail, n - done);
            std::memcpy(s + done, gptr(), static_cast<std::size_t>(take));
            gbump(static_cast<int>(take));
            done += take;
            continue;
        }
        if (m_file == nullptr) break;
        if (!m_block || n - done >= static_cast<std::streamsize>(BLOCK_SIZE)) {
            // Large reads go straight to the file.
            if (m_block && (!flushPut() || !dropGet())) break;
            std::size_t got = std::fread(s + done, 1, static_cast<std::size_t>(n - done), m_file);
            done += static_cast<std::streamsize>(got);
            if (got == 0) {
                if (std::ferror(m_file)) readFailed();
                std::clearerr(m_file);
                break;
            }
            continue;
        }
        if (traits_type::eq_int_type(underflow(), traits_type::eof())) break;
    }
    return done;
}

LxFileStreamBuf::int_type LxFileStreamBuf::overflow(int_type c) {
    // eof means there is no character to store; this reports success and writes nothing.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (pptr() && pptr() < epptr()) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }
    if (m_file == nullptr) return traits_type::eof();
    if (!m_block) return std::fputc(traits_type::to_char_type(c), m_file) == EOF ? traits_type::eof() : c;
    // Reached when there is no put area yet or it is full. Unread input is given back first, as
    // the block now turns into the put area.
    if (!dropGet() || !flushPut()) return traits_type::eof();
    setp(m_block.get(), m_block.get() + BLOCK_SIZE);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize LxFileStreamBuf::xsputn(const char* s, std::streamsize n) {
    // Nothing to write is no write: no block need be there to copy nothing into.
    if (m_file == nullptr || n <= 0) return 0;
    if (!m_block) return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), m_file));
    std::streamsize room = pptr() ? epptr() - pptr() : 0;
    if (n <= room) {
        std::memcpy(pptr(), s, static_cast<std::size_t>(n));
        pbump(static_cast<int>(n));
        return n;
    }
    // The base class fills the put area piece by piece and calls overflow() whenever it is full.
    if (n < static_cast<std::streamsize>(BLOCK_SIZE)) return std::streambuf::xsputn(s, n);
    // Earlier bytes still in the block must reach the file before this large write, or the output
    // would be out of order.
    if (!dropGet() || !flushPut()) return 0;
    return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), m_file));
}

LxFileStreamBuf::pos_type LxFileStreamBuf::seekoff(off_type off, std::ios_base::seekdir way,
                                                   std::ios_base::openmode) {
    if (m_file == nullptr) return pos_type(off_type(-1));
    int whence = way == std::ios_base::beg ? SEEK_SET : way == std::ios_base::cur ? SEEK_CUR : SEEK_END;
    // Read-ahead is undone before the seek, since SEEK_CUR counts from the FILE's position and not
    // from gptr(). Even a plain query of the position therefore empties the get area, and the next
    // read fetches a block again.
    if (!flushPut() || !dropGet()) return pos_type(off_type(-1));
    if (fseeko(m_file, off, whence) != 0) return pos_type(off_type(-1));
    off_t at = ftello(m_file);
    return at < 0 ? pos_type(off_type(-1)) : pos_type(at);
}

LxFileStreamBuf::pos_type LxFileStreamBuf::seekpos(pos_type pos, std::ios_base::openmode which) {
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

// The memory goes to the FILE, not in place of m_block, and setvbuf() keeps using it, so it must
// outlive that use.
std::streambuf* LxFileStreamBuf::setbuf(char* buffer, std::streamsize n) {
    if (m_file == nullptr) return nullptr;
    if (!flushPut() || !dropGet()) return nullptr;
    if (std::setvbuf(m_file, buffer, _IOFBF, static_cast<std::size_t>(n)) != 0) return nullptr;
    return this;
}

int LxFileStreamBuf::sync() {
    if (m_file == nullptr) return 0;
    // flushPut() only hands the block to the FILE; fflush() then passes on what a caller's FILE
    // has buffered itself.
    bool ok = flushPut();
    return ok && std::fflush(m_file) == 0 ? 0 : -1;
}

// Anchors the streams' virtual tables in the library.
LxIFileStream::~LxIFileStream() = default;
LxOFileStream::~LxOFileStream() = default;

}  // namespace VexoCommon
