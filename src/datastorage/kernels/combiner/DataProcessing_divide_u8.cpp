// Members of the divide blend family with output type ChannelType_UInt8.

#include "datastorage/kernels/combiner/DataProcessing_blendmodes_impl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_COMBINER_OUT(DataProcessing_divide, ChannelType_UInt8);

} // namespace Ilvex::DataStorage
