/*
 * Scales a rectangle of one channel into a rectangle of another with bilinear or bicubic
 * interpolation. Both public functions go through resample, which checks the types and extents and
 * picks the sample type; the typed function then computes one coordinate table per axis and hands
 * walkTiles a function that fills a single tile. walkTiles goes over the destination tiles, reads
 * the source block each one needs and takes care of uniform areas, progress and cancellation.
 * Destination samples whose source position lies outside the source channel are left as they are.
 */
#include "datastorage/ResampleFilters.h"

#include "datastorage/ChannelOps.h"
#include "datastorage/DataChannel.h"
#include "datastorage/ProcessingSamples.h"
#include "datastorage/Progress.h"

#include <algorithm>
#include <climits>
#include <type_traits>
#include <vector>

namespace Ilvex::DataStorage {

namespace {

// Edge length of a channel tile in samples. It is also the row stride inside the opened tile, so
// it has to agree with the tile layout of DataChannel.
constexpr int kTile = 64;

// Whole part and fraction of a table position; positions left of the first
// source centre are pulled onto it, so nothing reaches before the rectangle.
inline float tablePosition(int i, float scale)
{
    // Maps sample centres to sample centres. Halving (scale 2) puts output 0 at 0.5, midway
    // between sources 0 and 1; doubling (scale 0.5) gives -0.25 for output 0, which becomes 0.
    const float p = (float(i) + 0.5f) * scale - 0.5f;
    return 0.0f < p ? p : 0.0f;
}

// One entry per destination column or row, relative to the start of the source rectangle. Scaling
// 2 samples to 4 gives the positions 0, 0.25, 0.75 and 1.25; the last has index 1 and fraction
// 0.25 and is marked as edge, because its second tap would be sample 2.
std::vector<LinearTap> linearTable(int count, int srcExtent)
{
    std::vector<LinearTap> table(static_cast<size_t>(count));
    const float scale = float(srcExtent) / float(count);
    const int64_t last = int64_t(srcExtent) - 1;
    for (int i = 0; i < count; ++i) {
        const float p = tablePosition(i, scale);
        LinearTap& t = table[size_t(i)];
        t.index = truncToInt32(p);
        t.frac = p - float(t.index);
        t.edge = t.index >= last || t.index < 0;
    }
    return table;
}

// Cubic convolution kernel with a = -0.75; the two forms are written so that
// single-precision evaluation is reproducible term by term.
inline float cubicInner(float x) // 0 <= x < 1
{
    // Gives 1 at x = 0 and 0 at x = 1, so a position exactly on a sample returns that sample; at
    // 0.5 it is 0.59375.
    return (((x * 1.25f) + 0.75f) + (-3.0f)) * x * x + 1.0f;
}

// Continues the inner part: 0 at both ends and negative in between, for example -0.09375 at 1.5.
// These negative weights sharpen edges and can push a sum out of the sample range.
inline float cubicOuter(float x) // 1 <= x <= 2
{
    return ((((x + (-5.0f)) * (-0.75f)) * x) + (-6.0f)) * x + 3.0f;
}

// The four weights belong to the samples index - 1 to index + 2, at distances t + 1, t, 1 - t and
// 2 - t. For t = 0.5 they are -0.09375, 0.59375, 0.59375 and -0.09375, which add up to 1, so flat
// areas keep their value.
std::vector<CubicTap> cubicTable(int count, int srcExtent)
{
    std::vector<CubicTap> table(static_cast<size_t>(count));
    const float scale = float(srcExtent) / float(count);
    // From this index on, the tap at index + 2 falls behind the last sample.
    const int64_t lastInner = int64_t(srcExtent) - 2;
    for (int i = 0; i < count; ++i) {
        const float p = tablePosition(i, scale);
        CubicTap& c = table[size_t(i)];
        c.index = truncToInt32(p);
        const float t = p - float(c.index);
        c.weight[0] = cubicOuter(t + 1.0f);
        c.weight[1] = cubicInner(t);
        c.weight[2] = cubicInner(1.0f - t);
        c.weight[3] = cubicOuter(2.0f - t);
        c.edge = c.index < 1 || c.index >= lastInner;
    }
    return table;
}

// Takes 64 bits because callers pass sums of rectangle offsets and table indices; the result lies
// between two ints and fits again.
inline int clampInt(int64_t v, int lo, int hi)
{
    return int(v < lo ? lo : (v > hi ? hi : v));
}

// Result of the float arithmetic to an integer or float sample: integers are
// rounded half away from zero and clamped to their range, floats clamped to
// 0 ... 1.
template <class T>
inline T storeSample(float sum)
{
    if constexpr (std::is_same_v<T, float>) {
        return sum < 0.0f ? 0.0f : (sum > 1.0f ? 1.0f : sum);
    } else {
        // truncToInt32 cuts towards zero, so half is added away from zero first: 99.5 becomes 100.
        // A bicubic overshoot of 270.3 ends at 255 for 8 bits, and -3.2 at 0.
        const int v = truncToInt32(sum < 0.0f ? sum - 0.5f : sum + 0.5f);
        constexpr int hi = std::is_same_v<T, uint8_t> ? 255 : 65535;
        return T(v < 0 ? 0 : (v > hi ? hi : v));
    }
}

// Double channels are computed in double but carry single precision out.
inline double storeDouble(float r)
{
    return double(r < 0.0f ? 0.0f : (r > 1.0f ? 1.0f : r));
}

// Progress in samples; a total beyond int range is counted in coarser units
// so that the counts stay exact.
class SampleSteps {
public:
    SampleSteps(ProgressData* p, int64_t total) : p_(p)
    {
        if (!p_)
            return;
        // A total of 5,000,000,000 needs a shift of 2, which gives 1,250,000,000 steps.
        while ((total >> shift_) > INT_MAX)
            ++shift_;
        p_->setTotal(int(total >> shift_));
    }
    void advance(int64_t n)
    {
        if (!p_)
            return;
        // The step is the difference of two shifted running totals, not the shifted `n`, so
        // remainders are not lost. With a shift of 2, two advances by 6 report 1 and 2 steps,
        // together 12 >> 2 = 3.
        const int64_t before = done_ >> shift_;
        done_ += n;
        const int64_t d = (done_ >> shift_) - before;
        if (d > 0)
            p_->step(int(d));
    }

private:
    ProgressData* p_;
    int shift_ = 0;
    int64_t done_ = 0;
};

// What the tile functions need of the call.
struct Frame {
    IRect dstRect;
    IRect srcRect;
    // The source rectangle clipped to the channel. srcRect itself stays unclipped, because the
    // scale and the table positions refer to the whole rectangle.
    IRect Sc;
    int srcW;
    int srcH;
};

// The destination tile walk shared by both kernels: per tile part A, the
// source rectangle S(A); a uniform S is filled without interpolation,
// otherwise the block S + margin (clipped) is read and handed to tileFn with
// the destination tile opened for writing.
template <class T, class TileFn>
bool walkTiles(DataChannel& dst, const DataChannel& src, const Frame& f, ProgressData* progress, int margin,
               TileFn&& tileFn)
{
    // Only the visible part is written, while the mapping below uses the full rectangles, so
    // clipping does not shift the picture.
    const IRect Dc = f.dstRect.clippedTo(dst.width(), dst.height());
    const IRect srcBounds(0, 0, src.width(), src.height());

    ProgressStage stage(progress);
    const int64_t dcCount = Dc.isEmpty() ? 0 : int64_t(Dc.width()) * Dc.height();
    SampleSteps steps(progress, dcCount);
    if (Dc.isEmpty())
        return true;

    // 64-bit so that offset x extent cannot overflow.
    const int64_t W = f.dstRect.width(), H = f.dstRect.height();
    const int64_t w = f.srcRect.width(), h = f.srcRect.height();

    DataChannel::TileReadWrite out(&dst, -1, 0);
    std::vector<T> block;
    // Room for one sample of the largest type, a double.
    alignas(8) unsigned char value[8];

    // Tile range with an exclusive end: columns 70 to 130 touch tiles 1 and 2, as tx0 is 70 / 64 =
    // 1 and tx1 is (130 + 63) / 64 = 3.
    const int tx0 = Dc.left / kTile, tx1 = std::max(tx0 + 1, (Dc.right + kTile - 1) / kTile);
    const int ty0 = Dc.top / kTile, ty1 = std::max(ty0 + 1, (Dc.bottom + kTile - 1) / kTile);
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = tx0; tx < tx1; ++tx) {
            const IRect A = IRect(tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile).intersected(Dc);
            if (A.isEmpty())
                continue;
            // Left and top are rounded down, right and bottom up, so S covers every source sample
            // the part maps to. With a destination 100 wide, a source 50 wide and A from 64 to
            // 100, S runs from 32 to (5000 + 99) / 100 = 50.
            const IRect S(int(f.srcRect.left + ((A.left - f.dstRect.left) * w) / W),
                          int(f.srcRect.top + ((A.top - f.dstRect.top) * h) / H),
                          int(f.srcRect.left + ((A.right - f.dstRect.left) * w + W - 1) / W),
                          int(f.srcRect.top + ((A.bottom - f.dstRect.top) * h + H - 1) / H));
            // If S misses the channel completely, the destination keeps its samples, but the area
            // still counts as progress.
            if (!S.intersected(srcBounds).isEmpty()) {
                // Only S is tested, not the margin: a uniform S gives exactly
                // its value.
                if (srcBounds.contains(S) && src.isUniform(S, value)) {
                    fillRect(dst, A, value);
                } else {
                    // Clipping can leave the block smaller than the reach of the kernel; the tile
                    // functions clamp their indices into it, which repeats the border samples.
                    const IRect B =
                        IRect(S.left - margin, S.top - margin, S.right + margin, S.bottom + margin).intersected(
                            srcBounds);
                    // The buffer only grows and is reused from tile to tile. Rows are packed to
                    // the width of B, so the tile functions step by that width.
                    const size_t need = size_t(B.width()) * size_t(B.height());
                    if (block.size() < need)
                        block.resize(need);
                    getData(src, B, block.data(), unsigned(B.width() * sizeof(T)));
                    out.switchTo(ty * dst.tilesX() + tx);
                    tileFn(out.dataAs<T>(), tx * kTile, ty * kTile, A, B, block.data());
                    out.release();
                }
            }
            // Tiles finished before a cancellation stay written.
            if (isCancelled(progress))
                return false;
            steps.advance(int64_t(A.width()) * A.height());
        }
    }
    return true;
}

