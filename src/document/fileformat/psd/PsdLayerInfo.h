#pragma once

// Free helpers of the layer and mask information reader (the section
// itself is read by PsdFileStruct::ReadLayerAndMaskInfo).

#include "document/adjust/Adjustment.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/shapes/ShapesLayer.h"

#include <cstdint>

namespace Ilvex::Document::FileFormat {

class PsdFileStruct;

// A "hue2" block at the position: a new Hue/Saturation adjustment with the
// master and the six range fields (radians and fractions), or null for a
// block shorter than its fixed fields (10 bytes colorized, else 100).
Adjustment::ptr_t ReadPsdHueSaturation(PsdFileStruct& stream, std::uint32_t length);

// The gradient fill object ("null" of a "GdFl" tree) into the holder's
// fill: mode 2 with the stored alignment, dither, reverse, angle, type,
// scale and offsets, and the stops.
void ApplyPsdGradientFill(ShapesLayer::sDataHolder& holder, const ContainerNodePtr& object);

} // namespace Ilvex::Document::FileFormat
