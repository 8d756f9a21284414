/*
 * Computes the band of a colour stroke from a layer's coverage and writes colour and band to the
 * output plane. RenderColorStroke grows the change, cuts the work into chunks and runs StrokeBand
 * on each with a margin around it. StrokeBand marks the edge pixels, spreads their distances
 * through PropagateEdgeDistance and turns the distances into band values. The bands gather in a
 * pooled scratch plane, which is blurred when Smooth asks for it and then copied to the output's
 * alpha. A set cancel flag ends the work early.
 */
#include "document/effects/ColorStrokeKernel.h"

#include "document/effects/ColorStroke.h"
#include "document/effects/EffectPipeline.h"
#include "document/effects/MergeChangeRegions.h"
#include "document/scene/nodes/BaseNode.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/blur/GaussianBlur.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <type_traits>

namespace Ilvex::Document {

namespace {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;

// Mask states. Stroked is the covered side of the threshold, or for an outer stroke the uncovered
// one. Edge is a stroked pixel with an unstroked direct neighbour, so tests for the stroked side
// compare with != Unstroked.
enum : std::uint8_t { Unstroked = 0, Stroked = 1, Edge = 2 };

int sign(int v)
{
    return (v > 0) - (v < 0);
}

// The squared distance of pixel (x, y) to the edge point of the edge pixel
// (ex, ey) at offset (dx, dy) from it. The integer steps are exact, so the
// value does not depend on where the buffer lies in the channel.
float squaredDistance(int x, int y, int ex, int ey, float dx, float dy)
{
    // A pixel 3 to the right of an edge pixel whose edge point lies at dx = 0.5 gives u = 2.5 and,
    // in the same row with dy = 0, 6.25.
    const float u = float(x - ex) - dx, v = float(y - ey) - dy;
    return u * u + v * v;
}

template <class T>
constexpr DataStorage::ChannelType TypeOf()
{
    // Any type but the two integer ones counts as float, here and in ScratchSamples.
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return DataStorage::ChannelType_UInt8;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return DataStorage::ChannelType_UInt16;
    else
        return DataStorage::ChannelType_Float;
}

// The threshold in the samples' scale: the integer product of Border and
// full scale (in 64 bits, so no stored Border overflows), then times 0.01.
template <class T>
float Threshold(int border)
{
    // Border 1 gives 2.55 at 8 bits, so a sample of 3 counts as covered and one of 2 does not.
    if constexpr (std::is_same_v<T, float>)
        return float(border) * 0.01f;
    else
        return float(std::int64_t(border) * std::int64_t(std::numeric_limits<T>::max())) * 0.01f;
}

// A band value c in 0..1 in the samples' scale, truncated.
template <class T>
T Stored(float c)
{
    // 0.5 is stored as 127 at 8 bits (from 127.5) and as 32767 at 16 bits; float samples keep the
    // value.
    if constexpr (std::is_same_v<T, float>)
        return c;
    else
        return T(c * float(std::numeric_limits<T>::max()));
}

// Nothing here frees the buffer, and RenderColorStroke turns a null result into std::bad_alloc.
template <class T>
T* ScratchSamples(LayerEffect::ScratchBuffers& pool, size_t count)
{
    const QString name = QStringLiteral("Data_buf");
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return pool.GetBuffer(name, count, true);
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return pool.GetWordBuffer(name, count, true);
    else
        return pool.GetFloatBuffer(name, count, true);
}

} // namespace

// How far the band extends from the edge, in pixels. A centred band spreads to both sides, so it
// reaches about half its width: Size 3 gives int(2.5) = 2 and Size 4 gives 3.
int StrokeReach(int size, int position)
{
    if (position != StrokePosition_Center)
        return size;
    return int((float(size) + 1.0f) * 0.5f + 0.5f);
}

// Twice the margin t = reach + Smooth + 1 of RenderColorStroke, which grows the change by t for
// the result and by t again for what the blur reads. Keep the two in step. Size 3, centred, with
// Smooth 0 gives 2 x 2 + 2 = 6.
std::int64_t StrokeGrowth(int size, int smooth, int position)
{
    return 2 * (std::int64_t(StrokeReach(size, position)) + smooth) + 2;
}

// Splits a length into the fewest pieces of at most 1024 and returns the piece length, rounded up:
// 1024 stays whole, 1025 gives 513, 3000 gives 1000. The chunk loops step by this value, so they
// need a length above 0.
std::int64_t StrokeChunkLength(std::int64_t length)
{
    if (length <= 0)
        return 0;
    const std::int64_t n = (length + 1023) / 1024;
    return (length + n - 1) / n;
}

// Lowers F to the distance from one edge pixel's edge point over the pixels between it and the
// target. The direction to the target picks the shape: the pixel itself, a straight run, or a
// quadrant. The target must lie inside the buffer, as no index is checked here.
void PropagateEdgeDistance(float* F, const std::uint8_t* mask, int column, int row, int width, int targetColumn,
                           int targetRow, float dx, float dy, float maxSq)
{
    const int rs = sign(targetRow - row), cs = sign(targetColumn - column);
    const auto at = [width](int x, int y) { return size_t(y) * size_t(width) + size_t(x); };
    if (rs == 0 && cs == 0) {
        float& f = F[at(column, row)];
        f = std::min(f, squaredDistance(column, row, column, row, dx, dy));
        return;
    }
    if (cs == 0 || rs == 0) {
        // One row or one column, the target included.
        int x = column + cs, y = row + rs;
        for (;;) {
            // Another edge pixel ends the run before it is written; the pixels behind it are left
            // to that pixel's own scans.
            const size_t i = at(x, y);
            if (mask[i] == Edge)
                return;
            const float d = squaredDistance(x, y, column, row, dx, dy);
            F[i] = std::min(F[i], d);
            if (d > maxSq || (x == targetColumn && y == targetRow))
                return;
            x += cs;
            y += rs;
        }
    }
    // A quadrant: the ends can only move closer to the start.
    int endColumn = targetColumn, endRow = targetRow;
    for (int x = column + cs, cx = 0; cs > 0 ? x <= endColumn : x >= endColumn; x += cs, ++cx)
        for (int y = row + rs, ry = 0; rs > 0 ? y <= endRow : y >= endRow; y += rs, ++ry) {
            const size_t i = at(x, y);
            if (mask[i] == Edge) {
                // An edge pixel hides what lies behind it along the axis on which it is farther
                // out. One found 3 columns and 1 row away (cx = 2, ry = 0) makes its column the
                // last one; one on the diagonal limits both column and row.
                if (ry <= cx)
                    endColumn = x;
                if (cx <= ry)
                    endRow = y;
            }
            const float d = squaredDistance(x, y, column, row, dx, dy);
            F[i] = std::min(F[i], d);
            // The column leads away from the start, so its remaining pixels are out of reach too;
            // the next column is still tried.
            if (d > maxSq)
                break;
        }
}

// Replaces the coverage in samples by the band, in four passes: classify against the threshold,
// mark the edge, spread distances from each edge pixel, and convert distances to band values. Each
// pass needs the one before it finished for the whole buffer. Returns false when cancelled, with
// the buffers left half worked.
template <class T>
bool StrokeBand(T* samples, std::uint8_t* mask, float* F, int width, int height, float thr, int reach, int position,
                const int* cancel)
{
    const bool outer = position == StrokePosition_Outer;
    const float maxSq = float(reach) * float(reach);
    const size_t w = size_t(width);
    const auto at = [w](int x, int y) { return size_t(y) * w + size_t(x); };
    // Beyond the buffer: uncovered, so unstroked unless the band is outside.
    const std::uint8_t outside = outer ? Stroked : Unstroked;
    const auto maskAt = [&](int x, int y, std::uint8_t beyond) {
        return x < 0 || y < 0 || x >= width || y >= height ? beyond : mask[at(x, y)];
    };
    const auto coverageAt = [&](int x, int y) {
        return x < 0 || y < 0 || x >= width || y >= height ? 0.0f : float(samples[at(x, y)]);
    };

    for (int y = 0; y < height; ++y) {
        if (Detail::IsCancelled(cancel))
            return false;
        for (int x = 0; x < width; ++x) {
            const float a = float(samples[at(x, y)]);
            mask[at(x, y)] = (outer ? a < thr : a >= thr) ? Stroked : Unstroked;
            // The squared reach stands for "no edge near": scans only lower F, so a pixel still at
            // maxSq gets no band at the end.
            F[at(x, y)] = maxSq;
        }
    }
    for (int y = 0; y < height; ++y) {
        if (Detail::IsCancelled(cancel))
            return false;
        for (int x = 0; x < width; ++x) {
            // Marking in place is possible because the test looks only for Unstroked neighbours,
            // and turning Stroked into Edge never changes that answer.
            std::uint8_t& m = mask[at(x, y)];
            if (m == Stroked &&
                (maskAt(x - 1, y, outside) == Unstroked || maskAt(x + 1, y, outside) == Unstroked ||
                 maskAt(x, y - 1, outside) == Unstroked || maskAt(x, y + 1, outside) == Unstroked))
                m = Edge;
        }
    }
    for (int y = 0; y < height; ++y) {
        if (Detail::IsCancelled(cancel))
            return false;
        for (int x = 0; x < width; ++x) {
            if (mask[at(x, y)] != Edge)
                continue;
            const float a = coverageAt(x, y);
            const std::uint8_t L = maskAt(x - 1, y, outside), R = maskAt(x + 1, y, outside);
            const std::uint8_t U = maskAt(x, y - 1, outside), D = maskAt(x, y + 1, outside);
            // The edge point is where coverage, taken as linear between two pixel centres, crosses
            // the threshold. With a threshold of 127.5, a = 255 and 0 to the right, dx = 127.5 /
            // 255 = 0.5; an outer stroke flips both signs and gets the same. An axis with both
            // neighbours unstroked keeps 0.
            float dx = 0.0f, dy = 0.0f;
            if (L != Unstroked && R == Unstroked)
                dx = (a - thr) / (a - coverageAt(x + 1, y));
            else if (R != Unstroked && L == Unstroked)
                dx = -(a - thr) / (a - coverageAt(x - 1, y));
            if (U != Unstroked && D == Unstroked)
                dy = (a - thr) / (a - coverageAt(x, y + 1));
            else if (D != Unstroked && U == Unstroked)
                dy = -(a - thr) / (a - coverageAt(x, y - 1));
            // With dx = dy = 0.5 the crossing line runs diagonally and its nearest point is (0.25,
            // 0.25). Offsets near 0 skip this, which also keeps the square root from being 0.
            if (std::fabs(dx) > 1e-6f && std::fabs(dy) > 1e-6f) {
                // The foot of the perpendicular on the line through (dx, 0)
                // and (0, dy).
                const float k = 1.0f / std::sqrt(dx * dx + dy * dy);
                const float u = dx * k;
                const float v = u * dy;
                dx = v * (k * dy);
                dy = u * v;
            }
            // Diagonal neighbours beyond the buffer count as Edge, so no quadrant is scanned past
            // its border. The straight scans test x and y instead.
            const std::uint8_t UL = maskAt(x - 1, y - 1, Edge), UR = maskAt(x + 1, y - 1, Edge);
            const std::uint8_t DL = maskAt(x - 1, y + 1, Edge), DR = maskAt(x + 1, y + 1, Edge);
            const int left = std::max(x - reach, 0), right = std::min(x + reach, width - 1);
            const int top = std::max(y - reach, 0), bottom = std::min(y + reach, height - 1);
            const auto scan = [&](int tx, int ty) { PropagateEdgeDistance(F, mask, x, y, width, tx, ty, dx, dy, maxSq); };
            if (L != Edge && U != Edge && UL != Edge)
                scan(left, top);
            if (y > 0 && U != Edge)
                scan(x, top);
            if (R != Edge && U != Edge && UR != Edge)
                scan(right, top);
            if (x > 0 && L != Edge)
                scan(left, y);
            // The pixel's own distance is set here because no scan from it writes to its own
            // position.
            F[at(x, y)] = std::min(F[at(x, y)], dx * dx + dy * dy);
            if (R != Edge && x < width - 1)
                scan(right, y);
            if (L != Edge && D != Edge && DL != Edge)
                scan(left, bottom);
            if (D != Edge && y < height - 1)
                scan(x, bottom);
            if (R != Edge && D != Edge && DR != Edge)
                scan(right, bottom);
        }
    }
    const float l = float(reach);
    const bool center = position == StrokePosition_Center;
    for (int y = 0; y < height; ++y) {
        if (Detail::IsCancelled(cancel))
            return false;
        for (int x = 0; x < width; ++x) {
            const size_t i = at(x, y);
            const float f = F[i];
            const float d = std::sqrt(f);
            // Full strength up to one pixel short of the reach, then a linear fall to 0: at reach
            // 3 a distance of 2 gives 1, 2.5 gives 0.5 and 3 gives 0.
            const float band = d <= l - 1.0f ? 1.0f : std::max(0.0f, l - d);
            float c = 0.0f;
            // A centred band covers both sides alike. Otherwise the unstroked side gets only a
            // soft rim less than a pixel wide, so a distance of 0.25 there gives 0.75.
            if (center || mask[i] != Unstroked)
                c = f < maxSq ? band : 0.0f;
            else if (f < 1.0f)
                c = std::max(0.0f, 1.0f - d);
            // The coverage may be overwritten only now, as the edge points of the pass before were
            // read from it.
            samples[i] = Stored<T>(c);
        }
    }
    return true;
}

// Works on three nested areas: s, the part of the output to write; W, the bounds of s grown by t,
// where the band is computed; and for each chunk of W a buffer grown by t again. Only the scratch
// plane is written until the band is complete, so a cancel before that leaves the output as it
// was.
template <class T>
void RenderColorStroke(const RectRegion& changed, IRect& rect, const DataChannel& coverage, PixelPlane& output,
                       const ColorStrokeParams& record, const int* cancel, LayerEffect::ScratchBuffers& pool)
{
    const int reach = StrokeReach(record.Size, record.Position);
    const std::int64_t t = std::int64_t(reach) + record.Smooth + 1;
    const IRect extent = EffectRender::ExtentOf(coverage);
    // The caller's rectangle is changed even when the change set is empty and nothing is drawn.
    rect = GrowRect(rect, t);
    if (!rect.isEmpty())
        rect = rect.intersected(extent);
    if (changed.isEmpty())
        return;
    // The cap keeps the margin within int, whatever lengths the record holds.
    const int margin = int(std::min<std::int64_t>(t, 1 << 24));
    const RectRegion grown = ExpandRegion(changed, margin, margin);
    const RectRegion s = grown.intersected(rect);
    if (s.isEmpty())
        return;
    const IRect W = ExpandRegion(s, margin, margin).bounds().intersected(extent);
    if (W.isEmpty())
        return;
    const std::int64_t chunkW = StrokeChunkLength(W.width()), chunkH = StrokeChunkLength(W.height());

    // The plane has the coverage's size, so both share coordinates and the band is later copied at
    // offset (0, 0).
    PixelPlane* scratch = pool.GetPlane(QStringLiteral("tmp_pp"), TypeOf<T>(), coverage.size(),
                                        channelBit(ChannelId_Alpha), false);
    DataChannel* band = scratch->channelForWrite(ChannelId_Alpha);
    const float thr = Threshold<T>(record.Border);

    for (std::int64_t top = W.top; top < W.bottom; top += chunkH)
        for (std::int64_t left = W.left; left < W.right; left += chunkW) {
            if (Detail::IsCancelled(cancel))
                return;
            const IRect chunk(int(left), int(top), int(std::min<std::int64_t>(left + chunkW, W.right)),
                              int(std::min<std::int64_t>(top + chunkH, W.bottom)));
            // Edges outside the chunk can still reach into it, and finding them takes their
            // neighbours one pixel further out; t is at least reach + 1.
            const IRect buffer = GrowRect(chunk, t).intersected(extent);
            const size_t bw = size_t(buffer.width()), bh = size_t(buffer.height());
            const size_t count = bw * bh;
            T* samples = ScratchSamples<T>(pool, count);
            std::uint8_t* mask = pool.GetBuffer(QStringLiteral("Mask_buf"), count, true);
            float* F = pool.GetFloatBuffer(QStringLiteral("Float_buf"), count, true);
            if (!samples || !mask || !F)
                throw std::bad_alloc();
            DataStorage::getData(coverage, buffer, samples, unsigned(bw * sizeof(T)));
            if (!StrokeBand<T>(samples, mask, F, int(bw), int(bh), thr, reach, record.Position, cancel))
                return;
            // Only the chunk's own samples are kept, not the margin. Rows stay bw apart, so a
            // chunk 3 pixels in from the buffer's left and top starts at 3 x bw + 3.
            const T* own = samples + size_t(chunk.top - buffer.top) * bw + size_t(chunk.left - buffer.left);
            DataStorage::setData(*band, chunk, own, unsigned(bw * sizeof(T)));
        }

    if (record.Smooth >= 1) {
        // The blur reads around W: whatever an earlier render left there in
        // the pooled plane must not show, so the ring is cleared first, and
        // the blur's clip is the coverage's extent (the pooled plane may be
        // larger).
        RectRegion ring;
        ring.add(GrowRect(W, 2 * t).intersected(extent));
        RectRegion inside;
        inside.add(W);
        for (const IRect& r : SubtractRegion(ring, inside))
            DataStorage::fillRect(*band, r, nullptr);
        // Smooth 6 gives a sigma of 2 on both axes.
        const float sigma[2] = {float(record.Smooth) / 3.0f, float(record.Smooth) / 3.0f};
        DataStorage::gaussianBlur<T>(*band, *band, sigma, W, extent, nullptr, true);
        if (Detail::IsCancelled(cancel))
            return;
    }
    EffectRender::FillColour(output, s, record.OverlayColor);
    if (Detail::IsCancelled(cancel))
        return;
    // Copied after the fill, so the band replaces whatever the fill left in the alpha.
    if (DataChannel* alpha = output.channelForWrite(ChannelId_Alpha))
        alpha->copyRegion(*band, s, IPoint(0, 0));
    if (Detail::IsCancelled(cancel))
        return;
    // Pixels the change can affect but the grown rectangle leaves out would otherwise keep an old
    // band.
    EffectRender::ClearAlpha(output, SubtractRegion(grown.intersected(extent), s));
}

#define ILVEX_STROKE_KERNELS(T)                                                                               \
    template bool StrokeBand<T>(T*, std::uint8_t*, float*, int, int, float, int, int, const int*);             \
    template void RenderColorStroke<T>(const RectRegion&, IRect&, const DataChannel&, PixelPlane&,             \
                                       const ColorStrokeParams&, const int*, LayerEffect::ScratchBuffers&);
// The templates are defined in this source file, so other files can link only to the types
// instantiated here, the three that ColorStroke::Render chooses from.
ILVEX_STROKE_KERNELS(std::uint8_t)
ILVEX_STROKE_KERNELS(std::uint16_t)
ILVEX_STROKE_KERNELS(float)
#undef ILVEX_STROKE_KERNELS

} // namespace Ilvex::Document
