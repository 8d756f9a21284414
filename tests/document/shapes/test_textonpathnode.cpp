// A text-on-path layer in the compositor: its node composites the rendered
// raster at the floor of the layer position exactly as the raster blended by
// hand over a white backdrop, before and after an edit of the fill.

#include "SceneOracle.h"
#include "TextOnPathSupport.h"

#include "document/scene/nodes/PixelLayerNodes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SceneTest;
using namespace Ilvex::Document::Detail;

namespace {

::testing::Environment* const fontEnvironment =
    ::testing::AddGlobalTestEnvironment(new TextTestFont::Environment);

const ISize kSize{200, 160};

// A document with its nodes and one target level, driven by hand. The order is addText, build,
// validate, render: build makes nodes only for the layers already present, and render draws only
// what validate has marked dirty.
struct TextScene {
    DocumentData::ptr_t doc;
    PixelFormat format;
    std::vector<Scriptable::ptr<cBaseRasterLayerSG>> nodes;
    GPU::PyramidCache target;
    tBufferMgr<PixelPlane> pool;
    TextOnPathTest::Ctx textCtx;
    int textId = 0;

    // The format and the target read from doc, not from the parameter, which has been moved from
    // by then. This works because doc is declared, and so initialised, first.
    explicit TextScene(DocumentData::ptr_t d)
        : doc(std::move(d)), format(doc->channelSet & 0x3fffe, doc->channelType),
          target(format, doc->size, doc->profile, cBaseNodeSG::CacheLimit)
    {
    }

    void addText(const TextOnPathLayer::DataPtr& d)
    {
        auto* text = new TextOnPathLayer;
        Layer::ptr_t layer(text);
        // An empty raster that already has the document's channels and type; the layout then gives
        // it its size.
        d->rendered = PixelPlane(doc->channelSet & 0x3fffe, doc->channelType, ISize{0, 0});
        text->SetData(d);
        text->LayoutGlyphs(*d, &doc->size, textCtx, nullptr);
        layer->combiner = Scriptable::ptr<LayerCombiner>(new LayerCombiner);
        layer->blendChannels = doc->channelSet & 0x3fffe;
        // The id is kept instead of a pointer, because the test later puts a clone in the layer's
        // place.
        textId = doc->AddLayer(layer, 0, 0, 0);
    }

    void build()
    {
        // The children are stored from the top down, while the nodes are drawn from the bottom up.
        // Node 0 is therefore the backdrop, which Update and Render are told by i == 0.
        for (auto it = doc->root->children.rbegin(); it != doc->root->children.rend(); ++it) {
            Layer* layer = it->get();
            if (layer->GetLayerType() == Layer::Type_TextOnPath)
                nodes.emplace_back(new cTextOnPathLayerSG(0, layer->id, layer));
            else
                nodes.emplace_back(new cRasterLayerSG(0, layer->id, layer));
            nodes.back()->Setup(format, doc->size, doc->profile, nullptr, 0);
        }
    }

    void validate()
    {
        ChannelRegions changed;
        for (size_t i = 0; i < nodes.size(); ++i)
            nodes[i]->Update(changed, true, i == 0, nullptr);
        target.UpdateFrom(changed);
    }

