#pragma once

// Bounds of a transformed rectangle clipped to a second rectangle, and the
// safe way from such a double box to whole pixels.

#include "datastorage/base/Rect.h"

#include <QTransform>

namespace Ilvex::Document {

using DRect = Ilvex::Detail::RectT<double>;

// Grows box to take in p: an empty box becomes [p.x, up(p.x)) x [p.y,
// up(p.y)); otherwise left/top take the minimum with p and right/bottom the
// maximum with up(p), up() being the next double towards +infinity. Whole
// pixels taken from the box thus always hold the pixel that p lies in.
void AddBoxPoint(DRect& box, const DPoint& p);

// The bounding box, in m's target space, of the part of m(r) that lies inside
// k (r in m's source space, k in its target space); inverse is m's inverse.
// The all-zero box when that part is empty or has no area: also when m is
// singular, or m, inverse, r or k hold a non-finite value. Points of the
// clipped outline that do not map to finite coordinates (behind a projective
// horizon) are left out.
DRect TransformBounds(const QTransform& m, const QTransform& inverse, const DRect& r,
                      const DRect& k);

// Whole pixels covering box: floor of left and top, ceil of right and
// bottom. False, leaving out untouched, when a side is not finite or beyond
// 2^30 in magnitude, so that no such value reaches a conversion to int.
bool ToOuterIRect(const DRect& box, IRect& out);

// Whole source pixels that the destination rectangle dst maps to under m
// (destination to source; inverse is its inverse): the box of the four
// mapped corners, or, when a projective m bends them into a quadrilateral
// that is not convex, TransformBounds of dst clipped to src. Not clipped to
// src otherwise. The identity gives [l, r + 1) x [t, b + 1). An empty
// rectangle when a corner or a side is not finite or beyond 2^30.
IRect MappedRectBounds(const IRect& dst, const IRect& src, const QTransform& m, const QTransform& inverse,
                       bool* fallback = nullptr);

} // namespace Ilvex::Document
