// The ten layer effects as parameter holders: kind, stage, combiner and
// the settings keys with their defaults, the limits of scaling, copies
// that share the combiner, equality, and settings round trips.

#include "document/combine/LayerCombiner.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/EffectFactory.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"

#include "cmm/converters/ColorExchange.h"
#include "EffectTestSupport.h"

#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <gtest/gtest.h>

#include <QColor>

#include <climits>
#include <memory>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;
using DataStorage::ColorExchange;

// One expected colour setting. Alpha has no field because the defaults test expects 1.0 for it in
// each row.
struct Color {
    const char* key;
    float r, g, b;
};
struct Int {
    const char* key;
    int value;
};
struct Scaled {
    const char* key;
    int min, max; // what Scale limits the key to
};

// What one effect kind must look like straight from the factory. The group name serves twice: as
// the settings group below the root and as the class name after the namespace. Mode and opacity
// belong to the combiner, not to the effect's own record. The key lists must be complete, since
// the defaults test compares whole key sets, so a setting added to an effect needs an entry here
// as well.
struct EffectRow {
    int type;
    const char* group;
    int stage;
    bool nodeFlag;
    int mode;
    float opacity;
    std::vector<Color> colors;
    std::vector<Int> ints;    // every integer key with its default
    std::vector<Int> bools;   // bool keys with their default (0 or 1)
    std::vector<Scaled> scaled; // the keys Scale changes; all others stay
};

const int Normal = blendModeInt(BlendModeId::Normal);
const int Multiply = blendModeInt(BlendModeId::Multiply);

const std::vector<EffectRow>& Rows()
{
    // Built on the first call, which comes from inside a test, so Normal and Multiply already hold
    // their values when the rows copy them.
    static const std::vector<EffectRow> rows = {
        {LayerEffect_Emboss, "Emboss", 2, false, Normal, 1.0f,
         {{"HighlightColor", 1, 1, 1}, {"ShadowColor", 0, 0, 0}},
         {{"Position", 1}, {"HighlightOpacity", 100}, {"ShadowOpacity", 75}, {"Size", 8}, {"Smooth", 3},
          {"Angle", 35}, {"Altitude", 6}, {"Depth", 29}, {"Border", 50}, {"Gradient", 15}},
         {},
         {{"Size", 1, 200}, {"Smooth", 0, 50}}},
        {LayerEffect_ColorOverlay, "ColorOverlay", 1, false, Normal, 1.0f, {{"OverlayColor", 1, 0, 0}}, {}, {}, {}},
        {LayerEffect_DropShadow, "DropShadow", 0, false, Multiply, 0.65f, {{"OverlayColor", 0, 0, 0}},
         {{"Distance", 15}, {"Angle", 135}, {"Spread", 5}, {"Size", 20}},
         {{"LayerKnocks", 0}},
         {{"Distance", 0, 3000}, {"Size", 0, 250}}},
        {LayerEffect_InnerShadow, "InnerShadow", 1, false, Multiply, 0.5f, {{"OverlayColor", 0, 0, 0}},
         {{"Distance", 10}, {"Angle", 135}, {"Choke", 5}, {"Size", 10}},
         {},
         {{"Distance", 0, 3000}, {"Size", 0, 250}}},
        {LayerEffect_Satin, "Satin", 1, false, Normal, 0.6f, {{"OverlayColor", 0, 0, 0}},
         {{"Distance", 25}, {"Angle", 135}, {"Size", 25}},
         {{"Invert", 0}},
         {{"Distance", 0, 300}, {"Size", 0, 300}}},
        {LayerEffect_OuterGlow, "OuterGlow", 0, false, Normal, 0.35f, {{"GlowColor", 1, 1, 1}},
         {{"Range", 50}, {"Spread", 0}, {"Size", 7}},
         {},
         {{"Size", 0, 250}}},
        {LayerEffect_InnerGlow, "InnerGlow", 1, false, Normal, 0.35f, {{"GlowColor", 1, 1, 1}},
         {{"Range", 50}, {"Choke", 0}, {"Size", 7}},
         {},
         {{"Size", 0, 250}}},
        {LayerEffect_ColorStroke, "ColorStroke", 1, true, Normal, 1.0f, {{"OverlayColor", 0, 0, 0}},
         {{"Size", 3}, {"Position", 1}, {"Smooth", 0}, {"Border", 1}},
         {},
         {{"Size", 1, 250}, {"Smooth", 0, 50}}},
        {LayerEffect_Bevel, "Bevel", 2, false, Normal, 1.0f,
         {{"HighlightColor", 1, 1, 1}, {"ShadowColor", 0, 0, 0}},
         {{"Position", 0}, {"HighlightOpacity", 80}, {"ShadowOpacity", 80}, {"Size", 10}, {"Smooth", 3},
          {"Angle", 135}, {"Altitude", 20}, {"Depth", 30}, {"Border", 50}, {"Gradient", 15}},
         {},
         {{"Size", 1, 200}, {"Smooth", 0, 50}}},
        {LayerEffect_Scarf, "Scarf", 2, false, Normal, 1.0f,
         {{"HighlightColor", 1, 1, 1}, {"ShadowColor", 0, 0, 0}},
         {{"Position", 2}, {"HighlightOpacity", 80}, {"ShadowOpacity", 80}, {"Size", 10}, {"Smooth", 3},
          {"Angle", 135}, {"Altitude", 30}, {"Depth", 50}, {"Border", 50}, {"Gradient", 15}},
         {},
         {{"Size", 1, 200}, {"Smooth", 0, 50}}},
    };
    return rows;
}

