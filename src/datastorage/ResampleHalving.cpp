#include "datastorage/Resample.h"

#include "datastorage/DataChannel.h"
#include "datastorage/Progress.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Ilvex::DataStorage {

namespace {

constexpr int TileSide = 64;

// Smooth filter: integer means round halves up; the sums of 8-bit and 16-bit
// samples fit in 32 bits.
template <class T>
struct SmoothFilter {
    static T block(T s00, T s01, T s10, T s11)
    {
        if constexpr (std::is_integral_v<T>)
            return T((uint32_t(s00) + s01 + s10 + s11 + 2) >> 2);
        else
            return T((((s00 + s01) + s10) + s11) * T(0.25));
    }
    static T pair(T a, T b)
    {
        if constexpr (std::is_integral_v<T>)
            return T((uint32_t(a) + b + 1) >> 1);
        else
            return T((a + b) * T(0.5));
    }
};

// The selection key of a sample: its value truncated toward zero, low 32
// bits. Floating values that have no 64-bit integer (NaN, huge magnitudes)
// get a fixed key instead of an undefined conversion.
template <class T>
inline uint32_t sampleKey(T s)
{
    if constexpr (std::is_integral_v<T>) {
        return uint32_t(s);
    } else {
        const double v = double(s);
        if (std::isnan(v))
            return 0;
        if (v >= 9223372036854775807.0)
            return uint32_t(uint64_t(INT64_MAX));
        if (v <= -9223372036854775808.0)
            return uint32_t(uint64_t(INT64_MIN));
        return uint32_t(uint64_t(int64_t(v)));
    }
}

// Nearest filter: copies one sample; with keys below 65536 (every integer
// sample) this is the top-right of a block, the bottom or right of a pair.
template <class T>
struct NearestFilter {
    static T block(T s00, T s01, T s10, T s11)
    {
        const uint32_t k = sampleKey(s00) ^ sampleKey(s01) ^ sampleKey(s10) ^ sampleKey(s11);
        const T s[4] = {s00, s01, s10, s11};
        return s[((k >> 16) & 3) ^ 1];
    }
    static T pair(T a, T b)
    {
        const uint32_t k = sampleKey(a) ^ sampleKey(b);
        return (((k >> 16) & 1) ^ 1) ? b : a;
    }
};

// Reduces the part [x0, x1) x [y0, y1) of one source tile (sample pointer
// at the tile origin) into the destination tile. Each destination sample
// takes the samples of its 2 x 2 block that lie inside the part: a full
// block, a vertical pair (odd right edge), a horizontal pair (odd bottom
// edge) or a single corner sample, which is copied.
template <class T, class Filter>
void reducePart(T* dstTile, const T* srcTile, int x0, int y0, int x1, int y1)
{
    const int dx0 = x0 / 2, dx1 = (x1 + 1) / 2;
    const int dy0 = y0 / 2, dy1 = (y1 + 1) / 2;
    for (int dy = dy0; dy < dy1; ++dy) {
        const int ya = std::max(2 * dy, y0), yb = std::min(2 * dy + 2, y1);
        const T* r0 = srcTile + (ya % TileSide) * TileSide;
        const T* r1 = srcTile + ((yb - 1) % TileSide) * TileSide;
        T* out = dstTile + (dy % TileSide) * TileSide;
        const bool twoRows = yb - ya == 2;
        for (int dx = dx0; dx < dx1; ++dx) {
            const int xa = std::max(2 * dx, x0), xb = std::min(2 * dx + 2, x1);
            const int ca = xa % TileSide, cb = (xb - 1) % TileSide;
            T v;
            if (twoRows) {
                v = xb - xa == 2 ? Filter::block(r0[ca], r0[cb], r1[ca], r1[cb])
                                 : Filter::pair(r0[ca], r1[ca]);
            } else {
                v = xb - xa == 2 ? Filter::pair(r0[ca], r0[cb]) : r0[ca];
            }
            out[dx % TileSide] = v;
        }
    }
}

template <class T>
void fillPart(T* dstTile, const T& value, int x0, int y0, int x1, int y1)
{
    const int dx0 = (x0 / 2) % TileSide, n = (x1 + 1) / 2 - x0 / 2;
    for (int dy = y0 / 2; dy < (y1 + 1) / 2; ++dy) {
        T* out = dstTile + (dy % TileSide) * TileSide + dx0;
        if constexpr (sizeof(T) == 1)
            std::memset(out, int(value), size_t(n));
        else
            std::fill(out, out + n, value);
    }
}

template <class T, template <class> class Filter>
bool reduceBy2Typed(DataChannel& dst, const DataChannel& src, const IRect& srcRect,
                    ProgressData* progress)
{
    int tx0 = srcRect.left / TileSide, tx1 = (srcRect.right + TileSide - 1) / TileSide;
    int ty0 = srcRect.top / TileSide, ty1 = (srcRect.bottom + TileSide - 1) / TileSide;
    if (tx1 <= tx0)
        tx1 = tx0 + 1;
    if (ty1 <= ty0)
        ty1 = ty0 + 1;

    ProgressStage stage(progress);
    if (progress)
        progress->setTotal((tx1 - tx0) * (ty1 - ty0));

    DataChannel::TileReadWrite out(&dst, -1, 0);
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = tx0; tx < tx1; ++tx) {
            const int x0 = std::max(srcRect.left, TileSide * tx);
            const int x1 = std::min(srcRect.right, TileSide * tx + TileSide);
            const int y0 = std::max(srcRect.top, TileSide * ty);
            const int y1 = std::min(srcRect.bottom, TileSide * ty + TileSide);
            if (x0 < x1 && y0 < y1) {
                out.switchTo((ty / 2) * dst.tilesX() + tx / 2);
                T* dstTile = out.dataAs<T>();
                const int slot = ty * src.tilesX() + tx;
                if (src.isTileUniform(slot)) {
                    T value;
                    src.tileValue(slot, &value);
                    fillPart<T>(dstTile, value, x0, y0, x1, y1);
                } else {
                    DataChannel::TileReadOnly in(&src, slot);
                    reducePart<T, Filter<T>>(dstTile, in.dataAs<T>(), x0, y0, x1, y1);
                }
            }
            if (progress) {
                if (isCancelled(progress))
                    return false;
                progress->step();
            }
        }
    }
    return true;
}

