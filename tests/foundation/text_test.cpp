// Character classes, scripts and languages.
#include <PavoCommon/foundation/Foundation.h>

#include <gtest/gtest.h>

#include "foundation/HeldNameTable.h"
#include "support/TestSupport.h"

#include <string>

using namespace VexoCommon;
using pavotest::utf8;

namespace {

// The value is an int because some cases lie beyond 16 bits, or even beyond the last code point.
struct CharCase {
    int c;
    bool expected;
};

// The int parameter in the pointer type selects the character overload where a predicate such as
// isPunct also accepts an ICU category.
void expectAll(bool (*predicate)(int), std::initializer_list<CharCase> cases, const char* name) {
    for (const auto& [c, expected] : cases)
        EXPECT_EQ(predicate(c), expected) << name << " of U+" << std::hex << c;
}

}  // namespace

TEST(Char, LastCodeUnitAndCodePoint) {
    // An empty text has no last character, and both functions report that as 0xFFFF, which is not
    // a valid character.
    EXPECT_EQ(LxChar::last(UnicodeString()), 0xFFFF);
    EXPECT_EQ(LxChar::last32(UnicodeString()), 0xFFFF);
    const UnicodeString withPair = UnicodeString(u"a").append(static_cast<UChar32>(0x1F600));
    // U+1F600 is stored as D83D DE00: last gives only the second unit, while last32 joins the
    // pair.
    EXPECT_EQ(LxChar::last(withPair), 0xDE00);
    EXPECT_EQ(LxChar::last32(withPair), 0x1F600);
    // A surrogate without its partner comes back unchanged, whether it is a trailing or a leading
    // one.
    EXPECT_EQ(LxChar::last32(UnicodeString(u"a\xDE00")), 0xDE00);
    EXPECT_EQ(LxChar::last32(UnicodeString(u"\xD83D")), 0xD83D);
}

TEST(Char, WhitespaceTexts) {
    // Empty text is not whitespace by itself; callers that want both use isEmptyOrWhitespace.
    EXPECT_FALSE(LxChar::isWhitespace(UnicodeString()));
    EXPECT_TRUE(LxChar::isEmptyOrWhitespace(UnicodeString()));
    EXPECT_TRUE(LxChar::isWhitespace(UnicodeString(u" \t\r\n")));
    // Only the four XML whitespace characters count, and form feed is not among them.
    EXPECT_FALSE(LxChar::isWhitespace(UnicodeString(u"\f")));
    EXPECT_FALSE(LxChar::isEmptyOrWhitespace(UnicodeString(u"\f")));
    EXPECT_FALSE(LxChar::isEmptyOrWhitespace(UnicodeString(u"  x ")));
}

TEST(Char, XmlNameAndCharClasses) {
    // The set is wider than the XML grammar's: U+00D7, U+00F7 and 0xFFFF are accepted. It ends at
    // 0xEFFFF.
    expectAll(LxChar::isNameStartChar,
              {{0xD7, true},
               {0xF7, true},
               {0x2FF0, false},
               {0xB7, false},
               {':', true},
               {'-', false},
               {0xFFFF, true},
               {0xEFFFF, true},
               {0xF0000, false},
               {0x3000, false}},
              "isNameStartChar");
    // Middle dot, hyphen and digits may continue a name but not start it.
    expectAll(LxChar::isNameChar,
              {{0xB7, true}, {':', true}, {'-', true}, {'9', true}, {0x2040, true}, {' ', false}},
              "isNameChar");
    // The NCName variants exclude the colon, which separates prefix and local part in XML
    // namespaces.
    expectAll(LxChar::isNCNameChar, {{':', false}, {'a', true}, {0x0300, true}}, "isNCNameChar");
    expectAll(LxChar::isNCNameStartChar, {{':', false}, {'_', true}, {'1', false}}, "isNCNameStartChar");
    // XML 1.1 allows U+0085 as a line end but not its neighbour 0x84 or 0x7F, whereas the 1.0
    // check below accepts 0x7F.
    expectAll(LxChar::isValidChar11, {{0x85, true}, {0x84, false}, {0x7F, false}, {0xA0, true}},
              "isValidChar11");
    expectAll(LxChar::isValidChar,
              {{0xFFFE, false}, {0x7F, true}, {0x8, false}, {0x10FFFF, true}, {0x110000, false}},
              "isValidChar");
    // A MIME token excludes spaces, controls and the separators of header syntax, such as '/', ']'
    // and '='.
    expectAll(LxChar::isMIMETokenChar,
              {{'a', true},
               {'!', true},
               {'~', true},
               {'/', false},
               {'"', false},
               {' ', false},
               {']', false},
               {'=', false},
               {0x7F, false}},
              "isMIMETokenChar");
}

