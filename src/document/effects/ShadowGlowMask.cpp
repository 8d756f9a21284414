/*
 * Turns a float alpha channel into a soft mask, in place. SpreadChokeBlur hardens the samples,
 * grows or shrinks the shape and then blurs it, and that order matters because the morphology
 * expects a hard edge and the blur softens it again. RemapGlowRange and InvertMask are pointwise
 * passes. The pointwise work goes through walkTiles, which offers uniform tiles to one callback as
 * a single value and hands other samples to a second callback.
 */
#include "document/effects/ShadowGlowMask.h"

#include "document/effects/MergeChangeRegions.h"
#include "document/morphology/Morphology.h"
#include "document/scene/nodes/BaseNode.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/blur/GaussianBlur.h"
#include "datastorage/base/channel/DataChannel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Ilvex::Document {

namespace {

using DataStorage::DataChannel;
using DataStorage::TileSize;

// Calls uniform(slot, rectInside, value&) -> bool (true: the tile was handled)
// or samples(row pointer span) for every tile a rectangle touches. The
// rectangle is clipped to the channel first.
template <class Uniform, class Sample>
void walkTiles(DataChannel& mask, const IRect& rect, Uniform&& uniform, Sample&& sample)
{
    const IRect r = rect.intersected(IRect(0, 0, mask.width(), mask.height()));
    if (r.isEmpty())
        return;
    // The end indices are exclusive and round up, so a rectangle ending one pixel into a tile
    // still includes that tile.
    const int tx0 = r.left / TileSize, tx1 = (r.right + TileSize - 1) / TileSize;
    const int ty0 = r.top / TileSize, ty1 = (r.bottom + TileSize - 1) / TileSize;
    for (int ty = ty0; ty < ty1; ++ty)
        for (int tx = tx0; tx < tx1; ++tx) {
            const int slot = ty * mask.tilesX() + tx;
            const IRect tile(tx * TileSize, ty * TileSize, (tx + 1) * TileSize, (ty + 1) * TileSize);
            const IRect part = tile.intersected(r);
            if (mask.isTileUniform(slot)) {
                float v = 0.0f;
                mask.tileValue(slot, &v);
                // The flag is true when the clipped rectangle covers the full tile. A callback
                // that returns false sends the tile on to the sample loop below, which changes
                // just the covered part.
                if (uniform(slot, tile.contains(part) && part == tile, v))
                    continue;
            }
            DataChannel::TileReadWrite w(&mask, slot, 0);
            float* data = w.dataAs<float>();
            for (int y = part.top; y < part.bottom; ++y) {
                float* row = data + size_t(y - tile.top) * TileSize;
                for (int x = part.left; x < part.right; ++x)
                    sample(row[x - tile.left]);
            }
        }
}

void requireFloat(const DataChannel& mask)
{
    // walkTiles reads tile data as float without looking at the type, so the public mask functions
    // check it first.
    if (mask.type() != DataStorage::ChannelType_Float)
        throw std::invalid_argument("the effect mask must hold float samples");
}

} // namespace

int SpreadChokeRadius(int size, int percent)
{
    // 50 percent of 25 is 12.5 and gives 13; the negative branch mirrors this, so -12.5 gives -13.
    const float e = float(percent) / 100.0f * float(size);
    return int(e >= 0.0f ? e + 0.5f : e - 0.5f);
}

bool SpreadChokeBlur(int size, int spread, int choke, RectRegion& area, DataChannel& mask, const int* cancel)
{
    if (spread > 0 && choke > 0)
        return false;
    requireFloat(mask);
    // With neither share positive k is not above 0, so the hardening and morphology are skipped
    // and the blur takes the whole size.
    const int k = SpreadChokeRadius(size, spread > 0 ? spread : choke);
    const long long rest = (long long)size - k;
    if (k > 0) {
        for (const IRect& r : area)
            walkTiles(
                mask, r,
                [&](int slot, bool, float v) {
                    // A uniform tile is replaced as a whole, even when the
                    // rectangle covers only a part of it.
                    const float hard = v == 0.0f ? 0.0f : 1.0f;
                    mask.setTileValue(slot, hard == 0.0f ? nullptr : &hard);
                    return true;
                },
                [](float& s) { s = s == 0.0f ? 0.0f : 1.0f; });
        if (Detail::IsCancelled(cancel))
            return false;
        // A share above 100 percent makes rest negative; the clamp then adds no margin. Otherwise
        // the margin lets the morphology also cover surroundings the blur draws from.
        const int grow = int(std::clamp<long long>(rest, 0, 1 << 20));
        const RectRegion grown = ExpandRegion(area, grow, grow);
        if (spread > 0)
            DilateCircle(k, mask, mask, grown, nullptr);
        else
            ErodeCircle(k, mask, mask, grown, nullptr);
        if (Detail::IsCancelled(cancel))
            return false;
    }
    // At 100 percent the radius uses up the size, and the mask keeps its hard edge.
    if (rest <= 0)
        return true;
    // Size 25 with a spread of 50 leaves rest = 12 and a sigma of 4.8; a rest of 1 would give 0.4
    // and is raised to 1.
    const float sigma = std::max(1.0f, float(rest) / 2.5f);
    const float sigmas[2] = {sigma, sigma};
    const IRect bounds = area.bounds();
    if (!bounds.isEmpty())
        DataStorage::gaussianBlur<float>(mask, mask, sigmas, bounds, IRect(0, 0, mask.width(), mask.height()),
                                         nullptr, true);
    return !Detail::IsCancelled(cancel);
}

void RemapGlowRange(const RectRegion& region, DataChannel& mask, float low, float high)
{
    requireFloat(mask);
    const auto map = [low, high](float v) {
        // Testing low first also covers low == high: values up to low give 0, larger ones give 1,
        // and the division by zero is not reached. With low 0.2 and high 0.6, a value of 0.5 maps
        // to about 0.75.
        if (v <= low)
            return 0.0f;
        if (v >= high)
            return 1.0f;
        return (v - low) / (high - low);
    };
    // Rectangles of a region do not overlap, so each value is mapped once.
    for (const IRect& r : region)
        walkTiles(
            mask, r,
            [&](int slot, bool whole, float v) {
                // Replacing a partly covered tile as a whole would also change samples outside the
                // region, so it is left to the sample loop.
                if (!whole)
                    return false;
                const float m = map(v);
                mask.setTileValue(slot, m == 0.0f ? nullptr : &m);
                return true;
            },
            [&](float& s) { s = map(s); });
}

void InvertMask(const RectRegion& region, DataChannel& mask)
{
    requireFloat(mask);
    for (const IRect& r : region)
        walkTiles(
            mask, r,
            [&](int slot, bool whole, float v) {
                if (!whole)
                    return false;
                const float m = 1.0f - v;
                // A result of zero is passed as nullptr, as in the other passes; a fully opaque
                // tile ends up this way.
                mask.setTileValue(slot, m == 0.0f ? nullptr : &m);
                return true;
            },
            [](float& s) { s = 1.0f - s; });
}

} // namespace Ilvex::Document
