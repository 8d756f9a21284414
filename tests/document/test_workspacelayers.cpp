// Layer insertion and removal on a workspace without an image window: the
// naming rules, clipping on insertion and removal, moved copies, the next
// selection, the layer-mask edit target and copied effects.

#include "document/workspace/WorkSpace.h"

#include "CombineTestSupport.h"
#include "LayerEffectTestSupport.h"

#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"
#include "document/model/LayerNames.h"
#include "document/objects/DocPath.h"
#include "document/scene/SceneGraph.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/DataPyramid.h"

#include "support/QtAppEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cmath>

using namespace Ilvex;
using namespace Ilvex::Document;

namespace {

const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QApplication>("doc_workspacelayers_test"));

// One layer of a test tree; children make it a group.
struct LayerDraft {
    int id;
    QString name;
    bool clipped = false;
    std::vector<LayerDraft> children = {};
    bool group = false;
};

Layer::ptr_t Make(const LayerDraft& s)
{
    Layer::ptr_t layer;
    if (s.group || !s.children.empty()) {
        auto* g = new LayerGroup;
        for (const LayerDraft& c : s.children)
            g->children.push_back(Make(c));
        layer = Layer::ptr_t(g);
    } else {
        auto* r = new RasterLayer;
        auto* plane = new DataStorage::PixelPlane(0x201c, DataStorage::ChannelType_UInt8, ISize(16, 16));
        const std::uint8_t opaque = 255;
        DataStorage::fillRect(*plane->channelForWrite(ChannelId_Alpha), IRect(0, 0, 16, 16), &opaque);
        r->SetPixels(plane);
        layer = Layer::ptr_t(r);
    }
    layer->id = s.id;
    layer->name = s.name;
    layer->blendChannels = 0x201c;
    if (s.clipped)
        layer->flags |= Layer::Flag_Clipped;
    return layer;
}

// Top layer first.
DocumentData::ptr_t Doc(const std::vector<LayerDraft>& top, std::vector<int> selected = {})
{
    DocumentData::ptr_t doc(new DocumentData);
    doc->size = ISize(32, 32);
    doc->channelType = DataStorage::ChannelType_UInt8;
    for (const LayerDraft& s : top)
        doc->root->children.push_back(Make(s));
    doc->editState.selectedLayers = std::move(selected);
    return doc;
}

DocumentList ListOf(const DocumentData::ptr_t& doc)
{
    DocumentList list;
    list.items.push_back({doc, QString()});
    return list;
}

// Ids of a group's children with a '*' for clipped ones, top first.
std::string Children(const LayerGroup& g)
{
    std::string s;
    for (const Layer::ptr_t& c : g.children)
        s += std::to_string(c->id) + (c->IsClipped() ? "* " : " ");
    return s;
}

struct LayersTest : ::testing::Test {
    WorkSpace ws{QThread::NormalPriority, false};
    std::vector<std::uint32_t> changes;

    void Open(const DocumentData::ptr_t& doc)
    {
        ws.Open(ListOf(doc), QString(), true);
        QObject::connect(&ws, &WorkSpace::WorkSpaceChanges, [this](int c) { changes.push_back(std::uint32_t(c)); });
    }
    template <class F>
    void Edit(F f)
    {
        ws.BeginTransaction(QStringLiteral("Edit"), QString(), 5);
        f();
        ws.CommitTransaction();
    }
    std::string Top() const { return Children(*ws.GetDocument()->root); }
};

TEST_F(LayersTest, NewLayerNameCountsOnlyItsKind)
{
    Open(Doc({{1, "Layer 3"}, {2, "Layer 10 copy"}, {3, "Background"}, {4, "Group 50", false, {}, true},
              {5, "Layer x"}}));
    EXPECT_EQ(ws.NewLayerName(1), "Layer 11");
    EXPECT_EQ(ws.NewLayerName(0), "Group 51");
    Open(Doc({{1, "Background"}}));
    EXPECT_EQ(ws.NewLayerName(1), "Layer 1");

    int layers = 0, groups = 0;
    Open(Doc({{1, "Layer 3"}, {4, "Group 7", false, {}, true}}));
    ws.MaxLayerNameIds(layers, groups);
    EXPECT_EQ(layers, 3);
    EXPECT_EQ(groups, 7);
    EXPECT_EQ(WorkSpace::NextLayerName(1, layers, groups), "Layer 4");
    EXPECT_EQ(WorkSpace::NextLayerName(5, layers, groups), "Layer 5");
    EXPECT_EQ(WorkSpace::NextLayerName(0, layers, groups), "Group 8");
}

