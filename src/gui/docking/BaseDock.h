#pragma once

// What every dock container stands on: the container base class, the record
// of a drop place, the process-wide registry that picks the drop target while
// a floating dock is dragged, the highlight of the drop zone, and the size
// record of one side of the main window.

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <memory>
#include <utility>

namespace Ilvex {
class SettingsGroupRW;
}

namespace Ilvex::GUI {

// Places a dock may go: 0x01 left, 0x02 right, 0x04 top, 0x08 bottom,
// 0x10 top-left corner, 0x20 top-right corner (0x3f all).
using fDockArea = int;
// Kinds of container: 0x01 a panel group, 0x02 a line of panel groups,
// 0x04 a line of tool palettes.
using fDockType = int;

inline constexpr fDockArea kAllDockAreas = 0x3f;
inline constexpr fDockType kDockTypeGroup = 0x01;
inline constexpr fDockType kDockTypeGroupLine = 0x02;
inline constexpr fDockType kDockTypePaletteLine = 0x04;

// One possible drop place; containers derive records that carry what they
// need to take the dock there.
class DockOptions {
public:
    explicit DockOptions(const QRect& r)
        : rect(r)
    {
    }
    virtual ~DockOptions();

    // The drop zone in the target container's coordinates.
    QRect rect;
};
// Null means no drop place.
using PDockOptions = std::shared_ptr<DockOptions>;

// A drop place on one dock area (a side or a corner) at an insert position
// (-1 where none applies).
class AreaDockOptions : public DockOptions {
public:
    AreaDockOptions(const QRect& zone, fDockArea a, int i)
        : DockOptions(zone)
        , area(a)
        , index(i)
    {
    }
    ~AreaDockOptions() override;

    fDockArea area;
    int index;
};

// The translucent highlight of a drop zone: a child of its container that
// never takes mouse input.
class Overlay : public QWidget {
public:
    explicit Overlay(QWidget* container);
    ~Overlay() override;

    // What to paint, in the overlay's own coordinates; the null rectangle
    // for nothing.
    QRect zone;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The base of every dock container. A container registers itself with the
// dock list when made and leaves it when destroyed.
class BaseDock : public QWidget {
    Q_OBJECT

public:
    explicit BaseDock(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~BaseDock() override;

    // Whether the container lies in one of the given places.
    virtual bool acceptsArea(fDockArea areas) const;
    // The kinds this container is.
    virtual fDockType dockType() const;
    // The drop place at a global position, or null. By default the whole
    // container while it is visible and the point lies on it.
    virtual PDockOptions dockOptionsAt(const QPoint& globalPos, fDockArea areas, QWidget* dragged);
    // Moves the content of the dragged floating dock into this container at
    // the place the options describe.
    virtual void takeDock(QWidget* dragged, PDockOptions options) = 0;
    // Writes the container's persistent state into an array of its own below
    // the group. Writes nothing by default.
    virtual void saveState(SettingsGroupRW& group);

    Overlay* overlay() const { return overlay_; }

protected:
    bool event(QEvent* event) override;

private:
    Overlay* overlay_;
};

// The one registry of dock containers.
class DockList : public QObject {
    Q_OBJECT

public:
    static DockList& instance();
    ~DockList() override;

    // The containers in search order (registration order; a container whose
    // window is activated moves to the end).
    const QList<BaseDock*>& docks() const { return docks_; }
    // The highlighted container and its drop place; null container when no
    // zone is shown.
    BaseDock* targetDock() const { return target_ ? target_->first : nullptr; }
    PDockOptions targetOptions() const { return target_ ? target_->second : nullptr; }

    // The search rank of a container: line and floating docks come first,
    // then panel groups, then anything else (the main window).
    static int priority(const BaseDock* dock);

    void add(BaseDock* dock);
    void remove(BaseDock* dock);
    void activated(BaseDock* dock);

public slots:
    // A dragged floating dock was released: the highlighted container takes
    // it; without one nothing happens.
    void comeToMe();
    // A floating dock is dragged: picks the container under the pointer that
    // can take it and shows its zone.
    void updateDockZone(const QPoint& cusorPos, Ilvex::GUI::fDockType dockType, Ilvex::GUI::fDockArea areas);

private:
    DockList() = default;
    void showZone();
    void hideZone();

    QList<BaseDock*> docks_;
    std::shared_ptr<std::pair<BaseDock*, PDockOptions>> target_;
};

// The size record of one side of the main window, in unscaled pixels; the
// line docks of that side read it scaled. Zero means no limit.
class DockSideData {
public:
    static std::shared_ptr<DockSideData> create();

    int scaledWidth() const;
    int scaledHeight() const;
    bool flag() const { return flag_; }

    int width = 0;
    int height = 0;

private:
    bool flag_ = false;
};
using PDockSideData = std::shared_ptr<DockSideData>;

// Whether docks and palettes may be dragged out and floated: always on.
bool dockingDragEnabled();
// For tests only: switches the permission above off (and on again), so that
// the program's behaviour without it can be checked.
void setDockingDragEnabledForTests(bool enabled);

// Makes the widget the receiver of the rest of the mouse press in progress:
// its moves and its release go to the widget as if the press had been on it.
void callButtonDown(QWidget* widget);

// The first window-like ancestor of a widget (itself included): a window,
// dialog, tool window or sub-window.
QWidget* dockWindowOf(QWidget* widget);

} // namespace Ilvex::GUI
