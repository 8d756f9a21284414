// SSE2 rows of the invert processors. Every step reads and writes 16 samples:
// one vector of 8-bit samples, two of 16-bit samples or four of floats on
// each side.

#include "datastorage/kernels/invert/DataProcessing_invert_rows.h"

#include "datastorage/base/SimdLevel.h"

#include <cassert>
#include <emmintrin.h>

namespace Ilvex::DataStorage {

namespace {

// Loads and stores of one form: aligned loads with streaming stores, or
// unaligned loads with ordinary stores.
template <bool Aligned>
struct Mem {
    static __m128i load(const void* p)
    {
        if constexpr (Aligned)
            return _mm_load_si128(static_cast<const __m128i*>(p));
        else
            return _mm_loadu_si128(static_cast<const __m128i*>(p));
    }
    static __m128 loadps(const float* p)
    {
        if constexpr (Aligned)
            return _mm_load_ps(p);
        else
            return _mm_loadu_ps(p);
    }
    static void store(void* p, __m128i v)
    {
        if constexpr (Aligned)
            _mm_stream_si128(static_cast<__m128i*>(p), v);
        else
            _mm_storeu_si128(static_cast<__m128i*>(p), v);
    }
    static void storeps(float* p, __m128 v)
    {
        if constexpr (Aligned)
            _mm_stream_ps(p, v);
        else
            _mm_storeu_ps(p, v);
    }
};

inline __m128i ones()
{
    return _mm_set1_epi32(-1);
}

// 1 - x for four floats scaled to [0, max], saturated (NaN gives 0) and
// rounded to nearest, ties to even (the default rounding of cvtps2dq).
inline __m128i scaleRound(__m128 x, float max)
{
    const __m128 full = _mm_set1_ps(max);
    const __m128 t = _mm_sub_ps(_mm_set1_ps(1.0f), x);
    return _mm_cvtps_epi32(clampScaled(_mm_mul_ps(t, full), full));
}

// Eight int32 in [0, 65535] to eight uint16 (SSE2 has only the signed pack).
inline __m128i packU16(__m128i a, __m128i b)
{
    const __m128i bias32 = _mm_set1_epi32(32768);
    const __m128i bias16 = _mm_set1_epi16(-32768);
    return _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(a, bias32), _mm_sub_epi32(b, bias32)), bias16);
}

inline __m128 u32ToFloat(__m128i v, __m128 scale)
{
    return _mm_mul_ps(_mm_cvtepi32_ps(v), scale);
}

// One step of 16 samples for each type pair.
template <bool A>
inline void step(uint8_t* o, const uint8_t* i)
{
    Mem<A>::store(o, _mm_xor_si128(Mem<A>::load(i), ones()));
}

template <bool A>
inline void step(uint16_t* o, const uint16_t* i)
{
    Mem<A>::store(o, _mm_xor_si128(Mem<A>::load(i), ones()));
    Mem<A>::store(o + 8, _mm_xor_si128(Mem<A>::load(i + 8), ones()));
}

// (65535 - x + 127) div 257: the sum saturates at 65535 (where the quotient is
// 255 either way), and the division is a multiply-high by 65281 = 2^24 / 257
// rounded up, then a shift by 8.
inline __m128i narrowInverted16(__m128i x)
{
    const __m128i y = _mm_adds_epu16(_mm_xor_si128(x, ones()), _mm_set1_epi16(127));
    return _mm_srli_epi16(_mm_mulhi_epu16(y, _mm_set1_epi16(short(65281))), 8);
}

template <bool A>
inline void step(uint8_t* o, const uint16_t* i)
{
    const __m128i lo = narrowInverted16(Mem<A>::load(i));
    const __m128i hi = narrowInverted16(Mem<A>::load(i + 8));
    Mem<A>::store(o, _mm_packus_epi16(lo, hi));
}

template <bool A>
inline void step(uint16_t* o, const uint8_t* i)
{
    // A byte repeated into both halves of a 16-bit lane is the byte times 257.
    const __m128i c = _mm_xor_si128(Mem<A>::load(i), ones());
    Mem<A>::store(o, _mm_unpacklo_epi8(c, c));
    Mem<A>::store(o + 8, _mm_unpackhi_epi8(c, c));
}

