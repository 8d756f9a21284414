/*
 * Turns a channel of samples into lit relief: it thresholds the samples, measures signed distances
 * to the resulting contour, differentiates them as a height field and lights the slopes.
 * RenderEmboss drives the work: WorkingOf fixes the numbers, then each block runs through
 * EmbossSignedDistance, SmoothedGradient and Shade, in that order because each step reads the
 * buffers filled by the one before. Highlight and shadow collect in two channels of a pooled
 * scratch plane, A and B. Soften blurs both once all blocks are in, and EmbossComposer merges them
 * into colours and one alpha. Buffers come from the pool by name and are fetched again for every
 * block, so nothing in them carries over as a result. A cancel flag is polled by row, by block and
 * between the late stages.
 */
#include "document/effects/EmbossKernel.h"

#include "document/effects/BaseEmboss.h"
#include "document/effects/EffectPipeline.h"
#include "document/effects/MergeChangeRegions.h"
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
#include <cstring>
#include <type_traits>
#include <vector>

namespace Ilvex::Document {

namespace {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorage::TileSize;
using Pool = DataStorage::tBufferMgr<PixelPlane>;

constexpr double DegreesToRadians = 0.017453292519943295;
constexpr int BlockSide = 1024;
// Size of the smooth and slope arrays; EmbossSmoothingTaps fills up to this many entries without
// knowing how long the caller's arrays are, so every array passed to it needs at least this
// length.
constexpr int MaxTaps = 13;

// The sample value that stands for full coverage. Types other than the two integer ones are taken
// as floating point on 0 to 1.
template <class T>
constexpr float FullScale()
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return 255.0f;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return 65535.0f;
    else
        return 1.0f;
}

// Picks the pool call that matches T. Callers pass the count in samples, not bytes, and test the
// result for null before using it.
template <class T>
T* SampleBuffer(Pool& pool, const char* name, size_t count)
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return pool.GetBuffer(QString::fromLatin1(name), count, true);
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return pool.GetWordBuffer(QString::fromLatin1(name), count, true);
    else
        return pool.GetFloatBuffer(QString::fromLatin1(name), count, true);
}

float* FloatBuffer(Pool& pool, const char* name, size_t count)
{
    return pool.GetFloatBuffer(QString::fromLatin1(name), count, true);
}

// Truncation after adding half away from zero, so 2.5 gives 3 and -2.5 gives -3.
int RoundAway(float v)
{
    return int(v < 0.0f ? std::trunc(v - 0.5f) : std::trunc(v + 0.5f));
}

IRect ClipTo(const IRect& r, const IRect& extent)
{
    return r.isEmpty() ? r : r.intersected(extent);
}

// Lowers squared distances from the contour point along one ray
// (one of the steps 0) or one quadrant, from next to (x0, y0) to (x1, y1).
// Edge pixels (class 2) stop a ray; in a quadrant they end the column or the
// row on the side of the diagonal they lie.
// The contour point is given relative to the start pixel (px, py the
// crossing offsets): distances then come out the same wherever the work
// window lies, so a partial render equals a whole one.
void TraceContourDistance(float* dist, const std::uint8_t* cls, int x0, int y0, int stride, int x1, int y1, float px,
                          float py, float limit)
{
    // Squared distance from pixel (x, y) to the contour point. The start pixel is subtracted
    // first, so only small offsets enter the float arithmetic and the window position cannot
    // change the rounding.
    const auto squared = [&](int x, int y) {
        const float dx = px - float(x - x0), dy = py - float(y - y0);
        return dx * dx + dy * dy;
    };
    const int sx = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0);
    const int sy = y1 > y0 ? 1 : (y1 < y0 ? -1 : 0);
    // Start and end coincide: only the edge pixel itself is measured. EmbossSignedDistance makes
    // this call for each edge pixel between its rays.
    if (sx == 0 && sy == 0) {
        float& d = dist[size_t(y0) * stride + x0];
        d = std::min(d, squared(x0, y0));
        return;
    }
    // A ray along one axis. It begins one step out, since the start pixel is measured by its own
    // call, and returns at an edge pixel without writing to it.
    if (sx == 0 || sy == 0) {
        for (int x = x0 + sx, y = y0 + sy;; x += sx, y += sy) {
            const size_t i = size_t(y) * stride + x;
            if (cls[i] == 2)
                return;
            const float d2 = squared(x, y);
            if (d2 < dist[i])
                dist[i] = d2;
            if (d2 > limit || (x == x1 && y == y1))
                return;
        }
    }
    // Both bounds shrink while the quadrant is walked. k and j count columns and rows from the
    // start, so comparing them tells on which side of the diagonal an edge pixel lies.
    int lastCol = x1, lastRow = y1;
    for (int k = 0, x = x0 + sx; sx > 0 ? x <= lastCol : x >= lastCol; ++k, x += sx)
        for (int j = 0, y = y0 + sy; sy > 0 ? y <= lastRow : y >= lastRow; ++j, y += sy) {
            const size_t i = size_t(y) * stride + x;
            const float d2 = squared(x, y);
            // An edge pixel at k = 3, j = 1 makes its column the last one but leaves the rows
            // alone; at k = 1, j = 3 its row becomes the last for this and all later columns. On
            // the diagonal both bounds close. Unlike on a ray, the edge pixel still gets its
            // distance below.
            if (cls[i] == 2) {
                if (k >= j)
                    lastCol = x;
                if (k <= j)
                    lastRow = y;
            }
            if (d2 < dist[i])
                dist[i] = d2;
            // Distances only grow further along the column, and dist starts at limit, so no later
            // row here could be lowered. The next column is still tried.
            if (d2 > limit)
                break;
        }
}

