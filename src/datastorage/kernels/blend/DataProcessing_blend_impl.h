#pragma once

// Body of the Normal blend family. Include only in the translation units that
// compile its instantiations (and in tests that need a member's class).
//
// A member computes with two types fixed by its input types (the output type
// plays no part):
// - the working type W, from x1, x2 and a2: float when all three are float,
//   16-bit when any is 16-bit, else 8-bit. The opacity is held in it, and the
//   opaque-backdrop paths form their factors in it.
// - the interpolation type T, from x1 and x2 by the same rule. Paths 3 and 4
//   interpolate in it.
// Those are the two types of the interpolation family, whose scalar loops and
// rows run paths 3 to 5 here unchanged: over an opaque backdrop the Normal
// formula is that interpolation.
//
// Paths 0 to 2 compute the Normal formula in single precision, each operation
// rounded on its own in a fixed order, and bring the quotient to the output
// type with the scalar conversions (saturating, halves up; a float output
// keeps the quotient as it is, a rounding excess above 1.0 included).

#include "datastorage/base/SimdLevel.h"
#include "datastorage/kernels/blend/BlendSimdRows.h"
#include "datastorage/kernels/blend/DataProcessing_blend.h"
#include "datastorage/kernels/ipol3/DataProcessing_ipol3_impl.h"
#include "datastorage/base/channel/ProcessingSamples.h"

#include <cstdint>
#include <type_traits>

namespace Ilvex::DataStorage {

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_blend;

// The member for the factory's four codes: the backdrop alpha always has the
// backdrop colour's type.
template <int Out, int X1, int X2, int A2>
using DataProcessing_blendOf = DataProcessing_blend<Out, X1, X1, X2, A2>;

namespace BlendDetail {

constexpr int workingType(int x1, int x2, int a2)
{
    return ipol3OpacityUnit(x1, x2, a2);
}

constexpr int interpolationType(int x1, int x2)
{
    return ipol3PairType(x1, x2);
}

// The opacity in the working type: clamped to 0..1, and NaN counts as 0 (the
// composite then keeps the backdrop, whatever the working type). Integer
// types round half up; a float keeps the value, with -0.0 made +0.0.
template <typename W>
W workingOpacityOf(float op)
{
    if constexpr (std::is_same_v<W, float>) {
        return clampScaled(op, 1.0f);
    } else {
        return convertSampleScalar<W>(op);
    }
}

// Sa of a block whose layer alpha is uniform: the first layer-alpha sample
// times the opacity, computed in the layer alpha's own type so that an
// integer alpha meets the opacity rounded the way the working opacity is.
// The opacity is clamped to 0..1 first (NaN counts as 0), as it is everywhere
// else in the processor.
template <int A2>
float uniformLayerAlpha(SampleOf<A2> a0, float opacity)
{
    if constexpr (A2 == ChannelType_UInt8)
        return float(mulU8(floatToU8Scalar(opacity), a0)) * kRecip255;
    else if constexpr (A2 == ChannelType_UInt16)
        return float(mulU16(floatToU16Scalar(opacity), a0)) * kRecip65535;
    else
        return a0 * clampScaled(opacity, 1.0f);
}

// One sample of the Normal formula with the layer's alpha sa (a fraction):
// Ao = (Da + Sa) - Da Sa; x1 where Ao is 0 (-0.0 too, NaN not), else
// ((Da X1)(1 - Sa) + X2 Sa) / Ao in the output form.
template <typename O, typename X1T, typename X2T>
inline O normalSample(X1T x1, X1T a1, X2T x2, float sa)
{
    const float da = convertSampleScalar<float>(a1);
    const float sum = da + sa;
    const float product = da * sa;
    const float ao = sum - product;
    if (ao == 0.0f)
        return convertSampleScalar<O>(x1);
    const float backdrop = da * convertSampleScalar<float>(x1);
    const float kept = backdrop * (1.0f - sa);
    const float layer = convertSampleScalar<float>(x2) * sa;
    const float num = kept + layer;
    const float q = num / ao;
    return convertSampleScalar<O>(q);
}

// The layer alpha of the per-sample paths, from one a2 sample.
template <int A2>
struct LayerAlphaTimesOpacity { // path 0: A2 x the raw opacity
    static constexpr bool readsA2 = true;
    float opacity;
    float operator()(SampleOf<A2> a) const { return convertSampleScalar<float>(a) * opacity; }
};

template <int A2>
struct LayerAlpha { // path 2: A2
    static constexpr bool readsA2 = true;
    float operator()(SampleOf<A2> a) const { return convertSampleScalar<float>(a); }
};

template <int A2>
struct UniformLayerAlpha { // path 1: one Sa for the block; a2 is not read
    static constexpr bool readsA2 = false;
    float sa;
    float operator()(SampleOf<A2>) const { return sa; }
};

constexpr int Pitch = 64;

} // namespace BlendDetail

// ---------------------------------------------------------------------------
// Scalar loop of paths 0 to 2: the Normal formula with the layer alpha of the
// rule, row by row.
template <int Out, int X1, int X2, int A2, class Rule>
void blendScalarNormal(const ISize& size, Rule rule, SampleOf<Out>* out, const SampleOf<X1>* x1,
                       const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2)
{
    using O = SampleOf<Out>;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            float sa;
            if constexpr (Rule::readsA2)
                sa = rule(a2[x]);
            else
                sa = rule(SampleOf<A2>());
            out[x] = BlendDetail::normalSample<O>(x1[x], a1[x], x2[x], sa);
        }
        out += BlendDetail::Pitch;
        x1 += BlendDetail::Pitch;
        a1 += BlendDetail::Pitch;
        x2 += BlendDetail::Pitch;
        if constexpr (Rule::readsA2)
            a2 += BlendDetail::Pitch;
    }
}

