#pragma once

// Writes small TIFF fixtures through libtiff from raw packed chunks: the
// test packs the samples itself (most significant bit first, every row
// starting on a byte boundary, multi-byte samples in the machine's order)
// and hands each strip or tile to TIFFWriteEncodedStrip/Tile uncompressed;
// libtiff writes the directory and swaps bytes for "MM". Predictor 2 is
// applied by the packer (uncompressed data are stored as handed over), at
// any depth; libtiff keeps the Predictor tag for its compressing codecs
// only, so the tests hand it to the decoders with the layout. libtiff is a
// test-only dependency.

#include <tiffio.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace TiffFixture {

struct FileSetup {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint32_t bits = 8;
    bool isFloat = false;
    std::uint32_t samples = 1;
    std::uint16_t photometric = 1;
    bool planar = false;
    // Extra samples listed in the directory (the last ones of a pixel).
    std::uint32_t extra = 0;
    // Rows per strip; 0 writes the whole image as one strip.
    std::uint32_t rowsPerStrip = 0;
    std::uint32_t tileWidth = 0;
    std::uint32_t tileLength = 0;
    bool bigEndian = false;
    bool fillOrder2 = false;
    std::uint16_t predictor = 1;
    // libtiff's codec for the strips or tiles; with a compression other
    // than 1 libtiff applies the predictor itself.
    std::uint16_t compression = 1;
    // JPEG only: libtiff's JPEGTABLESMODE (-1 leaves its default: the
    // tables in JPEGTables; 0 writes them into every strip or tile), and
    // YCbCr subsampling of RGB samples (0: none; the photometric then
    // becomes YCbCr).
    int jpegTablesMode = -1;
    std::uint16_t ycbcrH = 0;
    std::uint16_t ycbcrV = 0;
    // Red values, then green, then blue, 2^bits each when not empty.
    std::vector<std::uint16_t> colorMap;

    bool tiled() const { return tileWidth != 0; }
    std::uint32_t strip() const { return rowsPerStrip ? rowsPerStrip : height; }
    std::uint32_t chunkSamples() const { return planar ? 1 : samples; }
};

// Sample c of pixel (x, y) is values[(y W + x) S + c]: an N-bit code (for
// floats its bit pattern).
using Values = std::vector<std::uint64_t>;

inline std::uint8_t ReverseBits(std::uint8_t b)
{
    std::uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i))
            r |= std::uint8_t(0x80 >> i);
    return r;
}

// Appends row samples to a byte vector, packed or as machine-order elements.
class RowPacker {
public:
    explicit RowPacker(std::uint32_t bits) : bits_(bits) {}
    void Put(std::uint64_t v)
    {
        if (bits_ % 8 == 0) {
            for (std::uint32_t i = 0; i < bits_ / 8; ++i)
                bytes.push_back(std::uint8_t(v >> (8 * i)));
            return;
        }
        for (int i = int(bits_) - 1; i >= 0; --i, ++bit_) {
            if (bit_ % 8 == 0)
                bytes.push_back(0);
            if ((v >> i) & 1)
                bytes.back() |= std::uint8_t(0x80 >> (bit_ % 8));
        }
    }
    // Rows start on a byte boundary.
    void EndRow() { bit_ = (bit_ + 7) / 8 * 8; }
    std::vector<std::uint8_t> bytes;

private:
    std::uint32_t bits_;
    std::uint64_t bit_ = 0;
};

inline std::uint64_t Mask(std::uint32_t bits)
{
    return bits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
}

// One strip or tile of sample plane p (chunky data: p = 0): the rows of the
// rectangle from (x0, y0), cols x rows, pixels outside the image zero.
inline std::vector<std::uint8_t> PackChunk(const FileSetup& s, const Values& values, std::uint32_t p, std::uint32_t x0,
                                           std::uint32_t y0, std::uint32_t cols, std::uint32_t rows)
{
    RowPacker packer(s.bits);
    const std::uint32_t n = s.chunkSamples();
    for (std::uint32_t y = y0; y < y0 + rows; ++y) {
        std::vector<std::uint64_t> previous(n, 0);
        for (std::uint32_t x = x0; x < x0 + cols; ++x)
            for (std::uint32_t c = 0; c < n; ++c) {
                const std::uint32_t sample = s.planar ? p : c;
                std::uint64_t v = 0;
                if (x < s.width && y < s.height)
                    v = values[(std::size_t(y) * s.width + x) * s.samples + sample];
                std::uint64_t stored = v;
                if (s.predictor == 2)
                    stored = (v - previous[c]) & Mask(s.bits);
                previous[c] = v;
                packer.Put(stored);
            }
        packer.EndRow();
    }
    // Uncompressed FillOrder 2 bytes are reversed here; compressed ones by
    // libtiff, after its codec (none of JPEG's).
    if (s.fillOrder2 && s.compression == 1)
        for (auto& b : packer.bytes)
            b = ReverseBits(b);
    return packer.bytes;
}

