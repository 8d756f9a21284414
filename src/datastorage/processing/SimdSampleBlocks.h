#pragma once

// SSE2 building blocks of the kernels' vector rows: 16 samples of one type
// held in registers, their loads and stores, the conversions between the
// sample types, the integer products on the 8-bit and 16-bit scales, and the
// row loop with its alignment test. Include only in the translation units
// that define row routines; it pulls in the SSE2 intrinsics.
//
// Every result is bit-exact as stated. Float-to-integer conversions round to
// nearest with ties to even (the processor's default rounding), where the
// scalar loops add 0.5 and truncate; nothing is clamped beyond what is stated.

#include "datastorage/base/channel/ProcessingSamples.h"
#include "datastorage/base/Rect.h"
#include "datastorage/base/SimdLevel.h"

#include <cassert>
#include <cstdint>
#include <emmintrin.h>
#include <type_traits>

// The rows' contract checks are for debug builds only. Release builds here
// define QT_NO_DEBUG but not NDEBUG, so plain assert() would stay in them.
#ifdef QT_NO_DEBUG
#define ILVEX_ROWS_ASSERT(cond) ((void)0)
#else
#define ILVEX_ROWS_ASSERT(cond) assert(cond)
#endif

// Every building block and every row kernel's step is forced inline: a call
// per 16 samples would cost more than the step itself.
#define ILVEX_SIMD_INLINE [[gnu::always_inline]] inline
// The four vectors of a float block are handled by short loops; unrolled, the
// block stays in registers (at -O2 the compiler would otherwise keep it on
// the stack and loop over memory).
#define ILVEX_UNROLL_BLOCK _Pragma("GCC unroll 4")

