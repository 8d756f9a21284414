#include "datastorage/kernels/invert/DataProcessing_invert.h"

#include "datastorage/processing/ProcessingFactory.h"

namespace Ilvex::DataStorage {

// The instantiations live in DataProcessing_invert_{u8,u16,float}.cpp, one
// file per output type; the factory only needs the template's name.
template <int Out, int In>
class DataProcessing_invert;

BaseDataProcessing::ptr_t createDataProcessing_invert(ChannelType out, ChannelType in)
{
    return createProcessing1<DataProcessing_invert>(out, in);
}

} // namespace Ilvex::DataStorage
