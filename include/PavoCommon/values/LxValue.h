// LxValue: the library's one typed value, with its type and unit codes.
#pragma once

#include <PavoCommon/foundation/LxName.h>
#include <PavoCommon/foundation/LxObjectBase.h>
#include <PavoCommon/foundation/LxThrowingNew.h>
#include <PavoCommon/foundation/LxUtil.h>

#include <bit>
#include <cstdint>
#include <utility>

namespace VexoCommon {

class LxColor;
class LxLength;
class LxNamedValue;
class LxNamedValueMap;
struct LxValueTextAccess;

/// What the payload of an LxValue holds (bits 0-2 of its bit word).
enum LxValueType : std::uint32_t {
    VALUE_NULL = 0,      ///< no value; payload 0
    VALUE_INTEGER = 1,   ///< a signed 32-bit integer
    VALUE_REAL = 2,      ///< a single-precision float
    VALUE_NAME = 3,      ///< an LxNameEnum id
    VALUE_STRING = 4,    ///< an owned LxValueString, deep-copied with the value
    VALUE_RCOBJECT = 5,  ///< one reference of an LxRCObject, shared by copies
    VALUE_COMPOUND = 7,  ///< one reference of an LxNamedValueMap, shared by copies
};

/// The unit of an LxValue (bits 3-7 of its bit word). No unit has the code 25; UNIT_PT2 and
/// UNIT_PT3 are made only by multiplication and division.
enum LxValueUnitType : std::uint32_t {
    UNIT_NONE = 0,  ///< no unit: unknown strings, objects, compounds
    UNIT_NUMBER = 1,
    UNIT_PERCENT = 2,
    UNIT_EM = 3,
    UNIT_EX = 4,
    UNIT_PX = 5,
    UNIT_CM = 6,
    UNIT_MM = 7,
    UNIT_IN = 8,
    UNIT_PT = 9,  ///< the canonical length unit
    UNIT_PC = 10,
    UNIT_JPT = 11,  ///< Japanese point, 0.3514 mm
    UNIT_Q = 12,    ///< quarter millimetre
    UNIT_DEG = 13,  ///< the canonical angle unit
    UNIT_RAD = 14,
    UNIT_GRAD = 15,
    UNIT_MS = 16,  ///< the canonical time unit
    UNIT_S = 17,
    UNIT_HZ = 18,  ///< the canonical frequency unit
    UNIT_KHZ = 19,
    UNIT_CHARACTER = 20,  ///< an integer that is the code point of one character
    UNIT_LITERAL = 21,    ///< a quoted literal string
    UNIT_URI = 22,        ///< a URI string, from url(...)
    UNIT_KEYWORD = 23,    ///< a name value
    UNIT_COLOR = 24,      ///< an integer 0x00RRGGBB or a compound colour
    UNIT_DD = 26,         ///< Didot point, 0.01483 inch
    UNIT_CC = 27,         ///< cicero, 12 Didot points
    UNIT_DPI = 28,
    UNIT_TWIP = 29,  ///< 1/20 point
    UNIT_PT2 = 30,   ///< square points
    UNIT_PT3 = 31,   ///< cubic points
};

/// The payload of a string value: a heap text owned by exactly one LxValue.
class PAVO_EXPORT LxValueString : public UnicodeString, public LxThrowingNew {
public:
    using LxThrowingNew::operator new;
    using LxThrowingNew::operator delete;
    using UnicodeString::UnicodeString;
    LxValueString(const UnicodeString& text) : UnicodeString(text) {}
    virtual ~LxValueString();
};

/// A typed value: a pointer-sized payload and a 32-bit bit word (bits 0-2 the type, 3-7 the unit,
/// 8-31 a name id that LxNamedValue uses and plain values leave 0).
///
/// Integers, reals and names live in the payload and never allocate. A string value owns its text
/// and copies it with the value; object and compound values hold one reference of a shared object,
/// which copies share. A move hands the payload over and leaves the source null, without copying a
/// text or touching a count. Nothing here throws but allocation failure: a question a value cannot
/// answer gets a neutral answer (0, NaN, auto, the empty name or text, NULL_VALUE).
///
/// A value, and the map that copies of a compound share, is not locked: change it from one thread
/// at a time. Reference counts change atomically, so copies may live on different threads.
class PAVO_EXPORT LxValue {
public:
    /// The null value: the answer of failed lookups, of arithmetic on mismatched units, and of
    /// every "no value".
    static const LxValue NULL_VALUE;

