// The first step's energy: stroke counts, samples and segment ties against
// plain walks of flat arrays in tile order (uniform tiles, edge tiles,
// capacity), the stroke messages and their order, the smoothness weights
// and colour terms for lambda 0, 0.5 and 1, the colour distance against a
// numpy oracle (the same model parameters, the single-precision rule and
// the density it stands for), the progress the stage counts and cancel at
// every point of it.

#include "filter/mask/DataUtils.h"
#include "filter/mask/GaussianMixture.h"
#include "filter/mask/Segmentation.h"
#include "filter/mask/Step1.h"
#include "filter/mask/Step1Energy.h"
#include "filter/mask/Step1Params.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::VelistromStep1;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;
using DataStorage::TileSize;

// Rebuilds the results of the stroke tile jobs, the colour models and the energy terms from flat
// arrays and compares them with what the stage produces, mostly to the exact value. An Image
// supplies both sides: it becomes the channels and plane the stage reads, and its walk gives the
// reference order of pixels. Graph supplies segments linked by hand, Model repeats the stage's
// fit, and a Running must be alive while a stage function reports progress or messages. The
// parameters are shared by the whole process, so tests that depend on them hold a Params.
constexpr std::uint32_t kRGB = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);

// Red goes on top, then green, then blue, under an opaque alpha byte: (200, 40, 40) gives
// 0xFFC82828. Nothing is masked, so each band must be 0 to 255; a green of 256 would carry into
// the red byte.
std::uint32_t pack(int r, int g, int b)
{
    return 0xFF000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

// An image held as flat arrays (strokes and red, green, blue), turned into
// the channels the stage reads.
struct Image
{
    // Declared ahead of the arrays because members are initialised in declaration order and the
    // size of strokes is computed from them.
    int w, h;
    // The strokes array has to come first: the three colour arrays are copy-constructed from it to
    // get their size.
    std::vector<std::uint8_t> strokes, r, g, b;
    // A new image is black and without strokes. The colour arrays start as copies of the zeroed
    // strokes and are independent of them afterwards.
    Image(int w_, int h_) : w(w_), h(h_), strokes(std::size_t(w * h)), r(strokes), g(strokes), b(strokes) {}
    std::size_t at(int x, int y) const { return std::size_t(y) * std::size_t(w) + std::size_t(x); }
    // Narrows without clamping, so 256 would be stored as 0. Callers keep the values in range,
    // either with a clamp or by choosing centres far enough from the ends.
    void setColour(int x, int y, int red, int green, int blue)
    {
        r[at(x, y)] = std::uint8_t(red);
        g[at(x, y)] = std::uint8_t(green);
        b[at(x, y)] = std::uint8_t(blue);
    }

    // Builds a new channel on each call, so strokes changed afterwards do not reach a channel made
    // earlier. The flat rows have no padding, which is why the width serves as the row length.
    DataChannel strokesChannel() const
    {
        DataChannel c(ISize(w, h), DataStorage::ChannelType_UInt8);
        DataStorage::setData(c, IRect(0, 0, w, h), strokes.data(), unsigned(w));
        return c;
    }
    PixelPlane plane() const
    {
        PixelPlane p(kRGB, DataStorage::ChannelType_UInt8, ISize(w, h));
        DataStorage::setData(*p.channelForWrite(ChannelId_Red), p.rect(), r.data(), unsigned(w));
        DataStorage::setData(*p.channelForWrite(ChannelId_Green), p.rect(), g.data(), unsigned(w));
        DataStorage::setData(*p.channelForWrite(ChannelId_Blue), p.rect(), b.data(), unsigned(w));
        return p;
    }
    // The pixels of rect in the tile order the jobs promise: tiles in rows
    // from the top, each row from the left, a tile's pixels row by row.
    void walk(const IRect& rect, const std::function<void(int, int)>& visit) const
    {
        // Clipping comes first, so a rect reaching outside the image is allowed: (-10, -10, 500,
        // 500) on 150 x 100 visits the whole image once. It also keeps the divisions below away
        // from negative coordinates, which would round towards zero.
        const IRect area = rect.clippedTo(w, h);
        // The tile grid is anchored at the image's origin, not at the rect. For (30, 20, 140, 90)
        // the loops go through tile rows 0 and 1 and tile columns 0 to 2, and the max and min
        // below cut each tile to the rect. A rect of no width still enters a tile but finds no x
        // to visit.
        for (int ty = area.top / TileSize; ty * TileSize < area.bottom; ++ty)
            for (int tx = area.left / TileSize; tx * TileSize < area.right; ++tx)
                for (int y = std::max(area.top, ty * TileSize); y < std::min(area.bottom, (ty + 1) * TileSize); ++y)
                    for (int x = std::max(area.left, tx * TileSize); x < std::min(area.right, (tx + 1) * TileSize);
                         ++x)
                        visit(x, y);
    }
};

// Cancels when the count reaches n (counted in both step forms).
class CancelAfter : public ProgressData
{
public:
    // The limit is in progress steps, not in calls. A limit no run reaches, such as the largest
    // int, makes this a plain progress record.
    explicit CancelAfter(int n) : ProgressData(true), n_(n) {}
    // Forwards to the counted form, so a single step passes the same check.
    void step() override { step(1); }
    void step(int n) override
    {
        // Counts before comparing, so the step that reaches the limit is part of the total. Tests
        // rely on this when they expect the final count to equal the limit. The comparison is >=
        // because one call may add several steps and jump past it.
        ProgressData::step(n);
        if (done.load() >= n_)
            cancel = true;
    }

private:
    int n_;
};

// A run's context: the progress record and the messages the stage shows.
struct Running
{
    // The callback captures this object and appends to its messages, so a Running has to stay
    // where it was made. The second text passed to the callback is ignored.
    explicit Running(ProgressData& progress)
        : scope(&progress, [this](const QString& text, const QString&) { messages << text; })
    {
    }
    // Declared before scope so that it exists before the callback can be called and outlives the
    // scope on destruction.
    QStringList messages;
    Step1::RunningScope scope;
};

// A segment graph built by hand: segments of given colours and links.
struct Graph
{
    // Both lists must keep the addresses of their elements while they grow. Edges point at
    // segments, link holds a reference to one edge while it appends the next, and a test keeps the
    // reference returned by add across a further add. A container that relocates its elements
    // would leave all of these dangling.
    SegmentList segments;
    SegmentEdgeList edges;
    SegmentNode& add(std::uint32_t colour)
    {
        segments.emplace_back();
        segments.back().color = colour;
        return segments.back();
    }
    // Makes two directed edges that are each other's twin and puts each at the head of its
    // segment's list. The newest link is therefore the first one found: after link(0, 1) and
    // link(1, 2), segments[1].edges leads to segment 2. Several tests read the head directly and
    // depend on this order. Linking a pair twice would give parallel edges.
    void link(std::size_t a, std::size_t b)
    {
        edges.emplace_back();
        SegmentEdge& ab = edges.back();
        edges.emplace_back();
        SegmentEdge& ba = edges.back();
        ab.neighbour = &segments[b];
        ba.neighbour = &segments[a];
        ab.twin = &ba;
        ba.twin = &ab;
        ab.next = segments[a].edges;
        segments[a].edges = &ab;
        ba.next = segments[b].edges;
        segments[b].edges = &ba;
    }
};

// Resets the process-wide parameters after a test changed them.
struct Params
{
    // Resets on entry as well, so a test starts from the defaults whatever ran before it.
    Params() { step1Params().SetDefaults(); }
    // A failed ASSERT returns from the test at once; restoring in the destructor covers that way
    // out too.
    ~Params() { step1Params().SetDefaults(); }
};

// An image of 100 x 80 (four tiles, two cut by the edges) with drop strokes
// on reddish pixels, keep strokes on bluish ones and transition strokes on
// green ones; every other pixel is grey without a stroke.
Image strokeImage(int drops, int keeps, int transitions, unsigned seed = 7)
{
    // The size is tied to the two position ranges below, 0 to 99 and 0 to 79; changing one means
    // changing the other.
    Image im(100, 80);
    // Seeded with a fixed number, so a call with the same arguments gives the same image again
    // within a build. Tests that fit a reference model or compare two runs rely on this.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> jitter(-25, 25), any(0, 99), anyY(0, 79);
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x)
            im.setColour(x, y, 128, 128, 128);
    // Places exactly count pixels: a position that already has a stroke is drawn again without
    // counting, so no kind overwrites another. The three counts together must fit into the 8000
    // pixels, since the loop ends only when it has found enough free ones.
    auto place = [&](int count, std::uint8_t value, int red, int green, int blue) {
        while (count > 0) {
            const int x = any(rng), y = anyY(rng);
            if (im.strokes[im.at(x, y)])
                continue;
            im.strokes[im.at(x, y)] = value;
            // With a jitter of 25 the centres stay inside the range by themselves: 200 spans 175
            // to 225, 40 spans 15 to 65 and 220 spans 195 to 245. The clamp matters once a centre
            // lies nearer to 0 or 255. The spans of 40 and 200 do not overlap, which keeps the
            // drop and keep colours clearly apart.
            im.setColour(x, y, std::clamp(red + jitter(rng), 0, 255), std::clamp(green + jitter(rng), 0, 255),
                         std::clamp(blue + jitter(rng), 0, 255));
            --count;
        }
    };
    // All three calls draw from one generator, so the order decides the image. Drops come first
    // and do not depend on the other counts; transitions come last, so changing their number
    // leaves the drop and keep strokes as they were.
    place(drops, StrokeDrop, 200, 40, 40);
    place(keeps, StrokeKeep, 40, 40, 200);
    place(transitions, StrokeTransition, 40, 220, 40);
    return im;
}

