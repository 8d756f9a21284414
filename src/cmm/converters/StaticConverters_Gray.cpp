// Integer members whose input is Gray (8 or 16 bits, with or without extra).
#include "cmm/converters/StaticConverterParts.h"

namespace Ilvex::DataStorage::Detail {

using GrayGrid = tMemberGrid<tCodeList<CMM::Formats::Gray8, CMM::Formats::GrayA8, CMM::Formats::Gray16, CMM::Formats::GrayA16>,
                            IntegerOutputs>;
const sGridSlice IntegerSliceGray = MakeSlice<GrayGrid>();

} // namespace Ilvex::DataStorage::Detail
