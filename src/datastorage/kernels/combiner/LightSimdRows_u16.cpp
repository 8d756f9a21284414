// SSE2 Linear Light, Vivid Light, Pin Light and Hard Mix rows, the 27
// members of each with u16 output.

#include "datastorage/kernels/combiner/LightSimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_SEPARABLE_ROWS_OUT(, simdRows_linear_light, -2)
ILVEX_SEPARABLE_ROWS_OUT(, simdRows_vivid_light, -2)
ILVEX_SEPARABLE_ROWS_OUT(, simdRows_pin_light, -2)
ILVEX_SEPARABLE_ROWS_OUT(, simdRows_hard_mix, -2)

} // namespace Ilvex::DataStorage
