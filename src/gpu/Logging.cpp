#include "gpu/Logging.h"

namespace Ilvex::GPU {

Q_LOGGING_CATEGORY(lcLibDVImpl, "lib.dv")

const QLoggingCategory& lcLibDV()
{
    return lcLibDVImpl();
}

} // namespace Ilvex::GPU
