#pragma once

// The soft shadow of the program's frameless windows and popup panels. The
// styles paint it around their panels and the widgets around their windows,
// so it lives with the styles, which the widgets build on.

class QPainter;
class QRect;

namespace Ilvex::GUI {

// Paints the soft shadow that falls to the right of and below the rounded
// rectangle `rect` (corner radius `radius`): three corner squares with radial
// gradients and the bottom and right edges with linear ones, fading over
// `size` pixels from black at `opacity` (0 to 1) to transparent. The shadow
// starts size / 2 + 2 pixels down the right side and along the bottom side,
// so it looks cast toward the lower right. The rectangle itself is not
// painted.
void drawSoftShadow(QPainter* painter, const QRect& rect, int size, int radius, double opacity);

} // namespace Ilvex::GUI
