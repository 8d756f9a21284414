/*
 * Keeps a map from preset name to parameter record and moves records between that map and settings
 * stores. Load opens a file and Read merges it without marking the collection changed; Store,
 * Remove and Import change the map, set modified_ and emit changed. Flush and the destructor write
 * only while modified_ is set, and Save clears it only after a successful write. ExistingEntries
 * and LoadEntry are shared by the reading paths, so the entry limit and both parameter layouts are
 * handled alike.
 */
#include "document/adjust/presets/Presets.h"

#include "document/Logging.h"
#include "kernel/Locations.h"
#include "kernel/Settings.h"
#include "kernel/SettingsXML.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>
#include <QSet>

#include <set>

namespace Ilvex::Document {

// File paths and group names are built from a collection's name, so changing an entry here cuts
// that panel off from presets already saved.
const char* const PresetsCollectionNames[14] = {
    "Curves",        "BrightnessContrast", "VibranceSaturation", "Threshold",        "BlackAndWhite",
    "SelectiveColor", "Exposure",          "Posterize",          "PhotoFilter",      "HueSaturation",
    "ColorBalance",  "Levels",             "GradientMapNoise",   "GradientMapSolid",
};

namespace {

// These strings are part of the file format: with a different spelling, existing files read as
// having no presets.
const QString kPresetsArray = QStringLiteral("presets");
const QString kName = QStringLiteral("Name");
const QString kPresetData = QStringLiteral("PresetData");

// The existing entries of a file's "presets" array: the indexes (from 0) of
// the element groups "1" to "size" that hold at least one key, in order.
// False when there are more than Presets::MaxPresets of them. Only the keys
// the store holds are visited, so a "size" of two billion costs nothing.
bool ExistingEntries(const SettingsArrayRO& array, std::vector<int>& entries)
{
    entries.clear();
    const int size = array.size();
    if (size <= 0)
        return true;
    // A set, because one entry has many keys: with size 3 and the keys "1/Name", "1/PresetData/x"
    // and "3/Name" it ends as 0 and 2. It also puts the indexes in numeric order, whatever order
    // the keys come in.
    std::set<int> found;
    for (const QString& key : array.allKeys()) {
        // A key without a slash, or with one in front, belongs to no element and is skipped.
        const int slash = key.indexOf(QLatin1Char('/'));
        if (slash <= 0)
            continue;
        bool ok = false;
        const QStringRef first = key.leftRef(slash);
        const int number = first.toInt(&ok);
        // Only the element names the array itself writes ("1", not "01").
        if (!ok || number < 1 || number > size || first.at(0) == QLatin1Char('0') ||
            first.at(0) == QLatin1Char('+'))
            continue;
        found.insert(number - 1);
        // Stops at the first entry beyond the limit; exactly MaxPresets entries are still
        // accepted.
        if (int(found.size()) > Presets::MaxPresets)
            return false;
    }
    entries.assign(found.begin(), found.end());
    return true;
}

// Loads the record from an entry: from its "PresetData" group when anything
// exists there, else from the entry itself.
void LoadEntry(Presets::Preset& preset, const SettingsArrayRO& entry)
{
    const SettingsGroupRO data(entry, kPresetData);
    if (data.exists())
        preset.Load(data);
    else
        preset.Load(entry);
}

// A name with a leading "." would pass for a built-in preset: it could take
// over a built-in record and would never be saved. Imports leave it out.
bool IsBuiltInName(const QString& name)
{
    return name.startsWith(QLatin1Char('.'));
}

QString BuiltInName(const QString& name)
{
    return QLatin1Char('.') + name;
}

} // namespace

Presets::Preset::~Preset() = default;

Presets::Presets(const char* name)
    : name_(QString::fromLatin1(name))
{
}

// Save needs no virtual call on the collection itself, so it can run here although the derived
// part is already gone.
Presets::~Presets()
{
    QMutexLocker lock(&lock_);
    if (modified_)
        Save();
}

QString Presets::GetGroupName() const
{
    return QStringLiteral("%1Preset").arg(name_);
}

QString Presets::GetUserFilePath() const
{
    return Locations::locate(Locations::UserPresets, name_ + QStringLiteral(".presets"));
}

QString Presets::GetBuiltInFilePath() const
{
    return Locations::locate(Locations::IlvexPresets, name_ + QStringLiteral(".presets"));
}

// A missing file passes the size check and still yields a store; null means only that the file is
// too large. A file of exactly MaxFileSize bytes is accepted.
std::unique_ptr<SettingsXML> Presets::OpenFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && info.size() > MaxFileSize) {
        qCWarning(GetDocumentLogCategory()).noquote()
            << QStringLiteral("Presets: %1 is not read: larger than %2 bytes").arg(path).arg(MaxFileSize);
        return nullptr;
    }
    return std::make_unique<SettingsXML>(path, true);
}

void Presets::Load(bool builtIn)
{
    const std::unique_ptr<SettingsXML> store = OpenFile(builtIn ? GetBuiltInFilePath() : GetUserFilePath());
    if (store)
        Read(*store, builtIn);
}

