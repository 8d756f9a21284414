// The seed wave and its colour-similarity fill: the flood against
// scipy.ndimage.label on the thresholded colour distance, the generation
// limit along a one-pixel path, whole-tile decisions, the release of
// rejected labels and the similarity rule's table; the wave by rows of bits
// (no generation limit) against the pixel wave, byte for byte.

#include "filter/tools/quick/ColorPotting.h"

#include "PythonOracle.h"
#include "WarningLog.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <sstream>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::DataStorage;

using Bytes = std::vector<std::uint8_t>;
using FilterTest::Warnings;
constexpr std::uint32_t LabMask = (1u << ChannelId_L) | (1u << ChannelId_A) | (1u << ChannelId_B);

// An 8-bit Lab picture held as three planes of bytes.
struct Lab {
    int w = 0, h = 0;
    std::array<Bytes, 3> c;

    Lab(int w_, int h_, std::array<int, 3> fill) : w(w_), h(h_)
    {
        for (int i = 0; i < 3; ++i)
            c[std::size_t(i)].assign(std::size_t(w) * std::size_t(h), std::uint8_t(fill[std::size_t(i)]));
    }
    void set(int x, int y, std::array<int, 3> v)
    {
        for (int i = 0; i < 3; ++i)
            c[std::size_t(i)][std::size_t(y) * std::size_t(w) + std::size_t(x)] = std::uint8_t(v[std::size_t(i)]);
    }
    PixelPlane plane() const
    {
        PixelPlane p(LabMask, ChannelType_UInt8, ISize(w, h));
        const ChannelId ids[3] = {ChannelId_L, ChannelId_A, ChannelId_B};
        for (int i = 0; i < 3; ++i)
            setData(*p.channelForWrite(ids[i]), IRect(0, 0, w, h), c[std::size_t(i)].data(), unsigned(w));
        return p;
    }
};

Bytes readAll(const DataChannel& ch)
{
    Bytes out(std::size_t(ch.width()) * std::size_t(ch.height()));
    getData(ch, IRect(0, 0, ch.width(), ch.height()), out.data(), unsigned(ch.width()));
    return out;
}

// Flat background, a two-pixel wall of another colour most of the way down
// the middle (so the region bends around it), and one tile of noise: half of
// its pixels near the background colour, the others anything.
Lab fixture(int w, int h, unsigned seed)
{
    Lab lab(w, h, {120, 128, 128});
    for (int y = 0; y < h * 3 / 4; ++y)
        for (int x = w / 2; x < std::min(w, w / 2 + 2); ++x)
            lab.set(x, y, {120, 200, 60});
    std::mt19937 rng(seed);
    const int tilesX = (w + 63) / 64, tilesY = (h + 63) / 64;
    const int noisy = (tilesX * tilesY) / 2;
    const int tx = noisy % tilesX, ty = noisy / tilesX;
    for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y)
        for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x) {
            if (rng() % 2)
                lab.set(x, y, {int(110 + rng() % 21), int(126 + rng() % 5), int(126 + rng() % 5)});
            else
                lab.set(x, y, {int(rng() % 256), int(rng() % 256), int(rng() % 256)});
        }
    return lab;
}

struct FloodCase {
    int w, h;
    IPoint seed;
    int threshold;
    IRect area; // empty: the whole channel
};

// The component of the seed among the pixels whose distance to the seed's
// colour is below the threshold, 4-connected, within the area.
const char* const ComponentOracle = R"PY(
import sys
import numpy as np
from scipy import ndimage
lines = open(sys.argv[1]).read().split("\n")
out = open(sys.argv[2], "w")
i = 0
while i < len(lines) and lines[i].strip():
    w, h, sx, sy, thr, al, at, ar, ab = map(int, lines[i].split()); i += 1
    ch = [np.array(list(map(int, lines[i + k].split())), dtype=np.int64).reshape(h, w) for k in range(3)]
    i += 3
    ref = [c[sy, sx] for c in ch]
    dist = (ch[0] - ref[0]) ** 2 // 13 + (ch[1] - ref[1]) ** 2 + (ch[2] - ref[2]) ** 2
    ok = dist < thr
    if al < ar and at < ab:
        inside = np.zeros_like(ok)
        inside[max(at, 0):ab, max(al, 0):ar] = True
        ok &= inside
    lab, _ = ndimage.label(ok)
    comp = (lab == lab[sy, sx]) & ok
    out.write(" ".join(str(int(v)) for v in comp.ravel()) + "\n")
)PY";

