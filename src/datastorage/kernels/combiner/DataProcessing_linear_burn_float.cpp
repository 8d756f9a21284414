// Members of the linear burn blend family with output type ChannelType_Float.

#include "datastorage/kernels/combiner/DataProcessing_blendmodes_impl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_COMBINER_OUT(DataProcessing_linear_burn, ChannelType_Float);

} // namespace Ilvex::DataStorage
