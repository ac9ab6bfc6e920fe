/*
 * Writes a number in the style that a format token such as "1", "a", "I" or "甲" asks for. The
 * formatter splits the format into prefix, token and suffix, then tries decimal digits, the
 * sexagenary cycle, tokens of one letter and finally the remaining forms. The first form that
 * recognises the token decides the result. A number outside the range of its numeral system is
 * printed in decimal between the same prefix and suffix. Language alphabets come from the shared
 * tables in Alphabets.cpp; all other state lives for one call.
 */
#include <PavoCommon/foundation/LxChar.h>
#include <PavoCommon/foundation/LxUtil.h>

#include "foundation/numbers/Alphabets.h"
#include "foundation/numbers/NumberText.h"
#include "foundation/numbers/Numerals.h"

#include <unicode/uchar.h>

#include <climits>

namespace VexoCommon {

namespace {

// Fixed alphabets, in counting order.
constexpr char16_t ARABIC_LETTERS[] = u"أبتثجحخدذرزسشصضطظعغفقكلمنهوي";
// Ten stems and twelve branches: each list is an alphabet of its own, and the two together form
// the sexagenary cycle.
constexpr char16_t HEAVENLY_STEMS[] = u"甲乙丙丁戊己庚辛壬癸";
constexpr char16_t EARTHLY_BRANCHES[] = u"子丑寅卯辰巳午未申酉戌亥";
constexpr char16_t HIRAGANA_GOJUON[] =
    u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん";
constexpr char16_t HIRAGANA_IROHA[] =
    u"いろはにほへとちりぬるをわかよたれそつねならむうゐのおくやまけふこえてあさきゆめみしゑひもせす";
constexpr char16_t KATAKANA_GOJUON[] =
    u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン";
constexpr char16_t KATAKANA_IROHA[] =
    u"イロハニホヘトチリヌルヲワカヨタレソツネナラムウヰノオクヤマケフコエテアサキユメミシヱヒモセス";
constexpr char16_t HALFWIDTH_KATAKANA_GOJUON[] = u"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜｦﾝ";
constexpr char16_t HALFWIDTH_KATAKANA_IROHA[] = u"ｲﾛﾊﾆﾎﾍﾄﾁﾘﾇﾙｦﾜｶﾖﾀﾚｿﾂﾈﾅﾗﾑｳﾉｵｸﾔﾏｹﾌｺｴﾃｱｻｷﾕﾒﾐｼﾋﾓｾｽ";
constexpr char16_t HANGUL_JAMO[] = u"ㄱㄴㄷㄹㅁㅂㅅㅇㅈㅊㅋㅌㅍㅎ";
constexpr char16_t HANGUL_SYLLABLES[] = u"가나다라마바사아자차카타파하";
// Indexed by the value of the digit, so zero must come first. The entries 0 and 1 also serve to
// recognise the token.
constexpr char16_t CJK_DIGIT_WORDS[] = u"〇一二三四五六七八九";
constexpr char16_t HANGUL_DIGIT_WORDS[] = u"영일이삼사오육칠팔구";
constexpr char16_t HANGUL_ZERO = u'영';
constexpr char16_t ARABIC_INDIC_ZERO = 0x0660;

// The largest numbers that the numeral systems write; larger ones are printed in decimal. The
// lower-case Roman sets lack the letters of 5000 and 10000.
constexpr int ROMAN_UPPER_MAX = 39999;
// In subtractive notation 4000 needs the letter of 5000, so a set without it ends at 3999. In the
// same way the upper-case sets end before 40000, which needs a letter of 50000.
constexpr int ROMAN_LOWER_MAX = 3999;
constexpr int ARMENIAN_MAX = 99999999;
constexpr int GEORGIAN_MAX = 19999;
constexpr int TAMIL_MAX = 9999;
constexpr char16_t HEBREW_ZERO[] = u"אפס";
constexpr char16_t HEBREW_TWO_THOUSAND[] = u"אלפיים";
constexpr char16_t SEXAGENARY_TOKEN[] = u"甲子";

// A zero marks a letter that the set lacks. The maximum passed along with a set must keep numbers
// away from those entries.
constexpr RomanLetters ROMAN_ASCII_UPPER = {u'I', u'V', u'X', u'L', u'C', u'D', u'M', 0x2181, 0x2182, 0, 0};
constexpr RomanLetters ROMAN_ASCII_LOWER = {u'i', u'v', u'x', u'l', u'c', u'd', u'm', 0, 0, 0, 0};
constexpr RomanLetters ROMAN_FULLWIDTH_UPPER = {0xFF29, 0xFF36, 0xFF38, 0xFF2C, 0xFF23, 0xFF24,
                                                0xFF2D, 0x2181, 0x2182, 0,      0};
constexpr RomanLetters ROMAN_FULLWIDTH_LOWER = {0xFF49, 0xFF56, 0xFF58, 0xFF4C, 0xFF43, 0xFF44,
                                                0xFF4D, 0,      0,      0,      0};
constexpr RomanLetters ROMAN_NUMERAL_FORMS_UPPER = {0x2160, 0x2164, 0x2169, 0x216C, 0x216D, 0x216E,
                                                    0x216F, 0x2181, 0x2182, 0,      0};
constexpr RomanLetters ROMAN_NUMERAL_FORMS_LOWER = {0x2170, 0x2174, 0x2179, 0x217C, 0x217D, 0x217E,
                                                    0x217F, 0,      0,      0,      0};

// The digit one of each decimal digit set; its digit zero is the code point below.
constexpr UChar DECIMAL_DIGIT_ONES[] = {0x0031, 0x0661, 0x06F1, 0x0967, 0x09E7, 0x0A67,
                                        0x0AE7, 0x0B67, 0x0C67, 0x0CE7, 0x0D67, 0x0E51,
                                        0x0ED1, 0x0F21, 0x1041, 0x17E1, 0x1811, 0xFF11};

template <std::size_t N>
constexpr int letterCount(const char16_t (&)[N]) {
    // Leaves out the terminating null that the array size includes.
    return static_cast<int>(N - 1);
}

bool isDecimalDigitOne(UChar c) {
    for (const UChar one : DECIMAL_DIGIT_ONES)
        if (c == one) return true;
    return false;
}

// A code unit of the format token: a letter or digit, a Roman numeral form, and the two numerals
// that ICU counts as neither: Ethiopic one and the ideographic zero.
bool isTokenChar(UChar c) {
    return u_isalnum(c) || (c >= 0x2160 && c <= 0x2183) || c == 0x1369 || c == 0x3007;
}

// Each ASCII digit of text replaced by digits[d]; a minus sign stays as it is.
UnicodeString substituteDigits(const UnicodeString& text, const char16_t* digits) {
    // One unit replaces one unit, so the length and the positions hold while the loop runs.
    UnicodeString result(text);
    for (int32_t i = 0; i < result.length(); ++i)
        if (LxChar::isAsciiDigit(result[i])) result.setCharAt(i, digits[result[i] - u'0']);
    return result;
}

// The ten digits of a set are consecutive: with zero 0x0660, "7" becomes 0x0667.
UnicodeString substituteDigitRange(const UnicodeString& text, UChar zero) {
    char16_t digits[10];
    for (int d = 0; d < 10; ++d) digits[d] = static_cast<char16_t>(zero + d);
    return substituteDigits(text, digits);
}

// Made for a single format() call. It keeps references to the caller's format, separator and
// language, so it must not outlive them.
class NumberFormatter {
public:
    NumberFormatter(int number, const UnicodeString& format, const UnicodeString& separator, int groupingSize,
                    const LxLang& lang)
        : m_number(number),
          m_format(format),
          m_separator(separator),
          m_groupingSize(groupingSize),
          m_lang(lang) {
        // Only the first run of token characters is the token: "(01) " splits into "(", "01" and
        // ") ", while "1.1" has the token "1" and the suffix ".1".
        int32_t start = 0;
        while (start < format.length() && !isTokenChar(format[start])) ++start;
        int32_t end = start;
        while (end < format.length() && isTokenChar(format[end])) ++end;
        // The three parts are read-only views of the format's buffer, not copies.
        m_prefix = format.tempSubString(0, start);
        m_token = format.tempSubString(start, end - start);
        m_suffix = format.tempSubString(end);
        m_width = m_token.length();
        // A format without a token, such as "**", leaves both at 0, which matches no known letter.
        m_first = m_width ? m_token[0] : 0;
        m_last = m_width ? m_token[m_width - 1] : 0;
    }

