// Complex controls of the base style: spin boxes, combo boxes, scroll bars,
// sliders, tool buttons and group boxes; the program's own complex controls
// have a file of their own.

#include "style/base/IlvexStyle.h"

#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"

#include <QStyleOption>

namespace Ilvex::Style {

void IlvexStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const
{
    const FakeDisabledAdjustment fakeDisabled(option, widget);
    if (drawCustomComplexControl(control, option, painter, widget))
        return;
    BaseStyle::drawComplexControl(control, option, painter, widget);
}

} // namespace Ilvex::Style