TEST_F(LayersTest, DuplicateLayerNameTable)
{
    struct Case {
        std::vector<QString> names;
        QString name;
        QString expected;
    };
    const Case cases[] = {
        {{"Sky"}, "Sky", "Sky copy"},
        {{"Sky", "Sky copy"}, "Sky", "Sky copy 2"},
        {{"Sky", "Sky copy", "Sky copy 3"}, "Sky", "Sky copy 4"},
        {{"Sky copy 5"}, "Sky copy 5", "Sky copy 6"},
        // The suffix directly followed by a letter carries no copy number.
        {{"Sky", "Sky copyX"}, "Sky", "Sky copy"},
        {{"Sky copyX"}, "Sky copyX", "Sky copyX copy"},
        // A copy of another base does not count.
        {{"Sea", "Sea copy 9"}, "Sky", "Sky copy"},
        // Copies inside groups count.
        {{"Sky"}, "Sky", "Sky copy"},
    };
    for (const Case& c : cases) {
        std::vector<LayerDraft> top;
        int id = 1;
        for (const QString& n : c.names)
            top.push_back({id++, n});
        Open(Doc(top));
        EXPECT_EQ(ws.DuplicateLayerName(c.name), c.expected) << c.name.toStdString();
    }
    Open(Doc({{1, "Sky"}, {2, "G", false, {{3, "Sky copy 7"}}}}));
    EXPECT_EQ(ws.DuplicateLayerName("Sky"), "Sky copy 8");
}

TEST_F(LayersTest, AddLayerClippingFollowsTheLayerAbove)
{
    struct Case {
        int anchor;
        int where;
        bool arrivesClipped;
        std::string expected;
    };
    // 1 is clipped to 2; 3 stands alone below.
    const Case cases[] = {
        {2, 1, false, "1* 9* 2 3 "}, // directly below a clipped child: joins the run
        {0, 1, false, "9 1* 2 3 "},  // at the start: stays unclipped
        {2, 2, false, "1* 2 9 3 "},  // below the base: unclipped
        {3, 1, true, "1* 2 9 3 "},   // arriving clipped: cleared
    };
    for (const Case& c : cases) {
        Open(Doc({{1, "A", true}, {2, "B"}, {3, "C"}}));
        Layer::ptr_t layer = Make({9, "New", c.arrivesClipped});
        int id = 0;
        changes.clear();
        Edit([&] { id = ws.AddLayer(layer, true, 0, c.anchor, c.where); });
        EXPECT_EQ(id, 9);
        EXPECT_EQ(Top(), c.expected) << c.anchor << ' ' << c.where;
        EXPECT_EQ(ws.GetEditState().selectedLayers, std::vector<int>{9});
        ASSERT_FALSE(changes.empty());
    }
    // A parent that is not a group adds nothing.
    Open(Doc({{1, "A"}}));
    Layer::ptr_t layer = Make({0, "New"});
    int id = -1;
    Edit([&] { id = ws.AddLayer(layer, false, 1, 0, 1); });
    EXPECT_EQ(id, 0);
    EXPECT_EQ(Top(), "1 ");
}

TEST_F(LayersTest, InsertLayersMovesOnlyBeyondTheTolerance)
{
    struct Case {
        DPoint offset;
        double expectedX;
    };
    for (const Case c : {Case{{0.0, 0.0}, 4.0}, Case{{0.0000005, 0.0}, 4.0}, Case{{3.0, 0.0}, 7.0}}) {
        DocumentData::ptr_t doc = Doc({{1, "Sky"}, {2, "Ground"}}, {2});
        doc->root->children[0]->position = DPoint(4.0, 2.0);
        Open(doc);
        EditState record;
        record.selectedLayers = {1};
        std::vector<WorkSpace::CopyRecord> out;
        Edit([&] { ws.InsertLayers(ws.GetDocument(), record, c.offset, out); });
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].sourceId, 1);
        EXPECT_EQ(out[0].newId, 3);
        EXPECT_EQ(out[0].layerType, 1);
        EXPECT_EQ(Top(), "1 3 2 ") << "the copy lands above the selected layer";
        const Layer* copy = ws.GetDocument()->FindLayer(3).get();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->name, "Sky copy");
        // The storage is re-placed on the tile grid; the content keeps its
        // document position.
        Layer* l = const_cast<Layer*>(copy);
        EXPECT_DOUBLE_EQ(l->position.x + l->GetBounds().left, c.expectedX) << c.offset.x;
        EXPECT_DOUBLE_EQ(l->position.y + l->GetBounds().top, 2.0);
        EXPECT_EQ(ws.GetEditState().selectedLayers, std::vector<int>{3});
    }
}

