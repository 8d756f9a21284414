// The tile driver for one input: a wrapper over the body shared by every arity.

#include "datastorage/processing/ProcessingDriver.h"

#include "datastorage/processing/ProcessingDriverImpl.h"

namespace Ilvex::DataStorage {

void applyProcessing1(BaseDataProcessing& processor, sProcessingTarget& target, const sProcessingSource& source1,
                      BaseProgressData* progress)
{
    const sProcessingSource* sources[1] = {&source1};
    Detail::runProcessing<1>(processor, target, sources, progress);
}

} // namespace Ilvex::DataStorage
