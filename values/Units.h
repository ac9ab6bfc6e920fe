// The unit table: one row per LxValueUnitType code, read in both directions (code to text and
// factor, text to code).
#pragma once

#include <PavoCommon/values/LxValue.h>

#include <string_view>

namespace VexoCommon {

enum class UnitKind : unsigned char {
    NONE,  // no unit, and the codes that name a kind of value rather than a unit
    NUMBER,
    PERCENT,
    RELATIVE_LENGTH,  // em, ex, px
    ABSOLUTE_LENGTH,  // converted through the points per unit
    ANGLE,
    TIME,
    FREQUENCY,
    RESOLUTION,
    AREA,  // square and cubic points
};

struct UnitInfo {
    LxValueUnitType unit;
    std::u16string_view text;  // what getUnitString() gives
    UnitKind kind;
    float pointsPerUnit;  // absolute lengths only; 0 elsewhere
    bool readable;        // the tokenizer reads the text after a number as this unit
};

/// The row of a unit code (0 to 31).
const UnitInfo& unitInfo(LxValueUnitType unit);

/// The unit whose readable text equals text without regard to ASCII case; UNIT_NONE when none does.
LxValueUnitType unitFromText(std::u16string_view text);

/// True for the ten absolute length units: cm, mm, in, pt, pc, jpt, q, dd, cc, twip.
inline bool isAbsoluteLengthUnit(LxValueUnitType unit) {
    return unitInfo(unit).kind == UnitKind::ABSOLUTE_LENGTH;
}

}  // namespace VexoCommon
