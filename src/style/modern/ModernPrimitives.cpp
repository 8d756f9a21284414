// The modern style's primitive elements, the rounded shaded panel and the
// lightened skin.

#include "style/modern/ModernDrawing.h"
#include "style/modern/ModernStyle.h"

#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"

#include <QPainter>

namespace Ilvex::Style {

void ModernStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    IlvexStyle::drawPrimitive(element, option, painter, widget);
}

void qDrawStylePanel(QPainter* painter, const QRect& rect, const QPalette& palette, int shadow, int lineWidth,
                     const QBrush* fill, double radius)
{
    Q_UNUSED(painter);
    Q_UNUSED(rect);
    Q_UNUSED(palette);
    Q_UNUSED(shadow);
    Q_UNUSED(lineWidth);
    Q_UNUSED(fill);
    Q_UNUSED(radius);
}

void drawLightenedSkin(QPainter* painter, const QString& key, int factor, double cx, double cy)
{
    Q_UNUSED(painter);
    Q_UNUSED(key);
    Q_UNUSED(factor);
    Q_UNUSED(cx);
    Q_UNUSED(cy);
}

} // namespace Ilvex::Style
