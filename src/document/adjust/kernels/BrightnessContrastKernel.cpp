#include "document/adjust/kernels/BrightnessContrastKernel.h"
#include "document/adjust/kernels/WideAdjustRows.h"

#include "datastorage/base/SimdTarget.h"
#include "document/adjust/kernels/TileWalk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace Ilvex::Document {

namespace {

using DataStorage::BaseDataProcessing;
using DataStorage::ChannelType;

constexpr int FixedPoint = 2000;

template <class T>
struct SampleTraits;
template <>
struct SampleTraits<std::uint8_t> {
    static constexpr int Max = 255;
};
template <>
struct SampleTraits<std::uint16_t> {
    static constexpr int Max = 65535;
};

#if defined(__SSE2__)
// clamp(trunc((x k + b) / 2000), 0, max) for samples 0 .. 8m - 1 of s (the
// largest multiple of 8 within n), eight at a time; returns 8m. k is 0 to
// 32767 and every x k + b lies below 2^31. The product x k is exact from
// the low and high halves of 16-bit products; the quotient of a sum t >= 0
// is (t >> 4) / 125, and for (t >> 4) < 2^27 that is
// ((t >> 4) x 137438954) >> 34 exactly (the error 66 x 2^27 < 2^34).
template <class T>
int fixedPointRows(const T* s, T* d, int n, std::int32_t k, std::int32_t b)
{
    constexpr std::int32_t max = SampleTraits<T>::Max;
    const __m128i kk = _mm_set1_epi16(std::int16_t(k)), bb = _mm_set1_epi32(b), zero = _mm_setzero_si128();
    const __m128i magic = _mm_set1_epi32(137438954), top = _mm_set1_epi32(max);
    auto quotient = [&](__m128i t) {
        t = _mm_and_si128(t, _mm_cmpgt_epi32(t, zero)); // negative sums give 0
        const __m128i q = _mm_srli_epi32(t, 4);
        const __m128i even = _mm_srli_epi64(_mm_mul_epu32(q, magic), 34);
        const __m128i odd = _mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(q, 32), magic), 34);
        __m128i r = _mm_or_si128(even, _mm_slli_epi64(odd, 32));
        const __m128i over = _mm_cmpgt_epi32(r, top);
        return _mm_or_si128(_mm_and_si128(over, top), _mm_andnot_si128(over, r));
    };
    const int end = n & ~7;
    for (int i = 0; i < end; i += 8) {
        __m128i x;
        if constexpr (std::is_same_v<T, std::uint8_t>)
            x = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i)), zero);
        else
            x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i lo = _mm_mullo_epi16(x, kk), hi = _mm_mulhi_epu16(x, kk);
        const __m128i q0 = quotient(_mm_add_epi32(_mm_unpacklo_epi16(lo, hi), bb));
        const __m128i q1 = quotient(_mm_add_epi32(_mm_unpackhi_epi16(lo, hi), bb));
        if constexpr (std::is_same_v<T, std::uint8_t>) {
            const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(q0, q1), zero);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), packed);
        } else {
            // packs saturates signed: shift to signed and back.
            const __m128i bias32 = _mm_set1_epi32(32768), bias16 = _mm_set1_epi16(std::int16_t(-32768));
            const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(q0, bias32), _mm_sub_epi32(q1, bias32));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_xor_si128(packed, bias16));
        }
    }
    return end;
}

// The same rows sixteen samples at a time with AVX2 instructions, for
// processors that have them; starts at sample first and returns the first
// sample not done. The unpacks and packs work within 128-bit lanes, so
// the order comes back as it was.
ILVEX_TARGET_AVX2 inline __m256i quotientWide(__m256i t, __m256i magic, __m256i top)
{
    t = _mm256_and_si256(t, _mm256_cmpgt_epi32(t, _mm256_setzero_si256()));
    const __m256i q = _mm256_srli_epi32(t, 4);
    const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(q, magic), 34);
    const __m256i odd = _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(q, 32), magic), 34);
    return _mm256_min_epi32(_mm256_or_si256(even, _mm256_slli_epi64(odd, 32)), top);
}

