// The thumbnail the TIFF writer takes from the samples it reads for the
// image: for planes of every sample type, with and without alpha, odd and
// one-pixel sides, strips (rows read a few at a time), planar rows and
// tiles, it is the picture planeThumbnail makes of the plane, pixel for
// pixel. Planes the tap cannot serve (alpha the writer leaves out, channels
// of another sample type, planes without a reduction step) leave it unused.

#include "TiffWriterTestSupport.h"

#include "document/fileformat/codecs/TiffCodec.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/tiff/TiffThumbnailTap.h"

#include "datastorage/plane/PlaneImage.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;
using namespace TiffWriterTest;

namespace {

struct Case {
    const char* name;
    int model;
    DataStorage::ChannelType type;
    int w, h;
    bool alpha;
    // What the writer reads: alpha with the colours, planar rows, tiles.
    bool extra;
    int planar;
    bool tiles;
    std::uint32_t rows;
    // The tap serves the plane.
    bool served;
};

const Case kCases[] = {
    {"rgb8_strips", RGB, U8, 1031, 517, false, false, 1, false, 20, true},
    {"rgb8_one_row_strips", RGB, U8, 601, 13, false, false, 1, false, 1, true},
    {"rgba8_tiles", RGB, U8, 777, 515, true, true, 1, true, 48, true},
    {"gray_alpha16_one_column", Gray, U16, 1, 700, true, true, 1, false, 7, true},
    {"cmyk8_one_pixel_rows", CMYK, U8, 700, 1, false, false, 1, false, 20, true},
    {"lab_alpha_float_planar", Lab, F32, 613, 529, true, true, 2, false, 33, true},
    {"rgb16_tiles_planar", RGB, U16, 530, 1025, false, false, 2, true, 64, true},
    {"rgbf_nan_strips", RGB, F32, 515, 300, false, false, 1, false, 16, true},
    // Alpha the writer leaves out is in the thumbnail: not served.
    {"rgba8_alpha_left_out", RGB, U8, 800, 600, true, false, 1, false, 20, false},
    // Within twice the thumbnail's side: no reduction to take.
    {"rgb8_small", RGB, U8, 512, 300, false, false, 1, false, 20, false},
};

// Samples at the edges of each type, NaN and infinities among the floats.
void AddEdges(DataStorage::PixelPlane& plane, std::uint32_t seed)
{
    std::mt19937 random(seed);
    const DataStorage::PixelFormat layout(plane.channelMask(), DataStorage::ChannelType_Float);
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {0.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(), inf, -inf, -0.0f, 0.5f, 2.0f};
    const bool floats = plane.colorChannelType() == DataStorage::ChannelType_Float;
    std::vector<float> pixel(std::size_t(layout.count()));
    for (int i = 0; i < 4000; ++i) {
        const int x = int(random() % std::uint32_t(plane.width()));
        const int y = int(random() % std::uint32_t(plane.height()));
        for (float& v : pixel)
            v = values[random() % (floats ? 8 : 2)];
        DataStorage::tSetData(plane, IRect(x, y, x + 1, y + 1), pixel.data(), 0, layout);
    }
}

class TiffThumbnailTapCases : public ::testing::TestWithParam<Case> {};

TEST_P(TiffThumbnailTapCases, TakesThePictureOfThePlane)
{
    const Case& c = GetParam();
    DataStorage::PixelPlane plane = MakePlane(c.model, c.type, c.w, c.h, c.alpha);
    AddEdges(plane, std::uint32_t(c.w * 31 + c.h));

    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    TiffFileStruct tiff(&buffer, BaseReadWrite::LittleEndian);
    tiff.imageWidth = std::uint32_t(c.w);
    tiff.imageLength = std::uint32_t(c.h);
    tiff.bitsPerSample = c.type == U8 ? 8 : c.type == U16 ? 16 : 32;
    tiff.samplesPerPixel = std::uint32_t(std::popcount(plane.channelMask(c.extra ? 0x3FFFE : 0x1FFE)));
    tiff.planarConfig = std::uint32_t(c.planar);
    tiff.rowsPerStrip = c.rows;
    tiff.tiled = c.tiles;
    tiff.tileWidth = tiff.tileLength = c.rows;
    tiff.SetCodec(std::make_shared<Codecs::TiffCodec>(&tiff));
    TiffThumbnailTap tap(plane, 256);
    std::uint32_t link = 0;
    if (c.tiles)
        tiff.WriteTiles(MakeNamedContainerNode("IFD0"), plane, c.extra, c.planar, c.rows, c.rows, &link, nullptr,
                        &tap);
    else
        tiff.WriteStrips(MakeNamedContainerNode("IFD0"), plane, c.extra, c.planar, c.rows, &link, nullptr, &tap);

    QImage before;
    DataStorage::planeThumbnail(before, plane, 256);
    DataStorage::PixelPlane reduced;
    ASSERT_EQ(tap.Finish(reduced), c.served);
    if (!c.served)
        return;
    QImage taken;
    DataStorage::thumbnailOfReduced(taken, reduced, 256);
    ASSERT_FALSE(before.isNull());
    ASSERT_EQ(taken.format(), before.format());
    ASSERT_EQ(taken.size(), before.size());
    for (int y = 0; y < before.height(); ++y)
        ASSERT_EQ(std::memcmp(taken.constScanLine(y), before.constScanLine(y), std::size_t(before.width()) * 4), 0)
            << "row " << y;
}

INSTANTIATE_TEST_SUITE_P(Cases, TiffThumbnailTapCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Channels of another sample type than the one the writer reads in are
// converted on the way: the tap leaves them to planeThumbnail.
TEST(TiffThumbnailTap, MixedSampleTypesAreNotServed)
{
    DataStorage::PixelPlane plane = MakePlane(RGB, U16, 700, 530, false);
    plane.setChannelType(ChannelId_Alpha, U8);
    TiffThumbnailTap tap(plane, 256);
    tap.Begin(DataStorage::PixelFormat(plane.channelMask(), U16));
    EXPECT_FALSE(tap.Active());
    DataStorage::PixelPlane reduced;
    EXPECT_FALSE(tap.Finish(reduced));
}

} // namespace
