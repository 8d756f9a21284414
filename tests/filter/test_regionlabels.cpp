// Region labelling and the closing of small holes: partitions against
// scipy.ndimage.label for both connectivities, records against the label
// channel, the parent shortening against the plain walk, the run labelling
// against the pixel labelling, and the hole sizes around the 400-pixel
// threshold.

#include "filter/tools/quick/RegionLabels.h"

#include "PythonOracle.h"
#include "WarningLog.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::DataStorage;

using Pixels = std::vector<std::uint8_t>;
using Labels = std::vector<std::int32_t>;

// A plain byte image in row-major order without padding, used to build inputs and expected
// results. Neither at nor fill checks bounds, so callers clip rectangles first; right and bottom
// are exclusive.
struct Map {
    ISize size;
    Pixels px;

    std::uint8_t& at(int x, int y) { return px[std::size_t(y) * size.width + x]; }
    void fill(const IRect& r, std::uint8_t v)
    {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                at(x, y) = v;
    }
};

// The last argument of setData is the row stride in bytes, which equals the width for 8-bit
// samples.
DataChannel toChannel(const Map& m)
{
    DataChannel c(m.size, ChannelType_UInt8);
    setData(c, IRect(0, 0, m.size.width, m.size.height), m.px.data(), unsigned(m.size.width));
    return c;
}

Pixels readPixels(const DataChannel& c)
{
    Pixels p(std::size_t(c.width()) * c.height());
    getData(c, IRect(0, 0, c.width(), c.height()), p.data(), unsigned(c.width()));
    return p;
}

// Labels take four bytes each, hence the stride of four times the width; passing the plain width
// would make the rows overlap.
Labels readLabels(const DataChannel& c)
{
    Labels l(std::size_t(c.width()) * c.height());
    getData(c, IRect(0, 0, c.width(), c.height()), l.data(), unsigned(c.width()) * 4);
    return l;
}

enum class Kind { TilesOneNoisy, Noise, Serpentine };

const char* kindName(Kind k)
{
    switch (k) {
    case Kind::TilesOneNoisy: return "tiles";
    case Kind::Noise: return "noise";
    case Kind::Serpentine: return "serpentine";
    }
    // Reached only for a value outside the enumeration; it also gives the function a return on
    // every path.
    return "?";
}

// Values drawn from 0, 255 and two others, so that both class modes see
// pixels that are neither.
std::uint8_t randomValue(std::mt19937& rng, double marked)
{
    std::uniform_real_distribution<double> u(0, 1);
    // One draw decides the value. With marked = 0.5, below 0.5 gives 255, below 0.9 gives 0, below
    // 0.95 gives 7, and the rest 128.
    const double r = u(rng);
    if (r < marked)
        return 255;
    return r < marked + (1 - marked) * 0.8 ? 0 : (r < marked + (1 - marked) * 0.9 ? 7 : 128);
}

// Builds one of three repeatable test maps for a size and seed. The map starts at 0, and the
// serpentine relies on that for its gaps.
Map makeMap(ISize size, Kind kind, unsigned seed)
{
    Map m{size, Pixels(std::size_t(size.width) * size.height, 0)};
    std::mt19937 rng(seed);
    // Rounding up counts partly filled tiles too: 130 x 70 gives 3 x 2 tiles.
    const int tilesX = (size.width + 63) / 64, tilesY = (size.height + 63) / 64;
    if (kind == Kind::TilesOneNoisy) {
        // Uniform tiles of 255, 0 and 7 in a pattern that touches across
        // both seams, one noisy tile in the middle.
        const int noisy = (tilesY / 2) * tilesX + tilesX / 2;
        for (int ty = 0; ty < tilesY; ++ty)
            for (int tx = 0; tx < tilesX; ++tx) {
                // Tiles at the right and bottom are cut to the map; at width 130 the third column
                // is only two pixels wide.
                const IRect r = IRect(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64).clippedTo(size.width, size.height);
                if (ty * tilesX + tx == noisy) {
                    for (int y = r.top; y < r.bottom; ++y)
                        for (int x = r.left; x < r.right; ++x)
                            m.at(x, y) = randomValue(rng, 0.5);
                } else {
                    // The index shifts by two per tile row, so equal values meet diagonally: the
                    // first row starts 255, 0, 7 and the second 7, 255, 0. Such corners join with
                    // 8-connectivity and stay apart with 4. A map of one tile has no pattern, as
                    // its only tile is the noisy one.
                    static constexpr std::uint8_t values[3] = {255, 0, 7};
                    m.fill(r, values[(tx + 2 * ty) % 3]);
                }
            }
    } else if (kind == Kind::Noise) {
        for (auto& v : m.px)
            v = randomValue(rng, 0.45);
    } else {
        // One-pixel columns joined alternately at the top and the bottom.
        for (int x = 0; x < size.width; x += 2)
            m.fill(IRect(x, 0, x + 1, size.height), 255);
        // The links alternate: x = 1 joins its neighbours at the top and x = 3 at the bottom. All
        // columns form one long component, which a scan by rows first meets as many separate
        // pieces.
        for (int x = 1; x < size.width; x += 2) {
            const int y = (x / 2) % 2 ? size.height - 1 : 0;
            m.at(x, y) = 255;
        }
    }
    return m;
}

