#pragma once

// A layer that holds an adjustment applied to everything beneath it; it has
// no pixels and no position of its own.

#include "document/adjust/Adjustment.h"
#include "document/layers/Layer.h"

namespace Ilvex::Document {

class AdjustLayer : public Layer {
    Q_OBJECT

public:
    // No adjustment; object name "AdjustLayer".
    AdjustLayer();
    // The Layer copy; shares the adjustment.
    AdjustLayer(const AdjustLayer& src);
    ~AdjustLayer() override;
    Scriptable* Clone() const override;

    Adjustment::ptr_t adjustment;

    int GetLayerType() const override { return Type_Adjust; }
    int GetCapabilities() const override { return 0; }
    // The adjustment's panel; none without an adjustment.
    BaseAutomationUI* CreateUI(const UIContext& context) override;
    void UpdateBounds(const IRect* changed) override;
    // Only clears the position stale bit: the layer has no position.
    void Move(const DPoint& delta, const ISize& canvas, ScratchBuffers& scratch, unsigned flags) override;
    // Layer::Validate; then (full validation) an adjustment that does not
    // suit the document's colour model is detached and reset.
    void Validate(const DocumentData& doc, bool onlyIfStale) override;
    void Accept(LayerVisitor& visitor) override;

    void SetAdjustment(const Adjustment::ptr_t& a) { adjustment = a; }
};

} // namespace Ilvex::Document
