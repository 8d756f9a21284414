#pragma once

// The property panels of the adjustment kinds live in a library above the
// document model (they need the widgets). That library registers a maker per
// adjustment type here; an adjustment layer asks for its panel through it.

#include "document/adjust/Adjustment.h"

namespace Ilvex::Document {

class AdjustLayer;
class BaseAutomationUI;

using AdjustmentPanelMaker = BaseAutomationUI* (*)(const AdjustLayer* layer);

// Replaces the maker of type (null removes it). GUI thread.
void SetAdjustmentPanelMaker(AdjustmentType type, AdjustmentPanelMaker maker);
// A new panel for the layer's adjustment, or null when its type has none.
BaseAutomationUI* MakeAdjustmentPanelFor(const AdjustLayer* layer);

} // namespace Ilvex::Document
