/*
 * Tells which option-gated format a file or a suffix belongs to. Each query builds its own
 * short-lived manager; reading tries its formats in order and the first whose signature and header
 * both fit wins, while saving looks up the suffix alone. The answer points into a static table, so
 * it outlives that manager.
 */
#include "document/fileformat/framework/FlaggedFormats.h"

#include "document/fileformat/framework/FileFormatBase.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/framework/InputFile.h"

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

// The file's signature and header are those of the format.
bool HeaderOf(FileFormatBase& format, QFile& file)
{
    if (!format.CheckFile(&file) || !file.seek(0))
        return false;
    const FormatId id = format.GetFormatId();
    if (id == FormatId_SVG)
        return SvgElementInHead(file);
    if (id == FormatId_PSD || id == FormatId_PSB) {
        // Both checks take both versions; the version names the format.
        char head[6] = {};
        // Bytes 4 and 5 are the big-endian version: 0 1 is PSD, 0 2 is PSB, so a PSB file fails
        // here as PSD and matches under its own id.
        if (file.peek(head, 6) != 6 || head[4] != 0 || head[5] != (id == FormatId_PSD ? 1 : 2))
            return false;
    }
    ImageInfo info;
    return file.seek(0) && format.GetImageInfo(&file, info);
}

} // namespace

const FlaggedFormat* FlaggedFormatReading(const QString& path)
{
    // The handler is process-wide; Restore, declared before the manager, puts the previous one
    // back only after the manager is destroyed.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const struct Restore {
        QtMessageHandler handler;
        ~Restore() { qInstallMessageHandler(handler); }
    } restore{previous};
    FlaggedManager manager;
    for (FileFormatBase* format : manager.Formats()) {
        QFile file(path);
        QString error;
        if (OpenInput(file, error) && HeaderOf(*format, file))
            return Flagged(format);
    }
    return nullptr;
}

bool SvgElementInHead(QIODevice& device)
{
    QByteArray head = device.peek(4096);
    // In 16-bit text the letters s v g are 73 00 76 00 67 00, or zeros first; dropping the zeros
    // lets one 8-bit search serve both.
    head.replace('\0', QByteArray());
    return head.contains("<svg") || head.contains("<svg:svg");
}

const FlaggedFormat* FlaggedFormatSaving(const QString& suffix)
{
    FlaggedManager manager;
    // Side 1 is the least demanding size, and strict makes an unknown suffix null, which Flagged
    // passes on.
    return Flagged(manager.FindFormat(suffix, 1, 1, true));
}

} // namespace Ilvex::Document::FileFormat
