// SSE2 rows of the interpolation by one factor, 16-bit output.

#include "datastorage/kernels/ipol3/Ipol3SimdRowsB_impl.h"

namespace Ilvex::DataStorage {

ILVEX_IPOL3B_SIMD_MEMBERS(, -2)

} // namespace Ilvex::DataStorage