// scipy.ndimage.label of a 0/1 mask, in raster order.
const char* const kLabelOracle = R"(
import sys
import numpy as np
from scipy import ndimage
vals = open(sys.argv[1]).read().split()
w, h, conn = int(vals[0]), int(vals[1]), int(vals[2])
mask = np.array([int(v) for v in vals[3:]], dtype=np.uint8).reshape(h, w)
structure = np.ones((3, 3), dtype=int) if conn == 8 else None
labels, n = ndimage.label(mask, structure=structure)
with open(sys.argv[2], "w") as f:
    f.write(" ".join(str(v) for v in labels.ravel()) + "\n")
)";

// Gets reference labels from scipy for a row-major mask; connectivity is 8 or 4 here, not the 1 or
// 0 that labelComponents takes. Without a structure argument scipy joins only pixels that share an
// edge.
Labels scipyLabels(ISize size, const std::vector<bool>& mask, int connectivity)
{
    const auto lines = FilterTest::runPythonOracle(
        kLabelOracle,
        [&](std::ostream& f) {
            f << size.width << ' ' << size.height << ' ' << connectivity << '\n';
            for (bool b : mask)
                f << (b ? "1 " : "0 ");
        },
        "python3-numpy and python3-scipy");
    // An empty answer becomes an empty labelling, which samePartition then rejects by its size
    // instead of reading a line that does not exist.
    if (lines.empty())
        return {};
    return FilterTest::numbersOf<std::int32_t>(lines[0]);
}

// Whether two labellings describe the same partition: the same zero pixels
// and a one-to-one correspondence of the non-zero labels.
::testing::AssertionResult samePartition(const Labels& ours, const Labels& theirs)
{
    if (ours.size() != theirs.size())
        return ::testing::AssertionFailure() << "sizes " << ours.size() << " and " << theirs.size();
    std::map<std::int32_t, std::int32_t> forward, backward;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if ((ours[i] == 0) != (theirs[i] == 0))
            return ::testing::AssertionFailure() << "pixel " << i << " is " << ours[i] << " against " << theirs[i];
        if (ours[i] == 0)
            continue;
        // The first meeting of two labels fixes the pair, since emplace leaves an existing entry
        // alone. Both directions are needed: labels 1, 1 against 1, 2 fail in the forward map
        // (merged), and 1, 2 against 1, 1 in the backward one (split).
        const auto f = forward.emplace(ours[i], theirs[i]).first;
        const auto b = backward.emplace(theirs[i], ours[i]).first;
        if (f->second != theirs[i] || b->second != ours[i])
            return ::testing::AssertionFailure() << "pixel " << i << ": our " << ours[i] << " is split or merged";
    }
    return ::testing::AssertionSuccess();
}

