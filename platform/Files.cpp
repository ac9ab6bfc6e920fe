// Files, paths and directories on a POSIX system.
#include "platform/Files.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <unistd.h>

// The standard file buffer takes over a descriptor only through the standard library's own
// extension; a library without it is named here rather than left to open files inheritable.
#if __has_include(<ext/stdio_filebuf.h>)
#include <ext/stdio_filebuf.h>
#else
#error "a standard file buffer over a descriptor is needed to open file streams close-on-exec"
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace VexoCommon::platform {

namespace {

// Permissions before the process's umask: what fopen gives a new file, and the owner-only ones
// of temporary files and their directories.
constexpr mode_t NEW_FILE_MODE = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
constexpr mode_t PRIVATE_FILE_MODE = S_IRUSR | S_IWUSR;
constexpr mode_t PRIVATE_DIRECTORY_MODE = S_IRWXU;
// Every permission bit that a file's mode holds.
constexpr mode_t PERMISSION_BITS = 07777;

// A replacement's name is random: one clash is rare, and a run of them means that something else
// is wrong.
constexpr int REPLACEMENT_NAME_ATTEMPTS = 100;
// The bytes of the target's name that a replacement's name repeats, leaving room for the rest
// below the 255 bytes that a name may have.
constexpr std::size_t REPLACEMENT_BASE_BYTES = 200;

// ".name.1a2b3c4d" in dir: hidden, telling whose it is, and unique with the random part.
std::string replacementName(const std::string& dir, const std::string& base) {
    unsigned char random[4] = {};
    if (!randomBytes(random, sizeof random)) return {};
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%02x%02x%02x%02x", random[0], random[1], random[2], random[3]);
    return dir + "." + base.substr(0, REPLACEMENT_BASE_BYTES) + suffix;
}

}  // namespace

std::FILE* openFile(const std::string& path, const char* mode) {
    if (path.find('\0') != std::string::npos) {
        errno = ENOENT;
        return nullptr;
    }
    bool plus = std::strchr(mode, '+') != nullptr;
    int flags = O_CLOEXEC;
    switch (mode[0]) {
        case 'r': flags |= plus ? O_RDWR : O_RDONLY; break;
        case 'w': flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
        case 'a': flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
        default: errno = EINVAL; return nullptr;
    }
    // A directory opens for reading on this system; it is no file, so it is refused, as is
    // anything but a regular file or a device (no blocking on a named pipe's writer).
    std::string fdMode(mode);
    if (!fdMode.empty() && fdMode.back() == 't') fdMode.pop_back();
    int fd = ::open(path.c_str(), flags | O_NONBLOCK, NEW_FILE_MODE);
    if (fd < 0) return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, fdMode.c_str());
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        // A file that could not be opened for want of memory must not pass for a missing one.
        if (error == ENOMEM) throw std::bad_alloc();
    }
    return file;
}

bool openFileBuffer(std::filebuf& buffer, const std::string& path, std::ios_base::openmode mode) {
    using std::ios_base;
    const ios_base::openmode directions = mode & ~ios_base::binary;
    const bool writable = directions == (ios_base::in | ios_base::out);
    if ((!writable && directions != ios_base::in) || buffer.is_open()) {
        errno = EINVAL;
        return false;
    }
    if (path.find('\0') != std::string::npos) {
        errno = ENOENT;
        return false;
    }
    // The standard buffer opens its files inheritable, so the descriptor is opened here, closed
    // on exec from the first moment, and handed to the buffer.
    int fd;
    do fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    // A buffer that owns the descriptor closes it if it throws while it is made.
    __gnu_cxx::stdio_filebuf<char> opened(fd, mode);
    if (!opened.is_open()) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    buffer = std::move(opened);
    return true;
}

bool pathExists(const std::string& path) {
    return path.find('\0') == std::string::npos && ::access(path.c_str(), F_OK) == 0;
}

