#pragma once

// The linear dodge lane functor and the body of its rows entry. Include only
// in the linear dodge rows units (PlusSimdRows_*.cpp) and in benchmarks or
// tests that instantiate a body of their own.

#include "datastorage/base/SimdTarget.h"
#include "datastorage/kernels/combiner/SeparableSimdRows_impl.h"

#include <cstddef>
#include <immintrin.h>

namespace Ilvex::DataStorage::SeparableRows {

// Linear dodge: U = (1 - Da)(Sa Cs), V = (1 - Sa)(Cb Da), S = Cs + Cb,
// B = S where S < 1, else 1 (minps with S first: a NaN S gives 1),
// W = (B Da) Sa, numerator (U + V) + W.
//
// Unlike the scalar loops, the rows put no lower bound of 0 on S: kept as it
// is. It shows only for float colours whose sum is negative.
struct PlusLane {
    ILVEX_SIMD_INLINE __m128 operator()(const Quarter& q) const
    {
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 u = _mm_mul_ps(_mm_sub_ps(one, q.Da), _mm_mul_ps(q.Sa, q.Cs));
        const __m128 v = _mm_mul_ps(q.oneMinusSa, _mm_mul_ps(q.Cb, q.Da));
        const __m128 b = _mm_min_ps(_mm_add_ps(q.Cs, q.Cb), one);
        const __m128 w = _mm_mul_ps(_mm_mul_ps(b, q.Da), q.Sa);
        return _mm_add_ps(_mm_add_ps(u, v), w);
    }
};

} // namespace Ilvex::DataStorage::SeparableRows

namespace Ilvex::DataStorage::SeparableRows {

// Where the 16 backdrop and the 16 layer alphas of a block are all full
// scale and the opacity is 1, the frame above reduces to min(Cb + Cs, 1)
// over Ao = 1 (U = V = 0, W = B). For 8 and 16-bit samples of one type the
// single-precision sum of the two fractions lies within 1e-3 of the integer
// sum at full scale, so the rounded output is the integer sum capped at full
// scale: a saturating add gives the same bits (the tests check every 8-bit
// pair and the 16-bit edges against the per-lane model). Under invert the
// complements go in and out as in the walker. Any other block takes the
// walker.
template <typename T, class Inner, bool Invert>
struct OpaqueSumWalker {
    Inner inner;

    ILVEX_SIMD_INLINE static __m128i full(__m128i v)
    {
        return _mm_cmpeq_epi8(v, _mm_set1_epi8(-1));
    }
    ILVEX_SIMD_INLINE static __m128i add(__m128i a, __m128i b)
    {
        if constexpr (Invert) {
            const __m128i ones = _mm_set1_epi8(-1);
            a = _mm_xor_si128(a, ones);
            b = _mm_xor_si128(b, ones);
        }
        __m128i r;
        if constexpr (sizeof(T) == 1)
            r = _mm_adds_epu8(a, b);
        else
            r = _mm_adds_epu16(a, b);
        if constexpr (Invert)
            r = _mm_xor_si128(r, _mm_set1_epi8(-1));
        return r;
    }

    template <bool Aligned>
    ILVEX_SIMD_INLINE void apply(T* o, const T* x1, const T* a1, const T* x2, const T* a2) const
    {
        if constexpr (sizeof(T) == 1) {
            const U8x16 p = load16<Aligned>(a1), q = load16<Aligned>(a2);
            if (_mm_movemask_epi8(_mm_and_si128(full(p.v), full(q.v))) == 0xFFFF) {
                store16<Aligned>(o, U8x16{add(load16<Aligned>(x1).v, load16<Aligned>(x2).v)});
                return;
            }
        } else {
            const U16x16 p = load16<Aligned>(a1), q = load16<Aligned>(a2);
            const __m128i all = _mm_and_si128(_mm_and_si128(full(p.lo), full(p.hi)),
                                              _mm_and_si128(full(q.lo), full(q.hi)));
            if (_mm_movemask_epi8(all) == 0xFFFF) {
                const U16x16 b = load16<Aligned>(x1), s = load16<Aligned>(x2);
                store16<Aligned>(o, U16x16{add(b.lo, s.lo), add(b.hi, s.hi)});
                return;
            }
        }
        inner.template apply<Aligned>(o, x1, a1, x2, a2);
    }
};

} // namespace Ilvex::DataStorage::SeparableRows