// The working values of a record.
struct Working {
    int s0, m, b, r, position, walk, taps;
    float s, limit, t, kz, gradient, highlightOpacity, shadowOpacity;
    EmbossLight light;
};

template <class T>
Working WorkingOf(const EmbossParams& p)
{
    Working w{};
    // The record may come from code rather than from the settings reader:
    // hold every value to its panel range so the arithmetic stays finite.
    w.s0 = std::clamp(p.Size, BaseEmboss::SizeRange.min, BaseEmboss::SizeRange.max);
    w.m = std::clamp(p.Smooth, BaseEmboss::SmoothRange.min, BaseEmboss::SmoothRange.max);
    w.b = EmbossSofteningRadius(w.m);
    w.r = EmbossReach(w.s0, w.m);
    float smooth[MaxTaps], slope[MaxTaps];
    // Only the number of taps is kept here, for the window margin in RenderEmboss;
    // SmoothedGradient computes the values again from the same b, so the two agree.
    w.taps = EmbossSmoothingTaps(w.b, smooth, slope);
    // The position is not clamped. RenderEmboss tests it and renders nothing but zeros for a value
    // outside 0 to 2.
    w.position = p.Position;
    w.s = EmbossHalfWidth(w.s0, w.position);
    w.walk = EmbossWalkRadius(w.s);
    w.limit = w.s * w.s;
    const int border = std::clamp(p.Border, BaseEmboss::BorderRange.min, BaseEmboss::BorderRange.max);
    // Border is a percentage of full scale: 50 gives 127.5 for 8-bit samples, so 128 lies at or
    // above the threshold and 127 below it.
    w.t = float(border * 0.01 * double(FullScale<T>()));
    const int depth = std::clamp(p.Depth, BaseEmboss::DepthRange.min, BaseEmboss::DepthRange.max);
    // Scales the z part of the surface normal. Depth 100 gives 0.1; a larger depth flattens z
    // further, which makes the same slope look steeper to the light.
    w.kz = float(1.0 / (depth * 0.1));
    w.light = EmbossLightOf(p.Angle, std::clamp(p.Altitude, BaseEmboss::AltitudeRange.min, BaseEmboss::AltitudeRange.max));
    w.gradient = 1.0f / float(w.b);
    w.highlightOpacity = float(std::clamp(p.HighlightOpacity, 0, 100) * 0.01);
    w.shadowOpacity = float(std::clamp(p.ShadowOpacity, 0, 100) * 0.01);
    return w;
}

