// Instantiations of mask-to-selection with output type ChannelType_Float.

#include "datastorage/kernels/masktoselection/DataProcessing_ApplyMaskToSelection_impl.h"
#include "datastorage/processing/ProcessingFactoryImpl.h"

namespace Ilvex::DataStorage {

ILVEX_INSTANTIATE_PROCESSING2(DataProcessing_ApplyMaskToSelection, ChannelType_Float);

} // namespace Ilvex::DataStorage
