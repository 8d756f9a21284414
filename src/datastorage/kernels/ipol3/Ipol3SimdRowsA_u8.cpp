// SSE2 rows of the interpolation by a per-sample mask, members with 8-bit output.

#include "datastorage/kernels/ipol3/Ipol3SimdRowsA_impl.h"

namespace Ilvex::DataStorage {

ILVEX_IPOL3A_SIMD_OUT(, -1)

} // namespace Ilvex::DataStorage
