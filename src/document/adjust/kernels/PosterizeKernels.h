#pragma once

// Posterize's per-sample form and its walk over one rectangle of one
// channel. With N levels (2..255), in single precision and in this order:
//   in = 255 / N, out = 255 / (N - 1);
//   s = x / 255 (as x * 0.003921569), x / 65535 (as x * 1.5259022e-05) or x;
//   v = (s * 255) / in - 0.001; k = trunc(max(0, v)); y = k * out / 255;
//   integers: y below 0 gives 0, above 1 full scale, else y * full scale,
//   rounded half away from zero and clamped; floats: y clamped to 0..1.
// A NaN takes the first level (max(0, NaN) is 0 here); v is held below
// 2^23 before the truncation, which changes no result (y is then above 1).
//
// Integer samples may go through a table of every input value, built per
// call from the same per-sample form (bit-exact).

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/ChannelTypes.h"

#include <cstdint>
#include <vector>

namespace Ilvex {
namespace DataStorage {
class PixelPlane;
class ProgressData;
} // namespace DataStorage

namespace Document::AdjustKernels {

std::uint8_t PosterizeSample(std::uint8_t x, int levels);
std::uint16_t PosterizeSample(std::uint16_t x, int levels);
float PosterizeSample(float x, int levels);

// The table of every 8-bit (256 entries) or 16-bit (65536) input; empty for
// other types.
std::vector<std::uint16_t> PosterizeTable(DataStorage::ChannelType type, int levels);

// Posterizes channel id of source into destination over rect; with a table
// (integer types) every sample is looked up, otherwise computed. False when
// the progress object's cancel flag stopped the walk.
bool PosterizeRect(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination, const IRect& rect,
                   ChannelId id, int levels, const std::vector<std::uint16_t>& table,
                   DataStorage::ProgressData* progress);

} // namespace Document::AdjustKernels
} // namespace Ilvex
