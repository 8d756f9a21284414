#pragma once

// SVG elements to layer structures: groups ("g", "switch", "use", "svg", "a")
// and definitions recurse into the structure builder, the seven shape
// elements become shape structures with their outline in document pixels
// and their fill and stroke, "image" becomes an image structure. Shape
// structures are entered into the context's look-up maps (by id, a later
// one replacing, and by node) so a text on a path can find its guide, also
// inside "defs".
//
// What an element asks for that the layers cannot show (clip paths, masks,
// filters, blend modes, dashes, markers, patterns, a nested viewport's
// clipping where its content overflows, path data past an error) is told to
// the context, to be said with the load; nothing under a hidden element or
// in "defs" is.
//
// Opacities come out in range whatever the file says: layer opacity 0..1,
// fill and stroke opacity 0..100 percent.

#include <memory>

class QVariant;

namespace Ilvex::Document::FileFormat {

class SvgFileStruct;
class SvgNodeData;
struct SVGLayerStruct;

// One structure, or null when the element yields nothing.
std::shared_ptr<SVGLayerStruct> ConvertElement(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node);
// A new shape structure with the element's name, opacity, fill opacity and
// stroke; no outline yet.
std::shared_ptr<SVGLayerStruct> CreateShapeStruct(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node);

// A layer opacity from an "opacity" value: clamped to 0..1, 0 when it is
// no number.
double ClampedOpacity(const QVariant& value);

// Halves away from zero; saturates at the int range, NaN gives 0.
int RoundHalfAway(double v);

} // namespace Ilvex::Document::FileFormat
