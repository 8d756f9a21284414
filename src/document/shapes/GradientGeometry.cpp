#include "document/shapes/GradientFill.h"
#include "document/shapes/ShapesLayer.h"

#include <algorithm>
#include <cmath>

namespace Ilvex::Document {

GradientGeometry MakeGradientGeometry(const GradientFillParams& params, const IRect& rect)
{
    GradientGeometry g;
    g.Type = params.Type;
    g.Opacity = params.Opacity;
    g.BlendMode = params.BlendMode;
    g.Reverse = params.Reverse;
    g.Dither = params.Dither;
    g.Aspect = params.Aspect;
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return g;

    const double w = double(rect.right) - double(rect.left);
    const double h = double(rect.bottom) - double(rect.top);
    const double cx = (double(rect.left) + double(rect.right)) / 2.0 + params.OffsetX * w;
    const double cy = (double(rect.top) + double(rect.bottom)) / 2.0 + params.OffsetY * h;
    const double a = params.Angle * 0.017453292519943295;
    const double c = std::cos(a);
    const double s = std::sin(a);

    // The distance from the centre to the edge of a w x h rectangle along
    // the direction; the threshold is the float 1e-6.
    const double eps = double(1e-6f);
    double half = 0.0;
    if (std::fabs(c) <= eps) {
        half = std::fabs(s) <= eps ? 0.0 : std::fabs(0.5 * h / s);
    } else {
        const double lx = std::fabs(0.5 * w / c);
        half = std::fabs(s) <= eps ? lx : std::min(lx, std::fabs(0.5 * h / s));
    }
    half *= params.Scale;
    const double vx = half * c;
    const double vy = half * s;

    // y grows downward: positive angles point up on screen.
    if (params.Type == GradientType_Linear)
        g.Start = DPoint(cx - vx, cy + vy);
    else
        g.Start = DPoint(cx, cy);
    g.End = DPoint(cx + vx, cy - vy);
    return g;
}

} // namespace Ilvex::Document
