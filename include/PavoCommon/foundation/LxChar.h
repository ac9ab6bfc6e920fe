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
    static bool isNameChar(int c);
    /// The name classes without ":".
    static bool isNCNameStartChar(int c);
    static bool isNCNameChar(int c);
    static bool isCssWhitespace(int c);
    static bool isCssNewline(int c);
    /// A visible ASCII character that is none of the MIME specials of RFC 2045.
    static bool isMIMETokenChar(int c);

    // ASCII.

    static bool isAsciiDigit(int c) { return c >= '0' && c <= '9'; }
    static bool isAsciiDigitNonzero(int c) { return c >= '1' && c <= '9'; }
    static bool isAsciiLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    static bool isHexDigit(int c);
    /// The value of a hexadecimal digit; defined for hexadecimal digits only.
    static int hex2dig(int c);

    // Unicode properties, as ICU reads them.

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
    static bool isUndefined(int c);
    /// The character begins a new grapheme cluster: it is no mark, control or format character.
    static bool isGraphemeCluster(int c);

    // Spaces, breaks and joiners.

    static bool isSpaceChar(int c);
    static bool isSpaceChar2(int c);
    static bool isFixedWidthSpaceChar(int c);
    static bool isHardBreak(int c);
    /// A hard break, or 0xFFFF.
    static bool isHardBreakOrInvalid(int c);
    static bool isJoiningChar(int c);
    static bool isHyphen(int c);
    /// A character that takes no width: controls, format characters and variation selectors, but
    /// not the soft hyphen.
    static bool isZeroWidthControlCode(int c);

    // East Asian width: zenkaku (full-width) and hankaku (half-width) forms.

    static bool isZenkakuAmbiguous(UEastAsianWidth width);
    static bool isZenkaku(UEastAsianWidth width);
    static bool isZenkaku(int c);
    /// Half-width only; narrow is not hankaku.
    static bool isHankaku(UEastAsianWidth width);
    static bool isHankaku(int c);
    static bool isHankakuChar(int c);
    static bool isHankakuKana(int c);
    /// U+0021-U+007E moved to U+FF01-U+FF5E; every other code unit unchanged.
    static UChar toZenkaku(UChar c);
    /// The full-width form of a half-width katakana or mark U+FF61-U+FF9F; other code units are
    /// returned unchanged.
    static UChar toZenkakuKana(UChar c);
    /// Latin-1 and the rest of the Windows-1252 repertoire, and U+2010.
    static bool isHalf(int c);

    // Punctuation classes of Japanese line composition.

    static bool isOpenParenEtc(int c);
    static bool isCloseParenEtc(int c);
    static bool isZenkakuMidDotEtc(int c);
    static bool isHalfPunct(int c);
    static bool isFullStopChar(int c);
    static bool isHangingPunctuationEndChar(int c);
    static bool isNonStarterJIS(int c);
    static bool isSymbolJIS(int c);
    /// A character that is not set upright in vertical text.
    static bool isNoVerticalChar(int c);
    /// c1 and c2 may not be separated by a line break (a doubled dash or ellipsis, and the
    /// vertical kana repeat marks).
    static bool isNonSeparateChars(int c1, int c2);
    static bool isBullet(int c);

    // Scripts and blocks.

    static bool isArabic(int c) { return c >= 0x0600 && c <= 0x06FF; }
    /// The Arabic block without its two sets of digits.
    static bool isArabicScript(int c);
    static bool isHebrewScript(int c) { return c >= 0x0590 && c <= 0x05FF; }
    static bool isDevanagariScript(int c) { return c >= 0x0900 && c <= 0x097F; }
    /// The private use area of the first plane.
    static bool isPUA(int c) { return c >= 0xE000 && c <= 0xF8FF; }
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
