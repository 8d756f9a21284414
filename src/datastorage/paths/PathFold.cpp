#include "datastorage/paths/PathFold.h"

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Ilvex::DataStorage {

namespace {

bool BoxesMeet(const QPainterPath& a, const QPainterPath& b)
{
    return a.controlPointRect().intersects(b.controlPointRect());
}

// Concatenation equals the boolean result only where the shapes do not meet
// and the fill rules agree; otherwise opposite orientations would cancel
// (union) or add up (subtract) under the winding rule.
QPainterPath Unite(const QPainterPath& a, const QPainterPath& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    if (a.fillRule() == b.fillRule() && !(BoxesMeet(a, b) && a.intersects(b))) {
        QPainterPath joined = a;
        joined.addPath(b);
        return joined;
    }
    return a.united(b);
}

QPainterPath Intersect(const QPainterPath& a, const QPainterPath& b)
{
    return a.intersected(b);
}

// What lies in either shape but not in both.
QPainterPath Exclude(const QPainterPath& a, const QPainterPath& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a.united(b).subtracted(a.intersected(b));
}

// The parts combined pairwise, in rounds that halve their number: each
// round goes over every outline once, about log2(n) rounds in all, where
// combining one by one goes over the whole shape so far n times. Only for
// operations that may be grouped and reordered (union, intersection,
// exclusion); union keeps the order of its parts.
template <class Op>
QPainterPath Balanced(std::vector<QPainterPath> parts, Op op)
{
    while (parts.size() > 1) {
        std::size_t out = 0;
        for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
            parts[out++] = op(parts[i], parts[i + 1]);
        if (parts.size() % 2)
            parts[out++] = std::move(parts.back());
        parts.resize(out);
    }
    return parts.empty() ? QPainterPath() : std::move(parts.front());
}

} // namespace

QPainterPath CombineShapesByRuns(const std::vector<QPainterPath>& shapes, const std::vector<int>& operations)
{
    // Each run of one operation acts at once, with the union of its shapes
    // (subtract, combine), their intersection or their exclusion: every run
    // goes once over the shape so far. Where the shape so far is empty the
    // next shape starts the combination again whatever its operation; only
    // subtract and intersect can empty a shape that is not, and only then
    // does a run look for the shape that emptied it.
    QPainterPath combined;
    for (size_t begin = 0; begin < shapes.size();) {
        if (combined.isEmpty()) {
            combined = shapes[begin];
            ++begin;
            continue;
        }
        size_t end = begin + 1;
        while (end < shapes.size() && operations[end] == operations[begin])
            ++end;
        const int operation = operations[begin];
        auto slice = [&](size_t from, size_t to) {
            return std::vector<QPainterPath>(shapes.begin() + std::ptrdiff_t(from), shapes.begin() + std::ptrdiff_t(to));
        };
        if (operation == 3) {
            combined = Exclude(combined, Balanced(slice(begin, end), Exclude));
        } else if (operation != 1 && operation != 2) {
            combined = Unite(combined, Balanced(slice(begin, end), Unite));
        } else {
            // The shape so far after the run's shapes from begin up to (not
            // including) to.
            auto after = [&](size_t to) {
                if (operation == 2)
                    return Intersect(combined, Balanced(slice(begin, to), Intersect));
                // Shapes that do not reach the shape so far take nothing out.
                std::vector<QPainterPath> reaching;
                for (size_t i = begin; i < to; ++i)
                    if (BoxesMeet(combined, shapes[i]))
                        reaching.push_back(shapes[i]);
                if (reaching.empty())
                    return combined;
                const QPainterPath cut = Balanced(std::move(reaching), Unite);
                return BoxesMeet(combined, cut) ? combined.subtracted(cut) : combined;
            };
            QPainterPath result = after(end);
            if (result.isEmpty()) {
                // The first shape after which nothing is left: galloping,
                // then halving, so that the search costs about what the
                // shapes passed over cost.
                size_t good = begin, step = 1, bad = end;
                while (good + step < end) {
                    if (after(good + step).isEmpty()) {
                        bad = good + step;
                        break;
                    }
                    good += step;
                    step *= 2;
                }
                while (bad - good > 1) {
                    const size_t middle = good + (bad - good) / 2;
                    (after(middle).isEmpty() ? bad : good) = middle;
                }
                end = bad;
            }
            combined = std::move(result);
        }
        begin = end;
    }
    return combined;
}

namespace {

// An outline's edge with its top end first (y grows downward) and the
// way it was drawn, +1 down, -1 up; level edges change nothing along a band
// and are left out.
struct FoldEdge {
    double x0, y0, x1, y1;
    std::uint32_t shape;
    int direction;
};

// x of an edge at height y: its own ends exactly, else along its line. Every
// segment of an edge takes its ends from here, so that the segments of the bands
// above and below a height meet at the same point.
double EdgeX(const FoldEdge& e, double y)
{
    if (y <= e.y0)
        return e.x0;
    if (y >= e.y1)
        return e.x1;
    return e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
}

QPointF CubicAt(const QPointF& a, const QPointF& b, const QPointF& c, const QPointF& d, double t)
{
    const double m = 1 - t;
    const auto at = [&](double p1, double p2, double p3, double p4) {
        double u = p1 * m + p2 * t, v = p2 * m + p3 * t;
        const double w = p3 * m + p4 * t;
        u = u * m + v * t;
        v = v * m + w * t;
        return u * m + v * t;
    };
    return {at(a.x(), b.x(), c.x(), d.x()), at(a.y(), b.y(), c.y(), d.y())};
}

// The closed contours of a path, its curves flattened as the outline
// operations flatten them, so that the two ways give the same polygons: a
// cubic whose control points sit on its ends is a line; another takes points
// at even steps of its parameter, about one per pixel of its control box's
// longer side, at least 4 and at most 64.
std::vector<std::vector<QPointF>> FlattenContours(const QPainterPath& path)
{
    std::vector<std::vector<QPointF>> contours;
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF point(e.x, e.y);
        if (e.type == QPainterPath::MoveToElement || contours.empty()) {
            contours.emplace_back(1, point);
            if (e.type == QPainterPath::MoveToElement)
                continue;
        }
        std::vector<QPointF>& contour = contours.back();
        if (e.type != QPainterPath::CurveToElement || i + 2 >= count) {
            contour.push_back(point);
            continue;
        }
        const QPointF p1 = contour.back(), p2 = point;
        const QPainterPath::Element e3 = path.elementAt(i + 1), e4 = path.elementAt(i + 2);
        const QPointF p3(e3.x, e3.y), p4(e4.x, e4.y);
        i += 2;
        const bool same12 = p1 == p2, same23 = p2 == p3, same34 = p3 == p4;
        const bool line = (same12 && same23 && same34) || (p1 == p4 ? same12 || same34
                                                                    : (same12 && same34) || (same12 && same23) ||
                                                                          (same23 && same34));
        if (!line) {
            const double left = std::min({p1.x(), p2.x(), p3.x(), p4.x()});
            const double right = std::max({p1.x(), p2.x(), p3.x(), p4.x()});
            const double top = std::min({p1.y(), p2.y(), p3.y(), p4.y()});
            const double bottom = std::max({p1.y(), p2.y(), p3.y(), p4.y()});
            int steps = int(std::min<float>(64, float(std::max(right - left, bottom - top) * (2 * 3.14 / 6))));
            if (steps < 3)
                steps = 4;
            const double step = 1.0 / (steps - 1);
            for (int t = 1; t < steps - 1; ++t)
                contour.push_back(CubicAt(p1, p2, p3, p4, t * step));
        }
        contour.push_back(p4);
    }
    return contours;
}

// A segment of the result's outline, the inside on its right as drawn with y
// down: an edge's segment in a band (tag: the edge twice, plus one going
// down), or a level segment at a band's height (tag -1 leftward, -2 rightward).
struct OutlineSegment {
    double x0, y0, x1, y1;
    std::int64_t tag;
};

// Per point the subpaths so far map "in before" to "in after"; two bits say
// what a point out (bit 0) and a point in (bit 1) become.
constexpr std::uint8_t kKeep = 2, kPutOut = 0, kTakeIn = 3, kTurn = 1;

std::uint8_t Compose(std::uint8_t first, std::uint8_t then)
{
    return std::uint8_t(((then >> (first & 1)) & 1) | (((then >> ((first >> 1) & 1)) & 1) << 1));
}

enum class FoldOutcome { Folded, Emptied, Refused };

// The most band and edge meetings a sweep may take, per edge and at least.
constexpr std::size_t kSpannedPerEdge = 64, kSpannedAtLeast = std::size_t(4) << 20;

class PointFold {
public:
    PointFold(const std::vector<QPainterPath>& shapes, const std::vector<int>& operations)
        : operations_(operations), n_(shapes.size())
    {
        oddEven_.resize(n_);
        for (std::size_t i = 0; i < n_; ++i) {
            oddEven_[i] = shapes[i].fillRule() == Qt::OddEvenFill;
            if (i > 0 && operations[i] == 2) {
                ++intersecting_;
                intersectingSteps_.push_back(std::uint32_t(i));
            }
            for (const std::vector<QPointF>& contour : FlattenContours(shapes[i])) {
                const std::size_t size = contour.size();
                for (std::size_t k = 0; k < size; ++k) {
                    const QPointF a = contour[k], b = contour[(k + 1) % size];
                    if (!std::isfinite(a.x()) || !std::isfinite(a.y())) {
                        finite_ = false;
                        return;
                    }
                    if (a.y() == b.y())
                        continue;
                    const bool down = b.y() > a.y();
                    const QPointF& p = down ? a : b;
                    const QPointF& q = down ? b : a;
                    edges_.push_back({p.x(), p.y(), q.x(), q.y(), std::uint32_t(i), down ? 1 : -1});
                }
            }
        }
        // The run by run combination goes over the whole shape once per run:
        // a sweep that costs less than that is taken whatever it costs.
        std::size_t runs = 1;
        for (std::size_t i = 1; i < n_; ++i)
            runs += operations[i] != operations[i - 1];
        budget_ = std::max(kSpannedPerEdge * edges_.size() + kSpannedAtLeast, runs / 2 * edges_.size());
        leaves_ = 1;
        while (leaves_ < n_)
            leaves_ *= 2;
        tree_.assign(2 * leaves_, kKeep);
        for (std::size_t i = 0; i < n_; ++i)
            tree_[leaves_ + i] = leafMap(i, false);
        for (std::size_t j = leaves_ - 1; j >= 1; --j)
            tree_[j] = Compose(tree_[2 * j], tree_[2 * j + 1]);
        winding_.assign(n_, 0);
        inside_.assign(n_, 0);
        slotOf_.assign(n_, 0);
    }

    // Folded: out is the combination. Emptied: nothing is left after
    // subpath emptiedAfter (so the next starts again), out untouched.
    FoldOutcome run(QPainterPath& out, std::size_t& emptiedAfter)
    {
        if (!finite_ || edges_.empty())
            return FoldOutcome::Refused;
        std::sort(edges_.begin(), edges_.end(), [](const FoldEdge& a, const FoldEdge& b) { return a.y0 < b.y0; });
        std::vector<double> heights;
        heights.reserve(2 * edges_.size());
        for (const FoldEdge& e : edges_) {
            heights.push_back(e.y0);
            heights.push_back(e.y1);
        }
        std::sort(heights.begin(), heights.end());
        heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
        // Each band goes over the edges that span it: where that is far more
        // than the edges themselves (many curves, flattened into many short
        // edges, beside long ones), the sweep is not taken.
        std::size_t spanned = 0;
        for (const FoldEdge& e : edges_) {
            const auto from = std::lower_bound(heights.begin(), heights.end(), e.y0);
            const auto to = std::lower_bound(from, heights.end(), e.y1);
            spanned += std::size_t(to - from);
        }
        if (spanned > budget_)
            return FoldOutcome::Refused;

        std::vector<std::uint32_t> active;
        std::size_t next = 0;
        for (std::size_t h = 0; h + 1 < heights.size(); ++h) {
            const double top = heights[h], bottom = heights[h + 1];
            std::size_t kept = 0;
            for (std::uint32_t a : active)
                if (edges_[a].y1 > top)
                    active[kept++] = a;
            active.resize(kept);
            while (next < edges_.size() && edges_[next].y0 <= top)
                active.push_back(std::uint32_t(next++));
            band(active, top, bottom, 0);
        }
        level(heights.back(), {});
        if (!witness_) {
            // Every step has some point in the shape after it, or the first
            // that has none is where the fold ends.
            if (!timesValid_ || cover_.empty())
                return FoldOutcome::Refused;
            int depth = 0;
            for (std::size_t t = 0; t < n_; ++t) {
                depth += cover_[t];
                if (depth <= 0) {
                    emptiedAfter = t;
                    return FoldOutcome::Emptied;
                }
            }
        }
        out = outline();
        return FoldOutcome::Folded;
    }

private:
    struct Slot {
        double top, bottom;
        std::uint32_t edge;
    };
    // An interval of the result along a band: its ends at the band's top
    // and bottom and the edges that bound it.
    struct Span {
        double leftTop, leftBottom, rightTop, rightBottom;
        std::uint32_t left, right;
    };

    std::uint8_t leafMap(std::size_t i, bool in) const
    {
        switch (i == 0 ? 0 : operations_[i]) {
        case 1:
            return in ? kPutOut : kKeep;
        case 2:
            return in ? kKeep : kPutOut;
        case 3:
            return in ? kTurn : kKeep;
        default:
            return in ? kTakeIn : kKeep;
        }
    }

    // Where no single point stays in the shape throughout, the steps after
    // which the points between two edges are in, from the subpaths that
    // hold them and the intersecting subpaths between those, which put out
    // the points they do not hold: the shape is never empty if every step
    // has some. Within a budget of the points' subpaths looked at.
    void coverTimes()
    {
        if (!timesValid_)
            return;
        if (cover_.empty())
            cover_.assign(n_ + 1, 0);
        looked_ += insideList_.size() + 1;
        if (looked_ > budget_) {
            timesValid_ = false;
            return;
        }
        members_.assign(insideList_.begin(), insideList_.end());
        std::sort(members_.begin(), members_.end());
        bool on = false;
        std::size_t from = 0, last = 0;
        for (std::uint32_t m : members_) {
            if (on && !intersectingSteps_.empty()) {
                // The first intersecting subpath after the last that holds
                // the points, before this one, does not hold them either.
                const auto q = std::upper_bound(intersectingSteps_.begin(), intersectingSteps_.end(), std::uint32_t(last));
                if (q != intersectingSteps_.end() && *q < m) {
                    ++cover_[from];
                    --cover_[*q];
                    on = false;
                }
            }
            bool now = true;
            if (m > 0) {
                const int operation = operations_[m];
                now = operation == 1 ? false : operation == 3 ? !on : operation == 2 ? on : true;
            }
            last = m;
            if (now && !on)
                from = m;
            else if (!now && on) {
                ++cover_[from];
                --cover_[m];
            }
            on = now;
        }
        if (on && !intersectingSteps_.empty()) {
            const auto q = std::upper_bound(intersectingSteps_.begin(), intersectingSteps_.end(), std::uint32_t(last));
            if (q != intersectingSteps_.end()) {
                ++cover_[from];
                --cover_[*q];
                on = false;
            }
        }
        if (on) {
            ++cover_[from];
            --cover_[n_];
        }
    }

    void setInside(std::uint32_t i, bool now)
    {
        if (bool(inside_[i]) == now)
            return;
        inside_[i] = now;
        if (now) {
            slotOf_[i] = std::uint32_t(insideList_.size());
            insideList_.push_back(i);
        } else {
            const std::uint32_t last = insideList_.back();
            insideList_[slotOf_[i]] = last;
            slotOf_[last] = slotOf_[i];
            insideList_.pop_back();
        }
        const int operation = operations_[i];
        if (i > 0 && (operation == 1 || operation == 3))
            now ? ++removersIn_ : --removersIn_;
        if (i > 0 && operation == 2)
            now ? ++intersectingIn_ : --intersectingIn_;
        std::size_t j = leaves_ + i;
        tree_[j] = leafMap(i, now);
        for (j /= 2; j >= 1; j /= 2)
            tree_[j] = Compose(tree_[2 * j], tree_[2 * j + 1]);
    }

    // The band from top to bottom: split where two edges that are
    // neighbours along it cross, until none does, then walked.
    void band(const std::vector<std::uint32_t>& active, double top, double bottom, int depth)
    {
        std::vector<Slot> order;
        order.reserve(active.size());
        for (std::uint32_t a : active)
            order.push_back({EdgeX(edges_[a], top), EdgeX(edges_[a], bottom), a});
        std::sort(order.begin(), order.end(), [](const Slot& a, const Slot& b) {
            const double ma = a.top + a.bottom, mb = b.top + b.bottom;
            if (ma != mb)
                return ma < mb;
            if (a.top != b.top)
                return a.top < b.top;
            return a.bottom < b.bottom;
        });
        std::vector<double> cuts;
        for (std::size_t k = 0; k + 1 < order.size(); ++k) {
            const Slot& a = order[k];
            const Slot& b = order[k + 1];
            if (a.top <= b.top && a.bottom <= b.bottom)
                continue;
            const double dTop = b.top - a.top, dBottom = b.bottom - a.bottom;
            if (dTop == dBottom)
                continue;
            const double y = top + dTop / (dTop - dBottom) * (bottom - top);
            if (y > top && y < bottom)
                cuts.push_back(y);
        }
        // Heights a rounding away from a crossing may leave the neighbours
        // crossed by an ulp; a few rounds of cuts reach every crossing.
        if (!cuts.empty() && depth < 8) {
            std::sort(cuts.begin(), cuts.end());
            cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
            double from = top;
            for (double cut : cuts) {
                band(active, from, cut, depth + 1);
                from = cut;
            }
            band(active, from, bottom, depth + 1);
            return;
        }
        walk(order, top, bottom);
    }

    void walk(const std::vector<Slot>& order, double top, double bottom)
    {
        std::vector<Span> spans;
        bool on = false;
        Span open{};
        for (std::size_t k = 0; k < order.size();) {
            std::size_t j = k;
            // Edges that lie on one another turn over together.
            for (; j < order.size() && order[j].top == order[k].top && order[j].bottom == order[k].bottom; ++j) {
                const FoldEdge& e = edges_[order[j].edge];
                int& w = winding_[e.shape];
                w += e.direction;
                setInside(e.shape, oddEven_[e.shape] ? (w & 1) != 0 : w != 0);
            }
            const bool now = (tree_[1] & 1) != 0 && j < order.size();
            if (j < order.size() && !witness_) {
                if (inside_[0] && removersIn_ == 0 && intersectingIn_ == intersecting_)
                    witness_ = true;
                else
                    coverTimes();
            }
            if (now != on) {
                if (now) {
                    open.leftTop = order[k].top;
                    open.leftBottom = order[k].bottom;
                    open.left = order[k].edge;
                } else {
                    open.rightTop = order[k].top;
                    open.rightBottom = order[k].bottom;
                    open.right = order[k].edge;
                    spans.push_back(open);
                }
                on = now;
            }
            k = j;
        }
        // Closed outlines leave every winding at zero at a band's end; a
        // rounding that did not is put right.
        for (const Slot& s : order) {
            const std::uint32_t shape = edges_[s.edge].shape;
            winding_[shape] = 0;
            setInside(shape, false);
        }
        std::vector<std::pair<double, double>> atTop;
        atTop.reserve(spans.size());
        for (const Span& s : spans)
            atTop.emplace_back(s.leftTop, s.rightTop);
        level(top, atTop);
        bottomSpans_.clear();
        for (const Span& s : spans) {
            segments_.push_back({s.rightTop, top, s.rightBottom, bottom, std::int64_t(s.right) * 2 + 1});
            segments_.push_back({s.leftBottom, bottom, s.leftTop, top, std::int64_t(s.left) * 2});
            bottomSpans_.emplace_back(s.leftBottom, s.rightBottom);
        }
    }

    // The level segments at height y between the spans of the band above
    // (their bottoms, kept from the last walk) and those below: where one
    // side is in and the other not, counted with sign so that a span turned
    // over by a rounding still closes its loop with a tiny segment.
    void level(double y, const std::vector<std::pair<double, double>>& below)
    {
        std::vector<std::pair<double, int>> events;
        events.reserve(2 * (bottomSpans_.size() + below.size()));
        for (const auto& s : bottomSpans_) {
            events.emplace_back(s.first, 1);
            events.emplace_back(s.second, -1);
        }
        for (const auto& s : below) {
            events.emplace_back(s.first, -1);
            events.emplace_back(s.second, 1);
        }
        bottomSpans_.clear();
        std::sort(events.begin(), events.end());
        int depth = 0;
        for (std::size_t k = 0; k < events.size();) {
            const double x = events[k].first;
            for (; k < events.size() && events[k].first == x; ++k)
                depth += events[k].second;
            if (k == events.size() || depth == 0)
                continue;
            const double to = events[k].first;
            for (int c = 0; c < std::abs(depth); ++c) {
                if (depth > 0)
                    segments_.push_back({to, y, x, y, -1});
                else
                    segments_.push_back({x, y, to, y, -2});
            }
        }
    }

    // The segments chained into closed loops by their exact ends; a vertex
    // between two segments of one edge (or of one level run) is left out.
    QPainterPath outline() const
    {
        const std::size_t count = segments_.size();
        std::vector<std::uint32_t> byStart(count);
        for (std::size_t i = 0; i < count; ++i)
            byStart[i] = std::uint32_t(i);
        const auto less = [](double ax, double ay, double bx, double by) { return ay < by || (ay == by && ax < bx); };
        std::sort(byStart.begin(), byStart.end(), [&](std::uint32_t a, std::uint32_t b) {
            return less(segments_[a].x0, segments_[a].y0, segments_[b].x0, segments_[b].y0);
        });
        // Per run of segments starting at one point, the next one not taken.
        std::vector<std::uint32_t> cursor(count), groupOf(count);
        for (std::size_t i = 0; i < count; ++i) {
            const bool starts = i == 0 || segments_[byStart[i]].x0 != segments_[byStart[i - 1]].x0 ||
                                segments_[byStart[i]].y0 != segments_[byStart[i - 1]].y0;
            groupOf[i] = starts ? std::uint32_t(i) : groupOf[i - 1];
            cursor[i] = std::uint32_t(i);
        }
        const auto groupEnd = [&](std::size_t g) {
            std::size_t e = g;
            while (e < count && groupOf[e] == g)
                ++e;
            return e;
        };
        std::vector<std::uint32_t> ends(count);
        for (std::size_t i = 0; i < count;) {
            const std::size_t e = groupEnd(i);
            for (std::size_t k = i; k < e; ++k)
                ends[k] = std::uint32_t(e);
            i = e;
        }
        const auto take = [&](double x, double y, std::uint32_t& segment) {
            const auto it = std::lower_bound(byStart.begin(), byStart.end(), 0u, [&](std::uint32_t a, unsigned) {
                return less(segments_[a].x0, segments_[a].y0, x, y);
            });
            const std::size_t at = std::size_t(it - byStart.begin());
            if (at == count || segments_[byStart[at]].x0 != x || segments_[byStart[at]].y0 != y)
                return false;
            std::uint32_t& c = cursor[groupOf[at]];
            if (c >= ends[at])
                return false;
            segment = byStart[c++];
            return true;
        };

        QPainterPath result;
        result.setFillRule(Qt::WindingFill);
        std::vector<std::uint32_t> loop;
        for (std::size_t g = 0; g < count; g = ends[g]) {
            while (cursor[g] < ends[g]) {
                loop.clear();
                const std::uint32_t first = byStart[cursor[g]++];
                loop.push_back(first);
                const OutlineSegment& f = segments_[first];
                double x = f.x1, y = f.y1;
                std::uint32_t segment = 0;
                while (!(x == f.x0 && y == f.y0) && take(x, y, segment)) {
                    loop.push_back(segment);
                    x = segments_[segment].x1;
                    y = segments_[segment].y1;
                }
                bool started = false;
                for (std::size_t i = 0; i < loop.size(); ++i) {
                    const OutlineSegment& p = segments_[loop[i]];
                    const OutlineSegment& before = segments_[loop[(i + loop.size() - 1) % loop.size()]];
                    if (loop.size() > 1 && before.tag == p.tag)
                        continue;
                    if (!started)
                        result.moveTo(p.x0, p.y0);
                    else
                        result.lineTo(p.x0, p.y0);
                    started = true;
                }
                if (started)
                    result.closeSubpath();
            }
        }
        return result;
    }

    const std::vector<int>& operations_;
    std::size_t n_;
    std::vector<char> oddEven_;
    std::vector<FoldEdge> edges_;
    bool finite_ = true;
    std::size_t leaves_ = 1;
    std::vector<std::uint8_t> tree_;
    std::vector<int> winding_;
    std::vector<char> inside_;
    std::size_t removersIn_ = 0, intersectingIn_ = 0, intersecting_ = 0;
    bool witness_ = false;
    std::vector<std::uint32_t> insideList_, slotOf_, members_, intersectingSteps_;
    std::vector<int> cover_;
    std::size_t looked_ = 0, budget_ = 0;
    bool timesValid_ = true;
    std::vector<std::pair<double, double>> bottomSpans_;
    std::vector<OutlineSegment> segments_;
};

} // namespace

