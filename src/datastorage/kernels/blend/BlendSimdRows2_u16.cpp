// SSE2 Normal blend rows of the general case, members with 16-bit output.

#include "datastorage/kernels/blend/BlendSimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_BLEND_SIMD_OUT(, 2, -2)

} // namespace Ilvex::DataStorage
