// Group and clipping-stack nodes: documents of groups and clip stacks
// rendered through the nodes must equal the reference compositor bit for
// bit, fresh and after an edit; the tree operations reach through groups and
// stacks. The leaves are a small raster node defined here, made of the
// shared node operations.

#include "SceneOracle.h"

#include "document/effects/MergeChangeRegions.h"
#include "document/scene/nodes/BaseNode.h"
#include "document/scene/nodes/ClipNode.h"
#include "document/scene/nodes/GroupNode.h"

#include "support/QtAppEnvironment.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

using namespace SceneTest;
using namespace Ilvex::Document::Detail;
using Ilvex::DataStorage::ChannelRegions;

namespace {

::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QCoreApplication>("doc_groupnodes_test"));

constexpr std::uint32_t kOutputBits = 0x201cu; // R, G, B, Alpha

QString pngPath(const std::string& name)
{
    const QString dir = QDir::temp().filePath(QStringLiteral("ilvex_groupnodes"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("node_%1.png").arg(QString::fromStdString(name)));
}

// A raster layer's node reduced to what these tests need: its pixels and
// masks through the shared caches, Blend If, and the composite with its
// combiner over its content bounds narrowed by the applying masks.
class TestRasterNode : public cBaseNodeSG {
public:
    TestRasterNode(int parent, Layer* layer) : cBaseNodeSG(Kind_Raster, parent, layer->id, layer) {}

    void Setup(const PixelFormat& format, const ISize& size, const ProfilePtr& profile, cBaseNodeSG* previous,
               int) override
    {
        if (!previous) {
            Bind(format, size, profile);
            SyncEffectNodes(format, size, profile, nullptr);
            return;
        }
        if (previous != this)
            SwapCaches(*previous);
        SyncEffectNodes(format, size, profile, previous);
        CompareLayerVersions(previous, false);
    }

    void Update(Regions& changed, bool visibleNow, bool, bool* restartHere) override
    {
        if (restartHere)
            *restartHere = false;
        Layer* layer = boundLayer.data();
        combiner = layer->combiner;
        const LayerCombinerFilter* f = layer->combinerFilter.get();
        filter = (f && !f->IsIdentity()) ? layer->combinerFilter : LayerCombinerFilter::ptr_t();
        blendChannels = layer->blendChannels;
        blendThroughMask = layer->blendChannels & Layer::Blend_Mask;
        blendThroughVMask = layer->blendChannels & Layer::Blend_VectorMask;
        Regions local;
        UpdateMaskCaches(local);
        UpdateSourceCache(*layer->GetPixels(), local);
        PropagateChanges(changed, local, visibleNow);
    }

    void Render(GPU::PyramidCache::Level& target, const Regions& requested, bool, IRect& done, const int*,
                ScratchPool& context) override
    {
        if (!visible)
            return;
        const int level = target.index;
        GPU::PyramidCache::Level& own = output.GetLevel(level);
        IRect bounds = ScaleRectDown(sourceBounds, level);
        const IRect m = ScaleRectDown(maskBounds, level);
        const IRect v = ScaleRectDown(vmaskBounds, level);
        const bool useMask = blendThroughMask && maskCache.levelCount() > level && !m.isEmpty();
        const bool useVMask = blendThroughVMask && vmaskCache.levelCount() > level && !v.isEmpty();
        if (useMask)
            bounds = bounds.intersected(m);
        if (useVMask)
            bounds = bounds.intersected(v);

        ChannelRegions work = own.dirty;
        work.intersect(requested);
        if (!work.isEmpty()) {
            const RectRegion area = MergeChangeRegions(work);
            work.add(AllOutputChannels(), area);
            own.plane.copyRegionsFrom(work, sourceCache.level(level).updateAll(area), IPoint(0, 0));
            DataChannel* alpha = own.plane.channelForWrite(ChannelId_Alpha);
            auto multiply = [&](DataStorage::PlaneLevelCache& cache, ChannelId id) {
                const DataChannel* mask = cache.level(level).updateAll(area).channel(id);
                sProcessingTarget t;
                t.channel = alpha;
                t.region = area;
                auto p = createDataProcessing_mul(alpha->type(), alpha->type(), mask->type());
                applyProcessing2(p.get(), t, sProcessingSource{alpha, {0, 0}}, sProcessingSource{mask, {0, 0}});
            };
            if (useMask)
                multiply(maskCache, ChannelId_Mask);
            if (useVMask)
                multiply(vmaskCache, ChannelId_VMask);
            if (filter)
                filter->Apply(*alpha, area, own.plane, IPoint(0, 0), target.plane, IPoint(0, 0));
            own.dirty.subtract(work);
        }
        RectRegion region = MergeChangeRegions(requested);
        region.intersect(bounds);
        const std::uint32_t channels = blendChannels & requested.mask() & AllOutputChannels();
        if (!region.isEmpty() && channels && combiner && combiner->GetOpacity() > 0.0f)
            combiner->Combine(target.plane, region, channels, own.plane, own.plane.channelForWrite(ChannelId_Alpha),
                              1.0f, IPoint(0, 0), false, &context, true);
        if (!bounds.isEmpty())
            done = done.united(bounds);
    }
};

bool makesNode(const Layer& layer)
{
    if (layer.GetLayerType() == Layer::Type_Group) {
        const auto& g = static_cast<const LayerGroup&>(layer);
        return !g.children.empty() || layer.mask || layer.vectorMask;
    }
    return layer.GetLayerType() == Layer::Type_Raster;
}

// The nodes of a group's children, bottom first, clip stacks formed as the
// reference compositor forms them.
std::vector<cBaseNodeSG::ptr_t> buildList(const LayerGroup& group, int parentId)
{
    std::vector<Layer*> layers;
    for (auto it = group.children.rbegin(); it != group.children.rend(); ++it)
        if (makesNode(**it))
            layers.push_back(it->get());
    auto nodeOf = [&](Layer* layer) -> cBaseNodeSG::ptr_t {
        if (layer->GetLayerType() == Layer::Type_Group) {
            auto* node = new cGroupLayerSG(parentId, layer->id, layer);
            node->children = buildList(static_cast<LayerGroup&>(*layer), layer->id);
            return cBaseNodeSG::ptr_t(node);
        }
        return cBaseNodeSG::ptr_t(new TestRasterNode(parentId, layer));
    };
    std::vector<cBaseNodeSG::ptr_t> out;
    size_t i = 0;
    while (i < layers.size()) {
        size_t j = i + 1;
        if (!layers[i]->IsClipped())
            while (j < layers.size() && layers[j]->IsClipped())
                ++j;
        if (j == i + 1) {
            out.push_back(nodeOf(layers[i]));
        } else {
            std::vector<cBaseNodeSG::ptr_t> clipped;
            for (size_t k = i + 1; k < j; ++k)
                clipped.push_back(nodeOf(layers[k]));
            out.push_back(cBaseNodeSG::ptr_t(new cClippingMaskSG(parentId, nodeOf(layers[i]), std::move(clipped))));
        }
        i = j;
    }
    return out;
}

// A node tree over a document with its target, rendered at level 0.
struct Tree {
    DocumentData::ptr_t doc;
    std::vector<cBaseNodeSG::ptr_t> nodes;
    PixelFormat format;
    GPU::PyramidCache target;
    DataStorage::tBufferMgr<PixelPlane> pool;

    explicit Tree(DocumentData::ptr_t d)
        : doc(std::move(d)),
          nodes(buildList(*doc->root, 0)),
          format(doc->channelSet & 0x3fffe, doc->channelType),
          target(format, doc->size, doc->profile, cBaseNodeSG::CacheLimit)
    {
        for (auto& node : nodes)
            node->Setup(format, doc->size, doc->profile, nullptr, 0);
        ChannelRegions all;
        all.add(kOutputBits, IRect(0, 0, doc->size.width, doc->size.height));
        update();
        render(all);
    }

    ChannelRegions update()
    {
        ChannelRegions changed;
        for (size_t i = 0; i < nodes.size(); ++i) {
            bool restart = false;
            nodes[i]->Update(changed, true, i == 0, &restart);
        }
        return changed;
    }

    // Clears the requested area of the target and composites every node
    // there again, the way a pass over the root list does.
    IRect render(const ChannelRegions& requested, const int* cancel = nullptr)
    {
        GPU::PyramidCache::Level& level = target.GetLevel(0);
        level.plane.fillRegions(requested, nullptr, PixelFormat(requested.mask() & kOutputBits, format.commonType()));
        IRect done;
        for (size_t i = 0; i < nodes.size(); ++i)
            nodes[i]->Render(level, requested, i == 0, done, cancel, pool);
        return done;
    }

    // After the document's layers changed: rebind, set up again with the
    // same nodes, update and render what changed, all channels there.
    ChannelRegions revalidate()
    {
        for (auto& node : nodes)
            node->RebindLayer(*doc->root);
        for (auto& node : nodes)
            node->Setup(format, doc->size, doc->profile, node.get(), 0);
        ChannelRegions changed = update();
        ChannelRegions requested;
        requested.add(kOutputBits, MergeChangeRegions(changed));
        requested.intersect(IRect(0, 0, doc->size.width, doc->size.height));
        render(requested);
        for (auto& node : nodes)
            node->CommitLayer();
        return changed;
    }

    const PixelPlane& result() { return target.GetLevel(0).plane; }
};

// Replaces a layer by an edited copy, as a document change does; the old
// version stays alive in the returned pointer.
Layer::ptr_t editLayer(DocumentData& doc, int id, const std::function<void(Layer&)>& change)
{
    auto* parent = const_cast<LayerGroup*>(doc.FindParentGroup(id));
    for (Layer::ptr_t& slot : parent->children)
        if (slot->id == id) {
            Layer::ptr_t old = slot;
            Layer::ptr_t copy(static_cast<Layer*>(old->Clone()));
            change(*copy);
            slot = copy;
            return old;
        }
    return {};
}

// White, then an isolated group with a layer mask open on the left 3/4 at
// 50 % and a vector mask at 75 % on the top half, holding black: the group's
// alpha is multiplied by both.
DocumentData::ptr_t isolatedBothMasks()
{
    DocBuilder b(Cases::kSize);
    b.raster(Cases::white());
    LayerDesc g;
    g.mask = maskOf(Cases::kSize, IRect(0, 0, 192, 192), 0.5);
    g.vectorMask = maskOf(Cases::kSize, IRect(0, 0, 256, 96), 0.75);
    const int group = b.group(g);
    b.raster(fill({0, 0, 0}, 1.0, Cases::kWhole), group);
    return b.doc;
}

// A clip stack inside an isolated Screen group, next to a pass-through
// group holding a Multiply layer: stacks and both group kinds nested.
DocumentData::ptr_t nested()
{
    DocBuilder b(Cases::kSize);
    b.raster(fill({0.3, 0.6, 0.9}, 1.0, Cases::kWhole));
    LayerDesc g;
    g.mode = ModeScreen;
    g.opacity = 0.8f;
    const int outer = b.group(g);
    // The base's opacity makes no exact tie with its alpha (0.6 is 153 of
    // 255; half of it would lie midway between two levels, which the Normal
    // kernel rounds one way over whole tiles and the other over parts of
    // them).
    LayerDesc base = fill({1, 0, 0}, 0.6, IRect(32, 32, 160, 160));
    base.opacity = 0.4f;
    b.raster(base, outer);
    LayerDesc clipped = fill({0, 1, 0}, 1.0, IRect(96, 0, 256, 100));
    clipped.clipped = true;
    b.raster(clipped, outer);
    LayerDesc pt;
    pt.mode = ModePassThrough;
    const int inner = b.group(pt, outer);
    LayerDesc dark = fill({0.5, 0.25, 0}, 1.0, IRect(0, 120, 200, 192));
    dark.mode = ModeMultiply;
    b.raster(dark, inner);
    return b.doc;
}

// A group of groups, two deep, its leaves under clip stacks too.
DocumentData::ptr_t clipStackWithGroupBase()
{
    DocBuilder b(Cases::kSize);
    b.raster(Cases::white());
    LayerDesc g;
    g.opacity = 0.75f;
    const int group = b.group(g);
    b.raster(fill({0, 0, 1}, 1.0, IRect(0, 0, 128, 128)), group);
    LayerDesc over = fill({1, 1, 0}, 1.0, IRect(64, 64, 256, 192));
    over.clipped = true;
    b.raster(over);
    return b.doc;
}

// A clip stack whose base has a layer mask (half grey) and a vector mask,
// a half-transparent layer clipped to it.
DocumentData::ptr_t clipStackMaskedBase()
{
    DocBuilder b(Cases::kSize);
    b.raster(Cases::white());
    LayerDesc base = fill({1, 0, 0}, 0.8, IRect(32, 32, 224, 160));
    base.opacity = 0.7f;
    base.mask = maskOf(Cases::kSize, IRect(0, 0, 128, 192), 0.4, 1.0);
    base.vectorMask = maskOf(Cases::kSize, IRect(0, 0, 256, 120), 0.9);
    b.raster(base);
    LayerDesc over = fill({0, 0, 1}, 0.6, IRect(96, 0, 256, 192));
    over.clipped = true;
    b.raster(over);
    return b.doc;
}

std::uint32_t layerIdAt(const DocumentData& doc, const std::vector<int>& path);

// A backdrop of two colours, then a pass-through group at 60 % holding a
// Multiply layer and a half-transparent Normal one: the group's result is
// mixed with the backdrop by its opacity, the Multiply child still reading
// the backdrop.
DocumentData::ptr_t passThroughOpacity()
{
    DocBuilder b(Cases::kSize);
    b.raster(Cases::white());
    b.raster(fill({0.2, 0.6, 0.9}, 1.0, IRect(0, 0, 128, 192)));
    LayerDesc g;
    g.mode = ModePassThrough;
    g.opacity = 0.6f;
    const int group = b.group(g);
    LayerDesc dark = fill({0.5, 0.25, 0}, 1.0, IRect(64, 0, 256, 128));
    dark.mode = ModeMultiply;
    b.raster(dark, group);
    b.raster(fill({1, 0, 0}, 0.7, IRect(32, 64, 192, 192)), group);
    return b.doc;
}

// The same group at full opacity and 50 % fill: the fill mixes as the
// opacity does.
DocumentData::ptr_t passThroughFill()
{
    DocumentData::ptr_t doc = passThroughOpacity();
    Layer::ptr_t& group = doc->root->FindLayerForWrite(layerIdAt(*doc, {2}));
    group->combiner->SetOpacity(1.0f);
    group->combiner->SetFillOpacity(0.5f);
    return doc;
}

// Pass-through groups inside each other, each below full opacity, the inner
// one with a layer mask.
DocumentData::ptr_t nestedPassThroughOpacity()
{
    DocBuilder b(Cases::kSize);
    b.raster(fill({0.3, 0.6, 0.9}, 1.0, Cases::kWhole));
    LayerDesc outer;
    outer.mode = ModePassThrough;
    outer.opacity = 0.7f;
    const int o = b.group(outer);
    b.raster(fill({1, 1, 0}, 1.0, IRect(0, 0, 160, 96)), o);
    LayerDesc inner;
    inner.mode = ModePassThrough;
    inner.opacity = 0.5f;
    inner.mask = maskOf(Cases::kSize, IRect(0, 0, 192, 192), 0.8);
    const int i = b.group(inner, o);
    LayerDesc dark = fill({0.5, 0.5, 0.5}, 1.0, IRect(64, 32, 256, 192));
    dark.mode = ModeMultiply;
    b.raster(dark, i);
    return b.doc;
}

// A hidden pass-through group at 50 %: nothing of it shows.
DocumentData::ptr_t hiddenPassThrough()
{
    DocBuilder b(Cases::kSize);
    b.raster(Cases::white());
    LayerDesc g;
    g.mode = ModePassThrough;
    g.opacity = 0.5f;
    g.hidden = true;
    const int group = b.group(g);
    b.raster(fill({0, 0, 0}, 1.0, Cases::kWhole), group);
    return b.doc;
}

// A pass-through group at 80 % holding an opaque red square, with a green
// layer clipped to it over its right half (shown or hidden) and a blue one
// clipped above, at 50 %.
DocumentData::ptr_t passThroughClipBase(bool greenShown)
{
    DocBuilder b(Cases::kSize);
    b.raster(Cases::white());
    LayerDesc g;
    g.mode = ModePassThrough;
    g.opacity = 0.8f;
    const int group = b.group(g);
    b.raster(fill({1, 0, 0}, 1.0, IRect(32, 32, 160, 160)), group);
    LayerDesc green = fill({0, 1, 0}, 1.0, IRect(96, 0, 256, 192));
    green.clipped = true;
    green.hidden = !greenShown;
    b.raster(green);
    LayerDesc blue = fill({0, 0, 1}, 1.0, IRect(0, 128, 256, 192));
    blue.clipped = true;
    blue.opacity = 0.5f;
    b.raster(blue);
    return b.doc;
}

DocumentData::ptr_t passThroughClipBaseShown() { return passThroughClipBase(true); }
DocumentData::ptr_t passThroughClipBaseHidden() { return passThroughClipBase(false); }

std::uint32_t layerIdAt(const DocumentData& doc, const std::vector<int>& path)
{
    const LayerGroup* group = doc.root.get();
    const Layer* layer = nullptr;
    for (int index : path) {
        layer = group->children[group->children.size() - 1 - size_t(index)].get(); // bottom first
        group = dynamic_cast<const LayerGroup*>(layer);
    }
    return std::uint32_t(layer->id);
}

} // namespace

