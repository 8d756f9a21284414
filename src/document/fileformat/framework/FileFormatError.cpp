#include "document/fileformat/framework/FileFormatError.h"

#include <QCoreApplication>

#include <new>
#include <system_error>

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
    } catch (const std::system_error& e) {
        // A thread that could not be started (the worker pool starts on the
        // first parallel job, often deep in a large load) fails so when its
        // stack finds no memory.
        if (e.code() == std::errc::resource_unavailable_try_again || e.code() == std::errc::not_enough_memory)
            return QCoreApplication::translate("FileFormat", "Not enough memory!");
        return QCoreApplication::translate("FileFormat", "Unknown exception");
    } catch (...) {
        return QCoreApplication::translate("FileFormat", "Unknown exception");
    }
}

} // namespace Ilvex::Document::FileFormat
