#pragma once

// The program's tab widget: a tab widget over the program's own tab bar,
// forwarding the bar's context-menu and close requests and its drag switch.

#include <QTabWidget>

namespace Ilvex::GUI {

class TabBar;

class TabWidget : public QTabWidget {
    Q_OBJECT
    Q_PROPERTY(bool dragableTabs READ dragableTabs WRITE setDragableTabs)

public:
    explicit TabWidget(QWidget* parent = nullptr);
    ~TabWidget() override;

    bool dragableTabs() const;
    void setDragableTabs(bool on);

signals:
    void contextMenuClicked(const QPoint& pos);
    void tabCloseClicked(int index);

private:
    TabBar* bar_ = nullptr;
};

} // namespace Ilvex::GUI