TEST(GroupNodes, FreshRenderEqualsTheReferenceCompositor)
{
    struct Case {
        const char* name;
        DocumentData::ptr_t (*make)();
    };
    const Case cases[] = {
        {"isolated_half", Cases::isolatedGroupHalf},
        {"passthrough_halfmask", Cases::passThroughHalfMask},
        {"passthrough_both_masks", Cases::passThroughBothMasks},
        {"clipstack", Cases::clipStack},
        {"isolated_both_masks", isolatedBothMasks},
        {"nested", nested},
        {"clipstack_group_base", clipStackWithGroupBase},
        {"clipstack_masked_base", clipStackMaskedBase},
        {"passthrough_opacity", passThroughOpacity},
        {"passthrough_fill", passThroughFill},
        {"passthrough_nested_opacity", nestedPassThroughOpacity},
        {"passthrough_hidden", hiddenPassThrough},
        {"passthrough_clip_base", passThroughClipBaseShown},
        {"passthrough_clip_base_hidden_clip", passThroughClipBaseHidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree(c.make());
        SceneOracle oracle(*tree.doc);
        const PixelPlane expected = oracle.Render();
        EXPECT_TRUE(writePng(tree.result(), pngPath(c.name)));
        EXPECT_TRUE(CombineTest::samePlanes(tree.result(), expected));
    }
}

TEST(GroupNodes, KnownValues)
{
    auto at = [](const PixelPlane& p, ChannelId id, int x, int y) {
        return int(std::lround(CombineTest::unitAt(p, id, x, y) * 255.0));
    };
    {
        Tree tree(Cases::isolatedGroupHalf());
        EXPECT_NEAR(at(tree.result(), ChannelId_Red, 10, 10), 128, 1) << "mid grey";
        EXPECT_EQ(at(tree.result(), ChannelId_Alpha, 10, 10), 255);
    }
    {
        Tree tree(Cases::passThroughHalfMask());
        EXPECT_EQ(at(tree.result(), ChannelId_Red, 10, 10), 255) << "the backdrop where the mask is black";
        EXPECT_EQ(at(tree.result(), ChannelId_Red, 200, 10), 0) << "the Multiply child where it is white";
    }
    {
        // P at 50 % alone over a transparent backdrop shows at 50 %: its
        // opacity counts once, whether or not layers are clipped to it.
        Tree tree(Cases::clipStack());
        EXPECT_NEAR(at(tree.result(), ChannelId_Alpha, 150, 40), 128, 1);
        EXPECT_EQ(at(tree.result(), ChannelId_Alpha, 10, 10), 0) << "Q never outside P";
    }
    {
        // Red at 70 % over white inside the group: (255, 76.5, 76.5); mixed
        // 60 % with the white backdrop: (255, 148, 148).
        Tree tree(passThroughOpacity());
        EXPECT_NEAR(at(tree.result(), ChannelId_Red, 150, 170), 255, 1);
        EXPECT_NEAR(at(tree.result(), ChannelId_Green, 150, 170), 148, 1);
        // Outside the group's layers the backdrop shows unchanged.
        EXPECT_EQ(at(tree.result(), ChannelId_Green, 10, 170), 153) << "the backdrop's own blue-green";
        EXPECT_EQ(at(tree.result(), ChannelId_Green, 250, 150), 255);
        // Multiply of (0.5, 0.25, 0) on white mixed 60 %: (0.7, 0.55, 0.4).
        EXPECT_NEAR(at(tree.result(), ChannelId_Red, 250, 10), 179, 1);
        EXPECT_NEAR(at(tree.result(), ChannelId_Blue, 250, 10), 102, 1);
    }
    {
        Tree tree(hiddenPassThrough());
        EXPECT_EQ(at(tree.result(), ChannelId_Red, 10, 10), 255);
    }
    for (const bool shown : {true, false}) {
        // The group with its clipped layers is drawn, at the group's 80 %:
        // red (255, 51, 51) on the left, green (51, 255, 51) on the right
        // where it shows, nothing outside the group's square.
        SCOPED_TRACE(shown ? "clipped layer shown" : "clipped layer hidden");
        Tree tree(passThroughClipBase(shown));
        EXPECT_NEAR(at(tree.result(), ChannelId_Red, 40, 40), 255, 1);
        EXPECT_NEAR(at(tree.result(), ChannelId_Green, 40, 40), 51, 1);
        EXPECT_NEAR(at(tree.result(), ChannelId_Red, 150, 40), shown ? 51 : 255, 1);
        EXPECT_NEAR(at(tree.result(), ChannelId_Green, 150, 40), shown ? 255 : 51, 1);
        EXPECT_EQ(at(tree.result(), ChannelId_Green, 200, 40), 255) << "the clipped layer only inside the group";
        EXPECT_EQ(at(tree.result(), ChannelId_Alpha, 40, 40), 255);
    }
}

TEST(GroupNodes, AnEditRendersAsAFreshTree)
{
    struct Row {
        const char* what;
        DocumentData::ptr_t (*make)();
        std::vector<int> path; // bottom-first indices down to the edited layer
        std::function<void(Layer&)> change;
        IRect painted = IRect(); // document area whose pixels the change repaints
    };
    auto setMode = [](int mode) {
        return [mode](Layer& l) {
            l.combiner = Scriptable::ptr<LayerCombiner>(static_cast<LayerCombiner*>(l.combiner->Clone()));
            l.combiner->SetMode(mode);
        };
    };
    auto setOpacity = [](float o) {
        return [o](Layer& l) {
            l.combiner = Scriptable::ptr<LayerCombiner>(static_cast<LayerCombiner*>(l.combiner->Clone()));
            l.combiner->SetOpacity(o);
        };
    };
    auto setFill = [](float f) {
        return [f](Layer& l) {
            l.combiner = Scriptable::ptr<LayerCombiner>(static_cast<LayerCombiner*>(l.combiner->Clone()));
            l.combiner->SetFillOpacity(f);
        };
    };
    auto hide = [](Layer& l) { l.flags &= ~std::uint32_t(Layer::Flag_Visible); };
    auto show = [](Layer& l) { l.flags |= Layer::Flag_Visible; };
    auto repaint = [](Layer& l) {
        auto& r = static_cast<RasterLayer&>(l);
        PixelPlane::ptr_t p(new PixelPlane(*r.GetPixels()));
        CombineTest::fillUnit(*p, ChannelId_Green, IRect(0, 0, 40, 40), 0.7);
        r.SetPixels(p);
    };
    auto removeMask = [](Layer& l) { l.SetMask({}); };
    const Row rows[] = {
        {"isolated group to Pass Through", Cases::isolatedGroupHalf, {1}, setMode(ModePassThrough)},
        {"pass-through group to Normal", Cases::passThroughHalfMask, {1}, setMode(ModeNormal)},
        {"group opacity", Cases::isolatedGroupHalf, {1}, setOpacity(0.2f)},
        {"group to Multiply", nested, {1}, setMode(ModeMultiply)},
        {"hide a group", nested, {1}, hide},
        {"hide a group inside a group", nested, {1, 2}, hide},
        {"paint a layer inside a pass-through group", nested, {1, 2, 0}, repaint, IRect(0, 120, 40, 160)},
        {"paint a clipped layer", Cases::clipStack, {1}, repaint, IRect(0, 0, 40, 40)},
        {"paint the base of a stack", Cases::clipStack, {0}, repaint, IRect(64, 32, 104, 72)},
        {"stack base opacity", Cases::clipStack, {0}, setOpacity(0.9f)},
        {"hide the base of a stack", Cases::clipStack, {0}, hide},
        {"remove the mask of a stack's base", clipStackMaskedBase, {1}, removeMask},
        {"paint a layer clipped to a masked base", clipStackMaskedBase, {2}, repaint, IRect(96, 0, 136, 40)},
        {"remove a pass-through group's mask", Cases::passThroughHalfMask, {1}, removeMask},
        {"pass-through group opacity below full", Cases::passThroughHalfMask, {1}, setOpacity(0.5f)},
        {"pass-through group back to full opacity", passThroughOpacity, {2}, setOpacity(1.0f)},
        {"pass-through group fill", passThroughOpacity, {2}, setFill(0.3f)},
        {"paint the backdrop of a pass-through group at 60 %", passThroughOpacity, {1}, repaint,
         IRect(0, 0, 40, 40)},
        {"paint a layer inside a pass-through group at 60 %", passThroughOpacity, {2, 1}, repaint,
         IRect(32, 64, 72, 104)},
        {"show a pass-through group at 50 %", hiddenPassThrough, {1}, show},
        {"pass-through clip base opacity", passThroughClipBaseShown, {1}, setOpacity(0.4f)},
        {"paint inside a pass-through clip base", passThroughClipBaseShown, {1, 0}, repaint,
         IRect(32, 32, 72, 72)},
        {"show a layer clipped to a pass-through group", passThroughClipBaseHidden, {2}, show},
        {"fill of a stack's base", Cases::clipStack, {0}, setFill(0.5f)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Tree tree(row.make());
        const int id = int(layerIdAt(*tree.doc, row.path));
        const Layer::ptr_t old = editLayer(*tree.doc, id, row.change);
        ASSERT_TRUE(old);
        // Pixels are told to the node by the document, not found by comparing
        // versions; only the green channel was painted.
        if (!row.painted.isEmpty())
            for (auto& n : tree.nodes)
                if (cBaseNodeSG* hit = n->FindNode(id))
                    hit->InvalidateRect(channelBit(ChannelId_Green), row.painted);
        const ChannelRegions changed = tree.revalidate();
        if (!row.painted.isEmpty()) {
            EXPECT_FALSE(changed.mask() & channelBit(ChannelId_Alpha)) << "a colour-only paint leaves alpha clean";
        }
        Tree fresh(tree.doc);
        EXPECT_TRUE(CombineTest::samePlanes(tree.result(), fresh.result()));
        SceneOracle oracle(*tree.doc);
        EXPECT_TRUE(CombineTest::samePlanes(fresh.result(), oracle.Render()));
    }
}

TEST(GroupNodes, InPlaceOpacityChangeOfAPassThroughGroupRendersAsFresh)
{
    // The blending panel edits the combiner in place and marks a reblend:
    // a pass-through group mixes with the backdrop in its own output, so the
    // reblend renders it again, from full opacity down and back up.
    for (const float from : {1.0f, 0.6f}) {
        SCOPED_TRACE(from);
        const float to = from < 1.0f ? 1.0f : 0.35f;
        DocumentData::ptr_t doc = passThroughOpacity();
        const int id = int(layerIdAt(*doc, {2}));
        doc->root->FindLayerForWrite(id)->combiner->SetOpacity(from);
        Tree tree(doc);
        tree.doc->root->FindLayerForWrite(id)->combiner->SetOpacity(to);
        for (auto& n : tree.nodes)
            if (cBaseNodeSG* hit = n->FindNode(id))
                hit->MarkChanged(kOutputBits, cBaseNodeSG::Change_Reblend);
        tree.revalidate();
        Tree fresh(tree.doc);
        EXPECT_TRUE(CombineTest::samePlanes(tree.result(), fresh.result()));
    }
}

TEST(GroupNodes, PassThroughSwitchMarksTheWholeGroup)
{
    Tree tree(Cases::isolatedGroupHalf());
    auto* group = dynamic_cast<cGroupLayerSG*>(tree.nodes[1].get());
    ASSERT_TRUE(group);
    group->output.ResetDirty();
    group->MarkChanged(kOutputBits, cBaseNodeSG::Change_PassThrough);
    EXPECT_EQ(group->reblendMask, kOutputBits);
    EXPECT_EQ(group->fullMask, 0u);
    EXPECT_EQ(group->dirty.mask() & kOutputBits, kOutputBits);
    EXPECT_EQ(group->dirty.region(ChannelId_Alpha).bounds(), Cases::kWhole);
    EXPECT_EQ(group->dirty.colorRegion().bounds(), Cases::kWhole);

    // The other kinds only gather channels.
    Tree other(Cases::isolatedGroupHalf());
    auto* g2 = dynamic_cast<cGroupLayerSG*>(other.nodes[1].get());
    g2->MarkChanged(kOutputBits, cBaseNodeSG::Change_Reblend);
    EXPECT_EQ(g2->reblendMask, kOutputBits);
    EXPECT_TRUE(g2->dirty.isEmpty());
}

TEST(GroupNodes, TreeOperationsReachThroughGroupsAndStacks)
{
    Tree tree(nested());
    const DocumentData& doc = *tree.doc;
    const int outer = int(layerIdAt(doc, {1}));
    const int base = int(layerIdAt(doc, {1, 0}));
    const int clipped = int(layerIdAt(doc, {1, 1}));
    const int inner = int(layerIdAt(doc, {1, 2}));
    const int leaf = int(layerIdAt(doc, {1, 2, 0}));
    auto find = [&](int id) -> cBaseNodeSG* {
        for (auto& n : tree.nodes)
            if (cBaseNodeSG* hit = n->FindNode(id))
                return hit;
        return nullptr;
    };
    struct Lookup {
        int id;
        int kind;
    };
    const Lookup lookups[] = {{outer, cBaseNodeSG::Kind_Group},
                              {base, cBaseNodeSG::Kind_Raster},
                              {clipped, cBaseNodeSG::Kind_Raster},
                              {inner, cBaseNodeSG::Kind_Group},
                              {leaf, cBaseNodeSG::Kind_Raster}};
    for (const Lookup& l : lookups) {
        SCOPED_TRACE(l.id);
        cBaseNodeSG* hit = find(l.id);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->layerId, l.id);
        EXPECT_EQ(hit->kind, l.kind) << "the stack answers with its member, not itself";
    }
    EXPECT_EQ(find(9999), nullptr);

    // A new version of a deep leaf and of the stack's base (their groups
    // get new versions too, as a document edit makes them): rebinding from
    // the root reaches them, committing makes them the rendered versions.
    const Layer::ptr_t oldOuter = editLayer(*tree.doc, outer, [](Layer&) {});
    const Layer::ptr_t oldInner = editLayer(*tree.doc, inner, [](Layer&) {});
    const Layer::ptr_t oldLeaf = editLayer(*tree.doc, leaf, [](Layer&) {});
    const Layer::ptr_t oldBase = editLayer(*tree.doc, base, [](Layer&) {});
    for (auto& n : tree.nodes)
        n->RebindLayer(*tree.doc->root);
    cBaseNodeSG* leafNode = find(leaf);
    cBaseNodeSG* baseNode = find(base);
    EXPECT_EQ(leafNode->boundLayer.data(), tree.doc->FindLayer(leaf).get());
    EXPECT_EQ(leafNode->renderedLayer.data(), oldLeaf.get());
    EXPECT_EQ(baseNode->boundLayer.data(), tree.doc->FindLayer(base).get());
    auto* stack = dynamic_cast<cClippingMaskSG*>(dynamic_cast<cGroupLayerSG*>(find(outer))->children[0].get());
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->boundLayer.data(), baseNode->boundLayer.data()) << "the stack mirrors its base";
    EXPECT_EQ(stack->renderedLayer.data(), oldBase.get());
    for (auto& n : tree.nodes)
        n->CommitLayer();
    EXPECT_EQ(leafNode->renderedLayer.data(), tree.doc->FindLayer(leaf).get());
    EXPECT_EQ(stack->renderedLayer.data(), baseNode->boundLayer.data());

    // A deleted layer is found no more.
    auto* parent = const_cast<LayerGroup*>(tree.doc->FindParentGroup(leaf));
    Layer::ptr_t removed = parent->children.front();
    parent->children.clear();
    for (auto& n : tree.nodes)
        n->RebindLayer(*tree.doc->root);
    EXPECT_EQ(find(leaf), nullptr);
}

