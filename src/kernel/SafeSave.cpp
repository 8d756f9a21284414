#include "kernel/SafeSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// The path a save writes: the path itself, or the file at the end of its
// chain of symbolic links (which need not exist yet). A chain longer than
// the system follows sets ELOOP.
QString LinkTarget(const QString& path, int* error)
{
    QString current = path;
    for (int hop = 0; hop < 40; ++hop) {
        const QByteArray encoded = QFile::encodeName(current);
        struct stat info;
        if (::lstat(encoded.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        QByteArray link(4096, '\0');
        const ssize_t length = ::readlink(encoded.constData(), link.data(), std::size_t(link.size()));
        if (length < 0) {
            *error = errno;
            return QString();
        }
        link.resize(int(length));
        const QString next = QFile::decodeName(link);
        current = QDir::isAbsolutePath(next) ? next : QDir(QFileInfo(current).absolutePath()).filePath(next);
    }
    *error = ELOOP;
    return QString();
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
    const QString resolved = LinkTarget(QFileInfo(path).absoluteFilePath(), &linkError);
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
    const QByteArray encodedTarget = QFile::encodeName(target_);

    // A new file of a unique name, created exclusively: nothing planted at
    // a guessable name is followed or clobbered.
    const QFileInfo target(target_);
    setFileTemplate(target.absolutePath() + QLatin1Char('/') + target.fileName() + QStringLiteral(".XXXXXX.tmp"));
    if (!QTemporaryFile::open(QIODevice::ReadWrite))
        return Fail(QTemporaryFile::errorString());
    created_ = true;
    // The user's file keeps its mode bits exactly (Qt's permissions would
    // add the write bit that the superuser's access has); a new file gets
    // the usual ones.
    struct stat old;
    if (::stat(encodedTarget.constData(), &old) == 0)
        ::fchmod(handle(), old.st_mode & 07777);
    else
        ::fchmod(handle(), 0644);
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
