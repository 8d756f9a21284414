#pragma once

// Threshold's pixel work over one rectangle, from source to destination
// planes of one sample type (-1, -2 or -3):
// - RGB: the luminance (299 R + 587 G + 114 B) / 1000 above the level makes
//   all three channels full scale, else 0 (integers: integer arithmetic with
//   the division truncated; floats: single precision, ((R 299 + G 587) +
//   B 114) / 1000);
// - Lab: L above the level gives full scale, else 0; A and B become neutral
//   (127, 32767 or 0.5);
// - one channel: the sample above the level gives full scale, else 0.
// "Above" is strict; a float NaN counts as above. The level of a threshold
// percentage T is trunc(T 255 / 100) or trunc(T 65535 / 100) in single
// precision (saturated to the int range), or T / 100 for floats.

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/ChannelTypes.h"

namespace Ilvex {
namespace DataStorage {
class PixelPlane;
class ProgressData;
} // namespace DataStorage

namespace Document::AdjustKernels {

enum class ThresholdPath { RGB, Lab, Channel };

// The integer level of T for 8-bit (full 255) or 16-bit (full 65535) samples.
int ThresholdLevel(int threshold, int full);

// channel is the one channel of ThresholdPath::Channel. False when the
// progress object's cancel flag stopped the walk.
bool ThresholdRect(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination, const IRect& rect,
                   ThresholdPath path, ChannelId channel, int threshold, DataStorage::ProgressData* progress);

} // namespace Document::AdjustKernels
} // namespace Ilvex