template <class T>
bool bilinearTyped(DataChannel& dst, const DataChannel& src, const Frame& f, ProgressData* progress)
{
    const std::vector<LinearTap> cols = linearTable(f.dstRect.width(), f.srcRect.width());
    const std::vector<LinearTap> rows = linearTable(f.dstRect.height(), f.srcRect.height());

    auto tile = [&](T* out, int tileX, int tileY, const IRect& A, const IRect& B, const T* blk) {
        const int bw = B.width(), bh = B.height();
        const int n = A.width();
        // Source columns and weights are the same for every row of the tile, so they are worked
        // out once, before the row loop.
        int c0[kTile], c1[kTile];
        float fx[kTile], gx[kTile];
        bool use[kTile];
        bool allUsed = true;
        for (int i = 0; i < n; ++i) {
            const LinearTap& c = cols[size_t(A.left + i - f.dstRect.left)];
            const int64_t s0 = int64_t(f.srcRect.left) + c.index;
            // A column counts when at least one of its two taps lies in the clipped source. With
            // s0 = -1 and Sc.left = 0 the second tap is sample 0, and the first is clamped to the
            // same sample.
            use[i] = s0 + 1 >= f.Sc.left && s0 < f.Sc.right;
            allUsed = allUsed && use[i];
            c0[i] = clampInt(s0 - B.left, 0, bw - 1);
            c1[i] = clampInt(s0 + 1 - B.left, 0, bw - 1);
            fx[i] = c.frac;
            gx[i] = 1.0f - c.frac;
        }
        for (int y = A.top; y < A.bottom; ++y) {
            const LinearTap& r = rows[size_t(y - f.dstRect.top)];
            const int64_t r0 = int64_t(f.srcRect.top) + r.index;
            // Rows whose first tap lies outside the clipped source are skipped and keep the
            // destination's samples.
            if (r0 < f.Sc.top || r0 >= f.Sc.bottom)
                continue;
            const T* row0 = blk + size_t(clampInt(r0 - B.top, 0, bh - 1)) * bw;
            const T* row1 = blk + size_t(clampInt(r0 + 1 - B.top, 0, bh - 1)) * bw;
            const float fy = r.frac, gy = 1.0f - r.frac;
            // The tile is addressed from its own origin, while y and A are in channel coordinates.
            T* o = out + (y - tileY) * kTile + (A.left - tileX);
            for (int i = 0; i < n; ++i) {
                if (!allUsed && !use[i])
                    continue;
                // The four weights add up to 1. Fractions of 0.25 across and 0.5 down give 0.375,
                // 0.125, 0.375 and 0.125.
                const float w00 = gy * gx[i], w01 = gy * fx[i], w10 = fy * gx[i], w11 = fy * fx[i];
                if constexpr (std::is_same_v<T, double>) {
                    // The brackets fix the order of the additions here and in the float branch;
                    // another order could change the last bits of the result.
                    const double sum = ((row0[c0[i]] * double(w00) + row0[c1[i]] * double(w01)) +
                                        row1[c0[i]] * double(w10)) +
                                       row1[c1[i]] * double(w11);
                    o[i] = storeDouble(float(sum));
                } else {
                    const float sum = ((float(row0[c0[i]]) * w00 + float(row0[c1[i]]) * w01) +
                                       float(row1[c0[i]]) * w10) +
                                      float(row1[c1[i]]) * w11;
                    o[i] = storeSample<T>(sum);
                }
            }
        }
    };
    // A margin of 1 suffices, because the second tap lies one sample past the first.
    return walkTiles<T>(dst, src, f, progress, 1, tile);
}

