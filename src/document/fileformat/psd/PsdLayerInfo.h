#pragma once

// Free helpers of the layer and mask information reader (the section
// itself is read by PsdFileStruct::ReadLayerAndMaskInfo).

#include "datastorage/base/Rect.h"
#include "document/adjust/Adjustment.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/shapes/ShapesLayer.h"

#include <cstdint>

namespace Ilvex::Document::FileFormat {

class PsdFileStruct;

// Whether a layer or mask rectangle of that many pixels may be made for a
// document of that size before channel data show that they fill it:
// sixteen times the document, at least 2^24 pixels. Without it a small file
// could have layers up to the image limit allocated for a few bytes.
bool IsPsdRectWithinBudget(const IRect& r, std::uint32_t width, std::uint32_t height);

// A "hue2" block at the position: a new Hue/Saturation adjustment with the
// master and the six range fields (radians and fractions), or null for a
// block shorter than its fixed fields (10 bytes colorized, else 100).
Adjustment::ptr_t ReadPsdHueSaturation(PsdFileStruct& stream, std::uint32_t length);

// The gradient fill object ("null" of a "GdFl" tree) into the holder's
// fill: mode 2 with the stored alignment, dither, reverse, angle, type,
// scale and offsets, and the stops.
void ApplyPsdGradientFill(ShapesLayer::sDataHolder& holder, const ContainerNodePtr& object);

} // namespace Ilvex::Document::FileFormat
