// Row kernels of the channel blur: one box pass of the running sum down a
// strip of up to 64 columns, in a scalar form and an SSE form that computes
// the same recurrence in the same order (so both give identical results; the
// build keeps -ffp-contract=off).

#include "datastorage/blur/GaussianBlur.h"

#include "datastorage/base/SimdFloatLanes.h"
#include "datastorage/base/SimdLevel.h"
#include "datastorage/base/SimdTarget.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include <cpuid.h>
#include <immintrin.h>

namespace Ilvex::DataStorage {

namespace {

// This one number is the row pitch of a strip, the largest allowed `columns` and the count of
// positions in a tile. Rows stay 64 floats apart even when fewer columns are in use.
constexpr int kStripWidth = 64;

inline int clampPos(int p, int last)
{
    return p < 0 ? 0 : (p > last ? last : p);
}

// Positions outside the data read the nearest edge row, which gives the blur its replicated
// border. With last = 99, position 103 yields row 99, at offset 99 * 64, and position -2 yields
// row 0.
inline const float* rowAt(const float* in, int p, int last)
{
    return in + size_t(clampPos(p, last)) * kStripWidth;
}

// Leaf 0 reports the highest leaf the processor answers, so it is asked before leaf 1, whose EDX
// bit 25 is the SSE flag.
bool detectSse()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid(0, eax, ebx, ecx, edx);
    if (eax < 1)
        return false;
    __cpuid(1, eax, ebx, ecx, edx);
    return (edx & (1u << 25)) != 0;
}

} // namespace

// The processor's answer is cached, but getSimdLevel() is asked on each call, so lowering the
// process-wide level takes effect at once for later lookups.
bool cpuHasSSE()
{
    static const bool has = detectSse();
    return has && getSimdLevel() >= 1;
}

// The running sum: moving the window from i - 1 to i, the inner taps gain
// x[i + r - 1] and lose x[i - r], the outer taps move from i - r - 1 and
// i + r - 1 to i - r and i + r; with innerDelta = innerWeight - outerWeight
// this is the update below.
void boxBlurRows(const float* in, float* out, float* acc, const GaussBoxParams::AxisParams& axis, int tile,
                 int length, int columns, bool initAccumulators, bool transposed, int stride)
{
    // Tile t covers positions 64t up to 64t + 63, cut at length: with length 100, tile 1 covers 64
    // .. 99. A tile that starts at or past the end returns without touching out or acc.
    const int begin = tile * kStripWidth;
    const int end = std::min(begin + kStripWidth, length);
    if (begin >= end || columns <= 0)
        return;
    const int r = axis.radius;
    const float a = axis.innerDelta;
    const float b = axis.outerWeight;
    const float c = axis.innerWeight;
    const int last = length - 1;

    // Without this step acc must still hold the result of position begin - 1, so the tiles of one
    // strip run in ascending order on the same acc, starting with an initialised one.
    if (initAccumulators) {
        // The window centred on begin - 1 with everything before begin equal
        // to x[begin].
        const float first = float(r) * c + b;
        // Sized for a full strip, so columns above 64 would write past it. Only the first
        // `columns` entries are set and used.
        float sum[kStripWidth];
        for (int k = 0; k < columns; ++k)
            sum[k] = 0.0f;
        // The left outer tap and r inner taps fall before begin, hence the factor r * c + b above.
        // The r - 1 inner taps from begin onwards are summed here, and the right outer tap is
        // begin + r - 1. For r = 2 that makes (2c + b) * x[begin] + c * x[begin] + b * x[begin +
        // 1]; for r = 1 this loop is empty.
        for (int j = 0; j < r - 1; ++j) {
            const float* p = rowAt(in, begin + j, last);
            for (int k = 0; k < columns; ++k)
                sum[k] += p[k];
        }
        const float* x0 = rowAt(in, begin, last);
        const float* xr = rowAt(in, begin + r - 1, last);
        for (int k = 0; k < columns; ++k)
            acc[k] = (first * x0[k] + c * sum[k]) + b * xr[k];
    }

    // Input rows up to r + 1 behind i are read again as taps leave the window, so out must not
    // overlap in: a row already overwritten would be subtracted with a value that was never added.
    for (int i = begin; i < end; ++i) {
        const float* p1 = rowAt(in, i + r - 1, last);
        const float* p2 = rowAt(in, i - r, last);
        const float* p3 = rowAt(in, i + r, last);
        const float* p4 = rowAt(in, i - r - 1, last);
        // Transposed output turns each column of the strip into a line of its own, `stride` floats
        // apart, with i as the index in that line. Otherwise the result keeps the 64-float row
        // layout of the input.
        if (transposed) {
            for (int k = 0; k < columns; ++k) {
                // The grouping of these operations is part of the result, since float addition is
                // not associative. It has to stay the same here, in the other branch and in
                // scalarAcross.
                const float v = (p1[k] - p2[k]) * a + ((p3[k] - p4[k]) * b + acc[k]);
                acc[k] = v;
                out[size_t(k) * size_t(stride) + size_t(i)] = v;
            }
        } else {
            float* o = out + size_t(i) * kStripWidth;
            for (int k = 0; k < columns; ++k) {
                const float v = (p1[k] - p2[k]) * a + ((p3[k] - p4[k]) * b + acc[k]);
                acc[k] = v;
                o[k] = v;
            }
        }
    }
}

