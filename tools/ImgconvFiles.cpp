#include "ImgconvFiles.h"

#include "ToolInput.h"

#include "document/fileformat/framework/FlaggedFormats.h"

#include <QFile>
#include <QFileInfo>

using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

QString Hint(const QString& path, const FlaggedFormat* format, const QStringList& flags, const char* verb)
{
    if (!format || flags.contains(QLatin1String(format->flag)))
        return {};
    return QStringLiteral("%1 is %2: add %3 to %4 it")
        .arg(path, QLatin1String(format->kind), QLatin1String(format->flag), QLatin1String(verb));
}

} // namespace

QString ReadFlagHint(const QString& path, const QStringList& flags)
{
    return Hint(path, FlaggedFormatReading(path), flags, "read");
}

QString WriteFlagHint(const QString& path, const QStringList& flags)
{
    return Hint(path, FlaggedFormatSaving(QFileInfo(path).suffix()), flags, "write");
}

QString UnreadableInput(const QString& path)
{
    // Through the one check of the opened file: a FIFO or a device is
    // refused as sequential instead of waited for or read from.
    QFile file(path);
    QString error;
    return openToolInput(file, error) ? QString() : error;
}
