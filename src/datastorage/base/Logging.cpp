/*
 * Hands every caller of lcDataStorage() the same "lib.ds" category object.
 */
#include "datastorage/base/Logging.h"

namespace Ilvex::DataStorage {

Q_LOGGING_CATEGORY(lcDataStorageImpl, "lib.ds")

const QLoggingCategory& lcDataStorage()
{
    return lcDataStorageImpl();
}

} // namespace Ilvex::DataStorage
