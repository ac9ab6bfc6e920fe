// Texts and ICU calls that ran out of memory. ICU reports a failed allocation in a string (an
// append, a conversion, a buffer asked for) only by leaving the string bogus, and in a call only
// by its status; the library raises both as std::bad_alloc, so that no lost text passes for an
// empty one and no converter that could not be made passes for an unknown one.
#pragma once

#include <unicode/unistr.h>

#include <new>

namespace VexoCommon {

/// The text itself; std::bad_alloc when allocation failure has left it bogus.
inline const icu::UnicodeString& requireText(const icu::UnicodeString& text) {
    if (text.isBogus()) throw std::bad_alloc();
    return text;
}

/// std::bad_alloc when an ICU call failed for want of memory; any other status is the caller's.
inline void requireMemory(UErrorCode status) {
    if (status == U_MEMORY_ALLOCATION_ERROR) throw std::bad_alloc();
}

}  // namespace VexoCommon
