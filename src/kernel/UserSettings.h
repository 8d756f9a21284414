#pragma once

// The application's persistent settings store. A QSettings of the user
// scope reads a chain of files (kernel/SettingsFileCheck.h,
// SettingsFilesRead): the user's application file, the user's organisation
// file and those of every system folder, each opened by Qt when the
// QSettings is made and again at every sync that finds it changed; a FIFO
// anywhere in the chain holds the program in Qt's open() for ever, a device
// makes it read without end; and Qt's writer writes a file by its path,
// walking it again at every save. Here the user's application file is read
// once through its check and written only through the one safe save
// (UserSettingsFile): Qt's own reader and writer work on a private copy of
// it; the rest of the chain is read once at the start from the text its
// check took (ReadSettingsFiles), a file that fails the check not at all, so
// that the store still answers with the values of those files where the
// user's file has none, as Qt's chain does.

#include "kernel/Settings.h"

#include <QSet>
#include <QSettings>
#include "kernel/PrivateFolder.h"

#include <map>
#include <memory>

namespace Ilvex {

// The values of the settings files in the order given (the first file
// holding a key gives its value). Each file is checked first
// (CheckSettingsFile); only the first ownFiles files, which are the
// user's, are repaired or moved aside, a system file that fails the check
// is not read. Qt reads the text the check took from a private copy, so
// that nothing put in a file's place after the check is opened.
std::map<QString, QVariant> ReadSettingsFiles(const QStringList& files, int ownFiles);

// The private folder that holds the working copy of the user's settings
// file, with the text it was made from; made before the QSettings that uses
// it.
struct UserSettingsStandIn {
    std::unique_ptr<PrivateFolder> standIn_;
    // The text of the user's file as last read or saved.
    QByteArray saved_;
    // The user's file could be read at the start (or was not there).
    bool readable_ = false;
};

// A QSettings of the one file at path (the native format, as Qt writes it)
// that works on a private copy: the user's file is read once, after its
// check and through the folder walk a save takes (kernel/FolderWalk.h), and
// written only by save(), through the one safe save (kernel/SafeSave.h),
// with the text Qt's writer gave the copy. The writes Qt would make on its
// own (after a change, when the event loop comes back) go through save()
// too; fileName() names the copy, path() the user's file.
class UserSettingsFile : private UserSettingsStandIn, public QSettings {
public:
    explicit UserSettingsFile(const QString& path);
    ~UserSettingsFile() override;

    // The file checked again, then saved: the text another run saved since
    // is taken under this run's changes (as Qt's own sync merges them), Qt
    // writes the copy, and the copy's text replaces the file through the
    // safe save, its folders made where missing. A node that is no regular
    // file, or a link the safe save does not follow, is left as it is and
    // nothing is written (the changes wait for the next save); a file over
    // the bound or with damaged values is checked as at the start. False
    // when the settings could not be saved: refused, or the save failed (the
    // file unchanged). Said once in a run, in one line naming the file and
    // the reason.
    bool save();

    // Marks that the store changed a value, so that a save that fails is
    // said.
    void noteChange() { changed_ = true; }

    // Whether changes wait that a save refused.
    bool holdsRefusedChanges() const { return refused_; }

    const QString& path() const { return path_; }

protected:
    bool event(QEvent* event) override;

private:
    void say(const QString& reason);

    QString path_;
    bool changed_ = false;
    bool refused_ = false;
    QSet<QString> said_;
};

// The store of the application's settings: the user's application file of
// organisation and application in the user scope, read and written by
// UserSettingsFile, and the other files of Qt's chain below it, read once.
// Values, keys and contains() answer as a QSettings of the user scope with
// its fallbacks; every change goes to the user's file.
class UserSettingsStore : public ISettings {
public:
    UserSettingsStore(const QString& organization, const QString& application);
    // Saves.
    ~UserSettingsStore() override;

    QSettings& file() { return *file_; }
    // The user's settings file (file().fileName() is its private copy).
    const QString& path() const { return file_->path(); }

    void clear() override;
    void sync() override;
    int status() const override;
    bool isWritable() const override;
    QString group() const override;
    bool hasKeys() const override;
    QStringList allKeys() const override;
    void setValue(const QString& key, const QVariant& value) override;
    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const override;
    void remove(const QString& key) override;
    bool contains(const QString& key) const override;

private:
    // The key below the file's current group, as QSettings normalises it.
    QString fullKey(const QString& key) const;

    std::unique_ptr<UserSettingsFile> file_;
    std::map<QString, QVariant> fallback_;
};

} // namespace Ilvex