// The same saturating add 32 bytes a step, in an AVX2 region: where the 32
// bytes of both alpha planes are all full scale the colours are added as
// they are; any other step goes to the walker above 16 samples at a time,
// which decides again per 16: the same bits either way. The uniform alpha
// tiles of an opaque layer over an opaque backdrop sit in the cache, so the
// step is bound by the colour planes' memory.
ILVEX_TARGET_REGION_BEGIN("avx2")

namespace Ilvex::DataStorage::SeparableRows::avx2 {

template <typename T, class W, bool Invert>
void opaqueSumRows(const W& walker, const ISize& size, T* o, const T* x1, const T* a1, const T* x2, const T* a2)
{
    checkRowContract(size, Step);
    constexpr int Wide = 32 / int(sizeof(T)); // samples a step
    const __m256i ones = _mm256_set1_epi8(-1);
    for (int y = 0; y < size.height; ++y) {
        int i = 0;
        for (; i + Wide <= size.width; i += Wide) {
            const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a1 + i));
            const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a2 + i));
            if (_mm256_testc_si256(_mm256_and_si256(p, q), ones)) {
                __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x1 + i));
                __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x2 + i));
                if constexpr (Invert) {
                    u = _mm256_xor_si256(u, ones);
                    v = _mm256_xor_si256(v, ones);
                }
                __m256i r;
                if constexpr (sizeof(T) == 1)
                    r = _mm256_adds_epu8(u, v);
                else
                    r = _mm256_adds_epu16(u, v);
                if constexpr (Invert)
                    r = _mm256_xor_si256(r, ones);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + i), r);
            } else {
                for (int j = i; j < i + Wide; j += Step)
                    walker.template apply<false>(o + j, x1 + j, a1 + j, x2 + j, a2 + j);
            }
        }
        for (; i < size.width; i += Step)
            walker.template apply<false>(o + i, x1 + i, a1 + i, x2 + i, a2 + i);
        o += RowPitch, x1 += RowPitch, a1 += RowPitch, x2 += RowPitch, a2 += RowPitch;
    }
}

} // namespace Ilvex::DataStorage::SeparableRows::avx2

ILVEX_TARGET_REGION_END

namespace Ilvex::DataStorage {

// The entry: a step of 16, ordinary stores; the opaque blocks of one integer
// type at opacity 1 take the saturating add, 32 bytes a step where the
// processor has AVX2.
template <int Out, int X1, int X2, int A2>
void simdRows_plus(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                   const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    using namespace SeparableRows;
    if constexpr (Out == X1 && X1 == X2 && X2 == A2 && Out != ChannelType_Float) {
        if (opacity == 1.0f && size.height > 0) {
            using T = SampleOf<Out>;
            using Alpha = LayerAlphaTimesOpacity<T>;
            const Alpha alpha{_mm_set1_ps(opacity)};
            if (canUseWideRows()) {
                if (invert)
                    avx2::opaqueSumRows<T, OpaqueSumWalker<T, Walker<Out, X1, X2, Alpha, PlusLane, true>, true>, true>(
                        {{alpha, PlusLane{}}}, size, out, x1, a1, x2, a2);
                else
                    avx2::opaqueSumRows<T, OpaqueSumWalker<T, Walker<Out, X1, X2, Alpha, PlusLane, false>, false>,
                                        false>({{alpha, PlusLane{}}}, size, out, x1, a1, x2, a2);
                return;
            }
            if (invert)
                runRows<RowStores::Ordinary>(
                    OpaqueSumWalker<T, Walker<Out, X1, X2, Alpha, PlusLane, true>, true>{{alpha, PlusLane{}}}, size,
                    SimdBlocks::Step, out, x1, a1, x2, a2);
            else
                runRows<RowStores::Ordinary>(
                    OpaqueSumWalker<T, Walker<Out, X1, X2, Alpha, PlusLane, false>, false>{{alpha, PlusLane{}}},
                    size, SimdBlocks::Step, out, x1, a1, x2, a2);
            return;
        }
    }
    separableRowsBody<PlusLane, SimdBlocks::RowStores::Ordinary, Out, X1, X2, A2>(size, SimdBlocks::Step, invert,
                                                                                   out, x1, a1, x2, a2, opacity);
}

} // namespace Ilvex::DataStorage
