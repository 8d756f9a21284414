#include "document/fileformat/framework/FileFormatError.h"

#include <QCoreApplication>

#include <new>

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

QString CaughtExceptionText()
{
    try {
        throw;
    } catch (const FileFormatError& e) {
        return e.Message();
    } catch (const std::bad_alloc&) {
        return QCoreApplication::translate("FileFormat", "Not enough memory!");
    } catch (...) {
        return QCoreApplication::translate("FileFormat", "Unknown exception");
    }
}

} // namespace Ilvex::Document::FileFormat
