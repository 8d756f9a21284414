#pragma once

// Gradient fills of generated layers: the gradient settings of a fill, the
// geometry they give for a rectangle (two end points in plane pixels), and
// the entry that paints a gradient into every channel of a plane.

#include "datastorage/base/Rect.h"

#include <cstdint>

namespace Ilvex {
class RectRegion;
} // namespace Ilvex

namespace Ilvex::DataStorage {
class BaseProgressData;
class DataChannel;
class PixelPlane;
} // namespace Ilvex::DataStorage

namespace Ilvex::Document {

class GradientData;
// The gradient settings of a fill (ShapesLayer.h).
struct GradientFillParams;

// How the parameter t of a pixel follows from the two end points. Any other
// value gives t = 0 everywhere.
enum GradientType : int {
    GradientType_Linear = 0,    // projection on Start -> End: 0 at Start, 1 at End
    GradientType_Radial = 1,    // distance from Start over |End - Start|; an ellipse by Aspect
    GradientType_Angle = 2,     // turn around Start from the direction of End, clockwise on screen
    GradientType_Reflected = 3, // |linear|, Start being the centre
    GradientType_Diamond = 4,   // |projection| + |perpendicular projection|
};

// The geometry the fill kernels work from: the settings copied from the fill
// and the end points in the plane's pixel coordinates (y downward).
struct GradientGeometry {
    int Type = GradientType_Linear;
    int Opacity = 100;
    int BlendMode = 2;
    bool Reverse = false;
    bool Dither = true;
    DPoint Start{0.0, 0.0};
    DPoint End{0.0, 0.0};
    // Radial: the ellipse's axis across Start -> End over the one along it.
    // With p and q the offset's components along and across, in units of
    // |End - Start|, t = sqrt(p^2 + (q / Aspect)^2). A value that is not
    // finite and above 0 counts as 1 (the circle).
    double Aspect = 1.0;
};

// The geometry of the settings for the rectangle (right and bottom
// exclusive). Linear gradients run through the centre and end on the scaled
// edge on both sides; the others spread from the centre and reach 1 at the
// scaled edge. An empty rectangle gives both points (0, 0).
GradientGeometry MakeGradientGeometry(const GradientFillParams& params, const IRect& rect);

// Writes the gradient into every channel of the plane over the region, where
// the mask is not 0 (no mask: everywhere). The region must lie inside the
// plane and the mask must have the plane's size; neither is checked. The
// channels are taken for overwriting: a channel shared with another plane is
// replaced by a zero channel first. level > 0 says the plane is the image
// reduced by 2^level. A plane whose channels differ in sample type, or of a
// type other than 8-, 16-bit, float or double, is left alone.
//
// Degenerate input paints something defined: coinciding end points give
// t = 0 everywhere, a t that is not a number counts as 0, a gradient with one
// stop fills that stop's colour and a gradient without stops writes nothing.
// Cancelling through the progress object leaves the pixels already written.
void FillGradient(DataStorage::PixelPlane& plane, const GradientData& gradient, const GradientGeometry& geometry,
                  const RectRegion& region, const DataStorage::DataChannel* mask, int level,
                  DataStorage::BaseProgressData* progress);

// How many fills have run a kernel in this process (a fill that returned
// before constructing one is not counted). Caches use it to show that an
// unchanged gradient was not painted again.
std::uint64_t GradientFillRuns();

} // namespace Ilvex::Document
