#pragma once

// SSE2 rows of the three-input multiply: one generic step over the sample
// types, instantiated per output type in Mul3SimdRows_u8.cpp, _u16.cpp and
// _float.cpp. Include only there.
//
// The working type follows from the three input types alone (16-bit when any
// input is 16-bit, else 8-bit when any is 8-bit, else float). Each input is
// brought into it, the three are multiplied there and the product is brought
// to the output type. The conversions are the blocks of SimdSampleBlocks.h
// (floats saturate on the way to an integer, NaN gives 0), so each member
// computes what portableRows_mul3 of the same codes computes, bit for bit.
// A float product stays as computed: no clamp on the float output.

#include "datastorage/kernels/mul3/DataProcessing_mul3_math.h"
#include "datastorage/kernels/mul3/Mul3SimdRows.h"

#include "datastorage/processing/SimdSampleBlocks.h"

namespace Ilvex::DataStorage {

namespace Mul3Simd {

using namespace SimdBlocks;

// floor((a b c + 32258) / 65025) for eight triples of bytes held in the low
// bytes of 16-bit lanes: a b fits 16 bits (at most 65025), its 32-bit product
// with c comes from the halves of 16-bit multiplies, and the quotient from
// shifts and adds. The eight quotients (each at most 255) come back in
// 16-bit lanes in sample order.
ILVEX_SIMD_INLINE __m128i product3Lanes(__m128i a, __m128i b, __m128i c)
{
    const __m128i bias = _mm_set1_epi32(32258);
    __m128i even, odd;
    products32(_mm_mullo_epi16(a, b), c, even, odd);
    const __m128i qe = div65025(_mm_add_epi32(even, bias));
    const __m128i qo = div65025(_mm_add_epi32(odd, bias));
    return _mm_or_si128(qe, _mm_slli_epi32(qo, 16));
}

// The three-way product in the 8-bit working type: one rounded division for
// all three factors, even and odd bytes apart.
ILVEX_SIMD_INLINE U8x16 product3(const U8x16& a, const U8x16& b, const U8x16& c)
{
    return {mergeBytes(product3Lanes(evenBytes(a.v), evenBytes(b.v), evenBytes(c.v)),
                       product3Lanes(oddBytes(a.v), oddBytes(b.v), oddBytes(c.v)))};
}

// In the 16-bit and the float working types in1 times in2 first, rounded,
// then times in3: the order changes results.
ILVEX_SIMD_INLINE U16x16 product3(const U16x16& a, const U16x16& b, const U16x16& c)
{
    return product(product(a, b), c);
}

ILVEX_SIMD_INLINE F32x16 product3(const F32x16& a, const F32x16& b, const F32x16& c)
{
    return product(product(a, b), c);
}

template <int Out, int In1, int In2, int In3>
struct Kernel {
    using OutT = SampleOf<Out>;
    using W = SampleOf<Mul3Detail::workingType(In1, In2, In3)>;

    // All three inputs are loaded and converted before the output is
    // written, so an output aliasing an input of its type is safe.
    template <bool Aligned>
    ILVEX_SIMD_INLINE void apply(OutT* o, const SampleOf<In1>* a, const SampleOf<In2>* b,
                                 const SampleOf<In3>* c) const
    {
        const Block<W> x = convert<W>(load16<Aligned>(a));
        const Block<W> y = convert<W>(load16<Aligned>(b));
        const Block<W> z = convert<W>(load16<Aligned>(c));
        store16<Aligned>(o, convert<OutT>(product3(x, y, z)));
    }
};

} // namespace Mul3Simd

// runRows picks the aligned loop (streaming stores, then a store fence) or
// the unaligned one; every member goes through it, so no member returns with
// unfenced streaming stores.
template <int Out, int In1, int In2, int In3>
void simdRows_mul3(const ISize& size, SampleOf<Out>* out, const SampleOf<In1>* in1, const SampleOf<In2>* in2,
                   const SampleOf<In3>* in3)
{
    SimdBlocks::runRows(Mul3Simd::Kernel<Out, In1, In2, In3>{}, size, SimdBlocks::Step, out, in1, in2, in3);
}

} // namespace Ilvex::DataStorage

// The 27 members of one output type: P template void simdRows_mul3<O, ...>
// over every combination of in1, in2 and in3; P is empty for the definitions
// and `extern` where a unit only refers to another unit's members.
#define ILVEX_MUL3_SIMD(P, O, A, B, C)                                                                       \
    P template void simdRows_mul3<O, A, B, C>(const ISize&, SampleOf<O>*, const SampleOf<A>*,                \
                                              const SampleOf<B>*, const SampleOf<C>*);
#define ILVEX_MUL3_SIMD_C(P, O, A, B)                                                                        \
    ILVEX_MUL3_SIMD(P, O, A, B, -1) ILVEX_MUL3_SIMD(P, O, A, B, -2) ILVEX_MUL3_SIMD(P, O, A, B, -3)
#define ILVEX_MUL3_SIMD_B(P, O, A)                                                                           \
    ILVEX_MUL3_SIMD_C(P, O, A, -1) ILVEX_MUL3_SIMD_C(P, O, A, -2) ILVEX_MUL3_SIMD_C(P, O, A, -3)
#define ILVEX_MUL3_SIMD_OUT(P, O) ILVEX_MUL3_SIMD_B(P, O, -1) ILVEX_MUL3_SIMD_B(P, O, -2) ILVEX_MUL3_SIMD_B(P, O, -3)
