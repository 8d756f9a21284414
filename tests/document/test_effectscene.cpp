// The flat-colour layer effects through the compositing: each effect's
// composite against its plane blended by hand, incremental renders against
// fresh ones, the scratch pool's history and a cancelled render. A new
// effect kind joins every test by a row in EffectCases().

#include "EffectSceneSupport.h"

#include "document/combine/LayerCombiner.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"

#include "datastorage/plane/BufferMgr.h"

#include <QColor>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace SceneTest;
using CombineTest::unitAt;
using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document;

namespace {

// The two masks name the channels a plane is created with and the channels a ChannelRegions entry
// applies to. The tests that call Render directly need both together, while a change of the
// layer's shape alone is entered under AlphaBit only.
constexpr std::uint32_t Rgb = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
constexpr std::uint32_t AlphaBit = channelBit(ChannelId_Alpha);

// Each row pairs a name for the trace with a factory, so a test gets a new effect for each scene
// instead of sharing one that an earlier test may have altered. make() returns a raw pointer that
// nobody owns yet: the caller must put it into a LayerEffect::ptr_t, directly or through
// MakeScene.
std::vector<EffectCase> EffectCases()
{
    // The factories run after this function has returned, so their outer lambdas capture red by
    // value; a reference would dangle.
    const ColorExchange red(QColor(230, 20, 10));
    return {
        {"colour overlay", [=] { return Configured<ColorOverlay>([&](ColorOverlay& e) { e.params.OverlayColor = red; }); }},
        {"inner shadow", [=] { return Configured<InnerShadow>([&](InnerShadow& e) { e.params.OverlayColor = red; }); }},
        {"satin", [=] { return Configured<Satin>([&](Satin& e) { e.params.OverlayColor = red; e.params.Size = 8; }); }},
        {"outer glow", [=] {
             return Configured<OuterGlow>([&](OuterGlow& e) {
                 e.params.GlowColor = red;
                 e.params.Size = 12;
                 e.params.Spread = 30;
             });
         }},
        {"inner glow", [=] {
             return Configured<InnerGlow>([&](InnerGlow& e) {
                 e.params.GlowColor = red;
                 e.params.Size = 9;
                 e.params.Choke = 20;
             });
         }},
        {"drop shadow", [=] {
             return Configured<DropShadow>([&](DropShadow& e) {
                 e.params.OverlayColor = red;
                 e.params.LayerKnocks = true;
             });
         }},
        {"emboss", [=] { return Configured<Emboss>([&](Emboss& e) { e.params.ShadowColor = red; }); }},
        {"bevel", [=] { return Configured<Bevel>([&](Bevel& e) { e.params.ShadowColor = red; }); }},
        {"scarf", [=] { return Configured<Scarf>([&](Scarf& e) { e.params.ShadowColor = red; e.params.Smooth = 6; }); }},
        {"colour stroke", [=] {
             return Configured<ColorStroke>([&](ColorStroke& e) {
                 e.params.OverlayColor = red;
                 e.params.Size = 5;
                 e.params.Smooth = 2;
                 e.params.Border = 50;
                 e.params.Position = StrokePosition_Outer;
             });
         }},
    };
}

// The layer is 160 x 130 and leaves a margin of 40 pixels on the left, 56 on the right, 30 above
// and 32 below. Effects that reach past the layer's edge thus have document pixels to land on.
// Changing either size shifts the blocks that the tests below place by number.
const ISize DocSize(256, 192);
const IRect LayerRect(40, 30, 200, 160);
// Red, green and blue from 0 to 1, not multiplied by alpha. The blending loops index it with k and
// read the plane at ChannelId_Red + k, so the order here has to match the order of the channel
// ids.
const std::vector<double> LayerColour = {0.2, 0.6, 0.9};

// The layer's alpha in layer coordinates: an antialiased disc, plus a
// square at (sx, sy) when given.
double LayerAlpha(int x, int y, int sx = -1000, int sy = -1000)
{
    // With the default of -1000 the square covers -1000 to -981, which no caller here samples, so
    // only the disc is left. The smallest coordinate passed in is -40, from the level test.
    if (x >= sx && x < sx + 20 && y >= sy && y < sy + 20)
        return 1.0;
    // Coverage is counted on 4 x 4 sample points per pixel, at offsets 0.125, 0.375, 0.625 and
    // 0.875, so the result moves in steps of 1/16. A rim pixel with 8 points inside gives 0.5,
    // which the 8-bit callers store as lround(127.5) = 128.
    int in = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            // The disc has radius 50 around (80.3, 64.6) and so spans about 30 to 130 across and
            // 15 to 115 down. That fits inside the 160 x 130 layer, and its rim is never cut by
            // the layer's edge.
            const double px = x + (i + 0.5) / 4 - 80.3, py = y + (j + 0.5) / 4 - 64.6;
            in += px * px + py * py <= 50.0 * 50.0;
        }
    return in / 16.0;
}