TEST(Char, HexDigits) {
    const std::pair<int, int> digits[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15}};
    for (const auto& [c, value] : digits) {
        EXPECT_TRUE(LxChar::isHexDigit(c));
        EXPECT_EQ(LxChar::hex2dig(c), value) << static_cast<char>(c);
    }
    EXPECT_FALSE(LxChar::isHexDigit('g'));
}

TEST(Char, ZenkakuAndHankaku) {
    // Printable ASCII moves up by 0xFEE0: 0x41 becomes 0xFF21 and 0x7E becomes 0xFF5E. The space
    // is left as it is.
    EXPECT_EQ(LxChar::toZenkaku(u'A'), 0xFF21);
    EXPECT_EQ(LxChar::toZenkaku(u' '), u' ');
    EXPECT_EQ(LxChar::toZenkaku(u'~'), 0xFF5E);
    // Half-width kana follow no single offset: 0xFF61 goes to 0x3002 but 0xFF71 to 0x30A2. The two
    // sound marks become the spacing forms, not the combining ones.
    EXPECT_EQ(LxChar::toZenkakuKana(0xFF61), 0x3002);
    EXPECT_EQ(LxChar::toZenkakuKana(0xFF71), 0x30A2);
    EXPECT_EQ(LxChar::toZenkakuKana(0xFF9E), 0x309B);
    EXPECT_EQ(LxChar::toZenkakuKana(0xFF9F), 0x309C);
    EXPECT_FALSE(LxChar::isHankaku('A'));  // narrow, not half-width
    EXPECT_TRUE(LxChar::isHankaku(0xFF71));
    // These calls pass an ICU width class instead of a character. Ambiguous is kept apart from
    // full width, because the script decides it, as LxScript::isZenkakuScript shows.
    EXPECT_TRUE(LxChar::isZenkakuAmbiguous(U_EA_AMBIGUOUS));
    EXPECT_FALSE(LxChar::isZenkaku(U_EA_AMBIGUOUS));
    EXPECT_TRUE(LxChar::isZenkaku(0x3042));
    // The range ends at 0xFF; above it single characters qualify, so U+2010 does while U+2011 does
    // not.
    expectAll(LxChar::isHalf,
              {{0x80, true}, {0xFF, true}, {0x100, false}, {0x20AC, true}, {0x2010, true}, {0x2011, false}},
              "isHalf");
}

TEST(Char, CloseParenthesesCountWhateverIcuCallsThem) {
    // ICU spreads these over several categories: ')' is closing punctuation, U+2019 final
    // punctuation. The explicit element type is needed because the list mixes char and int.
    for (const int c : std::initializer_list<int>{')', ']', '}', 0x3009, 0xFF09, 0x2019, 0x201D})
        EXPECT_TRUE(LxChar::isCloseParenEtc(c)) << std::hex << c;
    for (const int c : std::initializer_list<int>{'(', '[', 0x3008, 0x2018, 0x201C})
        EXPECT_TRUE(LxChar::isOpenParenEtc(c)) << std::hex << c;
    EXPECT_FALSE(LxChar::isCloseParenEtc('('));
    EXPECT_FALSE(LxChar::isOpenParenEtc('a'));
    EXPECT_TRUE(LxChar::isHalfPunct(0x30FB));
}

