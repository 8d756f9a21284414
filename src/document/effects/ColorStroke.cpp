#include "document/effects/ColorStroke.h"

#include "document/effects/ColorStrokeKernel.h"
#include "document/effects/EffectPipeline.h"
#include "document/effects/MergeChangeRegions.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "kernel/Settings.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

namespace Ilvex::Document {

namespace {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorage::TileSize;

// The new alpha of one pixel from the band's coverage c and the alpha a,
// both in the samples' scale. The integer rule is worked in double with a
// margin far below one step, so a whole result in exact arithmetic is not
// truncated to the number below it.
template <class T>
T StrokeAlpha(T c, T a, float op)
{
    if constexpr (std::is_same_v<T, float>) {
        const float v = c * op + (1.0f - c) * a;
        return std::clamp(v, 0.0f, 1.0f);
    } else {
        constexpr double F = double(std::numeric_limits<T>::max());
        const double v = double(c) * double(op) + double(a) * (F - double(c)) / F;
        return T(std::clamp(std::floor(v + 1e-7), 0.0, F));
    }
}

// The alpha replacement over one rectangle of the destination, tile by
// tile; the coverage is read at offset from the destination position and
// counts as 0 outside its channel.
template <class T>
void StrokeAlphaPass(DataChannel& alpha, const DataChannel& coverage, const IRect& rect, const IPoint& offset,
                     float op)
{
    const IRect r = rect.intersected(EffectRender::ExtentOf(alpha));
    if (r.isEmpty())
        return;
    const bool aligned = offset.x == 0 && offset.y == 0 && coverage.size() == alpha.size();
    std::vector<T> source;
    const int tilesLeft = r.left / TileSize, tilesRight = std::max(tilesLeft + 1, (r.right + TileSize - 1) / TileSize);
    const int tilesTop = r.top / TileSize, tilesBottom = std::max(tilesTop + 1, (r.bottom + TileSize - 1) / TileSize);
    for (int ty = tilesTop; ty < tilesBottom; ++ty)
        for (int tx = tilesLeft; tx < tilesRight; ++tx) {
            const int slot = ty * alpha.tilesX() + tx;
            const IRect tile(tx * TileSize, ty * TileSize, (tx + 1) * TileSize, (ty + 1) * TileSize);
            const IRect part = tile.intersected(r);
            if (part.isEmpty())
                continue;
            // One value for a tile wholly inside with both inputs uniform.
            if (aligned && part == tile && alpha.isTileUniform(slot) && coverage.isTileUniform(slot)) {
                T a{}, c{};
                alpha.tileValue(slot, &a);
                coverage.tileValue(slot, &c);
                const T v = StrokeAlpha<T>(c, a, op);
                alpha.setTileValue(slot, &v);
                continue;
            }
            // The coverage of the part, zeros outside its channel.
            const size_t pw = size_t(part.width());
            source.assign(pw * size_t(part.height()), T{});
            const IRect shifted(part.left + offset.x, part.top + offset.y, part.right + offset.x,
                                part.bottom + offset.y);
            const IRect readable = shifted.intersected(EffectRender::ExtentOf(coverage));
            if (!readable.isEmpty())
                DataStorage::getData(coverage, readable,
                                     source.data() + size_t(readable.top - shifted.top) * pw +
                                         size_t(readable.left - shifted.left),
                                     unsigned(pw * sizeof(T)));
            DataChannel::TileReadWrite w(&alpha, slot, 0);
            T* d = w.dataAs<T>();
            for (int y = part.top; y < part.bottom; ++y)
                for (int x = part.left; x < part.right; ++x) {
                    T& a = d[size_t(y - tile.top) * TileSize + size_t(x - tile.left)];
                    a = StrokeAlpha<T>(source[size_t(y - part.top) * pw + size_t(x - part.left)], a, op);
                }
        }
}

} // namespace

ColorStroke::StrokeCombiner::StrokeCombiner() = default;

ColorStroke::StrokeCombiner::StrokeCombiner(const StrokeCombiner& other) : LayerCombiner(other) {}

ColorStroke::StrokeCombiner::~StrokeCombiner() = default;

ColorStroke::StrokeCombiner* ColorStroke::StrokeCombiner::Clone() const
{
    return new StrokeCombiner(*this);
}

// The signature is the base's: the scene graph passes the band's plane as
// layer and its alpha as layerAlpha; the coverage is read where the layer
// alpha is read (at layerOffset when alphaAtLayerOffset).
void ColorStroke::StrokeCombiner::Combine(PixelPlane& destination, const RectRegion& region,
                                          const std::uint32_t& channels, const PixelPlane& layer,
                                          DataChannel* layerAlpha, float factor, const IPoint& layerOffset,
                                          bool alphaAtLayerOffset, ScratchPool* scratch, bool applyOpacity) const
{
    if (!GetCombineFunction())
        return;
    LayerCombiner::Combine(destination, region, channels, layer, layerAlpha, factor, layerOffset, alphaAtLayerOffset,
                           scratch, applyOpacity);
    DataChannel* alpha = destination.channelForWrite(ChannelId_Alpha);
    if (!alpha || !layerAlpha || layerAlpha->type() != alpha->type())
        return;
    const float op = (applyOpacity ? GetOpacity() : 1.0f) * factor;
    const IPoint offset = alphaAtLayerOffset ? layerOffset : IPoint(0, 0);
    for (const IRect& r : region) {
        switch (destination.commonType()) {
        case DataStorage::ChannelType_UInt8:
            StrokeAlphaPass<std::uint8_t>(*alpha, *layerAlpha, r, offset, op);
            break;
        case DataStorage::ChannelType_UInt16:
            StrokeAlphaPass<std::uint16_t>(*alpha, *layerAlpha, r, offset, op);
            break;
        case DataStorage::ChannelType_Float:
            StrokeAlphaPass<float>(*alpha, *layerAlpha, r, offset, op);
            break;
        default:
            return;
        }
    }
}


ColorStrokeParams::ColorStrokeParams() : EffectRecord(new ColorStroke::StrokeCombiner), OverlayColor(QColor(Qt::black)) {}

bool ColorStrokeParams::operator==(const ColorStrokeParams& o) const
{
    return SameCombiner(o) && OverlayColor.IsEqual(o.OverlayColor) && Size == o.Size && Smooth == o.Smooth &&
           Border == o.Border && Position == o.Position;
}

void ColorStroke::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("ColorStroke"));
    WriteEffectHead(group, *this, params.Combiner);
    WriteColor(group, "OverlayColor", params.OverlayColor);
    WriteInts(group, {{"Size", params.Size}, {"Position", params.Position}, {"Smooth", params.Smooth},
                      {"Border", params.Border}});
}

