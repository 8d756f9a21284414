// The modern style's construction, widget and application polish.

#include "style/modern/ModernStyle.h"

#include "style/base/StyleUtils.h"

#include <QApplication>

namespace Ilvex::Style {

ModernStyle::ModernStyle()
{
    setObjectName(QStringLiteral("ModernStyle"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/ModernStyle/"));
}

ModernGray::ModernGray()
{
    setObjectName(QStringLiteral("ModernGray"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/ModernGray/"));
}

bool ModernStyle::isModernFamily() const
{
    return true;
}

void ModernStyle::polish(QWidget* widget)
{
    IlvexStyle::polish(widget);
}

void ModernStyle::unpolish(QWidget* widget)
{
    IlvexStyle::unpolish(widget);
}

void ModernStyle::polish(QApplication* application)
{
    IlvexStyle::polish(application);
}

void ModernStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const
{
    // The modern complex controls come later; until then the base style's.
    IlvexStyle::drawComplexControl(control, option, painter, widget);
}

} // namespace Ilvex::Style