TEST(Char, JapaneseCompositionClasses) {
    // Close neighbours differ, such as U+2100 and U+2103 or U+FF0C and U+FF1D, so the answer
    // cannot be taken from the block alone.
    expectAll(LxChar::isNoVerticalChar,
              {{'A', true},
               {0x2018, true},
               {0x2026, false},
               {0x2192, true},
               {0x3042, false},
               {0xFF0C, false},
               {0xFF70, true},
               {0xFF1D, true},
               {0x2103, false},
               {0x2100, true}},
              "isNoVerticalChar");
    // U+2169 and U+216A mark the end of the accepted Roman numerals; the sharp sign U+266F is in,
    // the natural sign U+266E is not.
    expectAll(LxChar::isSymbolJIS,
              {{0xA7, true}, {0x2169, true}, {0x216A, false}, {0x266F, true}, {0x266E, false}},
              "isSymbolJIS");
    // Small kana such as U+3041 are non-starters, while their full-size partners such as U+3042
    // are not.
    expectAll(LxChar::isNonStarterJIS,
              {{0x3041, true}, {0x3042, false}, {0x31F5, true}, {0xFF70, true}, {0xFF71, false}},
              "isNonStarterJIS");
    expectAll(LxChar::isBullet, {{0x2022, true}, {0x2023, true}, {0x2024, false}, {0x29BF, true}},
              "isBullet");
    // Leaders stick together only when both are the same character. U+3033 and U+3035 are the
    // upper and lower halves of one vertical repeat mark, so they pair in that order only.
    EXPECT_TRUE(LxChar::isNonSeparateChars(0x2026, 0x2026));
    EXPECT_FALSE(LxChar::isNonSeparateChars(0x2026, 0x2025));
    EXPECT_TRUE(LxChar::isNonSeparateChars(0x3033, 0x3035));
    EXPECT_FALSE(LxChar::isNonSeparateChars(0x3035, 0x3035));
}

TEST(Char, ZeroWidthControlCodes) {
    // The soft hyphen is left out although Unicode files it as a format character, while the
    // control code 0x7 is included.
    expectAll(LxChar::isZeroWidthControlCode,
              {{0xAD, false},
               {0x200B, true},
               {0xFE0F, true},
               {0xE0100, true},
               {'a', false},
               {' ', false},
               {0x7, true}},
              "isZeroWidthControlCode");
}

TEST(Char, UnicodePropertiesAndSpaces) {
    EXPECT_EQ(LxChar::getCategory('a'), U_LOWERCASE_LETTER);
    EXPECT_EQ(LxChar::getLineBreak(0x3002), U_LB_CLOSE_PUNCTUATION);
    EXPECT_EQ(LxChar::getEastAsianWidth(0x3042), U_EA_WIDE);
    expectAll(LxChar::isLetter, {{'a', true}, {0x3042, true}, {'1', false}, {0x02B0, true}}, "isLetter");
    expectAll(LxChar::isPunct, {{'-', true}, {'(', true}, {0xBF, true}, {'+', false}}, "isPunct");
    // These pass an ICU category, which selects another overload; read as characters, the same
    // numbers would be control codes.
    EXPECT_TRUE(LxChar::isPunct(U_INITIAL_PUNCTUATION));
    EXPECT_FALSE(LxChar::isPunct(U_MATH_SYMBOL));
    // The first four cases cover the four Unicode symbol categories in turn: math, currency,
    // modifier and other.
    expectAll(LxChar::isSymbol, {{'+', true}, {'$', true}, {'^', true}, {0x2600, true}, {'a', false}},
              "isSymbol");
    // True only for a character that can begin a cluster: combining marks and the zero-width
    // joiner attach to what precedes them.
    expectAll(LxChar::isGraphemeCluster, {{'a', true}, {0x0301, false}, {0x200D, false}, {0x0903, false}},
              "isGraphemeCluster");
    expectAll(LxChar::isUndefined, {{0x0378, true}, {'a', false}}, "isUndefined");
    // U+0345 is a combining mark that has the Alphabetic property, so a test by letter category
    // would miss it.
    expectAll(LxChar::isAlphabetic, {{0x0345, true}, {'1', false}}, "isAlphabetic");
    expectAll(LxChar::isSpaceChar2, {{0xA0, true}, {'\t', true}, {'\f', false}}, "isSpaceChar2");
    expectAll(LxChar::isHardBreakOrInvalid, {{'\f', true}, {0xFFFF, true}, {'\r', false}},
              "isHardBreakOrInvalid");
    // The range stops at U+200A, since U+200B has no width.
    expectAll(LxChar::isFixedWidthSpaceChar,
              {{0x2000, true}, {0x200A, true}, {0x200B, false}, {0x205F, true}}, "isFixedWidthSpaceChar");
    expectAll(LxChar::isHyphen, {{0xAD, true}, {0x2011, true}, {0x2012, false}}, "isHyphen");
}

