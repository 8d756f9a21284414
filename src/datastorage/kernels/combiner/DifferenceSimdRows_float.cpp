// SSE2 difference rows, the 27 members with float output.

#include "datastorage/kernels/combiner/DifferenceSimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_SEPARABLE_ROWS_OUT(, simdRows_difference, -3)

} // namespace Ilvex::DataStorage
