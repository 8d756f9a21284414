// Layer effects from the descriptor blocks ("lfx2" and its kin): one row per
// effect key with its conversion (rounding at .5, the clamps, the angle
// normalisation, the global light), the master switch, the enabled flags,
// the order of the effects, the bevel family's classes and the blending
// every effect starts from.

#include "PsdEffectsTestSupport.h"

#include "document/combine/LayerCombiner.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"
#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/layers/LayerGroup.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <functional>
#include <limits>
#include <string>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using PsdFx::Both;
using PsdFx::Field;
using PsdFx::Tree;

namespace {

// The non-finite inputs stand for values that can't be converted: the rows expect them to leave
// the class default, 135 for a NaN angle and 15 for an infinite distance.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Member order matters: buffer must be constructed before file, whose initialiser opens it, and it
// is destroyed after file. Each Fixture brings a new layer, so no effect or flag carries over from
// one case to the next.
struct Fixture {
    QBuffer buffer;
    PsdFileStruct file{PsdFx::OpenBuffer(buffer), 1};
    LayerGroup layer;

    void Apply(const Tree& effects) { file.ApplyLayerEffects(layer, effects.node); }
};

// The effects object holding one enabled effect of key (and class key)
// with the items that fill adds.
Tree OneEffect(const char* key, const std::function<void(Tree&)>& fill)
{
    Tree effect(key);
    // The flag is set here because an effect without a true "enab" is not read at all. A null fill
    // therefore gives an enabled effect with nothing but class defaults.
    effect.Bool("enab", true);
    if (fill)
        fill(effect);
    // The same key names the item and its class. The reader wants the two to agree: "OrGl" holding
    // an object of class "IrGl" yields no effect.
    return Tree("null").Object(key, effect);
}

// One expectation: build the effect key with items (null for none), then expect an effect of the
// given type whose field reads expected. The type is stored apart from the key because "ebbl" can
// yield a bevel, an emboss or a scarf. The field is a name that Field looks up, which covers
// blending ("mode", "opacity") and colour parts ("red", "shadow red") as well as parameters.
// expected is a double so that whole numbers and fractions share a column.
struct Row {
    const char* key;
    std::function<void(Tree&)> items;
    int type;
    const char* field;
    double expected;
};

// Components run from 0 to 255 and are read as 0 to 1, so Rgb(255, 0, 0) is expected as a red of
// 1.0. Keys are four characters long, hence the padding spaces in "Rd  " and "Bl  ".
Tree Rgb(double r, double g, double b)
{
    return Tree("RGBC").Double("Rd  ", r).Double("Grn ", g).Double("Bl  ", b);
}

// The returned function runs later, when the test builds its tree. It captures the key and unit
// pointers, not the text, so callers must pass strings that live that long, such as literals.
std::function<void(Tree&)> UnitItem(const char* key, const char* unit, double v)
{
    return [=](Tree& t) { t.Unit(key, unit, v); };
}
std::function<void(Tree&)> Px(const char* key, double v) { return UnitItem(key, "#Pxl", v); }
// Percentages are given as 0 to 100. Opacity is expected as a fraction (75 becomes 0.75, 150 is
// clamped to 1.0), while fields such as "Range" keep whole percent (64.5 becomes 65).
std::function<void(Tree&)> Pct(const char* key, double v) { return UnitItem(key, "#Prc", v); }
// Angles are expected rounded and brought into -180 to 180: 200 becomes 200 - 360 = -160 and 540
// becomes 180. Both ends are kept as given, so -180 does not turn into 180.
std::function<void(Tree&)> Deg(const char* key, double v) { return UnitItem(key, "#Ang", v); }
std::function<void(Tree&)> Mode(const char* key, const char* blend)
{
    return [=](Tree& t) { t.Enum(key, "BlnM", blend); };
}
// The default key is the plain colour item. The bevel rows pass "hglC" or "sdwC" instead, for the
// highlight and the shadow colour.
std::function<void(Tree&)> Red(const char* key = "Clr ")
{
    return [=](Tree& t) { t.Object(key, Rgb(255, 0, 0)); };
}
std::function<void(Tree&)> Flag(const char* key, bool v)
{
    return [=](Tree& t) { t.Bool(key, v); };
}
// A gradient object of two colour stops, red at 0 and blue at the end,
// behind an opacity stop list.
std::function<void(Tree&)> RedToBlue()
{
    return [](Tree& t) {
        // The blue stop at 4096 is passed before the red one at 0, yet the rows that use the
        // gradient expect red. What counts is the lowest position, not the order in which the
        // stops are listed.
        t.Object("Grad", PsdFx::Gradient({PsdFx::ColorStop(4096, 0, 0, 255), PsdFx::ColorStop(0, 255, 0, 0)},
                                         {PsdFx::OpacityStop(0, 100), PsdFx::OpacityStop(4096, 100)}));
    };
}
std::function<void(Tree&)> OneStopGradient()
{
    // The outer glow row pairs this with a black "Clr ", so a red of 1.0 shows that the result
    // came from the gradient item. An object under "Grad" of another class, such as "Grdx", leaves
    // the black in place.
    return [](Tree& t) { t.Object("Grad", PsdFx::Gradient({PsdFx::ColorStop(0, 255, 0, 0)}, {})); };
}

constexpr int DS = LayerEffect_DropShadow, IS = LayerEffect_InnerShadow, OG = LayerEffect_OuterGlow,
              IG = LayerEffect_InnerGlow, BV = LayerEffect_Bevel, EM = LayerEffect_Emboss,
              SC = LayerEffect_Scarf, CO = LayerEffect_ColorOverlay, SA = LayerEffect_Satin,
              ST = LayerEffect_ColorStroke;

// Global light of the fixture: angle 120, altitude 25.
const Row kRows[] = {
    // Drop shadow: without "Md  " and "Opct" it blends Normal at 1.0.
    {"DrSh", nullptr, DS, "mode", 2},
    {"DrSh", nullptr, DS, "opacity", 1.0},
    {"DrSh", nullptr, DS, "Distance", 15},
    {"DrSh", Mode("Md  ", "Mltp"), DS, "mode", 11},
    {"DrSh", Mode("Md  ", "Scrn"), DS, "mode", 21},
    {"DrSh", Mode("Md  ", "nosuchkey"), DS, "mode", 2},
    {"DrSh", Pct("Opct", 75), DS, "opacity", 0.75},
    {"DrSh", Pct("Opct", 150), DS, "opacity", 1.0},
    {"DrSh", Pct("Opct", -20), DS, "opacity", 0.0},
    {"DrSh", UnitItem("Opct", "#Pxl", 75), DS, "opacity", 0.0}, // the unit is not checked: no "#Prc" reads 0
    {"DrSh", Red(), DS, "red", 1.0},
    {"DrSh", Flag("uglg", true), DS, "Angle", 120},
    {"DrSh", Both(Flag("uglg", true), Deg("lagl", 45)), DS, "Angle", 120},
    {"DrSh", Both(Flag("uglg", false), Deg("lagl", 45)), DS, "Angle", 45},
    {"DrSh", Deg("lagl", 200), DS, "Angle", -160},
    {"DrSh", Deg("lagl", -190), DS, "Angle", 170},
    {"DrSh", Deg("lagl", -180), DS, "Angle", -180},
    {"DrSh", Deg("lagl", 180), DS, "Angle", 180},
    {"DrSh", Deg("lagl", 540), DS, "Angle", 180},
    {"DrSh", Deg("lagl", 359.6), DS, "Angle", 0},
    {"DrSh", Deg("lagl", 2.5), DS, "Angle", 3},
    {"DrSh", Deg("lagl", -2.5), DS, "Angle", -3},
    {"DrSh", Deg("lagl", 3.6e12 + 90), DS, "Angle", 90},
    {"DrSh", Deg("lagl", -3.6e12 - 270), DS, "Angle", 90},
    {"DrSh", Deg("lagl", NaN), DS, "Angle", 135},
    {"DrSh", UnitItem("lagl", "#Pxl", 45), DS, "Angle", 135}, // wrong unit: not read
    {"DrSh", Px("Dstn", 4000), DS, "Distance", 3000},
    {"DrSh", Px("Dstn", -5), DS, "Distance", 0},
    {"DrSh", Px("Dstn", 2.5), DS, "Distance", 3},
    {"DrSh", Px("Dstn", 2.4999), DS, "Distance", 2},
    {"DrSh", Px("Dstn", Inf), DS, "Distance", 15},
    {"DrSh", Px("Dstn", 1e30), DS, "Distance", 3000},
    {"DrSh", Px("Ckmt", 100.5), DS, "Spread", 100},
    {"DrSh", Px("Ckmt", 7.5), DS, "Spread", 8},
    {"DrSh", Px("blur", 251), DS, "Size", 250},
    {"DrSh", Px("blur", 0.5), DS, "Size", 1},
    {"DrSh", Flag("layerConceals", true), DS, "LayerKnocks", 1},
    // Inner shadow.
    {"IrSh", nullptr, IS, "mode", 2},
    {"IrSh", Mode("Md  ", "Drkn"), IS, "mode", 10},
    {"IrSh", Pct("Opct", 50), IS, "opacity", 0.5},
    {"IrSh", Red(), IS, "red", 1.0},
    {"IrSh", Flag("uglg", true), IS, "Angle", 120},
    {"IrSh", Deg("lagl", -200), IS, "Angle", 160},
    {"IrSh", Px("Dstn", 3000.5), IS, "Distance", 3000},
    {"IrSh", Px("Ckmt", -0.5), IS, "Choke", 0},
    {"IrSh", Px("Ckmt", 42.5), IS, "Choke", 43},
    {"IrSh", Px("blur", 12.5), IS, "Size", 13},
    // Outer glow: "Grad" replaces the colour with its first colour stop.
    {"OrGl", nullptr, OG, "opacity", 1.0},
    {"OrGl", Mode("Md  ", "Scrn"), OG, "mode", 21},
    {"OrGl", Pct("Opct", 35), OG, "opacity", 0.35f},
    {"OrGl", Red(), OG, "red", 1.0},
    {"OrGl", Both(Red(), RedToBlue()), OG, "red", 1.0},
    {"OrGl", [](Tree& t) { t.Object("Clr ", Rgb(0, 255, 0)); RedToBlue()(t); }, OG, "red", 1.0},
    {"OrGl", [](Tree& t) { t.Object("Clr ", Rgb(0, 255, 0)); RedToBlue()(t); }, OG, "green", 0.0},
    {"OrGl", [](Tree& t) { t.Object("Clr ", Rgb(0, 0, 0)); OneStopGradient()(t); }, OG, "red", 1.0}, // white
    {"OrGl", [](Tree& t) { t.Object("Clr ", Rgb(0, 0, 0)); t.Object("Grad", Tree("Grdx")); }, OG, "red", 0.0},
    {"OrGl", Px("Ckmt", 100.4), OG, "Spread", 100},
    {"OrGl", Px("blur", 250.5), OG, "Size", 250},
    {"OrGl", Pct("Inpr", 0.5), OG, "Range", 1},
    {"OrGl", Pct("Inpr", 120), OG, "Range", 100},
    {"OrGl", Pct("Inpr", -3), OG, "Range", 0},
    // Inner glow.
    {"IrGl", Mode("Md  ", "Ovrl"), IG, "mode", 30},
    {"IrGl", Pct("Opct", 20), IG, "opacity", 0.2f},
    {"IrGl", Both(Red(), OneStopGradient()), IG, "red", 1.0},
    {"IrGl", Px("Ckmt", 50.5), IG, "Choke", 51},
    {"IrGl", Px("blur", -1), IG, "Size", 0},
    {"IrGl", Pct("Inpr", 64.5), IG, "Range", 65},
    // Bevel family: the class, then its values; no key sets the opacity.
    {"ebbl", nullptr, BV, "Position", 0},
    {"ebbl", [](Tree& t) { t.Enum("bvlS", "BESl", "InrB"); }, BV, "Depth", 30},
    {"ebbl", [](Tree& t) { t.Enum("bvlS", "BESl", "OtrB"); }, SC, "Position", 2},
    {"ebbl", [](Tree& t) { t.Enum("bvlS", "BESl", "Embs"); }, EM, "Altitude", 6},
    {"ebbl", [](Tree& t) { t.Enum("bvlS", "BESl", "otrb"); }, BV, "Position", 0},
    {"ebbl", [](Tree& t) { t.Enum("bvlS", "BESl", "PlEb"); }, BV, "Position", 0},
    {"ebbl", Mode("hglM", "Scrn"), BV, "mode", 21},
    {"ebbl", Both(Mode("hglM", "Scrn"), Pct("Opct", 10)), BV, "opacity", 1.0},
    {"ebbl", Red("hglC"), BV, "red", 1.0},
    {"ebbl", Red("sdwC"), BV, "shadow red", 1.0},
    {"ebbl", Pct("hglO", 191), BV, "HighlightOpacity", 100},
    {"ebbl", Pct("hglO", 80.5), BV, "HighlightOpacity", 81},
    {"ebbl", UnitItem("hglO", "#Pxl", 80), BV, "HighlightOpacity", 0}, // unit not checked
    {"ebbl", Pct("sdwO", 49.5), BV, "ShadowOpacity", 50},
    {"ebbl", Pct("sdwO", -1), BV, "ShadowOpacity", 0},
    {"ebbl", Both(Flag("uglg", true), Deg("lagl", 45)), BV, "Angle", 120},
    {"ebbl", Both(Flag("uglg", true), Deg("Lald", 45)), BV, "Altitude", 25},
    {"ebbl", Deg("lagl", 300), BV, "Angle", -60},
    {"ebbl", Deg("Lald", 40.5), BV, "Altitude", 41},
    {"ebbl", Both(Deg("lagl", 120), [](Tree& t) { t.Enum("bvlD", "BESs", "In  "); }), BV, "Angle", -60},
    {"ebbl", Both(Deg("lagl", 120), [](Tree& t) { t.Enum("bvlD", "BESs", "Out "); }), BV, "Angle", 120},
    {"ebbl", Both(Deg("lagl", -180), [](Tree& t) { t.Enum("bvlD", "BESs", "In  "); }), BV, "Angle", 0},
    {"ebbl", Both(Deg("lagl", 0), [](Tree& t) { t.Enum("bvlD", "BESs", "In  "); }), BV, "Angle", 180},
    {"ebbl", Both(Flag("uglg", true), [](Tree& t) { t.Enum("bvlD", "BESs", "In  "); }), BV, "Angle", -60},
    {"ebbl", Px("blur", 0), BV, "Size", 1},
    {"ebbl", Px("blur", 200.5), BV, "Size", 200},
    {"ebbl", Px("Sftn", 80), BV, "Smooth", 50},
    {"ebbl", Px("Sftn", 2.5), BV, "Smooth", 3},
    {"ebbl", Pct("srgR", 500), BV, "Depth", 150},
    {"ebbl", Pct("srgR", 0), BV, "Depth", 1},
    // Colour overlay.
    {"SoFi", nullptr, CO, "red", 1.0}, // the class's own red
    {"SoFi", [](Tree& t) { t.Object("Clr ", Rgb(0, 255, 0)); }, CO, "green", 1.0},
    {"SoFi", Mode("Md  ", "Mltp"), CO, "mode", 11},
    {"SoFi", Pct("Opct", 12.5), CO, "opacity", 0.125},
    // Satin: the global light plays no part; "Invr" is stored negated.
    {"ChFX", nullptr, SA, "opacity", 1.0},
    {"ChFX", Mode("Md  ", "Mltp"), SA, "mode", 11},
    {"ChFX", Pct("Opct", 60), SA, "opacity", 0.6f},
    {"ChFX", Red(), SA, "red", 1.0},
    {"ChFX", Both(Flag("uglg", true), Deg("lagl", 19.5)), SA, "Angle", 20},
    {"ChFX", Flag("uglg", true), SA, "Angle", 135},
    {"ChFX", Px("Dstn", 350), SA, "Distance", 300},
    {"ChFX", Px("blur", 301), SA, "Size", 300},
    {"ChFX", Flag("Invr", true), SA, "Invert", 0},
    {"ChFX", Flag("Invr", false), SA, "Invert", 1},
    {"ChFX", nullptr, SA, "Invert", 0},
    // Stroke.
    {"FrFX", nullptr, ST, "mode", 2},
    {"FrFX", Mode("Md  ", "Dslv"), ST, "mode", 3},
    {"FrFX", Pct("Opct", 90), ST, "opacity", 0.9f},
    {"FrFX", Red(), ST, "red", 1.0},
    {"FrFX", [](Tree& t) { t.Enum("Styl", "FStl", "CtrF"); }, ST, "Position", 1},
    {"FrFX", [](Tree& t) { t.Enum("Styl", "FStl", "OutF"); }, ST, "Position", 2},
    {"FrFX", [](Tree& t) { t.Enum("Styl", "FStl", "InsF"); }, ST, "Position", 0},
    {"FrFX", [](Tree& t) { t.Enum("Styl", "FStl", "xxxx"); }, ST, "Position", 1},
    {"FrFX", Px("Sz  ", 250), ST, "Size", 200},
    {"FrFX", Px("Sz  ", 4.5), ST, "Size", 5},
    {"FrFX", Px("Sz  ", -4.5), ST, "Size", 0},
    {"FrFX", [](Tree& t) { t.Object("Clr ", Rgb(0, 0, 255)); t.Enum("PntT", "FrFl", "GrFl"); RedToBlue()(t); }, ST,
     "red", 1.0},
    {"FrFX", [](Tree& t) { t.Object("Clr ", Rgb(0, 0, 255)); t.Enum("PntT", "FrFl", "SClr"); RedToBlue()(t); }, ST,
     "blue", 1.0},
    {"FrFX", [](Tree& t) { t.Object("Clr ", Rgb(0, 0, 255)); RedToBlue()(t); }, ST, "blue", 1.0},
};

} // namespace

