// SSE2 subtract rows, the 27 members with u8 output.

#include "datastorage/kernels/combiner/SubtractSimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_SEPARABLE_ROWS_OUT(, simdRows_subtract, -1)

} // namespace Ilvex::DataStorage