    UnicodeString format() {
        if (m_format.isEmpty() || m_format == u"1") return grouped(paddedDecimal(m_number, 0));
        // Accepts a lone digit one, or a token that starts with the zero and ends with the one of
        // the same set, such as "01" or "001". The token's width goes along as the padding width.
        if (isDecimalDigitOne(m_last) && (m_width == 1 || m_first == m_last - 1))
            return wrap(grouped(substituteDigitRange(paddedDecimal(m_number, m_width), m_last - 1)));
        // This must come before formatOtherToken(), which would take the two wide letters for an
        // alphabet of two.
        if (m_token == SEXAGENARY_TOKEN) {
            // Stems repeat every 10 and branches every 12, so a pair returns only after 60. Number
            // 13 takes stem index 2 and branch index 0: 丙子.
            if (m_number < 1 || m_number > 60) return decimalFallback();
            UnicodeString cycle;
            cycle.append(HEAVENLY_STEMS[(m_number - 1) % 10]).append(EARTHLY_BRANCHES[(m_number - 1) % 12]);
            return wrap(cycle);
        }
        if (m_width == 1) {
            UnicodeString text;
            // An unknown letter may still be a digit word such as 一, so it goes on to
            // formatOtherToken(); an out-of-range number does not.
            switch (formatOneLetterToken(text)) {
                case OneLetter::WRITTEN: return wrap(text);
                case OneLetter::OUT_OF_RANGE: return decimalFallback();
                case OneLetter::UNKNOWN: break;
            }
        }
        return formatOtherToken();
    }

private:
    UnicodeString grouped(const UnicodeString& text) const {
        return insertGrouping(text, m_separator, m_groupingSize);
    }
    UnicodeString wrap(const UnicodeString& text) const {
        // Copying the prefix first gives the result a buffer of its own, apart from the caller's
        // format.
        return UnicodeString(m_prefix).append(text).append(m_suffix);
    }
    // For example, 0 in the format "(I)" becomes "(0)".
    UnicodeString decimalFallback() const { return wrap(grouped(paddedDecimal(m_number, 0))); }

