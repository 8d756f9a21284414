// The first step's preparation: the tile jobs against the whole-image
// routines on sizes that straddle tile borders, and the four stages over a
// workspace's source layer against the plain-array pipeline run on the same
// blurred plane; a missing source layer, cancel at any point of the work,
// and the progress the stages publish.

#include "filter/mask/DataUtils.h"
#include "filter/mask/Denoise.h"
#include "filter/mask/Segmentation.h"
#include "filter/mask/Step1.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/JobsPool.h"
#include "datastorage/base/jobs/JobsPoolImpl.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"
#include "document/workspace/WorkSpace.h"

#include "support/QtAppEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <random>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::VelistromStep1;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;

const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QApplication>("filter_step1preprocess_test"));

constexpr ChannelId kColours[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
constexpr std::uint32_t kRGB = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);

// Random samples, or a smooth picture with mild noise and flat bands (which
// leaves uniform tiles on wide images): what segmentation meets in photos.
PixelPlane picture(int w, int h, unsigned seed, bool smooth)
{
    PixelPlane p(kRGB, DataStorage::ChannelType_UInt8, ISize(w, h));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> any(0, 255), jitter(-5, 5);
    std::vector<std::uint8_t> buf(std::size_t(w) * std::size_t(h));
    for (int c = 0; c < 3; ++c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int v = any(rng);
                if (smooth) {
                    v = x >= 64 && x < 128 ? 40 * c
                                           : int(127.5 + 100.0 * std::sin(0.07 * x + c) * std::cos(0.05 * y))
                                                 + jitter(rng);
                }
                buf[std::size_t(y) * std::size_t(w) + std::size_t(x)] = std::uint8_t(std::clamp(v, 0, 255));
            }
        DataStorage::setData(*p.channelForWrite(kColours[c]), p.rect(), buf.data(), unsigned(w));
    }
    return p;
}

struct Planes
{
    std::vector<std::uint8_t> data[3];
    const std::uint8_t* ptr[3];
};

Planes planesOf(const PixelPlane& p)
{
    Planes out;
    for (int c = 0; c < 3; ++c) {
        out.data[c].resize(std::size_t(p.width()) * std::size_t(p.height()));
        DataStorage::getData(*p.channel(kColours[c]), p.rect(), out.data[c].data(), unsigned(p.width()));
        out.ptr[c] = out.data[c].data();
    }
    return out;
}

// Records the largest published value and sets the cancel flag once
// cancelAt steps were counted (never with a negative cancelAt).
class WatchedProgress : public ProgressData
{
public:
    explicit WatchedProgress(int cancelAt = -1) : cancelAt_(cancelAt) {}
    void step() override { step(1); }
    void step(int n) override
    {
        // Tile jobs on the pool step from several threads.
        const std::lock_guard<std::mutex> lock(stepping_);
        ProgressData::step(n);
        steps += n;
        highest = std::max(highest, value.load());
        if (cancelAt_ >= 0 && steps >= cancelAt_)
            cancel = true;
    }
    int steps = 0;
    double highest = 0.0;

private:
    int cancelAt_;
    std::mutex stepping_;
};

struct SizeCase
{
    int w, h;
};

const SizeCase kTileSizes[] = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {130, 70}, {1, 130}, {130, 1}, {200, 3}};

TEST(Step1TileJobs, GradientEqualsWholeImageGradient)
{
    unsigned seed = 1;
    for (const SizeCase& s : kTileSizes)
        for (bool smooth : {false, true}) {
            const PixelPlane plane = picture(s.w, s.h, seed++, smooth);
            const Planes planes = planesOf(plane);
            GradientMatrix want;
            computeGradient(planes.ptr, s.w, s.w, s.h, want);

            GradientMatrix got(s.w, s.h, -1);
            ProgressData progress;
            ASSERT_TRUE(Step1::TileGradient(plane.rect(), plane, got, &progress));
            const int tiles = ((s.w + 63) / 64) * ((s.h + 63) / 64);
            EXPECT_EQ(progress.done.load(), tiles);
            for (int y = 0; y < s.h; ++y)
                for (int x = 0; x < s.w; ++x)
                    ASSERT_EQ(got.at(x, y), want.at(x, y))
                        << s.w << "x" << s.h << (smooth ? " smooth" : " noise") << " at " << x << "," << y;
        }
}

