#pragma once

// The program's tool bar: a row or column of tool buttons for actions that
// lies in a line dock and can be torn out by its handle into a floating dock.
// Its layout places buttons, separators, spacers and the widgets of widget
// actions one after the other along the palette's orientation; an action
// made invisible leaves no gap.

#include "gui/docking/BaseDock.h"

#include <QByteArray>
#include <QFrame>
#include <QLayout>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QToolButton>
#include <QWidget>
#include <QWidgetItem>

#include <optional>

class QAction;
class QMenu;

namespace Ilvex::GUI {

class ToolPalette;
class ToolPaletteStyleOption;

// A line in a palette between groups of buttons: a vertical line in a
// horizontal palette, a horizontal one in a vertical palette.
class ToolPaletteSeparator : public QFrame {
    Q_OBJECT

public:
    explicit ToolPaletteSeparator(Qt::Orientation orientation, QWidget* parent = nullptr);
    Qt::Orientation orientation() const { return orientation_; }

public slots:
    void setOrientation(Qt::Orientation orientation);

private:
    Qt::Orientation orientation_ = Qt::Horizontal;
};

// Empty room that takes the palette's spare length.
class ToolPaletteSpacer : public QWidget {
    Q_OBJECT

public:
    explicit ToolPaletteSpacer(Qt::Orientation orientation, QWidget* parent = nullptr);
    Qt::Orientation orientation() const { return orientation_; }

public slots:
    void setOrientation(Qt::Orientation orientation);

private:
    Qt::Orientation orientation_ = Qt::Horizontal;
};

// The button of one action. An action with a menu pops it up beside the
// button, on the side where the screen has room.
class ToolPaletteButton : public QToolButton {
    Q_OBJECT

public:
    explicit ToolPaletteButton(QWidget* parent = nullptr);

    // Where the menu goes for a menu of the given size: the global top-left
    // corner of the popup.
    QPoint menuPosition(const QSize& menuSize) const;

public slots:
    void showMenu();
    void onButtonPressed();
    void onMenuTriggered(QAction* action);
    void onUpdateButtonDown();
    // Follows the menu of the new default action instead of the old one's.
    virtual void setDefaultAction(QAction* action);

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void popupMenu();
    QMenu* actionMenu() const;

    int popupTimer_ = 0;
};

// A layout item of a palette: the widget of one action. It is empty while the
// action is missing or invisible.
class ToolPaletteItem : public QWidgetItem {
public:
    ToolPaletteItem(QWidget* widget, QAction* action);
    bool isEmpty() const override;

    QAction* action = nullptr;
    // The widget while it lives: a widget destroyed from outside leaves the
    // layout with the toolkit's child-removed notice, by then half gone.
    QPointer<QWidget> guard;
};

// A button; the button is deleted later with the item.
class ToolPaletteButtonItem : public ToolPaletteItem {
public:
    ToolPaletteButtonItem(ToolPaletteButton* button, QAction* action);
    ~ToolPaletteButtonItem() override;
};

// The widget of a widget action; it goes back to its action with the item.
class ToolPaletteWidgetItem : public ToolPaletteItem {
public:
    ToolPaletteWidgetItem(QWidget* widget, QAction* action);
    ~ToolPaletteWidgetItem() override;

    // Hands the widget back to its widget action.
    void releaseWidget();
};

// A separator, as thick as the style's separator extent along the palette
// and stretching across it; deleted with the item.
class ToolPaletteSeparatorItem : public ToolPaletteItem {
public:
    ToolPaletteSeparatorItem(ToolPaletteSeparator* separator, QAction* action);
    ~ToolPaletteSeparatorItem() override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;

private:
    int extent() const;
    bool horizontal() const;
};

// A spacer; its action (made for it by the palette) is deleted later with
// the item.
class ToolPaletteSpacerItem : public ToolPaletteItem {
public:
    ToolPaletteSpacerItem(ToolPaletteSpacer* spacer, QAction* action);
    ~ToolPaletteSpacerItem() override;
};

// Places the palette's items in one line, after the drag handle when the
// palette can be torn out. Items enter through the palette's addAction,
// addSeparator, addWidget and addSpacer; addItem refuses.
class ToolPaletteLayout : public QLayout {
    Q_OBJECT

public:
    explicit ToolPaletteLayout(QWidget* parent = nullptr);
    ~ToolPaletteLayout() override;

    Qt::Orientation orientation() const { return orientation_; }
    // Invalidates when it changes; true then.
    bool setOrientation(Qt::Orientation orientation);
    bool isMovable() const { return movable_; }
    void setMovable(bool movable);
    QSize iconSize() const { return iconSize_; }
    void setIconSize(const QSize& size);

