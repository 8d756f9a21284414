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
#include <map>

#include <unistd.h>

namespace FuzzSupport {

// The file of this process for the target called name, ending in suffix
// (readers that choose their format by it get one file per suffix).
inline const QString& InputFile(const char* name, const char* suffix = ".xml")
{
    static std::map<QString, QString> paths;
    const QString key = QLatin1String(name) + QLatin1String(suffix);
    auto it = paths.find(key);
    if (it == paths.end()) {
        if (paths.empty()) {
            qInstallMessageHandler(QuietHandler);
            std::atexit([] {
                for (const auto& [k, path] : paths)
                    QFile::remove(path);
            });
        }
        const QString path = QDir::tempPath() + QStringLiteral("/ilvex-fuzz-%1-%2%3")
                                                    .arg(QLatin1String(name))
                                                    .arg(::getpid())
                                                    .arg(QLatin1String(suffix));
        it = paths.emplace(key, path).first;
    }
    return it->second;
}

// Replaces the file's contents by the input; false when it cannot be written.
inline bool WriteInputFile(const QString& path, const std::uint8_t* data, std::size_t size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

} // namespace FuzzSupport
