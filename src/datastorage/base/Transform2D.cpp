/*
 * Applies QTransform matrices to points as row vectors, with m31 and m32 as the translation.
 * Corner boxes and unit-vector lengths go through MapPoint and so share its projective test and
 * divide.
 */
#include "datastorage/base/Transform2D.h"

#include <algorithm>
#include <cmath>

namespace Ilvex::GPU {

namespace {

// Single-precision 1e-6 taken as a double: the projective test of transforms.
constexpr double kProjectiveEps = double(1e-6f);

} // namespace

DPoint MapPoint(const QTransform& m, const DPoint& p)
{
    double x = m.m11() * p.x + m.m21() * p.y + m.m31();
    double y = m.m12() * p.x + m.m22() * p.y + m.m32();
    if (std::fabs(m.m13()) > kProjectiveEps || std::fabs(m.m23()) > kProjectiveEps ||
        std::fabs(m.m33() - 1.0) > kProjectiveEps) {
        const double w = m.m13() * p.x + m.m23() * p.y + m.m33();
        x /= w;
        y /= w;
    }
    return {x, y};
}

DRect TransformRect(const QTransform& m, const DRect& r)
{
    const DPoint c[4] = {MapPoint(m, {r.left, r.top}), MapPoint(m, {r.right, r.top}),
                         MapPoint(m, {r.right, r.bottom}), MapPoint(m, {r.left, r.bottom})};
    // Seeded from a mapped corner, since zeros would pull the origin into the box; min and max
    // also reorder edges that a flip swaps.
    DRect out(c[0].x, c[0].y, c[0].x, c[0].y);
    for (int i = 1; i < 4; ++i) {
        out.left = std::min(out.left, c[i].x);
        out.top = std::min(out.top, c[i].y);
        out.right = std::max(out.right, c[i].x);
        out.bottom = std::max(out.bottom, c[i].y);
    }
    return out;
}

bool IsIdentity(const QTransform& m)
{
    return m.m11() == 1.0 && m.m12() == 0.0 && m.m13() == 0.0 && m.m21() == 0.0 &&
           m.m22() == 1.0 && m.m23() == 0.0 && m.m31() == 0.0 && m.m32() == 0.0 &&
           m.m33() == 1.0;
}

std::pair<double, double> GetScale(const QTransform& m)
{
    // Subtracting the mapped origin cancels translation: for an affine m with m11 = 3, m12 = 4,
    // m31 = 10, m32 = 0, (13, 4) less (10, 0) has length 5.
    const DPoint o = MapPoint(m, {0.0, 0.0});
    const DPoint ux = MapPoint(m, {1.0, 0.0});
    const DPoint uy = MapPoint(m, {0.0, 1.0});
    return {std::hypot(ux.x - o.x, ux.y - o.y), std::hypot(uy.x - o.x, uy.y - o.y)};
}

void PreScale(QTransform& m, double sx, double sy)
{
    // The third row stays, so translation is not scaled.
    m.setMatrix(m.m11() * sx, m.m12() * sx, m.m13() * sx, m.m21() * sy, m.m22() * sy, m.m23() * sy, m.m31(),
                m.m32(), m.m33());
}

} // namespace Ilvex::GPU
