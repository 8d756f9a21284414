#pragma once

#include <QLoggingCategory>

namespace Ilvex::GPU {

// The logging category "lib.dv" shared by the GPU and view code.
const QLoggingCategory& lcLibDV();

} // namespace Ilvex::GPU
