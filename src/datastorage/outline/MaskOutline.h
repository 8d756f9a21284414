#pragma once

// The outline of an 8-bit mask as lines along the border between selected
// and unselected pixels, for drawing selections on screen:
//
// - traceChannelOutline finds the border as axis-parallel segments on the
//   pixel-border grid (point (x, y) is the top-left corner of pixel (x, y));
// - joinOutlineSegments links them into polylines and moves them from the
//   border grid onto the border pixels;
// - simplifyOutlines thins the polylines for display at small zoom.

#include "datastorage/base/Rect.h"

#include <cstdint>
#include <vector>

namespace Ilvex::DataStorage {

class DataChannel;

// One border segment. Kinds: 0 left side of a selected run (vertical),
// 1 right side (vertical), 2 top side (horizontal), 3 bottom side
// (horizontal); a vertical segment of length zero carries kind 2 or 3.
struct OutlineSegment {
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
    int32_t kind;
};

// A polyline point; it carries the kind of the segment that leaves it, the
// last point repeats the kind of the last segment.
struct OutlinePoint {
    int32_t x;
    int32_t y;
    int32_t kind;
};

// Bit of OutlineSegment::kind that joinOutlineSegments uses as its used mark.
inline constexpr int32_t OutlineSegmentUsed = 0x40000000;

// A polyline list holds all polylines one after another, each preceded by a
// header point: x = OutlineHeaderX, y = the index one past the polyline's last
// point, kind = OutlineHeaderKind.
inline constexpr int32_t OutlineHeaderX = -777;
inline constexpr int32_t OutlineHeaderKind = int32_t(0x80000000u);

using OutlineSegments = std::vector<OutlineSegment>;
using OutlinePolylines = std::vector<OutlinePoint>;

// The border of the pixels whose value is greater than threshold (8-bit
// unsigned compare) inside rect (clipped to the channel). Pixels one beyond
// the rect are read so that only the mask's own border shows, never the
// rect's; everything outside the channel is outside. Segments are clipped to
// the rect's closed bounds. The output is cleared first; a channel of
// another sample type gives no segments.
void traceChannelOutline(const DataChannel& channel, const IRect& rect, int threshold, OutlineSegments& segments);

// Links the segments into polylines (the used marks are left set) and moves
// them onto the border pixels; returns the number of polylines.
int joinOutlineSegments(OutlineSegments& segments, OutlinePolylines& polylines);

// Thins every polyline of source to the points needed to stay within about a
// pixel of it; count <= 0 counts the polylines of source first. Returns the
// number of polylines written (those with more than one point).
int simplifyOutlines(OutlinePolylines& out, const OutlinePolylines& source, int count);

} // namespace Ilvex::DataStorage
