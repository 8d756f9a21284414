// SSE2 exclusion rows, the 27 members with float output.

#include "datastorage/kernels/combiner/ExclusionSimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_SEPARABLE_ROWS_OUT(, simdRows_exclusion, -3)

} // namespace Ilvex::DataStorage
