#pragma once

// The palette files of a style folder read from a path: a resource path
// (":/Styles/DarkStyle/Standard.palette") or a file on disk. Failures never
// reach the caller: a missing, oversized, foreign or broken file gives the
// default QPalette or an empty map, with one debug message naming the path.

#include "style/palette/ExtendedPalette.h"

#include <QPalette>
#include <QString>

namespace Ilvex::Style {

// Files above this size are refused before any of them is decoded.
constexpr qint64 maxPaletteFileBytes = 1024 * 1024;

// "Standard.palette" at path over a default-constructed QPalette.
QPalette loadPaletteFile(const QString& path);

// "Extended.palette" at path over an empty map.
ExtendedPalette loadExtendedPaletteFile(const QString& path);

} // namespace Ilvex::Style
