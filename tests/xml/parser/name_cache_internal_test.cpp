// The pull parser's name cache: every text gives the name table's own name, however many names
// share a length and their ends, and after the cache has been dropped at its limit.
#include <gtest/gtest.h>

#include "xml/parser/XmlNameCache.h"

#include <string>
#include <vector>

using namespace VexoCommon;

namespace {

UnicodeString numbered(const char16_t* stem, int i) {
    return UnicodeString(stem).append(UnicodeString::fromUTF8(std::to_string(i)));
}

}  // namespace

TEST(XmlNameCache, NamesThatShareLengthAndEndsAreTold) {
    XmlNameCache cache;
    EXPECT_TRUE(cache.intern(UnicodeString()).isEmpty());
    // Names of three lengths with ten last units each: the cache's slots for recent names are
    // shared by hundreds of them.
    std::vector<UnicodeString> texts;
    for (int i = 0; i < 3000; ++i) texts.push_back(numbered(u"a", i));
    texts.push_back(u"a-very-long-name-of-many-units-0");
    texts.push_back(u"a-very-long-name-of-many-units-1");
    for (int round = 0; round < 2; ++round)
        for (const UnicodeString& text : texts) {
            const LxName name = cache.intern(text);
            ASSERT_EQ(name, LxName(text)) << "round " << round;
            ASSERT_EQ(name.toString(), text);
        }
}

TEST(XmlNameCache, AnswersAlikeAfterItIsDroppedAtItsLimit) {
    XmlNameCache cache;
    const LxName first = cache.intern(u"first");
    // More distinct names than the cache keeps: it is dropped and filled anew on the way.
    for (int i = 0; i < 70000; ++i) ASSERT_EQ(cache.intern(numbered(u"n", i)), LxName(numbered(u"n", i)));
    EXPECT_EQ(cache.intern(u"first"), first);
    EXPECT_EQ(cache.intern(numbered(u"n", 5)), LxName(numbered(u"n", 5)));
    EXPECT_EQ(cache.intern(numbered(u"n", 69999)), LxName(numbered(u"n", 69999)));
}

TEST(XmlNameCache, TextsThatDifferInOneUnitAreTold) {
    // Every length around the comparison's blocks of four, a difference at every place.
    for (size_t length = 0; length < 14; ++length) {
        const std::u16string text(length, u'n');
        EXPECT_TRUE(XmlNameCache::sameText(text, std::u16string(length, u'n')));
        EXPECT_FALSE(XmlNameCache::sameText(text, std::u16string(length + 1, u'n')));
        for (size_t at = 0; at < length; ++at) {
            std::u16string other = text;
            other[at] = u'm';
            EXPECT_FALSE(XmlNameCache::sameText(text, other)) << "length " << length << " at " << at;
        }
    }
}
