/*
 * Asks SaveTargetRefusal about each non-empty path in list order and stops at the first refusal;
 * the folder form builds its paths and hands them to the same loop.
 */
#include "OutputCheck.h"

#include "SafeSave.h"

#include <QDir>
#include <QFileInfo>

namespace Ilvex {

QString OutputsRefusal(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        if (const QString why = SaveTargetRefusal(path); !why.isEmpty())
            return QStringLiteral("cannot write %1: %2").arg(path, why);
    }
    return QString();
}

QString FolderOutputsRefusal(const QString& folder, const QStringList& names)
{
    if (folder.isEmpty())
        return QString();
    const QFileInfo info(folder);
    // exists() follows links, so a dangling link needs isSymLink() to be checked.
    if (!info.exists() && !info.isSymLink())
        return QString();
    QStringList paths;
    for (const QString& name : names)
        paths << QDir(folder).filePath(name);
    return OutputsRefusal(paths);
}

} // namespace Ilvex
