#include "gui/docking/TabBar.h"

#include <QStyle>

namespace Ilvex::GUI {

TabBar::TabBar(QWidget* parent)
    : QTabBar(parent)
{
    setMovable(true);
    const int icon = style()->pixelMetric(QStyle::PM_TabBarIconSize, nullptr, this);
    setIconSize(QSize(icon, icon));
    // Only the rounded shapes are drawn by the program's styles.
    switch (shape()) {
    case TriangularNorth:
        setShape(RoundedNorth);
        break;
    case TriangularSouth:
        setShape(RoundedSouth);
        break;
    case TriangularWest:
        setShape(RoundedWest);
        break;
    case TriangularEast:
        setShape(RoundedEast);
        break;
    default:
        break;
    }
}

TabBar::~TabBar() = default;

void TabBar::setDragableTabs(bool on)
{
    setMovable(on);
}

bool TabBar::dragableTabs() const
{
    return isMovable();
}

} // namespace Ilvex::GUI
