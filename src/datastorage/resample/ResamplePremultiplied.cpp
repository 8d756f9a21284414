#include "datastorage/resample/ResamplePlane.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/resample/Resample.h"
#include "datastorage/base/channel/SampleConvert.h"

#include <QString>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Ilvex::DataStorage {

// The working context of the two alpha kernels: the tile walk over one
// rectangle and the cursors on the input (colour or premultiplied colour),
// the float alpha and the output channel. Destruction releases the cursors.
struct AlphaTileCursors {
    AlphaTileCursors(const IRect& r, ProgressData* p, const DataChannel& input, const DataChannel& alphaChannel,
                     DataChannel& output)
        : rect(r), progress(p), in(input), alpha(alphaChannel), out(&output, -1, 0)
    {
        firstTile = IPoint(rect.left / TileSize, rect.top / TileSize);
        endTile = IPoint((rect.right + TileSize - 1) / TileSize, (rect.bottom + TileSize - 1) / TileSize);
        if (endTile.x <= firstTile.x)
            endTile.x = firstTile.x + 1;
        if (endTile.y <= firstTile.y)
            endTile.y = firstTile.y + 1;
        tile = firstTile;
    }

    IPoint tile;
    IRect rect;
    IPoint firstTile;
    IPoint endTile;
    ProgressData* progress;
    DataChannel::TileReadOnly in;
    DataChannel::TileReadOnly alpha;
    DataChannel::TileReadWrite out;
};

