#include "datastorage/kernels/ipol5/DataProcessing_ipol5.h"

#include "datastorage/processing/ProcessingFactory.h"

namespace Ilvex::DataStorage {

// The instantiations live in DataProcessing_ipol5_{u8,u16,float}.cpp, one
// file per output type. The six arguments take four codes: x1 and a1 share
// one, x2 and a2 another, so the three-input factory table serves.
template <int Out, int Src1, int Src2, int Mask>
class DataProcessing_ipol5;

BaseDataProcessing::ptr_t createDataProcessing_ipol5(ChannelType out, ChannelType src1, ChannelType src2,
                                                     ChannelType mask)
{
    return createProcessing4<DataProcessing_ipol5>(out, src1, src2, mask);
}

} // namespace Ilvex::DataStorage
