// Caps the process's address space a given amount above what it holds now, for the life of the
// object: a reader that sizes a table by a count that its input cannot back then fails with
// std::bad_alloc instead of taking the machine's memory.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

namespace oletest {

// The sanitizers reserve more address space than any such cap, and their allocators abort on it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool ADDRESS_SPACE_LIMITS = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool ADDRESS_SPACE_LIMITS = false;
#else
constexpr bool ADDRESS_SPACE_LIMITS = true;
#endif
#else
constexpr bool ADDRESS_SPACE_LIMITS = true;
#endif

class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(uint64_t headroom) {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        m_set = ::getrlimit(RLIMIT_AS, &m_previous) == 0;
        rlimit limited = m_previous;
        limited.rlim_cur =
            static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + headroom;
        m_set = m_set && ::setrlimit(RLIMIT_AS, &limited) == 0;
    }
    ~AddressSpaceLimit() {
        if (m_set) ::setrlimit(RLIMIT_AS, &m_previous);
    }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;
    bool isSet() const { return m_set; }

private:
    rlimit m_previous{};
    bool m_set = false;
};

}  // namespace oletest