namespace {

// One step of the recurrence for a single position, with the four tap rows picked by the caller,
// so no clamping happens here. With a null out only acc advances, which lets a caller move the
// window without storing a result.
void scalarAcross(const float* p1, const float* p2, const float* p3, const float* p4, float* acc, float* out, int n,
                  const GaussBoxParams::AxisParams& axis)
{
    const float a = axis.innerDelta, b = axis.outerWeight;
    for (int k = 0; k < n; ++k) {
        const float v = (p1[k] - p2[k]) * a + ((p3[k] - p4[k]) * b + acc[k]);
        acc[k] = v;
        if (out)
            out[k] = v;
    }
}

// The same starting value as in boxBlurRows, but taken from row pointers: rows[0] is the first
// position and stands in for the ones before it. rows[0] .. rows[r - 1] are read, so r must be at
// least 1.
void scalarInitAcross(const float* const* rows, float* acc, int n, const GaussBoxParams::AxisParams& axis)
{
    const int r = axis.radius;
    const float b = axis.outerWeight, c = axis.innerWeight;
    const float first = float(r) * c + b;
    for (int k = 0; k < n; ++k) {
        float sum = 0.0f;
        for (int j = 0; j < r - 1; ++j)
            sum += rows[j][k];
        acc[k] = (first * rows[0][k] + c * sum) + b * rows[r - 1][k];
    }
}

// 128-bit operations: four columns.
struct Sse : SimdLanes::F32x4 {
    static constexpr bool kWideIntegers = false; // 256-bit integer operations (AVX2)
    // v0 .. v3: four positions of four columns; each column's four positions
    // go to out + column * stride.
    static void storeTransposed(F v0, F v1, F v2, F v3, float* out, size_t stride)
    {
        // The macro overwrites its four arguments, which is harmless because the vectors were
        // passed by value.
        _MM_TRANSPOSE4_PS(v0, v1, v2, v3);
        _mm_storeu_ps(out, v0);
        _mm_storeu_ps(out + stride, v1);
        _mm_storeu_ps(out + 2 * stride, v2);
        _mm_storeu_ps(out + 3 * stride, v3);
    }
};

} // namespace

namespace sse {
using V = Sse;
using V4 = Sse;
#include "datastorage/blur/GaussianBlurVectorRows.h"
} // namespace sse

// The row header is expanded again in each of these namespaces, with V and V4 bound just before
// it. That is how sse::boxRows and avx::boxRows come from one source without clashing, so the
// aliases must precede the include.
ILVEX_TARGET_REGION_BEGIN("avx")

