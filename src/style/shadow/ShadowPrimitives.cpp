// The primitive elements of the shadow styles.

#include "style/shadow/ShadowStyle.h"

#include <QStyleOption>

namespace Ilvex::Style {

void ModernDarkShadow::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const
{
    ModernStyle::drawPrimitive(element, option, painter, widget);
}

} // namespace Ilvex::Style
