// The built node tree through groups and clipping stacks: level 1 against
// the reference compositor's level 1, layer effects on layers inside groups
// and on groups, a cancel raised between two nodes, and edits that change
// the tree's shape (reorder, clip, a group's mode) re-rendering to what a
// fresh tree renders.

#include "NodeTreeHarness.h"
#include "SceneTestEffects.h"

#include "document/scene/nodes/ClipNode.h"
#include "document/scene/nodes/GroupNode.h"

#include "support/QtAppEnvironment.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

using namespace SceneTest;
using namespace Ilvex::Document::Detail;
using Ilvex::Document::Testing::SceneTestEffect;

namespace {

::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QCoreApplication>("doc_nodeedits_test"));

constexpr std::uint32_t kOutputBits = NodeTree::kOutputBits;
constexpr std::uint32_t kRGB = 0x1cu;

QString pngPath(const std::string& name)
{
    const QString dir = QDir::temp().filePath(QStringLiteral("ilvex_nodeedits"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("node_%1.png").arg(QString::fromStdString(name)));
}

std::string firstDifference(const PixelPlane& a, const PixelPlane& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    for (int id = 1; id <= 17; ++id) {
        if (!a.channel(ChannelId(id)) || !b.channel(ChannelId(id)))
            continue;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const double u = CombineTest::unitAt(a, ChannelId(id), x, y);
                const double v = CombineTest::unitAt(b, ChannelId(id), x, y);
                if (u != v)
                    return "channel " + std::to_string(id) + " at (" + std::to_string(x) + ", " +
                           std::to_string(y) + "): " + std::to_string(u) + " vs " + std::to_string(v);
            }
    }
    return "none";
}

#define EXPECT_SAME_PLANES(a, b) EXPECT_TRUE(CombineTest::samePlanes((a), (b))) << firstDifference((a), (b))

// A layer of rect with stripes in red (vertical, period 14) and green
// (horizontal, period 10) over a blue ramp, so that reduced edges and mixed
// pixels show.
LayerDesc striped(const IRect& rect, double alpha = 1.0)
{
    LayerDesc d = fill({0.3, 0.6, 0.1}, alpha, rect);
    d.paint = [](PixelPlane& p) {
        for (int x = 0; x < p.width(); x += 14)
            CombineTest::fillUnit(p, ChannelId_Red, IRect(x, 0, std::min(x + 7, p.width()), p.height()), 0.9);
        for (int y = 0; y < p.height(); y += 10)
            CombineTest::fillUnit(p, ChannelId_Green, IRect(0, y, p.width(), std::min(y + 5, p.height())), 0.2);
        for (int x = 0; x < p.width(); x += 32)
            CombineTest::fillUnit(p, ChannelId_Blue, IRect(x, 0, std::min(x + 32, p.width()), p.height()),
                                  double((x / 32) % 8) / 7.0);
    };
    return d;
}

// ---------------------------------------------------------------------------
// (1) Level 1 through groups and clipping stacks. The documents are wide
// enough that caches limited to 512 pixels keep a level 1; odd placements
// make reduced edges straddle level-1 pixels.

const ISize kBig(1024, 640);

DocumentData::ptr_t bigClipStack()
{
    DocBuilder b(kBig);
    LayerDesc base = striped(IRect(3, 5, 901, 611), 0.8);
    base.opacity = 0.5f;
    b.raster(base);
    LayerDesc q = striped(IRect(131, 77, 1024, 533));
    q.mode = ModeMultiply;
    q.clipped = true;
    q.mask = maskOf(ISize(700, 500), IRect(41, 33, 613, 421), 0.9, 0.3);
    q.mask->offset = IPoint(101, 57);
    b.raster(q);
    LayerDesc r = fill({0, 0, 1}, 1.0, IRect(517, 301, 1024, 640));
    r.clipped = true;
    r.mode = ModeScreen;
    b.raster(r);
    b.raster(fill({0.5, 0.5, 0.5}, 0.5, IRect(0, 597, 1024, 640)));
    return b.doc;
}