// x and y derivatives of the smoothed signed distance v (w x h window) over
// blk (window coordinates) into dx and dy.
void SmoothedGradient(int b, int w, int h, const float* v, float* dx, float* dy, const RectRegion& blk, Pool& pool)
{
    float K[MaxTaps], D[MaxTaps];
    const int n = EmbossSmoothingTaps(b, K, D);
    const size_t count = size_t(w) * size_t(h);
    // These two names differ from Float_buf to Float_buf3, which RenderEmboss is still using for
    // v, dx and dy during this call.
    float* Y = FloatBuffer(pool, "Float_buf4", count);
    float* X = FloatBuffer(pool, "Float_buf5", count);
    if (!Y || !X)
        return;
    float G = 0.0f;
    for (int j = 1; j < n; ++j)
        G += K[j];
    // The taps hold one half of a symmetric kernel, so all but the centre count twice in the sum
    // that normalises the smoothing.
    G = K[0] + 2.0f * G;
    const auto at = [w](int x, int y) { return size_t(y) * size_t(w) + size_t(x); };
    const IRect window(0, 0, w, h);
    // The second pass reads up to n - 1 pixels beyond blk, so the smoothed values must exist there
    // too.
    const RectRegion rs = ExpandRegion(blk, n, n).intersected(window);
    for (const IRect& r : rs)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                float sy = K[0] * v[at(x, y)], sx = K[0] * v[at(x, y)];
                for (int j = 1; j < n; ++j) {
                    sy += K[j] * (v[at(x, std::max(0, y - j))] + v[at(x, std::min(h - 1, y + j))]);
                    sx += K[j] * (v[at(std::max(0, x - j), y)] + v[at(std::min(w - 1, x + j), y)]);
                }
                Y[at(x, y)] = sy / G;
                X[at(x, y)] = sx / G;
            }
    for (const IRect& r : blk)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                float gx = 0.0f, gy = 0.0f;
                for (int j = 1; j < n; ++j) {
                    // D is negative for j > 0, so left minus right yields a positive gx where v
                    // rises to the right. With D = -0.5 and values 1 and 3, the term is -0.5 * (1
                    // - 3) = 1.
                    gx += D[j] * (Y[at(std::max(0, x - j), y)] - Y[at(std::min(w - 1, x + j), y)]);
                    gy += D[j] * (X[at(x, std::max(0, y - j))] - X[at(x, std::min(h - 1, y + j))]);
                }
                dx[at(x, y)] = gx;
                dy[at(x, y)] = gy;
            }
}

// The highlight and shadow of every pixel of blk (window coordinates).
template <class T>
bool Shade(const Working& k, int w, const std::uint8_t* cls, const float* dist, const float* ddx, const float* ddy,
           const RectRegion& blk, T* high, T* low, const int* cancel)
{
    for (const IRect& r : blk)
        for (int y = r.top; y < r.bottom; ++y) {
            if (Detail::IsCancelled(cancel))
                return false;
            for (int x = r.left; x < r.right; ++x) {
                const size_t i = size_t(y) * size_t(w) + size_t(x);
                // The sign only repeats the class, so the band tests use the magnitude. A pixel no
                // contour reached still holds s and fails a < s.
                const float a = std::fabs(dist[i]);
                const bool inside = cls[i] != 0;
                float f = -1.0f;
                // Full weight inside the band with a fade over its last pixel: for s = 5, a = 3
                // gives 1 and a = 4.3 gives 0.7.
                const auto band = [&] {
                    f = 1.0f;
                    if (a > k.s - 1.0f)
                        f = std::max(0.0f, k.s - a);
                };
                // Positions 0 and 2 share this branch because the classes were already swapped for
                // 2. The relief lies on the class 1 and 2 side, and the first pixel across the
                // contour fades out by 1 - a to soften the edge.
                if (k.position == 0 || k.position == 2) {
                    if (inside && a < k.s)
                        band();
                    else if (!inside && a < 1.0f)
                        f = std::max(0.0f, 1.0f - a);
                } else if (k.position == 1 && a < k.s) {
                    band();
                }
                // Zeros go in first so that both early exits below leave the pixel without
                // highlight or shadow.
                high[i] = T(0);
                low[i] = T(0);
                if (f < 0.0f)
                    continue;
                const float gx = ddx[i] * k.gradient, gy = ddy[i] * k.gradient;
                const float g2 = gx * gx + gy * gy;
                // The normal is built with unit length before z is scaled; a slope above 1 would
                // put a negative number under the square root.
                if (g2 > 1.0f)
                    continue;
                const float nz = std::sqrt(1.0f - g2) * k.kz;
                // Cosine between the scaled normal and the light. On flat ground the slopes are 0
                // and nz cancels out, so the result is light.z: 0.5 at an altitude of 30 degrees,
                // whatever the depth.
                const float shade =
                    (nz * k.light.z + gx * k.light.x + gy * k.light.y) / std::sqrt(nz * nz + g2);
                // At most one of the two is above zero, since negative shades are cut to 0. Only
                // the blur in Soften can make highlight and shadow overlap.
                high[i] = EmbossShadeValue<T>(shade, f);
                low[i] = EmbossShadeValue<T>(-shade, f);
            }
        }
    return true;
}