namespace avx {

// 256-bit operations: eight columns.
struct Avx : SimdLanes::F32x8 {
    static constexpr bool kWideIntegers = false;
    // A 4 x 4 transposition within each 128-bit half: the low half holds
    // columns 0 .. 3, the high half columns 4 .. 7.
    static void storeTransposed(F v0, F v1, F v2, F v3, float* out, size_t stride)
    {
        // Unpacking interleaves two positions, and the shuffles then join the pairs: 0x44 takes
        // the lower two floats of both operands, 0xEE the upper two. c[j] ends up with the four
        // positions of column j in its low half and of column 4 + j in its high half.
        const F t0 = _mm256_unpacklo_ps(v0, v1), t1 = _mm256_unpacklo_ps(v2, v3);
        const F t2 = _mm256_unpackhi_ps(v0, v1), t3 = _mm256_unpackhi_ps(v2, v3);
        const F c[4] = {_mm256_shuffle_ps(t0, t1, 0x44), _mm256_shuffle_ps(t0, t1, 0xEE),
                        _mm256_shuffle_ps(t2, t3, 0x44), _mm256_shuffle_ps(t2, t3, 0xEE)};
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            _mm_storeu_ps(out + size_t(j) * stride, _mm256_castps256_ps128(c[j]));
            _mm_storeu_ps(out + size_t(4 + j) * stride, _mm256_extractf128_ps(c[j], 1));
        }
    }
};

using V = Avx;
using V4 = Sse; // inlined here, so in this target's encoding
#include "datastorage/blur/GaussianBlurVectorRows.h"

} // namespace avx

ILVEX_TARGET_REGION_END

ILVEX_TARGET_REGION_BEGIN("avx2")

// The AVX form with 256-bit integer operations where they help: the
// streamed first pass of 8-bit samples widens eight of them in two
// operations rather than eight. The same float operations, so the same
// results.
namespace avx2 {

// Only the flag differs: it hides the one inherited from Avx, while the lanes and storeTransposed
// are reused as they are.
struct Avx2 : avx::Avx {
    static constexpr bool kWideIntegers = true;
};

using V = Avx2;
using V4 = Sse;
#include "datastorage/blur/GaussianBlurVectorRows.h"

} // namespace avx2

ILVEX_TARGET_REGION_END

ILVEX_TARGET_REGION_BEGIN("avx512f")
// GCC 12's AVX-512 headers trip these on their own undefined-register helpers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace avx512 {

// 512-bit operations: sixteen columns.
struct Avx512 {
    using F = __m512;
    static constexpr int W = 16;
    static constexpr bool kWideIntegers = false;
    static F load(const float* p) { return _mm512_loadu_ps(p); }
    static void store(float* p, F v) { _mm512_storeu_ps(p, v); }
    static F add(F x, F y) { return _mm512_add_ps(x, y); }
    static F sub(F x, F y) { return _mm512_sub_ps(x, y); }
    static F mul(F x, F y) { return _mm512_mul_ps(x, y); }
    static F set1(float v) { return _mm512_set1_ps(v); }
    static F zero() { return _mm512_setzero_ps(); }
    // A 4 x 4 transposition within each 128-bit quarter: quarter q holds
    // columns 4q .. 4q + 3.
    static void storeTransposed(F v0, F v1, F v2, F v3, float* out, size_t stride)
    {
        const F t0 = _mm512_unpacklo_ps(v0, v1), t1 = _mm512_unpacklo_ps(v2, v3);
        const F t2 = _mm512_unpackhi_ps(v0, v1), t3 = _mm512_unpackhi_ps(v2, v3);
        const F c[4] = {_mm512_shuffle_ps(t0, t1, 0x44), _mm512_shuffle_ps(t0, t1, 0xEE),
                        _mm512_shuffle_ps(t2, t3, 0x44), _mm512_shuffle_ps(t2, t3, 0xEE)};
        // Quarter q of c[j] is column 4q + j, so quarter 2 of c[1] goes to out + 9 * stride. The
        // quarter index must be a compile-time constant, which is why the four stores are written
        // out.
        for (int j = 0; j < 4; ++j) {
            _mm_storeu_ps(out + size_t(j) * stride, _mm512_extractf32x4_ps(c[j], 0));
            _mm_storeu_ps(out + size_t(4 + j) * stride, _mm512_extractf32x4_ps(c[j], 1));
            _mm_storeu_ps(out + size_t(8 + j) * stride, _mm512_extractf32x4_ps(c[j], 2));
            _mm_storeu_ps(out + size_t(12 + j) * stride, _mm512_extractf32x4_ps(c[j], 3));
        }
    }
};

