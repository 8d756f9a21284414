// The tile driver for three inputs: a wrapper over the body shared by every arity.

#include "datastorage/processing/ProcessingDriver.h"

#include "datastorage/processing/ProcessingDriverImpl.h"

namespace Ilvex::DataStorage {

void applyProcessing3(BaseDataProcessing& processor, sProcessingTarget& target, const sProcessingSource& source1,
                      const sProcessingSource& source2, const sProcessingSource& source3, BaseProgressData* progress)
{
    const sProcessingSource* sources[3] = {&source1, &source2, &source3};
    Detail::runProcessing<3>(processor, target, sources, progress);
}

} // namespace Ilvex::DataStorage