    bool inRange(int low, int high) const { return m_number >= low && m_number <= high; }

    // Letters count from 1, so zero and negative numbers return false and end up in decimal.
    template <std::size_t N>
    bool alphabetic(UnicodeString& out, const char16_t (&letters)[N]) const {
        if (m_number < 1) return false;
        toAlphabetic(out, m_number, letters, letterCount(letters));
        return true;
    }

    bool alphabeticOver(UnicodeString& out, const UnicodeString& letters) const {
        if (m_number < 1) return false;
        // The length is passed because the buffer need not end with a null: formatOtherToken()
        // passes the token, a view into the format.
        toAlphabetic(out, m_number, letters.getBuffer(), letters.length());
        return true;
    }

    // precomposed is the code point of one in the block of Roman numeral forms, or 0 for sets made
    // of Latin letters.
    bool roman(UnicodeString& out, const RomanLetters& letters, int high, UChar precomposed) const {
        if (!inRange(1, high)) return false;
        toRoman(out, m_number, letters, precomposed);
        return true;
    }

    // "A" and "a": the alphabet of the language in any of the three scripts, else A to Z.
    bool languageAlphabet(UnicodeString& out, bool upper) const {
        if (m_number < 1) return false;
        if (!m_lang.isNullLang()) {
            // The first script that has an alphabet for the language wins: "A" with "ru" counts in
            // Cyrillic letters. For "de" no upper-case alphabet exists, so "A" falls through to
            // the plain range from A.
            for (const AlphabetScript script : {ALPHABET_LATIN, ALPHABET_GREEK, ALPHABET_CYRILLIC})
                if (const UnicodeString* letters = findLanguageAlphabet(script, upper, m_lang))
                    return alphabeticOver(out, *letters);
        }
        toAlphabeticRange(out, m_number, m_first);
        return true;
    }

    // Greek and Cyrillic tokens: the language's alphabet of that script, else that of defaultLanguage.
    bool scriptAlphabet(UnicodeString& out, AlphabetScript script, bool upper,
                        const char* defaultLanguage) const {
        if (m_number < 1) return false;
        const UnicodeString* letters =
            m_lang.isNullLang() ? nullptr : findLanguageAlphabet(script, upper, m_lang);
        // The default must exist in both cases, because the pointer is used below without a check.
        // "el" and "ru" do; a new default needs a row in LANGUAGE_ALPHABETS.
        if (!letters) letters = findLanguageAlphabet(script, upper, LxLang(defaultLanguage));
        return alphabeticOver(out, *letters);
    }

