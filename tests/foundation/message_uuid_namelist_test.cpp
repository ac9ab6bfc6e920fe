// Messages, UUIDs and name lists.
#include <PavoCommon/foundation/Foundation.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/HeldNameTable.h"
#include "support/TestSupport.h"

using namespace VexoCommon;

TEST(Message, FormatsFourStringArguments) {
    // Each number in braces picks an argument by position, whatever its order in the pattern, so
    // "{1}-{0}" gives b before a. Arguments that the pattern never mentions, here c and d, are
    // dropped.
    EXPECT_EQ(LxMessage(u"{1}-{0}", u"a", u"b", u"c", u"d").toString(), u"b-a");
    const LxMessage all(u"{0}{1}{2}{3} and {3} again", u"w", u"x", u"y", u"z");
    const UnicodeString& text = all;
    EXPECT_EQ(text, u"wxyz and z again");
    // An unclosed brace makes the whole result empty rather than leaving the raw pattern in it.
    EXPECT_TRUE(LxMessage(u"broken {0", u"a", u"", u"", u"").toString().isEmpty());
    LxMessage copy = all;
    copy = LxMessage(u"{2}", u"", u"", u"third", u"");
    EXPECT_EQ(copy.toString(), u"third");
}

TEST(Uuid, TextsAreHexadecimalAndNewValuesDiffer) {
    std::set<std::string> seen;
    // A random digit would pass the version check once in 16 draws, so one value proves little;
    // 200 rounds settle it.
    for (int i = 0; i < 200; ++i) {
        const LxUUID uuid;
        const std::string plain = pavotest::utf8(uuid.toString(false));
        const std::string hyphens = pavotest::utf8(uuid.toString(true));
        ASSERT_EQ(plain.size(), 32u);
        ASSERT_EQ(plain.find_first_not_of("0123456789ABCDEF"), std::string::npos) << plain;
        ASSERT_EQ(hyphens.size(), 36u);
        // Groups of 8, 4, 4, 4 and 12 digits put the hyphens at 8, 8+1+4 = 13, 18 and 23.
        for (const size_t at : {8, 13, 18, 23}) ASSERT_EQ(hyphens[at], '-') << hyphens;
        std::string without = hyphens;
        std::erase(without, '-');
        EXPECT_EQ(without, plain);
        EXPECT_TRUE(seen.insert(plain).second) << "repeated " << plain;
        // A random (version 4) UUID: the third field, least significant byte first, ends in the
        // version; the first single byte holds the variant.
        EXPECT_EQ(hyphens[16], '4') << hyphens;
        // The variant sets the top two bits of this byte to 10, which leaves 8, 9, A or B as its
        // first digit.
        EXPECT_NE(std::string("89AB").find(hyphens[19]), std::string::npos) << hyphens;
    }
}

TEST(Uuid, CopiesKeepTheValue) {
    const LxUUID a;
    LxUUID b(a);
    EXPECT_EQ(b.toString(true), a.toString(true));
    LxUUID c;
    EXPECT_NE(c.toString(false), a.toString(false));
    c = a;
    EXPECT_EQ(c.toString(false), a.toString(false));
}

TEST(NameList, ViewsAndSearches) {
    const pavotest::HeldNameTable held;
    // Without a count, NAME_EMPTY ends the list, so these three entries count as 2.
    static const LxNameEnum items[] = {NAME_auto, NAME_none, NAME_EMPTY};
    const LxNameList list(items);
    EXPECT_EQ(list.getCount(), 2);
    EXPECT_EQ(list.indexOf(NAME_none), 1);
    EXPECT_EQ(list.indexOf(LxName(UnicodeString(u"no-such-name-here"))), -1);
    EXPECT_TRUE(list.hasItem(NAME_auto));
    EXPECT_EQ(list.getItem(0), NAME_auto);
    EXPECT_TRUE(list.getItem(2).isEmpty());
    EXPECT_TRUE(list.getItem(-1).isEmpty());
    // A null array has no items, even when a count of 5 comes with it.
    EXPECT_EQ(LxNameList(nullptr, 5).getCount(), 0);
    EXPECT_EQ(LxNameList(nullptr).getCount(), 0);
    EXPECT_EQ(LxNameList().indexOf(NAME_auto), -1);
    // An explicit count hides NAME_none, which lies beyond it. The assignment below must replace
    // the count as well as the items.
    LxNameList counted(items, 1);
    EXPECT_FALSE(counted.hasItem(NAME_none));
    counted = list;
    EXPECT_TRUE(counted.hasItem(NAME_none));
}

TEST(NameList, InstancesOwnTheirItems) {
    LxNameListInstance names(3);
    names.setItem(NAME_auto, 0);
    names.setItem(NAME_none, 2);
    names.setItem(NAME_salmon, 3);   // out of range: ignored
    names.setItem(NAME_salmon, -1);  // likewise
    EXPECT_TRUE(names.hasItem(NAME_none));
    EXPECT_FALSE(names.hasItem(NAME_salmon));
    const LxNameList& list = names;
    EXPECT_EQ(list.getCount(), 3);
    EXPECT_TRUE(list.getItem(1).isEmpty());

    LxNameListInstance other(1);
    other = names;
    // This change falls after the assignment and before the copy below: other must still hold
    // NAME_auto, while copy must hold NAME_salmon.
    names.setItem(NAME_salmon, 0);
    EXPECT_TRUE(other.hasItem(NAME_auto));
    EXPECT_FALSE(other.hasItem(NAME_salmon));
    const LxNameListInstance copy(names);
    EXPECT_TRUE(copy.hasItem(NAME_salmon));
    EXPECT_EQ(static_cast<const LxNameList&>(copy).getCount(), 3);

    LxNameListInstance empty(0);
    empty.setItem(NAME_auto, 0);
    EXPECT_FALSE(empty.hasItem(NAME_auto));
    EXPECT_EQ(static_cast<const LxNameList&>(LxNameListInstance(-4)).getCount(), 0);
}
