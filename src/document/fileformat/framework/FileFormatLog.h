#pragma once

// What every format shares besides its interface: the logging category of
// the format code, the one report of a load that delivers less than the
// file should hold, and the name the writers record as the creating software.

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

class QIODevice;

namespace Ilvex::Document::FileFormat {

// "lib.ff", made on first use. Formats log their own diagnostics here; the
// exception reports of loading and saving go to the default category.
const QLoggingCategory& FileFormatLog();

// The one way a reader says that the image it delivers is partial or
// repaired (data cut short, damaged rows taken up again, a layer left out):
// one line naming the input and the cause, "FILE: loaded partially: CAUSE",
// through the kernel's notice, so that every program shows it under the
// default log rules. The input is named by the device: a file's name, else
// the device's object name (a package member names its package). A load
// says so once: later reports on the same device, and the same cause of the
// same file again in this process, go to "lib.ff" at debug.
// Safe from any thread (strips decoded on the worker pool report too).
void ReportPartialLoad(QIODevice* device, const QString& cause);

// The name of the input a device reads, as ReportPartialLoad names it.
QString InputName(QIODevice* device);

// "ILVEX " followed by the product name, as UTF-8; made once.
const QByteArray& SoftwareName();

} // namespace Ilvex::Document::FileFormat
