// Texts that ran out of memory. ICU reports a failed allocation in a string (an append, a
// conversion, a buffer asked for) only by leaving the string bogus; the library raises it as
// std::bad_alloc at the points where a text is finished, so that no lost text passes for an empty
// one.
#pragma once

#include <unicode/unistr.h>

#include <new>

namespace VexoCommon {

/// The text itself; std::bad_alloc when allocation failure has left it bogus.
inline const icu::UnicodeString& requireText(const icu::UnicodeString& text) {
    if (text.isBogus()) throw std::bad_alloc();
    return text;
}

}  // namespace VexoCommon
