#include "kernel/SafeSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Ilvex {

namespace {

QString SystemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Whether anything, a dangling link included, is at the path.
bool NodeExists(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// The refusal of a link that the kernel's protected-symlinks rule would not
// follow: in a sticky folder that others may write, only a link of the
// user's own or of the folder's owner is followed, whatever the system's
// setting. A link another user planted there would otherwise lead the
// save onto a file of the user's (overwritten) or into a folder of theirs
// (the picture made readable by them).
QString PlantedLinkReason(const QString& link)
{
    return QCoreApplication::translate("FileFormat", "Is a link of another user's in a shared folder, not followed: %1")
        .arg(link);
}

// Whether the link at `link` (lstat in `info`) may be followed from the
// folder `folder` that holds it.
bool MayFollow(const QString& folder, const struct stat& info)
{
    if (info.st_uid == ::geteuid())
        return true;
    struct stat holder;
    if (::stat(QFile::encodeName(folder).constData(), &holder) != 0)
        return true; // the walk goes no further through it anyway
    if ((holder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
        return true;
    return info.st_uid == holder.st_uid;
}

// The path a save writes: the absolute path with every link along it
// followed (the folders' and the file's own, which need not exist yet),
// each hop checked in the folder that holds it. A chain longer than the
// system follows sets ELOOP; a link not to be followed sets `refused`.
QString LinkTarget(const QString& path, int* error, QString* refused)
{
    QStringList rest = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString done; // the folders walked, without links; empty for the root
    int hops = 0;
    while (!rest.isEmpty()) {
        const QString part = rest.takeFirst();
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            done.truncate(std::max(0, done.lastIndexOf(QLatin1Char('/'))));
            continue;
        }
        const QString current = done + QLatin1Char('/') + part;
        const QByteArray encoded = QFile::encodeName(current);
        struct stat info;
        if (::lstat(encoded.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            done = current;
            continue;
        }
        if (++hops > 40) {
            *error = ELOOP;
            return QString();
        }
        if (!MayFollow(done.isEmpty() ? QStringLiteral("/") : done, info)) {
            *refused = current;
            return QString();
        }
        QByteArray link(4096, '\0');
        const ssize_t length = ::readlink(encoded.constData(), link.data(), std::size_t(link.size()));
        if (length < 0) {
            *error = errno;
            return QString();
        }
        link.resize(int(length));
        const QString next = QFile::decodeName(link);
        if (next.startsWith(QLatin1Char('/')))
            done.clear();
        rest = next.split(QLatin1Char('/'), Qt::SkipEmptyParts) + rest;
    }
    return done.isEmpty() ? QStringLiteral("/") : done;
}

// The process's umask, read without setting it (umask() would change it
// for every thread a moment); where the system does not say, the
// strictest, so a new file is never opened wider than the user asked.
mode_t CurrentUmask()
{
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return mode_t(mask & 0777);
    }
    return 0077;
}

} // namespace

QString NotReplaceableReason(const QString& path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))
        return QString();
    if (S_ISDIR(info.st_mode))
        return QCoreApplication::translate("FileFormat",
                                           "Is a folder, not a regular file: a save replaces only a regular file");
    if (S_ISFIFO(info.st_mode))
        return QCoreApplication::translate("FileFormat",
                                           "Is a FIFO, not a regular file: a save replaces only a regular file");
    if (S_ISSOCK(info.st_mode))
        return QCoreApplication::translate("FileFormat",
                                           "Is a socket, not a regular file: a save replaces only a regular file");
    return QCoreApplication::translate("FileFormat",
                                       "Is a device, not a regular file: a save replaces only a regular file");
}

