#include "filter/tools/StrokePaint.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace Ilvex {

using DataStorage::DataChannel;
using DataStorage::TileShift;
using DataStorage::TileSize;

namespace {

static_assert(std::endian::native == std::endian::little, "the byte scans below read words little-endian");

// Boxes are kept in 64 bits and coordinates are clamped before they become
// integers, so points far off the channel neither overflow nor do any harm
// (the split test multiplies three box sizes of up to 2^29).
constexpr float kCoordLimit = 268435456.0f; // 2^28

std::int64_t truncated(float v)
{
    return std::int64_t(std::clamp(v, -kCoordLimit, kCoordLimit));
}

std::int64_t diameter(float r)
{
    return std::int64_t(std::round(std::min(2.0f * r, 2.0f * kCoordLimit)));
}

float snapped(float c, std::int64_t d)
{
    return (d & 1) ? std::floor(c) + 0.5f : std::round(c);
}

IRect clippedBox(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, int w, int h)
{
    const auto clip = [](std::int64_t v, int hi) { return int(std::clamp<std::int64_t>(v, 0, hi)); };
    return IRect(clip(left, w), clip(top, h), clip(right, w), clip(bottom, h));
}

float pixelCentre(int v)
{
    return float(v) + 0.5f;
}

// How far from r the double-precision row intervals keep, on either side,
// so that float rounding never puts a pixel centre on the other side of
// them: the float distances of points M away from the origin are off by a
// few 1e-7 M (and a few 1e-7 r) at most.
double intervalSlack(float r, double magnitude)
{
    return 1e-3 + 1e-4 * double(r) + 2e-6 * magnitude;
}

// A radius of the double-precision row intervals: its square and, for a
// capsule, the band's half width times |ab|. Negative: no interval.
struct Radius {
    double r2 = -1.0;
    double band = -1.0;
};

// A closed interval of x, empty when lo > hi.
struct Interval {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();

    static Interval around(double centre, double half) { return {centre - half, centre + half}; }
    bool isEmpty() const { return !(lo <= hi); }
    void unite(const Interval& o)
    {
        if (o.isEmpty())
            return;
        lo = std::min(lo, o.lo);
        hi = std::max(hi, o.hi);
    }
};

// The radii just beyond and just inside r: the float test of a pixel centre
// needs to run only between the two.
std::pair<double, double> slackRadii(float r, double magnitude)
{
    const double slack = intervalSlack(r, magnitude);
    return {double(r) + slack, double(r) - slack};
}

// The disc of radius r at the snapped centre.
struct Disc {
    float sx, sy, r2;
    Radius outer, inner;

    Disc(float x, float y, float r, double magnitude) : sx(x), sy(y), r2(r * r)
    {
        const auto [out, in] = slackRadii(r, magnitude);
        outer.r2 = out * out;
        if (in > 0.0)
            inner.r2 = in * in;
    }

    float dist2(float px, float py) const
    {
        const float fx = px - sx;
        const float fy = py - sy;
        return fx * fx + fy * fy;
    }
    // The x intervals of the row at py within the outer and the inner
    // radius of the centre (empty: lo > hi).
    void intervals(double py, Interval& out, Interval& in) const
    {
        const double e2 = (py - double(sy)) * (py - double(sy));
        if (e2 <= outer.r2)
            out = Interval::around(double(sx), std::sqrt(outer.r2 - e2));
        if (e2 <= inner.r2)
            in = Interval::around(double(sx), std::sqrt(inner.r2 - e2));
    }
    bool segmentMeets(const IRect&) const { return false; }
    template <class F>
    void forEachEnd(F&& f) const
    {
        f(sx, sy);
    }
};

// The points within r of the segment a b (a capsule).
struct Capsule {
    float ax, ay, bx, by;
    float dx, dy, len2, r2;
    // For the row intervals, in double.
    double ddx, ddy, l2, invDx, invDy;
    Radius outer, inner;

