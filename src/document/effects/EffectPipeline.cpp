/*
 * Renders the mask of a shadow or glow and writes it with a flat colour into an effect plane.
 * RenderMask works on a float scratch plane: it copies the layer alpha, shapes it, optionally
 * inverts, remaps and knocks it out, then copies it to the level. The offset, reach and level
 * helpers are shared with the effects, so that their change regions match what is rendered.
 * Cancellation is polled between the steps.
 */
#include "document/effects/EffectPipeline.h"

#include "document/effects/EffectRecord.h"
#include "document/effects/MergeChangeRegions.h"
#include "document/effects/ShadowGlowMask.h"
#include "document/scene/nodes/BaseNode.h"

#include "cmm/converters/ColorExchange.h"
#include "cmm/registry/XFormCache.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace Ilvex::Document::EffectRender {

namespace {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorage::TileSize;

constexpr double DegreesToRadians = 0.017453292519943295;
constexpr std::uint32_t ColourBits = 0x1ffeu;

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
double roundAway(double v)
{
    return v < 0.0 ? std::trunc(v - 0.5) : std::trunc(v + 0.5);
}

int toInt(double v)
{
    // Limited to 2^30 either way, so the conversion is defined and an int sum with a coordinate
    // keeps headroom.
    return int(std::clamp(v, -1073741824.0, 1073741824.0));
}

// How far around the written area the shaping must be done for the
// written values not to depend on the area: the blur reads its support
// around every value, and each morphology result reads its radius around
// it. Shaping over the written area grown by this margin, from the layer
// alpha over the margin plus the radius, makes an incremental render equal
// a full one.
int BlurSupport(int rest)
{
    // A rest of 20 gives ceil(4 x 8) + 2 = 34; the lower limit of 1 makes a rest of 1 or 2 give 6.
    return rest <= 0 ? 0 : int(std::ceil(4.0 * std::max(1.0, double(rest) / 2.5))) + 2;
}

struct Margins {
    int shaping; // the shaping area around the written one
    int source;  // the layer alpha needed around the written area
};

Margins MarginsOf(const MaskJob& job)
{
    // k is the part of size done by morphology; the rest, size - k, is blurred. For size 20 and k
    // = 1 the support is 33, shaping 34 and source 34 + 1 + 33 + 1 = 69. With k = 0 only the blur
    // remains: shaping is 0 and source 35.
    const int k = std::max(0, SpreadChokeRadius(job.size, std::max(job.spread, job.choke)));
    const int support = BlurSupport(int(std::min<long long>((long long)job.size - k, 1 << 20)));
    const int shaping = k > 0 ? support + k : 0;
    return {shaping, std::max(Reach(job.size), shaping + k + support + 1)};
}

// mask *= 1 - knock over region, both float channels of the same plane.
void KnockOut(const RectRegion& region, DataChannel& mask, const DataChannel& knock)
{
    for (const IRect& rect : region) {
        const IRect r = rect.intersected(ExtentOf(mask));
        if (r.isEmpty())
            continue;
        // The end is rounded up to take in a partly covered last tile. r is already clipped to the
        // mask, so the divisions see no negative coordinates.
        for (int ty = r.top / TileSize; ty < (r.bottom + TileSize - 1) / TileSize; ++ty)
            for (int tx = r.left / TileSize; tx < (r.right + TileSize - 1) / TileSize; ++tx) {
                const int slot = ty * mask.tilesX() + tx;
                const IRect tile(tx * TileSize, ty * TileSize, (tx + 1) * TileSize, (ty + 1) * TileSize);
                const IRect part = tile.intersected(r);
                DataChannel::TileReadOnly k(&knock, slot);
                if (k.tile() && knock.isTileUniform(slot)) {
                    // A tile that is 0 throughout cuts nothing, so the mask tile is not even
                    // opened for writing.
                    float v = 0.0f;
                    knock.tileValue(slot, &v);
                    if (v == 0.0f)
                        continue;
                }
                DataChannel::TileReadWrite w(&mask, slot, 0);
                float* m = w.dataAs<float>();
                float uniformK = 0.0f;
                const bool kUniform = knock.isTileUniform(slot);
                if (kUniform)
                    knock.tileValue(slot, &uniformK);
                const float* kd = kUniform ? nullptr : k.dataAs<float>();
                for (int y = part.top; y < part.bottom; ++y)
                    for (int x = part.left; x < part.right; ++x) {
                        const size_t i = size_t(y - tile.top) * TileSize + size_t(x - tile.left);
                        const float kv = kd ? kd[i] : uniformK;
                        // A mask of 0.8 under a layer alpha of 0.25 becomes 0.6.
                        m[i] = m[i] * (1.0f - kv);
                    }
            }
    }
}

} // namespace

// The shadow falls away from the light: angle 0 at distance 10 gives (-10, 0) and angle 90 gives
// (0, 10), which is down.
IPoint RoundedOffset(int angle, int distance)
{
    const double a = double(angle) * DegreesToRadians;
    return IPoint(toInt(roundAway(-std::cos(a) * double(distance))), toInt(roundAway(std::sin(a) * double(distance))));
}

