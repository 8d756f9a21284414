// SSE2 colour dodge rows, the 27 members with u16 output.

#include "datastorage/kernels/combiner/ColorDodgeSimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_SEPARABLE_ROWS_OUT(, simdRows_color_dodge, -2)

} // namespace Ilvex::DataStorage
