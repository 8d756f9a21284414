// Moving, re-placing and validating layer storage against the document, and
// the transform of a raster layer's pixels.

#include "document/layers/AdjustLayer.h"
#include "document/layers/Layer.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"

namespace Ilvex::Document {

int ChannelSetColorSpace(std::uint32_t set)
{
    const std::uint32_t c = set & 0x1ffe;
    if (c == 0)
        return 0;
    if ((set & 0x1fe2) == 0)
        return 2; // Red, Green, Blue
    if ((set & 0x11fe) == 0)
        return 4; // L, a, b
    if ((set & 0x1e1e) == 0)
        return 3; // Cyan, Magenta, Yellow, Black
    if (c == 2)
        return 1;
    if (c == 4096)
        return 5;
    return 0;
}

int ChannelSetColorSpaceExact(std::uint32_t set)
{
    switch (set & 0x1ffe) {
    case 2: return 1;
    case 28: return 2;
    case 480: return 3;
    case 3584: return 4;
    case 4096: return 5;
    default: return 0;
    }
}

void Layer::Validate(const DocumentData&, bool)
{
    flags &= ~std::uint32_t(Flag_MaskPlacementStale);
}

bool Layer::MoveMask(const DPoint& delta, const ISize&, unsigned)
{
    SetMaskOffsetExact(DPoint(maskOffset.x + delta.x, maskOffset.y + delta.y));
    return true;
}

bool Layer::placeMask(const DPoint&, bool, const ISize&)
{
    return true;
}

void RasterLayer::Move(const DPoint& delta, const ISize& canvas, ScratchBuffers& scratch, unsigned flagsIn)
{
    Layer::Move(delta, canvas, scratch, flagsIn);
}

void RasterLayer::Validate(const DocumentData& doc, bool onlyIfStale)
{
    Layer::Validate(doc, onlyIfStale);
}

void RasterLayer::ApplyTransform(const Layer&, const LayerTransform&, const ISize&, ScratchBuffers&, unsigned,
                                 DataStorage::ProgressData*)
{
}

void RasterLayer::ApplyMask() {}

void AdjustLayer::Validate(const DocumentData& doc, bool onlyIfStale)
{
    Layer::Validate(doc, onlyIfStale);
}

} // namespace Ilvex::Document
