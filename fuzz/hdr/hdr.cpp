// Fuzz target: Radiance pictures. The input is the file: it is checked,
// its metadata, size and thumbnail sizes read, loaded with and without the
// same-pass preview and as a small thumbnail. A loaded plane must have the
// size the header gave, float samples that are numbers of 0 or more and
// opaque alpha; the preview must equal the reduced decode of the raster;
// and the plane saved again must load again with the same size.

#include "../FuzzQuiet.h"
#include "document/fileformat/hdr/FileFormatHDR.h"
#include "document/fileformat/hdr/HdrFileStruct.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

using FuzzSupport::QuietHandler;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

std::vector<float> Samples(const DataStorage::PixelPlane& plane, std::uint32_t mask)
{
    const DataStorage::PixelFormat format(mask, DataStorage::ChannelType_Float);
    std::vector<float> out(std::size_t(plane.width()) * plane.height() * format.count());
    DataStorage::tGetData(plane, plane.rect(), out.data(), 0, format);
    return out;
}

void CheckPlane(const DataStorage::PixelPlane& plane, const ImageInfo& info)
{
    if (plane.width() != info.width || plane.height() != info.height || plane.channelMask() != 0x201C)
        Fail("plane of another size or layout than the header's");
    for (float v : Samples(plane, 0x1C))
        if (!(v >= 0.0f) || std::isinf(v))
            Fail("a sample that is no number of 0 or more");
    for (float a : Samples(plane, 0x2000))
        if (a != 1.0f)
            Fail("alpha not opaque");
}

// The preview of one pass equals the reduced decode, without the correction.
void CheckPreview(const QByteArray& bytes, std::uint32_t factor)
{
    auto open = [&](QBuffer& buffer, HdrFileStruct& file) {
        buffer.open(QIODevice::ReadOnly);
        file.ReadHeader(MakeContainerNode());
        if (!file.ReadResolution())
            Fail("resolution read once, then not");
        file.SelectCodec();
        file.SetToneCorrection(false);
    };
    QByteArray a = bytes, b = bytes;
    QBuffer first(&a), second(&b);
    HdrFileStruct one(&first), two(&second);
    open(first, one);
    open(second, two);
    DataStorage::PixelPlane full, preview, reduced;
    one.ReadWithPreviewAt(full, preview, factor, nullptr);
    two.ReadScaled(reduced, factor, nullptr);
    if (preview.size() != reduced.size() || Samples(preview, 0x201C) != Samples(reduced, 0x201C))
        Fail("preview differs from the reduced decode");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(QuietHandler), true);
    (void)quiet;
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    FileFormatHDR hdr;
    if (!hdr.CheckFile(&buffer))
        return 0;
    MetaData::ptr_t metaData(new MetaData);
    hdr.LoadMetaInfo(&buffer, metaData);
    ImageInfo info;
    const bool known = hdr.GetImageInfo(&buffer, info);
    hdr.GetThumbnailSizes(&buffer);
    QImage thumbnail;
    hdr.LoadThumbnail(&buffer, thumbnail, 8, nullptr);

    DataStorage::PixelPlane plane;
    ProfileRef profile;
    const bool loaded = hdr.LoadPlane(&buffer, plane, profile, metaData, &thumbnail, nullptr);
    DataStorage::PixelPlane plain;
    MetaData::ptr_t none;
    const bool loadedPlain = hdr.LoadPlane(&buffer, plain, profile, none, nullptr, nullptr);
    if (loaded != loadedPlain)
        Fail("the preview changed whether the file loads");
    if (!loaded)
        return 0;
    if (!known)
        Fail("loaded without an image size");
    CheckPlane(plane, info);
    CheckPlane(plain, info);
    CheckPreview(bytes, 1u << (size % 4));

    SaveOptionsRef options = hdr.CreateSaveOptions(2, -3, plane.size(), 0, 0, QString());
    QByteArray saved;
    QBuffer out(&saved);
    out.open(QIODevice::WriteOnly);
    options->plane = plane;
    options->device = &out;
    if (!hdr.Save(options, nullptr))
        Fail("a loaded plane does not save");
    QBuffer again(&saved);
    DataStorage::PixelPlane reloaded;
    if (!hdr.LoadPlane(&again, reloaded, profile, none, nullptr, nullptr) || reloaded.size() != plane.size())
        Fail("our own file does not load");
    return 0;
}