// Runs the whole table, each row on a Fixture of its own. Lengths are rounded half away from zero
// and limited to the field's range: for a drop shadow distance 2.5 gives 3, -5 gives 0 and 4000
// gives 3000. The limits differ between effects, so a satin distance stops at 300.
TEST(PsdEffects, OneRowPerKey)
{
    for (const Row& row : kRows) {
        const double expected = row.expected;
        // All rows share the same assertions, so the trace is what tells which row failed.
        SCOPED_TRACE(std::string(row.key) + " " + row.field + " expected " + std::to_string(expected));
        Fixture f;
        // Both values differ from the bevel's defaults of 135 and 20, so a row can tell the global
        // light from an unset angle or altitude. They must be set before Apply, which reads them.
        f.file.globalLightAngle = 120.0f;
        f.file.globalLightAltitude = 25.0f;
        f.Apply(OneEffect(row.key, row.items));
        // This has to be fatal, as the next line indexes the list. It ends the whole test, so rows
        // after a failing one are not run.
        ASSERT_EQ(f.layer.effects.size(), 1u);
        const LayerEffect& e = *f.layer.effects[0];
        // For "ebbl" this checks the choice of class: "OtrB" gives a scarf, "Embs" an emboss, and
        // an unknown or differently cased style such as "otrb" falls back to the bevel.
        EXPECT_EQ(e.GetType(), row.type);
        // The tolerance absorbs the difference between single and double precision in opacities
        // such as 35 percent; the whole-number fields still have to match.
        EXPECT_NEAR(Field(e, row.field), expected, 1e-6);
    }
}