namespace {

constexpr float kAlphaEpsilon = 0.000001f;


// Colour sample times alpha; integers are taken as fractions of full scale
// with a true division.
template <class C>
inline float premultiply(C c, float a)
{
    if constexpr (std::is_same_v<C, uint8_t>)
        return (float(c) / 255.0f) * a;
    else if constexpr (std::is_same_v<C, uint16_t>)
        return (float(c) / 65535.0f) * a;
    else if constexpr (std::is_same_v<C, float>)
        return c * a;
    else
        return float(c) * a;
}

// A premultiplied value divided by its alpha, clamped to 0 ... 1 (NaN gives
// 0) and stored in the output type.
template <class O>
inline O unpremultiply(float p, float a)
{
    const float v = p / a;
    if constexpr (std::is_same_v<O, uint8_t> || std::is_same_v<O, uint16_t>) {
        constexpr float full = std::is_same_v<O, uint8_t> ? 255.0f : 65535.0f;
        const float s = v >= 0.0f ? (v > 1.0f ? full : v * full) : 0.0f;
        return O(s + 0.5f);
    } else {
        const float c = v >= 0.0f ? (v > 1.0f ? 1.0f : v) : 0.0f;
        return O(c);
    }
}

// count samples of one run (no overlap between the buffers).
template <class C>
void multiplyRun(float* __restrict out, const C* __restrict color, const float* __restrict alpha, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = premultiply(color[i], alpha[i]);
}

template <class O>
void divideRun(O* __restrict out, const float* __restrict premul, const float* __restrict alpha, int count)
{
    for (int i = 0; i < count; ++i) {
        const float a = alpha[i];
        if (std::fabs(a) > kAlphaEpsilon)
            out[i] = unpremultiply<O>(premul[i], a);
    }
}

// The part of rect inside all three channels.
IRect clipToChannels(const IRect& rect, const DataChannel& a, const DataChannel& b, const DataChannel& c)
{
    return rect.clippedTo(a.width(), a.height()).clippedTo(b.width(), b.height()).clippedTo(c.width(), c.height());
}

// The tile walk of both kernels. In, Out: sample types of the input and the
// output channel. zeroAlphaClearsOutput: a tile whose alpha is uniformly 0
// becomes the shared zero tile of the output (multiplication); otherwise it
// is left alone (division).
template <class In, class Out, class RunFn>
void walkAlphaTiles(const IRect& rect, ProgressData* progress, const DataChannel& input, const DataChannel& alpha,
                    DataChannel& output, bool zeroAlphaClearsOutput, RunFn&& run)
{
    const IRect r = clipToChannels(rect, input, alpha, output);
    ProgressStage stage(progress);
    if (r.isEmpty()) {
        if (progress) {
            progress->setTotal(1);
            progress->step();
        }
        return;
    }
    AlphaTileCursors cur(r, progress, input, alpha, output);
    if (progress) {
        const int64_t n = int64_t(cur.endTile.x - cur.firstTile.x) * (cur.endTile.y - cur.firstTile.y);
        progress->setTotal(int(n < INT_MAX ? n : INT_MAX));
    }
    for (cur.tile.y = cur.firstTile.y; cur.tile.y < cur.endTile.y; ++cur.tile.y) {
        for (cur.tile.x = cur.firstTile.x; cur.tile.x < cur.endTile.x; ++cur.tile.x) {
            if (cur.progress)
                cur.progress->step();
            const int tx = cur.tile.x, ty = cur.tile.y;
            const int alphaSlot = ty * alpha.tilesX() + tx;
            const int outSlot = ty * output.tilesX() + tx;
            bool zeroAlpha = false;
            if (alpha.isTileUniform(alphaSlot)) {
                float v = 1.0f;
                alpha.tileValue(alphaSlot, &v);
                zeroAlpha = v == 0.0f;
            }
            if (zeroAlpha) {
                if (zeroAlphaClearsOutput) {
                    const Out zero = Out(0);
                    output.setTileValue(outSlot, &zero);
                }
            } else {
                const IRect part =
                    IRect(tx * TileSize, ty * TileSize, tx * TileSize + TileSize, ty * TileSize + TileSize)
                        .intersected(cur.rect);
                cur.in.switchTo(ty * input.tilesX() + tx);
                cur.alpha.switchTo(alphaSlot);
                cur.out.switchTo(outSlot);
                const int offset = (part.top & TileMask) * TileSize + (part.left & TileMask);
                const In* ip = cur.in.dataAs<In>() + offset;
                const float* ap = cur.alpha.dataAs<float>() + offset;
                Out* op = cur.out.dataAs<Out>() + offset;
                const int w = part.width(), h = part.height();
                if (w == TileSize) {
                    // Full-width rows are one contiguous run.
                    run(op, ip, ap, w * h);
                } else {
                    for (int y = 0; y < h; ++y)
                        run(op + y * TileSize, ip + y * TileSize, ap + y * TileSize, w);
                }
            }
            if (isCancelled(cur.progress))
                return;
        }
    }
}

template <class C>
void multiplyTyped(const IRect& rect, ProgressData* progress, const DataChannel& color, const DataChannel& alpha,
                   DataChannel& output)
{
    walkAlphaTiles<C, float>(rect, progress, color, alpha, output, true,
                             [](float* o, const C* c, const float* a, int n) { multiplyRun(o, c, a, n); });
}

template <class O>
void divideTyped(const IRect& rect, ProgressData* progress, const DataChannel& premul, const DataChannel& alpha,
                 DataChannel& output)
{
    walkAlphaTiles<float, O>(rect, progress, premul, alpha, output, false,
                             [](O* o, const float* p, const float* a, int n) { divideRun(o, p, a, n); });
}

// The nearest source index of destination offset i, computed exactly as the
// nearest-neighbour kernel does; INT64_MIN when it has no int.
inline int64_t nearestIndex(int64_t i, float scale, int srcStart)
{
    const float u = (float(i) + 0.5f) * scale - 0.5f;
    const float r = u >= 0.0f ? u + 0.5f : u - 0.5f;
    if (!(r > -2147483648.0f && r < 2147483648.0f))
        return INT64_MIN;
    return int64_t(int(r)) + srcStart;
}

// The positions of [d0, d1) whose nearest source index lies in [s0, s1); the
// mapping is monotonic, so they form one interval. Empty: first >= last.
void reachedSpan(int d0, int d1, int dstStart, int dstExtent, int srcStart, int srcExtent, int s0, int s1,
                 int& first, int& last)
{
    first = last = d0;
    const float scale = float(srcExtent) / float(dstExtent);
    bool found = false;
    for (int d = d0; d < d1; ++d) {
        const int64_t s = nearestIndex(int64_t(d) - dstStart, scale, srcStart);
        if (s != INT64_MIN && s >= s0 && s < s1) {
            if (!found)
                first = d;
            found = true;
            last = d + 1;
        } else if (found) {
            break;
        }
    }
}

// The destination samples of dstRect (inside dstBounds) that resampleNearest
// fills from the part of srcRect inside srcBounds. Outside it the kernel
// leaves the destination alone, and so must the alpha steps.
IRect reachedRect(const IRect& dstRect, const IRect& srcRect, const ISize& dstBounds, const ISize& srcBounds)
{
    const IRect dc = dstRect.clippedTo(dstBounds.width, dstBounds.height);
    const IRect sc = srcRect.clippedTo(srcBounds.width, srcBounds.height);
    if (dc.isEmpty() || sc.isEmpty())
        return IRect();
    IRect r;
    reachedSpan(dc.left, dc.right, dstRect.left, dstRect.width(), srcRect.left, srcRect.width(), sc.left, sc.right,
                r.left, r.right);
    reachedSpan(dc.top, dc.bottom, dstRect.top, dstRect.height(), srcRect.top, srcRect.height(), sc.top, sc.bottom,
                r.top, r.bottom);
    return r.isEmpty() ? IRect() : r;
}

// Every channel of ids on its own, step weight 1 / count each.
bool scaleChannels(PixelPlane& dst, const IRect& dstRect, const PixelPlane& src, const IRect& srcRect,
                   std::uint32_t ids, ProgressData* progress)
{
    const double weight = 1.0 / double(std::popcount(ids));
    for (int id = firstSetBit(ids).second; id < 32; id = nextSetBit(ids, id)) {
        if (progress)
            progress->setStepWeight(weight);
        // Taken for writing first: within one plane the read pointer is then
        // the channel object the slot holds now.
        DataChannel* d = dst.channelForWrite(dstRect, ChannelId(id));
        const DataChannel* s = src.channel(ChannelId(id));
        if (!d || !s || !resampleNearest(*d, *s, dstRect, srcRect, progress) || isCancelled(progress))
            return false;
    }
    return true;
}

bool bothBuiltin(const PixelPlane& a, const PixelPlane& b, std::uint32_t ids)
{
    for (int id = firstSetBit(ids).second; id < 32; id = nextSetBit(ids, id)) {
        if (!isBuiltinType(a.channelType(ChannelId(id))) || !isBuiltinType(b.channelType(ChannelId(id))))
            return false;
    }
    return true;
}

} // namespace

