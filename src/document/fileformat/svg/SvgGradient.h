#pragma once

// Gradient paints of the SVG reader: a fill naming a "linearGradient" or
// "radialGradient" becomes a shape-layer gradient fill (stops, and the
// gradient axis as angle, scale and centre offset relative to the layer's
// pixel box, with the aspect of the ellipse a radial gradient's transforms
// make); a stroke naming a gradient becomes its first stop's colour.
// The record SVG::Gradient also carries gradients out to the writer.
//
// Stops come out usable whatever the file says: positions clamped to 0..1
// and never before the previous stop, opacities clamped to 0..100. A
// gradient whose geometry cannot be mapped (a box or transform of no area,
// axes collapsed by the transform, results that are not finite) paints the
// plain colour of its last stop.

#include "document/gradient/GradientData.h"

#include "datastorage/base/Rect.h"

#include <QColor>
#include <QMetaType>
#include <QTransform>
#include <QVariant>

#include <memory>
#include <vector>

namespace Ilvex::Document {
struct FillData;
}

namespace Ilvex::Document::FileFormat {

class SvgFileStruct;
class SvgNodeData;

namespace SVG {

struct Gradient {
    int Type = 0;  // 0 linear, 1 radial
    // Reader: relative to the layer box (1 = 100 %). Writer: the radius of
    // a radial gradient.
    double Scale = 1.0;
    // Degrees, counter-clockwise on screen.
    double Angle = 0.0;
    // Radial: the ellipse's axis across Angle over the one along it (whose
    // radius Scale gives); 1 is a circle.
    double Aspect = 1.0;
    // Reader: the reference point's offset from the box centre in fractions
    // of the box. Writer: start point or centre in document units.
    double OriginX = 0.0;
    double OriginY = 0.0;
    // Writer: from the start to the end point of a linear gradient.
    double VectorX = 0.0;
    double VectorY = 0.0;
    std::vector<GradientPoint> Stops;
};

} // namespace SVG

// The meta-type id, registered on first use.
int GradientTypeId();
// The record a value holds; the default record when it holds none.
SVG::Gradient GradientFromVariant(const QVariant& value);
QVariant GradientToVariant(const SVG::Gradient& gradient);

// Invalid (no paint), a QColor or an SVG::Gradient; box is the shape's
// pixel box in document pixels.
QVariant ResolveFillPaint(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node, const IRect& box);
// Invalid or a QColor.
QVariant ResolveStrokePaint(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node);
// The colour made opaque, and the opacity (percent) with its alpha
// multiplied in.
int TakeAlpha(QColor& color, int opacity);
// Writes a resolved fill into the shape data; anything but a valid colour or
// a gradient changes nothing.
void ApplyFillPaint(FillData& fill, const QVariant& paint);

// Angle, Scale, OriginX and OriginY of the record from the two gradient
// points through the row-vector matrix, relative to the box (left, top,
// right, bottom). False, with the record unchanged, when the mapping is
// degenerate. The radial mapping also sets Aspect: a matrix that keeps
// circles (rotation, uniform scale, reflection) gives 1, any other the
// ellipse the circle of the centre and radius point becomes, its major axis
// first unless only the minor one stays within the layer's largest Scale.
bool MapLinearGradient(SVG::Gradient& gradient, const QTransform& matrix, const DPoint& first, const DPoint& second,
                       const IRect& box);
bool MapRadialGradient(SVG::Gradient& gradient, const QTransform& matrix, const DPoint& centre,
                       const DPoint& radiusPoint, const IRect& box);

} // namespace Ilvex::Document::FileFormat

Q_DECLARE_METATYPE(Ilvex::Document::FileFormat::SVG::Gradient)
