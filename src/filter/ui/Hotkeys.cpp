/*
 * Keeps the hotkey table and carries its keys to Qt actions, tool tips and the settings. An item's
 * key list is the master copy: loading changes that list alone, and the actions follow when
 * installHotkeys or enableHotkeys next copies it to them. The order is therefore register, load,
 * install, then switch the context, with the tool tips refreshed once the keys are final. Two
 * independent means silence a key: switchHotkeysContext turns the action's enabled flag, while
 * enableHotkeys empties or refills its shortcuts, so neither undoes the other's work.
 */
#include "filter/ui/Hotkeys.h"

#include "kernel/ActionSet.h"
#include "kernel/IlvexApplication.h"

#include <QAction>
#include <QCoreApplication>
#include <QToolButton>
#include <QWidget>

#include <cstring>
#include <initializer_list>
#include <map>

namespace Ilvex {

// The items hold plain pointers to widgets and actions they do not own, so the table must be
// emptied before those objects are used again after their window has gone.
std::list<HotkeyItem> hotkeyItems;
std::map<int, QString> hotkeyGroupTitles;
int currentHotkeysContext = -1;

namespace {

const char kContext[] = "HotkeysUI";

QList<QKeySequence> keyList(std::initializer_list<int> combinations)
{
    QList<QKeySequence> list;
    for (int combination : combinations)
        list.append(QKeySequence(combination));
    return list;
}

int ctrl(Qt::Key key)
{
    return int(Qt::CTRL) | int(key);
}

// "Context-1/Undo": the item's subgroup below "Hotkeys".
QString itemGroupName(const HotkeyItem& item)
{
    // The context is part of the path, so two items of the same name in different contexts keep
    // separate keys. Changing a name or context here moves the item to another group, and the keys
    // a user stored under the old one are no longer found.
    return QStringLiteral("Context%1/%2").arg(item.context).arg(QString::fromUtf8(item.name));
}

// i of an item's entry "key<i>", -1 for any other entry.
int keyEntryIndex(const QString& child)
{
    if (!child.startsWith(QLatin1String("key")))
        return -1;
    bool ok = false;
    const int i = child.mid(3).toInt(&ok);
    // The number must read back as the same text, so that each index has one spelling: "key1"
    // gives 1, while "key01" and "keys" give -1. Without this, two entries could claim one index.
    return ok && i >= 0 && child.mid(3) == QString::number(i) ? i : -1;
}

// Qt reads an unknown key name as Qt::Key_unknown rather than as nothing;
// such a stored key did not parse.
QKeySequence parsedKey(const QString& text)
{
    const QKeySequence key = QKeySequence::fromString(text, QKeySequence::PortableText);
    // A sequence can hold several chords, and one unknown chord rejects the whole of it. The
    // modifier bits are masked off first, since Ctrl with an unknown key would not compare equal
    // to Qt::Key_unknown.
    for (int i = 0; i < key.count(); ++i)
        if ((key[uint(i)] & ~int(Qt::KeyboardModifierMask)) == Qt::Key_unknown)
            return QKeySequence();
    return key;
}

// Works on the shortcuts and not on the enabled flag, so an action without keys can still be
// triggered in other ways and keeps the state its context gave it.
void setActionKeys(QAction* action, bool enable, const QList<QKeySequence>& keys)
{
    action->setShortcuts(enable ? keys : QList<QKeySequence>());
}

} // namespace

// defaultKeys is copied from keys, which works because the class declares keys first and members
// are initialised in declaration order. The name is kept as a bare pointer, here and in the other
// constructors, so it must outlive the table; string literals do.
HotkeyItem::HotkeyItem(const char* name_, int group_, QObject* target_, QAction* action_, int context_)
    : action(action_),
      target(target_),
      name(name_),
      keys(action_ ? action_->shortcuts() : QList<QKeySequence>()),
      defaultKeys(keys),
      context(context_),
      group(group_)
{
}

HotkeyItem::HotkeyItem(const char* name_, int group_, QObject* target_, const QList<QKeySequence>& keys_,
                       int context_)
    : target(target_),
      name(name_),
      keys(keys_),
      defaultKeys(keys_),
      context(context_),
      group(group_)
{
}

HotkeyItem::HotkeyItem(const char* name_, int group_, QObject* target_, const QList<QKeySequence>& keys_,
                       QObject* receiver_, const char* member_, int context_)
    : target(target_),
      name(name_),
      keys(keys_),
      defaultKeys(keys_),
      receiver(receiver_),
      member(member_),
      context(context_),
      group(group_)
{
}

// The box titles stay, as they point at nothing in a window and the next registration overwrites
// them.
void clearHotkeys()
{
    hotkeyItems.clear();
    currentHotkeysContext = -1;
}

void registerMainWindowHotkeys(QWidget* window, TActionSet* actions)
{
    clearHotkeys();

    // QT_TRANSLATE_NOOP only marks the text for the translation tools and yields it unchanged, so
    // what is stored is English and must be translated when shown. No item below uses box 4, and
    // it gets no title.
    hotkeyGroupTitles[1] = QString::fromLatin1(QT_TRANSLATE_NOOP("HotkeysUI", "Control Panel"));
    hotkeyGroupTitles[2] = QString::fromLatin1(QT_TRANSLATE_NOOP("HotkeysUI", "Other Tools"));
    hotkeyGroupTitles[3] = QString::fromLatin1(QT_TRANSLATE_NOOP("HotkeysUI", "Commands"));
    hotkeyGroupTitles[5] = QString::fromLatin1(QT_TRANSLATE_NOOP("HotkeysUI", "Manual Mode"));

    // Searches the window's whole child tree. The object names must match those given to the
    // buttons; a mismatch shows up only as a null target at run time.
    auto button = [window](const char* objectName) -> QObject* {
        return window ? window->findChild<QToolButton*>(QLatin1String(objectName)) : nullptr;
    };
    auto add = [](HotkeyItem item) { hotkeyItems.push_back(std::move(item)); };
    // A typed empty list selects the key-list constructor. Such an item starts without keys but
    // can still be given some by loadHotkeys.
    const QList<QKeySequence> none;
    QAction* apply = actions ? actions->applyAction() : nullptr;
    QAction* help = actions ? actions->helpAction() : nullptr;
    QAction* preferences = actions ? actions->preferencesAction() : nullptr;

    // The QAction* argument selects the constructor that takes its keys from the action. When that
    // pointer is null the item starts without keys, and installHotkeys makes an action that clicks
    // the button instead.
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Apply Image"), 1, button("btnOK"), apply, -1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Open Project"), 1, button("btnIlvexLoad"), none, -1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Save Project"), 1, button("btnIlvexSave"), none, -1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Undo"), 1, button("btnUndo"), keyList({ctrl(Qt::Key_Z)}), -1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Redo"), 1, button("btnRedo"), keyList({ctrl(Qt::Key_Y)}), -1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Help"), 1, button("btnHelp"), help, -1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Preferences"), 1, button("btnOption"), preferences, -1});

    add({QT_TRANSLATE_NOOP("HotkeysUI", "Hand Tool"), 2, button("btnHandTool"), keyList({Qt::Key_H}), -1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Zoom Tool"), 2, button("btnZoomTool"), keyList({Qt::Key_Z}), -1});

    // The slots are named as strings and looked up when installHotkeys connects them, so renaming
    // a slot in the window is not caught by the compiler. The equals key is listed beside plus
    // because many keyboards have both on one key, with plus needing Shift.
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Zoom In"), 3, nullptr,
         keyList({Qt::Key_Plus, ctrl(Qt::Key_Plus), Qt::Key_Equal, ctrl(Qt::Key_Equal)}), window, SLOT(zoomIn()), -1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Zoom Out"), 3, nullptr,
         keyList({Qt::Key_Minus, ctrl(Qt::Key_Minus), Qt::Key_Underscore, ctrl(Qt::Key_Underscore)}), window,
         SLOT(zoomOut()), -1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Brush Size Decrement"), 3, nullptr, keyList({Qt::Key_BracketLeft}), window,
         SLOT(hotBrushDec()), -1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Brush Size Increment"), 3, nullptr, keyList({Qt::Key_BracketRight}), window,
         SLOT(hotBrushInc()), -1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Clear select"), 3, nullptr, keyList({Qt::Key_Delete}), window,
         SLOT(delInnerSelect()), -1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Clear out of select"), 3, nullptr, keyList({ctrl(Qt::Key_Delete)}), window,
         SLOT(delOuterSelect()), -1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Deselect"), 3, nullptr, keyList({ctrl(Qt::Key_D)}), window, SLOT(DeSelect()),
         -1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "All select"), 3, nullptr, keyList({ctrl(Qt::Key_A)}), window,
         SLOT(AllSelect()), -1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Inverse select"), 3, nullptr, keyList({ctrl(Qt::Key_I)}), window,
         SLOT(InverseSelect()), -1});

    // These keys are live together with those of context -1, so they must differ from them: Qt
    // triggers neither of two enabled actions that share a key in the same window. Plain A here
    // and Ctrl+A for "All select" do not collide.
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Object Selection"), 5, button("btnObjSelect"), keyList({Qt::Key_A}), 1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Quick Selection"), 5, button("btnQuickBrush"), keyList({Qt::Key_Q}), 1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Next Selection Tool"), 5, nullptr, keyList({Qt::Key_V}), window,
         SLOT(RotateSelectTool()), 1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Magic Brush"), 5, button("btnMagicBrush"), keyList({Qt::Key_W}), 1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Restore Brush"), 5, button("btnRestoreBrush"), keyList({Qt::Key_R}), 1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Erase Brush"), 5, button("btnEraseBrush"), keyList({Qt::Key_E}), 1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Blur Brush"), 5, button("btnBlurBrush"), keyList({Qt::Key_B}), 1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Desaturate Brush"), 5, button("btnDesatBrush"), keyList({Qt::Key_G}), 1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Keep Eyedropper"), 5, button("btnEyeKeep"), keyList({Qt::Key_K}), 1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Drop Eyedropper"), 5, button("btnEyeDrop"), keyList({Qt::Key_D}), 1});
    add({QT_TRANSLATE_NOOP("HotkeysUI", "Switch Eyedropper"), 5, nullptr, keyList({Qt::Key_I}), window,
         SLOT(RotateDrops()), 1});
}

