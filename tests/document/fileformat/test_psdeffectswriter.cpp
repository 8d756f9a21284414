// The layer-effects descriptor the PSD writer builds from a layer's effects:
// the items of every kind in their written order, the choices between the
// emboss family, the master switch and the per-effect switch, the stroke
// position, the opacities; the bytes parsed back by our effects reader and
// read by psd-tools.

#include "PsdWriterTestSupport.h"

#include "document/combine/LayerCombiner.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"
#include "document/fileformat/psd/PsdWriterDescriptors.h"
#include "document/layers/LayerGroup.h"

#include <QColor>

#include <vector>

using namespace Ilvex::Document;
using namespace PsdWriterTest;
using FF::ContainerNodePtr;

namespace {

// The layer takes ownership, and the returned pointer is just a handle for setting values while
// the layer keeps the effect. Index -1 appends, so effects stand in the order of the calls, which
// later tests rely on.
template <class Effect>
Effect* Add(Layer& layer)
{
    auto* e = new Effect;
    layer.InsertEffect(LayerEffect::ptr_t(e), -1);
    return e;
}

void SetBlend(LayerEffect& e, int mode, float opacity)
{
    LayerEffect::CombinerPtr& c = e.ModifyCombiner();
    c->SetMode(mode);
    c->SetOpacity(opacity);
}

// The root starts empty for each call, so whatever is found in it was put there by the builder for
// this layer.
ContainerNodePtr Build(const Layer& layer)
{
    ContainerNodePtr root = FF::MakeContainerNode();
    FF::PsdBuildEffectsDescriptor(root, layer);
    return root;
}

// The tree as the bytes give it back: the descriptor "null".
ContainerNodePtr Reparse(const ContainerNodePtr& root)
{
    // Going through the bytes means that the tests check what survives being written and parsed,
    // and not merely the tree the builder made in memory.
    return FF::GetChildContainer(ParseDescriptorBytes(WriteDescriptorBytes(root)), "null");
}

// Plain values and containers are kept in two lists, and the plain ones are named first. The
// expected lists below follow that layout, so they fix the order within each group but say nothing
// about how the two groups are interleaved in the bytes.
std::vector<std::string> ItemNames(const ContainerNodePtr& node)
{
    std::vector<std::string> names;
    for (const auto& d : node->data)
        names.push_back(d->name.toStdString());
    for (const auto& c : node->containers)
        names.push_back(c->name.toStdString());
    return names;
}

QVariant Data(const ContainerNodePtr& object, const char* key)
{
    return FF::GetDataNodeValue(FF::GetChildData(object, key), 0);
}

// Reads a value one level down, for items that are containers themselves: the opacity, for
// instance, is the value "#Prc" inside "Opct".
QVariant Inner(const ContainerNodePtr& object, const char* key, const char* inner)
{
    return FF::GetDataNodeValue(FF::GetChildData(FF::GetChildContainer(object, key), inner), 0);
}

// The key appears twice in the path because the item and the class of the object inside it have
// the same name: "DrSh/DrSh" leads to the drop shadow's own items.
ContainerNodePtr Object(const ContainerNodePtr& root, const QByteArray& key)
{
    return FF::GetContainerByPath(root, key + '/' + key);
}

struct KindRow {
    int type;
    const char* key;
    std::vector<std::string> items;
};

// The two shadow lists differ in one item: "layerConceals" belongs to the drop shadow alone.
const std::vector<std::string> kShadowItems{"enab", "present", "showInDialog", "uglg", "AntA", "layerConceals",
                                            "Md  ", "Clr ", "Opct", "lagl", "Dstn", "Ckmt", "blur"};
const std::vector<std::string> kInnerShadowItems{"enab", "present", "showInDialog", "uglg", "AntA", "Md  ",
                                                 "Clr ", "Opct", "lagl", "Dstn", "Ckmt", "blur"};
const std::vector<std::string> kGlowItems{"enab", "present", "showInDialog", "AntA", "Md  ",
                                          "Clr ", "Opct", "Ckmt", "blur", "Inpr"};
// Bevel, Emboss and Scarf share this list, so the names alone can't tell them apart; the value in
// "bvlS" does. There is no "Opct" here, just "hglO" and "sdwO".
const std::vector<std::string> kEmbossItems{"enab", "present", "showInDialog", "uglg", "antialiasGloss",
                                            "useShape", "useTexture", "bvlS", "hglM", "hglC", "hglO", "sdwC",
                                            "sdwO", "lagl", "Lald", "bvlD", "blur", "Sftn", "srgR"};

// The default branch serves the stroke, so a number that matches none of the cases also yields a
// stroke and not a null pointer.
LayerEffect::ptr_t MakeEffect(int type)
{
    switch (type) {
    case LayerEffect_DropShadow: return LayerEffect::ptr_t(new DropShadow);
    case LayerEffect_InnerShadow: return LayerEffect::ptr_t(new InnerShadow);
    case LayerEffect_OuterGlow: return LayerEffect::ptr_t(new OuterGlow);
    case LayerEffect_InnerGlow: return LayerEffect::ptr_t(new InnerGlow);
    case LayerEffect_Bevel: return LayerEffect::ptr_t(new Bevel);
    case LayerEffect_Emboss: return LayerEffect::ptr_t(new Emboss);
    case LayerEffect_Scarf: return LayerEffect::ptr_t(new Scarf);
    case LayerEffect_ColorOverlay: return LayerEffect::ptr_t(new ColorOverlay);
    case LayerEffect_Satin: return LayerEffect::ptr_t(new Satin);
    default: return LayerEffect::ptr_t(new ColorStroke);
    }
}

TEST(PsdEffectsWriter, ItemsOfEveryKindInWrittenOrder)
{
    const std::vector<KindRow> rows{
        {LayerEffect_DropShadow, "DrSh", kShadowItems},
        {LayerEffect_InnerShadow, "IrSh", kInnerShadowItems},
        {LayerEffect_OuterGlow, "OrGl", kGlowItems},
        {LayerEffect_InnerGlow, "IrGl", kGlowItems},
        {LayerEffect_Bevel, "ebbl", kEmbossItems},
        {LayerEffect_Emboss, "ebbl", kEmbossItems},
        {LayerEffect_Scarf, "ebbl", kEmbossItems},
        {LayerEffect_ColorOverlay, "SoFi", {"enab", "present", "showInDialog", "Md  ", "Clr ", "Opct"}},
        {LayerEffect_Satin, "ChFX", {"enab", "present", "showInDialog", "AntA", "Invr", "Md  ", "Clr ", "Opct",
                                     "lagl", "Dstn", "blur"}},
        {LayerEffect_ColorStroke, "FrFX", {"enab", "present", "showInDialog", "overprint", "Md  ", "Clr ", "Opct",
                                           "Styl", "PntT", "Sz  "}},
    };
    for (const KindRow& row : rows) {
        SCOPED_TRACE(row.type);
        LayerGroup layer;
        layer.InsertEffect(MakeEffect(row.type), -1);
        const ContainerNodePtr parsed = Reparse(Build(layer));
        // With a single effect the descriptor has exactly four entries: the switch, the count, the
        // scale and the one object. A stray object for a kind the layer lacks would make this
        // comparison fail.
        EXPECT_EQ(ItemNames(parsed),
                  (std::vector<std::string>{"masterFXSwitch", "numModifyingFX", "Scl ", row.key}));
        EXPECT_EQ(Data(parsed, "numModifyingFX").toUInt(), 1u);
        EXPECT_EQ(Inner(parsed, "Scl ", "#Prc").toDouble(), 100.0);
        EXPECT_EQ(ItemNames(Object(parsed, row.key)), row.items);
    }
}

// Without effects not even the master switch or the scale is written, and the root gets no name or
// attributes. IsEmpty on the root is thus enough to tell that there is nothing to write.
TEST(PsdEffectsWriter, NoEffectsLeaveTheTreeEmpty)
{
    LayerGroup layer;
    const ContainerNodePtr root = Build(layer);
    EXPECT_TRUE(root->IsEmpty());
    EXPECT_TRUE(root->name.isEmpty());
    EXPECT_TRUE(root->attributes.isEmpty());
}

// The three emboss kinds share the one key "ebbl", so at most one of them can be written. Bevel
// wins over the other two and Emboss wins over Scarf; the two rows with Emboss and Scarf swapped
// show that their order in the list does not decide it.
TEST(PsdEffectsWriter, EmbossFamilyAndDuplicates)
{
    struct Row {
        std::vector<int> types;
        const char* bevelStyle;
        // Counts the objects written and not the effects in the layer: Scarf, Bevel and DropShadow
        // are three effects but give 2, because the first two compete for one object.
        unsigned count;
    };
    const std::vector<Row> rows{
        {{LayerEffect_Emboss, LayerEffect_Bevel}, "InrB", 1},
        {{LayerEffect_Scarf}, "OtrB", 1},
        {{LayerEffect_Emboss, LayerEffect_Scarf}, "Embs", 1},
        {{LayerEffect_Scarf, LayerEffect_Emboss}, "Embs", 1},
        {{LayerEffect_Scarf, LayerEffect_Bevel, LayerEffect_DropShadow}, "InrB", 2},
    };
    for (const Row& row : rows) {
        LayerGroup layer;
        for (const int t : row.types)
            layer.InsertEffect(MakeEffect(t), -1);
        const ContainerNodePtr parsed = Reparse(Build(layer));
        EXPECT_EQ(Inner(Object(parsed, "ebbl"), "bvlS", "BESl").toByteArray(), row.bevelStyle);
        EXPECT_EQ(Data(parsed, "numModifyingFX").toUInt(), row.count);
    }

    // Two drop shadows: the first in the list alone, counted once.
    LayerGroup layer;
    Add<DropShadow>(layer)->params.Distance = 11;
    Add<DropShadow>(layer)->params.Distance = 22;
    const ContainerNodePtr parsed = Reparse(Build(layer));
    EXPECT_EQ(Inner(Object(parsed, "DrSh"), "Dstn", "#Pxl").toDouble(), 11.0);
    EXPECT_EQ(Data(parsed, "numModifyingFX").toUInt(), 1u);
}

TEST(PsdEffectsWriter, AllTenKindsGiveEightObjectsInOrder)
{
    LayerGroup layer;
    // The effects go in from the highest type number to the lowest, so the expected order can't
    // simply be the layer's own. Ten effects give eight objects since the three emboss kinds
    // become one, and Bevel is again the one that is kept.
    for (const int t : {9, 8, 7, 6, 5, 4, 3, 2, 1, 0})
        layer.InsertEffect(MakeEffect(t), -1);
    const ContainerNodePtr parsed = Reparse(Build(layer));
    EXPECT_EQ(ItemNames(parsed), (std::vector<std::string>{"masterFXSwitch", "numModifyingFX", "Scl ", "DrSh",
                                                            "IrSh", "OrGl", "IrGl", "ebbl", "SoFi", "ChFX",
                                                            "FrFX"}));
    EXPECT_EQ(Data(parsed, "numModifyingFX").toUInt(), 8u);
    EXPECT_EQ(Inner(Object(parsed, "ebbl"), "bvlS", "BESl").toByteArray(), "InrB");
}

TEST(PsdEffectsWriter, SwitchesAndFlags)
{
    struct Row {
        bool hidden;
        bool disabled;
        bool knocks;
        bool invert;
    };
    // Each flag takes both values over the four rows, so a value that is written as a constant
    // can't match its flag in all of them.
    for (const Row& row : std::vector<Row>{{false, false, false, false}, {true, true, true, true},
                                           {true, false, false, true}, {false, true, true, false}}) {
        LayerGroup layer;
        layer.SetEffectsHidden(row.hidden);
        auto* shadow = Add<DropShadow>(layer);
        shadow->SetDisabled(row.disabled);
        shadow->params.LayerKnocks = row.knocks;
        Add<Satin>(layer)->params.Invert = row.invert;
        const ContainerNodePtr parsed = Reparse(Build(layer));
        // The layer stores "hidden" while the file stores "switched on", so the value is negated
        // on the way out.
        EXPECT_EQ(Data(parsed, "masterFXSwitch").toBool(), !row.hidden);
        const ContainerNodePtr drsh = Object(parsed, "DrSh");
        // A switched-off effect is written switched off; the rest constant.
        EXPECT_EQ(Data(drsh, "enab").toBool(), !row.disabled);
        EXPECT_TRUE(Data(drsh, "present").toBool());
        EXPECT_TRUE(Data(drsh, "showInDialog").toBool());
        // Stays true in the rows where LayerKnocks is false as well: the writer does not take this
        // item from the parameter.
        EXPECT_TRUE(Data(drsh, "layerConceals").toBool());
        EXPECT_FALSE(Data(drsh, "uglg").toBool());
        // The item has the opposite sense of the parameter, so Invert = true is written as false.
        // The reader negates it again, which is why the round trip below still gives true.
        EXPECT_EQ(Data(Object(parsed, "ChFX"), "Invr").toBool(), !row.invert);
        // Satin is never disabled in these rows, so this shows that switching off the shadow does
        // not touch its neighbour.
        EXPECT_TRUE(Data(Object(parsed, "ChFX"), "enab").toBool());
    }
}

TEST(PsdEffectsWriter, StrokePositionOpacityAndMode)
{
    struct Row {
        int position;
        const char* style;
        // The layer's opacity is a fraction and the file's is a percentage, so 0.25 is written as
        // 25. The percentages are compared exactly, without a tolerance.
        float opacity;
        double percent;
        // Modes 1 and 99 are expected under the same key as mode 2, so "Nrml" in a file does not
        // tell which of these numbers the layer had.
        int mode;
        const char* key;
    };
    const std::vector<Row> rows{
        {0, "InsF", 1.0f, 100.0, 2, "Nrml"},
        {1, "CtrF", 0.5f, 50.0, 11, "Mltp"},
        // The float nearest 0.65, widened: the exact product is kept.
        {2, "OutF", 0.65f, 64.99999761581421, 31, "SftL"},
        // Positions outside the three places are held at the nearest one.
        {7, "OutF", 0.0f, 0.0, 1, "Nrml"},
        {-3, "InsF", 0.25f, 25.0, 99, "Nrml"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position);
        LayerGroup layer;
        auto* stroke = Add<ColorStroke>(layer);
        stroke->params.Position = row.position;
        SetBlend(*stroke, row.mode, row.opacity);
        const ContainerNodePtr o = Object(Reparse(Build(layer)), "FrFX");
        EXPECT_EQ(Inner(o, "Styl", "FStl").toByteArray(), row.style);
        EXPECT_EQ(Inner(o, "PntT", "FrFl").toByteArray(), "SClr");
        EXPECT_EQ(Inner(o, "Opct", "#Prc").toDouble(), row.percent);
        EXPECT_EQ(Inner(o, "Md  ", "BlnM").toByteArray(), row.key);
    }
}

// Non-default values of every kind; our reader must give them back.
void FillValues(Layer& layer)
{
    // Eight effects with a single emboss kind, so none is dropped by the writer. Within an effect
    // the numbers differ from each other, so two swapped fields would be noticed.
    auto* ds = Add<DropShadow>(layer);
    ds->params.OverlayColor = Ilvex::DataStorage::ColorExchange(QColor(10, 20, 30));
    ds->params.Distance = 33;
    ds->params.Angle = -60;
    ds->params.Spread = 12;
    ds->params.Size = 44;
    SetBlend(*ds, 11, 0.5f);
    // Must remain the second effect added, since the psd-tools test disables it by its index, 1.
    auto* is = Add<InnerShadow>(layer);
    is->params.Distance = 7;
    is->params.Angle = 90;
    is->params.Choke = 25;
    is->params.Size = 9;
    SetBlend(*is, 21, 0.25f);
    auto* og = Add<OuterGlow>(layer);
    og->params.GlowColor = Ilvex::DataStorage::ColorExchange(QColor(255, 128, 0));
    og->params.Spread = 3;
    og->params.Range = 40;
    og->params.Size = 17;
    auto* ig = Add<InnerGlow>(layer);
    ig->params.Choke = 8;
    ig->params.Range = 70;
    ig->params.Size = 5;
    auto* em = Add<Emboss>(layer);
    em->params.HighlightOpacity = 80;
    em->params.ShadowOpacity = 40;
    em->params.Size = 12;
    em->params.Smooth = 4;
    em->params.Angle = 120;
    em->params.Altitude = 45;
    em->params.Depth = 150;
    em->params.ShadowColor = Ilvex::DataStorage::ColorExchange(QColor(0, 0, 255));
    SetBlend(*em, 31, 1.0f);
    auto* co = Add<ColorOverlay>(layer);
    co->params.OverlayColor = Ilvex::DataStorage::ColorExchange(QColor(0, 255, 0));
    SetBlend(*co, 53, 0.75f);
    auto* sa = Add<Satin>(layer);
    sa->params.Distance = 21;
    sa->params.Angle = 10;
    sa->params.Size = 31;
    sa->params.Invert = true;
    auto* st = Add<ColorStroke>(layer);
    st->params.Size = 6;
    st->params.Position = StrokePosition_Outer;
    st->params.OverlayColor = Ilvex::DataStorage::ColorExchange(QColor(255, 0, 0));
}

TEST(PsdEffectsWriter, OurReaderGivesTheValuesBack)
{
    LayerGroup layer;
    FillValues(layer);
    const ContainerNodePtr parsed = Reparse(Build(layer));
    // The reader needs a device to be constructed, but this one is empty and is never opened: the
    // values are taken from the parsed tree.
    QBuffer none;
    FF::PsdFileStruct file(&none, 1);
    LayerGroup back;
    file.ApplyLayerEffects(back, parsed);
    ASSERT_EQ(back.effects.size(), 8u);
    for (const auto& written : layer.effects) {
        // Effects are matched by type and not by position. The index is checked before it is
        // converted to size_t, where a negative result would become a huge one.
        const int i = back.FindEffectByType(written->GetType());
        ASSERT_GE(i, 0) << written->GetType();
        const LayerEffect& read = *back.effects[size_t(i)];
        SCOPED_TRACE(written->GetType());
        // The emboss family keeps its opacity out of the file; the others
        // come back with the combiner values.
        EXPECT_EQ(read.GetCombiner()->GetMode(), written->GetCombiner()->GetMode());
        if (written->GetType() != LayerEffect_Emboss)
            EXPECT_FLOAT_EQ(read.GetCombiner()->GetOpacity(), written->GetCombiner()->GetOpacity());
    }
    // The look-up result is used as an index unchecked. That holds because the loop above has
    // already stopped the test if a written type is missing.
    auto find = [&](int type) { return back.effects[size_t(back.FindEffectByType(type))].get(); };
    const auto& ds = qobject_cast<DropShadow*>(find(LayerEffect_DropShadow))->params;
    EXPECT_EQ(ds.Distance, 33);
    EXPECT_EQ(ds.Angle, -60);
    EXPECT_EQ(ds.Spread, 12);
    EXPECT_EQ(ds.Size, 44);
    EXPECT_TRUE(ds.LayerKnocks); // the constant "layerConceals"
    // Comparing as QColor rounds the float components to the channel precision of QColor, so the
    // tiny errors of the trip through the file don't matter.
    EXPECT_EQ(QColor::fromRgbF(ds.OverlayColor.values[0], ds.OverlayColor.values[1], ds.OverlayColor.values[2]),
              QColor(10, 20, 30));
    const auto& is = qobject_cast<InnerShadow*>(find(LayerEffect_InnerShadow))->params;
    EXPECT_EQ(is.Distance, 7);
    EXPECT_EQ(is.Angle, 90);
    EXPECT_EQ(is.Choke, 25);
    EXPECT_EQ(is.Size, 9);
    const auto& og = qobject_cast<OuterGlow*>(find(LayerEffect_OuterGlow))->params;
    EXPECT_EQ(og.Spread, 3);
    EXPECT_EQ(og.Range, 40);
    EXPECT_EQ(og.Size, 17);
    EXPECT_FLOAT_EQ(og.GlowColor.values[1], 128.0f / 255.0f);
    const auto& ig = qobject_cast<InnerGlow*>(find(LayerEffect_InnerGlow))->params;
    EXPECT_EQ(ig.Choke, 8);
    EXPECT_EQ(ig.Range, 70);
    EXPECT_EQ(ig.Size, 5);
    // The cast goes to the base class, which is enough to reach the parameters; the look-up by
    // type has already established that the effect is an Emboss.
    const auto& em = qobject_cast<BaseEmboss*>(find(LayerEffect_Emboss))->params;
    EXPECT_EQ(em.HighlightOpacity, 80);
    EXPECT_EQ(em.ShadowOpacity, 40);
    EXPECT_EQ(em.Size, 12);
    EXPECT_EQ(em.Smooth, 4);
    EXPECT_EQ(em.Angle, 120);
    EXPECT_EQ(em.Altitude, 45);
    EXPECT_EQ(em.Depth, 150);
    EXPECT_FLOAT_EQ(em.ShadowColor.values[2], 1.0f);
    const auto& sa = qobject_cast<Satin*>(find(LayerEffect_Satin))->params;
    EXPECT_EQ(sa.Distance, 21);
    EXPECT_EQ(sa.Angle, 10);
    EXPECT_EQ(sa.Size, 31);
    EXPECT_TRUE(sa.Invert);
    const auto& st = qobject_cast<ColorStroke*>(find(LayerEffect_ColorStroke))->params;
    EXPECT_EQ(st.Size, 6);
    EXPECT_EQ(st.Position, int(StrokePosition_Outer));
    EXPECT_FLOAT_EQ(st.OverlayColor.values[0], 1.0f);
}

TEST(PsdEffectsWriter, PsdToolsReadsTheEffectsWithTheirValues)
{
    LayerGroup layer;
    FillValues(layer);
    layer.effects[1]->SetDisabled(true); // the inner shadow
    const OracleValues v = RunWriterOracle("effects", EffectsBody(Build(layer)));
    EXPECT_EQ(Get(v, "enabled"), "1");
    EXPECT_EQ(Get(v, "scale"), "100.0");
    // psd-tools lists the enabled effects only.
    EXPECT_EQ(Get(v, "count"), "7");
    EXPECT_EQ(Get(v, "kind"), "DropShadow|OuterGlow|InnerGlow|BevelEmboss|ColorOverlay|Satin|Stroke");
    EXPECT_EQ(Get(v, "/@class"), "null");
    // Differs from the 7 above because the disabled inner shadow is still written and counted. It
    // is marked by "enab" = 0, as the next line checks, and is not left out of the file.
    EXPECT_EQ(Get(v, "/numModifyingFX"), "8");
    EXPECT_EQ(Get(v, "/IrSh/enab"), "0");
    EXPECT_EQ(Get(v, "/DrSh/@class"), "DrSh");
    EXPECT_EQ(Get(v, "/DrSh/Md  "), "BlnM:Mltp");
    EXPECT_EQ(Get(v, "/DrSh/Opct"), "#Prc 50.0");
    EXPECT_EQ(Get(v, "/DrSh/lagl"), "#Ang -60.0");
    EXPECT_EQ(Get(v, "/DrSh/Dstn"), "#Pxl 33.0");
    EXPECT_EQ(Get(v, "/DrSh/Ckmt"), "#Pxl 12.0");
    EXPECT_EQ(Get(v, "/DrSh/blur"), "#Pxl 44.0");
    EXPECT_EQ(Get(v, "/DrSh/layerConceals"), "1");
    EXPECT_EQ(Get(v, "/DrSh/Clr /@class"), "RGBC");
    // 10 / 255 has no exact float, and widening keeps the rounding error. The expected text is
    // therefore built with the same arithmetic instead of being given as "10.0". A full channel is
    // exactly 1.0, so the stroke's red below can be the plain "255.0".
    EXPECT_EQ(Get(v, "/DrSh/Clr /Rd  "), Py(double(10.0f / 255.0f) * 255.0));
    EXPECT_EQ(Get(v, "/OrGl/Inpr"), "#Prc 40.0");
    EXPECT_EQ(Get(v, "/IrGl/Ckmt"), "#Pxl 8.0");
    EXPECT_EQ(Get(v, "/ebbl/bvlS"), "BESl:Embs");
    // The combiner's single mode, 31, is found here as the highlight's blend mode. The two
    // opacities that follow come from HighlightOpacity and ShadowOpacity, not from the combiner's
    // 1.0.
    EXPECT_EQ(Get(v, "/ebbl/hglM"), "BlnM:SftL");
    EXPECT_EQ(Get(v, "/ebbl/hglO"), "#Prc 80.0");
    EXPECT_EQ(Get(v, "/ebbl/sdwO"), "#Prc 40.0");
    EXPECT_EQ(Get(v, "/ebbl/Lald"), "#Ang 45.0");
    EXPECT_EQ(Get(v, "/ebbl/srgR"), "#Prc 150.0");
    EXPECT_EQ(Get(v, "/ebbl/bvlD"), "BESs:Out ");
    EXPECT_EQ(Get(v, "/SoFi/Md  "), "BlnM:Clr ");
    EXPECT_EQ(Get(v, "/SoFi/Opct"), "#Prc 75.0");
    // FillValues sets Invert to true, and an independent reader sees 0. This pins the negated
    // sense in the bytes, which a round trip through our own reader could not show.
    EXPECT_EQ(Get(v, "/ChFX/Invr"), "0");
    EXPECT_EQ(Get(v, "/ChFX/blur"), "#Pxl 31.0");
    EXPECT_EQ(Get(v, "/FrFX/Styl"), "FStl:OutF");
    EXPECT_EQ(Get(v, "/FrFX/Sz  "), "#Pxl 6.0");
    EXPECT_EQ(Get(v, "/FrFX/Clr /Rd  "), "255.0");
}

} // namespace
