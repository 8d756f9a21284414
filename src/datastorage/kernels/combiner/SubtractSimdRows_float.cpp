// SSE2 subtract rows, the 27 members with float output.

#include "datastorage/kernels/combiner/SubtractSimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_SEPARABLE_ROWS_OUT(, simdRows_subtract, -3)

} // namespace Ilvex::DataStorage
