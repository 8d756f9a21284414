// The node tree built from a document: node kinds and order bottom to top,
// clipping stacks, groups, layers left out; previous nodes found by id and
// kind; and a built tree rendering exactly what the reference compositor
// renders.

#include "SceneOracle.h"

#include "document/adjust/Adjustment.h"
#include "document/layers/AdjustLayer.h"
#include "document/scene/nodes/ClipNode.h"
#include "document/scene/nodes/GroupNode.h"
#include "document/scene/nodes/NodeBuilder.h"
#include "document/scene/nodes/PixelLayerNodes.h"

#include "support/QtAppEnvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace SceneTest;
using namespace Ilvex::Document::Detail;
using Ilvex::DataStorage::ChannelRegions;

namespace {

::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QCoreApplication>("doc_nodebuilder_test"));

// The render test puts these bits both in the requested regions and in the format passed to
// fillRegions, so just these four channels are requested of the nodes.
constexpr std::uint32_t kOutputBits = 0x201cu; // R, G, B, Alpha

// An adjustment that refuses Lab documents.
class NoLab : public Adjustment {
public:
    // Needed because the copy constructor below suppresses the implicit default one, and
    // Doc::adjust creates the object without arguments.
    NoLab() = default;
    // Clone relies on this. The base has to be named here, since a hand-written copy constructor
    // would otherwise default-construct it and lose the base's state.
    NoLab(const NoLab& o) : Adjustment(o) {}
    Scriptable* Clone() const override { return new NoLab(*this); }
    // 4 is what ColorModelOfChannels yields for 0xe00. A document made with kLabA therefore gets
    // no node for this adjustment, while one with kRGBA (model 2) does.
    bool IsCompatible(int colorModel) const override { return colorModel != 4; }
    void SetDefaults() override {}
    AdjustmentType GetType() const override { return AdjustmentType_Curves; }
    // Empty because the tests that use this adjustment only build and compare trees; none of them
    // renders it.
    void Process(const PixelPlane&, PixelPlane&, const ChannelRegions&, int, DataStorage::ProgressData*,
                 PrecalcCache*) const override
    {
    }
};

// A document described layer by layer, bottom first, with a label per
// layer so that the built tree can be written down compactly.
class Doc {
public:
    explicit Doc(std::uint32_t channels = 0x201c) : b(Cases::kSize, channels) {}

    // Each call puts its layer above the ones already in the same parent. The parent label is
    // resolved during the call, so a group has to be added before anything placed in it.
    Doc& raster(const std::string& label, bool clipped = false, bool hidden = false, const std::string& in = {})
    {
        LayerDesc d = fill({1, 1, 1}, 1.0, IRect(0, 0, 8, 8));
        d.clipped = clipped;
        d.hidden = hidden;
        labels[b.raster(d, parentOf(in))] = label;
        return *this;
    }
    Doc& group(const std::string& label, bool clipped = false, bool masked = false, const std::string& in = {})
    {
        LayerDesc d;
        d.clipped = clipped;
        // The mask decides whether a childless group survives: without one it gets a node only as
        // the base of a clipping stack, with one it is kept as "g{}".
        if (masked)
            d.mask = maskOf(Cases::kSize, IRect(0, 0, 8, 8));
        labels[b.group(d, parentOf(in))] = label;
        return *this;
    }
    Doc& adjust(const std::string& label, bool clipped = false, const std::string& in = {})
    {
        Scriptable::ptr<AdjustLayer> a(new AdjustLayer);
        a->adjustment = Adjustment::ptr_t(new NoLab);
        if (clipped)
            a->flags |= Layer::Flag_Clipped;
        // A second owner of the same layer, made from the raw pointer. This works only because the
        // reference count lives in the object and not in the pointer.
        Layer::ptr_t layer(a.get());
        labels[b.doc->AddLayer(layer, parentOf(in), 0, 0)] = label;
        return *this;
    }

    // Returns 0, the root's id, for the default empty label and also for a label not added yet, so
    // a mistyped parent shows up as a layer at the top level. With duplicate labels the smallest
    // id wins, as the map is ordered by id.
    int parentOf(const std::string& label) const
    {
        for (const auto& [id, l] : labels)
            if (l == label)
                return id;
        return 0;
    }

    DocBuilder b;
    // Keyed by layer id, the one thing a built node and its layer share here; describe uses it to
    // turn nodes back into labels.
    std::map<int, std::string> labels;
};

