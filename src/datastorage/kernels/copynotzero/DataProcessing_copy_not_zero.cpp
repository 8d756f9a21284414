/*
 * Turns three runtime channel types into the matching copy-where-not-zero processor.
 */
#include "datastorage/kernels/copynotzero/DataProcessing_copy_not_zero.h"

#include "datastorage/processing/ProcessingFactory.h"

namespace Ilvex::DataStorage {

// Declared only, to name the template; units split by output type instantiate its body.
template <int Out, int In1, int In2>
class DataProcessing_copy_not_zero;

BaseDataProcessing::ptr_t createDataProcessing_copy_not_zero(ChannelType out, ChannelType in1, ChannelType in2)
{
    return createProcessing2<DataProcessing_copy_not_zero>(out, in1, in2);
}

} // namespace Ilvex::DataStorage