    constexpr LxValue() noexcept = default;
    LxValue(int value) noexcept : m_payload(fromInt(value)), m_bits(bitfield(VALUE_INTEGER, UNIT_NUMBER)) {}
    /// Kept to its low 32 bits.
    LxValue(long value) noexcept : LxValue(static_cast<int>(value)) {}
    LxValue(float value, LxValueUnitType unit = UNIT_NUMBER) noexcept
        : m_payload(fromFloat(value)), m_bits(bitfield(VALUE_REAL, unit)) {}
    /// A real in points; an auto length gives NaN.
    LxValue(LxLength length) noexcept;
    LxValue(LxName name) noexcept : LxValue(static_cast<LxNameEnum>(name)) {}
    LxValue(LxNameEnum name) noexcept
        : m_payload(fromInt(name)), m_bits(bitfield(VALUE_NAME, UNIT_KEYWORD)) {}
    /// The name value "true" or "false".
    LxValue(bool value) noexcept : LxValue(value ? NAME_true : NAME_false) {}
    /// A string value owning a copy of the text.
    LxValue(const UnicodeString& text, LxValueUnitType unit = UNIT_NONE);
    /// Holds one reference of the object; a null pointer gives the null value.
    LxValue(LxRCObject* object) noexcept;
    /// A compound value holding one reference of the map; a null pointer gives the null value.
    LxValue(LxNamedValueMap* map) noexcept;
    /// An integer colour for a plain RGB colour, else a compound colour.
    LxValue(const LxColor& color);
    // A narrow or UTF-16 literal would otherwise become the boolean true.
    LxValue(const char*) = delete;
    LxValue(const char16_t*) = delete;

    LxValue(const LxValue& other)
        : m_payload(other.ownsPayload() ? duplicatePayload(other) : other.m_payload), m_bits(other.m_bits) {}
    LxValue(LxValue&& other) noexcept
        : m_payload(std::exchange(other.m_payload, 0)), m_bits(std::exchange(other.m_bits, 0)) {}
    /// Takes hold of the new payload before letting go of the old, so a value may be assigned a
    /// value that only its own payload keeps alive (an item of its own map).
    LxValue& operator=(const LxValue& other) {
        if (ownsPayload() || other.ownsPayload()) return assignOwned(other);
        m_payload = other.m_payload;
        m_bits = other.m_bits;
        return *this;
    }
    LxValue& operator=(LxValue&& other) noexcept {
        if (this == &other) return *this;
        std::uintptr_t payload = std::exchange(other.m_payload, 0);
        std::uint32_t bits = std::exchange(other.m_bits, 0);
        if (ownsPayload()) releasePayload();
        m_payload = payload;
        m_bits = bits;
        return *this;
    }
    ~LxValue() {
        if (ownsPayload()) releasePayload();
    }

    // Tag access: these change only the bit word, never the payload; the caller keeps the two
    // consistent.
    LxValueType getValueType() const { return static_cast<LxValueType>(m_bits & TYPE_MASK); }
    LxValueUnitType getUnitType() const {
        return static_cast<LxValueUnitType>((m_bits & UNIT_MASK) >> UNIT_SHIFT);
    }
    void setValueType(LxValueType type) { m_bits = (m_bits & ~TYPE_MASK) | (type & TYPE_MASK); }
    void setUnitType(LxValueUnitType unit) {
        m_bits = (m_bits & ~UNIT_MASK) | ((unit << UNIT_SHIFT) & UNIT_MASK);
    }
    /// The whole bit word becomes 0 (name included).
    void setValueUnitType() { m_bits = 0; }
    void setValueUnitType(LxValueType type) { m_bits = bitfield(type, UNIT_NONE); }
    void setValueUnitType(LxValueType type, LxValueUnitType unit) { m_bits = bitfield(type, unit); }

