/*
 * Converts ICU strings to UTF-8, marking bogus ones, and prints them quoted from ICU's own
 * namespace, where argument-dependent lookup finds PrintTo.
 */
#include "support/TestSupport.h"

namespace pavotest {

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    if (text.isBogus()) return "<bogus>";
    text.toUTF8String(out);
    return out;
}

}  // namespace pavotest

U_NAMESPACE_BEGIN
void PrintTo(const UnicodeString& text, std::ostream* out) {
    *out << '"' << pavotest::utf8(text) << '"';
}
U_NAMESPACE_END
