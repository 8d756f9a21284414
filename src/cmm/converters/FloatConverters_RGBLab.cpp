// Float members whose input is RGB or Lab.
#include "cmm/converters/StaticConverterParts.h"

namespace Ilvex::DataStorage::Detail {

using RGBLabGrid = tMemberGrid<tCodeList<CMM::Formats::RGBF, CMM::Formats::RGBAF, CMM::Formats::LabF, CMM::Formats::LabAF>,
                               FloatOutputs>;
const sGridSlice FloatSliceRGBLab = MakeSlice<RGBLabGrid>();

} // namespace Ilvex::DataStorage::Detail
