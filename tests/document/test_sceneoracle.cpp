// The reference compositor against pixels worked out by hand, so that it
// can be trusted before the scene-graph nodes are compared with it. Each
// result is also written as oracle_<case>.png into a temporary directory.

#include "SceneOracle.h"

#include "support/QtAppEnvironment.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace SceneTest;

namespace {

::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QCoreApplication>("doc_sceneoracle_test"));

QString pngPath(const std::string& name)
{
    const QString dir = QDir::temp().filePath(QStringLiteral("ilvex_sceneoracle"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("oracle_%1.png").arg(QString::fromStdString(name)));
}

int sampleAt(const PixelPlane& plane, ChannelId id, int x, int y)
{
    return int(std::lround(CombineTest::unitAt(plane, id, x, y) * 255.0));
}

// Expected RGBA at a point, 8-bit, with a tolerance of one step for the
// halves that the kernels may round either way.
struct Probe {
    int x, y;
    int r, g, b, a;
};

struct OracleCase {
    const char* name;
    DocumentData::ptr_t (*make)();
    std::vector<Probe> probes;
};

TEST(SceneOracle, CompositesEachBuiltDocumentToTheHandWorkedPixels)
{
    const std::vector<OracleCase> cases = {
        // P red at 50 % with Q (green, left) and R (blue, bottom right)
        // clipped to it, S grey along the bottom. The stack shows only inside
        // P; P's opacity applies once, to the whole stack.
        {"clipstack",
         Cases::clipStack,
         {
             {80, 64, 0, 255, 0, 128},   // Q inside P: opaque in the stack, 50 % once
             {140, 64, 255, 0, 0, 128},  // P alone: 50 %, as without the clipped layers
             {170, 140, 0, 0, 255, 128}, // R inside P
             {20, 20, 0, 0, 0, 0},       // Q outside P: clipped away
             {200, 170, 0, 0, 0, 0},     // R outside P
             {20, 180, 128, 128, 128, 255}, // S
         }},
        // Left half of the group's mask black: backdrop unchanged there.
        {"passthrough_halfmask",
         Cases::passThroughHalfMask,
         {{10, 10, 255, 255, 255, 255}, {127, 100, 255, 255, 255, 255}, {128, 100, 0, 0, 0, 255},
          {250, 190, 0, 0, 0, 255}}},
        {"isolated_half", Cases::isolatedGroupHalf, {{0, 0, 128, 128, 128, 255}, {255, 191, 128, 128, 128, 255}}},
        // Mask 50 % on x < 192 times vector mask 75 % on y < 96: 37.5 % of
        // black over white.
        {"both_masks",
         Cases::bothMasks,
         {{10, 10, 159, 159, 159, 255}, {191, 95, 159, 159, 159, 255}, {192, 10, 255, 255, 255, 255},
          {10, 96, 255, 255, 255, 255}}},
        // The pass-through group mixes by its layer mask alone (50 %), inside
        // both masks' bounds.
        {"passthrough_both_masks",
         Cases::passThroughBothMasks,
         {{10, 10, 128, 128, 128, 255}, {191, 95, 128, 128, 128, 255}, {192, 10, 255, 255, 255, 255},
          {10, 96, 255, 255, 255, 255}}},
        // Red hidden where the underlying value is below 128.
        {"blendif", Cases::blendIf, {{10, 10, 51, 51, 51, 255}, {200, 10, 255, 0, 0, 255}}},
        // A mask without content: the layer nowhere.
        {"empty_mask", Cases::emptyMask, {{0, 0, 255, 255, 255, 255}, {100, 100, 255, 255, 255, 255}}},
    };
    for (const OracleCase& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentData::ptr_t doc = c.make();
        SceneOracle oracle(*doc);
        const PixelPlane out = oracle.Render();
        ASSERT_EQ(out.size(), doc->size);
        EXPECT_TRUE(writePng(out, pngPath(c.name)));
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(testing::Message() << "at (" << p.x << ", " << p.y << ")");
            EXPECT_NEAR(sampleAt(out, ChannelId_Red, p.x, p.y), p.r, 1);
            EXPECT_NEAR(sampleAt(out, ChannelId_Green, p.x, p.y), p.g, 1);
            EXPECT_NEAR(sampleAt(out, ChannelId_Blue, p.x, p.y), p.b, 1);
            EXPECT_NEAR(sampleAt(out, ChannelId_Alpha, p.x, p.y), p.a, 1);
        }
    }
}

