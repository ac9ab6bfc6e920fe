// TransMatrix: a 2-D affine transformation, and the point that it maps.
#pragma once

#include <PavoCommon/values/LxLength.h>

namespace VexoCommon {

/// A point of two coordinates of type T (float or LxLength).
template <class T>
struct LxPointT {
    T x{};
    T y{};

    LxPointT() = default;
    LxPointT(T x_, T y_) : x(x_), y(y_) {}
    bool operator==(const LxPointT& other) const { return x == other.x && y == other.y; }
};

/// The affine matrix of six floats a, b, c, d, e, f: the rows (a, b, 0), (c, d, 0), (e, f, 1)
/// applied to row vectors, so (x, y) maps to (a·x + c·y + e, b·x + d·y + f). Products are formed in
/// double precision and each element rounded once to float.
class PAVO_EXPORT TransMatrix {
public:
    /// The identity.
    TransMatrix() = default;
    TransMatrix(float a, float b, float c, float d, float e, float f)
        : m_a(a), m_b(b), m_c(c), m_d(d), m_e(e), m_f(f) {}

    /// Resets to the identity.
    void init() { *this = TransMatrix(); }

    LxPointT<float> translate(float x, float y) const;
    LxPointT<float> translate(const LxPointT<float>& point) const { return translate(point.x, point.y); }
    /// Lengths mapped as points.
    LxPointT<LxLength> translate(LxLength x, LxLength y) const;
    LxPointT<LxLength> translate(const LxPointT<LxLength>& point) const {
        return translate(point.x, point.y);
    }

    /// this × m: this transformation first, then m.
    TransMatrix operator*(const TransMatrix& m) const;
    /// Becomes this × m.
    TransMatrix& mulRight(const TransMatrix& m);
    /// Becomes m × this: m first, then the old matrix.
    TransMatrix& mulLeft(const TransMatrix& m);
    /// The same as mulLeft: it multiplies from the left.
    TransMatrix& operator*=(const TransMatrix& m) { return mulLeft(m); }

    /// Element by element; two elements are equal when neither is less than the other, so NaN
    /// passes: a NaN element equals anything, and != is false for it.
    bool operator==(const TransMatrix& other) const;
    bool operator!=(const TransMatrix& other) const { return !(*this == other); }
    /// a and d are exactly 1 and b, c, e, f compare equal to 0 (-0 included); any NaN fails.
    bool isUnitMatrix() const;
    /// Inverts the matrix in place; a singular matrix becomes the identity and gives false.
    bool reverse();

private:
    static TransMatrix product(const TransMatrix& p, const TransMatrix& q);

    float m_a = 1, m_b = 0, m_c = 0, m_d = 1, m_e = 0, m_f = 0;
};

}  // namespace VexoCommon
