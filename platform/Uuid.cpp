#include "platform/Uuid.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace VexoCommon::platform {

namespace {

bool fillFromGetrandom(unsigned char* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t got = getrandom(bytes + done, count - done, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

bool fillFromDevice(unsigned char* bytes, size_t count) {
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < count) {
        const ssize_t got = read(fd, bytes + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    close(fd);
    return done == count;
}

// Without a random source, a clock and a counter still make every value of the process different.
void fillFromClock(unsigned char* bytes, size_t count) {
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t state =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^ (static_cast<std::uint64_t>(getpid()) << 32);
    for (size_t i = 0; i < count; i += 8) {
        state += 0x9E3779B97F4A7C15ull;  // splitmix64
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        std::memcpy(bytes + i, &z, count - i < 8 ? count - i : 8);
    }
}

}  // namespace

void newUuid(unsigned char (&bytes)[16]) {
    if (!fillFromGetrandom(bytes, sizeof bytes) && !fillFromDevice(bytes, sizeof bytes))
        fillFromClock(bytes, sizeof bytes);
    // The version lives in the top bits of the third field, the variant in the top bits of the
    // first single byte.
    std::uint16_t data3;
    std::memcpy(&data3, bytes + 6, sizeof data3);
    data3 = static_cast<std::uint16_t>((data3 & 0x0FFF) | 0x4000);
    std::memcpy(bytes + 6, &data3, sizeof data3);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
}

}  // namespace VexoCommon::platform
