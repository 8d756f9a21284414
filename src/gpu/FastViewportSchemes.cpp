// The effect schemes of a fast viewport: background and overlay colours and
// the three patterns (transparency and auxiliary checkerboards, stripes)
// with their textures.

#include "gpu/FastViewport.h"

#include "gpu/texture/Texture.h"

namespace Ilvex::GPU {

namespace {

// The texture slot of a pattern scheme id, -1 for the colour schemes.
int patternSlot(int scheme)
{
    switch (scheme) {
    case FastViewport::Effect_Checker:
        return 0;
    case FastViewport::Effect_AuxChecker:
        return 1;
    case FastViewport::Effect_Stripes:
        return 2;
    default:
        return -1;
    }
}

} // namespace

void FastViewport::schemeChanged(int effect)
{
    if (IsShown()) {
        fullRepaint_ = true;
        Repaint(1);
    }
    emit EffectSchemeChanged(effect);
}

void FastViewport::setPattern(int slot, int effect, const PatternScheme& scheme)
{
    if (schemes_[slot] == scheme)
        return;
    schemes_[slot] = scheme;
    patternValid_[slot] = false;
    schemeChanged(effect);
}

void FastViewport::SetBackgroundColor(const QColor& color)
{
    if (color == backgroundColor_)
        return;
    backgroundColor_ = color;
    schemeChanged(Effect_Background);
}

void FastViewport::SetCheckerScheme(const PatternScheme& scheme) { setPattern(0, Effect_Checker, scheme); }

void FastViewport::SetAuxCheckerScheme(const PatternScheme& scheme) { setPattern(1, Effect_AuxChecker, scheme); }

void FastViewport::SetStripeScheme(const PatternScheme& scheme) { setPattern(2, Effect_Stripes, scheme); }

void FastViewport::SetOverlayColor(const QColor& color)
{
    if (color == overlayColor_)
        return;
    overlayColor_ = color;
    schemeChanged(Effect_OverlayColor);
}

bool FastViewport::IsPatternTextureValid(int scheme) const
{
    const int slot = patternSlot(scheme);
    return slot >= 0 && patternValid_[slot];
}

cTexture* FastViewport::GetPatternTexture(int scheme) const
{
    const int slot = patternSlot(scheme);
    return slot >= 0 ? patternTextures_[slot].get() : nullptr;
}

void FastViewport::UpdatePatternTextures()
{
    for (int slot = 0; slot < 3; ++slot) {
        if (patternValid_[slot])
            continue;
        if (!patternTextures_[slot])
            patternTextures_[slot] = std::make_unique<cTexture>();
        const PatternScheme& s = schemes_[slot];
        // Both clamp the size to a power of two the texture can repeat.
        patternValid_[slot] = slot == 2 ? patternTextures_[slot]->MakeDiagonalStripes(s.size, s.first, s.second)
                                        : patternTextures_[slot]->MakeCheckerboard(s.size, s.first, s.second);
    }
}

void FastViewport::releasePatternTextures()
{
    for (int slot = 0; slot < 3; ++slot) {
        if (patternTextures_[slot])
            patternTextures_[slot]->Release();
        patternValid_[slot] = false;
    }
}

} // namespace Ilvex::GPU