// The records must describe exactly the components in the label channel.
void expectRecordsMatchChannel(const std::vector<ComponentRecord>& records, const Labels& labels, ISize size,
                               bool tiles)
{
    // What a pixel-by-pixel pass finds out about one label, to be held against its record.
    struct Seen {
        IRect bounds;
        int area = 0;
        std::set<int> tiles;
    };
    // An ordered map yields the labels in ascending order, so the comparison below also requires
    // the records to be sorted by id.
    std::map<int, Seen> seen;
    const int tilesX = (size.width + 63) / 64;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const int id = labels[std::size_t(y) * size.width + x];
            if (!id)
                continue;
            Seen& s = seen[id];
            s.bounds = s.bounds.united(IRect(x, y, x + 1, y + 1));
            ++s.area;
            // Tiles are numbered row by row: in a map 130 wide, pixel (70, 65) lies in tile 1 x 3
            // + 1 = 4.
            s.tiles.insert((y / 64) * tilesX + x / 64);
        }
    // Equal counts are a precondition for the loop, which advances the map iterator once per
    // record without testing for the end.
    ASSERT_EQ(records.size(), seen.size());
    auto it = seen.begin();
    for (const ComponentRecord& r : records) {
        EXPECT_EQ(r.id, it->first);
        EXPECT_EQ(r.area, it->second.area) << "component " << r.id;
        EXPECT_EQ(r.bounds, it->second.bounds) << "component " << r.id;
        // The set is sorted and free of duplicates, so the record has to list each tile once in
        // ascending order. When tiles were not asked for, the list must be empty.
        if (tiles)
            EXPECT_EQ(r.tiles, std::vector<int>(it->second.tiles.begin(), it->second.tiles.end()))
                << "component " << r.id;
        else
            EXPECT_TRUE(r.tiles.empty());
        ++it;
    }
}

// In mode 1 the pixels that differ from the key belong to components; in mode 0 those equal to it.
struct LabelCase {
    ISize size;
    Kind kind;
    int classMode;
    int key;
};

std::string caseName(const LabelCase& c)
{
    return std::to_string(c.size.width) + "x" + std::to_string(c.size.height) + " " + kindName(c.kind) + " mode "
           + std::to_string(c.classMode) + " key " + std::to_string(c.key);
}

// The sizes lie around the 64-pixel tile edge: 63 and 64 fit one tile, 65 adds a strip one pixel
// wide, and the larger ones give full tiles inside and cut tiles at the border. Keys 0, 7 and 255
// make each kind of value the wanted one in some case.
const LabelCase kLabelCases[] = {
    {{1, 1}, Kind::Noise, 1, 255},          {{1, 1}, Kind::Noise, 0, 255},
    {{63, 63}, Kind::TilesOneNoisy, 1, 255}, {{64, 64}, Kind::TilesOneNoisy, 0, 255},
    {{65, 65}, Kind::TilesOneNoisy, 1, 255}, {{130, 70}, Kind::TilesOneNoisy, 1, 255},
    {{130, 70}, Kind::TilesOneNoisy, 0, 0},  {{200, 150}, Kind::TilesOneNoisy, 0, 7},
    {{130, 70}, Kind::Noise, 1, 255},        {{200, 150}, Kind::Noise, 0, 0},
    {{131, 67}, Kind::Serpentine, 0, 255},   {{65, 130}, Kind::Serpentine, 1, 0},
};

TEST(LabelComponents, PartitionsMatchScipyForBothConnectivities)
{
    unsigned seed = 11;
    for (const LabelCase& c : kLabelCases) {
        // Each case gets the next seed, so the maps differ between cases but not between runs.
        const Map m = makeMap(c.size, c.kind, seed++);
        const DataChannel source = toChannel(m);
        std::vector<bool> mask(m.px.size());
        // The class rule is written out again here, so scipy works from a mask that does not
        // depend on the tested code.
        for (std::size_t i = 0; i < m.px.size(); ++i)
            mask[i] = c.classMode == 1 ? m.px[i] != c.key : m.px[i] == c.key;
        for (int connectivity : {0, 1}) {
            SCOPED_TRACE(caseName(c) + (connectivity == 1 ? " 8-connected" : " 4-connected"));
            DataChannel labels;
            std::vector<ComponentRecord> records(3); // emptied by the call
            ASSERT_TRUE(labelComponents(labels, records, source, c.key, c.classMode,
                                        LabelKeepBounds | LabelKeepTiles, connectivity));
            // The later reads take four bytes per label, so size and element width are settled
            // first.
            ASSERT_EQ(labels.size(), c.size);
            ASSERT_EQ(labels.elementSize(), 4);
            const Labels ours = readLabels(labels);
            // Only the partition is compared, because scipy may number the same components
            // differently.
            EXPECT_TRUE(samePartition(ours, scipyLabels(c.size, mask, connectivity == 1 ? 8 : 4)));
            expectRecordsMatchChannel(records, ours, c.size, true);
        }
    }
}

