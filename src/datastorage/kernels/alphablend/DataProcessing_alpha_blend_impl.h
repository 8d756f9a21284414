#pragma once

// Body of the alpha-blend family. Include only in the translation units that
// compile its instantiations (and in tests that need the class).

#include "datastorage/processing/DataProcessing.h"
#include "datastorage/kernels/alphablend/DataProcessing_alpha_blend.h"
#include "datastorage/kernels/alphablend/DataProcessing_alpha_blend_simd.h"
#include "datastorage/base/channel/ProcessingSamples.h"
#include "datastorage/base/SimdLevel.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace Ilvex::DataStorage {

namespace AlphaBlendDetail {

// A sample as a fraction: integers are multiplied by the nearest float to
// 1/255 or 1/65535, never divided.
template <typename T>
inline float norm(T x)
{
    if constexpr (std::is_same_v<T, float>)
        return x;
    else
        return convertSampleScalar<float>(x);
}

// A fraction written to the output type: trunc(v x max + 0.5) for integers
// (saturated: NaN and below 0 give 0, above 1 gives max), v itself for floats (+0.0f stores a
// negative zero as +0.0).
template <typename Out>
inline Out store(float v)
{
    if constexpr (std::is_same_v<Out, float>)
        return v + 0.0f;
    else
        return convertSampleScalar<Out>(v);
}

template <typename T>
inline bool isZero(T v)
{
    if constexpr (std::is_same_v<T, float>)
        return v == 0.0f; // -0.0 too, NaN never
    else
        return v == 0;
}

} // namespace AlphaBlendDetail

// The vector branch of the family: process2 hands a block here when
// canUseSimd holds for its width, and the SSE2 rows compute the whole block:
// path 0 the union with opacity, path 2 the union.
template <int Out, int In1, int In2>
inline void alphaBlendVectorRows(int path, const ISize& size, void* out, const void* in1, const void* in2, float op)
{
    auto* o = static_cast<SampleOf<Out>*>(out);
    const auto* a = static_cast<const SampleOf<In1>*>(in1);
    const auto* b = static_cast<const SampleOf<In2>*>(in2);
    if (path == AlphaBlendPath_Union)
        simdRows_alpha_blend_union<Out, In1, In2>(size, o, a, b);
    else
        simdRows_alpha_blend_unionOpacity<Out, In1, In2>(size, o, a, b, op);
}

// One object serves one driver run at a time: classify2 leaves the chosen
// path for the process2 call of the same block, which resets it to
// AlphaBlendPath_UnionWithOpacity. Blocks that are processed without being
// classified therefore take the general union with opacity.
//
// A uniform input tile gives exactly what a tile holding data of the same
// value gives: the shortcuts copy an input only where the formula returns
// that input's samples, and the one sample of an all-uniform block is
// computed the way a block of data is (by the vector rows where a whole
// tile would take them), so an edit that turns a tile into data changes no
// other sample of it.
template <int Out, int In1, int In2>
class DataProcessing_alpha_blend : public TypedDataProcessing2<Out, In1, In2> {
public:
    // classify2 leaves its path for process2 in the object, so every thread
    // of a spread run gets its own copy; apart from that a block's result
    // depends only on its own inputs and the settings.
    bool independentBlocks() const override { return true; }
    BaseDataProcessing::ptr_t workerCopy() override
    {
        return BaseDataProcessing::ptr_t(new DataProcessing_alpha_blend(*this));
    }

    using OutT = SampleOf<Out>;
    using In1T = SampleOf<In1>;
    using In2T = SampleOf<In2>;

    DataProcessing_alpha_blend() { this->parameter_ = 1.0f; }

    // Keeps p as the parameter and the opacity clamped to [0, 1]. A NaN
    // counts as 0 (the layer adds nothing): left as NaN it would wipe the
    // backdrop's alpha on some paths and leave it on others.
    void setParameter(float p) override
    {
        BaseDataProcessing::setParameter(p);
        opacity_ = p > 1.0f ? 1.0f : (p >= 0.0f ? p : 0.0f);
    }

