#include "document/combine/CombineHSL.h"

#include "document/combine/CombineSupport.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/SimdLevel.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/channel/SampleConvert.h"
#include "datastorage/kernels/combiner/BlendModeKernels.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneCopy.h"
#include "datastorage/processing/ProcessingDriver.h"

#include <QString>

#include <algorithm>
#include <cstddef>

namespace Ilvex::Document {

using namespace DataStorage;
using HslMath::Mode;
using HslMath::Model;

namespace {

// Reads spans of one row of a channel as floats, each plane with its own
// sample type. A span may cross one tile edge: the cursors alternate with the
// tile column, so a span at a layer offset that is not a multiple of 64 keeps
// both of its tiles pinned. An absent channel reads as zeros.
class SpanReader {
public:
    SpanReader() : cursors_{{nullptr, -1}, {nullptr, -1}} {}

    void attach(const DataChannel* channel)
    {
        channel_ = channel;
        if (channel) {
            cursors_[0] = *channel;
            cursors_[1] = *channel;
        }
    }

    // count samples of row y from column x (channel coordinates, inside the
    // channel). A float span inside one tile is read where it lies; any other
    // is converted into buffer.
    const float* read(int x, int y, int count, float* buffer)
    {
        if (!channel_) {
            std::fill(buffer, buffer + count, 0.0f);
            return buffer;
        }
        const int type = channel_->type();
        const int es = channel_->elementSize();
        if (type == ChannelType_Float && (x & TileMask) + count <= TileSize)
            return reinterpret_cast<const float*>(at(x, y, es));
        float* out = buffer;
        while (count > 0) {
            const int run = std::min(count, TileSize - (x & TileMask));
            convertSamples(out, at(x, y, es), ChannelType_Float, ChannelType(type), run);
            x += run;
            out += run;
            count -= run;
        }
        return buffer;
    }

private:
    const uint8_t* at(int x, int y, int es)
    {
        const int tx = x >> TileShift;
        DataChannel::TileReadOnly& cursor = cursors_[tx & 1];
        cursor.switchTo(IPoint(tx, y >> TileShift));
        return cursor.data() + size_t(((y & TileMask) << TileShift) + (x & TileMask)) * size_t(es);
    }

