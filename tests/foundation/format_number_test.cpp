// Number formatting in the numbering systems of many languages, and kansuji.
#include <PavoCommon/foundation/Foundation.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "foundation/HeldNameTable.h"
#include "support/TestSupport.h"

using namespace VexoCommon;
using pavotest::utf8;

namespace {

// One row: the format, the number, and the whole label expected, including any text around the
// token.
struct Case {
    const char16_t* format;
    int number;
    const char16_t* expected;
};

// Runs the rows in one language. The default LxLang() names none, so those rows show what a format
// gives without help from a language.
void expectFormats(std::initializer_list<Case> cases, const LxLang& lang = LxLang()) {
    for (const auto& c : cases)
        EXPECT_EQ(LxUtil::formatNumber(c.number, c.format, lang), c.expected)
            << "format " << utf8(c.format) << " of " << c.number << " in " << utf8(lang.toString());
}

// Shortens calls of the overload that takes text. The letters in grouping replace the usual ones
// for ten, hundred, thousand and myriad, in that order.
UnicodeString kansuji(const UnicodeString& text, LxNameEnum style, LxNameEnum letter = NAME_kanji,
                      const char16_t* grouping = u"") {
    return LxUtil::convertKansuji(text, style, letter, grouping, u"");
}

}  // namespace

// The length of the token is a minimum width in which the minus sign takes a place: -7 gives "-07"
// for "001" but "-7" for "01". Longer numbers are never cut. The token's script chooses the
// digits, and text around it is kept. INT_MIN is included because its absolute value does not fit
// an int.
TEST(FormatNumber, Decimal) {
    expectFormats({
        {u"", 42, u"42"},
        {u"1", -42, u"-42"},
        {u"(1)", 7, u"(7)"},
        {u"001", 7, u"007"},
        {u"0001", 42, u"0042"},
        {u"01", 123, u"123"},
        {u"# 1.", 5, u"# 5."},
        {u"1", INT_MIN, u"-2147483648"},
        {u"٠١", 7, u"٠٧"},
        {u"١", 1905, u"١٩٠٥"},
        {u"１", 12, u"１２"},
        {u"๐๑", 3, u"๐๓"},
        {u"01", -7, u"-7"},
        {u"001", -7, u"-07"},
        {u"21", 5, u"5"},
    });
}

// Padding zeros count as digits, so 42 in "0001" with groups of two becomes "00,42". The sign does
// not count, so -123 gets no separator after the minus. A size of zero or less, or an empty
// separator, turns grouping off.
TEST(FormatNumber, GroupingCountsDigitsOnly) {
    const std::tuple<const char16_t*, int, const char16_t*, int, const char16_t*> cases[] = {
        {u"1", 1234567, u",", 3, u"1,234,567"}, {u"1", -123, u",", 3, u"-123"},
        {u"1", -1234, u",", 3, u"-1,234"},      {u"1", INT_MIN, u".", 3, u"-2.147.483.648"},
        {u"1", 12345, u" ", 2, u"1 23 45"},     {u"1", 12345, u",", 0, u"12345"},
        {u"1", 12345, u",", -3, u"12345"},      {u"1", 12345, u"", 3, u"12345"},
        {u"0001", 42, u",", 2, u"00,42"},       {u"١", -1234, u"٬", 3, u"-١٬٢٣٤"},
        {u"〇一", -5, u"、", 1, u"-五"},
    };
    for (const auto& [format, number, separator, size, expected] : cases)
        EXPECT_EQ(LxUtil::formatNumber(number, format, separator, size, LxLang(), NAME_auto), expected)
            << utf8(format) << " " << number << " size " << size;
}