// The final softening of one channel over box: a Gaussian of sigma m / 3
// with taps out to 3 sigma, run as fixed sums per pixel so that a partial
// render gives exactly the values of a whole one (running box sums would
// round differently depending on where they start). The plane's border
// repeats its last row and column; integer results are rounded and
// limited to the sample range.
template <class T>
void Soften(DataChannel& channel, const IRect& box, const IRect& plane, int m, Pool& pool)
{
    // m must be above 0, because sigma divides below; RenderEmboss skips the call otherwise. For m
    // = 3 sigma is 1 and the raw taps are 1, 0.607, 0.135 and 0.011, with a sum of 2.506, so the
    // centre tap becomes 0.399.
    const int radius = m;
    const float sigma = float(m) / 3.0f;
    std::vector<float> taps(size_t(radius) + 1);
    float sum = 0.0f;
    for (int j = 0; j <= radius; ++j) {
        taps[size_t(j)] = std::exp(-float(j * j) / (2.0f * sigma * sigma));
        sum += j == 0 ? taps[0] : 2.0f * taps[size_t(j)];
    }
    for (float& t : taps)
        t /= sum;
    // Taps can leave ext only where the plane cut it, so the index limits below take effect only
    // at the plane's border.
    const IRect ext = ClipTo(GrowRect(box, radius), plane);
    const int w = ext.width(), h = ext.height();
    const size_t count = size_t(w) * size_t(h);
    T* raw = SampleBuffer<T>(pool, "Blur_buf", count);
    float* rows = FloatBuffer(pool, "Blur_buf2", count);
    if (!raw || !rows)
        return;
    DataStorage::getData(channel, ext, raw, unsigned(size_t(w) * sizeof(T)));
    const auto at = [w](int x, int y) { return size_t(y) * size_t(w) + size_t(x); };
    const int top = box.top - ext.top, bottom = box.bottom - ext.top;
    const int left = box.left - ext.left, right = box.right - ext.left;
    // Vertical pass: only the rows of box, but every column of ext, as the horizontal pass reads
    // the columns beside box.
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < w; ++x) {
            float v = taps[0] * float(raw[at(x, y)]);
            for (int j = 1; j <= radius; ++j)
                v += taps[size_t(j)] * (float(raw[at(x, std::max(0, y - j))]) + float(raw[at(x, std::min(h - 1, y + j))]));
            rows[at(x, y)] = v;
        }
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            float v = taps[0] * rows[at(x, y)];
            for (int j = 1; j <= radius; ++j)
                v += taps[size_t(j)] * (rows[at(std::max(0, x - j), y)] + rows[at(std::min(w - 1, x + j), y)]);
            // raw can take the result in place, because this pass reads only from rows.
            if constexpr (std::is_floating_point_v<T>)
                raw[at(x, y)] = v;
            else
                raw[at(x, y)] = T(std::clamp(std::lround(v), 0L, long(FullScale<T>())));
        }
    DataStorage::setData(channel, box, raw + at(left, top), unsigned(size_t(w) * sizeof(T)));
}

// Highlight where H exceeds S, shadow elsewhere: the alpha into H, the
// colour into the destination's colour channels.
template <class T>
class EmbossComposer {
public:
    // Converts both colours to the destination's channels, type and profile once, ahead of the
    // pixel loops. channels_, high_ and low_ stay parallel: a channel that cannot be had for
    // writing is left out of all three.
    EmbossComposer(PixelPlane& destination, DataChannel& h, const DataChannel& s, const EmbossParams& p,
                   const Working& k)
        : h_(h), s_(s), highOpacity_(k.highlightOpacity), lowOpacity_(k.shadowOpacity)
    {
        const std::uint32_t colours = destination.channelMask(ColorChannelsMask);
        const DataStorage::PixelFormat format(colours, DataStorage::channelTypeOf<T>());
        T high[DataStorage::PixelFormat::MaxEntries] = {};
        T low[DataStorage::PixelFormat::MaxEntries] = {};
        p.HighlightColor.ToPixel(format, destination.profile(), high, DataStorage::sXFormOptions());
        p.ShadowColor.ToPixel(format, destination.profile(), low, DataStorage::sXFormOptions());
        for (int i = 0; i < format.count(); ++i)
            if (DataChannel* c = destination.channelForWrite(format.entry(i).id)) {
                channels_.push_back(c);
                high_.push_back(high[i]);
                low_.push_back(low[i]);
            }
    }

