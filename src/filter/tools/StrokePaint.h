#pragma once

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/DataChannel.h"

#include <cstdint>

namespace Ilvex {

// Paints the strokes channel of the pencils and the stroke eraser.
//
// A pixel (x, y) is painted when its centre (x + 0.5, y + 0.5) lies within r
// of the shape: of the snapped centre for circle(), of the segment for
// stroke(). "Painted" means: without a restriction (removed < 0) the pixel
// becomes `value`; with one only a pixel holding `removed` becomes `value`.
//
// The arithmetic is float throughout, so another implementation of the rule
// with the same expressions agrees pixel for pixel:
//  - d = round(2r) (half away from zero); with d odd a point snaps to the
//    pixel centre (floor(x) + 0.5f), with d even to the nearest corner
//    (round(x)).
//  - disc: fx = float(x) + 0.5f - sx, fy likewise, fx * fx + fy * fy <= r * r,
//    for pixels inside the box trunc(cx - r) .. trunc(cx - r) + d + 1 (the
//    same in y; centre not snapped for the box).
//  - segment a b: dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy; for a
//    point p: ux = px - ax, uy = py - ay, t = ux * dx + uy * dy; t <= 0 gives
//    ux * ux + uy * uy, t >= len2 gives (px - bx)^2 + (py - by)^2 (each as
//    v * v), otherwise c = ux * dy - uy * dx gives c * c / len2; the square is
//    compared with r * r (<= r * r is "within r").
//
// stroke(): equal end points paint nothing. Unless exact, both end points are
// snapped; when they then coincide the disc at that point is painted. Equal
// x (or y) moves the second end point's x (y) to the next larger float. With
// the box trunc(min x - r) .. trunc(max x + r) + 2 (the same in y) of size
// w x h: when w * h >= 16385 and (w - d) * (h - d) > w * h / 2 the segment is
// split at its midpoint ((a + b) / 2 in float) and both halves are painted as
// exact strokes, first a to the midpoint; a long diagonal so touches (and
// reports) only the tiles along it. (So is a segment whose squared length
// overflows float. Box sizes are taken from coordinates clamped to +-2^28,
// and a stroke whose box misses the channel is dropped unsplit: ends far off
// the channel paint what the stroke crosses.)
//
// Tiles the shape covers wholly become the cached uniform tile of the value;
// tiles where nothing changes are not opened for writing, so they keep their
// tile (and any sharing with other channels). r must be positive and every
// coordinate finite; anything else paints nothing, as does a channel that is
// missing or not 8-bit.
struct StrokePaint {
    DataStorage::DataChannel* channel = nullptr; // 8-bit, tiles 64 x 64
    RectRegion* changed = nullptr;               // receives tile-aligned changed rects, clipped to the channel
    std::uint8_t value = 0;                      // the value painted
    int removed = -1;                            // >= 0: only pixels holding this value change (to `value`)

    // The disc of radius r at (cx, cy) snapped. Each call adds one rect to
    // `changed`: the bounding box of the pixels it changed, grown to tile
    // borders and clipped to the channel (nothing when nothing changed).
    void circle(float cx, float cy, float r) const;
    // Every pixel whose centre lies within r of the segment (x0, y0) (x1, y1).
    // Adds one such rect for each unsplit stroke it comes down to.
    void stroke(float x0, float y0, float x1, float y1, float r, bool exact) const;

private:
    // The stroke or one of the halves it is split into (whole: the stroke
    // as asked, whose box the channel's table makes room for at once).
    void strokePart(float x0, float y0, float x1, float y1, float r, bool exact, bool whole) const;
};

} // namespace Ilvex
