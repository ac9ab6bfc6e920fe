// LxLength, a length in points, and the length-unit constants.
#pragma once

#include <PavoCommon/values/LxValue.h>

namespace VexoCommon {

// The length-unit constants: the only length conversion factors of the library. Each is formed in
// double precision from float operands (25.4, 2.8457599, 0.01483 enter as their nearest floats)
// and rounded once to float; one that uses another constant uses its float value.
inline constexpr float PT_PER_INCH = 72.0f;
inline constexpr float PT_PER_PICA = 12.0f;
inline constexpr float PT_PER_MM = static_cast<float>(72.0 / double{25.4f});
inline constexpr float PT_PER_CM = static_cast<float>(72.0 * 10.0 / double{25.4f});
inline constexpr float MM_PER_PT = static_cast<float>(double{25.4f} / 72.0);
inline constexpr float MM_PER_PICA = static_cast<float>(12.0 * double{MM_PER_PT});
/// Japanese points (0.3514 mm) per inch.
inline constexpr float JPT_PER_INCH = static_cast<float>(double{25.4f} * double{2.8457599f});
inline constexpr float PT_PER_JPT = static_cast<float>(72.0 / double{JPT_PER_INCH});
/// Q units (0.25 mm) per inch.
inline constexpr float Q_PER_INCH = static_cast<float>(double{25.4f} * 4.0);
inline constexpr float PT_PER_Q = static_cast<float>(72.0 / double{Q_PER_INCH});
/// A Didot point is 0.01483 inch; a cicero is 12 of them.
inline constexpr float PT_PER_DIDOT = static_cast<float>(72.0 * double{0.01483f});
inline constexpr float PT_PER_CICERO = static_cast<float>(double{PT_PER_DIDOT} * 12.0);
inline constexpr float PT_PER_TWIP = 0.05f;

/// A length as one float counting points (1/72 inch); NaN stands for auto. Arithmetic is done in
/// double precision on the float operands and rounded to float; an auto length stays auto.
///
/// NaN passes the tolerance tests: an auto length (or an auto difference) is zero, negative,
/// almost zero and almost equal to anything. Plain comparisons go through operator float and follow
/// IEEE instead: auto is neither equal to nor less than any length, auto included.
class PAVO_EXPORT LxLength {
public:
    /// 0 points, not auto.
    constexpr LxLength() = default;
    constexpr LxLength(float points) : m_points(points) {}
    /// value × the points per unit; auto for a unit that is no absolute length.
    LxLength(float value, LxValueUnitType unit);
    /// LxValue::getLengthValue() of the value.
    LxLength(const LxValue& value);
    LxLength(const LxLength&) = default;
    LxLength& operator=(const LxLength&) = default;

    /// The points (NaN for auto).
    constexpr operator float() const { return m_points; }
    /// The length in unit; NaN for auto and for a unit that is no absolute length.
    float getRealValue(LxValueUnitType unit) const;
    /// The pixels at dpi dots per inch, rounded half away from zero (saturated to int). Undefined
    /// for an auto length: test isAuto() first.
    int getPixelCount(float dpi) const;

    bool isAuto() const { return m_points != m_points; }
    bool isZero() const { return !(m_points < 0 || m_points > 0); }
    bool isNegative() const { return !(m_points >= 0); }
    bool isAlmostZero(float eps) const { return !(m_points <= -eps || m_points >= eps); }
    bool isAlmostZeroOrNegative(float eps) const { return !(m_points >= eps); }
    bool isAlmostEqual(LxLength other, float eps) const;
    /// Auto, or beyond ±100,000 mm.
    bool isInvalid() const;

    LxLength& operator+=(LxLength other);
    LxLength& operator-=(LxLength other);
    LxLength& operator*=(float factor);
    LxLength& operator/=(float factor);
    LxLength operator+() const { return *this; }
    LxLength operator-() const { return LxLength(-m_points); }

    LxLength operator+(double other) const { return from(double{m_points} + other); }
    LxLength operator-(double other) const { return from(double{m_points} - other); }
    LxLength operator*(double other) const { return from(double{m_points} * other); }
    LxLength operator/(double other) const { return from(double{m_points} / other); }
    LxLength operator+(float other) const { return *this + double{other}; }
    LxLength operator-(float other) const { return *this - double{other}; }
    LxLength operator*(float other) const { return *this * double{other}; }
    LxLength operator/(float other) const { return *this / double{other}; }
    LxLength operator*(int other) const { return *this * double(other); }
    LxLength operator/(int other) const { return *this / double(other); }
    LxLength operator*(long other) const { return *this * double(other); }
    LxLength operator/(long other) const { return *this / double(other); }
    LxLength operator+(long other) const { return *this + double(other); }
    LxLength operator-(long other) const { return *this - double(other); }

private:
    static LxLength from(double points) { return LxLength(static_cast<float>(points)); }

    float m_points = 0;
};

}  // namespace VexoCommon
