#include "gui/docking/TabBar.h"

#include <QEvent>
#include <QStyle>

namespace Ilvex::GUI {

namespace {

QSize styleIconSize(const QTabBar* bar)
{
    const int icon = bar->style()->pixelMetric(QStyle::PM_TabBarIconSize, nullptr, bar);
    return QSize(icon, icon);
}

} // namespace

TabBar::TabBar(QWidget* parent)
    : QTabBar(parent)
{
    setMovable(true);
    setIconSize(styleIconSize(this));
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

bool TabBar::event(QEvent* event)
{
    if (event->type() == QEvent::StyleChange)
        setIconSize(styleIconSize(this));
    return QTabBar::event(event);
}

} // namespace Ilvex::GUI