template <class T>
ILVEX_TARGET_AVX2 int fixedPointRowsWide(const T* s, T* d, int n, std::int32_t k, std::int32_t b)
{
    const __m256i kk = _mm256_set1_epi16(std::int16_t(k)), bb = _mm256_set1_epi32(b);
    const __m256i magic = _mm256_set1_epi32(137438954), top = _mm256_set1_epi32(SampleTraits<T>::Max);
    const int end = n & ~15;
    for (int i = 0; i < end; i += 16) {
        __m256i x;
        if constexpr (std::is_same_v<T, std::uint8_t>)
            x = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
        else
            x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i lo = _mm256_mullo_epi16(x, kk), hi = _mm256_mulhi_epu16(x, kk);
        const __m256i q0 = quotientWide(_mm256_add_epi32(_mm256_unpacklo_epi16(lo, hi), bb), magic, top);
        const __m256i q1 = quotientWide(_mm256_add_epi32(_mm256_unpackhi_epi16(lo, hi), bb), magic, top);
        const __m256i w = _mm256_packus_epi32(q0, q1); // within 0 .. 65535, in order
        if constexpr (std::is_same_v<T, std::uint8_t>)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                             _mm_packus_epi16(_mm256_castsi256_si128(w), _mm256_extracti128_si256(w, 1)));
        else
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), w);
    }
    return end;
}

// 8-bit samples in 16-bit lanes. With k = 2000 kq + 16 kr1 + kr0 and
// b = 2000 bq + br (0 <= br < 2000, 0 <= kr0 < 16, kr1 < 125):
//   floor((x k + b) / 2000) = x kq + bq + floor(v / 125),
//   v = x kr1 + ((x kr0 + br) >> 4) = floor((x (16 kr1 + kr0) + br) / 16),
// since flooring by 16 and then by 125 is flooring by 2000. v stays below
// 2^15, where floor(v / 125) = (v x 33555) >> 22 exactly (33555 x 125 -
// 2^22 = 71, and 71 v < 2^22). The sum floors where the formula truncates,
// which differs only below zero, where the result is 0 either way: the
// saturating pack to bytes is the clamp to 0 .. 255.
struct ByteFactors {
    std::int16_t kq, kr1, kr0, bq, br;
};

// Whether the decomposition above holds (k >= 0 and sums within 16 bits).
bool byteFactors(std::int32_t k, std::int32_t b, ByteFactors& f)
{
    if (k < 0 || k > 32767)
        return false;
    const std::int32_t bq = b >= 0 ? b / FixedPoint : -((-b + FixedPoint - 1) / FixedPoint);
    if (bq < -16384 || bq > 16384)
        return false;
    const std::int32_t kr = k % FixedPoint;
    f = {std::int16_t(k / FixedPoint), std::int16_t(kr / 16), std::int16_t(kr % 16), std::int16_t(bq),
         std::int16_t(b - bq * FixedPoint)};
    return true;
}

int byteRows(const std::uint8_t* s, std::uint8_t* d, int n, const ByteFactors& f)
{
    const __m128i zero = _mm_setzero_si128(), magic = _mm_set1_epi16(std::int16_t(33555));
    const __m128i kq = _mm_set1_epi16(f.kq), kr1 = _mm_set1_epi16(f.kr1), kr0 = _mm_set1_epi16(f.kr0);
    const __m128i bq = _mm_set1_epi16(f.bq), br = _mm_set1_epi16(f.br);
    auto eight = [&](__m128i x) {
        const __m128i low = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, kr0), br), 4);
        const __m128i v = _mm_add_epi16(_mm_mullo_epi16(x, kr1), low);
        const __m128i part = _mm_srli_epi16(_mm_mulhi_epu16(v, magic), 6);
        return _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(x, kq), bq), part);
    };
    const int end = n & ~15;
    for (int i = 0; i < end; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i q0 = eight(_mm_unpacklo_epi8(x, zero)), q1 = eight(_mm_unpackhi_epi8(x, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(q0, q1));
    }
    return end;
}

