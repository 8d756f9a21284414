// SSE2 subtract rows, the 27 members with u16 output.

#include "datastorage/kernels/combiner/SubtractSimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_SEPARABLE_ROWS_OUT(, simdRows_subtract, -2)

} // namespace Ilvex::DataStorage