// The colour model the stage fits from the samples of value, fitted here the
// same way (same samples in the same order, same parameters).
struct Model
{
    GmmSet set;
    std::vector<float> constants;
    // Gathers the samples before allocating, because the class data is allocated for a known
    // number of rows. Bands are in the order blue, green, red, and rows in walk order. Rounding in
    // the fit depends on the order of summation, and the energy terms are later compared exactly,
    // so neither order may change.
    Model(const Image& im, std::uint8_t value)
    {
        gmmInitSet(set);
        gmmSetBands(set, 3);
        GmmClass& cls = gmmAddClass(set);
        for (int i = 0; i < Step1Params::kDefaultSubclassCount; ++i)
            gmmAddSubclass(set, cls);
        std::vector<std::vector<double>> rows;
        im.walk(IRect(0, 0, im.w, im.h), [&](int x, int y) {
            if (im.strokes[im.at(x, y)] == value)
                rows.push_back({double(im.b[im.at(x, y)]), double(im.g[im.at(x, y)]), double(im.r[im.at(x, y)])});
        });
        gmmAllocClassData(set, cls, rows.size());
        // Each row takes three doubles, one per band, matching the band count set above.
        for (std::size_t n = 0; n < rows.size(); ++n)
            std::memcpy(cls.classData.x[n], rows[n].data(), 3 * sizeof(double));
        // A non-fatal check, because GoogleTest's ASSERT macros return from the function and
        // cannot be used in a constructor.
        EXPECT_EQ(gmmFitClass(set, 0, Step1Params::kDefaultSubclassCount, true, nullptr,
                              Step1Params::kDefaultCovarianceFloor),
                  0);
        // Has to follow the fit, since the constants are derived from the fitted subclasses. They
        // hold one value per subclass, in subclass order.
        constants = Step1::SubclassConstants(set.classes[0]);
    }
    ~Model() { gmmRemoveAllClasses(set); }
    // A smaller result means a likelier colour, so the sign of drop minus keep tells which model
    // wins.
    float distance(std::uint32_t colour) const { return Step1::ClassDistance(set.classes[0], colour, constants); }
};

// ---------------------------------------------------------------------------
// Stroke tile jobs

// A strokes channel with whole uniform tiles (written by fillRect), a
// uniform edge tile, values the counts ignore, and scattered pixels.
Image mixedStrokes(unsigned seed)
{
    Image im(150, 100); // 3 x 2 tiles, the right and bottom ones cut
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> value(0, 5), colour(0, 255);
    for (std::size_t i = 0; i < im.strokes.size(); ++i) {
        // Scattered values stay within 0 to 3. The first draw keeps a value in four cases of six,
        // and the second, 0 to 5 modulo 4, gives 0 and 1 twice as often as 2 and 3. Overall five
        // pixels in nine have no stroke, two in nine are drop, one in nine keep and one in nine
        // transition.
        im.strokes[i] = std::uint8_t(value(rng) < 4 ? value(rng) % 4 : 0);
        im.r[i] = std::uint8_t(colour(rng));
        im.g[i] = std::uint8_t(colour(rng));
        im.b[i] = std::uint8_t(colour(rng));
    }
    // Changes strokes but not colours, so a uniform stroke tile still has a different colour at
    // almost each pixel. It must run after the random fill, which would otherwise break up the
    // uniform tiles.
    auto block = [&](const IRect& r, std::uint8_t v) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                im.strokes[im.at(x, y)] = v;
    };
    // Numbered row by row in the grid of 3 x 2, this is tile 0, the keep block below is tile 5 and
    // the block of sevens is tile 4.
    block(IRect(0, 0, 64, 64), StrokeDrop);         // uniform tile of drop
    block(IRect(128, 64, 150, 100), StrokeKeep);    // uniform edge tile of keep
    block(IRect(64, 64, 128, 100), 7);              // a value above 3
    block(IRect(70, 10, 80, 20), StrokeTransition); // inside a mixed tile
    return im;
}

