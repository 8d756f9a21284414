// Instantiations of mask-to-selection with output type ChannelType_UInt16.

#include "datastorage/kernels/masktoselection/DataProcessing_ApplyMaskToSelection_impl.h"
#include "datastorage/processing/ProcessingFactoryImpl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_PROCESSING2(DataProcessing_ApplyMaskToSelection, ChannelType_UInt16);

} // namespace Ilvex::DataStorage
