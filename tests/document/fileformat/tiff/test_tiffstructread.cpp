// The dispatcher end to end on libtiff-written pictures in which no two
// pixels are alike: reduced reads sample the stored picture before it is
// turned, and the reading counters stay where the read left them.

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdint>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

constexpr std::uint32_t W = 300, H = 200;

// Stored pixel (x, y): no two pixels alike, so every flip or turn shows.
void StoredPixel(std::uint32_t x, std::uint32_t y, std::uint8_t* rgb)
{
    rgb[0] = std::uint8_t(x);
    rgb[1] = std::uint8_t(y);
    rgb[2] = std::uint8_t(x >> 8 | (y >> 8) << 2 | ((x * 7 + y * 3) & 0x3F) << 2);
}

bool WriteOriented(const QString& path, std::uint16_t orientation, std::uint16_t planar)
{
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, W);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, H);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, planar);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, orientation);
    const std::uint32_t rows = 16;
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows);
    const std::uint32_t strips = (H + rows - 1) / rows;
    for (std::uint32_t plane = 0; plane < (planar == 2 ? 3u : 1u); ++plane)
        for (std::uint32_t s = 0; s < strips; ++s) {
            std::vector<std::uint8_t> data;
            for (std::uint32_t y = s * rows; y < std::min(H, (s + 1) * rows); ++y)
                for (std::uint32_t x = 0; x < W; ++x) {
                    std::uint8_t rgb[3];
                    StoredPixel(x, y, rgb);
                    if (planar == 2)
                        data.push_back(rgb[plane]);
                    else
                        data.insert(data.end(), rgb, rgb + 3);
                }
            if (TIFFWriteEncodedStrip(tif, plane * strips + s, data.data(), tmsize_t(data.size())) < 0) {
                TIFFClose(tif);
                return false;
            }
        }
    TIFFClose(tif);
    return true;
}

std::vector<std::uint8_t> ReadOurs(const QString& path, std::uint32_t reduction, std::uint32_t& width,
                                   std::uint32_t& height)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    TiffFileStruct tiff(&file);
    const ContainerNodePtr tree = MakeNamedContainerNode("/");
    EXPECT_TRUE(tiff.ReadDirectories(tree));
    DataStorage::PixelPlane plane;
    tiff.ReadScaled(plane, reduction, nullptr);
    width = std::uint32_t(plane.width());
    height = std::uint32_t(plane.height());
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    DataStorage::tGetData(plane, IRect(0, 0, int(width), int(height)), rgba.data(), 0, plane.pixelFormat(0x3FFFE));
    return rgba;
}

// Reduction happens in the stored picture, before it is turned: a reduced
// read of orientation 6 is the full read's every r-th source pixel.
TEST(TiffDispatcher, ReducedReadsSampleTheStoredPicture)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.tif"));
    ASSERT_TRUE(WriteOriented(path, 6, 1));
    for (std::uint32_t r : {2u, 3u, 4u}) {
        std::uint32_t w = 0, h = 0;
        const std::vector<std::uint8_t> ours = ReadOurs(path, r, w, h);
        EXPECT_EQ(w, (H + r - 1) / r);
        EXPECT_EQ(h, (W + r - 1) / r);
        // Orientation 6 shows stored pixel (x, y) at column H' - 1 - y', row x'.
        for (std::uint32_t row = 0; row < h; row += 7)
            for (std::uint32_t col = 0; col < w; col += 5) {
                std::uint8_t rgb[3];
                StoredPixel(row * r, (w - 1 - col) * r, rgb);
                const std::uint8_t* p = &ours[(std::size_t(row) * w + col) * 4];
                ASSERT_EQ(p[0], rgb[0]) << r << " " << col << "," << row;
                ASSERT_EQ(p[1], rgb[1]);
                ASSERT_EQ(p[2], rgb[2]);
            }
    }
}

TEST(TiffDispatcher, ReadCountersAreLeftWhereTheReadStopped)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.tif"));
    ASSERT_TRUE(WriteOriented(path, 1, 2));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TiffFileStruct tiff(&file);
    ASSERT_TRUE(tiff.ReadDirectories(MakeNamedContainerNode("/")));
    DataStorage::PixelPlane plane;
    tiff.ReadScaled(plane, 1, nullptr);
    // Three sample planes of 13 strips each were opened.
    EXPECT_EQ(tiff.nextBlock, 39u);
    EXPECT_EQ(tiff.blockRow, 8);
    // A broken offset stops the read with the reader's error.
    tiff.blockOffsets[20] = 0xFFFFFFF0u;
    try {
        tiff.ReadScaled(plane, 1, nullptr);
        ADD_FAILURE() << "read past the file";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Read error!"));
    }
}

} // namespace
