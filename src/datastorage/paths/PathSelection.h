#pragma once

#include <map>
#include <set>

namespace Ilvex::DataStorage {

class VPath;
class VPaths;

// Which paths of a path set, and which of their points, are selected.
//
// `selected` maps a path index to a set of point indices (element indices of
// the path). The key -1 applies the entry to every path of the set and is then
// the first entry. An empty point set selects the path as a whole, a set
// containing -1 every point of it. With `anchorsOnly`, point indices name
// anchors only (moves, lines and cubic end points), never control points.
//
// Selections come from the user and from files, so nothing here trusts an
// index: every look-up into a path set or a path is range checked.
class PathSelection {
public:
    using PointSet = std::set<int>;
    using Map = std::map<int, PointSet>;

    Map selected;
    bool anchorsOnly = true;

    bool isEmpty() const { return selected.empty(); }
    void clear() { selected.clear(); }

    // Whether every selected path and point exists in paths.
    bool fits(const VPaths& paths) const;
    // Number of selected paths.
    int pathCount(const VPaths& paths) const;

    // {-1: {}}; false when it already was.
    bool selectAllPaths();
    // {-1: {-1}}; false when it already was.
    bool selectAllPoints();
    void selectPath(int pathIndex, bool replace);
    void selectPoint(int pathIndex, int pointIndex, bool replace);

    // Rewrites point sets that name every point of their path as {-1}, and a
    // selection of every path as one -1 entry.
    void normalize(const VPaths& paths);
    // Replaces the -1 path key by explicit keys; with keepAllPoints false also
    // replaces {-1} point sets by the explicit point indices.
    void expandAllPaths(const VPaths& paths, bool keepAllPoints);
    // Removes the paths and points that other selects.
    void subtract(const VPaths& paths, const PathSelection& other);

    // Compares the maps only; `anchorsOnly` is compared by the caller.
    bool operator==(const PathSelection& o) const { return selected == o.selected; }
    bool operator!=(const PathSelection& o) const { return !(*this == o); }

    // Number of points of a path: its anchors with anchorsOnly, else every
    // element.
    static int pointCount(const VPath& path, bool anchorsOnly);
    // Explicit indices of every point of a path, in order.
    static PointSet allPoints(const VPath& path, bool anchorsOnly);
};

} // namespace Ilvex::DataStorage
