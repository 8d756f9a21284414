// Instantiations of the five-plane mask interpolation with output type
// ChannelType_UInt16.

#include "datastorage/kernels/ipol5/DataProcessing_ipol5_impl.h"
#include "datastorage/processing/ProcessingFactoryImpl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_PROCESSING4_OUT(DataProcessing_ipol5, ChannelType_UInt16);

} // namespace Ilvex::DataStorage
