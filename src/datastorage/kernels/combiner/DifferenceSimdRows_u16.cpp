// SSE2 difference rows, the 27 members with u16 output.

#include "datastorage/kernels/combiner/DifferenceSimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_SEPARABLE_ROWS_OUT(, simdRows_difference, -2)

} // namespace Ilvex::DataStorage
