// Merging and rasterizing: the merged layer's pixels against the reference
// compositor's render of the merged layers alone over transparency, and for
// Normal 8-bit layers against pixman's OVER; where the merged layer lands,
// what stays, and the commands' history names.

#include "SceneOracle.h"

#include "document/workspace/WorkSpace.h"

#include "document/model/DocumentList.h"
#include "document/scene/SceneGraph.h"

#include "support/QtAppEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>

using namespace SceneTest;

namespace {

const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QApplication>("doc_workspacemerge_test"));

const ISize kDoc(96, 64);

DocumentList ListOf(const DocumentData::ptr_t& doc)
{
    DocumentList list;
    list.items.push_back({doc, QString()});
    return list;
}

// The listed layers found anywhere in the tree, in walk order; a listed
// group is taken whole.
void CollectListed(const LayerGroup& group, const std::vector<int>& keep, std::vector<Layer::ptr_t>& out)
{
    for (const Layer::ptr_t& child : group.children) {
        if (std::find(keep.begin(), keep.end(), child->id) != keep.end())
            out.push_back(child);
        else if (child->GetLayerType() == Layer::Type_Group)
            CollectListed(static_cast<const LayerGroup&>(*child), keep, out);
    }
}

// The render of a copy of doc whose root holds only the layers keep lists,
// taken from wherever they sit, in their stored order: what merging exactly
// those layers over transparency must give.
PixelPlane RenderOnly(const DocumentData& doc, const std::vector<int>& keep)
{
    DocumentData::ptr_t only(new DocumentData(doc));
    only->root = LayerGroup::ptr_t(new LayerGroup);
    CollectListed(*doc.root, keep, only->root->children);
    return SceneOracle(*only).Render();
}

// The layer tree, top first: ids ('M' for merged), '*' for clipped, a
// group's children in brackets.
std::string Tree(const LayerGroup& group, int merged)
{
    std::string s;
    for (const Layer::ptr_t& c : group.children) {
        s += c->id == merged ? std::string("M") : std::to_string(c->id);
        if (c->IsClipped())
            s += '*';
        if (c->GetLayerType() == Layer::Type_Group)
            s += '[' + Tree(static_cast<const LayerGroup&>(*c), merged) + ']';
        s += ' ';
    }
    return s;
}

// Names every layer "L<id>".
void NameById(LayerGroup& group)
{
    for (Layer::ptr_t& c : group.children) {
        c->name = QStringLiteral("L%1").arg(c->id);
        if (c->GetLayerType() == Layer::Type_Group)
            NameById(static_cast<LayerGroup&>(*c));
    }
}

// The largest difference of two planes' samples, in 8-bit steps.
int MaxDiff(const PixelPlane& a, const PixelPlane& b)
{
    double worst = 0;
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
        for (int y = 0; y < kDoc.height; ++y)
            for (int x = 0; x < kDoc.width; ++x)
                worst = std::max(worst, std::fabs(CombineTest::unitAt(a, id, x, y) -
                                                  CombineTest::unitAt(b, id, x, y)));
    return int(std::lround(worst * 255));
}

struct MergeTest : ::testing::Test {
    WorkSpace ws{QThread::NormalPriority, false};
    void Open(const DocumentData::ptr_t& doc) { ws.Open(ListOf(doc), QString(), true); }
    std::string Top() const
    {
        std::string s;
        for (const Layer::ptr_t& c : ws.GetDocument()->root->children)
            s += std::to_string(c->id) + (c->IsClipped() ? "* " : " ");
        return s;
    }
    QString StateName() const { return ws.GetHistory().CurrentEntry().name; }
    // The merged layer alone, rendered.
    PixelPlane RenderLayer(int id) const { return RenderOnly(*ws.GetDocument(), {id}); }
};

// Three overlapping half-transparent Normal layers: 1 red (top), 2 green,
// 3 blue (bottom).
DocumentData::ptr_t ThreeLayers(bool hideMiddle = false)
{
    DocBuilder b(kDoc);
    b.raster(fill({0, 0, 1}, 0.6, IRect(0, 0, 64, 48)));   // 1 (bottom)
    LayerDesc green = fill({0, 1, 0}, 0.5, IRect(16, 8, 80, 56));
    green.hidden = hideMiddle;
    b.raster(green);                                        // 2
    b.raster(fill({1, 0, 0}, 0.75, IRect(32, 16, 96, 64))); // 3 (top)
    for (Layer::ptr_t& l : b.doc->root->children)
        l->name = QStringLiteral("L%1").arg(l->id);
    return b.doc;
}

