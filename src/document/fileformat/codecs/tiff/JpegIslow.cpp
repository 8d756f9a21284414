// libjpeg's islow inverse DCT, plain and SSE2 (see the header).

#include "document/fileformat/codecs/tiff/JpegIslow.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Ilvex::Document::FileFormat::Codecs::JpegDct {

namespace {

constexpr int kConst = 13, kPass1 = 2;
constexpr std::int32_t c0298 = 2446, c0390 = 3196, c0541 = 4433, c0765 = 6270, c0899 = 7373, c1175 = 9633,
                       c1501 = 12299, c1847 = 15137, c1961 = 16069, c2053 = 16819, c2562 = 20995, c3072 = 25172;

} // namespace

void InverseDctIslowPlain(const std::int32_t coef[64], std::uint8_t* out, std::size_t stride)
{
    const auto descale = [](std::int64_t x, int n) { return std::int32_t((x + (std::int64_t(1) << (n - 1))) >> n); };
    // One 1-D pass over eight values at in[0], in[step], ...; the eight
    // results before their descaling.
    const auto pass = [&](const std::int32_t* in, int step, std::int64_t r[8]) {
        std::int64_t z2 = in[2 * step], z3 = in[6 * step];
        std::int64_t z1 = (z2 + z3) * c0541;
        const std::int64_t t2 = z1 + z3 * -c1847, t3 = z1 + z2 * c0765;
        z2 = in[0];
        z3 = in[4 * step];
        const std::int64_t t0 = (z2 + z3) * (std::int64_t(1) << kConst), t1 = (z2 - z3) * (std::int64_t(1) << kConst);
        const std::int64_t t10 = t0 + t3, t13 = t0 - t3, t11 = t1 + t2, t12 = t1 - t2;
        std::int64_t o0 = in[7 * step], o1 = in[5 * step], o2 = in[3 * step], o3 = in[step];
        z1 = o0 + o3;
        z2 = o1 + o2;
        z3 = o0 + o2;
        std::int64_t z4 = o1 + o3;
        const std::int64_t z5 = (z3 + z4) * c1175;
        o0 *= c0298;
        o1 *= c2053;
        o2 *= c3072;
        o3 *= c1501;
        z1 *= -c0899;
        z2 *= -c2562;
        z3 = z3 * -c1961 + z5;
        z4 = z4 * -c0390 + z5;
        o0 += z1 + z3;
        o1 += z2 + z4;
        o2 += z2 + z3;
        o3 += z1 + z4;
        r[0] = t10 + o3, r[7] = t10 - o3, r[1] = t11 + o2, r[6] = t11 - o2;
        r[2] = t12 + o1, r[5] = t12 - o1, r[3] = t13 + o0, r[4] = t13 - o0;
    };
    std::int32_t work[64];
    std::int64_t r[8];
    for (int x = 0; x < 8; ++x) {
        pass(coef + x, 8, r);
        for (int y = 0; y < 8; ++y)
            work[8 * y + x] = descale(r[y], kConst - kPass1);
    }
    for (int y = 0; y < 8; ++y) {
        pass(work + 8 * y, 1, r);
        for (int x = 0; x < 8; ++x)
            out[std::size_t(y) * stride + std::size_t(x)] =
                std::uint8_t(std::clamp(descale(r[x], kConst + kPass1 + 3) + 128, 0, 255));
    }
}

#if defined(__SSE2__)

