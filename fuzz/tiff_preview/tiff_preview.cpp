// Fuzz target: the TIFF preview readers against the direct readers. The
// first 16 bytes choose the directory fields as for the direct target (depth,
// photometric, layout, sizes, extra samples, predictor, FillOrder, byte
// order, orientation, ColorMap length, how many offsets the list keeps) and
// the preview limit (1 to 64, so that every reduction occurs); the rest is
// the file the strips or tiles are read from. The same fields go through
// ReadWithPreview, ReadScaled with reduction 1 and ReadScaled with the
// reduction the limit picks; where all three decode, the full plane must
// equal the first and the preview the second, bit for bit.
//
// The one intended difference: a palette index of the wide and
// floating-point depths is the low 16 bits of the sample in the preview
// family and the whole sample in the direct family. Those images are checked
// against the full plane itself (the preview is every r-th pixel of it).

#include "../FuzzQuiet.h"
#include "../SamePlanes.h"
#include "../TiffFuzzFields.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseReadWrite.h"
#include "document/fileformat/tiff/TiffFileStruct.h"
#include "document/fileformat/tiff/TiffPreview.h"

#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

// Every r-th pixel of every r-th row of the plane.
DataStorage::PixelPlane Sampled(const DataStorage::PixelPlane& plane, std::uint32_t r)
{
    const int w = int((std::uint32_t(plane.width()) + r - 1) / r);
    const int h = int((std::uint32_t(plane.height()) + r - 1) / r);
    DataStorage::PixelPlane out(plane.channelMask(), plane.colorChannelType(), ISize{w, h});
    const DataStorage::PixelFormat format = plane.pixelFormat(0x3FFFEu);
    std::vector<std::uint8_t> pixel(64);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = x * int(r), sy = y * int(r);
            DataStorage::tGetData(plane, IRect(sx, sy, sx + 1, sy + 1), pixel.data(), 0, format);
            DataStorage::tSetData(out, IRect(x, y, x + 1, y + 1), pixel.data(), 0, format);
        }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (qInstallMessageHandler(FuzzSupport::QuietHandler), true);
    (void)quiet;
    constexpr std::size_t header = FuzzSupport::kTiffFieldBytes;
    if (size < header)
        return 0;
    const bool bigEndian = data[0] & 1;
    const std::uint32_t limit = 1 + data[10] % 64;
    QByteArray file(reinterpret_cast<const char*>(data + header), int(size - header));

    // Each read on a structure of its own, as a loader would make it.
    auto run = [&](auto read) {
        QByteArray copy = file;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        TiffFileStruct tiff(&buffer, bigEndian ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian);
        FuzzSupport::SetTiffFields(tiff, data);
        try {
            read(tiff);
        } catch (const FileFormatError&) {
            return false;
        }
        return true;
    };
    DataStorage::PixelPlane image, preview, whole, reduced;
    std::uint32_t width = 0, length = 0, bits = 0, sampleFormat = 0, photometric = 0, orientation = 1;
    const bool previewRead = run([&](TiffFileStruct& t) {
        width = t.imageWidth;
        length = t.imageLength;
        bits = t.bitsPerSample;
        sampleFormat = t.sampleFormat;
        photometric = t.photometric;
        orientation = t.orientation;
        t.ReadWithPreview(image, preview, limit, nullptr);
    });
    const std::uint32_t r = TiffPreviewReduction(width, length, limit);
    const bool wholeRead = run([&](TiffFileStruct& t) { t.ReadScaled(whole, 1, nullptr); });
    const bool reducedRead = run([&](TiffFileStruct& t) { t.ReadScaled(reduced, r, nullptr); });
    if (previewRead != wholeRead) {
        std::fprintf(stderr, "preview read %d, direct read %d\n", int(previewRead), int(wholeRead));
        std::abort();
    }
    if (!previewRead || !wholeRead || !reducedRead)
        return 0;
    const bool widePalette = photometric == 3 && (bits > 16 || (bits == 16 && sampleFormat == 3));
    if (!widePalette) {
        FuzzSupport::SamePlanes(image, whole, "full plane and ReadScaled(1)");
        FuzzSupport::SamePlanes(preview, reduced, "preview and ReadScaled(r)");
    } else if (orientation == 1) {
        FuzzSupport::SamePlanes(preview, Sampled(image, r), "preview and the sampled full plane");
    }
    return 0;
}