TEST(Char, ScriptRanges) {
    // Arabic digits belong to isArabic but not to isArabicScript, which accepts letters such as
    // U+0627.
    EXPECT_TRUE(LxChar::isArabic(0x0665));
    EXPECT_FALSE(LxChar::isArabicScript(0x0665));
    EXPECT_FALSE(LxChar::isArabicScript(0x06F5));
    EXPECT_TRUE(LxChar::isArabicScript(0x0627));
    EXPECT_TRUE(LxChar::isMathOperator(0x1D400));
    EXPECT_FALSE(LxChar::isMathOperator(0x2300));
}

TEST(Char, DecodesUtf8AndUtf16) {
    // The first byte decides how many bytes are read, so the 0xFF fillers after an ASCII byte are
    // ignored.
    EXPECT_EQ(LxChar::UTF8toUChar32('A', 0xFF, 0xFF, 0xFF), 'A');
    EXPECT_EQ(LxChar::UTF8toUChar32(0xE3, 0x81, 0x82, 0x00), 0x3042);
    // A byte that cannot continue the sequence yields the replacement character U+FFFD, and so
    // does 0xF8 below, which cannot begin one.
    EXPECT_EQ(LxChar::UTF8toUChar32(0xC3, 0x41, 0, 0), 0xFFFD);
    EXPECT_EQ(LxChar::UTF8toUChar32(0xC3, 0xA9, 0, 0), 0xE9);
    EXPECT_EQ(LxChar::UTF8toUChar32(0xF0, 0x9F, 0x98, 0x80), 0x1F600);
    EXPECT_EQ(LxChar::UTF8toUChar32(0xF0, 0x9F, 0x98, 0x41), 0xFFFD);
    EXPECT_EQ(LxChar::UTF8toUChar32(0xF8, 0x80, 0x80, 0x80), 0xFFFD);
    // 0xD83D adds 0x3D * 0x400 = 0xF400 and 0xDE00 adds 0x200; with the base of 0x10000 that makes
    // 0x1F600.
    EXPECT_EQ(LxChar::UTF16toUChar32(0xD83D, 0xDE00), 0x1F600);
    EXPECT_EQ(LxChar::UTF16toUChar32(0xD83D, u'A'), 0xFFFD);
    // A trailing surrogate in first place is returned as it is, unlike a leading one without its
    // partner.
    EXPECT_EQ(LxChar::UTF16toUChar32(0xDE00, u'A'), 0xDE00);
}

TEST(Script, FromTextsAndNames) {
    const pavotest::HeldNameTable held;
    // No argument, an empty text and an empty name give three different results: common, automatic
    // and unset.
    EXPECT_EQ(LxScript().getUScriptCode(), USCRIPT_COMMON);
    EXPECT_EQ(LxScript(UnicodeString()).getUScriptCode(), SCRIPT_AUTO);
    EXPECT_EQ(LxScript(LxName()).getUScriptCode(), SCRIPT_UNSET);
    // For Chinese the region decides, and zh without one means simplified. chi-TW succeeds only if
    // the old code is normalised first.
    const std::pair<const char16_t*, int> texts[] = {
        {u"zh-TW", USCRIPT_TRADITIONAL_HAN},
        {u"zh-HK", USCRIPT_TRADITIONAL_HAN},
        {u"zh", USCRIPT_SIMPLIFIED_HAN},
        {u"zh-CN", USCRIPT_SIMPLIFIED_HAN},
        {u"ja-JP", SCRIPT_JAPANESE},
        {u"ko-KR", SCRIPT_KOREAN},
        {u"auto", SCRIPT_AUTO},
        {u"none", SCRIPT_NONE},
        {u"Math", SCRIPT_MATH},
        {u"Hira", USCRIPT_HIRAGANA},
        {u"Latn", USCRIPT_LATIN},
        {u"Cyrl", USCRIPT_CYRILLIC},
        {u"Latf", USCRIPT_LATIN_FRAKTUR},
        {u"chi-TW", USCRIPT_TRADITIONAL_HAN},
        {u"no-such-script", SCRIPT_UNSET},
    };
    for (const auto& [text, expected] : texts)
        EXPECT_EQ(LxScript(UnicodeString(text)).getUScriptCode(), expected) << utf8(text);
    // The route matters for Latf: as a name it gives plain Latin, as a text above it gives
    // Fraktur.
    const std::pair<LxNameEnum, int> names[] = {
        {NAME_Latf, USCRIPT_LATIN}, {NAME_zho_TWN, USCRIPT_TRADITIONAL_HAN}, {NAME_jpn, SCRIPT_JAPANESE},
        {NAME_kor, SCRIPT_KOREAN},  {NAME_Qaai, USCRIPT_INHERITED},          {NAME_none, SCRIPT_NONE},
    };
    for (const auto& [name, expected] : names)
        EXPECT_EQ(LxScript(LxName(name)).getUScriptCode(), expected) << utf8(LxName(name).toString());
    // A name that is not in the table goes through its text.
    EXPECT_EQ(LxScript(LxName(UnicodeString(u"ja-JP"))).getUScriptCode(), SCRIPT_JAPANESE);
}