// Rewrites the whole alpha channel and leaves the colour channels as they were. The channel's own
// coordinates are taken as layer coordinates, so the plane must start at the layer's top left
// corner.
void PaintLayer(PixelPlane& plane, int sx, int sy)
{
    DataChannel* a = plane.channelForWrite(ChannelId_Alpha);
    std::vector<std::uint8_t> v(size_t(a->width()) * size_t(a->height()));
    for (int y = 0; y < a->height(); ++y)
        for (int x = 0; x < a->width(); ++x)
            v[size_t(y) * size_t(a->width()) + size_t(x)] = std::uint8_t(std::lround(LayerAlpha(x, y, sx, sy) * 255));
    // The last argument is the length of a row in bytes: the width for 8-bit data, four times the
    // width where the tests below pass floats.
    setData(*a, IRect(0, 0, a->width(), a->height()), v.data(), unsigned(a->width()));
}

// The layer id goes with the document because the edits are made by deriving a new version with
// newVersion(*doc, layer, ...), which needs both.
struct Scene {
    DocumentData::ptr_t doc;
    int layer = 0;
};

// Takes ownership of the effect: it is wrapped in a ptr_t inside the layer of the returned
// version. A test may go on using its raw pointer only while something still holds that layer's
// effect, so the Scene has to outlive such use.
Scene MakeScene(LayerEffect* effect)
{
    DocBuilder b(DocSize);
    // The backdrop is opaque white, which is why the expected values below carry the backdrop as
    // 1.0 in each colour channel and never have to deal with a transparent result.
    b.raster(fill({1, 1, 1}, 1.0, IRect(0, 0, DocSize.width, DocSize.height)));
    LayerDesc d = fill(LayerColour, 1.0, LayerRect);
    d.paint = [](PixelPlane& p) { PaintLayer(p, -1000, -1000); };
    Scene s;
    s.layer = b.raster(d);
    s.doc = newVersion(*b.doc, s.layer, [&](Layer& l) { l.effects = {LayerEffect::ptr_t(effect)}; });
    return s;
}

// The effect rendered on its own over the whole document at level 0.
PixelPlane EffectPlane(const LayerEffect& effect, int sx = -1000, int sy = -1000)
{
    // The alpha is built at document size, zero outside LayerRect, so that an effect drawn from it
    // can spread beyond the layer just as it does in the composite. The result is then read with
    // document coordinates, with no offset.
    DataChannel alpha(DocSize, ChannelType_UInt8);
    std::vector<std::uint8_t> v(size_t(DocSize.width) * size_t(DocSize.height), 0);
    // LayerRect is half open, right and bottom excluded. Subtracting its left and top turns
    // document coordinates into the layer coordinates LayerAlpha expects: document (40, 30) is
    // layer (0, 0).
    for (int y = LayerRect.top; y < LayerRect.bottom; ++y)
        for (int x = LayerRect.left; x < LayerRect.right; ++x)
            v[size_t(y) * size_t(DocSize.width) + size_t(x)] =
                std::uint8_t(std::lround(LayerAlpha(x - LayerRect.left, y - LayerRect.top, sx, sy) * 255));
    setData(alpha, IRect(0, 0, DocSize.width, DocSize.height), v.data(), unsigned(DocSize.width));
    return RenderAlone(effect, alpha);
}

