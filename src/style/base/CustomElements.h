#pragma once

// The numbers of the program's own control elements (after CE_CustomBase)
// and complex controls (after CC_CustomBase) that the styles draw for its
// widgets.

#include <QtGlobal>

namespace Ilvex::Style {

// Control elements.
constexpr quint32 kToolPalette = 1;
constexpr quint32 kPopupPanel = 2;
constexpr quint32 kColorButton = 3;
constexpr quint32 kStyledTab = 4;
constexpr quint32 kColorWidget = 5;
constexpr quint32 kMarker = 6;

// Complex controls.
constexpr quint32 kIconButton = 2;
constexpr quint32 kDockAreas = 3;
constexpr quint32 kLineDock = 4;
constexpr quint32 kFloatingDock = 5;
constexpr quint32 kDockPanelGroup = 6;
constexpr quint32 kColorSwatches = 7;
constexpr quint32 kCompactColorSwatches = 8;
constexpr quint32 kColorSlider = 9;
constexpr quint32 kRangeSlider = 10;

} // namespace Ilvex::Style