TEST(LabelComponents, OptionBitsDecideWhatRecordsKeep)
{
    // Options choose what a record stores and must not influence the labelling: ids and areas
    // agree between the two calls, while bounds and tiles stay empty without their bits.
    const Map m = makeMap({130, 70}, Kind::TilesOneNoisy, 5);
    const DataChannel source = toChannel(m);
    DataChannel labels;
    std::vector<ComponentRecord> all, bare;
    labelComponents(labels, all, source, 255, 1, LabelKeepBounds | LabelKeepTiles, 0);
    labelComponents(labels, bare, source, 255, 1, 0, 0);
    ASSERT_EQ(all.size(), bare.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(bare[i].id, all[i].id);
        EXPECT_EQ(bare[i].area, all[i].area);
        EXPECT_TRUE(bare[i].bounds.isEmpty());
        EXPECT_TRUE(bare[i].tiles.empty());
    }
}

// Uniform tiles are labelled whole: a map of uniform tiles only leaves
// uniform label tiles, one label per component however many tiles it spans.
TEST(LabelComponents, UniformTilesGiveUniformLabelTiles)
{
    // The map has 5 x 4 tiles, the lowest row only 8 pixels high. The rectangles begin and end on
    // tile edges or at the border of the map, so no tile mixes values.
    Map m{{320, 200}, Pixels(320 * 200, 0)};
    m.fill(IRect(0, 0, 320, 64), 255);   // a band across the top tile row
    m.fill(IRect(0, 64, 64, 200), 255);  // down the left column: one component
    m.fill(IRect(192, 128, 320, 200), 255);
    DataChannel labels;
    std::vector<ComponentRecord> records;
    labelComponents(labels, records, toChannel(m), 255, 0, LabelKeepBounds | LabelKeepTiles, 0);
    ASSERT_EQ(records.size(), 2u);
    // The two rectangles of the first component do not overlap, so its area is a plain sum: 20480
    // + 8704 = 29184.
    EXPECT_EQ(records[0].area, 320 * 64 + 64 * 136);
    EXPECT_EQ(records[0].bounds, IRect(0, 0, 320, 200));
    // Tiles 0 to 4 are the top row and 5, 10 and 15 the rest of the left column. The tile list is
    // narrower than the bounds, which cover the whole map.
    EXPECT_EQ(records[0].tiles, (std::vector<int>{0, 1, 2, 3, 4, 5, 10, 15}));
    EXPECT_EQ(records[1].bounds, IRect(192, 128, 320, 200));
    EXPECT_EQ(records[1].tiles, (std::vector<int>{13, 14, 18, 19}));
    // Uniformity is asked of every label tile, the background ones with label 0 included.
    for (int t = 0; t < labels.tileCount(); ++t)
        EXPECT_TRUE(labels.isTileUniform(t)) << "tile " << t;
}

// Shortening the parent links must not change a single label or record:
// against the plain walk on maps where the union-find works hardest.
TEST(LabelComponents, PathHalvingLeavesLabelsAndRecordsUnchanged)
{
    // Noise makes many small unions, and the serpentine one component out of many late joins. It
    // runs wide and tall, so both directions across the tiles are used.
    const struct {
        ISize size;
        Kind kind;
        int connectivity;
    } cases[] = {
        {{300, 260}, Kind::Noise, 0},      {{300, 260}, Kind::Noise, 1},     {{513, 190}, Kind::Serpentine, 0},
        {{190, 513}, Kind::Serpentine, 1}, {{200, 200}, Kind::TilesOneNoisy, 1},
    };
    unsigned seed = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(kindName(c.kind)) + " " + std::to_string(c.size.width) + "x"
                     + std::to_string(c.size.height) + " connectivity " + std::to_string(c.connectivity));
        const DataChannel source = toChannel(makeMap(c.size, c.kind, seed++));
        DataChannel fast, plain;
        std::vector<ComponentRecord> fastRecords, plainRecords;
        // Both calls get the same source, key, mode, options and connectivity, so the way parents
        // are looked up is the difference under test.
        labelComponents(fast, fastRecords, source, 255, 1, LabelKeepBounds | LabelKeepTiles, c.connectivity);
        RegionLabelsDetail::labelComponentsPlainFind(plain, plainRecords, source, 255, 1,
                                                     LabelKeepBounds | LabelKeepTiles, c.connectivity);
        // Labels are compared value by value, not as partitions: the numbering must be the same
        // too.
        EXPECT_EQ(readLabels(fast), readLabels(plain));
        ASSERT_EQ(fastRecords.size(), plainRecords.size());
        for (std::size_t i = 0; i < fastRecords.size(); ++i) {
            EXPECT_EQ(fastRecords[i].id, plainRecords[i].id);
            EXPECT_EQ(fastRecords[i].area, plainRecords[i].area);
            EXPECT_EQ(fastRecords[i].bounds, plainRecords[i].bounds);
            EXPECT_EQ(fastRecords[i].tiles, plainRecords[i].tiles);
        }
    }
}

