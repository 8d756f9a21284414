/*
 * Ties layer effect kinds to the functions that build their editing panels. RegisterEffectPanels
 * hands the makers to the registry, and a maker gets the context of the effect being edited when
 * it is called. Panels that need nothing beyond that context share one template; the emboss family
 * has its own maker, because its panel is also given a default record.
 */
#include "document/effects/ui/EffectPanel.h"

#include "document/effects/EffectPanelRegistry.h"
#include "document/effects/ui/EmbossUI.h"
#include "document/effects/ui/OptionPanels.h"
#include "document/effects/ui/OverlayPanels.h"
#include "document/layers/Layer.h"

namespace Ilvex::Document {

namespace {

template <class Panel>
BaseAutomationUI* make(const UIContext& context)
{
    // No parent is set and no pointer is kept here, so the caller takes charge of the new widget.
    return new Panel(context, nullptr);
}

// The emboss panel starts from the defaults of the kind it edits.
BaseAutomationUI* makeEmboss(const UIContext& context)
{
    // The cast is not checked at run time: context.object has to point to a Layer.
    const auto* layer = static_cast<const Layer*>(context.object);
    const std::size_t index = context.index;
    // An index past the end, an empty slot and an effect of another class all end in null, and the
    // panel then gets a default-constructed record.
    const BaseEmboss* effect = index < layer->effects.size() ? qobject_cast<const BaseEmboss*>(
                                                                   layer->effects[index].get())
                                                             : nullptr;
    return new EmbossUI(context, effect ? effect->GetDefaults() : BaseEmboss::EffectParams(), nullptr);
}

} // namespace

void RegisterEffectPanels()
{
    // These three kinds share one panel class; EmbossUI tells them apart by GetType when it shows
    // an effect.
    SetEffectPanelMaker(LayerEffect_Emboss, &makeEmboss);
    SetEffectPanelMaker(LayerEffect_Bevel, &makeEmboss);
    SetEffectPanelMaker(LayerEffect_Scarf, &makeEmboss);
    SetEffectPanelMaker(LayerEffect_ColorOverlay, &make<ColorOverlayUI>);
    SetEffectPanelMaker(LayerEffect_InnerShadow, &make<InnerShadowUI>);
    SetEffectPanelMaker(LayerEffect_Satin, &make<SatinUI>);
    SetEffectPanelMaker(LayerEffect_OuterGlow, &make<OuterGlowUI>);
    SetEffectPanelMaker(LayerEffect_InnerGlow, &make<InnerGlowUI>);
    SetEffectPanelMaker(LayerEffect_DropShadow, &make<DropShadowUI>);
    SetEffectPanelMaker(LayerEffect_ColorStroke, &make<ColorStrokeUI>);
}

} // namespace Ilvex::Document