template <class T>
bool bicubicTyped(DataChannel& dst, const DataChannel& src, const Frame& f, ProgressData* progress)
{
    const std::vector<CubicTap> cols = cubicTable(f.dstRect.width(), f.srcRect.width());
    const std::vector<CubicTap> rows = cubicTable(f.dstRect.height(), f.srcRect.height());

    auto tile = [&](T* out, int tileX, int tileY, const IRect& A, const IRect& B, const T* blk) {
        const int bw = B.width(), bh = B.height();
        const int n = A.width();
        // Per destination column the four block columns of the taps, clamped
        // to the channel (border samples repeat) and, as a guard, to the block.
        int cx[kTile][4];
        bool use[kTile];
        for (int i = 0; i < n; ++i) {
            const CubicTap& c = cols[size_t(A.left + i - f.dstRect.left)];
            const int64_t sx = int64_t(f.srcRect.left) + c.index;
            // Decided by the base sample alone; the outer taps may lie outside the source
            // rectangle, and they then read the neighbouring samples of the channel.
            use[i] = sx >= f.Sc.left && sx < f.Sc.right;
            for (int k = 0; k < 4; ++k)
                cx[i][k] = clampInt(clampInt(sx - 1 + k, 0, f.srcW - 1) - int64_t(B.left), 0, bw - 1);
        }
        for (int y = A.top; y < A.bottom; ++y) {
            const CubicTap& r = rows[size_t(y - f.dstRect.top)];
            const int64_t sy = int64_t(f.srcRect.top) + r.index;
            if (sy < f.Sc.top || sy >= f.Sc.bottom)
                continue;
            // Start of the four source rows in the block, clamped the same way as the columns.
            const T* rp[4];
            for (int k = 0; k < 4; ++k)
                rp[k] = blk + size_t(clampInt(clampInt(sy - 1 + k, 0, f.srcH - 1) - int64_t(B.top), 0, bh - 1)) * bw;
            T* o = out + (y - tileY) * kTile + (A.left - tileX);
            for (int i = 0; i < n; ++i) {
                if (!use[i])
                    continue;
                const float* cw = cols[size_t(A.left + i - f.dstRect.left)].weight;
                const int* ci = cx[i];
                if constexpr (std::is_same_v<T, double>) {
                    // Accumulator rounded to single precision after every
                    // addition.
                    float acc = 0.0f;
                    for (int j = 0; j < 4; ++j) {
                        const double rw = r.weight[j];
                        for (int k = 0; k < 4; ++k)
                            acc = float(double(acc) + (rp[j][ci[k]] * double(cw[k])) * rw);
                    }
                    o[i] = storeDouble(acc);
                } else {
                    // Adds up sixteen products row by row. Column weight first, then row weight:
                    // the order is part of the reproducible result.
                    float acc = 0.0f;
                    for (int j = 0; j < 4; ++j) {
                        const float rw = r.weight[j];
                        for (int k = 0; k < 4; ++k)
                            acc = acc + (float(rp[j][ci[k]]) * cw[k]) * rw;
                    }
                    o[i] = storeSample<T>(acc);
                }
            }
        }
    };
    // The taps reach one sample before and two after the base sample, hence a margin of 2.
    return walkTiles<T>(dst, src, f, progress, 2, tile);
}

