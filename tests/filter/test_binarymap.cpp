// The quick-selection brush's map and selection processors: the map built
// from exact key values, the softened merge against a plain per-pixel mean
// over random tile mixes, and the rules that decide uniform tiles whole.

#include "filter/tools/quick/BinaryMap.h"

#include "WarningLog.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::DataStorage;

using Pixels = std::vector<std::uint8_t>;

struct Image {
    ISize size;
    Pixels px;

    Image(ISize s, std::uint8_t v = 0) : size(s), px(std::size_t(s.width) * s.height, v) {}
    std::uint8_t& at(int x, int y) { return px[std::size_t(y) * size.width + x]; }
    std::uint8_t at(int x, int y) const { return px[std::size_t(y) * size.width + x]; }
    void fill(const IRect& r, std::uint8_t v)
    {
        const IRect c = r.clippedTo(size.width, size.height);
        for (int y = c.top; y < c.bottom; ++y)
            for (int x = c.left; x < c.right; ++x)
                at(x, y) = v;
    }
};

DataChannel toChannel(const Image& m)
{
    DataChannel c(m.size, ChannelType_UInt8);
    setData(c, IRect(0, 0, m.size.width, m.size.height), m.px.data(), unsigned(m.size.width));
    return c;
}

Image fromChannel(const DataChannel& c)
{
    Image m(c.size());
    getData(c, IRect(0, 0, c.width(), c.height()), m.px.data(), unsigned(c.width()));
    return m;
}

IRect tileRect(ISize size, int tx, int ty)
{
    return IRect(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64).clippedTo(size.width, size.height);
}

// Every tile one of: uniform values from `uniform`, or noise (binary for a
// map, any value for a selection).
Image randomTiles(ISize size, std::mt19937& rng, const std::vector<int>& uniform, bool binaryNoise)
{
    Image m(size);
    const int tilesX = (size.width + 63) / 64, tilesY = (size.height + 63) / 64;
    std::uniform_int_distribution<int> pick(0, int(uniform.size()));
    std::uniform_int_distribution<int> any(0, 255);
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            const int k = pick(rng);
            const IRect r = tileRect(size, tx, ty);
            if (k < int(uniform.size())) {
                m.fill(r, std::uint8_t(uniform[std::size_t(k)]));
                continue;
            }
            // Sparse marks, so the means take many values.
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    m.at(x, y) = binaryNoise ? (any(rng) < 60 ? 255 : 0) : std::uint8_t(any(rng));
        }
    return m;
}

// The merge pixel by pixel: tiles of the range whose map is all 0 are left;
// elsewhere the rounded mean over the 3 x 3 window cut at the whole tiles of
// the range.
Image naiveApply(const Image& map, Image sel, bool invert, const IRect& range)
{
    const IRect r = range.clippedTo(map.size.width, map.size.height);
    if (r.isEmpty())
        return sel;
    const IRect area = IRect(r.left / 64 * 64, r.top / 64 * 64, ((r.right - 1) / 64 + 1) * 64,
                             ((r.bottom - 1) / 64 + 1) * 64)
                           .clippedTo(map.size.width, map.size.height);
    for (int ty = area.top / 64; ty * 64 < area.bottom; ++ty)
        for (int tx = area.left / 64; tx * 64 < area.right; ++tx) {
            const IRect t = tileRect(map.size, tx, ty);
            bool blank = true;
            for (int y = t.top; y < t.bottom; ++y)
                for (int x = t.left; x < t.right; ++x)
                    blank = blank && map.at(x, y) == 0;
            if (blank)
                continue;
            for (int y = t.top; y < t.bottom; ++y)
                for (int x = t.left; x < t.right; ++x) {
                    int sum = 0, n = 0;
                    for (int v = y - 1; v <= y + 1; ++v)
                        for (int u = x - 1; u <= x + 1; ++u)
                            if (area.contains(IPoint(u, v))) {
                                sum += map.at(u, v);
                                ++n;
                            }
                    const int m = (sum + n / 2) / n;
                    std::uint8_t& s = sel.at(x, y);
                    s = std::uint8_t(invert ? std::min<int>(s, 255 - m) : std::max<int>(s, m));
                }
        }
    return sel;
}

