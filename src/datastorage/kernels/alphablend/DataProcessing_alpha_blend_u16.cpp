// Instantiations of alpha blend with output type ChannelType_UInt16.

#include "datastorage/kernels/alphablend/DataProcessing_alpha_blend_impl.h"
#include "datastorage/processing/ProcessingFactoryImpl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_PROCESSING2(DataProcessing_alpha_blend, ChannelType_UInt16);

} // namespace Ilvex::DataStorage
