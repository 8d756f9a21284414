#pragma once

// Helpers the vector shapes of a decoration share: rounding to whole
// viewport pixels, distances for hit tests, the test whether a shape's
// bounds reach the view, and the colour a style draws with. Private to the
// shape sources.

#include "gpu/Decoration.h"

#include <QColor>

#include <cmath>

namespace Ilvex::GPU {

class cTexture;

namespace ShapeDetail {

// Outline hit tolerance of points, lines, polylines and paths.
inline double LineTolerance(double width)
{
    const double t = width / 2 + 1.75;
    return t > 3.5 ? t : 3.5;
}

// Nearest integer with halves away from zero (std::round), as a float.
inline float RoundToPixel(double v)
{
    return float(std::round(v));
}

// A point mapped by the transform and taken to whole pixels.
inline sPointF MapToPixel(const QTransform& m, const DPoint& p)
{
    const DPoint v = MapPoint(m, p);
    return {RoundToPixel(v.x), RoundToPixel(v.y)};
}

// Distance from p to the segment a-b (to a when the segment has no length),
// computed in Real.
template <class Real, class Point>
inline Real SegmentDistanceIn(const Point& p, const Point& a, const Point& b)
{
    const Real dx = b.x - a.x, dy = b.y - a.y;
    const Real len2 = dx * dx + dy * dy;
    const Real t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : Real(0);
    Real qx = a.x, qy = a.y;
    if (t > 1) {
        qx = b.x;
        qy = b.y;
    } else if (t >= 0) {
        qx = a.x + t * dx;
        qy = a.y + t * dy;
    }
    const Real ex = p.x - qx, ey = p.y - qy;
    return std::sqrt(ex * ex + ey * ey);
}

inline double SegmentDistance(const DPoint& p, const DPoint& a, const DPoint& b)
{
    return SegmentDistanceIn<double>(p, a, b);
}

// The same in single precision, for geometry already in viewport pixels.
inline float SegmentDistanceF(sPointF p, sPointF a, sPointF b)
{
    return SegmentDistanceIn<float>(p, a, b);
}

// Whether shape bounds reach into the view under the transform. The
// identity compares the bounds directly, so untransformed shapes pay no
// mapping.
inline bool BoundsMeetView(const QTransform& m, const DRect& bounds, const IRect& viewRect)
{
    const DRect r = IsIdentity(m) ? bounds : TransformRect(m, bounds);
    return r.left < viewRect.right && r.right > viewRect.left && r.top < viewRect.bottom &&
           r.bottom > viewRect.top;
}

// The owner's transform when the shape's bounds are not empty and reach
// into the view under it; null when there is nothing to prepare.
inline const QTransform* TransformIntoView(cDecoShape& s, const IRect& viewRect)
{
    const DRect b = s.GetBounds();
    if (b.isEmpty())
        return nullptr;
    const QTransform& m = s.GetOwner()->GetTransform();
    return BoundsMeetView(m, b, viewRect) ? &m : nullptr;
}

// Whether the point lies in the half-open bounds.
inline bool InBounds(const DRect& b, const DPoint& p)
{
    return p.x >= b.left && p.x < b.right && p.y >= b.top && p.y < b.bottom;
}

// The shape's colour with its opacity applied to the alpha.
inline QColor FadedColour(const cDecoShape& s)
{
    QColor c = s.GetColor();
    c.setAlphaF(c.alphaF() * double(s.GetOpacity()));
    return c;
}

// How a style draws: plain colour (2, 7), moving stripes (8), inverting
// (9); every other style draws nothing.
enum class Ink { None, Plain, Stripes, Invert };

inline Ink InkOf(int style)
{
    switch (style) {
    case 2:
    case 7:
        return Ink::Plain;
    case 8:
        return Ink::Stripes;
    case 9:
        return Ink::Invert;
    default:
        return Ink::None;
    }
}

// The stripe texture lines of style 8 are drawn with; null when the
// viewport has none.
cTexture* StripeTexture(FastViewport* viewport);

// Draws a line list or strip in the shape's style: plain lines with the
// stipple and width, stripes, or inverted lines.
void DrawShapeLines(FastViewport* viewport, const cDecoShape& shape, const sPointF* points, int count,
                    bool strip, float width);

} // namespace ShapeDetail
} // namespace Ilvex::GPU