namespace {

// Two 16-bit weights (a for the first of a pair, b for the second) in every
// 32-bit lane, for _mm_madd_epi16 over interleaved pairs.
inline __m128i weights(std::int32_t a, std::int32_t b)
{
    return _mm_set1_epi32(std::int32_t(std::uint32_t(std::uint16_t(a)) | std::uint32_t(std::uint16_t(b)) << 16));
}

// The pass of the plain form over eight lanes at once (in[k] holds value k
// of each lane's eight), with its sums regrouped per input: each output is
// two multiply-adds of interleaved pairs, the same integers. The descaling's
// rounding bias rides on the even part's first sums (t0 and t1), which every
// output holds once. The results descaled by `shift` and packed to 16 bits
// into r, four outputs at a time so that few values are live at once.
template <int Shift>
__attribute__((always_inline)) inline void pass8(const __m128i in[8], __m128i r[8])
{
    const __m128i bias = _mm_set1_epi32(std::int32_t(1) << (Shift - 1));
    const __m128i e26[2] = {_mm_unpacklo_epi16(in[2], in[6]), _mm_unpackhi_epi16(in[2], in[6])};
    const __m128i e04[2] = {_mm_unpacklo_epi16(in[0], in[4]), _mm_unpackhi_epi16(in[0], in[4])};
    const __m128i o71[2] = {_mm_unpacklo_epi16(in[7], in[1]), _mm_unpackhi_epi16(in[7], in[1])};
    const __m128i o53[2] = {_mm_unpacklo_epi16(in[5], in[3]), _mm_unpackhi_epi16(in[5], in[3])};
    // t2 = z2 c0541 + z3 (c0541 - c1847), t3 = z2 (c0541 + c0765) + z3 c0541.
    const __m128i wT2 = weights(c0541, c0541 - c1847), wT3 = weights(c0541 + c0765, c0541);
    const __m128i wT0 = weights(1 << kConst, 1 << kConst), wT1 = weights(1 << kConst, -(1 << kConst));
    // The odd outputs by (in7, in1) and (in5, in3).
    const __m128i w0a = weights(c0298 - c0899 - c1961 + c1175, c1175 - c0899);
    const __m128i w0b = weights(c1175, c1175 - c1961);
    const __m128i w1a = weights(c1175, c1175 - c0390);
    const __m128i w1b = weights(c2053 - c2562 - c0390 + c1175, c1175 - c2562);
    const __m128i w2a = weights(c1175 - c1961, c1175);
    const __m128i w2b = weights(c1175 - c2562, c3072 - c2562 - c1961 + c1175);
    const __m128i w3a = weights(c1175 - c0899, c1501 - c0899 - c0390 + c1175);
    const __m128i w3b = weights(c1175 - c0390, c1175);
    const auto d = [](__m128i v) { return _mm_srai_epi32(v, Shift); };
    // Outputs 0, 7, 3, 4 from t0 and t3 (t10 = t0 + t3, t13 = t0 - t3).
    {
        __m128i o[2][4];
#pragma GCC unroll 2
        for (int h = 0; h < 2; ++h) {
            const __m128i t0 = _mm_add_epi32(_mm_madd_epi16(e04[h], wT0), bias);
            const __m128i t3 = _mm_madd_epi16(e26[h], wT3);
            const __m128i t10 = _mm_add_epi32(t0, t3), t13 = _mm_sub_epi32(t0, t3);
            const __m128i q3 = _mm_add_epi32(_mm_madd_epi16(o71[h], w3a), _mm_madd_epi16(o53[h], w3b));
            const __m128i q0 = _mm_add_epi32(_mm_madd_epi16(o71[h], w0a), _mm_madd_epi16(o53[h], w0b));
            o[h][0] = d(_mm_add_epi32(t10, q3));
            o[h][1] = d(_mm_sub_epi32(t10, q3));
            o[h][2] = d(_mm_add_epi32(t13, q0));
            o[h][3] = d(_mm_sub_epi32(t13, q0));
        }
        r[0] = _mm_packs_epi32(o[0][0], o[1][0]);
        r[7] = _mm_packs_epi32(o[0][1], o[1][1]);
        r[3] = _mm_packs_epi32(o[0][2], o[1][2]);
        r[4] = _mm_packs_epi32(o[0][3], o[1][3]);
    }
    // Outputs 1, 6, 2, 5 from t1 and t2 (t11 = t1 + t2, t12 = t1 - t2).
    {
        __m128i o[2][4];
#pragma GCC unroll 2
        for (int h = 0; h < 2; ++h) {
            const __m128i t1 = _mm_add_epi32(_mm_madd_epi16(e04[h], wT1), bias);
            const __m128i t2 = _mm_madd_epi16(e26[h], wT2);
            const __m128i t11 = _mm_add_epi32(t1, t2), t12 = _mm_sub_epi32(t1, t2);
            const __m128i q2 = _mm_add_epi32(_mm_madd_epi16(o71[h], w2a), _mm_madd_epi16(o53[h], w2b));
            const __m128i q1 = _mm_add_epi32(_mm_madd_epi16(o71[h], w1a), _mm_madd_epi16(o53[h], w1b));
            o[h][0] = d(_mm_add_epi32(t11, q2));
            o[h][1] = d(_mm_sub_epi32(t11, q2));
            o[h][2] = d(_mm_add_epi32(t12, q1));
            o[h][3] = d(_mm_sub_epi32(t12, q1));
        }
        r[1] = _mm_packs_epi32(o[0][0], o[1][0]);
        r[6] = _mm_packs_epi32(o[0][1], o[1][1]);
        r[2] = _mm_packs_epi32(o[0][2], o[1][2]);
        r[5] = _mm_packs_epi32(o[0][3], o[1][3]);
    }
}

inline void transpose8(__m128i m[8])
{
    const __m128i a0 = _mm_unpacklo_epi16(m[0], m[1]), a1 = _mm_unpackhi_epi16(m[0], m[1]);
    const __m128i a2 = _mm_unpacklo_epi16(m[2], m[3]), a3 = _mm_unpackhi_epi16(m[2], m[3]);
    const __m128i a4 = _mm_unpacklo_epi16(m[4], m[5]), a5 = _mm_unpackhi_epi16(m[4], m[5]);
    const __m128i a6 = _mm_unpacklo_epi16(m[6], m[7]), a7 = _mm_unpackhi_epi16(m[6], m[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
    m[0] = _mm_unpacklo_epi64(b0, b4);
    m[1] = _mm_unpackhi_epi64(b0, b4);
    m[2] = _mm_unpacklo_epi64(b1, b5);
    m[3] = _mm_unpackhi_epi64(b1, b5);
    m[4] = _mm_unpacklo_epi64(b2, b6);
    m[5] = _mm_unpackhi_epi64(b2, b6);
    m[6] = _mm_unpacklo_epi64(b3, b7);
    m[7] = _mm_unpackhi_epi64(b3, b7);
}

} // namespace

namespace {

__attribute__((always_inline)) inline void islowSse2(__m128i m[8], std::uint8_t* out, std::size_t stride)
{
    __m128i w[8];
    // Columns: row k of coefficients is value k of each column.
    pass8<kConst - kPass1>(m, w);
    // Rows: after the transpose register k holds value k of each row.
    transpose8(w);
    pass8<kConst + kPass1 + 3>(w, m);
    transpose8(m);
    const __m128i level = _mm_set1_epi16(128);
    for (int y = 0; y < 8; y += 2) {
        const __m128i v = _mm_packus_epi16(_mm_add_epi16(m[y], level), _mm_add_epi16(m[y + 1], level));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + std::size_t(y) * stride), v);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + std::size_t(y + 1) * stride), _mm_srli_si128(v, 8));
    }
}

} // namespace