template <bool A>
inline void step(float* o, const uint8_t* i)
{
    const __m128i z = _mm_setzero_si128();
    const __m128 k = _mm_set1_ps(kRecip255);
    const __m128i c = _mm_xor_si128(Mem<A>::load(i), ones());
    const __m128i lo = _mm_unpacklo_epi8(c, z);
    const __m128i hi = _mm_unpackhi_epi8(c, z);
    Mem<A>::storeps(o, u32ToFloat(_mm_unpacklo_epi16(lo, z), k));
    Mem<A>::storeps(o + 4, u32ToFloat(_mm_unpackhi_epi16(lo, z), k));
    Mem<A>::storeps(o + 8, u32ToFloat(_mm_unpacklo_epi16(hi, z), k));
    Mem<A>::storeps(o + 12, u32ToFloat(_mm_unpackhi_epi16(hi, z), k));
}

template <bool A>
inline void step(float* o, const uint16_t* i)
{
    const __m128i z = _mm_setzero_si128();
    const __m128 k = _mm_set1_ps(kRecip65535);
    for (int h = 0; h < 16; h += 8) {
        const __m128i c = _mm_xor_si128(Mem<A>::load(i + h), ones());
        Mem<A>::storeps(o + h, u32ToFloat(_mm_unpacklo_epi16(c, z), k));
        Mem<A>::storeps(o + h + 4, u32ToFloat(_mm_unpackhi_epi16(c, z), k));
    }
}

template <bool A>
inline void step(float* o, const float* i)
{
    const __m128 one = _mm_set1_ps(1.0f);
    for (int q = 0; q < 16; q += 4)
        Mem<A>::storeps(o + q, _mm_sub_ps(one, Mem<A>::loadps(i + q)));
}

template <bool A>
inline void step(uint8_t* o, const float* i)
{
    const __m128i a = scaleRound(Mem<A>::loadps(i), 255.0f);
    const __m128i b = scaleRound(Mem<A>::loadps(i + 4), 255.0f);
    const __m128i c = scaleRound(Mem<A>::loadps(i + 8), 255.0f);
    const __m128i d = scaleRound(Mem<A>::loadps(i + 12), 255.0f);
    Mem<A>::store(o, _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
}

template <bool A>
inline void step(uint16_t* o, const float* i)
{
    for (int h = 0; h < 16; h += 8) {
        const __m128i a = scaleRound(Mem<A>::loadps(i + h), 65535.0f);
        const __m128i b = scaleRound(Mem<A>::loadps(i + h + 4), 65535.0f);
        Mem<A>::store(o + h, packU16(a, b));
    }
}

template <bool A, typename OutT, typename InT>
inline void rows(const ISize& size, OutT* out, const InT* in)
{
    constexpr int pitch = 64;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; x += 16)
            step<A>(out + x, in + x);
        out += pitch;
        in += pitch;
    }
}

template <typename OutT, typename InT>
inline void runRows(const ISize& size, OutT* out, const InT* in)
{
    // Whole steps of 16 samples; a run longer than a tile row must be one row.
    assert(size.width >= 16 && size.width % 16 == 0);
    assert(size.height >= 0 && (size.width <= 64 || size.height <= 1));
    // The row pitch is a multiple of 16 bytes, so the first row decides.
    if (allAligned16(out, in)) {
        rows<true>(size, out, in);
        // Streaming stores are weakly ordered: make them visible before the
        // block is handed back.
        _mm_sfence();
    } else {
        rows<false>(size, out, in);
    }
}

} // namespace

void simdRows_invert(const ISize& size, uint8_t* out, const uint8_t* in)
{
    runRows(size, out, in);
}

void simdRows_invert(const ISize& size, uint8_t* out, const uint16_t* in)
{
    runRows(size, out, in);
}

void simdRows_invert(const ISize& size, uint8_t* out, const float* in)
{
    runRows(size, out, in);
}

void simdRows_invert(const ISize& size, uint16_t* out, const uint8_t* in)
{
    runRows(size, out, in);
}

void simdRows_invert(const ISize& size, uint16_t* out, const uint16_t* in)
{
    runRows(size, out, in);
}

void simdRows_invert(const ISize& size, uint16_t* out, const float* in)
{
    runRows(size, out, in);
}

void simdRows_invert(const ISize& size, float* out, const uint8_t* in)
{
    runRows(size, out, in);
}

void simdRows_invert(const ISize& size, float* out, const uint16_t* in)
{
    runRows(size, out, in);
}

void simdRows_invert(const ISize& size, float* out, const float* in)
{
    runRows(size, out, in);
}

} // namespace Ilvex::DataStorage
