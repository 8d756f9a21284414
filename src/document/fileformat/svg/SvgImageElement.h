#pragma once

// An SVG "image" element as an image structure: the picture of its
// reference and the matrix that places the picture's pixels in the
// document. The picture's top-left corner sits at (x, y); unless
// "preserveAspectRatio" is exactly "none" it is scaled uniformly to fit
// width x height, not centred in what is left over. The element's own
// "opacity" becomes the layer's.

#include <memory>

namespace Ilvex::Document::FileFormat {

class SvgFileStruct;
class SvgNodeData;
struct SVGLayerStruct;

// Null when no picture could be had.
std::shared_ptr<SVGLayerStruct> ConvertImage(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node);

} // namespace Ilvex::Document::FileFormat
