#pragma once

// The driver shared by the combine functions of the separable modes: one
// kernel per colour channel, chosen by the backdrop's kind, then the alpha
// finish. Each mode is one row of kernel factories.

#include "document/combine/LayerCombiner.h"

#include "datastorage/kernels/combiner/BlendModeKernels.h"

namespace Ilvex::Document::Detail {

struct SeparableMode {
    // The combine function's name, for the report of a missing kernel.
    const char* function;
    // The kernel over an additive backdrop.
    DataStorage::CombinerFactory additive;
    // The kernel over a subtractive (CMYK) backdrop; null: the additive one.
    DataStorage::CombinerFactory subtractive;
    // Whether the kernel complements its inputs and result over a
    // subtractive backdrop (the modes whose term has no mirrored partner).
    bool invertOnSubtractive;
    // The kernel of the Lab chroma channels A and B; null: the mode's own.
    DataStorage::CombinerFactory chroma;
};

void CombineSeparable(const SeparableMode& mode, DataStorage::PixelPlane& destination, const RectRegion& region,
                      std::uint32_t channels, const DataStorage::PixelPlane& backdrop,
                      DataStorage::DataChannel* backdropAlpha, const DataStorage::PixelPlane& layer, float opacity,
                      DataStorage::DataChannel* layerAlpha, const IPoint& layerOffset, const IPoint& alphaOffset);

} // namespace Ilvex::Document::Detail

// Defines LayerCombiner::Name as the separable driver over one mode row.
#define ILVEX_SEPARABLE_COMBINE_FUNCTION(Name, additive, subtractive, invertOnSubtractive, chroma)             \
    void LayerCombiner::Name(DataStorage::PixelPlane& destination, const RectRegion& region,                   \
                             const std::uint32_t& channels, const DataStorage::PixelPlane& backdrop,           \
                             DataStorage::DataChannel* backdropAlpha, const DataStorage::PixelPlane& layer,    \
                             float opacity, DataStorage::DataChannel* layerAlpha, const IPoint& layerOffset,   \
                             const IPoint& alphaOffset, ScratchPool*)                                          \
    {                                                                                                          \
        static constexpr Detail::SeparableMode mode{"LayerCombiner::" #Name, additive, subtractive,            \
                                                    invertOnSubtractive, chroma};                              \
        Detail::CombineSeparable(mode, destination, region, channels, backdrop, backdropAlpha, layer, opacity, \
                                 layerAlpha, layerOffset, alphaOffset);                                        \
    }
