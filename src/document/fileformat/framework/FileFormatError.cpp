#include "document/fileformat/framework/FileFormatError.h"

#include <QCoreApplication>

namespace Ilvex::Document::FileFormat {

FileFormatError::FileFormatError(const QString& message)
    : message_(message)
{
}

FileFormatError::FileFormatError(const char* message)
    : message_(QString::fromLatin1(message))
{
}

FileFormatError::~FileFormatError() = default;

void ThrowFileFormatError(const char* sourceText)
{
    throw FileFormatError(QCoreApplication::translate("FileFormat", sourceText));
}

} // namespace Ilvex::Document::FileFormat
