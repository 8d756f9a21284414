#pragma once

// Body of the Normal blend family. Include only in the translation units that
// compile its instantiations (and in tests that need a member's class).
//
// A member holds the opacity in the working type W, fixed by its input types
// (the output type plays no part): float when x1, x2 and a2 are all float,
// 16-bit when any is 16-bit, else 8-bit (the opacity unit of the
// interpolation family). W decides which opacities count as 0 (every block
// is the backdrop) and as full (path 2).
//
// Paths 0 and 2 compute the Normal formula in single precision, each
// operation rounded on its own in a fixed order: the scalar loops bring the
// quotient to the output type with the scalar conversions (saturating,
// halves up; a float output keeps the quotient as it is, a rounding excess
// above 1.0 included), the vector rows as BlendRows.h states.

#include "datastorage/base/SimdLevel.h"
#include "datastorage/kernels/blend/BlendSimdRows.h"
#include "datastorage/kernels/blend/BlendOpaqueRows.h"
#include "datastorage/kernels/blend/DataProcessing_blend.h"
#include "datastorage/kernels/ipol3/DataProcessing_ipol3_impl.h"
#include "datastorage/base/channel/ProcessingSamples.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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
struct UniformLayerAlpha { // a uniform layer alpha: one Sa for the block, a2 not read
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

    // A uniform tile gives what a tile of data holding its value gives: every
    // block takes path 0 or 2 (path 2 exactly when the working opacity is
    // full, as for blocks of data), the one sample of an all-uniform block is
    // computed the way the rows compute a block of data, and a copy of x1 or
    // x2 is taken only where the formula returns that copy's samples: with
    // integer colours and output, the output of the copied colour's type, a
    // layer alpha of 0 (the backdrop), or an empty backdrop under a uniform
    // layer alpha that is not 0, or a full layer alpha at full opacity (the
    // layer colour). With a float colour or output the formula keeps its
    // last bit ((a1 x1) / a1 is not always x1), so nothing is copied.
    int classify4(const void* ux1, const void* ua1, const void* ux2, const void* ua2) override
    {
        if (workingOpacity_ == WT(0))
            return Classify_Input1;
        const bool full = workingOpacity_ == sampleMax<WT>();
        if constexpr (IntegerColours) {
            if (ua2) {
                const A2T a2 = *static_cast<const A2T*>(ua2);
                if (isZeroSample(a2) && Out == X1)
                    return Classify_Input1;
                if (Out == X2) {
                    if (a2 == sampleMax<A2T>() && full)
                        return Classify_Input3;
                    const float sa = layerAlpha(a2, full);
                    if (ua1 && isZeroSample(*static_cast<const X1T*>(ua1)) && sa > 0.0f && sa <= 1.0f)
                        return Classify_Input3; // no backdrop: the layer colour
                }
            }
        }
        path_ = full ? BlendPath_FullOpacity : BlendPath_General;
        uniformSample_ = ux1 && ua1 && ux2 && ua2;
        if (!uniformSample_ && ua2)
            chooseUniformRows(ua1, layerAlpha(*static_cast<const A2T*>(ua2), full));
        else if (!ua2 && full)
            chooseOpaqueMaskRows(ua1);
        return uniformSample_ ? Classify_Uniform : Classify_Process;
    }

    void process4(void* out, const void* in1, const void* in2, const void* in3, const void* in4, const ISize& size,
                  int) override
    {
        const bool full = path_ == BlendPath_FullOpacity;
        const bool one = uniformSample_;
        const UniformRows rows = rows_;
        path_ = BlendPath_General;
        uniformSample_ = false;
        rows_ = UniformRows::None;
        if (rows != UniformRows::None && canUseSimd(size.width)) {
            auto* o = static_cast<OutT*>(out);
            const auto* x1 = static_cast<const X1T*>(in1);
            const auto* x2 = static_cast<const X2T*>(in3);
            if constexpr (OpaqueRows) {
                if (rows == UniformRows::Opaque8) {
                    simdRows_blendOpaque8(size, o, x1, x2, lerp_);
                    return;
                }
            }
            if constexpr (OpaqueMaskRows) {
                if (rows == UniformRows::OpaqueMask8) {
                    simdRows_ipol3A<Out, X1, X2, A2>(size, o, x1, x2, static_cast<const A2T*>(in4));
                    return;
                }
            }
            if (rows == UniformRows::BothAlphas)
                simdRows_blendUniformAlphas<Out, X1, X2>(size, o, x1, x2, da_, sa_);
            else
                simdRows_blend3<Out, X1, X2, A2>(size, o, x1, static_cast<const X1T*>(in2), x2, nullptr, sa_);
            return;
        }
        if (rows != UniformRows::None && rows != UniformRows::OpaqueMask8 && std::isfinite(sa_)) {
            // The scalar loop with the one Sa in place of the per-sample
            // one, which is the same value (the mask rows have a layer alpha
            // of data, so no one Sa). A NaN or infinite Sa is left to
            // the per-sample loop: it makes NaNs of the samples, and where
            // two NaNs meet, the one kept is whichever operand the compiled
            // code puts first.
            blendScalarNormal<Out, X1, X2, A2>(size, BlendDetail::UniformLayerAlpha<A2>{sa_}, static_cast<OutT*>(out),
                                               static_cast<const X1T*>(in1), static_cast<const X1T*>(in2),
                                               static_cast<const X2T*>(in3), static_cast<const A2T*>(in4));
            return;
        }
        if (one && canUseSimd(kRowStep)) {
            // The one sample of an all-uniform block, as the rows give it for
            // a block of data.
            alignas(16) X1T x1[kRowStep], a1[kRowStep];
            alignas(16) X2T x2[kRowStep];
            alignas(16) A2T a2[kRowStep];
            alignas(16) OutT o[kRowStep];
            std::fill(x1, x1 + kRowStep, *static_cast<const X1T*>(in1));
            std::fill(a1, a1 + kRowStep, *static_cast<const X1T*>(in2));
            std::fill(x2, x2 + kRowStep, *static_cast<const X2T*>(in3));
            std::fill(a2, a2 + kRowStep, *static_cast<const A2T*>(in4));
            run(full, ISize(kRowStep, 1), o, x1, a1, x2, a2);
            *static_cast<OutT*>(out) = o[0];
            return;
        }
        run(full, size, static_cast<OutT*>(out), static_cast<const X1T*>(in1), static_cast<const X1T*>(in2),
            static_cast<const X2T*>(in3), static_cast<const A2T*>(in4));
    }

