#pragma once

// The render that shape and text-on-path layers share: an outline filled
// and stroked with QPainter into the thread's 32-bit scratch image, tile by
// tile, and copied into the raster with its sample type, channels and
// profile. A gradient fill draws only coverage; its colours come from the
// gradient fill afterwards.

#include "document/layers/Layer.h"
#include "document/layers/LayerTransform.h"

#include "datastorage/base/Rect.h"

#include <cstdint>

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
// side, or of more pixels than VectorRasterLimit(canvas), is refused with a
// logged error, and the old raster stays.
void RenderVectorContent(const VectorContent& content, DataStorage::PixelPlane& rendered, const ISize* canvas,
                         ScratchBuffers& scratch, RectRegion* changed);

// The fewest pixels the raster of vector content may always hold.
inline constexpr std::int64_t kVectorRasterPixels = std::int64_t(1) << 26;

// The most pixels the raster of vector content may hold on that canvas: the
// larger of kVectorRasterPixels and four times the canvas (content may hang
// off the canvas on every side). Past it, a few bytes of geometry would take
// the machine's memory.
std::int64_t VectorRasterLimit(const ISize* canvas);

// The pixels of the raster RenderVectorContent draws for content: its
// width times its height, 0 when it draws none, and the largest value when
// a side passes 2^20 (such a raster is refused whatever the limit).
std::int64_t VectorRasterPixels(const VectorContent& content);

} // namespace Ilvex::Document