TEST_F(LayersTest, InsertLayersKeepsClippingOnlyWithItsBaseAndCopiesGroups)
{
    // From another document: new names, a clipped copy without its base is
    // freed, a copied group's children get ids and records too.
    DocumentData::ptr_t source = Doc({{1, "A", true}, {2, "B"}, {3, "C", true}, {4, "D"},
                                      {5, "G", false, {{6, "E"}}}});
    Open(Doc({{1, "Layer 4"}}, {1}));
    EditState record;
    record.selectedLayers = {3, 4, 1, 5};
    std::vector<WorkSpace::CopyRecord> out;
    Edit([&] { ws.InsertLayers(source, record, DPoint(0, 0), out); });
    // 1 (clipped, base 2 not listed) is freed; 3 keeps resting on 4.
    std::vector<std::pair<int, int>> pairs;
    for (const auto& r : out)
        pairs.push_back({r.sourceId, r.newId});
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{5, 2}, {6, 3}, {1, 4}, {4, 5}, {3, 6}}));
    EXPECT_EQ(Top(), "6* 5 4 2 1 ");
    const DocumentData& d = *ws.GetDocument();
    EXPECT_EQ(d.FindLayer(2)->name, "Group 1");
    EXPECT_EQ(d.FindLayer(3)->name, "Layer 5");
    EXPECT_EQ(d.FindLayer(4)->name, "Layer 6");
    EXPECT_EQ(ws.GetEditState().selectedLayers, (std::vector<int>{6, 5, 4, 2}));
}

TEST_F(LayersTest, RemovingABaseFreesItsClippedLayersRemovingAClippedOneLeavesTheBase)
{
    struct Case {
        int removed;
        bool asList;
        std::string expected;
    };
    const Case cases[] = {
        {2, false, "1 3 "}, {2, true, "1 3 "}, {1, false, "2 3 "}, {1, true, "2 3 "},
    };
    for (const Case& c : cases) {
        Open(Doc({{1, "A", true}, {2, "B"}, {3, "C"}}, {c.removed}));
        Edit([&] {
            if (c.asList) {
                EditState r;
                r.selectedLayers = {c.removed};
                ws.RemoveLayers(r);
            } else {
                ws.RemoveLayer(c.removed);
            }
        });
        EXPECT_EQ(Top(), c.expected) << c.removed << (c.asList ? " list" : "");
        // The next selection is the child below the removed one.
        EXPECT_EQ(ws.GetEditState().selectedLayers, std::vector<int>{c.removed + 1});
    }
    // Several listed: a base and one clipped layer of two; the other stays
    // and is freed. The selection goes to the first unlisted child after.
    Open(Doc({{1, "A", true}, {2, "A2", true}, {3, "B"}, {4, "C"}}));
    EditState r;
    r.selectedLayers = {2, 3};
    Edit([&] { ws.RemoveLayers(r); });
    EXPECT_EQ(Top(), "1 4 ");
    EXPECT_EQ(ws.GetEditState().selectedLayers, std::vector<int>{4});
}

TEST_F(LayersTest, RemovingTheOnlyChildLeavesNoSelection)
{
    for (bool asList : {false, true}) {
        Open(Doc({{1, "A"}}, {1}));
        Edit([&] {
            EditState r;
            r.selectedLayers = {1};
            asList ? ws.RemoveLayers(r) : ws.RemoveLayer(1);
        });
        EXPECT_EQ(Top(), "");
        EXPECT_TRUE(ws.GetEditState().selectedLayers.empty());
    }
    // Inside a group: the group becomes selected.
    Open(Doc({{5, "G", false, {{1, "A"}}}}, {1}));
    Edit([&] { ws.RemoveLayer(1); });
    EXPECT_EQ(ws.GetEditState().selectedLayers, std::vector<int>{5});
}

