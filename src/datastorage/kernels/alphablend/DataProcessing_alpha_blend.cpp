#include "datastorage/kernels/alphablend/DataProcessing_alpha_blend.h"

#include "datastorage/processing/ProcessingFactory.h"

namespace Ilvex::DataStorage {

// The instantiations live in DataProcessing_alpha_blend_{u8,u16,float}.cpp,
// one file per output type; the factory only needs the template's name.
template <int Out, int In1, int In2>
class DataProcessing_alpha_blend;

BaseDataProcessing::ptr_t createDataProcessing_alpha_blend(ChannelType out, ChannelType a1, ChannelType a2)
{
    return createProcessing2<DataProcessing_alpha_blend>(out, a1, a2);
}

} // namespace Ilvex::DataStorage
