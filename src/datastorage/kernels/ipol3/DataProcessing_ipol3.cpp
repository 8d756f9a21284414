#include "datastorage/kernels/ipol3/DataProcessing_ipol3.h"

#include "datastorage/processing/ProcessingFactory.h"

namespace Ilvex::DataStorage {

// The 81 instantiations live in DataProcessing_ipol3_{u8,u16,float}.cpp, one
// file per output type; the factory only needs the template's name.
template <int Out, int In1, int In2, int Mask>
class DataProcessing_ipol3;

BaseDataProcessing::ptr_t createDataProcessing_ipol3(ChannelType out, ChannelType in1, ChannelType in2,
                                                     ChannelType mask)
{
    return createProcessing4<DataProcessing_ipol3>(out, in1, in2, mask);
}

} // namespace Ilvex::DataStorage
