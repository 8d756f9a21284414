#pragma once

// Body of the interpolation family. Include only in the translation units
// that compile its instantiations.
//
// A member computes in one of two working types, both fixed by its input
// types (the output type plays no part):
// - the pair type, from in1 and in2: float when both are float, 16-bit when
//   either is 16-bit, else 8-bit. The full-opacity and uniform-mask paths
//   interpolate in it.
// - the opacity unit, from in1, in2 and the mask by the same rule. The
//   opacity is held in it, the uniform-mask factor is formed in it and the
//   general path works in it.
// Operands are converted into the working type, interpolated there, and the
// result is converted to the output type, all with the scalar sample
// conversions of ProcessingSamples.h (a float saturates on its way to an
// integer type).

#include "datastorage/base/SimdLevel.h"
#include "datastorage/kernels/ipol3/DataProcessing_ipol3.h"
#include "datastorage/kernels/ipol3/Ipol3SimdRows.h"
#include "datastorage/base/channel/ProcessingSamples.h"

#include <cstdint>
#include <type_traits>

namespace Ilvex::DataStorage {

namespace Ipol3Detail {

// The working types, shared with the rows (Ipol3Rows.h).
constexpr int pairType(int in1, int in2)
{
    return ipol3PairType(in1, in2);
}

constexpr int opacityUnit(int in1, int in2, int mask)
{
    return ipol3OpacityUnit(in1, in2, mask);
}

// The two operations of a working type. Integer forms round to nearest by
// adding half the divisor before the floor division (255 and 65535 are odd,
// so no ties occur); they run in uint32_t, where 65535 x 65535 + 32767 still
// fits. Float forms are single precision with each operation rounded on its
// own; the final + 0.0f stores a zero sum as +0.
template <typename W>
struct Math {
    static constexpr uint32_t Full = sampleMax<W>();
    static constexpr uint32_t Half = Full / 2;
    using Factor = uint32_t;
    static Factor complement(W t) { return Full - t; }
    static W product(W m, W op) { return W((uint32_t(m) * uint32_t(op) + Half) / Full); }
    static W mix(W a, W b, uint32_t t, Factor tc) { return W((uint32_t(a) * tc + uint32_t(b) * t + Half) / Full); }
};

template <>
struct Math<float> {
    using Factor = float;
    static float complement(float t) { return 1.0f - t; }
    static float product(float m, float op) { return m * op + 0.0f; }
    // (1 - t) a + t b, not a + t (b - a): t = 0 gives a and t = 1 gives b
    // exactly.
    static float mix(float a, float b, float t, float tc)
    {
        const float left = tc * a;
        const float right = t * b;
        return (left + right) + 0.0f;
    }
};

// Rows lie 64 samples apart in every buffer.
constexpr int Pitch = 64;

// out[x] = f(in[x]...) over the block, row by row.
template <class F, typename O, typename... In>
inline void forEachSample(const ISize& size, F&& f, O* out, const In*... in)
{
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x)
            out[x] = f(in[x]...);
        out += Pitch;
        ((in += Pitch), ...);
    }
}

// a and b converted to W and interpolated by t there.
template <typename W, typename A, typename B>
inline W mixIn(A a, B b, W t, typename Math<W>::Factor tc)
{
    return Math<W>::mix(convertSampleScalar<W>(a), convertSampleScalar<W>(b), t, tc);
}

} // namespace Ipol3Detail

// ---------------------------------------------------------------------------
// Scalar loops of the three paths.

// t = the mask sample in the pair type.
template <int Out, int In1, int In2, int Mask>
void ipol3ScalarFullOpacityMask(const ISize& size, SampleOf<Out>* out, const SampleOf<In1>* in1,
                                const SampleOf<In2>* in2, const SampleOf<Mask>* mask)
{
    using P = SampleOf<Ipol3Detail::pairType(In1, In2)>;
    using M = Ipol3Detail::Math<P>;
    Ipol3Detail::forEachSample(
        size,
        [](SampleOf<In1> a, SampleOf<In2> b, SampleOf<Mask> m) {
            const P t = convertSampleScalar<P>(m);
            return convertSampleScalar<SampleOf<Out>>(Ipol3Detail::mixIn<P>(a, b, t, M::complement(t)));
        },
        out, in1, in2, mask);
}

