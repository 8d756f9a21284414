// Members of the HSL processor family with output type ChannelType_UInt16.

#include "datastorage/kernels/combiner/DataProcessingHSL_impl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_PROCESSING4_OUT(DataProcessingHSLOf, ChannelType_UInt16);

} // namespace Ilvex::DataStorage
