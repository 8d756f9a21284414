#pragma once

// Segmentation of the first step: the colour gradient of the 8-bit working
// plane is truncated, cut into catchment regions by tobogganing (every pixel
// slides to its lowest neighbour), each region gets its mean colour, and the
// regions that touch are linked into the segment graph the later stages
// label. Sizes and pixel indices are 64-bit throughout, so a map larger than
// 2^31 pixels indexes correctly; colour sums are 64-bit for the same reason
// (a uniform 3000 x 3000 image makes one segment whose red sum passes 2^31).

#include "datastorage/base/Matrix.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace Ilvex::DataStorage {
class ProgressData;
} // namespace Ilvex::DataStorage

namespace Ilvex::VelistromStep1 {

// The shared row-by-row matrix, under the names this step has always used.
using Detail::MatrixBase;
using Detail::MatrixDynamic;

struct SegmentEdge;

// One segment. All members are zero when created; the later stages of the
// step (models, cut, hole elimination) own the members this file leaves alone.
struct SegmentNode
{
    SegmentEdge* edges = nullptr; // head of the list of links to touching segments
    SegmentNode* nextActive = nullptr;
    float capacity = 0.0f;
    std::uint32_t color = 0; // mean colour 0xFFRRGGBB
    int label = 0;
    int tree = 0;
    std::uint8_t fixed = 0;
    std::uint8_t queued = 0;
    int parentState = 0;
    SegmentEdge* parent = nullptr;
    std::int64_t sumBlue = 0;
    std::int64_t sumGreen = 0;
    std::int64_t sumRed = 0;
    std::int64_t pixelCount = 0;
    int reached = 0;
};

// One direction of the link between two touching segments; the edge list holds
// the two directions of a pair one after the other.
struct SegmentEdge
{
    SegmentNode* neighbour = nullptr;
    // Remaining capacity from the owner to neighbour; the twin holds the
    // other direction.
    float capacity = 0.0f;
    SegmentEdge* next = nullptr;
    SegmentEdge* twin = nullptr;
};

// Deques keep the addresses of their elements when they grow or lose their
// last element, which is all the segmentation does to them.
using SegmentList = std::deque<SegmentNode>;
using SegmentEdgeList = std::deque<SegmentEdge>;
using SegmentMap = MatrixDynamic<SegmentNode*>;
using GradientMatrix = MatrixDynamic<int>;

// Gradient values of at most this are flattened to 0 before the walk.
inline constexpr int kGradientFloor = 10;

// The squared colour gradient of three 8-bit planes of w x h samples, rows
// stride bytes apart: for each pixel the sum over the planes of Dx^2 + Dy^2,
// with central differences inside, one-sided ones at the first and last
// column (row) and 0 along an axis of one pixel. The largest value is
// 6 * 255^2.
void computeGradient(const std::uint8_t* const planes[3], std::ptrdiff_t stride, std::int64_t w, std::int64_t h,
                     GradientMatrix& gradient);

// One channel's share of n gradient values of a row: out[i] += Dx^2 + Dy^2.
// before and after are the samples left of mid[0] and right of mid[n - 1];
// at the image's side they are the border sample itself, which gives the
// one-sided difference there and 0 on an image one pixel wide. above and
// below are the neighbouring rows, the row itself at the top and bottom.
// Both the whole-image gradient and the per-tile one use this, so the
// formula lives in one place.
void addGradientRow(int* out, const std::uint8_t* above, const std::uint8_t* mid, const std::uint8_t* below,
                    std::uint8_t before, std::uint8_t after, std::int64_t n);

// Sets every value of at most kGradientFloor to 0. One progress step per row;
// false when progress's cancel flag is set after a row.
bool truncateGradient(GradientMatrix& gradient, DataStorage::ProgressData* progress);

// Cuts the gradient into catchment regions. The map is resized to the
// gradient's size and every entry ends pointing at a segment of segments
// (which is emptied first); every segment has at least one pixel. Rows are
// walked from the top, pixels from the left; at an unassigned pixel a walk
// starts with a new segment and slides to the lowest neighbour (looked at up,
// left, down, right; on a tie the later one wins), crossing a plateau up or
// left freely but down or right only into an assigned pixel. A walk that ends
// in a pixel of another segment hands its path to that segment.
// One progress step per row; false when cancelled after a row (the map is
// then partly filled).
bool tobogganSegments(const GradientMatrix& gradient, SegmentList& segments, SegmentMap& map,
                      DataStorage::ProgressData* progress);

// Adds every pixel's channel values to its segment's sums and counts it;
// the planes are laid out as for computeGradient and have the map's size.
void sumSegmentColors(const std::uint8_t* const planes[3], std::ptrdiff_t stride, const SegmentMap& map);
// The same for n pixels of one row: segments[i] gets red[i], green[i], blue[i].
void sumSegmentRow(SegmentNode* const* segments, const std::uint8_t* red, const std::uint8_t* green,
                   const std::uint8_t* blue, std::int64_t n);

// The mean colour of every segment, rounded half up: 0xFFRRGGBB. A segment
// without pixels keeps its colour. With progress: step total (segments /
// 1000), one step after every 1000th segment (fewer than 1000 segments: one
// step at the end), false when cancelled then.
bool averageSegmentColors(SegmentList& segments, DataStorage::ProgressData* progress = nullptr);

// Links the segments that touch horizontally or vertically, each pair once
// (two records in edges, one head in each segment's list; each list in the
// reverse order of discovery). The edge list is emptied first; the segments'
// lists must be empty (as they are for fresh segments). One progress step per
// row; false when cancelled after a row or when an allocation failed.
bool gatherSegmentEdges(SegmentEdgeList& edges, const SegmentMap& map, DataStorage::ProgressData* progress);

} // namespace Ilvex::VelistromStep1