// Dissolve draws each pixel fully from the layer or the backdrop, about as
// often as the opacity says, and the same way on every render.
TEST(SceneOracle, DissolveIsAllOrNothingPerPixelAndRepeatable)
{
    DocumentData::ptr_t doc = Cases::dissolve();
    const PixelPlane first = SceneOracle(*doc).Render();
    const PixelPlane second = SceneOracle(*doc).Render();
    EXPECT_TRUE(writePng(first, pngPath("dissolve")));
    EXPECT_TRUE(CombineTest::samePlanes(first, second));
    int black = 0;
    int other = 0;
    for (int y = 0; y < doc->size.height; ++y)
        for (int x = 0; x < doc->size.width; ++x) {
            const int v = sampleAt(first, ChannelId_Red, x, y);
            black += v == 0;
            other += v != 0 && v != 255;
        }
    EXPECT_EQ(other, 0);
    const double share = double(black) / (doc->size.width * doc->size.height);
    EXPECT_GT(share, 0.4);
    EXPECT_LT(share, 0.6);
}

// Level 1 composites the reduced layers, not a reduction of the level-0
// composite: two layers of alternating black and white columns, the upper
// in Multiply, give a quarter (half times half) at level 1 where the reduced
// level-0 composite would give a half.
TEST(SceneOracle, LevelOneCompositesTheReducedLayers)
{
    auto columns = [](PixelPlane& plane) {
        for (int x = 0; x < plane.width(); x += 2)
            for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
                CombineTest::fillUnit(plane, id, IRect(x, 0, x + 1, plane.height()), 0.0);
    };
    DocBuilder b(Cases::kSize);
    LayerDesc bottom = fill({1, 1, 1}, 1.0, Cases::kWhole);
    bottom.paint = columns;
    b.raster(bottom);
    LayerDesc top = bottom;
    top.mode = ModeMultiply;
    b.raster(top);

    const PixelPlane level0 = SceneOracle(*b.doc, 0).Render();
    EXPECT_EQ(sampleAt(level0, ChannelId_Red, 0, 0), 0);
    EXPECT_EQ(sampleAt(level0, ChannelId_Red, 1, 0), 255);

    const PixelPlane level1 = SceneOracle(*b.doc, 1).Render();
    EXPECT_TRUE(writePng(level1, pngPath("level1_columns")));
    ASSERT_EQ(level1.size(), ISize(128, 96));
    for (const IPoint& p : {IPoint(0, 0), IPoint(64, 48), IPoint(127, 95)}) {
        EXPECT_NEAR(sampleAt(level1, ChannelId_Red, p.x, p.y), 64, 1);
        EXPECT_EQ(sampleAt(level1, ChannelId_Alpha, p.x, p.y), 255);
    }
}

// At level 1 the built cases keep their geometry: every probe of a uniform
// area shows at half the coordinates what it shows at level 0, and the
// level size is rounded up.
TEST(SceneOracle, LevelOneKeepsEachCaseAtHalfTheCoordinates)
{
    for (const Cases::Named& c : Cases::all()) {
        if (std::string(c.name) == "dissolve")
            continue; // its pattern follows the level's own blocks
        SCOPED_TRACE(c.name);
        DocumentData::ptr_t doc = c.make();
        const PixelPlane l0 = SceneOracle(*doc, 0).Render();
        const PixelPlane l1 = SceneOracle(*doc, 1).Render();
        ASSERT_EQ(l1.size(), ISize(128, 96));
        EXPECT_TRUE(writePng(l1, pngPath(std::string(c.name) + "_level1")));
        // Centres of 16 x 16 blocks, away from every edge of the cases.
        for (int y = 8; y < 96; y += 16)
            for (int x = 8; x < 128; x += 16)
                for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
                    EXPECT_NEAR(sampleAt(l1, id, x, y), sampleAt(l0, id, 2 * x, 2 * y), 1)
                        << "channel " << int(id) << " at (" << x << ", " << y << ")";
    }
}

