// Instantiations of dissolve with output type ChannelType_Float.

#include "datastorage/DataProcessing_alpha_dissolve_impl.h"
#include "datastorage/ProcessingFactoryImpl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_PROCESSING1(DataProcessing_alpha_dissolve, ChannelType_Float);

} // namespace Ilvex::DataStorage
