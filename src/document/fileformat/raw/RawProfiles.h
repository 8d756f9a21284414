#pragma once

// The ICC profiles of the two output colour spaces, compiled in: sRGB
// IEC61966-2.1 and ProPhoto RGB (D50, gamma 1.8). The bytes are made by
// tools/make-raw-profiles.

#include <cstdint>

namespace Ilvex::DataStorage {

const std::uint8_t* SRGBProfileData();
std::uint32_t SRGBProfileSize();
const std::uint8_t* ProPhotoProfileData();
std::uint32_t ProPhotoProfileSize();

} // namespace Ilvex::DataStorage