// Compares the counts with a pixel-by-pixel walk over rects that take whole tiles, parts of tiles
// and nothing at all.
TEST(Step1Energy, CountsStrokesInTilesAndEdges)
{
    const Image im = mixedStrokes(3);
    const DataChannel strokes = im.strokesChannel();
    // The uniform tiles must really be stored uniform for the fast path to
    // be the one under test.
    ASSERT_TRUE(strokes.isTileUniform(0));
    ASSERT_TRUE(strokes.isTileUniform(5));
    // The second rect cuts through uniform tiles, so counting a uniform tile as a whole would
    // show: it holds 34 x 44 = 1496 pixels of the drop tile and 12 x 26 = 312 of the keep tile.
    // The fourth holds just the sevens and must count nothing, and the last has no width.
    const IRect rects[] = {IRect(0, 0, 150, 100), IRect(30, 20, 140, 90), IRect(-10, -10, 500, 500),
                           IRect(64, 64, 128, 100), IRect(5, 5, 5, 50)};
    for (const IRect& rect : rects) {
        // Indexed by stroke value. The test for s < 4 keeps the sevens from writing past the end.
        // Entry 0 gathers the pixels without a stroke and is not compared.
        std::int64_t expected[4] = {};
        im.walk(rect, [&](int x, int y) {
            const std::uint8_t s = im.strokes[im.at(x, y)];
            if (s < 4)
                ++expected[s];
        });
        const Step1::StrokeCounts c = Step1::TileCountStrokes(rect, strokes);
        EXPECT_EQ(c.drop, expected[1]) << rect.left << "," << rect.top;
        EXPECT_EQ(c.keep, expected[2]) << rect.left << "," << rect.top;
        EXPECT_EQ(c.transition, expected[3]) << rect.left << "," << rect.top;
    }
}

// Order matters as much as content here: the rows are the samples of a colour model, and the
// comparison is row by row.
TEST(Step1Energy, CollectsColoursInTileOrderBlueGreenRed)
{
    const Image im = mixedStrokes(5);
    const DataChannel strokes = im.strokesChannel();
    const PixelPlane plane = im.plane();
    for (std::uint8_t value : {std::uint8_t(StrokeDrop), std::uint8_t(StrokeKeep)}) {
        std::vector<std::vector<double>> expected;
        im.walk(IRect(0, 0, im.w, im.h), [&](int x, int y) {
            if (im.strokes[im.at(x, y)] == value)
                expected.push_back({double(im.b[im.at(x, y)]), double(im.g[im.at(x, y)]), double(im.r[im.at(x, y)])});
        });
        // One spare row must stay untouched; a short capacity stops early.
        for (std::size_t capacity : {expected.size() + 1, expected.size() / 2}) {
            // Allocated for the full number plus one in both cases, so the row just after the last
            // written one exists and can be inspected.
            double** rows = gmmAllocMatrix(expected.size() + 1, 3);
            // No colour band can be negative, so -1 marks a row that was not written.
            for (std::size_t n = 0; n <= expected.size(); ++n)
                rows[n][0] = rows[n][1] = rows[n][2] = -1.0;
            const std::size_t written =
                Step1::TileCollectStrokeColors(IRect(0, 0, im.w, im.h), strokes, plane, value, rows, capacity);
            const std::size_t want = std::min(capacity, expected.size());
            // Fatal, because the loop below would otherwise compare rows that were never filled.
            ASSERT_EQ(written, want);
            for (std::size_t n = 0; n < want; ++n)
                for (int j = 0; j < 3; ++j)
                    ASSERT_EQ(rows[n][j], expected[n][j]) << "value " << int(value) << " row " << n << " band " << j;
            EXPECT_EQ(rows[want][0], -1.0);
            gmmFreeMatrix(rows);
        }
    }
}

// The counts per colour and per tile, and the n-th pixel of a tile, are
// those of the walk that collects the colours.
TEST(Step1Energy, CountsColoursPerColourAndTileAsTheWalkFindsThem)
{
    const Image im = mixedStrokes(5);
    const DataChannel strokes = im.strokesChannel();
    const PixelPlane plane = im.plane();
    const IRect rects[] = {IRect(0, 0, im.w, im.h), IRect(30, 20, 140, 90), IRect(-10, -10, 500, 500),
                           IRect(64, 64, 128, 100)};
    for (const IRect& rect : rects)
        for (std::uint8_t value : {std::uint8_t(StrokeDrop), std::uint8_t(StrokeKeep)}) {
            SCOPED_TRACE(testing::Message() << rect.left << "," << rect.top << " value " << int(value));
            const IRect area = rect.clippedTo(im.w, im.h);
            const int tx0 = area.left / TileSize, ty0 = area.top / TileSize;
            // Uses the last pixel inside the area, not its exclusive edge. For (64, 64, 128, 100)
            // this is 127 / 64 - 1 + 1 = 1 column; dividing 128 would give 2. For (30, 20, 140,
            // 90) the result is 3 columns and 2 rows.
            const int columns = (area.right - 1) / TileSize - tx0 + 1;
            const int rows = (area.bottom - 1) / TileSize - ty0 + 1;
            // The key below is used as the index, so the table needs an entry for each 24-bit
            // value.
            std::vector<std::uint32_t> wantCounts(kGmmColours, 0);
            std::vector<std::int64_t> wantTiles(std::size_t(columns * rows), 0);
            std::vector<std::vector<std::uint32_t>> keysOfTile(wantTiles.size());
            im.walk(area, [&](int x, int y) {
                if (im.strokes[im.at(x, y)] != value)
                    return;
                // Blue is on top and red at the bottom, the reverse of pack: red 200, green 40,
                // blue 40 gives 0x2828C8. It follows the band order of the samples.
                const std::uint32_t key = std::uint32_t(im.b[im.at(x, y)]) << 16
                                          | std::uint32_t(im.g[im.at(x, y)]) << 8 | im.r[im.at(x, y)];
                ++wantCounts[key];
                // Tiles are numbered from the area's first tile, row by row. Pixel (130, 70) in
                // the rect starting at (30, 20) lies in tile column 2 and row 1, so its index is 1
                // * 3 + 2 = 5.
                const std::size_t t = std::size_t((y / TileSize - ty0) * columns + (x / TileSize - tx0));
                ++wantTiles[t];
                keysOfTile[t].push_back(key);
            });
            // Colour counts start at zero, but the tile counts below start at -1, so a tile the
            // job leaves out differs from one it found empty.
            std::vector<std::uint32_t> counts(kGmmColours, 0);
            std::vector<std::int64_t> tiles(wantTiles.size(), -1);
            ASSERT_TRUE(Step1::TileCountStrokeColours(rect, strokes, plane, value, counts.data(), tiles.data()));
            EXPECT_TRUE(counts == wantCounts);
            EXPECT_EQ(tiles, wantTiles);
            // Turns the index back into a tile position in the whole image: with 3 columns
            // starting at tile (0, 0), index 5 is tile (2, 1). The number n counts matching stroke
            // pixels of that tile inside the rect, not pixels in general.
            for (std::size_t t = 0; t < keysOfTile.size(); ++t)
                for (std::size_t n = 0; n < keysOfTile[t].size(); ++n)
                    ASSERT_EQ(Step1::StrokeColourAt(rect, IPoint(tx0 + int(t) % columns, ty0 + int(t) / columns),
                                                    strokes, plane, value, std::int64_t(n)),
                              keysOfTile[t][n])
                        << "tile " << t << " pixel " << n;
        }
    // Without the colour channels nothing is counted.
    std::vector<std::uint32_t> counts(kGmmColours, 0);
    std::int64_t tile = 0;
    const PixelPlane grey(channelBit(ChannelId_Red), DataStorage::ChannelType_UInt8, ISize(im.w, im.h));
    EXPECT_FALSE(Step1::TileCountStrokeColours(IRect(0, 0, 10, 10), strokes, grey, StrokeDrop, counts.data(), &tile));
}

