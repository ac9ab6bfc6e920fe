// A string value that refers to a text: it reads as any string value, and whatever keeps it keeps
// a copy that owns its text, so nothing refers to the text once it is gone. A string value's text
// is read in place.
#include "values/ValueTextAccess.h"

#include <PavoCommon/values/LxNamedValueMap.h>

#include <gtest/gtest.h>

#include <memory>

#include "support/TestSupport.h"

using namespace VexoCommon;
using pavotest::utf8;

TEST(ValueTextAccess, ReadsAsAStringValueOfItsText) {
    UnicodeString text(u"1pt solid");
    const LxValue borrowed = LxValueTextAccess::borrow(text, UNIT_LITERAL);
    EXPECT_TRUE(borrowed.isLiteralString());
    EXPECT_FALSE(borrowed.isEmpty());
    EXPECT_EQ(borrowed.getStringValue(), text);
    EXPECT_EQ(borrowed.toString(), text);
    EXPECT_EQ(borrowed, LxValue(text, UNIT_LITERAL));
    EXPECT_FALSE(borrowed < LxValue(text, UNIT_LITERAL));
    EXPECT_EQ(&LxValueTextAccess::view(borrowed), &text);
    EXPECT_EQ(LxValueTextAccess::view(LxValue(text)), text);
    UnicodeString empty;
    EXPECT_TRUE(LxValueTextAccess::borrow(empty, UNIT_NONE).isEmpty());
}

TEST(ValueTextAccess, EveryCopyOwnsItsText) {
    // The text lives on the heap so that a copy still referring to it reads freed memory, which the
    // sanitizers report, and a destroyed borrower that freed it would free it twice.
    auto text = std::make_unique<UnicodeString>(u"a text longer than the inline buffer of a string");
    const UnicodeString expected = *text;
    LxValue copied, assigned(7), item;
    {
        const LxValue borrowed = LxValueTextAccess::borrow(*text, UNIT_NONE);
        copied = LxValue(borrowed);
        assigned = borrowed;
        LxValue compound = borrowed;
        compound.setNamedItem(LxName(UnicodeString(u"x")), borrowed);
        item = compound.getNamedItem(LxName());
    }
    text.reset();
    for (const LxValue* v : {&copied, &assigned, &item}) {
        EXPECT_TRUE(v->isUnknownString());
        EXPECT_EQ(utf8(v->getStringValue()), utf8(expected));
    }
}