// Puts the factory's raw pointer straight into the shared handle. A type the factory does not know
// gives a null handle, which is why the defaults test asserts the result before using it.
LayerEffect::ptr_t Make(int type)
{
    return LayerEffect::ptr_t(NewLayerEffect(type));
}

// The effect's settings: the one group it writes below the root.
struct Written {
    // The groups below work on this map through a pointer, so a Written must outlive any group
    // taken from it.
    SettingsMap store;
    explicit Written(const LayerEffect& e)
    {
        SettingsGroupRW root(&store, QStringLiteral("Root"));
        e.WriteParams(root);
    }
    SettingsGroupRO Group(const char* name) const
    {
        // The cast is needed because the group is opened with a pointer to a non-const map; the
        // group handed out is the read-only kind.
        return SettingsGroupRO(SettingsGroupRO(const_cast<SettingsMap*>(&store), QStringLiteral("Root")),
                               QString::fromLatin1(name));
    }
};

TEST(EffectParams, EveryKindItsDefaultsAndLimits)
{
    for (const EffectRow& row : Rows()) {
        SCOPED_TRACE(row.group);
        const LayerEffect::ptr_t e = Make(row.type);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->GetType(), row.type);
        EXPECT_EQ(e->GetStage(), row.stage);
        EXPECT_EQ(e->GetNodeFlag(), row.nodeFlag);
        EXPECT_FALSE(e->disabled);
        // Ties the meta-object name to the settings group name: renaming a class or its group
        // alone fails here.
        EXPECT_EQ(QString::fromLatin1(e->metaObject()->className()),
                  QStringLiteral("Ilvex::Document::") + QString::fromLatin1(row.group));
        const LayerEffect::CombinerPtr c = e->GetCombiner();
        ASSERT_TRUE(c);
        EXPECT_EQ(c->GetMode(), row.mode);
        EXPECT_FLOAT_EQ(c->GetOpacity(), row.opacity);
        EXPECT_EQ(dynamic_cast<const ColorStroke::StrokeCombiner*>(c.get()) != nullptr,
                  row.type == LayerEffect_ColorStroke);

        // The keys it writes are exactly those of the row, with the defaults.
        const Written w(*e);
        const SettingsGroupRO g = w.Group(row.group);
        // Disabled among the keys, and Combiner among the child groups further down, are expected
        // from each kind, so they are seeded here instead of being repeated in the rows.
        QStringList expectedKeys{QStringLiteral("Disabled")};
        for (const Int& i : row.ints) {
            expectedKeys << QString::fromLatin1(i.key);
            EXPECT_EQ(g.value(QString::fromLatin1(i.key)), QVariant(i.value)) << i.key;
        }
        // Compared as a bool variant rather than through toInt, so the stored type is checked
        // along with the value.
        for (const Int& b : row.bools) {
            expectedKeys << QString::fromLatin1(b.key);
            EXPECT_EQ(g.value(QString::fromLatin1(b.key)), QVariant(b.value != 0)) << b.key;
        }
        // Both lists are sorted before the comparison, so the order in which the store returns its
        // keys does not matter.
        QStringList keys = g.childKeys();
        keys.sort();
        expectedKeys.sort();
        EXPECT_EQ(keys, expectedKeys);
        QStringList expectedGroups{QStringLiteral("Combiner")};
        for (const Color& col : row.colors) {
            expectedGroups << QString::fromLatin1(col.key);
            const ColorExchange read = DataStorage::LoadColorExchange(g, col.key, ColorExchange(7));
            // Exact comparison is fine for these floats: the default components are all 0 or 1,
            // which a float holds without rounding.
            EXPECT_EQ(read.colorSpace, ColorSpace_RGB) << col.key;
            EXPECT_EQ(read.values[0], col.r) << col.key;
            EXPECT_EQ(read.values[1], col.g) << col.key;
            EXPECT_EQ(read.values[2], col.b) << col.key;
            EXPECT_EQ(read.values[3], 1.0f) << col.key;
        }
        QStringList groups = g.childGroups();
        groups.sort();
        expectedGroups.sort();
        EXPECT_EQ(groups, expectedGroups);

        // Scaling far up and down ends at the limits of the scaled keys and
        // leaves every other key alone.
        for (const float factor : {1e9f, -1e9f, 0.0f}) {
            SCOPED_TRACE(factor);
            // Scaling works on a clone so that e keeps its defaults for the next factor; otherwise
            // the second factor would start from values already pushed to a limit.
            LayerEffect::ptr_t s(static_cast<LayerEffect*>(e->Clone()));
            s->Scale(factor);
            const Written ws(*s);
            const SettingsGroupRO gs = ws.Group(row.group);
            for (const Int& i : row.ints) {
                // Works out the expected result per key. Emboss Size 8 goes to 200 for the huge
                // factor, to 1 for the negative one, and to 1 for factor 0, because 0 is clamped
                // into 1..200. A default of 0, such as the stroke's Smooth, stays 0 whatever the
                // factor. Keys without a Scaled entry keep their default.
                int expected = i.value;
                for (const Scaled& sc : row.scaled)
                    if (QByteArray(sc.key) == i.key)
                        expected = i.value == 0 || factor == 0 ? IntRange{sc.min, sc.max}.Clamp(0)
                                                               : (factor > 0 ? sc.max : sc.min);
                EXPECT_EQ(gs.value(QString::fromLatin1(i.key)).toInt(), expected) << i.key;
            }
        }
    }
    // Ids that belong to no kind give a null pointer instead of some fallback effect.
    EXPECT_EQ(NewLayerEffect(10), nullptr);
    EXPECT_EQ(NewLayerEffect(-1), nullptr);
}