    // The scratch plane may be larger than the destination (the pool keeps
    // the largest plane it made): tiles are numbered in each separately.
    void Process(const IRect& rect)
    {
        IRect r = rect.intersected(IRect(0, 0, h_.width(), h_.height()));
        if (!channels_.empty())
            r = r.intersected(IRect(0, 0, channels_.front()->width(), channels_.front()->height()));
        if (r.isEmpty())
            return;
        for (int ty = r.top / TileSize; ty < (r.bottom + TileSize - 1) / TileSize; ++ty)
            for (int tx = r.left / TileSize; tx < (r.right + TileSize - 1) / TileSize; ++tx) {
                const IRect tile(tx * TileSize, ty * TileSize, (tx + 1) * TileSize, (ty + 1) * TileSize);
                const int slot = ty * h_.tilesX() + tx;
                const int out = channels_.empty() ? 0 : ty * channels_.front()->tilesX() + tx;
                // The shortcut sets a whole tile, so it is taken only when the tile lies fully
                // inside r. Tiles cut by the rect or the plane go pixel by pixel, which keeps
                // their other pixels as they were.
                if (tile.intersected(r) == tile && h_.isTileUniform(slot) && s_.isTileUniform(slot))
                    Uniform(slot, out);
                else
                    Pixels(slot, out, tile, tile.intersected(r));
            }
    }

private:
    // The difference of the two decides, scaled by the winner's opacity: h = 200, v = 40 at 0.75
    // gives 120. A tie counts as shadow with alpha 0. Integer results are cut, not rounded.
    T Alpha(T h, T v, bool& highlight) const
    {
        highlight = h > v;
        if constexpr (std::is_floating_point_v<T>)
            return highlight ? (h - v) * highOpacity_ : (v - h) * lowOpacity_;
        else
            return highlight ? T(float(h - v) * highOpacity_) : T(float(v - h) * lowOpacity_);
    }

    void Uniform(int slot, int out)
    {
        T h = T(0), v = T(0);
        h_.tileValue(slot, &h);
        s_.tileValue(slot, &v);
        bool highlight = false;
        const T a = Alpha(h, v, highlight);
        for (size_t c = 0; c < channels_.size(); ++c) {
            const T value = highlight ? high_[c] : low_[c];
            channels_[c]->setTileValue(out, &value);
        }
        h_.setTileValue(slot, &a);
    }

    // tile sets the origin for indexing, with rows TileSize samples apart, and part is what gets
    // written.
    void Pixels(int slot, int out, const IRect& tile, const IRect& part)
    {
        const bool sUniform = s_.isTileUniform(slot);
        T sValue = T(0);
        if (sUniform)
            s_.tileValue(slot, &sValue);
        DataChannel::TileReadOnly sRead(&s_, slot);
        // A null sv makes the loop use the single sValue in place of tile data.
        const T* sv = sUniform ? nullptr : sRead.dataAs<T>();
        DataChannel::TileReadWrite hWrite(&h_, slot, 0);
        T* hv = hWrite.dataAs<T>();
        std::vector<DataChannel::TileReadWrite> writes;
        // Reserving up front keeps the tile accessors from being relocated as the vector grows.
        writes.reserve(channels_.size());
        for (DataChannel* c : channels_)
            writes.emplace_back(c, out, 0);
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x) {
                const size_t i = size_t(y - tile.top) * TileSize + size_t(x - tile.left);
                bool highlight = false;
                const T a = Alpha(hv[i], sv ? sv[i] : sValue, highlight);
                hv[i] = a;
                for (size_t c = 0; c < writes.size(); ++c)
                    writes[c].dataAs<T>()[i] = highlight ? high_[c] : low_[c];
            }
    }

    // Holds the highlight on entry and the final alpha after Process; RenderEmboss copies it out
    // from there.
    DataChannel& h_;
    const DataChannel& s_;
    float highOpacity_, lowOpacity_;
    std::vector<DataChannel*> channels_;
    std::vector<T> high_, low_;
};

} // namespace

int EmbossSofteningRadius(int smooth)
{
    return std::min(std::max(smooth, 2), 15);
}

// Size 10 with Smooth 5 gives 10 + 5 + 5 + 1 = 21; with Smooth 0 the softening radius is still 2,
// which gives 13. Both inputs are limited before the sum, so it cannot overflow, and the result
// stays within 0 to 2^24.
int EmbossReach(long long size, long long smooth)
{
    const long long b = std::min(std::max(smooth, 2LL), 15LL);
    const long long r = std::clamp(size, -(1LL << 30), 1LL << 30) + std::clamp(smooth, -(1LL << 30), 1LL << 30) + b + 1;
    return int(std::clamp(r, 0LL, 1LL << 24));
}

// Size 4 gives 4, or 2.5 when centred, for which EmbossWalkRadius returns 3.
float EmbossHalfWidth(int size, int position)
{
    return position == 1 ? float(size + 1) * 0.5f : float(size);
}

int EmbossWalkRadius(float halfWidth)
{
    return RoundAway(halfWidth);
}

// Altitude 90 points straight at the viewer with z = 1. Angle 120 at altitude 30 gives about
// (0.43, 0.75, 0.5).
EmbossLight EmbossLightOf(int angle, int altitude)
{
    const double a = double(angle) * DegreesToRadians;
    const double e = double(90 - altitude) * DegreesToRadians;
    return EmbossLight{float(-std::cos(a) * std::sin(e)), float(std::sin(a) * std::sin(e)), float(std::cos(e))};
}