inline QByteArray Write(const FileSetup& s, const Values& values)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/fixture.tif").toStdString();
    // "b"/"l": byte order. FillOrder 2: uncompressed bytes reversed by the
    // packer and written as they are ("L"), compressed ones reversed by
    // libtiff after its codec.
    std::string mode = s.bigEndian ? "wb" : "wl";
    if (s.fillOrder2 && s.compression == 1)
        mode += "L";
    TIFF* tif = TIFFOpen(path.c_str(), mode.c_str());
    if (!tif)
        throw std::runtime_error("TIFFOpen failed");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, s.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, s.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, std::uint16_t(s.bits));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(s.samples));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, s.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, std::uint16_t(s.planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, s.compression);
    if (s.compression == COMPRESSION_JPEG) {
        if (s.ycbcrH) {
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, std::uint16_t(PHOTOMETRIC_YCBCR));
            TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, s.ycbcrH, s.ycbcrV);
            TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        }
        if (s.jpegTablesMode >= 0)
            TIFFSetField(tif, TIFFTAG_JPEGTABLESMODE, s.jpegTablesMode);
    }
    if (s.compression != COMPRESSION_NONE && s.predictor != 1)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, s.predictor);
    FileSetup packing = s;
    if (s.compression != COMPRESSION_NONE)
        packing.predictor = 1;
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, std::uint16_t(s.isFloat ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT));
    if (s.fillOrder2)
        TIFFSetField(tif, TIFFTAG_FILLORDER, std::uint16_t(FILLORDER_LSB2MSB));
    if (s.extra) {
        std::vector<std::uint16_t> kinds(s.extra, EXTRASAMPLE_UNASSALPHA);
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, std::uint16_t(s.extra), kinds.data());
    }
    if (!s.colorMap.empty()) {
        const std::size_t n = s.colorMap.size() / 3;
        TIFFSetField(tif, TIFFTAG_COLORMAP, s.colorMap.data(), s.colorMap.data() + n, s.colorMap.data() + 2 * n);
    }
    const std::uint32_t planes = s.planar ? s.samples : 1;
    if (s.tiled()) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, s.tileWidth);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, s.tileLength);
        std::uint32_t tile = 0;
        for (std::uint32_t p = 0; p < planes; ++p)
            for (std::uint32_t y = 0; y < s.height; y += s.tileLength)
                for (std::uint32_t x = 0; x < s.width; x += s.tileWidth, ++tile) {
                    auto bytes = PackChunk(packing, values, p, x, y, s.tileWidth, s.tileLength);
                    if (TIFFWriteEncodedTile(tif, tile, bytes.data(), tmsize_t(bytes.size())) < 0)
                        throw std::runtime_error("TIFFWriteEncodedTile failed");
                }
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, s.strip());
        const std::uint32_t strips = (s.height + s.strip() - 1) / s.strip();
        for (std::uint32_t p = 0; p < planes; ++p)
            for (std::uint32_t i = 0; i < strips; ++i) {
                const std::uint32_t y = i * s.strip();
                const std::uint32_t rows = std::min(s.strip(), s.height - y);
                auto bytes = PackChunk(packing, values, p, 0, y, s.width, rows);
                if (TIFFWriteEncodedStrip(tif, p * strips + i, bytes.data(), tmsize_t(bytes.size())) < 0)
                    throw std::runtime_error("TIFFWriteEncodedStrip failed");
            }
    }
    TIFFClose(tif);
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("fixture not written");
    return file.readAll();
}

} // namespace TiffFixture
