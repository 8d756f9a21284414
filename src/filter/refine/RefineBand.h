#pragma once

// The edge band of the refine-edge calculation and the re-estimate of the
// mask inside it.
//
// makeRadiusMap: 16-bit band weights, 65535 on the mask outline (the inside
// pixels that touch an outside pixel), falling as the smoothstep
// 3w^2 - 2w^3 of w = 1 - distance / radius to 0 at the radius, the distance
// being that to the nearest outline pixel as a wavefront finds it.
//
// makeRadiusMix: inside the band and the plus strokes the mask becomes a
// ramp of the Lab distance between each pixel and its estimated background
// colour (RefineKernels.h), mixed with the old mask by the weights
// w = band + plus - band * plus; elsewhere the mask tiles are shared.
//
// Both test the progress object's cancel and restart flags and return false
// when either is set (the output then holds a partial result).

#include <cstdint>

namespace Ilvex::DataStorage {
class DataChannel;
class PixelPlane;
class ProgressData;
} // namespace Ilvex::DataStorage

namespace Ilvex::ns_RefineEdge {

// The side of the square work tiles of makeRadiusMap (before the columns and
// rows are evened out): 512 up to radius 64, 1024 above.
int radiusMapTileSize(int radius);

// mask: 8-bit, 16-bit or float; band: 16-bit of the mask's size (its whole
// content is replaced). A pixel is inside where the sample is at least 127,
// 32767 or 0.5. False on unusable sizes, another mask type, or a flag.
bool makeRadiusMap(const DataStorage::DataChannel& mask, DataStorage::DataChannel& band, int radius,
                   DataStorage::ProgressData* progress);

// labImage: the whole image as 16-bit L, A, B; labReduced: the same reduced
// by factor (labImage itself when factor is 1); mask and output of sample
// type T (uint8_t, uint16_t or float); band (the band less the minus
// strokes) and plus: 16-bit; all but labReduced of labImage's size.
//
// alpha = ramp from thresDrop to transDrop of the Lab distance (L in 0..100,
// a and b in 0..255 units); a transition at most one unit above the
// threshold counts as one unit, so the ramp is a step there.
//
// The background estimate is brought to full size only on the tiles whose
// pixels are computed (band or plus weights); wholeBackground upscales all
// of it instead, with the same output.
template <class T>
bool makeRadiusMix(const DataStorage::PixelPlane& labImage, int factor, const DataStorage::PixelPlane& labReduced,
                   const DataStorage::DataChannel& mask, const DataStorage::DataChannel& band,
                   const DataStorage::DataChannel& plus, DataStorage::DataChannel& output, int thresDrop,
                   int transDrop, DataStorage::ProgressData* progress, bool wholeBackground = false);

extern template bool makeRadiusMix<std::uint8_t>(const DataStorage::PixelPlane&, int, const DataStorage::PixelPlane&,
                                                 const DataStorage::DataChannel&, const DataStorage::DataChannel&,
                                                 const DataStorage::DataChannel&, DataStorage::DataChannel&, int, int,
                                                 DataStorage::ProgressData*, bool);
extern template bool makeRadiusMix<std::uint16_t>(const DataStorage::PixelPlane&, int, const DataStorage::PixelPlane&,
                                                  const DataStorage::DataChannel&, const DataStorage::DataChannel&,
                                                  const DataStorage::DataChannel&, DataStorage::DataChannel&, int,
                                                  int, DataStorage::ProgressData*, bool);
extern template bool makeRadiusMix<float>(const DataStorage::PixelPlane&, int, const DataStorage::PixelPlane&,
                                          const DataStorage::DataChannel&, const DataStorage::DataChannel&,
                                          const DataStorage::DataChannel&, DataStorage::DataChannel&, int, int,
                                          DataStorage::ProgressData*, bool);

} // namespace Ilvex::ns_RefineEdge
