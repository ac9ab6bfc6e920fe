// LxLength: conversions between points and the absolute length units, pixels and tolerances.
#include <PavoCommon/values/LxLength.h>

#include <limits>

#include "values/Units.h"

namespace VexoCommon {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

/// The largest valid length, 100,000 mm.
constexpr double LIMIT_POINTS = double{PT_PER_MM} * 100000;

/// x truncated toward zero and saturated to int; NaN gives 0.
int saturatedInt(double x) {
    if (x != x) return 0;
    if (x >= 2147483647.0) return std::numeric_limits<int>::max();
    if (x <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(x);
}

}  // namespace

LxLength::LxLength(float value, LxValueUnitType unit) {
    float factor = unitInfo(unit).pointsPerUnit;
    m_points = factor == 0 ? NaN : static_cast<float>(double{value} * factor);
}

LxLength::LxLength(const LxValue& value) : LxLength(value.getLengthValue()) {}

float LxLength::getRealValue(LxValueUnitType unit) const {
    float factor = unitInfo(unit).pointsPerUnit;
    return factor == 0 ? NaN : static_cast<float>(double{m_points} / factor);
}

int LxLength::getPixelCount(float dpi) const {
    double v = double{dpi} * m_points / PT_PER_INCH;
    return saturatedInt(v >= 0 ? v + 0.5 : v - 0.5);
}

bool LxLength::isAlmostEqual(LxLength other, float eps) const {
    double difference = double{m_points} - double{other.m_points};
    return !(difference <= -eps || difference >= eps);
}

bool LxLength::isInvalid() const {
    return !(m_points >= -LIMIT_POINTS && m_points <= LIMIT_POINTS);
}

LxLength& LxLength::operator+=(LxLength other) {
    if (!isAuto()) m_points = static_cast<float>(double{m_points} + other.m_points);
    return *this;
}

LxLength& LxLength::operator-=(LxLength other) {
    if (!isAuto()) m_points = static_cast<float>(double{m_points} - other.m_points);
    return *this;
}

LxLength& LxLength::operator*=(float factor) {
    if (!isAuto()) m_points = static_cast<float>(double{m_points} * factor);
    return *this;
}

LxLength& LxLength::operator/=(float factor) {
    if (!isAuto()) m_points = static_cast<float>(double{m_points} / factor);
    return *this;
}

}  // namespace VexoCommon
