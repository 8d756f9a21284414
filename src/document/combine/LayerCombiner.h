#pragma once

// The blending options of one layer or layer effect, and the combine
// functions that composite a layer onto the plane below it under a blend
// mode.

#include "document/base/Scriptable.h"

#include "datastorage/base/Rect.h"

#include <cstdint>

namespace Ilvex {

class RectRegion;

namespace DataStorage {
class DataChannel;
class PixelPlane;
struct sProcessingSource;
template <class Plane>
class tBufferMgr;
} // namespace DataStorage

namespace Document {

class LayerCombiner : public Scriptable {
    Q_OBJECT

public:
    using ScratchPool = DataStorage::tBufferMgr<DataStorage::PixelPlane>;

    // Composites the colour channels of layer onto backdrop under one blend
    // mode and, when channels holds Alpha (bit 13), finishes the destination
    // alpha. Arguments in order: destination (written), region (destination
    // coordinates), channels (colour ids 1 to 12, plus bit 13), backdrop,
    // backdrop alpha, layer, opacity (already times the caller's factor),
    // layer alpha (coverage before the opacity), layer offset and alpha
    // offset (source offsets as in sProcessingSource), scratch pool. Callers
    // pass one plane as destination and backdrop: the composite is in place.
    using CombineFunction = void (*)(DataStorage::PixelPlane& destination, const RectRegion& region,
                                     const std::uint32_t& channels, const DataStorage::PixelPlane& backdrop,
                                     DataStorage::DataChannel* backdropAlpha, const DataStorage::PixelPlane& layer,
                                     float opacity, DataStorage::DataChannel* layerAlpha,
                                     const IPoint& layerOffset, const IPoint& alphaOffset, ScratchPool* scratch);

#define ILVEX_COMBINE_FUNCTION(name)                                                                          \
    static void name(DataStorage::PixelPlane& destination, const RectRegion& region,                          \
                     const std::uint32_t& channels, const DataStorage::PixelPlane& backdrop,                  \
                     DataStorage::DataChannel* backdropAlpha, const DataStorage::PixelPlane& layer,           \
                     float opacity, DataStorage::DataChannel* layerAlpha, const IPoint& layerOffset,          \
                     const IPoint& alphaOffset, ScratchPool* scratch)

    // The separable modes: one kernel per colour channel.
    ILVEX_COMBINE_FUNCTION(CombineNormal);
    ILVEX_COMBINE_FUNCTION(CombineDissolve);
    ILVEX_COMBINE_FUNCTION(CombineDarken);
    ILVEX_COMBINE_FUNCTION(CombineMultiply);
    ILVEX_COMBINE_FUNCTION(CombineColorBurn);
    ILVEX_COMBINE_FUNCTION(CombineLinearBurn);
    ILVEX_COMBINE_FUNCTION(CombineLighten);
    ILVEX_COMBINE_FUNCTION(CombineScreen);
    ILVEX_COMBINE_FUNCTION(CombineColorDodge);
    ILVEX_COMBINE_FUNCTION(CombineLinearDodge);
    ILVEX_COMBINE_FUNCTION(CombineOverlay);
    ILVEX_COMBINE_FUNCTION(CombineSoftLight);
    ILVEX_COMBINE_FUNCTION(CombineHardLight);
    ILVEX_COMBINE_FUNCTION(CombineLinearLight);
    ILVEX_COMBINE_FUNCTION(CombineVividLight);
    ILVEX_COMBINE_FUNCTION(CombinePinLight);
    ILVEX_COMBINE_FUNCTION(CombineHardMix);
    ILVEX_COMBINE_FUNCTION(CombineDifference);
    ILVEX_COMBINE_FUNCTION(CombineExclusion);
    ILVEX_COMBINE_FUNCTION(CombineSubtract);
    ILVEX_COMBINE_FUNCTION(CombineDivide);

    // The modes that need the whole pixel.
    ILVEX_COMBINE_FUNCTION(CombineDarkerColor);
    ILVEX_COMBINE_FUNCTION(CombineLighterColor);
    ILVEX_COMBINE_FUNCTION(CombineHue);
    ILVEX_COMBINE_FUNCTION(CombineSaturation);
    ILVEX_COMBINE_FUNCTION(CombineColor);
    ILVEX_COMBINE_FUNCTION(CombineLuminosity);

#undef ILVEX_COMBINE_FUNCTION

    // The alpha finish every combine function ends with: when channels holds
    // Alpha, each destination alpha in region becomes Da + Sa op - Da Sa op
    // (the union of the two coverages); without Alpha nothing changes.
    static void FinishAlpha(DataStorage::PixelPlane& destination, const RectRegion& region,
                            const std::uint32_t& channels, DataStorage::DataChannel* backdropAlpha,
                            const DataStorage::sProcessingSource& layerAlpha, float opacity);
};

// Whether a backdrop of this channel set stores ink amounts (darker is
// larger): no Gray, RGB, Lab or Indexed channel and at least one of Cyan,
// Magenta, Yellow and Black. Alpha and the channels above it play no part.
constexpr bool IsSubtractiveChannelSet(std::uint32_t channelMask)
{
    channelMask &= 0x7FFFFFFEu;
    return (channelMask & 0x1E1Eu) == 0 && (channelMask & 0x1FE2u) != 0 && (channelMask & 0x11FEu) != 0;
}

} // namespace Document
} // namespace Ilvex
