// The scene graph following document versions: what a synchronisation
// builds, keeps and re-renders, checked against the reference compositor.

#include "SceneGraphTestSupport.h"

#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

using namespace SceneTest;
using Ilvex::Document::Detail::cBaseNodeSG;

namespace {

::testing::Environment* const qtEnvironment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QCoreApplication>("doc_scenegraphsync_test"));

// A macro and not a function, so that a failing comparison is reported at the line of the test
// that made it. It expands to EXPECT_TRUE, so the rest of the test still runs after a mismatch.
#define EXPECT_SAME_PLANES(a, b) EXPECT_TRUE(CombineTest::samePlanes((a), (b)))

// White, then A (Multiply), B (Screen), C: three top-level layers over white.
DocumentData::ptr_t fourFlat()
{
    DocBuilder b(Cases::kSize);
    // DocBuilder stacks rasters from the bottom up, so the opaque white goes in first. Multiply
    // and Screen give different results in a different order, which is what lets the swap test see
    // a change in the stacking.
    b.raster(Cases::white());
    LayerDesc a = fill({1, 0, 0}, 1.0, IRect(0, 0, 160, 120));
    a.mode = ModeMultiply;
    b.raster(a);
    LayerDesc s = fill({0, 0, 1}, 0.7, IRect(64, 40, 256, 192));
    s.mode = ModeScreen;
    b.raster(s);
    b.raster(fill({0, 1, 0}, 0.5, IRect(100, 20, 200, 180)));
    return b.doc;
}

TEST(SceneGraphSync, EmptyDocumentStaysInStateOneWithItsChannels)
{
    RecordingGraph g;
    DocBuilder b(Cases::kSize, 0x201c);
    // The first synchronisation takes over the document's channel set even though there is no
    // layer to build. It returns 0 and not ChangedWorkingChannels, although the working channels
    // now hold the document's 0x201c.
    EXPECT_EQ(g.SyncDocument(b.doc, 0, {}, 1), 0u);
    EXPECT_EQ(g.GetState(), cSceneGraph::StateEmpty);
    EXPECT_EQ(g.GetWorkingChannels(), 0x201cu);
    EXPECT_TRUE(g.GetTopLevelNodes().empty());
}

TEST(SceneGraphSync, RemovingTheLastLayerClearsTheComposite)
{
    RecordingGraph g;
    DocumentData::ptr_t doc = fourFlat();
    g.SyncDocument(doc, 0, {}, 1);
    // The graph needs a finished picture before the layers go. That picture is why the next
    // synchronisation must end in StatePending and not in StateEmpty: the old pixels are still
    // shown until a validation clears them.
    g.Validate(2);
    // Id 0 addresses the root group, so this edit empties the whole document in a new version.
    DocumentData::ptr_t empty = newVersion(*doc, 0, [](Layer& root) { static_cast<LayerGroup&>(root).children.clear(); });
    g.SyncDocument(empty, 0, {}, 1);
    EXPECT_EQ(g.GetState(), cSceneGraph::StatePending);
    EXPECT_TRUE(g.GetTopLevelNodes().empty());
    g.Validate(2);
    EXPECT_SAME_PLANES(shownPlane(g.GetCompositePyramid()), SceneOracle(*empty).Render());
}

TEST(SceneGraphSync, SwappedTopLevelLayersRenderAsANewGraph)
{
    RecordingGraph g;
    DocumentData::ptr_t doc = fourFlat();
    g.SyncDocument(doc, 0, {}, 1);
    g.Validate(2);
    DocumentData::ptr_t swapped = newVersion(*doc, 0, [](Layer& root) {
        auto& c = static_cast<LayerGroup&>(root).children;
        std::swap(c[0], c[1]); // the two top-most layers
    });
    g.SyncDocument(swapped, 0, {}, 1);
    g.Validate(2);
    // One snapshot serves three comparisons. The fresh render proves that following the swap gives
    // the same pixels as building from nothing, the oracle proves that both are right, and the
    // last check proves that the swap was visible at all, without which a graph that ignored it
    // would pass.
    const PixelPlane got = CombineTest::snapshot(shownPlane(g.GetCompositePyramid()));
    EXPECT_SAME_PLANES(got, freshRender(swapped));
    EXPECT_SAME_PLANES(got, SceneOracle(*swapped).Render());
    EXPECT_FALSE(CombineTest::samePlanes(got, SceneOracle(*doc).Render())) << "the swap changes the picture";
}

