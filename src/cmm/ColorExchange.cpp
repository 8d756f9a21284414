/*
 * Maps the four-character colour-space signature of an ICC profile to a colour-space id through
 * one switch, with the unknown id for unlisted signatures.
 */
#include "cmm/ColorExchange.h"

#include "cmm/ColorMath.h"
#include "datastorage/ChannelTypes.h"

namespace Ilvex::DataStorage {

int ColorSpaceFromICC(std::uint32_t iccSignature)
{
    switch (iccSignature) {
    case CMM::SigOf("GRAY"): return ColorSpace_Gray;
    case CMM::SigOf("RGB "): return ColorSpace_RGB;
    case CMM::SigOf("CMYK"): return ColorSpace_CMYK;
    case CMM::SigOf("Lab "): return ColorSpace_LAB;
    default: return ColorSpace_Unknown;
    }
}

} // namespace Ilvex::DataStorage