DocumentData::ptr_t bigGroups()
{
    DocBuilder b(kBig);
    b.raster(fill({0.3, 0.6, 0.9}, 1.0, IRect(0, 0, 1024, 640)));
    LayerDesc g;
    g.mode = ModeScreen;
    g.opacity = 0.8f;
    g.mask = maskOf(ISize(800, 600), IRect(13, 7, 777, 555), 1.0, 0.25);
    g.mask->offset = IPoint(33, 19);
    const int outer = b.group(g);
    LayerDesc base = striped(IRect(35, 29, 661, 499), 0.6);
    base.opacity = 0.5f;
    b.raster(base, outer);
    LayerDesc clipped = fill({0, 1, 0}, 1.0, IRect(301, 0, 1024, 401));
    clipped.clipped = true;
    b.raster(clipped, outer);
    LayerDesc pt;
    pt.mode = ModePassThrough;
    pt.mask = maskOf(kBig, IRect(511, 0, 1024, 640));
    const int inner = b.group(pt, outer);
    LayerDesc dark = striped(IRect(7, 311, 1003, 640));
    dark.mode = ModeMultiply;
    b.raster(dark, inner);
    return b.doc;
}

DocumentData::ptr_t bigPassThroughBothMasks()
{
    DocBuilder b(kBig);
    b.raster(striped(IRect(0, 0, 1024, 640)));
    LayerDesc g;
    g.mode = ModePassThrough;
    g.opacity = 0.7f;
    g.mask = maskOf(kBig, IRect(0, 0, 771, 640), 0.5);
    g.vectorMask = maskOf(kBig, IRect(0, 0, 1024, 333), 0.75);
    const int group = b.group(g);
    LayerDesc black = fill({0, 0, 0}, 1.0, IRect(5, 3, 1021, 637));
    black.mode = ModeMultiply;
    b.raster(black, group);
    return b.doc;
}

struct NamedDoc {
    const char* name;
    DocumentData::ptr_t (*make)();
};

class LevelOne : public ::testing::TestWithParam<NamedDoc> {};

TEST_P(LevelOne, EqualsTheReferenceLevelOne)
{
    NodeTree tree(GetParam().make());
    ASSERT_GE(tree.target.GetLevelCount(), 2);
    const PixelPlane& got = tree.renderAll(1);
    const PixelPlane want = SceneOracle(*tree.doc, 1).Render();
    EXPECT_TRUE(writePng(got, pngPath(std::string("level1_") + GetParam().name)));
    EXPECT_SAME_PLANES(got, want);
    // Level 0 from the same tree afterwards is untouched by the level-1 pass.
    EXPECT_SAME_PLANES(tree.renderAll(0), SceneOracle(*tree.doc, 0).Render());
}

const NamedDoc kLevelOneDocs[] = {
    {"clipstack", bigClipStack},
    {"groups", bigGroups},
    {"passthrough_both_masks", bigPassThroughBothMasks},
};