void installHotkeys(QWidget* window)
{
    for (HotkeyItem& item : hotkeyItems) {
        auto* targetAction = qobject_cast<QAction*>(item.target);
        auto* targetButton = qobject_cast<QToolButton*>(item.target);

        // The target's own shortcut is cleared first, since the same key on both button and action
        // would be ambiguous. The order also matters when target and action are the same object:
        // clearing afterwards would wipe the keys just set.
        if (item.action) {
            if (targetButton)
                targetButton->setShortcut(QKeySequence());
            else if (targetAction)
                targetAction->setShortcuts(QList<QKeySequence>());
            item.action->setShortcuts(item.keys);
            window->addAction(item.action);
            continue;
        }

        if (targetAction) {
            targetAction->setShortcut(QKeySequence());
            // An action target without a slot carries the keys itself and item.action stays null,
            // which is why enableHotkeys has a branch for the target.
            if (!item.receiver || !item.member) {
                targetAction->setShortcuts(item.keys);
                window->addAction(targetAction);
                continue;
            }
        } else if (targetButton) {
            // The window's action presses the button, so that the key works
            // wherever the focus is inside the window.
            targetButton->setShortcut(QKeySequence());
            // Filled in only when the item brought no slot of its own, so a button item registered
            // with a slot keeps calling that slot.
            if (!item.receiver && !item.member) {
                item.receiver = targetButton;
                item.member = SLOT(click());
            }
        }

        // The window is the parent and deletes the action with itself; the pointer kept in the
        // item is not an owning one.
        auto* action = new QAction(window);
        item.action = action;
        if (item.receiver && item.member)
            QObject::connect(action, SIGNAL(triggered()), item.receiver, item.member);
        action->setShortcuts(item.keys);
        window->addAction(action);
    }
}

