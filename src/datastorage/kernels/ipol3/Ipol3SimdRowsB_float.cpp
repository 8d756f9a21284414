// SSE2 rows of the interpolation by one factor, float output.

#include "datastorage/kernels/ipol3/Ipol3SimdRowsB_impl.h"

namespace Ilvex::DataStorage {

ILVEX_IPOL3B_SIMD_MEMBERS(, -3)

} // namespace Ilvex::DataStorage