namespace Ilvex::DataStorage::SimdBlocks {

// 16 samples: one register of bytes, two of 16-bit values (samples 0-7 in
// lo, 8-15 in hi), four of floats (samples 4k to 4k + 3 in v[k]).
struct U8x16 {
    __m128i v;
};
struct U16x16 {
    __m128i lo, hi;
};
struct F32x16 {
    __m128 v[4];
};

template <typename T>
struct BlockOf;
template <>
struct BlockOf<uint8_t> {
    using type = U8x16;
};
template <>
struct BlockOf<uint16_t> {
    using type = U16x16;
};
template <>
struct BlockOf<float> {
    using type = F32x16;
};
template <typename T>
using Block = typename BlockOf<T>::type;

// ---------------------------------------------------------------------------
// Loads and stores. Aligned: 16-byte aligned loads and streaming stores (the
// caller fences after its last one); otherwise unaligned loads and ordinary
// stores.

template <bool Aligned>
ILVEX_SIMD_INLINE __m128i loadI(const void* p)
{
    if constexpr (Aligned)
        return _mm_load_si128(static_cast<const __m128i*>(p));
    else
        return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

template <bool Aligned>
ILVEX_SIMD_INLINE void storeI(void* p, __m128i v)
{
    if constexpr (Aligned)
        _mm_stream_si128(static_cast<__m128i*>(p), v);
    else
        _mm_storeu_si128(static_cast<__m128i*>(p), v);
}

template <bool Aligned>
ILVEX_SIMD_INLINE __m128 loadF(const float* p)
{
    if constexpr (Aligned)
        return _mm_load_ps(p);
    else
        return _mm_loadu_ps(p);
}

template <bool Aligned>
ILVEX_SIMD_INLINE void storeF(float* p, __m128 v)
{
    if constexpr (Aligned)
        _mm_stream_ps(p, v);
    else
        _mm_storeu_ps(p, v);
}

template <bool Aligned>
ILVEX_SIMD_INLINE U8x16 load16(const uint8_t* p)
{
    return {loadI<Aligned>(p)};
}

template <bool Aligned>
ILVEX_SIMD_INLINE U16x16 load16(const uint16_t* p)
{
    return {loadI<Aligned>(p), loadI<Aligned>(p + 8)};
}

template <bool Aligned>
ILVEX_SIMD_INLINE F32x16 load16(const float* p)
{
    return {{loadF<Aligned>(p), loadF<Aligned>(p + 4), loadF<Aligned>(p + 8), loadF<Aligned>(p + 12)}};
}

template <bool Aligned>
ILVEX_SIMD_INLINE void store16(uint8_t* p, const U8x16& b)
{
    storeI<Aligned>(p, b.v);
}

template <bool Aligned>
ILVEX_SIMD_INLINE void store16(uint16_t* p, const U16x16& b)
{
    storeI<Aligned>(p, b.lo);
    storeI<Aligned>(p + 8, b.hi);
}

template <bool Aligned>
ILVEX_SIMD_INLINE void store16(float* p, const F32x16& b)
{
    ILVEX_UNROLL_BLOCK
    for (int k = 0; k < 4; ++k)
        storeF<Aligned>(p + 4 * k, b.v[k]);
}

// ---------------------------------------------------------------------------
// Integer helpers.

// The low 16 bits of four 32-bit lanes of each register, packed into eight
// 16-bit lanes: sign-extending the low half first keeps the signed pack from
// saturating.
ILVEX_SIMD_INLINE __m128i packLow16(__m128i a, __m128i b)
{
    a = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
    b = _mm_srai_epi32(_mm_slli_epi32(b, 16), 16);
    return _mm_packs_epi32(a, b);
}

// floor(t / 255) for every 16-bit t: the high half of t * 32897 shifted
// right by 7, that is (t * 32897) >> 23.
ILVEX_SIMD_INLINE __m128i div255(__m128i t)
{
    return _mm_srli_epi16(_mm_mulhi_epu16(t, _mm_set1_epi16(short(32897))), 7);
}

// The even-numbered and the odd-numbered bytes of a register, each in the
// low byte of a 16-bit lane, and the way back: the low bytes of even's and
// odd's lanes (each at most 255) interleaved into 16 bytes.
ILVEX_SIMD_INLINE __m128i evenBytes(__m128i x)
{
    return _mm_and_si128(x, _mm_set1_epi16(0x00FF));
}

ILVEX_SIMD_INLINE __m128i oddBytes(__m128i x)
{
    return _mm_srli_epi16(x, 8);
}

ILVEX_SIMD_INLINE __m128i mergeBytes(__m128i even, __m128i odd)
{
    return _mm_or_si128(even, _mm_slli_epi16(odd, 8));
}

// floor((x y + 127) / 255) for every pair of bytes, even and odd bytes in
// separate 16-bit lanes (x y + 127 is at most 65152, so the saturating add
// never saturates).
ILVEX_SIMD_INLINE __m128i mulDiv255(__m128i x, __m128i y)
{
    const __m128i bias = _mm_set1_epi16(127);
    const __m128i even = _mm_mullo_epi16(evenBytes(x), evenBytes(y));
    const __m128i odd = _mm_mullo_epi16(oddBytes(x), oddBytes(y));
    return mergeBytes(div255(_mm_adds_epu16(even, bias)), div255(_mm_adds_epu16(odd, bias)));
}

// floor((a (255 - m) + b m + 127) / 255) in 16-bit lanes holding bytes: both
// products fit 16 bits and the sum is at most 65152, so neither saturating
// add saturates.
ILVEX_SIMD_INLINE __m128i lerp255Lanes(__m128i a, __m128i b, __m128i m, __m128i mc)
{
    const __m128i s = _mm_adds_epu16(_mm_mullo_epi16(a, mc), _mm_mullo_epi16(b, m));
    return div255(_mm_adds_epu16(s, _mm_set1_epi16(127)));
}

// floor((a (255 - m) + b m + 127) / 255) for 16 triples of bytes: a where m
// is 0, b where m is 255. 255 - m is every bit of m inverted.
ILVEX_SIMD_INLINE __m128i lerpU8(__m128i a, __m128i b, __m128i m)
{
    const __m128i mc = _mm_xor_si128(m, _mm_set1_epi8(-1));
    return mergeBytes(lerp255Lanes(evenBytes(a), evenBytes(b), evenBytes(m), evenBytes(mc)),
                      lerp255Lanes(oddBytes(a), oddBytes(b), oddBytes(m), oddBytes(mc)));
}

// The exact 32-bit products x y of eight pairs of 16-bit values, from the low
// and high halves of the 16 x 16-bit multiplies and without unpacking: read
// as four 32-bit lanes, `even` holds the products of samples 0, 2, 4, 6 and
// `odd` those of samples 1, 3, 5, 7.
ILVEX_SIMD_INLINE void products32(__m128i x, __m128i y, __m128i& even, __m128i& odd)
{
    const __m128i low16 = _mm_set1_epi32(0xFFFF);
    const __m128i lo = _mm_mullo_epi16(x, y);
    const __m128i hi = _mm_mulhi_epu16(x, y);
    even = _mm_add_epi32(_mm_slli_epi32(hi, 16), _mm_and_si128(lo, low16));
    odd = _mm_or_si128(_mm_srli_epi32(lo, 16), _mm_andnot_si128(low16, hi));
}

// floor(t / 65535) in the high 16 bits of four unsigned 32-bit lanes (the low
// bits are not the quotient's):
// t + (t >> 16) + (((t & 0xFFFF) + (t >> 15)) >> 16), exact for every t below
// 0xFFFF0000 (65535 * 65535 + 32767 is below) and free of overflow.
ILVEX_SIMD_INLINE __m128i div65535High(__m128i t)
{
    const __m128i low16 = _mm_set1_epi32(0xFFFF);
    const __m128i carry = _mm_srli_epi32(_mm_add_epi32(_mm_and_si128(t, low16), _mm_srli_epi32(t, 15)), 16);
    return _mm_add_epi32(_mm_add_epi32(t, _mm_srli_epi32(t, 16)), carry);
}

// floor(t / 65535) in four unsigned 32-bit lanes, t below 0xFFFF0000.
ILVEX_SIMD_INLINE __m128i div65535(__m128i t)
{
    return _mm_srli_epi32(div65535High(t), 16);
}

// Eight 16-bit results in sample order from the high halves of the even
// samples' lanes and of the odd samples' lanes: shift, mask and or, no pack.
ILVEX_SIMD_INLINE __m128i mergeHalves(__m128i evenHigh, __m128i oddHigh)
{
    return _mm_or_si128(_mm_srli_epi32(evenHigh, 16), _mm_andnot_si128(_mm_set1_epi32(0xFFFF), oddHigh));
}

// floor((x y + 32767) / 65535) for eight pairs of 16-bit values.
ILVEX_SIMD_INLINE __m128i mulDiv65535(__m128i x, __m128i y)
{
    const __m128i bias = _mm_set1_epi32(32767);
    __m128i even, odd;
    products32(x, y, even, odd);
    return mergeHalves(div65535High(_mm_add_epi32(even, bias)), div65535High(_mm_add_epi32(odd, bias)));
}

// floor((a (65535 - m) + b m + 32767) / 65535) for eight triples of 16-bit
// values: a where m is 0, b where m is 65535. The sum is at most
// 65535 * 65535 + 32767, within 32 unsigned bits.
ILVEX_SIMD_INLINE __m128i lerpU16(__m128i a, __m128i b, __m128i m)
{
    const __m128i bias = _mm_set1_epi32(32767);
    const __m128i mc = _mm_xor_si128(m, _mm_set1_epi8(-1));
    __m128i ea, oa, eb, ob;
    products32(a, mc, ea, oa);
    products32(b, m, eb, ob);
    const __m128i even = _mm_add_epi32(_mm_add_epi32(ea, eb), bias);
    const __m128i odd = _mm_add_epi32(_mm_add_epi32(oa, ob), bias);
    return mergeHalves(div65535High(even), div65535High(odd));
}

// floor(t / 65025) in four unsigned 32-bit lanes, exact for every t up to
// 255 * 255 * 255 + 32258 (the rounded three-way 8-bit product): with
// u = 3 t, (t + ((t + ((u + ((t + (u >> 9)) >> 6)) >> 9)) >> 7)) >> 16.
ILVEX_SIMD_INLINE __m128i div65025(__m128i t)
{
    const __m128i u = _mm_add_epi32(_mm_add_epi32(t, t), t);
    __m128i q = _mm_srli_epi32(_mm_add_epi32(t, _mm_srli_epi32(u, 9)), 6);
    q = _mm_srli_epi32(_mm_add_epi32(u, q), 9);
    q = _mm_srli_epi32(_mm_add_epi32(t, q), 7);
    return _mm_srli_epi32(_mm_add_epi32(t, q), 16);
}

// floor((q + 127) / 257) for eight 16-bit values, as
// (min(q + 127, 65535) * 65281) >> 24; exact for every q.
ILVEX_SIMD_INLINE __m128i div257Round(__m128i q)
{
    const __m128i t = _mm_adds_epu16(q, _mm_set1_epi16(127));
    return _mm_srli_epi16(_mm_mulhi_epu16(t, _mm_set1_epi16(short(65281))), 8);
}

// Rounds four floats to int32, nearest with ties to even; NaN, infinities and
// values outside the int32 range give INT32_MIN.
ILVEX_SIMD_INLINE __m128i roundToInt32(__m128 v)
{
    return _mm_cvtps_epi32(v);
}

// ---------------------------------------------------------------------------
// Products on the integer scales.

ILVEX_SIMD_INLINE U8x16 product(const U8x16& x, const U8x16& y)
{
    return {mulDiv255(x.v, y.v)};
}

ILVEX_SIMD_INLINE U16x16 product(const U16x16& x, const U16x16& y)
{
    return {mulDiv65535(x.lo, y.lo), mulDiv65535(x.hi, y.hi)};
}

ILVEX_SIMD_INLINE F32x16 product(const F32x16& x, const F32x16& y)
{
    F32x16 r;
    ILVEX_UNROLL_BLOCK
    for (int k = 0; k < 4; ++k)
        r.v[k] = _mm_mul_ps(x.v[k], y.v[k]);
    return r;
}

// max - v on an integer scale: every bit inverted.
ILVEX_SIMD_INLINE U8x16 complement(const U8x16& x)
{
    return {_mm_xor_si128(x.v, _mm_set1_epi8(-1))};
}

ILVEX_SIMD_INLINE U16x16 complement(const U16x16& x)
{
    const __m128i ones = _mm_set1_epi8(-1);
    return {_mm_xor_si128(x.lo, ones), _mm_xor_si128(x.hi, ones)};
}

// single(1.0 - v) on the float scale.
ILVEX_SIMD_INLINE F32x16 complement(const F32x16& x)
{
    const __m128 one = _mm_set1_ps(1.0f);
    F32x16 r;
    ILVEX_UNROLL_BLOCK
    for (int k = 0; k < 4; ++k)
        r.v[k] = _mm_sub_ps(one, x.v[k]);
    return r;
}

// ---------------------------------------------------------------------------
// Conversions between the sample types:
//   8-bit to 16-bit      v * 257 (the byte in both bytes)
//   8-bit to float       single(v) * R255
//   16-bit to 8-bit      floor((v + 127) / 257)
//   16-bit to float      single(v) * R65535
//   float to 8-bit       v * 255 clamped to [0, 255], rounded to nearest even
//   float to 16-bit      v * 65535 clamped to [0, 65535], rounded to nearest
//                        even
// (clamped: NaN gives 0, infinities saturate; floatToU8Nearest and
// floatToU16Nearest are the scalar forms.)

ILVEX_SIMD_INLINE __m128i scaleAndRound(__m128 v, __m128 scale)
{
    return roundToInt32(clampScaled(_mm_mul_ps(v, scale), scale));
}

// Saturating float to integer samples, the scalar forms being
// floatToU8Nearest and floatToU16Nearest: x * 255 (or x * 65535) in single
// precision, clamped to 0..full (NaN and values below 0 give 0, values above
// full scale and +inf give full scale), rounded to nearest with ties to even.
// 16 floats to 16 bytes; eight floats to eight 16-bit values.
ILVEX_SIMD_INLINE __m128i saturateToU8(__m128 x0, __m128 x1, __m128 x2, __m128 x3)
{
    const __m128 s = _mm_set1_ps(255.0f);
    const __m128i a = _mm_packs_epi32(scaleAndRound(x0, s), scaleAndRound(x1, s));
    const __m128i b = _mm_packs_epi32(scaleAndRound(x2, s), scaleAndRound(x3, s));
    return _mm_packus_epi16(a, b);
}

ILVEX_SIMD_INLINE __m128i saturateToU16(__m128 x0, __m128 x1)
{
    const __m128 s = _mm_set1_ps(65535.0f);
    return packLow16(scaleAndRound(x0, s), scaleAndRound(x1, s));
}

ILVEX_SIMD_INLINE U8x16 saturateToU8(const F32x16& x)
{
    return {saturateToU8(x.v[0], x.v[1], x.v[2], x.v[3])};
}

ILVEX_SIMD_INLINE U16x16 saturateToU16(const F32x16& x)
{
    return {saturateToU16(x.v[0], x.v[1]), saturateToU16(x.v[2], x.v[3])};
}

template <typename Dst>
ILVEX_SIMD_INLINE Block<Dst> convert(const U8x16& x)
{
    if constexpr (std::is_same_v<Dst, uint8_t>) {
        return x;
    } else if constexpr (std::is_same_v<Dst, uint16_t>) {
        return {_mm_unpacklo_epi8(x.v, x.v), _mm_unpackhi_epi8(x.v, x.v)};
    } else {
        const __m128i zero = _mm_setzero_si128();
        const __m128 k = _mm_set1_ps(kRecip255);
        const __m128i lo = _mm_unpacklo_epi8(x.v, zero);
        const __m128i hi = _mm_unpackhi_epi8(x.v, zero);
        return {{_mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)), k),
                 _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)), k),
                 _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)), k),
                 _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)), k)}};
    }
}

