// A layer's opacity and fill opacity with each kind of layer effect. The
// opacity scales the layer and all its effects as one picture: the layer and
// its effects are drawn at full opacity over the backdrop and the result is
// mixed with the backdrop by the opacity. The fill scales the layer's own
// pixels only: the effects behind, inside and above the layer and the stroke
// keep their strength at any fill, the inside ones within the layer's shape.
// Every kind is checked at opacity and fill 0, 128 and 255 against the
// effect's own plane composited by hand.

#include "EffectSceneSupport.h"

#include "document/combine/LayerCombiner.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"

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

std::vector<EffectCase> EffectCases()
{
    const ColorExchange blue(QColor(25, 50, 230));
    return {
        {"drop shadow", [=] {
             return Configured<DropShadow>([&](DropShadow& e) {
                 e.params.OverlayColor = blue;
                 e.params.Distance = 5;
                 e.params.Size = 3;
                 e.params.LayerKnocks = true;
             });
         }},
        {"drop shadow not knocked out", [=] {
             return Configured<DropShadow>([&](DropShadow& e) {
                 e.params.OverlayColor = blue;
                 e.params.Distance = 5;
                 e.params.Size = 3;
                 e.params.LayerKnocks = false;
             });
         }},
        {"outer glow", [=] {
             return Configured<OuterGlow>([&](OuterGlow& e) {
                 e.params.GlowColor = blue;
                 e.params.Size = 6;
                 e.params.Spread = 30;
             });
         }},
        {"inner shadow", [=] { return Configured<InnerShadow>([&](InnerShadow& e) { e.params.OverlayColor = blue; }); }},
        {"inner glow", [=] {
             return Configured<InnerGlow>([&](InnerGlow& e) {
                 e.params.GlowColor = blue;
                 e.params.Size = 5;
                 e.params.Choke = 20;
             });
         }},
        {"satin", [=] { return Configured<Satin>([&](Satin& e) { e.params.OverlayColor = blue; e.params.Size = 4; }); }},
        {"colour overlay", [=] { return Configured<ColorOverlay>([&](ColorOverlay& e) { e.params.OverlayColor = blue; }); }},
        {"bevel", [=] { return Configured<Bevel>([&](Bevel& e) { e.params.ShadowColor = blue; e.params.Size = 4; }); }},
        {"emboss", [=] { return Configured<Emboss>([&](Emboss& e) { e.params.ShadowColor = blue; e.params.Size = 4; }); }},
        {"outside stroke", [=] {
             return Configured<ColorStroke>([&](ColorStroke& e) {
                 e.params.OverlayColor = blue;
                 e.params.Size = 3;
                 e.params.Position = StrokePosition_Outer;
             });
         }},
        {"inside stroke", [=] {
             return Configured<ColorStroke>([&](ColorStroke& e) {
                 e.params.OverlayColor = blue;
                 e.params.Size = 3;
                 e.params.Position = StrokePosition_Inner;
             });
         }},
    };
}

const ISize DocSize(96, 72);
// An opaque square: the layer's alpha is 1 inside, 0 outside.
const IRect LayerRect(32, 24, 60, 48);
const std::vector<double> LayerColour = {0.9, 0.1, 0.1};
const std::vector<double> Backdrop = {0.4, 0.7, 0.5};

struct Scene {
    DocumentData::ptr_t doc;
    int layer = 0;
};

// backdropAlpha 0 leaves the document without a background.
Scene MakeScene(LayerEffect* effect, float opacity, float fill, double backdropAlpha = 1.0)
{
    DocBuilder b(DocSize);
    if (backdropAlpha > 0)
        b.raster(SceneTest::fill(Backdrop, backdropAlpha, IRect(0, 0, DocSize.width, DocSize.height)));
    LayerDesc d = SceneTest::fill(LayerColour, 1.0, LayerRect);
    d.opacity = opacity;
    d.fill = fill;
    Scene s;
    s.layer = b.raster(d);
    s.doc = newVersion(*b.doc, s.layer, [&](Layer& l) { l.effects = {LayerEffect::ptr_t(effect)}; });
    return s;
}