// Maps that stress the run labelling: dense small components, mazes and
// spirals (long parent chains, runs that merge late), lines, full and empty.
Map stressMap(ISize size, int kind, unsigned seed)
{
    // Everything starts at 0, so the empty kind needs no work and the other kinds may write only
    // their marked pixels.
    Map m{size, Pixels(std::size_t(size.width) * size.height, 0)};
    std::mt19937 rng(seed);
    const int w = size.width, h = size.height;
    switch (kind) {
    case 0: // dense noise, each pixel marked with its own chance per map
    case 1: {
        const double p = kind == 0 ? 0.45 : 0.7;
        for (auto& v : m.px)
            v = randomValue(rng, p);
        break;
    }
    case 2: // a square spiral of marked pixels, one-pixel wall and gap
        // Each step draws a rectangle outline two pixels further in, which leaves a gap of one
        // pixel. The loop condition keeps the left edge from passing the right one, also on maps
        // one pixel wide.
        for (int ring = 0; 2 * ring < std::min(w, h); ring += 2) {
            const int l = ring, t = ring, r = w - 1 - ring, b = h - 1 - ring;
            for (int x = l; x <= r; ++x)
                m.at(x, t) = 255, m.at(x, b) = 255;
            for (int y = t; y <= b; ++y)
                m.at(r, y) = 255, m.at(l, y) = 255;
            // Bounds are tested before each write, since the innermost outline may be a single
            // line or pixel.
            if (t + 1 <= b && l + 1 <= r)
                m.at(l, t + 1) = 0; // the opening into the next ring
            // This pixel lies in the gap beside the outline's left side and touches the top left
            // corner of the next outline, so neighbouring rings belong to one component.
            if (l + 1 <= r && t + 2 <= b)
                m.at(l + 1, t + 2) = 255;
        }
        break;
    case 3: // a maze of staircase diagonals: 8-connected lines, 4-connected dots
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                m.at(x, y) = ((x + y) % 3 == 0 || (x - y + 3 * h) % 7 == 0) ? 255 : 0;
        break;
    case 4: // full
        std::fill(m.px.begin(), m.px.end(), 255);
        break;
    case 5: // empty
        break;
    case 6: // checkerboard: every pixel its own 4-connected component
        // With 8-connectivity the same map is the opposite extreme, as the marked pixels all touch
        // at corners.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                m.at(x, y) = (x + y) % 2 ? 255 : 0;
        break;
    default: // uniform tiles and noisy tiles mixed, values across the seams
        for (int ty = 0; ty * 64 < h; ++ty)
            for (int tx = 0; tx * 64 < w; ++tx) {
                const IRect r = IRect(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64).clippedTo(w, h);
                // The roll is drawn once per tile: 0 gives all 255, 1 all 0, 2 sparse noise and 3
                // dense noise, so uniform and mixed tiles become neighbours.
                const unsigned roll = rng() % 4;
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x)
                        m.at(x, y) = roll == 0 ? 255 : roll == 1 ? 0 : randomValue(rng, roll == 2 ? 0.3 : 0.8);
            }
        break;
    }
    return m;
}

