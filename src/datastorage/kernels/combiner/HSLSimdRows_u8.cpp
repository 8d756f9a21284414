// SSE2 rows of the HSL processor, the 27 members with u8 output.

#include "datastorage/kernels/combiner/HSLSimdRows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_HSL_ROWS_OUT(, -1)

} // namespace Ilvex::DataStorage