// Merge Visible: hidden layers in a visible group (one of them clipped to
// a visible layer there) move to the top level in walk order below the
// merged layer, unclipped; the hidden top-level layer stays above.
// Top first: 5 hidden, 1 group [4 hidden clipped, 3, 2 hidden].
DocumentData::ptr_t HiddenInsideGroup()
{
    DocBuilder b(kDoc);
    const int g = b.group(fill({}, 1.0, IRect()));
    LayerDesc h = fill({1, 1, 0}, 0.8, IRect(0, 0, 96, 64));
    h.hidden = true;
    b.raster(h, g);
    b.raster(fill({0, 1, 1}, 0.7, IRect(8, 8, 72, 40)), g);
    LayerDesc hc = fill({1, 0, 1}, 0.9, IRect(0, 0, 96, 64));
    hc.hidden = true;
    hc.clipped = true;
    b.raster(hc, g);
    LayerDesc top = fill({1, 0, 0}, 1.0, IRect(0, 0, 96, 64));
    top.hidden = true;
    b.raster(top);
    NameById(*b.doc->root);
    return b.doc;
}

// Top first: 4 clipped, 3 hidden clipped, 2 their base, 1 free.
DocumentData::ptr_t HiddenClippedOnVisibleBase()
{
    DocBuilder b(kDoc);
    b.raster(fill({0, 0, 1}, 0.6, IRect(0, 0, 64, 48)));
    b.raster(fill({0, 1, 0}, 0.8, IRect(16, 8, 80, 56)));
    LayerDesc hidden = fill({1, 1, 1}, 1.0, IRect(0, 0, 96, 64));
    hidden.clipped = true;
    hidden.hidden = true;
    b.raster(hidden);
    LayerDesc clip = fill({1, 0, 0}, 0.75, IRect(32, 16, 96, 64));
    clip.clipped = true;
    b.raster(clip);
    NameById(*b.doc->root);
    return b.doc;
}

// Top first: 3 visible but clipped to 2, a hidden base; 1 free. The clipped
// layer adds nothing to the picture and must not be lost with the merge.
DocumentData::ptr_t VisibleClippedOnHiddenBase()
{
    DocBuilder b(kDoc);
    b.raster(fill({0, 0, 1}, 0.6, IRect(0, 0, 64, 48)));
    LayerDesc base = fill({0, 1, 0}, 0.8, IRect(16, 8, 80, 56));
    base.hidden = true;
    b.raster(base);
    LayerDesc clip = fill({1, 0, 0}, 0.75, IRect(32, 16, 96, 64));
    clip.clipped = true;
    b.raster(clip);
    NameById(*b.doc->root);
    return b.doc;
}

// Only a clipping run is visible: top first 4 "Layer 7" hidden, 6
// "Layer 2" clipped, 5 "Layer 3" its base, 1 "Background" hidden. The
// ids leave 2 as the smallest free one once the run is gone.
DocumentData::ptr_t OnlyClippingRunVisible()
{
    DocBuilder b(kDoc);
    LayerDesc back = fill({1, 1, 1}, 1.0, IRect(0, 0, 96, 64));
    back.hidden = true;
    b.raster(back);
    b.raster(fill({0, 0, 1}, 0.7, IRect(8, 8, 72, 56)));
    LayerDesc clip = fill({1, 0, 0}, 0.9, IRect(32, 0, 96, 40));
    clip.clipped = true;
    b.raster(clip);
    LayerDesc top = fill({0, 1, 0}, 1.0, IRect(0, 0, 96, 64));
    top.hidden = true;
    b.raster(top);
    auto& kids = b.doc->root->children;
    const char* names[] = {"Layer 7", "Layer 2", "Layer 3", "Background"};
    const int ids[] = {4, 6, 5, 1};
    for (size_t i = 0; i < kids.size(); ++i) {
        kids[i]->id = ids[i];
        kids[i]->name = QString::fromLatin1(names[i]);
    }
    return b.doc;
}

