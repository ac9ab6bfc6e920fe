// Small conveniences shared by the tests: UTF-8 views of ICU strings for messages and comparisons.
#pragma once

#include <unicode/unistr.h>

#include <ostream>
#include <string>

namespace pavotest {

/// The text as UTF-8, for failure messages and comparisons with narrow literals.
std::string utf8(const icu::UnicodeString& text);

/// A UnicodeString from a UTF-16 literal.
inline icu::UnicodeString u16(const char16_t* text) {
    return icu::UnicodeString(text);
}

}  // namespace pavotest

U_NAMESPACE_BEGIN
/// Lets GoogleTest print ICU strings in failure messages.
void PrintTo(const UnicodeString& text, std::ostream* out);
U_NAMESPACE_END
