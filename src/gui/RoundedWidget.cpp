#include "gui/RoundedWidget.h"

#include "style/ExtendedColor.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOption>

namespace Ilvex::GUI {

RoundedWidget::RoundedWidget(QWidget* parent)
    : QWidget(parent)
{
}

void RoundedWidget::setPaintEnabler(QObject* enabler)
{
    if (enabler_ == enabler)
        return;
    enabler_ = enabler;
    update();
}

QPixmap RoundedWidget::frame() const
{
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap(size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);

    QStyleOption option;
    option.initFrom(this);
    const QRect r = option.rect;
    QPainter p(&pixmap);
    // An invalid fallback: outside the program's styles the line keeps the
    // toolkit's reading of an invalid colour.
    p.setPen(Style::extendedColor(Style::FloatingDockFrameColor, QColor()));
    p.drawRect(r.x() - 1, r.y(), r.width() + 2, r.height());
    return pixmap;
}

void RoundedWidget::paintEvent(QPaintEvent*)
{
    if (!enabler_ || width() <= 0 || height() <= 0)
        return;
    if (cache_.isNull())
        cache_ = frame();
    QPainter p(this);
    p.drawPixmap(0, 0, cache_);
}

void RoundedWidget::resizeEvent(QResizeEvent* event)
{
    cache_ = QPixmap();
    QWidget::resizeEvent(event);
}

void RoundedWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange)
        cache_ = QPixmap();
    QWidget::changeEvent(event);
}

} // namespace Ilvex::GUI