TEST(Step1TileJobs, GradientOfAPartReadsOutsideIt)
{
    // A rect that starts and ends inside tiles: its border pixels still take
    // their neighbours from outside the rect; nothing outside is written.
    const PixelPlane plane = picture(150, 140, 99, false);
    const Planes planes = planesOf(plane);
    GradientMatrix want;
    computeGradient(planes.ptr, 150, 150, 140, want);
    const IRect part(30, 60, 129, 131);
    GradientMatrix got(150, 140, -1);
    ASSERT_TRUE(Step1::TileGradient(part, plane, got, nullptr));
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 150; ++x)
            ASSERT_EQ(got.at(x, y), part.contains(IPoint(x, y)) ? want.at(x, y) : -1) << x << "," << y;
}

// On one thread the tiles run in order: the first tile is done, the second
// of the row untouched. On the pool every chunk ends after the tile it is
// on: each tile is done whole or not at all, with one step per tile done,
// and no more tiles are done than there are chunks.
TEST(Step1TileJobs, CancelStopsAfterTheTile)
{
    {
        const PixelPlane plane = picture(130, 70, 5, false);
        GradientMatrix got(130, 70, -1);
        WatchedProgress progress(1);
        const int previous = MT::Testing::setReportedHardwareThreads(1);
        EXPECT_FALSE(Step1::TileGradient(plane.rect(), plane, got, &progress));
        MT::Testing::setReportedHardwareThreads(unsigned(previous));
        EXPECT_EQ(progress.steps, 1);
        EXPECT_NE(got.at(63, 63), -1);
        EXPECT_EQ(got.at(64, 0), -1);
    }
    const int columns = 8, rows = 6;
    const PixelPlane plane = picture(64 * columns - 5, 64 * rows - 9, 6, false);
    GradientMatrix got(plane.width(), plane.height(), -1);
    WatchedProgress progress(1);
    EXPECT_FALSE(Step1::TileGradient(plane.rect(), plane, got, &progress));
    int done = 0;
    for (int ty = 0; ty < rows; ++ty)
        for (int tx = 0; tx < columns; ++tx) {
            const IRect tile = IRect(64 * tx, 64 * ty, 64 * tx + 64, 64 * ty + 64).clippedTo(plane.width(), plane.height());
            const bool first = got.at(tile.left, tile.top) != -1;
            done += first ? 1 : 0;
            for (int y = tile.top; y < tile.bottom; ++y)
                for (int x = tile.left; x < tile.right; ++x)
                    ASSERT_EQ(got.at(x, y) != -1, first) << "tile " << tx << "," << ty << " at " << x << "," << y;
        }
    EXPECT_EQ(done, progress.steps);
    EXPECT_GE(done, 1);
    EXPECT_LE(done, int(std::min(unsigned(columns * rows), MT::hardwareThreads())));
}

