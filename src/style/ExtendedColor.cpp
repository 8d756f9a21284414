#include "style/ExtendedColor.h"

#include "style/base/IlvexStyle.h"

#include <QApplication>

namespace Ilvex::Style {

QColor extendedColor(int role, const QColor& fallback)
{
    // Without a widget application there is no style to ask (and asking
    // QApplication::style() then would create one).
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return fallback;
    const auto* style = qobject_cast<const IlvexStyle*>(QApplication::style());
    if (!style)
        return fallback;
    return extendedColorFrom(style->extendedPalette(), role, fallback);
}

QColor extendedColorFrom(const ExtendedPalette& palette, int role, const QColor& fallback)
{
    const auto found = palette.find(role);
    if (found == palette.end())
        return fallback;
    return QColor::fromRgba(found->second);
}

} // namespace Ilvex::Style
