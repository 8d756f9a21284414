#include "document/fileformat/framework/FlaggedFormats.h"

#include "document/fileformat/framework/FileFormatBase.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/framework/InputFile.h"
#include "document/model/DocumentList.h"

#include <QFile>

namespace Ilvex::Document::FileFormat {

namespace {

constexpr FlaggedFormat kFlagged[] = {
    {FormatId_PSD, "a PSD file", "--psd"},
    {FormatId_PSB, "a PSB file", "--psd"},
    {FormatId_HDR, "a Radiance HDR file", "--hdr"},
    {FormatId_SVG, "an SVG file", "--svg"},
    {FormatId_ODI, "an OpenDocument image", "--odi"},
    {FormatId_PDF, "a PDF file", "--pdf"},
};

const FlaggedFormat* Flagged(FileFormatBase* format)
{
    if (!format)
        return nullptr;
    for (const FlaggedFormat& f : kFlagged)
        if (f.id == format->GetFormatId())
            return &f;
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

} // namespace

const FlaggedFormat* FlaggedFormatReading(const QString& path)
{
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
        if (OpenInput(file, error) && format->CheckFile(&file) && file.seek(0)
            && format->LoadData(&file, documents, nullptr) && documents.currentItem())
            return Flagged(format);
    }
    return nullptr;
}

const FlaggedFormat* FlaggedFormatSaving(const QString& suffix)
{
    FlaggedManager manager;
    return Flagged(manager.FindFormat(suffix, 1, 1, true));
}

} // namespace Ilvex::Document::FileFormat
