#include "document/morphology/SegmentPass.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <type_traits>

namespace Ilvex::MorphologyDetail {

namespace sse2 {

struct V {
    static constexpr int Bytes = 16;
    using Reg = __m128i;
    static Reg load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    static void store(void* p, Reg v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
    template <typename T, bool Max>
    static Reg op(Reg u, Reg v)
    {
        if constexpr (std::is_same_v<T, unsigned char>)
            return Max ? _mm_max_epu8(u, v) : _mm_min_epu8(u, v);
        else // saturating differences: max = (u - v)+ + v, min = u - (u - v)+
            return Max ? _mm_adds_epu16(_mm_subs_epu16(u, v), v) : _mm_sub_epi16(u, _mm_subs_epu16(u, v));
    }
};

#include "document/morphology/SegmentPassBody.h"

} // namespace sse2

// GCC takes the target for the whole region; clang ignores that pragma and
// needs the attribute on every function of it.
#pragma GCC push_options
#pragma GCC target("avx2")
#ifdef __clang__
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#endif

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
};

#include "document/morphology/SegmentPassBody.h"

} // namespace avx2

#ifdef __clang__
#pragma clang attribute pop
#endif
#pragma GCC pop_options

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
    if (wide && !sse2Forced.load(std::memory_order_relaxed))
        avx2::segmentPassAt<T, Max>(width, height, src, vx, vy, L, dst, first, last);
    else
        sse2::segmentPassAt<T, Max>(width, height, src, vx, vy, L, dst, first, last);
}

template void segmentPass<unsigned char, true>(int, int, const unsigned char*, int, int, int, unsigned char*, int, int);
template void segmentPass<unsigned char, false>(int, int, const unsigned char*, int, int, int, unsigned char*, int, int);
template void segmentPass<unsigned short, true>(int, int, const unsigned short*, int, int, int, unsigned short*, int,
                                                int);
template void segmentPass<unsigned short, false>(int, int, const unsigned short*, int, int, int, unsigned short*,
                                                 int, int);

} // namespace Ilvex::MorphologyDetail
