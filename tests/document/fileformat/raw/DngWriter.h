#pragma once

// Synthetic DNG files for the RAW tests, written with libtiff: a CFA mosaic
// (2 x 2, 4-colour or 6 x 6) or linear grey or RGB samples at 8 to 16 bits
// (packed most significant bit first), with the black and white levels,
// active area, orientation, neutral, colour matrices, profile and preview
// the test asks for. Mosaics are sampled from the photos in samples/.

#include <tiffio.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryFile>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace RawTest {

// DNG's colour codes in CFAPattern.
enum CfaColour : std::uint8_t { kRed = 0, kGreen = 1, kBlue = 2, kCyan = 3, kMagenta = 4, kYellow = 5 };

struct DngLayout {
    int width = 0;
    int height = 0;
    int bits = 16;
    // Samples per pixel: 1 for a CFA or grey, 3 for linear RGB.
    int samples = 1;
    bool linear = false;
    // The repeat pattern, rows x columns colour codes (empty for linear data).
    int cfaRows = 2;
    int cfaCols = 2;
    std::vector<std::uint8_t> cfa;
    // Row-major samples, width x height x samples.
    std::vector<std::uint16_t> pixels;
    std::vector<float> black;  // one value, or cfaRows x cfaCols values
    std::uint32_t white = 0;   // 0: (1 << bits) - 1
    std::array<std::uint32_t, 4> activeArea{}; // top, left, bottom, right; all 0: none
    int orientation = 1;
    std::vector<float> asShotNeutral;
    std::vector<float> colorMatrix1, colorMatrix2;
    int illuminant1 = 17; // standard light A
    int illuminant2 = 21; // D65
    QByteArray icc;
    QByteArray jpegPreview;  // a whole JPEG stream, stored as a compressed preview
    QImage bitmapPreview;    // stored as an 8-bit uncompressed RGB preview
    std::string make = "Ilvex";
    std::string model = "Synthetic";
};

inline std::vector<std::uint8_t> Pack(const std::vector<std::uint16_t>& values, int bits, int perRow, int rows)
{
    if (bits == 16) {
        std::vector<std::uint8_t> out(values.size() * 2);
        std::memcpy(out.data(), values.data(), out.size()); // native order, libtiff marks it
        return out;
    }
    const std::size_t rowBytes = (std::size_t(perRow) * bits + 7) / 8;
    std::vector<std::uint8_t> out(rowBytes * rows, 0);
    for (int y = 0; y < rows; ++y) {
        std::uint8_t* row = out.data() + y * rowBytes;
        std::size_t bit = 0;
        for (int x = 0; x < perRow; ++x) {
            const std::uint32_t v = values[std::size_t(y) * perRow + x];
            for (int b = bits - 1; b >= 0; --b, ++bit)
                if (v >> b & 1)
                    row[bit / 8] |= std::uint8_t(0x80 >> (bit % 8));
        }
    }
    return out;
}

inline void WritePreview(TIFF* tif, const DngLayout& desc)
{
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
    if (!desc.jpegPreview.isEmpty()) {
        const QImage decoded = QImage::fromData(desc.jpegPreview);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(decoded.width()));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(decoded.height()));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, std::uint32_t(decoded.height()));
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFWriteRawStrip(tif, 0, const_cast<char*>(desc.jpegPreview.constData()), desc.jpegPreview.size());
        return;
    }
    const QImage rgb = desc.bitmapPreview.convertToFormat(QImage::Format_RGB888);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(rgb.width()));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(rgb.height()));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, std::uint32_t(rgb.height()));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    std::vector<std::uint8_t> bytes(std::size_t(rgb.width()) * 3 * rgb.height());
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(bytes.data() + std::size_t(y) * rgb.width() * 3, rgb.constScanLine(y), std::size_t(rgb.width()) * 3);
    TIFFWriteRawStrip(tif, 0, bytes.data(), tmsize_t(bytes.size()));
}

