#include "document/transform/TransformKernels.h"

#include "datastorage/channel/ChannelOps.h"
#include "datastorage/channel/DataChannel.h"
#include "datastorage/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Ilvex::Document {

namespace {


using DataStorage::DataChannel;
using DataStorage::TileMask;
using DataStorage::TileShift;
using DataStorage::TileSize;

template <class T>
constexpr DataStorage::ChannelType channelTypeOf()
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return DataStorage::ChannelType_UInt8;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return DataStorage::ChannelType_UInt16;
    else
        return DataStorage::ChannelType_Float;
}

// Whether m needs the divide by W (the same single-precision 1e-6 test as
// the path mapping, so affine matrices map without a division).
bool isProjective(const QTransform& m)
{
    const double eps = double(1e-6f);
    return std::fabs(m.m13()) > eps || std::fabs(m.m23()) > eps || std::fabs(m.m33() - 1.0) > eps;
}

struct ChannelPair {
    DataChannel* dst;
    const DataChannel* src; // null: the source has no such channel
};

// The source sample of every pixel of one destination tile part, -1 in sx
// for a centre that falls outside the source.
struct SampleMap {
    int sx[DataStorage::TileElements];
    int sy[DataStorage::TileElements];
};

// Maps the pixel centres of rectangle a (destination coordinates) into the
// source; returns how many land inside.
int mapPart(SampleMap& map, const IRect& a, const QTransform& m, bool projective, int srcW, int srcH)
{
    const double w = srcW, h = srcH;
    int inside = 0;
    int k = 0;
    for (int y = a.top; y < a.bottom; ++y) {
        const double cy = double(y) + 0.5;
        for (int x = a.left; x < a.right; ++x, ++k) {
            const double cx = double(x) + 0.5;
            double X = m.m11() * cx + m.m21() * cy + m.m31();
            double Y = m.m12() * cx + m.m22() * cy + m.m32();
            if (projective) {
                const double W = m.m13() * cx + m.m23() * cy + m.m33();
                // Behind the horizon (or on it) nothing of the source is seen.
                if (!(W > 0.0)) {
                    map.sx[k] = -1;
                    continue;
                }
                X /= W;
                Y /= W;
            }
            // Compared as doubles first: NaN and far values never reach the
            // conversion to int.
            if (X >= 0.0 && X < w && Y >= 0.0 && Y < h) {
                map.sx[k] = int(X);
                map.sy[k] = int(Y);
                ++inside;
            } else {
                map.sx[k] = -1;
            }
        }
    }
    return inside;
}