TEST(GroupNodes, HiddenBaseHidesTheStack)
{
    DocumentData::ptr_t doc = Cases::clipStack();
    const int base = int(layerIdAt(*doc, {0}));
    editLayer(*doc, base, [](Layer& l) { l.flags &= ~std::uint32_t(Layer::Flag_Visible); });
    Tree tree(doc);
    auto* stack = dynamic_cast<cClippingMaskSG*>(tree.nodes[0].get());
    ASSERT_TRUE(stack);
    EXPECT_FALSE(stack->visible);
    for (auto& n : stack->clippedNodes)
        EXPECT_FALSE(n->visible);
    EXPECT_TRUE(CombineTest::samePlanes(tree.result(), SceneOracle(*doc).Render()));
}

TEST(GroupNodes, CancelInsideAGroupCompletesOnTheNextPass)
{
    Tree tree(nested());
    Tree reference(nested());
    // Dirty everything again and cancel before the group's children run.
    for (auto& n : tree.nodes)
        n->InvalidateAll();
    for (auto& n : tree.nodes)
        if (auto* g = dynamic_cast<cGroupLayerSG*>(n.get()))
            for (auto& c : g->children)
                c->InvalidateAll();
    ChannelRegions changed = tree.update();
    ChannelRegions all;
    all.add(kOutputBits, Cases::kWhole);
    const int cancel = 1;
    tree.render(all, &cancel);
    EXPECT_FALSE(tree.nodes[1]->output.GetLevel(0).dirty.isEmpty()) << "the group keeps its dirty record";
    tree.render(all);
    EXPECT_TRUE(CombineTest::samePlanes(tree.result(), reference.result()));
}