TEST(Step1TileJobs, ColourSumsEqualWholeImageSums)
{
    unsigned seed = 50;
    for (const SizeCase& s : kTileSizes) {
        const PixelPlane plane = picture(s.w, s.h, seed++, true);
        const Planes planes = planesOf(plane);
        GradientMatrix g;
        computeGradient(planes.ptr, s.w, s.w, s.h, g);
        truncateGradient(g, nullptr);
        SegmentList want, got;
        SegmentMap wantMap, gotMap;
        ASSERT_TRUE(tobogganSegments(g, want, wantMap, nullptr));
        ASSERT_TRUE(tobogganSegments(g, got, gotMap, nullptr));
        sumSegmentColors(planes.ptr, s.w, wantMap);
        ASSERT_TRUE(Step1::TileSumSegmentColors(plane.rect(), plane, gotMap, nullptr));
        ASSERT_EQ(want.size(), got.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].pixelCount, want[i].pixelCount) << s.w << "x" << s.h << " segment " << i;
            EXPECT_EQ(got[i].sumRed, want[i].sumRed);
            EXPECT_EQ(got[i].sumGreen, want[i].sumGreen);
            EXPECT_EQ(got[i].sumBlue, want[i].sumBlue);
        }
    }
}

// A workspace whose document holds the source layer (id 7) with the pixels.
class Preparation : public ::testing::Test
{
protected:
    void open(const PixelPlane& pixels)
    {
        Document::DocumentData::ptr_t doc(new Document::DocumentData);
        doc->size = pixels.size();
        doc->channelType = DataStorage::ChannelType_UInt8;
        doc->metadata = Document::MetaData::ptr_t(new Document::MetaData);
        Document::Scriptable::ptr<Document::RasterLayer> layer(new Document::RasterLayer);
        layer->id = 7;
        layer->name = QStringLiteral("Source");
        layer->SetPixels(new PixelPlane(pixels));
        doc->root->children.push_back(Document::Layer::ptr_t(layer.get()));
        Document::DocumentList list;
        list.items.push_back({doc, QString()});
        ws.Open(list, QString(), false);
        data.sourceLayerId = 7;
    }

    void TearDown() override { Step1::Destroy(); }

    // Preprocess inside a run whose progress record is progress; the
    // messages the run showed are collected.
    bool run(ProgressData& progress)
    {
        Step1::Create(data);
        Step1::RunningScope scope(&progress,
                                  [this](const QString& text, const QString&) { messages.push_back(text); });
        return Step1::Preprocess(*Step1::Instance(), data);
    }

    Document::WorkSpace ws{QThread::NormalPriority, false};
    DataUtils data{&ws};
    std::vector<QString> messages;
};

// Segment index of every pixel in list order.
std::vector<std::int64_t> indexMap(const SegmentList& segments, const SegmentMap& map)
{
    std::map<const SegmentNode*, std::int64_t> index;
    for (const SegmentNode& s : segments)
        index.emplace(&s, std::int64_t(index.size()));
    std::vector<std::int64_t> out;
    for (std::int64_t i = 0; i < map.width() * map.height(); ++i) {
        const auto it = index.find(map.data()[i]);
        out.push_back(it == index.end() ? -1 : it->second);
    }
    return out;
}

TEST_F(Preparation, MatchesThePlainPipelineOnTheBlurredPlane)
{
    const PixelPlane source = picture(150, 90, 11, true);
    open(source);
    ProgressData progress;
    ASSERT_TRUE(run(progress));
    Step1::Impl& impl = *Step1::Instance();
    EXPECT_EQ(impl.flags, Step1::Preprocessed);
    EXPECT_TRUE(messages.empty());

    // The working plane is the source blurred once.
    PixelPlane blurred(source);
    ASSERT_TRUE(denoisePlane(blurred, nullptr));
    ASSERT_TRUE(impl.plane);
    ASSERT_EQ(impl.plane->size(), source.size());
    EXPECT_EQ(impl.plane->channelMask(), kRGB);
    const Planes want = planesOf(blurred), got = planesOf(*impl.plane);
    for (int c = 0; c < 3; ++c)
        ASSERT_EQ(got.data[c], want.data[c]) << "channel " << c;

    GradientMatrix g;
    computeGradient(want.ptr, 150, 150, 90, g);
    truncateGradient(g, nullptr);
    SegmentList segments;
    SegmentMap map;
    SegmentEdgeList edges;
    ASSERT_TRUE(tobogganSegments(g, segments, map, nullptr));
    sumSegmentColors(want.ptr, 150, map);
    averageSegmentColors(segments);
    ASSERT_TRUE(gatherSegmentEdges(edges, map, nullptr));

    ASSERT_GT(segments.size(), 10u);
    EXPECT_EQ(impl.segments.size(), segments.size());
    EXPECT_EQ(impl.edges.size(), edges.size());
    EXPECT_EQ(indexMap(impl.segments, impl.segmentMap), indexMap(segments, map));
    for (std::size_t i = 0; i < segments.size(); ++i)
        ASSERT_EQ(impl.segments[i].color, segments[i].color) << i;

    // A second preparation replaces everything and gives the same graph.
    ASSERT_TRUE(run(progress));
    EXPECT_EQ(Step1::Instance()->segments.size(), segments.size());
    EXPECT_EQ(Step1::Instance()->edges.size(), edges.size());
}

