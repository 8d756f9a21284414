// Flattening of paths into polylines, length, and the point-in-path test.

#include "datastorage/paths/VPath.h"

#include <QPainterPath>
#include <QTransform>

#include <cmath>

namespace Ilvex::DataStorage {

namespace {

// Each axis is tested on its own, so the tolerance is a square around the point rather than a
// circle. A coordinate that is not a number makes the result false.
bool samePoint(const DPoint& a, const DPoint& b)
{
    return std::fabs(a.x - b.x) <= PathEpsilon && std::fabs(a.y - b.y) <= PathEpsilon;
}

DPoint mid(const DPoint& a, const DPoint& b)
{
    return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5};
}

struct Cubic {
    DPoint p0, c1, c2, p3;
};

// de Casteljau split at t = 0.5.
void split(const Cubic& b, Cubic& first, Cubic& second)
{
    // Midpoints of midpoints: with p0 (0,0), c1 (0,4), c2 (4,4), p3 (4,0) this gives ab (0,2), bc
    // (2,4), cd (4,2), then abc (1,3), bcd (3,3) and m (2,3), the curve's point at half its
    // parameter.
    const DPoint ab = mid(b.p0, b.c1), bc = mid(b.c1, b.c2), cd = mid(b.c2, b.p3);
    const DPoint abc = mid(ab, bc), bcd = mid(bc, cd);
    const DPoint m = mid(abc, bcd);
    // Both halves hold the same m, so they meet without a gap however often the curve is split.
    first = {b.p0, ab, abc, m};
    second = {m, bcd, cd, b.p3};
}

// Appends the end point of every accepted sub-curve of the cubic. The sub-curves wait
// on a fixed stack of 32; a sub-curve at the last slot is accepted as it is. One cubic
// gives at most about MaxPoints points: beyond them every waiting sub-curve is
// accepted, so that a curve of huge extent (coordinates near 1e90 from a file) cannot
// ask for 2^31 points.
void subdivide(const Cubic& whole, double tolerance, VPath::Polyline& out)
{
    constexpr int StackSize = 32;
    constexpr std::size_t MaxPoints = std::size_t(1) << 16;
    // Counted from the present size, because out may already hold points of earlier elements: each
    // cubic gets its own allowance.
    const std::size_t budget = out.size() + MaxPoints;
    Cubic stack[StackSize];
    int k = 0;
    stack[0] = whole;
    while (k >= 0) {
        const Cubic& b = stack[k];
        const double dx = b.p3.x - b.p0.x, dy = b.p3.y - b.p0.y;
        double l = std::fabs(dx) + std::fabs(dy);
        double d;
        // The cross products in d are distances of the control points from the chord, multiplied
        // by the chord's length. Comparing d with tolerance times l therefore needs no root or
        // division. The sum of the axis lengths stands in for the true length and exceeds it by a
        // factor of at most about 1.41. Chord (0,0)-(10,0) with controls (3,1) and (7,1): d = 20,
        // l = 10, so a tolerance of 0.5 splits, since 20 >= 5.
        if (l > 1) {
            d = std::fabs((b.p0.y - b.c1.y) * dx - (b.p0.x - b.c1.x) * dy)
                + std::fabs((b.p0.y - b.c2.y) * dx - (b.p0.x - b.c2.x) * dy);
        } else {
            // With the ends close together the chord gives no usable direction, and a loop that
            // returns to its start would look flat. The distances of the control points from p0
            // are summed instead.
            d = std::fabs(b.p0.x - b.c1.x) + std::fabs(b.p0.y - b.c1.y) + std::fabs(b.p0.x - b.c2.x)
                + std::fabs(b.p0.y - b.c2.y);
            // Makes the test below compare d with the plain tolerance.
            l = 1;
        }
        // A measure that is not a number (points mapped through a degenerate
        // transform) is accepted rather than split into 2^31 sub-curves.
        if (k == StackSize - 1 || out.size() >= budget || !(d >= tolerance * l)) {
            // Just the end is stored: the start is the previous point of the polyline, which the
            // caller has put there.
            out.push_back(b.p3);
            --k;
        } else {
            // The halves go to locals first, because b refers to stack[k] and the next store
            // overwrites it.
            Cubic first, second;
            split(b, first, second);
            // The second half waits below the first, so the first is finished before it and the
            // points come out in the curve's order.
            stack[k] = second;
            stack[k + 1] = first;
            ++k;
        }
    }
}

// Whether element i starts a complete cubic with a point before it.
bool cubicAt(const std::vector<VPath::Element>& el, size_t i)
{
    return i >= 1 && i + 2 < el.size() && el[i + 1].type == VPath::CurveToData
        && el[i + 2].type == VPath::CurveToData;
}

// Points are mapped before curves are split, so tolerance is measured in the mapped space: under
// an enlarging transform a curve is divided more finely. A cubic that lacks its data elements or a
// point before it adds nothing, and its leftover data elements fall through the default case.
template <class Map>
void flattenWith(const std::vector<VPath::Element>& el, VPath::Polylines& out, int limit, double tolerance,
                 const Map& map)
{
    out.clear();
    VPath::Polyline cur;
    const size_t n = el.size();
    size_t i = 0;
    while (i < n) {
        const VPath::Element& e = el[i];
        size_t next = i + 1;
        switch (e.type) {
        case VPath::MoveTo:
            // A subpath of a single point has no segment and is dropped.
            if (cur.size() > 1)
                out.push_back(cur);
            if (cur.empty() && cur.capacity() < 16)
                cur.reserve(16);
            cur.clear();
            cur.push_back(map(e.point()));
            break;
        case VPath::LineTo:
            cur.push_back(map(e.point()));
            break;
        case VPath::CurveTo:
            if (cubicAt(el, i)) {
                // The element before is the current point in each case: after a complete cubic it
                // is that cubic's last data element, which holds its end.
                const DPoint p0 = el[i - 1].point(), c1 = e.point();
                const DPoint c2 = el[i + 1].point(), p3 = el[i + 2].point();
                // With both control points on the ends the cubic is a straight line, so one point
                // is enough.
                if (samePoint(c1, p0) && samePoint(c2, p3))
                    cur.push_back(map(p3));
                else
                    subdivide({map(p0), map(c1), map(c2), map(p3)}, tolerance, cur);
                next = i + 3;
            }
            break;
        default:
            break;
        }
        i = next;
        // Checked after a whole element, on the polyline being built: limit 2 stops after the
        // first line, while a cubic may overshoot the limit by many points. A limit below 2, such
        // as -1, means no limit. The polyline cut short here is still stored below.
        if (limit >= 2 && cur.size() >= size_t(limit))
            break;
    }
    if (cur.size() > 1)
        out.push_back(std::move(cur));
}

} // namespace

