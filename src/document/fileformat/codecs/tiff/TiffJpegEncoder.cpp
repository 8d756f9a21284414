// The writing side of the TIFF JPEG codec: baseline sequential DCT with the
// example tables of ITU-T T.81 Annex K, quantisation scaled by a quality
// factor. RGB is stored as YCbCr, with the structure's subsampling; gray,
// CMYK and Lab are stored as they are, every component at full resolution,
// which is what libtiff writes and expects for any photometric other than
// YCbCr (it hands such components back without a colour transform). Strips
// and tiles are abbreviated streams; their tables travel once in the
// JPEGTables stream.

#include "document/fileformat/codecs/tiff/JpegDct.h"
#include "document/fileformat/codecs/tiff/TiffJpegCodec.h"
#include "document/fileformat/codecs/tiff/TiffJpegEncoder.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseReadWrite.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include "datastorage/base/channel/ChannelTypes.h"

#include <QBuffer>

#include "datastorage/base/SimdLevel.h"
#include "datastorage/base/SimdTarget.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>

namespace Ilvex::Document::FileFormat::Codecs {

namespace {

// Tables K.1 and K.2, natural order.
constexpr std::uint8_t kLumaQuant[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  //
    12, 12, 14, 19, 26,  58,  60,  55,  //
    14, 13, 16, 24, 40,  57,  69,  56,  //
    14, 17, 22, 29, 51,  87,  80,  62,  //
    18, 22, 37, 56, 68,  109, 103, 77,  //
    24, 35, 55, 64, 81,  104, 113, 92,  //
    49, 64, 78, 87, 103, 121, 120, 101, //
    72, 92, 95, 98, 112, 100, 103, 99,  //
};
constexpr std::uint8_t kChromaQuant[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, //
    18, 21, 26, 66, 99, 99, 99, 99, //
    24, 26, 56, 99, 99, 99, 99, 99, //
    47, 66, 99, 99, 99, 99, 99, 99, //
    99, 99, 99, 99, 99, 99, 99, 99, //
    99, 99, 99, 99, 99, 99, 99, 99, //
    99, 99, 99, 99, 99, 99, 99, 99, //
    99, 99, 99, 99, 99, 99, 99, 99, //
};

// Tables K.3 to K.6: 16 code-length counts, then the values.
constexpr std::uint8_t kLumaDcCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr std::uint8_t kLumaDcValues[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr std::uint8_t kChromaDcCounts[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr std::uint8_t kChromaDcValues[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr std::uint8_t kLumaAcCounts[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
constexpr std::uint8_t kLumaAcValues[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
    0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72,
    0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
    0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3,
    0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
    0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
    0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
constexpr std::uint8_t kChromaAcCounts[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
constexpr std::uint8_t kChromaAcValues[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22,
    0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1,
    0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36,
    0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
    0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
    0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a,
    0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba,
    0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda,
    0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

using JpegDct::AddScaledRow;
using JpegDct::kBasis;

} // namespace

// The separable forward transform: F(v, u) = sum_y T[v][y] sum_x T[u][x]
// f(y, x) with T[u][x] = kBasis.tt[u][x], rows first, each sum taken in
// increasing x (then y), four lanes at a time.
void ForwardDctReference(const float f[64], float out[64])
{
    float rows[64] = {};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            AddScaledRow(rows + 8 * y, f[8 * y + x], kBasis.t[x]);
    std::fill(out, out + 64, 0.0f);
    for (int v = 0; v < 8; ++v)
        for (int y = 0; y < 8; ++y)
            AddScaledRow(out + 8 * v, kBasis.tt[v][y], rows + 8 * y);
}

// The same sums in the same order with the partial sums held in registers.
void ForwardDct(const float f[64], float out[64])
{
    __m128 rows[16];
    for (int y = 0; y < 8; ++y) {
        __m128 lo = _mm_setzero_ps(), hi = _mm_setzero_ps();
        for (int x = 0; x < 8; ++x) {
            const __m128 w = _mm_set1_ps(f[8 * y + x]);
            lo = _mm_add_ps(lo, _mm_mul_ps(w, _mm_loadu_ps(kBasis.t[x])));
            hi = _mm_add_ps(hi, _mm_mul_ps(w, _mm_loadu_ps(kBasis.t[x] + 4)));
        }
        rows[2 * y] = lo;
        rows[2 * y + 1] = hi;
    }
    for (int v = 0; v < 8; ++v) {
        __m128 lo = _mm_setzero_ps(), hi = _mm_setzero_ps();
        for (int y = 0; y < 8; ++y) {
            const __m128 w = _mm_set1_ps(kBasis.tt[v][y]);
            lo = _mm_add_ps(lo, _mm_mul_ps(w, rows[2 * y]));
            hi = _mm_add_ps(hi, _mm_mul_ps(w, rows[2 * y + 1]));
        }
        _mm_storeu_ps(out + 8 * v, lo);
        _mm_storeu_ps(out + 8 * v + 4, hi);
    }
}

ILVEX_TARGET_REGION_BEGIN("avx2")

namespace {

// The transform of ForwardDctWide with the rows of the result left in
// registers; written out in full, so that no partial sum goes through memory.
inline __attribute__((always_inline)) void DctRowsWide(const float f[64], __m256 out[8])
{
    __m256 rows[8];
#pragma GCC unroll 8
    for (int y = 0; y < 8; ++y) {
        __m256 acc = _mm256_setzero_ps();
#pragma GCC unroll 8
        for (int x = 0; x < 8; ++x)
            acc = _mm256_add_ps(acc, _mm256_mul_ps(_mm256_set1_ps(f[8 * y + x]), _mm256_loadu_ps(kBasis.t[x])));
        rows[y] = acc;
    }
#pragma GCC unroll 8
    for (int v = 0; v < 8; ++v) {
        __m256 acc = _mm256_setzero_ps();
#pragma GCC unroll 8
        for (int y = 0; y < 8; ++y)
            acc = _mm256_add_ps(acc, _mm256_mul_ps(_mm256_set1_ps(kBasis.tt[v][y]), rows[y]));
        out[v] = acc;
    }
}

// Transform and quantisation of one block: the quotients of the same
// division, truncated, kept as their low 16 bits (what a conversion to int16
// keeps), in natural order. Returns the natural-order mask of the non-zero
// ones.
std::uint64_t QuantiseWide(const float f[64], const float divisors[64], std::int16_t natural[64])
{
    __m256 t[8];
    DctRowsWide(f, t);
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    __m256i packed[4];
    for (int v = 0; v < 8; v += 2) {
        const __m256i a =
            _mm256_and_si256(_mm256_cvttps_epi32(_mm256_div_ps(t[v], _mm256_loadu_ps(divisors + 8 * v))), low);
        const __m256i b =
            _mm256_and_si256(_mm256_cvttps_epi32(_mm256_div_ps(t[v + 1], _mm256_loadu_ps(divisors + 8 * v + 8))), low);
        // The pack works per 128-bit lane: put the two rows back in order.
        packed[v / 2] = _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), _MM_SHUFFLE(3, 1, 2, 0));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(natural + 8 * v), packed[v / 2]);
    }
    const __m256i zero = _mm256_setzero_si256();
    std::uint64_t zeros = 0;
    for (int k = 0; k < 2; ++k) {
        const __m256i a = _mm256_cmpeq_epi16(packed[2 * k], zero);
        const __m256i b = _mm256_cmpeq_epi16(packed[2 * k + 1], zero);
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packs_epi16(a, b), _MM_SHUFFLE(3, 1, 2, 0));
        zeros |= std::uint64_t(std::uint32_t(_mm256_movemask_epi8(bytes))) << (32 * k);
    }
    return ~zeros;
}

// Eight bytes gathered from two registers, widened to floats (exact).
inline __attribute__((always_inline)) __m256 PickBytes(__m128i a, __m128i b, __m128i fromA, __m128i fromB)
{
    return _mm256_cvtepi32_ps(
        _mm256_cvtepu8_epi32(_mm_or_si128(_mm_shuffle_epi8(a, fromA), _mm_shuffle_epi8(b, fromB))));
}

// Eight interleaved 8-bit RGB pixels as three rows of eight floats.
inline __attribute__((always_inline)) void SplitRgb8(const std::uint8_t* p, __m256& r, __m256& g, __m256& b)
{
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hi = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 16));
    const char z = -1;
    r = PickBytes(lo, hi, _mm_setr_epi8(0, 3, 6, 9, 12, 15, z, z, z, z, z, z, z, z, z, z),
             _mm_setr_epi8(z, z, z, z, z, z, 2, 5, z, z, z, z, z, z, z, z));
    g = PickBytes(lo, hi, _mm_setr_epi8(1, 4, 7, 10, 13, z, z, z, z, z, z, z, z, z, z, z),
             _mm_setr_epi8(z, z, z, z, z, 0, 3, 6, z, z, z, z, z, z, z, z));
    b = PickBytes(lo, hi, _mm_setr_epi8(2, 5, 8, 11, 14, z, z, z, z, z, z, z, z, z, z, z),
             _mm_setr_epi8(z, z, z, z, z, 1, 4, 7, z, z, z, z, z, z, z, z));
}

// Even and odd columns of a row of sixteen held as two halves.
inline __attribute__((always_inline)) __m256 EvenColumns(__m256 a, __m256 b)
{
    const __m256 lanes = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(lanes), _MM_SHUFFLE(3, 1, 2, 0)));
}
inline __attribute__((always_inline)) __m256 OddColumns(__m256 a, __m256 b)
{
    const __m256 lanes = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(lanes), _MM_SHUFFLE(3, 1, 2, 0)));
}