// A map of one segment per pixel, so every tie can be seen.
struct PixelSegments
{
    // Created at full size and not grown afterwards, because the map holds pointers into it. For
    // the same reason a PixelSegments is used in place and not copied.
    SegmentList segments;
    SegmentMap map;
    PixelSegments(int w, int h) : segments(std::size_t(w * h)), map(w, h)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                map.at(x, y) = &segments[std::size_t(y) * std::size_t(w) + std::size_t(x)];
    }
};

// With a segment of its own for each pixel, a tie that lands on a neighbour or skips a pixel of a
// uniform tile cannot hide behind another.
TEST(Step1Energy, TiesStrokeSegmentsUniformTilesToo)
{
    const Image im = mixedStrokes(9);
    const DataChannel strokes = im.strokesChannel();
    PixelSegments ps(im.w, im.h);
    SegmentEdge dummy;
    // Fills in values a tie has to overwrite, including a parent, so both outcomes can be told
    // apart: a tied segment has lost them and an untouched one still has them. Since label 2 is
    // also the keep value, the capacity, fixed and parent checks are what show a keep tie. The
    // fixed flag stays at its default of 0.
    for (SegmentNode& s : ps.segments) {
        s.label = s.tree = 2;
        s.capacity = 0.25f;
        s.parentState = 1;
        s.parent = &dummy;
    }
    ProgressData progress(true);
    // The 150 x 100 image has 3 x 2 tiles, and uniform tiles must be counted like the rest.
    progress.setTotal(6);
    Running running(progress);
    ASSERT_TRUE(Step1::MarkStrokeSegments(ps.map, strokes));
    EXPECT_EQ(progress.done.load(), 6); // one step per tile
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) {
            const SegmentNode& s = *ps.map.at(x, y);
            const std::uint8_t v = im.strokes[im.at(x, y)];
            if (v == StrokeDrop || v == StrokeKeep) {
                ASSERT_EQ(s.label, v) << x << "," << y;
                ASSERT_EQ(s.tree, v);
                // Compared exactly: a tie has one set strength, far above any colour term, and
                // does not depend on the pixel.
                ASSERT_EQ(s.capacity, 1e12f);
                ASSERT_EQ(s.fixed, 1);
                ASSERT_EQ(s.parentState, 2);
                ASSERT_EQ(s.parent, nullptr);
            } else { // none, transition and other values leave the segment alone
                ASSERT_EQ(s.label, 2) << x << "," << y << " value " << int(v);
                ASSERT_EQ(s.capacity, 0.25f);
                ASSERT_EQ(s.fixed, 0);
                ASSERT_EQ(s.parent, &dummy);
            }
        }
}

// A segment can lie under both kinds of stroke. A later stroke pixel replaces the tie of an
// earlier one, so the visiting order decides the result and must not vary.
TEST(Step1Energy, SegmentUnderBothStrokesTakesTheLastInTileOrder)
{
    struct Case
    {
        const char* what;
        IPoint first, second; // first gets drop, second keep
        int expected;
    };
    const Case cases[] = {
        {"same row, keep right of drop", IPoint(5, 5), IPoint(10, 5), StrokeKeep},
        {"same row, keep left of drop", IPoint(10, 5), IPoint(5, 5), StrokeDrop},
        {"keep on the next row, further left", IPoint(10, 5), IPoint(2, 6), StrokeKeep},
        // Tile order, not image row order: the drop pixel lies on an earlier
        // row but in the tile to the right, which comes later.
        {"drop in the next tile of the row", IPoint(70, 3), IPoint(5, 40), StrokeDrop},
        {"keep in the next tile row", IPoint(70, 40), IPoint(5, 66), StrokeKeep},
    };
    for (const Case& c : cases) {
        Image im(130, 70);
        im.strokes[im.at(c.first.x, c.first.y)] = StrokeDrop;
        im.strokes[im.at(c.second.x, c.second.y)] = StrokeKeep;
        im.strokes[im.at(100, 50)] = StrokeTransition;
        const DataChannel strokes = im.strokesChannel();
        // One segment covers the whole map, so both strokes compete for it. The single transition
        // pixel gets a segment of its own, where even a wrong tie could not be overwritten by the
        // others.
        SegmentNode one, other;
        SegmentMap map(im.w, im.h, &one);
        map.at(100, 50) = &other;
        // Runs without a progress record; null is accepted here.
        ASSERT_TRUE(Step1::TileMarkStrokeSegments(IRect(0, 0, im.w, im.h), strokes, map, nullptr));
        EXPECT_EQ(one.label, c.expected) << c.what;
        EXPECT_EQ(one.tree, c.expected) << c.what;
        EXPECT_EQ(other.fixed, 0) << "a transition stroke ties nothing";
        EXPECT_EQ(other.label, 0);
    }
}

// A tile is finished before its step is counted, so a cancel on the second step leaves two tiles
// tied and the rest untouched.
TEST(Step1Energy, MarkingStopsAfterTheTileOfTheCancel)
{
    // The last tile column is 2 pixels wide and the last tile row 6 high, yet the stroke pixel at
    // offset (1, 1) still falls inside each tile.
    Image im(130, 70); // 3 x 2 tiles
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 3; ++tx)
            im.strokes[im.at(tx * 64 + 1, ty * 64 + 1)] = StrokeKeep;
    const DataChannel strokes = im.strokesChannel();
    PixelSegments ps(im.w, im.h);
    CancelAfter progress(2);
    EXPECT_FALSE(Step1::TileMarkStrokeSegments(IRect(0, 0, im.w, im.h), strokes, ps.map, &progress));
    EXPECT_EQ(ps.map.at(1, 1)->fixed, 1);
    EXPECT_EQ(ps.map.at(65, 1)->fixed, 1);
    EXPECT_EQ(ps.map.at(129, 1)->fixed, 0);
    EXPECT_EQ(ps.map.at(1, 65)->fixed, 0);
}

// ---------------------------------------------------------------------------
// Messages

