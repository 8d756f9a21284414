// Instantiations of dissolve with output type ChannelType_UInt16.

#include "datastorage/kernels/dissolve/DataProcessing_alpha_dissolve_impl.h"
#include "datastorage/processing/ProcessingFactoryImpl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_PROCESSING1(DataProcessing_alpha_dissolve, ChannelType_UInt16);

} // namespace Ilvex::DataStorage
