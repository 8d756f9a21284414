// Float members whose input is Gray or CMYK.
#include "cmm/converters/StaticConverterParts.h"

namespace Ilvex::DataStorage::Detail {

using GrayCMYKGrid = tMemberGrid<
    tCodeList<CMM::Formats::GrayF, CMM::Formats::GrayAF, CMM::Formats::CMYKF, CMM::Formats::CMYKAF>, FloatOutputs>;
const sGridSlice FloatSliceGrayCMYK = MakeSlice<GrayCMYKGrid>();

} // namespace Ilvex::DataStorage::Detail