// The effect is rendered twice, once through the whole composite and once alone by EffectPlane.
// The second plane is blended here with the formula for the effect's stage, so a mismatch points
// to the compositing rather than to the effect's own drawing.
TEST(EffectScene, CompositeEqualsThePlaneBlendedByHand)
{
    for (const EffectCase& c : EffectCases()) {
        SCOPED_TRACE(c.name);
        LayerEffect* effect = c.make();
        // A skipped effect never reaches MakeScene, which would have taken ownership of it, so the
        // local ptr_t is there to release it when the block ends.
        if (effect->GetNodeFlag()) {
            // The stroke replaces the layer's alpha: its own test below.
            LayerEffect::ptr_t drop(effect);
            continue;
        }
        const Scene s = MakeScene(effect);
        const PixelPlane shown = freshRender(s.doc);
        const PixelPlane plane = EffectPlane(*effect);
        const bool behind = effect->GetStage() == LayerEffect::Stage_Behind;
        double worst = 0;
        // Every third pixel in both directions is enough to meet the interior, the rim and the
        // margin while keeping the loop over the effects quick.
        for (int y = 0; y < DocSize.height; y += 3)
            for (int x = 0; x < DocSize.width; x += 3) {
                const bool inLayer = LayerRect.contains(IPoint(x, y));
                // Goes through the same rounding to 8 bits as PaintLayer, so the expected value
                // starts from the alpha the layer really holds and not from the exact sixteenths.
                const double la = inLayer ? std::lround(LayerAlpha(x - LayerRect.left, y - LayerRect.top) * 255) / 255.0 : 0.0;
                const double ea = unitAt(plane, ChannelId_Alpha, x, y);
                for (int k = 0; k < 3; ++k) {
                    const ChannelId id = ChannelId(ChannelId_Red + k);
                    const double ec = unitAt(plane, id, x, y);
                    double want;
                    if (behind) {
                        // The effect goes over white first and the layer over that. With ec = 0.9,
                        // ea = 0.5, a layer colour of 0.2 and la = 0.25, under is 0.95 and want is
                        // 0.05 + 0.7125 = 0.7625.
                        const double under = ec * ea + 1.0 * (1 - ea);
                        want = LayerColour[size_t(k)] * la + under * (1 - la);
                    } else if (effect->GetStage() == LayerEffect::Stage_Above) {
                        // Over the layer with its own alpha, then over white.
                        const double alpha = ea + la * (1 - ea);
                        // Dividing by alpha gives the plain colour of the two together, and the
                        // next step multiplies it back in. Where both are transparent there is
                        // nothing to divide by, and want falls to the white backdrop. With ec =
                        // 0.9, a layer colour of 0.2 and ea = la = 0.5, alpha is 0.75, top 0.667
                        // and want 0.75.
                        const double top =
                            alpha > 0 ? (ec * ea + LayerColour[size_t(k)] * la * (1 - ea)) / alpha : 0.0;
                        want = top * alpha + 1.0 * (1 - alpha);
                    } else {
                        // Over the layer's own pixels (Porter-Duff over their
                        // alpha), the layer's alpha kept.
                        const double alpha = la + ea * (1 - la);
                        // The union alpha serves only to find the colour; the coverage in the last
                        // step is la alone, so the effect cannot show outside the layer. The
                        // numbers of the previous case, ea = la = 0.5, give the same top of 0.667
                        // but want = 0.333 + 0.5 = 0.833.
                        const double top =
                            alpha > 0 ? (ec * ea + LayerColour[size_t(k)] * la * (1 - ea)) / alpha : 0.0;
                        want = top * la + 1.0 * (1 - la);
                    }
                    const double d = std::fabs(unitAt(shown, id, x, y) - want);
                    worst = std::max(worst, d);
                }
            }
        // worst is the largest error over all sampled pixels and the three colours. The bound of
        // three and a half 8-bit steps leaves room for rounding in the stored alpha and in the
        // stages of the composite.
        EXPECT_LT(worst, 3.5 / 255.0);
    }
}

