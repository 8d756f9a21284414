#pragma once

// The render that shape and text-on-path layers share: an outline filled
// and stroked with QPainter into the thread's 32-bit scratch image, tile by
// tile, and copied into the raster with its sample type, channels and
// profile. A gradient fill draws only coverage; its colours come from the
// gradient fill afterwards.

#include "document/layers/Layer.h"
#include "document/layers/LayerTransform.h"

#include "datastorage/base/Rect.h"

class QPainterPath;

namespace Ilvex {
class RectRegion;
}

namespace Ilvex::DataStorage {
class PixelPlane;
}

namespace Ilvex::Document {

struct FillData;
struct StrokeData;

// What is drawn, in the outline's own coordinates.
struct VectorContent {
    const char* who;            // names the layer kind in logged errors
    const QPainterPath* path;   // null draws nothing
    DRect box;                  // the outline's box, starting at (0, 0)
    DPoint position;            // document top-left of the placed box, stroke not counted
    const LayerTransform& params; // angle, scales, shears and perspective of the placement
    const FillData& fill;
    const StrokeData& stroke;
    bool antialias;
};

// Renders content into rendered, whose pixel (0, 0) lies at the document
// pixel floor(position - stroke margin). An empty box, or neither fill nor
// stroke, clears the raster's alpha. canvas is the document size (a
// document-aligned gradient spans it); changed, when given, receives the area
// of rendered that was rewritten or cleared. A raster beyond 2^20 pixels per
// side is refused with a logged error, and the old raster stays.
void RenderVectorContent(const VectorContent& content, DataStorage::PixelPlane& rendered, const ISize* canvas,
                         ScratchBuffers& scratch, RectRegion* changed);

} // namespace Ilvex::Document
