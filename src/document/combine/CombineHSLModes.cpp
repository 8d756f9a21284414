// The combine functions of the whole-pixel blend modes: each is the shared
// frame with its blend rule and its Gray fallback. On a single grey channel
// Darker and Lighter Color are the channel's minimum and maximum, Darken and
// Lighten; hue and saturation have no meaning there, so the other four
// composite as Normal.

#include "document/combine/CombineHSL.h"

namespace Ilvex::Document {

#define ILVEX_HSL_COMBINE(name, mode, grayFallback)                                                            \
    void LayerCombiner::name(DataStorage::PixelPlane& destination, const RectRegion& region,                    \
                             const std::uint32_t& channels, const DataStorage::PixelPlane& backdrop,            \
                             DataStorage::DataChannel* backdropAlpha, const DataStorage::PixelPlane& layer,     \
                             float opacity, DataStorage::DataChannel* layerAlpha, const IPoint& layerOffset,    \
                             const IPoint& alphaOffset, ScratchPool* scratch)                                   \
    {                                                                                                          \
        CombineHSL(HslMath::Mode::mode, &LayerCombiner::grayFallback, "LayerCombiner::" #name, destination,   \
                   region, channels, backdrop, backdropAlpha, layer, opacity, layerAlpha, layerOffset,         \
                   alphaOffset, scratch);                                                                      \
    }

ILVEX_HSL_COMBINE(CombineDarkerColor, DarkerColor, CombineDarken)
ILVEX_HSL_COMBINE(CombineLighterColor, LighterColor, CombineLighten)
ILVEX_HSL_COMBINE(CombineHue, Hue, CombineNormal)
ILVEX_HSL_COMBINE(CombineSaturation, Saturation, CombineNormal)
ILVEX_HSL_COMBINE(CombineColor, Color, CombineNormal)
ILVEX_HSL_COMBINE(CombineLuminosity, Luminosity, CombineNormal)

#undef ILVEX_HSL_COMBINE

} // namespace Ilvex::Document