    // The room before the first item that the drag handle takes: the
    // handle extent and the spacing, or 0 while the palette cannot be
    // dragged.
    int handleSpace() const;

    // The global position of a press on the handle, until the palette is
    // torn out or the press ends.
    const std::optional<QPoint>& pressPos() const { return pressPos_; }
    void setPressPos(std::optional<QPoint> pos) { pressPos_ = pos; }

    // Puts an item before the item at index (-1 or beyond the end appends).
    void insertItem(int index, ToolPaletteItem* item);
    // The index of the item of an action, -1 when none.
    int indexOfAction(const QAction* action) const;

    // QLayout
    void invalidate() override;
    void addItem(QLayoutItem* item) override;
    Qt::Orientations expandingDirections() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    void setGeometry(const QRect& rect) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;

private:
    struct Record {
        QLayoutItem* item = nullptr;
        QSize hint;
        QSize max;
        QSize min;
        bool expands = false;
    };

    int along(const QSize& s) const { return orientation_ == Qt::Horizontal ? s.width() : s.height(); }
    int across(const QSize& s) const { return orientation_ == Qt::Horizontal ? s.height() : s.width(); }
    void ensureSizes() const;
    void updateSizes();

    QList<QLayoutItem*> items_;
    Qt::Orientation orientation_ = Qt::Horizontal;
    bool movable_ = true;
    bool dirty_ = true;
    QSize minimumSize_;
    QSize sizeHint_;
    QSize maximumSize_;
    QSize iconSize_;
    std::optional<QPoint> pressPos_;
    QList<Record> records_;
    // The summed hint length of the items with their spacings.
    int hintLength_ = 0;
};

class ToolPalette : public QWidget {
    Q_OBJECT

public:
    explicit ToolPalette(const QByteArray& idString = QByteArray(), QWidget* parent = nullptr);
    ~ToolPalette() override;

    QByteArray idString() const { return idString_; }
    void setIdString(const QByteArray& id) { idString_ = id; }

    fDockArea allowedAreas() const { return allowedAreas_; }
    void setAllowedAreas(fDockArea areas);
    bool isMovable() const;
    void setMovable(bool movable);
    Qt::Orientation orientation() const;
    QSize iconSize() const;
    Qt::ToolButtonStyle toolButtonStyle() const { return toolButtonStyle_; }
    // Checkable; mirrors whether the palette is shown.
    QAction* toggleViewAction() const { return toggleViewAction_; }
    ToolPaletteLayout* paletteLayout() const { return layout_; }

    // Each adds the action to the palette and the matching item to its
    // layout: a widget action its widget, a separator a separator, any
    // other action a button. Returns the action.
    QAction* addAction(QAction* action);
    QAction* addAction(const QString& text);
    QAction* addAction(const QIcon& icon, const QString& text);
    QAction* addSeparator();
    QAction* addWidget(QWidget* widget);
    QAction* addSpacer();

    // The widget that shows the action, null when none does.
    QWidget* widgetForAction(const QAction* action) const;
    void initStyleOption(ToolPaletteStyleOption* option) const;
    // Whether a global point lies on the drag handle.
    bool handleContains(const QPoint& globalPos) const;
    virtual void saveState(SettingsGroupRW& group);

signals:
    void actionTriggered(QAction* action);
    void orientationChanged(Qt::Orientation orientation);
    void allowedAreasChanged(Ilvex::GUI::fDockArea allowedAreas);
    void iconSizeChanged(const QSize& iconSize);
    void movableChanged(bool movable);
    void toolButtonStyleChanged(Qt::ToolButtonStyle toolButtonStyle);

public slots:
    void setVisible(bool visible) override;
    void setIconSize(const QSize& iconSize);
    void setToolButtonStyle(Qt::ToolButtonStyle toolButtonStyle);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void actionEvent(QActionEvent* event) override;

private:
    // Moves the palette out of its line dock into a new floating dock under
    // the pointer that takes over the press in progress.
    void tearOut(const QPoint& pointer, const QPoint& press);
    ToolPaletteItem* createItem(QAction* action);
    void applyStyle();

    QByteArray idString_;
    fDockArea allowedAreas_ = kAllDockAreas;
    QAction* toggleViewAction_ = nullptr;
    Qt::ToolButtonStyle toolButtonStyle_ = Qt::ToolButtonIconOnly;
    ToolPaletteLayout* layout_ = nullptr;
};

} // namespace Ilvex::GUI
