// SSE2 multiply rows, the 27 members with float output.

#include "datastorage/kernels/combiner/SeparableSimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_SEPARABLE_ROWS_OUT(, simdRows_multiply, -3)

} // namespace Ilvex::DataStorage