TEST(SeedWave, FloodIsTheSeedsFourConnectedComponent)
{
    const std::vector<FloodCase> cases = {
        {1, 1, {0, 0}, 4, {}},          {63, 63, {3, 60}, 40, {}},        {64, 64, {0, 0}, 40, {}},
        {64, 64, {40, 10}, 1, {}},      {65, 65, {64, 64}, 40, {}},       {65, 65, {10, 10}, 400, {}},
        {130, 70, {5, 5}, 40, {}},      {130, 70, {129, 0}, 40, {}},      {130, 70, {70, 30}, 40, {}},
        {130, 70, {20, 20}, 40, {10, 5, 100, 66}}, {130, 70, {66, 3}, 100, {60, 0, 130, 64}},
    };
    Warnings quiet;
    std::vector<Lab> labs;
    std::vector<Bytes> ours;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const FloodCase& fc = cases[k];
        labs.push_back(fixture(fc.w, fc.h, unsigned(k + 1)));
        const PixelPlane plane = labs.back().plane();
        DataChannel labels(ISize(fc.w, fc.h), ChannelType_UInt8);
        cByColorPotting<unsigned char> flood(labels, plane, fc.threshold);
        flood.setLabels(0, 255, 1);
        flood.grow(fc.seed, 0, fc.area.topLeft(), IPoint(fc.area.right, fc.area.bottom));
        ours.push_back(readAll(labels));
    }
    const auto lines = FilterTest::runPythonOracle(
        ComponentOracle,
        [&](std::ostream& in) {
            for (std::size_t k = 0; k < cases.size(); ++k) {
                const FloodCase& fc = cases[k];
                in << fc.w << ' ' << fc.h << ' ' << fc.seed.x << ' ' << fc.seed.y << ' ' << fc.threshold << ' '
                   << fc.area.left << ' ' << fc.area.top << ' ' << fc.area.right << ' ' << fc.area.bottom << '\n';
                for (const Bytes& c : labs[k].c) {
                    for (std::uint8_t v : c)
                        in << int(v) << ' ';
                    in << '\n';
                }
            }
        },
        "numpy and scipy");
    ASSERT_EQ(lines.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const std::vector<int> expected = FilterTest::numbersOf<int>(lines[k]);
        ASSERT_EQ(expected.size(), ours[k].size()) << "case " << k;
        int filled = 0, mismatches = 0;
        IRect expectedBounds;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            filled += expected[i];
            if ((ours[k][i] == 255) != (expected[i] == 1))
                ++mismatches;
            EXPECT_TRUE(ours[k][i] == 0 || ours[k][i] == 255) << "case " << k << " pixel " << i;
        }
        EXPECT_EQ(mismatches, 0) << "case " << k << " (" << cases[k].w << "x" << cases[k].h << ", component of "
                                 << filled << " pixels)";
    }
}

TEST(SeedWave, BoundsAreThoseOfTheFilledPixels)
{
    Warnings quiet;
    const Lab lab = fixture(130, 70, 7);
    const PixelPlane plane = lab.plane();
    DataChannel labels(ISize(130, 70), ChannelType_UInt8);
    cByColorPotting<unsigned char> flood(labels, plane, 40);
    flood.setLabels(0, 255, 1);
    flood.grow(IPoint(100, 10), 0, IPoint(), IPoint());
    const Bytes got = readAll(labels);
    IRect box;
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 130; ++x)
            if (got[std::size_t(y) * 130 + std::size_t(x)] == 255)
                box = box.united(IRect(x, y, x + 1, y + 1));
    EXPECT_EQ(flood.bounds, box);
}

