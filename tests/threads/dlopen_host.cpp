// A host that loads the library at run time: it installs an allocation-failure handler of its
// own, loads the library (whose handler then serves the process), uses it, calls its clean-up,
// unloads it, and must find its own handler back. Built without linking the library, so that
// closing it really unloads it.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <new>

namespace {

void hostHandler() {
    throw std::bad_alloc();
}

// The library's functions by their C++ names: VexoCommon::getLibVersion() and cleanup().
constexpr const char* GET_LIB_VERSION = "_ZN10VexoCommon13getLibVersionEv";
constexpr const char* CLEANUP = "_ZN10VexoCommon7cleanupEv";

}  // namespace

TEST(DynamicHost, GetsItsAllocationFailureHandlerBackAfterUnloading) {
    std::set_new_handler(hostHandler);
    {
        void* library = dlopen(PAVO_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        EXPECT_NE(std::get_new_handler(), hostHandler) << "the library installs its own handler";

        auto getLibVersion = reinterpret_cast<int (*)()>(dlsym(library, GET_LIB_VERSION));
        auto cleanup = reinterpret_cast<void (*)()>(dlsym(library, CLEANUP));
        ASSERT_NE(getLibVersion, nullptr);
        ASSERT_NE(cleanup, nullptr);
        EXPECT_EQ(getLibVersion(), 402);
        cleanup();

        ASSERT_EQ(dlclose(library), 0) << dlerror();
        EXPECT_EQ(std::get_new_handler(), hostHandler);
    }
    std::set_new_handler(nullptr);
}
