// Removing the selected paths and points of a path set: cutting paths at
// selected anchors, or deleting anchors and joining their neighbours.

#include "datastorage/paths/PathSelection.h"
#include "datastorage/paths/VPaths.h"

#include <algorithm>
#include <cmath>

namespace Ilvex::DataStorage {

// Collects the outcome of the joining mode over all paths.
struct VPaths::DeleteAnchorsContext {
    // Paths to remove from the set once every path was processed.
    std::set<int> deleteSet;
    // The point to select afterwards; -1 while none.
    int pathIndex = -1;
    int pointIndex = -1;
};

namespace {

bool samePoint(const DPoint& a, const DPoint& b)
{
    return std::fabs(a.x - b.x) <= PathEpsilon && std::fabs(a.y - b.y) <= PathEpsilon;
}

// Calls f(j, u, type) for every anchor of a path in order: j is the index of
// the anchor's first element (the curve control for a cubic), u the anchor
// index (the cubic's end point), type the type of element j. Curve data met
// on its own and unknown types are skipped; a curve control without its two
// data elements ends nothing and is skipped, so f never sees an index past
// the element array. The anchors are those of VPath::anchorIndices.
template <class F>
void forEachAnchor(const VPath& path, F&& f)
{
    const std::vector<VPath::Element>& el = path.elements();
    const int n = int(el.size());
    int i = 0;
    while (i < n) {
        const int32_t t = el[size_t(i)].type;
        if (t == VPath::MoveTo || t == VPath::LineTo) {
            f(i, i, t);
            ++i;
        } else if (t == VPath::CurveTo && i + 2 < n) {
            f(i, i + 2, t);
            i += 3;
        } else {
            ++i;
        }
    }
}

// Cuts one path at the selected anchors and appends the fragments to out.
void cutPath(const VPath& path, const std::set<int>& selected, std::vector<VPath::shared_ptr_t>& out)
{
    const std::vector<VPath::Element>& el = path.elements();
    const auto pt = [&el](int i) { return el[size_t(i)].point(); };

    VPath work;
    work.setOperation(path.operation());
    work.setWindingFill(path.isWindingFill());

    int firstFragment = -1;
    const auto finish = [&] {
        if (work.isEmpty())
            return;
        if (work.isValid(true, true)) {
            out.emplace_back(new VPath(work));
            if (firstFragment < 0)
                firstFragment = int(out.size()) - 1;
        }
        work.clear();
        // A finished fragment may have been closed; the next one starts open.
        work.setClosed(false);
    };

    bool start = true;
    forEachAnchor(path, [&](int j, int u, int32_t type) {
        if (selected.count(u)) {
            start = true;
            return;
        }
        switch (type) {
        case VPath::MoveTo:
            finish();
            work.moveTo(pt(j).x, pt(j).y);
            start = false;
            break;
        case VPath::LineTo:
            if (start) {
                finish();
                work.moveTo(pt(j).x, pt(j).y);
                start = false;
            } else {
                work.lineTo(pt(j).x, pt(j).y);
            }
            break;
        case VPath::CurveTo:
            if (start) {
                finish();
                work.moveTo(pt(u).x, pt(u).y);
                start = false;
            } else {
                work.cubicTo(pt(j), pt(j + 1), pt(j + 2));
            }
            break;
        default:
            break;
        }
    });

    if (work.isEmpty() || !work.isValid(true, true))
        return;
    // In a closed path the run that wraps past the closing point continues
    // the first run: join them into one fragment.
    if (path.isSubpathClosed() && firstFragment >= 0 &&
        samePoint(work.currentPoint(), out[size_t(firstFragment)]->pointAt(0))) {
        work.append(*out[size_t(firstFragment)]);
        out[size_t(firstFragment)].detach()->swap(work);
        return;
    }
    out.emplace_back(new VPath(work));
}

// Adds the segment from anchor a to anchor b of path to work: the curve that
// left a keeps its first control point, the curve that arrived at b its
// second one; without either it is a straight line.
void joinAnchors(const VPath& path, VPath& work, int a, int b)
{
    const std::vector<VPath::Element>& el = path.elements();
    const int n = int(el.size());
    if (a < 0 || a >= n || b < 0 || b >= n)
        return;
    const DPoint pa = el[size_t(a)].point();
    const DPoint end = el[size_t(b)].point();
    const DPoint c1 = (a + 1 < n && el[size_t(a + 1)].type == VPath::CurveTo) ? el[size_t(a + 1)].point() : pa;
    const DPoint c2 = (el[size_t(b)].type == VPath::CurveToData && b >= 1) ? el[size_t(b - 1)].point() : end;
    if (samePoint(c1, pa) && samePoint(c2, end))
        work.lineTo(end.x, end.y);
    else
        work.cubicTo(c1, c2, end);
}

} // namespace

void VPaths::deleteAnchors(DeleteAnchorsContext& context, const VPath& path, int index,
                           const std::set<int>& points)
{
    if (points.empty() || points.count(-1)) {
        context.deleteSet.insert(index);
        return;
    }

    VPath work;
    int firstRemoved = -1;
    int prev = 0;
    int firstKept = 0;
    bool anyKept = false;
    // The point to select afterwards: the anchor that follows the first
    // removed one, as an element index of the rebuilt path. Joined segments
    // may turn lines into cubics (and back), so the old element index would
    // not name an anchor of the rebuilt path.
    int point = -1;
    forEachAnchor(path, [&](int, int u, int32_t) {
        if (points.count(u)) {
            if (firstRemoved == -1)
                firstRemoved = u;
            return;
        }
        if (!anyKept) {
            const DPoint p = path.pointAt(u);
            work.moveTo(p.x, p.y);
            firstKept = u;
            anyKept = true;
        } else {
            joinAnchors(path, work, prev, u);
        }
        prev = u;
        if (firstRemoved != -1 && point == -1)
            point = work.count() - 1;
    });
    if (firstKept != 0 && path.isSubpathClosed() && work.count() >= 2)
        joinAnchors(path, work, prev, firstKept);
    // Nothing kept after the removed anchors: the last anchor.
    if (firstRemoved != -1 && point == -1)
        point = work.count() - 1;
    if (work.isEmpty() || !work.isValid(true, true) || index < 0 || index >= count()) {
        context.deleteSet.insert(index);
        return;
    }
    if (point >= 0) {
        if (context.pathIndex == -1) {
            context.pathIndex = index;
            context.pointIndex = point;
        } else {
            // Several paths lost anchors: no single point to select.
            context.pointIndex = -1;
        }
    }

    // The rebuilt path is one subpath starting at its first element; `path`
    // may be the slot's own object, and is not read from here on.
    VPath* target = paths_[size_t(index)].detach();
    target->setElements(work.elements(), 0);
    target->setSubpathEnded(target->isSubpathClosed());
    target->setData(QByteArray());
}

bool VPaths::removeSelection(PathSelection& selection, bool split)
{
    if (paths_.empty() || selection.selected.empty())
        return false;

    const auto first = selection.selected.begin();
    if (first->first == -1 && first->second.count(-1)) {
        selection.selected.clear();
        paths_.clear();
        return true;
    }

    PathSelection result;
    result.anchorsOnly = true;

    if (split) {
        VPaths work;
        std::vector<PathPtr>& fragments = work.paths();
        for (int i = 0; i < count(); ++i) {
            const auto entry = selection.selected.find(i);
            if (entry == selection.selected.end()) {
                fragments.push_back(paths_[size_t(i)]);
                continue;
            }
            const std::set<int>& points = entry->second;
            if (points.empty() || points.count(-1))
                continue;
            const size_t firstFragment = fragments.size();
            if (const VPath* path = paths_[size_t(i)].get())
                cutPath(*path, points, fragments);
            for (size_t k = firstFragment; k < fragments.size(); ++k)
                result.selectPoint(int(k), -1, false);
        }
        result.normalize(work);
        paths_.swap(fragments);
    } else {
        DeleteAnchorsContext context;
        const auto process = [&](int i, const std::set<int>& points) {
            if (const VPath* path = paths_[size_t(i)].get())
                deleteAnchors(context, *path, i, points);
            else
                context.deleteSet.insert(i);
        };
        if (first->first == -1) {
            const std::set<int> points = first->second;
            for (int i = 0; i < count(); ++i)
                process(i, points);
        } else {
            for (const auto& [key, points] : selection.selected)
                if (key >= 0 && key < count())
                    process(key, points);
        }

        std::vector<PathPtr> kept;
        kept.reserve(paths_.size());
        int removedBelow = 0;
        for (int i = 0; i < count(); ++i) {
            if (context.deleteSet.count(i)) {
                if (i < context.pathIndex)
                    ++removedBelow;
                continue;
            }
            kept.push_back(paths_[size_t(i)]);
        }
        paths_.swap(kept);
        if (context.pathIndex != -1)
            context.pathIndex -= removedBelow;

        if (context.pathIndex != -1 && context.pointIndex != -1) {
            const int p = context.pathIndex;
            const int pointIndex = context.pointIndex;
            result.selectPoint(p, pointIndex, true);
            if (const VPath* path = at(p)) {
                // The start and end of a closed path are one point on screen.
                const int last = path->count() - 1;
                if (path->isSubpathClosed()) {
                    if (pointIndex == 0)
                        result.selectPoint(p, last, false);
                    if (pointIndex == last)
                        result.selectPoint(p, 0, false);
                }
            }
        }
    }

    selection.selected = std::move(result.selected);
    selection.anchorsOnly = true;
    return true;
}

} // namespace Ilvex::DataStorage