// A one-pixel path winding through 256 x 256: corridors on the even rows,
// walls on the odd rows with a gap at alternating ends. Index of every path
// pixel along the path, -1 for walls.
std::vector<int> serpentine(Lab& lab)
{
    std::vector<int> index(std::size_t(lab.w) * std::size_t(lab.h), -1);
    int n = 0;
    for (int y = 0; y < lab.h; y += 2) {
        const bool rightward = (y / 2) % 2 == 0;
        for (int i = 0; i < lab.w; ++i) {
            const int x = rightward ? i : lab.w - 1 - i;
            index[std::size_t(y) * std::size_t(lab.w) + std::size_t(x)] = n++;
        }
        if (y + 1 < lab.h && y + 2 < lab.h) {
            const int gx = rightward ? lab.w - 1 : 0;
            index[std::size_t(y + 1) * std::size_t(lab.w) + std::size_t(gx)] = n++;
        }
    }
    for (int y = 0; y < lab.h; ++y)
        for (int x = 0; x < lab.w; ++x)
            if (index[std::size_t(y) * std::size_t(lab.w) + std::size_t(x)] < 0)
                lab.set(x, y, {0, 255, 0});
    return index;
}

TEST(SeedWave, GenerationLimitStopsThePixelWave)
{
    Warnings quiet;
    Lab lab(256, 256, {128, 128, 128});
    const std::vector<int> index = serpentine(lab);
    const PixelPlane plane = lab.plane();
    const int pathLength = *std::max_element(index.begin(), index.end()) + 1;
    ASSERT_GT(pathLength, 20001);
    for (const int limit : {0, 1, 100, 20000}) {
        DataChannel labels(ISize(256, 256), ChannelType_UInt8);
        cByColorPotting<unsigned char> flood(labels, plane, 4);
        flood.grow(IPoint(0, 0), limit, IPoint(), IPoint());
        const Bytes got = readAll(labels);
        // Each generation moves the one-pixel front by one pixel, across tile
        // borders too, so exactly the first limit + 1 path pixels fill.
        const int reach = limit == 0 ? pathLength : limit + 1;
        int wrong = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            wrong += (got[i] == 1) != (index[i] >= 0 && index[i] < reach);
        EXPECT_EQ(wrong, 0) << "limit " << limit;
    }
}

// Counts what the fill is asked, to see whole tiles decided in one step.
class CountingFill : public cByColorPotting<unsigned char> {
public:
    using cByColorPotting::cByColorPotting;
    std::vector<int> pixelTests, tileTests;

protected:
    bool acceptPixel(const IPoint& p) override
    {
        pixelTests[std::size_t((p.y >> 6) * tilesAcross + (p.x >> 6))]++;
        return cByColorPotting::acceptPixel(p);
    }
    // Rows count as their pixels: the wave asks whole rows of a tile at once
    // when it has no generation limit.
    std::uint64_t acceptRow(int y, int left, int right) override
    {
        pixelTests[std::size_t((y >> 6) * tilesAcross + (left >> 6))] += right - left;
        return cByColorPotting::acceptRow(y, left, right);
    }
    bool acceptTile(int tile) override
    {
        tileTests[std::size_t(tile)]++;
        return cByColorPotting::acceptTile(tile);
    }

public:
    int tilesAcross = 0;
};