TEST(PsdEffects, LengthsInPointsOrMillimetresAtTheDocumentResolution)
{
    // Lengths in points (1/72 inch) and millimetres are pixels at the
    // document's resolution, rounded half away; pixels stay as they are
    // and a unit that is no length leaves the value.
    struct Case {
        // The length under test is value in unit, stored as item in the effect key. expected is
        // the resulting whole number of pixels.
        const char* key;
        const char* item;
        const char* unit;
        double value, resolution;
        int type;
        const char* field;
        int expected;
    };
    // Millimetres convert as value * resolution / 25.4 and points as value * resolution / 72. So 3
    // points at 300 give 12.5, rounded to 13, and 2.54 mm at 100 give 10. The range limit applies
    // after the conversion: 100 mm at 300 is about 1181 pixels, cut to the stroke's 200.
    const Case cases[] = {
        {"FrFX", "Sz  ", "#Mlm", 1.0, 72.0, ST, "Size", 3},    // 2.83
        {"FrFX", "Sz  ", "#Mlm", 1.0, 300.0, ST, "Size", 12},  // 11.81
        {"FrFX", "Sz  ", "#Mlm", 0.5, 254.0, ST, "Size", 5},   // 5 exactly
        {"FrFX", "Sz  ", "#Mlm", 100.0, 300.0, ST, "Size", 200},
        {"FrFX", "Sz  ", "#Pnt", 3.0, 300.0, ST, "Size", 13},  // 12.5
        {"FrFX", "Sz  ", "#Pnt", 10.0, 72.0, ST, "Size", 10},
        {"FrFX", "Sz  ", "#Pxl", 7.0, 300.0, ST, "Size", 7},
        {"DrSh", "Dstn", "#Mlm", 2.54, 100.0, DS, "Distance", 10},
        {"OrGl", "blur", "#Pnt", 7.2, 200.0, OG, "Size", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.unit + " " + std::to_string(c.value) + " at " +
                     std::to_string(c.resolution));
        Fixture f;
        // Only the horizontal resolution is set, and the expected values follow from it alone. It
        // has to be in place before Apply, where the lengths are converted.
        f.file.resolutionX = c.resolution;
        f.Apply(OneEffect(c.key, UnitItem(c.item, c.unit, c.value)));
        ASSERT_EQ(f.layer.effects.size(), 1u);
        EXPECT_EQ(f.layer.effects[0]->GetType(), c.type);
        EXPECT_EQ(Field(*f.layer.effects[0], c.field), c.expected);
    }
    // A percentage is no length: the stroke keeps its size.
    Fixture plain, percent;
    // The untouched stroke supplies the reference, so the check does not depend on what the
    // default size is.
    plain.Apply(OneEffect("FrFX", nullptr));
    percent.Apply(OneEffect("FrFX", Pct("Sz  ", 50)));
    ASSERT_EQ(percent.layer.effects.size(), 1u);
    EXPECT_EQ(Field(*percent.layer.effects[0], "Size"), Field(*plain.layer.effects[0], "Size"));
}

