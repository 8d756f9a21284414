#pragma once

// Body of the five-plane mask interpolation family. Include only in the
// translation units that compile its instantiations (and in tests that need
// the classes).

#include "datastorage/processing/DataProcessing.h"
#include "datastorage/kernels/ipol5/DataProcessing_ipol5.h"
#include "datastorage/base/channel/ProcessingSamples.h"

#include <cstdint>
#include <type_traits>

namespace Ilvex::DataStorage {

namespace Ipol5Detail {

template <typename T>
inline bool isFull(T v)
{
    return v == sampleMax<T>();
}

// A sample on the 16-bit working scale.
template <typename T>
inline uint32_t toWorking(T v)
{
    return convertSampleScalar<uint16_t>(v);
}

// The colour premultiplied by its alpha in the pair's own type, on the 16-bit
// working scale.
template <typename T>
inline uint32_t premultiplied(T x, T a)
{
    if constexpr (std::is_same_v<T, uint8_t>)
        return (uint32_t(x) * uint32_t(a) + 127u) / 255u * 257u;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return (uint32_t(x) * uint32_t(a) + 32767u) / 65535u;
    else
        return floatToU16Scalar(x * a);
}

// The alphas are mixed in the wider integer type of the two pairs, in 8 bits
// when neither is 16-bit and one is 8-bit, and in float when both are float.
constexpr int alphaType(int src1, int src2)
{
    if (src1 == ChannelType_UInt16 || src2 == ChannelType_UInt16)
        return ChannelType_UInt16;
    if (src1 == ChannelType_UInt8 || src2 == ChannelType_UInt8)
        return ChannelType_UInt8;
    return ChannelType_Float;
}

// The mixed alpha a1 (1 - t) + a2 t on the 16-bit working scale.
template <int Src1, int Src2>
inline uint32_t mixedAlpha(SampleOf<Src1> a1, SampleOf<Src2> a2, uint32_t t)
{
    constexpr int A = alphaType(Src1, Src2);
    if constexpr (A == ChannelType_UInt16) {
        const uint32_t w1 = toWorking(a1), w2 = toWorking(a2);
        return (w1 * (65535u - t) + w2 * t + 32767u) / 65535u;
    } else if constexpr (A == ChannelType_UInt8) {
        const uint32_t b1 = convertSampleScalar<uint8_t>(a1), b2 = convertSampleScalar<uint8_t>(a2);
        const uint32_t t8 = (t + 127u) / 257u;
        return (b1 * (255u - t8) + b2 * t8 + 127u) / 255u * 257u;
    } else {
        const float tf = float(t) * kRecip65535;
        const float s = 1.0f - tf;
        const float p1 = s * a1;
        const float p2 = tf * a2;
        return floatToU16Scalar(p1 + p2);
    }
}

} // namespace Ipol5Detail

// Stateless apart from the opacity, which classify5 and process5 only read.
template <int Out, int Src1, int Src2, int Mask>
class DataProcessing_ipol5 : public BaseDataProcessing {
public:
    // A block's result depends only on its own inputs, the settings and the
    // tile number: the drivers may spread the blocks over the worker pool.
    bool independentBlocks() const override { return true; }

    using OutT = SampleOf<Out>;
    using S1 = SampleOf<Src1>;
    using S2 = SampleOf<Src2>;
    using MaskT = SampleOf<Mask>;

    DataProcessing_ipol5() { parameter_ = 1.0f; }

    ChannelType getArgType(int index) const override
    {
        static constexpr ChannelType types[6] = {ChannelType(Out),  ChannelType(Src1), ChannelType(Src1),
                                                 ChannelType(Src2), ChannelType(Src2), ChannelType(Mask)};
        return unsigned(index) < 6u ? types[index] : ChannelType(0);
    }

    // Whole-block decisions; they take precedence over the per-sample steps
    // (a uniformly empty a2 gives x1 even under a full mask).
    int classify5(const void* ux1, const void* ua1, const void* ux2, const void* ua2, const void* um) override
    {
        using namespace Ipol5Detail;
        const auto* x1 = static_cast<const S1*>(ux1);
        const auto* a1 = static_cast<const S1*>(ua1);
        const auto* x2 = static_cast<const S2*>(ux2);
        const auto* a2 = static_cast<const S2*>(ua2);
        const auto* m = static_cast<const MaskT*>(um);
        if (m && isZeroSample(*m))
            return Classify_Input1;
        if (m && isFull(*m) && parameter_ == 1.0f)
            return Classify_Input3;
        if (a2 && isZeroSample(*a2))
            return Classify_Input1;
        if (a1 && isZeroSample(*a1))
            return Classify_Input3;
        // Equal colours mix to themselves whatever the weights.
        if (x1 && x2 && convertSampleScalar<OutT>(*x1) == convertSampleScalar<OutT>(*x2))
            return Classify_Input1;
        return (x1 && a1 && x2 && a2 && m) ? Classify_Uniform : Classify_Process;
    }

    void process5(void* out, const void* in1, const void* in2, const void* in3, const void* in4, const void* in5,
                  const ISize& size, int) override
    {
        auto* o = static_cast<OutT*>(out);
        const auto* x1 = static_cast<const S1*>(in1);
        const auto* a1 = static_cast<const S1*>(in2);
        const auto* x2 = static_cast<const S2*>(in3);
        const auto* a2 = static_cast<const S2*>(in4);
        const auto* m = static_cast<const MaskT*>(in5);
        const uint32_t opacity = floatToU16Scalar(parameter_);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x)
                o[x] = sample(opacity, x1[x], a1[x], x2[x], a2[x], m[x]);
            o += Pitch;
            x1 += Pitch;
            a1 += Pitch;
            x2 += Pitch;
            a2 += Pitch;
            m += Pitch;
        }
    }

    // One output sample; opacity on the 16-bit scale. Every input is read
    // before the result is returned, so the output may be x1's memory.
    static OutT sample(uint32_t opacity, S1 x1, S1 a1, S2 x2, S2 a2, MaskT m)
    {
        using namespace Ipol5Detail;
        if (isZeroSample(m))
            return convertSampleScalar<OutT>(x1);
        const uint32_t t = (opacity * toWorking(m) + 32767u) / 65535u;
        if (t == 65535u)
            return convertSampleScalar<OutT>(x2);
        if (isZeroSample(a2))
            return convertSampleScalar<OutT>(x1);
        if (isZeroSample(a1))
            return convertSampleScalar<OutT>(x2);
        const uint32_t n = (premultiplied(x1, a1) * (65535u - t) + premultiplied(x2, a2) * t + 32767u) / 65535u;
        const uint32_t d = mixedAlpha<Src1, Src2>(a1, a2, t);
        // A float alpha that is tiny, out of range or NaN can leave nothing
        // to divide by although both passed the zero tests: such a sample
        // keeps x1, as an empty a2 does.
        if (d == 0u)
            return convertSampleScalar<OutT>(x1);
        uint32_t q = n * 65535u / d;
        if (q > 65535u)
            q = 65535u;
        return convertSampleScalar<OutT>(uint16_t(q));
    }

private:
    // Rows are 64 samples apart in every buffer.
    static constexpr int Pitch = 64;
};

} // namespace Ilvex::DataStorage