QString SaveTargetRefusal(const QString& path, QString* target)
{
    if (path.isEmpty())
        return QCoreApplication::translate("FileFormat", "Can not open file");
    // A link is followed to the file it names, which is what gets
    // replaced: the link stays a link, and the temporary file lies beside
    // the real file, on its file system.
    int linkError = 0;
    QString planted;
    const QString resolved = LinkTarget(QFileInfo(path).absoluteFilePath(), &linkError, &planted);
    if (!planted.isEmpty())
        return PlantedLinkReason(planted);
    if (linkError != 0)
        return SystemText(linkError);
    if (target)
        *target = resolved;
    // Only a regular file is ever replaced: /dev/full would otherwise
    // become a picture, and a FIFO would never let the writer go.
    if (const QString refusal = NotReplaceableReason(resolved); !refusal.isEmpty())
        return refusal;
    // A file its owner has protected is not replaced behind their back:
    // the rule is the kernel's own for opening it to write (so the
    // superuser, whom a shell redirect also lets through, may).
    const QByteArray name = QFile::encodeName(resolved);
    if (NodeExists(resolved) && ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0)
        return SystemText(errno);
    // The temporary file is made in the target's folder.
    const QString folder = QFileInfo(resolved).absolutePath();
    const QByteArray folderName = QFile::encodeName(folder);
    struct stat info;
    if (::stat(folderName.constData(), &info) != 0)
        return QStringLiteral("%1: %2").arg(folder, SystemText(errno));
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1: %2").arg(folder, SystemText(ENOTDIR));
    if (::faccessat(AT_FDCWD, folderName.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return QStringLiteral("%1: %2").arg(folder, SystemText(errno));
    return QString();
}

SafeSaveFile::SafeSaveFile(const QString& path)
    : path_(path)
{
    setAutoRemove(false);
}

SafeSaveFile::~SafeSaveFile()
{
    cancelWriting();
}

bool SafeSaveFile::Fail(const QString& reason)
{
    cancelWriting();
    reason_ = reason;
    setErrorString(reason);
    return false;
}

bool SafeSaveFile::open(OpenMode)
{
    if (isOpen() || created_) {
        reason_ = QCoreApplication::translate("FileFormat", "The save is already open");
        return false;
    }
    refused_ = false;
    refusedText_.clear();
    reason_.clear();
    if (const QString refusal = SaveTargetRefusal(path_, &target_); !refusal.isEmpty())
        return Fail(refusal);

    // A new file of a unique name, created exclusively: nothing planted at
    // a guessable name is followed or clobbered.
    const QFileInfo target(target_);
    setFileTemplate(target.absolutePath() + QLatin1Char('/') + target.fileName() + QStringLiteral(".XXXXXX.tmp"));
    if (!QTemporaryFile::open(QIODevice::ReadWrite))
        return Fail(QTemporaryFile::errorString());
    created_ = true;
    // The file stays the user's alone (Qt's 0600) until it is whole; its
    // owner and mode are set before the rename.
    return true;
}

bool SafeSaveFile::commit()
{
    if (!created_)
        return Fail(reason_.isEmpty() ? QCoreApplication::translate("FileFormat", "Can not open file") : reason_);
    if (refused_)
        return Fail(RefusalCauseOr(QCoreApplication::translate("FileFormat", "Write error!")));
    if (!flush()) {
        Keep(false);
        return Fail(RefusalCauseOr(QTemporaryFile::errorString()));
    }
    KeepOwnerAndMode();
    if (::fsync(handle()) != 0)
        return Fail(SystemText(errno));
    const QString temporaryName = fileName();
    QTemporaryFile::close();
    if (error() != QFileDevice::NoError)
        return Fail(QTemporaryFile::errorString());
    // The node may have been swapped for another kind while the file was
    // written.
    if (const QString refusal = NotReplaceableReason(target_); !refusal.isEmpty())
        return Fail(refusal);
    if (std::rename(QFile::encodeName(temporaryName).constData(), QFile::encodeName(target_).constData()) != 0)
        return Fail(SystemText(errno));
    created_ = false;
    return true;
}

void SafeSaveFile::KeepOwnerAndMode()
{
    const int fd = handle();
    // The target is the end of the links: a link put there since is
    // replaced itself, and lends the file nothing.
    struct stat old;
    if (::lstat(QFile::encodeName(target_).constData(), &old) != 0 || !S_ISREG(old.st_mode)) {
        // A new file: what the user's umask leaves of the usual 0666, as
        // the kernel gives any file a program creates.
        ::fchmod(fd, 0666 & ~CurrentUmask());
        return;
    }
    // The replaced file's owner and group, where the saver may set them
    // (the superuser both; another user only a group of their own), so
    // that a save never takes a file from its user. The owner comes first:
    // a change of owner clears the set-id bits, which the mode then
    // restores.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, uid_t(-1), old.st_gid);
    // The mode bits exactly (Qt's permissions would add the write bit that
    // the superuser's access has).
    ::fchmod(fd, old.st_mode & 07777);
}

void SafeSaveFile::cancelWriting()
{
    if (!created_)
        return;
    const QString temporaryName = fileName();
    QTemporaryFile::close();
    ::unlink(QFile::encodeName(temporaryName).constData());
    created_ = false;
}

QString SafeSaveFile::RefusalCauseOr(const QString& fallback)
{
    const QString cause = RefusalCause();
    return cause.isEmpty() ? fallback : cause;
}

QString SafeSaveFile::RefusalCause()
{
    if (!refused_)
        return QString();
    const int fd = handle();
    if (fd >= 0 && ::lseek(fd, 0, SEEK_END) >= 0) {
        // More than a page, so that the room left in the last one does not
        // hide a full disk.
        static const char zeros[65536] = {};
        for (int i = 0; i < 16; ++i) {
            const ssize_t written = ::write(fd, zeros, sizeof zeros);
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                return SystemText(errno);
        }
    }
    return refusedText_;
}

bool SafeSaveFile::seek(qint64 position)
{
    const bool done = QTemporaryFile::seek(position);
    Keep(done);
    return done;
}

qint64 SafeSaveFile::writeData(const char* data, qint64 length)
{
    const qint64 written = QTemporaryFile::writeData(data, length);
    Keep(written == length);
    return written;
}

void SafeSaveFile::Keep(bool done)
{
    if (done && error() == QFileDevice::NoError)
        return;
    // Qt's text for an error without a cause says nothing.
    if (!refused_ && error() != QFileDevice::NoError && QTemporaryFile::errorString() != QFile().errorString())
        refusedText_ = QTemporaryFile::errorString();
    refused_ = true;
}

bool SaveBytesSafely(const QString& path, const QByteArray& bytes, QString* why)
{
    SafeSaveFile file(path);
    if (!file.open()) {
        if (why)
            *why = file.Reason();
        return false;
    }
    // A short write is noted by the file; commit() then names its cause.
    file.write(bytes);
    if (file.commit())
        return true;
    if (why)
        *why = file.Reason();
    return false;
}

} // namespace Ilvex