void VPath::flatten(Polylines& out, int limit, double tolerance) const
{
    flattenWith(elements_, out, limit, tolerance, [](const DPoint& p) { return p; });
}

void VPath::flattenTransformed(Polylines& out, const QTransform& m, int limit, double tolerance) const
{
    flattenWith(elements_, out, limit, tolerance, [&m](const DPoint& p) { return mapPathPoint(m, p.x, p.y); });
}

// Sums the chords of the first flattened polyline; later subpaths do not count. Since flatten
// drops subpaths of one point, a leading lone MoveTo is passed over. Curves are measured along
// their chords at tolerance 0.5.
double VPath::length() const
{
    Polylines lines;
    flatten(lines, -1, 0.5);
    if (lines.empty())
        return 0;
    double sum = 0;
    const Polyline& first = lines.front();
    for (size_t i = 1; i < first.size(); ++i)
        sum += std::hypot(first[i].x - first[i - 1].x, first[i].y - first[i - 1].y);
    return sum;
}

namespace {

// Winding sum of a horizontal ray from p towards -x.
struct Crossings {
    DPoint p;
    // Rises by one for an edge crossed towards larger y and falls by one for an edge crossed
    // towards smaller y.
    int w = 0;

    void line(const DPoint& a, const DPoint& b)
    {
        // A horizontal edge runs along the ray, and the slope below would divide by almost zero.
        if (std::fabs(a.y - b.y) <= PathEpsilon)
            return;
        int dir = 1;
        DPoint lo = a, hi = b;
        if (a.y > b.y) {
            dir = -1;
            lo = b;
            hi = a;
        }
        // The lower end belongs to the edge and the upper one does not, so a shared vertex counts
        // once: for edges (0,0)-(0,5) and (0,5)-(0,10) at p.y = 5 just the second one counts.
        if (!(lo.y <= p.y && p.y < hi.y))
            return;
        const double xi = (p.y - lo.y) * ((hi.x - lo.x) / (hi.y - lo.y)) + lo.x;
        if (p.x >= xi)
            w += dir;
    }

    void curve(const Cubic& q, int depth)
    {
        // A cubic lies within the bounds of its four points, so a piece whose bounds miss the
        // ray's height can be dropped without splitting.
        const double xmin = std::min(std::min(q.p0.x, q.c1.x), std::min(q.c2.x, q.p3.x));
        const double xmax = std::max(std::max(q.p0.x, q.c1.x), std::max(q.c2.x, q.p3.x));
        const double ymin = std::min(std::min(q.p0.y, q.c1.y), std::min(q.c2.y, q.p3.y));
        const double ymax = std::max(std::max(q.p0.y, q.c1.y), std::max(q.c2.y, q.p3.y));
        const double width = xmax - xmin, height = ymax - ymin;
        if (!(ymin <= p.y && p.y < ymin + height))
            return;
        // Halving goes on until the piece is under 0.001 both ways; the depth cap ends the
        // recursion for curves too large to get there.
        if (depth != 32 && (width >= 0.001 || height >= 0.001)) {
            Cubic first, second;
            split(q, first, second);
            curve(first, depth + 1);
            curve(second, depth + 1);
            return;
        }
        // The piece now counts as one crossing at its start point, with the direction taken from
        // its two ends.
        if (p.x >= q.p0.x)
            w += q.p3.y > q.p0.y ? 1 : -1;
    }
};

} // namespace