// Below full fill the layer's own pixels composite at the fill and every
// effect keeps its strength, drawn from the layer's whole shape: the effects
// behind and above as at full fill, the inside ones over the composite of
// the content at its fill, within the layer's shape.
TEST(EffectScene, FillOpacityScalesTheContentAndNotTheEffects)
{
    const double f = 0.4;
    for (const EffectCase& c : EffectCases()) {
        SCOPED_TRACE(c.name);
        LayerEffect* effect = c.make();
        if (effect->GetNodeFlag()) {
            LayerEffect::ptr_t drop(effect);
            continue;
        }
        Scene s = MakeScene(effect);
        // The fill is set on a clone of the combiner, so whatever still refers to the old combiner
        // keeps its fill.
        s.doc = newVersion(*s.doc, s.layer, [&](Layer& l) {
            l.combiner = Scriptable::ptr<LayerCombiner>(static_cast<LayerCombiner*>(l.combiner->Clone()));
            l.combiner->SetFillOpacity(float(f));
        });
        const PixelPlane shown = freshRender(s.doc);
        // EffectPlane knows nothing of the fill: it draws from the full alpha. Using it unchanged
        // as the reference is what checks that the effects keep their strength.
        const PixelPlane plane = EffectPlane(*effect);
        double worst = 0;
        for (int y = 0; y < DocSize.height; y += 3)
            for (int x = 0; x < DocSize.width; x += 3) {
                const bool inLayer = LayerRect.contains(IPoint(x, y));
                const double shape =
                    inLayer ? std::lround(LayerAlpha(x - LayerRect.left, y - LayerRect.top) * 255) / 255.0 : 0.0;
                // Two alphas are kept apart from here on: shape is the layer's painted alpha,
                // which bounds the inside effects, and la is that alpha at the fill, which only
                // the content uses.
                const double la = shape * f;
                const double ea = unitAt(plane, ChannelId_Alpha, x, y);
                for (int k = 0; k < 3; ++k) {
                    const ChannelId id = ChannelId(ChannelId_Red + k);
                    const double ec = unitAt(plane, id, x, y);
                    const double lc = LayerColour[size_t(k)];
                    double want;
                    if (effect->GetStage() == LayerEffect::Stage_Behind) {
                        const double under = ec * ea + 1.0 * (1 - ea);
                        want = lc * la + under * (1 - la);
                    } else if (effect->GetStage() == LayerEffect::Stage_Above) {
                        const double alpha = ea + la * (1 - ea);
                        const double top = alpha > 0 ? (ec * ea + lc * la * (1 - ea)) / alpha : 0.0;
                        want = top * alpha + 1.0 * (1 - alpha);
                    } else {
                        // The content is put over white at its fill first, then the effect over
                        // that at ea x shape. With shape = 1, f = 0.4, a layer colour of 0.2, ec =
                        // 0.9 and ea = 0.5, content is 0.08 + 0.6 = 0.68 and want is 0.45 + 0.34 =
                        // 0.79. Scaling the effect by la instead would weaken it along with the
                        // fill.
                        const double content = lc * la + 1.0 * (1 - la);
                        want = ec * ea * shape + content * (1 - ea * shape);
                    }
                    worst = std::max(worst, std::fabs(unitAt(shown, id, x, y) - want));
                }
            }
        EXPECT_LT(worst, 3.5 / 255.0);
    }
}

// A change of fill, to below full and back, renders as a fresh render does,
// the stroke included; so does
// a paint of the layer at a fill below full.
TEST(EffectScene, FillChangesEqualAFreshRender)
{
    // Returns an edit to hand to newVersion. The inner lambda copies fill because it is run after
    // fillOf has returned.
    auto fillOf = [](float fill) {
        return [fill](Layer& l) {
            l.combiner = Scriptable::ptr<LayerCombiner>(static_cast<LayerCombiner*>(l.combiner->Clone()));
            l.combiner->SetFillOpacity(fill);
        };
    };
    // The edit paints into a new PixelPlane made from the current one and swaps it in, so the
    // layer of the earlier version keeps its own plane to be compared with.
    const std::function<void(Layer&)> paint = [](Layer& l) {
        auto& raster = static_cast<RasterLayer&>(l);
        PixelPlane::ptr_t plane(new PixelPlane(*raster.GetPixels()));
        PaintLayer(*plane, 100, 70);
        raster.SetPixels(plane);
    };
    for (const EffectCase& c : EffectCases()) {
        SCOPED_TRACE(c.name);
        const Scene s = MakeScene(c.make());
        RecordingGraph g;
        // The first sync and validation build the composite that the later steps update; without
        // them the first change would itself be a full render and test nothing incremental.
        g.SyncDocument(s.doc, 0, {}, 1);
        g.Validate(2);
        DocumentData::ptr_t current = s.doc;
        // The order matters: each change is applied to the version before it and rendered by the
        // same graph. The paint therefore happens at fill 0.3, and the return to 1.0 has to undo
        // what both earlier steps left in the graph.
        const std::vector<std::function<void(Layer&)>> changes = {fillOf(0.3f), paint, fillOf(1.0f)};
        for (const std::function<void(Layer&)>& change : changes) {
            current = newVersion(*current, s.layer, change);
            g.SyncDocument(current, 0, {}, 1);
            g.Validate(2);
            const PixelPlane incremental = CombineTest::snapshot(shownPlane(g.GetCompositePyramid()));
            EXPECT_TRUE(CombineTest::samePlanes(incremental, freshRender(current)));
        }
    }
}

