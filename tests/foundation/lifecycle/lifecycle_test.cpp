// What a host may rely on around the library's process-wide tables: built-in lookups that allocate
// nothing, and names that serve the host's own exit-time code. A program of its own, since it
// replaces the process's operator new.
#include <PavoCommon/foundation/Foundation.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/CountingAllocator.h"

using namespace VexoCommon;

using pavotest::allocationsOf;

TEST(Names, BuiltinLookupsAllocateNothing) {
    const UnicodeString texts[] = {u"auto", u"none", u"#CMYK", u"zoom", u"not-a-built-in-name", u""};
    pavotest::countIcuAllocations();
    LxNameTable::getSharedNameEnum(u"auto");  // the tables are built on first use
    MathMLName(LxName(NAME_math));
    SVGName(LxName(u"svg"));
    long found = 0;
    const long allocations = allocationsOf([&] {
        for (int round = 0; round < 100; ++round)
            for (const UnicodeString& text : texts) {
                found += LxNameTable::getBuiltinNameEnum(text);
                found += LxNameTable::getSharedNameString(LxName(NAME_auto)).length();
                found += static_cast<int>(MathMLName(LxName(NAME_math))) +
                         static_cast<int>(SVGName(LxName(NAME_width)));
            }
    });
    EXPECT_EQ(allocations, 0);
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
