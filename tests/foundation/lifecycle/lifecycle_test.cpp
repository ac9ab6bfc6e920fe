// What a host may rely on around the library's process-wide tables: built-in lookups that allocate
// nothing, and names that serve the host's own exit-time code. A program of its own, since it
// replaces the process's operator new.
#include <PavoCommon/foundation/Foundation.h>

#include <gtest/gtest.h>
#include <unicode/uclean.h>

#include <cstdlib>
#include <new>

using namespace VexoCommon;

namespace {

// Counts the allocations of this thread while armed: the library's calls of operator new land
// here, since the test program's definition replaces it for the whole process, and ICU's own
// through the memory functions that the test gives it.
thread_local bool t_counting = false;
thread_local long t_allocations = 0;

void* countedAlloc(const void*, size_t size) {
    if (t_counting) ++t_allocations;
    return std::malloc(size);
}
void* countedRealloc(const void*, void* p, size_t size) {
    if (t_counting) ++t_allocations;
    return std::realloc(p, size);
}
void countedFree(const void*, void* p) {
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) {
    if (t_counting) ++t_allocations;
    for (;;) {
        if (void* p = std::malloc(size ? size : 1)) return p;
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

TEST(Names, BuiltinLookupsAllocateNothing) {
    const UnicodeString texts[] = {u"auto", u"none", u"#CMYK", u"zoom", u"not-a-built-in-name", u""};
    UErrorCode status = U_ZERO_ERROR;
    u_setMemoryFunctions(nullptr, countedAlloc, countedRealloc, countedFree, &status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    LxNameTable::getSharedNameEnum(u"auto");  // the tables are built on first use
    MathMLName(LxName(NAME_math));
    SVGName(LxName(u"svg"));
    t_allocations = 0;
    t_counting = true;
    long found = 0;
    for (int round = 0; round < 100; ++round)
        for (const UnicodeString& text : texts) {
            found += LxNameTable::getBuiltinNameEnum(text);
            found += LxNameTable::getSharedNameString(LxName(NAME_auto)).length();
            found += static_cast<int>(MathMLName(LxName(NAME_math))) +
                     static_cast<int>(SVGName(LxName(NAME_width)));
        }
    t_counting = false;
    EXPECT_EQ(t_allocations, 0);
    EXPECT_GT(found, 0);
}

// A host may register exit-time code before it first touches the library; that code still finds
// the built-in vocabularies and the locks, whatever order the process's destructors run in.
TEST(Library, NamesServeExitHandlersRegisteredBeforeTheirFirstUse) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, where nothing was used yet
    EXPECT_EXIT(
        {
            std::atexit([] {
                const bool served = LxNameTable::getSharedNameEnum(u"auto") == NAME_auto &&
                                    LxName(NAME_none).toString() == u"none" &&
                                    MathMLName(LxName(NAME_math)) == MATHML_math &&
                                    SVGName(LxName(u"svg")) == SVG_svg &&
                                    LxName(u"named-at-exit").toString() == u"named-at-exit" &&
                                    LxUtil::formatNumber(28, u"A", LxLang("sv")) == u"\u00c4";
                std::_Exit(served ? 0 : 1);
            });
            // The first uses come after the handler, so whatever they build is torn down before it.
            LxNameTable::addRefSharedNameTable();
            const bool used = LxName(u"auto") == NAME_auto && MathMLName(LxName(u"mrow")) == MATHML_mrow &&
                              SVGName(LxName(u"path")) == SVG_path &&
                              LxName(u"named-in-main") > NAME_LAST_BUILTIN &&
                              LxUtil::formatNumber(27, u"A", LxLang("sv")) == u"\u00c5";
            std::exit(used ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}