// The run labelling against the pixel labelling it replaced: the same label
// in every pixel, the same uniform label tiles and the same records, over
// every map kind, odd sizes, both connectivities, both class modes, keys
// inside and outside the byte range and every option.
TEST(LabelComponents, RunsGiveThePixelScansLabelsAndRecords)
{
    // Maps one pixel wide or high test rows and columns without neighbours; 65 x 63 and 129 x 130
    // leave strips of one or two pixels in the last tiles.
    const ISize sizes[] = {{1, 1}, {1, 200}, {200, 1}, {64, 64}, {65, 63}, {129, 130}, {300, 191}};
    // A key of 256 in mode 0 matches no byte, so no component may appear. A key of -1 in mode 1
    // differs from every byte, so the whole map is one component. Cutting the key down to a byte
    // would turn them into 0 and 255 and change both results.
    const struct {
        int classMode, key;
    } classes[] = {{1, 0}, {0, 255}, {1, 7}, {0, 256}, {1, -1}};
    unsigned seed = 300;
    int compared = 0;
    for (const ISize& size : sizes)
        for (int kind = 0; kind <= 7; ++kind) {
            const Map m = stressMap(size, kind, seed++);
            const DataChannel source = toChannel(m);
            for (const auto& c : classes)
                for (int connectivity : {0, 1})
                    for (int options : {0, int(LabelKeepBounds | LabelKeepTiles), int(LabelKeepTiles)}) {
                        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " kind "
                                     + std::to_string(kind) + " mode " + std::to_string(c.classMode) + " key "
                                     + std::to_string(c.key) + " connectivity " + std::to_string(connectivity)
                                     + " options " + std::to_string(options));
                        DataChannel runs, pixels;
                        std::vector<ComponentRecord> runRecords, pixelRecords;
                        labelComponents(runs, runRecords, source, c.key, c.classMode, options, connectivity);
                        RegionLabelsDetail::labelComponentsByPixel(pixels, pixelRecords, source, c.key, c.classMode,
                                                                   options, connectivity);
                        // The checks in these loops are fatal, so the first mismatch ends the test
                        // with its trace instead of repeating itself across the remaining
                        // combinations.
                        ASSERT_EQ(readLabels(runs), readLabels(pixels));
                        // Equal labels can be stored as uniform or as full tiles, so the storage
                        // form is compared separately.
                        for (int t = 0; t < runs.tileCount(); ++t)
                            ASSERT_EQ(runs.isTileUniform(t), pixels.isTileUniform(t)) << "tile " << t;
                        ASSERT_EQ(runRecords.size(), pixelRecords.size());
                        for (std::size_t i = 0; i < runRecords.size(); ++i) {
                            ASSERT_EQ(runRecords[i].id, pixelRecords[i].id);
                            ASSERT_EQ(runRecords[i].area, pixelRecords[i].area);
                            ASSERT_EQ(runRecords[i].bounds, pixelRecords[i].bounds);
                            ASSERT_EQ(runRecords[i].tiles, pixelRecords[i].tiles);
                        }
                        ++compared;
                    }
        }
    // The product is sizes, kinds, classes, connectivities and options: 1680 runs. It fails if an
    // edit makes a loop skip combinations.
    EXPECT_EQ(compared, 7 * 8 * 5 * 2 * 3);
}

TEST(LabelComponents, EmptyChannelGivesNoComponents)
{
    // Both outputs begin with old content, a 5 x 5 channel and two records. An empty source counts
    // as success, and it must clear them rather than leave them as they were.
    DataChannel labels(ISize(5, 5), LabelChannelType);
    std::vector<ComponentRecord> records(2);
    EXPECT_TRUE(labelComponents(labels, records, DataChannel(), 255, 1, LabelKeepBounds, 0));
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(labels.size(), ISize(0, 0));
}

// ---------------------------------------------------------------------------
// Small holes

