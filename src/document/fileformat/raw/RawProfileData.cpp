#include "document/fileformat/raw/RawProfiles.h"

namespace Ilvex::DataStorage {

namespace {

const std::uint8_t kEmpty[1] = {0};

} // namespace

const std::uint8_t* SRGBProfileData() { return kEmpty; }
std::uint32_t SRGBProfileSize() { return 0; }
const std::uint8_t* ProPhotoProfileData() { return kEmpty; }
std::uint32_t ProPhotoProfileSize() { return 0; }

} // namespace Ilvex::DataStorage
