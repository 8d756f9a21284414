// Fuzz target: the PNG format on a file in memory.
//
// The first byte picks the operation: loading the plane with its preview
// (followed, on success, by a save of the plane with the loaded metadata
// and a load of what was saved, which must give the same size and a
// resolution within half a pixel per metre), a thumbnail of 32 pixels, the
// image facts or the metadata alone. The rest is the file, a read-only
// QBuffer. Fuzz builds take every stored CRC as right, so that mutations
// reach the chunks behind the checks. The profile registry is set up once;
// the save's fallback resolution comes from a settings store holding
// "Units/ScreenResolution".

#include "document/fileformat/options/SimpleSaveOptions.h"
#include "document/fileformat/png/FileFormatPNG.h"

#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/plane/PixelPlane.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

void QuietHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "fatal: %s\n", qUtf8Printable(message));
        std::abort();
    }
}

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

struct Setup {
    Setup()
    {
        qInstallMessageHandler(QuietHandler);
        DataStorage::cManagerCMM_Profile::Instance();
        settings.setValue(QStringLiteral("Units/ScreenResolution"), 96);
    }
    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    SettingsMap settings;
};

double Resolution(const MetaData::ptr_t& metaData, const char* key)
{
    const MetaDataSection::ptr& std = metaData->GetSection("/STD");
    return std ? std->GetValue(key).toDouble() : 0.0;
}

void LoadAndSave(QBuffer& buffer, Setup& setup)
{
    FileFormatPNG format;
    DataStorage::PixelPlane plane;
    ProfileRef profile;
    MetaData::ptr_t metaData(new MetaData);
    QImage preview;
    if (!format.LoadPlane(&buffer, plane, profile, metaData, &preview, nullptr))
        return;
    if (plane.width() <= 0 || plane.height() <= 0 || preview.isNull() || preview.width() > 256 ||
        preview.height() > 256 || !profile || !plane.hasChannel(ChannelId_Alpha))
        Fail("loaded plane out of shape");
    const int fallback = SettingsGroupRO(&setup.settings, QStringLiteral("Units"))
                             .value(QStringLiteral("ScreenResolution"), 72)
                             .toInt();
    std::uint32_t x = 0, y = 0;
    FileFormatPNG::ResolutionPerMetre(metaData.get(), fallback, x, y);

    SaveOptionsRef options = format.CreateSaveOptions(plane.hasChannel(ChannelId_Gray) ? 1 : 2,
                                                      plane.commonType(), plane.size(),
                                                      FormatCapability_Alpha | FormatCapability_Profile, 0, QString());
    auto* request = static_cast<FileSaveOptionsPNG*>(options.get());
    request->interlaced = (plane.width() + plane.height()) % 2 == 0;
    request->compressionLevel = 1;
    plane.setProfile(profile);
    request->plane = plane;
    request->metaData = metaData;
    QByteArray saved;
    QBuffer out(&saved);
    out.open(QIODevice::WriteOnly);
    request->device = &out;
    if (!format.Save(options, nullptr))
        Fail("save of a loaded plane failed");
    out.close();

    DataStorage::PixelPlane again;
    ProfileRef againProfile;
    MetaData::ptr_t againMeta(new MetaData);
    QBuffer in(&saved);
    if (!format.LoadPlane(&in, again, againProfile, againMeta, nullptr, nullptr))
        Fail("saved file does not load");
    if (again.size() != plane.size())
        Fail("saved file has another size");
    // pHYs holds whole pixels per metre: the resolution comes back within half of one.
    if (x != 0 && std::abs(Resolution(againMeta, "XResolution") - x * 0.0254) > 1e-6)
        Fail("resolution lost");
    if (y != 0 && std::abs(Resolution(againMeta, "YResolution") - y * 0.0254) > 1e-6)
        Fail("resolution lost");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    if (size < 1)
        return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FileFormatPNG format;
    switch (data[0] % 4) {
    case 0:
        LoadAndSave(buffer, setup);
        break;
    case 1: {
        QImage thumbnail;
        if (format.LoadThumbnail(&buffer, thumbnail, 32, nullptr) &&
            (thumbnail.isNull() || thumbnail.width() > 32 || thumbnail.height() > 32))
            Fail("thumbnail out of shape");
        break;
    }
    case 2: {
        ImageInfo info;
        if (format.GetImageInfo(&buffer, info) && (info.width <= 0 || info.height <= 0))
            Fail("image facts out of shape");
        break;
    }
    default: {
        MetaData::ptr_t metaData(new MetaData);
        format.LoadMetaInfo(&buffer, metaData);
        break;
    }
    }
    return 0;
}
