#include "datastorage/kernels/blend/DataProcessing_blend.h"

#include "datastorage/kernels/blend/DataProcessing_blend_impl.h"
#include "datastorage/processing/ProcessingFactory.h"

#include <QtGlobal>

namespace Ilvex::DataStorage {

// The 81 instantiations live in DataProcessing_blend_{u8,u16,float}.cpp, one
// file per output type. The table runs over four codes; a1 takes x1's.
BaseDataProcessing::ptr_t createDataProcessing_blend(ChannelType out, ChannelType x1, ChannelType a1,
                                                     ChannelType x2, ChannelType a2)
{
    // A programming error, not a missing type: fatal before the codes are
    // looked at otherwise.
    if (x1 != a1)
        qFatal("Assert x1 channelType same as a1 channelType\n");
    return createProcessing4<DataProcessing_blendOf>(out, x1, x2, a2);
}

} // namespace Ilvex::DataStorage