// ConvertMcu22 eight pixels at a time, the chroma sums already divided by
// their four terms (a product by 0.25 equals that quotient for every float).
void ConvertMcu22Wide(const std::uint8_t* band, std::size_t rowLength, float luma[16][64], float cb[64], float cr[64])
{
    const __m256 kYb = _mm256_set1_ps(0.114f), kYr = _mm256_set1_ps(0.299f), kYg = _mm256_set1_ps(0.587f);
    const __m256 kBr = _mm256_set1_ps(-0.16874f), kBg = _mm256_set1_ps(-0.33126f), kHalf = _mm256_set1_ps(0.5f);
    const __m256 kRb = _mm256_set1_ps(-0.08131f), kRg = _mm256_set1_ps(-0.41869f), kShift = _mm256_set1_ps(128.0f);
    const __m256 kQuarter = _mm256_set1_ps(0.25f);
    for (std::uint32_t y = 0; y < 16; y += 2) {
        // Chroma terms of the two rows, left and right half.
        __m256 termB[2][2], termR[2][2];
        for (std::uint32_t dy = 0; dy < 2; ++dy) {
            const std::uint8_t* row = band + std::size_t(y + dy) * rowLength;
            const std::uint32_t line = y + dy;
            for (std::uint32_t h = 0; h < 2; ++h) {
                __m256 R, G, B;
                SplitRgb8(row + 24 * h, R, G, B);
                const __m256 Y = _mm256_sub_ps(
                    _mm256_add_ps(_mm256_mul_ps(B, kYb), _mm256_add_ps(_mm256_mul_ps(R, kYr), _mm256_mul_ps(G, kYg))),
                    kShift);
                _mm256_storeu_ps(&luma[(line / 8) * 2 + h][(line % 8) * 8], Y);
                termB[dy][h] =
                    _mm256_add_ps(_mm256_mul_ps(B, kHalf), _mm256_add_ps(_mm256_mul_ps(R, kBr), _mm256_mul_ps(G, kBg)));
                termR[dy][h] =
                    _mm256_add_ps(_mm256_mul_ps(B, kRb), _mm256_add_ps(_mm256_mul_ps(R, kHalf), _mm256_mul_ps(G, kRg)));
            }
        }
        for (int plane = 0; plane < 2; ++plane) {
            const __m256 (*t)[2] = plane == 0 ? termB : termR;
            __m256 acc = _mm256_add_ps(_mm256_setzero_ps(), EvenColumns(t[0][0], t[0][1]));
            acc = _mm256_add_ps(acc, OddColumns(t[0][0], t[0][1]));
            acc = _mm256_add_ps(acc, EvenColumns(t[1][0], t[1][1]));
            acc = _mm256_add_ps(acc, OddColumns(t[1][0], t[1][1]));
            _mm256_storeu_ps((plane == 0 ? cb : cr) + (y / 2) * 8, _mm256_mul_ps(acc, kQuarter));
        }
    }
}

} // namespace

