// SSE2 colour burn rows, the 27 members with u16 output.

#include "datastorage/kernels/combiner/ColorBurnSimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_SEPARABLE_ROWS_OUT(, simdRows_color_burn, -2)

} // namespace Ilvex::DataStorage
