#pragma once

// The one exception type of the format code: a message, thrown by value and
// caught by reference. Every format operation catches it into the format's
// error text, so none ever leaves the format layer.

#include <QString>

namespace Ilvex::Document::FileFormat {

class FileFormatError {
public:
    // A message as shown to the user (as a rule translated in "FileFormat").
    explicit FileFormatError(const QString& message);
    // A message of the compression and image libraries: Latin-1, untranslated.
    // A null pointer gives an empty message.
    explicit FileFormatError(const char* message);
    ~FileFormatError();

    const QString& Message() const { return message_; }

private:
    QString message_;
};

// A FileFormatError with the text translated in the context "FileFormat".
[[noreturn]] void ThrowFileFormatError(const char* sourceText);

// The message of the exception being handled, for the one who reports it;
// call it inside a catch block only. A FileFormatError gives its own
// message, a failed allocation "Not enough memory!" (so does a thread that
// could not be started for want of memory: std::system_error of
// resource_unavailable_try_again or not_enough_memory), anything else
// "Unknown exception".
QString CaughtExceptionText();

} // namespace Ilvex::Document::FileFormat
