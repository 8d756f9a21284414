#pragma once

// Plane geometry over a 3 x 3 transform in the QTransform layout: mapping
// points and rectangles, the identity test, the scale of the unit vectors.

#include "datastorage/base/Rect.h"

#include <QTransform>

#include <utility>

namespace Ilvex::GPU {

// Rectangle of doubles (x1, y1, x2, y2) with exclusive right and bottom.
using DRect = Detail::RectT<double>;

// Maps a point through a 3 x 3 transform in the QTransform layout. The
// perspective divide is done only when the matrix really is projective
// (|m13|, |m23| or |m33 - 1| above the single-precision 1e-6), so affine
// transforms map bit-exactly like the path code does.
DPoint MapPoint(const QTransform& m, const DPoint& p);

// Bounding box of the four mapped corners of r (no test for emptiness).
DRect TransformRect(const QTransform& m, const DRect& r);

// Whether the nine values of m are exactly those of the identity.
bool IsIdentity(const QTransform& m);

// Lengths of the images of the unit vectors: the distance from the mapped
// (0, 0) to the mapped (1, 0) (first) and to the mapped (0, 1) (second),
// perspective included.
std::pair<double, double> GetScale(const QTransform& m);

// Multiplies m11, m12, m13 by sx and m21, m22, m23 by sy, so that m then maps
// (sx x, sy y) where it mapped (x, y).
void PreScale(QTransform& m, double sx, double sy);

} // namespace Ilvex::GPU
