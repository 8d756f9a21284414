// Pixel-layer nodes against the reference compositor: flat documents of
// raster layers rendered through one node per layer into a pyramid level
// must equal the naive composite bit for bit, at level 0 and level 1, and an
// edit followed by a render of only the dirty areas must equal a fresh tree.
// Each composite is also written as node_<case>.png into a temporary
// directory.

#include "SceneOracle.h"

#include "document/scene/nodes/PixelLayerNodes.h"

#include "support/QtAppEnvironment.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace SceneTest;
using namespace Ilvex::Document::Detail;

namespace {

::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QCoreApplication>("doc_pixelnodes_test"));


QString pngPath(const std::string& name)
{
    const QString dir = QDir::temp().filePath(QStringLiteral("ilvex_pixelnodes"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("node_%1.png").arg(QString::fromStdString(name)));
}

// The top-level raster layers of a document, one node each, bottom first,
// rendered into a pyramid the way the scene graph drives them: validate
// every node, then render the target level's dirty part from a transparent
// start through every node, and take it out of the dirty record.
struct FlatScene {
    DocumentData::ptr_t doc;
    PixelFormat format;
    std::vector<Scriptable::ptr<cRasterLayerSG>> nodes;
    GPU::PyramidCache target;
    using Regions = ChannelRegions;

    tBufferMgr<PixelPlane> pool;
    Regions lastChanged; // what the last validation reported

    explicit FlatScene(DocumentData::ptr_t d)
        : doc(std::move(d)),
          format(doc->channelSet & 0x3fffe, doc->channelType),
          target(format, doc->size, doc->profile, cBaseNodeSG::CacheLimit)
    {
        for (auto it = doc->root->children.rbegin(); it != doc->root->children.rend(); ++it) {
            Layer* layer = it->get();
            nodes.emplace_back(new cRasterLayerSG(0, layer->id, layer));
            nodes.back()->Setup(format, doc->size, doc->profile, nullptr, 0);
        }
    }

    void validate()
    {
        lastChanged = Regions();
        for (size_t i = 0; i < nodes.size(); ++i)
            nodes[i]->Update(lastChanged, true, i == 0, nullptr);
        target.UpdateFrom(lastChanged);
    }

    const PixelPlane& render(int level)
    {
        GPU::PyramidCache::Level& l = target.GetLevel(level);
        const Regions requested = l.dirty;
        const ChannelType type = l.plane.commonType();
        const std::uint32_t colour = requested.mask() & kColorBits & l.plane.channelMask();
        if (colour)
            l.plane.fillRegion(requested.colorRegion(), nullptr, PixelFormat(colour, type));
        if (requested.mask() & kAlphaBit)
            l.plane.fillRegion(requested.region(ChannelId_Alpha), nullptr, PixelFormat(kAlphaBit, type));
        IRect done;
        const int cancel = 0;
        for (size_t i = 0; i < nodes.size(); ++i)
            nodes[i]->Render(l, requested, i == 0, done, &cancel, pool);
        l.dirty.subtract(requested);
        return l.plane;
    }

    // Replaces the layer at the bottom-first index by an edited copy, as the
    // history does, and hands the node the new version.
    void edit(size_t index, const std::function<void(Layer&)>& change)
    {
        auto& children = doc->root->children;
        Layer::ptr_t& slot = children[children.size() - 1 - index];
        kept.push_back(slot);
        Layer::ptr_t next(static_cast<Layer*>(slot->Clone()));
        change(*next);
        slot = next;
        cRasterLayerSG& node = *nodes[index];
        node.RebindLayer(*doc->root);
        node.Setup(format, doc->size, doc->profile, &node, 0);
    }

    std::vector<Layer::ptr_t> kept; // older versions stay alive, as in the history
};

// The first differing sample, for the failure message.
std::string firstDifference(const PixelPlane& a, const PixelPlane& b)
{
    for (int id = 1; id <= 17; ++id) {
        if (!a.channel(ChannelId(id)) || !b.channel(ChannelId(id)))
            continue;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const double u = CombineTest::unitAt(a, ChannelId(id), x, y);
                const double v = CombineTest::unitAt(b, ChannelId(id), x, y);
                if (u != v)
                    return "channel " + std::to_string(id) + " at (" + std::to_string(x) + ", " + std::to_string(y) +
                           "): " + std::to_string(u) + " vs " + std::to_string(v);
            }
    }
    return "none";
}

PixelPlane oracle(const DocumentData& doc, int level) { return SceneOracle(doc, level).Render(); }

// ---- documents (flat, 256 x 192, RGB with alpha, 8-bit unless told)

const ISize kSize = Cases::kSize;