template <class T>
bool transformPlain(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst, const IRect& dstRect,
                    const QTransform& dstToSrc, DataStorage::ProgressData* progress, const T* fill)
{
    const IRect dc = dstRect.clippedTo(dst.width(), dst.height());
    DataStorage::ProgressStage stage(progress);
    const int tx0 = dc.isEmpty() ? 0 : dc.left >> TileShift;
    const int ty0 = dc.isEmpty() ? 0 : dc.top >> TileShift;
    const int tx1 = dc.isEmpty() ? 0 : ((dc.right - 1) >> TileShift) + 1;
    const int ty1 = dc.isEmpty() ? 0 : ((dc.bottom - 1) >> TileShift) + 1;
    if (progress)
        progress->setTotal(int(std::min<std::int64_t>(std::int64_t(tx1 - tx0) * (ty1 - ty0), INT_MAX)));
    if (dc.isEmpty())
        return !DataStorage::isCancelled(progress);

    constexpr DataStorage::ChannelType type = channelTypeOf<T>();
    std::vector<ChannelPair> pairs;
    const std::uint32_t ids = dst.channelMask();
    for (int id = 1; id < DataStorage::PixelPlane::MaxChannels; ++id) {
        if (!(ids & (1u << id)) || dst.channelType(Ilvex::ChannelId(id)) != type)
            continue;
        const DataChannel* s = src.channel(Ilvex::ChannelId(id));
        if (s && (s->type() != type || s->width() <= 0 || s->height() <= 0))
            s = nullptr;
        pairs.push_back({dst.channelForWrite(Ilvex::ChannelId(id)), s});
    }
    const T fillValue = fill ? *fill : T(0);
    const bool projective = isProjective(dstToSrc);

    std::vector<SampleMap> mapStore(1);
    SampleMap& map = mapStore.front();
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = tx0; tx < tx1; ++tx) {
            const IRect a =
                IRect(tx << TileShift, ty << TileShift, (tx + 1) << TileShift, (ty + 1) << TileShift).intersected(dc);
            const int inside = mapPart(map, a, dstToSrc, projective, src.width(), src.height());
            for (const ChannelPair& p : pairs) {
                if (!p.src || inside == 0) {
                    // Whole tiles stay shared uniform tiles this way.
                    DataStorage::fillRect(*p.dst, a, &fillValue);
                    continue;
                }
                DataChannel::TileReadWrite out(p.dst, ty * p.dst->tilesX() + tx, 1);
                DataChannel::TileReadOnly in(*p.src);
                const int tilesX = p.src->tilesX();
                T* block = out.dataAs<T>();
                int k = 0;
                for (int y = a.top; y < a.bottom; ++y) {
                    T* row = block + ((y & TileMask) << TileShift);
                    for (int x = a.left; x < a.right; ++x, ++k) {
                        const int sx = map.sx[k];
                        if (sx < 0) {
                            row[x & TileMask] = fillValue;
                            continue;
                        }
                        const int sy = map.sy[k];
                        const int slot = (sy >> TileShift) * tilesX + (sx >> TileShift);
                        if (in.tileNum() != slot)
                            in.switchTo(slot);
                        row[x & TileMask] = in.dataAs<T>()[((sy & TileMask) << TileShift) + (sx & TileMask)];
                    }
                }
            }
            if (progress) {
                progress->step();
                if (DataStorage::isCancelled(progress))
                    return false;
            }
        }
    }
    return true;
}

} // namespace

template <class T>
bool TransformNearest(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst, const IRect& dstRect,
                      const QTransform& dstToSrc, DataStorage::ProgressData* progress, const T* fill)
{
    return transformPlain<T>(src, dst, dstRect, dstToSrc, progress, fill);
}

template <class T>
bool TransformBilinear(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst, const IRect& dstRect,
                       const QTransform& dstToSrc, DataStorage::ProgressData* progress, const T* fill)
{
    return transformPlain<T>(src, dst, dstRect, dstToSrc, progress, fill);
}

template <class T>
bool TransformBicubic(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst, const IRect& dstRect,
                      const QTransform& dstToSrc, DataStorage::ProgressData* progress, const T* fill)
{
    return transformPlain<T>(src, dst, dstRect, dstToSrc, progress, fill);
}

#define ILVEX_TRANSFORM_KERNELS(T)                                                                                  \
    template bool TransformNearest<T>(const DataStorage::PixelPlane&, DataStorage::PixelPlane&, const IRect&,        \
                                      const QTransform&, DataStorage::ProgressData*, const T*);                      \
    template bool TransformBilinear<T>(const DataStorage::PixelPlane&, DataStorage::PixelPlane&, const IRect&,       \
                                       const QTransform&, DataStorage::ProgressData*, const T*);                     \
    template bool TransformBicubic<T>(const DataStorage::PixelPlane&, DataStorage::PixelPlane&, const IRect&,        \
                                      const QTransform&, DataStorage::ProgressData*, const T*);
ILVEX_TRANSFORM_KERNELS(std::uint8_t)
ILVEX_TRANSFORM_KERNELS(std::uint16_t)
ILVEX_TRANSFORM_KERNELS(float)
#undef ILVEX_TRANSFORM_KERNELS

} // namespace Ilvex::Document
