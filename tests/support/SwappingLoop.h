#pragma once

// A second user who races a program through a shared folder: a loop that
// swaps, as fast as it can, a folder of theirs with a link of theirs, the
// two names trading places in one rename each time. Needs the superuser,
// who forks the loop and hands it the second user's id.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

class SwappingLoop {
public:
    SwappingLoop(uid_t uid, const QString& folder, const QString& link)
    {
        const QByteArray a = QFile::encodeName(folder), b = QFile::encodeName(link);
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0)
                ::_exit(1);
            for (;;)
                ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE);
        }
    }
    ~SwappingLoop()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    SwappingLoop(const SwappingLoop&) = delete;
    SwappingLoop& operator=(const SwappingLoop&) = delete;

private:
    pid_t pid_ = -1;
};

// The system's fs.protected_symlinks: 1 where the kernel itself refuses to
// follow another user's link in a sticky folder that others may write; -1
// where it does not say.
inline int ProtectedSymlinks()
{
    QFile setting(QStringLiteral("/proc/sys/fs/protected_symlinks"));
    if (!setting.open(QIODevice::ReadOnly))
        return -1;
    return setting.readAll().trimmed().toInt();
}

// Says in the test's output which rule a race test ran under.
inline void SayProtectedSymlinks()
{
    const int setting = ProtectedSymlinks();
    std::printf("fs.protected_symlinks is %d%s\n", setting,
                setting == 0 ? ": the program's own rule alone stands" : ": the kernel refuses such links too");
}

} // namespace TestSupport