// Raster "P", adjustment "~A", group "g{...}", clip stack "[base|members]";
// nodes separated by spaces. Parent ids are checked on the way.
std::string describe(const NodeList& list, const Doc& doc, int parentId)
{
    std::string out;
    for (const auto& node : list) {
        if (!out.empty())
            out += ' ';
        EXPECT_EQ(node->parentId, parentId) << "node of layer " << node->layerId;
        const auto it = doc.labels.find(node->layerId);
        const std::string label = it == doc.labels.end() ? "?" : it->second;
        switch (node->kind) {
        case cBaseNodeSG::Kind_Raster: out += label; break;
        case cBaseNodeSG::Kind_Adjust: out += "~" + label; break;
        case cBaseNodeSG::Kind_Group:
            // Children carry the group's layer id as parent, so the recursion switches to it. An
            // empty child list describes as "", which gives "g{}".
            out += label + "{" + describe(static_cast<cGroupLayerSG&>(*node).children, doc, node->layerId) + "}";
            break;
        case cBaseNodeSG::Kind_ClipStack: {
            auto& stack = static_cast<cClippingMaskSG&>(*node);
            // A stack goes by the layer id of its base. Stack and base node thus share an id and
            // differ only in kind, which is why look-ups must compare both.
            EXPECT_EQ(stack.baseNode->layerId, node->layerId);
            // The base is wrapped in a one-element list so that a group base prints like any other
            // node. Base and members keep the parent id of the stack itself: stacking adds no
            // level to the parent chain.
            out += "[" + describe({stack.baseNode}, doc, parentId) + "|" +
                   describe(stack.clippedNodes, doc, parentId) + "]";
            break;
        }
        // An unexpected kind is written out as a number, so the comparison fails with a readable
        // text instead of silently skipping the node.
        default: out += "#" + std::to_string(node->kind);
        }
    }
    return out;
}

struct ShapeCase {
    const char* name;
    std::function<void(Doc&)> make;
    // Goes into the document's channel set, which the test then hands to the builder; it decides
    // whether NoLab is accepted.
    std::uint32_t channels;
    const char* expected;
};

class BuilderShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(BuilderShape, KindsOrderAndStacks)
{
    const ShapeCase& c = GetParam();
    Doc doc(c.channels);
    c.make(doc);
    // Top-level nodes have parent id 0, hence the 0 given to describe below.
    const NodeList list = BuildNodeTree(*doc.b.doc->root, doc.b.doc->channelSet);
    EXPECT_EQ(describe(list, doc, 0), c.expected);
}

// 0x201c is 0x1c (model 2) plus 0x2000, and 0x2e00 is 0xe00 (model 4) plus the same bit, which
// does not affect the model.
constexpr std::uint32_t kRGBA = 0x201c;
constexpr std::uint32_t kLabA = 0x2e00;

// The rules behind the expected texts: a clipped layer joins the nearest unclipped one below it in
// the same parent, and with none below it stands alone. A dropped clipped group is passed over, so
// in P, g, Q with g empty, Q still clips to P. Hidden layers count like visible ones.
const ShapeCase kShapeCases[] = {
    {"two_clipped_onto_base", [](Doc& d) { d.raster("P").raster("Q", true).raster("R", true).raster("S"); }, kRGBA,
     "[P|Q R] S"},
    {"clipped_bottom_layer", [](Doc& d) { d.raster("A", true).raster("B"); }, kRGBA, "A B"},
    {"clipped_layers_without_base", [](Doc& d) { d.raster("A", true).raster("B", true).raster("C"); }, kRGBA,
     "A B C"},
    {"two_stacks_in_one_list",
     [](Doc& d) { d.raster("P").raster("Q", true).raster("R").raster("S", true).raster("T", true); }, kRGBA,
     "[P|Q] [R|S T]"},
    {"hidden_layers_get_nodes", [](Doc& d) { d.raster("P").raster("H", false, true).raster("K", true, true); },
     kRGBA, "P [H|K]"},
    {"clipped_group_over_layer",
     [](Doc& d) { d.raster("P").group("g", true).raster("X", false, false, "g").raster("Y", true, false, "g"); },
     kRGBA, "[P|g{[X|Y]}]"},
    {"nested_groups",
     [](Doc& d) {
         d.group("g").raster("P", false, false, "g").group("h", false, false, "g");
         // Q and R form a stack inside h. S lies in g directly above h, so it clips to the whole
         // group h and not to Q; P stays outside the stack.
         d.raster("Q", false, false, "h").raster("R", true, false, "h").raster("S", true, false, "g");
     },
     kRGBA, "g{P [h{[Q|R]}|S]}"},
    {"empty_group_dropped", [](Doc& d) { d.raster("P").group("g").raster("Q"); }, kRGBA, "P Q"},
    {"empty_group_with_mask_kept", [](Doc& d) { d.raster("P").group("g", false, true).raster("Q"); }, kRGBA,
     "P g{} Q"},
    {"empty_group_inside_group_dropped",
     [](Doc& d) { d.group("g").raster("P", false, false, "g").group("h", false, false, "g"); }, kRGBA, "g{P}"},
    {"empty_group_as_clip_base", [](Doc& d) { d.raster("P").group("g").raster("Q", true); }, kRGBA, "P [g{}|Q]"},
    {"empty_group_at_the_bottom_as_clip_base",
     [](Doc& d) { d.group("g").raster("Q", true).raster("R", true).raster("S"); }, kRGBA, "[g{}|Q R] S"},
    {"empty_group_in_group_as_clip_base",
     [](Doc& d) {
         // Both g and k are empty and unmasked. Only g is kept, because Q clips to it; dropping it
         // would make Q clip to P instead.
         d.group("h").raster("P", false, false, "h").group("g", false, false, "h");
         d.raster("Q", true, false, "h").group("k", false, false, "h");
     },
     kRGBA, "h{P [g{}|Q]}"},
    {"group_emptied_by_its_empty_group_as_clip_base",
     [](Doc& d) { d.group("h").group("g", false, false, "h").raster("Q", true); }, kRGBA, "[h{}|Q]"},
    {"dropped_clipped_group_then_clipped_layer",
     [](Doc& d) { d.raster("P").group("g", true).raster("Q", true); }, kRGBA, "[P|Q]"},
    {"adjustment_clipped", [](Doc& d) { d.raster("P").adjust("A", true); }, kRGBA, "[P|~A]"},
    {"adjustment_refused_leaves_no_node", [](Doc& d) { d.raster("P").adjust("A", true).raster("Q"); }, kLabA,
     "P Q"},
    {"adjustment_refused_in_group",
     [](Doc& d) { d.group("g").raster("P", false, false, "g").adjust("A", false, "g"); }, kLabA, "g{P}"},
    {"empty_document", [](Doc&) {}, kRGBA, ""},
};

