#pragma once

// The property panels of the layer effects live in a library above the
// document model (they need the widgets). That library registers a maker per
// effect kind here; an effect's CreateUI asks for its panel through it.

namespace Ilvex::Document {

class BaseAutomationUI;
struct UIContext;

// context.object is the layer holding the effect, context.index the
// effect's position in that layer's list.
using EffectPanelMaker = BaseAutomationUI* (*)(const UIContext& context);

// Replaces the maker of an effect kind (LayerEffectType; null removes it).
// GUI thread.
void SetEffectPanelMaker(int type, EffectPanelMaker maker);
// A new panel for an effect of the kind, or null when the kind has none or
// the context names no layer.
BaseAutomationUI* MakeEffectPanelFor(int type, const UIContext& context);

} // namespace Ilvex::Document
