#pragma once

// The combination step of the satin for one sample type T (uint8_t,
// uint16_t or float; explicit instantiations only): over every rectangle of
// region, k1 := invert ? |k1 - k2| : full - |k1 - k2|, full being the type's
// full scale. Tiles wholly inside a rectangle and uniform in both channels
// stay uniform.

namespace Ilvex {

class RectRegion;

namespace DataStorage {
class DataChannel;
} // namespace DataStorage

namespace Document {

template <class T>
void SatinKernel(const RectRegion& region, DataStorage::DataChannel& k1, const DataStorage::DataChannel& k2,
                 bool invert);

} // namespace Document
} // namespace Ilvex
