// The program's own control elements (CE_CustomBase + 1 to + 6): tool
// palette, popup panel, colour button, styled tab, colour swatch, marker.

#include "style/base/IlvexStyle.h"

#include "gui/StyleOptions.h"
#include "style/ExtendedColor.h"
#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"

namespace Ilvex::Style {

bool IlvexStyle::drawCustomControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    Q_UNUSED(element);
    Q_UNUSED(option);
    Q_UNUSED(painter);
    Q_UNUSED(widget);
    return false;
}

} // namespace Ilvex::Style