void multiplyChannelByAlpha(ChannelType type, const IRect& rect, ProgressData* progress, const DataChannel& color,
                            const DataChannel& alpha, DataChannel& output)
{
    // The tiles are addressed with these types; any other layout would be
    // read or written past its blocks.
    if (color.type() != type || alpha.type() != ChannelType_Float || output.type() != ChannelType_Float)
        return;
    switch (type) {
    case ChannelType_UInt8:
        return multiplyTyped<uint8_t>(rect, progress, color, alpha, output);
    case ChannelType_UInt16:
        return multiplyTyped<uint16_t>(rect, progress, color, alpha, output);
    case ChannelType_Float:
        return multiplyTyped<float>(rect, progress, color, alpha, output);
    case ChannelType_Double:
        return multiplyTyped<double>(rect, progress, color, alpha, output);
    }
}

void divideChannelByAlpha(ChannelType type, const IRect& rect, ProgressData* progress,
                          const DataChannel& premultiplied, const DataChannel& alpha, DataChannel& output)
{
    if (output.type() != type || alpha.type() != ChannelType_Float || premultiplied.type() != ChannelType_Float)
        return;
    switch (type) {
    case ChannelType_UInt8:
        return divideTyped<uint8_t>(rect, progress, premultiplied, alpha, output);
    case ChannelType_UInt16:
        return divideTyped<uint16_t>(rect, progress, premultiplied, alpha, output);
    case ChannelType_Float:
        return divideTyped<float>(rect, progress, premultiplied, alpha, output);
    case ChannelType_Double:
        return divideTyped<double>(rect, progress, premultiplied, alpha, output);
    }
}

