// Instantiations of copy-where-not-zero with output type ChannelType_Float.

#include "datastorage/DataProcessing_copy_not_zero_impl.h"
#include "datastorage/ProcessingFactoryImpl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_PROCESSING2(DataProcessing_copy_not_zero, ChannelType_Float);

} // namespace Ilvex::DataStorage
