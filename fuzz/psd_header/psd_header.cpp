// Fuzz target: the PSD/PSB header queries. The input is the file: it is
// checked, its image facts, thumbnail sizes and a small thumbnail read with
// both format objects. A header the check accepts and the facts read must
// give sides inside the version's limits; a failure leaves an error text.

#include "../FuzzQuiet.h"
#include "document/fileformat/psd/FileFormatPSD.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void Round(FileFormatPSD& format, const QByteArray& bytes, int side)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    format.CheckFile(&buffer);
    ImageInfo info;
    if (format.GetImageInfo(&buffer, info)) {
        const int limit = data.size() > 5 && data.at(5) == char(2) ? 300000 : 30000;
        if (info.width < 1 || info.height < 1 || info.width > limit || info.height > limit)
            Fail("image facts outside the header limits");
    } else if (format.ErrorText().isEmpty()) {
        Fail("failed without an error text");
    }
    for (const ISize& s : format.GetThumbnailSizes(&buffer))
        if (s.width < 1 || s.height < 1)
            Fail("empty thumbnail size");
    QImage image;
    if (format.LoadThumbnail(&buffer, image, side, nullptr) && (image.width() > side || image.height() > side))
        Fail("thumbnail larger than asked");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool installed = (qInstallMessageHandler(FuzzSupport::QuietHandler), true);
    (void)installed;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const int side = size > 0 ? 1 + data[size - 1] % 64 : 16;
    FileFormatPSD psd;
    FileFormatPSB psb;
    Round(psd, bytes, side);
    Round(psb, bytes, side);
    return 0;
}
