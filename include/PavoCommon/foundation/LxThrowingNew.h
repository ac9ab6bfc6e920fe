// LxThrowingNew: allocation as C++ does it, for the library's classes that derive from ICU's.
#pragma once

#include <cstddef>
#include <new>

namespace VexoCommon {

/// A second base for a class derived from an ICU class. ICU's own operator new answers null when
/// memory runs out, and a new-expression would then hand the caller null. A class that names this
/// base beside its ICU base and takes its allocation functions with using-declarations allocates
/// as the rest of the library does: failure throws std::bad_alloc.
struct LxThrowingNew {
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void* operator new[](std::size_t size) { return ::operator new[](size); }
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void* block) noexcept { ::operator delete(block); }
    static void operator delete[](void* block) noexcept { ::operator delete[](block); }
    static void operator delete(void*, void*) noexcept {}
};

}  // namespace VexoCommon
