// TransMatrix: mapping points, products and the inverse.
#include <PavoCommon/values/TransMatrix.h>

#include <bit>
#include <cstdint>

namespace VexoCommon {
namespace {

// Maps points through a 2 × 3 matrix and combines or inverts such matrices. A point acts as the
// row (x, y, 1) multiplied from the left, with rows (a, b), (c, d) and (e, f), so in a product the
// left matrix acts first. All sums run in double and are rounded to float once at the end. The
// products build a new matrix before assigning it, so a matrix may be multiplied by itself.
bool sameElement(float x, float y) {
    return !(x < y) && !(y < x);
}

}  // namespace

// Applies the whole matrix, not just the offset. With a = 2, d = 1, e = 10 and the rest 0, the
// point (1, 0) goes to (12, 0).
LxPointT<float> TransMatrix::translate(float x, float y) const {
    return LxPointT<float>(static_cast<float>(double{m_a} * x + double{m_c} * y + m_e),
                           static_cast<float>(double{m_b} * x + double{m_d} * y + m_f));
}

// Both lengths are read in points first, so their units may differ.
LxPointT<LxLength> TransMatrix::translate(LxLength x, LxLength y) const {
    LxPointT<float> mapped = translate(x.getRealValue(UNIT_PT), y.getRealValue(UNIT_PT));
    return LxPointT<LxLength>(LxLength(mapped.x), LxLength(mapped.y));
}

// Order matters: doubling and then shifting by 10 takes x = 1 to 12, while shifting first gives
// 22.
TransMatrix TransMatrix::product(const TransMatrix& p, const TransMatrix& q) {
    const auto f = [](double value) { return static_cast<float>(value); };
    return TransMatrix(
        f(double{p.m_a} * q.m_a + double{p.m_b} * q.m_c), f(double{p.m_a} * q.m_b + double{p.m_b} * q.m_d),
        f(double{p.m_c} * q.m_a + double{p.m_d} * q.m_c), f(double{p.m_c} * q.m_b + double{p.m_d} * q.m_d),
        f(double{p.m_e} * q.m_a + double{p.m_f} * q.m_c + q.m_e),
        f(double{p.m_e} * q.m_b + double{p.m_f} * q.m_d + q.m_f));
}

TransMatrix TransMatrix::operator*(const TransMatrix& m) const {
    return product(*this, m);
}

// The new matrix acts after the present one; with mulLeft() it acts before.
TransMatrix& TransMatrix::mulRight(const TransMatrix& m) {
    return *this = product(*this, m);
}

TransMatrix& TransMatrix::mulLeft(const TransMatrix& m) {
    return *this = product(m, *this);
}

// Elements match when neither is less than the other, so 0 equals -0 and a NaN matches whatever
// stands opposite it.
bool TransMatrix::operator==(const TransMatrix& other) const {
    return sameElement(m_a, other.m_a) && sameElement(m_b, other.m_b) && sameElement(m_c, other.m_c) &&
           sameElement(m_d, other.m_d) && sameElement(m_e, other.m_e) && sameElement(m_f, other.m_f);
}

// Unlike operator==, this rejects NaN in every element.
bool TransMatrix::isUnitMatrix() const {
    constexpr auto ONE = std::bit_cast<std::uint32_t>(1.0f);
    return std::bit_cast<std::uint32_t>(m_a) == ONE && std::bit_cast<std::uint32_t>(m_d) == ONE && m_b == 0 &&
           m_c == 0 && m_e == 0 && m_f == 0;
}

// On false the former values are gone, because init() has run. Otherwise the members are written
// only at the end.
bool TransMatrix::reverse() {
    // Gauss-Jordan elimination on the 3 × 3 matrix beside the identity, in double precision. With
    // a = 0 the upper rows are exchanged first (a quarter turn from the left), and the inverse is
    // turned back at the end.
    double m[3][3] = {{m_a, m_b, 0}, {m_c, m_d, 0}, {m_e, m_f, 1}};
    double inverse[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    bool exchanged = m_a == 0;
    if (exchanged)
        for (int j = 0; j < 3; ++j) {
            double upper = m[0][j];
            m[0][j] = m[1][j];
            m[1][j] = -upper;
        }
    // Two pivots are enough: the third column starts as 0, 0, 1 and stays so.
    for (int pivot = 0; pivot < 2; ++pivot) {
        // Saved first, because the loop below overwrites the pivot itself; factor is saved for the
        // same reason. A zero here, after the exchange, means that there is no inverse.
        double divisor = m[pivot][pivot];
        if (divisor == 0) {
            init();
            return false;
        }
        for (int j = 0; j < 3; ++j) {
            m[pivot][j] /= divisor;
            inverse[pivot][j] /= divisor;
        }
        // The third row is reduced too, which yields the offset: with a = 2 and e = 10 it becomes
        // -5, and 12 × 0.5 - 5 leads back to 1.
        for (int i = 0; i < 3; ++i) {
            if (i == pivot) continue;
            double factor = m[i][pivot];
            for (int j = 0; j < 3; ++j) {
                m[i][j] -= factor * m[pivot][j];
                inverse[i][j] -= factor * inverse[pivot][j];
            }
        }
    }
    if (exchanged)
        for (auto& row : inverse) {
            double first = row[0];
            row[0] = -row[1];
            row[1] = first;
        }
    const auto f = [](double value) { return static_cast<float>(value); };
    *this = TransMatrix(f(inverse[0][0]), f(inverse[0][1]), f(inverse[1][0]), f(inverse[1][1]),
                        f(inverse[2][0]), f(inverse[2][1]));
    return true;
}

}  // namespace VexoCommon
