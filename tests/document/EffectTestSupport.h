/*
 * Overwrites a layer effect in place with fixed test values. The settings common to all effects go
 * first, through the LayerEffect interface; a chain of casts then finds the concrete class and
 * fills its params. An effect matching no cast keeps just the common changes.
 */
#pragma once

// Values other than the defaults for every kind of layer effect, for tests
// that store effects and read them back.

#include "document/combine/LayerCombiner.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"

#include "cmm/converters/ColorExchange.h"

#include <QColor>

namespace Ilvex::Document::Testing {

// Values other than the defaults, one setter per kind.
inline void Customise(LayerEffect& e)
{
    e.SetDisabled(true);
    // Detached before the setters run, so that a combiner shared with another effect does not
    // change along with this one.
    e.ModifyCombiner().detach();
    e.ModifyCombiner()->SetMode(blendModeInt(BlendModeId::Screen));
    e.ModifyCombiner()->SetOpacity(0.25f);
    const DataStorage::ColorExchange green{QColor(0, 255, 0)};
    if (auto* x = qobject_cast<BaseEmboss*>(&e)) {
        auto& p = x->params;
        p.HighlightColor = green;
        p.ShadowColor = DataStorage::ColorExchange(QColor(0, 0, 255));
        // The magnitudes 11 to 19 are all different, so two fields swapped in storage show up on
        // reading back; the negative angle also exposes a lost sign.
        p.HighlightOpacity = 11, p.ShadowOpacity = 12, p.Size = 13, p.Smooth = 14, p.Angle = -15;
        p.Altitude = 16, p.Depth = 17, p.Border = 18, p.Gradient = 19;
        // One class serves several emboss types, so the position depends on GetType: 0 for Scarf,
        // 2 for the others.
        p.Position = x->GetType() == LayerEffect_Scarf ? 0 : 2;
    } else if (auto* o = qobject_cast<ColorOverlay*>(&e)) {
        o->params.OverlayColor = green;
    } else if (auto* d = qobject_cast<DropShadow*>(&e)) {
        d->params.OverlayColor = green;
        d->params.Distance = 40, d->params.Angle = -90, d->params.Spread = 33, d->params.Size = 44;
        d->params.LayerKnocks = true;
    } else if (auto* s = qobject_cast<InnerShadow*>(&e)) {
        s->params.OverlayColor = green;
        s->params.Distance = 41, s->params.Angle = 45, s->params.Choke = 34, s->params.Size = 45;
    } else if (auto* t = qobject_cast<Satin*>(&e)) {
        t->params.OverlayColor = green;
        t->params.Distance = 42, t->params.Angle = 10, t->params.Size = 46, t->params.Invert = true;
    } else if (auto* og = qobject_cast<OuterGlow*>(&e)) {
        og->params.GlowColor = green;
        // Must follow the colour assignment, which would overwrite it; green itself stays
        // unchanged.
        og->params.GlowColor.values[3] = 0.5f; // an alpha of its own
        og->params.Spread = 20, og->params.Range = 70, og->params.Size = 30;
    } else if (auto* ig = qobject_cast<InnerGlow*>(&e)) {
        ig->params.GlowColor = green;
        ig->params.Choke = 21, ig->params.Range = 71, ig->params.Size = 31;
    } else if (auto* st = qobject_cast<ColorStroke*>(&e)) {
        st->params.OverlayColor = green;
        // Four different numbers again, so exchanged stroke fields cannot compare equal.
        st->params.Size = 9, st->params.Smooth = 4, st->params.Border = 60, st->params.Position = 2;
    }
}

} // namespace Ilvex::Document::Testing
