// SSE2 rows of the three-input multiply, float output.

#include "datastorage/kernels/mul3/Mul3SimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_MUL3_SIMD_OUT(, -3)

} // namespace Ilvex::DataStorage
