// SSE2 rows of the interpolation by a per-sample mask, members with 16-bit output.

#include "datastorage/kernels/ipol3/Ipol3SimdRowsA_impl.h"

namespace Ilvex::DataStorage {

ILVEX_IPOL3A_SIMD_OUT(, -2)

} // namespace Ilvex::DataStorage
