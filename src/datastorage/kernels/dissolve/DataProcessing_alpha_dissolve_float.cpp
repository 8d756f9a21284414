// Instantiations of dissolve with output type ChannelType_Float.

#include "datastorage/kernels/dissolve/DataProcessing_alpha_dissolve_impl.h"
#include "datastorage/processing/ProcessingFactoryImpl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_PROCESSING1(DataProcessing_alpha_dissolve, ChannelType_Float);

} // namespace Ilvex::DataStorage
