/*
 * Keeps two colours per swatch: color_, the exact one handed out and announced, and display_, its
 * screen version used for painting. The alpha of display_ also marks the swatch as empty, so
 * emptying leaves color_ intact. Code and drops come in through setColor(), which announces real
 * changes only, and a dialog's choice through onColorSelected(), which announces each accepted
 * pick.
 */
#include "gui/ColorSwatch.h"

#include "gui/ColorButton.h"
#include "style/base/CustomElements.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>

namespace Ilvex::GUI {

ColorWidget::ColorWidget(QWidget* parent)
    : QWidget(parent)
    , color_(QColor(Qt::transparent))
{
    frame_.color = QColor(131, 130, 129, 255);
    frame_.width = 1;
    frame_.radius = 0;
    frame_.sunken = false;
    frame_.innerLine = true;
    setMouseTracking(true);
    setAcceptDrops(true);
}

void ColorWidget::setFrame(const SwatchFrame& frame)
{
    frame_ = frame;
    // A fully transparent frame gets no width, whatever width was passed in.
    if (frame_.color.alpha() == 0)
        frame_.width = 0;
    update();
}

// Has to follow each assignment to color_, or painting and isEmpty() go on using the old colour.
void ColorWidget::updateDisplayColor()
{
    display_ = screenDisplayColor(this, color_.ToQColor(nullptr));
}

void ColorWidget::announceChange()
{
    if (id >= 0)
        emit changed(id);
}

void ColorWidget::empty()
{
    display_.setAlpha(0);
    update();
    emit colorDropped();
    announceChange();
}

void ColorWidget::clear()
{
    if (isEmpty())
        return;
    empty();
}

bool ColorWidget::getColor(DataStorage::ColorExchange& out)
{
    out = color_;
    return true;
}

void ColorWidget::setColor(Ilvex::DataStorage::ColorExchange color)
{
    // An emptied swatch still holds its colour, so setting red, clearing and setting red again
    // must get past the comparison to become visible.
    if (!color.IsEqual(color_) || isEmpty()) {
        color_ = color;
        updateDisplayColor();
        emit colorChanged(color_);
        announceChange();
    }
    update();
}

void ColorWidget::callColorDlg()
{
    colorWidgetDialog(color_, this, QCoreApplication::translate("ColorDialog", "Select Color"));
}

void ColorWidget::onColorSelected(Ilvex::DataStorage::ColorExchange color)
{
    // Transparent black is what a dialog without an answer sends; alpha is
    // compared so that opaque black can still be picked.
    if (color.IsEqual(DataStorage::ColorExchange(QColor(Qt::transparent))))
        return;
    color_ = color;
    updateDisplayColor();
    update();
    emit colorSelected(color_);
    emit colorChanged(color_);
    announceChange();
}

bool ColorWidget::event(QEvent* e)
{
    // Returning true ends the event here, so the right click that empties the swatch opens no menu
    // of a parent either.
    if (e->type() == QEvent::ContextMenu && isEnabled() && clearable)
        return true;
    return QWidget::event(e);
}

void ColorWidget::mousePressEvent(QMouseEvent* e)
{
    if (isEnabled() && e->button() == Qt::LeftButton && clickMode != 0 && !isEmpty())
        emit colorSelected(color_);
    QWidget::mousePressEvent(e);
}

void ColorWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (isEnabled()) {
        if (e->button() == Qt::RightButton) {
            // Moving off the swatch before releasing the button cancels the emptying.
            if (clearable && rect().contains(e->localPos().toPoint()) && !isEmpty())
                empty();
        } else if (e->button() == Qt::LeftButton && clickMode == 0) {
            // The zero timer opens the dialog from the event loop, after this release has been
            // handled, and does not fire if the swatch is destroyed first.
            QTimer::singleShot(0, this, &ColorWidget::callColorDlg);
        }
    }
    QWidget::mouseReleaseEvent(e);
}

// The base class is not called: QWidget's handler would run mousePressEvent() and pick the colour
// a second time.
void ColorWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (isEnabled() && e->button() == Qt::LeftButton && clickMode == 1)
        QTimer::singleShot(0, this, &ColorWidget::callColorDlg);
}

void ColorWidget::enterEvent(QEvent*)
{
    if (isEnabled())
        emit colorHoverEnter(color_);
}

void ColorWidget::leaveEvent(QEvent*)
{
    if (isEnabled())
        emit colorHoverLeave();
}

void ColorWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ColorWidgetStyleOption option;
    option.initFrom(this);
    option.color = display_;
    option.enabled = isEnabled();
    option.frame = frame_;
    style()->drawControl(QStyle::ControlElement(QStyle::CE_CustomBase + Style::kColorWidget), &option, &painter,
                         this);
}

void ColorWidget::dragEnterEvent(QDragEnterEvent* e)
{
    if (!isEnabled())
        return;
    // Qt delivers the drop only if the drag was accepted here.
    if (e->mimeData() && e->mimeData()->hasFormat(QString::fromLatin1(DataStorage::ColorMimeType)))
        e->acceptProposedAction();
    else
        e->ignore();
}

void ColorWidget::dropEvent(QDropEvent* e)
{
    if (!isEnabled())
        return;
    const DataStorage::ColorExchange* dropped = DataStorage::ColorExchangeFromMimeData(e->mimeData());
    if (!dropped)
        return;
    // Dropping the colour a filled swatch already has is accepted but emits no signal.
    setColor(*dropped);
    e->acceptProposedAction();
}

} // namespace Ilvex::GUI