TEST(SeedWave, UniformTilesAreDecidedWhole)
{
    Warnings quiet;
    // 3 x 2 tiles: tile 1 is another colour, tile 4 noisy, the others flat.
    Lab lab(130, 70, {100, 128, 128});
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 128; ++x)
            lab.set(x, y, {100, 30, 220});
    std::mt19937 rng(3);
    for (int y = 64; y < 67; ++y) // rows 67..69 stay open, so the wave passes
        for (int x = 64; x < 128; ++x)
            if (rng() % 3 == 0)
                lab.set(x, y, {int(rng() % 256), int(rng() % 256), int(rng() % 256)});
    const PixelPlane plane = lab.plane();
    DataChannel labels(ISize(130, 70), ChannelType_UInt8);
    DataChannel untouched(ISize(130, 70), ChannelType_UInt8);
    CountingFill flood(labels, plane, 10);
    flood.tilesAcross = labels.tilesX();
    flood.pixelTests.assign(6, 0);
    flood.tileTests.assign(6, 0);
    flood.grow(IPoint(5, 5), 0, IPoint(), IPoint());

    // The flat tiles: one tile test each, no pixel test, one shared block.
    for (const int t : {0, 2, 3, 5}) {
        EXPECT_EQ(flood.tileTests[std::size_t(t)], 1) << "tile " << t;
        EXPECT_EQ(flood.pixelTests[std::size_t(t)], 0) << "tile " << t;
        ASSERT_TRUE(labels.isTileUniform(t));
        std::uint8_t v = 0;
        labels.tileValue(t, &v);
        EXPECT_EQ(v, 1) << "tile " << t;
    }
    EXPECT_EQ(labels.tileAt(0), labels.tileAt(5)) << "filled tiles share the one uniform block";
    // The other colour was refused whole and set back to free: the very
    // block of an untouched zero tile.
    EXPECT_EQ(flood.tileTests[1], 1);
    EXPECT_EQ(flood.pixelTests[1], 0);
    EXPECT_EQ(labels.tileAt(1), untouched.tileAt(1));
    // The noisy tile goes pixel by pixel; tested pixels are tested once.
    EXPECT_EQ(flood.tileTests[4], 0);
    EXPECT_GT(flood.pixelTests[4], 0);
    EXPECT_LE(flood.pixelTests[4], 64 * 6);
}

TEST(SeedWave, NoRejectedLabelSurvivesAGrow)
{
    Warnings quiet;
    for (const ISize size : {ISize(1, 1), ISize(63, 63), ISize(64, 64), ISize(65, 65), ISize(130, 70)}) {
        const Lab lab = fixture(size.width, size.height, 11);
        const PixelPlane plane = lab.plane();
        DataChannel labels(size, ChannelType_UInt8);
        cByColorPotting<unsigned char> flood(labels, plane, 30); // labels 0, 1, 2
        for (const IPoint seed : {IPoint(0, 0), IPoint(size.width - 1, size.height / 2)}) {
            flood.grow(seed, 0, IPoint(), IPoint());
            const Bytes got = readAll(labels);
            for (std::size_t i = 0; i < got.size(); ++i)
                ASSERT_NE(got[i], 2) << size.width << "x" << size.height << " pixel " << i;
        }
    }
}

TEST(SeedWave, SeedOutsideTheAreaOrNotFreeFillsNothing)
{
    Warnings quiet;
    Lab lab(100, 20, {50, 128, 128});
    lab.set(0, 19, {0, 0, 0}); // neither tile is uniform in every channel
    lab.set(99, 19, {0, 0, 0});
    const PixelPlane plane = lab.plane();
    DataChannel labels(ISize(100, 20), ChannelType_UInt8);
    cByColorPotting<unsigned char> flood(labels, plane, 10);
    flood.setLabels(0, 255, 1);
    flood.bounds = IRect(1, 2, 3, 4);
    flood.grow(IPoint(5, 5), 0, IPoint(10, 0), IPoint(20, 20));
    EXPECT_EQ(flood.bounds, IRect(1, 2, 3, 4));
    EXPECT_EQ(readAll(labels), Bytes(2000, 0));

    const std::uint8_t filled = 255;
    fillRect(labels, IRect(5, 5, 6, 6), &filled);
    flood.grow(IPoint(5, 5), 0, IPoint(), IPoint());
    EXPECT_EQ(flood.bounds, IRect(5, 5, 6, 6));
    Bytes expected(2000, 0);
    expected[5 * 100 + 5] = 255;
    EXPECT_EQ(readAll(labels), expected);
}

