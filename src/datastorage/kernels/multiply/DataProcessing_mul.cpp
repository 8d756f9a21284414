#include "datastorage/kernels/multiply/DataProcessing_mul.h"

#include "datastorage/processing/ProcessingFactory.h"

namespace Ilvex::DataStorage {

// The instantiations live in DataProcessing_mul_{u8,u16,float}.cpp, one file
// per output type; the factories only need the templates' names.
template <int Out, int In1, int In2>
class DataProcessing_mul;
template <int Out, int In1, int In2>
class DataProcessing_invert_mul;

BaseDataProcessing::ptr_t createDataProcessing_mul(ChannelType out, ChannelType in1, ChannelType in2)
{
    return createProcessing2<DataProcessing_mul>(out, in1, in2);
}

BaseDataProcessing::ptr_t createDataProcessing_invert_mul(ChannelType out, ChannelType in1, ChannelType in2)
{
    return createProcessing2<DataProcessing_invert_mul>(out, in1, in2);
}

} // namespace Ilvex::DataStorage
