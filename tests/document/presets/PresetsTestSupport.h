#pragma once

// A preset record and collection for the presets tests: three parameters of
// different types, all zero or empty by default, and helpers that write
// preset files and read them back key by key.

#include "document/adjust/presets/Presets.h"

#include "kernel/Locations.h"
#include "kernel/Settings.h"
#include "kernel/SettingsXML.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

#include <utility>
#include <vector>

namespace PresetsTest {

using Ilvex::Document::Presets;

struct TestPreset : Presets::Preset {
    int value = 0;
    double amount = 0.0;
    QString label;

    TestPreset() = default;
    TestPreset(int v, double a = 0.0, QString l = QString())
        : value(v), amount(a), label(std::move(l))
    {
    }

    void Save(Ilvex::SettingsGroupRW& group) const override
    {
        group.setValue(QStringLiteral("Value"), value);
        group.setValue(QStringLiteral("Amount"), amount);
        group.setValue(QStringLiteral("Label"), label);
    }
    void Load(const Ilvex::SettingsGroupRO& group) override
    {
        value = group.value(QStringLiteral("Value"), 0).toInt();
        amount = group.value(QStringLiteral("Amount"), 0.0).toDouble();
        label = group.value(QStringLiteral("Label"), QString()).toString();
    }
    bool IsDefault() const override { return value == 0 && amount == 0.0 && label.isEmpty(); }
    bool IsEqual(const Presets::Preset& other) const override
    {
        const auto* o = dynamic_cast<const TestPreset*>(&other);
        return o && o->value == value && o->amount == amount && o->label == label;
    }
};

class TestPresets : public Presets {
public:
    using Presets::Presets;
    Presets::Preset::ptr_t CreatePreset() override { return Presets::Preset::ptr_t(new TestPreset); }
};

inline Presets::Preset::ptr_t Make(int value, double amount = 0.0, const QString& label = QString())
{
    return Presets::Preset::ptr_t(new TestPreset(value, amount, label));
}

inline int ValueOf(const Presets& presets, const QString& name)
{
    const Presets::Preset::ptr_t p = presets.Find(name);
    return p ? static_cast<const TestPreset&>(*p).value : -1;
}

// The stored names in the map's order.
inline std::vector<QString> Names(const Presets& presets)
{
    std::vector<QString> names;
    for (const auto& entry : presets.GetPresets())
        names.push_back(entry.first);
    return names;
}

struct Entry {
    QString name;
    int value;
    bool presetData = true; // parameters in "PresetData" (as saved) or beside "Name" (as exported)
};

// Writes a preset file of the collection name with the entries, through the
// settings store. size < 0 writes the entry count.
inline void WriteFile(const QString& path, const QString& collection, const std::vector<Entry>& entries,
                      int size = -1)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    Ilvex::SettingsXML store(path, false);
    Ilvex::SettingsGroupRW group(&store, collection + QStringLiteral("Preset/presets"));
    group.setValue(QStringLiteral("size"), size < 0 ? int(entries.size()) : size);
    for (size_t i = 0; i < entries.size(); ++i) {
        Ilvex::SettingsGroupRW entry(group, QString::number(i + 1));
        entry.setValue(QStringLiteral("Name"), entries[i].name);
        Ilvex::SettingsGroupRW data =
            entries[i].presetData ? Ilvex::SettingsGroupRW(entry, QStringLiteral("PresetData")) : entry;
        data.setValue(QStringLiteral("Value"), entries[i].value);
    }
}

// Runs the event loop until the condition holds or a second has passed
// (zero-time timers may queue further zero-time timers).
template <class Condition>
bool WaitFor(Condition condition)
{
    for (int i = 0; i < 100 && !condition(); ++i)
        QTest::qWait(10);
    return condition();
}

inline QString UserFile(const QString& collection)
{
    return Ilvex::Locations::join(Ilvex::Locations::dirs(Ilvex::Locations::UserPresets).front(),
                                  collection + QStringLiteral(".presets"));
}

inline QString BuiltInFile(const QString& collection)
{
    return Ilvex::Locations::join(Ilvex::Locations::dirs(Ilvex::Locations::IlvexPresets).front(),
                                  collection + QStringLiteral(".presets"));
}

// Empties both preset folders.
inline void ClearPresetFolders()
{
    for (auto kind : {Ilvex::Locations::UserPresets, Ilvex::Locations::IlvexPresets}) {
        QDir dir(Ilvex::Locations::dirs(kind).front());
        dir.removeRecursively();
        QDir().mkpath(dir.path());
    }
}

// Every key of a file with its value as text, read by a store of its own.
inline std::map<QString, QString> FileKeys(const QString& path)
{
    Ilvex::SettingsXML store(path, true);
    std::map<QString, QString> keys;
    for (const QString& k : store.allKeys())
        keys[k] = store.value(k).toString();
    return keys;
}

} // namespace PresetsTest
