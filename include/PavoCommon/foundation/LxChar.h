// LxChar, the library's character predicates: XML, CSS and ASCII classes, Unicode properties, spaces
// and breaks, East Asian width, Japanese composition classes, script ranges, and decoding.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <unicode/uchar.h>

namespace VexoCommon {

/// Character predicates, all static and free of state; any thread may call them. Code points are
/// passed as int (ICU's UChar32); every range named below is inclusive.
class PAVO_EXPORT LxChar {
public:
    // Strings.

    /// The last code unit, 0xFFFF for an empty text.
    static UChar last(const UnicodeString& text);
    /// The last code point (a trailing surrogate pair joined, an unpaired surrogate as it is),
    /// 0xFFFF for an empty text.
    static UChar32 last32(const UnicodeString& text);
    /// A text that is not empty and holds only tab, line feed, carriage return and space.
    static bool isWhitespace(const UnicodeString& text);
    /// The same, but true for the empty text too.
    static bool isEmptyOrWhitespace(const UnicodeString& text);

    // XML and CSS classes.

    /// The XML 1.0 Char production.
    static bool isValidChar(int c);
    /// The XML 1.1 Char production without its restricted characters.
    static bool isValidChar11(int c);
    /// Tab, line feed, carriage return and space.
    static bool isWhitespace(int c);
    /// XML NameStartChar, taken in whole ranges (U+00D7, U+00F7 and U+F900-U+EFFFF included).
    static bool isNameStartChar(int c);
    /// XML NameChar: NameStartChar, "-", ".", digits, U+00B7, U+0300-U+036F and U+203F-U+2040.
    static bool isNameChar(int c);
    /// The name classes without ":".
    static bool isNCNameStartChar(int c);
    static bool isNCNameChar(int c);
    /// Tab, line feed, form feed, carriage return and space.
    static bool isCssWhitespace(int c);
    /// Line feed, form feed and carriage return.
    static bool isCssNewline(int c);
    /// A visible ASCII character that is none of the MIME specials of RFC 2045.
    static bool isMIMETokenChar(int c);

    // ASCII: "0"-"9", "1"-"9", "A"-"Z" and "a"-"z", and the hexadecimal digits.

    static bool isAsciiDigit(int c) { return c >= '0' && c <= '9'; }
    static bool isAsciiDigitNonzero(int c) { return c >= '1' && c <= '9'; }
    static bool isAsciiLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    static bool isHexDigit(int c);
    /// The value of a hexadecimal digit; defined for hexadecimal digits only.
    static int hex2dig(int c);

    // Unicode properties, as ICU reads them: Alphabetic, East Asian width, general category and
    // line break class.

    static bool isAlphabetic(int c);
    static UEastAsianWidth getEastAsianWidth(int c);
    static UCharCategory getCategory(int c);
    static ULineBreak getLineBreak(int c);
    /// General category Lu, Ll, Lt, Lm or Lo.
    static bool isLetter(int c);
    /// General category Pd, Ps, Pe, Pc, Po, Pi or Pf.
    static bool isPunct(int c);
    static bool isPunct(UCharCategory category);
    /// General category Sm, Sc, Sk or So.
    static bool isSymbol(int c);
    /// Not assigned in ICU's Unicode version.
    static bool isUndefined(int c);
    /// The character begins a new grapheme cluster: it is no mark, control or format character.
    static bool isGraphemeCluster(int c);

    // Spaces, breaks and joiners.

    /// Space and no-break space.
    static bool isSpaceChar(int c);
    /// Tab, line feed, carriage return, space and no-break space.
    static bool isSpaceChar2(int c);
    /// U+2000-U+200A and U+205F.
    static bool isFixedWidthSpaceChar(int c);
    /// Line feed, form feed, line and paragraph separator.
    static bool isHardBreak(int c);
    /// A hard break, or 0xFFFF.
    static bool isHardBreakOrInvalid(int c);
    /// Zero-width joiner and word joiner.
    static bool isJoiningChar(int c);
    /// Hyphen-minus, soft hyphen, hyphen and non-breaking hyphen.
    static bool isHyphen(int c);
    /// A character that takes no width: controls, format characters and variation selectors, but
    /// not the soft hyphen.
    static bool isZeroWidthControlCode(int c);

    // East Asian width: zenkaku (full-width) and hankaku (half-width) forms.