// ---------------------------------------------------------------------------
// MakeBinaryMap_PP

TEST(MakeBinaryMap, MarksExactKeyValuesAndKeepsUniformTilesUniform)
{
    std::mt19937 rng(1);
    for (const ISize size : {ISize(1, 1), ISize(63, 63), ISize(64, 64), ISize(65, 65), ISize(130, 70)}) {
        const Image selection = randomTiles(size, rng, {0, 255, 254, 1}, false);
        const DataChannel sel = toChannel(selection);
        for (int key : {255, 0}) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " key "
                         + std::to_string(key));
            DataChannel map(size, ChannelType_UInt8);
            FilterTest::Traces log;
            MakeBinaryMap_PP(map, sel, key);
            EXPECT_EQ(log.count(QString::asprintf("MakeBinaryMap_PP( %dx%d, %d )\n", size.width, size.height, key)),
                      1);
            EXPECT_EQ(log.others(), QStringList()); // nothing a user sees
            const Image got = fromChannel(map);
            for (std::size_t i = 0; i < got.px.size(); ++i)
                ASSERT_EQ(got.px[i], selection.px[i] == key ? 255 : 0) << "pixel " << i;
            for (int t = 0; t < sel.tileCount(); ++t) {
                if (sel.isTileUniform(t)) {
                    EXPECT_TRUE(map.isTileUniform(t)) << "tile " << t;
                }
            }
        }
    }
}

TEST(MakeBinaryMap, NearKeyValuesGiveAnEmptyMap)
{
    Image selection({130, 70}, 254);
    selection.fill(IRect(0, 0, 64, 64), 0);
    selection.fill(IRect(70, 10, 90, 30), 0);
    DataChannel map(selection.size, ChannelType_UInt8);
    fillRectMax(map, IRect(0, 0, 130, 70));
    MakeBinaryMap_PP(map, toChannel(selection), 255);
    EXPECT_TRUE(map.isUniform(nullptr));
    EXPECT_EQ(fromChannel(map).px, Pixels(130 * 70, 0));
}

// ---------------------------------------------------------------------------
// ApplySelect_PP

struct ApplyCase {
    ISize size;
    IRect range;
};