TEST(Step1Energy, StrokeMessagesAndTheirOrder)
{
    // The cases fix the limit and the order of the checks: 36 strokes of a kind are too few and 37
    // are enough, and when both kinds fall short the message about drop strokes wins.
    struct Case
    {
        int drops, keeps;
        const char* message; // null: the stage goes through
    };
    const Case cases[] = {
        {0, 0, "Please, define excluded(red) strokes"},
        {0, 60, "Please, define excluded(red) strokes"},
        {60, 0, "Please, define included(blue) strokes"},
        {36, 60, "Few excluded(red) marks"},
        {36, 36, "Few excluded(red) marks"},
        {60, 36, "Few included(blue) marks"},
        {37, 37, nullptr},
    };
    Params params;
    for (const Case& c : cases) {
        // The 40 transition strokes are there in each case and must not help either count over the
        // limit.
        const Image im = strokeImage(c.drops, c.keeps, 40);
        Graph graph;
        graph.add(pack(200, 40, 40));
        graph.add(pack(40, 40, 200));
        graph.link(0, 1);
        ProgressData progress(true);
        Running running(progress);
        const bool ok = Step1::ComputeWeights(graph.segments, im.plane(), im.strokesChannel());
        const QString where = QStringLiteral("%1 drop, %2 keep").arg(c.drops).arg(c.keeps);
        // The passing case also checks that the run was not marked as cancelled, since a message
        // would do that.
        if (!c.message) {
            EXPECT_TRUE(ok) << qPrintable(where);
            EXPECT_TRUE(running.messages.isEmpty()) << qPrintable(running.messages.join('|'));
            EXPECT_FALSE(progress.cancel.load());
            EXPECT_EQ(graph.segments[0].label, StrokeDrop);
            EXPECT_EQ(graph.segments[1].label, StrokeKeep);
            continue;
        }
        EXPECT_FALSE(ok) << qPrintable(where);
        // Compares the whole list, so a second message after the first would fail as well.
        EXPECT_EQ(running.messages, QStringList{QString::fromLatin1(c.message)}) << qPrintable(where);
        EXPECT_TRUE(progress.cancel.load()) << "a message ends the run as cancelled";
        EXPECT_EQ(graph.segments[0].label, 0) << "no colour term after a message";
    }
}

// ---------------------------------------------------------------------------
// Energy terms

