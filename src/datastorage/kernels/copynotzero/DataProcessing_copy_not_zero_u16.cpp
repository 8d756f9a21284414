// Instantiations of copy-where-not-zero with output type ChannelType_UInt16.

#include "datastorage/kernels/copynotzero/DataProcessing_copy_not_zero_impl.h"
#include "datastorage/processing/ProcessingFactoryImpl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_PROCESSING2(DataProcessing_copy_not_zero, ChannelType_UInt16);

} // namespace Ilvex::DataStorage
