#pragma once

// A dock panel group shows several panels as tabs over one content area,
// with title buttons, a minimised state and a colour blink of its header. Its
// header or one of its tabs can be dragged out into a new floating dock, and
// a floating dock holding a group can be dropped onto it, which merges the
// panels. A dock panel describes one panel: its content widget, tab icon and
// text, menu, flags and remembered size.

#include "gui/docking/BaseDock.h"

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QPointer>

#include <optional>

class QAction;
class QMenu;
class QVariantAnimation;

namespace Ilvex::GUI {

class DockPanel;
class DockPanelGroupLayout;

class DockPanelGroup : public BaseDock {
    Q_OBJECT

public:
    explicit DockPanelGroup(QWidget* parent = nullptr);
    ~DockPanelGroup() override;

    DockPanelGroupLayout* groupLayout() const { return layout_; }

    // Adds a panel at index (-1 appends); returns the position used.
    int insertPanel(int index, DockPanel* panel);
    int addPanel(DockPanel* panel) { return insertPanel(-1, panel); }
    int panelCount() const;
    DockPanel* panelAt(int index) const;
    // Removing or taking the last panel takes the group out of its line dock
    // and deletes it on the next turn of the event loop.
    void removePanel(DockPanel* panel);
    DockPanel* takePanelAt(int index);
    // Moves every panel of other to the end of this group; other deletes
    // itself afterwards.
    void mergeGroup(DockPanelGroup* other);
    // Whether a global position lies in the header row.
    bool tabAreaContains(const QPoint& globalPos) const;

    // Starts a blink of the header and of the current tab: the colour runs
    // from `from` to `to` over the duration, `loops` times.
    void blink(const QColor& from, const QColor& to, int durationMs = 600, int loops = 3);
    QObject* blinkAnimation() const { return blinkAnimation_; }
    QColor blinkColor() const { return blinkColor_; }

    bool acceptsArea(fDockArea areas) const override;
    fDockType dockType() const override;
    void takeDock(QWidget* dragged, PDockOptions options) override;
    void saveState(SettingsGroupRW& group) override;

    // The line dock the group lies in, null when none.
    BaseDock* lineDock() const;
    // Takes the group out of the line dock it lies in (through the dock's
    // own widget removal); nothing outside one.
    void leaveLineDock();

signals:
    void currentChanged(int index);
    void scrollGroup();
    void forcePushing();

public slots:
    void On_BlickColorFinished();

private slots:
    void On_BlickColorChanged(QColor value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void leaveWhenEmpty();
    void tearOutGroup(const QPoint& pointer, const QPoint& pressPos);

    DockPanelGroupLayout* layout_;
    QPointer<QObject> blinkAnimation_;
    QColor blinkColor_;
};

// The six behaviour flags of a panel, all off by default.
struct DockPanelFlags {
    bool closable = false;
    bool hasMenu = false;
    bool pinnable = false;
    bool minimizable = false;
    bool neverHidden = false;
    bool hidesOthers = false;
};

// The flags are the panel's own members (closable, hasMenu, ...).
class DockPanel : public QObject, public DockPanelFlags {
    Q_OBJECT

public:
    using Flags = DockPanelFlags;

    // A visible panel showing the widget (not owned) under the action's text
    // and the icon; the action, when given, is checked while the panel is
    // visible.
    DockPanel(const QByteArray& idString, QWidget* widget, QAction* action, const QIcon& icon = QIcon(),
              QMenu* menu = nullptr, fDockArea allowedAreas = kAllDockAreas, const Flags& flags = Flags(),
              QObject* parent = nullptr);
    ~DockPanel() override;

    virtual void saveState(SettingsGroupRW& group);

    QByteArray idString;
    QPointer<QWidget> widget;
    QPointer<QMenu> menu;
    QIcon icon;
    QPointer<QAction> action;
    QPointer<DockPanelGroup> group;
    bool visible = true;
    fDockArea allowedAreas = kAllDockAreas;
    bool pinned = false;
    std::optional<QSize> savedSize;

    // The tab text: the action's text, empty without an action.
    QString text() const;

signals:
    void hidden_by_close();

public slots:
    void show();
    void hide();
    void hide_by_close();
    void setVisible(bool visible);
    void setPinned(bool pinned);
};

} // namespace Ilvex::GUI