    /// Ambiguous, full-width or wide.
    static bool isZenkakuAmbiguous(UEastAsianWidth width);
    /// Full-width or wide; the second form reads the width of c.
    static bool isZenkaku(UEastAsianWidth width);
    static bool isZenkaku(int c);
    /// Half-width only; narrow is not hankaku.
    static bool isHankaku(UEastAsianWidth width);
    static bool isHankaku(int c);
    /// Below U+0080, or a half-width katakana U+FF61-U+FF9F.
    static bool isHankakuChar(int c);
    /// U+FF61-U+FF9F.
    static bool isHankakuKana(int c);
    /// U+0021-U+007E moved to U+FF01-U+FF5E; every other code unit unchanged.
    static UChar toZenkaku(UChar c);
    /// The full-width form of a half-width katakana or mark U+FF61-U+FF9F; other code units are
    /// returned unchanged.
    static UChar toZenkakuKana(UChar c);
    /// Latin-1 and the rest of the Windows-1252 repertoire, and U+2010.
    static bool isHalf(int c);

    // Punctuation classes of Japanese line composition.

    /// Punctuation of the line break class OP, and the opening quotes U+2018 and U+201C.
    static bool isOpenParenEtc(int c);
    /// Punctuation of the class CL (or CP, which newer ICU gives ")" and "]"), and the closing
    /// quotes U+2019 and U+201D.
    static bool isCloseParenEtc(int c);
    /// U+30FB, U+FF1A and U+FF1B.
    static bool isZenkakuMidDotEtc(int c);
    /// Opening, closing or middle-dot punctuation as above.
    static bool isHalfPunct(int c);
    /// U+3002 and U+FF0E.
    static bool isFullStopChar(int c);
    /// The ideographic and full-width commas and full stops.
    static bool isHangingPunctuationEndChar(int c);
    /// The small kana, iteration and prolonged-sound marks that may not begin a line in JIS
    /// composition.
    static bool isNonStarterJIS(int c);
    /// The symbols of the JIS X 0208 set: §, °, ±, ×, ÷, quotes and daggers, arrows, and the
    /// mathematical, geometric and musical signs.
    static bool isSymbolJIS(int c);
    /// A character that is not set upright in vertical text.
    static bool isNoVerticalChar(int c);
    /// c1 and c2 may not be separated by a line break (a doubled dash or ellipsis, and the
    /// vertical kana repeat marks).
    static bool isNonSeparateChars(int c1, int c2);
    /// The bullet characters (U+2022, U+2023, U+2043, U+2219, U+25E6 and their kin).
    static bool isBullet(int c);

    // Scripts and blocks: the Arabic, Hebrew and Devanagari blocks, the private use area, the
    // mathematical operators, arrows, tone letters and variation selectors.

    static bool isArabic(int c) { return c >= 0x0600 && c <= 0x06FF; }
    /// The Arabic block without its two sets of digits.
    static bool isArabicScript(int c);
    static bool isHebrewScript(int c) { return c >= 0x0590 && c <= 0x05FF; }
    static bool isDevanagariScript(int c) { return c >= 0x0900 && c <= 0x097F; }
    /// The private use area of the first plane.
    static bool isPUA(int c) { return c >= 0xE000 && c <= 0xF8FF; }
    /// U+2200-U+22FF, U+27C0-U+27FF, U+2980-U+2AFF and U+1D400-U+1D7FF.
    static bool isMathOperator(int c);
    static bool isArrow(int c) { return c >= 0x2190 && c <= 0x21FF; }
    static bool isToneLetters(int c) { return c >= 0x02E5 && c <= 0x02E9; }
    static bool isVariationSelectorCharacter(int c) { return c >= 0xFE00 && c <= 0xFE0F; }
    static bool isIdeographicVariationSelectorCharacter(int c) { return c >= 0xE0100 && c <= 0xE01EF; }

    // Decoding.

    /// The code point of a UTF-8 sequence that starts with b0 (the caller passes the three bytes
    /// that follow, whatever they are), or U+FFFD when the continuation bytes are missing.
    /// Overlong forms, surrogates and values above U+10FFFF are not rejected.
    static UChar32 UTF8toUChar32(unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3);
    /// The code point of u0 and, when u0 is a high surrogate, u1; U+FFFD for a high surrogate
    /// without its low one.
    static UChar32 UTF16toUChar32(UChar u0, UChar u1);
};

}  // namespace VexoCommon