using V = Avx512;
using V4 = Sse;
#include "datastorage/blur/GaussianBlurVectorRows.h"

} // namespace avx512

#pragma GCC diagnostic pop
ILVEX_TARGET_REGION_END

ILVEX_TARGET_AVX2 int widenBlurRowAVX2(const uint8_t* src, float* dst, int n)
{
    int x = 0;
    // Only whole groups of 16 are converted and the count done is returned, so the caller has to
    // finish the rest: n = 45 gives 32, n = 15 gives 0.
    for (; x + 16 <= n; x += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        // The widening reads just the low eight bytes of its operand, so the second half is first
        // moved down by the unpack.
        _mm256_storeu_ps(dst + x, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(b)));
        _mm256_storeu_ps(dst + x + 8, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_unpackhi_epi64(b, b))));
    }
    return x;
}

// Works in groups of 32 and returns how many samples were written; the remaining n - x are left to
// the caller.
ILVEX_TARGET_AVX2 int narrowBlurRowAVX2(const float* src, uint8_t* dst, int n)
{
    int x = 0;
    for (; x + 32 <= n; x += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), SimdLanes::roundedBytes32(src + x));
    return x;
}

namespace {

// Each step writes 16 bytes, so n must be a multiple of 16 or the last store would run past it.
__attribute__((target("avx"))) void narrowStreamedAVX(const float* src, uint8_t* dst, int n)
{
    for (int x = 0; x < n; x += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), avx::roundedSixteen<avx::Avx>(src + x));
}

} // namespace

// Returns how many samples were written, leaving the tail to the caller. At the scalar level that
// is 0 and dst is untouched, so the caller converts the whole row.
int narrowStreamedRow(const float* src, uint8_t* dst, int n)
{
    const int level = boxBlurRowsLevel();
    // Rounds down to a multiple of 16, as the loops below need: 40 becomes 32, and a negative n
    // becomes 0.
    const int m = std::max(n, 0) & ~15;
    if (level >= Testing::BoxRowsAvx)
        narrowStreamedAVX(src, dst, m);
    else if (level == Testing::BoxRowsSse)
        for (int x = 0; x < m; x += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), sse::roundedSixteen<Sse>(src + x));
    else
        return 0;
    return m;
}

namespace {

// Tests the widest form first, so the first match is the best one the processor offers.
int detectRowsLevel()
{
    if (!cpuHasSSE())
        return Testing::BoxRowsScalar;
    if (__builtin_cpu_supports("avx512f"))
        return Testing::BoxRowsAvx512;
    if (__builtin_cpu_supports("avx"))
        return Testing::BoxRowsAvx;
    return Testing::BoxRowsSse;
}

// An upper bound on the level in use. It is a lone number that publishes no other data, so relaxed
// access is enough.
std::atomic<int> g_rowsLimit{Testing::BoxRowsWidest};

} // namespace

void boxBlurRowsSSE(const float* in, float* out, float* acc, const GaussBoxParams::AxisParams& axis, int tile,
                    int length, int columns, bool initAccumulators, bool transposed, int stride)
{
    sse::boxRows(in, out, acc, axis, tile, length, columns, initAccumulators, transposed, stride);
}

// The target attribute matches that of the code in the avx namespace, so the compiler may inline
// the kernel here, and the wrapper provides a plain function whose address can be handed out. It
// may run only where AVX is present; the selectors below check that.
__attribute__((target("avx"))) void boxBlurRowsAVX(const float* in, float* out, float* acc,
                                                   const GaussBoxParams::AxisParams& axis, int tile, int length,
                                                   int columns, bool initAccumulators, bool transposed, int stride)
{
    avx::boxRows(in, out, acc, axis, tile, length, columns, initAccumulators, transposed, stride);
}