void ForwardDctWide(const float f[64], float out[64])
{
    __m256 rows[8];
    DctRowsWide(f, rows);
    for (int v = 0; v < 8; ++v)
        _mm256_storeu_ps(out + 8 * v, rows[v]);
}

ILVEX_TARGET_REGION_END

namespace {

// Sixteen interleaved 8-bit RGB pixels as three rows of floats: the bytes
// widened to 32 bits and converted (exact), then four pixels at a time
// taken apart.
void SplitRgb16(const std::uint8_t* pixels, float* r, float* g, float* b)
{
    const __m128i zero = _mm_setzero_si128();
    __m128 f[12];
    for (int k = 0; k < 3; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 16 * k));
        const __m128i lo = _mm_unpacklo_epi8(bytes, zero), hi = _mm_unpackhi_epi8(bytes, zero);
        f[4 * k] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero));
        f[4 * k + 1] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero));
        f[4 * k + 2] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero));
        f[4 * k + 3] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero));
    }
    for (int q = 0; q < 4; ++q) {
        // a = r0 g0 b0 r1, m = g1 b1 r2 g2, c = b2 r3 g3 b3.
        const __m128 a = f[3 * q], m = f[3 * q + 1], c = f[3 * q + 2];
        const __m128 mc = _mm_shuffle_ps(m, c, _MM_SHUFFLE(1, 0, 3, 2));
        _mm_store_ps(r + 4 * q, _mm_shuffle_ps(a, mc, _MM_SHUFFLE(3, 0, 3, 0)));
        const __m128 am = _mm_shuffle_ps(a, m, _MM_SHUFFLE(0, 0, 1, 1));
        const __m128 mc2 = _mm_shuffle_ps(m, c, _MM_SHUFFLE(2, 2, 3, 3));
        _mm_store_ps(g + 4 * q, _mm_shuffle_ps(am, mc2, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128 am2 = _mm_shuffle_ps(a, m, _MM_SHUFFLE(1, 1, 2, 2));
        const __m128 cc = _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 0, 0));
        _mm_store_ps(b + 4 * q, _mm_shuffle_ps(am2, cc, _MM_SHUFFLE(2, 0, 2, 0)));
    }
}

// The colour conversion of one 16 x 16 MCU of RGB with 2 x 2 chroma
// subsampling, four pixels at a time: every luma sample and every chroma
// term is the same single-precision expression as one pixel at a time, and
// each chroma sample sums its four terms from 0 in scan order (upper left,
// upper right, lower left, lower right).
void ConvertMcu22(const std::uint8_t* band, std::size_t rowLength, float luma[16][64], float cb[64], float cr[64])
{
    const __m128 kYb = _mm_set1_ps(0.114f), kYr = _mm_set1_ps(0.299f), kYg = _mm_set1_ps(0.587f);
    const __m128 kBr = _mm_set1_ps(-0.16874f), kBg = _mm_set1_ps(-0.33126f), kHalf = _mm_set1_ps(0.5f);
    const __m128 kRb = _mm_set1_ps(-0.08131f), kRg = _mm_set1_ps(-0.41869f), kShift = _mm_set1_ps(128.0f);
    alignas(16) float termB[2][16], termR[2][16];
    for (std::uint32_t y = 0; y < 16; ++y) {
        const std::uint8_t* row = band + std::size_t(y) * rowLength;
        alignas(16) float r[16], g[16], b[16];
        SplitRgb16(row, r, g, b);
        float* termBRow = termB[y & 1];
        float* termRRow = termR[y & 1];
        for (int x = 0; x < 16; x += 4) {
            const __m128 R = _mm_load_ps(r + x), G = _mm_load_ps(g + x), B = _mm_load_ps(b + x);
            const __m128 Y = _mm_sub_ps(
                _mm_add_ps(_mm_mul_ps(B, kYb), _mm_add_ps(_mm_mul_ps(R, kYr), _mm_mul_ps(G, kYg))), kShift);
            _mm_storeu_ps(&luma[(y / 8) * 2 + std::uint32_t(x) / 8][(y % 8) * 8 + std::uint32_t(x) % 8], Y);
            _mm_store_ps(termBRow + x,
                         _mm_add_ps(_mm_mul_ps(B, kHalf), _mm_add_ps(_mm_mul_ps(R, kBr), _mm_mul_ps(G, kBg))));
            _mm_store_ps(termRRow + x,
                         _mm_add_ps(_mm_mul_ps(B, kRb), _mm_add_ps(_mm_mul_ps(R, kHalf), _mm_mul_ps(G, kRg))));
        }
        if ((y & 1) == 0)
            continue;
        const std::uint32_t line = (y / 2) * 8;
        const auto sum = [](const float (*t)[16], int at) {
            // Even and odd columns of the two rows.
            const __m128 a0 = _mm_load_ps(t[0] + at), a1 = _mm_load_ps(t[0] + at + 4);
            const __m128 b0 = _mm_load_ps(t[1] + at), b1 = _mm_load_ps(t[1] + at + 4);
            __m128 acc = _mm_add_ps(_mm_setzero_ps(), _mm_shuffle_ps(a0, a1, _MM_SHUFFLE(2, 0, 2, 0)));
            acc = _mm_add_ps(acc, _mm_shuffle_ps(a0, a1, _MM_SHUFFLE(3, 1, 3, 1)));
            acc = _mm_add_ps(acc, _mm_shuffle_ps(b0, b1, _MM_SHUFFLE(2, 0, 2, 0)));
            return _mm_add_ps(acc, _mm_shuffle_ps(b0, b1, _MM_SHUFFLE(3, 1, 3, 1)));
        };
        _mm_storeu_ps(cb + line, sum(termB, 0));
        _mm_storeu_ps(cb + line + 4, sum(termB, 8));
        _mm_storeu_ps(cr + line, sum(termR, 0));
        _mm_storeu_ps(cr + line + 4, sum(termR, 8));
    }
}

