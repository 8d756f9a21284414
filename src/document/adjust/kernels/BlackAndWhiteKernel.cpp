/*
 * Converts the red, green and blue samples of a region to a gray whose brightness depends on the
 * pixel's hue, optionally coloured by a tint. ProcessRegion checks the planes, walks the tiles and
 * hands each run of samples to the widest row function that applies; ProcessPixel finishes what
 * those leave over and does every tinted pixel. The row functions repeat the untinted arithmetic
 * of ProcessPixel step for step, so a change to the formula, its order or its rounding has to be
 * made in all three places. Otherwise neighbouring pixels of one row could differ.
 */
#include "document/adjust/kernels/BlackAndWhiteKernel.h"

#include "datastorage/base/SimdTarget.h"
#include "datastorage/base/channel/ProcessingSamples.h"
#include "document/adjust/kernels/AdjustRegionWalk.h"
#include "document/adjust/kernels/WideAdjustRows.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <atomic>
#include <immintrin.h>
#endif

namespace Ilvex::Document {

namespace {

// 255, 65535 or 1 as a float.
template <class T>
constexpr float fullScale()
{
    return float(DataStorage::sampleMax<T>());
}

// Rounds half away from zero (add 0.5, or -0.5 below zero, then truncate)
// and clamps to 0..full; NaN gives 0.
template <class T>
T storeInteger(float v)
{
    // The clamp limit is full + 0.5 because the value already carries the rounding half. For
    // bytes, 254.5 becomes 255.0 and stores 255, 300 becomes 300.5, is clamped to 255.5 and stores
    // 255, and -0.3 becomes -0.8 and stores 0.
    constexpr float full = fullScale<T>();
    const float rounded = v < 0.0f ? v - 0.5f : v + 0.5f;
    const float clamped = DataStorage::clampScaled(rounded, full + 0.5f);
    return T(std::min(DataStorage::truncToInt32(clamped), int(full)));
}

// Float results clamp to [0, 1]; NaN gives 0.
inline float clamp01(float v)
{
    return DataStorage::clampScaled(v, 1.0f);
}

#if defined(__SSE2__)
// Four samples of a channel as floats, and four results stored back.
inline __m128 loadFour(const std::uint8_t* p)
{
    // Exactly four bytes are read through memcpy, so p needs no alignment and nothing past the
    // group is touched. Interleaving with zero twice then widens bytes to 16 and to 32 bits
    // without a sign.
    std::int32_t w;
    std::memcpy(&w, p, 4);
    const __m128i zero = _mm_setzero_si128();
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(w), zero), zero));
}
inline __m128 loadFour(const std::uint16_t* p)
{
    return _mm_cvtepi32_ps(
        _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128()));
}
inline __m128 loadFour(const float* p)
{
    return _mm_loadu_ps(p);
}
inline void storeFour(std::uint8_t* p, __m128i v)
{
    // The caller has already limited the lanes to 0..255, so neither pack saturates; only the low
    // four bytes of the result are meaningful.
    const std::int32_t w = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(v, v), v));
    std::memcpy(p, &w, 4);
}
inline void storeFour(std::uint16_t* p, __m128i v)
{
    // packs saturates signed: shift to signed and back.
    const __m128i s = _mm_sub_epi32(v, _mm_set1_epi32(32768));
    // The xor flips the top bit, which undoes the shift: 65535 becomes 32767 and returns as
    // 0xffff, 0 becomes -32768 and returns as 0. SSE2 has no unsigned pack from 32 to 16 bits.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p),
                     _mm_xor_si128(_mm_packs_epi32(s, s), _mm_set1_epi16(std::int16_t(-32768))));
}

