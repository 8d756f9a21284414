// The full warp map (a style's mapping under two distortion layers), paths
// rebuilt through it, and its inverse for single points.
//
// The distortion layers, each turning a map G into a new map:
//   PerspectiveColumns  the horizontal distortion: columns scaled in height
//                       about the centre row, 1 - d at the left edge and
//                       1 + d at the right;
//   PerspectiveRows     the same with rows (vertical orientation);
//   TaperTopBottom      the vertical distortion: bent top edge scaled by 1 - d
//                       and bottom edge by 1 + d about their chord midpoints;
//   TaperLeftRight      the same for the left and right edges;
//   TaperShell          a row taper plus a change of the row's bow (shells).
// M = outer(inner(style)); a layer whose distortion is 0 is its G.

#include "document/shapes/TextWarp.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace Ilvex::Document {

namespace {

// Above this many points per segment a subdivision stops refining. A text
// box edge of 16000 pixels bent to a half circle needs a few hundred; only
// absurd bends, or boxes so large that single precision cannot resolve a
// quarter pixel, come near it, and it bounds time and memory.
constexpr std::size_t kMaxSubdivision = 1u << 12;

// Compared with squared lengths throughout, so 0.25 means half a pixel of deviation, or of length,
// and not a quarter.
constexpr float kTolerance = 0.25f;

// Single precision point. Subdivision and the distortion layers calculate in it, and results widen
// to QPointF only on the way out.
struct P2 {
    float x = 0, y = 0;
};

P2 toP2(const QPointF& p)
{
    return P2{float(p.x()), float(p.y())};
}

// p rounded to single precision. Through volatile floats: GCC 12's SLP
// vectoriser folds a pair of double -> float -> double conversions into
// nothing at -O2.
QPointF singlePrecision(const QPointF& p)
{
    volatile float x = float(p.x()), y = float(p.y());
    return QPointF(double(x), double(y));
}

P2 operator+(P2 a, P2 b)
{
    return {a.x + b.x, a.y + b.y};
}
P2 operator-(P2 a, P2 b)
{
    return {a.x - b.x, a.y - b.y};
}
P2 operator*(P2 a, float k)
{
    return {a.x * k, a.y * k};
}
float dist2(P2 a, P2 b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}
P2 half(P2 a, P2 b)
{
    return (a + b) * 0.5f;
}

P2 mapP(const TextWarpMap& m, P2 p)
{
    return toP2(m(p.x, p.y));
}

// de Casteljau's point of a cubic at t.
P2 cubicAt(const P2 c[4], float t)
{
    const P2 a = c[0] + (c[1] - c[0]) * t, b = c[1] + (c[2] - c[1]) * t, d = c[2] + (c[3] - c[2]) * t;
    const P2 e = a + (b - a) * t, f = b + (d - b) * t;
    return e + (f - e) * t;
}

} // namespace

// For a style with no point function the constructor stops before the frame, the layers and the
// corners are set. operator() then returns its input and ApplyTextWarp leaves the path as it was.
TextWarpMap::TextWarpMap(const TextWarp& warp, double left, double top, double right, double bottom)
{
    fn_ = GetTextWarpPointFn(warp.Style);
    if (!fn_)
        return;
    // The half sizes are rounded first and the edges are then rebuilt from centre and half size,
    // so that L, R, T and B agree with the (x - cx) / hw and (y - cy) / hh used in the layers. A
    // box from 10 to 110 gives hw = 50, cx = 60, L = 10, R = 110.
    hw = float((right - left) * 0.5);
    hh = float((bottom - top) * 0.5);
    cx = float(left + double(hw));
    cy = float(top + double(hh));
    L = cx - hw;
    R = cx + hw;
    T = cy - hh;
    B = cy + hh;
    horizontal_ = warp.Vertical == 0 ? 1 : 0;
    bend_ = warp.Bend;
    // Percentages become fractions here: 50 gives d = 0.5. The whole percentages are kept as well,
    // because the perspective layers choose their easing by sign and size of the percentage.
    const float dh = float(warp.HorizontalDistortion) / 100.0f;
    const float dv = float(warp.VerticalDistortion) / 100.0f;
    const std::uint32_t s = warp.Style;
    const bool shell = s == TextWarp_ShellLower || s == TextWarp_ShellUpper;
    if (horizontal_) {
        outer_ = Layer::PerspectiveColumns;
        inner_ = shell ? Layer::TaperShell : Layer::TaperTopBottom;
        // Read only by TaperShell, where it decides whether a positive distortion flattens the bow
        // of a row (1) or deepens it (-1).
        sigma_ = s == TextWarp_ShellLower ? -1.0f : 1.0f;
    } else {
        // In vertical orientation the style decides only the outer layer; the inner one is
        // PerspectiveRows for every style. Horizontal distortion drives the outer layer in both
        // orientations, and vertical distortion the inner one.
        const bool taper = s <= 5 || s == 8 || s == 10 || s == 11 || s == 13;
        outer_ = taper ? Layer::TaperLeftRight : Layer::PerspectiveColumns;
        inner_ = Layer::PerspectiveRows;
    }
    dOuter_ = dh;
    pOuter_ = warp.HorizontalDistortion;
    dInner_ = dv;
    pInner_ = warp.VerticalDistortion;
    // At 0 percent the layer formulas reduce to G apart from rounding, so Identity gives the same
    // map with one evaluation of G in place of several.
    if (pOuter_ == 0)
        outer_ = Layer::Identity;
    if (pInner_ == 0)
        inner_ = Layer::Identity;
    // The inner layer's corners first: the outer corners go through it.
    innerCorners_ = corners(false);
    outerCorners_ = corners(true);
}

