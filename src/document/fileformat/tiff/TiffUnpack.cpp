/*
 * Each function reads one sample through a three-byte window, so the caller must size the buffer
 * for it: 11-bit sample 7 starts at bit 77 and reads bytes 9 to 11.
 */
#include "document/fileformat/tiff/TiffUnpack.h"

namespace Ilvex::Document::FileFormat {

std::uint16_t UnpackBits11(const std::vector<std::uint8_t>& buffer, std::uint32_t k)
{
    return std::uint16_t(UnpackPacked<11>(buffer.data(), k));
}

std::uint16_t UnpackBits13(const std::vector<std::uint8_t>& buffer, std::uint32_t k)
{
    return std::uint16_t(UnpackPacked<13>(buffer.data(), k));
}

std::uint16_t UnpackBits15(const std::vector<std::uint8_t>& buffer, std::uint32_t k)
{
    return std::uint16_t(UnpackPacked<15>(buffer.data(), k));
}

} // namespace Ilvex::Document::FileFormat
