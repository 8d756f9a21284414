/*
 * Loads the picture an image element refers to, either embedded in the SVG or a file beside it,
 * into a pixel plane slot. LoadImageReference splits the reference at its first comma: what
 * follows goes to DecodeEmbedded, while a reference without a comma goes to LoadLinkedFile, which
 * opens it through OpenLinkedImage. Both paths end in DecodeImage and fill the slot only on
 * success, so a caller tells failure by a slot that is still null.
 */
#include "document/fileformat/svg/SvgImageRef.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/jpeg/FileFormatJpeg.h"
#include "document/fileformat/png/FileFormatPNG.h"
#include "document/fileformat/svg/SvgBase64.h"
#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/SvgValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Ilvex::Document::FileFormat {

namespace {

// Decodes the device as PNG, then as JPEG; the plane with its profile.
DataStorage::PixelPlane::ptr_t DecodeImage(QIODevice* device)
{
    DataStorage::PixelPlane::ptr_t plane(new DataStorage::PixelPlane);
    ProfileRef profile;
    MetaData::ptr_t metaData(new MetaData);
    FileFormatPNG png;
    // Rewinds before each attempt, since a failed reader leaves the device at some other position.
    bool loaded = device->seek(0) && png.LoadPlane(device, *plane, profile, metaData, nullptr, nullptr);
    if (!loaded) {
        *plane = DataStorage::PixelPlane();
        // Plane, profile and metadata start afresh, so nothing a failed PNG attempt wrote mixes
        // with the JPEG result.
        profile = ProfileRef();
        metaData = MetaData::ptr_t(new MetaData);
        FileFormatJpeg jpeg;
        loaded = device->seek(0) && jpeg.LoadPlane(device, *plane, profile, metaData, nullptr, nullptr);
    }
    if (!loaded)
        return nullptr;
    plane->setProfile(profile);
    return plane;
}

// Takes over the loader, which lives as long as the local device. A picture that fails to decode
// is reported and the load goes on.
void DecodeEmbedded(SvgFileStruct& context, std::unique_ptr<ImageLoader> loader, DataStorage::PixelPlane::ptr_t& slot)
{
    ImageData device(std::move(loader));
    // What the picture's reader says names the SVG file.
    device.setObjectName(InputName(context.Device()));
    if (device.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (auto plane = DecodeImage(&device)) {
            slot = std::move(plane);
            return;
        }
    }
    context.LeftOut(QStringLiteral("embedded picture that does not decode left out"));
}

void LoadLinkedFile(SvgFileStruct& context, const QByteArray& reference,
                    DataStorage::PixelPlane::ptr_t& slot)
{
    const int zero = reference.indexOf('\0');
    // Keeps only what precedes a zero byte; an empty name is passed over without a message.
    const QByteArray name = zero < 0 ? reference : reference.left(zero);
    if (name.isEmpty())
        return;
    if (!context.followLinkedFiles) {
        context.LeftOut(QStringLiteral("linked image %1 not read (linked files are read only when asked)")
                            .arg(QString::fromLatin1(name)));
        return;
    }
    std::unique_ptr<QFile> file = OpenLinkedImage(context.sourcePath, name);
    if (!file) {
        context.LeftOut(QStringLiteral("linked image %1 refused or missing").arg(QString::fromLatin1(name)));
        return;
    }
    if (auto plane = DecodeImage(file.get()))
        slot = std::move(plane);
}

} // namespace

// Looks only in the SVG's own folder: of the name just the last path part is used, so
// "..\art\logo.png" opens "logo.png" beside the SVG. Returns null when the SVG has no path.
std::unique_ptr<QFile> OpenLinkedImage(const QString& svgPath, const QByteArray& name)
{
    if (svgPath.isEmpty())
        return nullptr;
    QString text = QString::fromLatin1(name);
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString last = text.section(QLatin1Char('/'), -1);
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String(".."))
        return nullptr;
    const QString folder = QDir(QFileInfo(svgPath).absolutePath()).canonicalPath();
    if (folder.isEmpty())
        return nullptr;
    // The canonical path has its symbolic links resolved and is empty for a missing file, so a
    // link leading out of the folder fails the prefix test.
    const QString canonical = QFileInfo(folder + QLatin1Char('/') + last).canonicalFilePath();
    // The closing slash matters: without it "/a/pics2/x.png" would pass as inside "/a/pics".
    const QString inside = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (canonical.isEmpty() || !canonical.startsWith(inside))
        return nullptr;
    // Opened without blocking (a FIFO put in place after the check would
    // otherwise wait for a writer), then checked again on the open file.
    const QByteArray path = QFile::encodeName(canonical);
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    // Tests the open descriptor, not the path, so the answer holds for the very file that will be
    // read. A size equal to the limit is accepted.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MaxLinkedImageBytes) {
        ::close(fd);
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    // From here the QFile owns the descriptor and closes it.
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

void LoadImageReference(SvgFileStruct& context, DataStorage::PixelPlane::ptr_t& slot,
                        const SvgNodeData& node)
{
    const QVariant value = GetAttribute(node, QByteArrayLiteral("xlink:href"));
    SVG::FileDataRef ref;
    // The value is either a range still lying in the source file or bytes in memory. A failed seek
    // throws, unlike a picture that cannot be decoded.
    if (SVG::HoldsFileDataRef(value, &ref)) {
        if (!context.Seek(ref.offset))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        QByteArray head;
        std::int64_t read = 0;
        bool comma = false;
        // Reads byte by byte up to the comma, so the picture data itself is not gathered in head.
        // Without a comma, head ends up holding the whole reference.
        while (read < ref.length) {
            const char c = char(context.ReadByte());
            ++read;
            if (c == ',') {
                comma = true;
                break;
            }
            head.append(c);
        }
        if (comma)
            DecodeEmbedded(context, std::make_unique<ImageLoaderFile>(context, ref.offset + read, ref.length - read), slot);
        else
            LoadLinkedFile(context, head, slot);
        return;
    }
    const QByteArray text = value.toByteArray();
    const int comma = text.indexOf(',');
    if (comma >= 0)
        DecodeEmbedded(context, std::make_unique<ImageLoaderMemory>(text.mid(comma + 1)), slot);
    else
        LoadLinkedFile(context, text, slot);
}

} // namespace Ilvex::Document::FileFormat