// Sigma is b / 3, so b must be positive. Tables end at the first smooth tap below 1e-5: b = 2 uses
// 4 taps, while b = 15 is still well above that at the thirteenth and is cut there. The slope
// entries are negative, and SmoothedGradient relies on that sign.
int EmbossSmoothingTaps(int b, float* smooth, float* slope)
{
    const float sigma = float(b) / 3.0f;
    const float twoSigma2 = 2.0f * sigma * sigma;
    const auto g = [&](float t) { return std::exp(-(t * t) / twoSigma2); };
    for (int i = 0; i < MaxTaps; ++i) {
        const float fi = float(i);
        smooth[i] = (g(fi) + g(fi + 0.5f) + g(fi - 0.5f)) / 3.0f;
        slope[i] = -fi * g(fi) / (sigma * sigma);
        if (smooth[i] < 1e-5f)
            return i;
    }
    return MaxTaps;
}

template <class T>
T EmbossShadeValue(float shade, float f)
{
    if constexpr (std::is_floating_point_v<T>) {
        return std::min(1.0f, std::max(0.0f, shade) * f);
    } else {
        // Cut, not rounded: a shade of 0.5 at f = 1 is 127.5 in 8 bits and gives 127.
        const float v = std::max(0.0f, shade * FullScale<T>()) * f;
        return T(std::min(FullScale<T>(), std::trunc(v)));
    }
}

// Four passes: classify, mark edges, spread distances from each edge pixel, then take roots and
// signs. cls and dist must each hold w * h entries, and on a cancel they are left partly done.
template <class T>
bool EmbossSignedDistance(const T* data, int w, int h, float t, int position, float s, int walk, std::uint8_t* cls,
                          float* dist, const int* cancel)
{
    const size_t stride = size_t(w);
    const auto at = [stride](int x, int y) { return size_t(y) * stride + size_t(x); };
    // Samples beyond the window count as 0, which is below the threshold. That means outside for
    // positions 0 and 1, so a shape cut by the window gets an edge there, but inside for position
    // 2.
    const std::uint8_t beyond = position == 2 ? 1 : 0;
    const float limit = s * s;
    for (int y = 0; y < h; ++y) {
        if (Detail::IsCancelled(cancel))
            return false;
        for (int x = 0; x < w; ++x) {
            const float v = float(data[at(x, y)]);
            cls[at(x, y)] = position == 2 ? (v < t ? 1 : 0) : (v >= t ? 1 : 0);
            // Starting at the limit caps every distance at s, which leaves a level plateau beyond
            // the band.
            dist[at(x, y)] = limit;
        }
    }
    const auto classAt = [&](int x, int y) -> std::uint8_t {
        return (x < 0 || y < 0 || x >= w || y >= h) ? beyond : cls[at(x, y)];
    };
    for (int y = 0; y < h; ++y) {
        if (Detail::IsCancelled(cancel))
            return false;
        for (int x = 0; x < w; ++x)
            if (cls[at(x, y)] == 1 &&
                (classAt(x - 1, y) == 0 || classAt(x + 1, y) == 0 || classAt(x, y - 1) == 0 || classAt(x, y + 1) == 0))
                cls[at(x, y)] = 2;
    }
    const auto sampleAt = [&](int x, int y) {
        return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : float(data[at(x, y)]);
    };
    // How far along one axis the contour lies between a pixel and the
    // neighbour on the other side of the threshold.
    const auto crossing = [&](float v, int xa, int ya, int xb, int yb) {
        const bool aIn = classAt(xa, ya) != 0, bIn = classAt(xb, yb) != 0;
        if (aIn && !bIn)
            return (v - t) / (v - sampleAt(xb, yb));
        if (bIn && !aIn)
            return -(v - t) / (v - sampleAt(xa, ya));
        return 0.0f;
    };
    const auto isEdge = [&](int x, int y) { return classAt(x, y) == 2; };
    // Beyond the window counts as an edge here, so a quadrant that would start outside is not
    // walked.
    const auto diagonalEdge = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h || cls[at(x, y)] == 2; };
    const auto inWindow = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };
    for (int y = 0; y < h; ++y) {
        if (Detail::IsCancelled(cancel))
            return false;
        for (int x = 0; x < w; ++x) {
            if (cls[at(x, y)] != 2)
                continue;
            const float v = float(data[at(x, y)]);
            float dx = crossing(v, x - 1, y, x + 1, y);
            float dy = crossing(v, x, y - 1, x, y + 1);
            // With crossings on both axes, the nearest point is the foot of the perpendicular on
            // the line through them: 0.5 and 0.5 give (0.25, 0.25). If one offset is 0 the formula
            // would yield (0, 0) and lose the other, so that case keeps the plain offsets.
            if (std::fabs(dx) > 1e-6f && std::fabs(dy) > 1e-6f) {
                const float n = dx * dx + dy * dy;
                const float fx = dx * dy * dy / n, fy = dx * dx * dy / n;
                dx = fx;
                dy = fy;
            }
            const int xl = std::max(x - walk, 0), xr = std::min(x + walk, w - 1);
            const int yu = std::max(y - walk, 0), yd = std::min(y + walk, h - 1);
            const auto ray = [&](int nx, int ny, int ex, int ey) {
                if (inWindow(nx, ny) && !isEdge(nx, ny))
                    TraceContourDistance(dist, cls, x, y, w, ex, ey, dx, dy, limit);
            };
            // A quadrant is skipped if either side neighbour or the diagonal one is an edge pixel,
            // as that pixel starts its own walk.
            const auto quadrant = [&](int sx, int sy, int ex, int ey) {
                if (!isEdge(x + sx, y) && !isEdge(x, y + sy) && !diagonalEdge(x + sx, y + sy))
                    TraceContourDistance(dist, cls, x, y, w, ex, ey, dx, dy, limit);
            };
            quadrant(-1, -1, xl, yu);
            ray(x, y - 1, x, yu);
            quadrant(1, -1, xr, yu);
            ray(x - 1, y, xl, y);
            TraceContourDistance(dist, cls, x, y, w, x, y, dx, dy, limit);
            ray(x + 1, y, xr, y);
            quadrant(-1, 1, xl, yd);
            ray(x, y + 1, x, yd);
            quadrant(1, 1, xr, yd);
        }
    }
    for (int y = 0; y < h; ++y) {
        if (Detail::IsCancelled(cancel))
            return false;
        for (int x = 0; x < w; ++x) {
            float d = std::sqrt(dist[at(x, y)]);
            // Distances below one pixel are drawn in towards the contour: 0.5 becomes 0.4, while 1
            // and above stay as they are.
            if (d < 1.0f)
                d = 0.8f * d;
            dist[at(x, y)] = cls[at(x, y)] == 0 ? -d : d;
        }
    }
    return true;
}