// A textured layer: a left-to-right ramp in red, a top-to-bottom one in
// green, alpha falling off to the right, so blend modes and moves show.
LayerDesc textured(const IRect& rect, double alpha = 1.0)
{
    LayerDesc d = fill({0.3, 0.6, 0.9}, alpha, rect);
    d.paint = [](PixelPlane& p) {
        for (int x = 0; x < p.width(); x += 8)
            CombineTest::fillUnit(p, ChannelId_Red, IRect(x, 0, std::min(x + 8, p.width()), p.height()),
                                  double(x) / p.width());
        for (int y = 0; y < p.height(); y += 8)
            CombineTest::fillUnit(p, ChannelId_Green, IRect(0, y, p.width(), std::min(y + 8, p.height())),
                                  double(y) / p.height());
        CombineTest::fillUnit(p, ChannelId_Alpha, IRect(p.width() * 3 / 4, 0, p.width(), p.height()), 0.4);
    };
    return d;
}

DocumentData::ptr_t threeModes()
{
    DocBuilder b(kSize);
    b.raster(textured(IRect(0, 0, 200, 192)));
    LayerDesc m = fill({0.5, 0.9, 0.2}, 0.8, IRect(40, 20, 230, 150));
    m.mode = ModeMultiply;
    b.raster(m);
    LayerDesc s = textured(IRect(90, 60, 256, 180), 0.9);
    s.mode = ModeScreen;
    s.opacity = 0.6f;
    b.raster(s);
    return b.doc;
}

DocumentData::ptr_t masked()
{
    DocBuilder b(kSize);
    b.raster(Cases::white());
    LayerDesc l = textured(IRect(16, 16, 240, 176));
    l.mask = maskOf(ISize(160, 120), IRect(20, 10, 130, 100), 0.7, 0.2);
    l.mask->offset = IPoint(37, 29);
    b.raster(l);
    return b.doc;
}

struct DocCase {
    const char* name;
    DocumentData::ptr_t (*make)();
};

const DocCase kDocs[] = {
    {"modes", threeModes},        {"masked", masked},          {"dissolve", Cases::dissolve},
    {"blendif", Cases::blendIf}, {"both_masks", Cases::bothMasks}, {"empty_mask", Cases::emptyMask},
};

} // namespace

TEST(PixelNodes, FlatDocumentsEqualTheReference)
{
    for (const DocCase& c : kDocs) {
        SCOPED_TRACE(c.name);
        FlatScene scene(c.make());
        scene.validate();
        const PixelPlane& got = scene.render(0);
        EXPECT_TRUE(CombineTest::samePlanes(got, oracle(*scene.doc, 0)));
        EXPECT_TRUE(writePng(got, pngPath(c.name)));
        EXPECT_TRUE(scene.target.GetLevel(0).dirty.isEmpty());
    }
}

TEST(PixelNodes, SixteenBitAndFloatDocumentsEqualTheReference)
{
    for (ChannelType type : {ChannelType_UInt16, ChannelType_Float}) {
        SCOPED_TRACE(int(type));
        DocBuilder b(kSize, 0x201c, type);
        b.raster(textured(IRect(0, 0, 200, 192)));
        LayerDesc m = textured(IRect(50, 30, 256, 170), 0.7);
        m.mode = ModeMultiply;
        m.mask = maskOf(kSize, IRect(60, 0, 200, 150), 0.6, 0.1);
        b.raster(m);
        FlatScene scene(b.doc);
        scene.validate();
        EXPECT_TRUE(CombineTest::samePlanes(scene.render(0), oracle(*scene.doc, 0)));
    }
}

TEST(PixelNodes, LevelOneEqualsTheReferenceLevelOne)
{
    // Wide enough that a cache limited to 512 pixels keeps a level 1; the
    // odd placements make the reduced edges straddle level-1 pixels.
    const ISize big(1024, 640);
    DocBuilder b(big);
    b.raster(textured(IRect(3, 5, 901, 611)));
    LayerDesc m = textured(IRect(131, 77, 1024, 533), 0.8);
    m.mode = ModeMultiply;
    m.mask = maskOf(ISize(700, 500), IRect(41, 33, 613, 421), 0.9, 0.3);
    m.mask->offset = IPoint(101, 57);
    b.raster(m);
    LayerDesc s = textured(IRect(300, 200, 777, 639));
    s.mode = ModeScreen;
    s.opacity = 0.6f;
    b.raster(s);
    FlatScene scene(b.doc);
    ASSERT_GE(scene.target.GetLevelCount(), 2);
    scene.validate();
    const PixelPlane& got = scene.render(1);
    const PixelPlane want = SceneOracle(*scene.doc, 1).Render();
    EXPECT_TRUE(CombineTest::samePlanes(got, want));
    EXPECT_TRUE(writePng(got, pngPath("level1")));
}

