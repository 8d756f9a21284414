#pragma once

// What starts and ends picking with a view eyedropper, for every owner of
// one (the Levels, Curves and Exposure panels, the LUT editor): an owner's
// eyedropper button puts the tool into an image window, and the picking
// ends as the filter's eyedroppers end theirs:
// - after a pick (the release of the press that picked), unless the owner
//   keeps picking (SetKeepsPicking);
// - on a typed key other than a modifier; Escape is taken, so that it does
//   not also close the popup or dialog around the owner;
// - on a press anywhere but the picture and the owner's eyedropper buttons
//   (a press on the window beside the picture, or with another button, only
//   ends the picking);
// - when the window gets another tool, when another eyedropper starts (only
//   one picks at a time in the program), when the owner ends it (its panel
//   closes, it loses its image) or the session goes, when the window goes;
// - when the owner's window closes or hides by any means other than the
//   owner's own (Alt+F4, the window manager's close, a minimize): hiding the
//   picking button or the popup host ends it.
// At the end the button lets go and the window gets back the tool it had
// (or the owner's tool for afterwards), unless it has another one by then.
// GUI thread only.

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QVector>

class QEvent;
class QWidget;

namespace Ilvex::DataView {

class AbstractTool;
class EyeDropperTool;
class ImageWindow;

class EyeDropperSession : public QObject {
    Q_OBJECT

public:
    // The tool is not owned and outlives the session.
    explicit EyeDropperSession(EyeDropperTool* tool, QObject* parent = nullptr);
    ~EyeDropperSession() override;

    // The owner's eyedropper buttons: a press on one of them does not end
    // the picking (its click switches or ends it through Toggle).
    void AddButton(QAbstractButton* button);
    // The widget whose "IgnoreWidget" property names the window while
    // picking (a popup that must not close when the window is used).
    void SetPopupHost(QWidget* host) { popupHost_ = host; }
    // The tool the window gets at the end instead of the one it had.
    void SetToolAfter(AbstractTool* tool) { toolAfter_ = tool; }
    // Whether a pick leaves the picking on (false: the pick ends it).
    void SetKeepsPicking(bool keeps) { keepsPicking_ = keeps; }

    // A click on an eyedropper button: starts the picking with it, switches
    // to it from another button, or ends the picking when it is the one
    // picking. Without a window the button is let go and nothing starts.
    void Toggle(ImageWindow* window, QAbstractButton* button);
    // Starts (or switches to) the button; null button: picking without one.
    void Start(ImageWindow* window, QAbstractButton* button);
    // Ends the picking; nothing when it is not on.
    void Stop();

    bool IsActive() const { return active_; }
    // The button picking now, null while none.
    QAbstractButton* Button() const { return button_; }
    ImageWindow* Window() const { return window_; }
    // The tool the window had when the picking started.
    AbstractTool* ReplacedTool() const { return replaced_; }
    // The session picking now anywhere in the program, null while none.
    static EyeDropperSession* Current();

    // The two parts of the rule that every eyedropper of the program shares
    // (the filter's too, which keeps its own session): a press at the global
    // point lands on the picture of one of the window's viewports (not beside
    // it, nor on the divider); a key that is only a modifier (Shift, Control,
    // Alt, Meta, the lock keys) does not end the picking.
    static bool PressOnPicture(const ImageWindow* window, const QPoint& global);
    static bool IsModifierKey(int key);

signals:
    // The picking started (or switched to another button).
    void started(QAbstractButton* button);
    // The picking ended; button is the one that picked.
    void ended(QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether hiding the widget hides the owner: the button picking (or,
    // picking without one, the owner's buttons) or the popup host.
    bool hidesOwner(const QWidget* hidden) const;
    // true when the event ends the picking and is taken.
    bool judge(QWidget* widget, QEvent* event);
    // Ends; restore says whether the window gets its tool back.
    void end(bool restore);

    EyeDropperTool* tool_;
    QPointer<ImageWindow> window_;
    QPointer<QAbstractButton> button_;
    QPointer<QWidget> popupHost_;
    QVector<QPointer<QAbstractButton>> buttons_;
    AbstractTool* replaced_ = nullptr;
    AbstractTool* toolAfter_ = nullptr;
    bool keepsPicking_ = false;
    bool active_ = false;
    bool switching_ = false;
    bool ending_ = false;
};

} // namespace Ilvex::DataView