// Alphabets count without a zero: after z comes aa. For 702, 701 % 26 = 25 gives Z and 701 / 26 =
// 26 remains; 25 % 26 gives Z again, so the label is ZZ and 703 needs three letters. Zero and
// negative numbers have no letter and fall back to decimal.
TEST(FormatNumber, LanguageAlphabets) {
    expectFormats({{u"a", 1, u"a"},
                   {u"a", 26, u"z"},
                   {u"a", 27, u"aa"},
                   {u"a", 28, u"ab"},
                   {u"A", 702, u"ZZ"},
                   {u"A", 703, u"AAA"},
                   {u"a", 0, u"0"},
                   {u"a", -3, u"-3"},
                   {u"[a]", -3, u"[-3]"},
                   {u"A", INT_MAX, u"FXSHRXW"},
                   {u"Ａ", 27, u"ＡＡ"},
                   {u"ａ", 2, u"ｂ"}});
    expectFormats({{u"A", 27, u"Å"}, {u"A", 28, u"Ä"}, {u"a", 29, u"ö"}}, LxLang("sv"));
    // The two cases of a language may differ in length: ß is a 27th small letter with no capital
    // beside it, so the capitals already start again at AA. The tag de-DE does not get this
    // alphabet and uses the plain 26 letters.
    expectFormats({{u"a", 27, u"ß"}, {u"A", 27, u"AA"}}, LxLang("de"));
    expectFormats({{u"A", 27, u"AA"}, {u"a", 27, u"aa"}}, LxLang("de-DE"));
    expectFormats({{u"a", 11, u"ı"}, {u"a", 12, u"i"}, {u"A", 12, u"İ"}}, LxLang("tr"));
    expectFormats({{u"A", 1, u"А"}, {u"a", 29, u"я"}}, LxLang("ru"));
    expectFormats({{u"A", 24, u"Ω"}, {u"a", 18, u"σ"}}, LxLang("el"));
    expectFormats({{u"a", 26, u"ĳ"}, {u"A", 27, u"Z"}}, LxLang("nl"));
    // Greek and Cyrillic tokens use their own script's alphabet: the language's, else Greek and Russian.
    expectFormats({{u"α", 24, u"ω"}, {u"Α", 25, u"ΑΑ"}, {u"а", 10, u"к"}, {u"А", 30, u"АА"}});
    expectFormats({{u"А", 5, u"Ґ"}, {u"а", 32, u"ь"}, {u"α", 1, u"α"}}, LxLang("uk"));
}

// Small numerals end at 3999, while capitals go on to 39999 with the signs for 5000 and 10000, so
// 4000 is Mↁ. Beyond the limit the label is decimal. The single-character numerals use one
// character up to 12, but 13 is composed as Ⅹ and Ⅲ.
TEST(FormatNumber, RomanNumerals) {
    expectFormats({
        {u"i", 4, u"iv"},
        {u"i", 9, u"ix"},
        {u"i", 3999, u"mmmcmxcix"},
        {u"i", 4000, u"4000"},
        {u"I", 1999, u"MCMXCIX"},
        {u"I", 4000, u"Mↁ"},
        {u"I", 39999, u"ↂↂↂMↂCMXCIX"},
        {u"I", 40000, u"40000"},
        {u"I", 0, u"0"},
        {u"Ⅰ", 12, u"Ⅻ"},
        {u"Ⅰ", 13, u"ⅩⅢ"},
        {u"Ⅰ", 1999, u"ⅯⅭⅯⅩⅭⅨ"},
        {u"ⅰ", 4, u"ⅳ"},
        {u"ⅰ", 3999, u"ⅿⅿⅿⅽⅿⅹⅽⅸ"},
        {u"Ｉ", 14, u"ＸＩＶ"},
        {u"ｉ", 6, u"ｖｉ"},
        {u"(I)", 8, u"(VIII)"},
    });
}