void switchHotkeysContext(int ctx)
{
    qDebug("switchHotkeysContext( ctx = %d )\n", ctx);
    currentHotkeysContext = ctx;
    // Disabling the other contexts' actions lets the same key serve different commands in
    // different modes. After a switch to 1 the Q of "Quick Selection" works; after a switch to 0
    // it is dead, while Ctrl+Z stays as it was.
    for (const HotkeyItem& item : hotkeyItems)
        if (item.action && item.context != -1)
            item.action->setEnabled(item.context == ctx);
}

void enableHotkeys(bool enable, const QStringList& except)
{
    if (currentHotkeysContext < 0)
        return;
    for (const HotkeyItem& item : hotkeyItems) {
        if (item.context != -1 && item.context != currentHotkeysContext)
            continue;
        // Skipped in both directions: an excepted item keeps whatever keys its action has at the
        // moment. The names are compared untranslated.
        if (except.contains(QString::fromUtf8(item.name), Qt::CaseSensitive))
            continue;
        if (item.action)
            setActionKeys(item.action, enable, item.keys);
        else if (auto* targetAction = qobject_cast<QAction*>(item.target))
            setActionKeys(targetAction, enable, item.keys);
    }
}

// An item made from a key list has no action until installHotkeys has run, so an earlier look-up
// returns null even though the name exists.
QAction* findHotkeyAction(const char* name)
{
    for (const HotkeyItem& item : hotkeyItems)
        if (name && item.name && std::strcmp(item.name, name) == 0)
            return item.action;
    return nullptr;
}

