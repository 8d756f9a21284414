// Pyramid pixel readers: base-level and level rectangles in any layout, the
// indexed expansion through the colour table, the level cursor sets, and the
// converting copy out of a level; each compared with a per-pixel reference
// built from the level's channels.

#include "datastorage/pyramid/PyramidReaders.h"

#include "cmm/transform/ColorFormat.h"
#include "cmm/transform/Processing.h"
#include "cmm/transform/XForm.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/base/channel/SampleConvert.h"

#include "DataStorageTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace DataStorageTest;

namespace {

// Buffers are filled with this byte before a read, so a byte that must stay unwritten can be
// checked by comparing it with the fill afterwards.
constexpr std::uint8_t Canary = 0xCD;

// An 8-bit RGB plane of random samples with tile (1, 0) uniform.
PixelPlane randomRGB(const ISize& size, std::uint32_t seed)
{
    PixelPlane plane(RGB, U8, size);
    // The caller's seed fixes the whole sequence, and std::mt19937 produces the same numbers on
    // every platform, so a failure can be repeated.
    std::mt19937 rng(seed);
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue}) {
        std::vector<std::uint8_t> bytes(std::size_t(size.width) * size.height);
        for (auto& b : bytes)
            b = std::uint8_t(rng());
        DataChannel* ch = plane.channelForWrite(id);
        setData(*ch, plane.rect(), bytes.data(), unsigned(size.width));
        // The uniform value depends on the channel id, so a reader that mixes up channels is
        // caught inside the uniform tile too.
        const std::uint8_t v = std::uint8_t(40 + int(id));
        // This rectangle is the second tile of the top row in the 64 x 64 grid. On the 100 pixel
        // wide plane used below it reaches past the right edge.
        fillRect(*ch, IRect(64, 0, 128, 64), &v);
    }
    return plane;
}

// 8-bit samples of a level's channel, read from a plane made of the level
// (which brings every tile up to date).
std::vector<std::uint8_t> levelSamples(const DataPyramidLevel& level, ChannelId id)
{
    const PixelPlane plane(level);
    std::vector<std::uint8_t> out(std::size_t(level.width()) * level.height());
    // The rows are packed at the level's width, so callers find sample (x, y) at y * width + x.
    getData(*plane.channel(id), plane.rect(), out.data(), unsigned(level.width()));
    return out;
}

// One read crosses random tiles, the uniform tile and the partly filled tiles at the right and
// bottom edges, so the ways a tile can be stored meet in a single output. It is done first with
// 8-bit and then with 16-bit components.
TEST(PyramidGetData, RGBIntoFourComponentLayoutsFillsOpaqueAlpha)
{
    const PixelPlane plane = randomRGB(ISize(150, 100), 1);
    const DataPyramid pyramid(plane);
    // The rectangle is 120 x 80 and starts inside tile (0, 0), so output and tile coordinates
    // differ throughout.
    const IRect rect(20, 10, 140, 90);
    const PixelFormat bgra({ChannelId_Blue, ChannelId_Green, ChannelId_Red, ChannelId_Alpha}, U8);
    std::vector<std::uint8_t> buf(std::size_t(rect.width()) * rect.height() * 4, Canary);
    // The stride of 0 stands for packed rows, here 120 * 4 = 480 bytes, which the index
    // computation below relies on.
    getData(pyramid, rect, buf.data(), 0, bgra);

    const auto red = levelSamples(pyramid.level(0), ChannelId_Red);
    const auto green = levelSamples(pyramid.level(0), ChannelId_Green);
    const auto blue = levelSamples(pyramid.level(0), ChannelId_Blue);
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            // For example, pixel (21, 11) lies at byte (1 * 120 + 1) * 4 = 484 of the output and
            // at sample 11 * 150 + 21 = 1671 of the reference.
            const std::uint8_t* px = &buf[(std::size_t(y - rect.top) * rect.width() + (x - rect.left)) * 4];
            const std::size_t at = std::size_t(y) * 150 + x;
            ASSERT_EQ(px[0], blue[at]);
            ASSERT_EQ(px[1], green[at]);
            ASSERT_EQ(px[2], red[at]);
            // The plane has no alpha channel, so the reader itself must supply the opaque value.
            ASSERT_EQ(px[3], 255);
        }

    const PixelFormat wide({ChannelId_Blue, ChannelId_Green, ChannelId_Red, ChannelId_Alpha}, U16);
    std::vector<std::uint16_t> wbuf(std::size_t(rect.width()) * rect.height() * 4, 0);
    getData(pyramid.level(0), rect, wbuf.data(), 0, wide);
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            const std::uint16_t* px = &wbuf[(std::size_t(y - rect.top) * rect.width() + (x - rect.left)) * 4];
            // Widening from 8 to 16 bits multiplies by 257, which repeats the byte: 0x12 becomes
            // 0x1212, and 255 becomes 65535.
            ASSERT_EQ(px[2], red[std::size_t(y) * 150 + x] * 257);
            ASSERT_EQ(px[3], 65535);
        }
}