void Presets::Read(ISettings& store, bool builtIn)
{
    // A store that reports an error adds nothing, and the presets already in the map stay.
    if (store.status() != 0)
        return;
    QMutexLocker lock(&lock_);
    const SettingsGroupRO group(&store, GetGroupName());
    SettingsArrayRO array(group, kPresetsArray);
    std::vector<int> entries;
    if (!ExistingEntries(array, entries)) {
        qCWarning(GetDocumentLogCategory()).noquote()
            << QStringLiteral("Presets: the %1 presets of a file are not read: more than %2 entries")
                   .arg(name_)
                   .arg(MaxPresets);
        return;
    }
    for (int i : entries) {
        array.setArrayIndex(i);
        QString name = array.value(kName).toString();
        if (name.isEmpty())
            continue;
        // The dot goes on before the duplicate check, so a built-in "Soft" is looked up as ".Soft"
        // and can exist beside a user's "Soft".
        if (builtIn)
            name = BuiltInName(name);
        if (presets_.count(name))
            continue;
        Preset::ptr_t preset = CreatePreset();
        if (!preset)
            continue;
        LoadEntry(*preset, array);
        // Records equal to the defaults are not kept: FindName reports those parameters as
        // "Default" before it looks at the map.
        if (preset->IsDefault())
            continue;
        presets_.emplace(name, preset);
    }
}

void Presets::Flush()
{
    QMutexLocker lock(&lock_);
    if (modified_)
        Save();
}

void Presets::Save()
{
    // Flush and the destructor already hold this lock when they call Save, which works only
    // because it is recursive.
    QMutexLocker lock(&lock_);
    // The user file is always rebuilt from the map alone.
    SettingsXML store(GetUserFilePath(), false);
    {
        SettingsGroupRW group(&store, GetGroupName());
        // Marks the store changed: the file is written even when nothing is left.
        group.remove(QString());
        if (!presets_.empty()) {
            SettingsArrayRW array(group, kPresetsArray, -1);
            int i = 0;
            for (const auto& [name, preset] : presets_) {
                // Built-in presets are left out, since they come from their own file at each load.
                // Null and default records carry nothing to save.
                if (name.startsWith(QLatin1Char('.')) || !preset || preset->IsDefault())
                    continue;
                array.setArrayIndex(i);
                array.setValue(kName, name);
                SettingsGroupRW data(array, kPresetData);
                preset->Save(data);
                // Advances only after a written entry, so skipped presets leave no gaps in the
                // numbering.
                ++i;
            }
        }
    }
    // The inner block has closed the array and the group before this point, so the store is
    // complete when it is written and its status is read.
    store.sync();
    // A failed write keeps the collection marked, so that the save at exit
    // (or after the next change) tries again instead of losing the presets.
    modified_ = store.status() != 0;
    if (modified_)
        qCWarning(GetDocumentLogCategory()).noquote()
            << QStringLiteral("Presets: the %1 presets were not saved to %2; kept for the next save")
                   .arg(name_, store.path());
}

// When several presets are equal, map order decides. The dot sorts before letters and digits, so a
// built-in ".Soft" is reported ahead of a user's "Soft".
QString Presets::FindName(const Preset& p)
{
    if (p.IsDefault())
        return QStringLiteral("Default");
    QMutexLocker lock(&lock_);
    for (const auto& [name, preset] : presets_)
        if (preset && preset->IsEqual(p))
            return name;
    return QStringLiteral("Custom");
}

// The name is only proposed, not reserved in the map. With the counter at 1 and "Custom_1" stored,
// the result is "Custom_2" and the counter ends at 3, so a second call gives another name even if
// the first was never used.
QString Presets::MakeCustomName()
{
    const QString base = QCoreApplication::translate("DocumentFilters", "Custom");
    QString name;
    do {
        name = QStringLiteral("%1_%2").arg(base).arg(customCounter_);
        ++customCounter_;
    } while (presets_.count(name));
    return name;
}

Presets::Preset::ptr_t Presets::Find(const QString& name) const
{
    const auto it = presets_.find(name);
    return it == presets_.end() ? Preset::ptr_t() : it->second;
}

// Overwrites whatever is stored under the name, for Add as well as Replace; the caller picks the
// action that listeners see. The lock is released before the signal, so slots run without it.
void Presets::Store(const QString& name, const Preset::ptr_t& p, int action)
{
    {
        QMutexLocker lock(&lock_);
        presets_[name] = p;
        modified_ = true;
    }
    emit changed(name, action);
}

void Presets::Add(const QString& name, const Preset::ptr_t& p)
{
    Store(name, p, Added);
}

void Presets::Replace(const QString& name, const Preset::ptr_t& p)
{
    Store(name, p, Replaced);
}

void Presets::Remove(const QString& name)
{
    {
        QMutexLocker lock(&lock_);
        // An unknown name leaves the collection unmarked and sends no signal.
        if (presets_.erase(name) == 0)
            return;
        modified_ = true;
    }
    emit changed(name, Removed);
}

