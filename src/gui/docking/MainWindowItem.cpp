#include "gui/docking/MainWindowItem.h"

#include "gui/docking/LineDockLayout.h"

#include <QWidget>

namespace Ilvex::GUI {

MainWindowItem::MainWindowItem(QWidget* widget)
    : QWidgetItem(widget)
{
}

MainWindowItem::~MainWindowItem() = default;

QSize MainWindowItem::sizeHint() const
{
    // The dock's own wish, without the item's adjustments for size policy
    // and limits.
    return wid ? wid->sizeHint() : QSize();
}

void MainWindowItem::markResized(int orientation)
{
    // A line dock then hands its new thickness to its items instead of
    // going back to their wishes.
    if (auto* line = qobject_cast<LineDockLayout*>(wid ? wid->layout() : nullptr))
        line->addResizeFlags(orientation);
}

} // namespace Ilvex::GUI
