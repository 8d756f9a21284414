// Instantiations of the three-input multiply with output type ChannelType_Float.

#include "datastorage/kernels/mul3/DataProcessing_mul3_impl.h"
#include "datastorage/processing/ProcessingFactoryImpl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_PROCESSING4_OUT(DataProcessing_mul3, ChannelType_Float);

} // namespace Ilvex::DataStorage