INSTANTIATE_TEST_SUITE_P(Documents, LevelOne, ::testing::ValuesIn(kLevelOneDocs),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// (2) Layer effects through groups. The oracle knows no effects; what the
// effect stages composite is rebuilt from plain layers instead:
//  - a stage-0 effect composites its plane with its own combiner (Normal,
//    full opacity) onto the target just before the layer, over the whole
//    requested area; a test effect's plane holds one value in every channel,
//    so this is a layer of that value covering the document, just below;
//  - a stage-1 effect composites its plane with its combiner onto the
//    layer's own output (colours only, alpha too for an effect that extends
//    the alpha) before the layer's composite: the layer's pixels with that
//    composite applied.

LayerDesc effectPlaneLayer(std::uint8_t value)
{
    const double u = double(value) / 255.0;
    return fill({u, u, u}, u, Cases::kWhole);
}

// The plane composited with a test effect's plane of value over the whole
// plane, the given channels, the way the effect stage does it.
void applyEffectPlane(PixelPlane& plane, std::uint8_t value, std::uint32_t channels)
{
    const PixelFormat format = plane.pixelFormat();
    PixelPlane effect(format, plane.size(), ProfilePtr());
    std::vector<std::uint8_t> pixel(size_t(format.count()), value);
    effect.fillRect(plane.rect(), pixel.data(), format);
    LayerCombiner combiner;
    RectRegion region;
    region.add(plane.rect());
    tBufferMgr<PixelPlane> pool;
    combiner.Combine(plane, region, channels, effect, effect.channelForWrite(ChannelId_Alpha), 1.0f, IPoint(0, 0),
                     false, &pool, true);
}

LayerDesc withInsideEffect(LayerDesc d, std::uint8_t value, std::uint32_t channels)
{
    auto before = d.paint;
    d.paint = [before, value, channels](PixelPlane& p) {
        if (before)
            before(p);
        applyEffectPlane(p, value, channels);
    };
    return d;
}

void addEffect(DocumentData& doc, int id, SceneTestEffect* effect)
{
    doc.FindLayer(id)->effects.push_back(LayerEffect::ptr_t(effect));
}

// Each case builds the document with the effect, or (equivalent) with the
// plain layers that composite the same.
struct EffectCase {
    const char* name;
    std::function<DocumentData::ptr_t(bool equivalent)> make;
};

const std::vector<EffectCase>& effectCases()
{
    static const std::vector<EffectCase> cases = {
        {"behind_on_layer_in_group",
         [](bool eq) {
             DocBuilder b(Cases::kSize);
             b.raster(Cases::white());
             LayerDesc g;
             g.mode = ModeMultiply;
             g.opacity = 0.75f;
             const int group = b.group(g, 0);
             b.raster(fill({0.2, 0.4, 0.9}, 0.6, Cases::kWhole), group);
             if (eq)
                 b.raster(effectPlaneLayer(40), group);
             const int layer = b.raster(striped(IRect(40, 30, 200, 150)), group);
             if (!eq)
                 addEffect(*b.doc, layer, Ilvex::Document::Testing::BehindEffect());
             return b.doc;
         }},
        {"inside_on_layer_in_group",
         [](bool eq) {
             DocBuilder b(Cases::kSize);
             b.raster(Cases::white());
             LayerDesc g;
             g.opacity = 0.5f;
             const int group = b.group(g, 0);
             b.raster(fill({0.2, 0.4, 0.9}, 1.0, Cases::kWhole), group);
             LayerDesc l = striped(IRect(40, 30, 200, 150), 0.7);
             l.mode = ModeScreen;
             const int layer = b.raster(eq ? withInsideEffect(l, 120, kRGB) : l, group);
             if (!eq)
                 addEffect(*b.doc, layer, Ilvex::Document::Testing::InsideEffect());
             return b.doc;
         }},
        {"alpha_extending_inside_on_layer_in_group",
         [](bool eq) {
             DocBuilder b(Cases::kSize);
             b.raster(Cases::white());
             LayerDesc g;
             g.opacity = 0.5f;
             const int group = b.group(g, 0);
             b.raster(fill({0.2, 0.4, 0.9}, 1.0, Cases::kWhole), group);
             LayerDesc l = striped(IRect(40, 30, 200, 150), 0.4);
             const int layer = b.raster(eq ? withInsideEffect(l, 160, kOutputBits) : l, group);
             if (!eq)
                 addEffect(*b.doc, layer, Ilvex::Document::Testing::StrokeEffect());
             // The effect widens the layer's coverage: beyond the layer's
             // pixels, as far as its margin of 3, it is drawn too.
             if (eq) {
                 LayerDesc ring = fill({160 / 255.0, 160 / 255.0, 160 / 255.0}, 160 / 255.0, IRect(37, 27, 203, 153));
                 ring.paint = [](PixelPlane& p) { CombineTest::fillUnit(p, ChannelId_Alpha, IRect(3, 3, 163, 123), 0.0); };
                 b.raster(ring, group);
             }
             return b.doc;
         }},
        // The group's opacity scales the group and its effect as one
        // picture: the effect below the group at full opacity, the two mixed
        // with the backdrop by the opacity, as a pass-through group mixes.
        {"behind_on_group",
         [](bool eq) {
             DocBuilder b(Cases::kSize);
             b.raster(fill({0.9, 0.8, 0.1}, 1.0, Cases::kWhole));
             int parent = 0;
             if (eq) {
                 LayerDesc mixed;
                 mixed.mode = ModePassThrough;
                 mixed.opacity = 0.6f;
                 parent = b.group(mixed, 0);
                 b.raster(effectPlaneLayer(40), parent);
             }
             LayerDesc g;
             g.mode = ModeMultiply;
             g.opacity = eq ? 1.0f : 0.6f;
             const int group = b.group(g, parent);
             b.raster(fill({0.2, 0.4, 0.9}, 0.6, Cases::kWhole), group);
             b.raster(striped(IRect(40, 30, 200, 150)), group);
             if (!eq)
                 addEffect(*b.doc, group, Ilvex::Document::Testing::BehindEffect());
             return b.doc;
         }},
        {"behind_on_passthrough_group_isolates_it",
         [](bool eq) {
             DocBuilder b(Cases::kSize);
             b.raster(fill({0.9, 0.8, 0.1}, 1.0, Cases::kWhole));
             int parent = 0;
             if (eq) {
                 LayerDesc mixed;
                 mixed.mode = ModePassThrough;
                 mixed.opacity = 0.3f;
                 parent = b.group(mixed, 0);
                 b.raster(effectPlaneLayer(40), parent);
             }
             LayerDesc g;
             g.mode = eq ? ModeNormal : ModePassThrough; // made isolated Normal at its opacity
             g.opacity = eq ? 1.0f : 0.3f;
             const int group = b.group(g, parent);
             b.raster(fill({0.2, 0.4, 0.9}, 0.6, Cases::kWhole), group);
             LayerDesc m = striped(IRect(40, 30, 200, 150));
             m.mode = ModeMultiply;
             b.raster(m, group);
             if (!eq)
                 addEffect(*b.doc, group, Ilvex::Document::Testing::BehindEffect());
             return b.doc;
         }},
        {"behind_on_layer_in_passthrough_group",
         [](bool eq) {
             DocBuilder b(Cases::kSize);
             b.raster(striped(Cases::kWhole));
             LayerDesc g;
             g.mode = ModePassThrough;
             const int group = b.group(g, 0);
             if (eq)
                 b.raster(effectPlaneLayer(40), group);
             LayerDesc m = fill({0.5, 0.25, 0}, 1.0, IRect(30, 20, 220, 170));
             m.mode = ModeMultiply;
             const int layer = b.raster(m, group);
             if (!eq)
                 addEffect(*b.doc, layer, Ilvex::Document::Testing::BehindEffect());
             return b.doc;
         }},
    };
    return cases;
}

class EffectThroughGroups : public ::testing::TestWithParam<size_t> {};

TEST_P(EffectThroughGroups, EqualsTheEquivalentLayers)
{
    const EffectCase& c = effectCases()[GetParam()];
    NodeTree tree(c.make(false));
    const PixelPlane& got = tree.renderAll();
    const PixelPlane want = SceneOracle(*c.make(true)).Render();
    EXPECT_TRUE(writePng(got, pngPath(std::string("effect_") + c.name)));
    EXPECT_SAME_PLANES(got, want);
    // Without the effect the result differs: the effect is really drawn.
    EXPECT_FALSE(CombineTest::samePlanes(got, SceneOracle(*tree.doc).Render()));
}

INSTANTIATE_TEST_SUITE_P(Cases, EffectThroughGroups, ::testing::Range(size_t(0), effectCases().size()),
                         [](const auto& info) { return std::string(effectCases()[info.param].name); });

// A stage-1 effect on an isolated group recolours the group's own result
// before its composite: the children's composite, the effect plane over its
// colours, then the group's combiner onto the backdrop.
TEST(EffectThroughGroups, InsideEffectOnAGroup)
{
    auto children = [](DocBuilder& b, int parent) {
        b.raster(fill({0.2, 0.4, 0.9}, 0.6, Cases::kWhole), parent);
        b.raster(striped(IRect(40, 30, 200, 150)), parent);
    };
    DocBuilder b(Cases::kSize);
    b.raster(fill({0.9, 0.8, 0.1}, 1.0, Cases::kWhole));
    LayerDesc g;
    g.mode = ModeScreen;
    g.opacity = 0.6f;
    const int group = b.group(g, 0);
    children(b, group);
    addEffect(*b.doc, group, Ilvex::Document::Testing::InsideEffect());
    NodeTree tree(b.doc);
    const PixelPlane& got = tree.renderAll();

    DocBuilder inside(Cases::kSize);
    children(inside, 0);
    PixelPlane own = SceneOracle(*inside.doc).Render();
    applyEffectPlane(own, 120, kRGB);
    DocBuilder below(Cases::kSize);
    below.raster(fill({0.9, 0.8, 0.1}, 1.0, Cases::kWhole));
    PixelPlane want = SceneOracle(*below.doc).Render();
    LayerCombiner combiner;
    combiner.SetMode(ModeScreen);
    combiner.SetOpacity(0.6f);
    RectRegion region;
    region.add(Cases::kWhole);
    tBufferMgr<PixelPlane> pool;
    combiner.Combine(want, region, kOutputBits, own, own.channelForWrite(ChannelId_Alpha), 1.0f, IPoint(0, 0), false,
                     &pool, true);
    EXPECT_TRUE(writePng(got, pngPath("effect_inside_on_group")));
    EXPECT_SAME_PLANES(got, want);
}

// ---------------------------------------------------------------------------
// (3) A cancel raised between two nodes: an effect of the second node raises
// it once while it renders; the pass stops there, and the next pass over the
// same area completes to what an uncancelled render gives.

class CancelOnce : public SceneTestEffect {
public:
    CancelOnce(int* flag, int* shots) : SceneTestEffect(LayerEffect_ColorOverlay, 1, 2, 120), flag_(flag), shots_(shots)
    {
    }
    CancelOnce(const CancelOnce&) = default;
    Scriptable* Clone() const override { return new CancelOnce(*this); }
    void Render(const DataStorage::ChannelRegions& dirty, const DataStorage::DataChannel& shape,
                DataStorage::PixelPlane& level, const IRect& area, const int* cancel, float scale,
                ScratchBuffers& scratch) const override
    {
        SceneTestEffect::Render(dirty, shape, level, area, cancel, scale, scratch);
        if (*shots_ > 0) {
            --*shots_;
            *flag_ = 1;
        }
    }

private:
    int* flag_;
    int* shots_;
};

TEST(CancelBetweenNodes, NextRenderCompletes)
{
    struct Row {
        const char* name;
        bool inGroup;
    };
    for (const Row row : {Row{"top level", false}, Row{"inside an isolated group", true}}) {
        SCOPED_TRACE(row.name);
        int flag = 0;
        int shots = 0;
        auto make = [&] {
            DocBuilder b(Cases::kSize);
            b.raster(Cases::white());
            int parent = 0;
            if (row.inGroup) {
                LayerDesc g;
                g.opacity = 0.8f;
                parent = b.group(g, 0);
                b.raster(fill({0, 0, 1}, 1.0, IRect(0, 0, 128, 192)), parent);
            }
            const int second = b.raster(striped(IRect(30, 20, 220, 170), 0.8), parent);
            LayerDesc top = fill({1, 0, 0}, 0.5, IRect(100, 50, 256, 192));
            top.mode = ModeMultiply;
            b.raster(top, parent);
            b.doc->FindLayer(second)->effects.push_back(
                LayerEffect::ptr_t(new CancelOnce(&flag, &shots)));
            return b.doc;
        };
        NodeTree reference(make());
        const PixelPlane expected = reference.renderAll();

        NodeTree tree(make());
        shots = 1;
        tree.render(tree.whole(), 0, &flag);
        EXPECT_EQ(flag, 1);
        EXPECT_EQ(shots, 0);
        EXPECT_FALSE(CombineTest::samePlanes(tree.result(), expected)) << "the pass stopped before the top layer";
        flag = 0;
        tree.render(tree.whole(), 0, &flag);
        EXPECT_EQ(flag, 0);
        EXPECT_SAME_PLANES(tree.result(), expected);
    }
}

// ---------------------------------------------------------------------------
// (4) Edits that change the tree's shape or a group's mode: the tree rebuilt
// against its previous list, updated and rendered where it reports changes
// (the whole composite when the top-level list changed), equals a fresh
// tree's full render and the reference compositor.

std::vector<int> bottomFirstIds(const LayerGroup& group)
{
    std::vector<int> ids;
    for (auto it = group.children.rbegin(); it != group.children.rend(); ++it)
        ids.push_back((*it)->id);
    return ids;
}

// White, A (Multiply), B (Screen at 60 %), then an isolated group of C and D.
DocumentData::ptr_t fourLayers()
{
    DocBuilder b(Cases::kSize);
    b.raster(Cases::white());
    LayerDesc a = striped(IRect(20, 10, 180, 150), 0.9);
    a.mode = ModeMultiply;
    b.raster(a);
    LayerDesc bl = fill({0.1, 0.7, 0.3}, 0.8, IRect(100, 60, 256, 192));
    bl.mode = ModeScreen;
    bl.opacity = 0.6f;
    b.raster(bl);
    LayerDesc g;
    g.opacity = 0.7f;
    const int group = b.group(g);
    b.raster(fill({0, 0, 1}, 1.0, IRect(0, 100, 200, 192)), group);
    LayerDesc d = striped(IRect(64, 0, 192, 160), 0.5);
    d.mode = ModeMultiply;
    b.raster(d, group);
    return b.doc;
}

void swapChildren(LayerGroup& group, size_t a, size_t b) { std::swap(group.children[a], group.children[b]); }

struct EditRow {
    const char* name;
    std::function<void(DocumentData&)> edit;
    // The nodes of these bottom-first top-level indices (after the edit)
    // must have kept their render: nothing in their output is dirty.
    std::vector<size_t> keptOutput;
    bool oracle = true; // also compared with the reference compositor
};

const std::vector<EditRow>& editRows()
{
    static const std::vector<EditRow> rows = {
        {"swap_two_top_level_layers",
         [](DocumentData& doc) { swapChildren(*doc.root, doc.root->children.size() - 2, doc.root->children.size() - 3); },
         {1, 2}},
        {"swap_two_layers_in_a_group",
         [](DocumentData& doc) {
             const int group = bottomFirstIds(*doc.root)[3];
             editLayer(doc, group, [](Layer& l) { swapChildren(static_cast<LayerGroup&>(l), 0, 1); });
         },
         {}},
        {"layer_clipped_onto_the_one_below",
         [](DocumentData& doc) {
             const int b = bottomFirstIds(*doc.root)[2];
             editLayer(doc, b, [](Layer& l) { l.flags |= Layer::Flag_Clipped; });
         },
         {}},
        {"group_to_pass_through",
         [](DocumentData& doc) {
             const int group = bottomFirstIds(*doc.root)[3];
             editLayer(doc, group, [](Layer& l) {
                 l.combiner = Scriptable::ptr<LayerCombiner>(static_cast<LayerCombiner*>(l.combiner->Clone()));
                 l.combiner->SetMode(ModePassThrough);
             });
         },
         {0, 1, 2}},
        {"group_to_dissolve",
         [](DocumentData& doc) {
             const int group = bottomFirstIds(*doc.root)[3];
             editLayer(doc, group, [](Layer& l) {
                 l.combiner = Scriptable::ptr<LayerCombiner>(static_cast<LayerCombiner*>(l.combiner->Clone()));
                 l.combiner->SetMode(ModeDissolve);
             });
         },
         {0, 1, 2}},
        // A pass-through group holding a layer with an effect: the oracle
        // knows no effects, the fresh tree is the reference.
        {"passthrough_group_holding_a_layer_with_an_effect",
         [](DocumentData& doc) {
             const int group = bottomFirstIds(*doc.root)[3];
             editLayer(doc, group, [](Layer& l) {
                 l.combiner = Scriptable::ptr<LayerCombiner>(static_cast<LayerCombiner*>(l.combiner->Clone()));
                 l.combiner->SetMode(ModePassThrough);
             });
             const int c = bottomFirstIds(static_cast<const LayerGroup&>(*doc.FindLayer(group)))[0];
             editLayer(doc, c, [](Layer& l) {
                 l.effects.push_back(LayerEffect::ptr_t(Ilvex::Document::Testing::BehindEffect()));
             });
         },
         {0, 1, 2},
         false},
    };
    return rows;
}

class EditRendersAsFresh : public ::testing::TestWithParam<size_t> {};

TEST_P(EditRendersAsFresh, RebuiltTreeEqualsFreshTree)
{
    const EditRow& row = editRows()[GetParam()];
    NodeTree tree(fourLayers());
    const PixelPlane before = tree.renderAll();
    std::vector<Layer::ptr_t> kept(tree.doc->root->children.begin(), tree.doc->root->children.end());
    row.edit(*tree.doc);
    tree.rebuild();
    for (size_t i : row.keptOutput) {
        ASSERT_LT(i, tree.nodes.size());
        EXPECT_TRUE(tree.nodes[i]->output.GetLevel(0).dirty.isEmpty()) << "node " << i << " kept its render";
    }
    NodeTree fresh(tree.doc);
    EXPECT_TRUE(writePng(tree.result(), pngPath(std::string("edit_") + row.name)));
    EXPECT_SAME_PLANES(tree.result(), fresh.renderAll());
    EXPECT_FALSE(CombineTest::samePlanes(before, fresh.result())) << "the edit changes the picture";
    if (row.oracle) {
        EXPECT_SAME_PLANES(fresh.result(), SceneOracle(*tree.doc).Render());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, EditRendersAsFresh, ::testing::Range(size_t(0), editRows().size()),
                         [](const auto& info) { return std::string(editRows()[info.param].name); });

} // namespace

namespace {

// What a group's mode switch records when the rebuilt group is set up with
// its previous node: to or from Pass Through re-renders the group's whole
// area and recomposites; to or from Dissolve records a re-render; between
// two ordinary modes only a reblend, leaving the group's output clean.
TEST(EditRendersAsFresh, GroupModeSwitchRecordsItsKind)
{
    struct Row {
        const char* name;
        int mode;
        std::uint32_t reblend, rerender;
        bool wholeDirty;
    };
    const Row rows[] = {
        {"to Pass Through", ModePassThrough, kOutputBits, 0, true},
        {"to Dissolve", ModeDissolve, 0, kOutputBits, false},
        {"to Screen", ModeScreen, kOutputBits, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NodeTree tree(fourLayers());
        tree.renderAll();
        const int group = bottomFirstIds(*tree.doc->root)[3];
        const Layer::ptr_t old = editLayer(*tree.doc, group, [&](Layer& l) {
            l.combiner = Scriptable::ptr<LayerCombiner>(static_cast<LayerCombiner*>(l.combiner->Clone()));
            l.combiner->SetMode(row.mode);
        });
        const NodeList next = Ilvex::Document::Detail::BuildNodeTree(*tree.doc->root, tree.doc->channelSet, tree.nodes.size());
        Ilvex::Document::Detail::SetupNodeList(next, tree.nodes, tree.format, tree.doc->size, tree.doc->profile);
        auto* g = dynamic_cast<cGroupLayerSG*>(next[3].get());
        ASSERT_TRUE(g);
        EXPECT_EQ(g->reblendMask & kOutputBits, row.reblend);
        EXPECT_EQ(g->rerenderMask & kOutputBits, row.rerender);
        EXPECT_EQ(g->fullMask & kOutputBits, 0u);
        if (row.wholeDirty) {
            EXPECT_EQ(g->dirty.mask() & kOutputBits, kOutputBits);
            EXPECT_EQ(g->dirty.region(ChannelId_Alpha).bounds(), Cases::kWhole);
        } else {
            EXPECT_TRUE(g->dirty.isEmpty());
            EXPECT_TRUE(g->output.GetLevel(0).dirty.isEmpty()) << "the group's output is kept";
        }
        for (size_t i = 0; i < 3; ++i)
            EXPECT_TRUE(next[i]->output.GetLevel(0).dirty.isEmpty()) << "untouched node " << i;
    }
}

} // namespace

namespace {

// A layer clipped onto an existing clipping stack: the rebuilt stack takes
// over the previous stack of the same base, keeps its members' caches, and
// must render what a fresh tree renders.
TEST(EditRendersAsFresh, LayerJoinsAnExistingClipStack)
{
    NodeTree tree(Cases::clipStack());
    const PixelPlane before = tree.renderAll();
    const int top = bottomFirstIds(*tree.doc->root)[3];
    editLayer(*tree.doc, top, [](Layer& l) { l.flags |= Layer::Flag_Clipped; });
    tree.rebuild();
    ASSERT_EQ(tree.nodes.size(), 1u);
    NodeTree fresh(tree.doc);
    fresh.renderAll();
    EXPECT_FALSE(CombineTest::samePlanes(before, fresh.result()));
    EXPECT_SAME_PLANES(fresh.result(), SceneOracle(*tree.doc).Render());
    EXPECT_SAME_PLANES(tree.result(), fresh.result());
}

} // namespace
