#pragma once

// The layer reader's and builders' calls into the effects and gradient
// readers, gathered in one place.

#include "document/fileformat/metadata/MetadataTree.h"
#include "document/gradient/GradientData.h"

#include <QStringList>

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
// The names of the enabled effects of an effects object that the layer does
// not get ("gradient overlay effect", "second drop shadow" ...), in kind
// order; empty when every enabled effect is drawn. With noneDrawn every
// enabled effect is named, as for a layer that takes no effects.
QStringList PsdDroppedDescriptorEffects(const ContainerNodePtr& object, bool noneDrawn = false);
// A legacy effects tree onto the layer.
void PsdApplyLegacyEffects(const PsdFileStruct& stream, Layer& layer, const ContainerNodePtr& tree);
// The stops of the gradient object below owner ("Grad/Grdn") into gradient.
void PsdReadGradientStops(GradientData& gradient, const ContainerNodePtr& owner);

} // namespace Ilvex::Document::FileFormat
