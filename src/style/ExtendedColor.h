#pragma once

#include <QColor>

namespace Ilvex::Style {

// The colour of an extended palette role of the current program style; the
// fallback when the application's style is not one of the program's styles
// or has no colour for the role.
QColor extendedColor(int role, const QColor& fallback);

} // namespace Ilvex::Style