TEST(SceneGraphSync, ForcedRebuildWithTheSameRoot)
{
    RecordingGraph g;
    DocumentData::ptr_t doc = fourFlat();
    g.SyncDocument(doc, 0, {}, 1);
    g.Validate(2);
    // Being validated here matters for the check after mode 9: StatePending can then come from the
    // forced rebuild alone. In between, the same document in mode 1 must leave the first node at
    // its old address.
    ASSERT_EQ(g.GetState(), cSceneGraph::StateValidated);
    const cBaseNodeSG* before = g.GetTopLevelNodes().front().get();
    g.SyncDocument(doc, 0, {}, 1);
    EXPECT_EQ(g.GetTopLevelNodes().front().get(), before) << "the same root keeps the tree";
    g.SyncDocument(doc, 0, {}, 9);
    EXPECT_NE(g.GetTopLevelNodes().front().get(), before) << "mode 9 rebuilds";
    EXPECT_EQ(g.GetState(), cSceneGraph::StatePending);
    g.Validate(2);
    EXPECT_SAME_PLANES(shownPlane(g.GetCompositePyramid()), SceneOracle(*doc).Render());
}

// Where the background anchor goes for the edited layer.
struct AnchorRow {
    // Becomes the suffix of the generated test name, so it must be unique among the rows and hold
    // just letters, digits and underscores.
    const char* name;
    int groupMode;     // mode of the group holding layers 3 and 4
    bool groupAtBottom; // the group is the bottom layer of the document
    int edited;        // index into {white, group, inner bottom, inner top}
    bool anchored;     // an anchor is placed
};

class AnchorPlacement : public ::testing::TestWithParam<AnchorRow> {};

TEST_P(AnchorPlacement, AnchorBelowTheEditedLayer)
{
    const AnchorRow row = GetParam();
    DocBuilder b(Cases::kSize);
    std::vector<int> ids;
    if (!row.groupAtBottom)
        ids.push_back(b.raster(Cases::white()));
    LayerDesc gd;
    gd.mode = row.groupMode;
    const int group = b.group(gd);
    ids.push_back(group);
    ids.push_back(b.raster(fill({1, 0, 0}, 0.8, IRect(0, 0, 128, 96)), group));
    LayerDesc top = fill({0, 0, 1}, 0.6, IRect(64, 48, 256, 192));
    top.mode = ModeMultiply;
    ids.push_back(b.raster(top, group));
    // Keeps the meaning of the indices when no white layer exists. For the row with the group at
    // the bottom, the ids {group, inner bottom, inner top} become {0, group, inner bottom, inner
    // top}, so index 2 still picks the inner bottom layer. Index 0 is then a placeholder and must
    // not be used as the edited layer.
    if (row.groupAtBottom)
        ids.insert(ids.begin(), 0);
    const int edited = ids[size_t(row.edited)];

    RecordingGraph g;
    g.SyncDocument(b.doc, 0, {edited}, 1);
    EXPECT_EQ(g.GetEditedLayerId(), edited);
    // The anchor's layer id follows the edited layer even when no anchor node is placed, so code
    // that needs the node must test GetAnchorNode and not this id.
    EXPECT_EQ(g.GetAnchorLayerId(), edited);
    ASSERT_EQ(g.GetAnchorNode() != nullptr, row.anchored);
    if (row.anchored) {
        // The anchor carries the edited id with one high bit set, which keeps it apart from the
        // node of the layer itself: edited layer 2 gives 0x40000002.
        EXPECT_EQ(g.GetAnchorNode()->layerId, edited | 0x40000000);
    }
    // The anchor changes nothing in the picture.
    g.Validate(2);
    EXPECT_SAME_PLANES(shownPlane(g.GetCompositePyramid()), SceneOracle(*b.doc).Render());
}

