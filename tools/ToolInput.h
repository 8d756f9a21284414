#pragma once

// The one open of a tool's input file: through the file-format library's
// check, so that a FIFO (with or without writer), a device or a link to one
// is refused as "File is sequential!" instead of waited for or read without
// end.

#include "document/fileformat/framework/InputFile.h"

#include <QFile>
#include <QString>

// True when the file is open for reading; else error says why: "File is
// sequential!" or "NAME: the system's reason".
inline bool openToolInput(QFile& file, QString& error)
{
    using Ilvex::Document::FileFormat::InputOpen;
    switch (Ilvex::Document::FileFormat::OpenInputFile(file)) {
    case InputOpen::Opened:
        return true;
    case InputOpen::Sequential:
        error = Ilvex::Document::FileFormat::SequentialInputText();
        return false;
    case InputOpen::Failed:
        break;
    }
    error = QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
    return false;
}
