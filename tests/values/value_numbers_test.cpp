// LxValue as a number: unit conversion, normalisation, text forms, comparison and arithmetic.
#include <PavoCommon/values/LxNamedValueMap.h>
#include <PavoCommon/values/LxParser.h>
#include <PavoCommon/values/LxValue.h>

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <limits>

#include "support/TestSupport.h"

using namespace VexoCommon;
using pavotest::utf8;

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

LxValue real(float x, LxValueUnitType unit = UNIT_NUMBER) {
    return LxValue(x, unit);
}
LxValue integer(int x, LxValueUnitType unit = UNIT_NUMBER) {
    // The int constructor gives the unit UNIT_NUMBER, so another unit has to be set afterwards.
    LxValue v(x);
    v.setUnitType(unit);
    return v;
}
LxValue text(const char16_t* s, LxValueUnitType unit = UNIT_NONE) {
    return LxValue(UnicodeString(s), unit);
}

// The same value: type, unit and number, exactly.
void expectSame(const LxValue& actual, const LxValue& expected) {
    // Type, unit and number are compared one by one because == on values is too lenient here: it
    // accepts 12pt as 1pc and a NaN as 3.
    EXPECT_EQ(actual.getValueType(), expected.getValueType()) << utf8(actual.toString());
    EXPECT_EQ(actual.getUnitType(), expected.getUnitType()) << utf8(actual.toString());
    // Asking for UNIT_NONE returns the stored number without conversion. The comparison is exact,
    // so an expected NaN would fail even against a NaN.
    if (expected.isReal())
        EXPECT_EQ(actual.getRealValue(UNIT_NONE), expected.getRealValue(UNIT_NONE));
    else
        EXPECT_EQ(actual.getIntegerValue(), expected.getIntegerValue());
}

}  // namespace

TEST(ValueNumbers, RealValueConvertsBetweenUnitsOfOneKind) {
    struct Case {
        LxValue value;
        LxValueUnitType unit;
        float expected;
    };
    // The results are compared without a tolerance, so a change in a factor's precision or in the
    // order of the multiplications can break a case. A right angle already shows it: 90 degrees
    // and 100 grads differ in the last digits of their radians.
    const Case cases[] = {
        {integer(1, UNIT_IN), UNIT_CM, 2.54f},
        {integer(1, UNIT_IN), UNIT_PT, 72.0f},
        {real(2.0f, UNIT_PC), UNIT_PT, 24.0f},
        {integer(50, UNIT_PERCENT), UNIT_NUMBER, 0.5f},
        {integer(300, UNIT_DPI), UNIT_NUMBER, 300.0f},
        {integer(300, UNIT_PERCENT), UNIT_DPI, 300.0f},
        {real(0.5f), UNIT_PERCENT, 50.0f},
        {integer(100, UNIT_GRAD), UNIT_DEG, 90.0f},
        {integer(90, UNIT_DEG), UNIT_GRAD, 100.0f},
        {integer(90, UNIT_DEG), UNIT_RAD, 1.57079637f},
        {integer(100, UNIT_GRAD), UNIT_RAD, 1.57079625f},  // the factor 0.005 is a float
        {real(3.14159274f, UNIT_RAD), UNIT_DEG, 180.0f},
        {real(3.14159274f, UNIT_RAD), UNIT_GRAD, 200.0f},
        {real(1.5f, UNIT_S), UNIT_MS, 1500.0f},
        {integer(250, UNIT_MS), UNIT_S, 0.25f},
        {integer(2, UNIT_KHZ), UNIT_HZ, 2000.0f},
        {integer(500, UNIT_HZ), UNIT_KHZ, 0.5f},
        {integer(12, UNIT_PX), UNIT_NONE, 12.0f},
        {integer(7, UNIT_COLOR), UNIT_COLOR, 7.0f},
    };
    for (const auto& [value, unit, expected] : cases)
        EXPECT_EQ(value.getRealValue(unit), expected) << utf8(value.toString()) << " in unit " << unit;

    // NaN is the answer when no conversion exists: units of different kinds, relative units such
    // as px or em against absolute ones, text and null. Conversion is not symmetric either: 300dpi
    // reads as the number 300, but the number 300 does not read as dpi.
    const std::pair<LxValue, LxValueUnitType> impossible[] = {
        {integer(12, UNIT_PX), UNIT_CM}, {integer(12, UNIT_PT), UNIT_NUMBER},
        {integer(300), UNIT_DPI},        {integer(12, UNIT_PT), UNIT_PT2},
        {integer(1, UNIT_S), UNIT_HZ},   {text(u"12"), UNIT_NUMBER},
        {integer(12, UNIT_PT), UNIT_EM}, {LxValue(), UNIT_NONE},
        {integer(5), UNIT_DEG},
    };
    for (const auto& [value, unit] : impossible)
        EXPECT_TRUE(std::isnan(value.getRealValue(unit))) << utf8(value.toString()) << " in unit " << unit;
}

