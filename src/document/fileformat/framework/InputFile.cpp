#include "document/fileformat/framework/InputFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileDevice>
#include <QImage>
#include <QImageReader>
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

QImage ReadInputImage(const QString& path, QString& why)
{
    QByteArray head;
    return ReadInputImage(path, why, head, 0);
}

QImage ReadInputImage(const QString& path, QString& why, QByteArray& head, int headBytes)
{
    QFile file(path);
    head.clear();
    if (!OpenInput(file, why))
        return QImage();
    if (headBytes > 0)
        head = file.peek(headBytes);
    QImageReader reader(&file);
    QImage image = reader.read();
    if (image.isNull())
        why = reader.errorString();
    return image;
}

} // namespace Ilvex::Document::FileFormat