inline __m128 select(__m128 mask, __m128 a, __m128 b)
{
    // Every mask lane must be all ones or all zeros, as the comparisons produce; a partial mask
    // would mix the bits of a and b.
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// The untinted gray of ProcessPixel on samples first .. first + 4m - 1 of
// the rows (m as large as fits before last), four pixels at a time, with the
// same single-precision operations in the same order; returns the first
// sample not done. A group of four float pixels holding a NaN is left to
// the scalar body at once (minps and maxps order NaNs differently from
// std::min and std::max).
template <class T>
int grayRows(const float* table, const T* inR, const T* inG, const T* inB, T* outR, T* outG, T* outB, int first,
             int last)
{
    const __m128 zero = _mm_setzero_ps(), three = _mm_set1_ps(3.0f), six = _mm_set1_ps(6.0f);
    int i = first;
    for (; i + 4 <= last; i += 4) {
        const __m128 R = loadFour(inR + i), G = loadFour(inG + i), B = loadFour(inB + i);
        if constexpr (std::is_same_v<T, float>) {
            const __m128 ordered = _mm_and_ps(_mm_cmpord_ps(R, G), _mm_cmpord_ps(B, B));
            if (_mm_movemask_ps(ordered) != 0xf)
                return i;
        }
        // std::max(a, b) is maxps(b, a) and std::min(a, b) minps(b, a),
        // signed zeros included.
        const __m128 M = _mm_max_ps(B, _mm_max_ps(G, R));
        const __m128 m = _mm_min_ps(B, _mm_min_ps(G, R));
        const __m128 D = _mm_sub_ps(M, m);
        // Where D is 0 the divisions below give 0 / 0, a NaN. No branch skips them; this mask
        // discards their result afterwards.
        const __m128 chromatic = _mm_cmpgt_ps(D, zero);
        // The 3 cancels out in every hue formula, but adding it affects the rounding, so it stays
        // here as long as ProcessPixel adds it. All three terms are computed because the lanes may
        // take different branches.
        const __m128 rc = _mm_add_ps(_mm_div_ps(_mm_sub_ps(M, R), D), three);
        const __m128 gc = _mm_add_ps(_mm_div_ps(_mm_sub_ps(M, G), D), three);
        const __m128 bc = _mm_add_ps(_mm_div_ps(_mm_sub_ps(M, B), D), three);
        const __m128 hR = _mm_sub_ps(bc, gc);
        const __m128 hG = _mm_sub_ps(_mm_add_ps(rc, _mm_set1_ps(2.0f)), bc);
        const __m128 hB = _mm_sub_ps(_mm_add_ps(gc, _mm_set1_ps(4.0f)), rc);
        // Red is tested before green, and blue is what remains, as in the scalar branches. The
        // order decides ties: with R and G both largest, the red formula is used.
        __m128 H = select(_mm_cmpeq_ps(R, M), hR, select(_mm_cmpeq_ps(G, M), hG, hB));
        H = select(_mm_cmplt_ps(H, zero), _mm_add_ps(H, six), H);
        // Needed even after the addition above: a tiny negative hue plus 6 can round to exactly 6,
        // which has to become 0 to stay within the six sectors.
        H = select(_mm_cmpge_ps(H, six), _mm_sub_ps(H, six), H);
        H = _mm_and_ps(chromatic, H);
        // Infinite samples pass the NaN test on the inputs but can still produce a NaN hue here.
        // Such lanes get index 0 and fraction 0, which keeps the table lookup in range.
        const __m128 valid = _mm_and_ps(_mm_cmpge_ps(H, zero), _mm_cmplt_ps(H, six));
        const __m128i index = _mm_and_si128(_mm_castps_si128(valid), _mm_cvttps_epi32(H));
        const __m128 f = _mm_and_ps(valid, _mm_sub_ps(H, _mm_cvtepi32_ps(index)));
        // SSE2 has no indexed load, so the indices go through memory and the table entries are
        // picked one by one. Indices run from 0 to 5, so the + 1 lookup reaches at most entry 6.
        alignas(16) std::int32_t k[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(k), index);
        const __m128 t0 = _mm_setr_ps(table[k[0]], table[k[1]], table[k[2]], table[k[3]]);
        const __m128 t1 = _mm_setr_ps(table[k[0] + 1], table[k[1] + 1], table[k[2] + 1], table[k[3] + 1]);
        const __m128 a0 = _mm_add_ps(_mm_mul_ps(t0, D), m);
        const __m128 a1 = _mm_add_ps(_mm_mul_ps(t1, D), m);
        const __m128 gray = _mm_add_ps(a0, _mm_mul_ps(_mm_sub_ps(a1, a0), f));
        if constexpr (std::is_same_v<T, float>) {
            const __m128 v = DataStorage::clampScaled(gray, _mm_set1_ps(1.0f));
            _mm_storeu_ps(outR + i, v);
            _mm_storeu_ps(outG + i, v);
            _mm_storeu_ps(outB + i, v);
        } else {
            constexpr float full = fullScale<T>();
            const __m128 half = _mm_set1_ps(0.5f);
            const __m128 rounded = select(_mm_cmplt_ps(gray, zero), _mm_sub_ps(gray, half), _mm_add_ps(gray, half));
            const __m128 clamped = DataStorage::clampScaled(rounded, _mm_set1_ps(full + 0.5f));
            // Truncation; the clamp keeps every lane within 0 .. full + 0.5.
            __m128i v = _mm_cvttps_epi32(clamped);
            // SSE2 lacks a minimum for signed 32-bit lanes, hence the compare and the bitwise
            // choice.
            const __m128i top = _mm_set1_epi32(int(full));
            const __m128i over = _mm_cmpgt_epi32(v, top);
            v = _mm_or_si128(_mm_and_si128(over, top), _mm_andnot_si128(over, v));
            storeFour(outR + i, v);
            storeFour(outG + i, v);
            storeFour(outB + i, v);
        }
    }
    return i;
}

// The same rows eight pixels at a time with AVX2 instructions (no FMA:
// every product and sum stays separately rounded), the hue table looked up
// by a lane permute. Used only when the processor has AVX2.

ILVEX_TARGET_AVX2 inline __m256 loadEight(const std::uint8_t* p)
{
    return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}
ILVEX_TARGET_AVX2 inline __m256 loadEight(const std::uint16_t* p)
{
    return _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}
ILVEX_TARGET_AVX2 inline __m256 loadEight(const float* p)
{
    return _mm256_loadu_ps(p);
}
ILVEX_TARGET_AVX2 inline void storeEight(std::uint8_t* p, __m256i v)
{
    // The two halves are packed with 128-bit instructions because the 256-bit packs work within
    // each half and would leave the samples out of order.
    const __m128i w = _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(w, w));
}
ILVEX_TARGET_AVX2 inline void storeEight(std::uint16_t* p, __m256i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                     _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
}

