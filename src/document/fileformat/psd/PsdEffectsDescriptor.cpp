// The layer-effects descriptor of "lfx2" built from a layer's effects: the
// object "null" with the master switch, the scale, one object per effect
// kind the layer has (the emboss family shares "ebbl") and their count.
// Every item carries its type code in "Type" for PsdFileStruct's writer.

#include "document/fileformat/psd/PsdWriterDescriptors.h"

#include "document/combine/LayerCombiner.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"
#include "document/fileformat/psd/PsdDescriptor.h"
#include "document/fileformat/psd/PsdKeys.h"
#include "document/layers/Layer.h"

#include <algorithm>
#include <cmath>

namespace Ilvex::Document::FileFormat {

namespace {

// The items of one effect object, added in the order the calls come.
class EffectObject {
public:
    explicit EffectObject(const QByteArray& key) : node_(MakePsdContainerItem(key, PsdCode("Objc"))) {}

    const ContainerNodePtr& Node() const { return node_; }

    void Flag(const char* key, bool value) { PutChildData(node_, MakePsdDataItem(key, PsdCode("bool"), value)); }

    // "enab", "present" and "showInDialog". A switched-off effect keeps its
    // object, so that it comes back switched off.
    void Switches(const LayerEffect& effect)
    {
        Flag("enab", !effect.disabled);
        Flag("present", true);
        Flag("showInDialog", true);
    }

    void Enum(const char* key, const char* type, const QByteArray& value)
    {
        PutChildContainer(node_, MakePsdEnum(key, type, value));
    }

    // An effect's own integer parameter, in its unit, as it stands.
    void Unit(const char* key, const char* unit, int value) { Unit(key, unit, double(value)); }
    void Unit(const char* key, const char* unit, double value)
    {
        PutChildContainer(node_, MakePsdUnitFloat(key, unit, value));
    }

    void Color(const char* key, const DataStorage::ColorExchange& color)
    {
        PutChildContainer(node_, WritePsdColorNamed(key, color));
    }

    // "Md  " (or modeKey): the blend key of the effect's combiner.
    void Mode(const LayerEffect& effect, const char* modeKey)
    {
        const LayerEffect::CombinerPtr combiner = effect.GetCombiner();
        Enum(modeKey, "BlnM", PsdModeToBlendKey(combiner ? combiner->GetMode() : 2));
    }

