// The vector conversions of the wide depths. Each SSE2 loop handles whole
// groups of lanes and leaves the tail to the per-sample rule, which is the
// depth policy itself, so the two forms cannot drift apart.

#include "document/fileformat/tiff/TiffSampleRuns.h"

#include "datastorage/base/SimdLevel.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#include <tmmintrin.h>
#define ILVEX_TIFF_PREVIEW_SSE2 1
#endif

namespace Ilvex::Document::FileFormat::TiffDirectDetail {

namespace {

std::uint32_t Code24(const Triple& t)
{
    return std::uint32_t(t.bytes[0]) | (std::uint32_t(t.bytes[1]) << 8) | (std::uint32_t(t.bytes[2]) << 16);
}

bool Vector()
{
    return DataStorage::getSimdLevel() >= 1;
}

#ifdef ILVEX_TIFF_PREVIEW_SSE2

// Lanes where mask is set take a, the others b.
inline __m128 Select(__m128 mask, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}
inline __m128d Select(__m128d mask, __m128d a, __m128d b)
{
    return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}

// 0 below 0, 1 above 1, the value otherwise (NaN fails both tests).
inline __m128 Clamp01(__m128 v)
{
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    v = Select(_mm_cmplt_ps(v, zero), zero, v);
    return Select(_mm_cmpgt_ps(v, one), one, v);
}
inline __m128d Clamp01(__m128d v)
{
    const __m128d zero = _mm_setzero_pd();
    const __m128d one = _mm_set1_pd(1.0);
    v = Select(_mm_cmplt_pd(v, zero), zero, v);
    return Select(_mm_cmpgt_pd(v, one), one, v);
}

// Two unsigned 32-bit integers (the low lanes of x) as exact doubles: the
// bits 2^52 + x read as a double, less 2^52.
inline __m128d LowUnsignedToDouble(__m128i x)
{
    const __m128i magic = _mm_set1_epi64x(0x4330000000000000LL);
    const __m128i wide = _mm_unpacklo_epi32(x, _mm_setzero_si128());
    return _mm_sub_pd(_mm_castsi128_pd(_mm_or_si128(wide, magic)), _mm_set1_pd(0x1p52));
}

#endif

} // namespace

void ConvertRun(const float* in, float* out, std::size_t count)
{
    std::size_t i = 0;
#ifdef ILVEX_TIFF_PREVIEW_SSE2
    if (Vector())
        for (; i + 4 <= count; i += 4)
            _mm_storeu_ps(out + i, Clamp01(_mm_loadu_ps(in + i)));
#endif
    for (; i < count; ++i)
        out[i] = IeeeDepth<float>::Color(in[i]);
}

void ConvertRun(const double* in, float* out, std::size_t count)
{
    std::size_t i = 0;
#ifdef ILVEX_TIFF_PREVIEW_SSE2
    if (Vector())
        for (; i + 4 <= count; i += 4) {
            const __m128 lo = _mm_cvtpd_ps(Clamp01(_mm_loadu_pd(in + i)));
            const __m128 hi = _mm_cvtpd_ps(Clamp01(_mm_loadu_pd(in + i + 2)));
            _mm_storeu_ps(out + i, _mm_movelh_ps(lo, hi));
        }
#endif
    for (; i < count; ++i)
        out[i] = IeeeDepth<double>::Color(in[i]);
}

void ConvertRun(const std::uint32_t* in, float* out, std::size_t count)
{
    std::size_t i = 0;
#ifdef ILVEX_TIFF_PREVIEW_SSE2
    if (Vector()) {
        const __m128d divisor = _mm_set1_pd(4294967295.0);
        for (; i + 4 <= count; i += 4) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            const __m128 lo = _mm_cvtpd_ps(_mm_div_pd(LowUnsignedToDouble(x), divisor));
            const __m128 hi = _mm_cvtpd_ps(_mm_div_pd(LowUnsignedToDouble(_mm_srli_si128(x, 8)), divisor));
            _mm_storeu_ps(out + i, _mm_movelh_ps(lo, hi));
        }
    }
#endif
    for (; i < count; ++i)
        out[i] = WideIntDepth<std::uint32_t, 32>::Color(in[i]);
}