TEST(PyramidGetData, PaddingAbsentAndForeignIdsStayUntouched)
{
    const DataPyramid pyramid(randomRGB(ISize(100, 70), 2));
    // Only red and green exist in the pyramid. The other entries cover padding, two ids the
    // pyramid has no channel for, and an id of -1.
    const PixelFormat::Entry entries[] = {{ChannelId_None, U8},   {ChannelId_Red, U8},
                                          {ChannelId_Cyan, U8},   {ChannelId_User0, U8},
                                          {ChannelId_Green, U16}, {ChannelId(-1), U8}};
    const PixelFormat format(entries);
    // The four 8-bit entries and the 16-bit green make 6 bytes, so the entry with id -1 takes no
    // room in the pixel.
    ASSERT_EQ(format.bytesPerPixel(), 6);
    std::vector<std::uint8_t> buf(100 * 70 * 6, Canary);
    getData(pyramid, IRect(0, 0, 100, 70), buf.data(), 0, format);
    const auto red = levelSamples(pyramid.level(0), ChannelId_Red);
    const auto green = levelSamples(pyramid.level(0), ChannelId_Green);
    for (int i = 0; i < 100 * 70; ++i) {
        const std::uint8_t* px = &buf[std::size_t(i) * 6];
        ASSERT_EQ(px[0], Canary);
        ASSERT_EQ(px[1], red[std::size_t(i)]);
        // A missing colour channel leaves its byte alone, unlike missing alpha, which is filled as
        // opaque.
        ASSERT_EQ(px[2], Canary);
        ASSERT_EQ(px[3], Canary);
        std::uint16_t g;
        // Copying the bytes avoids reading a byte buffer through a 16-bit pointer, which the
        // aliasing and alignment rules don't allow in general.
        std::memcpy(&g, px + 4, 2);
        ASSERT_EQ(g, green[std::size_t(i)] * 257);
    }
}

TEST(PyramidGetData, RectanglePastTheLevelWritesOnlyTheInside)
{
    const DataPyramid pyramid(randomRGB(ISize(150, 100), 3));
    const DataPyramidLevel& level = pyramid.level(1); // 75 x 50
    ASSERT_EQ(level.size(), ISize(75, 50));
    // The rectangle sticks out on the left, right and bottom. Of its 96 x 30 pixels only x 0 to 74
    // and y 30 to 49 lie in the level, so level pixel (0, 30) belongs at buffer index 6.
    const IRect rect(-6, 30, 90, 60);
    // Three extra samples per row form a gap that must keep the fill value.
    const unsigned stride = unsigned(rect.width() + 3);
    std::vector<std::uint8_t> buf(std::size_t(stride) * rect.height(), Canary);
    getData(level, rect, buf.data(), stride, PixelFormat({ChannelId_Green}, U8));

    const auto green = levelSamples(level, ChannelId_Green);
    // The x loop runs over the full stride of 99 rather than the width of 96, so the gap after
    // each row is checked as well.
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.left + int(stride); ++x) {
            const std::uint8_t got = buf[std::size_t(y - rect.top) * stride + std::size_t(x - rect.left)];
            if (x >= 0 && x < 75 && y < 50 && x < rect.right)
                ASSERT_EQ(got, green[std::size_t(y) * 75 + x]) << x << "," << y;
            else
                ASSERT_EQ(got, Canary) << x << "," << y;
        }
}

