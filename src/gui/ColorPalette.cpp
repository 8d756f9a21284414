/*
 * Shows a field of fully saturated colours, hue running across and lightness falling from top to
 * bottom, and reports the colour under the mouse. buildImages renders the field for the screen
 * plus a grey copy for the disabled state. colorAt computes its colour from the position instead
 * of reading the image, so the screen conversion does not enter the answer. Both use the same
 * spread and must be changed together. cacheRect_ ties the images to the widget's size, and
 * clearing it makes the next paint rebuild them.
 */
#include "gui/ColorPalette.h"

#include "datastorage/plane/PlaneImage.h"
#include "gui/GeneralSlider.h"
#include "style/base/IlvexStyle.h"
#include "style/scale/Scaling.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <vector>

namespace Ilvex::GUI {

namespace {

// Hue and lightness of a field point spread over the field. The quotients
// are clamped: rounding of the reciprocals must not step outside 0..1,
// which QColor would take as an invalid colour.
QColor fieldColour(double hue, double lightness)
{
    QColor c;
    // Hue is a circle, so 0.0 and 1.0 are the same red and the first and last columns match.
    c.setHslF(std::clamp(hue, 0.0, 1.0), 1.0, std::clamp(lightness, 0.0, 1.0), 1.0);
    return c;
}

} // namespace

ColorPalette::ColorPalette(QWidget* parent)
    : QWidget(parent)
    , cursor_(DataStorage::loadCursor("EyeDrop_32x32.png", 2, 15))
    , current_(ColorSpace_RGB)
{
    setMouseTracking(true);
    updateLayout();
}

void ColorPalette::updateLayout()
{
    double scale = Style::scaleFactor();
    if (scale == 0)
        scale = Style::autoScale();
    // The unit is 11 pixels at scale 1; a scale of 1.5 gives 16.5, rounded to 17.
    unitSize_ = qRound(11 * scale);
    setMinimumHeight(unitSize_);
    // paintEvent compares only rectangles, so a style change at the same size needs this to
    // refresh the images.
    cacheRect_ = QRect();
    update();
}

QRect ColorPalette::innerRect() const
{
    const int b = border();
    return rect().adjusted(b, b, -b, -b);
}

// Writes out only on success; for a position outside the field it is left as it was.
bool ColorPalette::colorAt(const QPoint& pos, DataStorage::ColorExchange& out) const
{
    const QRect inner = innerRect();
    // The hues and lightnesses are spread from the first to the last column
    // and row: a field of one column or row has no spread to pick from.
    if (inner.width() < 2 || inner.height() < 2 || !inner.contains(pos))
        return false;
    const QPoint p = pos - inner.topLeft();
    // Dividing by the width less one lets the last column reach 1.0: in a field 101 wide, column
    // 50 gives 0.5 and column 100 gives 1.0. Rows work alike, from lightness 1.0 at the top to 0.0
    // at the bottom.
    const float hue = float(p.x()) / float(inner.width() - 1);
    const float lightness = 1.0f - float(p.y()) / float(inner.height() - 1);
    out = DataStorage::ColorExchange(fieldColour(hue, lightness));
    return true;
}

void ColorPalette::buildImages()
{
    // Recorded before the size check, so a widget too small for a field is not rebuilt at each
    // paint; its images stay null and paintEvent skips them.
    cacheRect_ = rect();
    const QRect inner = innerRect();
    const int iw = inner.width();
    const int ih = inner.height();
    if (iw < 2 || ih < 2) {
        field_ = QImage();
        greyField_ = QImage();
        return;
    }
    const double rx = 1.0 / (iw - 1);
    const double ry = 1.0 / (ih - 1);
    std::vector<QColor> colours;
    colours.reserve(std::size_t(iw) * std::size_t(ih));
    for (int y = 0; y < ih; ++y) {
        for (int x = 0; x < iw; ++x)
            colours.push_back(fieldColour(x * rx, 1.0 - y * ry));
    }
    // The whole field is converted in one call. The list runs row by row, and the loops below must
    // read it in that same order.
    GeneralSlider::convertColorsToScreen(this, colours.data(), int(colours.size()));

    field_ = QImage(iw, ih, QImage::Format_ARGB32);
    field_.fill(0);
    greyField_ = QImage(iw, ih, QImage::Format_ARGB32);
    auto colour = colours.cbegin();
    for (int y = 0; y < ih; ++y) {
        auto* row = reinterpret_cast<QRgb*>(field_.scanLine(y));
        auto* grey = reinterpret_cast<QRgb*>(greyField_.scanLine(y));
        for (int x = 0; x < iw; ++x, ++colour) {
            const QRgb c = colour->rgba();
            row[x] = c;
            // The weights add up to 32, so white stays 255 and greys keep their level; pure green
            // gives 16 * 255 / 32 = 127.
            const int g = (11 * qRed(c) + 16 * qGreen(c) + 5 * qBlue(c)) / 32;
            grey[x] = qRgba(g, g, g, qAlpha(c));
        }
    }
}

bool ColorPalette::event(QEvent* e)
{
    if (e->type() == QEvent::StyleChange)
        updateLayout();
    return QWidget::event(e);
}

void ColorPalette::mousePressEvent(QMouseEvent* e)
{
    if (isEnabled() && e->button() == Qt::LeftButton) {
        DataStorage::ColorExchange picked;
        if (colorAt(e->localPos().toPoint(), picked)) {
            // Kept as a member because the release reports it again through colorFinished.
            current_ = picked;
            emit colorSelected(current_);
        }
    }
    QWidget::mousePressEvent(e);
}

void ColorPalette::mouseMoveEvent(QMouseEvent* e)
{
    if (isEnabled()) {
        DataStorage::ColorExchange hovered;
        // Mouse tracking delivers moves without a button, which only hover. Dragging with the left
        // button also selects, and outside the field current_ keeps the last colour picked inside.
        if (colorAt(e->localPos().toPoint(), hovered)) {
            emit colorHoverEnter(hovered);
            if (e->buttons() & Qt::LeftButton) {
                current_ = hovered;
                emit colorSelected(current_);
            }
        }
    }
    QWidget::mouseMoveEvent(e);
}

void ColorPalette::mouseReleaseEvent(QMouseEvent* e)
{
    // Also after a press outside the field: the choice so far is finished.
    if (isEnabled() && e->button() == Qt::LeftButton)
        emit colorFinished(current_);
    QWidget::mouseReleaseEvent(e);
}

void ColorPalette::enterEvent(QEvent* e)
{
    if (isEnabled())
        setCursor(cursor_);
    QWidget::enterEvent(e);
}

void ColorPalette::leaveEvent(QEvent* e)
{
    if (isEnabled()) {
        unsetCursor();
        emit colorHoverLeave();
    }
    QWidget::leaveEvent(e);
}

void ColorPalette::paintEvent(QPaintEvent*)
{
    // The images are built on demand here, so several size changes before a paint cost one
    // rebuild.
    if (rect() != cacheRect_)
        buildImages();
    QPainter painter(this);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(frame_.color, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // drawRect strokes one pixel beyond the rectangle's right and bottom; shortened by one, the
    // frame lands on the widget's last column and row. The second frame lies one pixel further in.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(QPen(palette().color(QPalette::Window), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
    const QImage& image = isEnabled() ? field_ : greyField_;
    if (!image.isNull())
        painter.drawImage(QPoint(border(), border()), image);
}

void ColorPalette::resizeEvent(QResizeEvent* e)
{
    cacheRect_ = QRect();
    QWidget::resizeEvent(e);
}

} // namespace Ilvex::GUI
