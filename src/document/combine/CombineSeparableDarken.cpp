// The darken group. Over a CMYK backdrop, where darker means more ink, each
// mode takes the kernel whose term mirrors its own under complementing
// (min(b, s) = 1 - max(1 - b, 1 - s), and so on); Linear Burn has no such
// partner and lets its kernel complement inputs and result instead. The Lab
// chroma channels A and B are added about their neutral middle.

#include "document/combine/CombineSeparable.h"

namespace Ilvex::Document {

using namespace DataStorage;

ILVEX_SEPARABLE_COMBINE_FUNCTION(CombineDarken, createDataProcessing_darken, createDataProcessing_lighten, false,
                                 createDataProcessing_plus_ab)
ILVEX_SEPARABLE_COMBINE_FUNCTION(CombineMultiply, createDataProcessing_multiply, createDataProcessing_screen, false,
                                 createDataProcessing_plus_ab)
ILVEX_SEPARABLE_COMBINE_FUNCTION(CombineColorBurn, createDataProcessing_color_burn,
                                 createDataProcessing_color_dodge, false, createDataProcessing_plus_ab)
ILVEX_SEPARABLE_COMBINE_FUNCTION(CombineLinearBurn, createDataProcessing_linear_burn, nullptr, true,
                                 createDataProcessing_plus_ab)

} // namespace Ilvex::Document