void InverseDctIslowSse2(const std::int16_t coef[64], std::uint8_t* out, std::size_t stride)
{
    __m128i m[8];
    for (int k = 0; k < 8; ++k)
        m[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coef + 8 * k));
    islowSse2(m, out, stride);
}

namespace {

__attribute__((always_inline)) inline bool islowWithin(std::int16_t coef[64], std::uint8_t* out, std::size_t stride)
{
    __m128i m[8];
    // The columns' sums of magnitudes, saturated at 65535 (which is past
    // the bound too); -32768 counts as 32768.
    __m128i sums = _mm_setzero_si128();
    for (int k = 0; k < 8; ++k) {
        m[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(coef + 8 * k));
        _mm_store_si128(reinterpret_cast<__m128i*>(coef + 8 * k), _mm_setzero_si128());
        sums = _mm_adds_epu16(sums, _mm_max_epi16(m[k], _mm_sub_epi16(_mm_setzero_si128(), m[k])));
    }
    const __m128i over = _mm_subs_epu16(sums, _mm_set1_epi16(std::int16_t(kIslowColumnBound)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(over, _mm_setzero_si128())) != 0xFFFF) {
        for (int k = 0; k < 8; ++k)
            _mm_store_si128(reinterpret_cast<__m128i*>(coef + 8 * k), m[k]);
        return false;
    }
    islowSse2(m, out, stride);
    return true;
}

} // namespace

bool InverseDctIslowSse2Within(std::int16_t coef[64], std::uint8_t* out, std::size_t stride)
{
    return islowWithin(coef, out, stride);
}

// The same instructions in their three-operand encoding, which needs no
// copy of a register that an operation would overwrite.
__attribute__((target("avx2"))) bool InverseDctIslowVexWithin(std::int16_t coef[64], std::uint8_t* out,
                                                             std::size_t stride)
{
    return islowWithin(coef, out, stride);
}

#endif

} // namespace Ilvex::Document::FileFormat::Codecs::JpegDct