ILVEX_TARGET_AVX2 inline __m256 select(__m256 mask, __m256 a, __m256 b)
{
    // The blend instruction takes its second operand where the mask is set, so a and b are passed
    // in reverse to keep the argument order of the four-lane version.
    return _mm256_blendv_ps(b, a, mask);
}

template <class T>
ILVEX_TARGET_AVX2 int grayRowsWide(const float* table, const T* inR, const T* inG, const T* inB, T* outR, T* outG,
                                    T* outB, int first, int last)
{
    const __m256 zero = _mm256_setzero_ps(), three = _mm256_set1_ps(3.0f), six = _mm256_set1_ps(6.0f);
    // Lane i of t0s holds table entry i and lane i of t1s entry i + 1, so one index vector fetches
    // both ends of a hue sector. The index never exceeds 5; the zeros only fill the unused lanes.
    const __m256 t0s = _mm256_setr_ps(table[0], table[1], table[2], table[3], table[4], table[5], table[6], 0.0f);
    const __m256 t1s = _mm256_setr_ps(table[1], table[2], table[3], table[4], table[5], table[6], 0.0f, 0.0f);
    int i = first;
    for (; i + 8 <= last; i += 8) {
        const __m256 R = loadEight(inR + i), G = loadEight(inG + i), B = loadEight(inB + i);
        if constexpr (std::is_same_v<T, float>) {
            const __m256 ordered = _mm256_and_ps(_mm256_cmp_ps(R, G, _CMP_ORD_Q), _mm256_cmp_ps(B, B, _CMP_ORD_Q));
            if (_mm256_movemask_ps(ordered) != 0xff)
                return i;
        }
        const __m256 M = _mm256_max_ps(B, _mm256_max_ps(G, R));
        const __m256 m = _mm256_min_ps(B, _mm256_min_ps(G, R));
        const __m256 D = _mm256_sub_ps(M, m);
        const __m256 chromatic = _mm256_cmp_ps(D, zero, _CMP_GT_OQ);
        const __m256 rc = _mm256_add_ps(_mm256_div_ps(_mm256_sub_ps(M, R), D), three);
        const __m256 gc = _mm256_add_ps(_mm256_div_ps(_mm256_sub_ps(M, G), D), three);
        const __m256 bc = _mm256_add_ps(_mm256_div_ps(_mm256_sub_ps(M, B), D), three);
        const __m256 hR = _mm256_sub_ps(bc, gc);
        const __m256 hG = _mm256_sub_ps(_mm256_add_ps(rc, _mm256_set1_ps(2.0f)), bc);
        const __m256 hB = _mm256_sub_ps(_mm256_add_ps(gc, _mm256_set1_ps(4.0f)), rc);
        __m256 H = select(_mm256_cmp_ps(R, M, _CMP_EQ_OQ), hR, select(_mm256_cmp_ps(G, M, _CMP_EQ_OQ), hG, hB));
        H = select(_mm256_cmp_ps(H, zero, _CMP_LT_OQ), _mm256_add_ps(H, six), H);
        H = select(_mm256_cmp_ps(H, six, _CMP_GE_OQ), _mm256_sub_ps(H, six), H);
        H = _mm256_and_ps(chromatic, H);
        const __m256 valid = _mm256_and_ps(_mm256_cmp_ps(H, zero, _CMP_GE_OQ), _mm256_cmp_ps(H, six, _CMP_LT_OQ));
        const __m256i index = _mm256_and_si256(_mm256_castps_si256(valid), _mm256_cvttps_epi32(H));
        const __m256 f = _mm256_and_ps(valid, _mm256_sub_ps(H, _mm256_cvtepi32_ps(index)));
        const __m256 a0 = _mm256_add_ps(_mm256_mul_ps(_mm256_permutevar8x32_ps(t0s, index), D), m);
        const __m256 a1 = _mm256_add_ps(_mm256_mul_ps(_mm256_permutevar8x32_ps(t1s, index), D), m);
        const __m256 gray = _mm256_add_ps(a0, _mm256_mul_ps(_mm256_sub_ps(a1, a0), f));
        if constexpr (std::is_same_v<T, float>) {
            // The operand order matters: maxps returns its second operand when either is NaN, so a
            // NaN gray becomes 0, as clamp01 gives. The integer branch below relies on the same
            // order.
            const __m256 v = _mm256_min_ps(_mm256_max_ps(gray, zero), _mm256_set1_ps(1.0f));
            _mm256_storeu_ps(outR + i, v);
            _mm256_storeu_ps(outG + i, v);
            _mm256_storeu_ps(outB + i, v);
        } else {
            constexpr float full = fullScale<T>();
            const __m256 half = _mm256_set1_ps(0.5f);
            const __m256 rounded = select(_mm256_cmp_ps(gray, zero, _CMP_LT_OQ), _mm256_sub_ps(gray, half),
                                          _mm256_add_ps(gray, half));
            const __m256 clamped = _mm256_min_ps(_mm256_max_ps(rounded, zero), _mm256_set1_ps(full + 0.5f));
            const __m256i v = _mm256_min_epi32(_mm256_cvttps_epi32(clamped), _mm256_set1_epi32(int(full)));
            storeEight(outR + i, v);
            storeEight(outG + i, v);
            storeEight(outB + i, v);
        }
    }
    return i;
}
#endif

} // namespace

