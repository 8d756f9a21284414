#pragma once

// Shared pieces of the TIFF JPEG tests: JPEG files written by libtiff,
// libtiff's and djpeg's decodes of them, and our codec run over every strip
// or tile of a file.

#include "document/fileformat/codecs/tiff/TiffJpegCodec.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include "JpegTestWriter.h"
#include "TiffDirectoryBuilder.h"

#include <tiffio.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace TiffJpegTest {

using Ilvex::Document::FileFormat::TiffFileStruct;
using Ilvex::Document::FileFormat::Codecs::TiffJpegCodec;

struct Image {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<std::uint8_t> px;
    std::uint8_t At(int x, int y, int c) const { return px[(std::size_t(y) * width + x) * channels + c]; }
};

// A picture with smooth areas, sharp edges and fine detail, kept away from
// 0 and 255 so that the decoded components rarely ring past the range.
inline std::uint8_t Pattern(int x, int y, int c)
{
    const double base = 118 + 70 * std::sin(x * 0.07 + c * 1.3) * std::cos(y * 0.05 - c * 0.7);
    const int edge = ((x / 13 + y / 11) % 3 == 0) ? 30 : 0;
    const int noise = int((std::uint32_t(x * 73856093u ^ y * 19349663u ^ c * 83492791u) >> 7) % 17) - 8;
    return std::uint8_t(std::clamp(int(base) + edge + noise, 0, 255));
}

struct LibtiffJpeg {
    int width = 123;
    int height = 77;
    // 1 gray, 3 colour.
    int channels = 3;
    // PHOTOMETRIC_YCBCR, PHOTOMETRIC_RGB or PHOTOMETRIC_MINISBLACK.
    int photometric = PHOTOMETRIC_YCBCR;
    int subH = 2;
    int subV = 2;
    // The writer takes subsampled YCbCr as it is (JPEGCOLORMODE_RAW).
    bool rawYCbCr = false;
    int rowsPerStrip = 16;
    int tileWidth = 0;
    int tileLength = 0;
    int quality = 75;
    bool bigEndian = false;
};

inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

inline void WriteAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// The raw YCbCr data units of rows y0.. of the pattern (taken as Y, Cb, Cr).
inline std::vector<std::uint8_t> PackedYCbCr(const LibtiffJpeg& s, int y0, int rows)
{
    std::vector<std::uint8_t> out;
    const int across = (s.width + s.subH - 1) / s.subH;
    for (int uy = 0; uy < (rows + s.subV - 1) / s.subV; ++uy)
        for (int ux = 0; ux < across; ++ux) {
            for (int j = 0; j < s.subV; ++j)
                for (int i = 0; i < s.subH; ++i)
                    out.push_back(Pattern(std::min(ux * s.subH + i, s.width - 1), y0 + uy * s.subV + j, 0));
            // Moderate chroma: no component of the decode overshoots.
            out.push_back(std::uint8_t(128 + (Pattern(ux * s.subH, y0 + uy * s.subV, 1) - 128) / 3));
            out.push_back(std::uint8_t(128 + (Pattern(ux * s.subH, y0 + uy * s.subV, 2) - 128) / 3));
        }
    return out;
}

inline QByteArray WriteLibtiffJpeg(const LibtiffJpeg& s)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/jpeg.tif";
    TIFF* tif = TIFFOpen(path.toStdString().c_str(), s.bigEndian ? "wb" : "wl");
    if (!tif)
        throw std::runtime_error("libtiff cannot write");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(s.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(s.height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, std::uint16_t(8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(s.channels));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, std::uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, std::uint16_t(COMPRESSION_JPEG));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, std::uint16_t(s.photometric));
    TIFFSetField(tif, TIFFTAG_JPEGQUALITY, s.quality);
    if (s.photometric == PHOTOMETRIC_YCBCR) {
        TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, std::uint16_t(s.subH), std::uint16_t(s.subV));
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, s.rawYCbCr ? JPEGCOLORMODE_RAW : JPEGCOLORMODE_RGB);
    }
    const bool tiled = s.tileWidth > 0;
    if (tiled) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, std::uint32_t(s.tileWidth));
        TIFFSetField(tif, TIFFTAG_TILELENGTH, std::uint32_t(s.tileLength));
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, std::uint32_t(s.rowsPerStrip));
    }
    const auto pixels = [&](int x0, int y0, int cols, int rows) {
        std::vector<std::uint8_t> data;
        for (int y = y0; y < y0 + rows; ++y)
            for (int x = x0; x < x0 + cols; ++x)
                for (int c = 0; c < s.channels; ++c)
                    data.push_back(Pattern(std::min(x, s.width - 1), std::min(y, s.height - 1), c));
        return data;
    };
    if (tiled) {
        for (int y = 0; y < s.height; y += s.tileLength)
            for (int x = 0; x < s.width; x += s.tileWidth) {
                std::vector<std::uint8_t> data = pixels(x, y, s.tileWidth, s.tileLength);
                TIFFWriteEncodedTile(tif, TIFFComputeTile(tif, std::uint32_t(x), std::uint32_t(y), 0, 0),
                                     data.data(), tmsize_t(data.size()));
            }
    } else {
        for (int y = 0, strip = 0; y < s.height; y += s.rowsPerStrip, ++strip) {
            const int rows = std::min(s.rowsPerStrip, s.height - y);
            std::vector<std::uint8_t> data = s.rawYCbCr ? PackedYCbCr(s, y, rows) : pixels(0, y, s.width, rows);
            if (TIFFWriteEncodedStrip(tif, std::uint32_t(strip), data.data(), tmsize_t(data.size())) < 0)
                throw std::runtime_error("libtiff strip write failed");
        }
    }
    TIFFClose(tif);
    return ReadAll(path);
}

