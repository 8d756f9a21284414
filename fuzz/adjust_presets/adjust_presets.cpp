// Fuzz target: preset files of the adjustment panels (".presets").
//
// The input is a preset file. For every collection kind of the program it is
// read as a built-in and as a user file, listed and imported (through the
// XML settings store), and the collection's invariants are checked:
//  - no preset without a name or equal to the defaults, never more than the
//    file limit, built-in names (and only those) with their leading ".";
//  - the names the import dialog would offer are neither empty nor
//    built-in names;
//  - an import leaves the built-in presets alone and adds at most one
//    preset per entry;
//  - what the collection saves into its user file, and what it exports,
//    reads back as the same user presets (where XML can carry the texts).

#include "../FuzzQuiet.h"
#include "../XmlText.h"
#include "document/adjust/presets/Presets.h"
#include "kernel/Locations.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"
#include "kernel/SettingsXML.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <unistd.h>

using namespace Ilvex;
using Document::Presets;

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "adjust_presets: %s\n", what);
    std::abort();
}

// A record of three parameters of different types, as the panels' records
// have; all zero or empty by default.
struct FuzzPreset : Presets::Preset {
    int value = 0;
    double amount = 0.0;
    QString label;

    void Save(SettingsGroupRW& group) const override
    {
        group.setValue(QStringLiteral("Value"), value);
        group.setValue(QStringLiteral("Amount"), amount);
        group.setValue(QStringLiteral("Label"), label);
    }
    void Load(const SettingsGroupRO& group) override
    {
        value = group.value(QStringLiteral("Value"), 0).toInt();
        amount = group.value(QStringLiteral("Amount"), 0.0).toDouble();
        label = group.value(QStringLiteral("Label"), QString()).toString();
    }
    bool IsDefault() const override { return value == 0 && amount == 0.0 && label.isEmpty(); }
    bool IsEqual(const Presets::Preset& other) const override
    {
        const auto& o = static_cast<const FuzzPreset&>(other);
        // The file keeps reals with a few digits: compare what it can keep.
        const bool sameAmount = (std::isnan(amount) && std::isnan(o.amount)) || amount == o.amount ||
                                std::fabs(amount - o.amount) <= 1e-5 * std::max(1.0, std::fabs(amount));
        return value == o.value && sameAmount && label == o.label;
    }
};

class FuzzPresets : public Presets {
public:
    using Presets::Presets;
    using Presets::Read;
    Presets::Preset::ptr_t CreatePreset() override { return Presets::Preset::ptr_t(new FuzzPreset); }
};

using FuzzSupport::XmlCanCarry;

bool Carried(const Presets& p)
{
    for (const auto& [name, record] : p.GetPresets())
        if (!XmlCanCarry(name) || !XmlCanCarry(static_cast<const FuzzPreset&>(*record).label))
            return false;
    return true;
}

void CheckMap(const Presets& p, bool builtIn)
{
    if (int(p.GetPresets().size()) > Presets::MaxPresets)
        Fail("more presets than a file may hold");
    for (const auto& [name, record] : p.GetPresets()) {
        if (name.isEmpty() || !record)
            Fail("a preset without a name or record");
        if (record->IsDefault())
            Fail("a default preset was kept");
        if (builtIn != name.startsWith(QLatin1Char('.')))
            Fail("a built-in name without its dot, or a user name with one");
    }
}

// The user presets of a and b are the same names with equal records.
bool SameUserPresets(const Presets& a, const Presets& b)
{
    auto ia = a.GetPresets().begin(), ea = a.GetPresets().end();
    auto ib = b.GetPresets().begin(), eb = b.GetPresets().end();
    for (;;) {
        while (ia != ea && ia->first.startsWith(QLatin1Char('.')))
            ++ia;
        while (ib != eb && ib->first.startsWith(QLatin1Char('.')))
            ++ib;
        if (ia == ea || ib == eb)
            return ia == ea && ib == eb;
        if (ia->first != ib->first || !ia->second->IsEqual(*ib->second))
            return false;
        ++ia;
        ++ib;
    }
}

struct Setup {
    QString root;
    QString input;
};

