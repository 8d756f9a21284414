/*
 * The constructor makes a folder, opens it and keeps the descriptor only once the folder has
 * passed its checks; the file methods then work relative to that descriptor, not the path. After a
 * failed construction fd_ stays -1, and each of them fails or does nothing. The destructor empties
 * the folder through the descriptor and removes it by its path.
 */
#include "kernel/PrivateFolder.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Ilvex {

namespace {

// A write may take only part of the bytes, so the loop goes on from where it stopped; an
// interrupted one is tried again.
bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    std::size_t left = std::size_t(bytes.size());
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= std::size_t(n);
    }
    return true;
}

} // namespace

PrivateFolder::PrivateFolder(const QString& stem)
{
    const char* tmp = std::getenv("TMPDIR");
    // A relative or empty TMPDIR is not taken: it would put the folder
    // below whatever folder the program runs in.
    const QByteArray base = tmp && tmp[0] == '/' ? QByteArray(tmp) : QByteArray("/tmp");
    QByteArray templ = base + '/' + QFile::encodeName(stem) + "-XXXXXX";
    // mkdtemp puts the chosen letters in place of the X's in templ itself, so from here on templ
    // is the folder's real name.
    if (!::mkdtemp(templ.data())) {
        error_ = QStringLiteral("%1: %2").arg(QFile::decodeName(base), QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    const int fd = ::open(templ.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    // The name is opened in a second step after mkdtemp, so the descriptor is checked for what it
    // really holds: a folder of the effective user with no group or other bits. Mode 0700 passes,
    // 0750 leaves 0050 and is refused.
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 0077) != 0) {
        error_ = QStringLiteral("%1: %2").arg(QFile::decodeName(templ),
                                              QString::fromLocal8Bit(std::strerror(fd < 0 ? errno : EPERM)));
        if (fd >= 0)
            ::close(fd);
        ::rmdir(templ.constData());
        return;
    }
    // Set only after every check, since fd_ is what isValid() and the destructor go by.
    fd_ = fd;
    path_ = QFile::decodeName(templ);
}

PrivateFolder::~PrivateFolder()
{
    if (fd_ < 0)
        return;
    // What the folder holds (the copies, what Qt's writer left beside them),
    // removed through the descriptor: nothing outside it is reached.
    const int listing = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // fdopendir takes over the listing descriptor and closedir closes it, while fd_ stays open for
    // unlinkat; listing is closed by hand only when fdopendir fails.
    if (DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr) {
        while (const dirent* entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            ::unlinkat(fd_, entry->d_name, 0);
        }
        ::closedir(dir);
    } else if (listing >= 0) {
        ::close(listing);
    }
    ::close(fd_);
    ::rmdir(QFile::encodeName(path_).constData());
}

QString PrivateFolder::filePath(const QString& name) const
{
    return path_ + QLatin1Char('/') + name;
}

bool PrivateFolder::createFile(const QString& name, const QByteArray& bytes, QString* why) const
{
    const auto fail = [why](int error) {
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(error));
        return false;
    };
    if (fd_ < 0)
        return fail(EBADF);
    const int fd = ::openat(fd_, QFile::encodeName(name).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(errno);
    const bool written = writeAll(fd, bytes);
    // Taken before close, which may change errno.
    const int error = errno;
    ::close(fd);
    return written || fail(error);
}

int PrivateFolder::openForReplace(const QString& name) const
{
    if (fd_ < 0)
        return -1;
    // The caller owns the descriptor and must close it.
    return ::openat(fd_, QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                    0600);
}

bool PrivateFolder::status(const QString& name, struct stat& st) const
{
    return fd_ >= 0 && ::fstatat(fd_, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

QByteArray PrivateFolder::read(const QString& name) const
{
    if (fd_ < 0)
        return QByteArray();
    const int fd = ::openat(fd_, QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    QFile file;
    QByteArray bytes;
    // QFile only borrows the descriptor, so the close below is the only one, whether or not open
    // succeeds.
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        bytes = file.readAll();
    ::close(fd);
    return bytes;
}

void PrivateFolder::remove(const QString& name) const
{
    if (fd_ >= 0)
        ::unlinkat(fd_, QFile::encodeName(name).constData(), 0);
}

} // namespace Ilvex
