#include "document/fileformat/native/NativeEffects.h"

#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/NativeContainer.h"
#include "document/fileformat/native/ValueRecords.h"
#include "document/fileformat/stream/BaseReadWrite.h"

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

#include <cmath>
#include <type_traits>

namespace Ilvex::Document::FileFormat::Native {

using DataStorage::ColorExchange;

namespace {

struct KindKey {
    int type;
    std::uint32_t key;
};

constexpr KindKey kKindKeys[] = {
    {LayerEffect_ColorOverlay, 14}, {LayerEffect_ColorStroke, 15}, {LayerEffect_DropShadow, 16},
    {LayerEffect_Bevel, 17},        {LayerEffect_Emboss, 18},      {LayerEffect_Scarf, 19},
    {LayerEffect_InnerGlow, 20},    {LayerEffect_InnerShadow, 21}, {LayerEffect_OuterGlow, 22},
    {LayerEffect_Satin, 24},
};

// What the stroke record carries between "Size" and "Smooth": written as
// this, skipped on reading.
constexpr std::uint32_t kStrokeFiller = 100;

// The position bytes store the index plus one. Writers always write the
// byte, limited to 0..2: a byte left out would make the record one byte
// short, which older readers refuse.
std::uint8_t PositionByte(int position)
{
    return std::uint8_t(IntRange{0, 2}.Clamp(position) + 1);
}

bool Finite(const ColorExchange& c)
{
    for (const float v : c.values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// The kinds' values in file order, once for writing and once for reading:
// Fields(io, effect) names each value with how it is read back.
class Writer {
public:
    explicit Writer(BaseReadWrite& s) : s_(s) {}
    std::int64_t bytes = 0;

    void Color(const ColorExchange& c) { bytes += WriteColorRecord(s_, c); }
    void Int(const int& v, const IntRange&) { bytes += s_.WriteDword(std::uint32_t(v)); }
    void Angle(const int& v) { bytes += s_.WriteDword(std::uint32_t(v)); }
    void Raw(const int& v) { bytes += s_.WriteDword(std::uint32_t(v)); }
    void Filler() { bytes += s_.WriteDword(kStrokeFiller); }
    void Bool(const bool& v) { bytes += s_.WriteByte(v ? 1 : 0); }
    void StrokePosition(const int& v) { bytes += s_.WriteByte(PositionByte(v)); }
    void EmbossPosition(const int& v) { bytes += s_.WriteByte(PositionByte(v)); }

private:
    BaseReadWrite& s_;
};

class Reader {
public:
    explicit Reader(BlockFileStruct& s) : s_(s) {}

    // A colour with a component that is not finite keeps the default.
    void Color(ColorExchange& c)
    {
        ColorExchange read = ReadColorRecord(s_);
        if (Finite(read))
            c = read;
    }
    void Int(int& v, const IntRange& range) { v = range.Clamp(std::int32_t(s_.ReadDword())); }
    void Angle(int& v) { v = WrapAngle(std::int32_t(s_.ReadDword())); }
    // Kept as stored: nothing draws it.
    void Raw(int& v) { v = std::int32_t(s_.ReadDword()); }
    void Filler() { s_.ReadDword(); }
    void Bool(bool& v) { v = s_.ReadByte() != 0; }
    // 3 Outer, 2 Center, any other byte Inner; no byte: the default.
    void StrokePosition(int& v)
    {
        if (s_.Left() <= 0)
            return;
        const std::uint8_t b = s_.ReadByte();
        v = b == 3 ? StrokePosition_Outer : (b == 2 ? StrokePosition_Center : StrokePosition_Inner);
    }
    // 1 to 3 give 0 to 2; any other byte, or none, the kind's default.
    void EmbossPosition(int& v)
    {
        if (s_.Left() <= 0)
            return;
        const std::uint8_t b = s_.ReadByte();
        if (b >= 1 && b <= 3)
            v = b - 1;
    }

private:
    BlockFileStruct& s_;
};

// Names no value: whether an effect is of a kind with a record.
struct Probe {
    void Color(const ColorExchange&) {}
    void Int(const int&, const IntRange&) {}
    void Angle(const int&) {}
    void Raw(const int&) {}
    void Filler() {}
    void Bool(const bool&) {}
    void StrokePosition(const int&) {}
    void EmbossPosition(const int&) {}
};

// The effect as its class, const when effect is (writing) and not when
// reading; null when it is of another class than its type says.
template <class To, class From>
auto* As(From& effect)
{
    if constexpr (std::is_const_v<From>)
        return qobject_cast<const To*>(&effect);
    else
        return qobject_cast<To*>(&effect);
}

// The fields of the class To when effect is one; false when it is not.
template <class To, class IO, class E, class F>
bool FieldsAs(IO& io, E& effect, F fields)
{
    auto* e = As<To>(effect);
    if (!e)
        return false;
    fields(io, e->params);
    return true;
}

template <class IO, class P>
void OverlayFields(IO& io, P& p)
{
    io.Color(p.OverlayColor);
}

template <class IO, class P>
void StrokeFields(IO& io, P& p)
{
    io.Color(p.OverlayColor);
    io.Int(p.Size, ColorStroke::SizeRange);
    io.Filler();
    io.Int(p.Smooth, ColorStroke::SmoothRange);
    io.Int(p.Border, ColorStroke::BorderRange);
    io.StrokePosition(p.Position);
}

template <class IO, class P>
void DropShadowFields(IO& io, P& p)
{
    io.Color(p.OverlayColor);
    io.Int(p.Distance, DropShadow::DistanceRange);
    io.Angle(p.Angle);
    io.Int(p.Spread, DropShadow::SpreadRange);
    io.Int(p.Size, DropShadow::SizeRange);
}

template <class IO, class P>
void EmbossFields(IO& io, P& p)
{
    io.Color(p.HighlightColor);
    io.Color(p.ShadowColor);
    io.Int(p.HighlightOpacity, BaseEmboss::OpacityRange);
    io.Int(p.ShadowOpacity, BaseEmboss::OpacityRange);
    io.Int(p.Size, BaseEmboss::SizeRange);
    io.Int(p.Smooth, BaseEmboss::SmoothRange);
    io.Angle(p.Angle);
    io.Int(p.Altitude, BaseEmboss::AltitudeRange);
    io.Int(p.Depth, BaseEmboss::DepthRange);
    io.Int(p.Border, BaseEmboss::BorderRange);
    io.Raw(p.Gradient);
    io.EmbossPosition(p.Position);
}

template <class IO, class P>
void InnerGlowFields(IO& io, P& p)
{
    io.Color(p.GlowColor);
    io.Int(p.Choke, InnerGlow::AmountRange);
    io.Int(p.Range, InnerGlow::RangeRange);
    io.Int(p.Size, InnerGlow::SizeRange);
}

template <class IO, class P>
void OuterGlowFields(IO& io, P& p)
{
    io.Color(p.GlowColor);
    io.Int(p.Spread, OuterGlow::AmountRange);
    io.Int(p.Range, OuterGlow::RangeRange);
    io.Int(p.Size, OuterGlow::SizeRange);
}

template <class IO, class P>
void InnerShadowFields(IO& io, P& p)
{
    io.Color(p.OverlayColor);
    io.Int(p.Distance, InnerShadow::DistanceRange);
    io.Angle(p.Angle);
    io.Int(p.Choke, InnerShadow::ChokeRange);
    io.Int(p.Size, InnerShadow::SizeRange);
}

template <class IO, class P>
void SatinFields(IO& io, P& p)
{
    io.Color(p.OverlayColor);
    io.Int(p.Distance, Satin::DistanceRange);
    io.Angle(p.Angle);
    io.Int(p.Size, Satin::SizeRange);
    io.Bool(p.Invert);
}

// The kind's values of effect, by its type; false for a type without them
// or an effect that is not of the type's class.
template <class IO, class E>
bool KindFields(IO& io, E& effect)
{
    switch (effect.GetType()) {
    case LayerEffect_ColorOverlay:
        return FieldsAs<ColorOverlay>(io, effect, [](IO& i, auto& p) { OverlayFields(i, p); });
    case LayerEffect_ColorStroke:
        return FieldsAs<ColorStroke>(io, effect, [](IO& i, auto& p) { StrokeFields(i, p); });
    case LayerEffect_DropShadow:
        return FieldsAs<DropShadow>(io, effect, [](IO& i, auto& p) { DropShadowFields(i, p); });
    case LayerEffect_Bevel:
    case LayerEffect_Emboss:
    case LayerEffect_Scarf:
        return FieldsAs<BaseEmboss>(io, effect, [](IO& i, auto& p) { EmbossFields(i, p); });
    case LayerEffect_InnerGlow:
        return FieldsAs<InnerGlow>(io, effect, [](IO& i, auto& p) { InnerGlowFields(i, p); });
    case LayerEffect_InnerShadow:
        return FieldsAs<InnerShadow>(io, effect, [](IO& i, auto& p) { InnerShadowFields(i, p); });
    case LayerEffect_OuterGlow:
        return FieldsAs<OuterGlow>(io, effect, [](IO& i, auto& p) { OuterGlowFields(i, p); });
    case LayerEffect_Satin:
        return FieldsAs<Satin>(io, effect, [](IO& i, auto& p) { SatinFields(i, p); });
    default:
        return false;
    }
}

} // namespace

std::uint32_t EffectRecordKey(int type)
{
    for (const KindKey& k : kKindKeys)
        if (k.type == type)
            return k.key;
    return 0;
}

int EffectTypeOfKey(std::uint32_t key)
{
    for (const KindKey& k : kKindKeys)
        if (k.key == key)
            return k.type;
    return -1;
}

std::int64_t WriteEffectRecord(BaseReadWrite& stream, const LayerEffect& effect)
{
    Probe probe;
    if (!EffectRecordKey(effect.GetType()) || !KindFields(probe, effect))
        return 0;
    const LayerEffect::CombinerPtr combiner = effect.GetCombiner();
    Writer w(stream);
    w.bytes += stream.WriteByte(effect.disabled ? 1 : 0);
    w.bytes += stream.WriteDword(std::uint32_t(combiner ? combiner->GetMode() : blendModeInt(BlendModeId::Normal)));
    w.bytes += stream.WriteFloat(combiner ? combiner->GetOpacity() : 1.0f);
    KindFields(w, effect);
    return w.bytes;
}

std::int64_t WriteEffectsList(BaseReadWrite& stream, const std::vector<LayerEffect::ptr_t>& effects)
{
    BlockList list;
    std::int64_t bytes = 0;
    for (const LayerEffect::ptr_t& effect : effects)
        if (effect)
            bytes += AddBlock(list, EffectRecordKey(effect->GetType()), WriteEffectRecord(stream, *effect));
    if (list.empty())
        return 0;
    return bytes + WriteBlockIndex(stream, list);
}

LayerEffect::ptr_t ReadEffectRecord(BlockFileStruct& block, std::uint32_t key)
{
    const int type = EffectTypeOfKey(key);
    LayerEffect::ptr_t effect(type < 0 ? nullptr : NewLayerEffect(type));
    if (!effect)
        return effect;
    effect->SetDisabled(block.ReadByte() != 0);
    // The new effect's combiner is its own and of the kind's class (the
    // stroke's included): set it in place.
    LayerEffect::CombinerPtr& combiner = effect->ModifyCombiner();
    combiner->SetMode(int(block.ReadDword()));
    const float opacity = block.ReadFloat();
    if (std::isfinite(opacity))
        combiner->SetOpacity(opacity);
    Reader r(block);
    KindFields(r, *effect);
    return effect;
}

std::vector<LayerEffect::ptr_t> ReadEffectsList(BlockFileStruct& record)
{
    const std::vector<BlockIndexEntry> index = ReadBlockIndex(record);
    std::vector<LayerEffect::ptr_t> effects;
    for (const BlockIndexEntry& entry : index) {
        if (EffectTypeOfKey(entry.key) < 0)
            continue;
        // The list has no header: the base is 0.
        BlockFileStruct block(record, BlockStart(0, entry), entry.length);
        effects.push_back(ReadEffectRecord(block, entry.key));
    }
    return effects;
}

} // namespace Ilvex::Document::FileFormat::Native
