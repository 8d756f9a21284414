// SSE2 linear dodge rows, the 27 members with u8 output.

#include "datastorage/kernels/combiner/PlusSimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_SEPARABLE_ROWS_OUT(, simdRows_plus, -1)

} // namespace Ilvex::DataStorage
