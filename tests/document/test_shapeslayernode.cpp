// A shape layer in the compositor: its node composites the rendered raster
// at the floor of the layer position exactly as the raster blended by hand
// over the backdrop, and an edit of the fill recomposites only the area the
// shape covers.

#include "SceneOracle.h"
#include "ShapeTestSupport.h"

#include "document/scene/nodes/PixelLayerNodes.h"

#include "support/QtAppEnvironment.h"

#include <QCoreApplication>
#include <QColor>

#include <gtest/gtest.h>

#include <cmath>

using namespace SceneTest;
using namespace Ilvex::Document::Detail;

namespace {

::testing::Environment* const qtEnvironment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QCoreApplication>("doc_shapeslayernode_test"));

const ISize kSize{256, 192};

// A white backdrop under one shape layer, rendered through one node each
// the way the scene graph drives them.
struct ShapeScene {
    DocumentData::ptr_t doc;
    PixelFormat format;
    std::vector<Scriptable::ptr<cBaseRasterLayerSG>> nodes;
    GPU::PyramidCache target;
    tBufferMgr<PixelPlane> pool;
    ShapeTest::Ctx shapeCtx;
    // Rebuilt from empty by each validate(), so after an edit it holds the regions the nodes
    // reported for that edit alone.
    ChannelRegions lastChanged;
    // Nodes are built from raw Layer pointers, so replaced layers are held here and stay alive
    // after editShape() overwrites their slot.
    std::vector<Layer::ptr_t> kept;
    int shapeId = 0;

    // Members initialise in declaration order: doc takes over d, format reads doc, and target
    // reads both. The mask 0x3fffe keeps bits 1 to 17 of the channel set, and addShape() applies
    // the same mask to the raster and the blend channels.
    explicit ShapeScene(DocumentData::ptr_t d)
        : doc(std::move(d)), format(doc->channelSet & 0x3fffe, doc->channelType),
          target(format, doc->size, doc->profile, cBaseNodeSG::CacheLimit)
    {
    }

    void addShape(const ShapeTest::VPaths::shared_ptr_t& paths, const FillData& fill, const StrokeData& stroke,
                  const DPoint& position)
    {
        // The smart pointer on the next line takes ownership; the raw pointer remains only for
        // access to the derived type.
        auto* shape = new ShapesLayer;
        Layer::ptr_t layer(shape);
        ShapesLayer::DataPtr d(new ShapesLayer::sDataHolder);
        d->paths = paths;
        d->fill = fill;
        d->stroke = stroke;
        d->position = position;
        d->rendered = PixelPlane(doc->channelSet & 0x3fffe, doc->channelType, ISize{0, 0});
        shape->data = d;
        // The holder is filled in and attached to the layer before its bounds are computed, and
        // the raster is rendered last. The null argument to Render means no changed region is
        // collected, unlike in editShape().
        d->UpdateBounds(*shape, d->GetLayerTransform(shapeCtx), shapeCtx);
        d->Render(&doc->size, shapeCtx, nullptr);
        layer->combiner = Scriptable::ptr<LayerCombiner>(new LayerCombiner);
        layer->blendChannels = doc->channelSet & 0x3fffe;
        shapeId = doc->AddLayer(layer, 0, 0, 0);
    }

    void build()
    {
        // Children are walked backwards so that the last child, the bottom layer, becomes
        // nodes[0]. Child i therefore belongs to node size - 1 - i, a mapping editShape() relies
        // on.
        for (auto it = doc->root->children.rbegin(); it != doc->root->children.rend(); ++it) {
            Layer* layer = it->get();
            if (layer->GetLayerType() == Layer::Type_Shapes)
                nodes.emplace_back(new cShapesLayerSG(0, layer->id, layer));
            else
                nodes.emplace_back(new cRasterLayerSG(0, layer->id, layer));
            nodes.back()->Setup(format, doc->size, doc->profile, nullptr, 0);
        }
    }

    void validate()
    {
        lastChanged = ChannelRegions();
        // Bottom node first, as in render(); the flag i == 0 marks it. All nodes add to one region
        // set, which then goes to the target, so validate() must run before render() has new work.
        for (size_t i = 0; i < nodes.size(); ++i)
            nodes[i]->Update(lastChanged, true, i == 0, nullptr);
        target.UpdateFrom(lastChanged);
    }