inline void WriteCommon(TIFF* tif, const DngLayout& desc)
{
    static const std::uint8_t kVersion[4] = {1, 4, 0, 0};
    static const std::uint8_t kBackward[4] = {1, 1, 0, 0};
    TIFFSetField(tif, TIFFTAG_DNGVERSION, kVersion);
    TIFFSetField(tif, TIFFTAG_DNGBACKWARDVERSION, kBackward);
    TIFFSetField(tif, TIFFTAG_MAKE, desc.make.c_str());
    TIFFSetField(tif, TIFFTAG_MODEL, desc.model.c_str());
    TIFFSetField(tif, TIFFTAG_UNIQUECAMERAMODEL, (desc.make + " " + desc.model).c_str());
    TIFFSetField(tif, TIFFTAG_ORIENTATION, std::uint16_t(desc.orientation));
    if (!desc.asShotNeutral.empty())
        TIFFSetField(tif, TIFFTAG_ASSHOTNEUTRAL, std::uint16_t(desc.asShotNeutral.size()), desc.asShotNeutral.data());
    if (!desc.colorMatrix1.empty()) {
        TIFFSetField(tif, TIFFTAG_COLORMATRIX1, std::uint16_t(desc.colorMatrix1.size()), desc.colorMatrix1.data());
        TIFFSetField(tif, TIFFTAG_CALIBRATIONILLUMINANT1, std::uint16_t(desc.illuminant1));
    }
    if (!desc.colorMatrix2.empty()) {
        TIFFSetField(tif, TIFFTAG_COLORMATRIX2, std::uint16_t(desc.colorMatrix2.size()), desc.colorMatrix2.data());
        TIFFSetField(tif, TIFFTAG_CALIBRATIONILLUMINANT2, std::uint16_t(desc.illuminant2));
    }
    if (!desc.icc.isEmpty())
        TIFFSetField(tif, TIFFTAG_ICCPROFILE, std::uint32_t(desc.icc.size()), desc.icc.constData());
}

inline void WriteRaw(TIFF* tif, const DngLayout& desc)
{
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(desc.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(desc.height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, std::uint16_t(desc.bits));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(desc.samples));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, std::uint32_t(desc.height));
    if (desc.linear) {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, 34892); // LinearRaw
    } else {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_CFA);
        const std::uint16_t dims[2] = {std::uint16_t(desc.cfaRows), std::uint16_t(desc.cfaCols)};
        TIFFSetField(tif, TIFFTAG_CFAREPEATPATTERNDIM, dims);
        TIFFSetField(tif, TIFFTAG_CFAPATTERN, std::uint16_t(desc.cfa.size()), desc.cfa.data());
    }
    if (desc.black.size() > 1) {
        const std::uint16_t dims[2] = {std::uint16_t(desc.cfaRows), std::uint16_t(desc.cfaCols)};
        TIFFSetField(tif, TIFFTAG_BLACKLEVELREPEATDIM, dims);
    }
    if (!desc.black.empty())
        TIFFSetField(tif, TIFFTAG_BLACKLEVEL, std::uint16_t(desc.black.size()), desc.black.data());
    const std::uint32_t white = desc.white ? desc.white : (1u << desc.bits) - 1;
    TIFFSetField(tif, TIFFTAG_WHITELEVEL, std::uint16_t(1), &white);
    if (desc.activeArea != std::array<std::uint32_t, 4>{})
        TIFFSetField(tif, TIFFTAG_ACTIVEAREA, desc.activeArea.data());
    const std::vector<std::uint8_t> bytes = Pack(desc.pixels, desc.bits, desc.width * desc.samples, desc.height);
    TIFFWriteRawStrip(tif, 0, const_cast<std::uint8_t*>(bytes.data()), tmsize_t(bytes.size()));
}

