// The tile driver for five inputs: a wrapper over the body shared by every arity.

#include "datastorage/processing/ProcessingDriver.h"

#include "datastorage/processing/ProcessingDriverImpl.h"

namespace Ilvex::DataStorage {

void applyProcessing5(BaseDataProcessing& processor, sProcessingTarget& target, const sProcessingSource& source1,
                      const sProcessingSource& source2, const sProcessingSource& source3,
                      const sProcessingSource& source4, const sProcessingSource& source5, BaseProgressData* progress)
{
    const sProcessingSource* sources[5] = {&source1, &source2, &source3, &source4, &source5};
    Detail::runProcessing<5>(processor, target, sources, progress);
}

} // namespace Ilvex::DataStorage
