#pragma once

#include <QLoggingCategory>

namespace Ilvex::DataStorage {

// The logging category "lib.ds" of the storage library.
const QLoggingCategory& lcDataStorage();

} // namespace Ilvex::DataStorage
