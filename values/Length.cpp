// LxLength: conversions between points and the absolute length units, pixels and tolerances.
#include <PavoCommon/foundation/LxUtil.h>
#include <PavoCommon/values/LxLength.h>

#include <limits>

#include "values/Units.h"

namespace VexoCommon {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

/// The largest valid length, 100,000 mm.
constexpr double LIMIT_POINTS = double{PT_PER_MM} * 100000;

}  // namespace

// A unit whose factor is 0 has no size in points, so the length becomes NaN. Otherwise 2 units of
// 72 points each give 144.
LxLength::LxLength(float value, LxValueUnitType unit) {
    float factor = unitInfo(unit).pointsPerUnit;
    m_points = factor == 0 ? NaN : static_cast<float>(double{value} * factor);
}

LxLength::LxLength(const LxValue& value) : LxLength(value.getLengthValue()) {}

// The zero test keeps a unit without a size from turning into a division by zero.
float LxLength::getRealValue(LxValueUnitType unit) const {
    float factor = unitInfo(unit).pointsPerUnit;
    return factor == 0 ? NaN : static_cast<float>(double{m_points} / factor);
}

// With 72 points to the inch, 36 points at 96 dpi are 96 * 36 / 72 = 48 pixels.
int LxLength::getPixelCount(float dpi) const {
    // Halves away from zero, saturated at the ends of int.
    return LxUtil::roundToInteger(double{dpi} * m_points / PT_PER_INCH);
}

// The tolerance itself is excluded: with eps 0.5, 10 and 10.25 points match but 10 and 10.5 do
// not.
bool LxLength::isAlmostEqual(LxLength other, float eps) const {
    double difference = double{m_points} - double{other.m_points};
    return !(difference <= -eps || difference >= eps);
}

bool LxLength::isInvalid() const {
    // Written as a negated range so that NaN, which fails both comparisons, counts as invalid.
    return !(m_points >= -LIMIT_POINTS && m_points <= LIMIT_POINTS);
}

LxLength& LxLength::operator+=(LxLength other) {
    // An auto length is left as it is, here and in the operators below.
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
