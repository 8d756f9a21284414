// Instantiations of multiply and inverse multiply with output type ChannelType_UInt8.

#include "datastorage/kernels/multiply/DataProcessing_mul_impl.h"
#include "datastorage/processing/ProcessingFactoryImpl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_PROCESSING2(DataProcessing_mul, ChannelType_UInt8);
ILVEX_INSTANTIATE_PROCESSING2(DataProcessing_invert_mul, ChannelType_UInt8);

} // namespace Ilvex::DataStorage