__attribute__((target("avx512f"))) void boxBlurRowsAVX512(const float* in, float* out, float* acc,
                                                          const GaussBoxParams::AxisParams& axis, int tile,
                                                          int length, int columns, bool initAccumulators,
                                                          bool transposed, int stride)
{
    avx512::boxRows(in, out, acc, axis, tile, length, columns, initAccumulators, transposed, stride);
}

__attribute__((target("avx"))) void boxAcrossAVX(const float* p1, const float* p2, const float* p3, const float* p4,
                                                 float* acc, float* out, int n, const GaussBoxParams::AxisParams& axis)
{
    avx::boxAcross(p1, p2, p3, p4, acc, out, n, axis);
}

__attribute__((target("avx"))) void initAcrossAVX(const float* const* rows, float* acc, int n,
                                                  const GaussBoxParams::AxisParams& axis)
{
    avx::initAcross(rows, acc, n, axis);
}

void boxAcrossSSE(const float* p1, const float* p2, const float* p3, const float* p4, float* acc, float* out, int n,
                  const GaussBoxParams::AxisParams& axis)
{
    sse::boxAcross(p1, p2, p3, p4, acc, out, n, axis);
}

template <class T>
void streamColumnsSSE(const StreamColumns<T>& g, const GaussBoxParams::AxisParams& axis, int s0, int s1)
{
    sse::streamColumns<T>(g, axis, s0, s1);
}

template <class T>
__attribute__((target("avx"))) void streamColumnsAVX(const StreamColumns<T>& g, const GaussBoxParams::AxisParams& axis,
                                                     int s0, int s1)
{
    avx::streamColumns<T>(g, axis, s0, s1);
}

ILVEX_TARGET_AVX2 void streamColumnsAVX2(const StreamColumns<uint8_t>& g, const GaussBoxParams::AxisParams& axis,
                                         int s0, int s1)
{
    avx2::streamColumns<uint8_t>(g, axis, s0, s1);
}

// Returns null at the scalar level, unlike boxAcrossKernel, so the caller must test the pointer
// and have another path ready.
template <class T>
StreamColumnsKernel<T> streamColumnsKernel()
{
    // As boxAcross: the 512-bit form would gain nothing here.
    const int level = boxBlurRowsLevel();
    // The constexpr test is needed because streamColumnsAVX2 exists for 8-bit samples only and its
    // address would not convert to the other kernel types. If wide rows are not allowed, 8-bit
    // samples fall through to the AVX form.
    if constexpr (std::is_same_v<T, uint8_t>)
        if (level >= Testing::BoxRowsAvx && canUseWideRows())
            return &streamColumnsAVX2;
    if (level >= Testing::BoxRowsAvx)
        return &streamColumnsAVX<T>;
    if (level == Testing::BoxRowsSse)
        return &streamColumnsSSE<T>;
    return nullptr;
}

// The template's body is visible only in this source file, so a further sample type needs its own
// line here to link.
template StreamColumnsKernel<uint8_t> streamColumnsKernel<uint8_t>();
template StreamColumnsKernel<uint16_t> streamColumnsKernel<uint16_t>();
template StreamColumnsKernel<float> streamColumnsKernel<float>();

BoxAcrossKernel boxAcrossKernel()
{
    // The 512-bit form gains nothing on rows that stream through the cache.
    const int level = boxBlurRowsLevel();
    if (level >= Testing::BoxRowsAvx)
        return &boxAcrossAVX;
    if (level == Testing::BoxRowsSse)
        return &boxAcrossSSE;
    return &scalarAcross;
}

