#include "document/fileformat/framework/FileFormatLog.h"

#include "kernel/Logger.h"
#include "kernel/ProductInfo.h"

#include <QFileDevice>
#include <QIODevice>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <mutex>
#include <vector>

namespace Ilvex::Document::FileFormat {

// Function-local statics: made once, on first use, safely from any thread.
const QLoggingCategory& FileFormatLog()
{
    static const QLoggingCategory category("lib.ff");
    return category;
}

QString InputName(QIODevice* device)
{
    if (!device)
        return QStringLiteral("(no input)");
    if (const auto* file = qobject_cast<QFileDevice*>(device); file && !file->fileName().isEmpty())
        return file->fileName();
    if (!device->objectName().isEmpty())
        return device->objectName();
    return QStringLiteral("(input in memory)");
}

void ReportPartialLoad(QIODevice* device, const QString& cause)
{
    // The devices already reported, watched so that a new device at the
    // address of a deleted one is not taken for it; nothing of the device
    // itself but its name is looked at, as the reports may come from other
    // threads.
    // A program that loads the same file twice (its facts, then a reduced
    // decode) hears the same cause once.
    static std::mutex mutex;
    static std::vector<QPointer<QIODevice>> reported;
    static QSet<QString> said;
    const QString line = QStringLiteral("loaded partially: %1").arg(cause);
    QString name;
    {
        const std::lock_guard lock(mutex);
        // Named under the lock: a file not yet opened makes its engine on
        // the first look at its name, and two threads making it at once
        // would race (and lose one).
        name = InputName(device);
        reported.erase(std::remove(reported.begin(), reported.end(), nullptr), reported.end());
        const bool deviceReported = device && std::find(reported.begin(), reported.end(), device) != reported.end();
        // Only files are named twice; the set stays small.
        const bool file = qobject_cast<QFileDevice*>(device) != nullptr;
        const QString key = name + QLatin1Char('\n') + line;
        if (deviceReported || (file && said.contains(key))) {
            qCDebug(FileFormatLog()).noquote() << name << "also:" << cause;
            return;
        }
        if (device)
            reported.emplace_back(device);
        if (file) {
            if (said.size() >= 1024)
                said.clear();
            said.insert(key);
        }
    }
    NoticeAbout(name, line);
}

const QByteArray& SoftwareName()
{
    static const QByteArray name = (QStringLiteral("ILVEX ") + GetProductName()).toUtf8();
    return name;
}

} // namespace Ilvex::Document::FileFormat
