// The internal pieces of the text and number utilities.
#include <gtest/gtest.h>

#include "foundation/numbers/NumberText.h"
#include "foundation/text/LanguageCodes.h"
#include "foundation/text/UuidText.h"
#include "support/TestSupport.h"

using namespace VexoCommon;

TEST(UuidText, BytesInStorageOrder) {
    // The bytes are printed in array order, with no swapping inside the first three fields: 0x89,
    // 0xAB gives 89AB.
    const unsigned char bytes[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                     0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
    EXPECT_EQ(uuidBytesText(bytes, true), u"01234567-89AB-CDEF-0011-223344556677");
    EXPECT_EQ(uuidBytesText(bytes, false), u"0123456789ABCDEF0011223344556677");
}

TEST(LanguageCodes, ReplacesBibliographicCodes) {
    // A code is replaced only as a complete first part, ending at '-', '_' or the end of the text,
    // and only in lower case: germ and GER stay. "none" becomes empty only when it stands alone.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"ger-DE", u"deu-DE"}, {u"chi", u"zho"},       {u"fre_FR", u"fra_FR"}, {u"none", u""},
        {u"jpn", u"jpn"},       {u"en-US", u"en-US"},   {u"germ", u"germ"},     {u"GER", u"GER"},
        {u"wel", u"cym"},       {u"none-x", u"none-x"}, {u"scr-", u"hrv-"},     {u"", u""},
    };
    for (const auto& [tag, expected] : cases)
        EXPECT_EQ(static_cast<const UnicodeString&>(normalizeLanguageCode(tag)), expected)
            << pavotest::utf8(tag);
}

TEST(NumberText, PaddingAndGrouping) {
    // The width includes the sign, so -5 at width 4 gets two zeros. Longer numbers are not cut.
    EXPECT_EQ(paddedDecimal(-5, 4), u"-005");
    EXPECT_EQ(paddedDecimal(123, 2), u"123");
    // Groups are counted from the right over the digits alone; counting the sign would give
    // "-,123".
    EXPECT_EQ(insertGrouping(u"-123", u",", 3), u"-123");
    EXPECT_EQ(insertGrouping(u"-1234567", u"'", 3), u"-1'234'567");
    EXPECT_EQ(insertGrouping(u"1234", u"--", 1), u"1--2--3--4");
}