// An anchor appears where something lies beneath the edited layer that it blends with. The bottom
// layer of a pass-through group sees the white below the group and gets one; in an isolated group,
// or when the group is itself at the bottom, there is nothing beneath and no anchor.
INSTANTIATE_TEST_SUITE_P(Rows, AnchorPlacement,
                         ::testing::Values(AnchorRow{"top_level_above_white", ModeNormal, false, 1, true},
                                           AnchorRow{"pass_through_bottom", ModePassThrough, false, 2, true},
                                           AnchorRow{"isolated_bottom", ModeNormal, false, 2, false},
                                           AnchorRow{"pass_through_group_at_bottom", ModePassThrough, true, 2, false},
                                           AnchorRow{"inside_group_above_first", ModeNormal, false, 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SceneGraphSync, TwoSelectedLayersLeaveNoEditedLayerAndNoAnchor)
{
    RecordingGraph g;
    DocumentData::ptr_t doc = fourFlat();
    const std::vector<int> ids = childIds(*doc->root);
    g.SyncDocument(doc, 0, {ids[2]}, 1);
    // Proves that a single selection placed an anchor, so its absence further down is the work of
    // the second synchronisation.
    ASSERT_NE(g.GetAnchorNode(), nullptr);
    // The new version gets its own combiner before the opacity changes, so the change cannot reach
    // the combiner that the old version holds.
    DocumentData::ptr_t next = newVersion(*doc, ids[1], [](Layer& l) {
        l.combiner = Scriptable::ptr<LayerCombiner>(static_cast<LayerCombiner*>(l.combiner->Clone()));
        l.combiner->SetOpacity(0.5f);
    });
    g.SyncDocument(next, 0, {ids[1], ids[2]}, 1);
    EXPECT_EQ(g.GetEditedLayerId(), 0);
    EXPECT_EQ(g.GetAnchorNode(), nullptr);
    // GetAnchorNode returning null is not enough: a node left behind in the tree would still take
    // part in rendering, so the top-level list is searched too.
    for (const auto& node : g.GetTopLevelNodes())
        EXPECT_NE(node->kind, int(cBaseNodeSG::Kind_Anchor));
}

TEST(SceneGraphSync, ChannelSetChangeResetsTheWorkingChannels)
{
    RecordingGraph g;
    DocumentData::ptr_t doc = fourFlat();
    g.SyncDocument(doc, 0, {}, 1);
    // Narrows the working channels to a set that fits the first document. The gray document has
    // other channels, so this choice must give way to its full set, 0x2002, and the return value
    // must tell the caller so.
    EXPECT_TRUE(g.SetWorkingChannels(0x4));
    DocBuilder gray(Cases::kSize, 0x2002);
    gray.raster(fill({0.5}, 1.0, Cases::kWhole));
    EXPECT_EQ(g.SyncDocument(gray.doc, 0, {}, 1), cSceneGraph::ChangedWorkingChannels);
    EXPECT_EQ(g.GetWorkingChannels(), 0x2002u);
}

TEST(SceneGraphSync, InvalidatingALayerRedrawsItsChange)
{
    RecordingGraph g;
    DocumentData::ptr_t doc = fourFlat();
    const int top = childIds(*doc->root).back();
    g.SyncDocument(doc, 0, {top}, 1);
    g.Validate(2);
    // The workspace's in-place path: the layer is changed, then reported.
    DocumentData::ptr_t next = newVersion(*doc, top, [](Layer& l) {
        auto& raster = static_cast<RasterLayer&>(l);
        // The pixels are copied before red is filled in. Writing into the existing plane would
        // change the old version as well, and the two versions would no longer differ.
        PixelPlane::ptr_t plane(new PixelPlane(*raster.GetPixels()));
        CombineTest::fillUnit(*plane, ChannelId_Red, 1.0);
        raster.SetPixels(plane);
    });
    g.SyncDocument(next, 0, {top}, 1);
    g.Validate(2);
    EXPECT_SAME_PLANES(shownPlane(g.GetCompositePyramid()), SceneOracle(*next).Render());
}

} // namespace