    // At these two opacities every block is worth classifying: at 0 it is a
    // copy of input 1, at 1 blocks with data take the union without opacity.
    bool alwaysClassify() const override { return opacity_ == 0.0f || opacity_ == 1.0f; }

    // The copies are taken only where the union returns the copied samples:
    // a full alpha united with anything (and anything with a full alpha at
    // opacity 1) is full, and the union with a zero alpha is the first alpha
    // itself for an integer output of its type. An integer output rounds the
    // float union to exactly that; a float output gets 1 - 2^-24 from the
    // union of a full alpha ((1 + s) - s), which is taken as full here: an
    // opaque backdrop stays opaque.
    int classify2(const void* u1, const void* u2) override
    {
        using AlphaBlendDetail::isZero;
        constexpr bool intOut = !std::is_same_v<OutT, float>;
        const float op = opacity_;
        const auto* v1 = static_cast<const In1T*>(u1);
        const auto* v2 = static_cast<const In2T*>(u2);
        uniformInput_ = 0;
        if (op == 0.0f)
            return Classify_Input1;
        if (v1 && *v1 == sampleMax<In1T>())
            return Classify_Input1; // fully covered already
        if (v2 && *v2 == sampleMax<In2T>() && op == 1.0f)
            return Classify_Input2;
        if (intOut && v2 && isZero(*v2) && Out == In1)
            return Classify_Input1;
        path_ = op == 1.0f ? AlphaBlendPath_Union : AlphaBlendPath_UnionWithOpacity;
        uniformSample_ = v1 && v2;
        // One uniform input over data: its value, as the rows would read it,
        // so that only the data is read. A NaN value is left to the rows of
        // two inputs: where it meets a NaN sample, the NaN kept is whichever
        // operand the compiled code puts first, which the source leaves open.
        if (v1 && !v2) {
            uniformValue_ = AlphaBlendDetail::norm(*v1);
            uniformInput_ = uniformValue_ == uniformValue_ ? 1 : 0;
        } else if (v2 && !v1) {
            const float b = AlphaBlendDetail::norm(*v2);
            uniformValue_ = path_ == AlphaBlendPath_Union ? b : b * op;
            uniformInput_ = uniformValue_ == uniformValue_ ? 2 : 0;
        }
        return uniformSample_ ? Classify_Uniform : Classify_Process;
    }

    void process2(void* out, const void* in1, const void* in2, const ISize& size, int) override
    {
        const int path = path_;
        path_ = AlphaBlendPath_UnionWithOpacity;
        const bool one = uniformSample_;
        uniformSample_ = false;
        const int uniformInput = uniformInput_;
        uniformInput_ = 0;
        const float op = opacity_;
        const bool union1 = path == AlphaBlendPath_Union;
        if (one && canUseSimd(kRowStep)) {
            // The one sample of an all-uniform block, as the rows give it
            // for a block of data.
            alignas(16) In1T a[kRowStep];
            alignas(16) In2T b[kRowStep];
            alignas(16) OutT o[kRowStep];
            std::fill(a, a + kRowStep, *static_cast<const In1T*>(in1));
            std::fill(b, b + kRowStep, *static_cast<const In2T*>(in2));
            alphaBlendVectorRows<Out, In1, In2>(path, ISize(kRowStep, 1), o, a, b, op);
            *static_cast<OutT*>(out) = o[0];
            return;
        }
        using namespace AlphaBlendDetail;
        auto* o = static_cast<OutT*>(out);
        const auto* a = static_cast<const In1T*>(in1);
        const auto* b = static_cast<const In2T*>(in2);
        if (!one && canUseSimd(size.width)) {
            if (uniformInput == 1)
                simdRows_alpha_blend_uniformFirst<Out, In2>(size, o, uniformValue_, b, op, !union1);
            else if (uniformInput == 2)
                simdRows_alpha_blend_uniformSecond<Out, In1>(size, o, a, uniformValue_);
            else
                alphaBlendVectorRows<Out, In1, In2>(path, size, out, in1, in2, op);
            return;
        }

        if (union1)
            scalarRows<false>(size, o, a, b, uniformInput, op);
        else
            scalarRows<true>(size, o, a, b, uniformInput, op);
    }