TEST(PyramidGetData, ReadingALevelComputesOnlyTheTilesInvolved)
{
    // No samples are written, so the pyramid reads as zero and the coarse levels start out not
    // computed.
    DataPyramid pyramid(RGB, U8, ISize(1000, 600));
    ASSERT_EQ(pyramid.levelCount(), 5);
    std::vector<std::uint8_t> buf(10 * 10, Canary);
    getData(pyramid.level(3), IRect(0, 0, 10, 10), buf.data(), 0, PixelFormat({ChannelId_Red}, U8));

    // Level 3 tile 0 needs level 2 tiles (0..1, 0..1), which need level 1
    // tiles (0..3, 0..3).
    auto expectValid = [&](int levelIndex, int tx0, int ty0, int tx1, int ty1) {
        const DataPyramidLevel& level = pyramid.level(levelIndex);
        for (int ty = 0; ty < level.tilesY(); ++ty)
            for (int tx = 0; tx < level.tilesX(); ++tx) {
                const bool inside = tx >= tx0 && tx < tx1 && ty >= ty0 && ty < ty1;
                // Tiles are numbered row by row. Checking each tile of the level also catches work
                // done outside the expected block.
                EXPECT_EQ(level.isTileValid(tx + ty * level.tilesX(), ChannelId_Red), inside)
                    << "level " << levelIndex << " tile " << tx << "," << ty;
                // Only red was requested, so computing green as well would be a failure.
                EXPECT_FALSE(level.isTileValid(tx + ty * level.tilesX(), ChannelId_Green));
            }
    };
    expectValid(1, 0, 0, 4, 4);
    expectValid(2, 0, 0, 2, 2);
    expectValid(3, 0, 0, 1, 1);
    // The end bounds are exclusive, so 0, 0, 0, 0 is an empty block: level 4 lies above the level
    // read and must have no valid tile.
    expectValid(4, 0, 0, 0, 0);
    // The buffer started as Canary, so zeros show that the samples were really written.
    for (std::uint8_t b : buf)
        EXPECT_EQ(b, 0);
}

TEST(PyramidGetData, CoarseLevelMatchesThePlaneOfThatLevel)
{
    const DataPyramid pyramid(randomRGB(ISize(300, 200), 4));
    const DataPyramidLevel& level = pyramid.level(2); // 75 x 50
    const PixelFormat format({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}, U16);
    // Four 16-bit components take 8 bytes per pixel. Both buffers start with the same fill, so a
    // byte written by only one of the two paths shows up as a difference unless it equals the
    // fill.
    std::vector<std::uint8_t> viaReader(75 * 50 * 8, Canary);
    getData(level, level.rect(), viaReader.data(), 0, format);
    std::vector<std::uint8_t> viaPlane(viaReader.size(), Canary);
    tGetData(PixelPlane(level), level.rect(), viaPlane.data(), 0, format);
    EXPECT_EQ(viaReader, viaPlane);
}

