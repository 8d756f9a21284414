#pragma once

// The layer reader's and builders' calls into the effects and gradient
// readers, gathered in one place.

#include "document/fileformat/metadata/MetadataTree.h"
#include "document/gradient/GradientData.h"

#include <cstdint>

namespace Ilvex::Document {
class Layer;
}

namespace Ilvex::Document::FileFormat {

class PsdFileStruct;

// An "lrFX" block body at the position into tree; the caller seeks to the
// block's end afterwards.
void PsdReadLegacyEffectsBlock(PsdFileStruct& stream, const ContainerNodePtr& tree, std::uint32_t length);
// The effects object (the "null" class node of an effects descriptor) onto
// the layer.
void PsdApplyDescriptorEffects(const PsdFileStruct& stream, Layer& layer, const ContainerNodePtr& object);
// A legacy effects tree onto the layer.
void PsdApplyLegacyEffects(const PsdFileStruct& stream, Layer& layer, const ContainerNodePtr& tree);
// The stops of the gradient object below owner ("Grad/Grdn") into gradient.
void PsdReadGradientStops(GradientData& gradient, const ContainerNodePtr& owner);

} // namespace Ilvex::Document::FileFormat