ILVEX_TARGET_AVX2 inline __m256i byteQuotientsWide(__m256i x, __m256i kq, __m256i kr1, __m256i kr0, __m256i bq,
                                                   __m256i br)
{
    const __m256i low = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(x, kr0), br), 4);
    const __m256i v = _mm256_add_epi16(_mm256_mullo_epi16(x, kr1), low);
    const __m256i part = _mm256_srli_epi16(_mm256_mulhi_epu16(v, _mm256_set1_epi16(std::int16_t(33555))), 6);
    return _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(x, kq), bq), part);
}

ILVEX_TARGET_AVX2 int byteRowsWide(const std::uint8_t* s, std::uint8_t* d, int n, const ByteFactors& f)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i kq = _mm256_set1_epi16(f.kq), kr1 = _mm256_set1_epi16(f.kr1), kr0 = _mm256_set1_epi16(f.kr0);
    const __m256i bq = _mm256_set1_epi16(f.bq), br = _mm256_set1_epi16(f.br);
    const int end = n & ~31;
    for (int i = 0; i < end; i += 32) {
        // The unpacks and the pack work within 128-bit lanes: the order
        // comes back as it was.
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i q0 = byteQuotientsWide(_mm256_unpacklo_epi8(x, zero), kq, kr1, kr0, bq, br);
        const __m256i q1 = byteQuotientsWide(_mm256_unpackhi_epi8(x, zero), kq, kr1, kr0, bq, br);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_packus_epi16(q0, q1));
    }
    return end;
}
#endif