// Images of the box corners under the map beneath a layer, in the order top left, top right,
// bottom left, bottom right. The taper cases of apply index them by that order.
std::array<TextWarpMap::Point, 4> TextWarpMap::corners(bool outer) const
{
    auto G = [&](float x, float y) {
        const QPointF q = outer ? inner(x, y) : base(x, y);
        return Point{float(q.x()), float(q.y())};
    };
    return {G(L, T), G(R, T), G(L, B), G(R, B)};
}

// Calls fn_ without testing it. The constructor returns before corners() reaches this when fn_ is
// null, and operator() tests it before applying a layer.
QPointF TextWarpMap::base(float x, float y) const
{
    return fn_(horizontal_, bend_, x, y, cx, cy, hw, hh);
}

QPointF TextWarpMap::inner(float x, float y) const
{
    return apply(inner_, dInner_, pInner_, x, y, false);
}

QPointF TextWarpMap::operator()(float x, float y) const
{
    if (!fn_)
        return QPointF(double(x), double(y));
    return apply(outer_, dOuter_, pOuter_, x, y, true);
}

// Evaluates one layer at (x, y). With outer set, G is the inner layer, which comes back here with
// outer false and G = base, so the nesting ends after two levels. Costs multiply:
// PerspectiveColumns over PerspectiveRows calls G five times at each level, 25 calls of the style
// function for one point.
QPointF TextWarpMap::apply(Layer layer, float d, int percent, float x, float y, bool outer) const
{
    // G: the map beneath this layer.
    auto G = [&](float gx, float gy) { return toP2(outer ? inner(gx, gy) : base(gx, gy)); };
    auto out = [](P2 p) { return QPointF(double(p.x), double(p.y)); };
    // G at (L, T), (R, T), (L, B), (R, B), evaluated once with the frame.
    const std::array<Point, 4>& corner = outer ? outerCorners_ : innerCorners_;
    auto at = [&](int i) { return P2{corner[std::size_t(i)].x, corner[std::size_t(i)].y}; };
    switch (layer) {
    case Layer::Identity:
        return out(G(x, y));
    case Layer::PerspectiveColumns: {
        const float a0 = std::clamp(((x - cx) / hw + 1.0f) * 0.5f, 0.0f, 1.0f);
        // Eases the column position towards one side, leaving both edges in place. With a0 = 0.5
        // and percent = 100, q = 0.75, s = 0.25 and a1 = 0.375 + 0.1875 = 0.5625; with percent =
        // -100, q = 0.25 and a1 = 0.4375.
        const float q = percent < 0 ? a0 * a0 : std::clamp(2.0f * a0 - a0 * a0, 0.0f, 1.0f);
        const float s = float(std::abs(percent)) / 100.0f * 0.25f;
        const float a1 = (1.0f - s) * a0 + s * q;
        const float xa = (1.0f - a1) * L + a1 * R;
        // The shape is taken from column xa, relative to the middle of that column, scaled by k
        // and set down on the middle of column x. With d = 0.5, k runs from 0.5 at L to 1.5 at R,
        // and the clamp holds those values for points beyond the box.
        const P2 mv = (G(x, T) + G(x, B)) * 0.5f;
        const P2 ma = (G(xa, T) + G(xa, B)) * 0.5f;
        const float k = 1.0f + d * std::clamp((x - cx) / hw, -1.0f, 1.0f);
        return out(mv + (G(xa, y) - ma) * k);
    }
    case Layer::PerspectiveRows: {
        const float b0 = std::clamp(((y - cy) / hh + 1.0f) * 0.5f, -1.0f, 1.0f);
        const float q = percent < 0 ? b0 * b0 : std::clamp(2.0f * b0 - b0 * b0, 0.0f, 1.0f);
        const float s = float(std::abs(percent)) / 100.0f * 0.25f;
        const float b1 = (1.0f - s) * b0 + s * q;
        const float yb = (1.0f - b1) * T + b1 * B;
        // The row counterpart: row yb supplies the shape about its own middle, and the middle of
        // row y supplies the place. With d = 0.5 the top row is scaled by 0.5 and the bottom row
        // by 1.5.
        const P2 mh = (G(L, y) + G(R, y)) * 0.5f;
        const P2 mb = (G(L, yb) + G(R, yb)) * 0.5f;
        const float k = 1.0f + d * std::clamp((y - cy) / hh, -1.0f, 1.0f);
        return out(mh + (G(x, yb) - mb) * k);
    }
    case Layer::TaperTopBottom: {
        const float a = std::clamp(((x - cx) / hw + 1.0f) * 0.5f, -1.0f, 1.0f);
        const float b = std::clamp(((y - cy) / hh + 1.0f) * 0.5f, -1.0f, 1.0f);
        const float xa = (1.0f - a) * L + a * R;
        const P2 mt = (at(0) + at(1)) * 0.5f;
        const P2 mb = (at(2) + at(3)) * 0.5f;
        // On the top edge b = 0 and the sum becomes mt + (G - mt) * (1 - d); on the bottom edge b
        // = 1 and it becomes mb + (G - mb) * (1 + d). With d = 0.5, a point 100 from the midpoint
        // ends up 50 away at the top and 150 away at the bottom. Rows between blend the two edge
        // shifts by b.
        return out(G(x, y) + ((mt - G(xa, T)) * (1.0f - b) + (G(xa, B) - mb) * b) * d);
    }
    case Layer::TaperLeftRight: {
        const float a = std::clamp(((x - cx) / hw + 1.0f) * 0.5f, 0.0f, 1.0f);
        const float b = std::clamp(((y - cy) / hh + 1.0f) * 0.5f, 0.0f, 1.0f);
        const float yb = (1.0f - b) * T + b * B;
        const P2 ml = (at(0) + at(2)) * 0.5f;
        const P2 mr = (at(1) + at(3)) * 0.5f;
        // Here the left edge moves towards its chord midpoint and the right edge away from its
        // own, weighted by a across the box.
        return out(G(x, y) + ((ml - G(L, yb)) * (1.0f - a) + (G(R, yb) - mr) * a) * d);
    }
    case Layer::TaperShell: {
        const float c = (x - cx) / hw;
        const float c1 = std::clamp(c, -1.0f, 1.0f);
        const float a = std::clamp((c + 1.0f) * 0.5f, 0.0f, 1.0f);
        const float r = (y - cy) / hh;
        const P2 gl = G(L, y), gr = G(R, y), gp = G(x, y);
        // The first term widens the row along its chord: at the right end of the bottom row it
        // adds d / 2 of the chord, at the top it takes as much away. The second moves the point
        // towards the straight chord between the row's ends, or away from it. With d = 0.5, sigma_
        // = 1 halves the bow and sigma_ = -1 makes it one and a half times as deep.
        return out(gp + (gr - gl) * (d * r * c1 / 2.0f) + (gl * (1.0f - a) + gr * a - gp) * (sigma_ * d));
    }
    }
    return out(G(x, y));
}

