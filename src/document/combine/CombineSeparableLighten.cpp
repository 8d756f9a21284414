// The lighten group: the mirror of the darken group, with the same handling
// of CMYK backdrops (Linear Dodge complements, the others swap kernels) and of
// the Lab chroma channels.

#include "document/combine/CombineSeparable.h"

namespace Ilvex::Document {

using namespace DataStorage;

ILVEX_SEPARABLE_COMBINE_FUNCTION(CombineLighten, createDataProcessing_lighten, createDataProcessing_darken, false,
                                 createDataProcessing_plus_ab)
ILVEX_SEPARABLE_COMBINE_FUNCTION(CombineScreen, createDataProcessing_screen, createDataProcessing_multiply, false,
                                 createDataProcessing_plus_ab)
ILVEX_SEPARABLE_COMBINE_FUNCTION(CombineColorDodge, createDataProcessing_color_dodge,
                                 createDataProcessing_color_burn, false, createDataProcessing_plus_ab)
ILVEX_SEPARABLE_COMBINE_FUNCTION(CombineLinearDodge, createDataProcessing_plus, nullptr, true,
                                 createDataProcessing_plus_ab)

} // namespace Ilvex::Document