TEST(PsdEffects, EveryEffectGetsAPlainCombiner)
{
    // Even the stroke, whose own kind of combiner the reader replaces.
    for (const char* key : {"DrSh", "IrSh", "OrGl", "IrGl", "ebbl", "SoFi", "ChFX", "FrFX"}) {
        SCOPED_TRACE(key);
        Fixture f;
        f.Apply(OneEffect(key, nullptr));
        ASSERT_EQ(f.layer.effects.size(), 1u);
        const auto combiner = f.layer.effects[0]->GetCombiner();
        ASSERT_TRUE(combiner);
        // typeid on a reference gives the object's dynamic type, so a combiner of a derived class
        // fails the comparison. A cast to LayerCombiner would accept it.
        const LayerCombiner& kind = *combiner;
        EXPECT_EQ(typeid(kind), typeid(LayerCombiner));
        EXPECT_EQ(combiner->GetMode(), 2);
        EXPECT_FLOAT_EQ(combiner->GetOpacity(), 1.0f);
    }
}

// The global light follows other rules than an effect's own "lagl": it is rounded but not brought
// into -180 to 180, so 400 stays 400. Values beyond the int range stop at 2147483520, the largest
// float below 2^31, or at its negative.
TEST(PsdEffects, GlobalLightRoundsHalfAwayInSinglePrecision)
{
    struct Case {
        float angle, altitude;
        int expectAngle, expectAltitude;
    } cases[] = {{30.5f, 0.5f, 31, 1},     {-30.5f, -0.5f, -31, -1}, {-0.4f, 89.4f, 0, 89},
                 {400.f, 10.f, 400, 10},   {1e20f, -1e20f, 2147483520, -2147483520}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        Fixture f;
        f.file.globalLightAngle = c.angle;
        f.file.globalLightAltitude = c.altitude;
        // The bevel is used because it takes both the angle and the altitude from the global
        // light.
        f.Apply(OneEffect("ebbl", Flag("uglg", true)));
        ASSERT_EQ(f.layer.effects.size(), 1u);
        EXPECT_EQ(Field(*f.layer.effects[0], "Angle"), c.expectAngle);
        EXPECT_EQ(Field(*f.layer.effects[0], "Altitude"), c.expectAltitude);
    }
    // A light that is no number leaves the class defaults.
    Fixture f;
    // NaN and infinity cover the two kinds of non-finite value, one for each field.
    f.file.globalLightAngle = std::numeric_limits<float>::quiet_NaN();
    f.file.globalLightAltitude = std::numeric_limits<float>::infinity();
    // "In  " turns the angle by half a turn. Adding it shows that the turn still applies when the
    // angle is the class default; the altitude is not affected by the direction.
    f.Apply(OneEffect("ebbl", Both(Flag("uglg", true), [](Tree& t) { t.Enum("bvlD", "BESs", "In  "); })));
    ASSERT_EQ(f.layer.effects.size(), 1u);
    EXPECT_EQ(Field(*f.layer.effects[0], "Angle"), -45); // 135 turned by half a turn
    EXPECT_EQ(Field(*f.layer.effects[0], "Altitude"), 20);
}