// A layer placed partly outside the image composites only where it
// overlaps it, at its floored position.
TEST(SceneOracle, PlacesLayersAtTheirFlooredPositionsClippedToTheImage)
{
    struct Row {
        DPoint position;
        IPoint inside;  // first covered pixel
        IPoint outside; // uncovered neighbour
    };
    const Row rows[] = {
        {DPoint(10.7, 20.2), IPoint(10, 20), IPoint(9, 20)},
        {DPoint(-30.5, -5.5), IPoint(0, 0), IPoint(33, 0)},
        {DPoint(250.0, 190.0), IPoint(255, 191), IPoint(249, 191)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.position.x << ", " << row.position.y);
        DocBuilder b(Cases::kSize);
        b.raster(fill({1, 0, 0}, 1.0, IRect(0, 0, 64, 64)));
        auto* layer = const_cast<Layer*>(b.doc->FindLayer(1).get());
        layer->position = row.position;
        const PixelPlane out = SceneOracle(*b.doc).Render();
        EXPECT_EQ(sampleAt(out, ChannelId_Alpha, row.inside.x, row.inside.y), 255);
        EXPECT_EQ(sampleAt(out, ChannelId_Alpha, row.outside.x, row.outside.y), 0);
    }
}

} // namespace

namespace {

// The isolated group at 50 % in every sample type the kernels take: mid
// grey, within one step of the type.
TEST(SceneOracle, IsolatedGroupGivesMidGreyInEverySampleType)
{
    for (ChannelType type : {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float}) {
        SCOPED_TRACE(int(type));
        DocBuilder b(Cases::kSize, 0x201c, type);
        b.raster(fill({1, 1, 1}, 1.0, Cases::kWhole));
        LayerDesc g;
        g.opacity = 0.5f;
        const int group = b.group(g);
        b.raster(fill({0, 0, 0}, 1.0, Cases::kWhole), group);
        const PixelPlane out = SceneOracle(*b.doc).Render();
        ASSERT_EQ(out.channelType(ChannelId_Red), type);
        for (const IPoint& p : {IPoint(0, 0), IPoint(200, 100)}) {
            EXPECT_NEAR(CombineTest::unitAt(out, ChannelId_Red, p.x, p.y), 0.5, CombineTest::step(type));
            EXPECT_NEAR(CombineTest::unitAt(out, ChannelId_Alpha, p.x, p.y), 1.0, CombineTest::step(type));
        }
    }
}

// Hiding the base hides its whole stack; hiding one clipped layer shows the
// base beneath it; when the bottom layer is clipped too, no layer has an
// unclipped base and every one composites unclipped, once.
TEST(SceneOracle, VisibilityAndUnbasedClippingInAStack)
{
    struct Row {
        const char* what;
        int hideId; // 0: none
        bool clipBottom;
        IPoint at;
        int r, g, b, a;
    };
    const Row rows[] = {
        {"base hidden", 1, false, IPoint(80, 64), 0, 0, 0, 0},
        {"base hidden, S stays", 1, false, IPoint(20, 180), 128, 128, 128, 255},
        {"Q hidden", 2, false, IPoint(80, 64), 255, 0, 0, 128},
        {"bottom clipped: Q unclipped over P", 0, true, IPoint(80, 64), 0, 255, 0, 255},
        {"bottom clipped: no base", 0, true, IPoint(140, 100), 255, 0, 0, 128},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DocumentData::ptr_t doc = Cases::clipStack();
        if (row.hideId)
            const_cast<Layer*>(doc->FindLayer(row.hideId).get())->flags &= ~std::uint32_t(Layer::Flag_Visible);
        if (row.clipBottom)
            const_cast<Layer*>(doc->FindLayer(1).get())->flags |= Layer::Flag_Clipped;
        const PixelPlane out = SceneOracle(*doc).Render();
        EXPECT_NEAR(sampleAt(out, ChannelId_Red, row.at.x, row.at.y), row.r, 1);
        EXPECT_NEAR(sampleAt(out, ChannelId_Green, row.at.x, row.at.y), row.g, 1);
        EXPECT_NEAR(sampleAt(out, ChannelId_Blue, row.at.x, row.at.y), row.b, 1);
        EXPECT_NEAR(sampleAt(out, ChannelId_Alpha, row.at.x, row.at.y), row.a, 1);
    }
}

} // namespace
