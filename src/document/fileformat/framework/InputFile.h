#pragma once

// The one check of a file to be read. A reader seeks back and forth, and
// the format detection reads the first bytes once for every format it
// tries: bytes that come only once and in order (a pipe, a FIFO, a
// character device such as /dev/zero, a socket) cannot be read that way,
// and reading them whole could take without end. Such input is refused
// with "File is sequential!", decided from the file that was opened (what
// a name or a symbolic link leads to), never from the name. A FIFO that
// has no writer would block the open itself: OpenInputFile looks at what
// the name leads to before it opens it for reading.

#include <QtGlobal>

class QByteArray;
class QFile;
class QIODevice;
class QString;

namespace Ilvex::Document::FileFormat {

// "File is sequential!", translated.
QString SequentialInputText();

// Whether the device's bytes come once, in order: an open file device by
// the type of its open descriptor (anything but a regular file), any other
// device by isSequential().
bool IsSequentialInput(QIODevice* device);

enum class InputOpen { Opened, Sequential, Failed };

// Opens the closed file for reading (an open one is only looked at). What
// its name leads to is first opened without blocking and its descriptor
// looked at: anything but a regular file or a directory gives Sequential
// and the file stays closed. The file is then opened by its name and its
// own descriptor looked at again, so that no read ever comes from a
// sequential file swapped in between (only the open of a FIFO without
// writer swapped in within that moment can still wait). Failed when the
// open fails (a directory, a missing file: errorString() tells why).
InputOpen OpenInputFile(QFile& file);

// OpenInputFile as a yes or no: false with the reason in `why`, "File is
// sequential!" or the system's text.
bool OpenInput(QFile& file, QString& why);

// The bytes of a small file (a LUT, a profile, a parameter text, a
// selection) read whole through the same check, at most `limit` of them:
// a larger file, or one that grows past it while it is read (a /proc file
// says size 0), is refused as "larger than N bytes".
bool ReadSmallInput(const QString& path, qint64 limit, QByteArray& bytes, QString& why);

// ReadInputImage, the one reader of a picture as a QImage, is in
// InputImage.h.

} // namespace Ilvex::Document::FileFormat
