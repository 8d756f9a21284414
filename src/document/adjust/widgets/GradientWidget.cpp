/*
 * Turns the widget's size into a linear gradient brush on resize; painting only fills the area
 * inside the frame with the stored brush.
 */
#include "document/adjust/widgets/GradientWidget.h"

#include <QLinearGradient>
#include <QPainter>

namespace Ilvex::GUI {

GradientWidget::GradientWidget(QWidget* parent) : QFrame(parent) {}

void GradientWidget::SetInverted(bool inverted)
{
    // The direction shows after the next resize, which rebuilds the brush.
    if (inverted_ != inverted)
        inverted_ = inverted;
}

void GradientWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    rebuildBrush();
}

void GradientWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(contentsRect(), brush_);
}

void GradientWidget::rebuildBrush()
{
    const int w = width();
    const int h = height();
    QLinearGradient ramp;
    QColor first = Qt::black;
    QColor last = Qt::white;
    // The ramp runs from one pixel inside each end: a width of 100 gives 1 to 98, and pixels
    // beyond keep the end colours.
    if (w < h) {
        ramp.setStart(0, 1);
        ramp.setFinalStop(0, h - 2);
        std::swap(first, last); // white at the top
    } else {
        ramp.setStart(1, 0);
        ramp.setFinalStop(w - 2, 0);
    }
    // This comes after the vertical swap, so a tall inverted widget swaps twice and has black at
    // the top.
    if (inverted_)
        std::swap(first, last);
    ramp.setColorAt(0, first);
    ramp.setColorAt(1, last);
    brush_ = QBrush(ramp);
}

} // namespace Ilvex::GUI