    // What a token of one code unit did: wrote its numeral, or found the number outside its range,
    // or is none of the known letters.
    enum class OneLetter { WRITTEN, OUT_OF_RANGE, UNKNOWN };

    static OneLetter written(bool inRange) { return inRange ? OneLetter::WRITTEN : OneLetter::OUT_OF_RANGE; }

    // Expects a token of exactly one code unit, so m_first is the whole token. A new letter needs
    // a case here and, if its numerals have a limit, a range check that returns false.
    OneLetter formatOneLetterToken(UnicodeString& out) const {
        switch (m_first) {
            case u'A': return written(languageAlphabet(out, true));
            case u'a': return written(languageAlphabet(out, false));
            case u'I': return written(roman(out, ROMAN_ASCII_UPPER, ROMAN_UPPER_MAX, 0));
            case u'i': return written(roman(out, ROMAN_ASCII_LOWER, ROMAN_LOWER_MAX, 0));
            case 0x2160: return written(roman(out, ROMAN_NUMERAL_FORMS_UPPER, ROMAN_UPPER_MAX, 0x2160));
            case 0x2170: return written(roman(out, ROMAN_NUMERAL_FORMS_LOWER, ROMAN_LOWER_MAX, 0x2170));
            case 0xFF29: return written(roman(out, ROMAN_FULLWIDTH_UPPER, ROMAN_UPPER_MAX, 0));
            case 0xFF49: return written(roman(out, ROMAN_FULLWIDTH_LOWER, ROMAN_LOWER_MAX, 0));
            // Upper and lower case share one call, as m_first is also the start of the range.
            case 0xFF21:
            case 0xFF41: return written(letterRange(out));
            case 0x0391: return written(scriptAlphabet(out, ALPHABET_GREEK, true, "el"));
            case 0x03B1: return written(scriptAlphabet(out, ALPHABET_GREEK, false, "el"));
            case 0x0410: return written(scriptAlphabet(out, ALPHABET_CYRILLIC, true, "ru"));
            case 0x0430: return written(scriptAlphabet(out, ALPHABET_CYRILLIC, false, "ru"));
            case 0x0531:
            case 0x0561: return written(armenian(out));
            case 0x05D0: return written(hebrew(out));
            case 0x0623: return written(arabic(out));
            case 0x0710:
                return written(numeral(out, 1, INT_MAX, [](UnicodeString& o, int n) { toSyriac(o, n, 0); }));
            case 0x0BE7: return written(numeral(out, 1, TAMIL_MAX, toTamil));
            case 0x10D0: return written(numeral(out, 1, GEORGIAN_MAX, toGeorgian));
            case 0x1369:
                return written(
                    numeral(out, 1, INT_MAX, [](UnicodeString& o, int n) { toEthiopic(o, n, true); }));
            case 0x3042: return written(alphabetic(out, HIRAGANA_GOJUON));
            case 0x3044: return written(alphabetic(out, HIRAGANA_IROHA));
            case 0x30A2: return written(alphabetic(out, KATAKANA_GOJUON));
            case 0x30A4: return written(alphabetic(out, KATAKANA_IROHA));
            case 0xFF71: return written(alphabetic(out, HALFWIDTH_KATAKANA_GOJUON));
            case 0xFF72: return written(alphabetic(out, HALFWIDTH_KATAKANA_IROHA));
            case 0x3131: return written(hangul(out, HANGUL_JAMO));
            case 0xAC00: return written(hangul(out, HANGUL_SYLLABLES));
            case 0x5B50: return written(alphabetic(out, EARTHLY_BRANCHES));
            case 0x7532: return written(alphabetic(out, HEAVENLY_STEMS));
            default: return OneLetter::UNKNOWN;
        }
    }

    // The 26 code points from the token on (the full-width Latin letters).
    bool letterRange(UnicodeString& out) const {
        if (m_number < 1) return false;
        toAlphabeticRange(out, m_number, m_first);
        return true;
    }

    bool armenian(UnicodeString& out) const {
        return numeral(out, 1, ARMENIAN_MAX,
                       [upper = m_first == 0x0531](UnicodeString& o, int n) { toArmenian(o, n, upper); });
    }

    // The Arabic letters count from 1; 0 is the Arabic-Indic zero.
    bool arabic(UnicodeString& out) const {
        // Negative numbers also take this path; alphabetic() refuses them and they are printed in
        // decimal.
        if (m_number != 0) return alphabetic(out, ARABIC_LETTERS);
        out.append(ARABIC_INDIC_ZERO);
        return true;
    }