QString hotkeyToolTip(const QString& text, const QList<QKeySequence>& keys)
{
    QString result = text;
    const int open = result.lastIndexOf(QLatin1String(" ("));
    if (open > 0) {
        // A short bracketed tail, or one holding a "+", is an earlier key
        // suffix; a longer plain one ("(recent files)") belongs to the text.
        const int close = result.lastIndexOf(QLatin1Char(')'));
        const int plus = result.lastIndexOf(QLatin1Char('+'));
        // The distance counts the space and the bracket, so up to four characters inside are taken
        // as a key. "Hand Tool (H)" gives 3 and is cut; "Undo (Ctrl+Z)" gives 8 but holds a plus,
        // so it is cut too; "(recent files)" gives 14 without a plus and stays.
        if (open < close && (close - open < 7 || (open < plus && plus < close)))
            result.truncate(open);
    }
    if (keys.isEmpty())
        return result;
    return result + QLatin1String(" (") + keys.first().toString(QKeySequence::NativeText) + QLatin1Char(')');
}

void retranslateHotkeys()
{
    for (const HotkeyItem& item : hotkeyItems) {
        if (auto* button = qobject_cast<QToolButton*>(item.target)) {
            // The tip is built from the one now on the button, whose old suffix is removed first,
            // so repeated calls do not pile up suffixes.
            const QString tip = hotkeyToolTip(button->toolTip(), item.keys);
            button->setToolTip(tip);
            if (item.action) {
                item.action->setToolTip(tip);
                item.action->setStatusTip(button->statusTip());
            }
        } else if (auto* targetAction = qobject_cast<QAction*>(item.target)) {
            targetAction->setToolTip(hotkeyToolTip(targetAction->text(), item.keys));
        } else if (!item.target && item.action) {
            item.action->setText(QCoreApplication::translate(kContext, item.name));
        }
    }
}

void saveHotkeys()
{
    IlvexApplication* app = IlvexApplication::instance();
    if (!app)
        return;
    SettingsGroupRW group = app->settingsGroup(QStringLiteral("Hotkeys"));
    for (const HotkeyItem& item : hotkeyItems) {
        // Only this item's key entries are replaced: items and entries that
        // a later version wrote stay for it.
        SettingsGroupRW itemGroup(group, itemGroupName(item));
        // Clearing first matters when the list has shrunk: going from four keys to two would
        // otherwise leave key2 and key3 behind, and the next load would bring them back. An old
        // "keys" entry goes as well.
        for (const QString& child : itemGroup.childKeys())
            if (child == QLatin1String("keys") || keyEntryIndex(child) >= 0)
                itemGroup.remove(child);
        if (item.keys.isEmpty()) {
            // An item whose keys were all taken away must not get its
            // defaults back on the next load.
            itemGroup.setValue(QStringLiteral("keys"), QStringLiteral("no"));
            continue;
        }
        // The portable form does not depend on the language or platform, and parsedKey reads the
        // same form back.
        for (int i = 0; i < item.keys.size(); ++i)
            itemGroup.setValue(QStringLiteral("key%1").arg(i), item.keys.at(i).toString(QKeySequence::PortableText));
    }
}

void loadHotkeys()
{
    IlvexApplication* app = IlvexApplication::instance();
    if (!app)
        return;
    loadHotkeys(app->settingsGroup(QStringLiteral("Hotkeys")));
}

// Changes the items' lists and not the actions, so call it before installHotkeys, or install again
// afterwards.
void loadHotkeys(const SettingsGroupRO& group)
{
    if (group.childGroups().isEmpty())
        return;
    for (HotkeyItem& item : hotkeyItems) {
        const SettingsGroupRO itemGroup(group, itemGroupName(item));
        // The entries "key<i>" in the order of i; "keys" = "no" takes every
        // key away; keys a later version may add ("label") are not read.
        std::map<int, QString> stored;
        bool none = false;
        for (const QString& child : itemGroup.childKeys()) {
            if (child == QLatin1String("keys")) {
                none = itemGroup.value(child).toString() == QLatin1String("no");
                continue;
            }
            // The map sorts by number, so key10 comes after key2, which an order by text would
            // reverse. The order counts because the first key is the one shown in tool tips.
            if (const int i = keyEntryIndex(child); i >= 0)
                stored.emplace(i, child);
        }
        // Nothing usable was stored for this item, so it keeps the keys it has.
        if (stored.empty() && !none)
            continue;
        // From here the stored entries replace the list completely. Entries that do not parse are
        // dropped, so an item can end up without keys; if "no" stands beside key entries, the key
        // entries win.
        item.keys.clear();
        for (const auto& [i, child] : stored) {
            const QKeySequence key = parsedKey(itemGroup.value(child).toString());
            if (!key.isEmpty())
                item.keys.append(key);
        }
    }
}

} // namespace Ilvex
