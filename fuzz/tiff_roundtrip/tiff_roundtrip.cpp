// Fuzz target: the TIFF writer and our reader together. The input picks a
// small plane (colour model, sample type, alpha, size, samples) and the save
// options (compression, planar configuration, division, byte order, strip
// rows, tile size, quality); the plane is saved into memory and loaded
// again. Lossless compressions must give the plane back exactly, JPEG a
// plane of the same size.

#include "../FuzzBytes.h"
#include "../FuzzQuiet.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/options/TiffSaveOptions.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

// Aborts rather than throws, so a call inside a try block below still ends the run.
[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (qInstallMessageHandler(FuzzSupport::QuietHandler), true);
    (void)quiet;
    // The order of these reads is the input layout: seven option bytes, then two bytes per sample.
    // Moving one changes the meaning of every saved input.
    FuzzSupport::ByteReader in(data, size);
    const std::uint8_t shape = in.get<std::uint8_t>();
    const std::uint8_t layout = in.get<std::uint8_t>();
    const int w = 1 + in.get<std::uint8_t>() % 48;
    const int h = 1 + in.get<std::uint8_t>() % 48;
    const std::uint8_t rows = in.get<std::uint8_t>();
    const std::uint8_t tile = in.get<std::uint8_t>();
    const std::uint8_t quality = in.get<std::uint8_t>();

    static const int models[] = {ColorSpace_Gray, ColorSpace_RGB, ColorSpace_CMYK, ColorSpace_LAB};
    // Runs parallel to models: shape & 3 indexes both, so an entry added or moved in one must be
    // matched in the other.
    static const std::uint32_t masks[] = {0x2, 0x1C, 0x1E0, 0xE00};
    static const std::uint16_t compressions[] = {1, 5, 7, 8, 32773, 6, 32946, 2};
    const int model = models[shape & 3];
    const DataStorage::ChannelType type = FuzzSupport::SampleTypeOfCode(shape >> 2);
    const bool alpha = (shape >> 4) & 1;
    const std::uint32_t mask = masks[shape & 3] | (alpha ? 1u << ChannelId_Alpha : 0u);
    // Layout packs four choices. For 0x4D, the low three bits give index 5, compression 6; bit 3
    // gives planar 2; bits 4 and 5 give division 0; bit 6 gives order 0x4D4D.
    const std::uint16_t compression = compressions[layout & 7];
    const std::uint16_t planar = (layout >> 3) & 1 ? 2 : 1;
    // Two bits give 0 to 3, and the remainder folds 3 back onto 0, so division stays within 0 to
    // 2.
    const int division = ((layout >> 4) & 3) % 3;
    // The TIFF byte order marks, "MM" for big-endian and "II" for little-endian.
    const std::uint16_t order = (layout >> 6) & 1 ? 0x4D4D : 0x4949;

    // Samples from the input, every one a value the sample type holds.
    DataStorage::PixelPlane plane(mask, type, ISize(w, h));
    // The same float format fills the plane and reads the loaded one, so samples and got line up
    // index by index.
    const DataStorage::PixelFormat format(mask, DataStorage::ChannelType_Float);
    const std::size_t n = std::size_t(format.count());
    std::vector<float> samples(std::size_t(w) * h * n);
    for (float& s : samples) {
        const std::uint16_t v = in.get<std::uint16_t>();
        // A value between two levels of the type would be rounded when stored and then differ on
        // the way back. For 8 bits only the low byte counts: 0x1234 gives 52 / 255.
        s = type == DataStorage::ChannelType_UInt8 ? float((v & 0xFF) / 255.0)
                                                   : float(v / 65535.0);
    }
    DataStorage::tSetData(plane, plane.rect(), samples.data(), 0, format);

    QByteArray file;
    bool jpeg = false;
    {
        const std::uint32_t present = FormatCapability_Alpha | FormatCapability_Profile | FormatCapability_Exif;
        auto* options = new FileSaveOptionsTiff(nullptr, model, type, QSize(w, h), present, 0, QString(), false);
        SharedPtr<FileSaveOptionsBase> hold(options);
        options->SetUsedAlpha(alpha);
        options->SetUsedProfile(true);
        options->SetUsedExif(true);
        options->compression = compression;
        options->planarConfig = planar;
        options->division = division;
        options->byteOrder = order;
        options->quality = quality;
        // Gives 1 to 64 rows while the image has at most 48, so a strip may be taller than the
        // whole image.
        options->rowsPerStrip = 1 + rows % 64;
        // TIFF wants tile sides in multiples of 16. A tile byte of 6 gives a width of 48 and a
        // height of 32.
        options->tileWidth = 16 * (1 + (tile & 3));
        options->tileHeight = 16 * (1 + ((tile >> 2) & 3));
        options->plane = plane;
        // Asks for the compression that will be written, not the one requested, once the fields
        // above are set. The result is kept outside the block because options is not reachable at
        // the comparison.
        jpeg = options->WrittenCompression() == 7;
        QBuffer out(&file);
        out.open(QIODevice::ReadWrite);
        options->device = &out;
        try {
            TiffFileStruct tiff(&out, order);
            tiff.WriteFile(*options, nullptr);
        } catch (const FileFormatError&) {
            // Every combination built above must be savable, so a refusal counts as a failure
            // here.
            Fail("save threw");
        }
    }

    // The writer and its buffer have gone out of scope by now, so the bytes are complete before
    // they are read.
    QBuffer back(&file);
    back.open(QIODevice::ReadOnly);
    DataStorage::PixelPlane loaded;
    try {
        TiffFileStruct tiff(&back);
        if (!tiff.ReadDirectories(MakeNamedContainerNode("/")))
            Fail("directories not read");
        tiff.ReadScaled(loaded, 1, nullptr);
    } catch (const FileFormatError&) {
        Fail("load threw");
    }
    // Must come before tGetData below, which fills got by the loaded plane's rectangle while got
    // is sized for w by h.
    if (loaded.width() != w || loaded.height() != h)
        Fail("size differs");
    if (jpeg)
        return 0;
    std::vector<float> got(samples.size());
    DataStorage::tGetData(loaded, loaded.rect(), got.data(), 0, format);
    for (std::size_t i = 0; i < got.size(); ++i)
        if (std::fabs(got[i] - samples[i]) > 1e-6f)
            Fail("samples differ");
    return 0;
}