// Canonical codes from counts and values; "Bad huff table" for a table that
// overflows its code space, names a symbol above maxSymbol or one twice.
JpegEncodingTable BuildEncodingTable(const std::uint8_t counts[16], const std::uint8_t* values, int maxSymbol)
{
    std::vector<std::uint8_t> lengths;
    for (int length = 1; length <= 16; ++length)
        for (int i = 0; i < counts[length - 1]; ++i)
            lengths.push_back(std::uint8_t(length));
    std::vector<std::uint32_t> codes(lengths.size());
    std::uint32_t code = 0;
    std::size_t k = 0;
    int length = lengths.empty() ? 0 : lengths[0];
    while (k < lengths.size()) {
        while (k < lengths.size() && lengths[k] == length) {
            codes[k++] = code++;
        }
        if (code > (std::uint32_t(1) << length))
            throw FileFormatError("Bad huff table");
        code <<= 1;
        ++length;
    }
    JpegEncodingTable table;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const std::uint8_t symbol = values[i];
        if (symbol > maxSymbol || table.length[symbol] != 0)
            throw FileFormatError("Bad huff table");
        table.code[symbol] = codes[i];
        table.length[symbol] = lengths[i];
    }
    return table;
}

int BitCount(std::int32_t value)
{
    const std::uint32_t magnitude = value < 0 ? 0u - std::uint32_t(value) : std::uint32_t(value);
    return magnitude ? std::bit_width(magnitude) : 0;
}

void PutBig16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}

void PutDht(std::vector<std::uint8_t>& out, std::uint8_t classId, const std::uint8_t counts[16],
            const std::uint8_t* values)
{
    int total = 0;
    for (int i = 0; i < 16; ++i)
        total += counts[i];
    PutBig16(out, 0xFFC4);
    PutBig16(out, std::uint32_t(2 + 1 + 16 + total));
    out.push_back(classId);
    out.insert(out.end(), counts, counts + 16);
    out.insert(out.end(), values, values + total);
}

// The samples of one MCU as blocks of level-shifted floats: YCbCr with each
// chroma sample the mean of its pixels' terms, or every component as it is.
void ConvertMcu(const JpegEncoderState& e, std::uint32_t mcu, float luma[16][64], float cb[64], float cr[64],
                float plain[4][64])
{
    const std::uint32_t n = e.components;
    const std::uint32_t hmax = e.hmax, vmax = e.vmax;
    const std::uint32_t pw = 8 * hmax, ph = 8 * vmax;
    // YCbCr: luma in hmax x vmax blocks, each chroma in one block. Otherwise
    // one block per component (hmax and vmax are 1).
    std::fill(cb, cb + 64, 0.0f);
    std::fill(cr, cr + 64, 0.0f);
    const std::size_t x0 = std::size_t(mcu) * pw * n;
    if (e.ycbcr && hmax == 2 && vmax == 2 && n == 3)
        ConvertMcu22(e.band.data() + x0, e.bandRowLength, luma, cb, cr);
    else
    for (std::uint32_t y = 0; y < ph; ++y) {
        const std::uint8_t* row = e.band.data() + std::size_t(y) * e.bandRowLength + x0;
        for (std::uint32_t x = 0; x < pw; ++x) {
            const std::uint8_t* p = row + std::size_t(x) * n;
            if (!e.ycbcr) {
                for (std::uint32_t c = 0; c < n; ++c)
                    plain[c][y * 8 + x] = float(p[c]) - 128.0f;
                continue;
            }
            const std::uint32_t block = (y / 8) * hmax + x / 8;
            const std::uint32_t at = (y % 8) * 8 + x % 8;
            const float r = float(p[0]), g = float(p[1]), b = float(p[2]);
            luma[block][at] = b * 0.114f + (r * 0.299f + g * 0.587f) - 128.0f;
            const std::uint32_t c = (y / vmax) * 8 + x / hmax;
            cb[c] += b * 0.5f + (r * -0.16874f + g * -0.33126f);
            cr[c] += b * -0.08131f + (r * 0.5f + g * -0.41869f);
        }
    }
    if (!e.ycbcr)
        return;
    const float area = float(hmax * vmax);
    for (int i = 0; i < 64; ++i) {
        cb[i] /= area;
        cr[i] /= area;
    }
}

std::atomic<bool> g_referenceBlocks{false};

// The zigzag order seen from the natural one: the natural position of each
// zigzag coefficient, and per byte of a natural-order mask the zigzag-order
// bits it stands for.
struct ZigzagMasks {
    std::uint8_t natural[64] = {};
    std::uint64_t bits[8][256] = {};
    constexpr ZigzagMasks()
    {
        for (int n = 0; n < 64; ++n)
            natural[JpegDct::kZigzag[n]] = std::uint8_t(n);
        for (int i = 0; i < 8; ++i)
            for (int b = 0; b < 256; ++b) {
                std::uint64_t m = 0;
                for (int j = 0; j < 8; ++j)
                    if (b >> j & 1)
                        m |= std::uint64_t(1) << JpegDct::kZigzag[8 * i + j];
                bits[i][b] = m;
            }
    }
};
constexpr ZigzagMasks kZigzagMasks;

// The bits of each magnitude below 2048 (0 for 0): a look-up, where the bit
// scan is slow on some processors.
struct MagnitudeBits {
    std::uint8_t bits[2048] = {};
    constexpr MagnitudeBits()
    {
        for (std::uint32_t m = 0; m < 2048; ++m)
            bits[m] = std::uint8_t(std::bit_width(m));
    }
};
constexpr MagnitudeBits kMagnitudeBits;