TEST(Script, CodesAndNames) {
    const pavotest::HeldNameTable held;
    EXPECT_TRUE(LxScript(SCRIPT_AUTO).getScriptCode().isEmpty());
    EXPECT_EQ(LxScript(SCRIPT_KOREAN).getScriptCode(), NAME_Hang);
    // toString gives the four-letter code, such as Latn, while getScriptName may give a readable
    // name, such as Latin; for Japanese it is Jpan.
    EXPECT_EQ(LxScript(SCRIPT_JAPANESE).getScriptName(), u"Jpan");
    EXPECT_EQ(LxScript(USCRIPT_LATIN).toString(), u"Latn");
    EXPECT_EQ(LxScript(USCRIPT_KATAKANA_OR_HIRAGANA).toString(), u"Hrkt");
    EXPECT_EQ(LxScript(USCRIPT_ARMENIAN).toString(), u"Armn");  // from ICU
    EXPECT_EQ(LxScript(USCRIPT_LATIN).getScriptName(), u"Latin");
    // Hangul has a sample letter of its own, its first syllable U+AC00; Armenian gets a plain A.
    EXPECT_EQ(LxScript(USCRIPT_HANGUL).getA(), 0xAC00);
    EXPECT_EQ(LxScript(USCRIPT_ARMENIAN).getA(), u'A');
}

TEST(Script, OfCharactersAndTexts) {
    EXPECT_EQ(LxScript::getScript(0xB5), USCRIPT_LATIN);
    EXPECT_EQ(LxScript::getScript(0x30FC), USCRIPT_KATAKANA_OR_HIRAGANA);
    EXPECT_EQ(LxScript::getScript(0x2211), SCRIPT_MATH);
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(LxScript::getScript(0x0665), uscript_getScript(0x0665, &status));
    // Of U+00A0-U+00BF exactly these signs are Latin by the library's rule; the rest is ICU's.
    const std::u16string latinSigns = u"¢£¤¥§¨©ª®¯´µ¸º";
    for (char16_t c = 0xA0; c <= 0xBF; ++c) {
        // ICU functions do nothing when the status already holds an error, so it is reset for each
        // character.
        status = U_ZERO_ERROR;
        const int expected =
            latinSigns.find(c) != std::u16string::npos ? USCRIPT_LATIN : uscript_getScript(c, &status);
        EXPECT_EQ(LxScript::getScript(c), expected) << std::hex << int(c);
    }
    // The first character does not settle the script: Hiragana prevails over the Latin letters
    // before it, yet a leading math sign prevails over a later letter.
    EXPECT_EQ(LxScript::getScriptFromText(UnicodeString(u"abc\u3042")), USCRIPT_HIRAGANA);
    EXPECT_EQ(LxScript::getScriptFromText(UnicodeString(u"abc")), USCRIPT_LATIN);
    EXPECT_EQ(LxScript::getScriptFromText(UnicodeString(u"123")), USCRIPT_COMMON);
    EXPECT_EQ(LxScript::getScriptFromText(UnicodeString(u"\u2211x")), SCRIPT_MATH);
    EXPECT_EQ(LxScript::getScriptFromText(UnicodeString()), USCRIPT_COMMON);
    // A supplementary character counts as one: U+20000 is Han.
    EXPECT_EQ(LxScript::getScriptFromText(UnicodeString(u"a\U00020000")), USCRIPT_HAN);
}