template <class T>
class ProcessingBrightnessContrast : public DataStorage::TypedDataProcessing1<int(DataStorage::channelTypeOf<T>()),
                                                                             int(DataStorage::channelTypeOf<T>())> {
public:
    ProcessingBrightnessContrast(float gain, float offset) : gain_(gain), offset_(offset) {}

    bool alwaysClassify() const override { return true; }

    int classify1(const void* uniform) override
    {
        if (std::fabs(gain_ - 1.0f) <= 1e-6f && std::fabs(offset_) <= 1e-6f)
            return DataStorage::Classify_Input1;
        if (uniform || std::fabs(gain_) <= 1e-6f)
            return DataStorage::Classify_Uniform;
        return DataStorage::Classify_Process;
    }

    // Blocks depend only on their input and the two factors.
    bool independentBlocks() const override { return true; }

    void process1(void* out, const void* in, const ISize& size, int) override
    {
        const T* src = static_cast<const T*>(in);
        T* dst = static_cast<T*>(out);
        const int rows = size.height, cols = size.width;
        if constexpr (std::is_same_v<T, float>) {
            // A zero gain makes every output the offset, NaN and infinite
            // inputs too (as the filled blocks have it).
            const float g = std::fabs(gain_) <= 1e-6f ? 0.0f : gain_, o = offset_;
            if (g == 0.0f) {
                const float v = o < 0.0f ? 0.0f : (o > 1.0f ? 1.0f : o);
                for (int y = 0; y < rows; ++y)
                    std::fill(dst + y * 64, dst + y * 64 + cols, v);
                return;
            }
            for (int y = 0; y < rows; ++y) {
                const float* s = src + y * 64;
                float* d = dst + y * 64;
                AdjustKernels::ForEachIndex(0, cols, [&](int x) {
                    float v = g * s[x] + o;
                    v = v < 0.0f ? 0.0f : v;
                    d[x] = v > 1.0f ? 1.0f : v;
                });
            }
        } else {
            // Truncation toward zero, as the fixed-point form is defined.
            const std::int32_t k = std::int32_t(gain_ * float(FixedPoint));
            const std::int32_t b = std::int32_t(float(FixedPoint) * offset_);
            constexpr std::int32_t max = SampleTraits<T>::Max;
            // The vector rows need a gain in 2000ths of at most 15 bits and
            // sums that stay below 2^31: always so for parameters within
            // -200..200.
            const bool vectorRows = k >= 0 && k <= 32767 && std::int64_t(65535) * k + std::abs(std::int64_t(b)) <
                                                                  (std::int64_t(1) << 31);
#if defined(__SSE2__)
            const bool wide = vectorRows && AdjustKernels::WideRowsAllowed();
            ByteFactors byte{};
            const bool bytes = std::is_same_v<T, std::uint8_t> && byteFactors(k, b, byte);
#endif
            for (int y = 0; y < rows; ++y) {
                const T* s = src + y * 64;
                T* d = dst + y * 64;
                int x0 = 0;
#if defined(__SSE2__)
                if constexpr (std::is_same_v<T, std::uint8_t>)
                    if (bytes) {
                        if (wide)
                            x0 = byteRowsWide(s, d, cols, byte);
                        x0 += byteRows(s + x0, d + x0, cols - x0, byte);
                    }
                if (vectorRows && wide)
                    x0 += fixedPointRowsWide(s + x0, d + x0, cols - x0, k, b);
                if (vectorRows)
                    x0 += fixedPointRows(s + x0, d + x0, cols - x0, k, b);
#endif
                AdjustKernels::ForEachIndex(x0, cols, [&](int x) {
                    const std::int32_t t = std::int32_t(s[x]) * k + b;
                    // Below -1999 the quotient would be negative; from -1999
                    // to -1 it truncates to 0 anyway. What is left is not
                    // negative, where an unsigned division is the same.
                    const std::uint32_t q = std::uint32_t(t < 0 ? 0 : t) / std::uint32_t(FixedPoint);
                    d[x] = T(q > std::uint32_t(max) ? max : q);
                });
            }
        }
    }

private:
    const float gain_;
    const float offset_;
};

} // namespace

BrightnessContrastFactors MakeBrightnessContrastFactors(double brightness, double contrast, ChannelType type, bool cmyk)
{
    const float b = float(brightness);
    const float c = float(contrast);
    // Raising the brightness counts double: +200 triples, -200 blackens.
    const float b2 = b > 0.0f ? 2.0f * b : b;
    const float e = float(double(b2) / 200.0 + 1.0);
    const float gain = float(double(c) / 200.0 + 1.0) * e;
    const float half = type == DataStorage::ChannelType_UInt8    ? 127.5f
                       : type == DataStorage::ChannelType_UInt16 ? 32767.5f
                                                                 : 0.5f;
    float offset = (-half * gain) + (e * half);
    if (cmyk) {
        // Ink amounts run the other way: the same visual change on 1 - x.
        const float full = type == DataStorage::ChannelType_UInt8    ? 255.0f
                           : type == DataStorage::ChannelType_UInt16 ? 65535.0f
                                                                     : 1.0f;
        offset = ((1.0f - gain) * full) - offset;
    }
    return {gain, offset};
}


BaseDataProcessing::ptr_t CreateBrightnessContrastKernel(ChannelType type, float gain, float offset)
{
    switch (type) {
    case DataStorage::ChannelType_UInt8:
        return BaseDataProcessing::ptr_t(new ProcessingBrightnessContrast<std::uint8_t>(gain, offset));
    case DataStorage::ChannelType_UInt16:
        return BaseDataProcessing::ptr_t(new ProcessingBrightnessContrast<std::uint16_t>(gain, offset));
    case DataStorage::ChannelType_Float:
        return BaseDataProcessing::ptr_t(new ProcessingBrightnessContrast<float>(gain, offset));
    default:
        return {};
    }
}

} // namespace Ilvex::Document