struct SimilarityRow {
    std::array<int, 3> seed, other;
    int threshold;
    bool seedFills, otherFills;
};

// Two pixels side by side: the seed and a neighbour that differs by the row's
// amount. Identical colours make a uniform tile, decided by the tile test.
TEST(SeedWave, SimilarityRule)
{
    const std::vector<SimilarityRow> rows = {
        {{100, 128, 128}, {107, 128, 128}, 4, true, true},  // 7^2 / 13 = 3
        {{100, 128, 128}, {108, 128, 128}, 4, true, false}, // 8^2 / 13 = 4
        {{100, 128, 128}, {93, 128, 128}, 4, true, true},
        {{100, 128, 128}, {100, 129, 128}, 4, true, true},
        {{100, 128, 128}, {100, 130, 128}, 4, true, false},
        {{100, 128, 128}, {100, 128, 127}, 4, true, true},
        {{100, 128, 128}, {100, 128, 126}, 4, true, false},
        {{100, 128, 128}, {101, 129, 128}, 2, true, true},  // 1/13 + 1 = 1
        {{100, 128, 128}, {107, 129, 128}, 4, true, false}, // 3 + 1 = 4
        {{100, 128, 128}, {100, 128, 128}, 0, false, false},
        {{7, 9, 11}, {7, 9, 11}, 1, true, true},
        {{7, 9, 11}, {250, 9, 11}, 1, true, false},
    };
    Warnings quiet;
    for (const SimilarityRow& row : rows) {
        Lab lab(2, 1, row.seed);
        lab.set(1, 0, row.other);
        const PixelPlane plane = lab.plane();
        DataChannel labels(ISize(2, 1), ChannelType_UInt8);
        cByColorPotting<unsigned char> flood(labels, plane, row.threshold);
        flood.setLabels(0, 255, 1);
        flood.grow(IPoint(0, 0), 0, IPoint(), IPoint());
        const Bytes got = readAll(labels);
        EXPECT_EQ(got[0], row.seedFills ? 255 : 0) << "L " << row.other[0] << " A " << row.other[1] << " thr "
                                                  << row.threshold;
        EXPECT_EQ(got[1], row.otherFills ? 255 : 0) << "L " << row.other[0] << " A " << row.other[1] << " thr "
                                                   << row.threshold;
    }
}

TEST(SeedWave, EachGrowComparesWithItsOwnSeed)
{
    Warnings quiet;
    // Left half dark, right half light, far apart: two grows on one object
    // fill both halves, each from its own colour.
    Lab lab(80, 10, {20, 128, 128});
    for (int y = 0; y < 10; ++y)
        for (int x = 40; x < 80; ++x)
            lab.set(x, y, {220, 128, 128});
    const PixelPlane plane = lab.plane();
    DataChannel labels(ISize(80, 10), ChannelType_UInt8);
    cByColorPotting<unsigned char> flood(labels, plane, 4);
    flood.setLabels(0, 255, 1);
    flood.grow(IPoint(0, 0), 0, IPoint(), IPoint());
    EXPECT_EQ(flood.bounds, IRect(0, 0, 40, 10));
    flood.grow(IPoint(79, 9), 0, IPoint(), IPoint());
    EXPECT_EQ(flood.bounds, IRect(40, 0, 80, 10));
    EXPECT_EQ(readAll(labels), Bytes(800, 255));
}

// ---------------------------------------------------------------------------
// Without a generation limit the wave fills a tile by rows of bits; with one
// it goes pixel by pixel, generation by generation. A limit no grow reaches
// keeps the pixel wave, so the two must leave the very same labels, label
// tiles and bounds.

// A picture of any channel set, one byte plane per channel.
struct Planes {
    int w = 0, h = 0;
    std::vector<ChannelId> ids;
    std::vector<Bytes> c;

