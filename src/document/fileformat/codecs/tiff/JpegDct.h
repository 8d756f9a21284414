#pragma once

// What the TIFF JPEG decoder and encoder share: the zigzag order, the DCT
// basis as a single-precision table and the eight-lane multiply-add both
// transforms are built from.

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Ilvex::Document::FileFormat::Codecs::JpegDct {

// Natural (row-major) position n holds zigzag coefficient kZigzag[n].
inline constexpr std::uint8_t kZigzag[64] = {
    0,  1,  5,  6,  14, 15, 27, 28, //
    2,  4,  7,  13, 16, 26, 29, 42, //
    3,  8,  12, 17, 25, 30, 41, 43, //
    9,  11, 18, 24, 31, 40, 44, 53, //
    10, 19, 23, 32, 39, 45, 52, 54, //
    20, 22, 33, 38, 46, 51, 55, 60, //
    21, 34, 37, 47, 50, 56, 59, 61, //
    35, 36, 48, 49, 57, 58, 62, 63, //
};

// Zigzag coefficient k sits at natural position kNaturalOf[k].
struct NaturalOrder {
    std::uint8_t at[64] = {};
    constexpr NaturalOrder()
    {
        for (int n = 0; n < 64; ++n)
            at[kZigzag[n]] = std::uint8_t(n);
    }
    constexpr std::uint8_t operator[](int k) const { return at[k]; }
};
inline constexpr NaturalOrder kNaturalOf;

// t[x][u] = 0.5 C(u) cos((2x + 1) u pi / 16), C(0) = 1/sqrt(2);
// tt[u][x] = t[x][u].
struct Basis {
    float t[8][8];
    float tt[8][8];
    Basis()
    {
        const double pi = 3.14159265358979323846;
        for (int x = 0; x < 8; ++x)
            for (int u = 0; u < 8; ++u) {
                const double c = u == 0 ? 1.0 / std::sqrt(2.0) : 1.0;
                t[x][u] = float(0.5 * c * std::cos((2 * x + 1) * u * pi / 16.0));
                tt[u][x] = t[x][u];
            }
    }
};
inline const Basis kBasis;

// acc[0..7] += w * row[0..7], in this order for every lane.
inline void AddScaledRow(float acc[8], float w, const float row[8])
{
#if defined(__SSE2__)
    const __m128 wv = _mm_set1_ps(w);
    _mm_storeu_ps(acc, _mm_add_ps(_mm_loadu_ps(acc), _mm_mul_ps(wv, _mm_loadu_ps(row))));
    _mm_storeu_ps(acc + 4, _mm_add_ps(_mm_loadu_ps(acc + 4), _mm_mul_ps(wv, _mm_loadu_ps(row + 4))));
#else
    for (int i = 0; i < 8; ++i)
        acc[i] += w * row[i];
#endif
}

} // namespace Ilvex::Document::FileFormat::Codecs::JpegDct