void ColorStroke::ReadParams(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, QStringLiteral("ColorStroke"));
    // A stroke without a combiner gets one of its own kind, not a plain one.
    if (!params.Combiner)
        params.Combiner = CombinerPtr(new StrokeCombiner);
    ReadEffectHead(group, *this, params.Combiner);
    const sParams d;
    ReadColor(group, "OverlayColor", params.OverlayColor, d.OverlayColor);
    // Size and Smooth are held to the panel's ranges, so no render meets a
    // band the panel cannot set; Position and Border are taken as stored
    // (any Position but Center and Outer acts as Inner).
    ReadRangedInts(group, {{"Size", &params.Size, d.Size, SizeRange}});
    ReadInts(group, {{"Position", &params.Position, d.Position}});
    ReadRangedInts(group, {{"Smooth", &params.Smooth, d.Smooth, SmoothRange}});
    ReadInts(group, {{"Border", &params.Border, d.Border}});
}

ColorStroke::Lengths ColorStroke::LevelLengths(float scale) const
{
    if (scale == 1.0f)
        return {SizeRange.Clamp(params.Size), SmoothRange.Clamp(params.Smooth)};
    return {ScaleLength(params.Size, scale, SizeRange), ScaleLength(params.Smooth, scale, SmoothRange)};
}

void ColorStroke::ExpandChangeSet(const IRect& whole, std::uint32_t channels, DataStorage::ChannelRegions& set) const
{
    const Lengths n = LevelLengths(1.0f);
    const int d = int(StrokeGrowth(n.size, n.smooth, params.Position));
    const RectRegion grown = ExpandRegion(MergeChangeRegions(set), d, d).intersected(whole);
    if (!grown.isEmpty())
        channels |= channelBit(ChannelId_Alpha);
    set.add(channels, grown);
}

IRect ColorStroke::GetBounds(const IRect& rect, float scale) const
{
    const Lengths n = LevelLengths(scale);
    return GrowRect(rect, StrokeGrowth(n.size, n.smooth, params.Position));
}

void ColorStroke::Render(const DataStorage::ChannelRegions& dirty, const DataChannel& shape, PixelPlane& level,
                         const IRect& area, const int* cancel, float scale, ScratchBuffers& context) const
{
    if (area.isEmpty())
        return;
    sParams p = params;
    const Lengths n = LevelLengths(scale);
    p.Size = n.size;
    p.Smooth = n.smooth;
    const RectRegion changed = MergeChangeRegions(dirty);
    // The kernel grows a copy: the scene graph widens the area it passes
    // through GetBounds already.
    IRect rect = area;
    switch (shape.type()) {
    case DataStorage::ChannelType_UInt8:
        RenderColorStroke<std::uint8_t>(changed, rect, shape, level, p, cancel, context);
        break;
    case DataStorage::ChannelType_UInt16:
        RenderColorStroke<std::uint16_t>(changed, rect, shape, level, p, cancel, context);
        break;
    case DataStorage::ChannelType_Float:
        RenderColorStroke<float>(changed, rect, shape, level, p, cancel, context);
        break;
    default:
        break;
    }
}

void ColorStroke::Scale(float factor)
{
    params.Size = ScaleLength(params.Size, factor, SizeRange);
    params.Smooth = ScaleLength(params.Smooth, factor, SmoothRange);
}

} // namespace Ilvex::Document
