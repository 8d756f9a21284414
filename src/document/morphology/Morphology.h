#pragma once

// Circular dilation and erosion of one channel over a region.
//
// DilateCircle replaces every sample of the region by the maximum of the
// samples inside a disc of the given integer radius centred on it,
// ErodeCircle by their minimum, for unsigned 8-bit, unsigned 16-bit and float
// channels. The disc is the composite element of the decomposition (a
// polygon of up to sixteen or, above radius 24, twenty-four sides); near the
// channel's edges the samples outside are taken from the nearest edge along
// each line pass. Samples are only compared and copied.
//
// source and destination may be the same channel: every megatile reads what
// the source held when the call began. The destination must have the
// source's type and at least its size (std::invalid_argument otherwise,
// before anything is written). Samples of the region's megatile bounding
// boxes are written, those outside are untouched.
//
// A radius of 0 or less copies the region from source to destination; other
// channel types are left alone. A cancel through progress ends the call
// normally with the megatiles done so far written.

namespace Ilvex {

class RectRegion;

namespace DataStorage {
class DataChannel;
class ProgressData;
} // namespace DataStorage

void DilateCircle(int radius, const DataStorage::DataChannel& source, DataStorage::DataChannel& destination,
                  const RectRegion& region, DataStorage::ProgressData* progress);
void ErodeCircle(int radius, const DataStorage::DataChannel& source, DataStorage::DataChannel& destination,
                 const RectRegion& region, DataStorage::ProgressData* progress);

} // namespace Ilvex
