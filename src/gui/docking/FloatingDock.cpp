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
    // The whole window, from (0, 0) to (width - 1, height - 1): the frame
    // the style draws runs along its last column and row too.
    option.rect = rect();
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
