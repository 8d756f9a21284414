/*
 * Each sample, or each RGB pixel through its luminance, is compared with one level and replaced by
 * full scale or 0. ThresholdRect picks the sample type, typedRect the path, and the path's
 * function fetches its channels, opens a tile cursor on each and hands WalkTiles a body that moves
 * them together. Scale gives those functions the level and output constants of the type. False
 * comes back only for a cancelled run; a missing channel or an unhandled sample type counts as
 * done, with no sample written.
 */
#include "document/adjust/kernels/ThresholdKernels.h"

#include "document/adjust/kernels/TileWalk.h"

#include "datastorage/plane/PixelPlane.h"

#include <climits>
#include <cstdint>
#include <type_traits>

namespace Ilvex::Document::AdjustKernels {

namespace {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;

// Left undefined, so a sample type without a specialisation fails to compile.
template <class T>
struct Scale;
template <>
struct Scale<std::uint8_t> {
    using Level = int;
    static constexpr std::uint8_t Max = 255;
    static constexpr std::uint8_t Neutral = 127;
    // Truncation puts the cut just below the fraction: 50 gives 127.5, so level 127, and 128 is
    // the lowest sample that turns 255.
    static Level level(int t) { return ThresholdLevel(t, 255); }
};
template <>
struct Scale<std::uint16_t> {
    using Level = int;
    static constexpr std::uint16_t Max = 65535;
    static constexpr std::uint16_t Neutral = 32767;
    static Level level(int t) { return ThresholdLevel(t, 65535); }
};
template <>
struct Scale<float> {
    using Level = float;
    static constexpr float Max = 1.0f;
    static constexpr float Neutral = 0.5f;
    static Level level(int t) { return float(t) / 100.0f; }
};

// "Above the level", strictly; NaN is above.
template <class V, class L>
inline bool above(V v, L level)
{
    // Negated on purpose: every comparison with NaN is false, so v > level would send NaN to 0
    // instead.
    return !(v <= level);
}

template <class T>
inline T luminanceAbove(T r, T g, T b, typename Scale<T>::Level level)
{
    if constexpr (std::is_same_v<T, float>) {
        const float y = ((r * 299.0f + g * 587.0f) + b * 114.0f) / 1000.0f;
        return above(y, level) ? Scale<T>::Max : T(0);
    } else {
        // The weights add up to 1000, so the sum peaks at 65,535,000 for 16-bit and fits an int.
        // Pure 8-bit red gives 76245 / 1000 = 76: black at threshold 30 (level 76), white at 29
        // (level 73).
        const int y = (299 * int(r) + 587 * int(g) + 114 * int(b)) / 1000;
        return y > level ? Scale<T>::Max : T(0);
    }
}

template <class T>
bool rgbRect(const PixelPlane& source, PixelPlane& destination, const IRect& rect, int threshold,
             DataStorage::ProgressData* progress)
{
    const typename Scale<T>::Level level = Scale<T>::level(threshold);
    const ChannelId ids[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
    DataChannel* out[3];
    for (int c = 0; c < 3; ++c)
        out[c] = destination.channelForWrite(ids[c]);
    const DataChannel* in[3];
    // In place, reading goes through the channel just obtained for writing, so both cursors work
    // on the same one.
    for (int c = 0; c < 3; ++c)
        in[c] = &source == &destination ? out[c] : source.channel(ids[c]);
    if (!out[0] || !out[1] || !out[2] || !in[0] || !in[1] || !in[2])
        return !DataStorage::isCancelled(progress);
    DataChannel::TileReadOnly r0(*in[0]), r1(*in[1]), r2(*in[2]);
    DataChannel::TileReadWrite w0(*out[0]), w1(*out[1]), w2(*out[2]);
    // Tiles are numbered from the destination's width and the source cursors take the same number,
    // so both planes need the same tile grid.
    return WalkTiles(rect, destination.size(), progress, [&](const TileSpan& span) {
        r0.switchTo(span.tile);
        r1.switchTo(span.tile);
        r2.switchTo(span.tile);
        w0.switchTo(span.tile);
        w1.switchTo(span.tile);
        w2.switchTo(span.tile);
        const T *sr = r0.dataAs<T>(), *sg = r1.dataAs<T>(), *sb = r2.dataAs<T>();
        T *dr = w0.dataAs<T>(), *dg = w1.dataAs<T>(), *db = w2.dataAs<T>();
        ForEachSample(span, [&](int i) {
            // In place, the inputs and outputs are the same samples, so v must be finished before
            // the first store.
            const T v = luminanceAbove<T>(sr[i], sg[i], sb[i], level);
            dr[i] = v;
            dg[i] = v;
            db[i] = v;
        });
    });
}

template <class T>
bool labRect(const PixelPlane& source, PixelPlane& destination, const IRect& rect, int threshold,
             DataStorage::ProgressData* progress)
{
    const typename Scale<T>::Level level = Scale<T>::level(threshold);
    DataChannel* outL = destination.channelForWrite(ChannelId_L);
    DataChannel* outA = destination.channelForWrite(ChannelId_A);
    DataChannel* outB = destination.channelForWrite(ChannelId_B);
    // Only L is read; A and B are overwritten with a constant, so the source need not have them.
    const DataChannel* inL = &source == &destination ? outL : source.channel(ChannelId_L);
    if (!outL || !outA || !outB || !inL)
        return !DataStorage::isCancelled(progress);
    DataChannel::TileReadOnly rl(*inL);
    DataChannel::TileReadWrite wl(*outL), wa(*outA), wb(*outB);
    return WalkTiles(rect, destination.size(), progress, [&](const TileSpan& span) {
        rl.switchTo(span.tile);
        wl.switchTo(span.tile);
        wa.switchTo(span.tile);
        wb.switchTo(span.tile);
        const T* sl = rl.dataAs<T>();
        T *dl = wl.dataAs<T>(), *da = wa.dataAs<T>(), *db = wb.dataAs<T>();
        ForEachSample(span, [&](int i) {
            dl[i] = above(sl[i], level) ? Scale<T>::Max : T(0);
            da[i] = Scale<T>::Neutral;
            db[i] = Scale<T>::Neutral;
        });
    });
}

template <class T>
bool channelRect(const PixelPlane& source, PixelPlane& destination, const IRect& rect, ChannelId id, int threshold,
                 DataStorage::ProgressData* progress)
{
    const typename Scale<T>::Level level = Scale<T>::level(threshold);
    DataChannel* out = destination.channelForWrite(id);
    const DataChannel* in = &source == &destination ? out : source.channel(id);
    if (!out || !in)
        return !DataStorage::isCancelled(progress);
    DataChannel::TileReadOnly r(*in);
    DataChannel::TileReadWrite w(*out);
    return WalkTiles(rect, destination.size(), progress, [&](const TileSpan& span) {
        r.switchTo(span.tile);
        w.switchTo(span.tile);
        const T* s = r.dataAs<T>();
        T* d = w.dataAs<T>();
        ForEachSample(span, [&](int i) { d[i] = above(s[i], level) ? Scale<T>::Max : T(0); });
    });
}

template <class T>
bool typedRect(const PixelPlane& source, PixelPlane& destination, const IRect& rect, ThresholdPath path,
               ChannelId channel, int threshold, DataStorage::ProgressData* progress)
{
    switch (path) {
    case ThresholdPath::RGB: return rgbRect<T>(source, destination, rect, threshold, progress);
    case ThresholdPath::Lab: return labRect<T>(source, destination, rect, threshold, progress);
    case ThresholdPath::Channel: return channelRect<T>(source, destination, rect, channel, threshold, progress);
    }
    // Reached only by a path value outside the three enumerators; nothing has been written then.
    return true;
}

} // namespace

int ThresholdLevel(int threshold, int full)
{
    // Single precision as the level is defined; thresholds far outside
    // 0..100 saturate instead of overflowing the conversion.
    const float level = float(threshold) * float(full) / 100.0f;
    // INT_MAX has no exact float, so the test is against 2^31; the next float below it,
    // 2147483520, still converts. A saturated level leaves no integer sample above it.
    if (level >= 2147483648.0f)
        return INT_MAX;
    if (level <= -2147483648.0f)
        return INT_MIN;
    return int(level);
}

// The type comes from the destination alone and source samples are read as that type too, so the
// caller must pass planes that match.
bool ThresholdRect(const PixelPlane& source, PixelPlane& destination, const IRect& rect, ThresholdPath path,
                   ChannelId channel, int threshold, DataStorage::ProgressData* progress)
{
    return ForSampleType(destination.commonType(), true, [&]<class T>() {
        return typedRect<T>(source, destination, rect, path, channel, threshold, progress);
    });
}

} // namespace Ilvex::Document::AdjustKernels
