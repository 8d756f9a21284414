#pragma once

// The program's tab bar: the tab row of dock panel groups and of the
// closable tab widget. Tabs can be dragged by default; while the current tab
// blinks, its colour is in the dynamic property "ActiveTabColor", which the
// styles paint.

#include <QTabBar>

namespace Ilvex::GUI {

class TabBar : public QTabBar {
    Q_OBJECT
    Q_PROPERTY(bool dragableTabs READ dragableTabs WRITE setDragableTabs)
    Q_PROPERTY(bool usesContextMenuButton READ usesContextMenuButton WRITE setUsesContextMenuButton)

public:
    explicit TabBar(QWidget* parent = nullptr);
    ~TabBar() override;

    void setDragableTabs(bool on);
    bool dragableTabs() const;

    // Whether the bar's user shows a context-menu button; kept for the user,
    // the bar itself does not read it.
    void setUsesContextMenuButton(bool on) { usesContextMenuButton_ = on; }
    bool usesContextMenuButton() const { return usesContextMenuButton_; }

signals:
    // Requests of the bar's users: the context-menu button and a tab's close
    // button were clicked.
    void contextMenuClicked(const QPoint& pos);
    void tabCloseClicked(int index);

protected:
    // A change of style sets the icon size again from the new style.
    bool event(QEvent* event) override;

private:
    bool usesContextMenuButton_ = false;
};

} // namespace Ilvex::GUI