// libtiff's decode: RGB for YCbCr files when rgb is set, else the stored
// samples (subsampled data units for raw YCbCr).
inline std::vector<std::vector<std::uint8_t>> LibtiffChunks(const QByteArray& file, bool rgb)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/oracle.tif";
    WriteAll(path, file);
    TIFF* tif = TIFFOpen(path.toStdString().c_str(), "rc");
    if (!tif)
        throw std::runtime_error("libtiff cannot open");
    std::uint16_t photometric = 0;
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    if (rgb && photometric == PHOTOMETRIC_YCBCR)
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    std::vector<std::vector<std::uint8_t>> chunks;
    const bool tiled = TIFFIsTiled(tif);
    const std::uint32_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::vector<std::uint8_t> chunk(std::size_t(tiled ? TIFFTileSize(tif) : TIFFStripSize(tif)));
        const tmsize_t got = tiled ? TIFFReadEncodedTile(tif, i, chunk.data(), tmsize_t(chunk.size()))
                                   : TIFFReadEncodedStrip(tif, i, chunk.data(), tmsize_t(chunk.size()));
        if (got < 0)
            throw std::runtime_error("libtiff decode failed");
        chunk.resize(std::size_t(got));
        chunks.push_back(std::move(chunk));
    }
    TIFFClose(tif);
    return chunks;
}

inline std::shared_ptr<TiffJpegCodec> MakeJpegCodec(TiffFileStruct& tiff)
{
    if (!tiff.jpegTables.isEmpty())
        return std::make_shared<TiffJpegCodec>(&tiff, tiff.jpegTables);
    if (tiff.jpegQTables.empty() || tiff.jpegDCTables.empty() || tiff.jpegACTables.empty())
        return std::make_shared<TiffJpegCodec>(&tiff);
    return std::make_shared<TiffJpegCodec>(&tiff, tiff.jpegQTables, tiff.jpegDCTables, tiff.jpegACTables);
}

// Our codec over every strip or tile, assembled into the image (rows of
// the directory's raw row bytes). `complete` is cleared when a block comes
// back short or its read fails on damaged data (the first such text in
// `error`).
struct OurDecode {
    Image image;
    std::vector<std::vector<std::uint8_t>> chunks;
    bool complete = true;
    QString error;
};

inline OurDecode DecodeOurs(const QByteArray& file)
{
    OurDecode out;
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer);
    if (!tiff.ReadDirectories(Ilvex::Document::FileFormat::MakeContainerNode()))
        throw std::runtime_error("directory not decoded");
    auto codec = MakeJpegCodec(tiff);
    tiff.SetCodec(codec);
    Image& img = out.image;
    img.width = int(tiff.imageWidth);
    img.height = int(tiff.imageLength);
    img.channels = int(tiff.samplesPerPixel);
    img.px.assign(std::size_t(img.width) * img.height * img.channels, 0);
    const int bw = tiff.tiled ? int(tiff.tileWidth) : img.width;
    const int bh = tiff.tiled ? int(tiff.tileLength) : int(tiff.rowsPerStrip);
    const int across = tiff.tiled ? (img.width + bw - 1) / bw : 1;
    const std::int64_t rowBytes = std::int64_t(bw) * img.channels;
    for (std::size_t i = 0; i < tiff.blockOffsets.size(); ++i) {
        const int x0 = int(i % std::size_t(across)) * bw;
        const int y0 = int(i / std::size_t(across)) * bh;
        if (y0 >= img.height)
            break;
        const int rows = tiff.tiled ? bh : std::min(bh, img.height - y0);
        tiff.Seek(tiff.blockOffsets[i]);
        codec->Reset();
        std::vector<std::uint8_t> chunk(std::size_t(rowBytes * rows));
        std::int64_t got = 0;
        try {
            got = codec->ReadBytes(chunk.data(), std::int32_t(chunk.size()));
        } catch (const Ilvex::Document::FileFormat::FileFormatError& e) {
            if (out.error.isEmpty())
                out.error = e.Message();
        }
        if (got != std::int64_t(chunk.size()))
            out.complete = false;
        for (int y = 0; y < rows && y0 + y < img.height; ++y)
            for (int x = 0; x < bw && x0 + x < img.width; ++x)
                for (int c = 0; c < img.channels; ++c)
                    img.px[(std::size_t(y0 + y) * img.width + x0 + x) * img.channels + c] =
                        chunk[std::size_t(y * rowBytes + x * img.channels + c)];
        out.chunks.push_back(std::move(chunk));
    }
    return out;
}

