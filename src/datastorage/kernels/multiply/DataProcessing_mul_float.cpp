// Instantiations of multiply and inverse multiply with output type ChannelType_Float.

#include "datastorage/kernels/multiply/DataProcessing_mul_impl.h"
#include "datastorage/processing/ProcessingFactoryImpl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_PROCESSING2(DataProcessing_mul, ChannelType_Float);
ILVEX_INSTANTIATE_PROCESSING2(DataProcessing_invert_mul, ChannelType_Float);

} // namespace Ilvex::DataStorage
