/*
 * Checks a transform for finiteness, copies it into a plain array, builds its cofactors, and
 * divides their transpose by the determinant. Each stage can refuse before the result is written.
 */
#include "document/transform/MatrixInverse.h"

#include <cmath>

namespace Ilvex::Document {

bool IsFiniteMatrix(const QTransform& m)
{
    return std::isfinite(m.m11()) && std::isfinite(m.m12()) && std::isfinite(m.m13()) &&
           std::isfinite(m.m21()) && std::isfinite(m.m22()) && std::isfinite(m.m23()) &&
           std::isfinite(m.m31()) && std::isfinite(m.m32()) && std::isfinite(m.m33());
}

bool InvertByCofactors(const QTransform& m, QTransform& out)
{
    if (!IsFiniteMatrix(m))
        return false;
    const double a[3][3] = {{m.m11(), m.m12(), m.m13()},
                            {m.m21(), m.m22(), m.m23()},
                            {m.m31(), m.m32(), m.m33()}};
    // c[i][j]: the cofactor of a[i][j].
    double c[3][3];
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            // For i = 0, j = 1 this picks a[1][2] * a[2][0] - a[1][0] * a[2][2], the minor already
            // negated.
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // Cyclic indices give the sign of the cofactor for free.
            c[i][j] = a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1];
        }
    }
    const double det = a[0][0] * c[0][0] + a[0][1] * c[0][1] + a[0][2] * c[0][2];
    // Finite entries can still overflow here: a diagonal of 1e200, 1e200, 1 gives an infinite
    // determinant and is refused.
    if (det == 0.0 || !std::isfinite(det))
        return false;
    double inv[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            inv[i][j] = c[j][i] / det;
            // A tiny nonzero determinant passes the test above, yet 1 / 1e-320 overflows to
            // infinity.
            if (!std::isfinite(inv[i][j]))
                return false;
        }
    // Written last and from local copies, so out may be the same object as m.
    out.setMatrix(inv[0][0], inv[0][1], inv[0][2], inv[1][0], inv[1][1], inv[1][2], inv[2][0],
                  inv[2][1], inv[2][2]);
    return true;
}

} // namespace Ilvex::Document
