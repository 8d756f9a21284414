#pragma once

#include "datastorage/base/Rect.h"
#include "datastorage/base/RefCounted.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <set>
#include <vector>

class QPainterPath;
class QTransform;

namespace Ilvex {

// Rectangle of doubles: left, top, right, bottom (right and bottom exclusive).
using DRect = Detail::RectT<double>;

namespace DataStorage {

class CacheTable;

// Two coordinates are equal when they differ by at most this much: the
// single-precision 1e-6 widened to double (9.999999974752427e-7).
inline constexpr double PathEpsilon = double(1e-6f);

// Largest coordinate magnitude accepted by VPath::setElements. Beyond it the
// flattening of one cubic could produce millions of points, and products of
// coordinates could overflow.
inline constexpr double PathCoordinateLimit = 1e9;

// One vector path: subpaths of straight and cubic Bezier segments, a fill
// rule, a closed flag, the operation that combines it with the paths before
// it in a VPaths, an opaque payload, cached exact bounds and a change stamp.
//
// Structure invariant: the element list is empty or starts with a move, and
// every curve control element is followed by exactly two curve data elements
// (second control point, end point). The building operations keep it;
// element lists from outside go through setElements, which repairs them.
// Every walker still checks its indices.
//
// The change stamp identifies one shape version (elements and fill rule) for
// the painter-path caches (PathCache.h). Copies share the stamp, so unchanged
// copies share cache entries; once a path has been copied, the next change of
// either the copy or the source draws a new stamp.
//
// Not guarded: boundingRect and updateCache write the cached bounds and the
// stamp bits of a path they only read, so they must not run on one path
// object from two threads at once. Shared paths are detached before a change.
class VPath : public RefCounted<MultiThreadedLocks>, public Tagged {
public:
    enum ElementType : int32_t {
        MoveTo = 0,      // starts a subpath at (x, y)
        LineTo = 1,      // straight segment to (x, y)
        CurveTo = 2,     // first control point of a cubic
        CurveToData = 3, // second control point, then end point of the cubic
    };

    struct Element {
        double x = 0;
        double y = 0;
        int32_t type = MoveTo;

        DPoint point() const { return {x, y}; }
        bool operator==(const Element&) const = default;
    };

    enum Flag : uint32_t {
        Closed = 1u << 0,         // stored with the path; not used by drawing or hit tests
        WindingFill = 1u << 1,    // non-zero winding when set, odd-even when clear
        SubpathPending = 1u << 2, // the next line or curve starts a new subpath first
        BoundsStale = 1u << 3,    // bounds must be recomputed
        FreshStamp = 1u << 4,     // no painter-path cache was built from the stamp yet
    };

    using Polyline = std::vector<DPoint>;
    using Polylines = std::vector<Polyline>;
    using shared_ptr_t = SharedPtr<VPath, CloneViaCopyConstructor<VPath>>;

    VPath();
    // New serial; everything else copied, the payload shared. Both this copy
    // and the source draw a new stamp on their next change.
    VPath(const VPath& other);
    VPath& operator=(const VPath&) = delete;
    ~VPath() override;

    // Read access.
    const std::vector<Element>& elements() const { return elements_; }
    int count() const { return int(elements_.size()); }
    bool isEmpty() const { return elements_.empty(); }
    // The point of element i; (0, 0) outside the element list.
    DPoint pointAt(int i) const;
    // The point of the last element; (0, 0) for an empty path.
    DPoint currentPoint() const;
    int operation() const { return operation_; }
    uint32_t flags() const { return flags_; }
    int stamp() const { return stamp_; }
    int extraValue() const { return extraValue_; }
    const QByteArray& data() const { return data_; }
    int subpathStart() const { return subpathStart_; }
    bool isClosed() const { return flags_ & Closed; }
    bool isWindingFill() const { return flags_ & WindingFill; }
    bool isSubpathEnded() const { return flags_ & SubpathPending; }

    // Building. lineTo, quadTo and cubicTo need a current point: begin a path
    // with moveTo (an empty path with a pending subpath starts at (0, 0)).
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void quadTo(const DPoint& control, const DPoint& end);
    void cubicTo(const DPoint& c1, const DPoint& c2, const DPoint& end);
    // Starts the pending subpath (a move at the current point).
    void ensureSubpath();
    // Removes all elements and always draws a new stamp (nothing on an empty path).
    void clear();
    // Replaces the elements by one closed outline of the rectangle: top-left,
    // top-right, bottom-right, bottom-left and back to top-left (clockwise
    // with y down), built through moveTo and lineTo, so corners within
    // PathEpsilon of the previous one are dropped. The subpath is marked
    // ended, so a later segment starts a new one. An empty or reversed
    // rectangle (exact comparison) only clears the path. Fill rule and
    // operation stay.
    void setRect(const DRect& rect);
    // Joins other onto this path (see VPath.cpp); an empty receiver takes
    // other over, keeping its own operation, fill rule and extra value.
    void append(const VPath& other);
    // Maps every point (control points included) through m, with the
    // perspective divide when m is projective.
    void transform(const QTransform& m, bool clearData);
    // Moves every point by delta and marks the path changed (no test for a
    // zero delta).
    void translate(const DPoint& delta);

