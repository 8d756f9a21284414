#pragma once

// The bound every reader applies to a shape layer before it renders it.

#include "document/shapes/ShapesLayer.h"

namespace Ilvex::Document::FileFormat {

// Throws FileFormatError "Damaged file!" when the raster of shape would hold
// more pixels than VectorRasterLimit(&canvas) allows, what (the format and
// the layer) and the sizes in the log: a few bytes of geometry must not take
// the machine's memory and minutes of drawing.
void CheckShapeRaster(ShapesLayer::sDataHolder& shape, const ISize& canvas, ScratchBuffers& scratch,
                      const QString& what);

} // namespace Ilvex::Document::FileFormat