// Google Test accepts only letters, digits and underscores in these names and needs them unique,
// which new cases must respect.
INSTANTIATE_TEST_SUITE_P(Cases, BuilderShape, ::testing::ValuesIn(kShapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NodeBuilder, ColorModelOfChannels)
{
    // Adding 0x2000 or 0x30000 leaves the model unchanged. The result is 0 for an incomplete set
    // (0xc lacks 0x10 of 0x1c), for a mix of two models (0x1e is 0x1c with 0x2, 0xfe0 is 0xe00
    // with 0x1e0) and for no colour channel at all.
    const struct {
        std::uint32_t channels;
        int model;
    } rows[] = {
        {0x2, 1},      {0x2002, 1},  {0x1c, 2},   {0x201c, 2}, {0x3201c, 2}, {0x1e0, 3}, {0xe00, 4},
        {0x1000, 5},   {0x1e, 0},    {0xc, 0},    {0x0, 0},    {0x2000, 0},  {0xfe0, 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ColorModelOfChannels(r.channels), r.model) << std::hex << r.channels;
}

// Flattens a tree in pre-order, a stack before its base and the base before its members. The raw
// pointers stay valid only while the tree is alive.
void collect(const NodeList& list, std::vector<cBaseNodeSG*>& out)
{
    for (const auto& node : list) {
        out.push_back(node.get());
        if (node->kind == cBaseNodeSG::Kind_Group)
            collect(static_cast<cGroupLayerSG&>(*node).children, out);
        if (node->kind == cBaseNodeSG::Kind_ClipStack) {
            auto& stack = static_cast<cClippingMaskSG&>(*node);
            collect({stack.baseNode}, out);
            collect(stack.clippedNodes, out);
        }
    }
}

// Two builds of one document: every node, at every depth, finds the node of
// the same layer and kind in the same place of the previous tree.
TEST(NodeBuilder, RebuildFindsEveryPreviousNode)
{
    // Builds "[P|Q] g{[X|Y]} ~A S": four top-level nodes, nine once collected, since both stacks
    // are counted besides their contents.
    Doc doc;
    doc.raster("P").raster("Q", true).group("g").raster("X", false, false, "g").raster("Y", true, false, "g");
    doc.adjust("A").raster("S");
    const NodeList first = BuildNodeTree(*doc.b.doc->root, kRGBA);
    const NodeList second = BuildNodeTree(*doc.b.doc->root, kRGBA, first.size());
    ASSERT_EQ(first.size(), second.size());
    for (const auto& node : second) {
        // Neither an index nor the -1 that reports a miss, so it cannot be mistaken for a result.
        int at = -2;
        cBaseNodeSG* previous = FindPreviousNode(first, *node, &at);
        ASSERT_NE(previous, nullptr) << node->layerId;
        EXPECT_EQ(previous->kind, node->kind);
        EXPECT_EQ(previous, first[size_t(at)].get());
        EXPECT_NE(previous, node.get());
    }
    // The look-up above runs on top-level nodes; deeper ones are compared by position after
    // flattening both trees.
    std::vector<cBaseNodeSG*> a, b;
    collect(first, a);
    collect(second, b);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->layerId, b[i]->layerId);
        EXPECT_EQ(a[i]->kind, b[i]->kind);
    }
}