// 甲子 advances both signs together and ends after 60, while 甲 or 子 alone repeats like an alphabet.
// 一 is positional, so 10 is 一〇. The い order has 47 letters, but its half-width form has 45, so 46
// is already ｲｲ. Zero in the Korean letter orders gives 영, not a decimal 0.
TEST(FormatNumber, CjkAndKanaOrders) {
    expectFormats({
        {u"甲子", 1, u"甲子"},  {u"甲子", 2, u"乙丑"}, {u"甲子", 60, u"癸亥"}, {u"甲子", 61, u"61"},
        {u"甲", 11, u"甲甲"},   {u"子", 13, u"子子"},  {u"一", 10, u"一〇"},   {u"〇一", 5, u"〇五"},
        {u"一", -12, u"-一二"}, {u"일", 10, u"일영"},  {u"영일", 3, u"영삼"},  {u"ㄱ", 0, u"영"},
        {u"가", 0, u"영"},      {u"가", -4, u"영"},    {u"ㄱ", 15, u"ㄱㄱ"},   {u"あ", 46, u"ん"},
        {u"あ", 47, u"ああ"},   {u"い", 47, u"す"},    {u"ア", 2, u"イ"},      {u"イ", 48, u"イイ"},
        {u"ｱ", 46, u"ﾝ"},       {u"ｲ", 45, u"ｽ"},      {u"ｲ", 46, u"ｲｲ"},      {u"あ", 0, u"0"},
    });
}

// A repeated symbol can count up to the length of its token. Outside that range one symbol is
// followed by the decimal number, so "**" gives "*3" for 3 and "*0" for 0. A mixed token such as
// "ab" names no sequence and gives plain decimal.
TEST(FormatNumber, SymbolsAndOwnAlphabets) {
    expectFormats({
        {u"**", 1, u"*"},
        {u"**", 2, u"**"},
        {u"**", 3, u"*3"},
        {u"**", 0, u"*0"},
        {u"※", 5, u"※5"},
        {u"††††", 4, u"††††"},
        {u"aa", 1, u"a"},
        {u"aa", 3, u"a3"},
        // A token of full-width characters counts over its own letters.
        {u"壱弐参", 4, u"壱壱"},
        {u"壱弐参", 2, u"弐"},
        {u"壱弐参", 0, u"0"},
        {u"ab", 7, u"7"},
    });
}

TEST(FormatNumber, ARepeatedSymbolGivesATextOfItsOwn) {
    UnicodeString format(u"\u2020\u2020\u2020");
    const UnicodeString label = LxUtil::formatNumber(2, format, LxLang());
    // The label equals the start of the format, so a result that shared the format's buffer would
    // now read "*†".
    format.setCharAt(0, u'*');
    EXPECT_EQ(label, u"\u2020\u2020");
    // Of a format that was a temporary, gone by the time the label is read.
    const UnicodeString fromTemporary =
        LxUtil::formatNumber(3, UnicodeString(u"\u2020\u2020\u2020"), LxLang());
    EXPECT_EQ(fromTemporary, u"\u2020\u2020\u2020");
}