// The file's bytes; empty when libtiff fails.
inline QByteArray WriteDng(const DngLayout& desc)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    const QByteArray path = file.fileName().toLocal8Bit();
    file.close();
    TIFF* tif = TIFFOpen(path.constData(), "w");
    if (!tif)
        return {};
    const bool preview = !desc.jpegPreview.isEmpty() || !desc.bitmapPreview.isNull();
    if (preview) {
        // The preview in IFD0, the raw data in its one sub-IFD.
        std::uint64_t subIfd = 0;
        TIFFSetField(tif, TIFFTAG_SUBIFD, std::uint16_t(1), &subIfd);
        WriteCommon(tif, desc);
        WritePreview(tif, desc);
        TIFFWriteDirectory(tif);
        WriteRaw(tif, desc);
        TIFFWriteDirectory(tif);
    } else {
        WriteCommon(tif, desc);
        WriteRaw(tif, desc);
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    QFile in(QString::fromLocal8Bit(path));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// A photo from samples/, repeated to cover width x height.
inline QImage SamplePhoto(const char* samplesDir, const char* name = "coffee.png")
{
    return QImage(QString::fromUtf8(samplesDir) + "/" + name).convertToFormat(QImage::Format_RGB888);
}

// The value of colour code c of the photo's pixel (x, y), scaled to bits,
// kept at least black + 1 so that every site is distinguishable.
inline std::uint16_t SampleColour(const QImage& photo, int x, int y, std::uint8_t c, int bits)
{
    const std::uint8_t* p = photo.constScanLine(y % photo.height()) + (x % photo.width()) * 3;
    int v = 0;
    switch (c) {
    case kRed: v = p[0]; break;
    case kGreen: v = p[1]; break;
    case kBlue: v = p[2]; break;
    case kCyan: v = (p[1] + p[2]) / 2; break;
    case kMagenta: v = (p[0] + p[2]) / 2; break;
    default: v = (p[0] + p[1]) / 2; break;
    }
    const std::uint32_t maximum = (1u << bits) - 1;
    // The photo's 8 bits spread over the range, plus a small per-site term so
    // that neighbouring samples rarely match by accident.
    return std::uint16_t(std::min<std::uint32_t>(maximum, std::uint32_t(v) * (maximum / 255) + (x * 7 + y * 3) % 5));
}

// The colour code of raw site (x, y): DNG places the pattern's origin at
// the active area's top-left corner.
inline std::uint8_t CodeAt(const DngLayout& desc, int x, int y)
{
    const int ox = int(desc.activeArea[1]), oy = int(desc.activeArea[0]);
    const int r = ((y - oy) % desc.cfaRows + desc.cfaRows) % desc.cfaRows;
    const int c = ((x - ox) % desc.cfaCols + desc.cfaCols) % desc.cfaCols;
    return desc.cfa[std::size_t(r) * desc.cfaCols + c];
}

// A mosaic desc of the photo with the given CFA and bit depth, the pattern
// starting at the active area (top, left, bottom, right; all 0 for none).
inline DngLayout MosaicLayout(const QImage& photo, int width, int height, int bits, int rows, int cols,
                          std::vector<std::uint8_t> cfa, std::array<std::uint32_t, 4> activeArea = {})
{
    DngLayout desc;
    desc.width = width;
    desc.height = height;
    desc.bits = bits;
    desc.cfaRows = rows;
    desc.cfaCols = cols;
    desc.cfa = std::move(cfa);
    desc.activeArea = activeArea;
    desc.pixels.resize(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            desc.pixels[std::size_t(y) * width + x] = SampleColour(photo, x, y, CodeAt(desc, x, y), bits);
    return desc;
}

inline DngLayout LinearLayout(const QImage& photo, int width, int height, int bits, int samples)
{
    DngLayout desc;
    desc.width = width;
    desc.height = height;
    desc.bits = bits;
    desc.samples = samples;
    desc.linear = true;
    desc.cfa.clear();
    desc.pixels.resize(std::size_t(width) * height * samples);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int s = 0; s < samples; ++s)
                desc.pixels[(std::size_t(y) * width + x) * samples + s] =
                    SampleColour(photo, x, y, samples == 1 ? std::uint8_t(kGreen) : std::uint8_t(s), bits);
    return desc;
}

inline QByteArray JpegOf(const QImage& image, int quality = 90)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return bytes;
}

} // namespace RawTest
