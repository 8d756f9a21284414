#pragma once

// The region walk of the adjustments that run one kernel per channel (tone
// curves, levels): each channel with a kernel is computed over its own
// changed region, rectangle by rectangle, from the source channel into the
// destination channel; when the planes differ, the other colour channels of
// the change set are copied over the colour region first. Alpha and the
// masks (13 to 17) without a kernel are left as they are.

#include <vector>

namespace Ilvex {
namespace DataStorage {
class BaseDataProcessing;
class ChannelRegions;
class PixelPlane;
class ProgressData;
} // namespace DataStorage

namespace Document {

struct ChannelKernel {
    int id = 0;
    DataStorage::BaseDataProcessing* kernel = nullptr;
};

// kernels in ascending id, each id at most once, each kernel of the planes'
// sample type. The region of an id is changed.region(id) (the colour region
// for 1 to 12, the channel's own for 13 to 17). With a progress object that
// is not simple, every rectangle gets the step weight
// (rectangle area / region area) / kernels.size(); a cancel is tested
// before any work, after each copied channel and after each rectangle. Channels the planes lack are skipped.
// source and destination may be the same plane (the kernels then read the
// channel they write, at offset 0).
void ApplyChannelKernels(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                         const DataStorage::ChannelRegions& changed, const std::vector<ChannelKernel>& kernels,
                         DataStorage::ProgressData* progress);

} // namespace Document
} // namespace Ilvex