    // Predicates: each is false for the types that it does not name.
    bool isNull() const { return getValueType() == VALUE_NULL; }
    /// Null, the empty name, or a string of length 0.
    bool isEmpty() const;
    bool isInteger() const { return getValueType() == VALUE_INTEGER; }
    bool isReal() const { return getValueType() == VALUE_REAL; }
    bool isName() const { return getValueType() == VALUE_NAME; }
    bool isString() const { return getValueType() == VALUE_STRING; }
    bool isNumeric() const { return isInteger() || isReal(); }
    bool isNumber() const { return isNumeric() && getUnitType() == UNIT_NUMBER; }
    bool isPercentage() const { return isNumeric() && getUnitType() == UNIT_PERCENT; }
    /// A number in cm, mm, in, pt, pc, jpt, q, dd, cc or twip.
    bool isAbsoluteLength() const;
    /// A number in em, ex or px.
    bool isRelativeLength() const;
    bool isAngle() const;
    bool isCharacter() const { return isInteger() && getUnitType() == UNIT_CHARACTER; }
    /// A number whose unit is not character.
    bool isNumericalValue() const { return isNumeric() && getUnitType() != UNIT_CHARACTER; }
    bool isUnknownString() const { return isString() && getUnitType() == UNIT_NONE; }
    bool isLiteralString() const { return isString() && getUnitType() == UNIT_LITERAL; }
    bool isUriString() const { return isString() && getUnitType() == UNIT_URI; }
    /// Unit colour on an integer or on a compound with a map.
    bool isColor() const { return getUnitType() == UNIT_COLOR && (isInteger() || isCompound()); }
    /// An object, or a compound with a map.
    bool isRCObject() const { return getValueType() == VALUE_RCOBJECT || isCompound(); }
    bool isCompound() const { return getValueType() == VALUE_COMPOUND && m_payload != 0; }
    /// The name "true" or "yes".
    bool isTrue() const { return isName() && (nameId() == NAME_true || nameId() == NAME_yes); }
    /// The name "false" or "no".
    bool isFalse() const { return isName() && (nameId() == NAME_false || nameId() == NAME_no); }

    // Typed access.
    /// A name value's id; the empty name for every other type.
    LxName getNameValue() const { return isName() ? LxName(nameId()) : LxName(); }
    /// A name value's id; any other value interns its text form (the empty text gives the empty name).
    LxName toLxName() const;
    /// A name's text or a copy of a string's text; the empty text for every other type.
    UnicodeString getStringValue() const;
    /// The object of an object or compound value, else null; no reference is added.
    LxRCObject* getRCObject() const;
    /// The map of a compound value, else null; no reference is added.
    LxNamedValueMap* getNamedValueMap() const;
    operator UnicodeString() const { return toString(); }
    UnicodeString toValueText() const { return toString(); }
    /// Becomes NULL_VALUE, name field included.
    void clear() { *this = LxValue(); }

    // Compound values.
    /// Turns the value into a compound whose unnamed item (name 0) is the former value; a null value
    /// gives an empty map, a compound is left alone. The name field stays.
    void makeCompound();
    /// On a compound: a copy of the item of that name, or a null item named 0. On any other value:
    /// the value itself for the empty name, else the null value.
    LxValue getNamedItem(LxName name) const;
    /// Makes the value compound if it is not, then inserts or replaces the item.
    void setNamedItem(LxName name, const LxValue& value);
    void setNamedItem(const LxNamedValue& item);
    /// Removes the item of that name from a compound; does nothing on any other value.
    void removeNamedItem(LxName name);