bool resamplePlanePremultiplied(PixelPlane& dst, const IRect& dstRect, const PixelPlane& src, const IRect& srcRect,
                                bool withAlpha, ProgressData* progress)
{
    if (srcRect.isEmpty() || !srcRect.overlaps(src.rect()) || dstRect.isEmpty() || !dstRect.overlaps(dst.rect()))
        return true;
    if (&dst == &src && dstRect.overlaps(srcRect))
        return false;
    if (!(src.pixelFormat(ColorChannelsMask) == dst.pixelFormat(ColorChannelsMask)))
        return false;
    constexpr std::uint32_t channelIds = 0x7ffffffeu; // ids 1 to 30
    std::uint32_t ids = src.channelMask(channelIds) & dst.channelMask(channelIds);
    if (!ids)
        return false;

    constexpr std::uint32_t alphaBit = channelBit(ChannelId_Alpha);
    const bool alphaMode = withAlpha && (ids & alphaBit) && std::popcount(ids) >= 2;
    bool premultiplied = false;
    if (alphaMode) {
        ids &= ~alphaBit;
        if (!bothBuiltin(src, dst, ids | alphaBit))
            return false;
        const DataChannel* srcAlpha = src.channel(ChannelId_Alpha);
        alignas(8) unsigned char value[8] = {};
        if (srcAlpha->isUniform(srcRect, value)) {
            // Opaque (or otherwise constant) source: fill the alpha that the
            // scaling reaches and scale the colours as they are.
            DataChannel* dstAlpha = dst.channelForWrite(dstRect, ChannelId_Alpha);
            alignas(8) unsigned char converted[8] = {};
            if (dstAlpha->type() == srcAlpha->type())
                std::memcpy(converted, value, sizeof value);
            else if (!convertSamples(converted, value, dstAlpha->type(), srcAlpha->type(), 1))
                return false;
            fillRect(*dstAlpha, reachedRect(dstRect, srcRect, dstAlpha->size(), srcAlpha->size()), converted);
        } else {
            premultiplied = true;
        }
    }

    ProgressStage stage(progress);
    if (!premultiplied)
        return scaleChannels(dst, dstRect, src, srcRect, ids, progress);

    const int n = std::popcount(ids);
    ProgressWeights weights;
    weights.add(QStringLiteral("alphaScale"), 1.0);
    weights.add(QStringLiteral("colorMul"), n);
    weights.add(QStringLiteral("colorScale"), n);
    weights.add(QStringLiteral("colorDiv"), n);

    DataChannel* dstAlpha = dst.channelForWrite(dstRect, ChannelId_Alpha);
    const DataChannel* srcAlpha = src.channel(ChannelId_Alpha);
    DataChannel alphaF(srcAlpha->size(), ChannelType_Float);
    DataChannel scaledAlpha(dstAlpha->size(), ChannelType_Float);
    DataChannel premul(srcAlpha->size(), ChannelType_Float);
    DataChannel scaledPremul(dstAlpha->size(), ChannelType_Float);

    // Only the part of srcRect inside the source is ever read by the scaling,
    // and only the reached part of dstRect is ever written; the alpha kernels
    // work on exactly these.
    const IRect sc = srcRect.clippedTo(srcAlpha->width(), srcAlpha->height());
    const IRect reached = reachedRect(dstRect, srcRect, dstAlpha->size(), srcAlpha->size());

    copyRect(alphaF, *srcAlpha, sc, sc.topLeft());
    if (progress)
        progress->setStepWeight(weights.fraction(QStringLiteral("alphaScale")));
    if (!resampleNearest(scaledAlpha, alphaF, dstRect, srcRect, progress) || isCancelled(progress))
        return false;
    copyRect(*dstAlpha, scaledAlpha, reached, reached.topLeft());

    const double mulWeight = weights.fraction(QStringLiteral("colorMul")) / n;
    const double scaleWeight = weights.fraction(QStringLiteral("colorScale")) / n;
    const double divWeight = weights.fraction(QStringLiteral("colorDiv")) / n;
    for (int id = firstSetBit(ids).second; id < 32; id = nextSetBit(ids, id)) {
        DataChannel* dstColor = dst.channelForWrite(dstRect, ChannelId(id));
        const DataChannel* srcColor = src.channel(ChannelId(id));

        if (progress)
            progress->setStepWeight(mulWeight);
        multiplyChannelByAlpha(srcColor->type(), sc, progress, *srcColor, alphaF, premul);
        if (isCancelled(progress))
            return false;

        if (progress)
            progress->setStepWeight(scaleWeight);
        if (!resampleNearest(scaledPremul, premul, dstRect, srcRect, progress) || isCancelled(progress))
            return false;

        if (progress)
            progress->setStepWeight(divWeight);
        divideChannelByAlpha(dstColor->type(), reached, progress, scaledPremul, scaledAlpha, *dstColor);
        if (isCancelled(progress))
            return false;
    }
    return true;
}

} // namespace Ilvex::DataStorage
