// Instantiations of alpha blend with output type ChannelType_UInt8.

#include "datastorage/kernels/alphablend/DataProcessing_alpha_blend_impl.h"
#include "datastorage/processing/ProcessingFactoryImpl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_PROCESSING2(DataProcessing_alpha_blend, ChannelType_UInt8);

} // namespace Ilvex::DataStorage
