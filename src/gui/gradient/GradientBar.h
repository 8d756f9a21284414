#pragma once

// The one painter of gradient previews: a horizontal bar of one-pixel
// columns over a checkerboard inside a thin dark frame. The gradient editor
// and the gradient library's rows draw their gradients with it.

#include <QColor>
#include <QRect>

#include <vector>

class QImage;
class QPainter;
class QWidget;

namespace Ilvex::Document {
class GradientData;
}

namespace Ilvex::GUI {

// Paints the gradient into bar (left, top, right and bottom inclusive). The
// stop colours are converted to the profile of the screen that shows widget
// (may be null: the first screen); a disabled bar is grey with the same
// transparency. The frame's left and top edges lie one pixel outside the
// bar. Leaves the painter with the checkerboard brush and the pen of the
// last column.
void drawGradientBar(QPainter* painter, QWidget* widget, const Document::GradientData& gradient, const QRect& bar,
                     bool enabled);

// The colours of the bar's columns, left to right, for stop colours already
// in the target profile (stopColors[i] with the alpha of stop i's opacity):
// what drawGradientBar paints, without the screen conversion and the frame.
// Gradients that break the stop invariants (fewer than two stops, unsorted
// or out of 0..1) give bounded colours, never a fault.
std::vector<QRgb> gradientBarColumns(const Document::GradientData& gradient, const std::vector<QColor>& stopColors,
                                     int width, bool enabled);

// The grey that a disabled gradient shows for a colour: (qGray x 8 / 10) + 51
// in integers, so black shows as 51 and white stays 255; alpha is kept.
QRgb gradientDisabledGrey(QRgb colour);

// The 8 x 8 checkerboard behind transparent gradients: #C0C0C0 in the
// top-left and bottom-right 4 x 4 squares, white in the other two.
const QImage& gradientCheckerboard();

} // namespace Ilvex::GUI
