#pragma once

// libjpeg's default inverse DCT (jidctint.c, "islow") on one block of
// dequantised coefficients in natural order: 13 fraction bits, two more kept
// between the passes, the samples rounded, level-shifted and clamped to 8
// bits, into out (rows stride bytes apart). The same integers as libjpeg, so
// that what is upsampled and converted after it is what libtiff gives.
//
// Two forms of the one arithmetic: the plain one takes every input (64-bit
// sums); the SSE2 one keeps the passes in 32-bit lanes and the values
// between them in 16-bit ones, which holds them exactly while the absolute
// values of each column add up to at most kIslowColumnBound (the largest
// weight of a coefficient in a pass is 11363 = 2^13 sqrt(2) cos(pi/16)
// rounded, so a pass-1 value stays below 2^15 and a pass-2 sum below 2^31).
// The TIFF JPEG decoder takes the SSE2 form where it holds.

#include <cstddef>
#include <cstdint>

namespace Ilvex::Document::FileFormat::Codecs::JpegDct {

inline constexpr std::int32_t kIslowColumnBound = 4000;

void InverseDctIslowPlain(const std::int32_t coef[64], std::uint8_t* out, std::size_t stride);

#if defined(__SSE2__)
// coef as 16-bit values; every column within the bound.
void InverseDctIslowSse2(const std::int16_t coef[64], std::uint8_t* out, std::size_t stride);
// The same where every column of coef (16-byte aligned) is within the bound,
// which it then clears; false, nothing written and coef kept, where one is
// not.
bool InverseDctIslowSse2Within(std::int16_t coef[64], std::uint8_t* out, std::size_t stride);
// The same compiled for processors with AVX2 (DataStorage::canUseWideRows).
bool InverseDctIslowVexWithin(std::int16_t coef[64], std::uint8_t* out, std::size_t stride);
#endif

} // namespace Ilvex::Document::FileFormat::Codecs::JpegDct
