#pragma once

// Reading a tone table of N entries (entry i for the input level
// i / (N - 1)) with a sample of the table's own type, as the tone curve and
// levels kernels do. The rules, per sample type:
//
//   8-bit   N = 256: L[x]. Otherwise d = x (256 N - 256) / 255, truncated;
//           j = d / 256, f = d mod 256; L[j] when f = 0, else
//           ((256 - f) L[j] + f L[j+1]) / 256, truncated. d is computed in
//           64 bits: the product leaves 32 bits from N = 32 900 on, and
//           below that the result is the same.
//   16-bit  q = 65536 / N; d = x (N - 1) q / 65535 (the product stays below
//           2^32 for every N up to 65536); j = d / q, r = d mod q; L[j] when
//           r = 0, else ((q - r) L[j] + r L[j+1]) / q, truncated. With
//           N = 2048 this is p = x 65504 / 65535, j = p / 32, f = p mod 32.
//   float   p = x (N - 1), j = trunc(p); (1 - (p - j)) L[j] + (p - j) L[j+1]
//           when j < N - 1, else L[N - 1]. Samples above 1 therefore take
//           the last entry; samples below 0 and NaN take the first.
//
// Tables hold at least one entry; 16-bit tables at most 65536 (q would be 0
// beyond that), which the builders guarantee.

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Ilvex::Document {

// The entry of a table of type T for the level y: trunc(y * 255 + 0.5) or
// trunc(y * 65535 + 0.5), clamped to the type's range (NaN gives 0), or y
// itself for float tables.
template <class T>
T TableEntry(float y)
{
    if constexpr (std::is_same_v<T, float>) {
        return y;
    } else {
        constexpr float full = sizeof(T) == 1 ? 255.0f : 65535.0f;
        const float v = y * full + 0.5f;
        if (!(v > 0.0f))
            return 0;
        if (v >= full)
            return T(full);
        return T(v);
    }
}

inline std::uint8_t LookupTable(const std::uint8_t* table, std::size_t n, std::uint8_t x)
{
    if (n == 256)
        return table[x];
    const std::uint64_t d = std::uint64_t(x) * (256 * std::uint64_t(n) - 256) / 255;
    const std::uint64_t j = d / 256, f = d % 256;
    if (f == 0)
        return table[j];
    return std::uint8_t(((256 - f) * table[j] + f * table[j + 1]) / 256);
}

inline std::uint16_t LookupTable(const std::uint16_t* table, std::size_t n, std::uint16_t x)
{
    const std::uint32_t q = std::uint32_t(65536 / n);
    const std::uint32_t d = std::uint32_t(x) * std::uint32_t(n - 1) * q / 65535u;
    const std::uint32_t j = d / q, r = d % q;
    if (r == 0)
        return table[j];
    return std::uint16_t((std::uint64_t(q - r) * table[j] + std::uint64_t(r) * table[j + 1]) / q);
}

inline float LookupTable(const float* table, std::size_t n, float x)
{
    // Written so that NaN fails the test as well.
    if (!(x > 0.0f))
        return table[0];
    const float p = x * float(n - 1);
    if (!(p < float(n - 1)))
        return table[n - 1];
    const std::size_t j = std::size_t(p);
    if (j >= n - 1)
        return table[n - 1];
    const float t = p - float(j);
    return (1.0f - t) * table[j] + t * table[j + 1];
}

} // namespace Ilvex::Document
