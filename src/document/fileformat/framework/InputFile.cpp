#include "document/fileformat/framework/InputFile.h"

#include "document/fileformat/framework/FileFormatLog.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileDevice>
#include <QString>

#include <cstdlib>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// libpng's text for a PNG it cannot read. Qt's PNG reader, through which
// the window's own pictures go (and any PNG a program reads with
// QImageReader), installs a warning callback but no error callback, so
// libpng prints "libpng error: Read Error" on standard error
// itself before the reader reports its failure; the program then says why
// it stopped a second time. libpng's own functions take their callbacks
// through this one call, which the program provides in libpng's place: a
// caller that gives no error callback gets one that sends libpng's text to
// the file formats' log at debug and then leaves through libpng's jump, as
// libpng's default callback does after printing (a missing warning callback
// is replaced the same way). Everything else is passed on to libpng
// unchanged.
namespace {

using PngMessage = void (*)(void* png, const char* text);
using PngSetErrorFn = void (*)(void* png, void* errorPointer, PngMessage error, PngMessage warning);
using PngLongJump = void (*)(void* png, int value);

[[noreturn]] void PngErrorToLog(void* png, const char* text)
{
    qCDebug(Ilvex::Document::FileFormat::FileFormatLog(), "libpng: %s", text);
    // Looked up where libpng is: the caller came from inside it.
    static const auto jump = reinterpret_cast<PngLongJump>(::dlsym(RTLD_DEFAULT, "png_longjmp"));
    if (jump)
        jump(png, 1);
    std::abort(); // libpng's default would print and abort too
}

void PngWarningToLog(void*, const char* text)
{
    qCDebug(Ilvex::Document::FileFormat::FileFormatLog(), "libpng warning: %s", text);
}

} // namespace

extern "C" void png_set_error_fn(void* png, void* errorPointer, PngMessage error, PngMessage warning)
{
    static const auto next = reinterpret_cast<PngSetErrorFn>(::dlsym(RTLD_NEXT, "png_set_error_fn"));
    if (next)
        next(png, errorPointer, error ? error : &PngErrorToLog, warning ? warning : &PngWarningToLog);
}

namespace Ilvex::Document::FileFormat {

namespace {

enum class Kind { Regular, Directory, Sequential, Unknown };

Kind KindOf(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Kind::Unknown;
    if (S_ISREG(st.st_mode))
        return Kind::Regular;
    if (S_ISDIR(st.st_mode))
        return Kind::Directory;
    return Kind::Sequential;
}

} // namespace

QString SequentialInputText()
{
    return QCoreApplication::translate("FileFormat", "File is sequential!");
}

bool IsSequentialInput(QIODevice* device)
{
    if (!device)
        return false;
    if (auto* file = qobject_cast<QFileDevice*>(device); file && file->isOpen() && file->handle() >= 0)
        return KindOf(file->handle()) != Kind::Regular || device->isSequential();
    return device->isSequential();
}

InputOpen OpenInputFile(QFile& file)
{
    if (file.isOpen())
        return IsSequentialInput(&file) ? InputOpen::Sequential : InputOpen::Opened;
    // Non-blocking: a FIFO opens at once whether it has a writer or not.
    const QByteArray name = QFile::encodeName(file.fileName());
    const int probe = name.isEmpty() ? -1 : ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (probe >= 0) {
        const Kind kind = KindOf(probe);
        ::close(probe);
        if (kind == Kind::Sequential)
            return InputOpen::Sequential;
    }
    if (!file.open(QIODevice::ReadOnly))
        return InputOpen::Failed;
    if (IsSequentialInput(&file)) {
        file.close();
        return InputOpen::Sequential;
    }
    return InputOpen::Opened;
}

bool OpenInput(QFile& file, QString& why)
{
    switch (OpenInputFile(file)) {
    case InputOpen::Opened:
        return true;
    case InputOpen::Sequential:
        why = SequentialInputText();
        return false;
    case InputOpen::Failed:
        break;
    }
    why = file.errorString();
    return false;
}

bool ReadSmallInput(const QString& path, qint64 limit, QByteArray& bytes, QString& why)
{
    QFile file(path);
    if (!OpenInput(file, why))
        return false;
    const QString tooLarge = QCoreApplication::translate("FileFormat", "larger than %1 bytes").arg(limit);
    if (file.size() > limit) {
        why = tooLarge;
        return false;
    }
    bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) {
        why = file.errorString();
        bytes.clear();
        return false;
    }
    if (bytes.size() > limit) {
        bytes.clear();
        why = tooLarge;
        return false;
    }
    return true;
}

} // namespace Ilvex::Document::FileFormat