TEST(EffectParams, ScalingRoundsHalfAwayFromZero)
{
    Bevel b; // Size 10, Smooth 3
    b.Scale(0.5f);
    EXPECT_EQ(b.params.Size, 5);
    EXPECT_EQ(b.params.Smooth, 2); // 1.5 goes up
    // 10 * 0.01 rounds to 0 and is then lifted to the lower limit 1, while Smooth may really reach
    // 0.
    Bevel tiny;
    tiny.Scale(0.01f);
    EXPECT_EQ(tiny.params.Size, 1);
    EXPECT_EQ(tiny.params.Smooth, 0);

    DropShadow d; // Distance 15, Size 20
    // -3 * 0.5 is below the lower limit however it is rounded, so the distance ends at 0. A
    // negative value already in the record is thus cleared by scaling.
    d.params.Distance = -3;
    d.Scale(0.5f);
    EXPECT_EQ(d.params.Distance, 0);
    EXPECT_EQ(d.params.Size, 10);
    // 4.5 tells the rounding rules apart: rounding half to even would give 4.
    d.params.Size = 3;
    d.Scale(1.5f); // 4.5
    EXPECT_EQ(d.params.Size, 5);

    // Calls the helper directly with a range that admits negative results. The effects' own ranges
    // start at 0 or 1 and would hide how a negative half is rounded.
    EXPECT_EQ(ScaleLength(5, -0.5f, IntRange{-10, 10}), -3); // -2.5 away from zero
    EXPECT_EQ(ScaleLength(INT_MAX, 2.0f, IntRange{0, 250}), 250);
    // Converting NaN to an integer is undefined in C++, so the helper must settle this case before
    // the conversion; the agreed result is 0.
    EXPECT_EQ(ScaleLength(7, std::numeric_limits<float>::quiet_NaN(), IntRange{0, 250}), 0);
}