    Capsule(float x0, float y0, float x1, float y1, float r, double magnitude)
        : ax(x0), ay(y0), bx(x1), by(y1), dx(x1 - x0), dy(y1 - y0), len2(dx * dx + dy * dy), r2(r * r),
          ddx(double(x1) - double(x0)), ddy(double(y1) - double(y0)), l2(ddx * ddx + ddy * ddy),
          invDx(1.0 / ddx), invDy(1.0 / ddy)
    {
        const auto [out, in] = slackRadii(r, magnitude);
        outer = {out * out, out * std::sqrt(l2)};
        if (in > 0.0)
            inner = {in * in, in * std::sqrt(l2)};
    }

    float dist2(float px, float py) const
    {
        const float ux = px - ax;
        const float uy = py - ay;
        const float t = ux * dx + uy * dy;
        if (t <= 0.0f)
            return ux * ux + uy * uy;
        if (t >= len2) {
            const float vx = px - bx;
            const float vy = py - by;
            return vx * vx + vy * vy;
        }
        const float c = ux * dy - uy * dx;
        return c * c / len2;
    }

    // The row's x intervals within the outer and the inner radius: each the
    // union of the two end discs' intervals and the band's (projection
    // between the ends, perpendicular distance within the radius). The
    // capsule is convex, so the union is one interval. Neither dx nor dy is
    // 0 (the caller moves equal ends apart).
    void intervals(double py, Interval& out, Interval& in) const
    {
        const double ea = py - double(ay), eb = py - double(by);
        const double ea2 = ea * ea, eb2 = eb * eb;
        const auto ends = [&](const Radius& radius, Interval& iv) {
            if (ea2 <= radius.r2)
                iv.unite(Interval::around(double(ax), std::sqrt(radius.r2 - ea2)));
            if (eb2 <= radius.r2)
                iv.unite(Interval::around(double(bx), std::sqrt(radius.r2 - eb2)));
        };
        ends(outer, out);
        ends(inner, in);
        // Projection: ddx * (x - ax) + ea * ddy in [0, l2]; perpendicular:
        // |ddy * (x - ax) - ea * ddx| <= band.
        const double t1 = double(ax) - ea * ddy * invDx;
        const double t2 = double(ax) + (l2 - ea * ddy) * invDx;
        const double tLo = std::min(t1, t2), tHi = std::max(t1, t2);
        const double mid = double(ax) + ea * ddx * invDy;
        const auto band = [&](const Radius& radius, Interval& iv) {
            if (radius.band < 0.0)
                return;
            const double half = std::fabs(radius.band * invDy);
            iv.unite({std::max(tLo, mid - half), std::min(tHi, mid + half)});
        };
        band(outer, out);
        band(inner, in);
    }

