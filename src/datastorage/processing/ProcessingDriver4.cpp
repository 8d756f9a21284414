// The tile driver for four inputs: a wrapper over the body shared by every arity.

#include "datastorage/processing/ProcessingDriver.h"

#include "datastorage/processing/ProcessingDriverImpl.h"

namespace Ilvex::DataStorage {

void applyProcessing4(BaseDataProcessing& processor, sProcessingTarget& target, const sProcessingSource& source1,
                      const sProcessingSource& source2, const sProcessingSource& source3,
                      const sProcessingSource& source4, BaseProgressData* progress)
{
    const sProcessingSource* sources[4] = {&source1, &source2, &source3, &source4};
    Detail::runProcessing<4>(processor, target, sources, progress);
}

} // namespace Ilvex::DataStorage