// ---------------------------------------------------------------------------

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_blend : public BlendProcessing {
    static_assert(A1 == X1, "the backdrop alpha has the backdrop colour's type");

public:
    // classify4 leaves its path for process4 in the object, so every thread
    // of a spread run gets its own copy; apart from that a block's result
    // depends only on its own inputs and the settings.
    bool independentBlocks() const override { return true; }
    BaseDataProcessing::ptr_t workerCopy() override
    {
        return BaseDataProcessing::ptr_t(new DataProcessing_blend(*this));
    }

    static constexpr int W = BlendDetail::workingType(X1, X2, A2);
    static constexpr int T = BlendDetail::interpolationType(X1, X2);
    using OutT = SampleOf<Out>;
    using X1T = SampleOf<X1>;
    using X2T = SampleOf<X2>;
    using A2T = SampleOf<A2>;
    using WT = SampleOf<W>;

    DataProcessing_blend() { parameter_ = 1.0f; }

    // The base keeps the opacity as given; the working copy is clamped and
    // NaN counts as 0.
    void setParameter(float opacity) override
    {
        BaseDataProcessing::setParameter(opacity);
        workingOpacity_ = BlendDetail::workingOpacityOf<WT>(opacity);
    }

    ChannelType getArgType(int index) const override
    {
        static constexpr ChannelType types[5] = {ChannelType(Out), ChannelType(X1), ChannelType(X1),
                                                 ChannelType(X2), ChannelType(A2)};
        return unsigned(index) < 5u ? types[index] : ChannelType(0);
    }

    // At opacity 0 every block is the backdrop; at full opacity blocks with
    // no uniform tile can skip the product with the opacity (path 2).
    bool alwaysClassify() const override
    {
        return workingOpacity_ == WT(0) || workingOpacity_ == sampleMax<WT>();
    }

    int classify4(const void* ux1, const void* ua1, const void* ux2, const void* ua2) override
    {
        if (workingOpacity_ == WT(0))
            return Classify_Input1;
        const bool full = workingOpacity_ == sampleMax<WT>();
        bool opaque = false;
        if (ua1) {
            const X1T a1 = *static_cast<const X1T*>(ua1);
            if (isZeroSample(a1)) // no backdrop: the layer colour, whatever its alpha
                return Classify_Input3;
            opaque = a1 == sampleMax<X1T>();
        }
        if (!ua2) {
            path_ = opaque ? (full ? BlendPath_OpaqueFullOpacity : BlendPath_Opaque)
                           : (full ? BlendPath_FullOpacity : BlendPath_General);
            return Classify_Process;
        }
        const A2T a2 = *static_cast<const A2T*>(ua2);
        if (isZeroSample(a2))
            return Classify_Input1;
        if (a2 == sampleMax<A2T>() && full)
            return Classify_Input3;
        path_ = opaque ? BlendPath_OpaqueUniformLayerAlpha : BlendPath_UniformLayerAlpha;
        // One sample serves the block only when all four tiles are uniform.
        return (ux1 && ua1 && ux2) ? Classify_Uniform : Classify_Process;
    }

    void process4(void* out, const void* in1, const void* in2, const void* in3, const void* in4, const ISize& size,
                  int) override
    {
        auto* o = static_cast<OutT*>(out);
        const auto* x1 = static_cast<const X1T*>(in1);
        const auto* a1 = static_cast<const X1T*>(in2);
        const auto* x2 = static_cast<const X2T*>(in3);
        const auto* a2 = static_cast<const A2T*>(in4);
        const bool hasRows = size.width > 0 && size.height > 0;
        switch (path_) {
        case BlendPath_UniformLayerAlpha:
            // Paths 1 and 4 read only the first a2 sample: their a2 tile is
            // uniform. The factor comes before the choice of rows or loop so
            // that both use the same value.
            if (hasRows) {
                const float sa = BlendDetail::uniformLayerAlpha<A2>(a2[0], parameter_);
                if (canUseSimd(size.width))
                    simdRows_blend3<Out, X1, X2, A2>(size, o, x1, a1, x2, a2, sa);
                else
                    blendScalarNormal<Out, X1, X2, A2>(size, BlendDetail::UniformLayerAlpha<A2>{sa}, o, x1, a1, x2,
                                                       a2);
            }
            break;
        case BlendPath_FullOpacity:
            if (canUseSimd(size.width))
                simdRows_blend1<Out, X1, X2, A2>(size, o, x1, a1, x2, a2);
            else
                blendScalarNormal<Out, X1, X2, A2>(size, BlendDetail::LayerAlpha<A2>{}, o, x1, a1, x2, a2);
            break;
        case BlendPath_OpaqueFullOpacity:
            if (canUseSimd(size.width))
                ipol3VectorFullOpacityMask<Out, X1, X2, A2>(size, o, x1, x2, a2);
            else
                ipol3ScalarFullOpacityMask<Out, X1, X2, A2>(size, o, x1, x2, a2);
            break;
        case BlendPath_OpaqueUniformLayerAlpha:
            if (hasRows) {
                const WT e = ipol3UniformFactor<A2, W>(a2[0], workingOpacity_);
                if (canUseSimd(size.width))
                    ipol3VectorUniformMask<Out, X1, X2, W>(size, e, o, x1, x2);
                else
                    ipol3ScalarUniformMask<Out, X1, X2, W>(size, e, o, x1, x2);
            }
            break;
        case BlendPath_Opaque:
            if (canUseSimd(size.width))
                ipol3VectorMaskTimesOpacity<Out, X1, X2, A2>(size, workingOpacity_, o, x1, x2, a2);
            else
                ipol3ScalarMaskTimesOpacity<Out, X1, X2, A2>(size, workingOpacity_, o, x1, x2, a2);
            break;
        default: // path 0, and any value outside 1..5
            if (canUseSimd(size.width))
                simdRows_blend2<Out, X1, X2, A2>(size, o, x1, a1, x2, a2, parameter_);
            else
                blendScalarNormal<Out, X1, X2, A2>(size, BlendDetail::LayerAlphaTimesOpacity<A2>{parameter_}, o, x1,
                                                   a1, x2, a2);
            break;
        }
        path_ = BlendPath_General;
    }

    ChannelType workingType() const override { return ChannelType(W); }
    double workingOpacityValue() const override { return double(workingOpacity_); }

private:
    WT workingOpacity_ = sampleMax<WT>();
};

} // namespace Ilvex::DataStorage
