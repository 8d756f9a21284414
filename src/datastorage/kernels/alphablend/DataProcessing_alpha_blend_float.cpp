// Instantiations of alpha blend with output type ChannelType_Float.

#include "datastorage/kernels/alphablend/DataProcessing_alpha_blend_impl.h"
#include "datastorage/processing/ProcessingFactoryImpl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_PROCESSING2(DataProcessing_alpha_blend, ChannelType_Float);

} // namespace Ilvex::DataStorage
