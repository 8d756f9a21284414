/*
 * Scales a layer's mask by where a tested value falls in a four-point range, one block at a time.
 * A kernel first classifies the tile: keep it, compute one value for it, or process its samples.
 * Processing walks all inputs in step, reduces the colour samples to one value and hands it with
 * the mask sample to the shared ramp. The kernels differ only in their input count and in that
 * reduction. The range values are read during processing and not changed there.
 */
#include "document/effects/BlendIfKernels.h"

#include <cstdint>
#include <type_traits>

namespace Ilvex::Document::Detail {

using namespace DataStorage;

namespace {

// Rows lie 64 samples apart in every buffer.
constexpr int Pitch = 64;

// out[x] = f(in[x]...) over the block, row by row.
template <typename S, class F, typename... In>
inline void forEachSample(const ISize& size, F&& f, void* outBlock, const In*... in)
{
    // The inputs at x are read before out[x] is written, so the output may be the same block as
    // the first input, which is how the mask is passed.
    S* out = static_cast<S*>(outBlock);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x)
            out[x] = f(in[x]...);
        // Steps a full pitch whatever the width: in a block 40 wide, 24 samples are skipped after
        // each row. The fold moves every input by the same amount, which keeps the samples of one
        // pixel together.
        out += Pitch;
        ((in += Pitch), ...);
    }
}

template <typename S>
inline const S* samples(const void* p)
{
    return static_cast<const S*>(p);
}

} // namespace

template <int T>
ChannelType DP_BlendIf<T>::getArgType(int) const
{
    return ChannelType(T);
}

template <int T>
int DP_BlendIf<T>::ClassifyBlock(const void* u1, bool allUniform)
{
    // A fully transparent tile stays so whatever the range says: leave it
    // untouched (shared or uniform) rather than compute zeros into it.
    if (u1 && isZeroSample(*samples<Sample>(u1)))
        return Classify_Input1;
    // A uniform mask alone is not enough for one value, since a varying channel still gives a
    // varying factor.
    return allUniform ? Classify_Uniform : Classify_Process;
}

template <int T>
auto DP_BlendIf<T>::Ramp(Sample m, Sample v) const -> Sample
{
    const Sample a = MinBeg;
    const Sample b = MinEnd;
    const Sample c = MaxBeg;
    const Sample d = MaxEnd;
    // Both ends are inclusive. At v == a the mask fades to 0 when a < b, but with a == b there is
    // no fade-in and this end does not reduce it.
    if (v < a || v > d)
        return Sample(0);
    if constexpr (std::is_same_v<Sample, float>) {
        if (a != b && v <= b)
            return m * ((v - a) / (b - a));
        if (c != d && v >= c)
            return m * (1.0f - (v - c) / (d - c));
        return m;
    } else {
        // Here a <= v <= b with a != b (or c <= v <= d with c != d), so the
        // differences are positive and the factor lies in 0..full; every
        // product fits in 32 bits (65535 x 65535 + 32767 < 2^32).
        constexpr std::uint32_t full = sampleMax<Sample>();
        constexpr std::uint32_t half = full / 2;
        std::uint32_t factor;
        if (a != b && v <= b)
            factor = std::uint32_t(v - a) * full / std::uint32_t(b - a);
        else if (c != d && v >= c)
            factor = full - std::uint32_t(v - c) * full / std::uint32_t(d - c);
        else
            return m;
        // Adding half rounds to nearest, while the factor was truncated. In 8 bits, a = 0, b =
        // 100, v = 50 and m = 200 give a factor of 12750 / 100 = 127, then (25400 + 127) / 255 =
        // 100. At v == b the factor is full and m comes back unchanged.
        return Sample((factor * std::uint32_t(m) + half) / full);
    }
}

template <int T>
int DP_BlendIf<T>::classify2(const void* u1, const void* u2)
{
    return ClassifyBlock(u1, u1 && u2);
}

template <int T>
void DP_BlendIf<T>::process2(void* out, const void* in1, const void* in2, const ISize& size, int)
{
    auto ramp = [this](Sample m, Sample v) { return Ramp(m, v); };
    forEachSample<Sample>(size, ramp, out, samples<Sample>(in1), samples<Sample>(in2));
}