TEST(ValueNumbers, IntegerValueRoundsHalfUpAndSaturates) {
    // Halves go towards positive infinity, so 2.5 gives 3 but -2.5 gives -2. The unit plays no
    // part: 12.7pt gives 13. Values beyond the int range stop at its ends, and NaN, names and text
    // give 0.
    const std::pair<LxValue, int> cases[] = {
        {real(2.5f), 3},
        {real(-2.5f), -2},
        {real(12.7f, UNIT_PT), 13},
        {text(u"12"), 0},
        {LxValue(NAME_auto), 0},
        {integer(-7, UNIT_MM), -7},
        {real(3e9f), INT_MAX},
        {real(-3e9f), INT_MIN},
        {real(std::numeric_limits<float>::infinity()), INT_MAX},
        {real(NaN), 0},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(value.getIntegerValue(), expected) << utf8(value.toString());
}

TEST(ValueNumbers, LengthValue) {
    // The length comes out in points, so 1in gives 72 and 20twip give 1.
    EXPECT_EQ(float(integer(1, UNIT_IN).getLengthValue()), 72.0f);
    EXPECT_EQ(float(real(12.5f, UNIT_PT).getLengthValue()), 12.5f);
    EXPECT_EQ(float(integer(20, UNIT_TWIP).getLengthValue()), 1.0f);
    // What has no fixed size in points becomes the auto length. That includes the string "12pt",
    // which is not parsed here.
    EXPECT_TRUE(integer(50, UNIT_PERCENT).getLengthValue().isAuto());
    EXPECT_TRUE(integer(5, UNIT_EM).getLengthValue().isAuto());
    EXPECT_TRUE(text(u"12pt").getLengthValue().isAuto());

    LxValue both = integer(12, UNIT_PT);
    // Adding an item turns the scalar into a compound and keeps the 12pt as its unnamed item,
    // printed under a dot. The length item takes precedence over it, hence 10 and not 12.
    both.setNamedItem(NAME_length, integer(10, UNIT_PT));
    EXPECT_EQ(utf8(both.toString()), "{.: 12pt; length: 10pt}");
    EXPECT_EQ(float(both.getLengthValue()), 10.0f);
    LxValue unnamedOnly = integer(12, UNIT_PT);
    // Without a length item the unnamed one supplies the length.
    unnamedOnly.makeCompound();
    EXPECT_EQ(float(unnamedOnly.getLengthValue()), 12.0f);
    // Nested compounds are followed to their length.
    LxValue outer;
    // The lookup goes through two levels: the length item of outer is itself a compound, whose own
    // length item holds 10pt.
    outer.setNamedItem(NAME_length, both);
    EXPECT_EQ(float(outer.getLengthValue()), 10.0f);
}

TEST(ValueNumbers, NormalizeUnitGivesCanonicalUnits) {
    struct Case {
        LxValue value, expected;
    };
    // Absolute lengths become points, angles degrees, times milliseconds, frequencies hertz, and
    // dpi a plain number. A conversion by a factor yields a real, as 100 grads become 90.0
    // degrees, while 5pt and 300dpi keep their integer type. Em and percent have no absolute
    // counterpart and stay as they are.
    const Case cases[] = {
        {integer(2, UNIT_CM), real(56.6929131f, UNIT_PT)},
        {integer(5, UNIT_PT), integer(5, UNIT_PT)},
        {integer(300, UNIT_DPI), integer(300, UNIT_NUMBER)},
        {integer(100, UNIT_GRAD), real(90.0f, UNIT_DEG)},
        {real(2.0f, UNIT_S), real(2000.0f, UNIT_MS)},
        {integer(3, UNIT_KHZ), real(3000.0f, UNIT_HZ)},
        {integer(12, UNIT_DD), real(12.8131199f, UNIT_PT)},
        {integer(3, UNIT_EM), integer(3, UNIT_EM)},
        {integer(50, UNIT_PERCENT), integer(50, UNIT_PERCENT)},
    };
    for (const auto& [value, expected] : cases) {
        // normalizeUnit works in place, so it needs a copy of the constant case.
        LxValue normalized = value;
        normalized.normalizeUnit();
        expectSame(normalized, expected);
    }
    LxValue rad = real(3.14159274f, UNIT_RAD);
    rad.normalizeUnit();
    EXPECT_EQ(rad.getUnitType(), UNIT_DEG);
    // Radians are checked apart from the table because this comparison allows a small rounding
    // error, which expectSame does not.
    EXPECT_FLOAT_EQ(rad.getRealValue(UNIT_DEG), 180.0f);
}

TEST(ValueNumbers, TextForms) {
    // The unit decides how an integer is printed: 65 becomes the letter A as a character, and
    // 0xFF0000 becomes #FF0000 as a colour.
    LxValue character = integer(65, UNIT_CHARACTER);
    LxValue colour = integer(0xFF0000, UNIT_COLOR);
    // Reals are written with at most six significant digits, so 1234567 becomes 1.23457e+06 and
    // the text cannot restore the exact number. Squared points print no suffix, so 6 of them look
    // like the plain number 6.
    const std::pair<LxValue, const char*> cases[] = {
        {LxValue(), ""},
        {integer(12, UNIT_PT), "12pt"},
        {real(12.5f, UNIT_MM), "12.5mm"},
        {integer(50, UNIT_PERCENT), "50%"},
        {integer(3), "3"},
        {real(1e-5f), "1e-05"},
        {real(1234567.0f, UNIT_KHZ), "1.23457e+06kHz"},
        {real(0.1f), "0.1"},
        {integer(-4, UNIT_TWIP), "-4twip"},
        {integer(6, UNIT_PT2), "6"},
        {character, "A"},
        {colour, "#FF0000"},
        {LxValue(NAME_bold), "bold"},
        {text(u"a b", UNIT_LITERAL), "a b"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(utf8(value.toString()), expected);
    EXPECT_EQ(utf8(UnicodeString(real(2.5f, UNIT_Q))), "2.5q");
    EXPECT_EQ(utf8(real(2.5f).toValueText()), "2.5");

    // QUOTE_DOUBLED writes a quote inside the text twice, so "hi" appears between doubled quotes
    // within the outer pair.
    EXPECT_EQ(
        utf8(text(u"say \"hi\"", UNIT_LITERAL).toQuotedString(LxUtil::QUOTE_DOUBLE | LxUtil::QUOTE_DOUBLED)),
        "\"say \"\"hi\"\"\"");
    // A string with UNIT_NONE gets no quotes even when they are requested; the literal above does.
    EXPECT_EQ(utf8(text(u"plain").toQuotedString(LxUtil::QUOTE_DOUBLE)), "plain");

    // Units without a suffix give an empty text, and so does the bare code 25, so an empty result
    // does not tell which unit it was.
    const std::pair<LxValueUnitType, const char*> units[] = {
        {UNIT_NONE, ""},           {UNIT_NUMBER, ""}, {UNIT_PERCENT, "%"}, {UNIT_HZ, "Hz"},
        {UNIT_KHZ, "kHz"},         {UNIT_DPI, "dpi"}, {UNIT_TWIP, "twip"}, {UNIT_COLOR, ""},
        {LxValueUnitType(25), ""}, {UNIT_PT3, ""},
    };
    for (auto [unit, expected] : units) EXPECT_EQ(utf8(LxValue::getUnitString(unit)), expected);
}

TEST(ValueNumbers, TextAndNumbersIgnoreADecimalCommaLocale) {
    const char* saved = std::setlocale(LC_ALL, nullptr);
    // The name has to be copied, because a later setlocale call may overwrite the string that the
    // pointer refers to.
    std::string previous = saved ? saved : "C";
    // German number formatting uses a decimal comma, so C library functions that follow the locale
    // would write 12,5 and stop reading 12.5 at the dot.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.utf8"), nullptr) << "the locale de_DE.utf8 must be installed";
    EXPECT_EQ(utf8(real(12.5f, UNIT_MM).toString()), "12.5mm");
    EXPECT_EQ(utf8(real(0.25f).toString()), "0.25");
    // Reading numbers does not depend on it either.
    EXPECT_EQ(LxParser::parse(UnicodeString(u"12.5mm")).getRealValue(UNIT_MM), 12.5f);
    // 50.5% of 255 is 128.775, which rounds to 129. Had reading stopped at the dot, 50% would give
    // 127.5 and could not reach 129.
    EXPECT_EQ(LxParser::parseColor(UnicodeString(u"rgb(50.5%, 0, 0)"), false).getColorValue().getR(), 129u);
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one.
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(ValueNumbers, Equality) {
    // Units of one kind are converted before comparing: one pica is 12 points. A plain number is
    // of another kind than a length, so 12pt and 12 differ.
    EXPECT_EQ(integer(12, UNIT_PT), integer(1, UNIT_PC));
    EXPECT_NE(integer(12, UNIT_PT), integer(12));
    // A name equals a string with the same text, whether that string is literal or not, yet two
    // strings with different units are unequal. Equality is therefore not transitive, and a name
    // cannot stand in for both kinds of string.
    EXPECT_EQ(LxValue(NAME_red), text(u"red"));
    EXPECT_EQ(text(u"red", UNIT_LITERAL), LxValue(NAME_red));
    EXPECT_NE(text(u"a", UNIT_LITERAL), text(u"a"));
    // A NaN counts as equal to another number of its kind, unlike a plain float comparison. Code
    // that looks for NaN has to test the real value itself.
    EXPECT_EQ(real(NaN), real(3.0f));
    EXPECT_EQ(real(NaN, UNIT_PT), integer(3, UNIT_PT));
    EXPECT_EQ(LxValue(), LxValue());
    EXPECT_EQ(real(72.0f, UNIT_PT), integer(1, UNIT_IN));
    // A resolution compares as a plain number, so 300dpi equals 300 and differs from 301.
    EXPECT_NE(integer(300, UNIT_DPI), integer(301));
    EXPECT_EQ(integer(300, UNIT_DPI), integer(300));
    // An integer colour never equals a compound one; compound colours compare as colours.
    LxValue cmyk(LxColor(0.f, 1.f, 1.f, 0.f));
    EXPECT_NE(cmyk, integer(0xFF0000, UNIT_COLOR));
    EXPECT_EQ(cmyk, LxValue(LxColor(0.f, 1.f, 1.f, 0.f)));
    LxValue a, b;
    // Both maps hold the same item but are separate objects, so a and b differ; a copy of a shares
    // its map and is equal to it.
    a.setNamedItem(NAME_top, 1);
    b.setNamedItem(NAME_top, 1);
    EXPECT_NE(a, b);  // other compounds compare by identity
    EXPECT_EQ(a, LxValue(a));
    // The name field is not compared.
    EXPECT_EQ(LxNamedValue(integer(5), NAME_top), integer(5));
}

TEST(ValueNumbers, Ordering) {
    EXPECT_LT(integer(11, UNIT_PT), integer(1, UNIT_PC));
    // The numbers are equal here, so the order comes from the converted lengths.
    EXPECT_LT(real(1.0f, UNIT_MM), real(1.0f, UNIT_CM));
    EXPECT_LT(real(NaN), real(1.0f));
    EXPECT_LT(real(1.0f), real(NaN));
    // NaN is both below and above, so neither <= nor >= holds, even across units of one kind.
    EXPECT_GT(real(NaN, UNIT_PT), integer(1, UNIT_IN));
    EXPECT_FALSE(real(NaN) <= real(1.0f));
    EXPECT_FALSE(real(NaN) >= real(NaN));
    EXPECT_LT(text(u"abc"), text(u"abd"));
    // A name is ordered by its text, and "bold" is a prefix of "bolder".
    EXPECT_LT(LxValue(NAME_bold), text(u"bolder"));
    EXPECT_FALSE(LxValue() < LxValue());
    // Units that stay apart order by code; other types by type code.
    EXPECT_LT(integer(100), integer(1, UNIT_PT));
    EXPECT_LT(integer(5), LxValue(NAME_auto));
    EXPECT_GT(integer(2), integer(1));
    EXPECT_LE(integer(2), integer(2));
    EXPECT_GE(integer(2), integer(2));
}

TEST(ValueNumbers, SumsDifferencesAndRemainders) {
    struct Case {
        LxValue result, expected;
    };
    // Operands with the same unit and integer type keep both: 12mm + 3mm is the integer 15mm. A
    // real operand or a second unit leads to a real in points, so 1in + 72pt is 144.0pt. A
    // remainder takes the sign of the dividend, as -7 % 3 is -1.
    const Case cases[] = {
        {integer(1, UNIT_IN) + integer(72, UNIT_PT), real(144.0f, UNIT_PT)},
        {integer(12, UNIT_MM) + integer(3, UNIT_MM), integer(15, UNIT_MM)},
        {integer(12, UNIT_MM) + real(3.5f, UNIT_MM), real(15.5f * 2.83464575f, UNIT_PT)},
        {integer(7) - integer(10), integer(-3)},
        {integer(7) % integer(3), integer(1)},
        {integer(-7) % integer(3), integer(-1)},
        {integer(-6) % integer(3), integer(0)},
        {real(7.5f) % integer(2), real(1.5f)},
        {integer(3, UNIT_DPI) + integer(2), integer(5)},
        // 32-bit sums, differences, negation and remainders wrap instead of trapping.
        {integer(INT_MAX) + integer(1), integer(INT_MIN)},
        {integer(INT_MIN) - integer(1), integer(INT_MAX)},
        {-integer(INT_MIN), integer(INT_MIN)},
        {integer(INT_MIN) % integer(-1), integer(0)},
    };
    for (const auto& [result, expected] : cases) expectSame(result, expected);
    // 12 mm + 3.5 mm: both become points before they are added.
    LxValue mixed = integer(12, UNIT_MM) + real(3.5f, UNIT_MM);
    // The sum is formed in double from two floats and narrowed once at the end; the exact
    // comparison depends on that order.
    EXPECT_EQ(mixed.getRealValue(UNIT_PT), static_cast<float>(double(34.0157471f) + double(9.92126f)));

    // Operands without a common kind give a null value, not an error, so callers have to check the
    // result.
    EXPECT_TRUE((integer(12, UNIT_PT) + integer(50, UNIT_PERCENT)).isNull());
    EXPECT_TRUE((integer(12, UNIT_PT) + text(u"1")).isNull());
    // An integer remainder by zero gives null, whereas a real dividend gives a real that holds
    // NaN.
    EXPECT_TRUE((integer(7) % integer(0)).isNull());
    EXPECT_TRUE(std::isnan((real(7.0f) % integer(0)).getRealValue(UNIT_NUMBER)));
    EXPECT_TRUE((-text(u"x")).isNull());
}

TEST(ValueNumbers, ProductsAndQuotients) {
    struct Case {
        LxValue result, expected;
    };
    // Products and quotients are real even for whole operands: 2 * 3 is 6.0. A percentage acts as
    // a factor, so 10pt * 50% is 5pt. Lengths are taken in points and their powers add up or
    // cancel: pt times pt is pt2, and pt3 divided by pt2 is pt again. Quotients of one kind lose
    // their unit, as 90deg / 100grad is 1.0.
    const Case cases[] = {
        {integer(2) * integer(3), real(6.0f)},
        {integer(10, UNIT_PT) * integer(50, UNIT_PERCENT), real(5.0f, UNIT_PT)},
        {integer(2, UNIT_PT) * integer(3, UNIT_PT), real(6.0f, UNIT_PT2)},
        {real(6.0f, UNIT_PT2) * integer(2, UNIT_PT), real(12.0f, UNIT_PT3)},
        {integer(1, UNIT_IN) * integer(2), real(144.0f, UNIT_PT)},
        {integer(6, UNIT_PT) / integer(2, UNIT_PT), real(3.0f)},
        {integer(6, UNIT_PT) / integer(4), real(1.5f, UNIT_PT)},
        {real(12.0f, UNIT_PT3) / integer(2, UNIT_PT), real(6.0f, UNIT_PT2)},
        {real(12.0f, UNIT_PT3) / real(6.0f, UNIT_PT2), real(2.0f, UNIT_PT)},
        {real(12.0f, UNIT_PT2) / integer(4, UNIT_PT), real(3.0f, UNIT_PT)},
        {integer(90, UNIT_DEG) / integer(100, UNIT_GRAD), real(1.0f)},
    };
    for (const auto& [result, expected] : cases) expectSame(result, expected);
    // No unit exists for the results of these three: an inverse length, a length times an angle,
    // and a fourth power of points.
    EXPECT_TRUE((integer(6) / integer(2, UNIT_PT)).isNull());
    EXPECT_TRUE((integer(2, UNIT_PT) * integer(2, UNIT_DEG)).isNull());
    EXPECT_TRUE((real(2.0f, UNIT_PT2) * real(2.0f, UNIT_PT2)).isNull());
    // Division works on reals, so an integer zero divisor gives infinity, unlike the integer
    // remainder, which gives null.
    EXPECT_TRUE(std::isinf((integer(1) / integer(0)).getRealValue(UNIT_NUMBER)));
}

TEST(ValueNumbers, RoundingAndAbsoluteValue) {
    // Rounding follows the same rule as getIntegerValue, with halves going up, but the result
    // stays a real.
    expectSame(real(2.5f).round(), real(3.0f));
    expectSame(real(-2.5f).round(), real(-2.0f));
    expectSame(real(-2.5f).floor(), real(-3.0f));
    expectSame(real(2.1f).ceiling(), real(3.0f));
    expectSame(integer(4).floor(), integer(4));
    // Rounding a value in points gives null; abs below accepts units and keeps both unit and type.
    EXPECT_TRUE(real(2.5f, UNIT_PT).round().isNull());
    EXPECT_TRUE(text(u"2").floor().isNull());
    expectSame(integer(-3, UNIT_PT).abs(), integer(3, UNIT_PT));
    expectSame(real(-1.5f, UNIT_DEG).abs(), real(1.5f, UNIT_DEG));
    // The positive counterpart of INT_MIN does not fit in 32 bits, so the result wraps back to
    // INT_MIN and is still negative.
    expectSame(integer(INT_MIN).abs(), integer(INT_MIN));
    EXPECT_TRUE(LxValue(NAME_auto).abs().isNull());
}
