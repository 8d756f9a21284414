#pragma once

#include "style/palette/ExtendedPalette.h"
#include "style/palette/ExtendedRole.h"

#include <QColor>

namespace Ilvex::Style {

// The colour of an extended palette role of the current program style; the
// fallback when the application's style is not one of the program's styles
// or has no colour for the role.
QColor extendedColor(int role, const QColor& fallback);

// The same lookup in a given map: the stored colour with its alpha, or the
// fallback unchanged.
QColor extendedColorFrom(const ExtendedPalette& palette, int role, const QColor& fallback);

} // namespace Ilvex::Style
