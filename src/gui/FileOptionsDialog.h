#pragma once

// The base of the program's option dialogs: a dialog without a window-manager
// frame that paints its own rounded body with a title band (product icon,
// window title, close and maximize buttons), can be moved by dragging wherever
// no child takes the mouse, and resized by dragging its edges and corners. A
// window mask rounds the corners off. Derived dialogs put their form below
// the band and make room for it with addTitleMargin().

#include <QDialog>
#include <QIcon>
#include <QPoint>
#include <QRect>

class QLayout;
class QToolButton;

namespace Ilvex::GUI {

class FileOptionsDialog : public QDialog {
    Q_OBJECT

public:
    // The option bits of the constructor.
    enum Option : int {
        Movable = 0x01,        // a left press outside the resize zones moves the dialog
        Resizable = 0x02,      // edges and corners resize it
        TitleIcon = 0x04,      // the product icon at the left of the band
        TitleText = 0x08,      // the window title in the band
        CloseButton = 0x10,    // a close button at the right of the band
        TitleMargin = 0x20,    // draws nothing; asks addTitleMargin() for room
        MaximizeButton = 0x40, // a maximize button left of the close button
    };
    // What the option dialogs of the product pass: movable, icon, title, close.
    static constexpr int DefaultOptions = Movable | TitleIcon | TitleText | CloseButton;

    // The resize zones under the pointer.
    enum Zone : int { NoZone, Left, Top, Right, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

    // A parent keeps the dialog a window of its own; its automatic
    // background filling is switched off.
    explicit FileOptionsDialog(QWidget* parent = nullptr, int options = DefaultOptions);
    ~FileOptionsDialog() override;

    // Adds 27 pixels to the layout's top margin when the bits ask for anything
    // in the title band (0x04, 0x08, 0x10, 0x20 or 0x40); a null layout or
    // other bits are left alone. The interface scaling scales the margin later.
    static void addTitleMargin(QLayout* layout, int options);

    int options() const { return options_; }
    // Null unless the matching option was given.
    QToolButton* closeButton() const { return closeButton_; }
    QToolButton* maximizeButton() const { return maximizeButton_; }
    // The product icon of the band; null without TitleIcon.
    const QIcon& titleIcon() const { return titleIcon_; }
    // Whether maximizeWindow() last filled the screen.
    bool isFilled() const { return maximized_; }
    // The zone the last hit test found; whether a resize drag is running.
    int resizeZone() const { return resizeZone_; }
    bool isResizing() const { return resizing_; }

public slots:
    // Fills the primary screen's available area, or goes back to the
    // position and size the dialog had before.
    void maximizeWindow();
    void closeWindow();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Finds the resize zone under a local position and shows its cursor;
    // always NoZone (and the arrow) for a dialog that is not resizable.
    bool hitTest(const QPoint& pos);
    void resizeStep(const QPoint& globalPos);
    void updateMask();
    void placeTitleButtons();

    int dragX_ = 0;
    int dragY_ = 0;
    QToolButton* maximizeButton_ = nullptr;
    QToolButton* closeButton_ = nullptr;
    QIcon titleIcon_;
    bool maximized_ = false;
    QRect savedSize_;
    QPoint savedPosition_;
    int resizeZone_ = NoZone;
    bool resizing_ = false;
    QPoint lastGlobalPos_;
    int options_ = 0;
};

} // namespace Ilvex::GUI
