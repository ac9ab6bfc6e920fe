/*
 * Classifies and converts single characters, mostly given as code points in an int. The predicates
 * rest on three sources: range tables searched with inRanges, ICU's character properties, and
 * direct comparisons with fixed code points. Broader tests are built from narrower ones, so a
 * change to one table or basic predicate reaches its callers too; the number and string parsers
 * also depend on the white space and hex digit tests. Nothing is stored between calls.
 */
#include <PavoCommon/foundation/LxChar.h>

#include "foundation/text/CodePointSet.h"

namespace VexoCommon {

namespace {

// Both ends of a range belong to it. The surrogates, the private use area up to U+F8FF and U+037E
// are left out, here and in NAME_CHARS.
constexpr CodePointRange NAME_START_CHARS[] = {
    {':', ':'},       {'A', 'Z'},       {'_', '_'},       {'a', 'z'},
    {0xC0, 0x2FF},    {0x370, 0x37D},   {0x37F, 0x1FFF},  {0x200C, 0x200D},
    {0x2070, 0x218F}, {0x2C00, 0x2FEF}, {0x3001, 0xD7FF}, {0xF900, 0xEFFFF},
};

// Covers everything in NAME_START_CHARS. The range from 0 to the colon holds the digits as well,
// and U+00C0 to U+037D closes the gap that the start characters leave at the combining marks.
constexpr CodePointRange NAME_CHARS[] = {
    {'-', '.'},       {'0', ':'},       {'A', 'Z'},       {'_', '_'},        {'a', 'z'},
    {0xB7, 0xB7},     {0xC0, 0x37D},    {0x37F, 0x1FFF},  {0x200C, 0x200D},  {0x203F, 0x2040},
    {0x2070, 0x218F}, {0x2C00, 0x2FEF}, {0x3001, 0xD7FF}, {0xF900, 0xEFFFF},
};

// The Windows-1252 repertoire beyond Latin-1, and U+2010.
constexpr CodePointRange HALF_CHARS[] = {
    {0x0000, 0x00FF}, {0x0152, 0x0153}, {0x0160, 0x0161}, {0x0178, 0x0178}, {0x017D, 0x017E},
    {0x0192, 0x0192}, {0x02C6, 0x02C6}, {0x02DC, 0x02DC}, {0x2010, 0x2010}, {0x2013, 0x2014},
    {0x2018, 0x201A}, {0x201C, 0x201E}, {0x2020, 0x2022}, {0x2026, 0x2026}, {0x2030, 0x2030},
    {0x2039, 0x203A}, {0x20AC, 0x20AC}, {0x2122, 0x2122},
};

// Small kana, iteration marks and the prolonged sound mark, including the half-width forms.
constexpr CodePointRange NON_STARTERS_JIS[] = {
    {0x3005, 0x3005}, {0x3041, 0x3041}, {0x3043, 0x3043}, {0x3045, 0x3045}, {0x3047, 0x3047},
    {0x3049, 0x3049}, {0x3063, 0x3063}, {0x3083, 0x3083}, {0x3085, 0x3085}, {0x3087, 0x3087},
    {0x308E, 0x308E}, {0x3095, 0x3096}, {0x309D, 0x309E}, {0x30A1, 0x30A1}, {0x30A3, 0x30A3},
    {0x30A5, 0x30A5}, {0x30A7, 0x30A7}, {0x30A9, 0x30A9}, {0x30C3, 0x30C3}, {0x30E3, 0x30E3},
    {0x30E5, 0x30E5}, {0x30E7, 0x30E7}, {0x30EE, 0x30EE}, {0x30F5, 0x30F6}, {0x30FC, 0x30FE},
    {0x31F0, 0x31FF}, {0xFF67, 0xFF70},
};

// isNoVerticalChar consults this table too, so an entry in U+2000-U+206F or U+2100-U+214F also
// changes the result there.
constexpr CodePointRange SYMBOLS_JIS[] = {
    {0x00A7, 0x00A8}, {0x00B0, 0x00B1}, {0x00B4, 0x00B4}, {0x00B6, 0x00B6}, {0x00D7, 0x00D7},
    {0x00F7, 0x00F7}, {0x2010, 0x2010}, {0x2015, 0x2015}, {0x2018, 0x2019}, {0x201C, 0x201D},
    {0x2020, 0x2021}, {0x2025, 0x2026}, {0x2030, 0x2030}, {0x2032, 0x2033}, {0x203B, 0x203B},
    {0x2103, 0x2103}, {0x2116, 0x2116}, {0x2121, 0x2121}, {0x212B, 0x212B}, {0x2160, 0x2169},
    {0x2190, 0x2193}, {0x21D2, 0x21D2}, {0x21D4, 0x21D4}, {0x2200, 0x2200}, {0x2202, 0x2203},
    {0x2207, 0x2208}, {0x220B, 0x220B}, {0x2211, 0x2211}, {0x221A, 0x221A}, {0x221D, 0x2220},
    {0x2225, 0x2225}, {0x2227, 0x222C}, {0x222E, 0x222E}, {0x2234, 0x2235}, {0x223D, 0x223D},
    {0x2252, 0x2252}, {0x2260, 0x2261}, {0x2266, 0x2267}, {0x226A, 0x226B}, {0x2282, 0x2283},
    {0x2286, 0x2287}, {0x22A5, 0x22A5}, {0x22BF, 0x22BF}, {0x2312, 0x2312}, {0x2460, 0x2473},
    {0x25A0, 0x25A1}, {0x25B2, 0x25B3}, {0x25BC, 0x25BD}, {0x25C6, 0x25C7}, {0x25CB, 0x25CB},
    {0x25CE, 0x25CF}, {0x25EF, 0x25EF}, {0x2605, 0x2606}, {0x2640, 0x2640}, {0x2642, 0x2642},
    {0x266A, 0x266A}, {0x266D, 0x266D}, {0x266F, 0x266F},
};

constexpr CodePointRange BULLETS[] = {
    {0x2022, 0x2023}, {0x2043, 0x2043}, {0x204C, 0x204D}, {0x2219, 0x2219}, {0x25D8, 0x25D8},
    {0x25E6, 0x25E6}, {0x2619, 0x2619}, {0x2765, 0x2765}, {0x2767, 0x2767}, {0x29BE, 0x29BF},
};

// Whole blocks, not just operators: the last range holds the styled mathematical letters and
// digits.
constexpr CodePointRange MATH_OPERATORS[] = {
    {0x2200, 0x22FF}, {0x27C0, 0x27FF}, {0x2980, 0x2AFF}, {0x1D400, 0x1D7FF}};

// The full-width forms of U+FF61-U+FF9F; the two sound marks become the spacing U+309B and U+309C.
constexpr char16_t ZENKAKU_KANA[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5,
    0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC,
    0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4,
    0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C,
};
// toZenkakuKana indexes the table by c - 0xFF61, so a missing entry would cause a read past its
// end. The check covers the count, not the order.
static_assert(sizeof ZENKAKU_KANA / sizeof ZENKAKU_KANA[0] == 0xFF9F - 0xFF61 + 1);

// U_GET_GC_MASK yields one bit for the character's general category, so a mask can name several
// categories at once.
bool hasCategoryIn(int c, uint32_t mask) {
    return (U_GET_GC_MASK(c) & mask) != 0;
}

// ICU has moved ")" and "]" from close punctuation (CL) to close parenthesis (CP); both close.
bool isCloseLineBreak(int c) {
    const ULineBreak lineBreak = LxChar::getLineBreak(c);
    return lineBreak == U_LB_CLOSE_PUNCTUATION || lineBreak == U_LB_CLOSE_PARENTHESIS;
}

}  // namespace

// 0xFFFF stands for "no character" and is what isHardBreakOrInvalid accepts besides real breaks.
// The result is a code unit, so for a supplementary character it is only the trail surrogate.
UChar LxChar::last(const UnicodeString& text) {
    return text.isEmpty() ? 0xFFFF : text[text.length() - 1];
}

UChar32 LxChar::last32(const UnicodeString& text) {
    if (text.isEmpty()) return 0xFFFF;
    // char32At joins a surrogate pair even when the index points at its second half.
    return text.char32At(text.length() - 1);
}

bool LxChar::isWhitespace(const UnicodeString& text) {
    return !text.isEmpty() && isEmptyOrWhitespace(text);
}

// Empty text passes here but not in the isWhitespace overload for strings. Testing code units is
// enough, since no white space character lies outside the BMP.
bool LxChar::isEmptyOrWhitespace(const UnicodeString& text) {
    for (int32_t i = 0; i < text.length(); ++i)
        if (!isWhitespace(static_cast<int>(text[i]))) return false;
    return true;
}

bool LxChar::isValidChar(int c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Stricter than isValidChar in one area: of the controls U+007F to U+009F only U+0085 passes.
bool LxChar::isValidChar11(int c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0x7E) || c == 0x85 ||
           (c >= 0xA0 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Form feed is not included, unlike in isCssWhitespace. parseNumber and parseHexNum skip leading
// characters by this test.
bool LxChar::isWhitespace(int c) {
    return c == 0x9 || c == 0xA || c == 0xD || c == 0x20;
}
bool LxChar::isNameStartChar(int c) {
    return inRanges(NAME_START_CHARS, c);
}
bool LxChar::isNameChar(int c) {
    return inRanges(NAME_CHARS, c);
}
bool LxChar::isNCNameStartChar(int c) {
    return c != ':' && isNameStartChar(c);
}
bool LxChar::isNCNameChar(int c) {
    return c != ':' && isNameChar(c);
}
bool LxChar::isCssWhitespace(int c) {
    return c == 0x9 || c == 0xA || c == 0xC || c == 0xD || c == 0x20;
}
bool LxChar::isCssNewline(int c) {
    return c == 0xA || c == 0xC || c == 0xD;
}

bool LxChar::isMIMETokenChar(int c) {
    if (c < 0x21 || c > 0x7E) return false;
    // The loop also visits the literal's terminating zero, which the test of special passes over.
    for (const char special : "()<>@,;:\\\"/[]?=")
        if (special && c == special) return false;
    return true;
}

bool LxChar::isHexDigit(int c) {
    return isAsciiDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// Expects a hex digit. The low four bits of A and a are both 1, so subtracting 1 and adding 10
// serves both cases: F is 0x46, 0x45 & 15 is 5, and the result is 15.
int LxChar::hex2dig(int c) {
    return c <= '9' ? c - '0' : ((c - 1) & 15) + 10;
}

// Uses the Alphabetic property, which is wider than the letter categories of isLetter: the Roman
// numeral U+2160 passes here but not there.
bool LxChar::isAlphabetic(int c) {
    return u_isUAlphabetic(c);
}

UEastAsianWidth LxChar::getEastAsianWidth(int c) {
    return static_cast<UEastAsianWidth>(u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH));
}

UCharCategory LxChar::getCategory(int c) {
    return static_cast<UCharCategory>(u_getIntPropertyValue(c, UCHAR_GENERAL_CATEGORY));
}

ULineBreak LxChar::getLineBreak(int c) {
    return static_cast<ULineBreak>(u_getIntPropertyValue(c, UCHAR_LINE_BREAK));
}

bool LxChar::isLetter(int c) {
    return hasCategoryIn(c, U_GC_L_MASK);
}
bool LxChar::isPunct(int c) {
    return hasCategoryIn(c, U_GC_P_MASK);
}
bool LxChar::isPunct(UCharCategory category) {
    return (U_MASK(category) & U_GC_P_MASK) != 0;
}
bool LxChar::isSymbol(int c) {
    return hasCategoryIn(c, U_GC_S_MASK);
}
bool LxChar::isUndefined(int c) {
    return !u_isdefined(c);
}

// Judges one code point by category alone, without its neighbours: U+0301, U+200D and a line feed
// all give false.
bool LxChar::isGraphemeCluster(int c) {
    return !hasCategoryIn(c, U_GC_MN_MASK | U_GC_ME_MASK | U_GC_MC_MASK | U_GC_CC_MASK | U_GC_CF_MASK);
}

bool LxChar::isSpaceChar(int c) {
    return c == 0x20 || c == 0xA0;
}
bool LxChar::isSpaceChar2(int c) {
    return isWhitespace(c) || c == 0xA0;
}
// The ideographic space U+3000 is not among them.
bool LxChar::isFixedWidthSpaceChar(int c) {
    return (c >= 0x2000 && c <= 0x200A) || c == 0x205F;
}
// A carriage return does not count as a hard break.
bool LxChar::isHardBreak(int c) {
    return c == 0xA || c == 0xC || c == 0x2028 || c == 0x2029;
}
// last and last32 return 0xFFFF for empty text, so empty text passes like a break.
bool LxChar::isHardBreakOrInvalid(int c) {
    return isHardBreak(c) || c == 0xFFFF;
}
bool LxChar::isJoiningChar(int c) {
    return c == 0x200D || c == 0x2060;
}
bool LxChar::isHyphen(int c) {
    return c == 0x2D || c == 0xAD || c == 0x2010 || c == 0x2011;
}

bool LxChar::isZeroWidthControlCode(int c) {
    // The soft hyphen is a format character that u_iscntrl would accept, so it has to be excluded
    // first.
    if (c == 0xAD) return false;
    // Variation selectors are nonspacing marks, which u_isgraph accepts, so they must be caught
    // before that test.
    if (isVariationSelectorCharacter(c) || isIdeographicVariationSelectorCharacter(c)) return true;
    if (u_iscntrl(c)) return true;
    // A tab never gets this far, because u_iscntrl has already claimed it. What passes both tests,
    // such as unassigned code points and lone surrogates, counts as zero width.
    if (u_isgraph(c) || u_isblank(c)) return false;
    return true;
}

// Adds the characters whose width depends on context, which isZenkaku leaves out.
bool LxChar::isZenkakuAmbiguous(UEastAsianWidth width) {
    return width == U_EA_AMBIGUOUS || isZenkaku(width);
}

bool LxChar::isZenkaku(UEastAsianWidth width) {
    return width == U_EA_FULLWIDTH || width == U_EA_WIDE;
}
bool LxChar::isZenkaku(int c) {
    return isZenkaku(getEastAsianWidth(c));
}
// Only the explicit half-width class counts. The letter A is classed as narrow, so it fails here
// but passes isHankakuChar.
bool LxChar::isHankaku(UEastAsianWidth width) {
    return width == U_EA_HALFWIDTH;
}
bool LxChar::isHankaku(int c) {
    return isHankaku(getEastAsianWidth(c));
}
bool LxChar::isHankakuChar(int c) {
    return c < 0x80 || isHankakuKana(c);
}
bool LxChar::isHankakuKana(int c) {
    return c >= 0xFF61 && c <= 0xFF9F;
}

// The full-width forms repeat printable ASCII at a fixed distance: A, 0x41, becomes 0xFF21. The
// space is left alone because U+3000 does not lie at that distance.
UChar LxChar::toZenkaku(UChar c) {
    return c >= 0x21 && c <= 0x7E ? static_cast<UChar>(c + 0xFEE0) : c;
}

// Maps one unit to one unit, so a sound mark is not merged with its kana: U+FF76 U+FF9E becomes
// U+30AB U+309B.
UChar LxChar::toZenkakuKana(UChar c) {
    return isHankakuKana(c) ? ZENKAKU_KANA[c - 0xFF61] : c;
}

bool LxChar::isHalf(int c) {
    return inRanges(HALF_CHARS, c);
}

// The opening quotes U+2018 and U+201C have the line break class for quotation marks, not open
// punctuation, and so are named one by one.
bool LxChar::isOpenParenEtc(int c) {
    return (isPunct(c) && getLineBreak(c) == U_LB_OPEN_PUNCTUATION) || c == 0x2018 || c == 0x201C;
}

// The ideographic comma and full stop have the close punctuation class and pass as well. The
// closing quotes are listed for the same reason as the opening ones above.
bool LxChar::isCloseParenEtc(int c) {
    return (isPunct(c) && isCloseLineBreak(c)) || c == 0x2019 || c == 0x201D;
}

bool LxChar::isZenkakuMidDotEtc(int c) {
    return c == 0x30FB || c == 0xFF1A || c == 0xFF1B;
}
bool LxChar::isHalfPunct(int c) {
    return isOpenParenEtc(c) || isCloseParenEtc(c) || isZenkakuMidDotEtc(c);
}
bool LxChar::isFullStopChar(int c) {
    return c == 0x3002 || c == 0xFF0E;
}

bool LxChar::isHangingPunctuationEndChar(int c) {
    return c == 0x3001 || c == 0x3002 || c == 0xFF0C || c == 0xFF0E;
}

bool LxChar::isNonStarterJIS(int c) {
    return inRanges(NON_STARTERS_JIS, c);
}
bool LxChar::isSymbolJIS(int c) {
    return inRanges(SYMBOLS_JIS, c);
}

bool LxChar::isNoVerticalChar(int c) {
    if (c < 0x2000) return true;
    // Supplementary characters end up here as well and give false.
    if (c >= 0xFF00) return (c >= 0xFF1C && c <= 0xFF1E) || (c >= 0xFF60 && c <= 0xFF9F);
    if ((c >= 0x2000 && c <= 0x206F) || (c >= 0x2100 && c <= 0x214F)) {
        // These four quotes are in SYMBOLS_JIS, so they must be answered before the lookup, which
        // would give false. By that lookup U+2026 gives false and U+2013 true.
        if (c == 0x2018 || c == 0x2019 || c == 0x201C || c == 0x201D) return true;
        return !isSymbolJIS(c);
    }
    return isArrow(c);
}

// The order of the pair matters. Dashes and leaders hold together only with their own kind, and
// the upper halves U+3033 and U+3034 only with the lower half U+3035 after them.
bool LxChar::isNonSeparateChars(int c1, int c2) {
    switch (c1) {
        case 0x2014:
        case 0x2015:
        case 0x2024:
        case 0x2025:
        case 0x2026: return c2 == c1;
        case 0x3033:
        case 0x3034: return c2 == 0x3035;
        default: return false;
    }
}

bool LxChar::isBullet(int c) {
    return inRanges(BULLETS, c);
}

// The two sets of Arabic digits are taken out of what isArabic accepts.
bool LxChar::isArabicScript(int c) {
    return isArabic(c) && !(c >= 0x0660 && c <= 0x0669) && !(c >= 0x06F0 && c <= 0x06F9);
}

bool LxChar::isMathOperator(int c) {
    return inRanges(MATH_OPERATORS, c);
}

// Bytes beyond the length that b0 announces are not examined, so a caller may pass anything there.
// E3 81 82 gives 0x3000 | 0x40 | 0x02 = U+3042. A missing continuation byte or an unusable lead
// byte gives U+FFFD.
UChar32 LxChar::UTF8toUChar32(unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3) {
    auto isContinuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    if (b0 < 0x80) return b0;
    if (!isContinuation(b1)) return 0xFFFD;
    if ((b0 & 0xE0) == 0xC0) return ((b0 & 0x1F) << 6) | (b1 & 0x3F);
    if (!isContinuation(b2)) return 0xFFFD;
    if ((b0 & 0xF0) == 0xE0) return ((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
    if (!isContinuation(b3) || (b0 & 0xF8) != 0xF0) return 0xFFFD;
    return ((b0 & 0x07) << 18) | ((b1 & 0x3F) << 12) | ((b2 & 0x3F) << 6) | (b3 & 0x3F);
}

// u1 matters only after a lead surrogate: D835 DC00 gives U+1D400, and a lead without its trail
// gives U+FFFD.
UChar32 LxChar::UTF16toUChar32(UChar u0, UChar u1) {
    if (!U16_IS_LEAD(u0)) return u0;
    if (!U16_IS_TRAIL(u1)) return 0xFFFD;
    return U16_GET_SUPPLEMENTARY(u0, u1);
}

}  // namespace VexoCommon
