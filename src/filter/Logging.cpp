/*
 * Builds one logging category on first use and shares it.
 */
#include "filter/Logging.h"

namespace Ilvex {

Q_LOGGING_CATEGORY(lcFilterImpl, "lib.filter", QtInfoMsg)

const QLoggingCategory& lcFilter()
{
    return lcFilterImpl();
}

} // namespace Ilvex
