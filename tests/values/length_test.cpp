// LxLength and the unit constants.
#include <PavoCommon/values/LxLength.h>

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace VexoCommon;

namespace {
// Auto has no flag of its own: it is a NaN in the float that holds the points. The arithmetic and
// the comparisons tested below follow from that.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
const LxLength AUTO(NaN);

// The same float, bit for bit.
bool sameBits(float a, float b) {
    // Comparing bits rather than values allows no rounding difference, and it tells 0 from -0,
    // which == does not.
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
}  // namespace

TEST(Length, UnitConstantsAreExactFloats) {
    // The constants are pinned to the last bit because lengths are computed from them; a constant
    // written as another expression could round to a neighbouring float and shift results.
    const std::pair<float, float> constants[] = {
        {PT_PER_INCH, 72.0f},        {PT_PER_PICA, 12.0f},        {PT_PER_MM, 2.83464575f},
        {PT_PER_CM, 28.3464565f},    {MM_PER_PT, 0.352777779f},   {MM_PER_PICA, 4.23333359f},
        {JPT_PER_INCH, 72.2823029f}, {PT_PER_JPT, 0.996094465f},  {Q_PER_INCH, 101.599998f},
        {PT_PER_Q, 0.708661437f},    {PT_PER_DIDOT, 1.06775999f}, {PT_PER_CICERO, 12.8131199f},
        {PT_PER_TWIP, 0.05f},
    };
    for (auto [actual, expected] : constants)
        EXPECT_TRUE(sameBits(actual, expected)) << actual << " " << expected;
}

TEST(Length, ConvertsUnitsToPointsAndBack) {
    struct Case {
        float value;
        LxValueUnitType unit;
        float points;
    };
    // Each value times its unit's size in points: 20 twips * 0.05 is 1, and 2 picas * 12 is 24.
    const Case cases[] = {
        {1, UNIT_IN, 72}, {2, UNIT_PC, 24},      {20, UNIT_TWIP, 1},          {1, UNIT_CM, 28.3464565f},
        {5, UNIT_PT, 5},  {1, UNIT_Q, PT_PER_Q}, {1, UNIT_CC, PT_PER_CICERO}, {1, UNIT_JPT, PT_PER_JPT},
    };
    for (auto [value, unit, points] : cases) {
        EXPECT_TRUE(sameBits(float(LxLength(value, unit)), points)) << value << " in unit " << unit;
        // The way back divides by the same factor and may differ in the last bits, so this check
        // allows a small tolerance where the one above does not.
        EXPECT_FLOAT_EQ(LxLength(value, unit).getRealValue(unit), value);
    }
    EXPECT_EQ(LxLength(1, UNIT_CM).getRealValue(UNIT_MM), 10.0f);
    // These units have no fixed size in points. Converting from them gives auto and converting to
    // them gives NaN, so a pixel or em length must be resolved by the caller first.
    for (LxValueUnitType unit : {UNIT_PX, UNIT_EM, UNIT_NUMBER, UNIT_PERCENT, UNIT_DEG, UNIT_NONE}) {
        EXPECT_TRUE(LxLength(5, unit).isAuto()) << unit;
        EXPECT_TRUE(std::isnan(LxLength(5).getRealValue(unit))) << unit;
    }
    EXPECT_TRUE(std::isnan(AUTO.getRealValue(UNIT_PT)));
    EXPECT_EQ(float(LxLength(LxValue(2.0f, UNIT_PC))), 24.0f);
}

TEST(Length, DefaultIsZeroNotAuto) {
    LxLength zero;
    EXPECT_FALSE(zero.isAuto());
    EXPECT_TRUE(zero.isZero());
    EXPECT_FALSE(zero.isNegative());
    // Negative zero counts as zero and not as negative, although its sign bit is set.
    EXPECT_TRUE(LxLength(-0.0f).isZero());
    EXPECT_FALSE(LxLength(-0.0f).isNegative());
}

TEST(Length, PixelCountsRoundHalfAwayFromZero) {
    // Points * 96 / 72 gives the pixels: 0.375 becomes exactly 0.5 and rounds to 1, -0.375 goes to
    // -1, and 0.374 gives about 0.499 and rounds to 0.
    const std::pair<float, int> cases[] = {{0.375f, 1}, {-0.375f, -1}, {0.374f, 0},
                                           {72, 96},    {-72, -96},    {0, 0}};
    for (auto [points, pixels] : cases) EXPECT_EQ(LxLength(points).getPixelCount(96), pixels) << points;
    // Far beyond int the count saturates.
    EXPECT_EQ(LxLength(3e38f).getPixelCount(96), INT_MAX);
    EXPECT_EQ(LxLength(-3e38f).getPixelCount(96), INT_MIN);
}

TEST(Length, TolerancesAndValidity) {
    // The tolerance itself is excluded: with a tolerance of 1, 0.5 is almost zero but 1 and -1 are
    // not.
    EXPECT_TRUE(LxLength(0.5f).isAlmostZero(1));
    EXPECT_FALSE(LxLength(1).isAlmostZero(1));
    EXPECT_FALSE(LxLength(-1).isAlmostZero(1));
    EXPECT_TRUE(LxLength(-5).isAlmostZeroOrNegative(1));
    EXPECT_FALSE(LxLength(1).isAlmostZeroOrNegative(1));
    EXPECT_TRUE(LxLength(10).isAlmostEqual(LxLength(10.5f), 1));
    EXPECT_FALSE(LxLength(10).isAlmostEqual(LxLength(11), 1));
    // The limit on a valid length lies between 283464 and 283465 points and applies to both signs.
    EXPECT_FALSE(LxLength(283464).isInvalid());
    EXPECT_TRUE(LxLength(283465).isInvalid());
    EXPECT_TRUE(LxLength(-283465).isInvalid());

    // An auto length passes every comparison, and is invalid.
    EXPECT_TRUE(AUTO.isAuto());
    EXPECT_TRUE(AUTO.isInvalid());
    // Since auto answers true to isZero() and isNegative() alike, code that treats it differently
    // has to ask isAuto() first.
    EXPECT_TRUE(AUTO.isZero());
    EXPECT_TRUE(AUTO.isNegative());
    EXPECT_TRUE(AUTO.isAlmostZero(1));
    EXPECT_TRUE(AUTO.isAlmostZeroOrNegative(1));
    EXPECT_TRUE(AUTO.isAlmostEqual(LxLength(5), 1));
    EXPECT_TRUE(LxLength(5).isAlmostEqual(AUTO, 1));
}

TEST(Length, ArithmeticLeavesAutoAuto) {
    LxLength a = AUTO;
    // NaN carries through the arithmetic, so one auto operand on either side makes the result
    // auto, with no check needed.
    a += LxLength(5);
    EXPECT_TRUE(a.isAuto());
    a *= 2;
    EXPECT_TRUE(a.isAuto());
    LxLength b(3);
    b += AUTO;
    EXPECT_TRUE(b.isAuto());

    LxLength c(10);
    c -= LxLength(4);
    EXPECT_EQ(float(c), 6.0f);
    c /= 4;
    EXPECT_EQ(float(c), 1.5f);
    EXPECT_EQ(float(-c), -1.5f);
    EXPECT_EQ(float(+c), 1.5f);
    EXPECT_EQ(float(c * 2), 3.0f);
    EXPECT_EQ(float(c / 3.0), 0.5f);
    // The scalar operand may be an int, long, float or double; the suffixes here pick a different
    // overload each time, and the results must agree.
    EXPECT_EQ(float(c + 1L), 2.5f);
    EXPECT_EQ(float(c - 0.5f), 1.0f);
    EXPECT_EQ(float(c * 2L), 3.0f);
    EXPECT_TRUE((AUTO + 1.0).isAuto());
    EXPECT_TRUE((-AUTO).isAuto());
    // Formed in double and rounded once: 0.1 + 0.2 in float operands.
    EXPECT_EQ(float(LxLength(0.1f) + 0.2f), static_cast<float>(double(0.1f) + double(0.2f)));
}
