#pragma once

// The fuzz round of a raster format, shared by its targets: the input is the
// file. It goes through every loading operation: the full load with its
// same-pass preview and thumbnail, the plain full load, the thumbnail at a
// size taken from the input, the decimated decode at a factor taken from the
// input, and the header queries. Both full loads must agree on success and
// on the pixels; a failure must leave an error text. A small image that
// loads is saved with its alpha and read back unchanged.

#include "FuzzQuiet.h"
#include "document/fileformat/framework/FileFormatBase.h"
#include "document/fileformat/options/SimpleSaveOptions.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace RasterFuzz {

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

using FuzzSupport::QuietHandler;

inline std::vector<std::uint8_t> Pixels(const DataStorage::PixelPlane& plane)
{
    const DataStorage::PixelFormat format({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha},
                                          DataStorage::ChannelType_UInt8);
    std::vector<std::uint8_t> out(std::size_t(plane.width()) * std::size_t(plane.height()) * 4, 0);
    if (plane.channelMask(ColorChannelsMask) == channelBit(ChannelId_Gray)) {
        const DataStorage::PixelFormat gray({ChannelId_Gray, ChannelId_Gray, ChannelId_Gray, ChannelId_Alpha},
                                            DataStorage::ChannelType_UInt8);
        DataStorage::tGetData(plane, plane.rect(), out.data(), 0, gray);
    } else {
        DataStorage::tGetData(plane, plane.rect(), out.data(), 0, format);
    }
    return out;
}

// The whole round for one input. Format is the format class, Options its
// save request; setup chooses the request's options from the input size;
// zeroAlphaOpaque: a plane whose alpha is all zero comes back opaque.
template <class Format, class Options>
int Run(const uint8_t* data, size_t size, const std::function<void(Options&, size_t)>& setup, bool zeroAlphaOpaque)
{
    static const bool installed = (qInstallMessageHandler(QuietHandler), true);
    (void)installed;
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    Format format;

    DataStorage::PixelPlane withPreview;
    ProfileRef profile;
    MetaData::ptr_t metaData(new MetaData);
    QImage thumbnail;
    const bool loaded = format.LoadPlane(&device, withPreview, profile, metaData, &thumbnail, nullptr);
    if (!loaded && format.ErrorText().isEmpty())
        std::abort();

    DataStorage::PixelPlane plain;
    ProfileRef plainProfile;
    MetaData::ptr_t none;
    const bool plainLoaded = format.LoadPlane(&device, plain, plainProfile, none, nullptr, nullptr);
    if (plainLoaded != loaded)
        std::abort();
    const bool small = loaded && std::int64_t(plain.width()) * plain.height() <= 65536;
    if (small && (plain.size() != withPreview.size() || Pixels(plain) != Pixels(withPreview)))
        std::abort();

    const int side = size ? 1 + data[size / 2] % 300 : 16;
    QImage sized;
    format.LoadThumbnail(&device, sized, side, nullptr);
    DataStorage::PixelPlane reduced;
    ProfileRef reducedProfile;
    format.LoadReduced(&device, reduced, reducedProfile, size ? 1 + data[size - 1] % 9 : 1, nullptr);
    ImageInfo info;
    format.GetImageInfo(&device, info);
    format.GetThumbnailSizes(&device);
    format.LoadMetaInfo(&device, metaData);

    if (small) {
        QByteArray saved;
        QBuffer target(&saved);
        target.open(QIODevice::WriteOnly);
        auto* request = new Options(&format, ColorSpace_RGB, DataStorage::ChannelType_UInt8, FormatCapability_Alpha, 0,
                                    QString(), false);
        SaveOptionsRef options(request);
        request->SetUsedAlpha(true);
        setup(*request, size);
        request->plane = plain;
        request->device = &target;
        if (!format.Save(options, nullptr))
            std::abort();
        target.close();
        QBuffer source(&saved);
        source.open(QIODevice::ReadOnly);
        DataStorage::PixelPlane back;
        ProfileRef backProfile;
        if (!format.LoadPlane(&source, back, backProfile, none, nullptr, nullptr))
            std::abort();
        std::vector<std::uint8_t> before = Pixels(plain), after = Pixels(back);
        bool allZero = zeroAlphaOpaque;
        for (std::size_t i = 3; i < before.size(); i += 4)
            allZero = allZero && before[i] == 0;
        if (allZero)
            for (std::size_t i = 3; i < before.size(); i += 4)
                before[i] = 255;
        if (back.size() != plain.size() || before != after)
            std::abort();
    }
    return 0;
}

} // namespace RasterFuzz
