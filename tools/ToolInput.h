#pragma once

// The one open of a tool's input file: through the file-format library's
// check, so that a FIFO (with or without writer), a device or a link to one
// is refused as "File is sequential!" instead of waited for or read without
// end. Small inputs (a LUT, a profile, a parameter text) are read whole
// with a bound on their size.

#include "document/fileformat/framework/InputFile.h"
#include "document/fileformat/framework/InputImage.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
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

// The bound of a text or table that a tool reads whole.
constexpr qint64 kToolSmallInputLimit = qint64(64) << 20;

// The bytes of the file at path through the check, at most `limit` of
// them; false with "PATH: why" in error.
inline bool readToolInput(const QString& path, qint64 limit, QByteArray& bytes, QString& error)
{
    QString why;
    if (Ilvex::Document::FileFormat::ReadSmallInput(path, limit, bytes, why))
        return true;
    error = QStringLiteral("%1: %2").arg(path, why);
    return false;
}

// The image in the file at path, read through the check and the format
// library as imgconv reads it (Qt's readers only for the formats the library
// does not read); null with the reason alone in `why`.
inline QImage readToolImage(const QString& path, QString& why)
{
    return Ilvex::Document::FileFormat::ReadInputImage(path, why);
}
