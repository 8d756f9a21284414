#pragma once

// Multi-directory TIFF files for the format object's tests, written by
// libtiff (test only): each directory a solid colour or a pattern, with the
// subfile type, orientation, compression and profile it is given; and the
// hand-made directory of an embedded JPEG thumbnail, which libtiff does not
// write.

#include "TiffBytes.h"

#include <tiffio.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace TiffFormatTest {

struct Directory {
    std::uint32_t width = 8;
    std::uint32_t height = 8;
    std::uint16_t samples = 3;
    std::uint16_t bits = 8;
    std::uint16_t photometric = PHOTOMETRIC_RGB;
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint32_t subfileType = 0;
    bool writeSubfileType = false;
    std::uint16_t orientation = 0; // 0: no tag
    std::uint16_t extra = 0;       // extra samples (unassociated alpha)
    QByteArray icc;
    // Sample c of pixel (x, y); at most 8 bits are kept for 8-bit samples.
    std::function<std::uint32_t(std::uint32_t x, std::uint32_t y, std::uint32_t c)> sample = {};
};

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("fixture not written");
    return file.readAll();
}

// The directories in file order, one strip each (rows packed MSB first).
inline QByteArray WriteTiff(const std::vector<Directory>& directories, bool bigEndian = false)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/fixture.tif").toStdString();
    TIFF* tif = TIFFOpen(path.c_str(), bigEndian ? "wb" : "wl");
    if (!tif)
        throw std::runtime_error("TIFFOpen failed");
    for (const Directory& d : directories) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, d.width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, d.height);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, d.bits);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, d.samples);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, d.photometric);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, d.compression);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, d.height);
        if (d.photometric == PHOTOMETRIC_YCBCR)
            TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
        if (d.writeSubfileType)
            TIFFSetField(tif, TIFFTAG_SUBFILETYPE, d.subfileType);
        if (d.orientation)
            TIFFSetField(tif, TIFFTAG_ORIENTATION, d.orientation);
        if (d.extra) {
            std::vector<std::uint16_t> kinds(d.extra, EXTRASAMPLE_UNASSALPHA);
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, d.extra, kinds.data());
        }
        if (!d.icc.isEmpty())
            TIFFSetField(tif, TIFFTAG_ICCPROFILE, std::uint32_t(d.icc.size()), d.icc.constData());
        std::vector<std::uint8_t> bytes;
        for (std::uint32_t y = 0; y < d.height; ++y) {
            std::uint64_t bit = 0;
            const std::size_t rowStart = bytes.size();
            const std::size_t rowBytes = (std::size_t(d.width) * d.samples * d.bits + 7) / 8;
            bytes.resize(rowStart + rowBytes, 0);
            for (std::uint32_t x = 0; x < d.width; ++x)
                for (std::uint32_t c = 0; c < d.samples; ++c) {
                    const std::uint32_t v = d.sample ? d.sample(x, y, c) : 0;
                    for (int i = int(d.bits) - 1; i >= 0; --i, ++bit)
                        if ((v >> i) & 1)
                            bytes[rowStart + bit / 8] |= std::uint8_t(0x80 >> (bit % 8));
                }
        }
        if (TIFFWriteEncodedStrip(tif, 0, bytes.data(), tmsize_t(bytes.size())) < 0)
            throw std::runtime_error("TIFFWriteEncodedStrip failed");
        if (!TIFFWriteDirectory(tif))
            throw std::runtime_error("TIFFWriteDirectory failed");
    }
    TIFFClose(tif);
    return ReadAll(QString::fromStdString(path));
}

inline std::function<std::uint32_t(std::uint32_t, std::uint32_t, std::uint32_t)> Solid(std::uint8_t r, std::uint8_t g,
                                                                                       std::uint8_t b)
{
    return [=](std::uint32_t, std::uint32_t, std::uint32_t c) -> std::uint32_t { return c == 0 ? r : c == 1 ? g : b; };
}

// A baseline JPEG of one colour from ImageMagick.
inline QByteArray SolidJpeg(int width, int height, const char* colour)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/thumb.jpg";
    QProcess magick;
    magick.start("convert", {"-size", QString("%1x%2").arg(width).arg(height), QString("xc:") + colour, "-quality",
                             "95", "-strip", path});
    if (!magick.waitForFinished(60000) || magick.exitCode() != 0)
        throw std::runtime_error("convert failed");
    return ReadAll(path);
}

// A file whose IFD0 is an uncompressed RGB image of one colour (width x
// height) and whose IFD1 holds only an embedded JPEG (JPEGInterchangeFormat
// and its length, NewSubfileType 1, and the given Orientation when not 0).
inline QByteArray WithEmbeddedJpeg(std::uint32_t width, std::uint32_t height, std::uint8_t red, const QByteArray& jpeg,
                                   std::uint16_t jpegOrientation, std::uint16_t mainOrientation = 0,
                                   bool bigEndian = false)
{
    using TiffTest::Entry;
    TiffTest::TiffBytes t(!bigEndian, 8);
    const std::uint32_t pixels = 512;
    const std::uint32_t stripBytes = width * height * 3;
    const std::uint32_t bitsAt = 500;
    std::vector<Entry> ifd0 = {
        {256, 4, 1, width},
        {257, 4, 1, height},
        {258, 3, 3, bitsAt},
        {259, 3, 1, t.Short(1)},
        {262, 3, 1, t.Short(2)},
        {273, 4, 1, pixels},
        {277, 3, 1, t.Short(3)},
        {278, 4, 1, height},
        {279, 4, 1, stripBytes},
    };
    if (mainOrientation)
        ifd0.insert(ifd0.begin() + 6, Entry{274, 3, 1, t.Short(mainOrientation)});
    const std::uint32_t ifd1At = pixels + stripBytes + (stripBytes & 1);
    t.Put16(bitsAt, 8);
    t.Put16(bitsAt + 2, 8);
    t.Put16(bitsAt + 4, 8);
    for (std::uint32_t i = 0; i < width * height; ++i) {
        t.Put8(pixels + 3 * i, red);
        t.Put8(pixels + 3 * i + 1, 0);
        t.Put8(pixels + 3 * i + 2, 0);
    }
    t.Directory(8, ifd0, ifd1At);
    std::vector<Entry> ifd1 = {{254, 4, 1, 1}};
    if (jpegOrientation)
        ifd1.push_back({274, 3, 1, t.Short(jpegOrientation)});
    const std::uint32_t jpegAt = ifd1At + 2 + 12 * 4 + 4 + 16;
    ifd1.push_back({513, 4, 1, jpegAt});
    ifd1.push_back({514, 4, 1, std::uint32_t(jpeg.size())});
    t.Directory(ifd1At, ifd1, 0);
    t.PutBytes(jpegAt, jpeg);
    return t.Bytes();
}

} // namespace TiffFormatTest