    const DataChannel* channel_ = nullptr;
    DataChannel::TileReadOnly cursors_[2];
};

// The blend pass: X of every pixel of the region (already clipped to the
// backdrop and to the layer at its offset) into the scratch channels of the
// mode's list. Rectangles in the region's order; in each, the tiles it
// touches row by row, left to right; in each tile, the rectangle's part row
// by row.
void blendPass(Mode mode, Model model, const RectRegion& region, const PixelPlane& backdrop,
               const PixelPlane& layer, const IPoint& layerOffset, PixelPlane& scratch)
{
    const HslMath::RowFunction rowFn = HslMath::rowFunction(mode, model);
    int ids[4];
    const int n = HslMath::blendChannels(mode, model, ids);
    if (!rowFn || n == 0)
        return;

    SpanReader backdropReaders[4], layerReaders[4];
    DataChannel::TileReadWrite writers[4] = {{nullptr, -1, 0}, {nullptr, -1, 0}, {nullptr, -1, 0},
                                             {nullptr, -1, 0}};
    for (int k = 0; k < n; ++k) {
        const ChannelId id = ChannelId(ids[k]);
        backdropReaders[k].attach(backdrop.channel(id));
        layerReaders[k].attach(layer.channel(id)); // a channel the layer lacks reads as 0
        writers[k] = *scratch.channelForWrite(id);
    }

    const bool vector = getSimdLevel() >= 1;
    float backdropBuffer[4][TileSize], layerBuffer[4][TileSize];
    HslMath::Row row{};

    for (const IRect& rect : region) {
        const int tx0 = rect.left >> TileShift, tx1 = (rect.right - 1) >> TileShift;
        const int ty0 = rect.top >> TileShift, ty1 = (rect.bottom - 1) >> TileShift;
        for (int ty = ty0; ty <= ty1; ++ty) {
            for (int tx = tx0; tx <= tx1; ++tx) {
                const IRect tile(tx << TileShift, ty << TileShift, (tx + 1) << TileShift, (ty + 1) << TileShift);
                const IRect part = rect.intersected(tile);
                for (int k = 0; k < n; ++k)
                    writers[k].switchTo(IPoint(tx, ty));
                const int width = part.width();
                row.count = width;
                for (int y = part.top; y < part.bottom; ++y) {
                    const size_t inTile = size_t(((y & TileMask) << TileShift) + (part.left & TileMask));
                    for (int k = 0; k < n; ++k) {
                        row.backdrop[k] = backdropReaders[k].read(part.left, y, width, backdropBuffer[k]);
                        row.layer[k] = layerReaders[k].read(part.left - layerOffset.x, y - layerOffset.y, width,
                                                            layerBuffer[k]);
                        row.x[k] = writers[k].dataAs<float>() + inTile;
                    }
                    rowFn(row, vector);
                }
            }
        }
    }
}

// Copies one channel of a plane, read at an offset, into the scratch
// channel of the same id over the region, converted to float. A channel the
// plane lacks is left alone: the composite skips that id anyway.
void copyIntoScratch(PixelPlane& scratch, ChannelId id, const RectRegion& region, const PixelPlane& from,
                     const IPoint& offset)
{
    if (from.hasChannel(id))
        copyRegionFromPlane(*scratch.channelForWrite(id), region, from, id, offset);
}

// The channels of X that a mode takes whole from one of the planes instead
// of computing them: the Black of CMYK from the layer for the rotating and
// exchanging modes, and in Lab, for Color, L from the backdrop and a and b
// from the layer (Luminosity the other way round).
void copyPass(Mode mode, Model model, const RectRegion& region, const PixelPlane& backdrop,
              const PixelPlane& layer, const IPoint& layerOffset, PixelPlane& scratch)
{
    const bool picks = mode == Mode::DarkerColor || mode == Mode::LighterColor;
    if (model == Model::Cmyk && !picks)
        copyIntoScratch(scratch, ChannelId_Black, region, layer, layerOffset);
    if (model == Model::Lab && (mode == Mode::Color || mode == Mode::Luminosity)) {
        const bool lumaFromBackdrop = mode == Mode::Color;
        const PixelPlane& lumaSource = lumaFromBackdrop ? backdrop : layer;
        const PixelPlane& chromaSource = lumaFromBackdrop ? layer : backdrop;
        const IPoint lumaOffset = lumaFromBackdrop ? IPoint(0, 0) : layerOffset;
        const IPoint chromaOffset = lumaFromBackdrop ? layerOffset : IPoint(0, 0);
        copyIntoScratch(scratch, ChannelId_L, region, lumaSource, lumaOffset);
        copyIntoScratch(scratch, ChannelId_A, region, chromaSource, chromaOffset);
        copyIntoScratch(scratch, ChannelId_B, region, chromaSource, chromaOffset);
    }
}

ChannelType typeOf(const DataChannel* channel)
{
    return channel ? channel->type() : ChannelType(0);
}

} // namespace

void CombineHSL(Mode mode, LayerCombiner::CombineFunction grayFallback, const char* function,
                PixelPlane& destination, const RectRegion& region, const std::uint32_t& channels,
                const PixelPlane& backdrop, DataChannel* backdropAlpha, const PixelPlane& layer, float opacity,
                DataChannel* layerAlpha, const IPoint& layerOffset, const IPoint& alphaOffset,
                LayerCombiner::ScratchPool* scratch)
{
    const std::uint32_t colourSet = backdrop.channelMask(ColorChannelsMask);
    const int colourModel = ChannelSetColorSpaceExact(colourSet);
    if (colourModel == ColorModel_Gray) {
        grayFallback(destination, region, channels, backdrop, backdropAlpha, layer, opacity, layerAlpha,
                     layerOffset, alphaOffset, scratch);
        return;
    }

    // Only these three models have a blend result, and only samples the
    // kernels serve can be composited with it. Anything else composites as
    // Normal rather than with a scratch plane that no blend pass filled.
    const bool rgb = colourModel == ColorModel_RGB, cmyk = colourModel == ColorModel_CMYK,
               lab = colourModel == ColorModel_Lab;
    const Model model = rgb ? Model::Rgb : cmyk ? Model::Cmyk : Model::Lab;
    const ChannelType backdropType = backdrop.colorChannelType();
    if (!(rgb || cmyk || lab) || !IsKernelSampleType(backdropType)) {
        LayerCombiner::CombineNormal(destination, region, channels, backdrop, backdropAlpha, layer, opacity,
                                     layerAlpha, layerOffset, alphaOffset, scratch);
        return;
    }

    // The processor first: sample types that no kernel serves leave the
    // layer out, before any work or any change to the pool.
    const ChannelType out = destination.colorChannelType();
    const ChannelType a1 = typeOf(backdropAlpha);
    const ChannelType x2 = layer.colorChannelType();
    const ChannelType a2 = typeOf(layerAlpha);
    BaseDataProcessing::ptr_t processor;
    if (IsKernelSampleType(out) && IsKernelSampleType(a1) && IsKernelSampleType(x2) && IsKernelSampleType(a2))
        processor = createDataProcessingHSL(out, backdropType, a1, x2, a2, ChannelType_Float);
    if (!processor) {
        ReportMissingKernel(function, out, backdropType, a1, x2, a2, ChannelType_Float);
        return;
    }

    if (region.isEmpty())
        return;

    // The region clipped to the backdrop (which the scratch plane matches)
    // and to the layer where it pairs with the backdrop.
    const IRect pairing = backdrop.rect().intersected(layer.rect().translated(layerOffset));
    const RectRegion clipped = region.intersected(pairing);

    LayerCombiner::ScratchPool ownPool;
    LayerCombiner::ScratchPool* pool = scratch ? scratch : &ownPool;
    PixelPlane& plane =
        *pool->GetPlane(QString::fromLatin1(kHslScratchName), ChannelType_Float, backdrop.size(), colourSet, true);

    if (!clipped.isEmpty()) {
        blendPass(mode, model, clipped, backdrop, layer, layerOffset, plane);
        copyPass(mode, model, clipped, backdrop, layer, layerOffset, plane);
    }

    // The composite pass: every colour channel asked for that both planes
    // have; the drivers clip to their inputs.
    processor->setParameter(opacity);
    for (int id = ChannelId_Gray; id <= ChannelId_Indexed; ++id) {
        const ChannelId cid = ChannelId(id);
        if (!(channels & channelBit(id)) || !backdrop.hasChannel(cid) || !layer.hasChannel(cid))
            continue;
        sProcessingTarget target;
        target.channel = destination.channelForWrite(cid);
        target.region = region;
        target.fillOutside = false;
        const sProcessingSource x1{backdrop.channel(cid), IPoint(0, 0)};
        const sProcessingSource alphaB{backdropAlpha, IPoint(0, 0)};
        const sProcessingSource x2src{layer.channel(cid), layerOffset};
        const sProcessingSource alphaL{layerAlpha, alphaOffset};
        const sProcessingSource x3{plane.channel(cid), IPoint(0, 0)};
        applyProcessing5(*processor, target, x1, alphaB, x2src, alphaL, x3);
    }
    processor = nullptr;

    LayerCombiner::FinishAlpha(destination, region, channels, backdropAlpha,
                               sProcessingSource{layerAlpha, alphaOffset}, opacity);
}

} // namespace Ilvex::Document
