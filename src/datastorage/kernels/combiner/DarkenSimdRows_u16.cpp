// SSE2 darken rows, the 27 members with u16 output.

#include "datastorage/kernels/combiner/DarkenSimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_SEPARABLE_ROWS_OUT(, simdRows_darken, -2)

} // namespace Ilvex::DataStorage
