/*
 * Keeps one panel maker per effect type in an unlocked table, indexed directly by the type number.
 */
#include "document/effects/EffectPanelRegistry.h"

#include "document/base/Scriptable.h"

namespace Ilvex::Document {

namespace {

// LayerEffect_Emboss .. LayerEffect_Scarf.
constexpr int KindCount = 10;

// Zeroed before any code runs, so an unregistered kind reads as null.
EffectPanelMaker g_makers[KindCount] = {};

} // namespace

void SetEffectPanelMaker(int type, EffectPanelMaker maker)
{
    if (type >= 0 && type < KindCount)
        g_makers[type] = maker;
}

BaseAutomationUI* MakeEffectPanelFor(int type, const UIContext& context)
{
    if (type < 0 || type >= KindCount || !g_makers[type] || !context.object)
        return nullptr;
    return g_makers[type](context);
}

} // namespace Ilvex::Document