// The factor of a uniform-mask block: its first mask sample times the
// opacity, in the opacity unit.
template <int Mask, int Unit>
SampleOf<Unit> ipol3UniformFactor(SampleOf<Mask> m0, SampleOf<Unit> opacity)
{
    using U = SampleOf<Unit>;
    return Ipol3Detail::Math<U>::product(convertSampleScalar<U>(m0), opacity);
}

// One factor kU (in the opacity unit) for the whole block, converted once to
// the pair type. Members that differ only in the mask type and share the
// unit share this loop.
template <int Out, int In1, int In2, int Unit>
void ipol3ScalarUniformMask(const ISize& size, SampleOf<Unit> kU, SampleOf<Out>* out, const SampleOf<In1>* in1,
                            const SampleOf<In2>* in2)
{
    using P = SampleOf<Ipol3Detail::pairType(In1, In2)>;
    using M = Ipol3Detail::Math<P>;
    const P k = convertSampleScalar<P>(kU);
    const auto kc = M::complement(k);
    Ipol3Detail::forEachSample(
        size,
        [k, kc](SampleOf<In1> a, SampleOf<In2> b) {
            return convertSampleScalar<SampleOf<Out>>(Ipol3Detail::mixIn<P>(a, b, k, kc));
        },
        out, in1, in2);
}

// t = mask sample x opacity per sample; everything in the opacity unit.
template <int Out, int In1, int In2, int Mask>
void ipol3ScalarMaskTimesOpacity(const ISize& size, SampleOf<Ipol3Detail::opacityUnit(In1, In2, Mask)> opacity,
                                 SampleOf<Out>* out, const SampleOf<In1>* in1, const SampleOf<In2>* in2,
                                 const SampleOf<Mask>* mask)
{
    using U = SampleOf<Ipol3Detail::opacityUnit(In1, In2, Mask)>;
    using M = Ipol3Detail::Math<U>;
    Ipol3Detail::forEachSample(
        size,
        [opacity](SampleOf<In1> a, SampleOf<In2> b, SampleOf<Mask> m) {
            const U t = M::product(convertSampleScalar<U>(m), opacity);
            return convertSampleScalar<SampleOf<Out>>(Ipol3Detail::mixIn<U>(a, b, t, M::complement(t)));
        },
        out, in1, in2, mask);
}

// ---------------------------------------------------------------------------
// Vector branches: process3 calls these for the blocks where canUseSimd
// holds. They run the SSE2 rows, which give the same values as the scalar
// loops except where a float is rounded at an exact half or just below one
// (the rows round to nearest even, the loops add 0.5 and truncate) and in the
// sign of a float zero (the rows keep -0.0).

template <int Out, int In1, int In2, int Mask>
void ipol3VectorFullOpacityMask(const ISize& size, SampleOf<Out>* out, const SampleOf<In1>* in1,
                                const SampleOf<In2>* in2, const SampleOf<Mask>* mask)
{
    simdRows_ipol3A<Out, In1, In2, Mask>(size, out, in1, in2, mask);
}

template <int Out, int In1, int In2, int Unit>
void ipol3VectorUniformMask(const ISize& size, SampleOf<Unit> kU, SampleOf<Out>* out, const SampleOf<In1>* in1,
                            const SampleOf<In2>* in2)
{
    if constexpr (Unit == ChannelType_Float)
        simdRows_ipol3B<Out, In1, In2, Unit>(size, out, in1, in2, kU);
    else
        simdRows_ipol3B<Out, In1, In2, Unit>(size, unsigned(kU), out, in1, in2);
}

template <int Out, int In1, int In2, int Mask>
void ipol3VectorMaskTimesOpacity(const ISize& size, SampleOf<Ipol3Detail::opacityUnit(In1, In2, Mask)> opacity,
                                 SampleOf<Out>* out, const SampleOf<In1>* in1, const SampleOf<In2>* in2,
                                 const SampleOf<Mask>* mask)
{
    if constexpr (Ipol3Detail::opacityUnit(In1, In2, Mask) == ChannelType_Float)
        simdRows_ipol3C<Out, In1, In2, Mask>(size, out, in1, in2, mask, opacity);
    else
        simdRows_ipol3C<Out, In1, In2, Mask>(size, unsigned(opacity), out, in1, in2, mask);
}

// ---------------------------------------------------------------------------