TEST(ApplySelect, MatchesThePlainMeanOverRandomTileMixes)
{
    const ApplyCase cases[] = {
        {{1, 1}, {0, 0, 1, 1}},          {{63, 63}, {0, 0, 63, 63}},     {{64, 64}, {0, 0, 64, 64}},
        {{65, 65}, {0, 0, 65, 65}},      {{130, 70}, {0, 0, 130, 70}},   {{130, 70}, {70, 10, 100, 60}},
        {{320, 320}, {0, 0, 320, 320}}, {{320, 320}, {100, 70, 250, 190}}, {{320, 200}, {-50, -50, 1000, 1000}},
    };
    std::mt19937 rng(2);
    for (const ApplyCase& c : cases)
        for (int round = 0; round < 6; ++round)
            for (bool invert : {false, true}) {
                SCOPED_TRACE(std::to_string(c.size.width) + "x" + std::to_string(c.size.height) + " range "
                             + std::to_string(c.range.left) + "," + std::to_string(c.range.top) + " round "
                             + std::to_string(round) + (invert ? " invert" : ""));
                // Mostly marked tiles in later rounds, so that fully marked
                // neighbourhoods occur.
                const Image map = randomTiles(c.size, rng, round < 3 ? std::vector<int>{0, 255}
                                                                      : std::vector<int>{255, 255, 255, 0}, true);
                const Image selection = randomTiles(c.size, rng, {0, 255, 100}, false);
                const DataChannel mapChannel = toChannel(map);
                DataChannel sel = toChannel(selection);
                const DataChannel before = sel;
                FilterTest::Traces log;
                ApplySelect_PP(mapChannel, sel, invert, c.range);
                EXPECT_EQ(log.count(QString::asprintf("ApplySelect_PP( %dx%d, invert = %s )\n", c.size.width,
                                                      c.size.height, invert ? "true" : "false")),
                          1);
                EXPECT_EQ(log.others(), QStringList());
                const Image got = fromChannel(sel);
                const Image want = naiveApply(map, selection, invert, c.range);
                ASSERT_EQ(got.px, want.px);
                for (std::size_t i = 0; i < got.px.size(); ++i)
                    ASSERT_TRUE(invert ? got.px[i] <= selection.px[i] : got.px[i] >= selection.px[i]);
                // Unchanged tiles stay shared; uniform results are uniform tiles.
                const DataChannel fresh = toChannel(got);
                for (int t = 0; t < sel.tileCount(); ++t) {
                    const IRect r = sel.validTileRect(t);
                    bool same = true;
                    for (int y = r.top; y < r.bottom; ++y)
                        for (int x = r.left; x < r.right; ++x)
                            same = same && got.at(x, y) == selection.at(x, y);
                    if (same) {
                        EXPECT_EQ(sel.tileAt(t), before.tileAt(t)) << "tile " << t << " was copied";
                    }
                    EXPECT_EQ(sel.isTileUniform(t), fresh.isTileUniform(t)) << "tile " << t;
                }
            }
}

// A lone mark gives (255 + 4) / 9 = 28 on itself and its eight neighbours;
// at the border of the processed area the window shrinks.
TEST(ApplySelect, LonePixelGivesTheRoundedMean)
{
    const struct {
        IPoint mark;
        IRect range;
        int centre; // the mean at the mark
    } cases[] = {
        {{30, 30}, {0, 0, 130, 70}, 28},  // (255 + 4) / 9
        {{0, 30}, {0, 0, 130, 70}, 43},   // (255 + 3) / 6, the left edge
        {{0, 0}, {0, 0, 130, 70}, 64},    // (255 + 2) / 4, a corner
        {{64, 30}, {64, 0, 130, 70}, 43}, // the range's left border cuts the window
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mark.x) + "," + std::to_string(c.mark.y));
        Image map({130, 70});
        map.at(c.mark.x, c.mark.y) = 255;
        Image selection({130, 70}, 10);
        DataChannel sel = toChannel(selection);
        ApplySelect_PP(toChannel(map), sel, false, c.range);
        const Image got = fromChannel(sel);
        EXPECT_EQ(got.at(c.mark.x, c.mark.y), c.centre);
        int raised = 0;
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 130; ++x)
                if (got.at(x, y) != 10) {
                    ++raised;
                    EXPECT_LE(std::abs(x - c.mark.x), 1);
                    EXPECT_LE(std::abs(y - c.mark.y), 1);
                }
        EXPECT_GT(raised, 3);
    }
    // Only lower pixels rise: a selection of 50 keeps its value.
    Image map({64, 64});
    map.at(20, 20) = 255;
    DataChannel sel = toChannel(Image({64, 64}, 50));
    ApplySelect_PP(toChannel(map), sel, false, IRect(0, 0, 64, 64));
    EXPECT_EQ(fromChannel(sel).px, Image({64, 64}, 50).px);
}