// Only the first node with the layer's id counts: of another kind, there is
// no previous node even when a later one would match.
TEST(NodeBuilder, PreviousNodeMustBeOfTheSameKind)
{
    Doc doc;
    doc.raster("P").raster("Q");
    Layer* p = doc.b.doc->root->children[1].get();
    const NodeList previous{cBaseNodeSG::ptr_t(new cGroupLayerSG(0, p->id, p)),
                            cBaseNodeSG::ptr_t(new cRasterLayerSG(0, p->id, p))};
    cRasterLayerSG fresh(0, p->id, p);
    // Starts at a plausible index to show that a miss overwrites it with -1.
    int at = 5;
    EXPECT_EQ(FindPreviousNode(previous, fresh, &at), nullptr);
    EXPECT_EQ(at, -1);
    // Same layer pointer but an id that neither node has, so a match could only come from
    // comparing pointers. The call also shows that the index argument is optional.
    cRasterLayerSG other(0, p->id + 100, p);
    EXPECT_EQ(FindPreviousNode(previous, other), nullptr);
}

// The built tree of each reference document, set up, updated and rendered
// at level 0 over the whole image, equals the reference compositor bit for
// bit; set up again from a rebuild, its re-render is unchanged.
class BuiltTreeRender : public ::testing::TestWithParam<Cases::Named> {};

TEST_P(BuiltTreeRender, EqualsReference)
{
    DocumentData::ptr_t doc = GetParam().make();
    // The mask keeps bits 1 to 17 of the channel set and drops bit 0 and everything above.
    const PixelFormat format(doc->channelSet & 0x3fffe, doc->channelType);
    const ChannelRegions all = [&] {
        ChannelRegions r;
        r.add(kOutputBits, IRect(0, 0, doc->size.width, doc->size.height));
        return r;
    }();
    DataStorage::tBufferMgr<PixelPlane> pool;
    auto renderAll = [&](const NodeList& nodes, GPU::PyramidCache& target) {
        ChannelRegions changed;
        // All nodes are updated before the first one renders, bottom to top, with one region set
        // passed through all of them. The first index marks the bottom node in both loops.
        for (size_t i = 0; i < nodes.size(); ++i) {
            bool restart = false;
            nodes[i]->Update(changed, true, i == 0, &restart);
        }
        GPU::PyramidCache::Level& level = target.GetLevel(0);
        level.plane.fillRegions(all, nullptr, PixelFormat(kOutputBits, format.commonType()));
        // Handed from node to node within one pass, and declared here so that the second pass does
        // not start with the first one's rectangle.
        IRect done;
        for (size_t i = 0; i < nodes.size(); ++i)
            nodes[i]->Render(level, all, i == 0, done, nullptr, pool);
    };

    const NodeList nodes = BuildNodeTree(*doc->root, doc->channelSet);
    ASSERT_FALSE(nodes.empty());
    SetupNodeList(nodes, {}, format, doc->size, doc->profile);
    GPU::PyramidCache target(format, doc->size, doc->profile, cBaseNodeSG::CacheLimit);
    renderAll(nodes, target);
    // Computed from the document itself, not from the nodes, so an error in the built tree cannot
    // appear on both sides of the comparison.
    const PixelPlane expected = SceneOracle(*doc).Render();
    EXPECT_TRUE(CombineTest::samePlanes(target.GetLevel(0).plane, expected));

    // A rebuild takes over the previous caches, so the second render only
    // composites; a clipping stack must still stop at its base's bounds.
    const NodeList rebuilt = BuildNodeTree(*doc->root, doc->channelSet, nodes.size());
    SetupNodeList(rebuilt, nodes, format, doc->size, doc->profile);
    // A fresh target: the second result cannot be pixels left over from the first render.
    GPU::PyramidCache again(format, doc->size, doc->profile, cBaseNodeSG::CacheLimit);
    renderAll(rebuilt, again);
    EXPECT_TRUE(CombineTest::samePlanes(again.GetLevel(0).plane, expected));
}

INSTANTIATE_TEST_SUITE_P(Documents, BuiltTreeRender, ::testing::ValuesIn(Cases::all()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
