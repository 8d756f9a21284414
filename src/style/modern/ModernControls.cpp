// The modern style's control elements, including the program's tool
// palette, popup panel, colour button and styled tab.

#include "style/modern/ModernDrawing.h"
#include "style/modern/ModernStyle.h"

#include "gui/StyleOptions.h"
#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"

#include <QPainter>

namespace Ilvex::Style {

void ModernStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    IlvexStyle::drawControl(element, option, painter, widget);
}

} // namespace Ilvex::Style
