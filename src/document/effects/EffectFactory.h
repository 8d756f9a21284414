#pragma once

// A new effect of a kind by its LayerEffectType, with the kind's defaults.

namespace Ilvex::Document {

class LayerEffect;

// Null for a type without an effect class.
LayerEffect* NewLayerEffect(int type);

} // namespace Ilvex::Document
