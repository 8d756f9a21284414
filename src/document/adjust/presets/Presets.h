#pragma once

// The named parameter sets ("presets") of one kind of adjustment panel.
//
// A collection reads the presets of two ".presets" files, the one that comes
// with the program and the user's own, and writes the user's presets back to
// the user file. It knows nothing of the parameters: each panel derives its
// record from Presets::Preset and its collection from Presets, adding only
// the factory of that record.
//
// Names: a preset of the built-in file is stored under its file name with
// one "." in front; user presets keep the name the user gave. Whatever must
// tell the two apart looks only at that first character.
//
// The file (an XML settings file) holds, for a collection named N, the group
// "NPreset" with the array "presets"; every entry has the key "Name" and the
// parameters, either in the entry's subgroup "PresetData" (what the save
// writes) or beside "Name" (what the export writes). Readers take the
// subgroup when anything exists below it.
//
// Files are outside input: readers visit only the entries that exist (a
// huge "size" costs nothing), and a file larger than MaxFileSize or with
// more than MaxPresets entries yields no presets, as a malformed file does.
//
// Threads: everything runs on the GUI thread. The recursive lock guards the
// map and the flags in the operations that change or walk them; the preset
// bar, the dialogs and the panels read the map without it.

#include "datastorage/base/RefCounted.h"

#include <QObject>
#include <QRecursiveMutex>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace Ilvex {

class ISettings;
class SettingsGroupRO;
class SettingsGroupRW;
class SettingsXML;

namespace Document {

class Presets : public QObject {
    Q_OBJECT

public:
    // One preset's parameters. Each panel derives its own record.
    class Preset : public RefCounted<MultiThreadedLocks> {
    public:
        using ptr_t = SharedPtr<Preset>;

        ~Preset() override;

        // Writes the parameters as keys of the group.
        virtual void Save(SettingsGroupRW& group) const = 0;
        // Reads them back from the same keys; a missing key reads as the
        // parameter's default.
        virtual void Load(const SettingsGroupRO& group) = 0;
        // Whether the parameters equal the panel's defaults.
        virtual bool IsDefault() const = 0;
        // Parameter equality with a record of the same panel kind.
        virtual bool IsEqual(const Preset& other) const = 0;
    };
    using Map = std::map<QString, Preset::ptr_t>;

    // The action codes of the signal changed.
    enum Action : int { Added = 0, Replaced = 1, Removed = 2 };

    // The limits of a file this collection reads.
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;
    static constexpr int MaxPresets = 10000;

    // name (Latin-1) is the stem of both file names and the prefix of the
    // settings group. Reads nothing.
    explicit Presets(const char* name);
    // Saves the user file when the collection was changed.
    ~Presets() override;

    // A new record of the panel's kind with default parameters.
    virtual Preset::ptr_t CreatePreset() = 0;

    const QString& GetName() const { return name_; }
    // "%1Preset" with the name: the group of the collection in a file.
    QString GetGroupName() const;

    // Adds the presets of the built-in file (true) or the user file (false);
    // the first preset of a name wins, also across the two files.
    void Load(bool builtIn);
    // Saves the user file when the collection was changed.
    void Flush();

    // "Default" when p equals the defaults, else the first stored name (in
    // the map's order, with its "." if built-in) of an equal preset, else
    // "Custom".
    QString FindName(const Preset& p);
    // A proposal for a new user preset's name: "Custom_N" (translated) with
    // the first N from the counter on that is not stored; the counter only
    // grows.
    QString MakeCustomName();

    // Store p under name; they differ in the action of the signal.
    void Add(const QString& name, const Preset::ptr_t& p);
    void Replace(const QString& name, const Preset::ptr_t& p);
    void Remove(const QString& name);

    // The non-empty names in another preset file of this collection, in
    // file order; false when the file holds no array of this collection (a
    // file of another panel kind, an empty or unreadable file), or too many
    // entries.
    bool ReadNames(ISettings& store, std::vector<QString>& names);
    // Merges the presets of names from a loaded file. A stored name is
    // replaced in place with replace, otherwise the preset is added under
    // the name followed by the first free number ("Soft1", "Soft2").
    // deleteAll first removes every user preset.
    void Import(ISettings& store, const std::vector<QString>& names, bool replace, bool deleteAll);
    // Writes the stored presets of names, in that order, into the store's
    // group of this collection (parameters beside "Name"); nothing when the
    // store is not writable.
    void Export(ISettings& store, const std::vector<QString>& names);

    QString GetUserFilePath() const;
    QString GetBuiltInFilePath() const;

    // Read access for the bar, the dialogs and the panels (GUI thread).
    const Map& GetPresets() const { return presets_; }
    // The stored record of name, or null.
    Preset::ptr_t Find(const QString& name) const;
    bool IsModified() const { return modified_; }
    int GetCustomCounter() const { return customCounter_; }

    // A preset file opened for reading with a loading settings store; null
    // when the file is larger than MaxFileSize (a warning is logged).
    static std::unique_ptr<SettingsXML> OpenFile(const QString& path);

signals:
    // action 0: name was added, or, with an empty name, presets were
    // imported; 1: the preset of name was replaced; 2: it was removed.
    void changed(QString name, int action);

protected:
    void Read(ISettings& store, bool builtIn);
    // Rebuilds the user file from the map. The collection stays modified
    // when the file could not be written, so that a later save tries again.
    void Save();

private:
    void Store(const QString& name, const Preset::ptr_t& p, int action);

    QString name_;
    Map presets_;
    bool modified_ = false;
    int customCounter_ = 1;
    QRecursiveMutex lock_;
};

// The process-wide collection of one panel kind (class C, constructible
// from its name): made and loaded (built-in file, then user file) at the
// first call, alive until the process exits, where its destructor saves it
// when changed; null once it has been destroyed.
template <class C>
C* PresetsInstance(const char* name)
{
    enum class State { NotMade, Alive, Destroyed };
    static State state = State::NotMade;
    if (state == State::Destroyed)
        return nullptr;
    struct Holder {
        C collection;
        explicit Holder(const char* n) : collection(n)
        {
            collection.Load(true);
            collection.Load(false);
            state = State::Alive;
        }
        ~Holder() { state = State::Destroyed; }
    };
    static Holder holder(name);
    return &holder.collection;
}

// The collection names of the program's panels, one per panel kind: the
// file stems and group prefixes ("Curves" for Curves.presets and
// "CurvesPreset").
extern const char* const PresetsCollectionNames[14];

} // namespace Document
} // namespace Ilvex
