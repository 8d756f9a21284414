#include "document/fileformat/framework/FileFormatLog.h"

#include "kernel/ProductInfo.h"

namespace Ilvex::Document::FileFormat {

// Function-local statics: made once, on first use, safely from any thread.
const QLoggingCategory& FileFormatLog()
{
    static const QLoggingCategory category("lib.ff");
    return category;
}

const QByteArray& SoftwareName()
{
    static const QByteArray name = (QStringLiteral("ILVEX ") + GetProductName()).toUtf8();
    return name;
}

} // namespace Ilvex::Document::FileFormat
