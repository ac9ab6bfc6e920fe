// The unit table.
#include "values/Units.h"

#include <PavoCommon/values/LxLength.h>

#include <array>

namespace VexoCommon {
namespace {

// Holds what is known of each value unit and finds a unit by its code or by its text. The code is
// the row number, which a compile-time check enforces, so lookup by code is a plain array access.
// The last column admits a row to the search by text; rows with empty text and the percent row are
// left out.
constexpr std::array<UnitInfo, 32> UNITS = {{
    {UNIT_NONE, u"", UnitKind::NONE, 0, false},
    {UNIT_NUMBER, u"", UnitKind::NUMBER, 0, false},
    {UNIT_PERCENT, u"%", UnitKind::PERCENT, 0, false},
    {UNIT_EM, u"em", UnitKind::RELATIVE_LENGTH, 0, true},
    {UNIT_EX, u"ex", UnitKind::RELATIVE_LENGTH, 0, true},
    {UNIT_PX, u"px", UnitKind::RELATIVE_LENGTH, 0, true},
    {UNIT_CM, u"cm", UnitKind::ABSOLUTE_LENGTH, PT_PER_CM, true},
    {UNIT_MM, u"mm", UnitKind::ABSOLUTE_LENGTH, PT_PER_MM, true},
    {UNIT_IN, u"in", UnitKind::ABSOLUTE_LENGTH, PT_PER_INCH, true},
    {UNIT_PT, u"pt", UnitKind::ABSOLUTE_LENGTH, 1, true},
    {UNIT_PC, u"pc", UnitKind::ABSOLUTE_LENGTH, PT_PER_PICA, true},
    {UNIT_JPT, u"jpt", UnitKind::ABSOLUTE_LENGTH, PT_PER_JPT, true},
    {UNIT_Q, u"q", UnitKind::ABSOLUTE_LENGTH, PT_PER_Q, true},
    {UNIT_DEG, u"deg", UnitKind::ANGLE, 0, true},
    {UNIT_RAD, u"rad", UnitKind::ANGLE, 0, true},
    {UNIT_GRAD, u"grad", UnitKind::ANGLE, 0, true},
    {UNIT_MS, u"ms", UnitKind::TIME, 0, true},
    {UNIT_S, u"s", UnitKind::TIME, 0, true},
    {UNIT_HZ, u"Hz", UnitKind::FREQUENCY, 0, true},
    {UNIT_KHZ, u"kHz", UnitKind::FREQUENCY, 0, true},
    {UNIT_CHARACTER, u"", UnitKind::NONE, 0, false},
    {UNIT_LITERAL, u"", UnitKind::NONE, 0, false},
    {UNIT_URI, u"", UnitKind::NONE, 0, false},
    {UNIT_KEYWORD, u"", UnitKind::NONE, 0, false},
    {UNIT_COLOR, u"", UnitKind::NONE, 0, false},
    {LxValueUnitType(25), u"", UnitKind::NONE, 0, false},
    {UNIT_DD, u"dd", UnitKind::ABSOLUTE_LENGTH, PT_PER_DIDOT, true},
    {UNIT_CC, u"cc", UnitKind::ABSOLUTE_LENGTH, PT_PER_CICERO, true},
    {UNIT_DPI, u"dpi", UnitKind::RESOLUTION, 0, true},
    {UNIT_TWIP, u"twip", UnitKind::ABSOLUTE_LENGTH, PT_PER_TWIP, true},
    {UNIT_PT2, u"", UnitKind::AREA, 0, false},
    {UNIT_PT3, u"", UnitKind::AREA, 0, false},
}};

// Code 25 has a filler row for this reason: without it the rows after it would move up by one and
// fail the check.
constexpr bool rowsFollowCodes() {
    for (std::size_t i = 0; i < UNITS.size(); ++i)
        if (UNITS[i].unit != i) return false;
    return true;
}
static_assert(rowsFollowCodes(), "each row of the unit table sits at its own code");

// Folds A to Z only and needs no locale. Both sides of a comparison pass through it, because the
// table itself has capitals in "Hz" and "kHz".
char16_t asciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

}  // namespace

// The mask keeps the index within the 32 rows for any code, so 33 reads row 1. It fits only while
// the table has exactly 32 rows.
const UnitInfo& unitInfo(LxValueUnitType unit) {
    return UNITS[unit & 31];
}

// "KHZ" gives UNIT_KHZ. Empty text and "%" give UNIT_NONE, as no readable row has them;
// numberValue() handles the percent sign before it calls this.
LxValueUnitType unitFromText(std::u16string_view text) {
    for (const UnitInfo& row : UNITS) {
        // Equal lengths keep both indexes below in range and prevent a match on a mere beginning,
        // such as "p" for "pt".
        if (!row.readable || row.text.size() != text.size()) continue;
        std::size_t i = 0;
        while (i < text.size() && asciiLower(text[i]) == asciiLower(row.text[i])) ++i;
        if (i == text.size()) return row.unit;
    }
    return UNIT_NONE;
}

}  // namespace VexoCommon