void ConvertRun(const std::uint64_t* in, float* out, std::size_t count)
{
    std::size_t i = 0;
#ifdef ILVEX_TIFF_PREVIEW_SSE2
    if (Vector()) {
        // v = hi 2^32 + lo: both halves are exact as doubles (the high one
        // from the bits 2^84 + hi 2^32, less 2^84), so their sum is v
        // rounded once to nearest, as the per-sample conversion rounds it.
        const __m128i lowMask = _mm_set1_epi64x(0xFFFFFFFFLL);
        const __m128i magicLow = _mm_set1_epi64x(0x4330000000000000LL);
        const __m128i magicHigh = _mm_set1_epi64x(0x4530000000000000LL);
        const __m128d scale = _mm_set1_pd(0x1p-64);
        auto toFloat = [&](const std::uint64_t* p) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128d low =
                _mm_sub_pd(_mm_castsi128_pd(_mm_or_si128(_mm_and_si128(x, lowMask), magicLow)), _mm_set1_pd(0x1p52));
            const __m128d high =
                _mm_sub_pd(_mm_castsi128_pd(_mm_or_si128(_mm_srli_epi64(x, 32), magicHigh)), _mm_set1_pd(0x1p84));
            return _mm_cvtpd_ps(_mm_mul_pd(_mm_add_pd(high, low), scale));
        };
        for (; i + 4 <= count; i += 4)
            _mm_storeu_ps(out + i, _mm_movelh_ps(toFloat(in + i), toFloat(in + i + 2)));
    }
#endif
    for (; i < count; ++i)
        out[i] = WideIntDepth<std::uint64_t, 64>::Color(in[i]);
}

void ConvertIntRun(const Triple* in, float* out, std::size_t count)
{
    std::size_t i = 0;
#ifdef ILVEX_TIFF_PREVIEW_SSE2
    if (Vector()) {
        const __m128 divisor = _mm_set1_ps(16777215.0f);
        for (; i + 4 <= count; i += 4) {
            const __m128i t = _mm_setr_epi32(int(Code24(in[i])), int(Code24(in[i + 1])), int(Code24(in[i + 2])),
                                             int(Code24(in[i + 3])));
            _mm_storeu_ps(out + i, _mm_div_ps(_mm_cvtepi32_ps(t), divisor));
        }
    }
#endif
    for (; i < count; ++i)
        out[i] = WideIntDepth<Triple, 24>::Color(Code24(in[i]));
}

void ConvertFloatRun(const Triple* in, float* out, std::size_t count)
{
    std::size_t i = 0;
#ifdef ILVEX_TIFF_PREVIEW_SSE2
    if (Vector()) {
        const __m128i signMask = _mm_set1_epi32(int(0x800000));
        const __m128i exponentMask = _mm_set1_epi32(0x7F);
        const __m128i fractionMask = _mm_set1_epi32(0xFFFF);
        const __m128i bias = _mm_set1_epi32(64);
        const __m128 least = _mm_set1_ps(0x1p-63f);
        const __m128 one = _mm_set1_ps(1.0f);
        for (; i + 4 <= count; i += 4) {
            const __m128i t = _mm_setr_epi32(int(Code24(in[i])), int(Code24(in[i + 1])), int(Code24(in[i + 2])),
                                             int(Code24(in[i + 3])));
            const __m128i sign = _mm_slli_epi32(_mm_and_si128(t, signMask), 8);
            const __m128i exponent =
                _mm_slli_epi32(_mm_add_epi32(_mm_and_si128(_mm_srli_epi32(t, 16), exponentMask), bias), 23);
            const __m128i fraction = _mm_slli_epi32(_mm_and_si128(t, fractionMask), 7);
            __m128 v = _mm_castsi128_ps(_mm_or_si128(sign, _mm_or_si128(exponent, fraction)));
            v = Select(_mm_cmplt_ps(v, least), least, v);
            v = Select(_mm_cmpgt_ps(v, one), one, v);
            _mm_storeu_ps(out + i, _mm_sub_ps(v, least));
        }
    }
#endif
    for (; i < count; ++i)
        out[i] = Float24Depth::Color(Float24Depth::Widen(Code24(in[i])));
}