    // Whether the segment crosses the tile grown by one pixel (Liang-Barsky).
    bool segmentMeets(const IRect& v) const
    {
        const double sx = double(ax), sy = double(ay);
        const double ex = double(bx) - sx, ey = double(by) - sy;
        double t0 = 0.0, t1 = 1.0;
        // p * t <= q must hold for t in [t0, t1].
        const auto clip = [&](double p, double q) {
            if (p == 0.0)
                return q >= 0.0;
            const double u = q / p;
            if (p < 0.0) {
                if (u > t1)
                    return false;
                t0 = std::max(t0, u);
            } else {
                if (u < t0)
                    return false;
                t1 = std::min(t1, u);
            }
            return true;
        };
        return clip(-ex, sx - double(v.left - 1)) && clip(ex, double(v.right + 1) - sx) &&
               clip(-ey, sy - double(v.top - 1)) && clip(ey, double(v.bottom + 1) - sy);
    }
    template <class F>
    void forEachEnd(F&& f) const
    {
        f(ax, ay);
        f(bx, by);
    }
};

// Whether a tile can hold a point within reach of (px, py) through one of its
// edges: the tile lies in no diagonal quadrant of the point and its nearest
// edge is within reach in the axis where it lies on one side (or it holds
// the point).
bool edgeWithinReach(float px, float py, const IRect& v, float reach)
{
    const bool sideX = float(v.left) >= px || float(v.right) <= px;
    const bool sideY = float(v.top) >= py || float(v.bottom) <= py;
    if (sideX && sideY)
        return false;
    if (!sideX && !sideY)
        return true;
    if (sideX)
        return (float(v.left) >= px ? float(v.left) - px : px - float(v.right)) <= reach;
    return (float(v.top) >= py ? float(v.top) - py : py - float(v.bottom)) <= reach;
}

// The pixels of row y in [left, right) whose centres the float test puts
// within r, as [xl, xr). The double interval a little wider than r gives
// the candidates, the one a little narrower the pixels the float test
// surely passes; the ends between the two are trimmed with the float test
// itself. So the span is exactly the pixels the per-pixel rule paints (the
// float test passes an unbroken run of a row: its rounding is far below the
// change of the distance from one pixel to the next).
template <class Shape>
void rowSpan(const Shape& s, int y, int left, int right, int& xl, int& xr)
{
    xl = xr = left;
    const float py = pixelCentre(y);
    Interval out, in;
    s.intervals(double(py), out, in);
    if (out.isEmpty())
        return;
    const double a = std::max(std::ceil(out.lo - 0.5), double(left));
    const double b = std::min(std::floor(out.hi - 0.5), double(right - 1));
    if (!(a <= b))
        return;
    double sureL = 1.0, sureR = 0.0;
    if (!in.isEmpty()) {
        sureL = std::ceil(in.lo - 0.5);
        sureR = std::floor(in.hi - 0.5);
    }
    const auto passes = [&](int x) {
        return (double(x) >= sureL && double(x) <= sureR) || s.dist2(pixelCentre(x), py) <= s.r2;
    };
    int l = int(a), r = int(b);
    while (l <= r && !passes(l))
        ++l;
    while (r >= l && !passes(r))
        --r;
    if (l <= r) {
        xl = l;
        xr = r + 1;
    }
}

// Index of the first / last byte of p[0 .. n) that differs from v, -1 when none.
int firstDiffering(const std::uint8_t* p, int n, std::uint8_t v)
{
    const std::uint64_t pattern = 0x0101010101010101ull * v;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (const std::uint64_t diff = w ^ pattern)
            return i + std::countr_zero(diff) / 8;
    }
    for (; i < n; ++i)
        if (p[i] != v)
            return i;
    return -1;
}

int lastDiffering(const std::uint8_t* p, int n, std::uint8_t v)
{
    const std::uint64_t pattern = 0x0101010101010101ull * v;
    int i = n;
    for (; i >= 8; i -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i - 8, 8);
        if (const std::uint64_t diff = w ^ pattern)
            return i - 1 - std::countl_zero(diff) / 8;
    }
    while (--i >= 0)
        if (p[i] != v)
            return i;
    return -1;
}

// Sets p[0 .. n) to v. The spans are at most a tile row long: word stores
// (the last one overlapping) beat a call into memset.
void fillBytes(std::uint8_t* p, int n, std::uint8_t v)
{
    if (n < 8) {
        for (int i = 0; i < n; ++i)
            p[i] = v;
        return;
    }
    const std::uint64_t pattern = 0x0101010101010101ull * v;
    for (int i = 0; i + 8 <= n; i += 8)
        std::memcpy(p + i, &pattern, 8);
    std::memcpy(p + n - 8, &pattern, 8);
}

int firstEqual(const std::uint8_t* p, int n, std::uint8_t v)
{
    const void* at = std::memchr(p, v, size_t(n));
    return at ? int(static_cast<const std::uint8_t*>(at) - p) : -1;
}

int lastEqual(const std::uint8_t* p, int n, std::uint8_t v)
{
    for (int i = n - 1; i >= 0; --i)
        if (p[i] == v)
            return i;
    return -1;
}

struct Bounds {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;

    void unite(int l, int t, int r, int b)
    {
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, r);
        bottom = std::max(bottom, b);
    }
    bool isEmpty() const { return left >= right || top >= bottom; }
};

