#pragma once

// The layout of a dock panel group: the header (a tab bar with one tab per
// visible panel and the title buttons at its right end) over the content of
// the current panel. A tab dragged out of the header becomes a new floating
// panel group.

#include <QLayout>
#include <QLayoutItem>
#include <QList>
#include <QPoint>
#include <QSize>

#include <optional>

class QToolButton;

namespace Ilvex::GUI {

class DockPanel;
class DockPanelGroup;
class TabBar;

// One panel in the group's layout (the panel is not owned).
class DockPanelItem : public QLayoutItem {
public:
    explicit DockPanelItem(DockPanel* panel);
    ~DockPanelItem() override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;
    QRect geometry() const override;
    bool isEmpty() const override;
    QWidget* widget() override;

    DockPanel* panel() const { return panel_; }

private:
    QWidget* content() const;

    DockPanel* panel_;
};

class DockPanelGroupLayout : public QLayout {
    Q_OBJECT

public:
    // Why the surrounding line dock gives the group a new geometry.
    enum UserResize { WidthChanged = 1, HeightChanged = 2, LineLayout = 4 };

    explicit DockPanelGroupLayout(DockPanelGroup* group);
    ~DockPanelGroupLayout() override;

    // Adds a panel at index (-1 or beyond the end appends) and returns the
    // position used; a visible panel with a widget becomes a tab.
    int insertPanel(int index, DockPanel* panel);
    void showTab(DockPanel* panel);
    void hideTab(DockPanel* panel);
    void removePanel(DockPanel* panel);
    DockPanel* takePanelAt(int index);
    void setCurrentPanel(DockPanel* panel);
    bool shouldHideGroup() const;

    // All panels in group order, and the visible ones shown as tabs.
    DockPanel* panelAt(int index) const;
    int panelCount() const { return int(items_.size()); }
    int tabCount() const { return int(tabs_.size()); }
    DockPanel* tabPanel(int visibleIndex) const;
    // The index into the tabs of the shown panel, -1 for none.
    int currentIndex() const { return current_; }
    DockPanel* currentPanel() const;
    // Whether the expander is shown and unchecked.
    bool isMinimized() const;

    TabBar* tabBar() const { return tabBar_; }
    QToolButton* closeButton() const { return closeButton_; }
    QToolButton* expanderButton() const { return expanderButton_; }
    QToolButton* menuButton() const { return menuButton_; }
    QToolButton* pinButton() const { return pinButton_; }
    // A pin button is optional; the layout places and updates one when given
    // (it becomes a child of the group).
    void setPinButton(QToolButton* button);

    int userResize() const { return userResize_; }
    void addUserResize(int flags) { userResize_ |= flags; }
    QSize cachedSize() const { return cachedSize_; }
    void setCachedSize(const QSize& size) { cachedSize_ = size; }
    // Remembers a press on the header for a drag of the whole group.
    void setDragStart(const std::optional<QPoint>& globalPos) { dragStart_ = globalPos; }
    std::optional<QPoint> dragStart() const { return dragStart_; }

    // Tears the panel at index out of the group into a new floating group
    // under the pointer at global position pointer; hotSpot is where the
    // drag started, in global coordinates.
    void tearOut(const QPoint& pointer, const QPoint& hotSpot, int index);

    // QLayout
    void addItem(QLayoutItem* item) override;
    Qt::Orientations expandingDirections() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    void setGeometry(const QRect& rect) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int indexOf(QWidget* widget) const override;
    int count() const override;
    QSize sizeHint() const override;

signals:
    void currentChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void currentTabChanged(int visibleIndex);
    void tabMoved(int from, int to);
    void onCloseTab(int visibleIndex);
    void buttonCloseClick();
    void buttonMinimizeClick(bool checked);
    void buttonMenuClick();
    void buttonPinnedClick(bool checked);

private:
    DockPanelGroup* group() const;
    int itemIndexOf(const DockPanel* panel) const;
    DockPanelItem* currentItem() const;
    void rebuildTabs();
    void updateTabBarState();
    QLayoutItem* detach(int index);
    bool isExpanded() const;
    QSize headerHint(bool minimumSizes) const;
    // The content size for the area below the header (see setGeometry).
    QSize contentFit(const DockPanelItem* item, const QRect& area) const;

    QList<DockPanelItem*> items_;
    QList<DockPanelItem*> tabs_;
    TabBar* tabBar_ = nullptr;
    QToolButton* closeButton_ = nullptr;
    QToolButton* expanderButton_ = nullptr;
    QToolButton* menuButton_ = nullptr;
    QToolButton* pinButton_ = nullptr;
    int current_ = -1;
    std::optional<QPoint> dragStart_;
    QPoint tabBarOrigin_;
    int userResize_ = 0;
    QSize cachedSize_{-1, -1};
};

} // namespace Ilvex::GUI