TEST(PsdEffects, BevelValuesNotGivenKeepTheClassDefaults)
{
    Fixture f;
    f.Apply(OneEffect("ebbl", [](Tree& t) { t.Enum("bvlS", "BESl", "OtrB"); }));
    ASSERT_EQ(f.layer.effects.size(), 1u);
    // The cast gives null for any other class, so the assertion below also proves that "OtrB"
    // created a Scarf before its params are read.
    const auto* s = qobject_cast<const Scarf*>(f.layer.effects[0].get());
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->params.HighlightColor.IsEqual(Scarf().params.HighlightColor));
    // The defaults are taken from the class and not written out as numbers, so the test keeps
    // holding when a default changes. It fails only if the reader overwrites a value that the
    // descriptor does not give.
    const EmbossParams d = Scarf().GetDefaults();
    EXPECT_EQ(s->params.HighlightOpacity, d.HighlightOpacity);
    EXPECT_EQ(s->params.Altitude, d.Altitude);
    EXPECT_EQ(s->params.Depth, d.Depth);
    EXPECT_EQ(s->params.Border, d.Border);
    EXPECT_EQ(s->params.Gradient, d.Gradient);
    // The position is the one value here that is checked as a fixed number; 2 is also what the
    // table expects for "OtrB".
    EXPECT_EQ(s->params.Position, 2);
}

