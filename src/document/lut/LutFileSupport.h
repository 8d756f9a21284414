#pragma once

// What the ".cube" and ".3dl" readers and writers share beyond the public
// file interface: the line reader, comment recognition, the LUT editor's
// block and number parsing.

#include "document/lut/LutFiles.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstdint>

namespace Ilvex::Document::LutFileDetail {

// Lines of at most maxBytes − 1 bytes per read (a longer physical line is
// taken as several), without their line end; counts every line read.
class LineReader {
public:
    LineReader(QIODevice& device, int maxBytes);
    bool next(QByteArray& line);
    int lineNumber() const { return number_; }

private:
    QIODevice& device_;
    QByteArray buffer_;
    int number_ = 0;
};

// Whether the first byte that is not a space is '#'.
bool IsCommentLine(const QByteArray& line);

// The comment's text: UTF-8 up to the first zero byte, trimmed, with its
// first character (the '#') removed.
QString CommentText(const QByteArray& line);

// Tries the title, copyright and creator keys in order, each group only
// while its field is empty; true when one took the text.
bool RecognizeHeaderComment(const QString& text, Lut3DParams& record);

// Reads the editor block once the header is over: the marker line sets a
// line count, the next that many comment lines carry the data.
class EditorBlockReader {
public:
    void feed(const QByteArray& commentLine, QByteArray& editorData);

private:
    int remaining_ = -1; // -1: no marker seen yet
};

// Decimal floating point (sign, digits, '.', exponent), the whole token,
// finite; independent of the locale.
bool ParseLutNumber(const QByteArray& token, double& value);
// A decimal integer, the whole token, within 64 bits.
bool ParseLutInteger(const QByteArray& token, std::int64_t& value);

// Text simplified (trimmed, inner white space made single spaces).
QString Simplified(const QString& text);

// The "#Title: " line (when asked), the description comments, "#Copyright: "
// and "#Created by: ": each only when not empty. cutComments splits a
// comment longer than 249 UTF-8 bytes at its last space (or at 249 bytes).
// wrote tells whether any line was written.
bool WriteHeaderComments(QIODevice& out, const Lut3DParams& record, bool withTitle, bool cutComments,
                         bool& wrote);

// The editor block after the tables, when there is editor data.
bool WriteEditorBlock(QIODevice& out, const QByteArray& editorData);

// Writing limits of the native document format, also applied on reading.
inline constexpr int kMaxCurveEntries = 4096;
inline constexpr int kMaxGridNodes = 256;

} // namespace Ilvex::Document::LutFileDetail
