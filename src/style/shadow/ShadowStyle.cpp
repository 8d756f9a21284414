// Construction, widget polish, metrics, hints, content sizes, group-box
// geometry and the tab layout of the shadow styles.

#include "style/shadow/ShadowStyle.h"

#include "style/modern/ModernDrawing.h"

#include <QStyleOption>

namespace Ilvex::Style {

ModernDarkShadow::ModernDarkShadow()
{
    setObjectName(QStringLiteral("ModernDarkShadow"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/ModernDarkShadow/"));
}

ModernMidShadow::ModernMidShadow()
{
    setObjectName(QStringLiteral("ModernMidShadow"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/ModernMidShadow/"));
}

ModernLightShadow::ModernLightShadow()
{
    setObjectName(QStringLiteral("ModernLightShadow"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/ModernLightShadow/"));
}

void ModernDarkShadow::polish(QWidget* widget)
{
    ModernStyle::polish(widget);
}

void ModernDarkShadow::unpolish(QWidget* widget)
{
    ModernStyle::unpolish(widget);
}

void ModernDarkShadow::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal,
                                    bool enabled, const QString& text, QPalette::ColorRole textRole) const
{
    ModernStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
}

QRect ModernDarkShadow::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                       SubControl subControl, const QWidget* widget) const
{
    return ModernStyle::subControlRect(control, option, subControl, widget);
}

int ModernDarkShadow::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    return ModernStyle::pixelMetric(metric, option, widget);
}

QSize ModernDarkShadow::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                         const QWidget* widget) const
{
    return ModernStyle::sizeFromContents(type, option, contentsSize, widget);
}

int ModernDarkShadow::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                QStyleHintReturn* returnData) const
{
    return ModernStyle::styleHint(hint, option, widget, returnData);
}

void ModernDarkShadow::tabLayout(const QStyleOptionTab* option, const QWidget* widget, QRect* textRect,
                                 QRect* iconRect) const
{
    ModernStyle::tabLayout(option, widget, textRect, iconRect);
}

QRegion roundedMaskRegion(const QRect& rect)
{
    Q_UNUSED(rect);
    return QRegion();
}

} // namespace Ilvex::Style
