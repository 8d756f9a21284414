/*
 * Maps an effect type number to a newly allocated effect object, which belongs to the caller since
 * nothing here keeps a pointer to it.
 */
#include "document/effects/EffectFactory.h"

#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"

namespace Ilvex::Document {

// The switch must gain a case for each new effect class; until then its type takes the default
// branch and yields null, which callers have to check before using the result.
LayerEffect* NewLayerEffect(int type)
{
    switch (type) {
    case LayerEffect_Emboss:
        return new Emboss;
    case LayerEffect_ColorOverlay:
        return new ColorOverlay;
    case LayerEffect_DropShadow:
        return new DropShadow;
    case LayerEffect_InnerShadow:
        return new InnerShadow;
    case LayerEffect_Satin:
        return new Satin;
    case LayerEffect_OuterGlow:
        return new OuterGlow;
    case LayerEffect_InnerGlow:
        return new InnerGlow;
    case LayerEffect_ColorStroke:
        return new ColorStroke;
    case LayerEffect_Bevel:
        return new Bevel;
    case LayerEffect_Scarf:
        return new Scarf;
    default:
        return nullptr;
    }
}

} // namespace Ilvex::Document