// Hebrew writes 15 as 9 + 6 and 16 as 9 + 7, and puts the count of thousands before a space.
// Ethiopic works in pairs of digits: 12345 splits into 1, 23 and 45, and a leading one before the
// hundred or myriad sign is dropped. Tamil does write that one. Armenian marks multiples of 10000
// with U+0302, so 99999999 is 9999 marked, then 9999 plain. Numbers past a system's range come out
// in decimal.
TEST(FormatNumber, AdditiveSystems) {
    expectFormats({
        {u"א", 0, u"אפס"},
        {u"א", 1, u"א"},
        {u"א", 15, u"טו"},
        {u"א", 16, u"טז"},
        {u"א", 500, u"תק"},
        {u"א", 900, u"תתק"},
        {u"א", 1000, u"אלף"},
        {u"א", 2000, u"אלפיים"},
        {u"א", 3000, u"ג אלפים"},
        {u"א", 5000, u"ה אלפים"},
        {u"א", 1500, u"א תק"},
        {u"א", 1000000, u"אלף אלפים"},
        {u"א", 2002000, u"ב אלפיים"},
        {u"א", -1, u"-1"},
        {u"Ա", 7000, u"ՈՒ"},
        {u"ա", 7000, u"ու"},
        {u"Ա", 8000, u"Փ"},
        {u"Ա", 10000, u"Ա\u0302"},
        {u"Ա", 1, u"Ա"},
        {u"ա", 99999999, u"ք\u0302ջ\u0302ղ\u0302թ\u0302քջղթ"},
        {u"Ա", 100000000, u"100000000"},
        {u"ა", 10000, u"ჵ"},
        {u"ა", 19999, u"ჵჰშჟთ"},
        {u"ა", 20000, u"20000"},
        {u"፩", 1, u"፩"},
        {u"፩", 100, u"፻"},
        {u"፩", 150, u"፻፶"},
        {u"፩", 10000, u"፼"},
        {u"፩", 10100, u"፼፻"},
        {u"፩", 20000, u"፪፼"},
        {u"፩", 12345, u"፼፳፫፻፵፭"},
        {u"፩", 0, u"0"},
        {u"ܐ", 1000, u"ܐ\u0301"},
        {u"ܐ", 999, u"ܬܬܩܨܛ"},
        {u"ܐ", 10000, u"ܐ\u0331"},
        {u"௧", 10, u"௧௰"},
        {u"௧", 100, u"௧௱"},
        {u"௧", 105, u"௧௱௫"},
        {u"௧", 110, u"௧௱௧௰"},
        {u"௧", 1010, u"௧௲௧௰"},
        {u"௧", 10000, u"10000"},
        {u"أ", 0, u"\u0660"},
        {u"أ", 29, u"أأ"},
    });
}

TEST(FormatNumber, HugeFormatsAndNumbersAreSafe) {
    // The token has 20002 places. The sign takes one and the digits of INT_MIN ten, which leaves
    // 19991 zeros and a label exactly as long as the format.
    const UnicodeString zeros = UnicodeString(u"0").append(UnicodeString(20000, u'0', 20000)).append(u"1");
    const UnicodeString padded = LxUtil::formatNumber(INT_MIN, zeros, LxLang());
    EXPECT_EQ(padded.length(), zeros.length());
    EXPECT_TRUE(padded.startsWith(u"-000"));
    EXPECT_TRUE(padded.endsWith(u"2147483648"));
    const UnicodeString stars(5000, u'*', 5000);
    EXPECT_EQ(LxUtil::formatNumber(5000, stars, LxLang()), stars);
    EXPECT_EQ(LxUtil::formatNumber(INT_MAX, u"א", LxLang()).isEmpty(), false);
    EXPECT_FALSE(LxUtil::formatNumber(INT_MAX, u"ܐ", LxLang()).isEmpty());
    EXPECT_FALSE(LxUtil::formatNumber(INT_MAX, u"፩", LxLang()).isEmpty());
    EXPECT_EQ(LxUtil::formatNumber(INT_MIN, u"1", u",", 1, LxLang(), NAME_auto), u"-2,1,4,7,4,8,3,6,4,8");
}

// 28 in Swedish needs the language's own table, since the plain alphabet would give AB. The
// results are sized beforehand, so each thread writes to its own element without moving the
// others, and they are read only after the joins.
TEST(FormatNumber, AlphabetsAreBuiltOnceAcrossThreads) {
    std::vector<std::thread> threads;
    threads.reserve(8);
    std::vector<UnicodeString> results(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&results, i] { results[i] = LxUtil::formatNumber(28, u"A", LxLang("sv")); });
    for (auto& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_EQ(result, u"Ä");
}

