#include "ImgconvFiles.h"

#include "ToolInput.h"

#include "document/fileformat/framework/FileFormatBase.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/model/DocumentList.h"

#include <QFile>
#include <QFileInfo>

using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

struct FlaggedFormat {
    FormatId id;
    const char* kind; // with its article
    const char* flag;
};

constexpr FlaggedFormat kFlagged[] = {
    {FormatId_PSD, "a PSD file", "--psd"},
    {FormatId_PSB, "a PSB file", "--psd"},
    {FormatId_HDR, "a Radiance HDR file", "--hdr"},
    {FormatId_SVG, "an SVG file", "--svg"},
    {FormatId_ODI, "an OpenDocument image", "--odi"},
    {FormatId_PDF, "a PDF file", "--pdf"},
};

const FlaggedFormat* Flagged(FileFormatBase* format, const QStringList& flags)
{
    if (!format)
        return nullptr;
    for (const FlaggedFormat& f : kFlagged)
        if (f.id == format->GetFormatId())
            return flags.contains(QLatin1String(f.flag)) ? nullptr : &f;
    return nullptr;
}

// Only the formats that come with an option.
struct FlaggedManager : FileFormatManager {
    FlaggedManager() : FileFormatManager(false, true, false, false, true)
    {
        RegisterFormats(false, false, false, false, false, true, true, true);
        SetQuiet(true);
    }
};

QString Hint(const QString& path, const FlaggedFormat* format, const char* verb)
{
    if (!format)
        return {};
    return QStringLiteral("%1 is %2: add %3 to %4 it")
        .arg(path, QLatin1String(format->kind), QLatin1String(format->flag), QLatin1String(verb));
}

} // namespace

QString ReadFlagHint(const QString& path, const QStringList& flags)
{
    // The format that loads the file, not merely one whose quick check
    // accepts it: the SVG check takes almost any file. The readers' reports
    // of the files they refuse stay out of the message.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const struct Restore {
        QtMessageHandler handler;
        ~Restore() { qInstallMessageHandler(handler); }
    } restore{previous};
    FlaggedManager manager;
    for (FileFormatBase* format : manager.Formats()) {
        QFile file(path);
        DocumentList documents;
        QString error;
        if (openToolInput(file, error) && format->CheckFile(&file) && file.seek(0)
            && format->LoadData(&file, documents, nullptr)
            && documents.currentItem())
            return Hint(path, Flagged(format, flags), "read");
    }
    return {};
}

QString WriteFlagHint(const QString& path, const QStringList& flags)
{
    FlaggedManager manager;
    return Hint(path, Flagged(manager.FindFormat(QFileInfo(path).suffix(), 1, 1, true), flags), "write");
}

QString UnreadableInput(const QString& path)
{
    // Through the one check of the opened file: a FIFO or a device is
    // refused as sequential instead of waited for or read from.
    QFile file(path);
    QString error;
    return openToolInput(file, error) ? QString() : error;
}
