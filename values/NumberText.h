// Numbers as text in the C formats "%d", "%u" and "%g", whatever the process's locale.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <charconv>
#include <cstdint>

namespace VexoCommon {

/// Appends value as "%g" would in the C locale: six significant digits, exponent form for very
/// large and small values, trailing zeros dropped.
inline void appendG(UnicodeString& text, double value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    text.append(UnicodeString(buffer, static_cast<int32_t>(result.ptr - buffer), US_INV));
}

/// Appends a decimal integer ("%d" and "%u").
template <class Integer>
inline void appendDecimal(UnicodeString& text, Integer value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(UnicodeString(buffer, static_cast<int32_t>(result.ptr - buffer), US_INV));
}

}  // namespace VexoCommon