// The effect rendered on its own over the whole document at level 0.
PixelPlane EffectPlane(const LayerEffect& effect)
{
    DataChannel alpha(DocSize, ChannelType_UInt8);
    CombineTest::fillUnit(alpha, IRect(0, 0, DocSize.width, DocSize.height), 0.0);
    CombineTest::fillUnit(alpha, LayerRect, 1.0);
    return RenderAlone(effect, alpha);
}

// A colour with its alpha, straight (not premultiplied).
struct Pixel {
    double c[3];
    double a;
};

// Porter-Duff over.
Pixel Over(const double* colour, double alpha, const Pixel& under)
{
    Pixel out;
    out.a = alpha + under.a * (1 - alpha);
    for (int k = 0; k < 3; ++k)
        out.c[k] = out.a > 0 ? (colour[k] * alpha + under.c[k] * under.a * (1 - alpha)) / out.a : 0.0;
    return out;
}

// The expected composite at one pixel: the layer and its effect at full
// opacity and the fill over the backdrop, then mixed with the backdrop by
// the opacity.
Pixel Expected(const LayerEffect& effect, const PixelPlane& plane, int x, int y, double opacity, double fill,
               double backdropAlpha)
{
    const double shape = LayerRect.contains(IPoint(x, y)) ? 1.0 : 0.0;
    double ec[3];
    for (int k = 0; k < 3; ++k)
        ec[k] = unitAt(plane, ChannelId(ChannelId_Red + k), x, y);
    const double ea = unitAt(plane, ChannelId_Alpha, x, y);
    const Pixel backdrop{{Backdrop[0], Backdrop[1], Backdrop[2]}, backdropAlpha};
    const double* lc = LayerColour.data();

    Pixel p = backdrop;
    switch (effect.GetStage()) {
    case LayerEffect::Stage_Behind:
        p = Over(lc, shape * fill, Over(ec, ea, p));
        break;
    case LayerEffect::Stage_Above:
        p = Over(ec, ea, Over(lc, shape * fill, p));
        break;
    default:
        if (!effect.GetNodeFlag()) {
            p = Over(ec, ea * shape, Over(lc, shape * fill, p));
        } else if (fill < 1) {
            // Apart from the content, the band is drawn over it.
            p = Over(ec, ea, Over(lc, shape * fill, p));
        } else {
            // With the layer's pixels, the band in place of their alpha.
            const Pixel onion = Over(ec, ea, Pixel{{lc[0], lc[1], lc[2]}, shape});
            p = Over(onion.c, ea + (1 - ea) * onion.a, p);
        }
        break;
    }
    Pixel r;
    r.a = backdrop.a * (1 - opacity) + p.a * opacity;
    for (int k = 0; k < 3; ++k)
        r.c[k] = r.a > 0 ? (backdrop.c[k] * backdrop.a * (1 - opacity) + p.c[k] * p.a * opacity) / r.a : 0.0;
    return r;
}

struct Worst {
    double colour = 0;
    double alpha = 0;
};

Worst Compare(const LayerEffect& effect, const PixelPlane& shown, double opacity, double fill, double backdropAlpha)
{
    const PixelPlane plane = EffectPlane(effect);
    Worst worst;
    for (int y = 0; y < DocSize.height; ++y)
        for (int x = 0; x < DocSize.width; ++x) {
            const Pixel want = Expected(effect, plane, x, y, opacity, fill, backdropAlpha);
            const double a = unitAt(shown, ChannelId_Alpha, x, y);
            worst.alpha = std::max(worst.alpha, std::fabs(a - want.a) * 255);
            // Colour weighs by its alpha: premultiplied.
            for (int k = 0; k < 3; ++k)
                worst.colour = std::max(
                    worst.colour,
                    std::fabs(unitAt(shown, ChannelId(ChannelId_Red + k), x, y) * a - want.c[k] * want.a) * 255);
        }
    return worst;
}