template <int Out, int In1, int In2, int Mask>
class DataProcessing_ipol3 final : public Ipol3Processing {
public:
    // classify3 leaves its path for process3 in the object, so every thread
    // of a spread run gets its own copy; apart from that a block's result
    // depends only on its own inputs and the settings.
    bool independentBlocks() const override { return true; }
    BaseDataProcessing::ptr_t workerCopy() override
    {
        return BaseDataProcessing::ptr_t(new DataProcessing_ipol3(*this));
    }

    static constexpr int Unit = Ipol3Detail::opacityUnit(In1, In2, Mask);
    using OutT = SampleOf<Out>;
    using In1T = SampleOf<In1>;
    using In2T = SampleOf<In2>;
    using MaskT = SampleOf<Mask>;
    using OpacityT = SampleOf<Unit>;

    DataProcessing_ipol3() { parameter_ = 1.0f; }

    // The base keeps the opacity as given; the unit's copy is clamped to
    // 0..full, and NaN counts as 0.
    void setParameter(float opacity) override
    {
        BaseDataProcessing::setParameter(opacity);
        if constexpr (std::is_same_v<OpacityT, float>)
            opacity_ = opacity > 1.0f ? 1.0f : (opacity >= 0.0f ? opacity : 0.0f);
        else
            opacity_ = convertSampleScalar<OpacityT>(opacity);
    }

    ChannelType getArgType(int index) const override
    {
        static constexpr ChannelType types[4] = {ChannelType(Out), ChannelType(In1), ChannelType(In2),
                                                 ChannelType(Mask)};
        return unsigned(index) < 4u ? types[index] : ChannelType(0);
    }

    // At opacity 0 every block is a copy of in1; at full opacity every block
    // with a varying mask can skip the product with the opacity.
    bool alwaysClassify() const override { return opacity_ == OpacityT(0) || opacity_ == sampleMax<OpacityT>(); }

    int classify3(const void* u1, const void* u2, const void* um) override
    {
        if (opacity_ == OpacityT(0))
            return Classify_Input1;
        const bool full = opacity_ == sampleMax<OpacityT>();
        if (!um) {
            path_ = full ? IpolPath_FullOpacityMask : IpolPath_MaskTimesOpacity;
            return Classify_Process;
        }
        const MaskT m = *static_cast<const MaskT*>(um);
        if (m == MaskT(0)) // a float -0.0 too, NaN never
            return Classify_Input1;
        if (m == sampleMax<MaskT>() && full)
            return Classify_Input2;
        path_ = IpolPath_UniformMask;
        return (u1 && u2) ? Classify_Uniform : Classify_Process;
    }

    void process3(void* out, const void* in1, const void* in2, const void* mask, const ISize& size, int) override
    {
        auto* o = static_cast<OutT*>(out);
        const auto* a = static_cast<const In1T*>(in1);
        const auto* b = static_cast<const In2T*>(in2);
        const auto* m = static_cast<const MaskT*>(mask);
        const bool vector = canUseSimd(size.width);
        switch (path_) {
        case IpolPath_FullOpacityMask:
            if (vector)
                ipol3VectorFullOpacityMask<Out, In1, In2, Mask>(size, o, a, b, m);
            else
                ipol3ScalarFullOpacityMask<Out, In1, In2, Mask>(size, o, a, b, m);
            break;
        case IpolPath_UniformMask:
            // Only the first mask sample is read: the path is chosen for
            // blocks whose mask tile is uniform.
            if (size.width > 0 && size.height > 0) {
                const OpacityT k = ipol3UniformFactor<Mask, Unit>(m[0], opacity_);
                if (vector)
                    ipol3VectorUniformMask<Out, In1, In2, Unit>(size, k, o, a, b);
                else
                    ipol3ScalarUniformMask<Out, In1, In2, Unit>(size, k, o, a, b);
            }
            break;
        default:
            if (vector)
                ipol3VectorMaskTimesOpacity<Out, In1, In2, Mask>(size, opacity_, o, a, b, m);
            else
                ipol3ScalarMaskTimesOpacity<Out, In1, In2, Mask>(size, opacity_, o, a, b, m);
            break;
        }
        path_ = IpolPath_MaskTimesOpacity;
    }

    ChannelType opacityUnit() const override { return ChannelType(Unit); }
    double scaledOpacityValue() const override { return double(opacity_); }

private:
    OpacityT opacity_ = sampleMax<OpacityT>();
};

} // namespace Ilvex::DataStorage
