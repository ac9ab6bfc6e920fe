// Counts the allocations that a piece of work makes: operator new of the whole process and ICU's own
// memory functions. It replaces the process's operator new, so include it in exactly one source file
// of a test program of its own.
#pragma once

#include <gtest/gtest.h>
#include <unicode/uclean.h>
#include <unicode/utypes.h>

#include <cstdlib>
#include <new>

namespace pavotest {

inline thread_local bool t_countingAllocations = false;
inline thread_local long t_allocationCount = 0;

inline void* countedAlloc(const void*, size_t size) {
    if (t_countingAllocations) ++t_allocationCount;
    return std::malloc(size);
}
inline void* countedRealloc(const void*, void* p, size_t size) {
    if (t_countingAllocations) ++t_allocationCount;
    return std::realloc(p, size);
}
inline void countedFree(const void*, void* p) {
    std::free(p);
}

/// Routes ICU's allocations through the counter; call before ICU allocates anything.
inline void countIcuAllocations() {
    UErrorCode status = U_ZERO_ERROR;
    u_setMemoryFunctions(nullptr, countedAlloc, countedRealloc, countedFree, &status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
}

/// The allocations of this thread that work makes.
template <class Work>
long allocationsOf(Work work) {
    t_allocationCount = 0;
    t_countingAllocations = true;
    work();
    t_countingAllocations = false;
    return t_allocationCount;
}

}  // namespace pavotest

void* operator new(std::size_t size) {
    if (pavotest::t_countingAllocations) ++pavotest::t_allocationCount;
    for (;;) {
        if (void* p = std::malloc(size ? size : 1)) return p;
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}
// g++ cannot see that the replaced operator new above is malloc, and takes these for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
