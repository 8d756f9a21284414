/*
 * Connects the PDF and ODI options of the command line to the format manager and prints the
 * picture member of an ODI input.
 */
#include "ImgconvPdfOdi.h"

#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/odi/FileFormatODI.h"

#include <QFile>
#include <QTextStream>

using namespace Ilvex::Document::FileFormat;

QStringList PdfOdiFlags()
{
    return {QStringLiteral("--pdf"), QStringLiteral("--odi")};
}

void RegisterPdfOdi(FileFormatManager& manager, const QStringList& flags)
{
    // The first six switches stay off here, so only formats named in flags are asked for.
    manager.RegisterFormats(false, false, false, false, false, false, flags.contains(QStringLiteral("--odi")),
                            flags.contains(QStringLiteral("--pdf")));
}

void PrintOdiPicture(QTextStream& out, const QString& path)
{
    FileFormatODI format;
    QFile file(path);
    if (!format.CheckFile(&file))
        return;
    out << "picture: " << QString::fromLocal8Bit(FileFormatODI::PictureMember(path)) << '\n';
}