// A group 1 holding (top first) 5 A, 4, 3, 2 B, each optional but 4 and 3;
// the ids do not depend on which are present.
DocumentData::ptr_t GroupWithSiblings(bool above, bool below)
{
    DocBuilder b(kDoc);
    const int g = b.group(fill({}, 1.0, IRect()));
    const int idB = b.raster(fill({0, 0, 1}, 1.0, IRect(0, 0, 96, 64)), g);
    b.raster(fill({0, 1, 0}, 0.6, IRect(8, 8, 64, 48)), g);
    b.raster(fill({1, 0, 0}, 0.5, IRect(24, 16, 88, 64)), g);
    const int idA = b.raster(fill({1, 1, 1}, 0.4, IRect(0, 0, 32, 32)), g);
    auto& kids = static_cast<LayerGroup&>(*b.doc->root->children[0]).children;
    kids.erase(std::remove_if(kids.begin(), kids.end(),
                              [&](const Layer::ptr_t& l) {
                                  return (!above && l->id == idA) || (!below && l->id == idB);
                              }),
               kids.end());
    NameById(*b.doc->root);
    return b.doc;
}

TEST_F(MergeTest, EdgeCasesMatchTheReferenceCompositor)
{
    struct Case {
        const char* name;
        std::function<DocumentData::ptr_t()> make;
        std::vector<int> ids;
        int type;
        std::vector<int> merged; // the layers whose render the result equals
        std::string tree;        // the layer tree afterwards (see Tree)
        int mergedId;
        QString mergedName;
        QString state; // the history state's name
    };
    const Case cases[] = {
        // In place, two of three: the result sits where the least nested,
        // last listed layer stood and takes its id and name.
        {"two of three in place", [] { return ThreeLayers(); }, {3, 2}, 4, {3, 2}, "M 1 ", 2, "L2", "Merge Layers"},
        // A listed id that names no layer is dropped.
        {"stray id dropped", [] { return ThreeLayers(); }, {3, 77, 2}, 4, {3, 2}, "M 1 ", 2, "L2", "Merge Layers"},
        // Merge Visible keeps the hidden layer; the merged layer takes the
        // id of the last rendered top-level layer.
        {"visible keeps hidden", [] { return ThreeLayers(true); }, {1}, 8, {3, 1}, "2 M ", 1, "L1", "Merge Visible"},
        // Merge All drops hidden layers too.
        {"all drops hidden", [] { return ThreeLayers(true); }, {1}, 16, {3, 1}, "M ", 1, "L1", "Merge All"},
        // Every top-level layer listed in place merges the document.
        {"all listed in place", [] { return ThreeLayers(); }, {1, 2, 3}, 4, {1, 2, 3}, "M ", 1, "L1", "Merge Layers"},
        // Hidden layers inside a merged group survive at the top level.
        {"visible keeps hidden inside a group", HiddenInsideGroup, {3}, 8, {1}, "5 M 4 2 ", 1, "L1",
         "Merge Visible"},
        // A hidden clipped layer on a visible base stays, unclipped; the
        // base's child before the merged run is gone, so the merged layer
        // goes to the start.
        {"visible frees a hidden clipped layer", HiddenClippedOnVisibleBase, {1}, 8, {4, 2, 1}, "M 3 ", 1, "L1",
         "Merge Visible"},
        // A visible layer clipped to a hidden base stays with its base.
        {"visible keeps a clipped layer of a hidden base", VisibleClippedOnHiddenBase, {1}, 8, {1}, "3* 2 M ", 1, "L1",
         "Merge Visible"},
        // Only a clipping run is visible: no layer lends its id or name.
        {"visible with only a clipping run", OnlyClippingRunVisible, {6}, 8, {6, 5}, "M 4 1 ", 2, "Layer 8",
         "Merge Visible"},
        // In place inside a group: directly after the unlisted sibling above,
        // else directly before the one below, else at the group's start.
        {"in group between A and B", [] { return GroupWithSiblings(true, true); }, {4, 3}, 4, {4, 3},
         "1[5 M 2 ] ", 3, "L3", "Merge Layers"},
        {"in group before B", [] { return GroupWithSiblings(false, true); }, {4, 3}, 4, {4, 3}, "1[M 2 ] ", 3,
         "L3", "Merge Layers"},
        {"in group after A", [] { return GroupWithSiblings(true, false); }, {4, 3}, 4, {4, 3}, "1[5 M ] ", 3,
         "L3", "Merge Layers"},
        {"in group alone", [] { return GroupWithSiblings(false, false); }, {4, 3}, 4, {4, 3}, "1[M ] ", 3, "L3",
         "Merge Layers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentData::ptr_t doc = c.make();
        const PixelPlane expected = RenderOnly(*doc, c.merged);
        ASSERT_GT(MaxDiff(expected, RenderOnly(*doc, {})), 100) << "the reference is not empty";
        Open(doc);
        ws.MergeLayers(c.ids, c.type);
        EXPECT_EQ(Tree(*ws.GetDocument()->root, c.mergedId), c.tree);
        EXPECT_EQ(StateName(), c.state);
        const Layer* m = ws.GetDocument()->FindLayer(c.mergedId).get();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->GetLayerType(), Layer::Type_Raster);
        EXPECT_EQ(m->name, c.mergedName);
        EXPECT_FALSE(m->IsClipped());
        EXPECT_LE(MaxDiff(RenderLayer(c.mergedId), expected), 0);
        EXPECT_EQ(ws.GetEditState().selectedLayers, std::vector<int>{c.mergedId});
    }
}

