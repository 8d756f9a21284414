// Members of the exclusion blend family with output type ChannelType_Float.

#include "datastorage/kernels/combiner/DataProcessing_blendmodes_impl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_COMBINER_OUT(DataProcessing_exclusion, ChannelType_Float);

} // namespace Ilvex::DataStorage