TEST(PyramidGetData, BaseLevelIsTheAuthoritativeOne)
{
    DataPyramid pyramid(randomRGB(ISize(300, 200), 5));
    // With level 1 as base, the rectangle given to the pyramid overload is in the coordinates of
    // that 150 x 100 level. Reading level 0 instead would return the top left quarter of the
    // full-size picture.
    pyramid.setBaseLevel(1, true);
    const PixelFormat format({ChannelId_Red, ChannelId_Green, ChannelId_Blue}, U8);
    std::vector<std::uint8_t> base(150 * 100 * 3, Canary), level1(150 * 100 * 3, Canary);
    getData(pyramid, IRect(0, 0, 150, 100), base.data(), 0, format);
    getData(pyramid.level(1), IRect(0, 0, 150, 100), level1.data(), 0, format);
    EXPECT_EQ(base, level1);

    // A default-constructed pyramid has no pixels to give, so the read must return with the buffer
    // unchanged.
    const DataPyramid empty;
    std::vector<std::uint8_t> none(16, Canary);
    getData(empty, IRect(0, 0, 4, 4), none.data(), 0, PixelFormat({ChannelId_Red}, U8));
    EXPECT_EQ(none, std::vector<std::uint8_t>(16, Canary));
}

TEST(PyramidGetDataIndexed, ExpandsThroughTheColourTable)
{
    DataPalette::ptr_t palette(new DataPalette);
    palette->count = 3;
    // Entry 2, for example, becomes 0xFF020406. The multiplier is odd, so the low 24 bits differ
    // from entry to entry and a wrong index can't yield the right colour.
    for (int i = 0; i < DataPalette::MaxEntries; ++i)
        palette->entries[i] = 0xFF000000u | std::uint32_t(i * 0x010203);
    DataPyramid pyramid(palette, ISize(128, 64), {});
    DataChannel* index = pyramid.channelForWrite(ChannelId_Indexed);
    const std::uint8_t two = 2;
    fillRect(*index, IRect(0, 0, 64, 64), &two); // uniform tile 0
    std::vector<std::uint8_t> ramp(64 * 64);
    // The product wraps at 256, so ramp[37] = 259 - 256 = 3. As 7 is odd, the 4096 samples take
    // every byte value.
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = std::uint8_t(i * 7); // indices past the count read the table too
    setData(*index, IRect(64, 0, 128, 64), ramp.data(), 64);

    const IRect rect(-2, 0, 128, 64);
    // The top byte of the fill is 0xDE while palette entries have 0xFF there, so an unwritten
    // pixel can't pass for a colour.
    std::vector<std::uint32_t> buf(std::size_t(rect.width()) * rect.height(), 0xDEADBEEFu);
    getDataIndexed(pyramid.level(0), rect, buf.data(), 0, *palette);
    for (int y = 0; y < 64; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            const std::uint32_t got = buf[std::size_t(y) * rect.width() + std::size_t(x - rect.left)];
            if (x < 0)
                ASSERT_EQ(got, 0xDEADBEEFu);
            else if (x < 64)
                ASSERT_EQ(got, palette->entries[2]);
            else
                ASSERT_EQ(got, palette->entries[ramp[std::size_t(y) * 64 + (x - 64)]]) << x << "," << y;
        }
}

TEST(PyramidTileCursors, AllUniformTileCountsEveryEntry)
{
    DataPyramid pyramid(RGB, U8, ISize(200, 100));
    const PixelFormat::Entry entries[] = {{ChannelId_Red, U8},  {ChannelId_None, U8}, {ChannelId_Green, U8},
                                          {ChannelId_Blue, U8}, {ChannelId(-1), U8}};
    const PixelFormat format(entries);
    const DataPyramidLevel& level = pyramid.level(1);
    ReadCursorSet cursors;
    // The result 4 matches the three channels plus the None entry, with nothing added for id -1.
    // The set itself holds cursors for the three real channels only.
    EXPECT_EQ(tileCursors(cursors, level, format, IRect(0, 0, 64, 50), 0), 4);
    EXPECT_EQ(cursors.size(), 3);
    EXPECT_TRUE(level.isTileValid(0, ChannelId_Red));
    EXPECT_TRUE(level.isTileValid(0, ChannelId_Blue));
    // Asking for tile 0 brought its channels up to date but must not have touched the neighbouring
    // tile.
    EXPECT_FALSE(level.isTileValid(1, ChannelId_Red));
    EXPECT_EQ(PixelPlane::tileCursors(cursors, level, format, IRect(0, 0, 64, 50), 0), 4);

    const DataPyramid data(randomRGB(ISize(200, 100), 6));
    EXPECT_EQ(tileCursors(cursors, data.level(0), format, IRect(64, 0, 128, 64), 1), 4);
    // Tile 0 holds random samples, so it can't be treated as uniform and the result drops to 1.
    EXPECT_EQ(tileCursors(cursors, data.level(0), format, IRect(0, 0, 64, 64), 0), 1);
}