    Planes(int w_, int h_, std::vector<ChannelId> ids_) : w(w_), h(h_), ids(std::move(ids_))
    {
        c.assign(ids.size(), Bytes(std::size_t(w) * std::size_t(h), 0));
    }
    std::uint8_t& at(std::size_t channel, int x, int y)
    {
        return c[channel][std::size_t(y) * std::size_t(w) + std::size_t(x)];
    }
    PixelPlane plane() const
    {
        std::uint32_t mask = 0;
        for (ChannelId id : ids)
            mask |= 1u << id;
        PixelPlane p(mask, ChannelType_UInt8, ISize(w, h));
        for (std::size_t k = 0; k < ids.size(); ++k)
            setData(*p.channelForWrite(ids[k]), IRect(0, 0, w, h), c[k].data(), unsigned(w));
        return p;
    }
};

const std::vector<ChannelId> LabIds = {ChannelId_L, ChannelId_A, ChannelId_B};

// Picture kinds: 0 noise near a base colour (many small regions), 1 a maze
// of random walls, 2 a square spiral corridor, 3 a serpentine of rows, 4
// flat (uniform tiles), 5 flat tiles mixed with noisy ones, 6 a checkerboard
// of near and far colours (single pixels that touch only at corners).
Planes picture(int w, int h, int kind, const std::vector<ChannelId>& ids, unsigned seed)
{
    Planes p(w, h, ids);
    std::mt19937 rng(seed);
    auto paint = [&](int x, int y, bool near) {
        for (std::size_t k = 0; k < ids.size(); ++k)
            p.at(k, x, y) = near ? std::uint8_t(120 + rng() % 17) : std::uint8_t(rng() % 256);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool near = true;
            switch (kind) {
            case 0: near = rng() % 100 < 60; break;
            case 1: near = !((x % 4 == 0 && rng() % 3) || (y % 4 == 0 && rng() % 3)); break;
            case 2: {
                // Corridor rings two pixels apart; each wall ring opens at its
                // top-left or its bottom-right in turn, so the corridor winds
                // around every ring on its way in.
                const int ring = std::min({x, y, w - 1 - x, h - 1 - y});
                if (ring % 2 == 1)
                    near = (ring / 2) % 2 == 0 ? (x == ring && y == ring + 1)
                                               : (x == w - 1 - ring && y == h - 2 - ring);
                break;
            }
            case 3: near = y % 2 == 0 || (x == ((y / 2) % 2 ? 0 : w - 1)); break;
            case 4: break;
            case 5: near = ((x / 64 + y / 64) % 3 != 0) || rng() % 100 < 70; break;
            default: near = (x + y) % 2 == 0; break;
            }
            if (kind == 4 || (kind == 5 && ((x / 64 + y / 64) % 3 != 0)))
                for (std::size_t k = 0; k < ids.size(); ++k)
                    p.at(k, x, y) = 128;
            else
                paint(x, y, near);
        }
    return p;
}

struct Outcome {
    Bytes labels;
    std::vector<bool> uniform;
    std::vector<IRect> bounds;
};

// Grows from each seed in turn on one label channel that starts as given.
Outcome growAll(const PixelPlane& plane, const Bytes& start, ISize size, int threshold, int limit,
                const std::vector<IPoint>& seeds, const IRect& area, std::array<std::uint8_t, 3> names)
{
    DataChannel labels(size, ChannelType_UInt8);
    setData(labels, IRect(0, 0, size.width, size.height), start.data(), unsigned(size.width));
    cByColorPotting<unsigned char> flood(labels, plane, threshold);
    flood.setLabels(names[0], names[1], names[2]);
    Outcome out;
    for (const IPoint& seed : seeds) {
        flood.grow(seed, limit, area.topLeft(), IPoint(area.right, area.bottom));
        out.bounds.push_back(flood.bounds);
    }
    out.labels = readAll(labels);
    for (int t = 0; t < labels.tileCount(); ++t)
        out.uniform.push_back(labels.isTileUniform(t));
    return out;
}

