#pragma once

#include <QString>

namespace Ilvex::Document {

// The full name of the user the process runs as: the account's comment
// field whole (commas and what follows them included), read as UTF-8.
// Empty when the account or the field is unknown.
QString GetUserFullName();

} // namespace Ilvex::Document
