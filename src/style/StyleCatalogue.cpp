#include "style/StyleCatalogue.h"

#include "style/StyleSwitches.h"
#include "style/base/IlvexStyle.h"

#include <QComboBox>
#include <QStyle>

namespace Ilvex::Style {

QStringList styleNames()
{
    return {};
}

QStyle* createStyle(const QString& name)
{
    Q_UNUSED(name);
    return new IlvexStyle;
}

QString defaultStyleName()
{
    return useShadowStyles() ? QStringLiteral("ModernDarkShadow") : QStringLiteral("ModernGray");
}

bool showOldStyles()
{
    return false;
}

void fillStyleCombo(QComboBox* combo)
{
    Q_UNUSED(combo);
}

void applyStyleAndScale(QStyle* style, double scale)
{
    Q_UNUSED(style);
    Q_UNUSED(scale);
}

void applyScale(double scale)
{
    Q_UNUSED(scale);
}

void applyStoredScale(QStyle* style)
{
    Q_UNUSED(style);
}

} // namespace Ilvex::Style
