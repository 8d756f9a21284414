// SSE2 Normal blend rows of a uniform layer alpha, members with 16-bit output.

#include "datastorage/kernels/blend/BlendSimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_BLEND_SIMD_OUT(, 3, -2)

} // namespace Ilvex::DataStorage
