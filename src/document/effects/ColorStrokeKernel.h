#pragma once

// The band of the colour stroke for one sample type T of the layer's
// coverage (uint8_t, uint16_t or float; explicit instantiations only). The
// edge is where the coverage crosses the Border threshold, placed to a
// fraction of a pixel by linear interpolation; every edge pixel writes the
// squared distance to its own edge point into the pixels around it along
// its row, its column and its four quadrants, other edge pixels ending those
// scans. That is not a full distance transform, but near a smooth edge it
// is within a pixel of one, and its cost is bounded by the reach. The work
// area is cut into chunks of at most 1024 x 1024 pixels, each read with a
// margin, so that the scratch memory stays bounded.

#include "datastorage/base/Rect.h"

#include <cstdint>

namespace Ilvex {

class RectRegion;

namespace DataStorage {
class DataChannel;
class PixelPlane;
template <class Plane>
class tBufferMgr;
} // namespace DataStorage

namespace Document {

struct ColorStrokeParams;

// How far the band reaches from the edge: Size, or for Center
// (Size + 1) x 0.5 + 0.5 in float, truncated.
int StrokeReach(int size, int position);
// The growth of a change by the stroke: 2 x (reach + Smooth) + 2.
std::int64_t StrokeGrowth(int size, int smooth, int position);

// The side of a chunk edge: ceil(length / n) with n = ceil(length / 1024),
// so chunks are at most 1024 long and near equal (1500 gives 750).
std::int64_t StrokeChunkLength(std::int64_t length);

// Lowers F along one direction from (column, row) towards (targetColumn,
// targetRow) with the squared distance to the edge point, given as its
// offset (dx, dy) from (column, row) so that the distances do not depend on
// where the buffer lies: a row or
// a column stops before another edge pixel (mask 2) and after the first
// pixel beyond maxSq; a quadrant walks columns outwards, each from the row
// next to the start, and an edge pixel met at column index cx and row index
// ry ends the columns (ry <= cx) or the rows (cx <= ry) after it.
void PropagateEdgeDistance(float* F, const std::uint8_t* mask, int column, int row, int width, int targetColumn,
                           int targetRow, float dx, float dy, float maxSq);

// The band of one buffer: coverage samples (width x height, row-major) in,
// the stroke's coverage in the same scale out in place; mask and F are the
// scratch of the same count. thr is the threshold in the samples' scale.
// Returns false when cancelled.
template <class T>
bool StrokeBand(T* samples, std::uint8_t* mask, float* F, int width, int height, float thr, int reach,
                int position, const int* cancel);

// Renders the band for the merged change region: rect grows by
// reach + Smooth + 1 and is clipped to the coverage; the output plane gets
// the stroke colour and the band as alpha over the work region, alpha 0 over
// the rest of the grown change. The record is used as given (the caller has
// scaled and limited it).
template <class T>
void RenderColorStroke(const RectRegion& changed, IRect& rect, const DataStorage::DataChannel& coverage,
                       DataStorage::PixelPlane& output, const ColorStrokeParams& record, const int* cancel,
                       DataStorage::tBufferMgr<DataStorage::PixelPlane>& pool);

} // namespace Document
} // namespace Ilvex
