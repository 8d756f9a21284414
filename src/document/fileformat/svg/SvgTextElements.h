#pragma once

// SVG "text" elements to layer structures: every block of the text's runs
// becomes one structure, in block order. A plain block becomes a text
// structure whose document holds the runs with their fonts and colours; a
// block along a path whose guide is known becomes a text-on-path structure
// with the guide in document pixels, the text of all the block's runs and
// the style of its first run. A block along a path that names no known
// shape becomes a plain text structure.

#include <list>
#include <memory>

namespace Ilvex::Document::FileFormat {

class SvgFileStruct;
class SvgNodeData;
struct SVGLayerStruct;

std::list<std::shared_ptr<SVGLayerStruct>> ConvertText(SvgFileStruct& context,
                                                       const std::shared_ptr<SvgNodeData>& text);

} // namespace Ilvex::Document::FileFormat
