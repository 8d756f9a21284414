// Fuzz target: a picture read as every program but imgconv reads it
// (ReadInputImage): through the format library's formats, flattened and
// turned into a QImage, else through Qt's readers.
//
// The first byte picks the file's suffix (one of the formats read, a RAW
// one, one Qt reads, one nobody knows, or none); the rest is the file. A
// read either gives an image with a size and a format the reader names
// (grey, RGB32 / ARGB32, RGBX64 / RGBA64, or whatever Qt's readers give),
// with grey samples where it says grey, or a reason; a CMYK or Lab file's
// own samples kept beside it are of the image's size.

#include "../FuzzInputFile.h"

#include "document/fileformat/framework/InputImage.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

const char* const kSuffixes[] = {".png", ".jpg", ".bmp", ".tif", ".webp", ".tga", ".ilvex", ".dng", ".gif", ".xyz", ""};

// A grey image is held as grey, or as RGBA whose red, green and blue agree.
bool GreyAsSaid(const QImage& image)
{
    if (image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16)
        return true;
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGBA64)
        return false;
    for (int y = 0; y < image.height(); y += 1 + image.height() / 8)
        for (int x = 0; x < image.width(); x += 1 + image.width() / 8) {
            const QRgba64 c = image.pixelColor(x, y).rgba64();
            if (c.red() != c.green() || c.green() != c.blue())
                return false;
        }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const char* suffix = kSuffixes[data[0] % (sizeof(kSuffixes) / sizeof(kSuffixes[0]))];
    const QString& path = FuzzSupport::InputFile("input_image", suffix);
    if (!FuzzSupport::WriteInputFile(path, data + 1, size - 1))
        return 0;
    QString why;
    Ilvex::Document::FileFormat::InputImageFacts facts;
    const QImage image = Ilvex::Document::FileFormat::ReadInputImage(path, why, facts, 33);
    if (image.isNull()) {
        if (why.isEmpty())
            std::abort();
        return 0;
    }
    if (image.width() <= 0 || image.height() <= 0 || facts.head.size() > 33)
        std::abort();
    if (facts.gray && !GreyAsSaid(image))
        std::abort();
    // A CMYK or Lab file's own samples lie beside the image, of its size.
    if (facts.samples.channelCount() > 0
        && (facts.samples.width() != image.width() || facts.samples.height() != image.height()))
        std::abort();
    return 0;
}
