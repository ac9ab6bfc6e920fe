/*
 * Wraps the POSIX descriptor calls in plain integer types and reports failure as -1 or false.
 * Nothing is kept here: reads, writes and seeks share the descriptor's own file position, so each
 * starts where the last one ended. The caller owns an opened descriptor until it closes it.
 */
#include "platform/FileDescriptor.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VexoCommon::platform {

int openFileDescriptor(const char* path, bool writable) {
    if (!path) return -1;
    const int flags = (writable ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC;
    int descriptor;
    do descriptor = ::open(path, flags, S_IRUSR | S_IWUSR);
    while (descriptor < 0 && errno == EINTR);
    // A writable open of a directory already fails in open itself; only a read-only one succeeds
    // and needs the check below.
    if (descriptor < 0 || writable) return descriptor;
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

long long readFileDescriptor(int descriptor, void* buffer, long long count) {
    // A negative count would turn into a huge size_t in the cast.
    if (count < 0) return -1;
    ssize_t got;
    do got = ::read(descriptor, buffer, static_cast<size_t>(count));
    while (got < 0 && errno == EINTR);
    return got;
}

long long writeFileDescriptor(int descriptor, const void* buffer, long long count) {
    if (count < 0) return -1;
    const char* bytes = static_cast<const char*>(buffer);
    long long done = 0;
    while (done < count) {
        const ssize_t put = ::write(descriptor, bytes + done, static_cast<size_t>(count - done));
        if (put < 0 && errno == EINTR) continue;
        // If 6 of 10 bytes went out before the error, the result is 6, not -1.
        if (put <= 0) return done > 0 ? done : -1;
        done += put;
    }
    return done;
}

long long seekFileDescriptor(int descriptor, long long offset, int origin) {
    static constexpr int WHENCE[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // Keeps the index inside WHENCE.
    if (origin < 0 || origin > 2) return -1;
    return ::lseek(descriptor, static_cast<off_t>(offset), WHENCE[origin]);
}

bool truncateFileDescriptor(int descriptor, long long length) {
    struct stat status;
    if (length < 0 || ::fstat(descriptor, &status) != 0) return false;
    // A device or pipe has no length to cut.
    if (!S_ISREG(status.st_mode)) return true;
    return ::ftruncate(descriptor, static_cast<off_t>(length)) == 0;
}

bool closeFileDescriptor(int descriptor) {
    // Not retried on EINTR: the number may already belong to a file another thread opened.
    return ::close(descriptor) == 0;
}

}  // namespace VexoCommon::platform
