// Members of the HSL processor family with output type ChannelType_Float.

#include "datastorage/kernels/combiner/DataProcessingHSL_impl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_PROCESSING4_OUT(DataProcessingHSLOf, ChannelType_Float);

} // namespace Ilvex::DataStorage
