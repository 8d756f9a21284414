#pragma once

// An SVG "image" element as an image structure: the picture of its
// reference and the matrix that places the picture's pixels in the
// document. The picture is fitted into the viewport (x, y, width, height)
// as "preserveAspectRatio" says, by the fitting the root's view box uses;
// under "slice" only the picture pixels that the viewport shows, wholly
// or in part, are kept. The element's own "opacity" becomes the layer's.

#include <memory>

namespace Ilvex::Document::FileFormat {

class SvgFileStruct;
class SvgNodeData;
struct SVGLayerStruct;

// Null when no picture could be had.
std::shared_ptr<SVGLayerStruct> ConvertImage(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node);

} // namespace Ilvex::Document::FileFormat
