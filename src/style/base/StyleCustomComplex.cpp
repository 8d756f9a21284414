// The program's own complex controls (CC_CustomBase + 2 to + 10): icon
// button, dock-area separators, line dock, floating dock frame, dock panel
// group, colour swatches, colour-component slider and range slider.

#include "style/base/IlvexStyle.h"

#include "gui/StyleOptions.h"
#include "style/ExtendedColor.h"
#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"

namespace Ilvex::Style {

bool IlvexStyle::drawCustomComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                          QPainter* painter, const QWidget* widget) const
{
    Q_UNUSED(control);
    Q_UNUSED(option);
    Q_UNUSED(painter);
    Q_UNUSED(widget);
    return false;
}

} // namespace Ilvex::Style