template <typename Dst>
ILVEX_SIMD_INLINE Block<Dst> convert(const U16x16& x)
{
    if constexpr (std::is_same_v<Dst, uint16_t>) {
        return x;
    } else if constexpr (std::is_same_v<Dst, uint8_t>) {
        return {_mm_packus_epi16(div257Round(x.lo), div257Round(x.hi))};
    } else {
        const __m128i zero = _mm_setzero_si128();
        const __m128 k = _mm_set1_ps(kRecip65535);
        return {{_mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(x.lo, zero)), k),
                 _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(x.lo, zero)), k),
                 _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(x.hi, zero)), k),
                 _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(x.hi, zero)), k)}};
    }
}

template <typename Dst>
ILVEX_SIMD_INLINE Block<Dst> convert(const F32x16& x)
{
    if constexpr (std::is_same_v<Dst, float>) {
        return x;
    } else if constexpr (std::is_same_v<Dst, uint8_t>) {
        return saturateToU8(x);
    } else {
        return saturateToU16(x);
    }
}

// ---------------------------------------------------------------------------
// Interpolation of two blocks by a third: a where m is 0, b where m is full,
// floor((a (full - m) + b m + full / 2) / full) on the integer scales.

ILVEX_SIMD_INLINE U8x16 lerp(const U8x16& a, const U8x16& b, const U8x16& m)
{
    return {lerpU8(a.v, b.v, m.v)};
}

