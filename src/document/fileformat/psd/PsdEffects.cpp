// Layer effects from the descriptor blocks "lfx2", "lfxs" and "lmfx": the
// master switch and eight kinds of effect, each turned into an effect object
// of the program with its values converted into the ranges of its settings,
// and the names of the enabled effects the program does not draw.

#include "document/combine/LayerCombiner.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"
#include "document/fileformat/psd/PsdDescriptor.h"
#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/fileformat/psd/PsdGradient.h"
#include "document/fileformat/psd/PsdKeys.h"
#include "document/fileformat/psd/PsdLayerSeam.h"
#include "document/fileformat/psd/PsdNumbers.h"
#include "document/gradient/GradientData.h"
#include "document/layers/Layer.h"

#include <algorithm>
#include <climits>
#include <set>
#include <type_traits>

namespace Ilvex::Document::FileFormat {

namespace {

// The items of one effect object (the class node below "DrSh/DrSh" ...).
class EffectItems {
public:
    // resolution: the document's, in pixels per inch, for lengths given in
    // points or millimetres.
    EffectItems(const ContainerNodePtr& object, double resolution) : object_(object), resolution_(resolution) {}

    const ContainerNodePtr& Object() const { return object_; }

    ContainerNodePtr Container(const char* key) const { return GetChildContainer(object_, key); }

    // A unit float: both the key's container and its unit node present.
    bool UnitValue(const char* key, const char* unit, double& value) const
    {
        const ContainerNodePtr item = Container(key);
        if (!IsPsdNodePresent(item))
            return false;
        const DataNodePtr node = GetChildData(item, unit);
        if (!IsPsdNodePresent(node))
            return false;
        value = GetDataNodeDouble(node, 0);
        return true;
    }

    // A percentage whose unit node is not checked: only the key's container
    // must be there, a missing "#Prc" reads as 0.
    bool LoosePercent(const char* key, double& value) const
    {
        const ContainerNodePtr item = Container(key);
        if (!IsPsdNodePresent(item))
            return false;
        value = GetDataNodeDouble(GetChildData(item, "#Prc"), 0);
        return true;
    }

    // The enumerator of an "enum" item, empty when the item is missing.
    bool Enumerator(const char* key, const char* type, QByteArray& value) const
    {
        const ContainerNodePtr item = Container(key);
        if (!IsPsdNodePresent(item))
            return false;
        value = GetDataNodeBytes(GetChildData(item, type), 0);
        return true;
    }

    // A boolean item; a missing one reads as false.
    bool Flag(const char* key) const { return GetDataNodeValue(GetChildData(object_, key), 0).toBool(); }
    bool HasData(const char* key) const { return IsPsdNodePresent(GetChildData(object_, key)); }

    // An integer setting by half-away rounding into [lo, hi]; a missing
    // value or one that is no finite number leaves target. A length in
    // pixels, points or millimetres.
    void Length(const char* key, int lo, int hi, int& target) const
    {
        double v = 0.0;
        if (PsdLengthInPixels(Container(key), resolution_, v))
            target = PsdRoundDoubleToInt(v, target, lo, hi);
    }
    void Percent(const char* key, int lo, int hi, int& target) const
    {
        double v = 0.0;
        if (UnitValue(key, "#Prc", v))
            target = PsdRoundDoubleToInt(v, target, lo, hi);
    }
    void Angle(const char* key, int& target) const
    {
        double v = 0.0;
        if (UnitValue(key, "#Ang", v))
            target = PsdRoundDoubleToInt(PsdNormalizeAngle(v), target, INT_MIN, INT_MAX);
    }
    void Color(const char* key, DataStorage::ColorExchange& target) const
    {
        const ContainerNodePtr item = Container(key);
        if (!IsPsdNodePresent(item))
            return;
        DataStorage::ColorExchange color = ReadPsdColor(item);
        target.Swap(color);
    }

