// The text of string values without copies, for the library's own hooks and nodes.
#pragma once

#include <PavoCommon/values/LxValue.h>

namespace VexoCommon {

struct LxValueTextAccess {
    /// A string value of text, in unit, that refers to text instead of a block of its own: for
    /// handing a text to a call that takes an LxValue, such as a host's hook, without copying it
    /// there and back. It reads as any string value, and a copy of it owns its text as usual, so a
    /// callee that keeps the value keeps a copy. It must not outlive text, nor be moved from (the
    /// value moved to would refer to text too).
    static LxValue borrow(const UnicodeString& text, LxValueUnitType unit) {
        static_assert(alignof(UnicodeString) > 1, "the low bit of a text's address marks it borrowed");
        return LxValue(text, unit, LxValueTextAccess{});
    }
    /// The text of a string value, valid while the value holds it; value must be a string.
    static const UnicodeString& view(const LxValue& value) { return *value.stringPayload(); }
};

}  // namespace VexoCommon
