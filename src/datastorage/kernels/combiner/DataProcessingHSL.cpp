#include "datastorage/kernels/combiner/DataProcessingHSL.h"

#include "datastorage/processing/ProcessingFactory.h"

#include <QtGlobal>

namespace Ilvex::DataStorage {

// The 81 members live in DataProcessingHSL_{u8,u16,float}.cpp, one file per
// output type; the table runs over out, x1, x2 and a2.
BaseDataProcessing::ptr_t createDataProcessingHSL(ChannelType out, ChannelType x1, ChannelType a1, ChannelType x2,
                                                  ChannelType a2, ChannelType x3)
{
    // Programming errors, not missing types: fatal before the codes are
    // looked at otherwise, the pairing of a1 first.
    if (a1 != x1)
        qFatal("Assert a1 channelType same as x1 channelType\n");
    if (x3 != ChannelType_Float)
        qFatal("Assert x3 channelType is ChannelType_Float\n");
    return createProcessing4<DataProcessingHSLOf>(out, x1, x2, a2);
}

} // namespace Ilvex::DataStorage
