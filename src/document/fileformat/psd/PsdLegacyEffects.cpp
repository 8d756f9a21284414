// The binary layer effects block "lrFX" of older files: its records into
// the legacy effects tree, and that tree into the layer's effect objects.

#include "document/combine/LayerCombiner.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/fileformat/psd/PsdDescriptor.h"
#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/fileformat/psd/PsdKeys.h"
#include "document/fileformat/psd/PsdNumbers.h"
#include "document/layers/Layer.h"

#include <climits>

namespace Ilvex::Document::FileFormat {

namespace {

constexpr std::uint32_t Signature = PsdCode("8BIM");
// A record's signature, key and body size.
constexpr std::int64_t RecordHead = 12;
constexpr std::int64_t ColorRecord = 10;

// Reads the fields of one record body into its container, each only when
// all its bytes lie within the body; the first field that does not fit
// ends the body (every call after it returns false too).
class BodyReader {
public:
    BodyReader(PsdFileStruct& stream, const ContainerNodePtr& record, std::int64_t end)
        : stream_(stream), record_(record), end_(end)
    {
    }

    bool Dword(const char* name)
    {
        if (!Fits(4))
            return false;
        PutChildData(record_, MakeDataNode(name, QVariant(std::uint32_t(stream_.ReadDword()))));
        return true;
    }
    // A 16.16 fixed value.
    bool Fixed(const char* name)
    {
        if (!Fits(4))
            return false;
        const double value = double(std::int32_t(stream_.ReadDword())) / 65536.0;
        PutChildData(record_, MakeDataNode(name, QVariant(value)));
        return true;
    }
    bool Byte(const char* name)
    {
        if (!Fits(1))
            return false;
        PutChildData(record_, MakeDataNode(name, QVariant(int(stream_.ReadByte()))));
        return true;
    }
    bool Skip(std::int64_t count)
    {
        if (!Fits(count))
            return false;
        stream_.Skip(count);
        return true;
    }
    // A signature, and a blend key only when the signature is "8BIM".
    bool Blend(const char* name)
    {
        if (!Fits(4))
            return false;
        if (stream_.ReadDword() != Signature)
            return true;
        if (!Fits(4))
            return false;
        PutChildData(record_, MakeDataNode(name, QVariant(std::uint32_t(stream_.ReadDword()))));
        return true;
    }
    bool Color(const char* name)
    {
        if (!Fits(ColorRecord))
            return false;
        stream_.ReadWord(); // the record's colour space: the document's mode decides
        const ContainerNodePtr field = MakeNamedContainerNode(name);
        stream_.ReadLegacyEffectColor(field);
        PutChildContainer(record_, field);
        return true;
    }

    // The optional fields that follow when the body is at least that long.
    bool SizeAtLeast(std::int64_t size) const { return end_ - start_ >= size; }

private:
    bool Fits(std::int64_t count)
    {
        if (stopped_ || stream_.Pos() + count > end_)
            stopped_ = true;
        return !stopped_;
    }

    PsdFileStruct& stream_;
    ContainerNodePtr record_;
    std::int64_t end_;
    std::int64_t start_ = stream_.Pos();
    bool stopped_ = false;
};

void ReadShadow(BodyReader& r)
{
    r.Dword("Version") && r.Fixed("Blur") && r.Fixed("Intensity") && r.Fixed("Angle") && r.Fixed("Distance") &&
        r.Color("Color") && r.Blend("BlendMode") && r.Byte("Enabled") && r.Byte("UseAngleInAllEffects") &&
        r.Byte("Opacity") && (!r.SizeAtLeast(42) || r.Color("NativeColor"));
}

void ReadGlow(BodyReader& r, bool inner)
{
    if (!(r.Dword("Version") && r.Fixed("Blur") && r.Fixed("Intensity") && r.Color("Color") &&
          r.Blend("BlendMode") && r.Byte("Enabled") && r.Byte("Opacity")))
        return;
    if (!r.SizeAtLeast(33))
        return;
    if (inner)
        r.Byte("Invert") && r.Color("NativeColor");
    else
        r.Color("NativeColor");
}

void ReadBevel(BodyReader& r)
{
    if (!(r.Dword("Version") && r.Fixed("Angle") && r.Fixed("Strength") && r.Fixed("Blur") &&
          r.Blend("HighlightBlendMode") && r.Blend("ShadowBlendMode") && r.Color("HighlightColor") &&
          r.Color("ShadowColor") && r.Byte("BevelStyle") && r.Byte("HightlightOpacity") &&
          r.Byte("ShadowOpacity") && r.Byte("Enabled") && r.Byte("UseAngleInAllEffects") && r.Byte("UpOrDown")))
        return;
    if (r.SizeAtLeast(59))
        r.Color("RealHighlightColor") && r.Color("RealShadowColor");
}

void ReadSolidFill(BodyReader& r)
{
    r.Dword("Version") && r.Blend("BlendMode") && r.Color("Color") && r.Byte("Opacity") && r.Byte("Enabled") &&
        r.Color("NativeColor");
}

// The record keys the tree knows, in the order of their effects.
constexpr std::uint32_t CommonState = PsdCode("cmnS");
constexpr std::uint32_t DropShadowKey = PsdCode("dsdw");
constexpr std::uint32_t InnerShadowKey = PsdCode("isdw");
constexpr std::uint32_t OuterGlowKey = PsdCode("oglw");
constexpr std::uint32_t InnerGlowKey = PsdCode("iglw");
constexpr std::uint32_t BevelKey = PsdCode("bevl");
constexpr std::uint32_t SolidFillKey = PsdCode("sofi");

QByteArray KeyText(std::uint32_t key)
{
    const char text[4] = {char(key >> 24), char(key >> 16), char(key >> 8), char(key)};
    return QByteArray(text, 4);
}

// ---- conversion ----

class LegacyItems {
public:
    explicit LegacyItems(const ContainerNodePtr& record) : record_(record) {}

