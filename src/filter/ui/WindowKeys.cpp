#include "filter/ui/WindowKeys.h"

#include "filter/ui/Hotkeys.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <cstring>

namespace Ilvex {

namespace {

// The hot keys whose keys a field leaves to the window.
constexpr const char* kWindowItems[] = {"Undo", "Redo", "Zoom In", "Zoom Out"};

bool isReturnKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

bool matches(const QKeySequence& sequence, int combination)
{
    return sequence.count() == 1 && sequence[0] == combination;
}

bool matchesAny(const QKeyEvent& key, const QList<QKeySequence>& sequences)
{
    const int code = key.key();
    const int modifiers = int(key.modifiers() & ~Qt::KeypadModifier);
    for (const QKeySequence& sequence : sequences) {
        if (matches(sequence, code | modifiers))
            return true;
        // A symbol typed with Shift ("+", "_") is bound without it.
        if ((modifiers & Qt::SHIFT) && code < 0x80 && !QChar(code).isLetterOrNumber() &&
            matches(sequence, code | (modifiers & ~int(Qt::SHIFT))))
            return true;
    }
    return false;
}

// The combo box whose list the widget is (its pop-up), else null.
QComboBox* comboOfList(QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && widget->isWindow() ? qobject_cast<QComboBox*>(widget->parentWidget()) : nullptr;
}

} // namespace

WindowKeys::WindowKeys(QWidget* window, QWidget* view) : QObject(window), window_(window), view_(view)
{
    QCoreApplication::instance()->installEventFilter(this);
}

WindowKeys::~WindowKeys()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void WindowKeys::focusView()
{
    if (view_ && view_->isVisible() && view_->isEnabled())
        view_->setFocus(Qt::OtherFocusReason);
}

QWidget* WindowKeys::fieldOf(QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (qobject_cast<QLineEdit*>(widget) && widget->parentWidget() && !widget->isWindow())
        if (QWidget* owner = fieldOf(widget->parentWidget()))
            return owner;
    if (qobject_cast<QAbstractSpinBox*>(widget))
        return widget;
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable())
        return widget;
    return nullptr;
}

bool WindowKeys::isWindowKey(const QKeyEvent& key, const QWidget* field)
{
    // The sign of a negative number is typed, not taken for zooming out.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (key.key() == Qt::Key_Minus && modifiers == Qt::NoModifier && qobject_cast<const QAbstractSpinBox*>(field) &&
        field->property("minimum").toDouble() < 0)
        return false;

    QList<QKeySequence> keys{QKeySequence(int(Qt::CTRL) | int(Qt::Key_Z)), QKeySequence(int(Qt::CTRL) | int(Qt::Key_Y)),
                             QKeySequence(int(Qt::CTRL) | int(Qt::SHIFT) | int(Qt::Key_Z))};
    keys << QKeySequence::keyBindings(QKeySequence::Undo) << QKeySequence::keyBindings(QKeySequence::Redo);
    for (const HotkeyItem& item : hotkeyItems)
        for (const char* name : kWindowItems)
            if (item.name && std::strcmp(item.name, name) == 0)
                keys << item.keys;
    return matchesAny(key, keys);
}

bool WindowKeys::holdsFocus(const QWidget* widget) const
{
    const QWidget* focus = window_ ? window_->focusWidget() : nullptr;
    return widget && focus && (focus == widget || widget->isAncestorOf(focus));
}

QWidget* WindowKeys::windowField(QObject* watched) const
{
    QWidget* field = fieldOf(watched);
    return field && window_ && field->window() == window_ ? field : nullptr;
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
        listClosed_ = nullptr;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        QWidget* field = windowField(watched);
        if (!field)
            break;
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (isReturnKey(key)) {
            // The field takes Return itself, before any Return shortcut.
            event->accept();
            return true;
        }
        if (isWindowKey(key, field)) {
            // Not overridden: the window's shortcuts get the key.
            event->ignore();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (QWidget* field = windowField(watched)) {
            if (isReturnKey(key)) {
                // The field interprets its text first; then the view takes
                // the focus.
                QTimer::singleShot(0, this, [this, done = QPointer<QWidget>(field)] {
                    if (holdsFocus(done))
                        focusView();
                });
                break;
            }
            if (isWindowKey(key, field)) {
                // No shortcut of the window took the key; the field's text
                // must not take it either.
                event->accept();
                return true;
            }
            break;
        }
        // Keys go to the focus widget first: a Return that reaches one of
        // the focused field's ancestors is one the field left unaccepted.
        // It travels no further.
        if (isReturnKey(key) && watched->isWidgetType() && window_) {
            QWidget* focus = windowField(window_->focusWidget());
            if (focus && static_cast<QWidget*>(watched)->isAncestorOf(focus)) {
                event->accept();
                return true;
            }
        }
        break;
    }
    case QEvent::Show:
        // The list of a combo box opens: what it picks is followed.
        if (QComboBox* combo = comboOfList(watched); combo && window_ && combo->window() == window_)
            connect(combo, qOverload<int>(&QComboBox::activated), this, &WindowKeys::pickedFromList,
                    Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        break;
    case QEvent::Hide:
        // A list that closes has picked, or is dismissed; only a pick that
        // follows counts.
        if (QComboBox* combo = comboOfList(watched); combo && window_ && combo->window() == window_)
            listClosed_ = combo;
        break;
    default:
        break;
    }
    return false;
}

void WindowKeys::pickedFromList()
{
    auto* combo = qobject_cast<QComboBox*>(sender());
    const bool fromList = combo && combo == listClosed_;
    listClosed_ = nullptr;
    if (!fromList)
        return;
    // The list's window may still be the active one: the main window's own
    // focus widget is the one it gives the focus back to.
    if (holdsFocus(combo))
        focusView();
}

} // namespace Ilvex