TEST(Step1Energy, SmoothnessWeightFormula)
{
    // The weight is lambda / (3 * d + 0.1), with d the sum of the squared band differences. From
    // (10, 20, 30) to (11, 22, 33) d is 1 + 4 + 9 = 14. The 0.1 keeps the divisor above zero for
    // equal colours, where the weight reaches its maximum of ten times lambda. Expected values are
    // written as float expressions because the comparison is exact.
    struct Case
    {
        std::uint32_t a, b;
        float lambda, expected;
    };
    const Case cases[] = {
        {pack(10, 20, 30), pack(10, 20, 30), 0.5f, 0.5f / 0.1f},
        {pack(10, 20, 30), pack(11, 22, 33), 0.5f, 0.5f / (3.0f * 14.0f + 0.1f)},
        // Each band by itself: a swapped or missing band shows here.
        {pack(0, 0, 0), pack(0, 0, 255), 1.0f, 1.0f / (3.0f * 65025.0f + 0.1f)},
        {pack(0, 0, 0), pack(0, 255, 0), 1.0f, 1.0f / (3.0f * 65025.0f + 0.1f)},
        {pack(0, 0, 0), pack(255, 0, 0), 1.0f, 1.0f / (3.0f * 65025.0f + 0.1f)},
        {pack(255, 255, 255), pack(0, 0, 0), 1.0f, 1.0f / (3.0f * 3.0f * 65025.0f + 0.1f)},
        // The packed alpha byte is no colour.
        {0x00102030u, 0xFF102030u, 0.25f, 0.25f / 0.1f},
        {pack(1, 2, 3), pack(200, 100, 0), 0.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Step1::SmoothnessWeight(c.a, c.b, c.lambda), c.expected) << std::hex << c.a << " " << c.b;
}

// Lambda divides the energy between the two kinds of term: 0 removes the smoothness weights, 1
// removes the colour terms, and 0.5 keeps both.
TEST(Step1Energy, LambdaCases)
{
    Params params;
    const Image im = strokeImage(300, 300, 30);
    // Fitted once for all three runs, since lambda is no input of the fit.
    const Model drop(im, StrokeDrop), keep(im, StrokeKeep);
    // Entries 1 and 2 are equal on purpose, to give one link with the largest possible weight.
    const std::uint32_t colours[] = {pack(200, 40, 40), pack(40, 40, 200), pack(40, 40, 200),
                                     pack(128, 128, 128), pack(180, 60, 90), pack(40, 220, 40)};
    for (float lambda : {0.0f, 0.5f, 1.0f}) {
        // Must be set before the stage runs: ComputeWeights takes no lambda argument and reads the
        // shared parameters.
        step1Params().energyLambda = lambda;
        Graph graph;
        for (std::uint32_t c : colours)
            graph.add(c);
        for (std::size_t i = 0; i + 1 < graph.segments.size(); ++i)
            graph.link(i, i + 1);
        // Gives segment 0 a second link that closes a loop. It leaves segment 1 alone, whose list
        // still starts with the link to segment 2 that is checked below.
        graph.link(0, 3);
        ProgressData progress(true);
        Running running(progress);
        ASSERT_TRUE(Step1::ComputeWeights(graph.segments, im.plane(), im.strokesChannel())) << lambda;

        for (const SegmentNode& s : graph.segments)
            for (const SegmentEdge* e = s.edges; e; e = e->next) {
                // Both directions of a link must carry the same weight, although each is stored in
                // its own edge.
                ASSERT_EQ(e->capacity, e->twin->capacity);
                EXPECT_EQ(e->capacity, Step1::SmoothnessWeight(s.color, e->neighbour->color, lambda));
                if (lambda == 0.0f) {
                    EXPECT_EQ(e->capacity, 0.0f);
                }
            }
        // Segments 1 and 2 have one colour: ten times lambda.
        EXPECT_FLOAT_EQ(graph.segments[1].edges->capacity, 10.0f * lambda);

        for (const SegmentNode& s : graph.segments) {
            // The difference of the distances is scaled by (1 - lambda) and by 1 / (3 * 255 * 255)
            // = 1 / 195075. The exact comparison below depends on this grouping of the factors, as
            // regrouping them could change the last bit.
            const float t = (drop.distance(s.color) - keep.distance(s.color))
                            * ((1.0f - lambda) * (1.0f / (3.0f * 255.0f * 255.0f)));
            // The factor is zero here, yet the label has to stay 0. The stage therefore passes
            // over the colour terms altogether; a computed zero would have given label 1 by the
            // rule below.
            if (lambda == 1.0f) {
                EXPECT_EQ(s.capacity, 0.0f);
                EXPECT_EQ(s.label, 0);
                EXPECT_EQ(s.tree, 0);
                continue;
            }
            EXPECT_EQ(s.capacity, std::fabs(t)) << lambda;
            // A positive t means the drop distance is the larger one, so keep (2) is likelier.
            // Equal distances fall to drop (1). The sign goes into the label and the magnitude
            // into the capacity.
            EXPECT_EQ(s.label, t > 0 ? 2 : 1) << lambda << " " << std::hex << s.color;
            EXPECT_EQ(s.tree, s.label);
        }
        if (lambda < 1.0f) {
            EXPECT_EQ(graph.segments[0].label, StrokeDrop) << "reddish is likelier under the drop model";
            EXPECT_EQ(graph.segments[1].label, StrokeKeep) << "bluish is likelier under the keep model";
        }
    }
}

TEST(Step1Energy, TransitionStrokesAreNeitherSampledNorFixed)
{
    Params params;
    // The same drop and keep strokes, with and without transition strokes of
    // a third colour: the terms must not move.
    const Image plain = strokeImage(100, 100, 0, 11);
    Image withTransition = plain;
    std::mt19937 rng(2);
    // Draws 400 positions but marks free pixels only, so no drop or keep sample is replaced and
    // repeated positions do not count twice.
    for (int n = 0; n < 400; ++n) {
        const int x = int(rng() % 100), y = int(rng() % 80);
        if (withTransition.strokes[withTransition.at(x, y)] == 0) {
            withTransition.strokes[withTransition.at(x, y)] = StrokeTransition;
            withTransition.setColour(x, y, 0, 255, 0);
        }
    }
    // Makes sure enough transition strokes were really placed; with few or none, equal terms would
    // prove nothing.
    EXPECT_GT(Step1::TileCountStrokes(IRect(0, 0, 100, 80), withTransition.strokesChannel()).transition, 300);
    // The first index tells the image without (0) from the one with transition strokes (1), the
    // second is the segment.
    float capacity[2][3];
    for (int k = 0; k < 2; ++k) {
        const Image& im = k ? withTransition : plain;
        Graph graph;
        // This segment has the transition colour itself, so its term would react most clearly if
        // those pixels were taken as samples.
        graph.add(pack(0, 255, 0));
        graph.add(pack(200, 40, 40));
        graph.add(pack(40, 40, 200));
        ProgressData progress(true);
        Running running(progress);
        ASSERT_TRUE(Step1::ComputeWeights(graph.segments, im.plane(), im.strokesChannel()));
        for (int i = 0; i < 3; ++i)
            capacity[k][i] = graph.segments[std::size_t(i)].capacity;
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(capacity[0][i], capacity[1][i]) << i;
}

TEST(Step1Energy, FixedSegmentsKeepTheirTies)
{
    Params params;
    const Image im = strokeImage(100, 100, 0);
    Graph graph;
    // The segment has the keep colour but is tied to drop, so a recomputed colour term would turn
    // its label round. The second segment, of the same colour and not tied, shows that this is
    // what would happen.
    SegmentNode& tied = graph.add(pack(40, 40, 200));
    // Sets by hand the values MarkStrokeSegments gives a tied segment, as if the strokes had been
    // marked before the weights.
    tied.fixed = 1;
    tied.label = tied.tree = StrokeDrop;
    tied.capacity = 1e12f;
    graph.add(pack(40, 40, 200));
    ProgressData progress(true);
    Running running(progress);
    ASSERT_TRUE(Step1::ComputeWeights(graph.segments, im.plane(), im.strokesChannel()));
    EXPECT_EQ(tied.label, StrokeDrop);
    EXPECT_EQ(tied.capacity, 1e12f);
    EXPECT_EQ(graph.segments[1].label, StrokeKeep);
}

// ---------------------------------------------------------------------------
// Progress and cancel

TEST(Step1Energy, ProgressCountsAndCancelAtEveryPoint)
{
    Params params;
    const Image im = strokeImage(100, 100, 0);
    // The stage's step counts are built from these two numbers, the segments and the image height.
    const int segments = 5, h = im.h;
    auto makeGraph = [&](Graph& graph) {
        // Neighbours differ in colour and no pair is equal, so each link gets a finite weight that
        // is not zero.
        for (int i = 0; i < segments; ++i)
            graph.add(pack(40 * i, 40, 200 - 30 * i));
        for (int i = 0; i + 1 < segments; ++i)
            graph.link(std::size_t(i), std::size_t(i + 1));
    };
    {
        Graph graph;
        makeGraph(graph);
        ProgressData progress(true);
        Running running(progress);
        ASSERT_TRUE(Step1::ComputeWeights(graph.segments, im.plane(), im.strokesChannel()));
        // Four per segment for the weights, h per model (a step per
        // iteration of its fit, the rest at its end), one per colour term.
        EXPECT_EQ(progress.done.load(), 4 * segments + 2 * h + segments);
    }
    struct Case
    {
        const char* what;
        // With 5 segments and a height of 80 the points are steps 4, 12, 22, 100, 102, 180 and
        // 181.
        int cancelAt;
        int weighedSegments; // segments whose own links were weighed
        bool terms;
    };
    const Case cases[] = {
        {"after the first segment's weights", 4, 1, false},
        {"after the third segment's weights", 12, 3, false},
        {"during the drop model's fit", 4 * segments + 2, segments, false},
        {"after the drop model", 4 * segments + h, segments, false},
        {"during the keep model's fit", 4 * segments + h + 2, segments, false},
        {"after the keep model", 4 * segments + 2 * h, segments, false},
        {"on the first colour term", 4 * segments + 2 * h + 1, segments, false},
    };
    for (const Case& c : cases) {
        Graph graph;
        makeGraph(graph);
        // A cancel differs from a message: the stage returns false in both cases but must stay
        // silent here.
        CancelAfter progress(c.cancelAt);
        Running running(progress);
        EXPECT_FALSE(Step1::ComputeWeights(graph.segments, im.plane(), im.strokesChannel())) << c.what;
        EXPECT_TRUE(running.messages.isEmpty()) << c.what;
        // The stage has to stop at the step that cancelled it and count nothing more.
        EXPECT_EQ(progress.done.load(), c.cancelAt) << c.what;
        // The last link of segment i is the one to segment i + 1.
        for (int i = 0; i + 1 < segments; ++i) {
            // Reading the head works because link(i, i + 1) is made after link(i - 1, i). The
            // weight is non-zero exactly for the segments handled before the cancel; the others
            // keep the initial 0.
            const float w = graph.segments[std::size_t(i)].edges->capacity;
            EXPECT_EQ(w != 0.0f, i < c.weighedSegments) << c.what << " segment " << i;
        }
        // Holds for the last case too: when the cancel falls on the first colour term, that step
        // is counted but no label has been set.
        for (const SegmentNode& s : graph.segments)
            EXPECT_EQ(s.label, 0) << c.what;
    }
}

// Colour models fitted ahead (beside the preparation) are taken over with the
// terms, steps, messages and cancel points of the stage's own fits.
TEST(Step1Energy, FitsMadeAheadAsTheStagesOwn)
{
    Params params;
    struct Case
    {
        int drops, keeps;
        int cancelAt; // -1: none
    };
    const int segments = 5, h = 80;
    // The first five cases run without a cancel: one goes through and four end in a message. The
    // other five have enough strokes and cancel at steps 22, 100, 102, 180 and 181, during and
    // after each fit and on the first colour term.
    const Case cases[] = {
        {37, 60, -1}, {36, 60, -1}, {60, 36, -1}, {0, 60, -1}, {60, 0, -1},
        {60, 60, 4 * segments + 2}, {60, 60, 4 * segments + h}, {60, 60, 4 * segments + h + 2},
        {60, 60, 4 * segments + 2 * h}, {60, 60, 4 * segments + 2 * h + 1},
    };
    // All that a caller can observe of a run, so two runs can be compared field by field. The
    // capacities hold each segment's own term followed by its link weights.
    struct Outcome
    {
        bool ok = false;
        QStringList messages;
        int done = 0;
        std::vector<float> capacities;
        std::vector<int> labels;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drops << " drop, " << c.keeps << " keep, cancel at " << c.cancelAt);
        const Image im = strokeImage(c.drops, c.keeps, 40);
        // Made once and shared by both runs, because fits made ahead belong to the particular
        // plane and channel they were given.
        const PixelPlane plane = im.plane();
        const DataChannel strokes = im.strokesChannel();
        // Builds a new graph and a new progress record each time, so the second run cannot see
        // anything the first one wrote.
        const auto run = [&](bool ahead) {
            Graph graph;
            for (int i = 0; i < segments; ++i)
                graph.add(pack(40 * i, 40, 200 - 30 * i));
            for (int i = 0; i + 1 < segments; ++i)
                graph.link(std::size_t(i), std::size_t(i + 1));
            CancelAfter progress(c.cancelAt < 0 ? std::numeric_limits<int>::max() : c.cancelAt);
            Running running(progress);
            Outcome o;
            {
                // The fits end with this block, before the outcome is read and while the progress
                // record and message scope still exist. Left null, the stage fits its models
                // itself.
                std::unique_ptr<Step1::ModelFits> fits;
                if (ahead)
                    fits = std::make_unique<Step1::ModelFits>(plane, strokes);
                o.ok = Step1::ComputeWeights(graph.segments, plane, strokes, fits.get());
            }
            o.messages = running.messages;
            o.done = progress.done.load();
            for (const SegmentNode& s : graph.segments) {
                o.capacities.push_back(s.capacity);
                o.labels.push_back(s.label);
                for (const SegmentEdge* e = s.edges; e; e = e->next)
                    o.capacities.push_back(e->capacity);
            }
            return o;
        };
        // The run with its own fits is the reference, and the one with fits made ahead must match
        // it exactly, down to the number of steps.
        const Outcome own = run(false), ahead = run(true);
        EXPECT_EQ(ahead.ok, own.ok);
        EXPECT_EQ(ahead.messages, own.messages);
        EXPECT_EQ(ahead.done, own.done);
        EXPECT_EQ(ahead.capacities, own.capacities); // exactly
        EXPECT_EQ(ahead.labels, own.labels);
    }
    // Fits made for another plane are not taken over.
    const Image im = strokeImage(60, 60, 40);
    // The two planes have equal pixels but are separate objects, and the strokes are the same for
    // both. The result below therefore shows that identity decides, not content.
    const PixelPlane plane = im.plane(), other = im.plane();
    const DataChannel strokes = im.strokesChannel();
    Step1::ModelFits fits(other, strokes);
    EXPECT_FALSE(fits.madeFor(plane, strokes));
    EXPECT_TRUE(fits.madeFor(other, strokes));
}

// ---------------------------------------------------------------------------
// Colour distance against numpy

const char* const kOracle = R"PY(
import sys
import numpy as np

def main(src, dst):
    lines = open(src).read().split('\n')
    K = int(lines[0])
    subs = []
    for i in range(K):
        v = [float(t) for t in lines[1 + i].split()]
        subs.append(dict(pi=v[0], cnst=v[1], k=np.float32(v[2]), mean=np.array(v[3:6]),
                         R=np.array(v[6:15]).reshape(3, 3), Rinv=np.array(v[15:24]).reshape(3, 3)))
    out = []
    # the constants: 2 (-cnst - ln pi), pi narrowed to float first
    out.append(' '.join(repr(float(np.float32(2.0 * (-s['cnst'] - np.log(np.float64(np.float32(s['pi']))))))) for s in subs))
    for line in lines[1 + K:]:
        if not line.strip():
            continue
        r, g, b = [int(t) for t in line.split()]
        x = np.array([b, g, r], dtype=np.float64)
        best = None
        dens = None
        for s in subs:
            d = [np.float32(x[j] - s['mean'][j]) for j in range(3)]
            q = s['k']
            for j in range(3):
                for l in range(3):
                    p = np.float32(d[j] * d[l])
                    q = np.float32(float(q) + float(p) * float(s['Rinv'][j][l]))
            best = q if best is None or q < best else best
            dd = x - s['mean']
            v = (-2.0 * np.log(s['pi']) + 3.0 * np.log(2.0 * np.pi) + np.log(np.linalg.det(s['R']))
                 + dd @ np.linalg.solve(s['R'], dd))
            dens = v if dens is None or v < dens else dens
        out.append('%r %r' % (float(best), float(dens)))
    open(dst, 'w').write('\n'.join(out) + '\n')

main(sys.argv[1], sys.argv[2])
)PY";