QVector<QPointF> SubdivideLine(const TextWarpMap& map, QPointF start, QPointF end)
{
    std::size_t budget = kMaxSubdivision;
    return SubdivideLine(map, start, end, budget);
}

QVector<QPointF> SubdivideCubic(const TextWarpMap& map, QPointF p0, QPointF c1, QPointF c2, QPointF p3)
{
    std::size_t budget = kMaxSubdivision;
    return SubdivideCubic(map, p0, c1, c2, p3, budget);
}

// Returns points in unbent coordinates, both ends included; the map is used only to judge where to
// split, and the caller has to map the result. The budget is shared with the caller and falls by
// one for each split.
QVector<QPointF> SubdivideLine(const TextWarpMap& map, QPointF start, QPointF end, std::size_t& budget)
{
    struct Node {
        P2 p;
        bool done;
    };
    // done belongs to the segment from a node to the next one, so the last node, which starts no
    // segment, is done from the outset.
    std::vector<Node> nodes{{toP2(start), false}, {toP2(end), true}};
    std::vector<Node> next;
    bool changed = true;
    // Each pass copies the list, inserting midpoints; the halves of a split
    // pair are looked at in the next pass.
    while (changed && nodes.size() < kMaxSubdivision && budget > 0) {
        changed = false;
        next.clear();
        next.reserve(nodes.size() * 2);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            Node n = nodes[i];
            if (n.done || i + 1 == nodes.size()) {
                next.push_back(n);
                continue;
            }
            const P2 b = nodes[i + 1].p;
            const P2 D = b - n.p;
            bool split = false;
            // Segments of half a pixel or less are not split, however strongly the map bends them.
            if (kTolerance < D.x * D.x + D.y * D.y) {
                const P2 m0 = mapP(map, n.p), m1 = mapP(map, b);
                // The true image is compared with the straight line between the mapped ends at
                // three places, since an S-shaped bend can cross that line at the middle and pass
                // a test made there alone. A NaN from the map compares false and so ends the
                // splitting.
                for (int k = 1; k <= 3 && !split; ++k) {
                    const float t = float(k) * 0.25f;
                    split = dist2(mapP(map, n.p + D * t), m0 + (m1 - m0) * t) > kTolerance;
                }
            }
            // next.size() - i is the number of nodes inserted so far in this pass, so the sum is
            // the length the list is heading for. With 5 nodes, i = 2 and one earlier split, it is
            // 5 + (3 - 2) = 6. A segment refused here is marked done and stays as it is.
            if (split && nodes.size() + (next.size() - i) < kMaxSubdivision && budget > 0) {
                --budget;
                next.push_back(n);
                next.push_back(Node{half(n.p, b), false});
                changed = true;
            } else {
                n.done = true;
                next.push_back(n);
            }
        }
        nodes.swap(next);
    }
    QVector<QPointF> out;
    out.reserve(int(nodes.size()));
    for (const Node& n : nodes)
        out.append(QPointF(double(n.p.x), double(n.p.y)));
    return out;
}