// The register form's quantisation for processors without AVX2: the same
// quotients, natural order, mask of the non-zero ones.
std::uint64_t QuantiseNarrow(void (*dct)(const float*, float*), const float f[64], const float divisors[64],
                             std::int16_t natural[64])
{
    alignas(16) float transformed[64];
    dct(f, transformed);
    std::uint64_t zeros = 0;
    const __m128i zero = _mm_setzero_si128();
    for (int k = 0; k < 64; k += 16) {
        __m128i words[2];
        for (int h = 0; h < 2; ++h) {
            const int at = k + 8 * h;
            __m128i lo = _mm_cvttps_epi32(_mm_div_ps(_mm_load_ps(transformed + at), _mm_loadu_ps(divisors + at)));
            __m128i hi =
                _mm_cvttps_epi32(_mm_div_ps(_mm_load_ps(transformed + at + 4), _mm_loadu_ps(divisors + at + 4)));
            // The low 16 bits as a signed value, which the signed pack keeps.
            lo = _mm_srai_epi32(_mm_slli_epi32(lo, 16), 16);
            hi = _mm_srai_epi32(_mm_slli_epi32(hi, 16), 16);
            words[h] = _mm_packs_epi32(lo, hi);
            _mm_store_si128(reinterpret_cast<__m128i*>(natural + at), words[h]);
        }
        const __m128i bytes = _mm_packs_epi16(_mm_cmpeq_epi16(words[0], zero), _mm_cmpeq_epi16(words[1], zero));
        zeros |= std::uint64_t(std::uint32_t(_mm_movemask_epi8(bytes))) << k;
    }
    return ~zeros;
}

// The entropy coder's bits: up to 63 held in a word, which goes out eight
// bytes at a time (byte by byte, with the stuffed zero, when one of them is
// 0xFF).
struct BitWriter {
    std::uint64_t bits = 0;
    int held = 0;
    std::uint8_t* out = nullptr;

    void Emit(std::uint64_t word)
    {
        const std::uint64_t inverse = ~word;
        if (((inverse - 0x0101010101010101ull) & ~inverse & 0x8080808080808080ull) == 0) {
            // Most significant byte first: one byte swap and one store.
            const std::uint64_t bigEndian = __builtin_bswap64(word);
            std::memcpy(out, &bigEndian, 8);
            out += 8;
            return;
        }
        for (int i = 56; i >= 0; i -= 8) {
            const std::uint8_t byte = std::uint8_t(word >> i);
            *out++ = byte;
            if (byte == 0xFF)
                *out++ = 0;
        }
    }
    // length is 1 to 32; value has no bits above it.
    void Put(std::uint32_t value, int length)
    {
        if (held + length < 64) {
            bits = bits << length | value;
            held += length;
            return;
        }
        const int room = 64 - held;
        const int rest = length - room;
        Emit(bits << room | std::uint64_t(value) >> rest);
        held = rest;
        bits = value & ((std::uint64_t(1) << rest) - 1);
    }
    // The whole bytes held; fewer than eight bits stay.
    void Drain()
    {
        while (held >= 8) {
            const std::uint8_t byte = std::uint8_t(bits >> (held - 8));
            *out++ = byte;
            if (byte == 0xFF)
                *out++ = 0;
            held -= 8;
        }
    }
};

[[noreturn]] __attribute__((noinline, cold)) void ThrowCoding(const char* what)
{
    throw FileFormatError(what);
}

// One block's Huffman codes from its natural-order coefficients and mask:
// the DC difference, then per non-zero AC coefficient in zigzag order the
// runs of sixteen zeros, the run-size symbol and the magnitude bits, then
// the end-of-block code unless the last coefficient is non-zero.
void CodeBlock(std::int32_t& predictor, const std::array<std::uint32_t, 256>& dcTable,
               const std::array<std::uint32_t, 256>& acTable, BitWriter& writer, const std::int16_t natural[64],
               std::uint64_t naturalMask)
{
    // Locals: the bytes written through out could otherwise be the writer.
    BitWriter w = writer;
    std::uint64_t nonZero = 0;
    for (int i = 0; i < 8; ++i)
        nonZero |= kZigzagMasks.bits[i][(naturalMask >> (8 * i)) & 0xFF];
    const std::int32_t dc = natural[0];
    const std::int32_t diff = dc - predictor;
    predictor = dc;
    const std::int32_t diffSign = diff >> 31;
    const std::uint32_t diffMagnitude = std::uint32_t((diff ^ diffSign) - diffSign);
    // More than 11 bits.
    if (diffMagnitude >= 2048)
        ThrowCoding("Bad DCT coefficient");
    const int s = kMagnitudeBits.bits[diffMagnitude];
    const std::uint32_t dcCode = dcTable[std::size_t(s)];
    if (dcCode == 0)
        ThrowCoding("Invalid Huffman table entry");
    w.Put((dcCode >> 8) << s | (std::uint32_t(diff + diffSign) & ((1u << s) - 1)), int(dcCode & 0xFF) + s);
    int last = 0;
    for (std::uint64_t rest = nonZero & ~std::uint64_t(1); rest; rest &= rest - 1) {
        const int k = std::countr_zero(rest);
        const std::int32_t c = natural[kZigzagMasks.natural[k]];
        int run = k - last - 1;
        last = k;
        while (run > 15) {
            const std::uint32_t zeros = acTable[0xF0];
            if (zeros == 0)
                ThrowCoding("Invalid Huffman table entry");
            w.Put(zeros >> 8, int(zeros & 0xFF));
            run -= 16;
        }
        const std::int32_t sign = c >> 31;
        const std::uint32_t magnitude = std::uint32_t((c ^ sign) - sign);
        // More than 10 bits.
        if (magnitude >= 1024)
            ThrowCoding("Bad DCT coefficient");
        const int size = kMagnitudeBits.bits[magnitude];
        const std::uint32_t code = acTable[std::size_t(run << 4 | size)];
        if (code == 0)
            ThrowCoding("Invalid Huffman table entry");
        w.Put((code >> 8) << size | (std::uint32_t(c + sign) & ((1u << size) - 1)), int(code & 0xFF) + size);
    }
    if (last < 63) {
        const std::uint32_t end = acTable[0];
        if (end == 0)
            ThrowCoding("Invalid Huffman table entry");
        w.Put(end >> 8, int(end & 0xFF));
    }
    writer = w;
}

