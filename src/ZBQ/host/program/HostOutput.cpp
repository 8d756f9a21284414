#include "HostOutput.h"

#include "ZBQ/host/HostDocument.h"
#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/profile/Profile.h"
#include "cmm/transform/Processing.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/framework/FileFormatBase.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/layers/MetaData.h"
#include "kernel/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace Ilvex::ZBQHost {

namespace {

using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

bool writesPng(const QString& suffix)
{
    return suffix.isEmpty() || suffix.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
}

// The basic raster formats: those that save a plane without options pages.
std::unique_ptr<FileFormatManager> makeManager()
{
    auto manager = std::make_unique<FileFormatManager>(false, false, false, true, false);
    manager->SetQuiet(true);
    return manager;
}

// The suffixes the host writes, for the refusal's text.
QString writtenSuffixes()
{
    const std::unique_ptr<FileFormatManager> manager = makeManager();
    QStringList suffixes{QStringLiteral(".png")};
    for (const auto& entry : manager->ExtensionTable()) {
        const QString suffix = QLatin1Char('.') + entry.first.toLower();
        if (!suffixes.contains(suffix) && manager->FindFormat(entry.first, 1, 1, true))
            suffixes << suffix;
    }
    return suffixes.join(QLatin1String(", "));
}

// The image as a plane of 8- or 16-bit samples: gray, or red, green and
// blue, with the alpha where the image has one. A gray image with alpha
// (`grayAlpha`) is RGBA whose red is the grey.
DataStorage::PixelPlane planeOf(const QImage& source, bool grayAlpha)
{
    const bool gray = source.format() == QImage::Format_Grayscale8 || source.format() == QImage::Format_Grayscale16;
    const bool wide = source.depth() > 32 || source.format() == QImage::Format_Grayscale16;
    const bool alpha = !gray && source.hasAlphaChannel();
    grayAlpha = grayAlpha && alpha;
    const QImage image = source.convertToFormat(gray ? (wide ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8)
                                                     : (wide ? QImage::Format_RGBA64 : QImage::Format_RGBA8888));
    // Each channel with its component in the image's pixels.
    std::vector<ChannelId> ids;
    std::vector<int> components;
    if (gray || grayAlpha) {
        ids = {ChannelId_Gray};
        components = {0};
    } else {
        ids = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
        components = {0, 1, 2};
    }
    if (alpha) {
        ids.push_back(ChannelId_Alpha);
        components.push_back(3);
    }
    std::uint32_t mask = 0;
    for (ChannelId id : ids)
        mask |= channelBit(id);
    const int w = image.width(), h = image.height();
    const int stride = gray ? 1 : 4;
    const int bytes = wide ? 2 : 1;
    DataStorage::PixelPlane plane(mask, wide ? DataStorage::ChannelType_UInt16 : DataStorage::ChannelType_UInt8,
                                  ISize(w, h));
    std::vector<std::uint8_t> samples(std::size_t(w) * std::size_t(h) * std::size_t(bytes));
    for (std::size_t c = 0; c < ids.size(); ++c) {
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* row = image.constScanLine(y);
            std::uint8_t* out = samples.data() + std::size_t(y) * std::size_t(w) * std::size_t(bytes);
            for (int x = 0; x < w; ++x)
                std::memcpy(out + std::size_t(x) * std::size_t(bytes),
                            row + (std::size_t(x) * std::size_t(stride) + std::size_t(components[c])) *
                                      std::size_t(bytes),
                            std::size_t(bytes));
        }
        DataStorage::setData(*plane.channelForWrite(ids[c]), IRect(0, 0, w, h), samples.data(), unsigned(w * bytes));
    }
    return plane;
}

