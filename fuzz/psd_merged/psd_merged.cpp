// Fuzz target: the PSD merged image. The first byte chooses the reduction
// (1 to 8) and the preview limit; the rest is the file. It is read whole
// through the format, reduced, and with the same-pass preview: the reduced
// plane and the preview must equal the full read sampled. The format's slot
// reads the layer section too: it may refuse a file the stream reads only
// when that section is damaged, and then with the section's own error.

#include "../FuzzQuiet.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/psd/FileFormatPSD.h"
#include "document/fileformat/psd/PsdFileStruct.h"

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

std::vector<std::uint8_t> Bytes(const DataStorage::PixelPlane& plane)
{
    const DataStorage::PixelFormat format = plane.pixelFormat();
    std::vector<std::uint8_t> out(std::size_t(plane.width()) * plane.height() * format.bytesPerPixel());
    DataStorage::tGetData(plane, plane.rect(), out.data(), 0, format);
    return out;
}

void ExpectSampled(const DataStorage::PixelPlane& full, const DataStorage::PixelPlane& part, unsigned r)
{
    if (part.width() != int((full.width() + r - 1) / r) || part.height() != int((full.height() + r - 1) / r))
        Fail("reduced size");
    const std::size_t px = full.pixelFormat().bytesPerPixel();
    const std::vector<std::uint8_t> a = Bytes(full), b = Bytes(part);
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            if (std::memcmp(&b[(std::size_t(y) * part.width() + x) * px],
                            &a[(std::size_t(y) * r * full.width() + std::size_t(x) * r) * px], px) != 0)
                Fail("reduced pixel differs from the full read");
}

// Opens the stream up to the merged image; false when the file is refused.
bool Open(PsdFileStruct& file)
{
    try {
        file.ReadHeader();
        file.ReadColorModeData(26);
        file.ReadImageResources(file.imageResourcesStart, MakeContainerNode());
        PsdSkipLayerAndMaskInfo(file);
        return true;
    } catch (const FileFormatError&) {
        return false;
    }
}

// The error of the layer section read as the slot reads it; empty when it
// reads.
QString LayerSectionError(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct file(&buffer, 1);
    try {
        file.ReadHeader();
        file.ReadColorModeData(26);
        file.ReadImageResources(file.imageResourcesStart, MakeContainerNode());
        file.ReadLayerAndMaskInfo(file.layerInfoStart);
    } catch (const FileFormatError& e) {
        return e.Message();
    }
    return QString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool installed = (qInstallMessageHandler(FuzzSupport::QuietHandler), true);
    (void)installed;
    if (size < 1)
        return 0;
    const unsigned r = 1 + (data[0] & 7);
    const unsigned limit = 1u << (data[0] >> 5);
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, int(size - 1));

    QByteArray a = bytes;
    QBuffer ba(&a);
    ba.open(QIODevice::ReadOnly);
    PsdFileStruct first(&ba, 1);
    if (!Open(first))
        return 0;
    DataStorage::PixelPlane full;
    try {
        first.ReadMergedImage(full, 1);
    } catch (const FileFormatError&) {
        return 0;
    }
    if (full.width() != int(first.width) || full.height() != int(first.height))
        Fail("plane of another size than the header's");

    QByteArray b = bytes;
    QBuffer bb(&b);
    bb.open(QIODevice::ReadOnly);
    PsdFileStruct second(&bb, 1);
    if (!Open(second))
        Fail("opened once, then not");
    DataStorage::PixelPlane reduced;
    second.ReadMergedImage(reduced, r);
    ExpectSampled(full, reduced, r);

    QByteArray c = bytes;
    QBuffer bc(&c);
    bc.open(QIODevice::ReadOnly);
    PsdFileStruct third(&bc, 1);
    Open(third);
    DataStorage::PixelPlane whole, preview;
    third.ReadMergedWithPreview(whole, preview, limit);
    ExpectSampled(full, whole, 1);
    ExpectSampled(full, preview, PsdPreviewFactor(third.width, third.height, limit));

    // The format's slot with a preview.
    QByteArray d = bytes;
    QBuffer bd(&d);
    bd.open(QIODevice::ReadOnly);
    FileFormatPSD format;
    DataStorage::PixelPlane loaded;
    ProfileRef profile;
    Document::MetaData::ptr_t meta(new Document::MetaData);
    QImage image;
    // The slot also checks the reserved header bytes, which the stream
    // steps over.
    if (format.CheckFile(&bd) && !format.LoadPlane(&bd, loaded, profile, meta, &image, nullptr)) {
        const QString section = LayerSectionError(bytes);
        if (section.isEmpty())
            Fail("the slot refused a file whose layer section reads");
        if (format.ErrorText() != section)
            Fail("the slot refused with another error than its layer section's");
    }
    return 0;
}