    // Numbers and units.
    /// An integer's payload, or a real rounded half up (saturated to int, NaN as 0); 0 otherwise.
    int getIntegerValue() const;
    /// The number converted to unit; NaN when it is no number or not convertible.
    float getRealValue(LxValueUnitType unit) const;
    /// The value as a length in points: absolute lengths, and the "length" (or else unnamed) item of
    /// a compound; auto for everything else.
    LxLength getLengthValue() const;
    /// Converts a number in place to the canonical unit of its kind: pt for absolute lengths, deg,
    /// ms, Hz, and number for dpi.
    void normalizeUnit();
    /// The colour that the value stands for: keywords, integer and compound colours, or the text
    /// parsed as a colour; transparent when there is none.
    LxColor getColorValue() const;

    // Text forms.
    /// The text form: strings as they are, names, numbers with their unit text, colours in colour
    /// syntax, compounds as {name: value; ...}, objects as ## and their type name.
    UnicodeString toString() const;
    /// toString(), with literal strings quoted in the given mode.
    UnicodeString toQuotedString(LxUtil::QuoteMode mode) const;
    /// The text of a unit: "%" for percent, "pt", "mm", ...; empty for units without a text.
    static UnicodeString getUnitString(LxValueUnitType unit);

    // Comparison. Numbers compare across units of one kind (12 pt == 1 pc); the name field is not
    // compared. Strings compare by text, names by id, a string against a name by text; objects and
    // compounds by identity (compound colours as colours). Otherwise < orders by type, then unit.
    //
    // NaN passes comparisons. A NaN real against any number (integer or real) whose unit normalises
    // to the same unit, NaN itself included: ==, < and > are all true; !=, <= and >= all false.
    // Such values are no strict weak order: keep NaN out of sorted containers and sort keys.
    bool operator==(const LxValue& other) const;
    bool operator!=(const LxValue& other) const { return !(*this == other); }
    bool operator<(const LxValue& other) const;
    bool operator>(const LxValue& other) const { return other < *this; }
    bool operator<=(const LxValue& other) const { return !(other < *this); }
    bool operator>=(const LxValue& other) const { return !(*this < other); }

    // Arithmetic. Integers wrap in 32 bits; mismatched units and non-numbers give NULL_VALUE, and so
    // does an integer remainder by 0.
    LxValue operator-() const;
    LxValue& operator+=(const LxValue& other);
    LxValue& operator-=(const LxValue& other);
    /// The product is real; percentages count as numbers; pt × pt gives UNIT_PT2, and so on.
    LxValue& operator*=(const LxValue& other);
    /// The quotient is real; X / X gives a number.
    LxValue& operator/=(const LxValue& other);
    LxValue& operator%=(const LxValue& other);
    LxValue operator+(const LxValue& other) const { return LxValue(*this) += other; }
    LxValue operator-(const LxValue& other) const { return LxValue(*this) -= other; }
    LxValue operator*(const LxValue& other) const { return LxValue(*this) *= other; }
    LxValue operator/(const LxValue& other) const { return LxValue(*this) /= other; }
    LxValue operator%(const LxValue& other) const { return LxValue(*this) %= other; }
    /// For plain numbers only (else NULL_VALUE): an integer as it is, a real rounded (still real).
    LxValue floor() const;
    LxValue ceiling() const;
    /// Half up: floor(x + 0.5).
    LxValue round() const;
    /// A number without its sign, in its unit; NULL_VALUE for other types.
    LxValue abs() const;

protected:
    static constexpr std::uint32_t TYPE_MASK = 0x7;
    static constexpr std::uint32_t UNIT_MASK = 0xF8;
    static constexpr std::uint32_t UNIT_SHIFT = 3;
    static constexpr std::uint32_t NAME_SHIFT = 8;
    static constexpr std::uint32_t NAME_MASK = 0xFFFFFF00;