// The stroke composites its colour over the layer's pixels and then puts
// its band in place of the layer's alpha: with the union a of the two
// alphas, the layer's alpha becomes sa x op + (1 - sa) x a.
TEST(EffectScene, StrokedLayerCompositeFollowsTheAlphaRule)
{
    const ColorExchange red(QColor(230, 20, 10));
    for (int position : {StrokePosition_Inner, StrokePosition_Center, StrokePosition_Outer})
        for (float opacity : {1.0f, 0.5f}) {
            SCOPED_TRACE(testing::Message() << "position " << position << " opacity " << opacity);
            auto* effect = new ColorStroke;
            effect->params.OverlayColor = red;
            effect->params.Size = 6;
            effect->params.Border = 50;
            effect->params.Position = position;
            // Bound by reference so that detach() and the new opacity act on the effect's own
            // combiner pointer and not on a copy. Detaching comes first, to keep the opacity from
            // reaching a combiner shared with other effects.
            LayerEffect::CombinerPtr& combiner = effect->ModifyCombiner();
            combiner.detach();
            combiner->SetOpacity(opacity);
            const Scene s = MakeScene(effect);
            const PixelPlane shown = freshRender(s.doc);
            const PixelPlane plane = EffectPlane(*effect);
            double worst = 0;
            int banded = 0;
            for (int y = 0; y < DocSize.height; y += 2)
                for (int x = 0; x < DocSize.width; x += 2) {
                    const bool inLayer = LayerRect.contains(IPoint(x, y));
                    const double la =
                        inLayer ? std::lround(LayerAlpha(x - LayerRect.left, y - LayerRect.top) * 255) / 255.0 : 0.0;
                    // sa already includes the opacity and weighs the colour, while cover is the
                    // bare band and decides how much of the alpha is replaced. The sa in the
                    // comment above the test is cover here, and its a is onion.
                    const double sa = unitAt(plane, ChannelId_Alpha, x, y) * opacity;
                    const double cover = unitAt(plane, ChannelId_Alpha, x, y);
                    banded += cover > 0;
                    const double onion = la + sa * (1 - la);
                    // Where the band covers fully, the old alpha drops out and the opacity takes
                    // its place. With la = 1, cover = 1 and opacity 0.5, onion is 1 but alpha is
                    // 0.5, so even an opaque layer lets white through: for ec = 0.9 over 0.2, top
                    // is 0.55 and want 0.275 + 0.5 = 0.775.
                    const double alpha = cover * opacity + (1 - cover) * onion;
                    for (int k = 0; k < 3; ++k) {
                        const ChannelId id = ChannelId(ChannelId_Red + k);
                        const double ec = unitAt(plane, id, x, y);
                        const double top = onion > 0 ? (ec * sa + LayerColour[size_t(k)] * la * (1 - sa)) / onion : 0.0;
                        const double want = top * alpha + 1.0 * (1 - alpha);
                        worst = std::max(worst, std::fabs(unitAt(shown, id, x, y) - want));
                    }
                }
            // With no band the formula reduces to the plain layer over white, and a stroke that
            // drew nothing would pass. Counting the sampled pixels that have cover rules that out
            // for each position.
            EXPECT_GT(banded, 100);
            EXPECT_LT(worst, 3.5 / 255.0);
        }
}

