#include "gui/docking/MainWindowItem.h"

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
    // Only line docks keep a resize mark; they arrive with the docking
    // framework.
    Q_UNUSED(orientation);
}

} // namespace Ilvex::GUI
