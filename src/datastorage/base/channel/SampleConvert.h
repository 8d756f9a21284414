#pragma once

#include "datastorage/base/channel/ChannelTypes.h"

namespace Ilvex::DataStorage {

// The only conversions of samples between the built-in channel types.
// Full scale maps to full scale and 0 to 0. Floating-point samples saturate on
// the way to an integer type: NaN and values below 0 give 0, values above 1
// (infinity too) give full scale. Source and destination must not
// overlap. Returns false (after a critical log line in "lib.ds") for a pair
// that cannot be converted; true otherwise, also when there is nothing to do.
bool convertSamples(void* dst, const void* src, ChannelType dstType, ChannelType srcType, int count);

// Converts a block of width x height samples; steps and strides are in bytes.
bool convertSamples2D(void* dst, const void* src, ChannelType dstType, ChannelType srcType, int width,
                      int height, int dstStep, int srcStep, int dstStride, int srcStride);

} // namespace Ilvex::DataStorage