    // "Md  " and "Opct" into a new plain combiner of the effect.
    void Blending(LayerEffect::CombinerPtr& combiner, const char* modeKey, bool withOpacity) const
    {
        combiner = LayerEffect::CombinerPtr(new LayerCombiner);
        QByteArray mode;
        if (Enumerator(modeKey, "BlnM", mode))
            combiner->SetMode(PsdBlendKeyToMode(mode));
        double opacity = 0.0;
        if (withOpacity && LoosePercent("Opct", opacity))
            combiner->SetOpacity(float(opacity / 100.0));
    }

    // The colour of the first colour stop of the object's gradient.
    void GradientColor(DataStorage::ColorExchange& target) const
    {
        GradientData gradient;
        ReadPsdGradient(gradient, object_);
        for (const GradientPoint& point : gradient.points) {
            if (point.colorEnabled) {
                DataStorage::ColorExchange color = point.color;
                target.Swap(color);
                return;
            }
        }
    }

private:
    ContainerNodePtr object_;
    double resolution_;
};

// The angle, and for the bevel the altitude, from the file's global light
// when "uglg" is true, else from the effect's own items.
void LightAngle(const PsdFileStruct& file, const EffectItems& items, int& angle, int* altitude)
{
    if (items.Flag("uglg")) {
        angle = PsdRoundFloat(file.globalLightAngle, angle);
        if (altitude)
            *altitude = PsdRoundFloat(file.globalLightAltitude, *altitude);
        return;
    }
    items.Angle("lagl", angle);
    if (altitude)
        items.Angle("Lald", *altitude);
}

// The drop shadow and the inner shadow: "Ckmt" is the spread of the one
// and the choke of the other; only the drop shadow has "layerConceals".
template <class Shadow>
LayerEffect::ptr_t ReadShadow(const PsdFileStruct& file, const EffectItems& items, int Shadow::sParams::*amount)
{
    auto* e = new Shadow;
    LayerEffect::ptr_t held(e);
    auto& p = e->params;
    items.Blending(p.Combiner, "Md  ", true);
    items.Color("Clr ", p.OverlayColor);
    LightAngle(file, items, p.Angle, nullptr);
    items.Length("Dstn", 0, 3000, p.Distance);
    items.Length("Ckmt", 0, 100, p.*amount);
    items.Length("blur", 0, 250, p.Size);
    if constexpr (std::is_same_v<Shadow, DropShadow>) {
        if (items.HasData("layerConceals"))
            p.LayerKnocks = items.Flag("layerConceals");
    }
    return held;
}

template <class Glow>
LayerEffect::ptr_t ReadGlow(const EffectItems& items, int Glow::sParams::*amount)
{
    auto* e = new Glow;
    LayerEffect::ptr_t held(e);
    auto& p = e->params;
    items.Blending(p.Combiner, "Md  ", true);
    items.Color("Clr ", p.GlowColor);
    if (IsPsdNodePresent(items.Container("Grad")))
        items.GradientColor(p.GlowColor);
    items.Length("Ckmt", 0, 100, p.*amount);
    items.Length("blur", 0, 250, p.Size);
    items.Percent("Inpr", 0, 100, p.Range);
    return held;
}

BaseEmboss* NewBevelKind(const EffectItems& items)
{
    const ContainerNodePtr style = items.Container("bvlS");
    const DataNodePtr value = GetChildData(style, "BESl");
    if (IsPsdNodePresent(style) && IsPsdNodePresent(value)) {
        const QByteArray kind = GetDataNodeBytes(value, 0);
        if (kind == "OtrB")
            return new Scarf;
        if (kind == "Embs")
            return new Emboss;
    }
    return new Bevel;
}

LayerEffect::ptr_t ReadBevel(const PsdFileStruct& file, const EffectItems& items)
{
    BaseEmboss* e = NewBevelKind(items);
    LayerEffect::ptr_t held(e);
    EmbossParams& p = e->params;
    items.Blending(p.Combiner, "hglM", false);
    items.Color("hglC", p.HighlightColor);
    double v = 0.0;
    if (items.LoosePercent("hglO", v))
        p.HighlightOpacity = PsdRoundDoubleToInt(v, p.HighlightOpacity, 0, 100);
    items.Color("sdwC", p.ShadowColor);
    if (items.LoosePercent("sdwO", v))
        p.ShadowOpacity = PsdRoundDoubleToInt(v, p.ShadowOpacity, 0, 100);
    LightAngle(file, items, p.Angle, &p.Altitude);
    QByteArray direction;
    if (items.Enumerator("bvlD", "BESs", direction) && direction == "In  ")
        p.Angle = PsdNormalizeAngle(std::int64_t(p.Angle) + 180);
    items.Length("blur", 1, 200, p.Size);
    items.Length("Sftn", 0, 50, p.Smooth);
    items.Percent("srgR", 1, 150, p.Depth);
    return held;
}

LayerEffect::ptr_t ReadColorOverlay(const EffectItems& items)
{
    auto* e = new ColorOverlay;
    LayerEffect::ptr_t held(e);
    items.Blending(e->params.Combiner, "Md  ", true);
    items.Color("Clr ", e->params.OverlayColor);
    return held;
}

LayerEffect::ptr_t ReadSatin(const EffectItems& items)
{
    auto* e = new Satin;
    LayerEffect::ptr_t held(e);
    SatinParams& p = e->params;
    items.Blending(p.Combiner, "Md  ", true);
    items.Color("Clr ", p.OverlayColor);
    items.Angle("lagl", p.Angle);
    items.Length("Dstn", 0, 300, p.Distance);
    items.Length("blur", 0, 300, p.Size);
    // The effects writer stores the negation of Invert.
    if (items.HasData("Invr"))
        p.Invert = !items.Flag("Invr");
    return held;
}

LayerEffect::ptr_t ReadStroke(const EffectItems& items)
{
    auto* e = new ColorStroke;
    LayerEffect::ptr_t held(e);
    ColorStrokeParams& p = e->params;
    // A plain combiner, as for every effect read from a file.
    items.Blending(p.Combiner, "Md  ", true);
    items.Color("Clr ", p.OverlayColor);
    QByteArray paint;
    if (items.Enumerator("PntT", "FrFl", paint) && paint == "GrFl")
        items.GradientColor(p.OverlayColor);
    QByteArray style;
    if (items.Enumerator("Styl", "FStl", style))
        p.Position = style == "InsF"   ? StrokePosition_Inner
                     : style == "OutF" ? StrokePosition_Outer
                                       : StrokePosition_Center;
    items.Length("Sz  ", 0, 200, p.Size);
    return held;
}

// The effect keys of the effects object: the single object of each kind
// and, in the blocks that carry several of one kind, the list of them. The
// program draws one effect of each of the first eight kinds.
struct EffectKey {
    const char* key;
    const char* list;
    const char* name;
    bool drawn;
};
const EffectKey kEffectKeys[] = {
    {"DrSh", "dropShadowMulti", "drop shadow", true},
    {"IrSh", "innerShadowMulti", "inner shadow", true},
    {"OrGl", nullptr, "outer glow", true},
    {"IrGl", nullptr, "inner glow", true},
    {"ebbl", nullptr, "bevel", true},
    {"SoFi", "solidFillMulti", "colour overlay", true},
    {"ChFX", nullptr, "satin", true},
    {"FrFX", "frameFXMulti", "stroke", true},
    {"GrFl", "gradientFillMulti", "gradient overlay effect", false},
    {"patternFill", nullptr, "pattern overlay effect", false},
};

bool IsEnabledEffect(const ContainerNodePtr& object)
{
    if (!IsPsdNodePresent(object))
        return false;
    const DataNodePtr enabled = GetChildData(object, "enab");
    return IsPsdNodePresent(enabled) && GetDataNodeValue(enabled, 0).toBool();
}

// The enabled objects of the list under key whose class is effectClass
// (any class when null).
std::vector<ContainerNodePtr> EnabledListEffects(const ContainerNodePtr& effects, const QByteArray& key,
                                                 const char* effectClass)
{
    std::vector<ContainerNodePtr> found;
    const ContainerNodePtr list = GetChildContainer(effects, key);
    if (!IsPsdNodePresent(list))
        return found;
    for (const ContainerNodePtr& element : list->containers)
        if (element)
            for (const ContainerNodePtr& object : element->containers)
                if (object && (!effectClass || object->name == effectClass) && IsEnabledEffect(object))
                    found.push_back(object);
    return found;
}

// The one object of a kind that is drawn: the single object when it is
// enabled, else the first enabled one of the kind's list.
ContainerNodePtr DrawnEffect(const ContainerNodePtr& effects, const EffectKey& kind)
{
    const QByteArray key = kind.key;
    const ContainerNodePtr single = GetContainerByPath(effects, key + '/' + key);
    if (IsEnabledEffect(single))
        return single;
    if (kind.list) {
        const std::vector<ContainerNodePtr> listed = EnabledListEffects(effects, kind.list, kind.key);
        if (!listed.empty())
            return listed.front();
    }
    return nullptr;
}

QString Ordinal(std::size_t n)
{
    static const char* const words[] = {"first", "second", "third", "fourth", "fifth",
                                        "sixth", "seventh", "eighth", "ninth", "tenth"};
    return n < 10 ? QLatin1String(words[n]) : QStringLiteral("%1th").arg(n + 1);
}

} // namespace

void PsdFileStruct::ApplyLayerEffects(Layer& layer, const ContainerNodePtr& effects) const
{
    const DataNodePtr master = GetChildData(effects, "masterFXSwitch");
    if (IsPsdNodePresent(master))
        layer.SetEffectsHidden(!GetDataNodeValue(master, 0).toBool());

    for (int kind = 0; kind < 8; ++kind) {
        const ContainerNodePtr object = DrawnEffect(effects, kEffectKeys[kind]);
        if (!object)
            continue;
        const EffectItems items(object, resolutionX);
        LayerEffect::ptr_t effect;
        switch (kind) {
        case 0: effect = ReadShadow<DropShadow>(*this, items, &DropShadowParams::Spread); break;
        case 1: effect = ReadShadow<InnerShadow>(*this, items, &InnerShadowParams::Choke); break;
        case 2: effect = ReadGlow<OuterGlow>(items, &OuterGlowParams::Spread); break;
        case 3: effect = ReadGlow<InnerGlow>(items, &InnerGlowParams::Choke); break;
        case 4: effect = ReadBevel(*this, items); break;
        case 5: effect = ReadColorOverlay(items); break;
        case 6: effect = ReadSatin(items); break;
        default: effect = ReadStroke(items); break;
        }
        layer.InsertEffect(effect, -1);
    }
}

QStringList PsdDroppedDescriptorEffects(const ContainerNodePtr& effects, bool noneDrawn)
{
    QStringList dropped;
    if (!IsPsdNodePresent(effects))
        return dropped;
    std::set<QByteArray> known;
    for (const EffectKey& kind : kEffectKeys) {
        const QByteArray key = kind.key;
        known.insert(key);
        // The single object repeats one of its list's, so that the kind
        // holds as many effects as the longer of the two says.
        std::size_t count = IsEnabledEffect(GetContainerByPath(effects, key + '/' + key)) ? 1 : 0;
        if (kind.list) {
            known.insert(kind.list);
            count = std::max(count, EnabledListEffects(effects, kind.list, kind.key).size());
        }
        for (std::size_t i = kind.drawn && !noneDrawn ? 1 : 0; i < count; ++i)
            dropped << (i == 0 ? QLatin1String(kind.name) : Ordinal(i) + QLatin1Char(' ') + QLatin1String(kind.name));
    }
    // An enabled effect under a key of no kind the program has.
    for (const ContainerNodePtr& item : effects->containers) {
        if (!item || known.count(item->name))
            continue;
        bool enabled = false;
        for (const ContainerNodePtr& object : item->containers)
            enabled = enabled || IsEnabledEffect(object);
        if (!enabled && !EnabledListEffects(effects, item->name, nullptr).empty())
            enabled = true;
        if (enabled)
            dropped << QStringLiteral("effect \"%1\"").arg(QString::fromLatin1(item->name));
    }
    return dropped;
}

} // namespace Ilvex::Document::FileFormat
