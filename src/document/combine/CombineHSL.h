#pragma once

// The frame shared by the combine functions of the whole-pixel blend modes
// (Darker Color, Lighter Color, Hue, Saturation, Color, Luminosity). Each
// composites in two passes: the blend pass stores the mode's blend result X
// of every pixel of the region, as floats, in the scratch plane "CmbFn_HSL"
// of the pool; the composite pass mixes backdrop, layer and X per colour
// channel by the two alphas and the opacity with the HSL processor. The
// alpha finish of every combine function follows.
//
// Dispatch on the backdrop's colour channels: Gray goes to the mode's Gray
// fallback; RGB, CMYK and Lab get a blend result; Indexed, any other set and
// colour samples that no kernel serves go to CombineNormal, so that nothing
// is ever composited from scratch content that no blend pass wrote.

#include "document/combine/HslRows.h"
#include "document/combine/LayerCombiner.h"

namespace Ilvex::Document {

// The scratch plane's name; the pool files its float plane under
// "CmbFn_HSL_Float".
inline constexpr const char* kHslScratchName = "CmbFn_HSL";

// grayFallback receives the call unchanged for a Gray backdrop; function
// names the caller in the one report of a missing kernel.
void CombineHSL(HslMath::Mode mode, LayerCombiner::CombineFunction grayFallback, const char* function,
                DataStorage::PixelPlane& destination, const RectRegion& region, const std::uint32_t& channels,
                const DataStorage::PixelPlane& backdrop, DataStorage::DataChannel* backdropAlpha,
                const DataStorage::PixelPlane& layer, float opacity, DataStorage::DataChannel* layerAlpha,
                const IPoint& layerOffset, const IPoint& alphaOffset, LayerCombiner::ScratchPool* scratch);

} // namespace Ilvex::Document
