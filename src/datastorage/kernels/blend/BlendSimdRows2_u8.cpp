// SSE2 Normal blend rows of the general case, members with 8-bit output.

#include "datastorage/kernels/blend/BlendSimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_BLEND_SIMD_OUT(, 2, -1)

} // namespace Ilvex::DataStorage