    ChannelType workingType() const override { return ChannelType(W); }
    double workingOpacityValue() const override { return double(workingOpacity_); }

private:
    static constexpr bool IntegerColours = Out != ChannelType_Float && X1 != ChannelType_Float && X2 != ChannelType_Float;
    // The width of the vector rows' step.
    static constexpr int kRowStep = 16;
    // 8-bit colours and output: an opaque backdrop under a uniform layer
    // alpha may take the integer rows of BlendOpaqueRows.h.
    static constexpr bool OpaqueRows =
        Out == ChannelType_UInt8 && X1 == ChannelType_UInt8 && X2 == ChannelType_UInt8;
    // The same with an 8-bit layer alpha: at full opacity over an opaque
    // backdrop the float rows give x1 + round((x2 - x1) a2 / 255) for every
    // triple (Sa = a2 / 255 is never near a half, BlendOpaqueRows.h), which
    // is what the interpolation's rows compute, floor((x1 (255 - a2) + x2 a2
    // + 127) / 255), since (x2 - x1) a2 / 255 never has a fraction of one half.
    static constexpr bool OpaqueMaskRows = OpaqueRows && A2 == ChannelType_UInt8;

    // The rows of a block whose layer alpha is uniform (its Sa as the rows
    // form it), which give the per-sample rows' bits with less work: over a
    // uniform backdrop alpha the rows of both alphas (or, for an opaque
    // backdrop under 8-bit colours, the integer rows), else the rows of one
    // Sa. A backdrop alpha that makes Ao zero is left to the per-sample rows.
    void chooseUniformRows(const void* ua1, float sa)
    {
        sa_ = sa;
        if (!ua1) {
            rows_ = UniformRows::LayerAlpha;
            return;
        }
        const X1T a1 = *static_cast<const X1T*>(ua1);
        if constexpr (OpaqueRows) {
            if (a1 == sampleMax<X1T>() && opaqueFactor(sa)) {
                rows_ = UniformRows::Opaque8;
                return;
            }
        }
        const float da = convertSampleScalar<float>(a1);
        if ((da + sa) - da * sa != 0.0f) {
            da_ = da;
            rows_ = UniformRows::BothAlphas;
        }
    }

    // A uniformly opaque backdrop under a layer alpha of data at full
    // opacity: with 8-bit colours, output and layer alpha, the
    // interpolation's rows, which give the float rows' bits reading neither
    // alpha as float.
    void chooseOpaqueMaskRows(const void* ua1)
    {
        if constexpr (OpaqueMaskRows) {
            if (ua1 && *static_cast<const X1T*>(ua1) == sampleMax<X1T>())
                rows_ = UniformRows::OpaqueMask8;
        }
    }

    // The integer rows' factor for sa into lerp_, kept for the next block of
    // the same sa (a layer alpha is mostly one value over many tiles).
    bool opaqueFactor(float sa)
    {
        if (!(lerpKnown_ && std::memcmp(&sa, &lerpSa_, sizeof sa) == 0)) {
            lerpKnown_ = true;
            lerpSa_ = sa;
            lerpOk_ = prepareOpaqueLerp8(sa, lerp_);
        }
        return lerpOk_;
    }

    // Sa of one layer-alpha sample as the rows form it: the alpha at full
    // working opacity, else the alpha times the opacity as given.
    float layerAlpha(A2T a2, bool full) const
    {
        const float a = convertSampleScalar<float>(a2);
        return full ? a : a * parameter_;
    }

    // Path 2 (full) or 0 over a block, on the vector rows where the width
    // suits them.
    void run(bool full, const ISize& size, OutT* o, const X1T* x1, const X1T* a1, const X2T* x2,
             const A2T* a2) const
    {
        const bool simd = canUseSimd(size.width);
        if (full) {
            if (simd)
                simdRows_blend1<Out, X1, X2, A2>(size, o, x1, a1, x2, a2);
            else
                blendScalarNormal<Out, X1, X2, A2>(size, BlendDetail::LayerAlpha<A2>{}, o, x1, a1, x2, a2);
        } else {
            if (simd)
                simdRows_blend2<Out, X1, X2, A2>(size, o, x1, a1, x2, a2, parameter_);
            else
                blendScalarNormal<Out, X1, X2, A2>(size, BlendDetail::LayerAlphaTimesOpacity<A2>{parameter_}, o, x1,
                                                   a1, x2, a2);
        }
    }

    WT workingOpacity_ = sampleMax<WT>();
    bool uniformSample_ = false; // classify4 answered Classify_Uniform
    // The rows classify4 chose for a uniform layer alpha, with their alphas.
    enum class UniformRows { None, LayerAlpha, BothAlphas, Opaque8, OpaqueMask8 };
    UniformRows rows_ = UniformRows::None;
    float da_ = 0.0f, sa_ = 0.0f;
    bool lerpKnown_ = false, lerpOk_ = false;
    float lerpSa_ = 0.0f;
    OpaqueLerp8 lerp_;
};

} // namespace Ilvex::DataStorage