// The table follows the hue circle in steps of one sixth: red, yellow, green, cyan, blue, magenta,
// then red again. The settings keep their weights in another order, hence the shuffled indices.
// The repeated first weight lets a hue between 5 and 6 blend back to red without a special case. A
// tint saturation within 0.000001 of zero counts as no tint and so takes the faster rows.
template <class T>
tBlackAndWhiteKernel<T>::tBlackAndWhiteKernel(const DataStorage::PixelPlane& source,
                                              DataStorage::PixelPlane& destination,
                                              const BlackAndWhiteSettings& settings)
    : source_(source),
      destination_(destination),
      table_{settings.mixer[0], settings.mixer[5], settings.mixer[1], settings.mixer[3],
             settings.mixer[2], settings.mixer[4], settings.mixer[0]},
      tintHue_(settings.tintHue),
      tintSaturation_(settings.tintSaturation),
      tint_(std::fabs(settings.tintSaturation) > 0.000001f)
{
}

// Returns one colour component of a hue, lightness and saturation triple, with h in turns. The
// caller obtains red, green and blue by shifting the hue by a third of a turn. With L 0.5 and
// saturation 0.5, m2 is 0.75 and m1 is 0.25; a tint hue of 0 then gives about 0.75, 0.25, 0.25, a
// red.
template <class T>
float tBlackAndWhiteKernel<T>::Tinted(float L, float h) const
{
    const float St = tintSaturation_;
    // Both formulas give 0.5 + 0.5 x St at L = 0.5, so the switch leaves no step in a gradient.
    const float m2 = L < 0.5f ? L * (1.0f + St) : L + St - St * L;
    const float m1 = 2.0f * L - m2;
    // One wrap in each direction is enough only while h lies between -1 and 2. An h of exactly 1
    // is left alone and ends in the last branch, which gives m1 just as h = 0 does.
    if (h < 0.0f)
        h = h + 1.0f;
    if (h > 1.0f)
        h = h - 1.0f;
    float v;
    // Over one turn the component rises from m1 to m2, holds, falls back and stays at m1; the
    // pieces meet at their borders.
    if (h < 1.0f / 6.0f)
        v = m1 + (m2 - m1) * 6.0f * h;
    else if (h < 0.5f)
        v = m2;
    else if (h < 2.0f / 3.0f)
        v = m1 + (m2 - m1) * (4.0f - 6.0f * h);
    else
        v = m1;
    // L is not limited beforehand, and mixer weights below 0 or above 1 can push it out of range,
    // so the limit is applied here.
    return clamp01(v);
}