    // Replaces the elements by a list from outside (file readers). A list
    // that breaks the structure invariant, has unknown element types or
    // coordinates that are not finite or beyond PathCoordinateLimit is
    // repaired (see repairElements) with a warning in "lib.ds".
    // subpathStart must name a move element; any other value (-1 included)
    // takes the last move. Marks the path changed. Returns the number of
    // elements dropped or rewritten by the repair.
    int setElements(std::vector<Element> elements, int subpathStart = -1);
    // Repair rule, in place: unknown types, lone curve data elements, curve
    // controls without their two data elements and elements (or whole
    // cubics) with bad coordinates are dropped; then a path that does not
    // start with a move starts at its first anchor: a leading line becomes a
    // move, a leading cubic is replaced by a move to its end point. Returns
    // the number of elements dropped or rewritten (0: the list was sound).
    static int repairElements(std::vector<Element>& elements);
    // Whether a list satisfies the structure invariant with finite,
    // in-range coordinates and known types.
    static bool isWellFormed(const std::vector<Element>& elements);

    // Flags and fields.
    // Draws a stamp (rule of mark-changed) but leaves the bounds alone.
    void setOperation(int operation);
    void setClosed(bool closed);
    // A change of the fill rule changes the painter path, so it draws a
    // stamp like an element change (bounds stay valid).
    void setWindingFill(bool winding);
    void setOddEvenFill(bool oddEven) { setWindingFill(!oddEven); }
    void setSubpathEnded(bool ended);
    // Must name a move element; any other value takes the last move (with a
    // warning when the path has elements).
    void setSubpathStart(int index);
    void setExtraValue(int value) { extraValue_ = value; }
    void setData(const QByteArray& data) { data_ = data; }
    // true: mark-changed; false: declares the stored bounds current.
    void setModified(bool modified);
    // Exchanges everything but serials and reference counts.
    void swap(VPath& other);

    // Queries.
    bool isSubpathClosed() const;
    bool isValid(bool checkStructure, bool singleSubpath) const;
    // Indices of the anchors: moves, lines and cubic end points.
    std::vector<int> anchorIndices() const;
    // Exact bounds, cached behind BoundsStale. Empty path: (0, 0, 0, 0).
    // Degenerate extents are widened so that the box is never empty.
    DRect boundingRect() const;

    // Brings this path's painter-path entry in the table up to date.
    void updateCache(CacheTable& table) const;
    // The path as a QPainterPath with its fill rule (no caching).
    void toPainterPath(QPainterPath& out) const;

    // Flattening: one polyline per subpath of more than one point. limit >= 2
    // stops the walk once the current polyline holds that many points; every
    // caller passes -1 (no limit) and tolerance 0.5.
    void flatten(Polylines& out, int limit, double tolerance) const;
    void flattenTransformed(Polylines& out, const QTransform& m, int limit, double tolerance) const;
    // Length of the first polyline of flatten(-1, 0.5); 0 without one.
    double length() const;
    // Point in path by the path's fill rule; subpaths are closed implicitly.
    // Bounds are half-open; a point on a vertex (within PathEpsilon) is inside.
    bool contains(const DPoint& p) const;

    // Keeps the start and end of a closed last subpath selected together.
    // Defined with the path selection.
    void matchClosingPoint(std::set<int>& points) const;

private:
    // Element-change bookkeeping: draws a stamp when needed, sets
    // BoundsStale and FreshStamp.
    void markChanged();
    // Draws a new stamp unless the current one is fresh and not shared.
    void drawStampIfNeeded();
    void assignNewStamp();
    int lastMoveIndex() const;

    int32_t operation_ = 0;
    mutable uint32_t flags_ = 0;
    int32_t stamp_ = 0;
    int32_t extraValue_ = 0;
    QByteArray data_;
    int32_t subpathStart_ = 0;
    std::vector<Element> elements_;
    mutable DRect bounds_;
    // Set on both sides of a copy: the stamp is held by another object too,
    // so the next change must not keep it.
    mutable std::atomic<bool> stampShared_{false};
};

// Tight bounds of one cubic (left, top, right, bottom).
DRect cubicBounds(const DPoint& p0, const DPoint& c1, const DPoint& c2, const DPoint& p3);

// Appends the elements of in, each point mapped through m (perspective
// divide included), to out; out's fill rule is not changed.
void transformPainterPath(QPainterPath& out, const QPainterPath& in, const QTransform& m);

// Maps one point through m: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy,
// divided by w = m13 x + m23 y + m33 when m is projective (beyond PathEpsilon).
DPoint mapPathPoint(const QTransform& m, double x, double y);

} // namespace DataStorage
} // namespace Ilvex
