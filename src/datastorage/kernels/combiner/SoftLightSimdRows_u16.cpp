// SSE2 soft-light rows, the 27 members with u16 output.

#include "datastorage/kernels/combiner/SoftLightSimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_SEPARABLE_ROWS_OUT(, simdRows_soft_light, -2)

} // namespace Ilvex::DataStorage