// The strips' or tiles' stored bytes and JPEGTables, as libtiff lists them.
struct RawChunks {
    QByteArray tables;
    std::vector<QByteArray> chunks;
};

inline RawChunks ReadRawChunks(const QByteArray& file)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/raw.tif";
    WriteAll(path, file);
    TIFF* tif = TIFFOpen(path.toStdString().c_str(), "rc");
    RawChunks r;
    std::uint32_t n = 0;
    void* tables = nullptr;
    if (TIFFGetField(tif, TIFFTAG_JPEGTABLES, &n, &tables) && n > 0)
        r.tables = QByteArray(static_cast<const char*>(tables), int(n));
    const bool tiled = TIFFIsTiled(tif);
    const std::uint32_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t size = tiled ? TIFFGetStrileByteCount(tif, i) : TIFFGetStrileByteCount(tif, i);
        QByteArray chunk(int(size), '\0');
        const tmsize_t got = tiled ? TIFFReadRawTile(tif, i, chunk.data(), tmsize_t(size))
                                   : TIFFReadRawStrip(tif, i, chunk.data(), tmsize_t(size));
        chunk.resize(int(std::max<tmsize_t>(got, 0)));
        r.chunks.push_back(chunk);
    }
    TIFFClose(tif);
    return r;
}

// JPEGTables (without its EOI) followed by the strip (without its SOI): one
// complete interchange stream.
inline QByteArray Reassemble(const QByteArray& tables, const QByteArray& strip)
{
    if (tables.isEmpty())
        return strip;
    return tables.left(tables.size() - 2) + strip.mid(2);
}

// djpeg -dct float -nosmooth of the stream: gray or RGB samples.
// While it lives, the decoders replicate the chroma of every YCbCr strip and
// convert it in floats, as the references of the tests that compare with
// one do (new-style YCbCr otherwise goes as libjpeg decodes it).
struct ReplicatedChroma {
    ReplicatedChroma() { Ilvex::Document::FileFormat::Codecs::SetTiffJpegReplicatedChromaForTests(true); }
    ~ReplicatedChroma() { Ilvex::Document::FileFormat::Codecs::SetTiffJpegReplicatedChromaForTests(false); }
};

// djpeg's decode: with the float inverse DCT and chroma replicated, or
// (asLibtiff) as libtiff decodes new-style JPEG through libjpeg, with its
// default integer inverse DCT and fancy upsampling.
inline Image Djpeg(const QByteArray& stream, bool asLibtiff = false)
{
    QTemporaryDir dir;
    const QString in = dir.path() + "/in.jpg";
    const QString out = dir.path() + "/out.pnm";
    WriteAll(in, stream);
    QProcess p;
    QStringList args = {"-pnm", "-outfile", out, in};
    if (!asLibtiff)
        args = QStringList{"-dct", "float", "-nosmooth"} + args;
    p.start("djpeg", args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        throw std::runtime_error("djpeg failed: " + p.readAllStandardError().toStdString());
    const QByteArray pnm = ReadAll(out);
    // "P5" or "P6", width, height, 255, one whitespace byte, samples.
    Image img;
    int field = 0, pos = 2, values[3] = {0, 0, 0};
    while (field < 3) {
        while (pos < pnm.size() && std::isspace(static_cast<unsigned char>(pnm[pos])))
            ++pos;
        int v = 0;
        while (pos < pnm.size() && std::isdigit(static_cast<unsigned char>(pnm[pos])))
            v = v * 10 + (pnm[pos++] - '0');
        values[field++] = v;
    }
    ++pos;
    img.width = values[0];
    img.height = values[1];
    img.channels = pnm[1] == '6' ? 3 : 1;
    img.px.assign(reinterpret_cast<const std::uint8_t*>(pnm.constData()) + pos,
                  reinterpret_cast<const std::uint8_t*>(pnm.constData()) + pnm.size());
    return img;
}

} // namespace TiffJpegTest
