#include "document/layers/AdjustLayer.h"

#include "document/adjust/AdjustmentPanelRegistry.h"

namespace Ilvex::Document {

AdjustLayer::AdjustLayer()
{
    setObjectName(QStringLiteral("AdjustLayer"));
}

AdjustLayer::AdjustLayer(const AdjustLayer& src) : Layer(src), adjustment(src.adjustment) {}

AdjustLayer::~AdjustLayer() = default;

Scriptable* AdjustLayer::Clone() const
{
    return new AdjustLayer(*this);
}

BaseAutomationUI* AdjustLayer::CreateUI(const UIContext& context)
{
    if (!adjustment)
        return nullptr;
    // A kind that makes its own panel wins; the others come from the
    // panels registered for their type (context.object is this layer).
    if (BaseAutomationUI* panel = adjustment->CreateUI(context))
        return panel;
    const auto* layer = static_cast<const AdjustLayer*>(context.object ? context.object : this);
    return MakeAdjustmentPanelFor(layer);
}

void AdjustLayer::UpdateBounds(const IRect*)
{
    SetBounds(IRect(0, 0, 0, 0), true);
}

void AdjustLayer::Move(const DPoint&, const ISize&, ScratchBuffers&, unsigned)
{
    flags &= ~std::uint32_t(Flag_PositionStale);
}

void AdjustLayer::Accept(LayerVisitor& visitor)
{
    visitor.VisitAdjustLayer(this);
}

} // namespace Ilvex::Document
