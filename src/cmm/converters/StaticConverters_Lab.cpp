// Integer members whose input is Lab (8 or 16 bits, with or without extra).
#include "cmm/converters/StaticConverterParts.h"

namespace Ilvex::DataStorage::Detail {

using LabGrid = tMemberGrid<tCodeList<CMM::Formats::Lab8, CMM::Formats::LabA8, CMM::Formats::Lab16, CMM::Formats::LabA16>,
                            IntegerOutputs>;
const sGridSlice IntegerSliceLab = MakeSlice<LabGrid>();

} // namespace Ilvex::DataStorage::Detail
