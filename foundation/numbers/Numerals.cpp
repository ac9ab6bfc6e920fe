/*
 * Appends whole numbers to a string in letter-based numeral systems. Each function splits n into
 * decimal places, or groups of them, and maps every nonzero digit to a letter by table or by
 * offset from a first code unit; zero digits leave no trace. Hebrew and Ethiopic call themselves
 * for the higher part before writing the lower one, so text always grows from the most significant
 * end. Ranges are not checked here, so callers must keep n within the limits given in the header.
 */
#include "foundation/numbers/Numerals.h"

#include <string>

namespace VexoCommon {

void toAlphabetic(UnicodeString& out, int n, const UChar* letters, int count) {
    // Least significant letter first, reversed at the end; at most 32 letters for an int.
    std::u16string reversed;
    // Taking value - 1 accounts for the lack of a zero letter. With a to z, 28 gives 27 % 26 = 1
    // (b), then 27 / 26 = 1 gives index 0 (a), so the reversed text is ab. count is a divisor and
    // must not be 0.
    for (unsigned value = static_cast<unsigned>(n); value > 0; value = (value - 1) / count)
        reversed.push_back(letters[(value - 1) % count]);
    out.append(UnicodeString(reversed.data(), static_cast<int32_t>(reversed.size())).reverse());
}

void toAlphabeticRange(UnicodeString& out, int n, UChar first) {
    UChar letters[26];
    for (int i = 0; i < 26; ++i) letters[i] = static_cast<UChar>(first + i);
    toAlphabetic(out, n, letters, 26);
}

void toRoman(UnicodeString& out, int n, const RomanLetters& letters, UChar precomposed) {
    static constexpr int PLACES[] = {10000, 1000, 100, 10, 1};
    int rest = n;
    // k walks from ten thousands down to units, and the letters for 1, 5 and 10 of that place lie
    // at 2k, 2k + 1 and 2k + 2. 1994 yields M, CM, XC and IV.
    for (int k = 4; k >= 0 && rest > 0; --k) {
        // The test runs before each place, so it also catches a remainder: 2012 writes MM and then
        // the single numeral for 12, while 15 writes X and then the one for 5.
        if (precomposed && rest <= 12) {
            out.append(static_cast<UChar>(precomposed + rest - 1));
            return;
        }
        const UChar one = letters[2 * k], five = letters[2 * k + 1], ten = letters[2 * k + 2];
        int digit = rest / PLACES[4 - k];
        rest %= PLACES[4 - k];
        // Subtractive forms need the higher letter. In a set without a letter for 5000, 4000 falls
        // through to four letters of one thousand.
        if (digit == 4 && five) {
            out.append(one).append(five);
        } else if (digit == 9 && ten) {
            out.append(one).append(ten);
        } else {
            if (digit >= 5 && five) {
                out.append(five);
                digit -= 5;
            }
            for (; digit > 0; --digit) out.append(one);
        }
    }
}

namespace {

// The tables are indexed by digit; the empty string at 0 lets callers append without testing for
// zero.
constexpr const char16_t* HEBREW_UNITS[] = {u"", u"א", u"ב", u"ג", u"ד", u"ה", u"ו", u"ז", u"ח", u"ט"};
constexpr const char16_t* HEBREW_TENS[] = {u"", u"י", u"כ", u"ל", u"מ", u"נ", u"ס", u"ע", u"פ", u"צ"};
constexpr const char16_t* HEBREW_HUNDREDS[] = {u"",   u"ק",  u"ר",  u"ש",  u"ת",
                                               u"תק", u"תר", u"תש", u"תת", u"תתק"};
constexpr char16_t HEBREW_THOUSAND[] = u"אלף";
// One suffix is written per outstanding thousand, and a single final mem closes the last of them.
constexpr char16_t HEBREW_THOUSANDS_SUFFIX[] = u" אלפי";
constexpr char16_t HEBREW_FINAL_MEM = u'ם';

// Rows run from units to thousands. The leading zero unit in each row is a filler that puts digit
// 1 at index 1.
constexpr char16_t GEORGIAN_LETTERS[4][11] = {u"\0აბგდევზჱთ", u"\0იკლმნჲოპჟ", u"\0რსტჳფქღყშ", u"\0ჩცძწჭხჴჯჰ"};
constexpr char16_t GEORGIAN_TEN_THOUSAND = u'ჵ';

constexpr const char16_t* SYRIAC_UNITS[] = {u"", u"ܐ", u"ܒ", u"ܓ", u"ܕ", u"ܗ", u"ܘ", u"ܙ", u"ܚ", u"ܛ"};
constexpr const char16_t* SYRIAC_TENS[] = {u"", u"ܝ", u"ܟ", u"ܠ", u"ܡ", u"ܢ", u"ܣ", u"ܥ", u"ܦ", u"ܨ"};
constexpr const char16_t* SYRIAC_HUNDREDS[] = {u"",   u"ܩ",  u"ܪ",  u"ܫ",  u"ܬ",
                                               u"ܬܩ", u"ܬܪ", u"ܬܫ", u"ܬܬ", u"ܬܬܩ"};

constexpr UChar ARMENIAN_UPPER_ONE = 0x0531;  // units, tens, hundreds, thousands: 9 letters each
constexpr UChar ARMENIAN_LOWER_ONE = 0x0561;
// 7000 is written with the two letters vo and yiwn, which stand this far from the letter of one.
constexpr UChar ARMENIAN_VO_OFFSET = 0x17;
constexpr UChar ARMENIAN_YIWN_OFFSET = 0x21;
constexpr UChar COMBINING_CIRCUMFLEX = 0x0302;

// The marks of the Syriac ten-millions, myriads and thousands.
constexpr UChar SYRIAC_TEN_MILLIONS_MARK = 0x032D;
constexpr UChar SYRIAC_MYRIADS_MARK = 0x0331;
constexpr UChar SYRIAC_THOUSANDS_MARK = 0x0301;

constexpr UChar ETHIOPIC_ONE = 0x1369;
constexpr UChar ETHIOPIC_TEN = 0x1372;
constexpr UChar ETHIOPIC_HUNDRED = 0x137B;
constexpr UChar ETHIOPIC_MYRIAD = 0x137C;

constexpr UChar TAMIL_ONE = 0x0BE7;
constexpr UChar TAMIL_SIGNS[] = {0, 0x0BF0, 0x0BF1, 0x0BF2};  // ten, hundred, thousand

void appendHebrewBelowThousand(UnicodeString& out, int r) {
    out.append(HEBREW_HUNDREDS[r / 100]);
    const int lastTwo = r % 100;
    if (lastTwo == 15 || lastTwo == 16) {
        // Written 9 + 6 and 9 + 7, never as letters that spell a divine name.
        out.append(HEBREW_UNITS[9]).append(HEBREW_UNITS[lastTwo - 9]);
        return;
    }
    out.append(HEBREW_TENS[lastTwo / 10]).append(HEBREW_UNITS[lastTwo % 10]);
}

// r and n must stay below 1000 in these two helpers, since the hundreds digit indexes a table of
// ten. The mark, when given, follows each letter, so a two-letter hundred carries it twice.
void appendSyriacBelowThousand(UnicodeString& out, int n, UChar mark) {
    for (const char16_t* part : {SYRIAC_HUNDREDS[n / 100], SYRIAC_TENS[n / 10 % 10], SYRIAC_UNITS[n % 10]}) {
        for (const char16_t* p = part; *p; ++p) {
            out.append(*p);
            if (mark) out.append(mark);
        }
    }
}

}  // namespace

void toHebrew(UnicodeString& out, int n, int extra) {
    int thousands = 0;
    // Strips whole thousands, so 2000 becomes 2 with thousands = 1. n must not be 0, which would
    // never leave this loop.
    while (n % 1000 == 0) {
        n /= 1000;
        ++thousands;
    }
    if (n >= 1000) {
        // The higher part is worth 1000 times more than it looks, hence the + 1. For 1000001 the
        // call gets 1000 with extra 1 and writes a thousand thousands before the final 1.
        toHebrew(out, n / 1000, thousands + extra + 1);
        out.append(u' ');
    }
    // extra matters only if this call stripped thousands itself: 1234 writes its leading 1 as a
    // bare letter.
    int count = thousands > 0 ? thousands + extra : 0;
    // A one before thousands is replaced by the word for thousand, which uses up one of the count.
    // So 1000 is that word alone, and 1000000 adds one suffix.
    if (thousands > 0 && n % 1000 == 1) {
        out.append(HEBREW_THOUSAND);
        --count;
    } else if (n % 1000 > 0) {
        appendHebrewBelowThousand(out, n % 1000);
    }
    if (count > 0) {
        for (int i = 0; i < count; ++i) out.append(HEBREW_THOUSANDS_SUFFIX);
        out.append(HEBREW_FINAL_MEM);
    }
}

void toArmenian(UnicodeString& out, int n, bool upper) {
    const UChar one = upper ? ARMENIAN_UPPER_ONE : ARMENIAN_LOWER_ONE;
    // Digit d of place p (0 units to 3 thousands) is the letter one + 9p + d - 1.
    auto letter = [one](int place, int digit) { return static_cast<UChar>(one + 9 * place + digit - 1); };
    // The myriads reuse the ordinary letters, each followed by the circumflex: 10000 is the letter
    // of one plus the mark, and the rest of 0 adds nothing.
    if (n >= 10000) {
        const int myriads = n / 10000;
        for (int place = 3, divisor = 1000; place >= 0; --place, divisor /= 10) {
            const int digit = myriads / divisor % 10;
            if (digit) out.append(letter(place, digit)).append(COMBINING_CIRCUMFLEX);
        }
    }
    const int rest = n % 10000;
    for (int place = 3, divisor = 1000; place >= 0; --place, divisor /= 10) {
        const int digit = rest / divisor % 10;
        if (!digit) continue;
        if (place == 3 && digit == 7) {
            out.append(static_cast<UChar>(one + ARMENIAN_VO_OFFSET))
                .append(static_cast<UChar>(one + ARMENIAN_YIWN_OFFSET));
        } else {
            out.append(letter(place, digit));
        }
    }
}

void toGeorgian(UnicodeString& out, int n) {
    // A single sign covers the ten thousands, whatever their digit, which is why the range ends at
    // 19999.
    if (n >= 10000) out.append(GEORGIAN_TEN_THOUSAND);
    for (int place = 3, divisor = 1000; place >= 0; --place, divisor /= 10) {
        const int digit = n / divisor % 10;
        if (digit) out.append(GEORGIAN_LETTERS[place][digit]);
    }
}

void toEthiopic(UnicodeString& out, int n, bool top) {
    // Set when a higher myriad part was written; a following 1 must then appear. 100010000
    // therefore keeps the 1 between its two myriad signs, while 10000 is the myriad sign alone.
    bool large = false;
    if (n >= 10000) {
        toEthiopic(out, n / 10000, false);
        n %= 10000;
        large = true;
    }
    auto appendTensAndUnits = [&out](int value) {
        if (value / 10) out.append(static_cast<UChar>(ETHIOPIC_TEN + value / 10 - 1));
        if (value % 10) out.append(static_cast<UChar>(ETHIOPIC_ONE + value % 10 - 1));
    };
    const int hundreds = n / 100, rest = n % 100;
    // The hundreds sign stands only where there are hundreds, so that 10000 and 10100 differ.
    if (hundreds > 0) {
        // A single hundred is the sign alone; 2345 writes 20, 3, the hundred sign, 40 and 5.
        if (hundreds > 1) appendTensAndUnits(hundreds);
        out.append(ETHIOPIC_HUNDRED);
    }
    // A lone 1 before the myriad sign is not written.
    if (rest > 0 && !(n == 1 && !large && !top)) appendTensAndUnits(rest);
    if (!top) out.append(ETHIOPIC_MYRIAD);
}

void toSyriac(UnicodeString& out, int n, UChar mark) {
    if (mark) {
        appendSyriacBelowThousand(out, n, mark);
        return;
    }
    // Every group stays below 1000, even for the largest int. 12345 writes 1 with the myriad mark,
    // 2 with the thousand mark, then 345 unmarked.
    appendSyriacBelowThousand(out, n / 10000000, SYRIAC_TEN_MILLIONS_MARK);
    appendSyriacBelowThousand(out, n % 10000000 / 10000, SYRIAC_MYRIADS_MARK);
    appendSyriacBelowThousand(out, n % 10000 / 1000, SYRIAC_THOUSANDS_MARK);
    appendSyriacBelowThousand(out, n % 1000, 0);
}

void toTamil(UnicodeString& out, int n) {
    for (int place = 3, divisor = 1000; place >= 1; --place, divisor /= 10) {
        const int digit = n / divisor % 10;
        // The digit is written even when it is 1, followed by the sign of its place: 205 is 2, the
        // hundred sign and 5.
        if (digit) out.append(static_cast<UChar>(TAMIL_ONE + digit - 1)).append(TAMIL_SIGNS[place]);
    }
    if (n % 10) out.append(static_cast<UChar>(TAMIL_ONE + n % 10 - 1));
}

}  // namespace VexoCommon