    const PixelPlane& render()
    {
        GPU::PyramidCache::Level& l = target.GetLevel(0);
        // A copy, since the level's dirty area is reduced at the end and each node must see the
        // same request.
        const ChannelRegions requested = l.dirty;
        const ChannelType type = l.plane.commonType();
        // Colour and alpha are filled separately, because each has its own dirty region.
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

    TextOnPathLayer& text()
    {
        // Searched anew on each call, so after the layer is replaced the new one is returned. The
        // cast holds because addText alone sets textId.
        for (const auto& l : doc->root->children)
            if (l->id == textId)
                return static_cast<TextOnPathLayer&>(*l);
        throw std::logic_error("no text");
    }
};

// Normal at full opacity over white: colour c with coverage a gives
// c a + (1 - a).
void expectHandBlend(const PixelPlane& composite, const TextOnPathLayer& text)
{
    const PixelPlane& raster = text.data->rendered;
    // Floor rather than a plain conversion to int, which rounds towards zero: -0.5 must give -1.
    const IPoint at{int(std::floor(text.position.x)), int(std::floor(text.position.y))};
    int worst = 0, inked = 0;
    for (int y = 0; y < composite.height(); ++y)
        for (int x = 0; x < composite.width(); ++x) {
            const int rx = x - at.x, ry = y - at.y;
            // Outside the raster the coverage is 0, so the expected value there is plain white.
            const bool inside = rx >= 0 && ry >= 0 && rx < raster.width() && ry < raster.height();
            const double a = inside ? CombineTest::unitAt(raster, ChannelId_Alpha, rx, ry) : 0.0;
            // Counts pixels more than half covered, so that an empty raster over white cannot
            // pass.
            inked += a > 0.5;
            for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue}) {
                const double c = inside ? CombineTest::unitAt(raster, id, rx, ry) : 0.0;
                // For example, a colour of 0.2 at coverage 0.5 gives 0.1 + 0.5 = 0.6.
                const double want = c * a + (1.0 - a);
                const double got = CombineTest::unitAt(composite, id, x, y);
                worst = std::max(worst, int(std::lround(std::fabs(want - got) * 255.0)));
            }
        }
    EXPECT_LE(worst, 1) << "levels of 8 bits";
    EXPECT_GT(inked, 200) << "the text is drawn";
}

TEST(TextOnPathNode, CompositeIsTheRasterBlendedByHand)
{
    DocBuilder b(kSize);
    b.raster(Cases::white());
    TextScene scene(b.doc);
    auto d = TextOnPathTest::holder(QStringLiteral("Around the node"), TextOnPathTest::circle(100, 80, 55), 18);
    d->TextStyle.Fill.Color = DataStorage::ColorExchange(QColor(200, 40, 20));
    d->TextStyle.Stroke.Mode = 1;
    d->TextStyle.Stroke.Width = 2;
    d->TextStyle.Stroke.JoinStyle = Qt::RoundJoin;
    d->TextStyle.Stroke.Color = DataStorage::ColorExchange(QColor(10, 30, 150));
    // A partly transparent stroke gives the raster whole areas of partial alpha, not only at the
    // antialiased edges.
    d->TextStyle.Stroke.Opacity = 60;
    scene.addText(d);
    scene.build();
    scene.validate();
    expectHandBlend(scene.render(), scene.text());

    // A new fill colour on a detached holder, as the panel does it: the
    // node composites the new raster.
    auto& children = scene.doc->root->children;
    for (auto& slot : children) {
        if (slot->id != scene.textId)
            continue;
        Layer::ptr_t next(static_cast<Layer*>(slot->Clone()));
        auto* text = static_cast<TextOnPathLayer*>(next.get());
        // The clone may still share its holder with the old layer, so it is detached before the
        // fill is changed.
        text->ModifyData().detach();
        text->data->TextStyle.Fill.Color = DataStorage::ColorExchange(QColor(20, 180, 60));
        // The sync has to come before the layout, which draws only when something has been marked
        // as stale.
        GetTextOnPathLayerCache(scene.textCtx)->Sync(*text->data, 4, scene.textCtx);
        text->LayoutGlyphs(*text->data, &scene.doc->size, scene.textCtx, nullptr);
        slot = next;
    }
    for (auto& node : scene.nodes) {
        // The nodes were built on the layer that has just been replaced, so they are bound to the
        // current one before Setup reads from it.
        node->RebindLayer(*scene.doc->root);
        node->Setup(scene.format, scene.doc->size, scene.doc->profile, node.get(), 0);
    }
    // Marks the area of the edit dirty; without it render would find nothing to draw and return
    // the old composite.
    scene.validate();
    expectHandBlend(scene.render(), scene.text());
}

} // namespace
