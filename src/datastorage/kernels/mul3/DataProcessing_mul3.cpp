#include "datastorage/kernels/mul3/DataProcessing_mul3.h"

#include "datastorage/processing/ProcessingFactory.h"

namespace Ilvex::DataStorage {

// The instantiations live in DataProcessing_mul3_{u8,u16,float}.cpp, one file
// per output type; the factory only needs the template's name.
template <int Out, int In1, int In2, int In3>
class DataProcessing_mul3;

BaseDataProcessing::ptr_t createDataProcessing_mul3(ChannelType out, ChannelType in1, ChannelType in2,
                                                    ChannelType in3)
{
    return createProcessing4<DataProcessing_mul3>(out, in1, in2, in3);
}

} // namespace Ilvex::DataStorage