// Room for one MCU's blocks in the coder's buffer: a block makes far fewer
// than 1024 bytes, an MCU has at most 18 blocks; the bytes of the last bits
// of a band come on top.
constexpr std::size_t kCodedChunk = std::size_t(1) << 16;
constexpr std::size_t kMcuRoom = 18 * 1024 + 64;

// A band of MCUs: what EncodeMcu gives for each of them, in one pass.
void EncodeBandBlocks(JpegEncoderState& e)
{
    const std::uint32_t n = e.components;
    const std::uint32_t hmax = e.hmax, vmax = e.vmax;
    const std::uint32_t d = 8 * hmax;
    const std::uint32_t mcus = (e.width + d - 1) / d;
    const bool wide22 = e.wide && e.ycbcr && hmax == 2 && vmax == 2 && n == 3;
    if (e.coded.size() < kCodedChunk + kMcuRoom)
        e.coded.resize(kCodedChunk + kMcuRoom);
    std::uint8_t* const start = e.coded.data();
    BitWriter w;
    w.bits = e.bitBuffer;
    w.held = e.bitCount;
    w.out = start;
    alignas(32) float luma[16][64];
    alignas(32) float cb[64], cr[64];
    alignas(32) float plain[4][64];
    alignas(32) std::int16_t coefficients[64];
    const auto code = [&](const float* samples, std::uint32_t component) {
        const float* divisors = e.divisors[e.quant[component]].data();
        const std::uint64_t mask = e.wide ? QuantiseWide(samples, divisors, coefficients)
                                          : QuantiseNarrow(e.dct, samples, divisors, coefficients);
        CodeBlock(e.predictors[component], e.packedTables[e.dc[component]], e.packedTables[2 + e.ac[component]], w,
                  coefficients, mask);
    };
    for (std::uint32_t m = 0; m < mcus; ++m) {
        if (wide22)
            ConvertMcu22Wide(e.band.data() + std::size_t(m) * d * n, e.bandRowLength, luma, cb, cr);
        else
            ConvertMcu(e, m, luma, cb, cr, plain);
        if (!e.ycbcr) {
            for (std::uint32_t c = 0; c < n; ++c)
                code(plain[c], c);
        } else {
            for (std::uint32_t b = 0; b < hmax * vmax; ++b)
                code(luma[b], 0);
            code(cb, 1);
            code(cr, 2);
        }
        if (std::size_t(w.out - start) >= kCodedChunk) {
            e.out.insert(e.out.end(), start, w.out);
            w.out = start;
        }
    }
    w.Drain();
    e.out.insert(e.out.end(), start, w.out);
    e.bitBuffer = std::uint32_t(w.bits & ((std::uint64_t(1) << w.held) - 1));
    e.bitCount = w.held;
}

} // namespace

TiffJpegCodec::TiffJpegCodec(TiffFileStruct* tiff, std::int32_t quality)
    : TiffCodec(tiff), encoder_(std::make_unique<JpegEncoderState>())
{
    CommonSetup(tiff);
    JpegEncoderState& e = *encoder_;
    const std::uint32_t n = samplesPerPixel;
    if (bitsPerSample != 8 || (n != 1 && n != 3 && n != 4))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unsupported bit depth!"));
    const std::int32_t q = quality <= 0 ? 1 : std::min(quality, 100);
    const std::int32_t scale = q >= 50 ? 200 - 2 * q : 5000 / q;
    for (int natural = 0; natural < 64; ++natural) {
        const int z = JpegDct::kZigzag[natural];
        const auto scaled = [scale](int k) {
            return std::uint16_t(std::clamp((scale * k + 50) / 100, 1, 255));
        };
        quantTables_[0][std::size_t(z)] = scaled(kLumaQuant[natural]);
        quantTables_[1][std::size_t(z)] = scaled(kChromaQuant[natural]);
    }
    quantPresent_[0] = quantPresent_[1] = true;
    for (int t = 0; t < 2; ++t)
        for (int natural = 0; natural < 64; ++natural)
            e.divisors[std::size_t(t)][std::size_t(natural)] =
                float(quantTables_[std::size_t(t)][JpegDct::kZigzag[natural]]);
    e.tables[0] = BuildEncodingTable(kLumaDcCounts, kLumaDcValues, 15);
    e.tables[1] = BuildEncodingTable(kChromaDcCounts, kChromaDcValues, 15);
    e.tables[2] = BuildEncodingTable(kLumaAcCounts, kLumaAcValues, 255);
    e.tables[3] = BuildEncodingTable(kChromaAcCounts, kChromaAcValues, 255);
    for (std::size_t t = 0; t < e.tables.size(); ++t)
        for (std::size_t symbol = 0; symbol < 256; ++symbol)
            e.packedTables[t][symbol] =
                e.tables[t].length[symbol] ? e.tables[t].code[symbol] << 8 | e.tables[t].length[symbol] : 0;

    e.components = n;
    e.ycbcr = n == 3 && tiff->saveColorSpace != ColorSpace_LAB;
    e.adobeNoTransform = n == 3 && !e.ycbcr;
    // Subsampling belongs to YCbCr alone.
    e.hmax = e.ycbcr ? std::clamp<std::uint32_t>(tiff->ycbcrSubsamplingH, 1, 4) : 1;
    e.vmax = e.ycbcr ? std::clamp<std::uint32_t>(tiff->ycbcrSubsamplingV, 1, 4) : 1;
    for (std::uint32_t i = 0; i < n; ++i) {
        const bool chroma = e.ycbcr && i != 0;
        e.h[i] = std::uint8_t(chroma ? 1 : e.hmax);
        e.v[i] = std::uint8_t(chroma ? 1 : e.vmax);
        e.quant[i] = e.dc[i] = e.ac[i] = chroma ? 1 : 0;
    }
    e.width = blockWidth;
    e.rows = blockRows;
    e.rowBytes = rowBytes;
    const std::uint64_t d = 8 * std::uint64_t(e.hmax);
    const std::uint64_t mcus = std::max<std::uint64_t>((std::uint64_t(blockWidth) + d - 1) / d, 1);
    e.bandRowLength = std::size_t(mcus * d * n);
    e.bandRows = 8 * e.vmax;
    e.band.assign(e.bandRowLength * e.bandRows, 0);
    e.out.reserve(1 << 16);
}