class Painter {
public:
    explicit Painter(const StrokePaint& p)
        : ch_(*p.channel), value_(p.value), restricted_(p.removed >= 0), removed_(std::uint8_t(p.removed))
    {
    }

    // Paints the shape's pixels inside box (clipped to the channel) and
    // reports the changed area.
    template <class Shape>
    void paint(const Shape& s, float r, const IRect& box, RectRegion* changed);

private:
    // The tile's rows [rowTop, rowBottom) with their spans: the first row with
    // a pixel that changes is found on a read cursor, and only then is the
    // tile opened for writing. A uniform tile whose value changes
    // (uniformChanges) changes at every pixel of the spans: nothing is read.
    void paintTile(int slot, const IRect& v, int rowTop, int rowBottom, const int* spanL, const int* spanR,
                   bool uniformChanges);

    DataChannel& ch_;
    std::uint8_t value_;
    bool restricted_;
    std::uint8_t removed_;
    Bounds bounds_;
    int filledSlot_ = -1; // a slot this call filled with the value's tile
};

template <class Shape>
void Painter::paint(const Shape& s, float r, const IRect& box, RectRegion* changed)
{
    if (box.isEmpty())
        return;
    const int w = ch_.width(), h = ch_.height();
    // The tile tests only save work. Every pixel they let through still
    // meets the exact test; a quarter pixel more reach keeps float rounding
    // from ever dropping a tile that holds one.
    const float reach = r + 0.25f;
    const float reach2 = reach * reach;
    int spanL[TileSize], spanR[TileSize];
    for (int ty = box.top >> TileShift; ty <= (box.bottom - 1) >> TileShift; ++ty) {
        const int tileTop = ty << TileShift;
        const int rowTop = std::max(box.top, tileTop);
        const int rowBottom = std::min(box.bottom, tileTop + TileSize);
        int minL = INT_MAX, maxR = INT_MIN;
        for (int y = rowTop; y < rowBottom; ++y) {
            int& l = spanL[y - tileTop];
            int& rr = spanR[y - tileTop];
            rowSpan(s, y, box.left, box.right, l, rr);
            if (l < rr) {
                minL = std::min(minL, l);
                maxR = std::max(maxR, rr);
            }
        }
        // Tiles beside every span of the row hold nothing to paint.
        if (minL >= maxR)
            continue;
        for (int tx = minL >> TileShift; tx <= (maxR - 1) >> TileShift; ++tx) {
            const int slot = ty * ch_.tilesX() + tx;
            const IRect v(tx << TileShift, tileTop, std::min(w, (tx + 1) << TileShift),
                          std::min(h, tileTop + TileSize));
            const float corners[4] = {s.dist2(float(v.left), float(v.top)), s.dist2(float(v.right), float(v.top)),
                                      s.dist2(float(v.left), float(v.bottom)),
                                      s.dist2(float(v.right), float(v.bottom))};
            bool anyNear = false, allInside = true;
            for (float c : corners) {
                anyNear |= c <= reach2;
                allInside &= c < s.r2;
            }
            if (!anyNear) {
                bool near = s.segmentMeets(v);
                s.forEachEnd([&](float px, float py) { near = near || edgeWithinReach(px, py, v, reach); });
                if (!near)
                    continue;
            }
            // A tile covered wholly must also lie in the box, since pixels
            // outside it are never painted.
            allInside = allInside && v.left >= box.left && v.right <= box.right && v.top >= box.top &&
                        v.bottom <= box.bottom;
            bool fill = allInside && !restricted_;
            const bool uniform = ch_.isTileUniform(slot);
            if (uniform) {
                std::uint8_t u = 0;
                ch_.tileValue(slot, &u);
                if (u == value_ || (restricted_ && u != removed_))
                    continue;
                fill = allInside;
            }
            if (fill) {
                // The first fill takes the cached tile of the value, the
                // others share it from that slot (no trip to the cache).
                if (filledSlot_ < 0)
                    ch_.setTileValue(slot, &value_);
                else
                    ch_.shareTile(slot, ch_, filledSlot_);
                filledSlot_ = slot;
                bounds_.unite(v.left, v.top, v.right, v.bottom);
                continue;
            }
            paintTile(slot, v, rowTop, rowBottom, spanL + (rowTop - tileTop), spanR + (rowTop - tileTop), uniform);
        }
    }
    if (bounds_.isEmpty() || !changed)
        return;
    const auto down = [](int c) { return c & ~(TileSize - 1); };
    const auto up = [](int c, int limit) {
        return int(std::min<std::int64_t>(limit, (std::int64_t(c) + TileSize - 1) & ~std::int64_t(TileSize - 1)));
    };
    changed->add(IRect(down(bounds_.left), down(bounds_.top), up(bounds_.right, w), up(bounds_.bottom, h)));
}

