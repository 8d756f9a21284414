#include "kernel/UserSettings.h"

#include "kernel/FolderWalk.h"
#include "kernel/HomeFolder.h"
#include "kernel/Logger.h"
#include "kernel/SafeSave.h"
#include "kernel/SettingsFileCheck.h"
#include "kernel/SettingsStores.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <exception>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Ilvex {

namespace {

// Reads one key of a QSettings, the default where Qt's decoder throws.
template <class Read>
auto guardedRead(const QString& file, const QString& key, decltype(std::declval<Read>()()) fallback, Read read)
{
    try {
        return read();
    } catch (const std::exception& e) {
        ReportUnreadableSetting(file, key, e.what());
        return fallback;
    }
}

// Checks the user's file before Qt reads it. A node that is no regular
// file and could not be moved aside (a folder the user may not write)
// would hold Qt's read: the run then keeps its settings in a private file
// of its own, and every save refuses the user's path.
QString checkedBeforeRead(const QString& path, std::unique_ptr<QTemporaryDir>& standIn)
{
    CheckSettingsFile(path, kMaxSettingsFileSize, true);
    if (SettingsFileSaveRefusal(path).isEmpty() && SettingsFileMayBeRead(path))
        return path;
    standIn = std::make_unique<QTemporaryDir>();
    return standIn->isValid() ? standIn->filePath(QStringLiteral("settings.conf"))
                              : QStringLiteral("/dev/null/settings.conf");
}

// The node's identity and time: a save that changed none of them wrote
// nothing.
struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified = {};
    uid_t owner = 0;
    gid_t group = 0;

    static Stamp of(const QString& path)
    {
        Stamp s;
        struct stat st = {};
        if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
            s.exists = true;
            s.device = st.st_dev;
            s.inode = st.st_ino;
            s.size = st.st_size;
            s.modified = st.st_mtim;
            s.owner = st.st_uid;
            s.group = st.st_gid;
        }
        return s;
    }
    bool operator==(const Stamp& o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

// Qt's writer renames a new file of the writer's over the old one: the
// superuser saving a user's settings (a HOME kept across su) would take the
// file from its user, whose later runs could no longer save it. The file
// written gets the old one's owner and group back, where the saver may set
// them, as every save of the program's own does.
//
// The file is reached as a save reaches one (kernel/FolderWalk.h), and
// only the file that Qt's writer just made is given away: this user's, of
// one name. Whatever a second user swapped into the path since, no other
// file changes owner.
void giveOwnerBack(const QString& path, const Stamp& before)
{
    FolderWalk::Walked walked;
    if (FolderWalk::Walk(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), walked, 0)
        != FolderWalk::Outcome::Reached)
        return;
    const int fd = walked.name[0] == '\0'
        ? -1
        : ::openat(walked.folder, walked.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    ::close(walked.folder);
    if (fd < 0)
        return;
    struct stat st = {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1
        && (st.st_uid != before.owner || st.st_gid != before.group)) {
        GiveOwnerBack(fd, before.owner, before.group);
        ::fchmod(fd, SavedMode(st.st_mode)); // a change of owner clears bits the mode sets again
    }
    ::close(fd);
}

// Why Qt's writer could not save the file: it says only that it failed.
// The folder it would have made, then a trial save beside the file of as
// many bytes as the file has (the system's text for a full disk).
QString notSavedReason(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        QString existing = folder;
        while (!QFileInfo::exists(existing) && existing != QLatin1String("/"))
            existing = QFileInfo(existing).absolutePath();
        int error = ENOTDIR;
        if (QFileInfo(existing).isDir())
            error = ::access(QFile::encodeName(existing).constData(), W_OK | X_OK) == 0 ? 0 : errno;
        if (error != 0)
            return QStringLiteral("cannot make the folder %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(error)));
    }
    SafeSaveFile trial(path);
    if (!trial.open())
        return trial.Reason();
    // Written past Qt's buffer, so that the system's refusal is its own.
    QString cause;
    static const char zeros[65536] = {};
    qint64 left = qBound<qint64>(4096, QFileInfo(path).size(), kMaxSettingsFileSize);
    while (left > 0 && cause.isEmpty()) {
        const ssize_t n = ::write(trial.handle(), zeros, size_t(qMin<qint64>(left, sizeof zeros)));
        if (n < 0 && errno != EINTR)
            cause = QString::fromLocal8Bit(std::strerror(errno));
        else if (n > 0)
            left -= n;
    }
    if (cause.isEmpty() && ::fsync(trial.handle()) != 0)
        cause = QString::fromLocal8Bit(std::strerror(errno));
    trial.cancelWriting();
    return cause.isEmpty() ? QStringLiteral("Qt's settings writer failed") : cause;
}

// The key as QSettings keeps it: no empty components.
QString normalized(const QString& key)
{
    return key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

} // namespace

std::map<QString, QVariant> ReadSettingsFiles(const QStringList& files, int ownFiles)
{
    std::map<QString, QVariant> values;
    std::unique_ptr<QTemporaryDir> copies;
    for (int i = 0; i < files.size(); ++i) {
        const QString& path = files.at(i);
        const SettingsFileCheck check = CheckSettingsFile(path, kMaxSettingsFileSize, i < ownFiles);
        if (check.outcome == SettingsFileCheck::Refused || check.text.isEmpty())
            continue;
        if (!copies)
            copies = std::make_unique<QTemporaryDir>();
        if (!copies->isValid()) {
            qCWarning(lcLibKernel).noquote()
                << QStringLiteral("settings file %1 not read: no private folder to read it in (%2)")
                       .arg(path, copies->errorString());
            continue;
        }
        const QString copy = copies->filePath(QStringLiteral("%1.conf").arg(i));
        {
            QFile out(copy);
            if (!out.open(QIODevice::WriteOnly) || out.write(check.text) != check.text.size())
                continue;
        }
        const QSettings file(copy, QSettings::NativeFormat);
        const QStringList keys = guardedRead(path, QString(), QStringList(), [&] { return file.allKeys(); });
        for (const QString& key : keys) {
            if (values.count(key))
                continue;
            const QVariant value = guardedRead(path, key, QVariant(), [&] { return file.value(key); });
            if (value.isValid())
                values.emplace(key, value);
        }
        QFile::remove(copy);
    }
    return values;
}

// ---------------------------------------------------------------------------

UserSettingsFile::UserSettingsFile(const QString& path)
    : UserSettingsStandIn{}, QSettings(checkedBeforeRead(path, standIn_), QSettings::NativeFormat), path_(path)
{
}

UserSettingsFile::~UserSettingsFile() = default;

void UserSettingsFile::say(const QString& reason)
{
    if (said_.contains(reason))
        return;
    // A missing home folder is said once, for the log and the settings.
    if (sayHomeProblemFor(path_)) {
        said_.insert(reason);
        return;
    }
    said_.insert(reason);
    // The settings of the run are lost: said under the built-in rules too.
    qCCritical(lcLibKernel).noquote() << QStringLiteral("settings file %1 not saved: %2").arg(path_, reason);
}

bool UserSettingsFile::save()
{
    // Checked again before Qt opens it: the file may have become a FIFO
    // since the start, and Qt's writer reads a changed file before it
    // writes, then replaces the node.
    QString refusal = SettingsFileSaveRefusal(path_);
    if (refusal.isEmpty() && fileName() != path_)
        refusal = QStringLiteral("it could not be read at the start of the run");
    if (!refusal.isEmpty()) {
        refused_ = true;
        if (changed_)
            say(refusal + QStringLiteral("; it is left as it is"));
        return false;
    }
    CheckSettingsFile(path_, kMaxSettingsFileSize, true);
    if (!SettingsFileSaveRefusal(path_).isEmpty()) {
        refused_ = true;
        return false;
    }
    refused_ = false;
    const Stamp before = Stamp::of(path_);
    QSettings::sync();
    const Status after = status();
    const bool written = !(Stamp::of(path_) == before);
    if (written && before.exists)
        giveOwnerBack(path_, before);
    const bool saved = after == QSettings::NoError || written;
    if (!saved && changed_)
        say(notSavedReason(path_));
    if (saved)
        changed_ = false;
    return saved;
}

bool UserSettingsFile::event(QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest) {
        // Qt would write here on its own, unchecked.
        changed_ = true;
        save();
        return true;
    }
    return QSettings::event(event);
}

