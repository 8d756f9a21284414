// Rendering on the graph's job with a viewport: the level the zoom needs,
// the priority pass for a small visible part, zooming in, disabling while a
// render runs, and one announcement per version.

#include "SceneGraphTestSupport.h"

#include "gpu/FastViewport.h"

#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

using namespace SceneTest;

namespace {

::testing::Environment* const qtEnvironment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QCoreApplication>("doc_scenegraphrender_test"));

const ISize kBig(2048, 1536); // levels 2048, 1024 and 512 wide

DocumentData::ptr_t bigDocument()
{
    DocBuilder b(kBig);
    b.raster(fill({1, 1, 1}, 1.0, IRect(0, 0, kBig.width, kBig.height)));
    LayerDesc m = fill({1, 0, 0}, 0.8, IRect(100, 100, 1500, 1200));
    m.mode = ModeMultiply;
    b.raster(m);
    return b.doc;
}

struct Row {
    const char* name;
    double zoom;
    IRect geometry;
    int level;
    std::vector<int> tags; // deliveries of the first render
};

class AsyncRender : public ::testing::TestWithParam<Row> {};

TEST_P(AsyncRender, LevelAndPasses)
{
    const Row row = GetParam();
    GPU::FastViewport viewport;
    viewport.SetBaseSize(kBig);
    viewport.SetGeometry(row.geometry);
    viewport.ApplyZoom(DPoint(300, 300), DPoint(row.zoom, row.zoom), false);

    RecordingGraph g;
    DocumentData::ptr_t doc = bigDocument();
    g.SyncDocument(doc, 0, {}, 1);
    g.Validate(2); // lays the composite pyramid out
    // The validation that the first synchronisation posted is still queued;
    // it finds the graph valid.
    QCoreApplication::processEvents();
    g.tags.clear();
    g.AttachViewport(&viewport);
    DocumentData::ptr_t next = newVersion(*doc, childIds(*doc->root).back(), [](Layer& l) { l.position = DPoint(120, 90); });
    // The synchronisation posts the validation; the event loop runs it.
    g.SyncDocument(next, 0, {}, 1);
    ASSERT_TRUE(g.waitValidated(2));
    EXPECT_EQ(g.GetRenderLevel(), row.level);
    EXPECT_EQ(g.GetCompositePyramid().baseLevel(), row.level);
    // The passes of the render, in order, and nothing after them: the last
    // pass's delivery ends the render.
    EXPECT_EQ(g.tags, row.tags);
    EXPECT_EQ(g.validated.back(), next.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(g.validated.size(), 2u) << "one announcement per version";

    // Zooming coarser than shown does nothing; finer starts a render there.
    g.tags.clear();
    g.ViewportZoomed(row.zoom / 2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(g.tags.empty());
    if (row.level > 0) {
        g.ViewportZoomed(1.0);
        ASSERT_TRUE(g.waitValidated(3));
        EXPECT_EQ(g.GetCompositePyramid().baseLevel(), 0);
    }
    g.Validate(2);
    EXPECT_TRUE(CombineTest::samePlanes(shownPlane(g.GetCompositePyramid()), freshRender(next)));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AsyncRender,
    ::testing::Values(Row{"zoom_one_small_view_two_passes", 1.0, IRect(0, 0, 300, 200), 0, {1, 2}},
                      Row{"zoom_quarter_whole_image_one_pass", 0.25, IRect(0, 0, 600, 500), 2, {1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AsyncRenderCancel, DisablingMidRenderStopsWithoutDelivery)
{
    GPU::FastViewport viewport;
    viewport.SetBaseSize(kBig);
    viewport.SetGeometry(IRect(0, 0, 2048, 1536));
    RecordingGraph g;
    DocumentData::ptr_t doc = bigDocument();
    g.SyncDocument(doc, 0, {}, 1);
    g.Validate(2);
    g.AttachViewport(&viewport);
    DocumentData::ptr_t next = newVersion(*doc, childIds(*doc->root).back(), [](Layer& l) { l.position = DPoint(7, 3); });
    g.SyncDocument(next, 0, {}, 1);
    g.tags.clear();
    g.Validate(1);
    g.SetEnabled(false); // cancels and waits
    const size_t seen = g.validated.size();
    QCoreApplication::processEvents();
    EXPECT_EQ(g.validated.size(), seen);
    // The next validation finishes the picture.
    g.Validate(2);
    EXPECT_TRUE(CombineTest::samePlanes(shownPlane(g.GetCompositePyramid()), freshRender(next)));
}

// A viewport destroyed while still attached (its window closed first) leaves
// the graph without one: a validation then renders at once at full size.
TEST(AsyncRenderViewport, AViewportDestroyedWhileAttachedIsDropped)
{
    RecordingGraph g;
    DocumentData::ptr_t doc = bigDocument();
    g.SyncDocument(doc, 0, {}, 1);
    {
        GPU::FastViewport viewport;
        viewport.SetBaseSize(kBig);
        viewport.SetGeometry(IRect(0, 0, 300, 200));
        g.AttachViewport(&viewport);
    }
    EXPECT_EQ(g.GetViewport(), nullptr);
    g.Validate(1);
    EXPECT_TRUE(g.IsValidated());
    EXPECT_EQ(g.GetCompositePyramid().baseLevel(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(CombineTest::samePlanes(shownPlane(g.GetCompositePyramid()), freshRender(doc)));
}

} // namespace
