// SSE2 exclusion rows, the 27 members with u8 output.

#include "datastorage/kernels/combiner/ExclusionSimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_SEPARABLE_ROWS_OUT(, simdRows_exclusion, -1)

} // namespace Ilvex::DataStorage