void Painter::paintTile(int slot, const IRect& v, int rowTop, int rowBottom, const int* spanL, const int* spanR,
                        bool uniformChanges)
{
    const int tileLeft = v.left, tileTop = v.top & ~(TileSize - 1);
    const auto spanOf = [&](int y, int& a, int& b) {
        a = std::max(spanL[y - rowTop], v.left);
        b = std::min(spanR[y - rowTop], v.right);
        return a < b;
    };
    int first = rowBottom;
    if (uniformChanges) {
        int a, b;
        for (int y = rowTop; y < rowBottom; ++y)
            if (spanOf(y, a, b)) {
                first = y;
                break;
            }
        if (first == rowBottom)
            return;
        const DataChannel::TileReadWrite writer(&ch_, slot, 1);
        std::uint8_t* data = writer.data();
        for (int y = first; y < rowBottom; ++y)
            if (spanOf(y, a, b)) {
                fillBytes(data + (y - tileTop) * TileSize + (a - tileLeft), b - a, value_);
                bounds_.unite(a, y, b, y + 1);
            }
        return;
    }
    const auto rowChanges = [&](const std::uint8_t* p, int n) {
        return restricted_ ? firstEqual(p, n, removed_) >= 0 : firstDiffering(p, n, value_) >= 0;
    };
    {
        const DataChannel::TileReadOnly reader(&ch_, slot);
        const std::uint8_t* data = reader.data();
        for (int y = rowTop; y < rowBottom; ++y) {
            const int a = std::max(spanL[y - rowTop], v.left);
            const int b = std::min(spanR[y - rowTop], v.right);
            if (a < b && rowChanges(data + (y - tileTop) * TileSize + (a - tileLeft), b - a)) {
                first = y;
                break;
            }
        }
    }
    if (first == rowBottom)
        return;
    // Checked in full when released: a tile painted all over goes back to
    // the cache of uniform tiles.
    const DataChannel::TileReadWrite writer(&ch_, slot, 1);
    std::uint8_t* data = writer.data();
    for (int y = first; y < rowBottom; ++y) {
        const int a = std::max(spanL[y - rowTop], v.left);
        const int b = std::min(spanR[y - rowTop], v.right);
        if (a >= b)
            continue;
        std::uint8_t* p = data + (y - tileTop) * TileSize + (a - tileLeft);
        const int n = b - a;
        int lo, hi;
        if (restricted_) {
            lo = firstEqual(p, n, removed_);
            if (lo < 0)
                continue;
            hi = lastEqual(p, n, removed_);
            for (int i = lo; i <= hi; ++i)
                p[i] = p[i] == removed_ ? value_ : p[i];
        } else {
            lo = firstDiffering(p, n, value_);
            if (lo < 0)
                continue;
            hi = lastDiffering(p, n, value_);
            fillBytes(p + lo, hi - lo + 1, value_);
        }
        bounds_.unite(a + lo, y, a + hi + 1, y + 1);
    }
}

bool usable(const StrokePaint& p)
{
    return p.channel && p.channel->elementSize() == 1 && p.channel->width() > 0 && p.channel->height() > 0 &&
           (p.removed < 0 || (p.removed <= 255 && p.removed != p.value));
}

} // namespace