// Replaces the pixel by m + weight x D, the weight being blended between the two table entries
// around its hue. For bytes 200, 100, 50: m is 50, D is 150 and the hue is 4 - 3.667 = 0.333. With
// weights 0.4 and 0.6 in the first two entries, a0 is 110, a1 is 140 and the gray is 120. A
// neutral pixel has D = 0 and keeps its value whatever the weights are.
template <class T>
void tBlackAndWhiteKernel<T>::ProcessPixel(T& r, T& g, T& b) const
{
    constexpr bool isFloat = std::is_same_v<T, float>;
    float M, m, D;
    bool chromatic;
    if constexpr (isFloat) {
        M = std::max(std::max(r, g), b);
        m = std::min(std::min(r, g), b);
        D = M - m;
        chromatic = D > 0.0f;
    } else {
        const int iM = std::max(std::max(int(r), int(g)), int(b));
        const int im = std::min(std::min(int(r), int(g)), int(b));
        const int iD = iM - im;
        M = float(iM);
        m = float(im);
        D = float(iD);
        chromatic = iD >= 1;
    }
    const float R = float(r), G = float(g), B = float(b);

    float H = 0.0f;
    if (chromatic) {
        // rc, gc, bc = (M - R) / D + 3 and so on; each branch needs two.
        if (R == M) {
            // The exact comparison with M works because M is a copy of one of the samples, and the
            // integer samples convert to float without loss.
            const float gc = (M - G) / D + 3.0f;
            const float bc = (M - B) / D + 3.0f;
            H = bc - gc;
        } else if (G == M) {
            const float rc = (M - R) / D + 3.0f;
            const float bc = (M - B) / D + 3.0f;
            H = (rc + 2.0f) - bc;
        } else {
            const float rc = (M - R) / D + 3.0f;
            const float gc = (M - G) / D + 3.0f;
            H = (gc + 4.0f) - rc;
        }
        // Reds that lean towards blue come out negative: 200, 50, 100 gives 3.667 - 4 = -0.333,
        // which becomes 5.667 and blends the magenta weight with the final red one.
        if (H < 0.0f)
            H = H + 6.0f;
        if (H >= 6.0f)
            H = H - 6.0f;
    }
    // A NaN sample gives a NaN hue: it takes the first entry of the table
    // rather than an index outside it.
    int i = 0;
    float f = 0.0f;
    if (H >= 0.0f && H < 6.0f) {
        i = int(H);
        f = H - float(i);
    }
    const float a0 = table_[i] * D + m;
    const float a1 = table_[i + 1] * D + m;
    const float gray = a0 + (a1 - a0) * f;

    if (!tint_) {
        if constexpr (isFloat)
            r = g = b = clamp01(gray);
        else
            r = g = b = storeInteger<T>(gray);
        return;
    }
    // Tinted works on a 0..1 scale, so integer grays are divided by full scale here and multiplied
    // back below. For bytes, a component of 0.75 gives 191.25 and stores 191.
    constexpr float full = fullScale<T>();
    const float L = isFloat ? gray : gray / full;
    const float cr = Tinted(L, tintHue_ + 1.0f / 3.0f);
    const float cg = Tinted(L, tintHue_);
    const float cb = Tinted(L, tintHue_ - 1.0f / 3.0f);
    if constexpr (isFloat) {
        r = cr, g = cg, b = cb;
    } else {
        r = storeInteger<T>(cr * full);
        g = storeInteger<T>(cg * full);
        b = storeInteger<T>(cb * full);
    }
}