const Setup& Prepare()
{
    static const Setup setup = [] {
        qInstallMessageHandler(FuzzSupport::QuietHandler);
        Setup s;
        QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/ilvex-fuzz-presets-XXXXXX";
        if (!mkdtemp(pattern.data()))
            Fail("no temporary folder");
        s.root = QString::fromLocal8Bit(pattern);
        // Every preset folder lies inside the private folder.
        for (const char* sub : {"/home", "/data", "/config", "/cache", "/app"})
            QDir().mkpath(s.root + QLatin1String(sub));
        setenv("HOME", qPrintable(s.root + "/home"), 1);
        setenv("XDG_DATA_HOME", qPrintable(s.root + "/data"), 1);
        setenv("XDG_CONFIG_HOME", qPrintable(s.root + "/config"), 1);
        setenv("XDG_CACHE_HOME", qPrintable(s.root + "/cache"), 1);
        setenv("APPDIR", qPrintable(s.root + "/app"), 1);
        for (const char* name : {"container", "FLATPAK_ID", "FLATPAK_SANDBOX_DIR", "SNAP"})
            unsetenv(name);
        Locations::Testing::reset();
        s.input = s.root + QStringLiteral("/input.presets");
        return s;
    }();
    // Registered once the folder is known, so that it runs before the
    // folder's name is destroyed at exit.
    static const bool cleanup = (std::atexit([] { QDir(Prepare().root).removeRecursively(); }), true);
    (void)cleanup;
    return setup;
}

void CheckCollection(const char* kind, SettingsXML& store)
{
    // As the built-in file and as the user file.
    FuzzPresets builtIn(kind);
    builtIn.Read(store, true);
    CheckMap(builtIn, true);
    FuzzPresets user(kind);
    user.Read(store, false);
    for (const auto& [name, record] : user.GetPresets())
        if (name.isEmpty() || record->IsDefault())
            Fail("a user file kept an empty name or a default preset");

    // As the import dialog lists and imports it, into a collection that
    // holds built-in presets and a user preset of the first listed name.
    std::vector<QString> names;
    const bool listed = builtIn.ReadNames(store, names);
    if (int(names.size()) > Presets::MaxPresets)
        Fail("more names than a file may hold");
    for (const QString& n : names)
        if (n.isEmpty() || n.startsWith(QLatin1Char('.')))
            Fail("an empty or built-in name offered for import");
    if (!listed && !names.empty())
        Fail("names from a file that is not of this kind");
    if (names.empty())
        return;
    auto taken = new FuzzPreset;
    taken->value = 1;
    builtIn.Add(names.front(), Presets::Preset::ptr_t(taken));
    const size_t builtInCount = builtIn.GetPresets().size() - 1;
    for (const bool replace : {false, true}) {
        const size_t before = builtIn.GetPresets().size();
        builtIn.Import(store, names, replace, false);
        if (builtIn.GetPresets().size() > before + names.size())
            Fail("an import added more presets than entries");
    }
    size_t stillBuiltIn = 0;
    for (const auto& entry : builtIn.GetPresets())
        stillBuiltIn += entry.first.startsWith(QLatin1Char('.'));
    if (stillBuiltIn != builtInCount)
        Fail("an import changed the built-in presets");
    for (const auto& [name, record] : builtIn.GetPresets())
        if (name.isEmpty() || record->IsDefault())
            Fail("an import kept an empty name or a default preset");

    if (!Carried(builtIn))
        return;
    // The user file the save writes loads back as the same user presets.
    builtIn.Flush();
    if (builtIn.IsModified())
        Fail("the user file could not be written");
    FuzzPresets reloaded(kind);
    reloaded.Load(false);
    if (!SameUserPresets(builtIn, reloaded))
        Fail("the saved user file does not read back");
    QFile::remove(builtIn.GetUserFilePath());

    // So does an export, imported into an empty collection.
    std::vector<QString> userNames;
    for (const auto& entry : builtIn.GetPresets())
        if (!entry.first.startsWith(QLatin1Char('.')))
            userNames.push_back(entry.first);
    SettingsMap exported;
    builtIn.Export(exported, userNames);
    FuzzPresets imported(kind);
    imported.Import(exported, userNames, false, false);
    if (!SameUserPresets(builtIn, imported))
        Fail("an exported file does not import back");
}

void RunCollection(const char* kind, SettingsXML& store)
{
    CheckCollection(kind, store);
    // The collections saved themselves as they went; the next input starts
    // without a user file.
    QFile::remove(Locations::locate(Locations::UserPresets, QString::fromLatin1(kind) + QStringLiteral(".presets")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Setup& setup = Prepare();
    {
        QFile file(setup.input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            Fail("cannot write the input file");
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const std::unique_ptr<SettingsXML> store = Presets::OpenFile(setup.input);
    if (!store) {
        if (qint64(size) <= Presets::MaxFileSize)
            Fail("a file within the size limit was refused");
        return 0;
    }
    for (const char* kind : Document::PresetsCollectionNames)
        RunCollection(kind, *store);
    return 0;
}
