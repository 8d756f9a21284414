// Members of the HSL processor family with output type ChannelType_UInt8.

#include "datastorage/kernels/combiner/DataProcessingHSL_impl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_PROCESSING4_OUT(DataProcessingHSLOf, ChannelType_UInt8);

} // namespace Ilvex::DataStorage
