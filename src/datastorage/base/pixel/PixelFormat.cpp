/*
 * Logs pixel layouts given too many entries.
 */
#include "datastorage/base/pixel/PixelFormat.h"

#include "datastorage/base/Logging.h"

namespace Ilvex::DataStorage {

// Not constexpr, so a constant-evaluated layout that overflows fails to compile.
void PixelFormat::reportTooManyEntries()
{
    qCCritical(lcDataStorage, "Pixel format with more than 16 channels; only the first 16 are kept\n");
}

} // namespace Ilvex::DataStorage