enum class Filter { Bilinear, Bicubic };

template <Filter K, class T>
bool runTyped(DataChannel& dst, const DataChannel& src, const Frame& f, ProgressData* progress)
{
    if constexpr (K == Filter::Bilinear)
        return bilinearTyped<T>(dst, src, f, progress);
    else
        return bicubicTyped<T>(dst, src, f, progress);
}

template <Filter K>
bool resample(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
              ProgressData* progress)
{
    // Rejected calls return false before anything is written or any progress is reported.
    const int type = src.type();
    if (!isBuiltinType(type))
        return false;
    // Samples are written in the source's type; a destination of another
    // element layout would be written past its tiles.
    if (dst.type() != type)
        return false;
    // A negative destination extent cannot size the coordinate tables.
    if (dstRect.width() < 0 || dstRect.height() < 0)
        return false;

    const Frame f{dstRect, srcRect, srcRect.clippedTo(src.width(), src.height()), src.width(), src.height()};
    switch (type) {
    case ChannelType_UInt8:
        return runTyped<K, uint8_t>(dst, src, f, progress);
    case ChannelType_UInt16:
        return runTyped<K, uint16_t>(dst, src, f, progress);
    case ChannelType_Float:
        return runTyped<K, float>(dst, src, f, progress);
    // The type has passed isBuiltinType, so what remains after the three cases is handled as
    // double.
    default:
        return runTyped<K, double>(dst, src, f, progress);
    }
}

} // namespace

// Returns false for unsuitable types, a negative destination extent or a cancelled run; a
// destination rectangle wholly outside the channel is a success that writes nothing.
bool resampleBilinear(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                      ProgressData* progress)
{
    return resample<Filter::Bilinear>(dst, src, dstRect, srcRect, progress);
}

// Same contract as resampleBilinear, but each result draws on 4 x 4 source samples instead of 2 x
// 2.
bool resampleBicubic(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                     ProgressData* progress)
{
    return resample<Filter::Bicubic>(dst, src, dstRect, srcRect, progress);
}

} // namespace Ilvex::DataStorage
