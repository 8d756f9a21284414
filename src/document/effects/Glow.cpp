/*
 * Stores, compares and renders the outer and inner glow, with one set of templates serving both
 * effects. WriteGlow and ReadGlow move the parameters to and from a settings subgroup, and
 * RenderGlow turns the changed part of the layer's shape into an alpha mask through RenderMask.
 * The two classes differ in what they hand over: the outer glow a spread, the inner one a choke
 * and the request to invert the mask. ExpandChangeSet and GetBounds tell how far a change carries,
 * and they must take their distance from Reach as RenderGlow does, or the announced and the
 * painted areas would drift apart.
 */
#include "document/effects/Glow.h"

#include "document/combine/BlendModeTable.h"

#include "document/effects/EffectPipeline.h"
#include "document/effects/MergeChangeRegions.h"
#include "document/scene/nodes/BaseNode.h"

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "kernel/Settings.h"

#include <QColor>

#include <climits>
#include <cstdint>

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
    // A fresh record supplies the fallback values. The amount falls back to a plain 0 because the
    // template cannot name a member that is Spread in one struct and Choke in the other; that 0
    // has to stay equal to the defaults in the header.
    const Params d;
    ReadEffectHead(group, effect, p.Combiner);
    ReadColor(group, "GlowColor", p.GlowColor, d.GlowColor);
    // A Range outside 1..100 reads as 100 (the mask as blurred), not as
    // the nearest end.
    ReadRangedInts(group, {{"Range", &p.Range, d.Range, IntRange{INT_MIN, INT_MAX}},
                           {amountKey, &amount, 0, GlowLimits::AmountRange},
                           {"Size", &p.Size, d.Size, GlowLimits::SizeRange}});
    // Range was read with the whole int span so that this test sees the stored number: 0, -5 and
    // 101 all become 100, while 1 stays 1.
    if (!GlowLimits::RangeRange.Contains(p.Range))
        p.Range = GlowLimits::RangeRange.max;
}

} // namespace

OuterGlowParams::OuterGlowParams()
    : EffectRecord(blendModeInt(BlendModeId::Normal), GlowOpacity), GlowColor(QColor(Qt::white))
{
}

// A parameter added to the struct must be added here too, or two records that differ only in it
// compare equal.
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

namespace {

// Bits 1 to 12 are set and bit 0 is clear, so a channel set of 0x000f becomes 0x000e.
constexpr std::uint32_t ColourBits = 0x1ffeu;

using namespace EffectRender;

// Both glows: the merged change grown by the reach of the stored size.
void ExpandGlow(int size, const IRect& whole, std::uint32_t channels, DataStorage::ChannelRegions& set)
{
    const int r = Reach(size);
    // The changes are merged before anything is added, so the growth starts from the original
    // change and not from its own result.
    const RectRegion grown = ExpandRegion(MergeChangeRegions(set), r, r).intersected(whole);
    set.add(channels, grown);
}

template <class Params>
void RenderGlow(const Params& p, int choke, int spread, bool inner, const DataStorage::ChannelRegions& dirty,
                const DataStorage::DataChannel& shape, DataStorage::PixelPlane& level, const IRect& area,
                const int* cancel, float scale, LayerEffect::ScratchBuffers& pool)
{
    if (area.isEmpty())
        return;
    // The length is brought to the level's scale first and the reach taken from that, as in
    // GetBounds, so both work with the same distance.
    const int size = LevelLength(p.Size, scale, GlowLimits::SizeRange.max);
    const int r = Reach(size);
    // The outer glow writes around the area as far as it reaches.
    const IRect rect = inner ? area : GrowRect(area, r).intersected(ExtentOf(shape));
    const RectRegion changed = MergeChangeRegions(dirty);
    if (changed.isEmpty() || rect.isEmpty())
        return;
    // This is all the change can influence; out is the part painted now. For an outer glow with r
    // = 12 and an area at x 100..200, rect spans 88..212; a change at 205..300 reaches 193..312,
    // so out is 193..212.
    const RectRegion reach = ExpandRegion(changed, r, r);
    const RectRegion out = reach.intersected(rect);
    if (out.isEmpty())
        return;
    // The callers pass 0 for either spread or choke, so a job never both widens and shrinks the
    // shape. It keeps a pointer to the colour in p, which therefore has to outlive the RenderMask
    // call.
    MaskJob job;
    job.size = size;
    job.spread = spread;
    job.choke = choke;
    job.invert = inner;
    job.range = p.Range;
    job.colour = &p.GlowColor;
    RenderMask(job, out, shape, level, cancel, pool);
    // Influenced pixels beyond rect, 212..312 in the example above, lose their alpha so that no
    // glow from an earlier render stays there. A cancelled render skips this step.
    if (!inner && !Detail::IsCancelled(cancel))
        ClearAlpha(level, SubtractRegion(reach.intersected(ExtentOf(shape)), out));
}

} // namespace

void OuterGlow::ExpandChangeSet(const IRect& whole, std::uint32_t channels, DataStorage::ChannelRegions& set) const
{
    ExpandGlow(params.Size, whole, channels, set);
}

IRect OuterGlow::GetBounds(const IRect& rect, float scale) const
{
    return GrowRect(rect, Reach(LevelLength(params.Size, scale, SizeRange.max)));
}

void OuterGlow::Render(const DataStorage::ChannelRegions& dirty, const DataStorage::DataChannel& shape,
                       DataStorage::PixelPlane& level, const IRect& area, const int* cancel, float scale,
                       ScratchBuffers& context) const
{
    // Choke comes before spread and both are ints, so swapping them would still compile.
    RenderGlow(params, 0, params.Spread, false, dirty, shape, level, area, cancel, scale, context);
}

void InnerGlow::ExpandChangeSet(const IRect& whole, std::uint32_t channels, DataStorage::ChannelRegions& set) const
{
    // The inner glow never changes the layer's alpha.
    ExpandGlow(params.Size, whole, channels & ColourBits, set);
}

IRect InnerGlow::GetBounds(const IRect& rect, float scale) const
{
    return GrowRect(rect, Reach(LevelLength(params.Size, scale, SizeRange.max)));
}

void InnerGlow::Render(const DataStorage::ChannelRegions& dirty, const DataStorage::DataChannel& shape,
                       DataStorage::PixelPlane& level, const IRect& area, const int* cancel, float scale,
                       ScratchBuffers& context) const
{
    RenderGlow(params, params.Choke, 0, true, dirty, shape, level, area, cancel, scale, context);
}

void OuterGlow::WriteParams(SettingsGroupRW& parent) const
{
    // The subgroup name has to match the one in ReadParams, or saved settings are not found again.
    SettingsGroupRW group(parent, QStringLiteral("OuterGlow"));
    WriteGlow(group, *this, params, "Spread", params.Spread);
}

void OuterGlow::ReadParams(const SettingsGroupRO& parent)
{
    // Spread is passed by reference beside the record that holds it, so the template can fill it
    // under its own key.
    ReadGlow(SettingsGroupRO(parent, QStringLiteral("OuterGlow")), *this, params, "Spread", params.Spread);
}

void OuterGlow::Scale(float factor)
{
    // Range and Spread are percentages and need no scaling: a Spread of 20 widens by 2 pixels at
    // Size 10 and by 6 at Size 30.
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
    // The result is limited to SizeRange: Size 200 at factor 2 gives 250, not 400.
    params.Size = ScaleLength(params.Size, factor, SizeRange);
}

} // namespace Ilvex::Document