ILVEX_SIMD_INLINE U16x16 lerp(const U16x16& a, const U16x16& b, const U16x16& m)
{
    return {lerpU16(a.lo, b.lo, m.lo), lerpU16(a.hi, b.hi, m.hi)};
}

// On the float scale: (1 - m) * a + m * b, each operation rounded to single
// precision in this order (contraction is off), so a -0.0 result stays -0.0
// and a NaN anywhere gives NaN. Defined after complement for floats above.
ILVEX_SIMD_INLINE F32x16 lerp(const F32x16& a, const F32x16& b, const F32x16& m)
{
    const F32x16 w = complement(m);
    F32x16 r;
    ILVEX_UNROLL_BLOCK
    for (int k = 0; k < 4; ++k)
        r.v[k] = _mm_add_ps(_mm_mul_ps(w.v[k], a.v[k]), _mm_mul_ps(m.v[k], b.v[k]));
    return r;
}

// ---------------------------------------------------------------------------
// Factor preparation, once per call: a factor that is the same for every
// sample, broadcast to a whole block so that the lerp above serves both a
// per-sample mask and a uniform factor. Only the low 8 bits of an 8-bit
// factor and the low 16 bits of a 16-bit one count.

// An 8-bit factor as it is.
ILVEX_SIMD_INLINE U8x16 factorU8(uint32_t k)
{
    return {_mm_set1_epi8(char(k & 0xFF))};
}

