// SSE2 divide rows, the 27 members with u16 output.

#include "datastorage/kernels/combiner/DivideSimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_SEPARABLE_ROWS_OUT(, simdRows_divide, -2)

} // namespace Ilvex::DataStorage
