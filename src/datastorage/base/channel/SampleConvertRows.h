#pragma once

// Building blocks of convertSamples / convertSamples2D, for the storage core's
// own use and for tests. Users normally call the two entry points in
// SampleConvert.h.

#include <emmintrin.h>

#include <cstdint>

namespace Ilvex::DataStorage {

// Converts a block of width x height samples between two different built-in
// sample types (uint8_t, uint16_t, float, double); steps and strides are in
// bytes. Instantiated for the twelve ordered pairs of different types only.
// Contiguous rows go through the vector body of the pair (when it has one);
// rows with any other step are converted sample by sample.
template <typename Dst, typename Src>
void convertRows(Dst* dst, const Src* src, int width, int height, int dstStep, int srcStep, int dstStride,
                 int srcStride);

// Vector bodies: convert the first 16 x floor(count / 16) samples of a run,
// 16 at a time, and return that number (0 when count < 16); the caller
// converts the rest. Both addresses 16-byte aligned: aligned loads and
// streaming stores (fenced before returning); otherwise unaligned loads and
// ordinary stores. The result does not depend on the alignment.
int simdU8ToU16(int count, uint16_t* dst, const uint8_t* src);
int simdU8ToFloat(int count, float* dst, const uint8_t* src);
int simdU16ToU8(int count, uint8_t* dst, const uint16_t* src);
int simdU16ToFloat(int count, float* dst, const uint16_t* src);
int simdFloatToU8(int count, uint8_t* dst, const float* src);
int simdFloatToU16(int count, uint16_t* dst, const float* src);

// The 16- to 8-bit conversion of eight samples, (v + 127) / 257 each, in the
// low bytes of the 16-bit lanes: the saturating add only matters above
// 65408, where the quotient is 255 either way.
inline __m128i u16ToU8Lanes(__m128i v)
{
    const __m128i bias = _mm_set1_epi16(127);
    const __m128i factor = _mm_set1_epi16(short(65281));
    return _mm_srli_epi16(_mm_mulhi_epu16(_mm_adds_epu16(v, bias), factor), 8);
}

} // namespace Ilvex::DataStorage
