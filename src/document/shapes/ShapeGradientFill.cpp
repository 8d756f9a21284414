/*
 * Turns coverage drawn into alpha channels into colour, in two steps around the rendering. The
 * first hands out the channels to draw into and readies a plane filled with the stroke colour; the
 * second paints or reuses a gradient plane the size of the covered box, copies its colours, scales
 * the coverage by its alpha and blends the stroke last. Both share one cache object in the buffer
 * manager, so they must be given the same one: the second reads the stroke plane and opacity the
 * first left there.
 */
#include "document/shapes/ShapeGradientFill.h"

#include "document/combine/BlendThroughMask.h"
#include "document/shapes/GradientFill.h"

#include "cmm/registry/XFormCache.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ContentBounds.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/kernels/copynotzero/DataProcessing_copy_not_zero.h"
#include "datastorage/kernels/multiply/DataProcessing_mul.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/processing/ProcessingDriver.h"

#include <QString>

namespace Ilvex::Document {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;

namespace Private {

sShapesLayerFillCache::sShapesLayerFillCache() : StrokeColor(ColorSpace_RGB) {}

sShapesLayerFillCache::~sShapesLayerFillCache() = default;

} // namespace Private

namespace {

constexpr std::uint32_t AlphaBit = std::uint32_t(1) << ChannelId_Alpha;
// Colour channel ids 1 to 12.
constexpr std::uint32_t ColourBits = 0x1ffeu;

// Compares the channel set and sample type only; size and profile are checked separately by the
// caller.
bool SamePlaneFormat(const PixelPlane& a, const PixelPlane& b)
{
    return a.channelMask() == b.channelMask() && a.commonType() == b.commonType();
}

} // namespace

Private::sShapesLayerFillCache* GetShapesLayerFillCache(DataStorage::tBufferMgr<PixelPlane>& scratch)
{
    return scratch.cacheObject<Private::sShapesLayerFillCache>(QStringLiteral("ShapesLayerFillCache"));
}

GradientMasks PrepareGradientMasks(const FillData& fill, const StrokeData& stroke,
                                   DataStorage::tBufferMgr<PixelPlane>& scratch, PixelPlane& pixels)
{
    GradientMasks masks;
    if (fill.Mode != 2)
        return masks;
    masks.fill = pixels.channelForWrite(ChannelId_Alpha);
    if (stroke.Mode == 0 || !masks.fill)
        return masks;

    Private::sShapesLayerFillCache* cache = GetShapesLayerFillCache(scratch);
    PixelPlane& plane = cache->StrokePlane;
    const ISize size = masks.fill->size();
    if (plane.size() != size || plane.channelMask() != pixels.channelMask()) {
        plane = PixelPlane(pixels.channelMask(), DataStorage::ChannelType_UInt8, size, pixels.profile());
        // A new plane holds no stroke colour yet, so the remembered one is spoiled to make the
        // comparison below fail and the fill run.
        cache->StrokeColor.values[0] = -1.0f;
    }
    masks.stroke = plane.channelForWrite(ChannelId_Alpha);
    // Percent to factor, 50 becoming 0.5. It is kept in the cache because the later step is not
    // given the stroke settings.
    cache->StrokeOpacity = float(stroke.Opacity) / 100.0f;
    if (!stroke.Color.IsEqual(cache->StrokeColor)) {
        cache->StrokeColor = stroke.Color;
        // Only colour channels are filled; the alpha is left for the stroke's coverage.
        const DataStorage::PixelFormat colours = plane.pixelFormat(ColourBits);
        std::uint8_t pixel[DataStorage::PixelFormat::MaxEntries] = {};
        if (colours.count() > 0) {
            stroke.Color.ToPixel(colours, plane.profile(), pixel, DataStorage::sXFormOptions());
            plane.fillRect(plane.rect(), pixel, colours);
        }
    }
    return masks;
}

void ApplyGradientFill(const ISize* canvas, const IPoint& origin, const FillData& fill,
                       DataStorage::tBufferMgr<PixelPlane>& scratch, DataChannel* strokeMask, PixelPlane& pixels,
                       DataChannel* fillMask)
{
    Private::sShapesLayerFillCache* cache = GetShapesLayerFillCache(scratch);
    // A missing or blank mask gives an empty box: the gradient work is skipped, but the stroke
    // below is still blended.
    const IRect cb = fillMask ? DataStorage::channelContentBounds(*fillMask, IRect(0, 0, fillMask->width(),
                                                                                   fillMask->height()))
                              : IRect();
    if (!cb.isEmpty()) {
        // The gradient plane covers the drawn fill. A layer-aligned gradient
        // spans that box; a document-aligned one spans the document, of
        // which the plane holds the part under the fill (painting the whole
        // document would cost its full size for any small shape).
        Private::sShapesLayerFillCache::Slot& slot = fill.AlignWithLayer ? cache->LayerAligned
                                                                         : cache->DocumentAligned;
        const ISize size = cb.size();
        const ISize docSize = canvas ? *canvas : ISize(0, 0);
        // With the raster at (100, 50) in the document and the box starting at (20, 10), the
        // plane's corner is document point (120, 60).
        const IPoint docOrigin(origin.x + cb.left, origin.y + cb.top);
        bool paint = !slot.Painted;
        // Profiles are compared by pointer, so an equal profile held in another object merely
        // costs a repaint.
        if (slot.Plane.size() != size || !SamePlaneFormat(slot.Plane, pixels) ||
            slot.Plane.profile().get() != pixels.profile().get()) {
            slot.Plane = PixelPlane(pixels.channelMask(), pixels.commonType(), size, pixels.profile());
            paint = true;
        }
        // A layer-aligned gradient depends on the box size alone, so moving the layer keeps its
        // plane; a document-aligned one shows a different part after a move.
        if (!fill.AlignWithLayer && (slot.Canvas != docSize || slot.Origin != docOrigin))
            paint = true;
        if (!SameGradient(slot.Gradient, fill.Gradient) || slot.Params != fill.Params)
            paint = true;
        if (paint) {
            slot.Gradient = fill.Gradient;
            slot.Params = fill.Params;
            slot.Canvas = docSize;
            slot.Origin = docOrigin;
            // Cleared until the painting is done, so an exception on the way leaves the slot
            // marked for repainting.
            slot.Painted = false;
            GradientGeometry geometry;
            if (fill.AlignWithLayer) {
                geometry = MakeGradientGeometry(slot.Params, IRect(0, 0, size.width, size.height));
            } else {
                geometry = MakeGradientGeometry(slot.Params, IRect(0, 0, docSize.width, docSize.height));
                // Moves the line from document to plane coordinates. For a 1000 pixel wide
                // document, angle 0, no offset and scale 1, it runs from x = 0 to 1000; with the
                // corner at 120 it becomes -120 to 880, so the plane's left edge lies 12% along.
                geometry.Start = DPoint(geometry.Start.x - docOrigin.x, geometry.Start.y - docOrigin.y);
                geometry.End = DPoint(geometry.End.x - docOrigin.x, geometry.End.y - docOrigin.y);
            }
            RectRegion whole;
            whole.assign(slot.Plane.rect());
            // Painted whole and without a mask, so the plane stays usable when the coverage
            // changes inside a box of the same size.
            FillGradient(slot.Plane, slot.Gradient, geometry, whole, nullptr, 0, nullptr);
            slot.Painted = true;
        }

        // The plane's pixel (0, 0) belongs at the box's corner in the raster, while the mask
        // already shares the raster's coordinates and takes a zero offset.
        const IPoint offset = cb.topLeft();
        const DataStorage::ChannelType maskType = fillMask->type();
        for (int id = 1; id <= 12; ++id) {
            if (!pixels.hasChannel(ChannelId(id)) || !slot.Plane.hasChannel(ChannelId(id)))
                continue;
            DataChannel* out = pixels.channelForWrite(ChannelId(id));
            const DataChannel* in = slot.Plane.channel(ChannelId(id));
            auto copy = DataStorage::createDataProcessing_copy_not_zero(out->type(), in->type(), maskType);
            if (!copy) // double samples: the processor has said so
                break;
            DataStorage::sProcessingTarget target;
            target.channel = out;
            target.region.assign(cb);
            DataStorage::sProcessingSource gradient{in, offset};
            DataStorage::sProcessingSource mask{fillMask, IPoint(0, 0)};
            DataStorage::applyProcessing2(*copy, target, gradient, mask);
        }
        // This must follow the colour copy, which reads the same mask: multiplying first would
        // zero the coverage wherever the gradient is fully transparent, and those pixels would get
        // no colour. The product is written back in place; 8-bit coverage 200 under gradient alpha
        // 128 ends near 100.
        if (const DataChannel* alpha = slot.Plane.channel(ChannelId_Alpha)) {
            auto mul = DataStorage::createDataProcessing_mul(maskType, maskType, alpha->type());
            if (mul) {
                DataStorage::sProcessingTarget target;
                target.channel = fillMask;
                target.region.assign(cb);
                DataStorage::sProcessingSource coverage{fillMask, IPoint(0, 0)};
                DataStorage::sProcessingSource opacity{alpha, offset};
                DataStorage::applyProcessing2(*mul, target, coverage, opacity);
            }
        }
    }

    // The stroke comes last so that it lies over the gradient.
    if (strokeMask) {
        PixelPlane& strokePlane = cache->StrokePlane;
        RectRegion region;
        region.assign(strokePlane.rect());
        // The blend is limited to the colour channels the raster has, plus alpha.
        const std::uint32_t channels = (pixels.channelMask() & ColourBits) | AlphaBit;
        BlendPlaneThroughMask(pixels, region, channels, strokePlane, strokeMask, 2, cache->StrokeOpacity, &scratch);
    }
}

} // namespace Ilvex::Document
