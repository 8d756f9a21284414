#pragma once

// For targets whose reader takes a file name only: each input is written to
// one private temporary file per process (removed at exit), which the
// reader then opens. The quiet message handler is installed on first use.

#include "FuzzQuiet.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include <unistd.h>

namespace FuzzSupport {

// The file of this process for the target called name.
inline const QString& InputFile(const char* name)
{
    static const QString path = [name] {
        qInstallMessageHandler(QuietHandler);
        return QDir::tempPath() + QStringLiteral("/ilvex-fuzz-%1-%2.xml").arg(QLatin1String(name)).arg(::getpid());
    }();
    static const bool cleanup = (std::atexit([] { QFile::remove(path); }), true);
    (void)cleanup;
    return path;
}

// Replaces the file's contents by the input; false when it cannot be written.
inline bool WriteInputFile(const QString& path, const std::uint8_t* data, std::size_t size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

} // namespace FuzzSupport
