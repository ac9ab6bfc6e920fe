// The numeral systems of number formatting: alphabetic, Roman and the additive systems.
#pragma once

#include <unicode/unistr.h>

namespace VexoCommon {

using icu::UnicodeString;

/// Bijective base-count numbering over letters[0 .. count - 1] (1 is the first letter, count + 1
/// the first letter twice); n ≥ 1.
void toAlphabetic(UnicodeString& out, int n, const UChar* letters, int count);
/// The same over the 26 code units from first on.
void toAlphabeticRange(UnicodeString& out, int n, UChar first);

/// The letters of one Roman set: for 1, 5, 10, 50, ..., 100000 by index, 0 where the set lacks one.
using RomanLetters = UChar[11];
/// Roman numeral of n ≥ 1. With precomposed (not 0), a remaining value of 12 or less is written as
/// the single numeral precomposed + value - 1 (Ⅰ to Ⅻ).
void toRoman(UnicodeString& out, int n, const RomanLetters& letters, UChar precomposed);

/// Hebrew numeral of n ≥ 1; extra counts thousands owed by a caller that divided n.
void toHebrew(UnicodeString& out, int n, int extra);
/// Armenian numeral, 1 ≤ n ≤ 99,999,999; the myriads carry a combining circumflex.
void toArmenian(UnicodeString& out, int n, bool upper);
/// Georgian numeral, 1 ≤ n ≤ 19999.
void toGeorgian(UnicodeString& out, int n);
/// Ethiopic numeral of n ≥ 1; top is true for the whole number, false for its myriad parts.
void toEthiopic(UnicodeString& out, int n, bool top);
/// Syriac numeral of n ≥ 1; with a mark (not 0) n is below 1000 and every letter carries the mark.
void toSyriac(UnicodeString& out, int n, UChar mark);
/// Tamil numeral, 1 ≤ n ≤ 9999.
void toTamil(UnicodeString& out, int n);

}  // namespace VexoCommon