template <int T>
auto DP_BlendIf_RGB<T>::Luma(Sample r, Sample g, Sample b) -> Sample
{
    if constexpr (std::is_same_v<Sample, float>) {
        const float sum = (299.0f * r + 587.0f * g) + 114.0f * b;
        return sum / 1000.0f;
    } else {
        // The weights add up to 1000, so equal r, g and b return that same value and full scale is
        // kept. The 16-bit sum peaks at 65535 x 1000, which fits in 32 bits. Pure 8-bit red gives
        // 76245 / 1000 = 76.
        return Sample((299u * r + 587u * g + 114u * b) / 1000u);
    }
}

template <int T>
int DP_BlendIf_RGB<T>::classify4(const void* u1, const void* u2, const void* u3, const void* u4)
{
    return DP_BlendIf<T>::ClassifyBlock(u1, u1 && u2 && u3 && u4);
}

template <int T>
void DP_BlendIf_RGB<T>::process4(void* out, const void* in1, const void* in2, const void* in3, const void* in4,
                                 const ISize& size, int)
{
    // The base class depends on T, so Ramp is found only through this->.
    auto ramp = [this](Sample m, Sample r, Sample g, Sample b) { return this->Ramp(m, Luma(r, g, b)); };
    forEachSample<Sample>(size, ramp, out, samples<Sample>(in1), samples<Sample>(in2),
                                           samples<Sample>(in3), samples<Sample>(in4));
}

template <int T>
auto DP_BlendIf_CMYK<T>::Value(Sample c, Sample m, Sample y, Sample k) -> Sample
{
    if constexpr (std::is_same_v<Sample, float>) {
        const float sum = (299.0f * (1.0f - c) + 587.0f * (1.0f - m)) + 114.0f * (1.0f - y);
        return (1.0f - k) * (sum / 1000.0f);
    } else {
        constexpr std::uint32_t full = sampleMax<Sample>();
        const std::uint32_t luma = (299u * (full - c) + 587u * (full - m) + 114u * (full - y)) / 1000u;
        // Full black gives 0 whatever the inks. The 16-bit product can reach 65535 x 65535, which
        // fits only because it is unsigned. In 8 bits, c = 0, m = 255, y = 255 and k = 128 give a
        // luma of 76, then 127 x 76 / 255 = 37.
        return Sample((full - k) * luma / full);
    }
}

template <int T>
int DP_BlendIf_CMYK<T>::classify5(const void* u1, const void* u2, const void* u3, const void* u4, const void* u5)
{
    return DP_BlendIf<T>::ClassifyBlock(u1, u1 && u2 && u3 && u4 && u5);
}

template <int T>
void DP_BlendIf_CMYK<T>::process5(void* out, const void* in1, const void* in2, const void* in3, const void* in4,
                                  const void* in5, const ISize& size, int)
{
    // Here m is magenta, not the mask sample as in the other kernels' lambdas.
    auto ramp = [this](Sample mask, Sample c, Sample m, Sample y, Sample k) {
        return this->Ramp(mask, Value(c, m, y, k));
    };
    forEachSample<Sample>(size, ramp, out, samples<Sample>(in1), samples<Sample>(in2),
                                           samples<Sample>(in3), samples<Sample>(in4), samples<Sample>(in5));
}

// The member bodies are in this source file and the header declares these instances extern, so a
// further sample type needs a line in both places.
template class DP_BlendIf<ChannelType_UInt8>;
template class DP_BlendIf<ChannelType_UInt16>;
template class DP_BlendIf<ChannelType_Float>;
template class DP_BlendIf_RGB<ChannelType_UInt8>;
template class DP_BlendIf_RGB<ChannelType_UInt16>;
template class DP_BlendIf_RGB<ChannelType_Float>;
template class DP_BlendIf_CMYK<ChannelType_UInt8>;
template class DP_BlendIf_CMYK<ChannelType_UInt16>;
template class DP_BlendIf_CMYK<ChannelType_Float>;

} // namespace Ilvex::Document::Detail