namespace {

// The samples of a 12-bit run from sample i (even) on, in from its byte.
// v x 65535 / 4095 = 16 v + v / 273 (65535 = 16 x 4095 + 15, 4095 = 15 x 273).
inline void UnpackTail12(const std::uint8_t* in, std::uint16_t* out, std::size_t i, std::size_t count)
{
    auto widen = [](std::uint32_t v) { return std::uint16_t(v * 16 + v / 273); };
    for (; i + 2 <= count; i += 2, in += 3) {
        out[i] = widen(std::uint32_t(in[0]) << 4 | std::uint32_t(in[1]) >> 4);
        out[i + 1] = widen((std::uint32_t(in[1]) & 15) << 8 | in[2]);
    }
    if (i < count)
        out[i] = widen(std::uint32_t(in[0]) << 4 | std::uint32_t(in[1]) >> 4);
}

#ifdef ILVEX_TIFF_PREVIEW_SSE2

// Eight 12-bit samples from 12 bytes (16 read), widened: the byte pairs of
// each sample into a 16-bit lane, whose 16 v comes out as the even lanes
// masked and the odd ones shifted up by 4 (one multiply by 1 or 16, then
// the mask), and 16 v + v / 273 with v / 273 = (16 v x 3841) >> 24 for
// every v below 4096.
__attribute__((target("ssse3"))) inline __m128i Widen12(const std::uint8_t* in)
{
    const __m128i pairs = _mm_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    const __m128i shifts = _mm_setr_epi16(1, 16, 1, 16, 1, 16, 1, 16);
    const __m128i v = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), pairs);
    const __m128i sixteen = _mm_and_si128(_mm_mullo_epi16(v, shifts), _mm_set1_epi16(short(0xFFF0)));
    return _mm_add_epi16(sixteen, _mm_srli_epi16(_mm_mulhi_epu16(sixteen, _mm_set1_epi16(3841)), 8));
}

// The spans of each row, eight samples a step while 16 bytes are readable,
// the rest of each span by the per-sample rule. Spans of whole 16-byte
// groups (tile rows) are streamed past the caches: the rows land in many
// fresh blocks at once, which the caches would first fetch only to have
// them overwritten.
__attribute__((target("ssse3"))) void UnpackRows12SpansSsse3(const std::uint8_t* in, std::size_t inStride,
                                                             std::size_t count, std::size_t rows,
                                                             std::uint16_t* const* outs, std::size_t outStride,
                                                             std::size_t span, std::size_t bytes)
{
    bool streamed = false;
    for (std::size_t r = 0; r < rows; ++r, in += inStride)
        for (std::size_t first = 0, s = 0; first < count; first += span, ++s) {
            const std::size_t n = std::min(span, count - first);
            const std::uint8_t* from = in + first / 2 * 3;
            std::uint16_t* out = outs[s] + r * outStride;
            std::size_t i = 0;
            if ((reinterpret_cast<std::uintptr_t>(out) & 15) == 0 && n % 8 == 0 && n >= 32) {
                streamed = true;
                for (; i + 8 <= n && (first + i) / 2 * 3 + 16 <= bytes; i += 8, from += 12)
                    _mm_stream_si128(reinterpret_cast<__m128i*>(out + i), Widen12(from));
            } else {
                for (; i + 8 <= n && (first + i) / 2 * 3 + 16 <= bytes; i += 8, from += 12)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), Widen12(from));
            }
            UnpackTail12(from, out, i, n);
        }
    if (streamed)
        _mm_sfence();
}

bool HasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

#endif

} // namespace

void UnpackRows12Spans(const std::uint8_t* in, std::size_t inStride, std::size_t count, std::size_t rows,
                       std::uint16_t* const* outs, std::size_t outStride, std::size_t span, std::size_t readable)
{
#ifdef ILVEX_TIFF_PREVIEW_SSE2
    if (Vector() && HasSsse3()) {
        UnpackRows12SpansSsse3(in, inStride, count, rows, outs, outStride, span,
                               std::max(readable, (count * 12 + 7) / 8));
        return;
    }
#endif
    for (std::size_t r = 0; r < rows; ++r, in += inStride)
        for (std::size_t first = 0, s = 0; first < count; first += span, ++s)
            UnpackTail12(in + first / 2 * 3, outs[s] + r * outStride, 0, std::min(span, count - first));
}

} // namespace Ilvex::Document::FileFormat::TiffDirectDetail