// Appends to names without clearing it, and a name that occurs twice in the file is listed twice.
// A file whose array has entries but no usable name still returns true, with nothing added.
bool Presets::ReadNames(ISettings& store, std::vector<QString>& names)
{
    const SettingsGroupRO group(&store, GetGroupName());
    SettingsArrayRO array(group, kPresetsArray);
    std::vector<int> entries;
    if (!ExistingEntries(array, entries))
        return false;
    for (int i : entries) {
        array.setArrayIndex(i);
        const QString name = array.value(kName).toString();
        if (!name.isEmpty() && !IsBuiltInName(name))
            names.push_back(name);
    }
    return array.size() > 0;
}

void Presets::Import(ISettings& store, const std::vector<QString>& names, bool replace, bool deleteAll)
{
    if (store.status() != 0)
        return;
    QMutexLocker lock(&lock_);
    // Runs before the user presets are counted below, so the removed ones free their places under
    // the limit.
    if (deleteAll) {
        for (auto it = presets_.begin(); it != presets_.end();) {
            if (it->first.startsWith(QLatin1Char('.')))
                ++it;
            else
                it = presets_.erase(it);
        }
    }
    const SettingsGroupRO group(&store, GetGroupName());
    SettingsArrayRO array(group, kPresetsArray);
    std::vector<int> entries;
    if (ExistingEntries(array, entries)) {
        const QSet<QString> wanted(names.begin(), names.end());
        // The next number to try per name: without replace nothing is
        // removed during the import, so every smaller number stays taken.
        QHash<QString, int> nextNumber;
        // The user file may hold MaxPresets entries: a collection grown
        // beyond them would save a file that reads back as nothing.
        int userCount = 0;
        // The comparison adds 1 for each user preset and 0 for a built-in one.
        for (const auto& entry : presets_)
            userCount += !entry.first.startsWith(QLatin1Char('.'));
        bool full = false;
        for (int i : entries) {
            array.setArrayIndex(i);
            const QString fileName = array.value(kName).toString();
            if (fileName.isEmpty() || IsBuiltInName(fileName) || !wanted.contains(fileName))
                continue;
            QString name = fileName;
            const auto stored = presets_.find(fileName);
            if (stored != presets_.end()) {
                // Only the record's contents change, so whoever shares the pointer sees the new
                // parameters. No entry is added, hence no limit check. If the file holds the same
                // name twice, the later entry wins.
                if (replace) {
                    // The stored record takes the file's parameters in place.
                    if (stored->second)
                        LoadEntry(*stored->second, array);
                    if (!stored->second || stored->second->IsDefault())
                        presets_.erase(stored);
                    continue;
                }
                // With "Soft" and "Soft1" stored, an imported "Soft" becomes "Soft2". The
                // reference keeps 2 in the table, so the next "Soft" of the file starts there and
                // moves on to "Soft3", without trying the smaller numbers again.
                int& k = nextNumber[fileName];
                if (k < 1)
                    k = 1;
                while (presets_.count(QStringLiteral("%1%2").arg(fileName).arg(k)))
                    ++k;
                name = QStringLiteral("%1%2").arg(fileName).arg(k);
            }
            // The loop goes on when the limit is reached, because with replace later entries may
            // still update stored presets. The flag gives one warning instead of one per entry.
            if (userCount >= MaxPresets) {
                full = true;
                continue;
            }
            Preset::ptr_t preset = CreatePreset();
            if (!preset)
                continue;
            LoadEntry(*preset, array);
            // Counts only what was really inserted; a default record takes no place.
            if (!preset->IsDefault() && presets_.emplace(name, preset).second)
                ++userCount;
        }
        if (full)
            qCWarning(GetDocumentLogCategory()).noquote()
                << QStringLiteral("Presets: %1 holds %2 presets; the other entries were not imported")
                       .arg(name_)
                       .arg(MaxPresets);
    } else {
        qCWarning(GetDocumentLogCategory()).noquote()
            << QStringLiteral("Presets: nothing imported into %1: more than %2 entries").arg(name_).arg(MaxPresets);
    }
    modified_ = true;
    // The empty name tells listeners that the collection as a whole may have changed. It is sent
    // with the lock held, and a slot called directly can still use the collection because the lock
    // is recursive.
    emit changed(QString(), Added);
}

void Presets::Export(ISettings& store, const std::vector<QString>& names)
{
    if (!store.isWritable())
        return;
    QMutexLocker lock(&lock_);
    SettingsGroupRW group(&store, GetGroupName());
    // Clears the group first, so entries from an earlier export cannot remain behind a shorter new
    // list, even when there is nothing to write.
    group.remove(QString());
    if (presets_.empty())
        return;
    SettingsArrayRW array(group, kPresetsArray, -1);
    int k = 0;
    for (const QString& name : names) {
        const auto it = presets_.find(name);
        if (it == presets_.end() || !it->second)
            continue;
        array.setArrayIndex(k);
        array.setValue(kName, name);
        it->second->Save(array);
        // Names that are not stored are passed over without using up an index, so the exported
        // entries stay consecutive.
        ++k;
    }
}

} // namespace Ilvex::Document
