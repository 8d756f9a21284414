#include "document/layers/AdjustLayer.h"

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
    return adjustment ? adjustment->CreateUI(context) : nullptr;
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