    // "Opct": the combiner's opacity in percent; one that is no number
    // writes 100, others are limited to 0..1 first.
    void Opacity(const LayerEffect& effect)
    {
        const LayerEffect::CombinerPtr combiner = effect.GetCombiner();
        double opacity = combiner ? double(combiner->GetOpacity()) : 1.0;
        opacity = std::isnan(opacity) ? 1.0 : std::clamp(opacity, 0.0, 1.0);
        Unit("Opct", "#Prc", opacity * 100.0);
    }

private:
    ContainerNodePtr node_;
};

template <class Effect>
const Effect* FindEffect(const Layer& layer, int type)
{
    const int index = layer.FindEffectByType(type);
    if (index < 0 || std::size_t(index) >= layer.effects.size())
        return nullptr;
    return qobject_cast<const Effect*>(layer.effects[std::size_t(index)].get());
}

template <class Shadow>
void FillShadow(EffectObject& o, const Shadow& e, bool drop, int amount)
{
    const auto& p = e.params;
    o.Switches(e);
    o.Flag("uglg", false);
    o.Flag("AntA", false);
    // The program has no setting for it; readers expect the usual value.
    if (drop)
        o.Flag("layerConceals", true);
    o.Mode(e, "Md  ");
    o.Color("Clr ", p.OverlayColor);
    o.Opacity(e);
    o.Unit("lagl", "#Ang", p.Angle);
    o.Unit("Dstn", "#Pxl", p.Distance);
    o.Unit("Ckmt", "#Pxl", amount);
    o.Unit("blur", "#Pxl", p.Size);
}

template <class Glow>
void FillGlow(EffectObject& o, const Glow& e, int amount)
{
    const auto& p = e.params;
    o.Switches(e);
    o.Flag("AntA", false);
    o.Mode(e, "Md  ");
    o.Color("Clr ", p.GlowColor);
    o.Opacity(e);
    o.Unit("Ckmt", "#Pxl", amount);
    o.Unit("blur", "#Pxl", p.Size);
    o.Unit("Inpr", "#Prc", p.Range);
}

void FillEmboss(EffectObject& o, const BaseEmboss& e)
{
    const EmbossParams& p = e.params;
    const int type = e.GetType();
    o.Enum("bvlS", "BESl", type == LayerEffect_Emboss ? "Embs" : type == LayerEffect_Scarf ? "OtrB" : "InrB");
    o.Switches(e);
    o.Flag("uglg", false);
    o.Flag("antialiasGloss", false);
    o.Flag("useShape", false);
    o.Flag("useTexture", false);
    o.Mode(e, "hglM");
    o.Color("hglC", p.HighlightColor);
    o.Unit("hglO", "#Prc", p.HighlightOpacity);
    o.Color("sdwC", p.ShadowColor);
    o.Unit("sdwO", "#Prc", p.ShadowOpacity);
    o.Unit("lagl", "#Ang", p.Angle);
    o.Unit("Lald", "#Ang", p.Altitude);
    o.Enum("bvlD", "BESs", "Out ");
    o.Unit("blur", "#Pxl", p.Size);
    o.Unit("Sftn", "#Pxl", p.Smooth);
    o.Unit("srgR", "#Prc", p.Depth);
}

void FillOverlay(EffectObject& o, const ColorOverlay& e)
{
    o.Switches(e);
    o.Mode(e, "Md  ");
    o.Color("Clr ", e.params.OverlayColor);
    o.Opacity(e);
}

void FillSatin(EffectObject& o, const Satin& e)
{
    const SatinParams& p = e.params;
    o.Switches(e);
    o.Flag("AntA", false);
    // The file's flag is the negation of the program's Invert.
    o.Flag("Invr", !p.Invert);
    o.Mode(e, "Md  ");
    o.Color("Clr ", p.OverlayColor);
    o.Opacity(e);
    o.Unit("lagl", "#Ang", p.Angle);
    o.Unit("Dstn", "#Pxl", p.Distance);
    o.Unit("blur", "#Pxl", p.Size);
}

void FillStroke(EffectObject& o, const ColorStroke& e)
{
    const ColorStrokeParams& p = e.params;
    o.Switches(e);
    o.Flag("overprint", false);
    o.Mode(e, "Md  ");
    o.Color("Clr ", p.OverlayColor);
    o.Opacity(e);
    // A position outside the three places is written as the nearest one,
    // so that the enumeration always has its value.
    static const char* const styles[] = {"InsF", "CtrF", "OutF"};
    o.Enum("Styl", "FStl", styles[std::clamp(p.Position, 0, 2)]);
    o.Enum("PntT", "FrFl", "SClr");
    o.Unit("Sz  ", "#Pxl", p.Size);
}

} // namespace

void PsdBuildEffectsDescriptor(const ContainerNodePtr& root, const Layer& layer)
{
    if (!root || layer.CountEffects(3) <= 0)
        return;
    root->name = "null";
    SetContainerNodeAttribute(root, "Type", QVariant::fromValue<uint>(PsdCode("Objc")));
    PutChildData(root, MakePsdDataItem("masterFXSwitch", PsdCode("bool"),
                                       (layer.flags & Layer::Flag_EffectsHidden) == 0));
    PutChildContainer(root, MakePsdUnitFloat("Scl ", "#Prc", 100.0));

    int written = 0;
    auto put = [&](const char* key, auto fill) {
        EffectObject o(key);
        fill(o);
        PutChildContainer(root, MakePsdObject(key, o.Node()));
        ++written;
    };

    if (const auto* e = FindEffect<DropShadow>(layer, LayerEffect_DropShadow))
        put("DrSh", [&](EffectObject& o) { FillShadow(o, *e, true, e->params.Spread); });
    if (const auto* e = FindEffect<InnerShadow>(layer, LayerEffect_InnerShadow))
        put("IrSh", [&](EffectObject& o) { FillShadow(o, *e, false, e->params.Choke); });
    if (const auto* e = FindEffect<OuterGlow>(layer, LayerEffect_OuterGlow))
        put("OrGl", [&](EffectObject& o) { FillGlow(o, *e, e->params.Spread); });
    if (const auto* e = FindEffect<InnerGlow>(layer, LayerEffect_InnerGlow))
        put("IrGl", [&](EffectObject& o) { FillGlow(o, *e, e->params.Choke); });
    const BaseEmboss* emboss = FindEffect<BaseEmboss>(layer, LayerEffect_Bevel);
    if (!emboss)
        emboss = FindEffect<BaseEmboss>(layer, LayerEffect_Emboss);
    if (!emboss)
        emboss = FindEffect<BaseEmboss>(layer, LayerEffect_Scarf);
    if (emboss)
        put("ebbl", [&](EffectObject& o) { FillEmboss(o, *emboss); });
    if (const auto* e = FindEffect<ColorOverlay>(layer, LayerEffect_ColorOverlay))
        put("SoFi", [&](EffectObject& o) { FillOverlay(o, *e); });
    if (const auto* e = FindEffect<Satin>(layer, LayerEffect_Satin))
        put("ChFX", [&](EffectObject& o) { FillSatin(o, *e); });
    if (const auto* e = FindEffect<ColorStroke>(layer, LayerEffect_ColorStroke))
        put("FrFX", [&](EffectObject& o) { FillStroke(o, *e); });

    PutChildData(root, MakePsdDataItem("numModifyingFX", PsdCode("long"), written));
}

} // namespace Ilvex::Document::FileFormat
