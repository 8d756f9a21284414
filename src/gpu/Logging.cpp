#include "gpu/Logging.h"

namespace Ilvex::GPU {

// Debug messages are off unless a rule turns them on: they tell what the GL
// code met where that is no error (no X display on an offscreen platform).
Q_LOGGING_CATEGORY(lcLibDVImpl, "lib.dv", QtInfoMsg)

const QLoggingCategory& lcLibDV()
{
    return lcLibDVImpl();
}

} // namespace Ilvex::GPU
