/*
 * Gives readers one interface to the bytes of a named file, an open descriptor or a std::istream,
 * and reports failures as -1 or false. The base class refuses to read, write, seek or tell.
 * KoFileIOobj works on a platform descriptor, which Open obtains and Close gives up; KoStreamIOobj
 * works on a stream that it does not own. Opening a source for reading also measures it into
 * m_size and goes back to its start.
 */
#include <PavoCommon/containers/KoIOobj.h>

#include "containers/ole/SeekOrigins.h"
#include "platform/FileDescriptor.h"

#include <istream>

namespace VexoCommon {

KoIOobj::~KoIOobj() = default;
int KoIOobj::Read(char*, int) {
    return -1;
}
int KoIOobj::Write(const char*, int) {
    return -1;
}
bool KoIOobj::Seek(long, int) {
    return false;
}
long KoIOobj::Tell() {
    return -1;
}

// ---- KoFileIOobj ----

KoFileIOobj::KoFileIOobj(const char* name, const char* mode)
    : m_narrowName(name ? name : ""), m_hasNarrowName(name != nullptr) {
    // A null name leaves m_hasNarrowName false, so Open does not try it; an empty name is still
    // handed to the platform.
    applyMode(mode);
}

KoFileIOobj::KoFileIOobj(const UnicodeString& name, const char* mode) : m_wideName(name) {
    applyMode(mode);
}

// With no name stored, Open adopts this descriptor as it is. Close, and so the destructor, closes
// it only once Open has set the flag.
KoFileIOobj::KoFileIOobj(int descriptor, char* mode) : m_descriptor(descriptor) {
    applyMode(mode);
}

// A copy takes the names but not the descriptor, which two owners would close twice. It starts
// closed and has to open the file again by name.
KoFileIOobj::KoFileIOobj(const KoFileIOobj& other)
    : KoIOobj(other),
      m_wideName(other.m_wideName),
      m_narrowName(other.m_narrowName),
      m_hasNarrowName(other.m_hasNarrowName) {
    // Were the flag kept, Open would return true at once without obtaining a descriptor.
    m_flags &= ~FLAG_OPENED;
}

KoFileIOobj& KoFileIOobj::operator=(const KoFileIOobj& other) {
    if (this == &other) return *this;
    // This must come before the flags are overwritten, because Close looks at FLAG_OPENED to
    // decide whether there is a descriptor to close.
    Close();
    KoIOobj::operator=(other);
    m_flags &= ~FLAG_OPENED;
    m_wideName = other.m_wideName;
    m_narrowName = other.m_narrowName;
    m_hasNarrowName = other.m_hasNarrowName;
    m_descriptor = -1;
    return *this;
}

KoFileIOobj::~KoFileIOobj() {
    Close();
}

void KoFileIOobj::applyMode(const char* mode) {
    // Letters apply from left to right and unknown ones are skipped: "rb" clears the writable flag
    // and sets the binary one. A null mode changes nothing.
    for (; mode && *mode; ++mode) {
        switch (*mode) {
            case 'r': m_flags &= ~FLAG_WRITABLE; break;
            case 'w': m_flags |= FLAG_WRITABLE; break;
            case 'b': m_flags |= FLAG_BINARY; break;
            case 't': m_flags &= ~FLAG_BINARY; break;
            default: break;
        }
    }
}

bool KoFileIOobj::Open() {
    if (IsOpened()) return true;
    if (m_hasNarrowName) {
        m_descriptor = platform::openFileDescriptor(m_narrowName.c_str(), IsWritable());
    } else if (!m_wideName.isEmpty()) {
        std::string path;
        m_wideName.toUTF8String(path);
        // A name that holds U+0000 would open a shorter one.
        m_descriptor = path.find('\0') == std::string::npos
                           ? platform::openFileDescriptor(path.c_str(), IsWritable())
                           : -1;
    }
    if (m_descriptor < 0) return false;
    SetOpened();
    if (!IsWritable()) {
        m_size = static_cast<int>(platform::seekFileDescriptor(m_descriptor, 0, containers::FILE_ORIGIN_END));
        platform::seekFileDescriptor(m_descriptor, 0, containers::ORIGIN_START);
    }
    return true;
}

bool KoFileIOobj::Close() {
    if (IsOpened()) {
        platform::closeFileDescriptor(m_descriptor);
        m_flags &= ~FLAG_OPENED;
        m_descriptor = -1;
    }
    return true;
}

int KoFileIOobj::Read(char* buffer, int count) {
    if (m_descriptor < 0 || count < 0) return -1;
    return static_cast<int>(platform::readFileDescriptor(m_descriptor, buffer, count));
}

int KoFileIOobj::Write(const char* buffer, int count) {
    if (m_descriptor < 0 || count < 0) return -1;
    return static_cast<int>(platform::writeFileDescriptor(m_descriptor, buffer, count));
}

bool KoFileIOobj::Seek(long offset, int origin) {
    if (m_descriptor < 0) return false;
    // Positions from the start count from behind the MacBinary header, so 0 lands on byte
    // MACBINARY_HEADER_SIZE. The other origins are relative and need no shift.
    if (origin == containers::ORIGIN_START && IsMACBinary()) offset += MACBINARY_HEADER_SIZE;
    // The platform takes the same codes: start, current, end; it refuses any other.
    return platform::seekFileDescriptor(m_descriptor, offset, origin) != -1;
}

long KoFileIOobj::Tell() {
    if (m_descriptor < 0) return -1;
    const long position =
        static_cast<long>(platform::seekFileDescriptor(m_descriptor, 0, containers::FILE_ORIGIN_CURRENT));
    // A failed seek's -1 has to pass through unshifted.
    return position >= 0 && IsMACBinary() ? position - MACBINARY_HEADER_SIZE : position;
}

// ---- KoStreamIOobj ----

KoStreamIOobj::KoStreamIOobj(std::istream* stream) : m_stream(stream) {
    m_flags = FLAG_BINARY;
}

KoStreamIOobj::~KoStreamIOobj() = default;

namespace {
bool usable(const std::istream* stream) {
    return stream && !stream->fail();
}
}  // namespace

bool KoStreamIOobj::Open() {
    if (IsOpened()) return true;
    // Going through the buffer instead of seekg leaves the stream's state flags alone. A stream
    // that cannot be used still opens, with a size of -1; Seek then reports the failure.
    if (usable(m_stream)) m_stream->rdbuf()->pubseekoff(0, std::ios::end, std::ios::in);
    m_size = usable(m_stream)
                 ? static_cast<int>(m_stream->rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in))
                 : -1;
    if (usable(m_stream)) m_stream->rdbuf()->pubseekoff(0, std::ios::beg, std::ios::in);
    SetOpened();
    return true;
}

bool KoStreamIOobj::Close() {
    return true;
}

int KoStreamIOobj::Read(char* buffer, int count) {
    if (!m_stream || count < 0) return -1;
    if (m_stream->eof()) return 0;
    m_stream->read(buffer, count);
    // A short read still returns the bytes it got. It leaves eofbit set, so the next call returns
    // 0.
    return static_cast<int>(m_stream->gcount());
}

bool KoStreamIOobj::Seek(long offset, int origin) {
    if (!usable(m_stream)) return false;
    std::ios::seekdir direction = std::ios::cur;
    if (origin == containers::ORIGIN_START) {
        direction = std::ios::beg;
        if (IsMACBinary()) offset += MACBINARY_HEADER_SIZE;
    } else if (origin == containers::STREAM_ORIGIN_END) {
        direction = std::ios::end;
    }
    // A position that the buffer refuses is a failed seek, though it leaves the stream's state alone.
    const bool moved = m_stream->rdbuf()->pubseekoff(offset, direction, std::ios::in) != std::streampos(-1);
    return moved && usable(m_stream);
}

long KoStreamIOobj::Tell() {
    if (!usable(m_stream)) return -1;
    return static_cast<long>(m_stream->rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in));
}

}  // namespace VexoCommon