TEST_F(LayersTest, SetLayerMaskSetsTheEditTargetAndWorkingChannels)
{
    Open(Doc({{1, "A"}}, {1}));
    Layer::ChannelPtr mask(new DataStorage::DataChannel(ISize(8, 8), DataStorage::ChannelType_UInt8));
    Edit([&] { ws.SetLayerMask(1, mask, DPoint(2.5, 3.0), true); });
    const Layer* l = ws.GetDocument()->FindLayer(1).get();
    EXPECT_TRUE(l->HasMask());
    EXPECT_TRUE(l->blendChannels & Layer::Blend_Mask);
    EXPECT_DOUBLE_EQ(l->maskOffset.x - std::floor(l->maskOffset.x), 0.5) << "the fraction of the offset stays";
    EXPECT_EQ(ws.GetEditState().editTarget, 1);
    EXPECT_EQ(ws.GetWorkingChannels(), 0x4000u);

    // Removing it while the mask alone is worked on: back to the document's
    // channels.
    Edit([&] { ws.SetLayerMask(1, Layer::ChannelPtr(), DPoint(0, 0), false); });
    l = ws.GetDocument()->FindLayer(1).get();
    EXPECT_FALSE(l->HasMask());
    EXPECT_FALSE(l->blendChannels & Layer::Blend_Mask);
    EXPECT_EQ(ws.GetEditState().editTarget, 0);
    EXPECT_EQ(ws.GetWorkingChannels(), ws.GetDocument()->channelSet & 0x3fffe);

    // A layer that is not the single selected one keeps the edit target.
    Open(Doc({{1, "A"}, {2, "B"}}, {1, 2}));
    Edit([&] { ws.SetLayerMask(2, mask, DPoint(0, 0), true); });
    EXPECT_EQ(ws.GetEditState().editTarget, 0);
    EXPECT_TRUE(ws.GetDocument()->FindLayer(2)->HasMask());
}

TEST_F(LayersTest, CopyLayerEffectsReplacesSameTypesAndKeepsTheInsertionPoint)
{
    using Testing::MakeEffect;
    struct Case {
        int copiedType;
        int w;
        std::vector<int> expected; // target's types afterwards; 9 marks the copy
        int copyAt;
    };
    // The target holds types 0, 1, 2. The copied effect (type copiedType)
    // replaces the one of its type; w moves only for a removal in front.
    const Case cases[] = {
        {2, 1, {0, 2, 1}, 1},  // removed behind w: w stays
        {0, 2, {1, 0, 2}, 1},  // removed in front of w: w lowered
        {1, 0, {1, 0, 2}, 0},  // w 0 stays a front insertion
        {5, -1, {0, 1, 2, 5}, 3}, // negative w appends
    };
    for (const Case& c : cases) {
        DocumentData::ptr_t doc = Doc({{1, "Src"}, {2, "Dst"}}, {2});
        doc->root->children[0]->effects.push_back(MakeEffect(c.copiedType));
        for (int t : {0, 1, 2})
            doc->root->children[1]->effects.push_back(MakeEffect(t));
        Open(doc);
        const LayerEffect* copied = doc->root->children[0]->effects[0].get();
        EditState r;
        r.selectedLayers = {1};
        Edit([&] { ws.CopyLayerEffects(ws.GetDocument(), r, 2, c.w); });
        const Layer* t = ws.GetDocument()->FindLayer(2).get();
        std::vector<int> types;
        for (const auto& e : t->effects)
            types.push_back(e->GetType());
        EXPECT_EQ(types, c.expected) << "w " << c.w;
        ASSERT_LT(size_t(c.copyAt), t->effects.size());
        EXPECT_EQ(t->effects[size_t(c.copyAt)].get(), copied) << "w " << c.w;
        EXPECT_EQ(ws.GetEditState().selectedLayers, std::vector<int>{2});
        EXPECT_TRUE(ws.GetEditState().selectedEffects.empty());
    }
    // Adjustment layers and a layer onto itself: nothing.
    DocumentData::ptr_t doc = Doc({{1, "Src"}}, {1});
    doc->root->children[0]->effects.push_back(MakeEffect(1));
    Open(doc);
    const DocumentData* before = ws.GetDocument().get();
    EditState r;
    r.selectedLayers = {1};
    Edit([&] { ws.CopyLayerEffects(ws.GetDocument(), r, 1, 0); });
    EXPECT_EQ(ws.GetDocument().get(), before);
}

// A vector mask whose mask channel covers the document and is on (255)
// over on only.
Scriptable::ptr<DocPath> VectorMask(const IRect& on)
{
    Scriptable::ptr<DocPath> path(new DocPath);
    DocPath::DataPtr& data = path->GetDataForWrite();
    DocPath::DetachData(data);
    data->mask = DataStorage::DataChannel(ISize(32, 32), DataStorage::ChannelType_UInt8);
    CombineTest::fillUnit(data->mask, on, 1.0);
    return path;
}

// The workspace's composite alpha at (x, y), rendered now.
double CompositeAlpha(WorkSpace& ws, int x, int y)
{
    ws.GetSceneGraph()->Validate(2);
    DataStorage::PixelPlane plane;
    plane = ws.GetSceneGraph()->GetCompositePyramid();
    return CombineTest::unitAt(plane, ChannelId_Alpha, x, y);
}