    // An additive numeral system, for numbers from low to high.
    template <class Write>
    bool numeral(UnicodeString& out, int low, int high, Write write) const {
        // The writer is called only for numbers in range, so it need not handle others itself.
        if (!inRange(low, high)) return false;
        write(out, m_number);
        return true;
    }

    bool hebrew(UnicodeString& out) const {
        if (m_number < 0) return false;
        if (m_number == 0) {
            out.append(HEBREW_ZERO);
        } else if (m_number % 1000000 == 2000) {
            if (m_number >= 1000000) {
                toHebrew(out, m_number / 1000000, 2);
                out.append(u' ');
            }
            out.append(HEBREW_TWO_THOUSAND);
        } else {
            toHebrew(out, m_number, 0);
        }
        return true;
    }

    template <std::size_t N>
    bool hangul(UnicodeString& out, const char16_t (&letters)[N]) const {
        // Negative numbers print as this zero word too, so a Hangul token does not reach the
        // decimal fallback.
        if (m_number < 1) {
            out.append(HANGUL_ZERO);
            return true;
        }
        return alphabetic(out, letters);
    }

    UnicodeString formatOtherToken() const {
        // Positional digits rather than a spoken number: with the token "一", 105 becomes 一〇五. "〇一"
        // also passes its width for padding.
        if (m_last == CJK_DIGIT_WORDS[1] && (m_width == 1 || m_first == CJK_DIGIT_WORDS[0]))
            return wrap(grouped(substituteDigits(paddedDecimal(m_number, m_width), CJK_DIGIT_WORDS)));
        if (m_last == HANGUL_DIGIT_WORDS[1] && (m_width == 1 || m_first == HANGUL_DIGIT_WORDS[0]))
            return wrap(grouped(substituteDigits(paddedDecimal(m_number, m_width), HANGUL_DIGIT_WORDS)));
        // Tested before the wide-letter alphabet, so a wide letter written twice counts by
        // repetition and not as an alphabet of one repeated letter.
        if (isRepeatedSymbol()) {
            // A copy: the label must not share the caller's format, which may change or go.
            if (m_number >= 1 && m_number <= m_format.length()) return UnicodeString(m_format, 0, m_number);
            // Past the length of the format, and below 1, one symbol and the decimal number
            // follow: "**" gives "*" and "**" for 1 and 2, then "*3".
            return UnicodeString(m_format[0]).append(grouped(paddedDecimal(m_number, 0)));
        }
        // A wide token of two or more units is its own alphabet: "甲乙丙" writes 2 as 乙. The test for
        // a positive number stands here because the result of alphabeticOver() is not looked at.
        if (m_width >= 2 && LxChar::isZenkaku(LxChar::getEastAsianWidth(m_first)) && m_number > 0) {
            UnicodeString text;
            alphabeticOver(text, m_token);
            return wrap(text);
        }
        return decimalFallback();
    }

    // A format of one code unit repeated, such as "**", counts by repetition.
    bool isRepeatedSymbol() const {
        // Counting code points keeps a single symbol stored as a surrogate pair from passing as
        // two. Unequal ends of the token already rule out a repeated symbol.
        if (m_format.countChar32() < 2 || m_first != m_last) return false;
        for (int32_t i = 1; i < m_format.length(); ++i)
            if (m_format[i] != m_format[0]) return false;
        return true;
    }

    const int m_number;
    const UnicodeString& m_format;
    const UnicodeString& m_separator;
    const int m_groupingSize;
    const LxLang& m_lang;
    UnicodeString m_prefix, m_token, m_suffix;
    int32_t m_width;
    UChar m_first, m_last;
};

}  // namespace

// letterValue has no effect on the result; the token and the language alone choose the numbering.
UnicodeString LxUtil::formatNumber(int number, const UnicodeString& format,
                                   const UnicodeString& groupingSeparator, int groupingSize,
                                   const LxLang& lang, LxNameEnum /*letterValue*/) {
    return NumberFormatter(number, format, groupingSeparator, groupingSize, lang).format();
}

// Formats without grouping: the separator is empty and the group size is 0.
UnicodeString LxUtil::formatNumber(int number, const UnicodeString& format, const LxLang& lang) {
    return formatNumber(number, format, UnicodeString(), 0, lang, NAME_auto);
}

}  // namespace VexoCommon