// Unlike the comparisons with hand-made values, this one visits each pixel and allows no
// difference at all: both images come from the same renderer, so a pixel that the incremental pass
// failed to refresh shows up exactly.
TEST(EffectScene, IncrementalChangeEqualsAFreshRender)
{
    for (const EffectCase& c : EffectCases()) {
        SCOPED_TRACE(c.name);
        const Scene s = MakeScene(c.make());
        RecordingGraph g;
        g.SyncDocument(s.doc, 0, {}, 1);
        g.Validate(2);
        // A 64 x 64 part of the layer changes: a square added near the rim.
        const DocumentData::ptr_t next = newVersion(*s.doc, s.layer, [](Layer& l) {
            auto& raster = static_cast<RasterLayer&>(l);
            PixelPlane::ptr_t plane(new PixelPlane(*raster.GetPixels()));
            DataChannel* a = plane->channelForWrite(ChannelId_Alpha);
            // The buffer holds just the block, so x + 96 and y + 64 lead back to layer
            // coordinates, and the setData rectangle must start at the same (96, 64). The block
            // ends at 160 x 128, just within the 160 x 130 layer.
            std::vector<std::uint8_t> v(64 * 64);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    v[size_t(y) * 64 + size_t(x)] = std::uint8_t(std::lround(LayerAlpha(x + 96, y + 64, 100, 70) * 255));
            setData(*a, IRect(96, 64, 160, 128), v.data(), 64);
            raster.SetPixels(plane);
        });
        g.SyncDocument(next, 0, {}, 1);
        g.Validate(2);
        const PixelPlane incremental = CombineTest::snapshot(shownPlane(g.GetCompositePyramid()));
        const PixelPlane fresh = freshRender(next);
        double worst = 0;
        for (int y = 0; y < DocSize.height; ++y)
            for (int x = 0; x < DocSize.width; ++x)
                for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
                    worst = std::max(worst, std::fabs(unitAt(incremental, id, x, y) - unitAt(fresh, id, x, y)));
        EXPECT_EQ(worst, 0.0);
    }
}

// Render an effect at a level for a full change, then for a 64 x 64 change
// (grown by the effect's change-set reach) onto the same plane: the result
// must equal a full render of the changed layer.
TEST(EffectScene, IncrementalRenderEqualsFreshAtLevelsZeroToTwo)
{
    for (const EffectCase& c : EffectCases())
        for (int level = 0; level <= 2; ++level) {
            SCOPED_TRACE(testing::Message() << c.name << " level " << level);
            LayerEffect::ptr_t effect(c.make());
            // Level 0 is full size and each level halves it: level 2 gives a scale of 0.25 and a
            // plane of 64 x 64.
            const float scale = 1.0f / float(1 << level);
            const ISize size(256 >> level, 256 >> level);
            const IRect whole(0, 0, size.width, size.height);
            const auto alphaOf = [&](bool changed) {
                DataChannel a(size, ChannelType_Float);
                std::vector<float> v(size_t(size.width) * size_t(size.height));
                for (int y = 0; y < size.height; ++y)
                    for (int x = 0; x < size.width; ++x) {
                        // A pixel of the level takes the alpha of the level 0 pixel at its top
                        // left corner, with no averaging. At level 2, pixel (10, 10) reads (40,
                        // 40), which is (0, 0) in layer coordinates after the offset of 40.
                        const int X = x << level, Y = y << level;
                        v[size_t(y) * size_t(size.width) + size_t(x)] =
                            float(LayerAlpha(X - 40, Y - 40, changed ? 40 : -1000, changed ? 40 : -1000));
                    }
                setData(a, whole, v.data(), unsigned(size.width * 4));
                return a;
            };
            const DataChannel before = alphaOf(false), after = alphaOf(true);
            // This pool serves both renders onto plane, as in continued use. The reference render
            // further down gets a pool of its own, so it cannot inherit scratch contents from
            // them.
            tBufferMgr<PixelPlane> pool;
            PixelPlane plane(Rgb | AlphaBit, ChannelType_Float, size);
            ChannelRegions all;
            all.add(Rgb | AlphaBit, whole);
            effect->Render(all, before, plane, whole, nullptr, scale, pool);
            // The same area at each level: 64 to 128 at level 0, 32 to 64 at level 1 and 16 to 32
            // at level 2.
            const IRect block(64 >> level, 64 >> level, 128 >> level, 128 >> level);
            ChannelRegions change;
            change.add(AlphaBit, block);
            // The reach has to be worked out in pixels of the level, so a scaled clone grows the
            // change set. The effect itself stays unscaled because Render is given the scale as an
            // argument.
            LayerEffect::ptr_t levelEffect(static_cast<LayerEffect*>(effect->Clone()));
            levelEffect->Scale(scale);
            // Grows change in place, so it must run before the render below. With the bare block,
            // pixels outside it whose value depends on alpha inside it would keep their result
            // from the first render.
            levelEffect->ExpandChangeSet(whole, Rgb | AlphaBit, change);
            effect->Render(change, after, plane, whole, nullptr, scale, pool);

            PixelPlane fresh(Rgb | AlphaBit, ChannelType_Float, size);
            tBufferMgr<PixelPlane> freshPool;
            effect->Render(all, after, fresh, whole, nullptr, scale, freshPool);
            double worst = 0;
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x)
                {
                    const double d = std::fabs(unitAt(plane, ChannelId_Alpha, x, y) - unitAt(fresh, ChannelId_Alpha, x, y));
                    worst = std::max(worst, d);
                }
            // The planes are floating point, so a tiny tolerance stands in for equality. Only
            // alpha is compared.
            EXPECT_LT(worst, 1e-6);
        }
}

