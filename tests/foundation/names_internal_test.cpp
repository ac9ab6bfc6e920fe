// Built-in names are looked up without the name-table lock: the parser does it for every tag.
#include <PavoCommon/foundation/Foundation.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

#include "foundation/LibraryLocks.h"

using namespace VexoCommon;

TEST(NameTableLock, BuiltinLookupsGoOnWhileAnotherThreadHoldsIt) {
    auto hold = std::make_unique<LxMutex>(nameTableLock());
    auto lookups = std::async(std::launch::async, [] {
        return LxNameTable::getSharedNameEnum(u"auto") == NAME_auto &&
               LxNameTable::getSharedNameString(NAME_none) == u"none" &&
               LxName(NAME_zoom).toString() == u"zoom" && MathMLName(LxName(NAME_math)) == MATHML_math &&
               SVGName(LxName(u"svg")) == SVG_svg &&
               LxNameTable::getBuiltinNameEnum(u"not-built-in") == NAME_EMPTY;
    });
    // Only a lookup that waited for the lock would still be running by then.
    const bool finished = lookups.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    hold.reset();
    EXPECT_TRUE(finished) << "a built-in lookup waited for the name-table lock";
    EXPECT_TRUE(lookups.get());
}
