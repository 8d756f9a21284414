#pragma once

// SSE2 rows of the interpolation by one factor for the whole block: one
// generic step over the sample types, instantiated per output type in
// Ipol3SimdRowsB_{u8,u16,float}.cpp. Included by those three units only.
//
// The working type follows from in1 and in2 alone (float when both are float,
// 16-bit when either is 16-bit, else 8-bit). The factor is brought into it
// once per call, together with its complement; per sample only the inputs
// whose type differs are converted, interpolated, and the result converted
// to the output type.

#include "datastorage/kernels/ipol3/Ipol3Rows_impl.h"
#include "datastorage/kernels/ipol3/Ipol3SimdRows.h"

#include "datastorage/processing/SimdSampleBlocks.h"

namespace Ilvex::DataStorage {

namespace Ipol3SimdB {

using namespace SimdBlocks;

// The factor and its complement in the working type, spread over every lane
// the step reads: for 8-bit work one byte value in every 16-bit lane (the
// step multiplies even and odd bytes in separate 16-bit lanes), for 16-bit
// work the value in every 16-bit lane, for float work in every float lane.
template <typename W>
struct Factor;

template <>
struct Factor<uint8_t> {
    __m128i k, kc;
    explicit Factor(uint8_t k8) : k(_mm_set1_epi16(short(k8))), kc(_mm_set1_epi16(short(255 - k8))) {}

    // floor((a (255 - k) + b k + 127) / 255), the products kept in 16-bit
    // lanes, even and odd bytes apart.
    ILVEX_SIMD_INLINE U8x16 mix(const U8x16& a, const U8x16& b) const
    {
        return {mergeBytes(lerp255Lanes(evenBytes(a.v), evenBytes(b.v), k, kc),
                           lerp255Lanes(oddBytes(a.v), oddBytes(b.v), k, kc))};
    }
};

template <>
struct Factor<uint16_t> {
    __m128i k, kc;
    explicit Factor(uint16_t k16) : k(_mm_set1_epi16(short(k16))), kc(_mm_set1_epi16(short(65535 - k16))) {}

    // floor((a (65535 - k) + b k + 32767) / 65535): 32-bit products from the
    // halves of 16-bit multiplies, even and odd samples apart.
    ILVEX_SIMD_INLINE __m128i mix8(__m128i a, __m128i b) const
    {
        const __m128i bias = _mm_set1_epi32(32767);
        __m128i ea, oa, eb, ob;
        products32(a, kc, ea, oa);
        products32(b, k, eb, ob);
        const __m128i even = _mm_add_epi32(_mm_add_epi32(ea, eb), bias);
        const __m128i odd = _mm_add_epi32(_mm_add_epi32(oa, ob), bias);
        return mergeHalves(div65535High(even), div65535High(odd));
    }

    ILVEX_SIMD_INLINE U16x16 mix(const U16x16& a, const U16x16& b) const
    {
        return {mix8(a.lo, b.lo), mix8(a.hi, b.hi)};
    }
};

template <>
struct Factor<float> {
    __m128 k, kc;
    explicit Factor(float kf) : k(_mm_set1_ps(kf)), kc(_mm_set1_ps(1.0f - kf)) {}

    // (1 - k) a + k b, each operation rounded to single precision.
    ILVEX_SIMD_INLINE F32x16 mix(const F32x16& a, const F32x16& b) const
    {
        F32x16 r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = _mm_add_ps(_mm_mul_ps(kc, a.v[i]), _mm_mul_ps(k, b.v[i]));
        return r;
    }
};

template <int Out, int In1, int In2>
struct UniformKernel {
    using OutT = SampleOf<Out>;
    using W = SampleOf<ipol3PairType(In1, In2)>;

    Factor<W> factor;

    template <bool Aligned>
    ILVEX_SIMD_INLINE void apply(OutT* o, const SampleOf<In1>* a, const SampleOf<In2>* b) const
    {
        const Block<W> x = convert<W>(load16<Aligned>(a));
        const Block<W> y = convert<W>(load16<Aligned>(b));
        store16<Aligned>(o, convert<OutT>(factor.mix(x, y)));
    }
};

// The factor from its unit into the working type, once per call: the same
// scalar conversions as the portable rows ((k + 127) / 257 for a 16-bit
// factor in 8-bit work, times the float nearest 1/255 or 1/65535 for an
// integer factor in float work).
template <int In1, int In2, typename K>
inline auto workingFactor(K k)
{
    using W = SampleOf<ipol3PairType(In1, In2)>;
    return Factor<W>(Ipol3Portable::toNearest<W>(k));
}

} // namespace Ipol3SimdB

template <int Out, int In1, int In2, int Unit>
    requires(isIpol3BMember(Out, In1, In2, Unit) && Unit != ChannelType_Float)
void simdRows_ipol3B(const ISize& size, unsigned k, SampleOf<Out>* out, const SampleOf<In1>* in1,
                     const SampleOf<In2>* in2)
{
    using namespace Ipol3SimdB;
    // Only the low 8 or 16 bits of the factor count.
    const UniformKernel<Out, In1, In2> kernel{workingFactor<In1, In2>(SampleOf<Unit>(k))};
    runRows(kernel, size, Step, out, in1, in2);
}

template <int Out, int In1, int In2, int Unit>
    requires(isIpol3BMember(Out, In1, In2, Unit) && Unit == ChannelType_Float)
void simdRows_ipol3B(const ISize& size, SampleOf<Out>* out, const float* in1, const float* in2, float k)
{
    using namespace Ipol3SimdB;
    const UniformKernel<Out, In1, In2> kernel{workingFactor<In1, In2>(k)};
    runRows(kernel, size, Step, out, in1, in2);
}

} // namespace Ilvex::DataStorage

// The 14 members of one output type O, each preceded by PREFIX (empty for an
// explicit instantiation, `extern` to use one made in another unit).
#define ILVEX_IPOL3B_SIMD_INT(PREFIX, O, A, B, U)                                                             \
    PREFIX template void simdRows_ipol3B<O, A, B, U>(const ISize&, unsigned, SampleOf<O>*, const SampleOf<A>*, \
                                                     const SampleOf<B>*);
#define ILVEX_IPOL3B_SIMD_U16_B(PREFIX, O, A)                                                                 \
    ILVEX_IPOL3B_SIMD_INT(PREFIX, O, A, -1, -2)                                                               \
    ILVEX_IPOL3B_SIMD_INT(PREFIX, O, A, -2, -2) ILVEX_IPOL3B_SIMD_INT(PREFIX, O, A, -3, -2)
#define ILVEX_IPOL3B_SIMD_MEMBERS(PREFIX, O)                                                                  \
    ILVEX_IPOL3B_SIMD_U16_B(PREFIX, O, -1)                                                                    \
    ILVEX_IPOL3B_SIMD_U16_B(PREFIX, O, -2)                                                                    \
    ILVEX_IPOL3B_SIMD_U16_B(PREFIX, O, -3)                                                                    \
    ILVEX_IPOL3B_SIMD_INT(PREFIX, O, -1, -1, -1)                                                              \
    ILVEX_IPOL3B_SIMD_INT(PREFIX, O, -1, -3, -1)                                                              \
    ILVEX_IPOL3B_SIMD_INT(PREFIX, O, -3, -1, -1)                                                              \
    ILVEX_IPOL3B_SIMD_INT(PREFIX, O, -3, -3, -1)                                                              \
    PREFIX template void simdRows_ipol3B<O, -3, -3, -3>(const ISize&, SampleOf<O>*, const float*, const float*, \
                                                        float);
