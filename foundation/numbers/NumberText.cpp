/*
 * Writes numbers as ASCII text and reads them back from zero-terminated UTF-16 text, without
 * consulting the process's locale. Output goes through std::to_chars into a small stack buffer,
 * which asciiText then turns into a UnicodeString. Input is scanned by hand: white space is
 * skipped, digits are taken while they last, and end tells the caller where reading stopped. No
 * state is kept between calls.
 */
#include "foundation/numbers/NumberText.h"

#include <PavoCommon/foundation/LxChar.h>
#include <PavoCommon/foundation/LxUtil.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace VexoCommon {

namespace {

// Numbers are read from a buffer of this many characters, its terminating zero included; longer
// integer parts are not read at all.
constexpr int NUMBER_BUFFER_SIZE = 98;
constexpr int NUMBER_CHARS_MAX = NUMBER_BUFFER_SIZE - 1;

UnicodeString asciiText(const char* begin, const char* end) {
    return UnicodeString(begin, static_cast<int32_t>(end - begin), US_INV);
}

template <typename Integer>
UnicodeString integerText(Integer value) {
    // The longest 64-bit value, the lowest one, takes 20 characters with its sign, so the
    // conversion cannot run out of room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return asciiText(buffer, result.ptr);
}

// Tab, line feed, carriage return and space; not form feed.
const UChar* skipWhitespace(const UChar* p) {
    while (LxChar::isWhitespace(static_cast<int>(*p))) ++p;
    return p;
}

}  // namespace

UnicodeString paddedDecimal(int number, int width) {
    // Widening to 64 bits comes first because negating INT_MIN as an int would overflow.
    const std::int64_t magnitude = number < 0 ? -static_cast<std::int64_t>(number) : number;
    const UnicodeString digits = integerText(magnitude);
    UnicodeString text;
    if (number < 0) text.append(u'-');
    // The sign counts towards the width: -5 with width 4 leaves 4 - 1 - 1 = 2 zeros and gives
    // -005. A width that is too small yields no zeros and cuts nothing off.
    const std::int64_t zeros = static_cast<std::int64_t>(width) - text.length() - digits.length();
    for (std::int64_t i = 0; i < zeros; ++i) text.append(u'0');
    return text.append(digits);
}

UnicodeString insertGrouping(const UnicodeString& text, const UnicodeString& separator, int size) {
    if (separator.isEmpty() || size < 1) return text;
    const int32_t start = text.startsWith(u"-") ? 1 : 0;
    const int32_t digits = text.length() - start;
    UnicodeString result(text, 0, start);
    for (int32_t i = 0; i < digits; ++i) {
        const int32_t fromRight = digits - i;
        // With size 3, -1234567 has 7 digits and gets separators where 6 and 3 remain: -1,234,567.
        // Testing i > 0 keeps 123456 from starting with a separator.
        if (i > 0 && fromRight % size == 0) result.append(separator);
        result.append(text[start + i]);
    }
    return result;
}

UnicodeString LxUtil::toString(int value) {
    return integerText(value);
}

UnicodeString LxUtil::toString(std::int64_t value) {
    return integerText(value);
}

UnicodeString LxUtil::toString(double value) {
    char buffer[32];
    // Six significant digits in the style of printf's %g: 1234567.0 becomes 1.23457e+06.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return asciiText(buffer, result.ptr);
}

int LxUtil::roundToInteger(double value) {
    if (std::isnan(value)) return 0;
    // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    const double rounded = std::trunc(value >= 0 ? value + 0.5 : value - 0.5);
    // Large values and infinities are clamped before the cast, which is undefined for a value
    // outside int.
    if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(rounded);
}

int LxUtil::roundToInteger(float value) {
    return roundToInteger(static_cast<double>(value));
}

double LxUtil::getNaN() {
    return std::numeric_limits<double>::quiet_NaN();
}
float LxUtil::getNaNf() {
    return std::numeric_limits<float>::quiet_NaN();
}
bool LxUtil::isNaN(double value) {
    return std::isnan(value);
}
bool LxUtil::isNaN(float value) {
    return std::isnan(static_cast<double>(value));
}

double LxUtil::parseNumber(const UChar* text, const UChar** end, bool* hasFraction) {
    if (hasFraction) *hasFraction = false;
    // Every early return below leaves end here, before any white space, which tells a failure from
    // a real 0.
    if (end) *end = text;
    if (!text) return 0.0;
    const UChar* p = skipWhitespace(text);
    char chars[NUMBER_BUFFER_SIZE];
    int kept = 0;     // the characters that the buffer holds, "+" included
    int skipped = 0;  // a leading "+", which the conversion does not take
    if (*p == u'+' || *p == u'-') {
        chars[kept++] = static_cast<char>(*p);
        skipped = *p == u'+' ? 1 : 0;
        ++p;
    }
    const UChar* digitsEnd = p;
    while (LxChar::isAsciiDigit(*digitsEnd)) ++digitsEnd;
    // A digit must follow the sign or a leading point: .5 is read, a lone point is not.
    if (digitsEnd == p && !(*p == u'.' && LxChar::isAsciiDigit(p[1]))) return 0.0;
    // Sign and integer digits may fill 96 places at most, which keeps one free for the point.
    if (kept + (digitsEnd - p) >= NUMBER_CHARS_MAX) return 0.0;
    for (; p < digitsEnd; ++p) chars[kept++] = static_cast<char>(*p);
    if (*p == u'.') {
        if (hasFraction) *hasFraction = true;
        chars[kept++] = '.';
        for (++p; LxChar::isAsciiDigit(*p); ++p) {
            if (kept < NUMBER_CHARS_MAX)
                chars[kept++] = static_cast<char>(*p);
            else if (chars[kept - 1] != '.')
                chars[kept - 1] =
                    static_cast<char>(*p);  // digits beyond the buffer replace the last one kept
        }
    }
    // Exponents are not read: 1e5 gives 1 and leaves end on the e.
    if (end) *end = p;
    // At most 96 digits: the value always lies within the range of a double.
    double value = 0.0;
    std::from_chars(chars + skipped, chars + kept, value);
    return value;
}

// Unlike parseNumber, this moves end past the white space even when no hex digit follows. A
// maxDigits below 1 sets no limit.
unsigned int LxUtil::parseHexNum(const UChar* text, const UChar** end, int maxDigits) {
    if (end) *end = text;
    if (!text) return 0;
    const UChar* p = skipWhitespace(text);
    std::uint64_t value = 0;
    for (int taken = 0; LxChar::isHexDigit(*p) && (maxDigits < 1 || taken < maxDigits); ++taken, ++p) {
        // Past 0xFFFFFFFF the value saturates.
        value = std::min<std::uint64_t>((value << 4) | static_cast<unsigned>(LxChar::hex2dig(*p)),
                                        0x100000000ull);
    }
    if (end) *end = p;
    return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<unsigned int>(value);
}

}  // namespace VexoCommon
