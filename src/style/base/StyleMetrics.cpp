// Pixel metrics, style hints, content sizes, standard icons, layout
// spacing and item text of the base style.

#include "style/base/IlvexStyle.h"

#include "style/base/StyleDrawing.h"

namespace Ilvex::Style {

void IlvexStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                              const QString& text, QPalette::ColorRole textRole) const
{
    BaseStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
}

int IlvexStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    return BaseStyle::pixelMetric(metric, option, widget);
}

QSize IlvexStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                   const QWidget* widget) const
{
    return BaseStyle::sizeFromContents(type, option, contentsSize, widget);
}

int IlvexStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const
{
    return BaseStyle::styleHint(hint, option, widget, returnData);
}

QPixmap IlvexStyle::standardPixmap(StandardPixmap pixmap, const QStyleOption* option, const QWidget* widget) const
{
    return BaseStyle::standardPixmap(pixmap, option, widget);
}

QIcon IlvexStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    return BaseStyle::standardIcon(icon, option, widget);
}

int IlvexStyle::layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                              Qt::Orientation orientation, const QStyleOption* option, const QWidget* widget) const
{
    return BaseStyle::layoutSpacing(control1, control2, orientation, option, widget);
}

} // namespace Ilvex::Style