// The fitted model goes to a Python script as text and its answers are read back. The script
// repeats the single-precision rule step by step and also works out the density on its own from
// pi, the means and R, without the constants or the inverse.
TEST(Step1Energy, ClassDistanceAgainstNumpy)
{
    // A model of three colour clusters, fitted as the stage fits its models.
    Image im(100, 80);
    std::mt19937 rng(21);
    std::normal_distribution<double> noise(0.0, 12.0);
    const int centres[3][3] = {{200, 40, 40}, {90, 160, 60}, {230, 210, 40}};
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) {
            const int* c = centres[(x + y) % 3];
            // The clamp is needed here: with a deviation of 12 around 230, some values would pass
            // 255.
            auto v = [&](int m) { return std::clamp(int(std::lround(m + noise(rng))), 0, 255); };
            im.setColour(x, y, v(c[0]), v(c[1]), v(c[2]));
            // Picks 20 pixels of each row of 100, so 1600 samples in all. The steps of 5 and the
            // colour pattern of 3 have no common factor, so each row's samples include all three
            // clusters.
            im.strokes[im.at(x, y)] = (x * 7 + y * 3) % 5 == 0 ? StrokeDrop : 0;
        }
    const Model model(im, StrokeDrop);
    const GmmClass& cls = model.set.classes[0];
    // The files below carry one line and one constant per subclass, so the count is settled before
    // they are written.
    ASSERT_EQ(cls.subclassCount, 5);

    // Random colours lie mostly far from the clusters, the centres lie close to them, and black
    // and white are the ends of the range: 305 colours in all.
    std::vector<std::uint32_t> colours;
    std::uniform_int_distribution<int> any(0, 255);
    for (int n = 0; n < 300; ++n)
        colours.push_back(pack(any(rng), any(rng), any(rng)));
    for (const auto& c : centres)
        colours.push_back(pack(c[0], c[1], c[2]));
    colours.push_back(pack(0, 0, 0));
    colours.push_back(pack(255, 255, 255));

    // Removes the directory and its files when it goes out of scope, so it has to live until the
    // results are read.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString();
    const std::string script = base + "/oracle.py", in = base + "/in.txt", out = base + "/out.txt";
    // The stream is a temporary that closes at the end of the statement, so the script is complete
    // on disk before Python starts.
    std::ofstream(script) << kOracle;
    {
        std::ofstream f(in);
        // Seventeen significant digits bring a double back unchanged, which the exact comparison
        // needs.
        f.precision(17);
        f << cls.subclassCount << '\n';
        for (int i = 0; i < cls.subclassCount; ++i) {
            const GmmSubclass& s = cls.subclasses[i];
            // Starts a line of 24 numbers: pi, cnst, the constant, 3 means, 9 values of R and 9 of
            // its inverse, both row by row. The script takes them by position, so the order here
            // and its slices must change together.
            f << s.pi << ' ' << s.cnst << ' ' << double(model.constants[std::size_t(i)]);
            for (int j = 0; j < 3; ++j)
                f << ' ' << s.means[j];
            for (int j = 0; j < 3; ++j)
                for (int l = 0; l < 3; ++l)
                    f << ' ' << s.R[j][l];
            for (int j = 0; j < 3; ++j)
                for (int l = 0; l < 3; ++l)
                    f << ' ' << s.Rinv[j][l];
            f << '\n';
        }
        // Undoes pack and writes red, green, blue; the script reverses them to match the band
        // order of the means.
        for (std::uint32_t c : colours)
            f << ((c >> 16) & 0xFF) << ' ' << ((c >> 8) & 0xFF) << ' ' << (c & 0xFF) << '\n';
    }
    const std::string cmd = "/usr/bin/python3 " + script + " " + in + " " + out;
    // Also fails when the interpreter or numpy cannot be loaded; the test is not skipped in that
    // case.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "the oracle needs python3-numpy";
    std::ifstream f(out);
    std::string line;
    // The first line holds the constants the script worked out, one per subclass; one line per
    // colour follows.
    ASSERT_TRUE(std::getline(f, line));
    {
        std::istringstream s(line);
        for (int i = 0; i < cls.subclassCount; ++i) {
            double k = 0;
            ASSERT_TRUE(s >> k);
            // The float logarithm may differ from numpy's by an ulp.
            EXPECT_NEAR(model.constants[std::size_t(i)], k, 2e-6 * std::fabs(k) + 1e-6) << "subclass " << i;
        }
    }
    // Reads the answers in the order in which the colours were written, as the lines carry no
    // colour of their own.
    for (std::uint32_t c : colours) {
        ASSERT_TRUE(std::getline(f, line));
        std::istringstream s(line);
        double exact = 0, density = 0;
        ASSERT_TRUE(s >> exact >> density);
        // The script starts from the constants passed to it, so the exact check covers the summing
        // and the choice of the smallest value, not the logarithm. The density check covers the
        // constants as well and needs a tolerance, because it is worked out in double precision.
        const float q = Step1::ClassDistance(cls, c, model.constants);
        // The single-precision rule, bit for bit.
        EXPECT_EQ(q, float(exact)) << std::hex << c;
        // What it stands for: -2 ln of the best weighted subclass density.
        EXPECT_NEAR(q, density, 1e-5 * std::fabs(density) + 1e-3) << std::hex << c;
    }
}

} // namespace

