#pragma once

// A frameless tool window that pops up beside the control that opened it and
// closes by itself as soon as the user turns to another window. It ends like
// a small dialog: Escape rejects it, Return (or the keypad's Enter) accepts
// it, and losing the activation accepts it.
//
// Panels shown inside a popup switch parts of the closing off while they run
// a file dialog or an eyedropper, through dynamic properties of the popup:
// - "IgnoreAll" (any valid value): the popup never closes on deactivation;
// - "IgnoreWidget" (a QWidget* in a QVariant): activating that widget, or
//   losing the activation while the pointer is over it, re-activates the
//   popup instead of closing it.

#include <QPoint>
#include <QRect>
#include <QWidget>

namespace Ilvex::GUI {

class PopupDialog : public QWidget {
    Q_OBJECT

public:
    // A movable popup follows the pointer while the left button is held.
    explicit PopupDialog(QWidget* parent = nullptr, bool movable = false);
    ~PopupDialog() override;

    // The code given to the last done().
    int result() const { return result_; }
    // Set by done(), cleared when the popup is shown again.
    bool isClosed() const { return closed_; }
    bool isKeyboardIgnored() const { return keyboardIgnored_; }
    bool isMovable() const { return movable_; }

    // A draggable popup can be dragged by any point with the left button.
    void setDraggable(bool on) { draggable_ = on; }
    bool isDraggable() const { return draggable_; }

    // Ends the popup with result r: hides it (deleting it later when it has
    // Qt::WA_DeleteOnClose, without a close event), then emits finished(r),
    // followed by rejected() for 0 or accepted() for 1.
    virtual void done(int r);
    virtual void accept();
    virtual void reject();

    // Moves `widget` to the global point, shows, raises and activates it.
    static void popupAt(QWidget* widget, const QPoint& globalPos);
    // The geometry at which `widget`, wanted with its top-left corner at the
    // global point, fits 2 pixels inside the available area of the screen
    // holding the point. An invalid rectangle for a null widget.
    static QRect fitOnScreen(const QPoint& globalPos, const QWidget* widget);

signals:
    void finished(int r);
    void accepted();
    void rejected();
    void leave();

public slots:
    void Activate();
    void SetIgnoreKeyboard();
    void SetEnabledKeyboard();

protected slots:
    // Closes the popup (and the popups it was opened from) when the
    // activation went to a window that is neither the popup, one of its
    // child windows nor its ignored widget.
    void TryDeactivate();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);
    bool keepsActivation(QWidget* active) const;

    int result_ = 0;
    bool closed_ = false;
    bool keyboardIgnored_ = false;
    bool draggable_ = false;
    bool dragging_ = false;
    QPoint lastGlobal_;
    QPoint pressPos_;
    bool movable_ = false;
};

} // namespace Ilvex::GUI
