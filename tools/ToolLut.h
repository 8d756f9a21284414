#pragma once

// A tool's LUT file: read whole through the one input check, with a bound
// on its size, and parsed in the format of its suffix.

#include "ToolInput.h"

#include "document/lut/LutFiles.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

// A ".cube" or ".3dl" file into record (whose lut must be a fresh LUT);
// false with "PATH: why" in error.
inline bool readToolLut(const QString& path, Ilvex::Document::Lut3DParams& record, QString& error)
{
    using namespace Ilvex::Document;
    QByteArray bytes;
    QString why;
    const bool read = readToolInput(path, kToolSmallInputLimit, bytes, why);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    // The suffix is looked at first: a wrong one reads nothing.
    const LutReadResult parsed = ReadLutFile(buffer, path, record);
    if (!parsed.attempted) {
        error = QStringLiteral("%1: not a .cube or .3dl file").arg(path);
        return false;
    }
    if (!read) {
        error = why;
        return false;
    }
    if (!parsed.ok) {
        error = QStringLiteral("%1: %2").arg(path, LutReadFailureMessage(parsed.line));
        return false;
    }
    return true;
}
