#pragma once

// Blending one plane into another through a coverage channel under a blend
// mode, for callers that have no LayerCombiner object of their own.

#include <cstdint>

namespace Ilvex {
class RectRegion;
namespace DataStorage {
class DataChannel;
class PixelPlane;
template <class Plane>
class tBufferMgr;
} // namespace DataStorage
} // namespace Ilvex

namespace Ilvex::Document {

// Composites source onto target in place over region rounded out to whole
// 64-pixel tiles and clipped to target, both planes at the same origin: the
// colour channels in channels (ids 1 to 12) that both planes have, weighted
// by mask x opacity under the blend mode's combine function; when channels
// holds Alpha (bit 13) the target's alpha then becomes the union of the two
// coverages. mask limits the source (a null mask blends nothing). A target
// without an Alpha channel counts as opaque (scratch "CmbFn_Alpha"); Dissolve
// draws its noise into scratch "CmbFn_dissAlpha".
void BlendPlaneThroughMask(DataStorage::PixelPlane& target, const RectRegion& region, std::uint32_t channels,
                           const DataStorage::PixelPlane& source, DataStorage::DataChannel* mask, int mode,
                           float opacity, DataStorage::tBufferMgr<DataStorage::PixelPlane>* scratch);

} // namespace Ilvex::Document