template <class T>
void RenderEmboss(const RectRegion& changed, IRect& rect, const DataChannel& source, PixelPlane& destination,
                  const EmbossParams& record, const int* cancel, Pool& pool)
{
    // rect is widened before the first return, so the caller gets the grown rect even when nothing
    // changed.
    const Working k = WorkingOf<T>(record);
    const IRect plane(0, 0, source.width(), source.height());
    rect = ClipTo(GrowRect(rect, k.r), plane);
    if (changed.isEmpty())
        return;
    const RectRegion reach = ExpandRegion(changed, k.r, k.r);
    // Three regions nest here: r1 is what gets written to the destination, r2 adds the pixels the
    // blur reads around it, and box is the bounding rect that is split into blocks.
    const RectRegion r1 = reach.intersected(rect);
    if (r1.isEmpty())
        return;
    // The final softening reads Smooth pixels around R1 (3 sigma).
    const int margin = k.m;
    const RectRegion r2 = ExpandRegion(r1, margin, margin).intersected(plane);
    const IRect box = r2.bounds();
    if (box.isEmpty())
        return;

    const std::uint32_t pair = channelBit(ChannelId_A) | channelBit(ChannelId_B);
    PixelPlane* scratch =
        pool.GetPlane(QStringLiteral("tmp_pp"), DataStorage::channelTypeOf<T>(), source.size(), pair, false);
    DataChannel* hPlane = scratch ? scratch->channelForWrite(ChannelId_A) : nullptr;
    DataChannel* sPlane = scratch ? scratch->channelForWrite(ChannelId_B) : nullptr;
    if (!hPlane || !sPlane)
        return;
    // What the final softening reads around the box starts as zeros, not as
    // whatever an earlier render left in the pool.
    const IRect support = ClipTo(GrowRect(box, std::int64_t(margin) + 1), plane);
    DataStorage::fillRect(*hPlane, support, nullptr);
    DataStorage::fillRect(*sPlane, support, nullptr);

    // Splits a length into equal blocks of at most BlockSide: 1500 becomes two of 750, not 1024
    // and 476. The length must be above 0, which the test on box ensures.
    const auto blocks = [](int length) {
        const int n = (length + BlockSide - 1) / BlockSide;
        return (length + n - 1) / n;
    };
    const int bw = blocks(box.width()), bh = blocks(box.height());
    for (int by = box.top; by < box.bottom; by += bh)
        for (int bx = box.left; bx < box.right; bx += bw) {
            if (Detail::IsCancelled(cancel))
                return;
            const RectRegion blk = r2.intersected(IRect(bx, by, bx + bw, by + bh));
            if (blk.isEmpty())
                continue;
            const IRect blkBox = blk.bounds();
            // The derivative smoothing reads up to its taps beyond blk, and
            // the window's border forms a contour of its own: a margin of the
            // taps plus Size keeps that contour out of every distance read.
            const IRect window =
                ClipTo(GrowRect(ClipTo(GrowRect(blkBox, std::max(k.b, k.taps)), plane), k.s0), plane);
            const int w = window.width(), h = window.height();
            const size_t count = size_t(w) * size_t(h);
            // data does double duty: it holds the source samples until the distances are done and
            // is then overwritten with the highlight. data2 takes the shadow.
            T* data = SampleBuffer<T>(pool, "Data_buf", count);
            T* data2 = SampleBuffer<T>(pool, "Data_buf2", count);
            std::uint8_t* cls = pool.GetBuffer(QStringLiteral("Mask_buf"), count, true);
            float* dist = FloatBuffer(pool, "Float_buf", count);
            float* ddx = FloatBuffer(pool, "Float_buf2", count);
            float* ddy = FloatBuffer(pool, "Float_buf3", count);
            if (!data || !data2 || !cls || !dist || !ddx || !ddy)
                return;
            // The same block in window coordinates, which SmoothedGradient and Shade index by.
            const RectRegion local = OffsetRegion(blk, IPoint(-window.left, -window.top));
            const bool known = k.position >= 0 && k.position <= 2;
            if (known) {
                DataStorage::getData(source, window, data, unsigned(size_t(w) * sizeof(T)));
                if (!EmbossSignedDistance<T>(data, w, h, k.t, k.position, k.s, k.walk, cls, dist, cancel))
                    return;
                SmoothedGradient(k.b, w, h, dist, ddx, ddy, local, pool);
            }
            // The rest of the block's box gets zeros rather than samples or
            // values of an earlier block.
            const IRect localBox = blkBox.translated(-window.left, -window.top);
            for (int y = localBox.top; y < localBox.bottom; ++y) {
                std::fill_n(data + size_t(y) * w + localBox.left, localBox.width(), T(0));
                std::fill_n(data2 + size_t(y) * w + localBox.left, localBox.width(), T(0));
            }
            if (known && !Shade<T>(k, w, cls, dist, ddx, ddy, local, data, data2, cancel))
                return;
            // The rows in the buffers are w samples apart while only blkBox is stored, hence the
            // offset to its first sample and the separate stride.
            const size_t first = size_t(localBox.top) * w + localBox.left;
            const unsigned stride = unsigned(size_t(w) * sizeof(T));
            DataStorage::setData(*hPlane, blkBox, data + first, stride);
            DataStorage::setData(*sPlane, blkBox, data2 + first, stride);
        }

    // Softening has to wait until every block is stored, since its taps cross block borders.
    if (k.m > 0) {
        Soften<T>(*hPlane, box, plane, k.m, pool);
        Soften<T>(*sPlane, box, plane, k.m, pool);
    }
    // Up to this point nothing has been written to the destination, so a cancel leaves it as it
    // was.
    if (Detail::IsCancelled(cancel))
        return;
    EmbossComposer<T> composer(destination, *hPlane, *sPlane, record, k);
    for (const IRect& r : r1)
        composer.Process(r);
    if (Detail::IsCancelled(cancel))
        return;
    // The alpha exists in hPlane only after the composer has run over r1, so this copy has to
    // follow it.
    if (DataChannel* alpha = destination.channelForWrite(ChannelId_Alpha))
        alpha->copyRegion(*hPlane, r1, IPoint(0, 0));
    // Covers the pixels the change reaches on the plane but that fall outside r1, which the
    // composer did not touch.
    EffectRender::ClearAlpha(destination, SubtractRegion(reach.intersected(plane), r1));
}

// The template bodies are visible only in this source file, so a sample type without a line below
// would fail to link in its callers.
#define ILVEX_EMBOSS_TYPE(T)                                                                                          \
    template bool EmbossSignedDistance<T>(const T*, int, int, float, int, float, int, std::uint8_t*, float*,         \
                                          const int*);                                                               \
    template T EmbossShadeValue<T>(float, float);                                                                    \
    template void RenderEmboss<T>(const RectRegion&, IRect&, const DataChannel&, PixelPlane&, const EmbossParams&,   \
                                  const int*, Pool&);

ILVEX_EMBOSS_TYPE(std::uint8_t)
ILVEX_EMBOSS_TYPE(std::uint16_t)
ILVEX_EMBOSS_TYPE(float)

#undef ILVEX_EMBOSS_TYPE

} // namespace Ilvex::Document
