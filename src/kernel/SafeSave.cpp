#include "kernel/SafeSave.h"

#include "kernel/FolderWalk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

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

// Why a node of this status may not be replaced by a save; empty for a
// regular file or a link.
QString KindRefusal(const struct stat& info)
{
    if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))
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

// The target of a save, walked and checked: the descriptor of its folder
// (O_PATH, closed by the caller) and its name there, or the refusal.
struct CheckedTarget {
    int folder = -1;
    QByteArray name;
    QString path; // with every link followed
    QString refusal;
};

CheckedTarget CheckTarget(const QString& path)
{
    CheckedTarget checked;
    if (path.isEmpty()) {
        checked.refusal = QCoreApplication::translate("FileFormat", "Can not open file");
        return checked;
    }
    // A link is followed to the file it names, which is what gets
    // replaced: the link stays a link, and the temporary file lies beside
    // the real file, on its file system.
    FolderWalk::Walked walked;
    switch (FolderWalk::Walk(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), walked,
                             FolderWalk::FollowLast)) {
    case FolderWalk::Outcome::LinkRefused:
        checked.refusal = PlantedLinkReason(QFile::decodeName(walked.refused));
        return checked;
    case FolderWalk::Outcome::LinkFailed:
        checked.refusal = SystemText(walked.error);
        return checked;
    case FolderWalk::Outcome::FolderFailed:
        checked.refusal = QStringLiteral("%1: %2").arg(QFile::decodeName(walked.path), SystemText(walked.error));
        return checked;
    case FolderWalk::Outcome::Reached:
        break;
    }
    checked.path = QFile::decodeName(walked.path);
    const auto refuse = [&](const QString& refusal) {
        ::close(walked.folder);
        checked.refusal = refusal;
        return checked;
    };
    // Only a regular file is ever replaced: /dev/full would otherwise
    // become a picture, and a FIFO would never let the writer go.
    if (walked.name[0] == '\0') {
        struct stat folder {};
        folder.st_mode = S_IFDIR;
        return refuse(KindRefusal(folder));
    }
    struct stat info {};
    const bool exists = ::fstatat(walked.folder, walked.name, &info, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists) {
        if (const QString refusal = KindRefusal(info); !refusal.isEmpty())
            return refuse(refusal);
        // A file its owner has protected is not replaced behind their
        // back: the rule is the kernel's own for opening it to write (so
        // the superuser, whom a shell redirect also lets through, may).
        if (::faccessat(walked.folder, walked.name, W_OK, AT_EACCESS) != 0)
            return refuse(SystemText(errno));
    }
    // The temporary file is made in the target's folder.
    if (::faccessat(walked.folder, ".", W_OK | X_OK, AT_EACCESS) != 0)
        return refuse(QStringLiteral("%1: %2").arg(QFileInfo(checked.path).absolutePath(), SystemText(errno)));
    checked.folder = walked.folder;
    checked.name = QByteArray(walked.name);
    return checked;
}

// A unique name beside the target for the temporary file.
QByteArray TemporaryName(const QByteArray& target)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = target + ".XXXXXX.tmp";
    char* mark = name.data() + target.size() + 1;
    for (int i = 0; i < 6; ++i)
        mark[i] = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return name;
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
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QString();
    return KindRefusal(info);
}

QString SaveTargetRefusal(const QString& path, QString* target)
{
    CheckedTarget checked = CheckTarget(path);
    if (checked.folder >= 0)
        ::close(checked.folder);
    if (target && !checked.path.isEmpty())
        *target = checked.path;
    return checked.refusal;
}

QString PlantedLinkRefusal(const QString& path)
{
    if (path.isEmpty())
        return QString();
    FolderWalk::Walked walked;
    const FolderWalk::Outcome outcome =
        FolderWalk::Walk(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), walked, FolderWalk::FollowLast);
    if (outcome == FolderWalk::Outcome::Reached)
        ::close(walked.folder);
    return outcome == FolderWalk::Outcome::LinkRefused ? PlantedLinkReason(QFile::decodeName(walked.refused))
                                                        : QString();
}

SafeSaveFile::SafeSaveFile(const QString& path)
    : path_(path)
{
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

void SafeSaveFile::CloseFolder()
{
    if (folder_ >= 0)
        ::close(folder_);
    folder_ = -1;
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
    CheckedTarget checked = CheckTarget(path_);
    target_ = checked.path;
    if (!checked.refusal.isEmpty())
        return Fail(checked.refusal);
    folder_ = checked.folder;
    name_ = checked.name;
    temporary_.clear();

    // A file without a name in the target's folder: nothing planted at a
    // guessable name is followed or clobbered, and a save that dies leaves
    // nothing behind. Where the file system cannot make one, a new file of
    // a unique name, created exclusively. Either stays the user's alone
    // until it is whole; its owner and mode are set before the rename.
    int fd = ::openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
            const QByteArray name = TemporaryName(name_);
            fd = ::openat(folder_, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0)
                temporary_ = name;
            else if (errno != EEXIST)
                break;
        }
    }
    if (fd < 0)
        return Fail(SystemText(errno));
    if (!QFile::open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        const QString why = QFile::errorString();
        ::close(fd);
        if (!temporary_.isEmpty())
            ::unlinkat(folder_, temporary_.constData(), 0);
        temporary_.clear();
        CloseFolder();
        return Fail(why);
    }
    setObjectName(target_);
    created_ = true;
    return true;
}

