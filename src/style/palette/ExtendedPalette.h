#pragma once

#include <QRgb>

#include <map>

namespace Ilvex::Style {

// The program's own colour roles beside the QPalette ones: role id to ARGB.
using ExtendedPalette = std::map<int, QRgb>;

} // namespace Ilvex::Style
