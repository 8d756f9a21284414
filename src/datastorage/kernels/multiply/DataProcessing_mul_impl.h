#pragma once

// Body of the multiply and inverse-multiply families. Include only in the
// translation units that compile their instantiations (and in tests that need
// the classes).

#include "datastorage/processing/DataProcessing.h"
#include "datastorage/kernels/multiply/DataProcessing_mul.h"
#include "datastorage/kernels/multiply/DataProcessing_mul_simd.h"
#include "datastorage/base/channel/ProcessingSamples.h"
#include "datastorage/base/SimdLevel.h"

#include <type_traits>

namespace Ilvex::DataStorage {

namespace MulDetail {

// The type the product is formed in depends only on the two input types: two
// integer inputs use the wider integer type, an integer and a float input the
// integer input's type (the float is quantised to it), two floats multiply in
// float. The output type does not enter into it.
constexpr int workingType(int in1, int in2)
{
    if (in1 == ChannelType_Float && in2 == ChannelType_Float)
        return ChannelType_Float;
    if (in1 == ChannelType_UInt16 || in2 == ChannelType_UInt16)
        return ChannelType_UInt16;
    return ChannelType_UInt8;
}

template <typename T>
inline bool isZero(T v)
{
    if constexpr (std::is_same_v<T, float>)
        return v == 0.0f; // -0.0 too, NaN never
    else
        return v == 0;
}

// max - v in v's own type.
template <typename T>
inline T complement(T v)
{
    if constexpr (std::is_same_v<T, float>)
        return 1.0f - v;
    else
        return T(sampleMax<T>() - v);
}

// Product of two fractions of the working type.
template <typename W>
inline W product(W a, W b)
{
    if constexpr (std::is_same_v<W, uint8_t>)
        return mulU8(a, b);
    else if constexpr (std::is_same_v<W, uint16_t>)
        return mulU16(a, b);
    else
        return a * b;
}

// A value of the working type in the output type. A float result gets +0.0f
// so that a -0.0 product is stored as +0.0.
template <typename Out, typename W>
inline Out fromWorking(W v)
{
    if constexpr (std::is_same_v<Out, float> && std::is_same_v<W, float>)
        return v + 0.0f;
    else
        return convertSampleScalar<Out>(v);
}

} // namespace MulDetail

// The vector branch of both families: process2 hands a block here when
// canUseSimd holds for its width, and the SSE2 rows of the instantiation
// compute the whole block (true). They differ from the scalar loop only where
// a float becomes an integer (see DataProcessing_mul_simd.h).
template <bool Invert, int Out, int In1, int In2>
inline bool mulVectorRows(const ISize& size, void* out, const void* in1, const void* in2)
{
    auto* o = static_cast<SampleOf<Out>*>(out);
    const auto* a = static_cast<const SampleOf<In1>*>(in1);
    const auto* b = static_cast<const SampleOf<In2>*>(in2);
    if constexpr (Invert)
        simdRows_invert_mul<Out, In1, In2>(size, o, a, b);
    else
        simdRows_mul<Out, In1, In2>(size, o, a, b);
    return true;
}

// The body shared by multiply (Invert false) and inverse multiply (Invert
// true). Stateless: classification and processing depend only on their
// arguments, and the parameter is not read.
template <bool Invert, int Out, int In1, int In2>
class DataProcessing_mulBody : public TypedDataProcessing2<Out, In1, In2> {
public:
    // A block's result depends only on its own inputs, the settings and the
    // tile number: the drivers may spread the blocks over the worker pool.
    bool independentBlocks() const override { return true; }

    using OutT = SampleOf<Out>;
    using In1T = SampleOf<In1>;
    using In2T = SampleOf<In2>;
    using W = SampleOf<MulDetail::workingType(In1, In2)>;

    // One output sample from one sample of each input.
    static OutT compute(In1T a, In2T b)
    {
        const W x = convertSampleScalar<W>(a);
        W y;
        if constexpr (Invert)
            y = convertSampleScalar<W>(MulDetail::complement(b));
        else
            y = convertSampleScalar<W>(b);
        return MulDetail::fromWorking<OutT>(MulDetail::product(x, y));
    }

    int classify2(const void* u1, const void* u2) override
    {
        using MulDetail::isZero;
        const auto* v1 = static_cast<const In1T*>(u1);
        const auto* v2 = static_cast<const In2T*>(u2);
        if (v1 && isZero(*v1))
            return Classify_Input1; // zero times anything
        if constexpr (!Invert) {
            if (v2 && isZero(*v2))
                return Classify_Input2;
        } else {
            if (v2 && isZero(*v2))
                return Classify_Input1; // nothing taken away
            if (v2 && *v2 == sampleMax<In2T>())
                return Classify_Uniform; // everything taken away: 0 whatever input 1 holds
        }
        return (v1 && v2) ? Classify_Uniform : Classify_Process;
    }

    void process2(void* out, const void* in1, const void* in2, const ISize& size, int) override
    {
        if (canUseSimd(size.width) && mulVectorRows<Invert, Out, In1, In2>(size, out, in1, in2))
            return;
        auto* o = static_cast<OutT*>(out);
        const auto* a = static_cast<const In1T*>(in1);
        const auto* b = static_cast<const In2T*>(in2);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x)
                o[x] = compute(a[x], b[x]);
            o += Pitch;
            a += Pitch;
            b += Pitch;
        }
    }

private:
    // Rows are 64 samples apart in every buffer.
    static constexpr int Pitch = 64;
};

template <int Out, int In1, int In2>
class DataProcessing_mul : public DataProcessing_mulBody<false, Out, In1, In2> {
};

template <int Out, int In1, int In2>
class DataProcessing_invert_mul : public DataProcessing_mulBody<true, Out, In1, In2> {
};

} // namespace Ilvex::DataStorage