    float opacity() const { return opacity_; }
    int path() const { return path_; }

private:
    // Rows are 64 samples apart in every buffer.
    static constexpr int Pitch = 64;

    template <class F>
    static void forEach(OutT* o, const In1T* a, const In2T* b, const ISize& size, F f)
    {
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x)
                o[x] = f(a[x], b[x]);
            o += Pitch;
            a += Pitch;
            b += Pitch;
        }
    }

    // The scalar loop of either union; where one input was uniform, its
    // value stands for it and only the other input is read. The loops give
    // the bits of the loop of two inputs: the same operations in the same
    // order.
    template <bool WithOpacity>
    void scalarRows(const ISize& size, OutT* o, const In1T* a, const In2T* b, int uniformInput, float op) const
    {
        using namespace AlphaBlendDetail;
        // The second alpha as the union takes it.
        const auto weakened = [op](In2T y) { return WithOpacity ? norm(y) * op : norm(y); };
        if (uniformInput == 1) {
            const float A = uniformValue_;
            // A zero first alpha under a weakened integer alpha, a finite
            // fraction not below +0 at an opacity above 0: the union is that
            // alpha, as in the rows.
            if (!std::is_same_v<In2T, float> && isZero(A) && (!WithOpacity || op > 0.0f))
                mapRows(o, b, size, [weakened](In2T y) { return store<OutT>(weakened(y)); });
            else if (std::is_same_v<In2T, float> && isZero(A) && !std::signbit(A))
                // A = +0: (A + s) - s A is s - s 0, as in the rows.
                mapRows(o, b, size, [weakened](In2T y) {
                    const float s = weakened(y);
                    return store<OutT>(s - s * 0.0f);
                });
            else
                mapRows(o, b, size, [weakened, A](In2T y) { return unite(A, weakened(y)); });
        } else if (uniformInput == 2) {
            const float S = uniformValue_;
            mapRows(o, a, size, [S](In1T x) { return unite(norm(x), S); });
        } else if constexpr (WithOpacity) {
            forEach(o, a, b, size, [op](In1T x, In2T y) {
                const float A = norm(x);
                const float s = norm(y) * op;
                return store<OutT>((A + s) - s * A);
            });
        } else {
            forEach(o, a, b, size, [](In1T x, In2T y) {
                const float A = norm(x);
                const float B = norm(y);
                return store<OutT>((A + B) - B * A);
            });
        }
    }

    // The union (A + S) - S A of a first alpha A and a weakened second S.
    static OutT unite(float A, float S) { return AlphaBlendDetail::store<OutT>((A + S) - S * A); }

    // out = f(in) for a block of one read input; over an 8-bit input a
    // block of a tile's size looks its 256 answers up.
    template <typename T, class F>
    static void mapRows(OutT* o, const T* in, const ISize& size, F f)
    {
        if constexpr (std::is_same_v<T, uint8_t>) {
            if (size.width * size.height >= 1024) {
                OutT table[256];
                for (int v = 0; v < 256; ++v)
                    table[v] = f(uint8_t(v));
                mapRowsDirect(o, in, size, [&table](uint8_t v) { return table[v]; });
                return;
            }
        }
        mapRowsDirect(o, in, size, f);
    }

    template <typename T, class F>
    static void mapRowsDirect(OutT* o, const T* in, const ISize& size, F f)
    {
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x)
                o[x] = f(in[x]);
            o += Pitch;
            in += Pitch;
        }
    }

    // The width of the vector rows' step.
    static constexpr int kRowStep = 16;

    float opacity_ = 1.0f;
    int path_ = AlphaBlendPath_UnionWithOpacity;
    bool uniformSample_ = false; // classify2 answered Classify_Uniform
    int uniformInput_ = 0;       // 1 or 2: that input alone was uniform, of uniformValue_
    float uniformValue_ = 0.0f;  // its fraction (input 2's weakened by the opacity)
};

} // namespace Ilvex::DataStorage
