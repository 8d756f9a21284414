// SSE2 multiply rows, the 27 members with u16 output.

#include "datastorage/kernels/combiner/SeparableSimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_SEPARABLE_ROWS_OUT(, simdRows_multiply, -2)

} // namespace Ilvex::DataStorage
