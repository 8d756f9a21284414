#include "kernel/HomeFolder.h"

#include "kernel/PrivateFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace Ilvex {

namespace {

// A relative HOME, as the program found it (the value is ignored).
QByteArray& ignoredHome()
{
    static QByteArray value;
    return value;
}

// Before anything reads it (Qt's home path, the settings, the log): a HOME
// that is not an absolute path is ignored, as a relative base folder of the
// user's is, rather than taken below whatever folder the program runs in.
// The value goes on to the programs this one starts (the host's filter) in
// a variable of its own, so that they say the same.
constexpr const char* kIgnoredHomeVariable = "ILVEX_IGNORED_HOME";

struct RelativeHomeIgnored {
    RelativeHomeIgnored()
    {
        const char* home = std::getenv("HOME");
        if (home && *home && home[0] != '/') {
            ignoredHome() = home;
            ::setenv(kIgnoredHomeVariable, home, 1);
            ::unsetenv("HOME");
        } else if (home && *home) {
            ::unsetenv(kIgnoredHomeVariable);
        } else if (const char* ignored = std::getenv(kIgnoredHomeVariable); ignored && *ignored) {
            ignoredHome() = ignored;
        }
    }
} relativeHomeIgnored;

// Why the runtime folder XDG_RUNTIME_DIR names (an absolute path) is no
// folder of the user's alone, as Qt checks it; empty when it is one, or was
// missing and is made now (0700, as Qt makes it).
QString runtimeFolderProblem(const char* value)
{
    const QString name = QFile::decodeName(value);
    if (::mkdir(value, 0700) == 0)
        return QString();
    const int made = errno;
    struct stat st {};
    if (made != EEXIST || ::stat(value, &st) != 0)
        return QStringLiteral("XDG_RUNTIME_DIR %1 cannot be made (%2)")
            .arg(name, QString::fromLocal8Bit(std::strerror(made != EEXIST ? made : errno)));
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("XDG_RUNTIME_DIR %1 is not a folder").arg(name);
    if (st.st_uid != ::geteuid())
        return QStringLiteral("XDG_RUNTIME_DIR %1 is another user's folder").arg(name);
    if ((st.st_mode & 0777) != 0700)
        return QStringLiteral("XDG_RUNTIME_DIR %1 has mode %2, not 0700")
            .arg(name, QString::number(st.st_mode & 0777, 8).rightJustified(4, QLatin1Char('0')));
    return QString();
}

} // namespace

QString homeProblem()
{
    const char* home = std::getenv("HOME");
    if ((!home || !*home) && !ignoredHome().isEmpty())
        return QStringLiteral("HOME %1 is not an absolute path").arg(QFile::decodeName(ignoredHome()));
    if (!home || !*home)
        return QStringLiteral("HOME is not set");
    struct stat st {};
    if (::stat(home, &st) != 0 || !S_ISDIR(st.st_mode))
        return QStringLiteral("HOME %1 is not a folder").arg(QFile::decodeName(home));
    // A folder the user may not write (another user's, "/"): the log and
    // the settings both fail there, said once for both.
    if (::access(home, W_OK | X_OK) != 0)
        return QStringLiteral("HOME %1 is not writable: %2")
            .arg(QFile::decodeName(home), QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

bool sayHomeProblemFor(const QString& path)
{
    const QString problem = homeProblem();
    if (problem.isEmpty())
        return false;
    const QString home = QDir::homePath();
    if (path != home && !path.startsWith(home.endsWith(QLatin1Char('/')) ? home : home + QLatin1Char('/')))
        return false;
    static std::once_flag said;
    std::call_once(said, [&problem] {
        const QByteArray line = QByteArray(program_invocation_short_name) + ": " + problem.toLocal8Bit()
                                + ": no log file and no settings are kept\n";
        (void)!::write(STDERR_FILENO, line.constData(), std::size_t(line.size()));
    });
    return true;
}

void checkRuntimeFolder()
{
    // The program's own folder, while the program runs.
    static std::unique_ptr<PrivateFolder> own;
    static std::once_flag checked;
    std::call_once(checked, [] {
        const char* value = std::getenv("XDG_RUNTIME_DIR");
        if (!value || value[0] != '/') {
            // Unset (cron jobs, remote shells, containers), empty or
            // relative: instead of Qt's fallback, TMPDIR/runtime-USER, a
            // name another user can make first (Qt then warns and goes
            // without), a folder of the program's own, without a word.
            own = std::make_unique<PrivateFolder>(QStringLiteral("runtime"));
            if (own->isValid())
                ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(own->path()).constData(), 1);
            else
                ::unsetenv("XDG_RUNTIME_DIR");
            return;
        }
        const QString problem = runtimeFolderProblem(value);
        if (problem.isEmpty())
            return;
        own = std::make_unique<PrivateFolder>(QStringLiteral("runtime"));
        QByteArray line = QByteArray(program_invocation_short_name) + ": " + problem.toLocal8Bit();
        if (own->isValid()) {
            ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(own->path()).constData(), 1);
            line += ": a private runtime folder is used\n";
        } else {
            // Without a folder of its own the program runs without one.
            ::unsetenv("XDG_RUNTIME_DIR");
            line += ": no runtime folder (" + own->errorString().toLocal8Bit() + ")\n";
        }
        (void)!::write(STDERR_FILENO, line.constData(), std::size_t(line.size()));
    });
}

} // namespace Ilvex
