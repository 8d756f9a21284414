// SSE2 rows by mask times opacity, 8-bit output.

#include "datastorage/kernels/ipol3/Ipol3SimdRowsC_impl.h"

namespace Ilvex::DataStorage {

ILVEX_IPOL3C_SIMD_MEMBERS(template, -1)

} // namespace Ilvex::DataStorage
