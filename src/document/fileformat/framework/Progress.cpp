/*
 * Turns a cancel request into an exception that ends the running load or save, and settles the
 * tiles of a filled plane.
 */
#include "document/fileformat/framework/Progress.h"

#include "document/fileformat/framework/FileFormatError.h"

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

namespace Ilvex::Document::FileFormat {

void CheckCanceled(DataStorage::BaseProgressData* progress)
{
    if (DataStorage::isCancelled(progress))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Canceled by user"));
}

void StepProgress(DataStorage::BaseProgressData* progress)
{
    // Throws before the step, so a cancelled unit is not counted as done.
    CheckCanceled(progress);
    if (progress)
        progress->step();
}

void ExpandPlaneTiles(DataStorage::PixelPlane& plane)
{
    for (int id = 1; id < DataStorage::PixelPlane::MaxChannels; ++id) {
        if (!plane.hasChannel(ChannelId(id)))
            continue;
        // Asking for write access makes the channel private to this plane before its tiles are
        // touched.
        DataStorage::DataChannel* channel = plane.channelForWrite(ChannelId(id));
        if (!channel)
            continue;
        const int tiles = channel->tileCount();
        // Called for its effect: the query settles a pending tile, so its answer is dropped.
        for (int slot = 0; slot < tiles; ++slot)
            channel->isTileUniform(slot);
    }
}

} // namespace Ilvex::Document::FileFormat
