#pragma once

#include <QString>

namespace Ilvex::Document {

// The full name of the user the process runs as: the account's comment
// field up to its first comma, read as UTF-8. Empty when the account or the
// name is unknown.
QString GetUserFullName();

} // namespace Ilvex::Document
