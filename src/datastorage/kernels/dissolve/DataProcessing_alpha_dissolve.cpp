#include "datastorage/kernels/dissolve/DataProcessing_alpha_dissolve.h"

#include "datastorage/kernels/dissolve/DataProcessing_alpha_dissolve_impl.h"
#include "datastorage/processing/ProcessingFactory.h"

namespace Ilvex::DataStorage {

// The instantiations live in DataProcessing_alpha_dissolve_{u8,u16,float}.cpp,
// one file per output type.
BaseDataProcessing::ptr_t createDataProcessing_alpha_dissolveImpl(ChannelType out, ChannelType in)
{
    return createProcessing1<DataProcessing_alpha_dissolve>(out, in);
}

BaseDataProcessing::ptr_t createDataProcessing_alpha_dissolve(ChannelType out, ChannelType in, int seed)
{
    BaseDataProcessing::ptr_t p = createDataProcessing_alpha_dissolveImpl(out, in);
    // Every class of the table derives from the seed holder.
    if (p && seed != 0)
        static_cast<DataProcessing_alpha_dissolveBase*>(p.get())->setSeed(seed);
    return p;
}

} // namespace Ilvex::DataStorage
