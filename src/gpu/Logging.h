#pragma once

#include <QLoggingCategory>

namespace Ilvex::GPU {

// The logging category "lib.dv" shared by the GPU and view code; its debug
// level is off unless a logging rule turns it on.
const QLoggingCategory& lcLibDV();

} // namespace Ilvex::GPU