const int Levels[] = {0, 128, 255};

// Whether the effect shows anywhere in its plane (a case that draws
// nothing would prove nothing).
bool Visible(const LayerEffect& effect)
{
    const PixelPlane plane = EffectPlane(effect);
    for (int y = 0; y < DocSize.height; ++y)
        for (int x = 0; x < DocSize.width; ++x)
            if (unitAt(plane, ChannelId_Alpha, x, y) > 0.5)
                return true;
    return false;
}

TEST(EffectOpacity, EveryKindUnderOpacityAndFillOverAnOpaqueBackdrop)
{
    for (const EffectCase& c : EffectCases()) {
        LayerEffect::ptr_t probe(c.make());
        ASSERT_TRUE(Visible(*probe)) << c.name;
        for (int opacity : Levels)
            for (int fill : Levels) {
                SCOPED_TRACE(testing::Message() << c.name << ", opacity " << opacity << ", fill " << fill);
                LayerEffect* effect = c.make();
                LayerEffect::ptr_t kept(static_cast<LayerEffect*>(effect->Clone()));
                const Scene s = MakeScene(effect, float(opacity) / 255.0f, float(fill) / 255.0f);
                const PixelPlane shown = freshRender(s.doc);
                const Worst w = Compare(*kept, shown, opacity / 255.0, fill / 255.0, 1.0);
                // Two 8-bit roundings at most: the parts over one another,
                // then the mix.
                EXPECT_LE(w.colour, 1.5);
                EXPECT_LE(w.alpha, 0.5);
            }
    }
}

// Over nothing the mix by the opacity takes the alpha with it: what the
// layer and its effect cover, times the opacity.
TEST(EffectOpacity, EveryKindUnderOpacityAndFillOverNothing)
{
    for (const EffectCase& c : EffectCases())
        for (int opacity : Levels)
            for (int fill : Levels) {
                SCOPED_TRACE(testing::Message() << c.name << ", opacity " << opacity << ", fill " << fill);
                LayerEffect* effect = c.make();
                LayerEffect::ptr_t kept(static_cast<LayerEffect*>(effect->Clone()));
                const Scene s = MakeScene(effect, float(opacity) / 255.0f, float(fill) / 255.0f, 0.0);
                const PixelPlane shown = freshRender(s.doc);
                const Worst w = Compare(*kept, shown, opacity / 255.0, fill / 255.0, 0.0);
                EXPECT_LE(w.colour, 1.5);
                EXPECT_LE(w.alpha, 1.0);
            }
}

// The layer's opacity multiplies the effect's own: an effect at 60 % on a
// layer at 128 is the effect at 0.6 x 128 / 255 where it lies alone.
TEST(EffectOpacity, TheLayersOpacityMultipliesTheEffectsOwn)
{
    auto* effect = static_cast<DropShadow*>(EffectCases()[0].make());
    effect->params.Size = 0;
    effect->ModifyCombiner()->SetOpacity(0.6f);
    const Scene s = MakeScene(effect, 128.0f / 255.0f, 1.0f);
    const PixelPlane shown = freshRender(s.doc);
    // Below and right of the layer, inside the shadow only.
    const int x = LayerRect.right + 1, y = LayerRect.bottom + 1;
    const double t = 0.6 * 128.0 / 255.0;
    const double want[3] = {Backdrop[0] * (1 - t) + 25 / 255.0 * t, Backdrop[1] * (1 - t) + 50 / 255.0 * t,
                            Backdrop[2] * (1 - t) + 230 / 255.0 * t};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(unitAt(shown, ChannelId(ChannelId_Red + k), x, y) * 255, want[k] * 255, 1.0) << k;
}

