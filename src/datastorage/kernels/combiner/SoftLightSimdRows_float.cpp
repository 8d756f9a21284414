// SSE2 soft-light rows, the 27 members with float output.

#include "datastorage/kernels/combiner/SoftLightSimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_SEPARABLE_ROWS_OUT(, simdRows_soft_light, -3)

} // namespace Ilvex::DataStorage