// The result holds four unbent control points per piece, and neighbouring pieces repeat their
// joint. Limits and budget work as in SubdivideLine.
QVector<QPointF> SubdivideCubic(const TextWarpMap& map, QPointF p0, QPointF c1, QPointF c2, QPointF p3,
                                std::size_t& budget)
{
    struct Piece {
        P2 c[4];
        bool done;
    };
    std::vector<Piece> pieces{{{toP2(p0), toP2(c1), toP2(c2), toP2(p3)}, false}};
    std::vector<Piece> next;
    bool changed = true;
    while (changed && pieces.size() < kMaxSubdivision && budget > 0) {
        changed = false;
        next.clear();
        next.reserve(pieces.size() * 2);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            Piece pc = pieces[i];
            if (pc.done) {
                next.push_back(pc);
                continue;
            }
            const P2* c = pc.c;
            bool split = false;
            // The three legs of the control polygon are tested together: a curve whose squared
            // legs sum to 0.75 or less stays whole.
            if (3.0f * kTolerance < dist2(c[1], c[0]) + dist2(c[2], c[1]) + dist2(c[3], c[2])) {
                const P2 m[4] = {mapP(map, c[0]), mapP(map, c[1]), mapP(map, c[2]), mapP(map, c[3])};
                for (int k = 1; k <= 3 && !split; ++k) {
                    const float t = float(k) * 0.25f;
                    // The caller maps only control points, so the test sets the exact image of a
                    // curve point against the cubic drawn through the mapped control points, which
                    // is what will be output.
                    split = dist2(mapP(map, cubicAt(c, t)), cubicAt(m, t)) > kTolerance;
                }
            }
            if (split && pieces.size() + (next.size() - i) < kMaxSubdivision && budget > 0) {
                --budget;
                // de Casteljau halving at t = 0.5: the two halves retrace the same curve, and both
                // store the same mid, so no gap opens between them.
                const P2 q1 = half(c[0], c[1]), q2 = half(c[1], c[2]), q3 = half(c[2], c[3]);
                const P2 r1 = half(q1, q2), r2 = half(q2, q3), mid = half(r1, r2);
                next.push_back(Piece{{c[0], q1, r1, mid}, false});
                next.push_back(Piece{{mid, r2, q3, c[3]}, false});
                changed = true;
            } else {
                pc.done = true;
                next.push_back(pc);
            }
        }
        pieces.swap(next);
    }
    QVector<QPointF> out;
    out.reserve(int(pieces.size() * 4));
    for (const Piece& p : pieces)
        for (const P2& q : p.c)
            out.append(QPointF(double(q.x), double(q.y)));
    return out;
}

