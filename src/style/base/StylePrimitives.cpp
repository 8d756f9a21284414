// Primitive elements of the base style: frames, panels, indicators,
// arrows and the program's own primitives.

#include "style/base/IlvexStyle.h"

#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"

namespace Ilvex::Style {

void IlvexStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    const FakeDisabledAdjustment fakeDisabled(option, widget);
    BaseStyle::drawPrimitive(element, option, painter, widget);
}

} // namespace Ilvex::Style
