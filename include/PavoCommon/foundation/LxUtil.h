// LxUtil: numbers to text and back, quoting, Base64, encoding names, calendar days, and number
// formatting in the numbering systems of many languages.
#pragma once

#include <PavoCommon/foundation/LxLang.h>
#include <PavoCommon/foundation/LxName.h>

#include <cstdint>
#include <istream>
#include <ostream>

namespace VexoCommon {

/// Static helpers that work on their arguments alone, may run on any thread and throw nothing of
/// their own (allocation failure apart): bad input gives a result that says so (0 with the end
/// pointer at the start, a bogus string, an empty text). formatNumber builds its alphabet tables
/// once, under the library-wide lock. Printing and reading numbers never depends on the process's
/// C or C++ locale.
class PAVO_EXPORT LxUtil {
public:
    /// How a string is delimited and escaped; the bits combine.
    enum QuoteMode : int {
        QUOTE_DOUBLE = 1,       ///< the double quote may delimit the string
        QUOTE_SINGLE = 2,       ///< the single quote may delimit the string
        QUOTE_DOUBLED = 4,      ///< a delimiter inside the string is written twice
        QUOTE_CSS_ESCAPES = 8,  ///< CSS backslash escapes
        QUOTE_U_ESCAPES = 16,   ///< backslash, "u" and four hexadecimal digits
    };

    // Numbers to text.

    /// Decimal, "-" for negatives.
    static UnicodeString toString(int value);
    static UnicodeString toString(std::int64_t value);
    /// The same for the other 64-bit type of this platform, so that literals like 1LL resolve.
    static UnicodeString toString(long long value) { return toString(static_cast<std::int64_t>(value)); }
    /// Six significant digits in fixed or exponent form, as C's "%g" writes them in the C locale.
    static UnicodeString toString(double value);

    /// Rounds halves away from zero; saturates at the ends of int; NaN gives 0.
    static int roundToInteger(double value);
    static int roundToInteger(float value);
    /// The quiet NaN, and the test for a NaN (which compares unequal to everything, itself too).
    static double getNaN();
    static float getNaNf();
    static bool isNaN(double value);
    static bool isNaN(float value);

    // Reading numbers from zero-terminated UTF-16 text.

    /// Reads optional white space, a sign, and digits with an optional fraction (no exponent).
    /// end (when given) is set behind the number, or to text when there is none, in which case the
    /// result is 0. hasFraction (when given) tells whether a "." was read. A sign and integer
    /// digits of 97 characters or more are not read at all; fraction digits beyond that length
    /// are passed over.
    static double parseNumber(const UChar* text, const UChar** end = nullptr, bool* hasFraction = nullptr);
    /// Reads optional white space and up to maxDigits hexadecimal digits (below 1: no limit). end
    /// (when given) is set behind the digits, or behind the white space when there is none, in
    /// which case the result is 0. Values above 0xFFFFFFFF give 0xFFFFFFFF.
    static unsigned int parseHexNum(const UChar* text, const UChar** end, int maxDigits);

    // Quoting.

    /// text delimited and escaped as mode says; see QuoteMode.
    static UnicodeString quoteString(const UnicodeString& text, QuoteMode mode);
    /// The trimmed text read as one string of mode; a bogus string when it is not one.
    static UnicodeString unquoteString(const UnicodeString& text, QuoteMode mode);
    /// Reads one string of mode after optional white space; end (when given) is set behind it. A
    /// missing opening delimiter or an unterminated string gives a bogus string and leaves end at
    /// text. Reading never goes past the terminating zero.
    static UnicodeString parseString(const UChar* text, const UChar** end, QuoteMode mode);
    /// The CSS form url("text"), each double quote inside written "%22".
    static UnicodeString quoteUri(const UnicodeString& text);
    /// The normalised URI inside a CSS url(...), without its quotes.
    static UnicodeString unquoteUri(const UnicodeString& text);

    // Base64 (RFC 4648, with padding, without line breaks).

    /// The Base64 text of what remains in the stream; sizeHint, the expected byte count, only
    /// reserves room.
    static UnicodeString encodeBase64(std::istream& in, int sizeHint);
    /// "data:" + mediaType [+ ";" + parameter] + ";base64," + the Base64 text of the stream.
    static UnicodeString encodeBase64(std::istream& in, int sizeHint, const UnicodeString& mediaType,
                                      const UnicodeString& parameter);
    /// Decodes length code units of Base64 text into out, skipping anything outside the alphabet
    /// and stopping at "=".
    static void decodeBase64(const UChar* text, int length, std::ostream& out);

    /// The IANA name of an encoding ("UTF-8" for the empty name, "UTF-16LE" for "utf-16"), or the
    /// empty text when ICU does not know it. The upper-cased name is interned first, so a name
    /// outside the vocabulary adds a run-time name to the shared table.
    static UnicodeString getStandardEncoding(const UnicodeString& name);

    // Calendar days as Modified Julian Day numbers (day 0 is 17 November 1858); dates before
    // 15 October 1582 are Julian, later ones Gregorian.

    /// The day number of a date (month 1-12).
    static int modifiedJulianDay(int year, int month, int day);
    /// The date of a day number, into year, month (1-12) and day.
    static void mjd2Date(int mjd, int& year, int& month, int& day);
    /// 0 for Sunday to 6 for Saturday.
    static int mjd2WeekDay(int mjd);

    // Number formatting.

    /// The number written by an XSL number format ("1", "01", "a", "I", "一", "あ", "甲子", ...): the
    /// format's first run of letters and digits chooses the numbering, what surrounds it is copied.
    /// Groups of groupingSize digits are separated by groupingSeparator (none when either is
    /// empty or 0). lang chooses the alphabet of "A" and "a". letterValue does not change the result.
    static UnicodeString formatNumber(int number, const UnicodeString& format,
                                      const UnicodeString& groupingSeparator, int groupingSize,
                                      const LxLang& lang, LxNameEnum letterValue);
    /// Without grouping, letter value "auto".
    static UnicodeString formatNumber(int number, const UnicodeString& format, const LxLang& lang);

    /// text with each run of ASCII digits written in kansuji. style "grouping" marks the myriads,
    /// "readable" reads the number (十, 百, 千 and the myriads), any other style writes digit by
    /// digit. letter "latin" writes full-width digits, "kanji" (or a name without text) the kanji
    /// digits, any other name's text gives the digits 0, 1, ... in order. groupingLetters replace
    /// 十, 百, 千 and the myriad letters in order. separator does not change the result.
    static UnicodeString convertKansuji(const UnicodeString& text, const LxName& style, const LxName& letter,
                                        const UnicodeString& groupingLetters, const UnicodeString& separator);
    /// The decimal text of number, converted as above.
    static UnicodeString convertKansuji(int number, const LxName& style, const LxName& letter,
                                        const UnicodeString& groupingLetters, const UnicodeString& separator);

    /// Frees the tables that number formatting builds on first use (a later use builds them again);
    /// part of the library's last call. Takes the library-wide lock.
    static void cleanup();
};

/// Combines quote mode bits.
constexpr LxUtil::QuoteMode operator|(LxUtil::QuoteMode a, LxUtil::QuoteMode b) {
    return static_cast<LxUtil::QuoteMode>(static_cast<int>(a) | static_cast<int>(b));
}

}  // namespace VexoCommon