// Works in two passes: segments are first split in unbent coordinates, then every resulting point
// is mapped. One budget serves the whole path; once it is spent, later segments go through as a
// single line or cubic with only their own points mapped.
QPainterPath BendPath(const QPainterPath& in, const TextWarpMap& map)
{
    QPainterPath out;
    out.setFillRule(in.fillRule());
    const int n = in.elementCount();
    auto at = [&](int j) { return singlePrecision(in.elementAt(j)); };
    std::size_t budget = kMaxPathSubdivision;
    for (int j = 0; j < n; ++j) {
        const QPainterPath::Element e = in.elementAt(j);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            out.moveTo(at(j));
            break;
        case QPainterPath::LineToElement: {
            if (j == 0) {
                out.lineTo(at(j));
                break;
            }
            // Element j - 1 is the current point even after a curve, because QPainterPath stores a
            // cubic as a CurveToElement and two data elements, the last of which is its end.
            const QVector<QPointF> pts = SubdivideLine(map, at(j - 1), at(j), budget);
            if (pts.size() <= 2) {
                out.lineTo(at(j));
            } else {
                for (int k = 1; k < pts.size(); ++k)
                    out.lineTo(pts[k]);
            }
            break;
        }
        case QPainterPath::CurveToElement: {
            // A curve without a start point or without both of its data elements is replaced by a
            // line to the last element available.
            if (j == 0 || j + 2 >= n) {
                out.lineTo(at(std::min(j + 2, n - 1)));
                j += 2;
                break;
            }
            const QVector<QPointF> pieces = SubdivideCubic(map, at(j - 1), at(j), at(j + 1), at(j + 2), budget);
            // The first point of each piece is the current point already, so only the other three
            // are passed on.
            for (int k = 0; k + 3 < pieces.size(); k += 4)
                out.cubicTo(pieces[k + 1], pieces[k + 2], pieces[k + 3]);
            j += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    // Mapping waits until the path is complete, because SubdivideLine and SubdivideCubic need
    // unbent input. Element types are kept, and points that coincided still coincide, so closed
    // outlines stay closed.
    for (int i = 0, m = out.elementCount(); i < m; ++i) {
        const QPainterPath::Element e = out.elementAt(i);
        const QPointF p = map(float(e.x), float(e.y));
        out.setElementPositionAt(i, p.x(), p.y());
    }
    return out;
}

void ApplyTextWarp(QPainterPath& path, const TextWarp& warp, double left, double top, double right, double bottom)
{
    const TextWarpMap map(warp, left, top, right, bottom);
    if (!map.valid())
        return;
    QPainterPath bent = BendPath(path, map);
    path.swap(bent);
}

// Bent rectangles from earlier searches, keyed by corner bits; elements is the sum of their
// element counts and is what the limit applies to.
struct TextWarpInverse::Kept {
    std::map<std::array<std::uint32_t, 4>, QPainterPath> paths;
    std::size_t elements = 0;
};

TextWarpInverse::TextWarpInverse(const TextWarp& warp, double left, double top, double right, double bottom)
    : map_(warp, left, top, right, bottom), kept_(new Kept)
{
}

TextWarpInverse::~TextWarpInverse() = default;

// Whether the bent rectangle (l, t)-(r, b) contains p. Rectangles are told
// apart by the bits of their corners, so that a kept one is exactly the one
// the search would bend.
bool TextWarpInverse::contains(float l, float t, float r, float b, const QPointF& p)
{
    std::array<std::uint32_t, 4> key;
    const float corners[4] = {l, t, r, b};
    // Integer keys also order properly when a corner is NaN, which would break the ordering of a
    // map keyed by floats. The price is that 0.0 and -0.0 count as different corners.
    std::memcpy(key.data(), corners, sizeof corners);
    const auto found = kept_->paths.find(key);
    if (found != kept_->paths.end())
        return found->second.contains(p);
    QPainterPath rect;
    // A bent rectangle can fold over itself. Under the odd-even rule a doubly covered area would
    // count as outside; BendPath carries this rule over to its result.
    rect.setFillRule(Qt::WindingFill);
    rect.addRect(QRectF(QPointF(double(l), double(t)), QPointF(double(r), double(b))));
    QPainterPath bent = BendPath(rect, map_);
    const bool inside = bent.contains(p);
    const std::size_t size = std::size_t(bent.elementCount());
    // A path that would exceed the limit still answers this call but is not stored, and nothing
    // already kept is dropped. The size and the answer are taken before the path is moved away.
    if (kept_->elements + size <= kMaxKeptElements) {
        kept_->elements += size;
        kept_->paths.emplace(key, std::move(bent));
    }
    return inside;
}

// Searches by quartering: of the current rectangle's four quarters, the first whose bent outline
// contains the point becomes the next rectangle. A point outside the whole bent box gives (-1,
// -1). Calls add to the kept paths, so one object must not be used from several threads at once
// without a lock.
QPointF TextWarpInverse::operator()(const QPointF& point)
{
    const QPointF pf = singlePrecision(point);
    const TextWarpMap& map = map_;
    if (!map.valid())
        return pf;
    P2 lo{map.L, map.T}, hi{map.R, map.B};
    auto bentContains = [&](P2 a, P2 b) { return contains(a.x, a.y, b.x, b.y, pf); };
    if (!bentContains(lo, hi))
        return QPointF(-1.0, -1.0);
    auto centre = [&] {
        const P2 c = half(lo, hi);
        return QPointF(double(c.x), double(c.y));
    };
    if (!(hi.x >= lo.x + 0.5f) && !(hi.y >= lo.y + 0.5f))
        return centre();
    // Far enough from the first centre that the standstill test below cannot succeed on the first
    // level.
    P2 prev = lo - P2{100.0f, 100.0f};
    for (int level = 0; level < kInverseTextWarpLevels; ++level) {
        const P2 mid = half(lo, hi);
        // Stops once the centre has moved less than a quarter pixel on both axes. Plain quartering
        // moves it by a quarter of the rectangle's size: 250 for a width of 1000, then 125.
        if (std::fabs(mid.x - prev.x) < 0.25f && std::fabs(mid.y - prev.y) < 0.25f)
            return QPointF(double(mid.x), double(mid.y));
        const P2 quads[4][2] = {{lo, mid}, {{mid.x, lo.y}, {hi.x, mid.y}}, {{lo.x, mid.y}, {mid.x, hi.y}}, {mid, hi}};
        bool found = false;
        // Bent outlines are approximations, so a point near a shared edge can miss all four
        // quarters. They are then tried again, grown by one pixel on each side.
        for (float margin : {0.0f, 1.0f}) {
            // A grown quarter measures w / 2 + 2: 10 becomes 7, but 3 becomes 3.5. Growth can
            // therefore outweigh the halving in small rectangles, and the level count is what
            // bounds the loop.
            if (margin > 0.0f && !(hi.x >= lo.x + 3.0f && hi.y >= lo.y + 3.0f))
                break;
            for (const auto& q : quads) {
                const P2 a = q[0] - P2{margin, margin}, b = q[1] + P2{margin, margin};
                if (bentContains(a, b)) {
                    lo = a;
                    hi = b;
                    found = true;
                    break;
                }
            }
            if (found)
                break;
        }
        // No quarter holds the point even when grown, so the centre of the last rectangle that did
        // is the best answer.
        if (!found)
            return centre();
        prev = mid;
        if (hi.x < lo.x + 0.5f && hi.y < lo.y + 0.5f)
            return centre();
    }
    return centre();
}

// Builds a new search for each call, so no bent rectangles carry over. For many points under one
// warp, keep a TextWarpInverse and call that.
QPointF InverseTextWarp(const QPointF& point, const TextWarp& warp, double left, double top, double right,
                        double bottom)
{
    TextWarpInverse inverse(warp, left, top, right, bottom);
    return inverse(point);
}

} // namespace Ilvex::Document