TEST(EffectScene, PoolHistoryDoesNotShowAndACancelledRenderIsFollowedByAFullOne)
{
    for (const EffectCase& c : EffectCases()) {
        SCOPED_TRACE(c.name);
        LayerEffect::ptr_t effect(c.make());
        // Big first: the scratch plane grows and keeps what it held.
        const auto render = [&](const ISize& size, tBufferMgr<PixelPlane>& pool, const int* cancel) {
            // The same disc is used at each size. It fits in 300 x 260, but at 130 x 110 its right
            // and lower rim run past the edge, so the small render also has alpha touching the
            // border.
            DataChannel a(size, ChannelType_Float);
            std::vector<float> v(size_t(size.width) * size_t(size.height));
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x)
                    v[size_t(y) * size_t(size.width) + size_t(x)] = float(LayerAlpha(x, y));
            setData(a, IRect(0, 0, size.width, size.height), v.data(), unsigned(size.width * 4));
            PixelPlane plane(Rgb | AlphaBit, ChannelType_Float, size);
            ChannelRegions all;
            all.add(Rgb | AlphaBit, IRect(0, 0, size.width, size.height));
            // Plane and change set are new on each call, which leaves the pool as the only thing
            // passed from one render to the next.
            effect->Render(all, a, plane, IRect(0, 0, size.width, size.height), cancel, 1.0f, pool);
            std::vector<double> out;
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x)
                    out.push_back(unitAt(plane, ChannelId_Alpha, x, y));
            return out;
        };
        // used goes through the big render and the cancelled one, while fresh only ever sees
        // complete small renders. Equal vectors therefore mean that nothing left in used reaches
        // the output.
        tBufferMgr<PixelPlane> used, fresh;
        const ISize big(300, 260), small(130, 110);
        render(big, used, nullptr);
        EXPECT_EQ(render(small, used, nullptr), render(small, fresh, nullptr));
        // The flag is set before the call, so the render is cancelled from the start. Its output
        // is thrown away; what counts is that the next render from the same pool is complete.
        const int stop = 1;
        render(small, used, &stop);
        EXPECT_EQ(render(small, used, nullptr), render(small, fresh, nullptr));
    }
}

} // namespace

