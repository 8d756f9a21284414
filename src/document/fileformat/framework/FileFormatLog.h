#pragma once

// What every format shares besides its interface: the logging category of
// the format code and the name the writers record as the creating software.

#include <QByteArray>
#include <QLoggingCategory>

namespace Ilvex::Document::FileFormat {

// "lib.ff", made on first use. Formats log their own diagnostics here; the
// exception reports of loading and saving go to the default category.
const QLoggingCategory& FileFormatLog();

// "ILVEX " followed by the product name, as UTF-8; made once.
const QByteArray& SoftwareName();

} // namespace Ilvex::Document::FileFormat
