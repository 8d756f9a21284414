// Instantiations of the Normal blend family with output type ChannelType_Float.

#include "datastorage/kernels/blend/DataProcessing_blend_impl.h"
#include "datastorage/processing/ProcessingFactoryImpl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_PROCESSING4_OUT(DataProcessing_blendOf, ChannelType_Float);

} // namespace Ilvex::DataStorage