QByteArray BuildJpegTables(const TiffJpegCodec& codec)
{
    std::vector<std::uint8_t> out;
    PutBig16(out, 0xFFD8);
    int tables = 0;
    for (int id = 0; id < 16; ++id) {
        if (!codec.quantPresent_[std::size_t(id)])
            continue;
        ++tables;
        const auto& table = codec.quantTables_[std::size_t(id)];
        const bool wide = std::any_of(table.begin(), table.end(), [](std::uint16_t v) { return v > 255; });
        PutBig16(out, 0xFFDB);
        PutBig16(out, wide ? 131 : 67);
        out.push_back(std::uint8_t(wide ? 16 + id : id));
        for (std::uint16_t v : table) {
            if (wide)
                PutBig16(out, v);
            else
                out.push_back(std::uint8_t(v));
        }
    }
    PutDht(out, 0x00, kLumaDcCounts, kLumaDcValues);
    PutDht(out, 0x10, kLumaAcCounts, kLumaAcValues);
    if (tables > 1) {
        PutDht(out, 0x01, kChromaDcCounts, kChromaDcValues);
        PutDht(out, 0x11, kChromaAcCounts, kChromaAcValues);
    }
    PutBig16(out, 0xFFD9);
    return QByteArray(reinterpret_cast<const char*>(out.data()), int(out.size()));
}

void TiffJpegCodec::BeginStrip(std::uint32_t rows)
{
    if (!encoder_)
        return;
    BeginTile(encoder_->width, rows);
}

void TiffJpegCodec::BeginTile(std::uint32_t width, std::uint32_t rows)
{
    if (!encoder_)
        return;
    JpegEncoderState& e = *encoder_;
    // The band was sized for the directory's block width.
    e.width = std::min(width, blockWidth);
    e.rows = rows;
    e.rowBytes = e.width * e.components;
    std::vector<std::uint8_t>& out = e.out;
    out.clear();
    const std::uint32_t n = e.components;
    PutBig16(out, 0xFFD8);
    if (e.adobeNoTransform) {
        PutBig16(out, 0xFFEE);
        PutBig16(out, 14);
        for (char c : {'A', 'd', 'o', 'b', 'e'})
            out.push_back(std::uint8_t(c));
        PutBig16(out, 100);
        PutBig16(out, 0);
        PutBig16(out, 0);
        out.push_back(0);
    }
    PutBig16(out, 0xFFC0);
    PutBig16(out, 3 * n + 8);
    out.push_back(8);
    PutBig16(out, std::min<std::uint32_t>(rows, 0xFFFF));
    PutBig16(out, std::min<std::uint32_t>(e.width, 0xFFFF));
    out.push_back(std::uint8_t(n));
    for (std::uint32_t i = 0; i < n; ++i) {
        out.push_back(std::uint8_t(i + 1));
        out.push_back(std::uint8_t(e.h[i] << 4 | e.v[i]));
        out.push_back(e.quant[i]);
    }
    PutBig16(out, 0xFFDA);
    PutBig16(out, 2 * n + 6);
    out.push_back(std::uint8_t(n));
    for (std::uint32_t i = 0; i < n; ++i) {
        out.push_back(std::uint8_t(i + 1));
        out.push_back(std::uint8_t(e.dc[i] << 4 | e.ac[i]));
    }
    out.push_back(0);
    out.push_back(63);
    out.push_back(0);
    e.wide = DataStorage::canUseWideRows();
    e.dct = e.wide ? ForwardDctWide : ForwardDct;
    e.predictors.fill(0);
    e.nextRow = 0;
    e.bandFill = 0;
    e.bitBuffer = 0;
    e.bitCount = 0;
    e.bandPending = false;
}

std::int64_t TiffJpegCodec::WriteBytes(const void* buffer, std::int32_t count)
{
    if (!encoder_)
        return TiffCodec::WriteBytes(buffer, count);
    JpegEncoderState& e = *encoder_;
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    std::int64_t remaining = count;
    while (remaining > 0) {
        const std::size_t n = std::size_t(std::min<std::int64_t>(remaining, e.rowBytes));
        std::uint8_t* row = e.band.data() + std::size_t(e.bandFill) * e.bandRowLength;
        std::memcpy(row, in, n);
        // Partial MCUs at the right repeat the last pixel, so that subsampled
        // chroma at the edge is not pulled towards black.
        const std::size_t pixel = e.components;
        if (n >= pixel)
            for (std::size_t at = n - n % pixel; at + pixel <= e.bandRowLength; at += pixel)
                std::memcpy(row + at, row + n - n % pixel - pixel, pixel);
        in += n;
        remaining -= std::int64_t(n);
        ++e.nextRow;
        if (++e.bandFill == e.bandRows) {
            EncodeBand();
            e.bandFill = 0;
            e.bandPending = false;
        } else {
            e.bandPending = true;
        }
    }
    return count;
}

std::int64_t TiffJpegCodec::Finish()
{
    if (!encoder_)
        return TiffCodec::Finish();
    JpegEncoderState& e = *encoder_;
    if (e.bandPending && e.bandFill > 0) {
        // Rows below the block repeat its last row.
        const std::uint8_t* last = e.band.data() + std::size_t(e.bandFill - 1) * e.bandRowLength;
        for (std::uint32_t r = e.bandFill; r < e.bandRows; ++r)
            std::memcpy(e.band.data() + std::size_t(r) * e.bandRowLength, last, e.bandRowLength);
        EncodeBand();
    }
    e.bandPending = false;
    e.bandFill = 0;
    if (e.bitCount > 0) {
        const int pad = 8 - e.bitCount;
        const std::uint8_t byte = std::uint8_t((e.bitBuffer << pad | ((1u << pad) - 1)) & 0xFF);
        e.out.push_back(byte);
        if (byte == 0xFF)
            e.out.push_back(0);
        e.bitBuffer = 0;
        e.bitCount = 0;
    }
    PutBig16(e.out, 0xFFD9);
    FlushOutput();
    return 0;
}