::testing::AssertionResult sameOutcome(const Outcome& rows, const Outcome& pixels)
{
    for (std::size_t i = 0; i < rows.labels.size(); ++i)
        if (rows.labels[i] != pixels.labels[i])
            return ::testing::AssertionFailure() << "label " << i << ": " << int(rows.labels[i]) << " against "
                                                 << int(pixels.labels[i]);
    if (rows.uniform != pixels.uniform)
        return ::testing::AssertionFailure() << "uniform label tiles differ";
    for (std::size_t i = 0; i < rows.bounds.size(); ++i)
        if (!(rows.bounds[i] == pixels.bounds[i]))
            return ::testing::AssertionFailure()
                   << "bounds of grow " << i << ": " << rows.bounds[i].left << "," << rows.bounds[i].top << ","
                   << rows.bounds[i].right << "," << rows.bounds[i].bottom << " against " << pixels.bounds[i].left
                   << "," << pixels.bounds[i].top << "," << pixels.bounds[i].right << "," << pixels.bounds[i].bottom;
    return ::testing::AssertionSuccess();
}

TEST(SeedWave, RowWaveLeavesWhatThePixelWaveLeaves)
{
    Warnings quiet;
    const ISize sizes[] = {{1, 1}, {1, 150}, {150, 1}, {64, 64}, {65, 63}, {130, 129}, {257, 140}};
    const std::vector<std::vector<ChannelId>> channelSets = {
        LabIds, {ChannelId_Gray}, {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}};
    unsigned seed = 40;
    int compared = 0;
    for (const ISize size : sizes)
        for (int kind = 0; kind <= 6; ++kind)
            for (std::size_t set = 0; set < channelSets.size(); ++set) {
                const Planes pic = picture(size.width, size.height, kind, channelSets[set], seed++);
                const PixelPlane plane = pic.plane();
                std::mt19937 rng(seed);
                // Seeds: a corner, the far corner, the middle, random ones.
                std::vector<IPoint> seeds = {IPoint(0, 0), IPoint(size.width - 1, size.height - 1),
                                             IPoint(size.width / 2, size.height / 2)};
                for (int k = 0; k < 3; ++k)
                    seeds.push_back(IPoint(int(rng() % unsigned(size.width)), int(rng() % unsigned(size.height))));
                // Starting labels: free, or sprinkled with filled, rejected and
                // foreign labels and a block of foreign ones.
                Bytes blank(std::size_t(size.width) * std::size_t(size.height), 0), sprinkled = blank;
                for (std::size_t i = 0; i < sprinkled.size(); ++i) {
                    const unsigned roll = rng() % 40;
                    sprinkled[i] = roll == 0 ? 255 : roll == 1 ? 1 : roll == 2 ? 9 : 0;
                }
                for (int y = 0; y < std::min(size.height, 70); ++y)
                    for (int x = std::min(size.width, 64); x < std::min(size.width, 130); ++x)
                        sprinkled[std::size_t(y) * std::size_t(size.width) + std::size_t(x)] = 9;
                const IRect areas[] = {IRect(), IRect(1, 1, size.width - 1, size.height - 1),
                                       IRect(size.width / 3, 0, size.width, size.height * 2 / 3)};
                for (const int threshold : {1, 40, 400})
                    for (const Bytes* start : {&blank, &sprinkled})
                        for (const IRect& area : areas) {
                            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " kind "
                                         + std::to_string(kind) + " channels " + std::to_string(set)
                                         + " threshold " + std::to_string(threshold) + " area "
                                         + std::to_string(area.left) + "," + std::to_string(area.top) + ","
                                         + std::to_string(area.right) + "," + std::to_string(area.bottom)
                                         + (start == &blank ? " blank" : " sprinkled"));
                            const std::array<std::uint8_t, 3> names = {0, 255, 1};
                            const Outcome rows = growAll(plane, *start, size, threshold, 0, seeds, area, names);
                            const Outcome pixels =
                                growAll(plane, *start, size, threshold, 1 << 30, seeds, area, names);
                            ASSERT_TRUE(sameOutcome(rows, pixels));
                            ++compared;
                        }
            }
    EXPECT_EQ(compared, 7 * 7 * 3 * 3 * 2 * 3);
}

