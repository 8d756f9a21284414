#include "gui/docking/ShadowWidget.h"

#include <QEvent>

namespace Ilvex::GUI {

ShadowWidget::ShadowWidget(QWidget* parent)
    : QWidget(parent)
{
}

ShadowWidget::~ShadowWidget() = default;

void ShadowWidget::setTarget(QWidget* target)
{
    target_ = target;
    cache_ = QPixmap();
    update();
}

void ShadowWidget::setRadius(int radius)
{
    radius_ = radius;
    cache_ = QPixmap();
    update();
}

void ShadowWidget::setOffset(int offset)
{
    offset_ = offset;
    cache_ = QPixmap();
    update();
}

void ShadowWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
}

void ShadowWidget::resizeEvent(QResizeEvent* event)
{
    cache_ = QPixmap();
    QWidget::resizeEvent(event);
}

void ShadowWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange)
        cache_ = QPixmap();
    QWidget::changeEvent(event);
}

} // namespace Ilvex::GUI
