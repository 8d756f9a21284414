#pragma once

// Keeps the main window's own keys working wherever the keyboard focus is.
// A number field (a spin box) or the zoom field (an editable combo box)
// would take the history keys as the undo and redo of its text and type the
// zoom keys into itself; while one of them has the focus these keys go to
// the window's actions instead (or, when no action takes them, to nobody).
// Return in such a field confirms the typed value and nothing else (no
// panel's Return shortcut, no ancestor sees it), and the focus then goes
// back to the view, as it does after a value was picked from a combo box's
// list. One application event filter does this for every field of the
// window, including those of panels the window hosts later. GUI thread only.

#include <QObject>
#include <QPointer>

class QComboBox;
class QEvent;
class QKeyEvent;
class QWidget;

namespace Ilvex {

class WindowKeys : public QObject
{
    Q_OBJECT

public:
    // window: the main window whose fields are watched; view: the widget
    // that takes the focus back. Installs itself on the application.
    WindowKeys(QWidget* window, QWidget* view);
    ~WindowKeys() override;

    // The view takes the keyboard focus (when it can).
    void focusView();

    // The number or zoom field the object is or is part of (the field for
    // its line edit), else null.
    static QWidget* fieldOf(QObject* object);
    // The key is one the window keeps for itself while the field has the
    // focus: a key of the window's Undo, Redo, Zoom In and Zoom Out, or one
    // of Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z and the platform's undo and redo keys.
    // A plain minus stays typing in a field that takes negative numbers.
    static bool isWindowKey(const QKeyEvent& key, const QWidget* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A field of this window, for the receiver of a key event.
    QWidget* windowField(QObject* watched) const;
    // The window's focus widget is the widget or inside it.
    bool holdsFocus(const QWidget* widget) const;
    // A combo box's item was picked from its list.
    void pickedFromList();

    QPointer<QWidget> window_;
    QPointer<QWidget> view_;
    // The combo box whose list closed since the last key or button press.
    QPointer<QComboBox> listClosed_;
};

} // namespace Ilvex
