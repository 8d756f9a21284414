// The inversion group. Over a CMYK backdrop the kernels complement inputs
// and result, so that the modes act on the colours the inks make rather than
// on the ink amounts.

#include "document/combine/CombineSeparable.h"

namespace Ilvex::Document {

using namespace DataStorage;

ILVEX_SEPARABLE_COMBINE_FUNCTION(CombineDifference, createDataProcessing_difference, nullptr, true, nullptr)
ILVEX_SEPARABLE_COMBINE_FUNCTION(CombineExclusion, createDataProcessing_exclusion, nullptr, true, nullptr)
ILVEX_SEPARABLE_COMBINE_FUNCTION(CombineSubtract, createDataProcessing_subtract, nullptr, true, nullptr)
ILVEX_SEPARABLE_COMBINE_FUNCTION(CombineDivide, createDataProcessing_divide, nullptr, true, nullptr)

} // namespace Ilvex::Document