// Differs from RoundedOffset by up to a pixel per axis: 135 degrees at 15 is (10, 10) here and
// (11, 11) there.
IPoint TruncatedOffset(int angle, int distance)
{
    const double a = double(angle) * DegreesToRadians;
    return IPoint(toInt(std::trunc(-std::cos(a) * double(distance))), toInt(std::trunc(std::sin(a) * double(distance))));
}

int Reach(long long size)
{
    const double r = roundAway(1.2 * double(size));
    return int(std::clamp(r, 0.0, double(1 << 24)));
}

IRect ExtentOf(const DataChannel& channel)
{
    return IRect(0, 0, channel.width(), channel.height());
}

int LevelLength(int v, float scale, int max)
{
    // At factor 1 the value passes through without the limit to max.
    return scale == 1.0f ? v : ScaleLength(v, scale, IntRange{0, max});
}

void FillColour(PixelPlane& plane, const RectRegion& region, const DataStorage::ColorExchange& colour)
{
    if (region.isEmpty() || !(plane.channelMask() & ColourBits))
        return;
    const DataStorage::PixelFormat format = plane.pixelFormat(ColourBits);
    double pixel[DataStorage::PixelFormat::MaxEntries] = {};
    // The colour is converted once and the same pixel is then used for the whole region.
    colour.ToPixel(format, plane.profile(), pixel, DataStorage::sXFormOptions());
    plane.fillRegion(region, pixel, format);
}

void ClearAlpha(PixelPlane& plane, const RectRegion& region)
{
    DataChannel* alpha = region.isEmpty() ? nullptr : plane.channelForWrite(ChannelId_Alpha);
    if (!alpha)
        return;
    for (const IRect& r : region)
        DataStorage::fillRect(*alpha, r, nullptr);
}

void RenderMask(const MaskJob& job, const RectRegion& out, const DataChannel& shape, PixelPlane& level,
                const int* cancel, LayerEffect::ScratchBuffers& pool)
{
    if (out.isEmpty())
        return;
    const Margins margins = MarginsOf(job);
    const int reach = margins.source;
    // Goes back from the output to the layer: the offset is undone, then the area grows by all
    // that the shaping reads.
    const RectRegion source = ExpandRegion(OffsetRegion(out, IPoint(-job.offset.x, -job.offset.y)), reach, reach);
    const IRect box = source.bounds();
    if (box.isEmpty())
        return;
    const std::uint32_t channels = channelBit(ChannelId_Alpha) | (job.knock ? channelBit(ChannelId_Extra) : 0u);
    PixelPlane* scratch =
        pool.GetPlane(QStringLiteral("tmp_pp"), DataStorage::ChannelType_Float, box.size(), channels, false);
    DataChannel* mask = scratch->channelForWrite(ChannelId_Alpha);
    const IPoint origin = box.topLeft();
    const IPoint toScratch(-origin.x, -origin.y);

    // The layer alpha over what the shaping reads, zeros everywhere else on
    // the scratch plane (the blur may read past the box).
    const RectRegion copied = OffsetRegion(source.intersected(ExtentOf(shape)), toScratch);
    RectRegion clear;
    clear.add(ExtentOf(*mask));
    for (const IRect& r : SubtractRegion(clear, copied))
        DataStorage::fillRect(*mask, r, nullptr);
    mask->copyRegion(shape, source.intersected(ExtentOf(shape)), toScratch);
    if (Detail::IsCancelled(cancel))
        return;

    // land shifts scratch coordinates to level coordinates. For an output from (100, 100) to (200,
    // 200), offset (11, 11) and reach 69, the box starts at (20, 20), land is (31, 31) and work
    // runs from (69, 69) to (169, 169).
    const IPoint land(origin.x + job.offset.x, origin.y + job.offset.y);
    const RectRegion work = OffsetRegion(out, IPoint(-land.x, -land.y));
    RectRegion shaping = ExpandRegion(work, margins.shaping, margins.shaping);
    ShadowGlowMask(job.size, job.spread, job.choke, shaping, *mask, cancel);
    if (Detail::IsCancelled(cancel))
        return;
    if (job.invert)
        InvertMask(work, *mask);
    // A range of 100 needs no remap; 50 passes an upper bound of 0.5.
    if (job.range < 100) {
        RemapGlowRange(work, *mask, 0.0f, float(job.range) / 100.0f);
        if (Detail::IsCancelled(cancel))
            return;
    }
    if (job.knock) {
        // The layer's alpha where each mask value lands; outside the layer
        // nothing is cut.
        DataChannel* knock = scratch->channelForWrite(ChannelId_Extra);
        // Zeroed first because the copy below fills only the part inside the layer, and the pooled
        // plane may hold old values.
        for (const IRect& r : work)
            DataStorage::fillRect(*knock, r, nullptr);
        const RectRegion inLayer = OffsetRegion(work, land).intersected(ExtentOf(shape));
        knock->copyRegion(shape, inLayer, IPoint(-land.x, -land.y));
        KnockOut(work, *mask, *knock);
        if (Detail::IsCancelled(cancel))
            return;
    }
    // The level is untouched up to here, so a cancel during shaping leaves its former content.
    // Without a colour only the alpha is written.
    if (job.colour)
        FillColour(level, out, *job.colour);
    if (Detail::IsCancelled(cancel))
        return;
    if (DataChannel* alpha = level.channelForWrite(ChannelId_Alpha))
        alpha->copyRegion(*mask, work, land);
}

} // namespace Ilvex::Document::EffectRender