bool SafeSaveFile::NameTemporary()
{
    if (!temporary_.isEmpty())
        return true;
    // The descriptor's own name under /proc links the file, as the
    // system's manual gives it; the empty path needs a privilege that an
    // ordinary user has only on newer kernels.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(handle());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = TemporaryName(name_);
        if (::linkat(AT_FDCWD, self.constData(), folder_, name.constData(), AT_SYMLINK_FOLLOW) == 0
            || (errno == ENOENT && ::linkat(handle(), "", folder_, name.constData(), AT_EMPTY_PATH) == 0)) {
            temporary_ = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool SafeSaveFile::commit()
{
    if (!created_)
        return Fail(reason_.isEmpty() ? QCoreApplication::translate("FileFormat", "Can not open file") : reason_);
    if (refused_)
        return Fail(RefusalCauseOr(QCoreApplication::translate("FileFormat", "Write error!")));
    if (!flush()) {
        Keep(false);
        return Fail(RefusalCauseOr(QFile::errorString()));
    }
    KeepOwnerAndMode();
    if (::fsync(handle()) != 0)
        return Fail(SystemText(errno));
    if (!NameTemporary())
        return Fail(SystemText(errno));
    QFile::close();
    if (error() != QFileDevice::NoError)
        return Fail(QFile::errorString());
    // The node may have been swapped for another kind while the file was
    // written.
    struct stat now {};
    if (::fstatat(folder_, name_.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0) {
        if (const QString refusal = KindRefusal(now); !refusal.isEmpty())
            return Fail(refusal);
    }
    if (::renameat(folder_, temporary_.constData(), folder_, name_.constData()) != 0)
        return Fail(SystemText(errno));
    temporary_.clear();
    created_ = false;
    CloseFolder();
    return true;
}

void GiveOwnerBack(int fd, uid_t owner, gid_t group)
{
    // The superuser sets both; another user only a group of their own, and
    // a failure leaves the file as the writer made it.
    if (::fchown(fd, owner, group) != 0)
        (void)::fchown(fd, uid_t(-1), group);
}

mode_t SavedMode(mode_t replaced)
{
    // A save writes a picture, not a program: the set-id bits go, as the
    // kernel drops them when someone other than the owner writes a file,
    // and the sticky bit, which means nothing on a file here.
    return replaced & 0777;
}

void SafeSaveFile::KeepOwnerAndMode()
{
    const int fd = handle();
    // The target is the end of the links: a link put there since is
    // replaced itself, and lends the file nothing.
    struct stat old;
    if (::fstatat(folder_, name_.constData(), &old, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(old.st_mode)) {
        // A new file: what the user's umask leaves of the usual 0666, as
        // the kernel gives any file a program creates.
        ::fchmod(fd, 0666 & ~CurrentUmask());
        return;
    }
    GiveOwnerBack(fd, old.st_uid, old.st_gid);
    // The mode bits exactly (Qt's permissions would add the write bit that
    // the superuser's access has), after the owner: a change of owner
    // clears bits that a chmod then sets.
    ::fchmod(fd, SavedMode(old.st_mode));
}

void SafeSaveFile::cancelWriting()
{
    if (created_) {
        QFile::close();
        if (!temporary_.isEmpty())
            ::unlinkat(folder_, temporary_.constData(), 0);
        temporary_.clear();
        created_ = false;
    }
    CloseFolder();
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
    const bool done = QFile::seek(position);
    Keep(done);
    return done;
}

qint64 SafeSaveFile::writeData(const char* data, qint64 length)
{
    const qint64 written = QFile::writeData(data, length);
    Keep(written == length);
    return written;
}

void SafeSaveFile::Keep(bool done)
{
    if (done && error() == QFileDevice::NoError)
        return;
    // Qt's text for an error without a cause says nothing.
    if (!refused_ && error() != QFileDevice::NoError && QFile::errorString() != QFile().errorString())
        refusedText_ = QFile::errorString();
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

QString MakeFolders(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const auto cannot = [&](const QString& why) {
        return QStringLiteral("cannot make the folder %1: %2").arg(path, why);
    };
    FolderWalk::Walked walked;
    // The folder's own "." as the last name: the walk makes the folder itself
    // as one on the way, and ends in it.
    switch (FolderWalk::Walk(QFile::encodeName(absolute + QStringLiteral("/.")).constData(), walked,
                             FolderWalk::MakeFolders | FolderWalk::OpenFolders)) {
    case FolderWalk::Outcome::Reached:
        ::close(walked.folder);
        return walked.name[0] == '\0' ? QString() : cannot(SystemText(ENOTDIR));
    case FolderWalk::Outcome::LinkRefused:
        return cannot(PlantedLinkReason(QFile::decodeName(walked.refused)));
    case FolderWalk::Outcome::LinkFailed:
        return cannot(SystemText(walked.error));
    case FolderWalk::Outcome::FolderFailed:
        break;
    }
    return cannot(SystemText(walked.error != 0 ? walked.error : ENOENT));
}

} // namespace Ilvex
