#pragma once

// Colour values as the rest of the program passes them around, and the
// colour-space ids of ICC profiles.

#include <cstdint>

namespace Ilvex::DataStorage {

// The colour-space id (ColorSpaceId of datastorage/ChannelTypes.h) of an ICC
// colour-space signature: 'GRAY' 1, 'RGB ' 2, 'CMYK' 3, 'Lab ' 4; every
// other signature 0.
int ColorSpaceFromICC(std::uint32_t iccSignature);

} // namespace Ilvex::DataStorage