// Looks the kernel up on every call; a loop over many rows can fetch it once from boxAcrossKernel
// instead.
void boxAcross(const float* p1, const float* p2, const float* p3, const float* p4, float* acc, float* out, int n,
               const GaussBoxParams::AxisParams& axis)
{
    boxAcrossKernel()(p1, p2, p3, p4, acc, out, n, axis);
}

void initAcross(const float* const* rows, float* acc, int n, const GaussBoxParams::AxisParams& axis)
{
    const int level = boxBlurRowsLevel();
    if (level >= Testing::BoxRowsAvx)
        initAcrossAVX(rows, acc, n, axis);
    else if (level == Testing::BoxRowsSse)
        sse::initAcross(rows, acc, n, axis);
    else
        scalarInitAcross(rows, acc, n, axis);
}

// The lowest of what the processor has, what the process-wide level allows and the test limit. The
// selectors compare levels with >= and min, so their numeric order must follow the width of the
// forms.
int boxBlurRowsLevel()
{
    // cpuHasSSE follows the process-wide SIMD level, which tests may change.
    const int detected = cpuHasSSE() ? [] {
        // Initialised only once cpuHasSSE() is true. Were it filled while the process-wide level
        // is 0, detectRowsLevel would return the scalar level and that would stick for the rest of
        // the process.
        static const int level = detectRowsLevel();
        return level;
    }()
                                     : int(Testing::BoxRowsScalar);
    return std::min(detected, g_rowsLimit.load(std::memory_order_relaxed));
}

// The pointer reflects the level at the time of the call; a later change of the limit does not
// affect a kernel already fetched.
BoxRowsKernel boxBlurRowsKernel()
{
    switch (boxBlurRowsLevel()) {
    case Testing::BoxRowsAvx512:
        return &boxBlurRowsAVX512;
    case Testing::BoxRowsAvx:
        return &boxBlurRowsAVX;
    case Testing::BoxRowsSse:
        return &boxBlurRowsSSE;
    default:
        return &boxBlurRows;
    }
}

// Values outside the range are clamped, so -1 means scalar. The limit can only lower the level,
// never enable a form the processor lacks.
void Testing::limitBoxRows(int level)
{
    g_rowsLimit.store(std::clamp(level, int(BoxRowsScalar), int(BoxRowsWidest)), std::memory_order_relaxed);
}

// src and dst are the bases of the whole planes, not of the strip: element j of source row i goes
// to dst[i + j * dstStride]. For strip 1 and count 100, rows 64 .. 99 are handled. With dstStride
// at least count, different strips write separate elements.
void transposeStrip(const float* src, float* dst, int strip, int count, int columns, int srcStride, int dstStride)
{
    const int begin = strip * kStripWidth;
    const int end = std::min(begin + kStripWidth, count);
    for (int i = begin; i < end; ++i) {
        const float* s = src + size_t(i) * size_t(srcStride);
        for (int j = 0; j < columns; ++j)
            dst[size_t(i) + size_t(j) * size_t(dstStride)] = s[j];
    }
}

// Keeps a 1 only where no clear entry lies within `distance` on either side. With distance 1,
// source 1 0 1 1 1 becomes 0 0 0 1 1. Positions beyond both ends count as set, so the ends
// themselves do not erode.
void erodeTileBits(uint8_t* target, const uint8_t* source, int count, int distance)
{
    if (distance < 0)
        distance = 0;
    // Forward: the nearest clear bit at or before i; backward: at or after i.
    int64_t lastClear = INT64_MIN / 2;
    // The halved extreme stands for "no clear entry yet": it is farther away than an int distance
    // can reach, yet subtracting it from i does not overflow.
    for (int i = 0; i < count; ++i) {
        if (!source[i])
            lastClear = i;
        target[i] = (i - lastClear > distance) ? 1 : 0;
    }
    int64_t nextClear = INT64_MAX / 2;
    for (int i = count - 1; i >= 0; --i) {
        if (!source[i])
            nextClear = i;
        // This pass only clears, so what the forward pass removed stays removed and both
        // conditions hold in the end.
        if (nextClear - i <= distance)
            target[i] = 0;
    }
}

} // namespace Ilvex::DataStorage