// Over nothing (a transparent backdrop), a change of the effect's colour
// alone: the incremental composite equals a fresh render, alpha included.
// The composite clears only what its layers drew before, so the effects'
// reach beyond the layer (shadows, glows, embossed rims) must count as drawn.
TEST(EffectScene, EffectEditOverATransparentBackdropEqualsAFreshRender)
{
    for (const EffectCase& c : EffectCases()) {
        SCOPED_TRACE(c.name);
        // The scene is built here and not by MakeScene, which would put white beneath the layer
        // and hide differences in alpha.
        DocBuilder b(DocSize);
        LayerDesc d = fill(LayerColour, 1.0, LayerRect);
        d.paint = [](PixelPlane& p) { PaintLayer(p, -1000, -1000); };
        const int layer = b.raster(d);
        const DocumentData::ptr_t first =
            newVersion(*b.doc, layer, [&](Layer& l) { l.effects = {LayerEffect::ptr_t(c.make())}; });
        RecordingGraph g;
        g.SyncDocument(first, 0, {}, 1);
        g.Validate(2);
        // A new effect object of the same kind in another colour.
        const DocumentData::ptr_t next = newVersion(*first, layer, [&](Layer& l) {
            // The colour is changed on a clone, so the effect in the first version keeps the old
            // one and the two versions differ when the graph syncs.
            LayerEffect::ptr_t e(static_cast<LayerEffect*>(l.effects[0]->Clone()));
            const ColorExchange other(QColor(32, 128, 64));
            // The colour field sits in a different params type for each kind, so the casts look
            // for the right one. A new row in EffectCases() needs a matching branch here, or its
            // clone goes in with the old colour and the edit is empty.
            if (auto* o = dynamic_cast<ColorOverlay*>(e.get()))
                o->params.OverlayColor = other;
            else if (auto* i = dynamic_cast<InnerShadow*>(e.get()))
                i->params.OverlayColor = other;
            else if (auto* sa = dynamic_cast<Satin*>(e.get()))
                sa->params.OverlayColor = other;
            else if (auto* og = dynamic_cast<OuterGlow*>(e.get()))
                og->params.GlowColor = other;
            else if (auto* ig = dynamic_cast<InnerGlow*>(e.get()))
                ig->params.GlowColor = other;
            else if (auto* ds = dynamic_cast<DropShadow*>(e.get()))
                ds->params.OverlayColor = other;
            else if (auto* em = dynamic_cast<BaseEmboss*>(e.get()))
                em->params.ShadowColor = other;
            else if (auto* st = dynamic_cast<ColorStroke*>(e.get()))
                st->params.OverlayColor = other;
            l.effects = {e};
        });
        g.SyncDocument(next, 0, {}, 1);
        g.Validate(2);
        const PixelPlane incremental = CombineTest::snapshot(shownPlane(g.GetCompositePyramid()));
        const PixelPlane fresh = freshRender(next);
        double worst = 0;
        for (int y = 0; y < DocSize.height; ++y)
            for (int x = 0; x < DocSize.width; ++x)
                for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
                    worst = std::max(worst, std::fabs(unitAt(incremental, id, x, y) - unitAt(fresh, id, x, y)));
        // Alpha is part of this comparison because there is no opaque backdrop to fix it at 1.
        EXPECT_EQ(worst, 0.0);
    }
}

TEST(EffectScene, OverlayAlphaEditEqualsAFreshRender)
{
    // The overlay fills its plane's alpha with the colour's: an edit of the
    // alpha alone must render again, so the two effects may not compare
    // equal.
    ColorExchange opaque(QColor(230, 20, 10));
    ColorExchange half = opaque;
    // Index 3 is the colour's alpha; the red, green and blue values stay the same, so nothing but
    // the alpha tells the two overlays apart.
    half.values[3] = 0.5f;
    const Scene s = MakeScene(Configured<ColorOverlay>([&](ColorOverlay& e) { e.params.OverlayColor = opaque; }));
    RecordingGraph g;
    g.SyncDocument(s.doc, 0, {}, 1);
    g.Validate(2);
    // Taken before the second sync, as the state against which the edit has to show a visible
    // change.
    const PixelPlane before = CombineTest::snapshot(shownPlane(g.GetCompositePyramid()));
    const DocumentData::ptr_t next = newVersion(*s.doc, s.layer, [&](Layer& l) {
        auto* e = static_cast<ColorOverlay*>(l.effects[0]->Clone());
        e->params.OverlayColor = half;
        l.effects = {LayerEffect::ptr_t(e)};
    });
    EXPECT_FALSE(next->FindLayer(s.layer)->effects[0]->IsEqual(*s.doc->FindLayer(s.layer)->effects[0]));
    g.SyncDocument(next, 0, {}, 1);
    g.Validate(2);
    const PixelPlane incremental = CombineTest::snapshot(shownPlane(g.GetCompositePyramid()));
    const PixelPlane fresh = freshRender(next);
    // worst compares the incremental result with the fresh one, moved compares the picture before
    // the edit with the fresh one. worst alone would also be zero if the edit had no effect on
    // either render.
    double worst = 0, moved = 0;
    for (int y = 0; y < DocSize.height; ++y)
        for (int x = 0; x < DocSize.width; ++x)
            for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue}) {
                worst = std::max(worst, std::fabs(unitAt(incremental, id, x, y) - unitAt(fresh, id, x, y)));
                moved = std::max(moved, std::fabs(unitAt(before, id, x, y) - unitAt(fresh, id, x, y)));
            }
    // On a fully covered pixel blue makes the largest move: the overlay's 10/255 = 0.04 becomes
    // about 0.5 x 0.04 + 0.5 x 0.9 = 0.47 at half alpha, well over the 0.1 asked for.
    EXPECT_GT(moved, 0.1);
    EXPECT_EQ(worst, 0.0);
}
