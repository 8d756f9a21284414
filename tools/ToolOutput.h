#pragma once

// The one save of a tool's output file: the bytes are made in memory (an
// image encoded by Qt's writers) and handed to the kernel's safe save, so
// that only a regular file or nothing at the end of OUT's links is
// replaced, by a temporary file beside it renamed over it once whole. A FIFO,
// a socket, a folder or a device at OUT, or behind a link, is refused and
// left as it was; a full disk or a refused write leaves the old file whole
// and no temporary file behind. The message names the file and the reason.

#include "kernel/OutputCheck.h"
#include "kernel/SafeSave.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QString>

// Every file a tool writes is checked before any work (Ilvex::OutputsRefusal,
// Ilvex::FolderOutputsRefusal, "cannot write PATH: why"), so that a refused
// output loses no work and no output is written while another is refused.
using Ilvex::FolderOutputsRefusal;
using Ilvex::OutputsRefusal;

// Empty when the bytes are saved at path, else "cannot write PATH: why".
inline QString saveToolBytes(const QByteArray& bytes, const QString& path)
{
    QString why;
    if (Ilvex::SaveBytesSafely(path, bytes, &why))
        return {};
    return QStringLiteral("cannot write %1: %2").arg(path, why);
}

// The image encoded in `format`, else in the format its suffix names (as
// QImage::save does: a suffix Qt writes no format for fails); null with the
// reason in `why`.
inline QByteArray encodeToolImage(const QImage& image, const QString& path, const char* format, QString& why)
{
    if (image.isNull()) {
        why = QStringLiteral("no image to write");
        return QByteArray();
    }
    const QByteArray chosen = format ? QByteArray(format) : QFileInfo(path).suffix().toLower().toLatin1();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, chosen);
    if (!writer.write(image)) {
        why = writer.errorString();
        return QByteArray();
    }
    return bytes;
}

// Saves the image at path through the one safe save (format as in
// encodeToolImage); empty on success, else "cannot write PATH: why".
inline QString saveToolImage(const QImage& image, const QString& path, const char* format = nullptr)
{
    QString why;
    const QByteArray bytes = encodeToolImage(image, path, format, why);
    if (bytes.isEmpty())
        return QStringLiteral("cannot write %1: %2").arg(path, why);
    return saveToolBytes(bytes, path);
}
