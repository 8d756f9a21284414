#pragma once

#include <QLoggingCategory>

namespace Ilvex::CMM {

// The logging category "lib.cmm" of the colour engine. Recoverable problems
// are written at its critical level, and only when that level is enabled;
// the faults of profile data being read are traces at debug, as the one who
// read the data says them (cProfile::LoadFault) where the data came from.
const QLoggingCategory& lcCMM();

} // namespace Ilvex::CMM
