#pragma once

// The main window's keyboard commands: one process-wide table of items, each
// naming a command, the widget or action it stands for, its current and
// default keys, the editor box that lists it and the marking mode (context)
// in which it is live. The window registers the table, loads the user's keys,
// installs them as window actions, switches the context with the marking mode
// and suspends most keys while a dialog is hosted inside it. Everything here
// runs on the GUI thread; the state is not guarded.

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

#include <list>
#include <map>

class QAction;
class QObject;
class QWidget;
class TActionSet;

namespace Ilvex {

class SettingsGroupRO;

struct HotkeyItem
{
    // From an existing action: its shortcuts at this moment are the keys and
    // the defaults; the action carries them once installed.
    HotkeyItem(const char* name, int group, QObject* target, QAction* action, int context);
    // From a key list: installHotkeys makes the action (clicking a tool
    // button target) or puts the keys on an action target.
    HotkeyItem(const char* name, int group, QObject* target, const QList<QKeySequence>& keys, int context);
    // From a key list and a slot (SLOT() form) that the made action calls.
    HotkeyItem(const char* name, int group, QObject* target, const QList<QKeySequence>& keys, QObject* receiver,
               const char* member, int context);

    QAction* action = nullptr;
    QObject* target = nullptr;
    // Untranslated (context "HotkeysUI"); also the settings and look-up key.
    const char* name = nullptr;
    QList<QKeySequence> keys;
    QList<QKeySequence> defaultKeys;
    QObject* receiver = nullptr;
    const char* member = nullptr;
    // -1 live in every mode, else only while the current context equals it.
    int context = -1;
    // The hot-key editor's box (1 to 5).
    int group = 0;
};

// The table of the current main window, in registration order.
extern std::list<HotkeyItem> hotkeyItems;
// The untranslated titles of the editor's boxes.
extern std::map<int, QString> hotkeyGroupTitles;
// The context last set by switchHotkeysContext; -1 until the first switch.
extern int currentHotkeysContext;

// Empties the table and forgets the context. The items point at the widgets
// and actions of one window: the window calls this when it goes, so that a
// later window of the same process starts from nothing.
void clearHotkeys();

// The window's table: the editor's box titles and the 29 default items,
// after emptying whatever an earlier window left. Targets are the window's
// tool buttons found by object name (null when missing); the slot items call
// the window's slots; the apply, help and preferences items take the set's
// actions (none when the set is null).
void registerMainWindowHotkeys(QWidget* window, TActionSet* actions);

// Makes every item's keys live on the window as window actions; tool buttons
// keep no shortcut of their own.
void installHotkeys(QWidget* window);

// Enables the actions of the items of context ctx and disables those of the
// other contexts; context -1 items are left alone.
void switchHotkeysContext(int ctx);

// Gives the items live in the current context (and context -1) their keys
// back, or takes them away, except the items named in `except`. Nothing
// before the first context switch.
void enableHotkeys(bool enable, const QStringList& except = QStringList());

// The action of the first item of that name; null when none.
QAction* findHotkeyAction(const char* name);

// The text without its key suffix (a short bracketed part, or one holding a
// "+", after the last " (") followed by the first key in native form.
QString hotkeyToolTip(const QString& text, const QList<QKeySequence>& keys);

// Tool tips with the current first keys, and the names of the slot actions
// in the current language.
void retranslateHotkeys();

// Every item's keys into the settings group "Hotkeys".
void saveHotkeys();
// The stored keys of the items; with nothing stored the defaults stay.
void loadHotkeys();
// The same from a given "Hotkeys" group.
void loadHotkeys(const SettingsGroupRO& group);

} // namespace Ilvex