TEST(Kansuji, Styles) {
    EXPECT_EQ(kansuji(u"第12章", NAME_readable), u"第十二章");
    // Grouping style writes the digits by position in groups of four. A zero group is dropped at
    // the end, as in 一二万, but written out when something follows it, as in 100000001. Readable
    // style leaves out zeros and the one before 十, 百 or 千, yet keeps it before 万 and 億. Leading
    // zeros vanish unless the whole number is zero.
    const std::tuple<UnicodeString, LxNameEnum, const char16_t*> cases[] = {
        {u"12345", NAME_grouping, u"一万二三四五"},
        {u"120000", NAME_grouping, u"一二万"},
        {u"100000001", NAME_grouping, u"一億〇〇〇〇万〇〇〇一"},
        {u"12345", NAME_readable, u"一万二千三百四十五"},
        {u"10", NAME_readable, u"十"},
        {u"1000", NAME_readable, u"千"},
        {u"10000", NAME_readable, u"一万"},
        {u"100000000", NAME_readable, u"一億"},
        {u"100010000", NAME_readable, u"一億一万"},
        {u"0", NAME_readable, u"〇"},
        {u"000", NAME_readable, u"〇"},
        {u"007", NAME_readable, u"七"},
        {u"2011年3月", NAME_readable, u"二千十一年三月"},
        {u"2011", NAME_auto, u"二〇一一"},
        {UnicodeString(u"1").append(UnicodeString(48, u'0', 48)), NAME_readable, u"一極"},
        {u"1.5", NAME_grouping, u"一.五"},
    };
    for (const auto& [text, style, expected] : cases)
        EXPECT_EQ(kansuji(text, style), expected) << utf8(text) << " " << utf8(LxName(style).toString());
    // Above the last myriad letter the digits are written plainly before it.
    const UnicodeString huge = UnicodeString(u"1").append(UnicodeString(52, u'0', 52));
    // Of the 53 digits the last 48 make twelve groups, and the five left over, 10000, stand before
    // 極.
    EXPECT_EQ(LxUtil::convertKansuji(huge, NAME_readable, NAME_kanji, u"", u""), u"一〇〇〇〇極");
    const UnicodeString hugeGrouped = LxUtil::convertKansuji(huge, NAME_grouping, NAME_kanji, u"", u"");
    EXPECT_TRUE(hugeGrouped.startsWith(u"一〇〇〇〇極")) << utf8(hugeGrouped);
}

TEST(Kansuji, Letters) {
    // Declared before the names below, so that the table is still held until they are gone.
    const pavotest::HeldNameTable held;
    EXPECT_EQ(LxUtil::convertKansuji(2500, NAME_grouping, NAME_latin, u"", u""), u"２５００");
    EXPECT_EQ(kansuji(u"10", NAME_readable, NAME_kanji, u"拾"), u"拾");
    EXPECT_EQ(kansuji(u"12345", NAME_readable, NAME_kanji, u"拾佰阡萬"), u"一萬二阡三佰四拾五");
    EXPECT_EQ(kansuji(u"305", NAME_auto, NAME_kanji), u"三〇五");
    // Any other name gives the digits in the order of its text, supplementary characters whole.
    const LxName digits(UnicodeString(u"零壹貳參肆伍陸柒捌玖"));
    EXPECT_EQ(LxUtil::convertKansuji(u"1907", NAME_EMPTY, digits, u"", u""), u"壹玖零柒");
    const LxName wide(UnicodeString(u"\U00020000\U00020001"));
    // The name supplies only two digits, so 0 and 1 come from it while 2 and 3 fall back to the
    // usual kanji. The leading zero stays, because this style writes digit by digit.
    EXPECT_EQ(LxUtil::convertKansuji(u"0123", NAME_EMPTY, wide, u"", u""), u"\U00020000\U00020001二三");
    EXPECT_EQ(LxUtil::convertKansuji(-305, NAME_readable, NAME_kanji, u"", u""), u"-三百五");
}

// 27 and 28 lie beyond the plain 26 letters, so both calls have to read the Swedish table, before
// the cleanup and after it.
TEST(FormatNumber, AlphabetsComeBackAfterCleanup) {
    EXPECT_EQ(LxUtil::formatNumber(27, u"A", LxLang("sv")), u"Å");
    LxUtil::cleanup();  // frees the alphabets; a later use builds them again instead of reading freed tables
    EXPECT_EQ(LxUtil::formatNumber(28, u"A", LxLang("sv")), u"Ä");
}