void StrokePaint::circle(float cx, float cy, float r) const
{
    if (!usable(*this) || !(r > 0.0f) || !std::isfinite(r) || !std::isfinite(cx) || !std::isfinite(cy))
        return;
    const std::int64_t d = diameter(r);
    const std::int64_t left = truncated(cx - r);
    const std::int64_t top = truncated(cy - r);
    const int w = channel->width(), h = channel->height();
    const IRect box = clippedBox(left, top, left + d + 1, top + d + 1, w, h);
    if (box.isEmpty())
        return;
    const float sx = snapped(cx, d), sy = snapped(cy, d);
    const double magnitude = std::max({double(std::fabs(sx)), double(std::fabs(sy)), double(w), double(h)}) + r;
    const Disc disc(sx, sy, r, magnitude);
    Painter(*this).paint(disc, r, box, changed);
}

void StrokePaint::stroke(float x0, float y0, float x1, float y1, float r, bool exact) const
{
    strokePart(x0, y0, x1, y1, r, exact, true);
}

void StrokePaint::strokePart(float x0, float y0, float x1, float y1, float r, bool exact, bool whole) const
{
    if (!usable(*this) || !(r > 0.0f) || !std::isfinite(r) || !std::isfinite(x0) || !std::isfinite(y0) ||
        !std::isfinite(x1) || !std::isfinite(y1))
        return;
    if (x0 == x1 && y0 == y1)
        return;
    const std::int64_t d = diameter(r);
    if (!exact) {
        x0 = snapped(x0, d);
        y0 = snapped(y0, d);
        x1 = snapped(x1, d);
        y1 = snapped(y1, d);
        if (x0 == x1 && y0 == y1) {
            circle(x0, y0, r);
            return;
        }
    }
    // No axis-parallel segment: the projection and the band then never
    // divide by zero.
    if (x0 == x1)
        x1 = std::nextafter(x1, std::numeric_limits<float>::infinity());
    if (y0 == y1)
        y1 = std::nextafter(y1, std::numeric_limits<float>::infinity());

    const std::int64_t left = truncated(std::min(x0, x1) - r);
    const std::int64_t right = truncated(std::max(x0, x1) + r) + 2;
    const std::int64_t top = truncated(std::min(y0, y1) - r);
    const std::int64_t bottom = truncated(std::max(y0, y1) + r) + 2;
    const int w = channel->width(), h = channel->height();
    const IRect box = clippedBox(left, top, right, bottom, w, h);
    // The box holds every pixel of the stroke and of its halves: off the
    // channel there is nothing to paint (and far-off strokes are not split
    // down to nothing).
    if (box.isEmpty())
        return;
    // The channel's table would grow tile by tile to the box as the stroke
    // spreads, rebuilt a few dozen times for a long one; it is sized once.
    if (whole)
        channel->reserveWindow(box);
    const std::int64_t bw = right - left, bh = bottom - top;
    const float dx = x1 - x0, dy = y1 - y0;
    // A length beyond float range (ends near the limits of float) is split
    // as well: its distances would not be numbers.
    if ((bw * bh >= 16385 && 2 * (bw - d) * (bh - d) > bw * bh) || !std::isfinite(dx * dx + dy * dy)) {
        // Mostly empty box: two halves paint the same pixels and report
        // smaller areas.
        const float mx = 0.5f * x0 + 0.5f * x1;
        const float my = 0.5f * y0 + 0.5f * y1;
        strokePart(x0, y0, mx, my, r, true, false);
        strokePart(mx, my, x1, y1, r, true, false);
        return;
    }
    const double magnitude =
        std::max({double(std::fabs(x0)), double(std::fabs(y0)), double(std::fabs(x1)), double(std::fabs(y1)),
                  double(w), double(h)}) +
        r;
    const Capsule capsule(x0, y0, x1, y1, r, magnitude);
    Painter(*this).paint(capsule, r, box, changed);
}

} // namespace Ilvex
