#include "document/effects/Glow.h"

#include "document/combine/BlendModeTable.h"

#include "kernel/Settings.h"

#include <QColor>

namespace Ilvex::Document {

namespace {

constexpr float GlowOpacity = 0.35f;

// Both glows: "Disabled", "Combiner", "GlowColor", then "Range", the
// widening or narrowing key, "Size".
template <class Params>
void WriteGlow(SettingsGroupRW& group, const LayerEffect& effect, const Params& p, const char* amountKey,
               int amount)
{
    WriteEffectHead(group, effect, p.Combiner);
    WriteColor(group, "GlowColor", p.GlowColor);
    WriteInts(group, {{"Range", p.Range}, {amountKey, amount}, {"Size", p.Size}});
}

// The one glow setting mended on reading, as the remap divides by it.
template <class Params>
void ReadGlow(const SettingsGroupRO& group, LayerEffect& effect, Params& p, const char* amountKey, int& amount)
{
    const Params d;
    ReadEffectHead(group, effect, p.Combiner);
    ReadColor(group, "GlowColor", p.GlowColor, d.GlowColor);
    ReadInts(group, {{"Range", &p.Range, d.Range}, {amountKey, &amount, 0}, {"Size", &p.Size, d.Size}});
    if (!GlowLimits::RangeRange.Contains(p.Range))
        p.Range = GlowLimits::RangeRange.max;
}

} // namespace

OuterGlowParams::OuterGlowParams()
    : EffectRecord(blendModeInt(BlendModeId::Normal), GlowOpacity), GlowColor(QColor(Qt::white))
{
}

bool OuterGlowParams::operator==(const OuterGlowParams& o) const
{
    return SameCombiner(o) && GlowColor.IsEqual(o.GlowColor) && Spread == o.Spread && Range == o.Range &&
           Size == o.Size;
}

InnerGlowParams::InnerGlowParams()
    : EffectRecord(blendModeInt(BlendModeId::Normal), GlowOpacity), GlowColor(QColor(Qt::white))
{
}

bool InnerGlowParams::operator==(const InnerGlowParams& o) const
{
    return SameCombiner(o) && GlowColor.IsEqual(o.GlowColor) && Choke == o.Choke && Range == o.Range &&
           Size == o.Size;
}

void OuterGlow::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("OuterGlow"));
    WriteGlow(group, *this, params, "Spread", params.Spread);
}

void OuterGlow::ReadParams(const SettingsGroupRO& parent)
{
    ReadGlow(SettingsGroupRO(parent, QStringLiteral("OuterGlow")), *this, params, "Spread", params.Spread);
}

void OuterGlow::Scale(float factor)
{
    params.Size = ScaleLength(params.Size, factor, SizeRange);
}

void InnerGlow::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("InnerGlow"));
    WriteGlow(group, *this, params, "Choke", params.Choke);
}

void InnerGlow::ReadParams(const SettingsGroupRO& parent)
{
    ReadGlow(SettingsGroupRO(parent, QStringLiteral("InnerGlow")), *this, params, "Choke", params.Choke);
}

void InnerGlow::Scale(float factor)
{
    params.Size = ScaleLength(params.Size, factor, SizeRange);
}

} // namespace Ilvex::Document
