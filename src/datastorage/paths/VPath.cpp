/*
 * Edits a vector path stored as a flat element list, repairs lists handed in from elsewhere, and
 * answers questions about structure and bounds. The segment builders first turn a pending subpath
 * into a real move, then push elements and record the change. That bookkeeping does two jobs: it
 * makes the cached bounds stale, and it draws a new stamp when the current one is shared with a
 * copy or no longer fresh. Bounds are recomputed on the next request, not at the time of the edit.
 * Code that touches elements_ directly must end in markChanged or repeat its steps, or the bounds
 * and stamp keep describing the old shape.
 */
#include "datastorage/paths/VPath.h"

#include "datastorage/base/Logging.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Ilvex::DataStorage {

namespace {

// Stamps have their own counter, apart from the Tagged serials. 0 is the
// stamp of a never changed path and is skipped when the counter wraps.
std::atomic<int32_t> g_stampCounter{0};

// fetch_add gives every caller a different value, and relaxed ordering is enough because a stamp
// has to be distinct but orders no other memory. The first stamp handed out is 1.
int32_t nextStamp()
{
    for (;;) {
        int32_t s = g_stampCounter.fetch_add(1, std::memory_order_relaxed) + 1;
        if (s != 0)
            return s;
    }
}

// Compares each axis separately, so the tolerance is a square rather than a circle, and a
// difference of exactly PathEpsilon still counts as equal. NaN compares unequal to everything. The
// relation is not transitive: a chain of neighbouring equal points can drift apart.
bool samePoint(double ax, double ay, double bx, double by)
{
    return std::fabs(ax - bx) <= PathEpsilon && std::fabs(ay - by) <= PathEpsilon;
}

bool samePoint(const DPoint& a, const DPoint& b)
{
    return samePoint(a.x, a.y, b.x, b.y);
}

// The limit itself is accepted, so 1e9 passes. The finiteness tests catch NaN and infinity before
// the magnitude is looked at.
bool coordinateOk(const VPath::Element& e)
{
    return std::isfinite(e.x) && std::isfinite(e.y) && std::fabs(e.x) <= PathCoordinateLimit
        && std::fabs(e.y) <= PathCoordinateLimit;
}

double distance(const DPoint& a, const DPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// e scaled down to length limit when longer.
DPoint clampLength(DPoint e, double limit)
{
    double len = std::hypot(e.x, e.y);
    // The division is reached only when len exceeds a limit that is at least zero, so len cannot
    // be zero here. A limit of 0 shrinks the vector to nothing.
    if (len > limit) {
        double f = limit / len;
        e.x *= f;
        e.y *= f;
    }
    return e;
}

// This weighted form returns exactly a at t = 0 and b at t = 1 for finite input, which a + (b - a)
// * t would not guarantee after rounding.
DPoint lerp(const DPoint& a, const DPoint& b, double t)
{
    return {a.x * (1 - t) + b.x * t, a.y * (1 - t) + b.y * t};
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

VPath::VPath() = default;

// FreshStamp is copied along with the other flags, so on its own it would let both objects treat
// the stamp as theirs to keep. The shared mark set below overrides it in drawStampIfNeeded. The
// source is const, which is why that mark is mutable.
VPath::VPath(const VPath& other)
    : RefCounted(other), Tagged(other), operation_(other.operation_), flags_(other.flags_),
      stamp_(other.stamp_), extraValue_(other.extraValue_), data_(other.data_),
      subpathStart_(other.subpathStart_), elements_(other.elements_), bounds_(other.bounds_)
{
    // Both objects now hold the stamp; whichever changes first must not keep
    // it, or the unchanged one would find the changed shape in the caches.
    stampShared_.store(true, std::memory_order_relaxed);
    other.stampShared_.store(true, std::memory_order_relaxed);
}

VPath::~VPath() = default;

// ---------------------------------------------------------------------------
// Stamps

void VPath::assignNewStamp()
{
    // The new stamp belongs to this object alone, so the shared mark goes with the old one. Other
    // holders of the old stamp keep their own mark and may draw once more than strictly needed.
    stamp_ = nextStamp();
    stampShared_.store(false, std::memory_order_relaxed);
}

void VPath::drawStampIfNeeded()
{
    // A run of edits uses one stamp: the first edit draws it and sets FreshStamp, and later edits
    // keep it until the flag is cleared or the path is copied. A new path has no flags set, so its
    // first change always draws.
    if (!(flags_ & FreshStamp) || stampShared_.load(std::memory_order_relaxed))
        assignNewStamp();
}

void VPath::markChanged()
{
    // The stamp test must come before FreshStamp is set; the other way round, a used stamp would
    // look fresh and be kept for a changed shape.
    drawStampIfNeeded();
    flags_ |= BoundsStale | FreshStamp;
}

// ---------------------------------------------------------------------------
// Read access

DPoint VPath::pointAt(int i) const
{
    if (i < 0 || i >= count())
        return {};
    return elements_[size_t(i)].point();
}

DPoint VPath::currentPoint() const
{
    return elements_.empty() ? DPoint() : elements_.back().point();
}

// Also returns 0 when there is no move or no element at all, so on an empty path the result is not
// a usable index.
int VPath::lastMoveIndex() const
{
    for (int i = count() - 1; i >= 0; --i)
        if (elements_[size_t(i)].type == MoveTo)
            return i;
    return 0;
}

// ---------------------------------------------------------------------------
// Building

void VPath::moveTo(double x, double y)
{
    // Consecutive moves collapse into the latest: moveTo(1, 1) followed by moveTo(5, 5) leaves one
    // element at (5, 5). An explicit move also satisfies a pending subpath, so the flag is
    // dropped.
    if (elements_.empty() || elements_.back().type != MoveTo)
        elements_.push_back({x, y, MoveTo});
    else
        elements_.back() = {x, y, MoveTo};
    subpathStart_ = count() - 1;
    flags_ &= ~uint32_t(SubpathPending);
    markChanged();
}

void VPath::ensureSubpath()
{
    if (!(flags_ & SubpathPending))
        return;
    // On an empty path currentPoint is (0, 0), which is how a path built without a move gets its
    // starting element.
    DPoint cur = currentPoint();
    elements_.push_back({cur.x, cur.y, MoveTo});
    subpathStart_ = count() - 1;
    flags_ &= ~uint32_t(SubpathPending);
    markChanged();
}

void VPath::lineTo(double x, double y)
{
    // A path must start with a move; an empty path starts at (0, 0).
    if (elements_.empty())
        flags_ |= SubpathPending;
    ensureSubpath();
    // Drops a zero-length line, but only after the pending subpath was started. lineTo(0, 0) on an
    // empty path therefore still leaves a single move at (0, 0).
    if (samePoint(currentPoint(), DPoint(x, y)))
        return;
    elements_.push_back({x, y, LineTo});
    drawStampIfNeeded();
    const DPoint start = pointAt(subpathStart_);
    // Closed is set here only when the fourth element returns to the subpath start, as in (0,0),
    // (4,0), (4,3), (0,0). Any other line that is added clears the flag, so callers with longer
    // outlines set it themselves afterwards.
    if (count() == 4 && samePoint(start, DPoint(x, y)))
        flags_ |= Closed;
    else
        flags_ &= ~uint32_t(Closed);
    flags_ |= BoundsStale | FreshStamp;
}

void VPath::cubicTo(const DPoint& c1, const DPoint& c2, const DPoint& end)
{
    // Only a cubic whose four points all coincide is dropped. A loop that ends where it began but
    // has distant control points is kept. Unlike lineTo, this test runs before the pending subpath
    // is started, so a dropped cubic adds no move.
    if (!elements_.empty() && samePoint(c1, currentPoint()) && samePoint(end, c1) && samePoint(c2, end))
        return;
    if (elements_.empty())
        flags_ |= SubpathPending;
    ensureSubpath();
    // The control and its two data elements go in together; every walker steps over cubics in
    // threes and relies on this grouping.
    elements_.push_back({c1.x, c1.y, CurveTo});
    elements_.push_back({c2.x, c2.y, CurveToData});
    elements_.push_back({end.x, end.y, CurveToData});
    markChanged();
}

void VPath::quadTo(const DPoint& q, const DPoint& e)
{
    const DPoint p0 = currentPoint();
    if (samePoint(p0, q) && samePoint(q, e))
        return;
    // Raises the quadratic to an identical cubic by placing each control two thirds of the way
    // from an end point to q. From (0,0) with q = (3,3) and e = (6,0), the controls become (2,2)
    // and (4,2).
    const DPoint c1((p0.x + 2 * q.x) / 3, (p0.y + 2 * q.y) / 3);
    const DPoint c2((2 * q.x + e.x) / 3, (2 * q.y + e.y) / 3);
    cubicTo(c1, c2, e);
}

void VPath::clear()
{
    if (elements_.empty())
        return;
    elements_.clear();
    // Clearing FreshStamp forces markChanged to draw a new stamp even when the current one is
    // fresh and unshared.
    flags_ &= ~uint32_t(FreshStamp);
    markChanged();
}

void VPath::setRect(const DRect& rect)
{
    // Runs before the rectangle is tested, so a rejected rectangle leaves an empty path rather
    // than the previous shape.
    clear();
    // The negated tests also leave a rectangle with a NaN edge empty.
    if (!(rect.left < rect.right) || !(rect.top < rect.bottom))
        return;
    moveTo(rect.left, rect.top);
    lineTo(rect.right, rect.top);
    lineTo(rect.right, rect.bottom);
    lineTo(rect.left, rect.bottom);
    lineTo(rect.left, rect.top);
    // Must follow the lines: the last lineTo makes a fifth element and so clears Closed.
    setClosed(true);
    setSubpathEnded(true);
}

void VPath::append(const VPath& other)
{
    if (other.elements_.empty())
        return;
    if (&other == this) {
        // The join reads other's elements while growing this list, and a vector cannot insert a
        // range of itself, so self-append works from a temporary copy.
        const VPath copy(other);
        append(copy);
        return;
    }

    // A trailing lone move would start an empty subpath; the joined path
    // continues the subpath before it instead.
    if (!elements_.empty() && elements_.back().type == MoveTo) {
        // If the removed move was the current subpath start, the start falls back to the move
        // before it. A path that held just that move becomes empty and goes through the take-over
        // below.
        elements_.pop_back();
        if (subpathStart_ >= count())
            subpathStart_ = lastMoveIndex();
    }

    if (elements_.empty()) {
        // Take-over. The receiver keeps its own fill rule, so the shape may
        // differ from other's: it always gets a stamp of its own.
        flags_ = (other.flags_ & ~uint32_t(WindingFill)) | (flags_ & WindingFill);
        data_ = other.data_;
        subpathStart_ = other.subpathStart_;
        elements_ = other.elements_;
        bounds_ = other.bounds_;
        assignNewStamp();
        flags_ |= FreshStamp;
        return;
    }

    // n, P and t are taken before anything is inserted, as they describe the old end of this path;
    // n is also where other's first element lands in the straight join.
    const int n = count();
    const DPoint P = elements_.back().point();
    const int32_t t = elements_.back().type;
    const DPoint Q = other.elements_.front().point();
    const int on = other.count();
    const bool otherStartsWithCubic =
        on >= 4 && other.elements_[1].type == CurveTo && other.elements_[2].type == CurveToData
        && other.elements_[3].type == CurveToData;
    const bool thisEndsWithCubic = t == CurveToData && n >= 4 && elements_[size_t(n - 2)].type == CurveToData
        && elements_[size_t(n - 3)].type == CurveTo;
    // A curve on either side of the gap makes the joint a cubic from P to Q; otherwise the joint
    // is a straight line or nothing.
    const bool curveJoin = t == CurveToData || (on >= 2 && other.elements_[1].type == CurveTo);

    // Each control continues the neighbouring curve's tangent, limited to half the gap so the
    // joint does not overshoot. With P = (10,0), previous control (4,0) and Q = (14,0), the
    // tangent (6,0) is cut to length 2 and c1 is (12,0). A side without a cubic uses Q as its
    // control. Other's leading move is skipped, since the joint already ends at Q.
    if (curveJoin) {
        DPoint c1 = Q;
        if (thisEndsWithCubic) {
            const DPoint cp = elements_[size_t(n - 2)].point();
            DPoint e = clampLength({P.x - cp.x, P.y - cp.y}, distance(Q, P) / 2);
            c1 = {P.x + e.x, P.y + e.y};
        }
        DPoint c2 = Q;
        if (otherStartsWithCubic) {
            const DPoint cp = other.elements_[1].point();
            DPoint e = clampLength({cp.x - Q.x, cp.y - Q.y}, distance(P, Q) / 2);
            c2 = {Q.x - e.x, Q.y - e.y};
        }
        elements_.push_back({c1.x, c1.y, CurveTo});
        elements_.push_back({c2.x, c2.y, CurveToData});
        elements_.push_back({Q.x, Q.y, CurveToData});
        elements_.insert(elements_.end(), other.elements_.begin() + 1, other.elements_.end());
    } else {
        // Other's leading move must not survive, or it would split the path: it is erased when it
        // coincides with P, and otherwise becomes the connecting line.
        elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
        if (samePoint(P, Q))
            elements_.erase(elements_.begin() + n);
        else
            elements_[size_t(n)].type = LineTo;
    }

    // If the joined path now ends where its subpath began, the outline counts as finished and the
    // next segment opens a new subpath.
    if (count() >= 2) {
        if (samePoint(pointAt(subpathStart_), currentPoint()))
            flags_ |= SubpathPending;
        else
            flags_ &= ~uint32_t(SubpathPending);
    }
    markChanged();
}

void VPath::transform(const QTransform& m, bool clearData)
{
    for (Element& e : elements_) {
        const DPoint p = mapPathPoint(m, e.x, e.y);
        e.x = p.x;
        e.y = p.y;
    }
    // The payload is dropped only on request. QByteArray is implicitly shared, so copies of this
    // path keep theirs.
    if (clearData && !data_.isEmpty())
        data_.clear();
    markChanged();
}

void VPath::translate(const DPoint& delta)
{
    for (Element& e : elements_) {
        e.x += delta.x;
        e.y += delta.y;
    }
    markChanged();
}

// ---------------------------------------------------------------------------
// Element lists from outside

int VPath::repairElements(std::vector<Element>& elements)
{
    // Sound elements are collected in out and the input is replaced only if something changed, so
    // a sound list keeps its storage. Dropping an element joins its neighbours: when a move with
    // bad coordinates goes, the line after it continues the previous subpath.
    const size_t n = elements.size();
    std::vector<Element> out;
    out.reserve(n);
    int changed = 0;
    size_t i = 0;
    while (i < n) {
        const Element& e = elements[i];
        if (e.type == MoveTo || e.type == LineTo) {
            if (coordinateOk(e))
                out.push_back(e);
            else
                ++changed;
            ++i;
        } else if (e.type == CurveTo) {
            // A cubic is kept or dropped as a whole, because losing one of its three elements
            // would break the grouping. One bad coordinate therefore counts as 3 changes.
            if (i + 2 < n && elements[i + 1].type == CurveToData && elements[i + 2].type == CurveToData) {
                if (coordinateOk(e) && coordinateOk(elements[i + 1]) && coordinateOk(elements[i + 2]))
                    out.insert(out.end(), elements.begin() + ptrdiff_t(i), elements.begin() + ptrdiff_t(i + 3));
                else
                    changed += 3;
                i += 3;
            } else {
                // A control without its two data elements; data elements
                // that follow it are dropped as orphans.
                ++changed;
                ++i;
            }
        } else {
            // A curve data element outside a cubic, or an unknown type.
            ++changed;
            ++i;
        }
    }

    // At this point out can begin only with a move, a line or a complete cubic, so out[2] exists
    // in the last case. The list C, D, D, L turns into a move at the cubic's end point followed by
    // the line, adding 3 to the count.
    if (!out.empty() && out.front().type != MoveTo) {
        if (out.front().type == LineTo) {
            out.front().type = MoveTo;
            ++changed;
        } else {
            // A leading cubic has no start point: its end point starts the path.
            Element start = out[2];
            start.type = MoveTo;
            out.erase(out.begin(), out.begin() + 3);
            out.insert(out.begin(), start);
            changed += 3;
        }
    }

    if (changed)
        elements.swap(out);
    return changed;
}

bool VPath::isWellFormed(const std::vector<Element>& elements)
{
    // Runs the real repair on a copy, so this check and setElements cannot disagree about what is
    // sound. An empty list is well formed.
    std::vector<Element> copy(elements);
    return repairElements(copy) == 0;
}

// The list is taken by value, so the repair never touches the caller's copy unless it was moved
// in. The subpath start is checked against the repaired list, whose indices may differ from the
// input's. Closed, fill rule and pending flag stay as they were.
int VPath::setElements(std::vector<Element> elements, int subpathStart)
{
    const size_t before = elements.size();
    const int changed = repairElements(elements);
    if (changed) {
        if (elements.empty())
            qCWarning(lcDataStorage(), "Malformed vector path dropped: none of its %d elements is usable.\n",
                      int(before));
        else
            qCWarning(lcDataStorage(), "Malformed vector path repaired: %d of %d elements dropped or rewritten.\n",
                      changed, int(before));
    }
    elements_ = std::move(elements);
    const int n = count();
    if (subpathStart >= 0 && subpathStart < n && elements_[size_t(subpathStart)].type == MoveTo)
        subpathStart_ = subpathStart;
    else
        subpathStart_ = lastMoveIndex();
    markChanged();
    return changed;
}

// ---------------------------------------------------------------------------
// Flags and fields

void VPath::setOperation(int operation)
{
    operation_ = operation;
    drawStampIfNeeded();
    flags_ |= FreshStamp;
}

void VPath::setClosed(bool closed)
{
    if (closed)
        flags_ |= Closed;
    else
        flags_ &= ~uint32_t(Closed);
}

void VPath::setWindingFill(bool winding)
{
    // The cast to bool matters: the masked flag has the value 2, which would never compare equal
    // to true. Returning early keeps the stamp, and with it any cache entry, when nothing changes.
    if (bool(flags_ & WindingFill) == winding)
        return;
    if (winding)
        flags_ |= WindingFill;
    else
        flags_ &= ~uint32_t(WindingFill);
    drawStampIfNeeded();
    flags_ |= FreshStamp;
}

void VPath::setSubpathEnded(bool ended)
{
    if (ended)
        flags_ |= SubpathPending;
    else
        flags_ &= ~uint32_t(SubpathPending);
}

void VPath::setSubpathStart(int index)
{
    // With no element to name, the start is reset to 0 without a warning.
    const int n = count();
    if (n == 0) {
        subpathStart_ = 0;
        return;
    }
    if (index >= 0 && index < n && elements_[size_t(index)].type == MoveTo) {
        subpathStart_ = index;
        return;
    }
    subpathStart_ = lastMoveIndex();
    qCWarning(lcDataStorage(), "Vector path subpath start %d does not name a move; %d is used.\n", index,
              subpathStart_);
}

void VPath::setModified(bool modified)
{
    // After false, boundingRect returns the stored rectangle unchecked until the next change, so
    // bounds_ must already match the elements. The stamp is not affected.
    if (modified)
        markChanged();
    else
        flags_ &= ~uint32_t(BoundsStale);
}

void VPath::swap(VPath& other)
{
    if (&other == this)
        return;
    std::swap(operation_, other.operation_);
    std::swap(flags_, other.flags_);
    std::swap(stamp_, other.stamp_);
    std::swap(extraValue_, other.extraValue_);
    data_.swap(other.data_);
    std::swap(subpathStart_, other.subpathStart_);
    elements_.swap(other.elements_);
    std::swap(bounds_, other.bounds_);
    // The shared mark has to travel with its stamp, or an object could keep a stamp that a copy
    // still holds. No new stamp is drawn, as each stamp moves together with its shape. The three
    // steps are not atomic as a group.
    const bool shared = stampShared_.load(std::memory_order_relaxed);
    stampShared_.store(other.stampShared_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    other.stampShared_.store(shared, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------
// Queries

bool VPath::isSubpathClosed() const
{
    const int n = count();
    // Decides by geometry, not by the Closed flag: the last point must coincide with the move that
    // began the subpath.
    if (n < 2 || subpathStart_ < 0 || subpathStart_ >= n)
        return false;
    return samePoint(elements_[size_t(subpathStart_)].point(), elements_.back().point());
}

bool VPath::isValid(bool checkStructure, bool singleSubpath) const
{
    const int n = count();
    if (n < 2)
        return true;
    // Counts one anchor per move, line and cubic over the whole path. A move plus one looping
    // cubic gives 2 and fails, while a move plus two cubics gives 3 and passes. This applies even
    // when checkStructure is false.
    if (isSubpathClosed()) {
        int anchors = 0;
        for (const Element& e : elements_)
            if (e.type != CurveToData)
                ++anchors;
        if (anchors < 3)
            return false;
    }
    if (!checkStructure)
        return true;

    const auto type = [this](int k) { return elements_[size_t(k)].type; };
    if (type(0) != MoveTo)
        return false;
    for (int k = 1; k < n; ++k) {
        bool pass = true;
        switch (type(k)) {
        case MoveTo:
            // A move directly after another move would be an empty subpath; with singleSubpath any
            // move after the first element fails.
            pass = !singleSubpath && type(k - 1) != MoveTo;
            break;
        case LineTo:
            pass = !samePoint(elements_[size_t(k)].point(), elements_[size_t(k - 1)].point());
            break;
        case CurveTo:
            pass = k + 2 < n && type(k + 1) == CurveToData && type(k + 2) == CurveToData;
            break;
        case CurveToData:
            // The first alternative accepts a cubic's end point, the second its middle element.
            // The k >= 2 test guards the look-back by two.
            pass = (k >= 2 && type(k - 1) == CurveToData && type(k - 2) == CurveTo)
                || (type(k - 1) == CurveTo && k + 1 < n && type(k + 1) == CurveToData);
            break;
        default:
            break;
        }
        if (!pass)
            return false;
    }
    return true;
}

std::vector<int> VPath::anchorIndices() const
{
    std::vector<int> out;
    const int n = count();
    int i = 0;
    // For move, cubic, line (elements 0 to 4) the result is 0, 3, 4. A cubic is represented by its
    // end point, and elements that do not fit the grouping are skipped one at a time.
    while (i < n) {
        const int32_t t = elements_[size_t(i)].type;
        if (t == MoveTo || t == LineTo) {
            out.push_back(i);
            ++i;
        } else if (t == CurveTo && i + 2 < n) {
            out.push_back(i + 2);
            i += 3;
        } else {
            ++i;
        }
    }
    return out;
}

DRect VPath::boundingRect() const
{
    if (!(flags_ & BoundsStale))
        return bounds_;
    const int n = count();
    if (n == 0) {
        bounds_ = DRect();
        flags_ &= ~uint32_t(BoundsStale);
        return bounds_;
    }

    // Element 0 seeds the box, so the walk starts at 1 and a cubic can always read its start point
    // at i - 1.
    double minX = elements_[0].x, maxX = minX, minY = elements_[0].y, maxY = minY;
    const auto extend = [&](double x, double y) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    int i = 1;
    while (i < n) {
        const Element& e = elements_[size_t(i)];
        if (e.type == MoveTo || e.type == LineTo) {
            extend(e.x, e.y);
            ++i;
        } else if (e.type == CurveTo && i + 2 < n) {
            const DPoint p0 = elements_[size_t(i - 1)].point();
            const DPoint c1 = e.point();
            const DPoint c2 = elements_[size_t(i + 1)].point();
            const DPoint p3 = elements_[size_t(i + 2)].point();
            // With both controls on their end points the curve is a straight segment. Its start is
            // already in the box, so only the end has to be added.
            if (samePoint(c1, p0) && samePoint(c2, p3)) {
                extend(p3.x, p3.y);
            } else {
                const DRect b = cubicBounds(p0, c1, c2, p3);
                extend(b.left, b.top);
                extend(b.right, b.bottom);
            }
            i += 3;
        } else {
            ++i;
        }
    }

    const double inf = std::numeric_limits<double>::infinity();
    // Zero extents first grow by the smallest representable step; then, if the other side is
    // longer than PathEpsilon, the thin side is raised to PathEpsilon. A vertical line at x = 5
    // from y = 0 to 10 gets the width PathEpsilon, while a single point keeps the tiny steps. At
    // most one of the last two adjustments applies.
    if (minX == maxX)
        maxX = std::nextafter(maxX, inf);
    if (minY == maxY)
        maxY = std::nextafter(maxY, inf);
    if (maxY - minY > PathEpsilon && std::fabs(maxX - minX) <= PathEpsilon)
        maxX = minX + PathEpsilon;
    if (std::fabs(maxY - minY) <= PathEpsilon && maxX - minX > PathEpsilon)
        maxY = minY + PathEpsilon;

    bounds_ = DRect(minX, minY, maxX, maxY);
    flags_ &= ~uint32_t(BoundsStale);
    return bounds_;
}

DRect cubicBounds(const DPoint& p0, const DPoint& c1, const DPoint& c2, const DPoint& p3)
{
    // The end points give the initial box; the curve can leave it only at a parameter where the
    // derivative of x or y is zero, so just those are evaluated.
    double minX = std::min(p0.x, p3.x), maxX = std::max(p0.x, p3.x);
    double minY = std::min(p0.y, p3.y), maxY = std::max(p0.y, p3.y);
    const auto addAt = [&](double t) {
        // Roots outside the segment are ignored, and the negated form rejects NaN too. The point
        // is evaluated by repeated interpolation, and adding both its coordinates is harmless
        // because it lies on the curve.
        if (!(t >= 0 && t <= 1))
            return;
        const DPoint a = lerp(p0, c1, t), b = lerp(c1, c2, t), c = lerp(c2, p3, t);
        const DPoint d = lerp(a, b, t), e = lerp(b, c, t);
        const DPoint p = lerp(d, e, t);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    };
    for (int axis = 0; axis < 2; ++axis) {
        const double a = axis ? p0.y : p0.x;
        const double b = axis ? c1.y : c1.x;
        const double c = axis ? c2.y : c2.x;
        const double d = axis ? p3.y : p3.x;
        // Coefficients of the derivative k2 t² + k1 t + k0 on one axis. For the values 0, 4, 4, 0
        // they are 0, -24 and 12, so the linear case gives t = 0.5 and an extreme of 3, although
        // the controls reach 4.
        const double k2 = 3 * (d - 3 * c + 3 * b - a);
        const double k1 = 6 * (a - 2 * b + c);
        const double k0 = 3 * (b - a);
        if (std::fabs(k2) <= PathEpsilon) {
            if (std::fabs(k1) > PathEpsilon)
                addAt(-k0 / k1);
        } else {
            const double disc = k1 * k1 - 4 * k2 * k0;
            // A zero discriminant is a double root, where the derivative touches zero without
            // changing sign, so there is no extreme to add.
            if (disc > 0) {
                const double s = std::sqrt(disc);
                addAt((s - k1) / (2 * k2));
                addAt((-k1 - s) / (2 * k2));
            }
        }
    }
    return DRect(minX, minY, maxX, maxY);
}

DPoint mapPathPoint(const QTransform& m, double x, double y)
{
    double px = m.m11() * x + m.m21() * y + m.dx();
    double py = m.m12() * x + m.m22() * y + m.dy();
    // Affine matrices skip the divide. With an identity matrix except m33 = 2, w is 2 and (4, 6)
    // maps to (2, 3). Both numerators are computed first from the unmapped x and y.
    if (std::fabs(m.m13()) > PathEpsilon || std::fabs(m.m23()) > PathEpsilon || std::fabs(m.m33() - 1) > PathEpsilon) {
        const double w = m.m13() * x + m.m23() * y + m.m33();
        px /= w;
        py /= w;
    }
    return {px, py};
}

} // namespace Ilvex::DataStorage
