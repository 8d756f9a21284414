/*
 * Paints a blurred silhouette of a target widget and lets the style draw a frame over it. The
 * pixmap is built lazily: the first paint that finds cache_ null rasterises the target's region,
 * blurs that image in place and keeps the result. Setters, a resize and a style change just empty
 * cache_, so several changes before the next paint cost one blur.
 */
#include "gui/docking/ShadowWidget.h"

#include "gui/docking/ShadowBlur.h"
#include "style/StyleOptions.h"

#include <QEvent>
#include <QPainter>
#include <QRegion>
#include <QStyle>

#include <cstring>

namespace Ilvex::GUI {

namespace {

// The opacity of the shape before it is blurred.
constexpr uchar kShapeAlpha = 96;

} // namespace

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

QImage ShadowWidget::shadowShape() const
{
    if (!target_)
        return QImage();
    QRegion shape = target_->mask();
    if (shape.isEmpty())
        shape = target_->visibleRegion().united(target_->childrenRegion());

    // 8-bit scan lines are padded to 4 bytes, so a width of 101 becomes 104 and each row fills its
    // line exactly.
    const int w = (width() + 3) / 4 * 4;
    const int h = height();
    QImage image(w, h, QImage::Format_Alpha8);
    if (image.isNull())
        return image;
    // A new QImage holds uninitialised memory, and the loop below writes the shape's pixels alone.
    image.fill(0);

    const QMargins margins = contentsMargins();
    const QRect bounds = image.rect();
    for (const QRect& rect : shape.translated(margins.left() + offset_, margins.top() + offset_)) {
        // memset does no bounds check, so a rectangle the offset pushes past the image must be cut
        // here.
        const QRect r = rect.intersected(bounds);
        if (r.isEmpty())
            continue;
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memset(image.scanLine(y) + r.left(), kShapeAlpha, std::size_t(r.width()));
    }
    return image;
}

void ShadowWidget::paintEvent(QPaintEvent* /*event*/)
{
    if (!target_)
        return;
    if (cache_.isNull()) {
        QImage image = shadowShape();
        blurShadowImage(image, radius_);
        cache_ = QPixmap::fromImage(image);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, cache_);

    ShadowFrameStyleOption option;
    option.initFrom(this);
    option.palette = target_->palette();
    option.target = QRectF(0, 0, target_->width(), target_->height());
    style()->drawPrimitive(QStyle::PrimitiveElement(QStyle::PE_CustomBase + 6), &option, &painter, this);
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
