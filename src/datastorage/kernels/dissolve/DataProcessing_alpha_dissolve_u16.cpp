// Instantiations of dissolve with output type ChannelType_UInt16.

#include "datastorage/DataProcessing_alpha_dissolve_impl.h"
#include "datastorage/ProcessingFactoryImpl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_PROCESSING1(DataProcessing_alpha_dissolve, ChannelType_UInt16);

} // namespace Ilvex::DataStorage