    const PixelPlane& render()
    {
        GPU::PyramidCache::Level& l = target.GetLevel(0);
        // A copy, because the level's dirty regions are reduced at the end by exactly what was
        // rendered here.
        const ChannelRegions requested = l.dirty;
        const ChannelType type = l.plane.commonType();
        // Colour and alpha are reset separately because each has its own region; the colour mask
        // is limited to channels the plane really has.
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

    // The shape layer replaced by an edited copy (its holder detached and
    // rendered again), as the property panel does inside a transaction.
    RectRegion editShape(const std::function<void(ShapesLayer::sDataHolder&)>& change)
    {
        // Needs addShape() and build() to have run: the layer is found by shapeId and its node by
        // position.
        auto& children = doc->root->children;
        size_t index = 0;
        for (; index < children.size(); ++index)
            if (children[index]->id == shapeId)
                break;
        Layer::ptr_t& slot = children[index];
        kept.push_back(slot);
        Layer::ptr_t next(static_cast<Layer*>(slot->Clone()));
        auto* shape = static_cast<ShapesLayer*>(next.get());
        // Detaching comes before the change so that the edit does not reach the holder of the old
        // layer in kept.
        shape->data.detach();
        change(*shape->data);
        RectRegion changed;
        shape->data->Render(&doc->size, shapeCtx, &changed);
        slot = next;
        // The order is mirrored between children and nodes: with two layers, child 0 is drawn by
        // node 1. The slot already holds the new layer, so rebinding through the root finds it.
        cBaseRasterLayerSG& node = *nodes[children.size() - 1 - index];
        node.RebindLayer(*doc->root);
        node.Setup(format, doc->size, doc->profile, &node, 0);
        return changed;
    }

    const ShapesLayer& shape() const
    {
        for (const auto& l : doc->root->children)
            if (l->id == shapeId)
                return static_cast<const ShapesLayer&>(*l);
        throw std::logic_error("no shape");
    }
};

// The shape's raster over white, by hand: Normal at full opacity, colour c
// with coverage a gives c a + (1 - a).
void expectHandBlend(const PixelPlane& composite, const ShapesLayer& shape)
{
    const PixelPlane& raster = shape.data->rendered;
    // floor, not a plain cast, which would round negative positions towards zero. Position (100.5,
    // 60.25) puts the raster at (100, 60).
    const IPoint at{int(std::floor(shape.position.x)), int(std::floor(shape.position.y))};
    int worst = 0;
    for (int y = 0; y < composite.height(); ++y)
        for (int x = 0; x < composite.width(); ++x) {
            const int rx = x - at.x, ry = y - at.y;
            const bool inside = rx >= 0 && ry >= 0 && rx < raster.width() && ry < raster.height();
            const double a = inside ? CombineTest::unitAt(raster, ChannelId_Alpha, rx, ry) : 0.0;
            for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue}) {
                const double c = inside ? CombineTest::unitAt(raster, id, rx, ry) : 0.0;
                // Raster colour is not premultiplied: c = 0.5 with a = 0.5 gives 0.25 + 0.5 =
                // 0.75. Outside the raster a is 0, which leaves white.
                const double want = c * a + (1.0 - a);
                const double got = CombineTest::unitAt(composite, id, x, y);
                worst = std::max(worst, int(std::lround(std::fabs(want - got) * 255.0)));
            }
            // The opaque backdrop keeps alpha at exactly 1. A failed ASSERT leaves only this
            // helper, not the calling test.
            ASSERT_EQ(CombineTest::unitAt(composite, ChannelId_Alpha, x, y), 1.0);
        }
    EXPECT_LE(worst, 1) << "levels of 8 bits";
}

FillData solidFill(const QColor& c)
{
    FillData f;
    f.Color = DataStorage::ColorExchange(c);
    return f;
}

TEST(ShapesLayerNode, CompositeIsTheRasterBlendedByHandAndAnEditRecompositesOnlyTheShape)
{
    DocBuilder b(kSize);
    b.raster(Cases::white());
    ShapeScene scene(b.doc);
    StrokeData stroke;
    stroke.Mode = 1;
    stroke.Width = 5;
    stroke.JoinStyle = Qt::RoundJoin;
    stroke.Color = DataStorage::ColorExchange(QColor(20, 20, 160));
    stroke.Opacity = 70;
    scene.addShape(ShapeTest::pathSet({ShapeTest::star(40, 40, 38)}), solidFill(QColor(230, 120, 10)), stroke,
                   DPoint{100.5, 60.25});
    scene.build();
    scene.validate();
    expectHandBlend(scene.render(), scene.shape());

    // A new fill colour: only the shape's area is composited again.
    const RectRegion changed =
        scene.editShape([](ShapesLayer::sDataHolder& d) { d.fill.Color = DataStorage::ColorExchange(QColor(10, 200, 90)); });
    ASSERT_FALSE(changed.isEmpty());
    scene.validate();
    const IRect dirty = scene.lastChanged.colorRegion().bounds();
    const IRect raster = IRect(IPoint{int(std::floor(scene.shape().position.x)), int(std::floor(scene.shape().position.y))},
                               scene.shape().data->rendered.size());
    // Checked separately because an empty region would also pass the two checks below.
    EXPECT_FALSE(dirty.isEmpty());
    EXPECT_EQ(dirty.intersected(raster), dirty) << "the recomposited area lies within the shape's raster";
    // Half the canvas is 24576 pixels, so recompositing all 49152 would fail.
    EXPECT_LT(double(dirty.width()) * dirty.height(), 0.5 * kSize.width * kSize.height);
    // The whole canvas is compared again, so pixels outside the dirty area must have survived from
    // the first render.
    expectHandBlend(scene.render(), scene.shape());
}

} // namespace
