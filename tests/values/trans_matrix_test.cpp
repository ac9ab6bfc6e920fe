// TransMatrix: mapping, products on either side, comparison and inversion.
#include <PavoCommon/values/TransMatrix.h>

#include <gtest/gtest.h>

#include <limits>

using namespace VexoCommon;

namespace {
const TransMatrix IDENTITY;
// The arguments run a, b, c, d, e, f, so the fifth one moves x by 10 and leaves y alone.
const TransMatrix SHIFT_10(1, 0, 0, 1, 10, 0);
const TransMatrix SCALE_2(2, 0, 0, 2, 0, 0);
}  // namespace

TEST(TransMatrix, MapsPoints) {
    EXPECT_EQ(IDENTITY.translate(3, 4), LxPointT<float>(3, 4));
    EXPECT_EQ(TransMatrix(2, 0, 0, 2, 10, 20).translate(LxPointT<float>(1, 1)), LxPointT<float>(12, 22));
    // (x, y) maps to (a x + c y + e, b x + d y + f).
    EXPECT_EQ(TransMatrix(1, 2, 3, 4, 5, 6).translate(1, 10), LxPointT<float>(36, 48));
    // Lengths are mapped in points: one inch is 72 points and doubles to 144, while the 3 given
    // without a unit doubles to 6.
    LxPointT<LxLength> mapped = SCALE_2.translate(LxLength(1, UNIT_IN), LxLength(3));
    EXPECT_FLOAT_EQ(float(mapped.x), 144);
    EXPECT_FLOAT_EQ(float(mapped.y), 6);
}

TEST(TransMatrix, ProductsOnEitherSide) {
    // The left operand acts first. Here x = 1 is shifted to 11 and then doubled to 22; with the
    // operands swapped below it is doubled to 2 and then shifted to 12.
    EXPECT_EQ((SHIFT_10 * SCALE_2).translate(1, 0), LxPointT<float>(22, 0));
    EXPECT_EQ((SCALE_2 * SHIFT_10).translate(1, 0), LxPointT<float>(12, 0));
    TransMatrix right = SHIFT_10, left = SHIFT_10, assigned = SHIFT_10;
    right.mulRight(SCALE_2);
    left.mulLeft(SCALE_2);
    // The compound assignment behaves like mulLeft, not mulRight: the result is SCALE_2 *
    // SHIFT_10, so the new factor acts before the existing mapping.
    assigned *= SCALE_2;
    EXPECT_EQ(right, SHIFT_10 * SCALE_2);
    EXPECT_EQ(left, SCALE_2 * SHIFT_10);
    EXPECT_EQ(assigned, SCALE_2 * SHIFT_10);
    // A matrix may be multiplied by itself in place.
    TransMatrix square(1, 2, 3, 4, 5, 6);
    // The argument is the object being written, so the old entries must be read before they are
    // overwritten. For example, the new e is 5*1 + 6*3 + 5 = 28.
    square.mulRight(square);
    EXPECT_EQ(square, TransMatrix(7, 10, 15, 22, 28, 40));
}

TEST(TransMatrix, IdentityAndComparison) {
    EXPECT_TRUE(IDENTITY.isUnitMatrix());
    EXPECT_TRUE(TransMatrix(1, -0.0f, 0, 1, 0, 0).isUnitMatrix());
    EXPECT_FALSE(SHIFT_10.isUnitMatrix());
    TransMatrix changed = SCALE_2;
    changed.init();
    EXPECT_TRUE(changed.isUnitMatrix());
    float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN entry compares equal to 1 under ==, so equality with IDENTITY does not prove that a
    // matrix is the identity. isUnitMatrix rejects the NaN.
    EXPECT_EQ(TransMatrix(nan, 0, 0, 1, 0, 0), IDENTITY);
    EXPECT_FALSE(TransMatrix(nan, 0, 0, 1, 0, 0).isUnitMatrix());
    EXPECT_NE(SHIFT_10, IDENTITY);
}

TEST(TransMatrix, ReverseInverts) {
    const TransMatrix invertible[] = {
        TransMatrix(0, 1, -1, 0, 5, 7),  // a quarter turn with a shift: a = 0
        TransMatrix(2, 0, 0, 4, 10, -8),
        TransMatrix(0, 2, 3, 1, 1, 1),
        TransMatrix(1, 2, 3, 4, 5, 6),
    };
    for (const TransMatrix& m : invertible) {
        TransMatrix inverse = m;
        ASSERT_TRUE(inverse.reverse());
        TransMatrix product = m * inverse;
        // The origin and the two unit points determine an affine map completely; the fourth point
        // checks a mix of them with a negative coordinate.
        for (auto [x, y] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {3.f, -7.f}}) {
            LxPointT<float> back = product.translate(x, y);
            EXPECT_NEAR(back.x, x, 1e-5);
            EXPECT_NEAR(back.y, y, 1e-5);
        }
    }
    TransMatrix quarter(0, 1, -1, 0, 5, 7);
    quarter.reverse();
    // The determinant is 0*0 - 1*(-1) = 1, so the inverse has whole entries and can be compared
    // exactly.
    EXPECT_EQ(quarter, TransMatrix(0, -1, 1, 0, -7, 5));
}

TEST(TransMatrix, SingularBecomesIdentity) {
    // The determinants are all zero, as in 1*4 - 2*2. The loop takes copies because a failed
    // reverse() still writes to the matrix and leaves the identity in it.
    for (TransMatrix m :
         {TransMatrix(1, 2, 2, 4, 0, 0), TransMatrix(0, 0, 3, 4, 1, 1), TransMatrix(0, 0, 0, 0, 1, 1)}) {
        EXPECT_FALSE(m.reverse());
        EXPECT_TRUE(m.isUnitMatrix());
    }
}