TEST(Script, CompositionQuestions) {
    // Korean counts as CJK but is not justified like it, whereas Bopomofo is both.
    EXPECT_FALSE(LxScript(SCRIPT_KOREAN).isCJKJustify(true));
    EXPECT_FALSE(LxScript(USCRIPT_HANGUL).isCJKJustify(false));
    EXPECT_TRUE(LxScript(SCRIPT_KOREAN).isCJK());
    EXPECT_TRUE(LxScript(USCRIPT_BOPOMOFO).isCJKJustify(false));
    EXPECT_TRUE(LxScript(SCRIPT_AUTO).isCJKorAuto());
    EXPECT_TRUE(LxScript(USCRIPT_TIBETAN).isHangingBaseline());
    // The half-width comma U+FF64 hangs in traditional Chinese but not in Japanese, while the full
    // stop U+3002 hangs in Japanese but not in Korean.
    EXPECT_TRUE(LxScript(USCRIPT_TRADITIONAL_HAN).isHangingEndChar(0xFF64));
    EXPECT_FALSE(LxScript(SCRIPT_JAPANESE).isHangingEndChar(0xFF64));
    EXPECT_TRUE(LxScript(SCRIPT_JAPANESE).isHangingEndChar(0x3002));
    EXPECT_FALSE(LxScript(SCRIPT_KOREAN).isHangingEndChar(0x3002));
    EXPECT_TRUE(LxScript(USCRIPT_LATIN).isHangingEndChar(','));
    EXPECT_TRUE(LxScript(USCRIPT_LATIN).isHangingLastChar(')'));
    EXPECT_TRUE(LxScript(USCRIPT_LATIN).isHangingLastChar(']'));
    EXPECT_FALSE(LxScript(USCRIPT_LATIN).isHangingLastChar('a'));
    // Beside closing punctuation, exactly the quotes, comma, hyphens and full stop hang at the end.
    const std::u16string hangingLast = u"\"',-.\u00AD\u2010";
    // Sweeping the whole range also catches characters that hang without being listed. Because the
    // expectation calls isCloseParenEtc, a change to that class changes what must hang here.
    for (char16_t c = 0x20; c <= 0x2100; ++c) {
        const bool expected = hangingLast.find(c) != std::u16string::npos || LxChar::isCloseParenEtc(c);
        EXPECT_EQ(LxScript(USCRIPT_LATIN).isHangingLastChar(c), expected) << std::hex << int(c);
    }
    EXPECT_TRUE(LxScript(USCRIPT_LATIN).isHangingStartChar('('));
    EXPECT_TRUE(LxScript(USCRIPT_LATIN).isHangingStartChar(0x2022));
    EXPECT_FALSE(LxScript(USCRIPT_LATIN).isHangingStartChar(')'));
    // Ambiguous-width characters are full-width in CJK scripts, unless they are Latin letters.
    EXPECT_TRUE(LxScript(SCRIPT_JAPANESE).isZenkakuScript(0x25CB));
    EXPECT_FALSE(LxScript(USCRIPT_LATIN).isZenkakuScript(0x25CB));
    // U+00E9 has ambiguous width, but as a Latin letter it stays narrow even in Japanese.
    EXPECT_FALSE(LxScript(SCRIPT_JAPANESE).isZenkakuScript(0xE9));
    // Wide by its own width class, so the script makes no difference.
    EXPECT_TRUE(LxScript(USCRIPT_LATIN).isZenkakuScript(0x3042));
    EXPECT_FALSE(LxScript(SCRIPT_JAPANESE).isZenkakuScript('a'));
}