    bool Has(const char* name) const { return IsPsdNodePresent(GetChildData(record_, name)); }
    QVariant Value(const char* name) const { return GetDataNodeValue(GetChildData(record_, name), 0); }
    double Double(const char* name) const { return GetDataNodeDouble(GetChildData(record_, name), 0); }

    void Blending(LayerEffect::CombinerPtr& combiner, const char* modeName, bool withOpacity) const
    {
        combiner = LayerEffect::CombinerPtr(new LayerCombiner);
        if (Has(modeName))
            combiner->SetMode(PsdLayerBlendToMode(Value(modeName).toUInt()));
        if (withOpacity && Has("Opacity"))
            combiner->SetOpacity(float(Double("Opacity") / 255.0));
    }
    void Color(const char* name, DataStorage::ColorExchange& target) const
    {
        const ContainerNodePtr field = GetChildContainer(record_, name);
        if (!IsPsdNodePresent(field))
            return;
        DataStorage::ColorExchange color = ReadPsdColor(field);
        target.Swap(color);
    }
    void Length(const char* name, int lo, int hi, int& target) const
    {
        if (Has(name))
            target = PsdRoundDoubleToInt(Double(name), target, lo, hi);
    }
    // The global light when "UseAngleInAllEffects" is set (a missing one
    // counts as clear), else the record's own angle.
    void Angle(const PsdFileStruct& file, int& target) const
    {
        if (Value("UseAngleInAllEffects").toInt() != 0)
            target = PsdRoundFloat(file.globalLightAngle, target);
        else if (Has("Angle"))
            target = PsdRoundDoubleToInt(PsdNormalizeAngle(Double("Angle")), target, INT_MIN, INT_MAX);
    }

private:
    ContainerNodePtr record_;
};

template <class Shadow>
LayerEffect::ptr_t MakeShadow(const PsdFileStruct& file, const LegacyItems& items)
{
    auto* e = new Shadow;
    LayerEffect::ptr_t held(e);
    auto& p = e->params;
    items.Blending(p.Combiner, "BlendMode", true);
    items.Color("Color", p.OverlayColor);
    items.Angle(file, p.Angle);
    items.Length("Distance", 0, 300, p.Distance);
    items.Length("Blur", 0, 300, p.Size);
    return held;
}

template <class Glow>
LayerEffect::ptr_t MakeGlow(const LegacyItems& items)
{
    auto* e = new Glow;
    LayerEffect::ptr_t held(e);
    auto& p = e->params;
    items.Blending(p.Combiner, "BlendMode", true);
    items.Color("Color", p.GlowColor);
    items.Length("Blur", 0, 300, p.Size);
    return held;
}

LayerEffect::ptr_t MakeBevel(const PsdFileStruct& file, const LegacyItems& items)
{
    // Styles 1 and 3 emboss; every other style, or none, bevels.
    BaseEmboss* e = nullptr;
    if (items.Has("BevelStyle") && (items.Value("BevelStyle").toInt() & ~2) == 1)
        e = new Emboss;
    else
        e = new Bevel;
    LayerEffect::ptr_t held(e);
    EmbossParams& p = e->params;
    items.Blending(p.Combiner, "HighlightBlendMode", false);
    items.Color("HighlightColor", p.HighlightColor);
    items.Length("HightlightOpacity", 0, 100, p.HighlightOpacity);
    items.Color("ShadowColor", p.ShadowColor);
    items.Length("ShadowOpacity", 0, 100, p.ShadowOpacity);
    items.Angle(file, p.Angle);
    if (items.Has("UpOrDown") && items.Value("UpOrDown").toInt() != 0)
        p.Angle = PsdNormalizeAngle(std::int64_t(p.Angle) + 180);
    items.Length("Blur", 1, 200, p.Size);
    return held;
}

LayerEffect::ptr_t MakeColorOverlay(const LegacyItems& items)
{
    auto* e = new ColorOverlay;
    LayerEffect::ptr_t held(e);
    items.Blending(e->params.Combiner, "BlendMode", true);
    items.Color("Color", e->params.OverlayColor);
    return held;
}

} // namespace

void PsdFileStruct::ReadLegacyEffectColor(const ContainerNodePtr& field)
{
    ContainerNodePtr color;
    const auto add = [&color](const char* name, double value) {
        PutChildData(color, MakeDataNode(name, QVariant(value)));
    };
    switch (colorMode) {
    case 1: { // Grayscale
        color = MakeNamedContainerNode("Grsc");
        add("Gry ", ReadWord() / 100.0);
        Skip(6);
        break;
    }
    case 3: { // RGB
        color = MakeNamedContainerNode("RGBC");
        add("Rd  ", ReadWord() / 257.0);
        add("Grn ", ReadWord() / 257.0);
        add("Bl  ", ReadWord() / 257.0);
        ReadWord();
        break;
    }
    case 4: { // CMYK: the words count paper, the descriptor counts ink
        color = MakeNamedContainerNode("CMYC");
        for (const char* name : {"Cyn ", "Mgnt", "Ylw ", "Blck"})
            add(name, (65535 - ReadWord()) / 655.35);
        break;
    }
    case 9: { // Lab: a and b are signed
        color = MakeNamedContainerNode("LbCl");
        add("Lmnc", ReadWord() / 100.0);
        add("A   ", std::int16_t(ReadWord()) / 100.0);
        add("B   ", std::int16_t(ReadWord()) / 100.0);
        ReadWord();
        break;
    }
    default:
        Skip(8);
        return;
    }
    PutChildContainer(field, color);
}

void PsdFileStruct::ReadLegacyEffects(const ContainerNodePtr& tree, std::uint32_t length)
{
    const std::int64_t blockEnd = Pos() + std::int64_t(length);
    if (length >= 4) {
        ReadWord(); // version
        const int count = ReadWord();
        for (int i = 0; i < count; ++i) {
            if (blockEnd - Pos() < RecordHead || ReadDword() != Signature)
                break;
            const std::uint32_t key = ReadDword();
            const std::uint32_t size = ReadDword();
            const std::int64_t bodyStart = Pos();
            // A body reaching past the block would take bytes of what
            // follows it: the records end there.
            if (std::int64_t(size) > blockEnd - bodyStart)
                break;
            const std::int64_t bodyEnd = bodyStart + std::int64_t(size);
            const ContainerNodePtr record = MakeNamedContainerNode(KeyText(key));
            PutChildData(record, MakeDataNode("Size", QVariant(size)));
            BodyReader body(*this, record, bodyEnd);
            bool known = true;
            switch (key) {
            case CommonState: body.Dword("Version") && body.Byte("Visible") && body.Skip(2); break;
            case DropShadowKey:
            case InnerShadowKey: ReadShadow(body); break;
            case OuterGlowKey: ReadGlow(body, false); break;
            case InnerGlowKey: ReadGlow(body, true); break;
            case BevelKey: ReadBevel(body); break;
            case SolidFillKey: ReadSolidFill(body); break;
            default: known = false; break;
            }
            if (known)
                PutChildContainer(tree, record);
            // Records are framed by their size, whatever the fields took.
            Seek(bodyEnd);
        }
    }
    Seek(blockEnd);
}

void PsdFileStruct::ApplyLegacyLayerEffects(Layer& layer, const ContainerNodePtr& tree) const
{
    const ContainerNodePtr common = GetChildContainer(tree, "cmnS");
    const DataNodePtr visible = GetChildData(common, "Visible");
    if (IsPsdNodePresent(common) && IsPsdNodePresent(visible))
        layer.SetEffectsHidden(!GetDataNodeValue(visible, 0).toBool());

    for (const char* key : {"dsdw", "isdw", "oglw", "iglw", "bevl", "sofi"}) {
        const ContainerNodePtr record = GetChildContainer(tree, key);
        if (!IsPsdNodePresent(record))
            continue;
        const LegacyItems items(record);
        if (!items.Has("Enabled") || items.Value("Enabled").toInt() == 0)
            continue;
        const QByteArray k(key);
        LayerEffect::ptr_t effect;
        if (k == "dsdw")
            effect = MakeShadow<DropShadow>(*this, items);
        else if (k == "isdw")
            effect = MakeShadow<InnerShadow>(*this, items);
        else if (k == "oglw")
            effect = MakeGlow<OuterGlow>(items);
        else if (k == "iglw")
            effect = MakeGlow<InnerGlow>(items);
        else if (k == "bevl")
            effect = MakeBevel(*this, items);
        else
            effect = MakeColorOverlay(items);
        layer.InsertEffect(effect, -1);
    }
}

} // namespace Ilvex::Document::FileFormat
