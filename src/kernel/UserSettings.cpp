#include "kernel/UserSettings.h"

#include "kernel/FolderWalk.h"
#include "kernel/HomeFolder.h"
#include "kernel/Logger.h"
#include "kernel/PrivateFolder.h"
#include "kernel/SafeSave.h"
#include "kernel/SettingsFileCheck.h"
#include "kernel/SettingsStores.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>
#include <exception>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Ilvex {

namespace {

// The working copy's name in its private folder.
const QString kCopyName = QStringLiteral("settings.conf");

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

// The working copy of the user's file, made before the QSettings that uses
// it: the file is checked (repaired, or moved aside where it is no regular
// file or too large) and its text taken through the folder walk a save
// takes. A file that could not be read, or a node that is no regular file
// and could not be moved aside (a folder the user may not write), leaves the
// copy empty and every save of the run refused: the file is never replaced
// by settings that lack its own.
QString workingCopy(const QString& path, UserSettingsStandIn& in)
{
    const SettingsFileCheck check = CheckSettingsFile(path, kMaxSettingsFileSize, true);
    in.readable_ = !check.unread && SettingsFileSaveRefusal(path).isEmpty() && SettingsFileMayBeRead(path);
    in.saved_ = in.readable_ ? check.text : QByteArray();
    in.standIn_ = std::make_unique<PrivateFolder>(QStringLiteral("ilvex-settings"));
    if (!in.standIn_->isValid())
        return QStringLiteral("/dev/null/settings.conf");
    const QString copy = in.standIn_->filePath(kCopyName);
    if (!in.saved_.isEmpty())
        in.standIn_->createFile(kCopyName, in.saved_);
    return copy;
}

// The copy's text replaced by the text another run saved, with a time of
// its own: Qt's sync, which reads a file again only when its size or time
// changed, then takes it and puts the changes waiting on top.
void replaceCopy(const PrivateFolder& folder, const QByteArray& text)
{
    struct stat before = {};
    const bool existed = folder.status(kCopyName, before);
    const int fd = folder.openForReplace(kCopyName);
    if (fd < 0)
        return;
    QFile out;
    if (out.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        out.write(text);
        out.flush();
        out.close();
    }
    if (existed) {
        timespec times[2] = {before.st_atim, before.st_mtim};
        times[1].tv_sec += 2;
        ::futimens(fd, times);
    }
    ::close(fd);
}

// The folders of the file made where missing, reached as the save reaches
// them; the reason where one cannot be made.
QString madeFolders(const QString& path)
{
    FolderWalk::Walked walked;
    const FolderWalk::Outcome outcome =
        FolderWalk::Walk(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), walked,
                         FolderWalk::MakeFolders);
    if (outcome == FolderWalk::Outcome::Reached) {
        ::close(walked.folder);
        return QString();
    }
    if (outcome != FolderWalk::Outcome::FolderFailed)
        return QString(); // a link on the way: the safe save gives the reason
    // The walk says only that the folder is not there: the reason is the
    // one of the nearest folder that is.
    const QString folder = QFileInfo(path).absolutePath();
    QString existing = folder;
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/"))
        existing = QFileInfo(existing).absolutePath();
    int error = ENOTDIR;
    if (QFileInfo(existing).isDir())
        error = ::access(QFile::encodeName(existing).constData(), W_OK | X_OK) == 0 ? walked.error : errno;
    return QStringLiteral("cannot make the folder %1: %2")
        .arg(folder, QString::fromLocal8Bit(std::strerror(error != 0 ? error : ENOENT)));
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
    std::unique_ptr<PrivateFolder> copies;
    for (int i = 0; i < files.size(); ++i) {
        const QString& path = files.at(i);
        const SettingsFileCheck check = CheckSettingsFile(path, kMaxSettingsFileSize, i < ownFiles);
        if (check.outcome == SettingsFileCheck::Refused || check.text.isEmpty())
            continue;
        if (!copies)
            copies = std::make_unique<PrivateFolder>(QStringLiteral("ilvex-settings"));
        if (!copies->isValid()) {
            qCWarning(lcLibKernel).noquote()
                << QStringLiteral("settings file %1 not read: no private folder to read it in (%2)")
                       .arg(path, copies->errorString());
            continue;
        }
        const QString name = QStringLiteral("%1.conf").arg(i);
        const QString copy = copies->filePath(name);
        if (!copies->createFile(name, check.text))
            continue;
        const QSettings file(copy, QSettings::NativeFormat);
        const QStringList keys = guardedRead(path, QString(), QStringList(), [&] { return file.allKeys(); });
        for (const QString& key : keys) {
            if (values.count(key))
                continue;
            const QVariant value = guardedRead(path, key, QVariant(), [&] { return file.value(key); });
            if (value.isValid())
                values.emplace(key, value);
        }
        copies->remove(name);
    }
    return values;
}

// ---------------------------------------------------------------------------

UserSettingsFile::UserSettingsFile(const QString& path)
    : UserSettingsStandIn{}, QSettings(workingCopy(path, *this), QSettings::NativeFormat), path_(path)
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
    // Checked again before it is written: the file may have become a FIFO
    // since the start, or a folder on its way a link.
    QString refusal = SettingsFileSaveRefusal(path_);
    if (refusal.isEmpty() && !readable_)
        refusal = QStringLiteral("it could not be read at the start of the run");
    if (refusal.isEmpty() && !standIn_->isValid())
        refusal = QStringLiteral("no private folder to keep its copy in (%1)").arg(standIn_->errorString());
    if (!refusal.isEmpty()) {
        refused_ = true;
        if (changed_)
            say(refusal + QStringLiteral("; it is left as it is"));
        return false;
    }
    const SettingsFileCheck check = CheckSettingsFile(path_, kMaxSettingsFileSize, true);
    if (!SettingsFileSaveRefusal(path_).isEmpty()) {
        refused_ = true;
        return false;
    }
    refused_ = false;
    // What another run saved since goes under this run's changes.
    if (!check.unread && check.outcome != SettingsFileCheck::Refused && check.text != saved_) {
        replaceCopy(*standIn_, check.text);
        saved_ = check.text;
    }
    // Qt's writer gives the text, in its own format, to the private copy.
    QSettings::sync();
    if (status() == QSettings::AccessError) {
        if (changed_)
            say(QStringLiteral("Qt's settings writer failed on its copy %1").arg(fileName()));
        return false;
    }
    const QByteArray text = standIn_->read(kCopyName);
    if (text == saved_) {
        changed_ = false;
        return true;
    }
    QString why = madeFolders(path_);
    if (!why.isEmpty() || !SaveBytesSafely(path_, text, &why)) {
        if (changed_)
            say(why.isEmpty() ? QStringLiteral("the save failed") : why);
        return false;
    }
    saved_ = text;
    changed_ = false;
    return true;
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
