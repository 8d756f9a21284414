// Orientation 1 to 8 of a 300 x 200 asymmetric picture read through the
// whole path (directory, reader, orientation step) against libtiff's
// TIFFReadRGBAImageOriented turned back to top-left: libtiff's raster is
// the stored picture with the flips libtiff makes for the orientation, so
// the test undoes those flips and applies the orientation's own mapping.

#include "TiffDirectTestSupport.h"
#include "TiffFixtureWriter.h"

#include "document/fileformat/metadata/MetadataTree.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace TiffDirectTest;

namespace {

constexpr std::uint32_t Ws = 300;
constexpr std::uint32_t Hs = 200;

QByteArray Picture(std::uint16_t orientation)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/o.tif").toStdString();
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, Ws);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, Hs);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, std::uint16_t(8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(3));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, std::uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, std::uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, std::uint32_t(16));
    TIFFSetField(tif, TIFFTAG_ORIENTATION, orientation);
    std::vector<std::uint8_t> row(Ws * 3);
    for (std::uint32_t y = 0; y < Hs; ++y) {
        // Red runs with x, green with y, blue marks one corner: no symmetry.
        for (std::uint32_t x = 0; x < Ws; ++x) {
            row[3 * x] = std::uint8_t(x * 255 / (Ws - 1));
            row[3 * x + 1] = std::uint8_t(y * 255 / (Hs - 1));
            row[3 * x + 2] = std::uint8_t(x < 40 && y < 20 ? 255 : (x * 7 + y * 3) & 0x7F);
        }
        TIFFWriteScanline(tif, row.data(), y, 0);
    }
    TIFFClose(tif);
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// libtiff's raster, top row first, as ABGR words.
std::vector<std::uint32_t> LibtiffRaster(const QByteArray& bytes)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/r.tif";
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
    out.close();
    TIFF* tif = TIFFOpen(path.toStdString().c_str(), "r");
    std::vector<std::uint32_t> raster(Ws * Hs);
    TIFFReadRGBAImageOriented(tif, Ws, Hs, raster.data(), ORIENTATION_TOPLEFT, 0);
    TIFFClose(tif);
    return raster;
}

} // namespace

TEST(TiffDirectOrientation, AllEightMatchLibtiffTurnedBack)
{
    for (std::uint16_t o = 1; o <= 8; ++o) {
        const QByteArray file = Picture(o);
        const auto raster = LibtiffRaster(file);
        // The flips libtiff makes towards top-left: horizontal for 2 and 6,
        // both for 3 and 7, vertical for 4 and 8; it never transposes.
        const bool flipX = o == 2 || o == 3 || o == 6 || o == 7;
        const bool flipY = o == 3 || o == 4 || o == 7 || o == 8;
        auto stored = [&](std::uint32_t x, std::uint32_t y) {
            return raster[std::size_t(flipY ? Hs - 1 - y : y) * Ws + (flipX ? Ws - 1 - x : x)];
        };

        QByteArray copy = file;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        TiffFileStruct tiff(&buffer);
        ASSERT_TRUE(tiff.ReadDirectories(MakeContainerNode())) << o;
        DataStorage::PixelPlane plane;
        tiff.ReadScaled(plane, 1, nullptr);
        const bool turned = o >= 5;
        ASSERT_EQ(std::uint32_t(plane.width()), turned ? Hs : Ws) << o;
        ASSERT_EQ(std::uint32_t(plane.height()), turned ? Ws : Hs) << o;
        const auto red = Samples(plane, ChannelId_Red), green = Samples(plane, ChannelId_Green),
                   blue = Samples(plane, ChannelId_Blue);
        const std::uint32_t wd = std::uint32_t(plane.width()), hd = std::uint32_t(plane.height());
        int wrong = 0;
        for (std::uint32_t y = 0; y < hd; ++y)
            for (std::uint32_t x = 0; x < wd; ++x) {
                // Display pixel (x, y) from the stored picture.
                std::uint32_t sx = x, sy = y;
                switch (o) {
                case 2: sx = Ws - 1 - x; break;
                case 3: sx = Ws - 1 - x; sy = Hs - 1 - y; break;
                case 4: sy = Hs - 1 - y; break;
                case 5: sx = y; sy = x; break;
                case 6: sx = y; sy = Hs - 1 - x; break;
                case 7: sx = Ws - 1 - y; sy = Hs - 1 - x; break;
                case 8: sx = Ws - 1 - y; sy = x; break;
                default: break;
                }
                const std::uint32_t want = stored(sx, sy);
                const std::size_t at = std::size_t(y) * wd + x;
                if (red[at] != TIFFGetR(want) || green[at] != TIFFGetG(want) || blue[at] != TIFFGetB(want))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "orientation " << o;
    }
}