template <template <class> class Filter>
bool reduceBy2(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
               ProgressData* progress)
{
    const IRect expected(srcRect.left / 2, srcRect.top / 2, (srcRect.right + 1) / 2,
                         (srcRect.bottom + 1) / 2);
    if (dstRect.left != expected.left || dstRect.top != expected.top
        || dstRect.right != expected.right || dstRect.bottom != expected.bottom)
        return false;
    if (!isBuiltinType(src.type()) || dst.type() != src.type())
        return false;
    // Rectangles reaching outside their channels would address tiles that
    // do not exist; callers clip first, anything else is refused unwritten.
    if (!srcRect.isEmpty()) {
        if (srcRect.left < 0 || srcRect.top < 0 || srcRect.right > src.width()
            || srcRect.bottom > src.height())
            return false;
        if (dstRect.right > dst.width() || dstRect.bottom > dst.height())
            return false;
    }
    switch (src.type()) {
    case ChannelType_UInt8:
        return reduceBy2Typed<uint8_t, Filter>(dst, src, srcRect, progress);
    case ChannelType_UInt16:
        return reduceBy2Typed<uint16_t, Filter>(dst, src, srcRect, progress);
    case ChannelType_Float:
        return reduceBy2Typed<float, Filter>(dst, src, srcRect, progress);
    case ChannelType_Double:
        return reduceBy2Typed<double, Filter>(dst, src, srcRect, progress);
    }
    return false;
}

} // namespace

bool reduceBy2Smooth(DataChannel& dst, const DataChannel& src, const IRect& dstRect,
                     const IRect& srcRect, ProgressData* progress)
{
    return reduceBy2<SmoothFilter>(dst, src, dstRect, srcRect, progress);
}

bool reduceBy2Nearest(DataChannel& dst, const DataChannel& src, const IRect& dstRect,
                      const IRect& srcRect, ProgressData* progress)
{
    return reduceBy2<NearestFilter>(dst, src, dstRect, srcRect, progress);
}

} // namespace Ilvex::DataStorage