TEST_F(MergeTest, NormalLayersMatchPixmanOver)
{
    DocumentData::ptr_t doc = ThreeLayers();
    // pixman composites premultiplied ARGB bottom first with OVER.
    std::vector<uint32_t> dst(size_t(kDoc.width * kDoc.height), 0);
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kDoc.width, kDoc.height, dst.data(), kDoc.width * 4);
    for (auto it = doc->root->children.rbegin(); it != doc->root->children.rend(); ++it) {
        const auto& layer = static_cast<const RasterLayer&>(**it);
        std::vector<uint32_t> src(size_t(kDoc.width * kDoc.height), 0);
        const IPoint at = floorOf(layer.position);
        const PixelPlane& p = *layer.pixels;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) {
                const int dx = x + at.x, dy = y + at.y;
                if (dx < 0 || dy < 0 || dx >= kDoc.width || dy >= kDoc.height)
                    continue;
                const double a = CombineTest::unitAt(p, ChannelId_Alpha, x, y);
                auto pm = [&](ChannelId id) { return uint32_t(std::lround(CombineTest::unitAt(p, id, x, y) * a * 255)); };
                src[size_t(dy * kDoc.width + dx)] = uint32_t(std::lround(a * 255)) << 24 | pm(ChannelId_Red) << 16 |
                                                    pm(ChannelId_Green) << 8 | pm(ChannelId_Blue);
            }
        pixman_image_t* s =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, kDoc.width, kDoc.height, src.data(), kDoc.width * 4);
        pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, target, 0, 0, 0, 0, 0, 0, kDoc.width, kDoc.height);
        pixman_image_unref(s);
    }
    pixman_image_unref(target);

    Open(doc);
    ws.MergeLayers({1, 2, 3}, 16);
    ASSERT_EQ(ws.GetDocument()->root->children.size(), 1u);
    const PixelPlane merged = RenderLayer(ws.GetDocument()->root->children[0]->id);
    int worst = 0;
    for (int y = 0; y < kDoc.height; ++y)
        for (int x = 0; x < kDoc.width; ++x) {
            const uint32_t px = dst[size_t(y * kDoc.width + x)];
            const int a = int(px >> 24);
            const int ours = int(std::lround(CombineTest::unitAt(merged, ChannelId_Alpha, x, y) * 255));
            worst = std::max(worst, std::abs(a - ours));
            if (a < 128)
                continue; // straight colour from premultiplied is only exact enough for dense pixels
            const ChannelId ids[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
            for (int k = 0; k < 3; ++k) {
                const int pmv = int((px >> (16 - 8 * k)) & 0xff);
                const double straight = pmv * 255.0 / a;
                const double mine = CombineTest::unitAt(merged, ids[k], x, y) * 255;
                worst = std::max(worst, int(std::lround(std::fabs(straight - mine))));
            }
        }
    EXPECT_LE(worst, 1);
}

