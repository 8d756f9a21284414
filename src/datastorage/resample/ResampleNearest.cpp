#include "datastorage/resample/Resample.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace Ilvex::DataStorage {

namespace {

constexpr int TileSide = 64;

// Rounds half away from zero in single precision. Positions that have no
// int (huge or NaN, from degenerate rectangles) come back as INT64_MIN, which
// lies outside every channel.
inline int64_t roundHalfAway(float t)
{
    const float r = t >= 0.0f ? t + 0.5f : t - 0.5f;
    if (!(r > -2147483648.0f && r < 2147483648.0f))
        return INT64_MIN;
    return int64_t(int(r));
}

// The source index of destination offset i (from the rectangle's start) for
// a scale factor s: the centre of sample i mapped into the source, rounded.
inline int64_t mapNearest(int64_t i, float s, int srcStart)
{
    const float u = (float(i) + 0.5f) * s - 0.5f;
    const int64_t r = roundHalfAway(u);
    return r == INT64_MIN ? INT64_MIN : r + srcStart;
}

// Samples are moved raw; T is an unsigned integer of the element size.
template <class T>
bool resampleTyped(DataChannel& dst, const DataChannel& src, const IRect& dstRect,
                   const IRect& srcRect, ProgressData* progress)
{
    const IRect dc = dstRect.clippedTo(dst.width(), dst.height());
    const IRect sc = srcRect.clippedTo(src.width(), src.height());

    ProgressStage stage(progress);
    if (progress) {
        const int64_t n = dc.isEmpty() ? 0 : int64_t(dc.width()) * dc.height();
        progress->setTotal(int(std::min<int64_t>(n, INT_MAX)));
    }
    if (dc.isEmpty() || sc.isEmpty())
        return true;

    const float sx = float(srcRect.width()) / float(dstRect.width());
    const float sy = float(srcRect.height()) / float(dstRect.height());

    DataChannel::TileReadWrite out(&dst, -1, 1);
    DataChannel::TileReadOnly in(src);

    const int tx0 = dc.left / TileSide, tx1 = std::max(tx0 + 1, (dc.right + TileSide - 1) / TileSide);
    const int ty0 = dc.top / TileSide, ty1 = std::max(ty0 + 1, (dc.bottom + TileSide - 1) / TileSide);
    int64_t cols[TileSide];
    int64_t rows[TileSide];
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = tx0; tx < tx1; ++tx) {
            const IRect a = IRect(tx * TileSide, ty * TileSide, tx * TileSide + TileSide,
                                  ty * TileSide + TileSide)
                                .intersected(dc);
            if (a.isEmpty())
                continue;
            const int nx = a.width(), ny = a.height();
            for (int i = 0; i < nx; ++i)
                cols[i] = mapNearest(int64_t(a.left + i) - dstRect.left, sx, srcRect.left);
            for (int j = 0; j < ny; ++j)
                rows[j] = mapNearest(int64_t(a.top + j) - dstRect.top, sy, srcRect.top);

            // The mapping is monotonic, so the first and last entries bound
            // the source samples this part reads.
            const bool colsInside = cols[0] >= sc.left && cols[nx - 1] < sc.right;
            const bool rowsInside = rows[0] >= sc.top && rows[ny - 1] < sc.bottom;
            const bool touches = rows[ny - 1] >= sc.top && rows[0] < sc.bottom
                && cols[nx - 1] >= sc.left && cols[0] < sc.right;
            T value;
            if (!touches) {
                // Every sample of the part maps outside the source: unchanged.
            } else if (colsInside && rowsInside
                && src.isUniform(IRect(int(cols[0]), int(rows[0]), int(cols[nx - 1]) + 1,
                                       int(rows[ny - 1]) + 1),
                                 &value)) {
                // Uniform source: fill without mapping, so whole tiles become
                // shared uniform tiles again.
                fillRect(dst, a, &value);
            } else {
                out.switchTo(ty * dst.tilesX() + tx);
                T* dstTile = out.dataAs<T>();
                for (int j = 0; j < ny; ++j) {
                    const int64_t y = rows[j];
                    if (y < sc.top || y >= sc.bottom)
                        continue;
                    T* orow = dstTile + ((a.top + j) % TileSide) * TileSide + a.left % TileSide;
                    const int srcTileRow = int(y) / TileSide;
                    const int srcRowOff = (int(y) % TileSide) * TileSide;
                    if (colsInside && cols[0] / TileSide == cols[nx - 1] / TileSide) {
                        // The whole row lies in one source tile.
                        const int slot = srcTileRow * src.tilesX() + int(cols[0]) / TileSide;
                        if (in.tileNum() != slot)
                            in.switchTo(slot);
                        const T* srow = in.dataAs<T>() + srcRowOff;
                        for (int i = 0; i < nx; ++i)
                            orow[i] = srow[cols[i] % TileSide];
                        continue;
                    }
                    for (int i = 0; i < nx; ++i) {
                        const int64_t x = cols[i];
                        if (x < sc.left || x >= sc.right)
                            continue;
                        const int slot = srcTileRow * src.tilesX() + int(x) / TileSide;
                        if (in.tileNum() != slot)
                            in.switchTo(slot);
                        orow[i] = in.dataAs<T>()[srcRowOff + x % TileSide];
                    }
                }
            }
            if (progress) {
                if (isCancelled(progress))
                    return false;
                progress->step(nx * ny);
            }
        }
    }
    return true;
}

} // namespace

long long nearestSourceIndex(long long i, int dstLength, int srcStart, int srcLength)
{
    // The scale as resampleTyped works it out, so that both agree bit for bit.
    const float s = float(srcLength) / float(dstLength);
    return mapNearest(int64_t(i), s, srcStart);
}

bool resampleNearest(DataChannel& dst, const DataChannel& src, const IRect& dstRect,
                     const IRect& srcRect, ProgressData* progress)
{
    if (!isBuiltinType(src.type()) || dst.type() != src.type())
        return false;
    switch (src.type()) {
    case ChannelType_UInt8:
        return resampleTyped<uint8_t>(dst, src, dstRect, srcRect, progress);
    case ChannelType_UInt16:
        return resampleTyped<uint16_t>(dst, src, dstRect, srcRect, progress);
    case ChannelType_Float:
        return resampleTyped<uint32_t>(dst, src, dstRect, srcRect, progress);
    case ChannelType_Double:
        return resampleTyped<uint64_t>(dst, src, dstRect, srcRect, progress);
    }
    return false;
}

} // namespace Ilvex::DataStorage
