/*
 * Compiles the morphology line passes for 16-byte and for 32-byte vectors and picks between the
 * two at run time. Each namespace supplies a V with the same set of operations and then includes
 * the shared body, whose loops know the vector width only through V. The exported templates
 * forward a whole call to one of the namespaces, so both V types must agree lane for lane. Before
 * a float pass with a nonzero sx, floatLinePhases has to fill the table that the pass reads
 * through its phases pointer.
 */
#include "document/morphology/SegmentPass.h"

#include "datastorage/base/SimdTarget.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <utility>

namespace Ilvex::MorphologyDetail {

namespace sse2 {

struct V {
    static constexpr int Bytes = 16;
    using Reg = __m128i;
    // Unaligned, since the passes read at arbitrary sample offsets and let the last vector of a
    // run overlap the one before it.
    static Reg load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    static void store(void* p, Reg v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
    template <typename T, bool Max>
    static Reg op(Reg u, Reg v)
    {
        // SSE2 has no unsigned 16-bit max or min. With u = 9 and v = 5 the clipped difference is
        // 4, giving max 4 + 5 = 9 and min 9 - 4 = 5; swapped, it is 0 and the results are again 9
        // and 5.
        if constexpr (std::is_same_v<T, unsigned char>)
            return Max ? _mm_max_epu8(u, v) : _mm_min_epu8(u, v);
        else // saturating differences: max = (u - v)+ + v, min = u - (u - v)+
            return Max ? _mm_adds_epu16(_mm_subs_epu16(u, v), v) : _mm_sub_epi16(u, _mm_subs_epu16(u, v));
    }

    // Float lanes with 32-bit integer companions.
    using F = __m128;
    static F loadf(const float* p) { return _mm_loadu_ps(p); }
    static void storef(float* p, F v) { _mm_storeu_ps(p, v); }
    // DataStorage::fmax / fmin per lane: u where u >= v (u <= v), else v;
    // the ordered comparison is false on NaN.
    template <bool Max>
    static F opf(F u, F v)
    {
        // Operand order matters: a NaN on either side yields v, while equal values such as -0 and
        // +0 yield u.
        const F keep = Max ? _mm_cmpge_ps(u, v) : _mm_cmple_ps(u, v);
        return _mm_or_ps(_mm_and_ps(keep, u), _mm_andnot_ps(keep, v));
    }
    static Reg loadi(const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static Reg seti(int v) { return _mm_set1_epi32(v); }
    static Reg lanes() { return _mm_setr_epi32(0, 1, 2, 3); }
    static Reg addi(Reg a, Reg b) { return _mm_add_epi32(a, b); }
    static Reg greater(Reg a, Reg b) { return _mm_cmpgt_epi32(a, b); }
    // Applied bit by bit, so each lane of the mask must be all ones or all zeros, as greater
    // produces.
    static Reg select(Reg mask, Reg a, Reg b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
    // All bits set (a NaN) where mask is.
    static F nanWhere(F v, Reg mask) { return _mm_or_ps(v, _mm_castsi128_ps(mask)); }
};

#include "document/morphology/SegmentPassBody.h"

} // namespace sse2

ILVEX_TARGET_REGION_BEGIN("avx2")

namespace avx2 {

struct V {
    static constexpr int Bytes = 32;
    using Reg = __m256i;
    static Reg load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
    static void store(void* p, Reg v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
    template <typename T, bool Max>
    static Reg op(Reg u, Reg v)
    {
        if constexpr (std::is_same_v<T, unsigned char>)
            return Max ? _mm256_max_epu8(u, v) : _mm256_min_epu8(u, v);
        else
            return Max ? _mm256_max_epu16(u, v) : _mm256_min_epu16(u, v);
    }

    using F = __m256;
    static F loadf(const float* p) { return _mm256_loadu_ps(p); }
    static void storef(float* p, F v) { _mm256_storeu_ps(p, v); }
    template <bool Max>
    static F opf(F u, F v)
    {
        // Ordered predicates are false on NaN like the SSE2 comparisons, so both widths choose the
        // same operand.
        const F keep = _mm256_cmp_ps(u, v, Max ? _CMP_GE_OQ : _CMP_LE_OQ);
        // The blend takes its second operand where the mask is set, hence v before u.
        return _mm256_blendv_ps(v, u, keep);
    }
    static Reg loadi(const int32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static Reg seti(int v) { return _mm256_set1_epi32(v); }
    static Reg lanes() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
    static Reg addi(Reg a, Reg b) { return _mm256_add_epi32(a, b); }
    static Reg greater(Reg a, Reg b) { return _mm256_cmpgt_epi32(a, b); }
    static Reg select(Reg mask, Reg a, Reg b) { return _mm256_blendv_epi8(b, a, mask); }
    static F nanWhere(F v, Reg mask) { return _mm256_or_ps(v, _mm256_castsi256_ps(mask)); }
};

#include "document/morphology/SegmentPassBody.h"

} // namespace avx2

ILVEX_TARGET_REGION_END

namespace {
std::atomic<bool> sse2Forced{false};
}

void forceSse2SegmentPasses(bool on)
{
    sse2Forced.store(on);
}

template <typename T, bool Max>
void segmentPass(int width, int height, const T* src, int vx, int vy, int L, T* dst, int first, int last)
{
    static const bool wide = __builtin_cpu_supports("avx2");
    // Relaxed order is enough, as no other data is published through the flag. It is read once per
    // call, so a call never mixes the two widths.
    if (wide && !sse2Forced.load(std::memory_order_relaxed))
        avx2::segmentPassAt<T, Max>(width, height, src, vx, vy, L, dst, first, last);
    else
        sse2::segmentPassAt<T, Max>(width, height, src, vx, vy, L, dst, first, last);
}

template <bool Max>
void floatLinePass(const FloatLinePass& pass)
{
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide && !sse2Forced.load(std::memory_order_relaxed))
        avx2::floatLinePassAt<Max>(pass);
    else
        sse2::floatLinePassAt<Max>(pass);
}

// An entry is 4L + 1 groups of eight lanes: the phases, 2L backward masks, then 2L forward masks.
// Eight lanes are written whatever the width in use; the 16-byte passes load the first four of a
// group.
void floatLinePhases(int width, int sx, int L, int32_t* table)
{
    const int w = 2 * L + 1;
    const int L2 = 2 * L;
    const int period = std::abs(sx) * w;
    // Column q + lane can lie past the row's end, which makes the dividend negative when sx is
    // negative; truncation would then break the period. With width 10, sx = -2 and L = 1, column
    // 12 gives floorDiv(-3, 2) = -2 and phase 1, the same as column 6, one period earlier.
    const auto floorDiv = [](int a, int b) { return a / b - (a % b != 0 && a < 0); };
    const auto phaseOf = [&](int x) {
        const int j = sx > 0 ? floorDiv(x, sx) : floorDiv(width - 1 - x, -sx);
        return (j % w + w) % w;
    };
    for (int q = 0; q < period; ++q) {
        int32_t* entry = table + std::ptrdiff_t(q) * floatLineEntrySize(L);
        for (int lane = 0; lane < 8; ++lane) {
            const int k = phaseOf(q + lane);
            entry[lane] = k;
            // The backward fold has not reached entry i where its pivot
            // 2L - k lies below i (entries 2L down to 1), the forward one
            // where it lies above (entries 0 up to 2L - 1).
            for (int i = L2; i >= 1; --i)
                entry[8 * (1 + L2 - i) + lane] = k > L2 - i ? -1 : 0;
            for (int i = 0; i <= L2 - 1; ++i)
                entry[8 * (1 + L2 + i) + lane] = k < L2 - i ? -1 : 0;
        }
    }
}

template void floatLinePass<true>(const FloatLinePass&);
template void floatLinePass<false>(const FloatLinePass&);

// The template definitions are in this source file, so the sample types other files can link
// against are the ones instantiated here.
template void segmentPass<unsigned char, true>(int, int, const unsigned char*, int, int, int, unsigned char*, int, int);
template void segmentPass<unsigned char, false>(int, int, const unsigned char*, int, int, int, unsigned char*, int, int);
template void segmentPass<unsigned short, true>(int, int, const unsigned short*, int, int, int, unsigned short*, int,
                                                int);
template void segmentPass<unsigned short, false>(int, int, const unsigned short*, int, int, int, unsigned short*,
                                                 int, int);

} // namespace Ilvex::MorphologyDetail
