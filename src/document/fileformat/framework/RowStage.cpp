/*
 * Ties one progress stage to the lifetime of an object, choosing by dynamic_cast between a nested
 * stage and the plain counters.
 */
#include "document/fileformat/framework/RowStage.h"

#include "datastorage/base/jobs/Progress.h"

#include <QMutexLocker>

#include <algorithm>

namespace Ilvex::Document::FileFormat {

RowStage::RowStage(DataStorage::BaseProgressData* progress, std::int64_t steps)
    : stages_(dynamic_cast<DataStorage::ProgressData*>(progress))
{
    // The totals are int: 3000000000 steps become 2147483647, a negative count becomes 0.
    const int total = int(std::clamp<std::int64_t>(steps, 0, 0x7fffffff));
    if (stages_) {
        stages_->pushStage();
        stages_->setTotal(total);
    } else if (progress) {
        QMutexLocker lock(&progress->mutex);
        progress->total.store(total);
        progress->done.store(0);
    }
}

RowStage::~RowStage()
{
    if (stages_)
        stages_->popStage();
}

} // namespace Ilvex::Document::FileFormat