TEST_F(Preparation, UniformImageIsOneSegmentWithoutEdges)
{
    PixelPlane flat(kRGB, DataStorage::ChannelType_UInt8, ISize(100, 70));
    const std::uint8_t grey[3] = {90, 120, 150};
    flat.fillRect(flat.rect(), grey, flat.pixelFormat());
    open(flat);
    ProgressData progress;
    ASSERT_TRUE(run(progress));
    const Step1::Impl& impl = *Step1::Instance();
    ASSERT_EQ(impl.segments.size(), 1u);
    EXPECT_TRUE(impl.edges.empty());
    EXPECT_EQ(impl.segments[0].pixelCount, 7000);
    EXPECT_EQ(impl.segments[0].color, 0xFF5A7896u);
}

TEST_F(Preparation, WithoutSourceLayerNothingIsPrepared)
{
    open(picture(20, 20, 3, true));
    for (int missing : {0, 8}) {
        data.sourceLayerId = missing;
        ProgressData progress;
        EXPECT_FALSE(run(progress)) << missing;
        EXPECT_EQ(Step1::Instance()->flags, 0);
        EXPECT_TRUE(messages.empty());
    }
    // No document at all.
    Document::WorkSpace empty{QThread::NormalPriority, false};
    DataUtils none(&empty);
    Step1::Destroy();
    Step1::Create(none);
    EXPECT_FALSE(Step1::Preprocess(*Step1::Instance(), none));
}

TEST_F(Preparation, CancelAnywhereLeavesTheFlagClear)
{
    open(picture(130, 70, 21, true));
    // Count the steps of a whole preparation, then cancel after a step of
    // each stage (on entry, in the blur, the gradient, the walk, the edges).
    WatchedProgress whole;
    ASSERT_TRUE(run(whole));
    ASSERT_GT(whole.steps, 20);
    for (int at : {0, 1, whole.steps / 4, whole.steps / 2, whole.steps - 1}) {
        // A preprocessed object first, so the flag has something to lose.
        ProgressData plain;
        ASSERT_TRUE(run(plain));
        WatchedProgress progress(at);
        if (at == 0)
            progress.cancel = true;
        EXPECT_FALSE(run(progress)) << "cancel after step " << at;
        EXPECT_EQ(Step1::Instance()->flags & Step1::Preprocessed, 0) << at;
        EXPECT_TRUE(messages.empty()) << "a cancel is no message";
    }
}

TEST_F(Preparation, ProgressReachesTheEndOfItsShare)
{
    open(picture(150, 90, 4, true));
    // The preparation inside the share a run gives it.
    WatchedProgress progress;
    progress.setStepWeight(Step1::kPrepareWeight);
    ASSERT_TRUE(run(progress));
    EXPECT_NEAR(progress.highest, Step1::kPrepareWeight, 1e-3);
    EXPECT_LE(progress.highest, Step1::kPrepareWeight + 1e-9);
    EXPECT_EQ(progress.stageDepth(), 0);
}

} // namespace
