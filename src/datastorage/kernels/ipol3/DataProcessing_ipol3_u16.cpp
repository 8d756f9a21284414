// Instantiations of the interpolation family with output type ChannelType_UInt16.

#include "datastorage/kernels/ipol3/DataProcessing_ipol3_impl.h"
#include "datastorage/processing/ProcessingFactoryImpl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_PROCESSING4_OUT(DataProcessing_ipol3, ChannelType_UInt16);

} // namespace Ilvex::DataStorage
