#include "document/effects/Glow.h"

#include "document/combine/LayerCombiner.h"

#include "kernel/Settings.h"

#include <QColor>

namespace Ilvex::Document {

namespace {

constexpr float GlowOpacity = 0.35f;

// The one glow setting that is mended on reading: the remap divides by it.
int ReadRange(const SettingsGroupRO& group, int fallback)
{
    int range = fallback;
    ReadInts(group, {{"Range", &range, fallback}});
    return GlowRange::RangeRange.Contains(range) ? range : GlowRange::RangeRange.max;
}

// Both glows: "Disabled", "Combiner", "GlowColor", then "Range", the
// widening or narrowing key, "Size".
void WriteGlow(SettingsGroupRW& group, const LayerEffect& effect, const EffectRecord& record,
               const DataStorage::ColorExchange& color, int range, const char* amountKey, int amount, int size)
{
    WriteEffectHead(group, effect, record.Combiner);
    WriteColor(group, "GlowColor", color);
    WriteInts(group, {{"Range", range}, {amountKey, amount}, {"Size", size}});
}

template <class Params>
void ReadGlow(const SettingsGroupRO& group, LayerEffect& effect, Params& p, const char* amountKey, int& amount,
              int amountDefault)
{
    const Params d;
    ReadEffectHead(group, effect, p.Combiner);
    ReadColor(group, "GlowColor", p.GlowColor, d.GlowColor);
    p.Range = ReadRange(group, d.Range);
    ReadInts(group, {{amountKey, &amount, amountDefault}, {"Size", &p.Size, d.Size}});
}

} // namespace

OuterGlow::sParams::sParams()
    : EffectRecord(blendModeInt(BlendModeId::Normal), GlowOpacity), GlowColor(QColor(Qt::white))
{
}

bool OuterGlow::sParams::operator==(const sParams& o) const
{
    return SameCombiner(o) && GlowColor.IsEqual(o.GlowColor) && Spread == o.Spread && Range == o.Range &&
           Size == o.Size;
}

OuterGlow::OuterGlow() = default;

OuterGlow::OuterGlow(const OuterGlow& src) : LayerEffect(src), params(src.params) {}

OuterGlow::~OuterGlow() = default;

Scriptable* OuterGlow::Clone() const
{
    return new OuterGlow(*this);
}

void OuterGlow::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("OuterGlow"));
    WriteGlow(group, *this, params, params.GlowColor, params.Range, "Spread", params.Spread, params.Size);
}

void OuterGlow::ReadParams(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, QStringLiteral("OuterGlow"));
    ReadGlow(group, *this, params, "Spread", params.Spread, sParams().Spread);
}

LayerEffect::CombinerPtr OuterGlow::GetCombiner() const
{
    return params.Combiner;
}

bool OuterGlow::IsEqual(const LayerEffect& other) const
{
    const auto* o = qobject_cast<const OuterGlow*>(&other);
    return o && LayerEffect::IsEqual(other) && params == o->params;
}

void OuterGlow::Scale(float factor)
{
    params.Size = ScaleLength(params.Size, factor, SizeRange);
}

InnerGlow::sParams::sParams()
    : EffectRecord(blendModeInt(BlendModeId::Normal), GlowOpacity), GlowColor(QColor(Qt::white))
{
}

bool InnerGlow::sParams::operator==(const sParams& o) const
{
    return SameCombiner(o) && GlowColor.IsEqual(o.GlowColor) && Choke == o.Choke && Range == o.Range &&
           Size == o.Size;
}

InnerGlow::InnerGlow() = default;

InnerGlow::InnerGlow(const InnerGlow& src) : LayerEffect(src), params(src.params) {}

InnerGlow::~InnerGlow() = default;

Scriptable* InnerGlow::Clone() const
{
    return new InnerGlow(*this);
}

void InnerGlow::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("InnerGlow"));
    WriteGlow(group, *this, params, params.GlowColor, params.Range, "Choke", params.Choke, params.Size);
}

void InnerGlow::ReadParams(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, QStringLiteral("InnerGlow"));
    ReadGlow(group, *this, params, "Choke", params.Choke, sParams().Choke);
}

LayerEffect::CombinerPtr InnerGlow::GetCombiner() const
{
    return params.Combiner;
}

bool InnerGlow::IsEqual(const LayerEffect& other) const
{
    const auto* o = qobject_cast<const InnerGlow*>(&other);
    return o && LayerEffect::IsEqual(other) && params == o->params;
}

void InnerGlow::Scale(float factor)
{
    params.Size = ScaleLength(params.Size, factor, SizeRange);
}

} // namespace Ilvex::Document