bool FoldShapesPerPoint(const std::vector<QPainterPath>& shapes, const std::vector<int>& operations,
                        QPainterPath& out)
{
    if (shapes.size() < 2 || shapes.size() != operations.size() || shapes.size() >= (std::size_t(1) << 31))
        return false;
    std::size_t emptiedAfter = 0;
    return PointFold(shapes, operations).run(out, emptiedAfter) == FoldOutcome::Folded;
}

QPainterPath CombineShapes(const std::vector<QPainterPath>& shapes, const std::vector<int>& operations)
{
    const std::size_t n = std::min(shapes.size(), operations.size());
    if (n >= (std::size_t(1) << 31))
        return CombineShapesByRuns(shapes, operations);
    // The runs of one operation from each subpath to the end.
    std::vector<std::size_t> runsFrom(n + 1, 0);
    for (std::size_t i = n; i-- > 0;)
        runsFrom[i] = runsFrom[i + 1] + (i + 1 == n || operations[i] != operations[i + 1]);
    const auto slice = [&](const auto& all, std::size_t from, std::size_t to) {
        return std::decay_t<decltype(all)>(all.begin() + std::ptrdiff_t(from), all.begin() + std::ptrdiff_t(to));
    };
    // What follows a subpath after which nothing is left is a combination of
    // its own. Each is found by folding windows of subpaths that double
    // until the window shows the shape emptied or reaches the end: the
    // state after a subpath depends only on those before it, so a window
    // tells true up to its end, and the windows cost about twice the
    // subpaths they pass over.
    constexpr std::size_t kFirstWindow = 64;
    std::size_t from = 0;
    while (from < n) {
        if (runsFrom[from] <= kRunsForPointFold || n - from < 2)
            return CombineShapesByRuns(slice(shapes, from, n), slice(operations, from, n));
        for (std::size_t width = kFirstWindow;; width *= 2) {
            const std::size_t to = n - from <= width ? n : from + width;
            QPainterPath out;
            std::size_t emptiedAfter = 0;
            const FoldOutcome outcome =
                PointFold(slice(shapes, from, to), slice(operations, from, to)).run(out, emptiedAfter);
            if (outcome == FoldOutcome::Refused)
                return CombineShapesByRuns(slice(shapes, from, n), slice(operations, from, n));
            if (outcome == FoldOutcome::Emptied) {
                from += emptiedAfter + 1;
                break;
            }
            if (to == n)
                return out;
        }
    }
    return QPainterPath();
}

} // namespace Ilvex::DataStorage
