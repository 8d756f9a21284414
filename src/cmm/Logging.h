#pragma once

#include <QLoggingCategory>

namespace Ilvex::CMM {

// The logging category "lib.cmm" of the colour engine. Recoverable problems
// are written at its critical level, and only when that level is enabled.
const QLoggingCategory& lcCMM();

} // namespace Ilvex::CMM
