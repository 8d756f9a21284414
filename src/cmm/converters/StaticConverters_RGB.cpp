// Integer members whose input is RGB (8 or 16 bits, with or without extra).
#include "cmm/converters/StaticConverterParts.h"

namespace Ilvex::DataStorage::Detail {

using RGBGrid = tMemberGrid<tCodeList<CMM::Formats::RGB8, CMM::Formats::RGBA8, CMM::Formats::RGB16, CMM::Formats::RGBA16>,
                            IntegerOutputs>;
const sGridSlice IntegerSliceRGB = MakeSlice<RGBGrid>();

} // namespace Ilvex::DataStorage::Detail