TEST_F(LayersTest, SetVectorMaskAddReplaceRemove)
{
    struct Case {
        const char* name;
        bool hadMask;   // the layer has a vector mask before
        bool setMask;   // a path is given (else the mask is removed)
        int target;     // working edit target before
        bool selected;  // the layer is the single selected one
        int expectedTarget;
        bool pathStateCleared; // active path and path selection emptied
    };
    const Case cases[] = {
        {"add", false, true, 0, true, 2, true},
        {"add while editing the layer mask", false, true, 1, true, 2, true},
        {"replace", true, true, 2, true, 2, false},
        {"remove", true, false, 2, true, 0, true},
        {"remove while editing the layer mask", true, false, 1, true, 1, true},
        {"add to an unselected layer", false, true, 0, false, 0, false},
        {"remove from an unselected layer", true, false, 2, false, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentData::ptr_t doc = Doc({{1, "A"}, {2, "B"}}, c.selected ? std::vector<int>{1} : std::vector<int>{2});
        // Both layers draw (Normal); B sits clear of the probed pixels.
        for (Layer::ptr_t& l : doc->root->children)
            l->combiner = Scriptable::ptr<LayerCombiner>(new LayerCombiner);
        doc->root->children[1]->position = DPoint(16, 16);
        Layer& a = *doc->root->children[0];
        if (c.hadMask) {
            a.SetVectorMask(VectorMask(IRect(0, 0, 16, 16)));
            a.blendChannels |= Layer::Blend_VectorMask;
        }
        doc->editState.editTarget = c.target;
        doc->editState.activePath = 7;
        doc->editState.pathSelection.selected[7] = {0};
        Open(doc);
        // Left half of layer 1 shown by the old mask, none without one; the
        // right half (x 8 to 15) only by the new one.
        const double leftBefore = CompositeAlpha(ws, 4, 4);
        EXPECT_DOUBLE_EQ(leftBefore, 1.0);
        const Scriptable::ptr<DocPath> path = c.setMask ? VectorMask(IRect(8, 0, 16, 16)) : nullptr;
        changes.clear();
        Edit([&] { ws.SetVectorMask(1, path); });

        const Layer* l = ws.GetDocument()->FindLayer(1).get();
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(bool(l->vectorMask), c.setMask);
        EXPECT_EQ(bool(l->blendChannels & Layer::Blend_VectorMask), c.setMask);
        if (c.setMask) {
            EXPECT_FALSE(l->vectorMask->ThumbnailsNeedKey()) << "a set mask is labelled for its thumbnails";
        }
        EXPECT_EQ(ws.GetEditState().editTarget, c.expectedTarget);
        EXPECT_EQ(ws.GetEditState().activePath, c.pathStateCleared ? 0 : 7);
        EXPECT_EQ(ws.GetEditState().pathSelection.isEmpty(), c.pathStateCleared);
        // The scene graph hears of the change: the composite follows.
        EXPECT_DOUBLE_EQ(CompositeAlpha(ws, 4, 4), c.setMask ? 0.0 : 1.0);
        EXPECT_DOUBLE_EQ(CompositeAlpha(ws, 12, 4), 1.0);
        ASSERT_FALSE(changes.empty());
    }
    // A missing layer: nothing changes.
    Open(Doc({{1, "A"}}, {1}));
    const DocumentData* before = ws.GetDocument().get();
    Edit([&] { ws.SetVectorMask(9, VectorMask(IRect(0, 0, 8, 8))); });
    EXPECT_EQ(ws.GetDocument().get(), before);
}

TEST(WorkSpaceVectorMask, SetVectorMaskQueuesItsThumbnail)
{
    WorkSpace ws(QThread::NormalPriority, true);
    ws.Open(ListOf(Doc({{1, "A"}, {2, "B"}}, {1})), QString(), true);
    ws.GetSceneGraph()->GetThumbnailQueue().clear();
    ws.BeginTransaction(QStringLiteral("Edit"), QString(), 5);
    ws.SetVectorMask(2, VectorMask(IRect(0, 0, 8, 8)));
    bool queued = false;
    for (const auto& r : ws.GetSceneGraph()->GetThumbnailQueue())
        queued = queued || (r.kind == Document::Detail::cSceneGraph::ThumbVectorMask && r.id == 2);
    ws.CommitTransaction();
    EXPECT_TRUE(queued);
}

} // namespace
