#pragma once

// ".cube" and ".3dl" LUT files: choosing the format by suffix, the line
// reader, the tokens of a line, the header comments (title, copyright,
// creator, description), the block in which the LUT editor keeps its grid
// inside a LUT file, and safe writing (the target is replaced only when
// every line was written).

#include "document/lut/Lut3D.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

class QIODevice;

namespace Ilvex::Document {

// The outcome of reading one file: read (a format was chosen), ok, and the
// line that failed (0 when none applies).
struct LutReadResult {
    bool attempted = false;
    bool ok = false;
    int line = 0;
};

// "Error parsing file", with ", line: N" when the line is above 0.
QString LutReadFailureMessage(int line);

// Reads the file at path into record (whose lut must be a fresh LUT): the
// suffix chooses ".cube" or ".3dl", ignoring case; any other suffix reads
// nothing (attempted false).
LutReadResult ReadLutFileAt(const QString& path, Lut3DParams& record);

// The same on an open device (read only, text mode) that holds the file's
// bytes; the suffix of path chooses the format, and any other suffix reads
// nothing from the device.
LutReadResult ReadLutFile(QIODevice& device, const QString& path, Lut3DParams& record);

// The format readers on an open device (read only, text mode).
LutReadResult ReadCubeFile(QIODevice& file, Lut3DParams& record);
LutReadResult Read3dlFile(QIODevice& file, Lut3DParams& record);

// Writes record to path in the format of its ending (".cube" or ".3dl",
// ignoring case) through the one safe save: false, with the target
// unchanged, when the ending is another, the format refuses the record, a
// line fails or the save is refused (`why`, when given, says which: the
// system's reason for a refused save).
bool WriteLutFile(const Lut3DParams& record, const QString& path, QString* why = nullptr);

bool WriteCubeFile(QIODevice& out, const Lut3DParams& record);
bool Write3dlFile(QIODevice& out, const Lut3DParams& record);

// A cursor over one line's bytes.
struct LutLineCursor {
    const char* p;
    const char* end;
};

// The next token: a run of ASCII letters, digits, '+', '-', '.', '_', or a
// double-quoted string (quotes included) opened while the token is empty;
// empty at the end of the line.
QByteArray NextLutToken(LutLineCursor& cursor);

// A key at the start of a comment (after white space and '#'), compared
// ignoring case as a prefix, followed by a value; the value (simplified,
// leading ':' and ' ' removed) goes to field when not empty.
bool MatchCommentKey(QStringView line, QStringView key, QString& field);
bool MatchCommentKey(const QByteArray& line, QStringView key, QString& field);

// Writes the line and a line feed; true only when every byte was taken.
bool WriteLutLine(QIODevice& out, const QString& line);
bool WriteLutLine(QIODevice& out, const QByteArray& line);

} // namespace Ilvex::Document