bool VPath::contains(const DPoint& p) const
{
    if (elements_.empty())
        return false;
    const DRect b = boundingRect();
    // Half-open like the edge test: a point on the right or bottom bound is outside, even before
    // the vertices are compared.
    if (!(b.left <= p.x && p.x < b.right && b.top <= p.y && p.y < b.bottom))
        return false;

    Crossings cr;
    cr.p = p;
    DPoint cur, start;
    const size_t n = elements_.size();
    size_t i = 0;
    while (i < n) {
        const Element& e = elements_[i];
        size_t next = i + 1;
        switch (e.type) {
        case CurveTo:
            if (i + 2 < n && elements_[i + 1].type == CurveToData && elements_[i + 2].type == CurveToData) {
                const DPoint end = elements_[i + 2].point();
                cr.curve({cur, e.point(), elements_[i + 1].point(), end}, 0);
                cur = end;
                next = i + 3;
            }
            break;
        case LineTo:
            // A hit on a MoveTo or LineTo point counts as inside whatever the winding sum says.
            if (samePoint(p, e.point()))
                return true;
            cr.line(cur, e.point());
            cur = e.point();
            break;
        case MoveTo:
            if (samePoint(p, e.point()))
                return true;
            // An open subpath is closed by a straight edge to its start, as filling does; without
            // it the ray could miss a side. At i = 0 there is no earlier subpath.
            if (i != 0)
                cr.line(cur, start);
            cur = start = e.point();
            break;
        default:
            break;
        }
        i = next;
    }
    if (cur.x != start.x || cur.y != start.y)
        cr.line(cur, start);

    // Each crossing adds or takes one, so the sum has the parity of the crossing count. Two nested
    // loops of one direction give 2 inside the inner one: inside under the winding rule, outside
    // under odd-even, where 2 % 2 is 0. A sum of -1 stays -1 and counts as inside.
    int w = cr.w;
    if (!(flags_ & WindingFill))
        w %= 2;
    return w != 0;
}

void VPath::toPainterPath(QPainterPath& out) const
{
    // Drops whatever out held, including its fill rule, which is set anew from the flags.
    out = QPainterPath();
    out.setFillRule((flags_ & WindingFill) ? Qt::WindingFill : Qt::OddEvenFill);
    const size_t n = elements_.size();
    size_t i = 0;
    while (i < n) {
        const Element& e = elements_[i];
        size_t next = i + 1;
        switch (e.type) {
        case MoveTo:
            out.moveTo(e.x, e.y);
            break;
        case LineTo:
            out.lineTo(e.x, e.y);
            break;
        case CurveTo:
            if (i + 2 < n && elements_[i + 1].type == CurveToData && elements_[i + 2].type == CurveToData) {
                out.cubicTo(e.x, e.y, elements_[i + 1].x, elements_[i + 1].y, elements_[i + 2].x,
                            elements_[i + 2].y);
                next = i + 3;
            }
            break;
        default:
            break;
        }
        i = next;
    }
}

// Appends to out: the elements it already has stay, and the fill rule of the source is not carried
// over.
void transformPainterPath(QPainterPath& out, const QPainterPath& in, const QTransform& m)
{
    const int n = in.elementCount();
    int i = 0;
    while (i < n) {
        const QPainterPath::Element e = in.elementAt(i);
        const DPoint p = mapPathPoint(m, e.x, e.y);
        int next = i + 1;
        if (e.isMoveTo()) {
            out.moveTo(p.x, p.y);
        } else if (e.isLineTo()) {
            out.lineTo(p.x, p.y);
        } else if (e.isCurveTo()) {
            if (i + 2 < n) {
                const QPainterPath::Element e1 = in.elementAt(i + 1), e2 = in.elementAt(i + 2);
                const DPoint p1 = mapPathPoint(m, e1.x, e1.y), p2 = mapPathPoint(m, e2.x, e2.y);
                out.cubicTo(p.x, p.y, p1.x, p1.y, p2.x, p2.y);
            }
            // QPainterPath stores a cubic as three elements, the first control point and two data
            // elements, so all three are passed together.
            next = i + 3;
        }
        i = next;
    }
}

} // namespace Ilvex::DataStorage