bool isDirectory(const std::string& path) {
    struct stat info;
    return path.find('\0') == std::string::npos && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int createNewFile(const std::string& path) {
    if (path.find('\0') != std::string::npos) return ENOENT;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, PRIVATE_FILE_MODE);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

int createDirectory(const std::string& path) {
    if (path.find('\0') != std::string::npos) return ENOENT;
    return ::mkdir(path.c_str(), PRIVATE_DIRECTORY_MODE) == 0 ? 0 : errno;
}

int createReplacement(const std::string& path, std::string& target, std::string& temporary) {
    if (path.empty() || path.find('\0') != std::string::npos) return ENOENT;
    target = path;
    struct stat info;
    const bool exists = ::stat(path.c_str(), &info) == 0;
    struct stat link;
    const bool isLink = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    if (exists) {
        if (S_ISDIR(info.st_mode)) return EISDIR;
        if (!S_ISREG(info.st_mode)) return REPLACE_IN_PLACE;
        // A file that may not be written is not replaced either, though its folder would allow it.
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
        if (isLink) {
            // The file that the link names is replaced; the link stays a link.
            const std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr),
                                                                  std::free);
            if (!resolved) return errno;
            target = resolved.get();
        }
    } else if (isLink) {
        return REPLACE_IN_PLACE;  // writing through it makes the file that it names
    }
    const std::size_t slash = target.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty()) return EISDIR;
    for (int attempt = 0; attempt < REPLACEMENT_NAME_ATTEMPTS; ++attempt) {
        // Named before the file exists, so that nothing after its creation can throw.
        temporary = replacementName(dir, base);
        if (temporary.empty()) return EIO;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE);
        if (fd >= 0) {
            const bool kept = !exists || ::fchmod(fd, info.st_mode & PERMISSION_BITS) == 0;
            const int error = errno;
            ::close(fd);
            if (kept) return 0;
            ::unlink(temporary.c_str());
            temporary.clear();
            return error;
        }
        const int error = errno;
        temporary.clear();
        if (error == EEXIST) continue;
        return error == EACCES || error == EPERM ? REPLACE_IN_PLACE : error;
    }
    return EEXIST;
}

int commitReplacement(const std::string& temporary, const std::string& target) {
    // A rename within one folder replaces the name at once: a reader sees the old file or the new.
    if (::rename(temporary.c_str(), target.c_str()) == 0) return 0;
    const int error = errno;
    ::unlink(temporary.c_str());
    return error;
}

int removeFile(const std::string& path) {
    if (path.find('\0') != std::string::npos) return ENOENT;
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int removeDirectory(const std::string& path) {
    if (path.find('\0') != std::string::npos) return ENOENT;
    return ::rmdir(path.c_str()) == 0 ? 0 : errno;
}

std::string errorText(int error) {
    return std::strerror(error);
}

std::string tempDirectory() {
    std::string dir;
    const char* env = std::getenv("TMPDIR");
    if (env && *env && isDirectory(env)) dir = env;
    if (dir.empty()) dir = "/tmp";
    if (dir.back() != '/') dir += '/';
    return dir;
}

unsigned processId() {
    return static_cast<unsigned>(::getpid());
}

bool isRemotePath(const std::string& path) {
    if (path.find('\0') != std::string::npos || path.empty()) return false;
    // A path that does not exist (yet) lies on the file system of its nearest existing directory.
    std::string at = path;
    struct statfs info;
    while (::statfs(at.c_str(), &info) != 0) {
        std::size_t slash = at.find_last_of('/');
        if (slash == std::string::npos)
            at = ".";
        else if (slash == 0)
            at = "/";
        else
            at.resize(slash);
        if (at == "." || at == "/") {
            if (::statfs(at.c_str(), &info) != 0) return false;
            break;
        }
    }
    // The network file systems of this system, by their magic numbers.
    constexpr unsigned long REMOTE_TYPES[] = {
        0x6969,      // NFS
        0xFF534D42,  // CIFS
        0x517B,      // SMB
        0xFE534D42,  // SMB2
        0x564C,      // NCP
        0x65735546,  // FUSE (sshfs and kin)
        0x00C36400,  // Ceph
        0x47504653,  // GPFS
        0x01161970,  // GFS2
        0x013111A8,  // IBRIX
        0x0BD00BD0,  // Lustre
        0x6B414653,  // AFS
        0x5346414F,  // OpenAFS
        0x73757245,  // Coda
    };
    unsigned long type = static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFul;
    for (unsigned long remote : REMOTE_TYPES)
        if (type == remote) return true;
    return false;
}

bool getEnvironment(const std::string& name, std::string& value) {
    const char* text = std::getenv(name.c_str());
    if (text == nullptr) return false;
    value = text;
    return true;
}

std::string moduleFile(const std::string& moduleName) {
    if (!moduleName.empty()) {
        if (void* handle = dlopen(moduleName.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
            struct link_map* map = nullptr;
            std::string file;
            if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) file = map->l_name;
            dlclose(handle);
            if (!file.empty()) return file;
        }
    }
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) return {};
    return std::string(buffer, static_cast<std::size_t>(n));
}

bool randomBytes(unsigned char* out, std::size_t n) {
    while (n > 0) {
        ssize_t got = ::getrandom(out, n, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        out += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace VexoCommon::platform