// A 16-bit factor in the 8-bit working type: floor((k + 127) / 257), the
// scalar u16ToU8 (0 to 129 give 0, 65408 to 65535 give 255).
ILVEX_SIMD_INLINE U8x16 factorU8From16(uint32_t k)
{
    const __m128i q = div257Round(_mm_set1_epi16(short(k & 0xFFFF)));
    return {_mm_packus_epi16(q, q)};
}

// A 16-bit factor as it is.
ILVEX_SIMD_INLINE U16x16 factorU16(uint32_t k)
{
    const __m128i v = _mm_set1_epi16(short(k & 0xFFFF));
    return {v, v};
}

// An integer factor in the float working type: one single-precision
// multiplication by k8 (8-bit) or k16 (16-bit), the scalar u8ToFloat and
// u16ToFloat; 255 and 65535 give exactly 1.0.
ILVEX_SIMD_INLINE F32x16 factorFloatFromU8(uint32_t k)
{
    const __m128 v = _mm_mul_ps(_mm_set1_ps(float(k & 0xFF)), _mm_set1_ps(kRecip255));
    return {{v, v, v, v}};
}

ILVEX_SIMD_INLINE F32x16 factorFloatFromU16(uint32_t k)
{
    const __m128 v = _mm_mul_ps(_mm_set1_ps(float(k & 0xFFFF)), _mm_set1_ps(kRecip65535));
    return {{v, v, v, v}};
}

