#pragma once

// imgconv's flagged formats: --pdf registers the PDF writer (OUT.pdf),
// --odi the OpenDocument-image format (IN.odi and OUT.odi); with --info an
// .odi input also names its picture member ("picture: NAME").

#include <QStringList>

class QTextStream;

namespace Ilvex::Document::FileFormat {
class FileFormatManager;
}

// The flags these formats add to the command line.
QStringList PdfOdiFlags();
// Registers the formats whose flags are among the given ones.
void RegisterPdfOdi(Ilvex::Document::FileFormat::FileFormatManager& manager, const QStringList& flags);
// "picture: NAME" for an OpenDocument image; nothing for other files.
void PrintOdiPicture(QTextStream& out, const QString& path);