// ---------------------------------------------------------------------------

UserSettingsStore::UserSettingsStore(const QString& organization, const QString& application)
{
    const QStringList files = SettingsFilesRead(QSettings::UserScope, organization, application);
    // The user's application file and organisation file come first.
    file_ = std::make_unique<UserSettingsFile>(files.value(0));
    fallback_ = ReadSettingsFiles(files.mid(1), 1);
}

UserSettingsStore::~UserSettingsStore()
{
    file_->save();
    if (file_->holdsRefusedChanges())
        (void)file_.release(); // deliberately never destroyed: see the declaration
}

QString UserSettingsStore::fullKey(const QString& key) const
{
    const QString group = file_->group();
    return normalized(group.isEmpty() ? key : group + QLatin1Char('/') + key);
}

void UserSettingsStore::clear()
{
    file_->clear();
    file_->noteChange();
    modified_ = true;
}

void UserSettingsStore::sync()
{
    file_->save();
    modified_ = false;
}

int UserSettingsStore::status() const
{
    return int(file_->status());
}

bool UserSettingsStore::isWritable() const
{
    return file_->isWritable();
}

QString UserSettingsStore::group() const
{
    return file_->group();
}

bool UserSettingsStore::hasKeys() const
{
    return !allKeys().isEmpty();
}

QStringList UserSettingsStore::allKeys() const
{
    const QStringList own =
        guardedRead(file_->path(), QString(), QStringList(), [this] { return file_->allKeys(); });
    if (fallback_.empty())
        return own;
    // Sorted and each once, as QSettings merges the keys of its chain.
    std::set<QString> keys(own.begin(), own.end());
    const QString group = normalized(file_->group());
    const QString prefix = group.isEmpty() ? QString() : group + QLatin1Char('/');
    for (const auto& entry : fallback_)
        if (entry.first.startsWith(prefix))
            keys.insert(entry.first.mid(prefix.size()));
    return QStringList(keys.begin(), keys.end());
}

void UserSettingsStore::setValue(const QString& key, const QVariant& value)
{
    file_->setValue(key, value);
    file_->noteChange();
    modified_ = true;
}

QVariant UserSettingsStore::value(const QString& key, const QVariant& defaultValue) const
{
    if (!fallback_.empty() && !guardedRead(file_->path(), key, false, [&] { return file_->contains(key); })) {
        const auto it = fallback_.find(fullKey(key));
        return it == fallback_.end() ? defaultValue : it->second;
    }
    return guardedRead(file_->path(), key, defaultValue, [&] { return file_->value(key, defaultValue); });
}

void UserSettingsStore::remove(const QString& key)
{
    file_->remove(key);
    file_->noteChange();
    modified_ = true;
}

bool UserSettingsStore::contains(const QString& key) const
{
    if (guardedRead(file_->path(), key, false, [&] { return file_->contains(key); }))
        return true;
    return fallback_.count(fullKey(key)) > 0;
}

} // namespace Ilvex