// ---------------------------------------------------------------------------
// The row loop shared by the row routines.

// Rows are 64 samples apart in every buffer (the pitch of a 64 x 64 tile).
inline constexpr int RowPitch = 64;

// The contract every row routine relies on, guaranteed by canUseSimd and the
// drivers: whole steps only, and rows that do not run into each other (a
// block as wide as a tile arrives as one row of 64 x height samples).
ILVEX_SIMD_INLINE void checkRowContract([[maybe_unused]] const ISize& size, [[maybe_unused]] int step)
{
    ILVEX_ROWS_ASSERT(size.width >= step && size.width % step == 0);
    ILVEX_ROWS_ASSERT(size.height <= 1 || size.width <= RowPitch);
}

template <bool Aligned, class Kernel, class Out, class... In>
ILVEX_SIMD_INLINE void rowLoop(const Kernel& kernel, const ISize& size, int step, Out* out, const In*... in)
{
    const int width = size.width, height = size.height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; x += step)
            kernel.template apply<Aligned>(out + x, (in + x)...);
        out += RowPitch;
        ((in += RowPitch), ...);
    }
}

// How runRows stores its results.
//   StreamWhenAligned: all pointers 16-byte aligned select aligned loads and
//                      streaming stores (fenced), else unaligned loads and
//                      ordinary stores.
//   Ordinary:          unaligned loads and ordinary stores whatever the
//                      alignment, for outputs that are read again at once (a
//                      composite that the next channel or the next layer
//                      reads back): streamed bytes bypass the cache and would
//                      have to come back from memory.
enum class RowStores { StreamWhenAligned, Ordinary };

// Runs kernel.apply over the block, `step` samples a call. The alignment of
// the first row decides for all rows: the pitch keeps every row aligned like
// the first. The aligned form's streaming stores are weakly ordered, so it
// ends with a store fence: the block is then safe to hand to another thread
// or to read back through any pointer.
template <RowStores Stores = RowStores::StreamWhenAligned, class Kernel, class Out, class... In>
ILVEX_SIMD_INLINE void runRows(const Kernel& kernel, const ISize& size, int step, Out* out, const In*... in)
{
    checkRowContract(size, step);
    if constexpr (Stores == RowStores::Ordinary) {
        rowLoop<false>(kernel, size, step, out, in...);
    } else if (allAligned16(out, in...)) {
        if (size.height <= 0 || size.width <= 0)
            return;
        rowLoop<true>(kernel, size, step, out, in...);
        _mm_sfence();
    } else {
        rowLoop<false>(kernel, size, step, out, in...);
    }
}

// Samples per call of a row kernel.
inline constexpr int Step = 16;

} // namespace Ilvex::DataStorage::SimdBlocks