// The plane's colours in sRGB numbers (grey ones in the grey of sRGB),
// for a file that does not carry the plane's profile: the readers take an
// untagged file's numbers as sRGB. The alpha stays as it is.
DataStorage::PixelPlane inSrgb(const DataStorage::PixelPlane& plane, const CMM::cProfile::ptr_t& profile)
{
    const bool gray = PlaneColorModel(plane) == ColorSpace_Gray;
    const CMM::cProfile::ptr_t srgb = gray ? ZBQHost::srgbGrayProfile() : CMM::CreateSRGBProfile();
    if (!srgb || profile->ToByteArray() == srgb->ToByteArray())
        return plane;
    DataStorage::PixelPlane converted(plane.channelMask(), DataStorage::ChannelType(plane.colorChannelType()),
                                      plane.size());
    const SharedPtr<CMM::cProcessing> transform = CreateColorTransform(plane, profile, converted, srgb);
    if (!transform)
        return plane;
    converted.convertRect(plane, *transform, plane.rect(), IPoint(0, 0));
    if (plane.hasChannel(ChannelId_Alpha))
        converted.copyFrom(plane, channelBit(ChannelId_Alpha), plane.rect(), IPoint(0, 0));
    return converted;
}

} // namespace

QString checkOutput(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (!writesPng(suffix) && !makeManager()->FindFormat(suffix, 1, 1, true))
        return QStringLiteral("the host does not write .%1 files (it writes %2)").arg(suffix, writtenSuffixes());
    // The safe save's own checks, before the filter runs: a result that
    // could not be saved would be lost.
    return SaveTargetRefusal(path);
}

QString writeOutput(const QImage& image, const QString& path, bool gray, const CMM::cProfile::ptr_t& profile)
{
    const QString suffix = QFileInfo(path).suffix();
    const bool grayAlpha = gray && image.hasAlphaChannel();
    const std::unique_ptr<FileFormatManager> manager = makeManager();
    // The plane carries the profile to the writer.
    DataStorage::PixelPlane plane = planeOf(image, grayAlpha);
    plane.setProfile(profile);
    FileFormatBase* format = manager->FindFormat(writesPng(suffix) ? QStringLiteral("png") : suffix, 1,
                                                 unsigned(std::max(plane.width(), plane.height())), true);
    if (!format)
        return QStringLiteral("the host does not write .%1 files (it writes %2)").arg(suffix, writtenSuffixes());
    const MetaData::ptr_t metaData(new MetaData);
    std::uint32_t present = 0, lost = 0;
    format->GetPlaneLosses(plane, profile, metaData, present, lost);
    // A PNG keeps its alpha, also an opaque one, as Qt's writer did.
    if (writesPng(suffix) && plane.hasChannel(ChannelId_Alpha))
        present |= FormatCapability_Alpha;
    SaveOptionsRef options = format->CreateSaveOptions(PlaneColorModel(plane), plane.colorChannelType(), plane.size(),
                                                       present, lost, QString());
    if (!options)
        return QStringLiteral("no save request for .%1").arg(suffix);
    // A file that will not carry the profile (BMP and TGA hold none; a
    // format's options may leave it out) gets sRGB numbers and no profile,
    // rather than the library's conversion into the working profile, whose
    // numbers an untagged file does not mean.
    CMM::cProfile::ptr_t written = profile;
    if (profile && (present & FormatCapability_Profile)
        && ((lost & (LossFlag_Profile | LossFlag_ColorSpace)) || !options->Keeps(FormatCapability_Profile))) {
        plane = inSrgb(plane, profile);
        written = {};
        plane.setProfile(written);
        format->GetPlaneLosses(plane, written, metaData, present, lost);
        if (writesPng(suffix) && plane.hasChannel(ChannelId_Alpha))
            present |= FormatCapability_Alpha;
        options = format->CreateSaveOptions(PlaneColorModel(plane), plane.colorChannelType(), plane.size(), present,
                                            lost, QString());
        if (!options)
            return QStringLiteral("no save request for .%1").arg(suffix);
    }
    format->AttachPlane(options, plane, written, metaData);
    options->fileName = path;
    if (!manager->Save(options, nullptr))
        return manager->ErrorText();
    return QString();
}

QString writeOutputToTemporaryFolder(const QImage& image, const QString& path, QString& why, bool gray,
                                     const CMM::cProfile::ptr_t& profile)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QTemporaryFile file(QDir::temp().filePath(info.completeBaseName() + QStringLiteral("-XXXXXX") + suffix));
    file.setAutoRemove(false);
    if (!file.open()) {
        why = file.errorString();
        return QString();
    }
    const QString name = file.fileName();
    file.close();
    why = writeOutput(image, name, gray, profile);
    if (!why.isEmpty()) {
        QFile::remove(name);
        return QString();
    }
    return name;
}

} // namespace Ilvex::ZBQHost