// Source and destination may be the same plane: every path loads all three samples of a pixel
// before it stores any of them. A cancel ends the walk early and leaves the rows written so far in
// place.
template <class T>
void tBlackAndWhiteKernel<T>::ProcessRegion(const RectRegion& region, DataStorage::ProgressData* progress)
{
    static constexpr ChannelId rgb[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
    // This check has to come before the cursors, which dereference all three channels of both
    // planes without testing them. On a mismatch in sample type or size nothing is written.
    if (!AdjustKernels::HasChannels<T>(source_, rgb) || !AdjustKernels::HasChannels<T>(destination_, rgb)
        || source_.size() != destination_.size())
        return;
    AdjustKernels::ChannelCursors<T, 3> cur(source_, destination_, rgb);
    // A copy of the kernel on the stack and the tile pointers in locals: the
    // stores (bytes alias everything) then cannot make the loop reload them.
    const tBlackAndWhiteKernel k = *this;
#if defined(__SSE2__)
    const bool wide = AdjustKernels::WideRowsAllowed();
#endif
    AdjustKernels::WalkRegion(region, destination_.size(), progress, [&](const AdjustKernels::TileSpan& span) {
        // The walk calls this body once per band of rows, so the same tile can be selected several
        // times. The pointers below are valid for the selected tile and must be fetched after the
        // switch.
        cur.switchTo(span.tile);
        const T* inR = cur.in[0];
        const T* inG = cur.in[1];
        const T* inB = cur.in[2];
        T* outR = cur.out[0];
        T* outG = cur.out[1];
        T* outB = cur.out[2];
        const auto pixel = [&](int i) {
            T r = inR[i], g = inG[i], b = inB[i];
            k.ProcessPixel(r, g, b);
            outR[i] = r;
            outG[i] = g;
            outB[i] = b;
        };
        // One run of samples: the untinted gray four pixels at a time, the
        // rest (the tail, a float group with a NaN, every tinted pixel) by
        // the scalar body.
        AdjustKernels::ForEachRun(span, [&](int first, int last) {
#if defined(__SSE2__)
            if (!k.tint_) {
                // Each stage returns the first sample it did not do and the next starts there. A
                // run of 15 byte samples can go as 8 wide, 4 wide and 3 scalar. After a float
                // group with a NaN the eight-wide rows are not entered again for that run.
                if (wide)
                    first = grayRowsWide(k.table_, inR, inG, inB, outR, outG, outB, first, last);
                first = AdjustKernels::ForEachGroupOfFour(
                    first, last,
                    [&](int from, int to) { return grayRows(k.table_, inR, inG, inB, outR, outG, outB, from, to); },
                    pixel);
            }
#endif
            AdjustKernels::ForEachIndex(first, last, pixel);
        });
    });
}

// The member templates are defined in this source file, so other files can link only against the
// sample types instantiated here.
template class tBlackAndWhiteKernel<std::uint8_t>;
template class tBlackAndWhiteKernel<std::uint16_t>;
template class tBlackAndWhiteKernel<float>;

} // namespace Ilvex::Document
