// SSE2 rows of the three-input multiply, 16-bit output.

#include "datastorage/kernels/mul3/Mul3SimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_MUL3_SIMD_OUT(, -2)

} // namespace Ilvex::DataStorage
