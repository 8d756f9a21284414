#include "document/effects/LayerEffect.h"

#include "document/effects/EffectPanelRegistry.h"

#include "kernel/Settings.h"

namespace Ilvex::Document {

namespace {

const QString kDisabledKey = QStringLiteral("Disabled");

} // namespace

LayerEffect::LayerEffect() = default;

LayerEffect::LayerEffect(const LayerEffect& src) : Scriptable(src), disabled(src.disabled) {}

LayerEffect::~LayerEffect() = default;

void LayerEffect::WriteParams(SettingsGroupRW& parent) const
{
    parent.setValue(kDisabledKey, QVariant(disabled));
}

void LayerEffect::ReadParams(const SettingsGroupRO& parent)
{
    disabled = parent.value(kDisabledKey, false).toBool();
}

BaseAutomationUI* LayerEffect::CreateUI(const UIContext& context)
{
    return MakeEffectPanelFor(GetType(), context);
}

bool LayerEffect::IsEqual(const LayerEffect&) const
{
    return true;
}

bool LayerEffect::GetNodeFlag() const
{
    return false;
}

void LayerEffect::ExpandChangeSet(const IRect&, std::uint32_t, DataStorage::ChannelRegions&) const {}

IRect LayerEffect::GetBounds(const IRect& rect, float) const
{
    return rect;
}

void LayerEffect::Render(const DataStorage::ChannelRegions&, const DataStorage::DataChannel&, DataStorage::PixelPlane&, const IRect&,
                         const int*, float, ScratchBuffers&) const
{
}

int EffectRenderRank(int type)
{
    // Embossing first, then what lies over the layer's content (stroke,
    // inner shadow and glow, satin, overlay), then what lies behind it
    // (outer glow, drop shadow). Types 10 and 11 belong to no effect yet.
    static constexpr int rank[] = {1, 8, 12, 5, 7, 11, 6, 4, 2, 3, 9, 10};
    if (type < 0 || type >= int(sizeof(rank) / sizeof(rank[0])))
        return -1;
    return rank[type];
}

} // namespace Ilvex::Document
