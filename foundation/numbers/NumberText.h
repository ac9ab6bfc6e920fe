// Decimal text of integers, free of the process's locale, shared by the number utilities.
#pragma once

#include <unicode/unistr.h>

namespace VexoCommon {

/// "-" for a negative number, then its decimal digits, zero-filled so that the whole text has at
/// least width code units (as C's "%0*d" writes it).
icu::UnicodeString paddedDecimal(int number, int width);

/// text with separator before every size-th digit counted from the right; a leading "-" is no
/// digit. Unchanged when the separator is empty or the size below 1.
icu::UnicodeString insertGrouping(const icu::UnicodeString& text, const icu::UnicodeString& separator,
                                  int size);

}  // namespace VexoCommon
