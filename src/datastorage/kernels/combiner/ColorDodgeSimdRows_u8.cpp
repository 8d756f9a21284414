// SSE2 colour dodge rows, the 27 members with u8 output.

#include "datastorage/kernels/combiner/ColorDodgeSimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_SEPARABLE_ROWS_OUT(, simdRows_color_dodge, -1)

} // namespace Ilvex::DataStorage
