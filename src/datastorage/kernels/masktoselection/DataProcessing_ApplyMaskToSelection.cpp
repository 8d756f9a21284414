#include "datastorage/kernels/masktoselection/DataProcessing_ApplyMaskToSelection.h"

#include "datastorage/kernels/masktoselection/DataProcessing_ApplyMaskToSelection_impl.h"
#include "datastorage/base/Logging.h"
#include "datastorage/processing/ProcessingFactory.h"

namespace Ilvex::DataStorage {

BaseDataProcessing::ptr_t createDataProcessing_ApplyMaskToSelection(int mode, ChannelType out, ChannelType in1,
                                                                    ChannelType in2)
{
    // A mode that selects no combination would leave the blocks that the
    // driver fills from one computed sample with an undefined value: refuse
    // it like an unsupported type combination.
    if (mode < DataProcessing_ApplyMaskToSelectionBase::Mode_New
        || mode > DataProcessing_ApplyMaskToSelectionBase::Mode_Intersect) {
        qCCritical(lcDataStorage, "( %d, %d, %d ) unsupported parameters type\n", int(out), int(in1), int(in2));
        return {};
    }
    BaseDataProcessing::ptr_t p = createProcessing2<DataProcessing_ApplyMaskToSelection>(out, in1, in2);
    if (p)
        static_cast<DataProcessing_ApplyMaskToSelectionBase*>(p.get())->setMode(mode);
    return p;
}

} // namespace Ilvex::DataStorage
