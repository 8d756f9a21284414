// Instantiations of multiply and inverse multiply with output type ChannelType_UInt16.

#include "datastorage/kernels/multiply/DataProcessing_mul_impl.h"
#include "datastorage/processing/ProcessingFactoryImpl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_PROCESSING2(DataProcessing_mul, ChannelType_UInt16);
ILVEX_INSTANTIATE_PROCESSING2(DataProcessing_invert_mul, ChannelType_UInt16);

} // namespace Ilvex::DataStorage
