/*
 * Defines the logging category under an internal name and returns it by reference.
 */
#include "cmm/Logging.h"

namespace Ilvex::CMM {

Q_LOGGING_CATEGORY(lcCMMImpl, "lib.cmm")

const QLoggingCategory& lcCMM()
{
    return lcCMMImpl();
}

} // namespace Ilvex::CMM
