/*
 * Keeps a selection as a sorted map from path index to a set of element indices, and edits,
 * compares and compacts it against a path set. Key -1 stands for every path, -1 inside a point set
 * for every point, and an empty point set for the path itself with no points. Since -1 sorts
 * before the path indices, looking at the first entry is enough to tell an all-paths selection.
 * Subtraction spells the short forms out as far as it needs, removes, pairs up the ends of closed
 * paths, then normalizes back to the short forms.
 */
#include "datastorage/paths/PathSelection.h"

#include "datastorage/paths/VPaths.h"

namespace Ilvex::DataStorage {

namespace {

bool containsAll(const PathSelection::PointSet& points)
{
    return points.count(-1) != 0;
}

} // namespace

// A curve is counted once in anchor mode, by its control element rather than its end point. For a
// move followed by one cubic, four elements, this gives 2, matching the anchors 0 and 3 that are
// selected by index.
int PathSelection::pointCount(const VPath& path, bool anchorsOnly)
{
    if (!anchorsOnly)
        return path.count();
    int n = 0;
    for (const VPath::Element& e : path.elements())
        if (e.type != VPath::CurveToData)
            ++n;
    return n;
}

PathSelection::PointSet PathSelection::allPoints(const VPath& path, bool anchorsOnly)
{
    PointSet out;
    if (anchorsOnly) {
        for (int u : path.anchorIndices())
            out.insert(out.end(), u);
    } else {
        for (int i = 0; i < path.count(); ++i)
            out.insert(out.end(), i);
    }
    return out;
}

bool PathSelection::fits(const VPaths& paths) const
{
    if (selected.empty())
        return true;
    const auto first = selected.begin();
    // Particular points under key -1 do not pass here; they go on to the loop, where the negative
    // key rejects them.
    if (first->first == -1)
        return first->second.empty() || containsAll(first->second);

    if (size_t(paths.count()) < selected.size())
        return false;
    for (const auto& [key, points] : selected) {
        if (key < 0 || key >= paths.count())
            return false;
        const VPath* path = paths.at(key);
        const int n = path ? path->count() : 0;
        for (int v : points) {
            if (v < 0)
                continue;
            // For a null path n is 0, so any real index is refused here before the path is
            // dereferenced below.
            if (v >= n)
                return false;
            if (anchorsOnly) {
                const auto& el = path->elements();
                const int32_t t = el[size_t(v)].type;
                if (t == VPath::CurveTo)
                    return false;
                // The data element right after the curve control is the second control point; only
                // the one after that is an anchor. With a move at 0 and a cubic at 1 to 3, indices
                // 1 and 2 are refused and 3 passes.
                if (t == VPath::CurveToData && v > 0 && el[size_t(v - 1)].type == VPath::CurveTo)
                    return false;
            }
        }
    }
    return true;
}

int PathSelection::pathCount(const VPaths& paths) const
{
    if (selected.empty() || paths.isEmpty())
        return 0;
    if (selected.begin()->first == -1)
        return paths.count();
    return int(selected.size());
}

bool PathSelection::selectAllPaths()
{
    if (!selected.empty() && selected.begin()->first == -1 && selected.begin()->second.empty())
        return false;
    selected.clear();
    // The bare lookup inserts key -1 with an empty set.
    selected[-1];
    return true;
}

bool PathSelection::selectAllPoints()
{
    if (!selected.empty() && selected.begin()->first == -1 && containsAll(selected.begin()->second))
        return false;
    selected.clear();
    selected[-1] = PointSet{-1};
    return true;
}

void PathSelection::selectPath(int pathIndex, bool replace)
{
    if (replace || (!selected.empty() && selected.begin()->first == -1))
        selected.clear();
    // An entry that already exists keeps its points.
    selected.try_emplace(pathIndex);
}

void PathSelection::selectPoint(int pathIndex, int pointIndex, bool replace)
{
    // Key -1 never stands beside single path indices, so an all-paths selection is dropped first.
    if (replace || (!selected.empty() && selected.begin()->first == -1)) {
        selected.clear();
        selected[pathIndex] = PointSet{pointIndex};
        return;
    }
    PointSet& points = selected[pathIndex];
    if (!containsAll(points))
        points.insert(pointIndex);
}

void PathSelection::normalize(const VPaths& paths)
{
    if (selected.empty())
        return;
    const auto first = selected.begin();
    if (first->first == -1 && (first->second.empty() || containsAll(first->second)))
        return;

    const size_t entries = selected.size();
    const size_t pathTotal = size_t(paths.count());

    bool anyPoints = false;
    for (const auto& entry : selected)
        anyPoints = anyPoints || !entry.second.empty();
    if (!anyPoints) {
        if (entries >= 2 && entries == pathTotal)
            selectAllPaths();
        return;
    }

    bool complete = true;
    if (first->first == -1) {
        // Particular points under the -1 key name every point only when every
        // path has exactly that many points; the set is rewritten only then,
        // so a selection that does not fit never grows.
        PointSet& points = first->second;
        for (const VPath::shared_ptr_t& path : paths.paths()) {
            const int n = path ? pointCount(*path, anchorsOnly) : 0;
            if (size_t(n) != points.size())
                complete = false;
        }
        // With no paths the loop leaves complete true, hence the separate test for an empty set.
        if (!complete || paths.isEmpty())
            return;
        points = PointSet{-1};
    } else {
        for (auto& [key, points] : selected) {
            if (points.empty()) {
                complete = false;
                continue;
            }
            if (containsAll(points))
                continue;
            const VPath* path = paths.at(key);
            // Only the sizes are compared, which relies on the indices naming existing points of
            // the kind being counted.
            if (path && size_t(pointCount(*path, anchorsOnly)) == points.size())
                points = PointSet{-1};
            else
                complete = false;
        }
    }
    // A lone path stays under its own index, with -1 as its points; from two paths on, the whole
    // selection becomes -1 for both.
    if (complete && entries == pathTotal && entries >= 2)
        selectAllPoints();
}

void PathSelection::expandAllPaths(const VPaths& paths, bool keepAllPoints)
{
    if (selected.empty() || paths.isEmpty())
        return;
    const bool allPaths = selected.begin()->first == -1;
    if (keepAllPoints && !allPaths)
        return;

    PathSelection out;
    const auto visit = [&](int index, const PointSet& points) {
        if (points.empty()) {
            out.selectPath(index, false);
        } else if (!keepAllPoints && containsAll(points)) {
            const VPath* path = paths.at(index);
            out.selected[index] = path ? allPoints(*path, anchorsOnly) : points;
        } else {
            out.selected[index] = points;
        }
    };
    if (allPaths) {
        const PointSet points = selected.begin()->second;
        for (int i = 0; i < paths.count(); ++i)
            visit(i, points);
    } else {
        for (const auto& [key, points] : selected)
            visit(key, points);
    }
    selected = std::move(out.selected);
    anchorsOnly = out.anchorsOnly;
}

void PathSelection::subtract(const VPaths& paths, const PathSelection& other)
{
    if (selected.empty() || other.selected.empty())
        return;

    bool covers = false;
    if (selected.begin()->first == -1) {
        covers = containsAll(selected.begin()->second);
    } else {
        covers = true;
        for (const auto& entry : selected)
            covers = covers && containsAll(entry.second);
    }
    const bool otherAllPaths = other.selected.begin()->first == -1;
    if (covers && otherAllPaths) {
        selected.clear();
        return;
    }

    // All-points markers stay in place here and are resolved only for paths that lose points.
    // Taking point 1 of path 0 from everything, with three open paths of three line points each,
    // ends as points 0 and 2 on path 0 and -1 on the other two.
    if (selected.begin()->first == -1)
        expandAllPaths(paths, true);

    const auto removeFrom = [&](int index, const PointSet& remove) {
        auto it = selected.find(index);
        if (it == selected.end())
            return;
        if (remove.empty() || containsAll(remove)) {
            selected.erase(it);
            return;
        }
        PointSet& points = it->second;
        // A path selected without points has none to take out, so removing any of its points drops
        // the whole entry.
        if (points.empty()) {
            selected.erase(it);
            return;
        }
        if (containsAll(points)) {
            // Points of a path that is not in the set cannot be resolved.
            const VPath* path = paths.at(index);
            if (!path)
                return;
            points = allPoints(*path, anchorsOnly);
        }
        for (int v : remove)
            points.erase(v);
        // An entry left with an empty set would read as the path itself being selected, so it must
        // go.
        if (points.empty())
            selected.erase(it);
    };
    if (otherAllPaths) {
        const PointSet& remove = other.selected.begin()->second;
        for (int i = 0; i < paths.count(); ++i)
            removeFrom(i, remove);
    } else {
        for (const auto& [key, remove] : other.selected)
            removeFrom(key, remove);
    }

    if (!selected.empty() && selected.begin()->first == -1) {
        PointSet& points = selected.begin()->second;
        for (const VPath::shared_ptr_t& path : paths.paths())
            if (path)
                path->matchClosingPoint(points);
    } else {
        for (auto& [key, points] : selected)
            if (const VPath* path = paths.at(key))
                path->matchClosingPoint(points);
    }

    normalize(paths);
}

// Adds whichever of the subpath start and the last element is absent when the other is selected,
// and never removes one. Empty sets and all-points sets are left alone, as they name no single
// points.
void VPath::matchClosingPoint(std::set<int>& points) const
{
    if (points.empty() || points.count(-1) || !isSubpathClosed())
        return;
    const int s = subpathStart();
    const int l = count() - 1;
    const bool hasS = points.count(s) != 0;
    const bool hasL = points.count(l) != 0;
    if (hasS && !hasL)
        points.insert(l);
    else if (hasL && !hasS)
        points.insert(s);
}

} // namespace Ilvex::DataStorage
