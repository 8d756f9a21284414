// The control elements of the shadow styles: pill scroll-bar sliders, combo
// labels, menu items, rounded tab shapes and the program's own tool palette
// background, popup panels and tab-like push buttons.

#include "style/shadow/ShadowStyle.h"

#include <QStyleOption>

namespace Ilvex::Style {

void ModernDarkShadow::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    ModernStyle::drawControl(element, option, painter, widget);
}

} // namespace Ilvex::Style
