// Instantiations of invert with output type ChannelType_UInt16.

#include "datastorage/kernels/invert/DataProcessing_invert_impl.h"
#include "datastorage/processing/ProcessingFactoryImpl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_PROCESSING1(DataProcessing_invert, ChannelType_UInt16);

} // namespace Ilvex::DataStorage
