// Fuzz target: the main window's user settings read from the settings file,
// the tool slots of both tool tables and the hot keys.
//
// The input is loaded as a settings file. Every slot of both tables is read
// from its group "Mode<t>/Tool<s>" over the built-in parameters of its mode,
// the way the window restores its tables: the parameters must keep their
// keys and their types, the size limit must stay the built-in one, reals
// must stay finite, an integer must take the stored number (rounded) and
// never a value cut down to the integer range, a parameter the group does
// not hold must keep its value, and reading the group a second time must
// change nothing. Then the window's hot-key table is loaded from the group
// "Hotkeys": it must keep its items, no item may get an empty key, an item
// without stored keys ("key<i>", "keys") keeps its defaults, and loading
// again changes nothing.

#include "../FuzzQuiet.h"
#include "filter/ui/Hotkeys.h"
#include "filter/ui/PluginUI.h"
#include "filter/ui/ToolTables.h"

#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"
#include "kernel/SettingsXML.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

using namespace Ilvex;

namespace {

using FuzzSupport::QuietHandler;

const QString& InputPath()
{
    static const QString path = [] {
        qInstallMessageHandler(QuietHandler);
        return QDir::tempPath() + QStringLiteral("/ilvex-fuzz-window-%1.xml").arg(::getpid());
    }();
    // Registered after the path is built, so it runs before the path is
    // destroyed at exit.
    static const bool cleanup = (std::atexit([] { QFile::remove(InputPath()); }), true);
    (void)cleanup;
    return path;
}

[[noreturn]] void Fail(const char* what, const QString& key = QString())
{
    if (key.isEmpty())
        std::fprintf(stderr, "%s\n", what);
    else
        std::fprintf(stderr, "%s: %s\n", what, qUtf8Printable(key));
    std::abort();
}

// The modes of the slots of both tables, in slot order (20 and 21 are the
// hand and zoom tools, which have no parameters).
constexpr int kTable1Modes[] = {3, 1, 2, 4, 20, 21};
constexpr int kTable2Modes[] = {5, 6, 7, 8, 9, 20, 21, 14, 15, 16, 17, 10};

void CheckSlot(const SettingsGroupRO& root, int table, int slot, int mode)
{
    const ToolParameters defaults = PluginUI::DefaultParameters(mode);
    const bool readParameters = !defaults.isEmpty();
    const bool withAction = mode >= 14 && mode <= 17;
    const SettingsGroupRO group(root, QStringLiteral("Mode%1/Tool%2").arg(table).arg(slot));

    ToolParameters params = defaults;
    const StoredSlot stored = ReadToolSlot(params, readParameters, withAction, group);
    if (!withAction && stored.isDefault)
        Fail("a slot without an action read \"default\"");

    if (params.keys() != defaults.keys())
        Fail("the parameter keys changed");
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        const QString& key = it.key();
        const QVariant& read = params.value(key);
        if (read.userType() != it.value().userType())
            Fail("a parameter changed its type", key);
        if (key == QLatin1String("maxSize") && read != it.value())
            Fail("the size limit was taken from the settings");
        if (!group.contains(key) && read != it.value())
            Fail("a parameter the group does not hold changed", key);
        if (read.userType() == QMetaType::Double && !std::isfinite(read.toDouble()))
            Fail("a real parameter is not finite", key);
        if (read.userType() == QMetaType::Int && read != it.value()) {
            // A stored number becomes the integer nearest to it; one outside
            // the integer range is no integer at all.
            bool isNumber = false;
            const double number = group.value(key).toDouble(&isNumber);
            if (isNumber && !(std::fabs(number - read.toDouble()) <= 0.5))
                Fail("an integer parameter is not the stored number", key);
        }
    }

    ToolParameters again = params;
    const StoredSlot storedAgain = ReadToolSlot(again, readParameters, withAction, group);
    if (again != params)
        Fail("reading a slot twice changes its parameters");
    if (storedAgain.active != stored.active || storedAgain.isDefault != stored.isDefault)
        Fail("reading a slot twice changes its flags");
}

void CheckTables(const SettingsGroupRO& root)
{
    int slot = 0;
    for (int mode : kTable1Modes)
        CheckSlot(root, 1, ++slot, mode);
    slot = 0;
    for (int mode : kTable2Modes)
        CheckSlot(root, 2, ++slot, mode);
}

void CheckHotkeys(const SettingsGroupRO& root)
{
    // The window's table without a window: null targets and receivers, and
    // the items made from the action set get no keys.
    registerMainWindowHotkeys(nullptr, nullptr);
    const std::size_t count = hotkeyItems.size();
    if (count != 29)
        Fail("the window's hot-key table does not have 29 items");

    const SettingsGroupRO group(root, QStringLiteral("Hotkeys"));
    loadHotkeys(group);
    if (hotkeyItems.size() != count)
        Fail("loading the hot keys changed the item count");

    std::vector<QList<QKeySequence>> loaded;
    for (const HotkeyItem& item : hotkeyItems) {
        for (const QKeySequence& key : item.keys)
            if (key.isEmpty())
                Fail("an item got an empty key", QString::fromUtf8(item.name));
        const SettingsGroupRO itemGroup(group, QStringLiteral("Context%1/%2").arg(item.context).arg(item.name));
        // Stored keys are the entries "key<i>" and "keys"; others (a later
        // version's "label") are none.
        bool storedKeys = false;
        for (const QString& child : itemGroup.childKeys())
            storedKeys = storedKeys || child == QLatin1String("keys") ||
                         (child.startsWith(QLatin1String("key")) && child.size() > 3 &&
                          QString::number(child.mid(3).toInt()) == child.mid(3));
        if (!storedKeys && item.keys != item.defaultKeys)
            Fail("an item without stored keys lost its defaults", QString::fromUtf8(item.name));
        loaded.push_back(item.keys);
    }

    loadHotkeys(group);
    std::size_t i = 0;
    for (const HotkeyItem& item : hotkeyItems)
        if (item.keys != loaded[i++])
            Fail("loading the hot keys twice changes them", QString::fromUtf8(item.name));
    clearHotkeys();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString& path = InputPath();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            Fail("cannot write the input file");
    }
    SettingsXML store(path, true);
    const SettingsGroupRO root(&store, QString());

    CheckTables(root);
    CheckHotkeys(root);
    return 0;
}