// The similarity test of whole rows at the edges of the rule: a comb of seed
// coloured rows (joined down the left column) with test rows between them, so
// every test pixel touches the region and fills exactly when it is similar.
// The test pixels run through every difference of each channel on its own
// and through random mixes, for thresholds around the 16-bit sums' range and
// for the three label sets the callers use.
TEST(SeedWave, RowWaveTestsSimilarityAsThePixelWaveDoes)
{
    Warnings quiet;
    const int w = 130, h = 2 * 64 * 3 + 1;
    const std::array<int, 3> references[] = {{0, 0, 0}, {255, 255, 255}, {128, 7, 200}};
    std::mt19937 rng(5);
    for (const auto& ref : references) {
        Planes pic(w, h, LabIds);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (std::size_t k = 0; k < 3; ++k)
                    pic.at(k, x, y) = std::uint8_t(ref[k]);
        int n = 0;
        for (int y = 1; y < h; y += 2)
            for (int x = 1; x < w; ++x, ++n) {
                // Every value of one channel, the others at the reference;
                // after those, random mixes near the reference.
                const int channel = n / 256, value = n % 256;
                if (channel < 3) {
                    pic.at(std::size_t(channel), x, y) = std::uint8_t(value);
                } else {
                    for (std::size_t k = 0; k < 3; ++k)
                        pic.at(k, x, y) = std::uint8_t(std::clamp(ref[k] + int(rng() % 61) - 30, 0, 255));
                }
            }
        const PixelPlane plane = pic.plane();
        const Bytes blank(std::size_t(w) * std::size_t(h), 0);
        for (const int threshold : {-3, 0, 1, 2, 4, 5, 13, 100, 1000, 5001, 65024, 65025, 65026, 65535, 65536,
                                    130050, 135051, 135052, 1 << 30}) {
            for (const std::array<std::uint8_t, 3> names :
                 {std::array<std::uint8_t, 3>{0, 255, 1}, std::array<std::uint8_t, 3>{0, 1, 2},
                  std::array<std::uint8_t, 3>{7, 0, 255}}) {
                SCOPED_TRACE("reference " + std::to_string(ref[0]) + "," + std::to_string(ref[1]) + ","
                             + std::to_string(ref[2]) + " threshold " + std::to_string(threshold) + " labels "
                             + std::to_string(names[0]) + "," + std::to_string(names[1]) + ","
                             + std::to_string(names[2]));
                Bytes start = blank;
                if (names[0] != 0)
                    std::fill(start.begin(), start.end(), names[0]);
                const std::vector<IPoint> seeds = {IPoint(0, 0)};
                const Outcome rows = growAll(plane, start, ISize(w, h), threshold, 0, seeds, IRect(), names);
                const Outcome pixels = growAll(plane, start, ISize(w, h), threshold, 1 << 30, seeds, IRect(), names);
                ASSERT_TRUE(sameOutcome(rows, pixels));
            }
        }
    }
}

// A tile number beyond the image is a broken invariant, not a stroke's
// outcome: the program stops with the tile and the image's tile count.
class TileProbe : public cByColorPotting<unsigned char> {
public:
    using cByColorPotting::cByColorPotting;
    void prepare(int tile) { prepareTile(tile); }
};

TEST(SeedWaveDeathTest, TileBeyondTheImageIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Lab lab(130, 70, {1, 2, 3});
    const PixelPlane plane = lab.plane();
    DataChannel labels(ISize(130, 70), ChannelType_UInt8);
    TileProbe probe(labels, plane, 4);
    probe.prepare(5); // the last tile is fine
    EXPECT_DEATH(probe.prepare(6), "cByColorPotting::prepareTile\\( 6 \\), tileCount = 6");
}

} // namespace