namespace {

// ---------------------------------------------------------------------------
// On a real segment graph

TEST(Step1Energy, TwoRegionPictureThroughTheSegmentation)
{
    // Left a noisy red region, right a noisy blue one, 150 x 90 so the
    // regions and strokes cross tile borders; drop strokes on the left,
    // keep strokes on the right, a transition stroke along the border.
    Params params;
    // Gives 3 x 2 tiles, with the colour border at x = 75 inside the middle column.
    Image im(150, 90);
    std::mt19937 rng(4);
    std::uniform_int_distribution<int> jitter(-20, 20);
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) {
            const bool left = x < 75;
            // With a jitter of 20 red spans 170 to 210 on the left and 30 to 70 on the right, and
            // blue the other way round. The regions stay apart and no clamp is needed.
            im.setColour(x, y, (left ? 190 : 50) + jitter(rng), 60 + jitter(rng), (left ? 50 : 190) + jitter(rng));
            // The band is 4 rows high and gives 55 * 4 = 220 drop, 21 * 4 = 84 transition and 54 *
            // 4 = 216 keep pixels, well above the limit of 36 for the two sampled kinds.
            if (y >= 40 && y < 44 && x >= 10 && x < 140)
                im.strokes[im.at(x, y)] = x < 65 ? StrokeDrop : x > 85 ? StrokeKeep : StrokeTransition;
        }
    const PixelPlane plane = im.plane();
    const DataChannel strokes = im.strokesChannel();
    SegmentList segments;
    SegmentMap map;
    SegmentEdgeList edges;
    // The steps build on one another: the map is filled together with the segments, the edges are
    // gathered from the map, and the weights need the edges linked to their segments.
    ASSERT_TRUE(Step1::BuildSegments(segments, map, plane, nullptr));
    ASSERT_TRUE(Step1::GatherSegmentEdges(edges, map, nullptr));
    // The noise should leave more than one segment per region; otherwise the checks on links would
    // cover next to nothing.
    ASSERT_GT(segments.size(), 2u);

    ProgressData progress(true);
    Running running(progress);
    ASSERT_TRUE(Step1::ComputeWeights(segments, plane, strokes));
    // Comes after the weights here, so the ties replace the colour terms of the segments under
    // strokes.
    ASSERT_TRUE(Step1::MarkStrokeSegments(map, strokes));
    EXPECT_TRUE(running.messages.isEmpty());
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) {
            // Transition pixels are checked for the label alone: they tie nothing, but their
            // segment still leans to its region's model.
            const SegmentNode& s = *map.at(x, y);
            const std::uint8_t v = im.strokes[im.at(x, y)];
            // Every segment leans to the model of its region's colour.
            ASSERT_EQ(s.label, x < 75 ? StrokeDrop : StrokeKeep) << x << "," << y;
            if (v == StrokeDrop || v == StrokeKeep) {
                ASSERT_EQ(s.fixed, 1) << x << "," << y;
            }
        }
    // The list holds both directions of each link. With the default lambda a weight is above zero,
    // and it cannot exceed ten times lambda, the value for equal colours.
    for (const SegmentEdge& e : edges) {
        ASSERT_EQ(e.capacity, e.twin->capacity);
        ASSERT_GT(e.capacity, 0.0f);
        ASSERT_LE(e.capacity, 10.0f * step1Params().energyLambda);
    }
}

} // namespace
