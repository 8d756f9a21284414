/*
 * Keeps one panel maker per adjustment type in a table indexed by the type's number; the type of a
 * layer's adjustment picks the maker that builds its panel.
 */
#include "document/adjust/AdjustmentPanelRegistry.h"

#include "document/layers/AdjustLayer.h"

namespace Ilvex::Document {

namespace {

AdjustmentPanelMaker g_makers[AdjustmentTypeCount] = {};

} // namespace

void SetAdjustmentPanelMaker(AdjustmentType type, AdjustmentPanelMaker maker)
{
    if (int(type) >= 0 && int(type) < AdjustmentTypeCount)
        g_makers[type] = maker;
}

BaseAutomationUI* MakeAdjustmentPanelFor(const AdjustLayer* layer)
{
    if (!layer || !layer->adjustment)
        return nullptr;
    const int type = layer->adjustment->GetType();
    // The range tests come first because type indexes g_makers.
    if (type < 0 || type >= AdjustmentTypeCount || !g_makers[type])
        return nullptr;
    return g_makers[type](layer);
}

} // namespace Ilvex::Document