// Converts with a fixed arithmetic rule and counts the pixels.
class InvertProcessing : public CMM::cProcessing {
public:
    InvertProcessing() : CMM::cProcessing(m_transform)
    {
        // Convert relies on three bytes per pixel on both sides.
        m_transform.InputFormat = CMM::Formats::RGB8;
        m_transform.OutputFormat = CMM::Formats::RGB8;
    }
    // Each output component is 255 minus the next input component, so (10, 20, 30) becomes (235,
    // 225, 245). The rotation exposes swapped channels. The buffers must not overlap, because the
    // third output reads the first input after the first output is written.
    void Convert(const void* in, void* out, int pixelCount) const override
    {
        pixels += pixelCount;
        const auto* s = static_cast<const std::uint8_t*>(in);
        auto* d = static_cast<std::uint8_t*>(out);
        for (int i = 0; i < pixelCount * 3; ++i)
            d[i] = std::uint8_t(255 - s[(i / 3) * 3 + (i % 3 + 1) % 3]);
    }
    // Mutable because Convert is const, and atomic so that calls from several threads are counted
    // correctly.
    mutable std::atomic<long> pixels{0};

private:
    CMM::cXForm m_transform;
};

TEST(ConvertRectFromLevel, MatchesConvertingThePlaneOfTheLevel)
{
    const DataPyramid pyramid(randomRGB(ISize(300, 200), 7));
    const DataPyramidLevel& level = pyramid.level(1); // 150 x 100
    const IRect srcRect(10, 5, 150, 100);
    // The 140 x 95 source placed here would end at x = 180, past the 160 pixel wide target, so the
    // copy has to be cut at the right edge.
    const IPoint dstPos(40, 20);

    PixelPlane fromLevel(RGB, U8, ISize(160, 120));
    InvertProcessing a;
    fromLevel.convertRectFromLevel(level, a, srcRect, dstPos);

    PixelPlane fromPlane(RGB, U8, ISize(160, 120));
    InvertProcessing b;
    fromPlane.convertRect(PixelPlane(level), b, srcRect, dstPos);

    const PixelFormat format({ChannelId_Red, ChannelId_Green, ChannelId_Blue}, U8);
    std::vector<std::uint8_t> x(160 * 120 * 3), y(160 * 120 * 3);
    tGetData(fromLevel, fromLevel.rect(), x.data(), 0, format);
    tGetData(fromPlane, fromPlane.rect(), y.data(), 0, format);
    EXPECT_EQ(x, y);
    // Equal counts mean that both paths handed the same number of pixels to the conversion.
    EXPECT_EQ(a.pixels.load(), b.pixels.load());
    EXPECT_GT(a.pixels.load(), 0);
    // Pixel (40, 20) came from level pixel (10, 5).
    const auto red = levelSamples(level, ChannelId_Red), green = levelSamples(level, ChannelId_Green);
    // Comparing two paths wouldn't reveal a mistake they share, so one pixel is checked against
    // the rule itself: output red is the inverted source green.
    EXPECT_EQ(x[(20 * 160 + 40) * 3 + 0], 255 - green[5 * 150 + 10]);
}

} // namespace
