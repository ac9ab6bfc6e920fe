// LxNamedValue: a value that carries a name in its own bit word.
#pragma once

#include <PavoCommon/values/LxValue.h>

namespace VexoCommon {

/// A value with a name: the name is the value's name field (bits 8-31 of the bit word, so names up
/// to 16,777,215), and the item is as small as any LxValue. The items of compound values
/// (LxNamedValueMap) and attribute values are named values.
class PAVO_EXPORT LxNamedValue : public LxValue {
public:
    /// The null value named 0.
    static const LxNamedValue NULL_VALUE;

    constexpr LxNamedValue() noexcept = default;
    LxNamedValue(const LxNamedValue& other) = default;
    LxNamedValue(LxNamedValue&& other) noexcept = default;
    /// A copy of value named name (whatever name value carried).
    LxNamedValue(const LxValue& value, LxName name) : LxValue(value) { setName(name); }
    LxNamedValue(LxValue&& value, LxName name) noexcept : LxValue(std::move(value)) { setName(name); }
    /// Value and name are both copied.
    LxNamedValue& operator=(const LxNamedValue& other) = default;
    LxNamedValue& operator=(LxNamedValue&& other) noexcept = default;
    ~LxNamedValue() = default;

    LxName getName() const { return LxName(nameField()); }
    /// Replaces the name, keeping its low 24 bits; type, unit and payload stay.
    void setName(LxName name) {
        setNameField(static_cast<LxNameEnum>(static_cast<std::uint32_t>(LxNameEnum(name)) & 0xFFFFFF));
    }
    /// A copy of the value; the copy keeps the name field.
    LxValue getValue() const { return *this; }
    /// Assigns value and keeps this item's own name.
    void setValue(const LxValue& value) {
        LxName name = getName();
        LxValue::operator=(value);
        setName(name);
    }
};

}  // namespace VexoCommon