// One edit per row on a rendered scene; the dirty render afterwards must
// equal a fresh tree's full render of the edited document, and the change
// records must hold only what the edit touched.
TEST(PixelNodes, IncrementalRenderEqualsFresh)
{
    struct Row {
        const char* what;
        size_t layer; // bottom-first index of the edited layer
        std::function<void(Layer&)> change;
        bool alphaChanged;    // the target's change record holds alpha
        bool outputUntouched; // the node's own output stays clean (reblend)
        bool midMasked = false;   // the middle layer starts with a mask
        bool topFiltered = false; // the top layer starts with Blend If
    };
    const auto paintTile = [](Layer& l) {
        auto& raster = static_cast<RasterLayer&>(l);
        PixelPlane::ptr_t copy(new PixelPlane(*raster.GetPixels()));
        CombineTest::fillUnit(*copy, ChannelId_Alpha, IRect(70, 70, 120, 110), 0.5);
        CombineTest::fillUnit(*copy, ChannelId_Red, IRect(70, 70, 120, 110), 0.1);
        raster.SetPixels(copy);
    };
    const auto paintColour = [](Layer& l) {
        auto& raster = static_cast<RasterLayer&>(l);
        PixelPlane::ptr_t copy(new PixelPlane(*raster.GetPixels()));
        CombineTest::fillUnit(*copy, ChannelId_Blue, IRect(10, 10, 60, 40), 0.0);
        raster.SetPixels(copy);
    };
    const auto moveBy = [](int d) {
        return [d](Layer& l) { l.SetPositionInt(IPoint(int(l.position.x) + d, int(l.position.y) + d / 2)); };
    };
    const auto addMask = [](Layer& l) {
        l.SetMask(Layer::ChannelPtr(new DataChannel(makeMaskChannel(maskOf(kSize, IRect(30, 20, 150, 130), 0.8)))));
        l.blendChannels |= Layer::Blend_Mask;
    };
    const auto toMode = [](int mode) {
        return [mode](Layer& l) {
            Scriptable::ptr<LayerCombiner> c(new LayerCombiner);
            c->SetMode(mode);
            c->SetOpacity(l.combiner->GetOpacity());
            l.combiner = c;
        };
    };
    const Row rows[] = {
        {"paint a tile", 1, paintTile, true, false},
        {"colour-only paint", 1, paintColour, false, false},
        {"move by 64", 1, moveBy(64), true, false},
        {"move by 37", 1, moveBy(37), true, false},
        {"move the bottom layer", 0, moveBy(-37), true, false},
        {"mask added", 1, addMask, true, false},
        {"mask moved", 1, [](Layer& l) { l.SetMaskOffset(IPoint(45, -19)); }, true, false, true},
        {"mask removed", 1, [](Layer& l) { l.SetMask({}); }, true, false, true},
        {"Normal to Multiply", 2, toMode(ModeMultiply), true, true},
        {"to Dissolve", 2, toMode(ModeDissolve), true, false},
        {"Blend If on the top layer", 2,
         [](Layer& l) {
             l.combinerFilter = LayerCombinerFilter::ptr_t(new LayerCombinerFilter);
             l.combinerFilter->underlying = BlendIfRange{60, 90, 255, 255};
         },
         true, false},
        {"mask blend channel off", 1, [](Layer& l) { l.blendChannels &= ~std::uint32_t(Layer::Blend_Mask); }, true,
         false, true},
        {"masked layer moved by 37", 1, moveBy(37), true, false, true},
        {"colour paint under Blend If", 2, paintColour, true, false, false, true},
        {"hide", 1, [](Layer& l) { l.flags &= ~std::uint32_t(Layer::Flag_Visible); }, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DocBuilder b(kSize);
        b.raster(textured(IRect(0, 0, 256, 192)));
        LayerDesc mid = textured(IRect(20, 30, 200, 160), 0.9);
        mid.mode = ModeMultiply;
        if (row.midMasked) {
            mid.mask = maskOf(ISize(128, 128), IRect(10, 20, 100, 90), 0.9, 0.25);
            mid.mask->offset = IPoint(40, 40);
        }
        b.raster(mid);
        LayerDesc top = fill({0.2, 0.7, 0.4}, 0.8, IRect(100, 64, 230, 180));
        if (row.topFiltered)
            top.blendIfThis = BlendIfRange{0, 0, 40, 120};
        b.raster(top);
        FlatScene scene(b.doc);
        scene.validate();
        scene.render(0);

        scene.edit(row.layer, row.change);
        scene.validate();
        EXPECT_EQ((scene.lastChanged.mask() & kAlphaBit) != 0, row.alphaChanged);
        EXPECT_FALSE(scene.lastChanged.isEmpty());
        if (row.outputUntouched) {
            EXPECT_TRUE(scene.nodes[row.layer]->output.GetLevel(0).dirty.isEmpty());
        }
        const PixelPlane got = CombineTest::snapshot(scene.render(0));

        FlatScene fresh(scene.doc);
        fresh.validate();
        const PixelPlane& want = fresh.render(0);
        EXPECT_TRUE(CombineTest::samePlanes(got, want)) << firstDifference(got, want);
        EXPECT_TRUE(CombineTest::samePlanes(got, oracle(*scene.doc, 0)));
    }
}
