#include "document/layers/LayerTransform.h"

#include "document/transform/MatrixInverse.h"
#include "datastorage/base/Transform2D.h"

#include <cmath>

namespace Ilvex::Document {

namespace {

// Single-precision 1e-6 compared in double: below it a parameter counts as
// the identity value.
constexpr double kEps = double(1e-6f);
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

// Plain 3 x 3 product in row-vector form, so that every platform multiplies
// the same way (QTransform takes shortcuts by matrix type).
struct M3 {
    double a[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    static M3 translation(double tx, double ty)
    {
        M3 m;
        m.a[2][0] = tx;
        m.a[2][1] = ty;
        return m;
    }
    // this * o: this is applied first.
    M3 operator*(const M3& o) const
    {
        M3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.a[i][j] = a[i][0] * o.a[0][j] + a[i][1] * o.a[1][j] + a[i][2] * o.a[2][j];
        return r;
    }
    QTransform toQTransform() const
    {
        return QTransform(a[0][0], a[0][1], a[0][2], a[1][0], a[1][1], a[1][2], a[2][0], a[2][1],
                          a[2][2]);
    }
};

// A parameter builds its factor unless it is within 1e-6 of the identity
// value; a NaN builds it too, so that it shows in the product instead of
// passing for the identity.
bool Differs(double v, double identity) { return !(std::fabs(v - identity) <= kEps); }

bool HasRotation(const LayerTransform& t) { return !(std::fabs(t.angle) <= 1e-6f); }
bool HasPerspective(const LayerTransform& t)
{
    return Differs(t.perspective[0], 0.0) || Differs(t.perspective[1], 0.0);
}
bool HasShear(const LayerTransform& t) { return Differs(t.shear[0], 0.0) || Differs(t.shear[1], 0.0); }
bool HasScale(const LayerTransform& t) { return Differs(t.scaleX, 1.0) || Differs(t.scaleY, 1.0); }

// The factors in front of T(origin), accumulated right to left: each new
// factor is multiplied in front of what is built so far.
M3 LinearFactors(const LayerTransform& t, M3 m)
{
    if (HasRotation(t)) {
        const double rad = double(t.angle) * kDegToRad;
        const double c = std::cos(rad), s = std::sin(rad);
        M3 r;
        r.a[0][0] = c;
        r.a[0][1] = s;
        r.a[1][0] = -s;
        r.a[1][1] = c;
        m = r * m;
    }
    if (HasPerspective(t)) {
        M3 p;
        p.a[0][2] = t.perspective[0];
        p.a[1][2] = t.perspective[1];
        m = p * m;
    }
    if (HasShear(t)) {
        M3 k;
        k.a[0][1] = t.shear[1];
        k.a[1][0] = t.shear[0];
        m = k * m;
    }
    if (HasScale(t)) {
        M3 s;
        s.a[0][0] = t.scaleX;
        s.a[1][1] = t.scaleY;
        m = s * m;
    }
    if (t.pivot.x != 0.0 || t.pivot.y != 0.0)
        m = M3::translation(-t.pivot.x, -t.pivot.y) * m;
    return m;
}

bool IsFiniteRect(const DRect& r)
{
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) &&
           std::isfinite(r.bottom);
}

} // namespace

void LayerTransform::SetGeometry(DPoint pos, double width, double height)
{
    position = pos;
    size = {width, height};
    pivot = DPoint(width * 0.5, height * 0.5);
    const DPoint offset = CalcBoundsOffset();
    origin = DPoint(offset.x + pos.x, offset.y + pos.y);
    UpdateMatrices();
}

QTransform LayerTransform::BuildLinearPart() const
{
    return LinearFactors(*this, M3()).toQTransform();
}

DPoint LayerTransform::CalcBoundsOffset() const
{
    // The negated comparison also takes NaN sizes as empty.
    if (!(size[0] > 0.0) || !(size[1] > 0.0))
        return {};
    if (IsPlain())
        return pivot;
    const DRect box = GPU::TransformRect(BuildLinearPart(), DRect(0.0, 0.0, size[0], size[1]));
    if (!IsFiniteRect(box))
        return {};
    return {-box.left, -box.top};
}

void LayerTransform::UpdateMatrices()
{
    M3 start;
    if (origin.x != 0.0 || origin.y != 0.0)
        start = M3::translation(origin.x, origin.y);
    matrix = LinearFactors(*this, start).toQTransform();
    if (!IsFiniteMatrix(matrix)) {
        matrix = QTransform();
        inverse = QTransform();
        return;
    }
    if (!InvertByCofactors(matrix, inverse))
        inverse = QTransform();
}

bool LayerTransform::IsPlain() const
{
    return !HasRotation(*this) && !HasShear(*this) && !HasPerspective(*this) && !HasScale(*this);
}

bool LayerTransform::IsInvertible() const
{
    // Non-finite parameters left identity matrices behind: not usable either.
    const double params[] = {double(angle), scaleX,   scaleY,   shear[0], shear[1],
                             perspective[0], perspective[1], pivot.x,  pivot.y,
                             origin.x,       origin.y};
    for (double v : params)
        if (!std::isfinite(v))
            return false;
    QTransform check;
    return InvertByCofactors(matrix, check);
}

DRect LayerTransform::MapRect(const DRect& r) const
{
    const DRect box = GPU::TransformRect(matrix, r);
    return IsFiniteRect(box) ? box : DRect();
}

bool DecomposeTransform(TransformParts& out, const QTransform& in)
{
    out = TransformParts();
    if (!IsFiniteMatrix(in))
        return false;
    double m[3][3] = {{in.m11(), in.m12(), in.m13()},
                      {in.m21(), in.m22(), in.m23()},
                      {in.m31(), in.m32(), in.m33()}};
    if (std::fabs(m[2][2]) <= kEps)
        return false;
    if (std::fabs(m[2][2] - 1.0) > kEps) {
        const double d = m[2][2];
        for (auto& row : m)
            for (double& v : row)
                v /= d;
    }
    out.translation = {m[2][0], m[2][1]};
    const double ex = m[0][2], ey = m[1][2];
    const double ux = m[0][0] - ex * m[2][0], uy = m[0][1] - ex * m[2][1];
    double vx = m[1][0] - ey * m[2][0], vy = m[1][1] - ey * m[2][1];
    const double h = ux * vy - vx * uy;
    if (std::fabs(h) <= kEps)
        return false;

    TransformParts r = out;
    double dirX, dirY;
    if (std::fabs(vx) <= kEps || std::fabs(vy) <= kEps) {
        // Second shear only: v is the rotated y axis scaled by scale y.
        r.shear[0] = 0.0;
        r.scaleY = std::hypot(vx, vy);
        double cv = vx / r.scaleY, sv = vy / r.scaleY;
        // u . (sv, -cv) is scale x itself; dividing u.x by (cv g + sv)
        // instead is 0 / 0 for a quarter turn.
        r.scaleX = ux * sv - uy * cv;
        r.shear[1] = (ux * cv + uy * sv) / r.scaleX;
        if (h < 0.0) {
            cv = -cv;
            sv = -sv;
            r.scaleX = -r.scaleX;
            r.scaleY = -r.scaleY;
        }
        dirX = sv;
        dirY = -cv;
    } else {
        // First shear only: u is the rotated x axis scaled by scale x.
        r.shear[1] = 0.0;
        r.scaleX = std::hypot(ux, uy);
        const double cu = ux / r.scaleX, su = uy / r.scaleX;
        r.scaleY = cu * vy - vx * su;
        r.shear[0] = (cu * vx + su * vy) / r.scaleY;
        dirX = cu;
        dirY = su;
        if (h < 0.0) {
            r.scaleX = -r.scaleX;
            r.scaleY = -r.scaleY;
            dirX = -dirX;
            dirY = -dirY;
        }
    }
    r.angle = std::atan2(dirY, dirX) * kRadToDeg;
    const double kx = ex / r.scaleX, ky = ey / r.scaleY;
    const double s1 = r.shear[0], s2 = r.shear[1];
    const double den = 1.0 - s1 * s2;
    r.perspective = {(kx - s2 * ky) / den, (ky - s1 * kx) / den};

    if (!std::isfinite(r.angle) || !std::isfinite(r.scaleX) || !std::isfinite(r.scaleY) ||
        !std::isfinite(r.shear[0]) || !std::isfinite(r.shear[1]) ||
        !std::isfinite(r.perspective[0]) || !std::isfinite(r.perspective[1]))
        return false;
    out = r;
    return true;
}

} // namespace Ilvex::Document