TEST(PsdEffects, MasterSwitchAndEnabledFlags)
{
    // A null master means that the descriptor has no switch item. hiddenBefore is needed to tell
    // "left alone" from "cleared": with no switch a layer that was hidden must stay hidden, while
    // a true switch must clear the flag.
    struct Case {
        const char* name;
        std::function<void(Tree&)> master;
        bool hiddenBefore;
        bool hiddenAfter;
    } cases[] = {
        {"switch off", [](Tree& t) { t.Bool("masterFXSwitch", false); }, false, true},
        {"switch on", [](Tree& t) { t.Bool("masterFXSwitch", true); }, true, false},
        {"no switch keeps a set flag", nullptr, true, true},
        {"no switch keeps a clear flag", nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Set before Apply, so that the reader meets a layer with a known earlier state.
        f.layer.SetEffectsHidden(c.hiddenBefore);
        Tree effects = OneEffect("DrSh", nullptr);
        if (c.master)
            c.master(effects);
        f.Apply(effects);
        // Masking gives the flag's bit value and not 1, so it is turned into a bool before it is
        // compared.
        EXPECT_EQ(bool(f.layer.flags & Layer::Flag_EffectsHidden), c.hiddenAfter);
        // The effect is read whatever the switch says.
        EXPECT_EQ(f.layer.effects.size(), 1u);
    }

    // Without "enab", with "enab" false, under another key or of another
    // class: no effect.
    Fixture f;
    Tree effects("null");
    // Every entry here misses just one condition. "DrSh" has a value but no "enab", "IrSh" is
    // switched off, "DrSw" and "dropShadowMulti" are keys that are not read though their class is
    // right, and "OrGl" carries the class of the inner glow.
    effects.Object("DrSh", Tree("DrSh").Unit("Dstn", "#Pxl", 3));
    effects.Object("IrSh", Tree("IrSh").Bool("enab", false));
    effects.Object("DrSw", Tree("DrSh").Bool("enab", true));
    effects.Object("OrGl", Tree("IrGl").Bool("enab", true));
    effects.Object("dropShadowMulti", Tree("DrSh").Bool("enab", true));
    f.Apply(effects);
    EXPECT_TRUE(f.layer.effects.empty());
    // With no master switch in the object the flag keeps the clear state of a new layer, even
    // though no effect was read.
    EXPECT_EQ(f.layer.flags & Layer::Flag_EffectsHidden, 0u);
}

TEST(PsdEffects, AllEightEffectsInOrderWithTheSwitchOff)
{
    // Stored in reverse order, each effect with one value of its own.
    Fixture f;
    Tree effects("null");
    // An item that is no effect stands among them. The count of eight below shows that it adds
    // nothing to the list.
    effects.Unit("Scl ", "#Prc", 100);
    effects.Object("FrFX", Tree("FrFX").Bool("enab", true).Unit("Sz  ", "#Pxl", 7));
    effects.Object("ChFX", Tree("ChFX").Bool("enab", true).Unit("Dstn", "#Pxl", 7));
    // The overlay is checked by its opacity, so it stores 70 percent where the other seven effects
    // store a length of 7 pixels.
    effects.Object("SoFi", Tree("SoFi").Bool("enab", true).Unit("Opct", "#Prc", 70));
    effects.Object("ebbl", Tree("ebbl").Bool("enab", true).Unit("blur", "#Pxl", 7));
    effects.Object("IrGl", Tree("IrGl").Bool("enab", true).Unit("blur", "#Pxl", 7));
    effects.Object("OrGl", Tree("OrGl").Bool("enab", true).Unit("blur", "#Pxl", 7));
    effects.Object("IrSh", Tree("IrSh").Bool("enab", true).Unit("blur", "#Pxl", 7));
    effects.Object("DrSh", Tree("DrSh").Bool("enab", true).Unit("blur", "#Pxl", 7));
    effects.Bool("masterFXSwitch", false);
    f.Apply(effects);
    // The result has a fixed order, drop shadow first and stroke last. Since the descriptor lists
    // them the other way round, an order taken from the file would fail at index 0.
    const int types[] = {DS, IS, OG, IG, BV, CO, SA, ST};
    const char* fields[] = {"Size", "Size", "Size", "Size", "Size", "opacity", "Distance", "Size"};
    ASSERT_EQ(f.layer.effects.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.layer.effects[i]->GetType(), types[i]);
        // Index 5 is the colour overlay, whose 70 percent reads as 0.7; the rest expect their 7
        // pixels unchanged.
        EXPECT_NEAR(Field(*f.layer.effects[i], fields[i]), i == 5 ? 0.7 : 7.0, 1e-6);
        // Switching off the master hides the effects through the layer's flag alone. The effects
        // themselves stay enabled, so clearing that flag shows them again as they were.
        EXPECT_FALSE(f.layer.effects[i]->disabled);
    }
    EXPECT_TRUE(f.layer.flags & Layer::Flag_EffectsHidden);
}

