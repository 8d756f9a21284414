#include "document/fileformat/framework/InputFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDevice>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace Ilvex::Document::FileFormat