void TiffJpegCodec::FlushOutput()
{
    std::vector<std::uint8_t>& out = encoder_->out;
    if (!out.empty())
        stream_->WriteBytes(out.data(), std::int64_t(out.size()));
    out.clear();
}

void TiffJpegCodec::EncodeBand()
{
    JpegEncoderState& e = *encoder_;
    if (e.width == 0)
        return;
    // The reference form codes one MCU at a time (tests only).
    if (g_referenceBlocks.load(std::memory_order_relaxed)) {
        const std::uint32_t d = 8 * e.hmax;
        const std::uint32_t mcus = (e.width + d - 1) / d;
        for (std::uint32_t m = 0; m < mcus; ++m)
            EncodeMcu(m);
    } else {
        EncodeBandBlocks(e);
    }
    if (e.out.size() >= (1u << 16))
        FlushOutput();
}

// The first form of the block coder, one coefficient at a time through a
// zigzag-ordered copy; the band coder must give its bytes.
void TiffJpegCodec::EncodeMcu(std::uint32_t mcu)
{
    JpegEncoderState& e = *encoder_;
    const std::uint32_t n = e.components;
    const std::uint32_t hmax = e.hmax, vmax = e.vmax;
    float luma[16][64];
    float cb[64], cr[64];
    float plain[4][64];
    ConvertMcu(e, mcu, luma, cb, cr, plain);
    const auto code = [&](const float* samples, std::uint32_t component) {
        const float* divisors = e.divisors[e.quant[component]].data();
        float transformed[64];
        e.dct(samples, transformed);
        // Quotients truncated as a conversion of each to int16 does.
        alignas(16) std::int16_t coefficients[64];
        for (int n = 0; n < 64; n += 4) {
            alignas(16) std::int32_t q[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(q),
                            _mm_cvttps_epi32(_mm_div_ps(_mm_loadu_ps(transformed + n), _mm_loadu_ps(divisors + n))));
            for (int k = 0; k < 4; ++k)
                coefficients[JpegDct::kZigzag[n + k]] = std::int16_t(q[k]);
        }
        // Bit k set for a non-zero coefficient k (zigzag order): the coder
        // goes from one to the next, the zeros between them are the run.
        std::uint64_t nonZero = 0;
        for (int k = 0; k < 64; k += 16) {
            const __m128i zero = _mm_setzero_si128();
            const __m128i a = _mm_cmpeq_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(coefficients + k)), zero);
            const __m128i b =
                _mm_cmpeq_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(coefficients + k + 8)), zero);
            const auto zeros = std::uint64_t(std::uint32_t(_mm_movemask_epi8(_mm_packs_epi16(a, b))));
            nonZero |= (~zeros & 0xFFFF) << k;
        }

        // The bits of the block gather in a 64-bit word and go out a byte
        // at a time once 32 are held, into a buffer of the block (a block
        // makes far fewer than its 1024 bytes); fewer than 8 bits stay in
        // the state.
        std::uint64_t bits = e.bitBuffer;
        int held = e.bitCount;
        std::uint8_t bytes[1024];
        std::size_t used = 0;
        const auto drain = [&bytes, &used, &bits, &held](int keep) {
            while (held >= keep) {
                const std::uint8_t byte = std::uint8_t(bits >> (held - 8));
                bytes[used++] = byte;
                if (byte == 0xFF)
                    bytes[used++] = 0;
                held -= 8;
            }
        };
        const auto putBits = [&](std::uint32_t value, int length) {
            bits = (bits << length) | (value & ((1u << length) - 1));
            held += length;
            if (held >= 32)
                drain(8);
        };
        const auto putSymbol = [&putBits](const JpegEncodingTable& table, std::uint8_t symbol) {
            if (table.length[symbol] == 0)
                throw FileFormatError("Invalid Huffman table entry");
            putBits(table.code[symbol], table.length[symbol]);
        };
        const JpegEncodingTable& dcTable = e.tables[e.dc[component]];
        const JpegEncodingTable& acTable = e.tables[2 + e.ac[component]];
        const std::int32_t diff = coefficients[0] - e.predictors[component];
        e.predictors[component] = coefficients[0];
        const int s = BitCount(diff);
        if (s > 11)
            throw FileFormatError("Bad DCT coefficient");
        putSymbol(dcTable, std::uint8_t(s));
        if (s > 0)
            putBits(std::uint32_t(diff < 0 ? diff - 1 : diff), s);
        int last = 0;
        for (std::uint64_t rest = nonZero & ~std::uint64_t(1); rest; rest &= rest - 1) {
            const int k = std::countr_zero(rest);
            const std::int32_t c = coefficients[k];
            int run = k - last - 1;
            while (run > 15) {
                putSymbol(acTable, 0xF0);
                run -= 16;
            }
            const int size = BitCount(c);
            if (size > 10)
                throw FileFormatError("Bad DCT coefficient");
            putSymbol(acTable, std::uint8_t(run << 4 | size));
            putBits(std::uint32_t(c < 0 ? c - 1 : c), size);
            last = k;
        }
        // Zeros up to the end of the block: the end-of-block code.
        if (last < 63)
            putSymbol(acTable, 0x00);
        drain(8);
        e.out.insert(e.out.end(), bytes, bytes + used);
        e.bitBuffer = std::uint32_t(bits & ((1u << held) - 1));
        e.bitCount = held;
    };
    if (!e.ycbcr) {
        for (std::uint32_t c = 0; c < n; ++c)
            code(plain[c], c);
        return;
    }
    const std::uint32_t lumaBlocks = hmax * vmax;
    for (std::uint32_t b = 0; b < lumaBlocks; ++b)
        code(luma[b], 0);
    code(cb, 1);
    code(cr, 2);
}

namespace Testing {

void useReferenceJpegBlocks(bool reference)
{
    g_referenceBlocks.store(reference, std::memory_order_relaxed);
}

} // namespace Testing

} // namespace Ilvex::Document::FileFormat::Codecs
