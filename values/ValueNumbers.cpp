// LxValue as a number: conversion between units, normalisation, comparison and arithmetic.
#include <PavoCommon/values/LxNamedValueMap.h>
#include <PavoCommon/values/LxValue.h>

#include <cmath>
#include <limits>

#include "values/Units.h"

namespace VexoCommon {
namespace {

// The factors are floats; each product is formed in double precision and rounded once to float.
constexpr double PI = 3.141592653589793;
constexpr float PERCENT_TO_NUMBER = 0.01f;
constexpr float NUMBER_TO_PERCENT = 100.0f;
constexpr float DEG_PER_GRAD = 0.9f;
// One grad is pi/200, so the factor is applied together with PI: 200 grad * PI * 0.005 gives PI.
constexpr float RAD_PER_PI_GRAD = 0.005f;
constexpr float ONE_180TH = static_cast<float>(1.0 / 180.0);
constexpr float THOUSAND = 1000.0f;
constexpr float THOUSANDTH = 0.001f;

// Returned where a value has no reading in the unit asked for.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

/// floor(x + 0.5), saturated to int; NaN gives 0.
int roundHalfUpToInt(float x) {
    // Only NaN differs from itself. It must be caught here, since converting NaN to int is
    // undefined.
    if (x != x) return 0;
    // Halves go up: 2.5 gives 3, -2.5 gives -2. The sum is formed in double because in float
    // 0.49999997 + 0.5 would round to 1.
    double rounded = std::floor(double{x} + 0.5);
    // The range is tested before the cast, which is undefined for values that int cannot hold.
    if (rounded >= 2147483647.0) return std::numeric_limits<int>::max();
    if (rounded <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

// 32-bit integer arithmetic that wraps instead of overflowing.
std::int32_t wrap(std::uint32_t x) {
    return static_cast<std::int32_t>(x);
}
std::int32_t wrappedAdd(std::int32_t a, std::int32_t b) {
    // Signed overflow is undefined, unsigned is not: 2147483647 + 1 gives -2147483648.
    return wrap(std::uint32_t(a) + std::uint32_t(b));
}
std::int32_t wrappedSub(std::int32_t a, std::int32_t b) {
    return wrap(std::uint32_t(a) - std::uint32_t(b));
}
std::int32_t wrappedNeg(std::int32_t a) {
    // The smallest integer has no positive counterpart and comes back unchanged.
    return wrap(0u - std::uint32_t(a));
}

/// The type and unit bits (0-7) of two bit words agree; the name field does not count.
bool sameTag(std::uint32_t a, std::uint32_t b) {
    // The exclusive or leaves a bit set wherever the words differ; the mask then drops all but
    // type and unit.
    constexpr std::uint32_t TYPE_AND_UNIT = 0xFF;
    return ((a ^ b) & TYPE_AND_UNIT) == 0;
}

/// True when a and b are equal, or either is NaN.
bool equalOrNaN(float a, float b) {
    // Comparisons with NaN are false, so the negation makes NaN equal to everything. Written as a
    // == b, it would lose that.
    return !(a < b || b < a);
}
/// True when a < b, or either is NaN.
bool lessOrNaN(float a, float b) {
    // Not the same as a < b: the negated form is what makes the NaN case true.
    return !(a >= b);
}

}  // namespace

// The unit plays no part: 2.5pt and 2.5s both give 3. Anything but a number gives 0.
int LxValue::getIntegerValue() const {
    if (isInteger()) return intPayload();
    if (isReal()) return roundHalfUpToInt(floatPayload());
    return 0;
}

// Reads the number in the unit asked for, without changing the value; NaN when there is no
// conversion. Integers pass through float, so beyond 2^24 digits can be lost: 16777217 reads as
// 16777216.
float LxValue::getRealValue(LxValueUnitType unit) const {
    double x;
    if (isInteger())
        x = static_cast<float>(intPayload());
    else if (isReal())
        x = floatPayload();
    else
        return NaN;
    LxValueUnitType own = getUnitType();
    if (unit == own) return static_cast<float>(x);
    // Codes past UNIT_TWIP are no conversion targets; they are readable only as the value's own
    // unit, which the line before has handled.
    if (unit > UNIT_TWIP) return NaN;

    // For targets with one remaining source unit: the converted number if the value has that unit,
    // else NaN.
    const auto from = [own](LxValueUnitType source, double result) {
        return own == source ? static_cast<float>(result) : NaN;
    };
    switch (unit) {
        // UNIT_NONE asks for the number as stored, whatever its unit. The comparisons and
        // combine() rely on this once both sides share a unit.
        case UNIT_NONE: return static_cast<float>(x);
        case UNIT_NUMBER:
            if (own == UNIT_DPI) return static_cast<float>(x);
            return from(UNIT_PERCENT, x * PERCENT_TO_NUMBER);
        case UNIT_PERCENT: return from(UNIT_NUMBER, x * NUMBER_TO_PERCENT);
        case UNIT_DEG:
            if (own == UNIT_RAD) return static_cast<float>(x * 180.0 / PI);
            // 100 grad * 0.9 gives 90 degrees.
            return from(UNIT_GRAD, x * DEG_PER_GRAD);
        case UNIT_RAD:
            if (own == UNIT_DEG) return static_cast<float>(x * PI * ONE_180TH);
            return from(UNIT_GRAD, x * PI * RAD_PER_PI_GRAD);
        case UNIT_GRAD:
            if (own == UNIT_DEG) return static_cast<float>(x / DEG_PER_GRAD);
            return from(UNIT_RAD, x * 200.0 / PI);
        case UNIT_MS: return from(UNIT_S, x * THOUSAND);
        case UNIT_S: return from(UNIT_MS, x * THOUSANDTH);
        case UNIT_HZ: return from(UNIT_KHZ, x * THOUSAND);
        case UNIT_KHZ: return from(UNIT_HZ, x * THOUSANDTH);
        case UNIT_DPI: return from(UNIT_PERCENT, x);
        default: break;
    }
    // Both units must be absolute, as in 1in read as 72pt. Relative lengths end in NaN, because
    // nothing here knows the size they relate to.
    if (isAbsoluteLengthUnit(unit) && isAbsoluteLengthUnit(own))
        return LxLength(static_cast<float>(x), own).getRealValue(unit);
    return NaN;
}

LxLength LxValue::getLengthValue() const {
    // A compound's length is its "length" item, else its unnamed item; nested compounds are
    // followed without recursion.
    const LxValue* value = this;
    // Owns the item that value points to after the first step, since the maps hand out values that
    // need a home.
    LxValue item;
    while (value->isCompound()) {
        LxNamedValueMap* map = value->mapPayload();
        // Kept apart from item: the map may be held by item alone, so both lookups must be done
        // before item is overwritten.
        LxValue next = map->getNamedItem(NAME_length);
        if (next.isNull()) next = map->getNamedItem(NAME_EMPTY);
        item = std::move(next);
        value = &item;
    }
    float number;
    if (value->isInteger())
        number = static_cast<float>(value->intPayload());
    else if (value->isReal())
        number = value->floatPayload();
    else
        return LxLength(NaN);
    // Only absolute lengths pass. A percentage, an em length or a plain number, even 0, gives a
    // NaN length.
    LxValueUnitType unit = value->getUnitType();
    if (unit == UNIT_PT) return LxLength(number);
    if (isAbsoluteLengthUnit(unit)) return LxLength(number, unit);
    return LxLength(NaN);
}

// Brings a number to the base unit of its kind: pt, deg, ms or Hz. Conversion makes an integer
// real, so integer 2s becomes real 2000ms, while an integer already in points stays an integer.
// Percentages are left alone; combineProduct() folds them into numbers itself.
void LxValue::normalizeUnit() {
    if (!isNumeric()) return;
    LxValueUnitType unit = getUnitType();
    float x = isInteger() ? static_cast<float>(intPayload()) : floatPayload();
    switch (unit) {
        case UNIT_PT: return;
        case UNIT_RAD: return setNumber(static_cast<float>(x * 180.0 / PI), UNIT_DEG);
        case UNIT_GRAD: return setNumber(static_cast<float>(double{x} * DEG_PER_GRAD), UNIT_DEG);
        case UNIT_S: return setNumber(static_cast<float>(double{x} * THOUSAND), UNIT_MS);
        case UNIT_KHZ: return setNumber(static_cast<float>(double{x} * THOUSAND), UNIT_HZ);
        // Only the label changes, so an integer stays an integer: 96dpi becomes the number 96.
        case UNIT_DPI: return setUnitType(UNIT_NUMBER);
        default: break;
    }
    if (isAbsoluteLengthUnit(unit)) setNumber(static_cast<float>(LxLength(x, unit)), UNIT_PT);
}

// Equal tags compare payloads directly; numbers with different tags are compared after normalising
// copies, so 1in equals 72pt; a string and a name are compared by text.
bool LxValue::operator==(const LxValue& other) const {
    LxValueType type = getValueType();
    if (sameTag(m_bits, other.m_bits)) {
        switch (type) {
            case VALUE_REAL: return equalOrNaN(floatPayload(), other.floatPayload());
            case VALUE_STRING: return *stringPayload() == *other.stringPayload();
            case VALUE_COMPOUND:
                if (isCompound() && other.isCompound() && getUnitType() == UNIT_COLOR)
                    return getColorValue() == other.getColorValue();
                // Other compounds are equal only when they share one map; their items are not
                // compared.
                return m_payload == other.m_payload;
            case VALUE_NULL: return true;
            default: return m_payload == other.m_payload;
        }
    }
    if (isNumeric() && other.isNumeric()) {
        LxValue a(*this), b(other);
        a.normalizeUnit();
        b.normalizeUnit();
        if (a.getUnitType() != b.getUnitType()) return false;
        // Integers are compared as integers, since float would make 16777216 and 16777217 equal.
        if (a.isInteger() && b.isInteger()) return a.intPayload() == b.intPayload();
        return equalOrNaN(a.getRealValue(UNIT_NONE), b.getRealValue(UNIT_NONE));
    }
    if ((isString() && other.isName()) || (isName() && other.isString()))
        return getStringValue() == other.getStringValue();
    return false;
}

bool LxValue::operator<(const LxValue& other) const {
    LxValueType type = getValueType();
    if (sameTag(m_bits, other.m_bits)) {
        switch (type) {
            case VALUE_INTEGER:
            // Names are ordered by their id, not by spelling; only a name against a string is
            // ordered by text.
            case VALUE_NAME: return intPayload() < other.intPayload();
            case VALUE_REAL: return lessOrNaN(floatPayload(), other.floatPayload());
            case VALUE_STRING: return stringPayload()->compare(*other.stringPayload()) < 0;
            case VALUE_NULL: return false;
            // Objects and maps are ordered by address, which may differ from run to run.
            default: return m_payload < other.m_payload;
        }
    }
    if (isNumeric() && other.isNumeric()) {
        LxValue a(*this), b(other);
        a.normalizeUnit();
        b.normalizeUnit();
        // Numbers of different kinds, such as an angle and a time, fall back on the order of the
        // unit codes.
        if (a.getUnitType() != b.getUnitType()) return a.getUnitType() < b.getUnitType();
        if (a.isInteger() && b.isInteger()) return a.intPayload() < b.intPayload();
        return lessOrNaN(a.getRealValue(UNIT_NONE), b.getRealValue(UNIT_NONE));
    }
    if ((isString() && other.isName()) || (isName() && other.isString()))
        return getStringValue().compare(other.getStringValue()) < 0;
    // Whatever is left has no common measure and is ordered by type code, then by unit code.
    if (type != other.getValueType()) return type < other.getValueType();
    return getUnitType() < other.getUnitType();
}

// The unit is kept, and anything but a number gives the null value. The smallest integer stays
// itself, as wrappedNeg() wraps.
LxValue LxValue::operator-() const {
    LxValue result(*this);
    if (isInteger())
        result.setNumber(wrappedNeg(intPayload()), getUnitType());
    else if (isReal())
        result.setNumber(-floatPayload(), getUnitType());
    else
        result = NULL_VALUE;
    return result;
}

enum class LxValue::Arithmetic : unsigned char { ADD, SUBTRACT, REMAINDER, MULTIPLY, DIVIDE };

LxValue& LxValue::operator+=(const LxValue& other) {
    return combine(other, Arithmetic::ADD);
}
LxValue& LxValue::operator-=(const LxValue& other) {
    return combine(other, Arithmetic::SUBTRACT);
}
LxValue& LxValue::operator%=(const LxValue& other) {
    return combine(other, Arithmetic::REMAINDER);
}
LxValue& LxValue::operator*=(const LxValue& other) {
    return combine(other, Arithmetic::MULTIPLY);
}
LxValue& LxValue::operator/=(const LxValue& other) {
    return combine(other, Arithmetic::DIVIDE);
}

// Works in place and gives the null value when either side is no number or the units do not fit
// together.
LxValue& LxValue::combine(const LxValue& other, Arithmetic op) {
    if (!isNumeric() || !other.isNumeric()) return *this = NULL_VALUE;
    if (op == Arithmetic::MULTIPLY || op == Arithmetic::DIVIDE) return combineProduct(other, op);

    // Sums, differences and remainders need one unit: the tags as they are, or else both
    // normalised.
    LxValue b(other);
    // The tag includes the type, so an integer and a real in one unit are normalised too: integer
    // 2cm + real 1.5cm comes out in points, while real 2cm + real 1.5cm stays 3.5cm. b is a copy,
    // so other keeps its unit.
    if (!sameTag(m_bits, b.m_bits)) {
        normalizeUnit();
        b.normalizeUnit();
        if (getUnitType() != b.getUnitType()) return *this = NULL_VALUE;
    }
    LxValueUnitType unit = getUnitType();
    if (isInteger() && b.isInteger()) {
        std::int32_t x = intPayload(), y = b.intPayload();
        switch (op) {
            case Arithmetic::ADD: setNumber(wrappedAdd(x, y), unit); break;
            case Arithmetic::SUBTRACT: setNumber(wrappedSub(x, y), unit); break;
            default:
                // No remainder by 0; and the smallest integer by -1 would overflow the quotient.
                if (y == 0) return *this = NULL_VALUE;
                setNumber(y == -1 ? 0 : x % y, unit);
                break;
        }
        return *this;
    }
    double x = getRealValue(UNIT_NONE), y = b.getRealValue(UNIT_NONE);
    // fmod takes the sign of the left side: -7.5 by 2 gives -1.5. A real remainder by 0 is NaN,
    // where the integer branch gives the null value.
    double result = op == Arithmetic::ADD ? x + y : op == Arithmetic::SUBTRACT ? x - y : std::fmod(x, y);
    setNumber(static_cast<float>(result), unit);
    return *this;
}

// Multiplies or divides the numbers and derives the unit of the result, with pt, pt2 and pt3 as
// powers of one length. The result is real even for two integers: 2 * 3 gives 6 as a real.
LxValue& LxValue::combineProduct(const LxValue& other, Arithmetic op) {
    LxValue a(*this), b(other);
    a.normalizeUnit();
    b.normalizeUnit();
    const auto read = [](const LxValue& v, LxValueUnitType& unit) {
        double x = v.isInteger() ? double(v.intPayload()) : double{v.floatPayload()};
        unit = v.getUnitType();
        // A percentage counts as a plain factor here: 50% * 10pt gives 5pt.
        if (unit == UNIT_PERCENT) {
            unit = UNIT_NUMBER;
            x *= PERCENT_TO_NUMBER;
        }
        return x;
    };
    LxValueUnitType ua, ub;
    double x = read(a, ua), y = read(b, ub);
    LxValueUnitType unit;
    if (op == Arithmetic::MULTIPLY) {
        // A plain number takes on the other side's normalised unit: 2 * 3s gives 6000ms. Two plain
        // numbers stay a number.
        if (ua == UNIT_NUMBER)
            unit = ub;
        else if (ub == UNIT_NUMBER)
            unit = ua;
        else if (ua == UNIT_PT && ub == UNIT_PT)
            unit = UNIT_PT2;
        else if ((ua == UNIT_PT && ub == UNIT_PT2) || (ua == UNIT_PT2 && ub == UNIT_PT))
            unit = UNIT_PT3;
        else
            return *this = NULL_VALUE;
        setNumber(static_cast<float>(x * y), unit);
        return *this;
    }
    // A plain divisor keeps the unit and equal units cancel, so 1in / 36pt gives the number 2. A
    // number divided by a unit has no unit code to express it and gives the null value.
    if (ub == UNIT_NUMBER)
        unit = ua;
    else if (ua == UNIT_NUMBER)
        return *this = NULL_VALUE;
    else if (ua == ub)
        unit = UNIT_NUMBER;
    else if (ua == UNIT_PT3 && ub == UNIT_PT)
        unit = UNIT_PT2;
    else if ((ua == UNIT_PT3 && ub == UNIT_PT2) || (ua == UNIT_PT2 && ub == UNIT_PT))
        unit = UNIT_PT;
    else
        return *this = NULL_VALUE;
    // A zero divisor is not singled out: the quotient is then an infinity or NaN, not the null
    // value.
    setNumber(static_cast<float>(x / y), unit);
    return *this;
}

// An integer has nothing to round and comes back as it is; only a real goes through the function.
LxValue LxValue::roundedNumber(double (*rounding)(double)) const {
    if (!isNumber()) return NULL_VALUE;
    LxValue result(*this);
    if (isReal()) result.setNumber(static_cast<float>(rounding(floatPayload())), UNIT_NUMBER);
    return result;
}

LxValue LxValue::floor() const {
    // The parameter type picks the double overload of std::floor.
    return roundedNumber(std::floor);
}
LxValue LxValue::ceiling() const {
    return roundedNumber(std::ceil);
}
LxValue LxValue::round() const {
    // Halves go up, as in getIntegerValue(): -2.5 gives -2, where std::round would give -3.
    return roundedNumber([](double x) { return std::floor(x + 0.5); });
}

// The unit is kept. The smallest integer stays negative, because its negation wraps to itself.
LxValue LxValue::abs() const {
    LxValue result(*this);
    if (isInteger())
        result.setNumber(intPayload() < 0 ? wrappedNeg(intPayload()) : intPayload(), getUnitType());
    else if (isReal())
        result.setNumber(std::fabs(floatPayload()), getUnitType());
    else
        result = NULL_VALUE;
    return result;
}

}  // namespace VexoCommon
