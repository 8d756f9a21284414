// SSE2 Normal blend rows at full opacity, members with 8-bit output.

#include "datastorage/kernels/blend/BlendSimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_BLEND_SIMD_OUT(, 1, -1)

} // namespace Ilvex::DataStorage
