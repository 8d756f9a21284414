#include "gui/TabWidget.h"

#include "gui/docking/TabBar.h"

namespace Ilvex::GUI {

TabWidget::TabWidget(QWidget* parent)
    : QTabWidget(parent)
    , bar_(new TabBar(this))
{
    setTabBar(bar_);
    connect(bar_, &TabBar::contextMenuClicked, this, &TabWidget::contextMenuClicked);
    connect(bar_, &TabBar::tabCloseClicked, this, &TabWidget::tabCloseClicked);
}

TabWidget::~TabWidget() = default;

bool TabWidget::dragableTabs() const
{
    return bar_->dragableTabs();
}

void TabWidget::setDragableTabs(bool on)
{
    bar_->setDragableTabs(on);
}

} // namespace Ilvex::GUI