TEST(Lang, NormalisesBibliographicCodes) {
    const pavotest::HeldNameTable held;
    // The second column is not literal output. Both sides pass through icu::Locale, which turns
    // '-' into '_' and lower-cases the language, so en-US meets en_US and GER meets ger.
    const std::pair<const char16_t*, const char16_t*> tags[] = {
        {u"ger-DE", u"deu-DE"}, {u"chi", u"zho"},     {u"fre_FR", u"fra_FR"}, {u"jav", u"jaw"},
        {u"jpn", u"jpn"},       {u"en-US", u"en_US"}, {u"germ", u"germ"},     {u"GER", u"ger"},
    };
    for (const auto& [tag, expected] : tags) {
        // ICU writes its canonical form; the tags it receives are what the table shows.
        EXPECT_EQ(UnicodeString(LxLang(UnicodeString(tag)).getName(), -1, US_INV),
                  UnicodeString(icu::Locale(pavotest::utf8(expected).c_str()).getName(), -1, US_INV))
            << utf8(tag);
    }
    // ICU itself shortens the terminology code.
    EXPECT_EQ(LxLang("ger-DE").getLanguage(), u"de");
    EXPECT_EQ(LxLang("ger-DE").getCountry(), u"DE");
}

TEST(Lang, NullLanguagesAndCountries) {
    const pavotest::HeldNameTable held;
    EXPECT_TRUE(LxLang(UnicodeString(u"none")).isNullLang());
    EXPECT_TRUE(LxLang(NAME_none).isNullLang());
    EXPECT_TRUE(LxLang().isNullLang());
    // "none" as the country means no country, so the text has no hyphen either.
    const LxLang english(UnicodeString(u"en"), UnicodeString(u"none"));
    EXPECT_EQ(english.getLanguage(), u"en");
    EXPECT_TRUE(english.getCountry().isEmpty());
    EXPECT_EQ(english.toString(), u"en");
    // The language part is normalised here too: ger becomes deu, which ICU shortens to de.
    EXPECT_EQ(LxLang(UnicodeString(u"ger"), UnicodeString(u"AT")).toString(), u"de-AT");
    EXPECT_EQ(LxLang(NAME_ja).getLanguage(), u"ja");
}

TEST(Lang, TextsAndOrder) {
    const pavotest::HeldNameTable held;
    const LxLang us("en-US");
    EXPECT_EQ(us.toString(), u"en-US");
    // Only the language takes its three-letter form here; the three-letter country has to be asked
    // for separately.
    EXPECT_EQ(us.toISO3String(), u"eng-US");
    EXPECT_EQ(us.getISO3Country(), u"USA");
    EXPECT_EQ(us.getLanguageName().toString(), u"eng");
    EXPECT_EQ(us.getLCID(), 0x0409u);
    EXPECT_TRUE(LxLang("de") < LxLang("en"));
    // A language sorts before the same language with a country, and equal values are not less than
    // each other, as ordered containers require.
    EXPECT_TRUE(LxLang("en") < LxLang("en-US"));
    EXPECT_FALSE(LxLang("en-US") < LxLang("en-US"));
    EXPECT_FALSE(LxLang("en-US") < LxLang("en"));
    EXPECT_TRUE(LxLang("en-US") == LxLang("en_US"));
    EXPECT_TRUE(LxLang("en-US") != LxLang("en-GB"));
    EXPECT_EQ(LxLang("ja-JP").toScript().getUScriptCode(), SCRIPT_JAPANESE);
    EXPECT_EQ(LxLang("zh-TW").toScript().getUScriptCode(), USCRIPT_TRADITIONAL_HAN);
}

TEST(Lang, DefaultLocale) {
    // The default locale belongs to the whole process, so it is put back at the end. The checks
    // use EXPECT because a failing ASSERT would return before that and leave later tests with the
    // wrong locale.
    const icu::Locale saved = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale::getJapan(), status);
    EXPECT_TRUE(LxLang::isDefaultLocaleJapanese());
    EXPECT_FALSE(LxLang::isDefaultLocaleEnglish());
    EXPECT_EQ(LxLang::getDefaultLocale().toString(), u"ja-JP");
    icu::Locale::setDefault(icu::Locale::getUS(), status);
    EXPECT_TRUE(LxLang::isDefaultLocaleEnglish());
    icu::Locale::setDefault(saved, status);
}