TEST_F(MergeTest, ClippingGroupMergeTakesTheBaseBlending)
{
    // Two clipping groups and a free layer: each group merges on its own and
    // its merged layer shares its base's combiner; the free layer stays.
    DocBuilder b(kDoc);
    LayerDesc base1 = fill({0, 0, 1}, 1.0, IRect(0, 0, 48, 48));
    base1.mode = ModeMultiply;
    base1.opacity = 0.5f;
    const int b1 = b.raster(base1);
    LayerDesc clip1 = fill({1, 0, 0}, 1.0, IRect(16, 16, 64, 64));
    clip1.clipped = true;
    const int c1 = b.raster(clip1);
    const int b2 = b.raster(fill({0, 1, 0}, 1.0, IRect(40, 0, 96, 40)));
    LayerDesc clip2 = fill({1, 1, 0}, 0.5, IRect(0, 0, 96, 64));
    clip2.clipped = true;
    const int c2 = b.raster(clip2);
    const int free = b.raster(fill({1, 1, 1}, 0.3, IRect(0, 0, 8, 8)));
    const LayerCombiner* base1Combiner = b.doc->FindLayer(b1)->combiner.get();
    Open(b.doc);
    ws.MergeLayers({c1, free, c2}, 2);
    EXPECT_EQ(StateName(), "Merge Clipping Mask");
    // Top first: free, c2, b2, c1, b1 before; each group keeps its base's id.
    std::string top;
    for (const Layer::ptr_t& l : ws.GetDocument()->root->children)
        top += std::to_string(l->id) + (l->IsClipped() ? "* " : " ");
    EXPECT_EQ(top, std::to_string(free) + " " + std::to_string(b2) + " " + std::to_string(b1) + " ");
    const Layer* m1 = ws.GetDocument()->FindLayer(b1).get();
    ASSERT_NE(m1, nullptr);
    EXPECT_EQ(m1->GetLayerType(), Layer::Type_Raster);
    EXPECT_EQ(m1->combiner.get(), base1Combiner);
    EXPECT_EQ(m1->combiner->GetMode(), ModeMultiply);
}

TEST_F(MergeTest, RasterizeNeverEmptiesAGroupAndLeavesRasterLayers)
{
    DocBuilder b(kDoc);
    const int g = b.group(fill({}, 1.0, IRect()));
    b.raster(fill({1, 0, 0}, 0.8, IRect(8, 8, 40, 40)), g);
    b.raster(fill({0, 0, 1}, 0.5, IRect(24, 24, 72, 56)), g);
    const int r = b.raster(fill({0, 1, 0}, 1.0, IRect(0, 0, 16, 16)));
    const PixelPlane groupAlone = RenderOnly(*b.doc, {g});
    Open(b.doc);

    const DocumentData* before = ws.GetDocument().get();
    ws.RasterizeLayer({r}, QString());
    EXPECT_EQ(ws.GetDocument().get(), before) << "a raster layer stays as it is";

    ws.RasterizeLayer({g}, QString());
    EXPECT_EQ(StateName(), "Rasterize Layer");
    const Layer* flat = ws.GetDocument()->FindLayer(g).get();
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->GetLayerType(), Layer::Type_Raster);
    EXPECT_LE(MaxDiff(RenderLayer(g), groupAlone), 0) << "the group's content survives";

    // Several ids or none: nothing.
    before = ws.GetDocument().get();
    ws.RasterizeLayer({g, r}, QString());
    ws.RasterizeLayer({}, QString());
    EXPECT_EQ(ws.GetDocument().get(), before);

    Open(ThreeLayers());
    ws.MergeLayers({3}, 4);
    ws.RasterizeLayer({2}, QStringLiteral("Flatten"));
    EXPECT_NE(StateName(), "Flatten") << "nothing to rasterize records nothing";
}

TEST_F(MergeTest, CommandNamesAndFlags)
{
    struct Case {
        int type;
        QString name;
        std::string top; // what the flags do to layers 3 and 2 of three
    };
    // Type 1 and 4 merge in place; 8 merges the visible document; 16 all.
    const Case cases[] = {
        {1, "Merge Group", "2 1 "}, {4, "Merge Layers", "2 1 "},     {32, "Merge Layers", "1 "},
        {8, "Merge Visible", "1 "}, {16, "Merge All", "1 "},
    };
    for (const Case& c : cases) {
        Open(ThreeLayers());
        ws.MergeLayers({3, 2}, c.type);
        EXPECT_EQ(StateName(), c.name) << c.type;
        EXPECT_EQ(Top(), c.top) << c.type;
    }
    // No id naming a layer: no change.
    Open(ThreeLayers());
    const DocumentData* before = ws.GetDocument().get();
    ws.MergeLayers({70, 71}, 4);
    EXPECT_EQ(ws.GetDocument().get(), before);
}

} // namespace