// What closing the holes must give, from scipy's 4-connected components of
// the non-key pixels: those under 400 pixels become key.
Pixels expectedAfterFill(const Map& m, int key, IRect& filledBounds)
{
    // A region needs no closed border to count as a hole: one that touches the edge of the map is
    // filled as well if it is small enough.
    std::vector<bool> mask(m.px.size());
    for (std::size_t i = 0; i < m.px.size(); ++i)
        mask[i] = m.px[i] != key;
    const Labels theirs = scipyLabels(m.size, mask, 4);
    // Areas are summed over the whole map before any pixel changes, so a region is filled
    // completely or not at all.
    std::map<int, int> area;
    for (int l : theirs)
        if (l)
            ++area[l];
    Pixels out = m.px;
    filledBounds = IRect();
    for (int y = 0; y < m.size.height; ++y)
        for (int x = 0; x < m.size.width; ++x) {
            const std::size_t i = std::size_t(y) * m.size.width + x;
            // The index test covers an empty answer from scipy; in that case nothing is filled.
            // The limit is exclusive: 399 pixels are filled and 400 are kept.
            if (i < theirs.size() && theirs[i] && area[theirs[i]] < 400) {
                out[i] = std::uint8_t(key);
                filledBounds = filledBounds.united(IRect(x, y, x + 1, y + 1));
            }
        }
    return out;
}

// A negative filledPixels means that the count is not known beforehand; the test then builds a
// noise map and skips the check of the count.
struct HoleCase {
    const char* name;
    ISize size;
    std::vector<std::pair<IRect, std::uint8_t>> patches; // painted in order on a field of 255
    int filledPixels;                                    // what the closing must fill
};

// The sizes sit right at the limit: 21 x 19 = 399 and 20 x 20 = 400, once inside a tile and once
// around the corner at (64, 64), where the area must be added up over four tiles. The diagonal
// pair is closed only because 4-connectivity keeps the two apart. The far corner hole has exactly
// 400 pixels and stays.
std::vector<HoleCase> holeCases()
{
    return {
        {"hole of 399 pixels", {130, 70}, {{IRect(30, 20, 51, 39), 0}}, 399},
        {"hole of 400 pixels", {130, 70}, {{IRect(30, 20, 50, 40), 0}}, 0},
        {"hole of 399 across a tile corner", {130, 130}, {{IRect(54, 55, 73, 76), 0}}, 399},
        {"hole of 400 across a tile corner", {130, 130}, {{IRect(54, 54, 74, 74), 0}}, 0},
        // Two 300-pixel holes meeting at one corner: 600 if they were one.
        {"diagonal-touching holes", {130, 70}, {{IRect(10, 10, 30, 25), 0}, {IRect(30, 25, 50, 40), 7}}, 600},
        {"hole at the corner", {65, 65}, {{IRect(0, 0, 10, 10), 0}}, 100},
        {"hole at the far corner", {65, 65}, {{IRect(45, 45, 65, 65), 0}}, 0},
        {"corner hole of 1 pixel in a 1x1 map", {1, 1}, {{IRect(0, 0, 1, 1), 0}}, 1},
        // Split by the middle tile, entirely 255: 300 + 300, each closed.
        {"two holes split by a full tile", {192, 64}, {{IRect(44, 10, 64, 25), 0}, {IRect(128, 10, 148, 25), 0}}, 600},
        // The same with the right one too big: only the left is closed.
        {"two holes split by a full tile, one big",
         {192, 64},
         {{IRect(44, 10, 64, 25), 0}, {IRect(128, 10, 148, 40), 0}},
         300},
        // A noisy field: many small gaps, one big background.
        {"noise", {130, 70}, {}, -1},
        {"nothing to close", {64, 64}, {{IRect(0, 0, 64, 64), 255}}, 0},
        {"one uniform hole tile", {192, 192}, {{IRect(64, 64, 128, 128), 0}}, 0},
        {"a small edge tile", {70, 70}, {{IRect(64, 64, 70, 70), 0}}, 36},
    };
}

