// Integer members whose input is CMYK (8 or 16 bits, with or without extra).
#include "cmm/converters/StaticConverterParts.h"

namespace Ilvex::DataStorage::Detail {

using CMYKGrid = tMemberGrid<tCodeList<CMM::Formats::CMYK8, CMM::Formats::CMYKA8, CMM::Formats::CMYK16, CMM::Formats::CMYKA16>,
                            IntegerOutputs>;
const sGridSlice IntegerSliceCMYK = MakeSlice<CMYKGrid>();

} // namespace Ilvex::DataStorage::Detail