TEST(EffectParams, AnglesWrapByWholeTurns)
{
    const struct {
        // Both ends of the range are kept, so 180 and -180 stay distinct and 540 ends at 180 but
        // -540 at -180. The extreme integers check that nothing overflows on the way: INT_MAX less
        // 5965232 turns of 360 leaves 127, whereas adding 180 to it first would overflow.
        int in, out;
    } cases[] = {{0, 0}, {180, 180}, {-180, -180}, {181, -179}, {-181, 179}, {360, 0}, {540, 180},
                 {-540, -180}, {725, 5}, {INT_MAX, 127}, {INT_MIN, -128}};
    for (const auto& c : cases) {
        EXPECT_EQ(WrapAngle(c.in), c.out) << c.in;
        EXPECT_TRUE(AngleRange.Contains(WrapAngle(c.in)));
    }
}

TEST(EffectParams, ClonesShareTheCombinerUntilDetached)
{
    for (const EffectRow& row : Rows()) {
        SCOPED_TRACE(row.group);
        LayerEffect::ptr_t a = Make(row.type);
        // Set before cloning, so that the check on b shows the flag being carried over and not
        // just a default.
        a->SetDisabled(true);
        LayerEffect::ptr_t b(static_cast<LayerEffect*>(a->Clone()));
        EXPECT_EQ(b->GetType(), row.type);
        EXPECT_TRUE(b->disabled);
        // Compares addresses, not values: right after cloning both effects must hold the very same
        // combiner object.
        EXPECT_EQ(a->GetCombiner().get(), b->GetCombiner().get());
        EXPECT_TRUE(a->IsEqual(*b));
        EXPECT_TRUE(b->IsEqual(*a));

        // A change of the detached combiner is the copy's alone, and the
        // stroke's combiner stays a stroke combiner when detached.
        b->ModifyCombiner().detach();
        // The detach before this line gives b its own object, so the write cannot reach a. 0.125
        // differs from the opacity in each row, which makes the effects unequal for every kind.
        b->ModifyCombiner()->SetOpacity(0.125f);
        EXPECT_NE(a->GetCombiner().get(), b->GetCombiner().get());
        EXPECT_FLOAT_EQ(a->GetCombiner()->GetOpacity(), row.opacity);
        EXPECT_FALSE(a->IsEqual(*b));
        EXPECT_EQ(dynamic_cast<const ColorStroke::StrokeCombiner*>(b->GetCombiner().get()) != nullptr,
                  row.type == LayerEffect_ColorStroke);

        // The disabled flag plays no part in equality.
        LayerEffect::ptr_t c(static_cast<LayerEffect*>(a->Clone()));
        // a is still disabled here, so the two flags really differ when equality is tested.
        c->SetDisabled(false);
        EXPECT_TRUE(a->IsEqual(*c));
    }
}

