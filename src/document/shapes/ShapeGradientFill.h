#pragma once

// The gradient fill of shape and text-on-path layers: the render paints
// only coverage in gradient mode (the fill's into the raster's alpha, the
// stroke's into the alpha of a separate stroke plane); these two steps
// prepare the masks before the tiles are drawn and turn the coverage into
// colour afterwards.

#include "document/gradient/GradientData.h"
#include "document/shapes/ShapesLayer.h"

#include "cmm/converters/ColorExchange.h"
#include "datastorage/base/Rect.h"
#include "datastorage/base/RefCounted.h"
#include "datastorage/plane/PixelPlane.h"

namespace Ilvex::DataStorage {
class DataChannel;
class PixelPlane;
template <class Plane>
class tBufferMgr;
} // namespace Ilvex::DataStorage

namespace Ilvex::Document {

namespace Private {

// What the gradient fill keeps between renders in a buffer manager (name
// "ShapesLayerFillCache"): the gradient plane last painted for each
// alignment, with the stops and settings it was painted from, and the stroke
// colour plane. Deleting it at any time only costs a repaint.
struct sShapesLayerFillCache : RefCounted<MultiThreadedLocks> {
    struct Slot {
        GradientData Gradient;
        GradientFillParams Params;
        DataStorage::PixelPlane Plane;
        // The document size and the plane's top-left corner in the document
        // (document-aligned slots only: their plane covers just the drawn
        // fill, so it is repainted when that moves).
        ISize Canvas{0, 0};
        IPoint Origin{0, 0};
        bool Painted = false;
    };

    sShapesLayerFillCache();
    ~sShapesLayerFillCache() override;

    Slot LayerAligned;
    Slot DocumentAligned;
    // 8-bit, with the raster's channels: colour channels hold StrokeColor,
    // the alpha receives the stroke's coverage in gradient mode.
    DataStorage::PixelPlane StrokePlane;
    DataStorage::ColorExchange StrokeColor;
    float StrokeOpacity = 1.0f;
};

} // namespace Private

// The fill cache of the buffer manager, created on first use; valid while
// the manager lives.
Private::sShapesLayerFillCache* GetShapesLayerFillCache(DataStorage::tBufferMgr<DataStorage::PixelPlane>& scratch);

struct GradientMasks {
    DataStorage::DataChannel* fill = nullptr;   // the raster's alpha, written
    DataStorage::DataChannel* stroke = nullptr; // the stroke plane's alpha, when stroked
};

// Before the tiles: both masks null unless fill.Mode is 2; the fill mask is
// pixels' alpha, the stroke mask (when stroke.Mode is not 0) the alpha of the
// stroke plane kept in scratch, sized like pixels and filled with the stroke
// colour.
GradientMasks PrepareGradientMasks(const FillData& fill, const StrokeData& stroke,
                                   DataStorage::tBufferMgr<DataStorage::PixelPlane>& scratch,
                                   DataStorage::PixelPlane& pixels);

// After the tiles: colours pixels from the gradient where the fill mask
// covers, multiplies the coverage by the gradient's opacity, then blends the
// stroke plane through the stroke mask (when given). canvas is the document
// size, origin the raster's pixel (0, 0) in the document.
void ApplyGradientFill(const ISize* canvas, const IPoint& origin, const FillData& fill,
                       DataStorage::tBufferMgr<DataStorage::PixelPlane>& scratch,
                       DataStorage::DataChannel* strokeMask, DataStorage::PixelPlane& pixels,
                       DataStorage::DataChannel* fillMask);

} // namespace Ilvex::Document
