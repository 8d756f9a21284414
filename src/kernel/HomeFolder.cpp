#include "kernel/HomeFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace Ilvex {

QString homeProblem()
{
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        return QStringLiteral("HOME is not set");
    struct stat st {};
    if (::stat(home, &st) != 0 || !S_ISDIR(st.st_mode))
        return QStringLiteral("HOME %1 is not a folder").arg(QFile::decodeName(home));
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

} // namespace Ilvex
