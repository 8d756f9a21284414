#pragma once

#include <QPainterPath>

#include <cstddef>
#include <vector>

namespace Ilvex::DataStorage {

// The combination of a set's shapes in order, each with its operation (0
// add, 1 subtract, 2 intersect, 3 exclude; the first starts the shape
// whatever its operation, and where the shape so far is empty the next
// starts it again).

// Run by run: each run of one operation acts at once on the shape so far,
// through the outline operations. Exact, but one pass over the whole shape
// per run.
QPainterPath CombineShapesByRuns(const std::vector<QPainterPath>& shapes, const std::vector<int>& operations);

// Per point, in one sweep over all the shapes' flattened outlines (curves
// flattened as the outline operations flatten them): in bands between
// the heights of vertices and crossings the edges do not cross, and along a
// band the points between two edges share which shapes hold them, so that
// a tree over the shapes of the per-point maps (keep, turn over, take out,
// take in) gives whether they end up in. The result is the outline of what
// is in: closed polygons of the input edges' segments, without seams or
// inner edges, filled by the winding rule. The cost is in proportion to
// the edges met along the bands, with a factor log2 of the shapes.
// Refused (false, out untouched) unless the sweep shows that no step leaves
// nothing, so that none starts the shape again: some point stays in the
// shape at every step, or (within a budget of work in proportion to the
// edges) every step has some point in after it;
// and refused where the bands would meet the edges far more often than
// there are edges (many curves beside long edges) and more often than the
// run by run combination would go over edges.
bool FoldShapesPerPoint(const std::vector<QPainterPath>& shapes, const std::vector<int>& operations,
                        QPainterPath& out);

// Above this many runs of one operation a set is folded per point (where
// allowed); fewer keep the run by run combination.
constexpr std::size_t kRunsForPointFold = 32;

// The combination as a set gives it: run by run where the operations change
// seldom, else per point, each stretch between subpaths after which
// nothing is left folded on its own; run by run where the sweep is refused.
QPainterPath CombineShapes(const std::vector<QPainterPath>& shapes, const std::vector<int>& operations);

} // namespace Ilvex::DataStorage
