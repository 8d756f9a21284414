// The contrast group: one kernel for every backdrop, ink values included, and
// for every channel, Lab chroma included.

#include "document/combine/CombineSeparable.h"

namespace Ilvex::Document {

using namespace DataStorage;

ILVEX_SEPARABLE_COMBINE_FUNCTION(CombineOverlay, createDataProcessing_overlay, nullptr, false, nullptr)
ILVEX_SEPARABLE_COMBINE_FUNCTION(CombineSoftLight, createDataProcessing_soft_light, nullptr, false, nullptr)
ILVEX_SEPARABLE_COMBINE_FUNCTION(CombineHardLight, createDataProcessing_hard_light, nullptr, false, nullptr)
ILVEX_SEPARABLE_COMBINE_FUNCTION(CombineLinearLight, createDataProcessing_linear_light, nullptr, false, nullptr)
ILVEX_SEPARABLE_COMBINE_FUNCTION(CombineVividLight, createDataProcessing_vivid_light, nullptr, false, nullptr)
ILVEX_SEPARABLE_COMBINE_FUNCTION(CombinePinLight, createDataProcessing_pin_light, nullptr, false, nullptr)
ILVEX_SEPARABLE_COMBINE_FUNCTION(CombineHardMix, createDataProcessing_hard_mix, nullptr, false, nullptr)

} // namespace Ilvex::Document
