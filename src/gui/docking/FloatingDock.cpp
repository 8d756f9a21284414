#include "gui/docking/FloatingDock.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace Ilvex::GUI {

namespace {

QStyle::PixelMetric customMetric(int n)
{
    return QStyle::PixelMetric(QStyle::PM_CustomBase + n);
}

} // namespace

FloatingDock::FloatingDock(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    // The style paints the whole window, rounded corners included.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_Hover);
    applyStyleMargins();
}

FloatingDock::~FloatingDock() = default;

void FloatingDock::applyStyleMargins()
{
    const QStyle* s = style();
    setContentsMargins(s->pixelMetric(customMetric(8)), s->pixelMetric(customMetric(9)),
        s->pixelMetric(customMetric(10)), s->pixelMetric(customMetric(11)));
}

void FloatingDock::applyStyleMask()
{
    QStyleOptionComplex option;
    option.initFrom(this);
    // One pixel narrower and lower than the window: the window's last
    // column and row stay outside the mask.
    option.rect = QRect(0, 0, width() - 1, height() - 1);
    QStyleHintReturnMask mask;
    style()->styleHint(QStyle::SH_WindowFrame_Mask, &option, this, &mask);
    if (!mask.region.isEmpty())
        setMask(mask.region);
}

void FloatingDock::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    QStyleOptionComplex option;
    option.initFrom(this);
    style()->drawComplexControl(QStyle::ComplexControl(QStyle::CC_CustomBase + 5), &option, &painter, this);
}

void FloatingDock::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyStyleMask();
}

void FloatingDock::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange) {
        applyStyleMargins();
        clearMask();
        applyStyleMask();
    }
    QWidget::changeEvent(event);
}

} // namespace Ilvex::GUI