    LxNameEnum nameField() const { return static_cast<LxNameEnum>(m_bits >> NAME_SHIFT); }
    void setNameField(LxNameEnum name) {
        m_bits = (m_bits & ~NAME_MASK) | (static_cast<std::uint32_t>(name) << NAME_SHIFT);
    }

private:
    static constexpr std::uint32_t bitfield(LxValueType type, LxValueUnitType unit,
                                            LxNameEnum name = NAME_EMPTY) {
        return static_cast<std::uint32_t>(name) << NAME_SHIFT | unit << UNIT_SHIFT | type;
    }
    static std::uintptr_t fromInt(std::int32_t value) { return static_cast<std::uint32_t>(value); }
    static std::uintptr_t fromFloat(float value) { return std::bit_cast<std::uint32_t>(value); }

    std::int32_t intPayload() const {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(m_payload));
    }
    float floatPayload() const { return std::bit_cast<float>(static_cast<std::uint32_t>(m_payload)); }
    LxNameEnum nameId() const { return static_cast<LxNameEnum>(intPayload()); }
    // A string payload is an LxValueString of the value's own, or, with the low bit set, a text
    // that the value refers to without owning it (made only by LxValueTextAccess).
    static constexpr std::uintptr_t BORROWED_TEXT = 1;
    LxValue(const UnicodeString& text, LxValueUnitType unit, const LxValueTextAccess&) noexcept
        : m_payload(reinterpret_cast<std::uintptr_t>(&text) | BORROWED_TEXT),
          m_bits(bitfield(VALUE_STRING, unit)) {}
    const UnicodeString* stringPayload() const {
        if (m_payload & BORROWED_TEXT)
            return reinterpret_cast<const UnicodeString*>(m_payload & ~BORROWED_TEXT);
        return reinterpret_cast<const LxValueString*>(m_payload);
    }
    LxRCObject* objectPayload() const { return reinterpret_cast<LxRCObject*>(m_payload); }
    LxNamedValueMap* mapPayload() const;

    /// True when the payload is a string or a held reference: a copy duplicates it, and the value
    /// lets go of it (a borrowed text is never freed).
    bool ownsPayload() const {
        LxValueType type = getValueType();
        return m_payload != 0 && (type == VALUE_STRING || type == VALUE_RCOBJECT || type == VALUE_COMPOUND);
    }
    /// A payload equal to other's, with its own string copy or its own reference.
    static std::uintptr_t duplicatePayload(const LxValue& other);
    /// Assignment where either side owns its payload.
    LxValue& assignOwned(const LxValue& other);
    /// Deletes an owned string or releases a held reference.
    void releasePayload() noexcept;
    /// Replaces a number's payload and bit word (name field kept) in place.
    void setNumber(std::int32_t value, LxValueUnitType unit) {
        m_payload = fromInt(value);
        m_bits = bitfield(VALUE_INTEGER, unit, nameField());
    }
    void setNumber(float value, LxValueUnitType unit) {
        m_payload = fromFloat(value);
        m_bits = bitfield(VALUE_REAL, unit, nameField());
    }

    enum class Arithmetic : unsigned char;
    LxValue& combine(const LxValue& other, Arithmetic op);
    LxValue& combineProduct(const LxValue& other, Arithmetic op);
    /// A plain number rounded by rounding (an integer as it is); NULL_VALUE for anything else.
    LxValue roundedNumber(double (*rounding)(double)) const;

    friend class LxNamedValue;
    friend class LxColor;
    friend struct LxValueTextAccess;

    std::uintptr_t m_payload = 0;
    std::uint32_t m_bits = 0;
};

}  // namespace VexoCommon

// The classes that LxValue returns and takes, so that this header is all a user of values needs.
#include <PavoCommon/values/LxColor.h>
#include <PavoCommon/values/LxLength.h>
#include <PavoCommon/values/LxNamedValue.h>
