// Members of the vivid light blend family with output type ChannelType_UInt8.

#include "datastorage/kernels/combiner/DataProcessing_blendmodes_impl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_COMBINER_OUT(DataProcessing_vivid_light, ChannelType_UInt8);

} // namespace Ilvex::DataStorage
