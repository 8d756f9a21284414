// Members of the screen blend family with output type ChannelType_UInt16.

#include "datastorage/kernels/combiner/DataProcessing_blendmodes_impl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_COMBINER_OUT(DataProcessing_screen, ChannelType_UInt16);

} // namespace Ilvex::DataStorage
