// SSE2 Linear Light, Vivid Light, Pin Light and Hard Mix rows, the 27
// members of each with u8 output.

#include "datastorage/kernels/combiner/LightSimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_SEPARABLE_ROWS_OUT(, simdRows_linear_light, -1)
ILVEX_SEPARABLE_ROWS_OUT(, simdRows_vivid_light, -1)
ILVEX_SEPARABLE_ROWS_OUT(, simdRows_pin_light, -1)
ILVEX_SEPARABLE_ROWS_OUT(, simdRows_hard_mix, -1)

} // namespace Ilvex::DataStorage