TEST(DeleteSmallHoles, FillsExactlyTheRegionsUnderTheThreshold)
{
    unsigned seed = 7;
    for (const HoleCase& c : holeCases()) {
        SCOPED_TRACE(c.name);
        Map m{c.size, Pixels(std::size_t(c.size.width) * c.size.height, 255)};
        if (c.filledPixels < 0) {
            m = makeMap(c.size, Kind::Noise, seed++);
            // Zeros are turned into 255, so the gaps left are the pixels of value 7 and 128, about
            // one in nine.
            for (auto& v : m.px)
                v = v == 255 || v == 0 ? 255 : v; // mostly marked, scattered gaps
        }
        for (const auto& [rect, value] : c.patches)
            m.fill(rect, value);
        IRect expectedBounds;
        const Pixels expected = expectedAfterFill(m, 255, expectedBounds);
        // Checks the table against scipy first, so a wrongly written rectangle is not mistaken for
        // an error in the tested function.
        if (c.filledPixels >= 0) {
            int filled = 0;
            for (std::size_t i = 0; i < expected.size(); ++i)
                filled += expected[i] != m.px[i];
            ASSERT_EQ(filled, c.filledPixels) << "the fixture is not what it says";
        }

        DataChannel map = toChannel(m);
        // This copy is taken before the call and serves as the reference for the tile comparison
        // at the end.
        const DataChannel before = map;
        // The rectangle is both input and output: the function has to extend what the caller
        // already collected, not replace it. When nothing is filled it keeps this value.
        const IRect callers(1, 2, 3, 4);
        IRect update = callers;
        // The log has to exist before the call in order to catch its messages.
        FilterTest::Traces log;
        DeleteSmallHoles(update, 255, map);
        EXPECT_EQ(readPixels(map), expected);
        EXPECT_EQ(update, callers.united(expectedBounds));
        // The trace texts are compared literally, line break included, and each must appear
        // exactly once. The second one shows the rectangle after it was extended.
        EXPECT_EQ(log.count(QString::asprintf("SmartTool::DeleteSmallHoles( m_data = %d )\n", 255)), 1);
        EXPECT_EQ(log.count(QString::asprintf("SmartTool::DeleteSmallHoles(): updateRc = [%d,%d,%d,%d]\n",
                                              update.left, update.top, update.right, update.bottom)),
                  1);
        const bool filledAny = !expectedBounds.isEmpty();
        // The filling step may report itself only if there was something to fill.
        EXPECT_EQ(log.count(QString::asprintf("fillByList( %dx%d )\n", c.size.width, c.size.height)),
                  filledAny ? 1 : 0);
        EXPECT_EQ(log.others(), QStringList()); // the traces are no message for a user
        if (!filledAny) {
            // Equal pixels would not reveal a needless write, so the tiles themselves are compared
            // with those of the earlier copy.
            for (int t = 0; t < map.tileCount(); ++t) {
                EXPECT_EQ(map.tileAt(t), before.tileAt(t)) << "tile " << t << " was written";
            }
        }
    }
}

// Other keys: closing holes of a 0-keyed map fills with 0.
TEST(DeleteSmallHoles, FillsWithTheKey)
{
    // The first patch has 10 x 10 = 100 pixels and is closed; the second has 30 x 60 = 1800 and
    // keeps its 9. Both differ from the key 0, whatever their own value.
    Map m{{130, 70}, Pixels(130 * 70, 0)};
    m.fill(IRect(60, 30, 70, 40), 255);
    m.fill(IRect(100, 10, 130, 70), 9);
    DataChannel map = toChannel(m);
    // Starting from an empty rectangle, the result is exactly the bounds of the closed hole.
    IRect update;
    DeleteSmallHoles(update, 0, map);
    m.fill(IRect(60, 30, 70, 40), 0);
    EXPECT_EQ(readPixels(map), m.px);
    EXPECT_EQ(update, IRect(60, 30, 70, 40));
}

TEST(FillByList, FillsOnlyListedLabelsInsideTheRectangle)
{
    const Map m = makeMap({130, 70}, Kind::Noise, 3);
    DataChannel map = toChannel(m);
    DataChannel labels;
    std::vector<ComponentRecord> records;
    labelComponents(labels, records, map, 255, 1, 0, 0);
    // At least five records are needed so that the second, the fourth and the last are three
    // different labels.
    ASSERT_GT(records.size(), 4u);
    const std::vector<int> ids = {records[1].id, records[3].id, records.back().id};
    // The rectangle crosses the tile edges at x = 64 and y = 64 and leaves a margin on all sides,
    // so listed labels outside it must stay unfilled.
    const IRect rect(20, 5, 120, 66);
    fillByList(map, labels, ids, rect, 255);
    // The labels are read from their own channel, which the filling must not need to update, and
    // the expected image is built from the pixels as they were before the call.
    const Labels l = readLabels(labels);
    Pixels expected = m.px;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            const std::size_t i = std::size_t(y) * 130 + x;
            if (std::find(ids.begin(), ids.end(), l[i]) != ids.end())
                expected[i] = 255;
        }
    EXPECT_EQ(readPixels(map), expected);
}

} // namespace
