#include "document/transform/TransformBounds.h"

#include "document/transform/MatrixInverse.h"
#include "datastorage/base/Transform2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ilvex::Document {

namespace {

constexpr double kEps = double(1e-6f);
constexpr double kInf = std::numeric_limits<double>::infinity();

double Up(double v) { return std::nextafter(v, kInf); }

bool IsFinitePoint(const DPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

double Cross(const DPoint& a, const DPoint& b, const DPoint& p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Inside when the four edge cross products are all negative or all zero or
// positive: a point on an edge counts with the positive side.
bool InsideQuad(const DPoint (&q)[4], const DPoint& p)
{
    int negative = 0;
    for (int i = 0; i < 4; ++i)
        if (Cross(q[i], q[(i + 1) % 4], p) < 0.0)
            ++negative;
    return negative == 0 || negative == 4;
}

// Intersection of the segments a0-a1 and b0-b1; false when they are parallel
// within eps or meet outside either segment.
bool SegmentIntersection(const DPoint& a0, const DPoint& a1, const DPoint& b0, const DPoint& b1,
                         DPoint& hit)
{
    const double dax = a1.x - a0.x, day = a1.y - a0.y;
    const double dbx = b1.x - b0.x, dby = b1.y - b0.y;
    const double den = dax * dby - day * dbx;
    if (!(std::fabs(den) > kEps))
        return false;
    const double ox = b0.x - a0.x, oy = b0.y - a0.y;
    const double t = (ox * dby - oy * dbx) / den;
    const double u = (ox * day - oy * dax) / den;
    if (t < 0.0 || t > 1.0 || u < 0.0 || u > 1.0)
        return false;
    hit = DPoint(a0.x + t * dax, a0.y + t * day);
    return true;
}

// The homogeneous weight of p under m.
double Weight(const QTransform& m, const DPoint& p) { return m.m13() * p.x + m.m23() * p.y + m.m33(); }

bool IsProjective(const QTransform& m)
{
    return std::fabs(m.m13()) > kEps || std::fabs(m.m23()) > kEps || std::fabs(m.m33() - 1.0) > kEps;
}

// Whether the four corners map with weights of one sign, none 0: only then
// is their image a bounded quadrilateral.
bool OneSideOfHorizon(const QTransform& m, const DPoint (&c)[4])
{
    if (!IsProjective(m))
        return true;
    int positive = 0, negative = 0;
    for (const DPoint& p : c) {
        const double w = Weight(m, p);
        positive += w > 0.0;
        negative += w < 0.0;
    }
    return positive == 4 || negative == 4;
}

// Clips the polygon poly (n points) to the half plane where side(p) >= 0,
// Sutherland-Hodgman style; returns the new point count.
template <class Side>
int ClipPolygon(const DPoint* poly, int n, DPoint* out, Side side)
{
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const DPoint& a = poly[i];
        const DPoint& b = poly[(i + 1) % n];
        const double da = side(a), db = side(b);
        if (da >= 0.0)
            out[m++] = a;
        if ((da >= 0.0) != (db >= 0.0)) {
            const double t = da / (da - db);
            out[m++] = DPoint(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
        }
    }
    return m;
}

// The clip mapped back through a projective inverse reaches beyond its
// horizon, so it is no quadrilateral in the source space: clip the mapped
// rectangle against the clip in the target space instead. The points come
// out the same up to rounding.
int ClipInTarget(const QTransform& m, const DRect& r, const DRect& k, DPoint* pts)
{
    const DPoint rc[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    DPoint a[16], b[16];
    if (!OneSideOfHorizon(m, rc))
        return 0; // the image of r is unbounded: no usable box
    for (int i = 0; i < 4; ++i) {
        a[i] = GPU::MapPoint(m, rc[i]);
        if (!IsFinitePoint(a[i]))
            return 0;
    }
    int n = 4;
    n = ClipPolygon(a, n, b, [&](const DPoint& p) { return p.x - k.left; });
    n = ClipPolygon(b, n, a, [&](const DPoint& p) { return k.right - p.x; });
    n = ClipPolygon(a, n, b, [&](const DPoint& p) { return p.y - k.top; });
    n = ClipPolygon(b, n, a, [&](const DPoint& p) { return k.bottom - p.y; });
    for (int i = 0; i < n; ++i)
        pts[i] = a[i];
    return n;
}

bool IsFiniteBox(const DRect& r)
{
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) &&
           std::isfinite(r.bottom);
}

} // namespace

void AddBoxPoint(DRect& box, const DPoint& p)
{
    if (box.isEmpty()) {
        box = DRect(p.x, p.y, Up(p.x), Up(p.y));
        return;
    }
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, Up(p.x));
    box.bottom = std::max(box.bottom, Up(p.y));
}

DRect TransformBounds(const QTransform& m, const QTransform& inverse, const DRect& r,
                      const DRect& k)
{
    if (!IsFiniteMatrix(m) || !IsFiniteMatrix(inverse) || !IsFiniteBox(r) || !IsFiniteBox(k))
        return {};
    if (m.determinant() == 0.0)
        return {};

    const DPoint kc[4] = {{k.left, k.top}, {k.right, k.top}, {k.right, k.bottom}, {k.left, k.bottom}};
    DPoint q[4];
    bool beyondHorizon = !OneSideOfHorizon(inverse, kc);
    for (int i = 0; i < 4; ++i) {
        q[i] = GPU::MapPoint(inverse, kc[i]);
        beyondHorizon = beyondHorizon || !IsFinitePoint(q[i]);
    }
    const DPoint rc[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};

    // At most 4 + 4 + 16 points, already mapped through m (the target-space
    // clip makes at most 8).
    DPoint pts[24];
    int n = 0;
    auto collect = [&](const DPoint& p) {
        const DPoint mapped = GPU::MapPoint(m, p);
        if (IsFinitePoint(mapped))
            pts[n++] = mapped;
    };
    if (beyondHorizon) {
        n = ClipInTarget(m, r, k, pts);
    } else {
        for (int i = 0; i < 4; ++i) {
            if (InsideQuad(rc, q[i]))
                collect(q[i]);
            if (InsideQuad(q, rc[i]))
                collect(rc[i]);
            const DPoint& a0 = rc[i];
            const DPoint& a1 = rc[(i + 3) % 4];
            for (int e = 0; e < 4; ++e) {
                DPoint hit;
                if (SegmentIntersection(a0, a1, q[(e + 3) % 4], q[e], hit))
                    collect(hit);
            }
        }
    }
    if (n < 3)
        return {};
    // Points on one line (a clip that only touches the image) bound no area.
    bool spreadX = false, spreadY = false;
    for (int i = 1; i < n; ++i) {
        spreadX = spreadX || pts[i].x != pts[0].x;
        spreadY = spreadY || pts[i].y != pts[0].y;
    }
    if (!spreadX || !spreadY)
        return {};

    DRect box;
    const DPoint& p0 = pts[0];
    DPoint p1 = pts[1];
    if (p1.x == p0.x)
        p1.x = Up(p1.x);
    if (p1.y == p0.y)
        p1.y = Up(p1.y);
    box.left = std::min(p0.x, p1.x);
    box.right = std::max(p0.x, p1.x);
    box.top = std::min(p0.y, p1.y);
    box.bottom = std::max(p0.y, p1.y);
    for (int i = 2; i < n; ++i)
        AddBoxPoint(box, pts[i]);
    return box;
}

bool ToOuterIRect(const DRect& box, IRect& out)
{
    constexpr double kLimit = 1073741824.0; // 2^30
    const double v[4] = {box.left, box.top, box.right, box.bottom};
    for (double x : v)
        if (!(std::fabs(x) <= kLimit))
            return false;
    out = IRect(int(std::floor(box.left)), int(std::floor(box.top)), int(std::ceil(box.right)),
                int(std::ceil(box.bottom)));
    return true;
}

namespace {

// Whether the mapped corners p[0..3] form a convex quadrilateral: for every
// edge, the cross product towards the second other corner never has the
// opposite sign of a non-zero one towards the first.
bool ConvexCorners(const DPoint (&p)[4])
{
    static const int others[4][2] = {{2, 3}, {0, 3}, {0, 1}, {1, 2}};
    for (int e = 0; e < 4; ++e) {
        const DPoint& a = p[e];
        const DPoint& b = p[(e + 1) % 4];
        const double c1 = Cross(a, b, p[others[e][0]]);
        const double c2 = Cross(a, b, p[others[e][1]]);
        if (c1 != 0.0 && ((c1 > 0.0 && c2 < 0.0) || (c1 < 0.0 && c2 > 0.0)))
            return false;
    }
    return true;
}

IRect ToOuterOrEmpty(const DRect& box)
{
    IRect out;
    if (!ToOuterIRect(box, out))
        return IRect();
    return out;
}

} // namespace

IRect MappedRectBounds(const IRect& dst, const IRect& src, const QTransform& m, const QTransform& inverse,
                       bool* fallback)
{
    if (fallback)
        *fallback = false;
    const DPoint p[4] = {GPU::MapPoint(m, {double(dst.left), double(dst.top)}),
                         GPU::MapPoint(m, {double(dst.right), double(dst.top)}),
                         GPU::MapPoint(m, {double(dst.right), double(dst.bottom)}),
                         GPU::MapPoint(m, {double(dst.left), double(dst.bottom)})};
    for (const DPoint& c : p)
        if (!IsFinitePoint(c))
            return IRect();
    if (IsProjective(m) && !ConvexCorners(p)) {
        if (fallback)
            *fallback = true;
        const DRect r(dst.left, dst.top, dst.right, dst.bottom);
        const DRect k(src.left, src.top, src.right, src.bottom);
        return ToOuterOrEmpty(TransformBounds(m, inverse, r, k));
    }
    DPoint p3 = p[2];
    if (p3.x == p[0].x)
        p3.x = Up(p3.x);
    if (p3.y == p[0].y)
        p3.y = Up(p3.y);
    DRect box(std::min(p[0].x, p3.x), std::min(p[0].y, p3.y), std::max(p[0].x, p3.x), std::max(p[0].y, p3.y));
    AddBoxPoint(box, p[1]);
    AddBoxPoint(box, p[3]);
    return ToOuterOrEmpty(box);
}

} // namespace Ilvex::Document