// A mark on a tile's last column does not reach into a neighbour tile whose
// map is all 0; into a neighbour with any mark it does.
TEST(ApplySelect, MarksDoNotBleedIntoUnmarkedTiles)
{
    Image map({192, 64});
    map.at(63, 20) = 255;
    map.at(160, 5) = 255; // tile 2 has a mark, far from the seam
    map.at(128, 40) = 255;
    DataChannel sel = toChannel(Image({192, 64}));
    ApplySelect_PP(toChannel(map), sel, false, IRect(0, 0, 192, 64));
    const Image got = fromChannel(sel);
    EXPECT_EQ(got.at(63, 20), 28);
    EXPECT_EQ(got.at(62, 21), 28);
    EXPECT_EQ(got.at(64, 20), 0) << "tile 1 is blank in the map";
    EXPECT_EQ(got.at(128, 40), 28);
    EXPECT_EQ(got.at(127, 40), 0) << "tile 1 is blank in the map";
}

// A stroke across the seam of two tiles softens evenly on both sides.
TEST(ApplySelect, StrokeAcrossATileSeam)
{
    Image map({130, 130});
    map.fill(IRect(40, 58, 100, 70), 255); // across the horizontal and vertical seams
    Image selection({130, 130});
    selection.fill(IRect(0, 0, 64, 64), 200);
    DataChannel sel = toChannel(selection);
    ApplySelect_PP(toChannel(map), sel, false, IRect(0, 0, 130, 130));
    const Image got = fromChannel(sel);
    EXPECT_EQ(got.px, naiveApply(map, selection, false, IRect(0, 0, 130, 130)).px);
    // Rows next to the band: a third marked, on both sides of the seams.
    EXPECT_EQ(got.at(80, 57), 85);
    EXPECT_EQ(got.at(80, 70), 85);
    EXPECT_EQ(got.at(50, 57), 200);
    EXPECT_EQ(got.at(63, 64), 255);
    EXPECT_EQ(got.at(64, 63), 255);
    EXPECT_EQ(got.at(39, 60), 200); // in the 200 tile: max with 85
    EXPECT_EQ(got.at(100, 60), 85);
}

// Uniform tiles decided whole: a fully selected tile under Add is not
// touched; a fully marked tile among fully marked neighbours becomes the
// final value as one uniform tile; an Add never lowers, a Subtract never
// raises.
TEST(ApplySelect, UniformTileRules)
{
    const ISize size(192, 192);
    Image map(size, 255);
    DataChannel mapChannel = toChannel(map);
    for (bool invert : {false, true}) {
        SCOPED_TRACE(invert ? "subtract" : "add");
        Image selection(size, 100);
        selection.fill(IRect(0, 0, 64, 64), invert ? 0 : 255);
        DataChannel sel = toChannel(selection);
        const DataChannel before = sel;
        ApplySelect_PP(mapChannel, sel, invert, IRect(0, 0, 192, 192));
        EXPECT_EQ(sel.tileAt(0), before.tileAt(0));
        for (int t = 0; t < sel.tileCount(); ++t) {
            ASSERT_TRUE(sel.isTileUniform(t));
            std::uint8_t v = 1;
            sel.tileValue(t, &v);
            EXPECT_EQ(v, invert ? 0 : 255) << "tile " << t;
        }
    }
    // One unmarked pixel in the corner of the top-left neighbour keeps the
    // centre tile's corner below 255.
    map.at(63, 63) = 0;
    DataChannel sel = toChannel(Image(size, 100));
    ApplySelect_PP(toChannel(map), sel, false, IRect(0, 0, 192, 192));
    const Image got = fromChannel(sel);
    EXPECT_EQ(got.at(64, 64), (8 * 255 + 4) / 9);
    EXPECT_EQ(got.at(65, 65), 255);
    EXPECT_FALSE(sel.isTileUniform(4));
}

TEST(ApplySelect, EmptyRangeDoesNothing)
{
    DataChannel sel = toChannel(Image({64, 64}, 3));
    const DataChannel before = sel;
    ApplySelect_PP(toChannel(Image({64, 64}, 255)), sel, false, IRect(100, 100, 200, 200));
    EXPECT_EQ(sel.tileAt(0), before.tileAt(0));
}

} // namespace
