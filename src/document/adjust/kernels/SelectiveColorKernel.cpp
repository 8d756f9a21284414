/*
 * Shifts the colours of a region by nine sets of four settings, each acting on a pixel as far as
 * the pixel belongs to that set's range. ApplySelectiveColor picks the RGB or CMYK pixel function
 * from the source's colour channels, and walk feeds it one pixel at a time. The pixel function
 * first calls ComputeWeights, which leaves nine weights in the core, then adds up the changes
 * AdjustRange returns for the active ranges. A weight runs backwards: 0 is full membership and 1
 * is none.
 */
#include "document/adjust/kernels/SelectiveColorKernel.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/base/channel/ProcessingSamples.h"
#include "document/adjust/kernels/AdjustRegionWalk.h"

#include <cmath>
#include <optional>
#include <type_traits>

namespace Ilvex::Document {

namespace {

// 255, 65535 or 1 as a float.
template <class T>
constexpr float fullScale()
{
    return float(DataStorage::sampleMax<T>());
}

// Truncation toward zero that saturates: NaN gives 0, the result stays
// within +-2^31 (wide enough for every sum below in 64 bits).
inline std::int64_t trunc64(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483648.0)
        return 2147483648LL;
    if (v <= -2147483648.0)
        return -2147483648LL;
    return std::int64_t(v);
}

inline std::int64_t truncF(float v)
{
    return trunc64(double(v));
}

template <class I>
inline I clampTo(I v, I lo, I hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

inline float clamp01(float v)
{
    return DataStorage::clampScaled(v, 1.0f);
}

// A weight in [0, 1]; a NaN weight counts as no membership.
inline float clampWeight(float v)
{
    if (std::isnan(v))
        return 1.0f;
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

inline bool allZero(const float* a)
{
    return a[0] == 0.0f && a[1] == 0.0f && a[2] == 0.0f && a[3] == 0.0f;
}

} // namespace

// Ranges 0, 2 and 4 measure how far red, green or blue stands above the other two samples; 1, 3
// and 5 how far blue, red or green falls below them. For 8-bit (200, 100, 50), num[0] is 100 + 255
// - 200 = 155 and num[1] is 255 - 100 + 50 = 205, so the weights are about 0.61 and 0.80. num[2]
// to num[5] exceed 255 and clamp to 1, which leaves the pixel out of those ranges.
template <class T>
void SelectiveColorCore<T>::ComputeWeights(float R, float G, float B)
{
    constexpr float S = fullScale<T>();
    float num[9];
    const float mx = std::max(std::max(R, G), B);
    const float mn = std::min(std::min(R, G), B);
    if constexpr (std::is_integral_v<T>) {
        // Exact integer numerators.
        const std::int64_t r = std::int64_t(R), g = std::int64_t(G), b = std::int64_t(B);
        const std::int64_t s = std::int64_t(S), hi = std::int64_t(mx), lo = std::int64_t(mn);
        num[0] = float(std::max(g, b) + s - r);
        num[1] = float(s - std::min(r, g) + b);
        num[2] = float(std::max(r, b) + s - g);
        num[3] = float(s - std::min(g, b) + r);
        num[4] = float(std::max(r, g) + s - b);
        num[5] = float(s - std::min(r, b) + g);
        // Gives a weight below 1 only when even the smallest sample is above half scale.
        num[6] = float(2 * (s - lo));
        num[7] = float(std::llabs(s - hi) + std::llabs(s - lo));
        // Gives a weight below 1 only when even the largest sample is below half scale.
        num[8] = float(2 * hi);
    } else {
        num[0] = std::max(G, B) + S - R;
        num[1] = S - std::min(R, G) + B;
        num[2] = std::max(R, B) + S - G;
        num[3] = S - std::min(G, B) + R;
        num[4] = std::max(R, G) + S - B;
        num[5] = S - std::min(R, B) + G;
        num[6] = 2.0f * (S - mn);
        num[7] = std::fabs(S - mx) + std::fabs(S - mn);
        num[8] = 2.0f * mx;
    }
    for (int k = 0; k < 9; ++k)
        w[k] = clampWeight(num[k] / S);
}

// Returns the change one range makes to each sample as a difference, so that callers can sum
// ranges. The new value is held between t, the sample shrunk by w, and D, the sample moved toward
// full scale by the fraction 1 - w. A positive a[c] lowers the sample. In absolute float mode, x
// 0.4, w 0.5, a[c] 0.2 and K 0 give t 0.2, D 0.7, p 0.4 - 0.1 = 0.3 and a delta of -0.1.
template <class T>
void SelectiveColorCore<T>::AdjustRange(const float* xs, int N, float w, const float* a, float* delta) const
{
    constexpr float Sf = fullScale<T>();
    const float K = a[3];
    const bool relative = params_.relative;
    if constexpr (std::is_integral_v<T>) {
        const std::int64_t S = std::int64_t(Sf);
        const std::int64_t A = truncF((1.0f - w) * Sf);
        for (int c = 0; c < N; ++c) {
            const float xf = xs[c];
            const std::int64_t x = truncF(xf);
            const std::int64_t t = clampTo<std::int64_t>(truncF(xf * w), 0, S);
            const float xr = xf / Sf;
            std::int64_t D;
            // The formula amounts to x + (1 - x) * (1 - w) but divides by the sample, so a sample
            // of 0 takes the value it tends to, 1 - w.
            if (xr > 0.0f)
                D = clampTo<std::int64_t>(truncF(xf + ((1.0f - xr) * float(x - t)) / xr), 0, S);
            else
                D = trunc64((1.0 - double(w)) * double(Sf));
            std::int64_t r;
            if (relative) {
                const std::int64_t m = std::min(A, D - x);
                const std::int64_t p = truncF(xf - float(m) * a[c]);
                const std::int64_t q = std::min(D - p, A);
                const std::int64_t L = clampTo<std::int64_t>(std::max(p - q, t), 0, S);
                const std::int64_t v = truncF(float(p) - float(q) * K);
                r = v < L ? L : std::min(D, v);
            } else {
                const std::int64_t p = truncF(float(-A) * a[c] + xf);
                // K works through q, which grows with a[c]: an a[c] of -1 makes q 0, and K then
                // has no effect.
                const std::int64_t q = truncF((a[c] + 1.0f) * float(A));
                const std::int64_t v = truncF(float(p) - float(q) * K);
                r = v < t ? t : std::min(D, v);
            }
            delta[c] = float(r - x);
        }
    } else {
        const float A = 1.0f - w;
        for (int c = 0; c < N; ++c) {
            const float x = xs[c];
            const float t = clamp01(x * w);
            const float D = x > 0.0f ? clamp01(x + ((1.0f - x) * (x - t)) / x) : 1.0f - w;
            float r;
            if (relative) {
                // Relative mode scales the setting by the room left up to D when that is less than
                // A. With x 0.4, w 0.5, a[c] 0.2 and K 0, m is 0.3, p is 0.34 and the delta is
                // -0.06 instead of -0.1.
                const float m = std::min(A, D - x);
                const float p = x - m * a[c];
                const float q = std::min(A, D - p);
                const float L = clamp01(std::max(t, p - q));
                const float v = p - q * K;
                r = v < L ? L : std::min(D, v);
            } else {
                const float p = -A * a[c] + x;
                const float q = (a[c] + 1.0f) * A;
                const float v = p - q * K;
                r = v < t ? t : std::min(D, v);
            }
            delta[c] = r - x;
        }
    }
}

// Each range is measured against the untouched input, so no range sees another's change. The
// summed deltas of several ranges can leave the sample range, hence the clamp at the end.
template <class T>
void SelectiveColorPixelRGB(SelectiveColorCore<T>& core, T* pixel)
{
    constexpr float S = fullScale<T>();
    float in[3], out[3];
    for (int c = 0; c < 3; ++c)
        in[c] = out[c] = float(pixel[c]);
    core.ComputeWeights(in[0], in[1], in[2]);
    for (int k = 0; k < 9; ++k) {
        const float* a = core.params().values[k];
        const float w = core.w[k];
        if (allZero(a) || w >= 1.0f || w < 0.0f)
            continue;
        float delta[3];
        core.AdjustRange(in, 3, w, a, delta);
        for (int c = 0; c < 3; ++c)
            out[c] += delta[c];
    }
    for (int c = 0; c < 3; ++c) {
        if constexpr (std::is_integral_v<T>)
            pixel[c] = out[c] < 0.0f ? T(0) : (out[c] > S ? T(S) : T(truncF(out[c])));
        else
            pixel[c] = clamp01(out[c]);
    }
}

// The weights come from an RGB estimate of the pixel, but the change is made to the four inks,
// inverted so that they behave like light. Lowering an inverted value therefore adds ink.
template <class T>
void SelectiveColorPixelCMYK(SelectiveColorCore<T>& core, T* pixel)
{
    constexpr float S = fullScale<T>();
    float in[4], out[4], light[4];
    for (int c = 0; c < 4; ++c)
        in[c] = out[c] = float(pixel[c]);
    for (int c = 0; c < 4; ++c)
        light[c] = std::is_integral_v<T> ? in[c] / S : in[c];
    // Mixes black into each ink, so that rgb becomes (1 - ink) * (1 - black): cyan 0.2 with black
    // 0.5 gives 0.5 * 0.2 + 0.5 = 0.6, and red 0.4.
    for (int c = 0; c < 3; ++c)
        light[c] = (1.0f - light[3]) * light[c] + light[3];
    float rgb[3];
    for (int c = 0; c < 3; ++c) {
        rgb[c] = (1.0f - light[c]) * S;
        if constexpr (std::is_integral_v<T>)
            rgb[c] = float(truncF(rgb[c]));
    }
    core.ComputeWeights(rgb[0], rgb[1], rgb[2]);
    for (int c = 0; c < 4; ++c)
        out[c] = S - out[c];
    for (int k = 0; k < 9; ++k) {
        const float* a = core.params().values[k];
        const float w = core.w[k];
        if (allZero(a) || w >= 1.0f || w < 0.0f)
            continue;
        float delta[4];
        // out already holds the changes of the earlier ranges, so here the ranges act one after
        // another and their order affects the result.
        core.AdjustRange(out, 4, w, a, delta);
        for (int c = 0; c < 4; ++c)
            out[c] += delta[c];
    }
    // Turns light back into ink, so the ends swap: a value below 0 becomes full ink and one above
    // full scale becomes none.
    for (int c = 0; c < 4; ++c) {
        if constexpr (std::is_integral_v<T>)
            pixel[c] = out[c] < 0.0f ? T(S) : (out[c] > S ? T(0) : T(std::int64_t(S) - truncF(out[c])));
        else
            pixel[c] = clamp01(1.0f - out[c]);
    }
}

namespace {

// Reads each pixel from the source and writes its result to the
// destination (the same plane when the run is in place).
template <class T, int N, class Pixel>
void walk(const SelectiveColorParams& params, const DataStorage::PixelPlane& source,
          DataStorage::PixelPlane& destination, const ChannelId (&ids)[N], const RectRegion& region,
          DataStorage::ProgressData* progress, Pixel pixelFn)
{
    // If either plane fails the channel check or the sizes differ, the destination stays as it
    // was.
    if (!AdjustKernels::HasChannels<T>(source, ids) || !AdjustKernels::HasChannels<T>(destination, ids)
        || source.size() != destination.size())
        return;
    AdjustKernels::ChannelCursors<T, N> cur(source, destination, ids);
    SelectiveColorCore<T> core(params);
    AdjustKernels::WalkRegion(region, destination.size(), progress, [&](const AdjustKernels::TileSpan& span) {
        cur.switchTo(span.tile);
        AdjustKernels::ForEachSample(span, [&](int i) {
            // The whole pixel is read before any of it is written: a result depends on all the
            // colour channels, and in an in-place run an early write would change the input of the
            // next channel.
            T px[N];
            for (int k = 0; k < N; ++k)
                px[k] = cur.in[k][i];
            pixelFn(core, px);
            for (int k = 0; k < N; ++k)
                cur.out[k][i] = px[k];
        });
    });
}

} // namespace

template <class T>
void ApplySelectiveColor(const SelectiveColorParams& params, const DataStorage::PixelPlane& source,
                         DataStorage::PixelPlane& destination, const RectRegion& region,
                         DataStorage::ProgressData* progress)
{
    DataStorage::ProgressStage stage(progress);
    if (progress) {
        DataStorage::ProgressWeights weights;
        weights.add(QStringLiteral("PointProcessing"), 1.0);
        progress->setStepWeight(weights.fraction(QStringLiteral("PointProcessing")));
    }
    if (DataStorage::isCancelled(progress))
        return;

    // The order fixes which sample the pixel functions see at each index; Black has to stay last
    // because pixel[3] is mixed into the other inks.
    static constexpr ChannelId rgb[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
    static constexpr ChannelId cmyk[4] = {ChannelId_Cyan, ChannelId_Magenta, ChannelId_Yellow, ChannelId_Black};
    // The match has to be exact: a plane with only some of a model's colour channels is copied or,
    // in place, left as it is.
    const std::uint32_t colour = source.channelMask(ColorChannelsMask);
    if (colour == (channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue))) {
        walk<T>(params, source, destination, rgb, region, progress, SelectiveColorPixelRGB<T>);
    } else if (colour
               == (channelBit(ChannelId_Cyan) | channelBit(ChannelId_Magenta) | channelBit(ChannelId_Yellow)
                   | channelBit(ChannelId_Black))) {
        walk<T>(params, source, destination, cmyk, region, progress, SelectiveColorPixelCMYK<T>);
    } else if (&destination != &source) {
        // Neither model: the destination is the source, unchanged, there.
        destination.copyRegion(source, ColorChannelsMask, region, IPoint(0, 0));
    }
}

// The template bodies are in a source file, so a further sample type needs its own lines here to
// link.
template class SelectiveColorCore<std::uint8_t>;
template class SelectiveColorCore<std::uint16_t>;
template class SelectiveColorCore<float>;
template void ApplySelectiveColor<std::uint8_t>(const SelectiveColorParams&, const DataStorage::PixelPlane&,
                                                DataStorage::PixelPlane&, const RectRegion&,
                                                DataStorage::ProgressData*);
template void ApplySelectiveColor<std::uint16_t>(const SelectiveColorParams&, const DataStorage::PixelPlane&,
                                                 DataStorage::PixelPlane&, const RectRegion&,
                                                 DataStorage::ProgressData*);
template void ApplySelectiveColor<float>(const SelectiveColorParams&, const DataStorage::PixelPlane&,
                                         DataStorage::PixelPlane&, const RectRegion&, DataStorage::ProgressData*);
template void SelectiveColorPixelRGB<std::uint8_t>(SelectiveColorCore<std::uint8_t>&, std::uint8_t*);
template void SelectiveColorPixelRGB<std::uint16_t>(SelectiveColorCore<std::uint16_t>&, std::uint16_t*);
template void SelectiveColorPixelRGB<float>(SelectiveColorCore<float>&, float*);
template void SelectiveColorPixelCMYK<std::uint8_t>(SelectiveColorCore<std::uint8_t>&, std::uint8_t*);
template void SelectiveColorPixelCMYK<std::uint16_t>(SelectiveColorCore<std::uint16_t>&, std::uint16_t*);
template void SelectiveColorPixelCMYK<float>(SelectiveColorCore<float>&, float*);

} // namespace Ilvex::Document