TEST(PsdEffects, ValuesOfUnexpectedTypes)
{
    // A text where a number is expected reads as 0; an "enab" given as a
    // long 1 counts as true; a colour of no known class gives black.
    Fixture f;
    Tree effects("null");
    Tree shadow("DrSh");
    shadow.Long("enab", 1);
    shadow.Unit("Dstn", "#Pxl", 0).Data("x", 1);
    // Unit takes a number, so the item is first built with one and a text is then put under the
    // same "#Pxl" name. A distance that was not read would show the default of 15, so the 0
    // expected below means that the item was taken.
    PutChildData(GetChildContainer(shadow.node, "Dstn"), MakeDataNode("#Pxl", QVariant(QString("a lot"))));
    shadow.Object("Clr ", Tree("HSBC").Double("H   ", 10));
    effects.Object("DrSh", shadow);
    f.Apply(effects);
    ASSERT_EQ(f.layer.effects.size(), 1u);
    // The cast gives access to the drop shadow's own params and is null for any other class, which
    // the assertion catches before they are used.
    const auto* d = qobject_cast<const DropShadow*>(f.layer.effects[0].get());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->params.Distance, 0);
    // An unknown colour class still replaces the colour with a valid RGB one: the first value is 0
    // and the fourth stays at 1.
    EXPECT_EQ(d->params.OverlayColor.colorSpace, ColorSpace_RGB);
    EXPECT_FLOAT_EQ(d->params.OverlayColor.values[0], 0.0f);
    EXPECT_FLOAT_EQ(d->params.OverlayColor.values[3], 1.0f);
}