TEST(EffectParams, EqualityAcrossKinds)
{
    // The emboss family compares by record; anything else needs its kind.
    Emboss e;
    Bevel b;
    EXPECT_FALSE(e.IsEqual(b));
    // Emboss and Bevel start with different records (Position 1 against 0, for example) but equal
    // combiners. Copying the record through the base class is therefore enough to make them equal,
    // in both directions.
    static_cast<BaseEmboss&>(e).params = b.params;
    EXPECT_TRUE(e.IsEqual(b));
    EXPECT_TRUE(b.IsEqual(e));
    ColorOverlay o;
    EXPECT_FALSE(b.IsEqual(o));
    EXPECT_FALSE(o.IsEqual(b));
    // These two agree in colour, Range, Size and combiner by default, yet must still compare
    // unequal.
    OuterGlow og;
    InnerGlow ig;
    EXPECT_FALSE(og.IsEqual(ig));

    // Alpha of a colour counts for the glows, shadow, stroke and the
    // overlay (which paints it), not for the emboss family.
    Bevel b2;
    b2.params.HighlightColor.values[3] = 0.5f;
    EXPECT_TRUE(b.IsEqual(b2));
    OuterGlow og2;
    og2.params.GlowColor.values[3] = 0.5f;
    EXPECT_FALSE(og.IsEqual(og2));
    ColorOverlay o2;
    o2.params.OverlayColor.values[3] = 0.5f;
    EXPECT_FALSE(o.IsEqual(o2));
}

TEST(EffectParams, SettingsRoundTrip)
{
    for (const EffectRow& row : Rows()) {
        SCOPED_TRACE(row.group);
        LayerEffect::ptr_t a = Make(row.type);
        Testing::Customise(*a);
        // Guards the round trip: if the customised effect equalled a fresh one, a reader that did
        // nothing would pass the checks below.
        ASSERT_FALSE(a->IsEqual(*Make(row.type)));
        Written w(*a);
        LayerEffect::ptr_t b = Make(row.type);
        b->ReadParams(SettingsGroupRO(&w.store, QStringLiteral("Root")));
        EXPECT_TRUE(a->IsEqual(*b));
        // Checked on its own because IsEqual ignores the flag.
        EXPECT_TRUE(b->disabled);

        // An empty group gives the kind's defaults back, but for the
        // combiner, which takes its own (Normal at 1.0).
        SettingsMap empty;
        LayerEffect::ptr_t c(static_cast<LayerEffect*>(a->Clone()));
        // The clone shares a's combiner, and reading settings writes into the combiner. Detaching
        // first keeps a unchanged, which the Screen check below confirms.
        c->ModifyCombiner().detach();
        c->ReadParams(SettingsGroupRO(&empty, QStringLiteral("Root")));
        EXPECT_FALSE(c->disabled);
        EXPECT_EQ(c->GetCombiner()->GetMode(), Normal);
        EXPECT_EQ(c->GetCombiner()->GetOpacity(), 1.0f);
        EXPECT_EQ(a->GetCombiner()->GetMode(), blendModeInt(BlendModeId::Screen)); // a's stays
        // The expected effect after an empty read. A plain default would not do: a fresh drop
        // shadow, for instance, has Multiply at 0.65 instead of Normal at 1.0.
        LayerEffect::ptr_t d = Make(row.type);
        d->ModifyCombiner()->SetOpacity(1.0f);
        d->ModifyCombiner()->SetMode(Normal);
        EXPECT_TRUE(c->IsEqual(*d));
    }
}

TEST(EffectParams, GlowRangeOutsideItsLimitsReadsAsFull)
{
    // Even -5 becomes 100, so an invalid Range goes neither to the nearest limit nor to the
    // default of 50.
    for (const int stored : {0, 101, -5}) {
        SettingsMap store;
        SettingsGroupRW outer(SettingsGroupRW(&store, QStringLiteral("Root")), QStringLiteral("OuterGlow"));
        outer.setValue(QStringLiteral("Range"), stored);
        SettingsGroupRW inner(SettingsGroupRW(&store, QStringLiteral("Root")), QStringLiteral("InnerGlow"));
        inner.setValue(QStringLiteral("Range"), stored);
        OuterGlow og;
        // Both glows read from the same root; each finds its own group by name.
        og.ReadParams(SettingsGroupRO(&store, QStringLiteral("Root")));
        EXPECT_EQ(og.params.Range, 100) << stored;
        InnerGlow ig;
        ig.ReadParams(SettingsGroupRO(&store, QStringLiteral("Root")));
        EXPECT_EQ(ig.params.Range, 100) << stored;
    }
}

} // namespace