// The same effect on a group of the layer gives the layer's picture, at the
// same opacity and fill, for an isolated and a pass-through group.
TEST(EffectOpacity, AGroupsEffectsFollowTheSameRule)
{
    for (const EffectCase& c : EffectCases()) {
        if (LayerEffect::ptr_t(c.make())->GetNodeFlag())
            continue; // the stroke widens a group's alpha in its own way
        for (int mode : {ModeNormal, ModePassThrough})
            for (int opacity : {128, 255})
                for (int fill : {0, 128}) {
                    SCOPED_TRACE(testing::Message() << c.name << ", mode " << mode << ", opacity " << opacity
                                                    << ", fill " << fill);
                    const Scene single = MakeScene(c.make(), float(opacity) / 255.0f, float(fill) / 255.0f);
                    DocBuilder b(DocSize);
                    b.raster(SceneTest::fill(Backdrop, 1.0, IRect(0, 0, DocSize.width, DocSize.height)));
                    LayerDesc g;
                    g.mode = mode;
                    g.opacity = float(opacity) / 255.0f;
                    g.fill = float(fill) / 255.0f;
                    const int group = b.group(g);
                    b.raster(SceneTest::fill(LayerColour, 1.0, LayerRect), group);
                    LayerEffect* effect = c.make();
                    const DocumentData::ptr_t doc =
                        newVersion(*b.doc, group, [&](Layer& l) { l.effects = {LayerEffect::ptr_t(effect)}; });
                    const PixelPlane a = freshRender(single.doc), bPlane = freshRender(doc);
                    double worst = 0;
                    for (int y = 0; y < DocSize.height; ++y)
                        for (int x = 0; x < DocSize.width; ++x)
                            for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
                                worst = std::max(worst, std::fabs(unitAt(a, id, x, y) - unitAt(bPlane, id, x, y)));
                    EXPECT_LE(worst * 255, 1.0);
                }
    }
}

// Opacity and fill changes, and a paint under them, render as a fresh
// render does.
TEST(EffectOpacity, ChangesEqualAFreshRender)
{
    auto blending = [](float opacity, float fill) {
        return [opacity, fill](Layer& l) {
            l.combiner = Scriptable::ptr<LayerCombiner>(static_cast<LayerCombiner*>(l.combiner->Clone()));
            l.combiner->SetOpacity(opacity);
            l.combiner->SetFillOpacity(fill);
        };
    };
    const std::function<void(Layer&)> paint = [](Layer& l) {
        auto& raster = static_cast<RasterLayer&>(l);
        PixelPlane::ptr_t plane(new PixelPlane(*raster.GetPixels()));
        CombineTest::fillUnit(*plane->channelForWrite(ChannelId_Alpha), IRect(4, 4, 12, 12), 0.0);
        raster.SetPixels(plane);
    };
    for (const EffectCase& c : EffectCases()) {
        SCOPED_TRACE(c.name);
        const Scene s = MakeScene(c.make(), 1.0f, 1.0f);
        RecordingGraph g;
        g.SyncDocument(s.doc, 0, {}, 1);
        g.Validate(2);
        DocumentData::ptr_t current = s.doc;
        const std::vector<std::function<void(Layer&)>> changes = {
            blending(0.5f, 1.0f), blending(0.5f, 0.0f), paint, blending(0.0f, 0.0f), blending(1.0f, 0.5f),
            blending(1.0f, 1.0f)};
        int step = 0;
        for (const std::function<void(Layer&)>& change : changes) {
            SCOPED_TRACE(step++);
            current = newVersion(*current, s.layer, change);
            g.SyncDocument(current, 0, {}, 1);
            g.Validate(2);
            const PixelPlane incremental = CombineTest::snapshot(shownPlane(g.GetCompositePyramid()));
            EXPECT_TRUE(CombineTest::samePlanes(incremental, freshRender(current)));
        }
    }
}

} // namespace
