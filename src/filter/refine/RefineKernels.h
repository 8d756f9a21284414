#pragma once

// The background estimate behind the refine-edge band.
//
// makeBackground works on a (possibly reduced) 16-bit Lab copy of the image:
//
//   1. makeMark  every pixel on the estimated side of the mask gets a class in
//                an 8-bit marker map (MarkType), the highest class winning
//                where several full-size pixels fall on one reduced pixel;
//   2. makeWave  the seed pixels (the best class present) that touch another
//                class form the first front;
//   3. makePts   a wave from that front gives every other pixel the position
//                of its nearest seed (first come wins on equal distances);
//   4. makeFill  every other pixel takes the Lab colour of its nearest seed;
//   5. makeBlur  Gaussian of sigma 20 / factor at the reduced size;
//   6. makeData  with a factor above 1, bilinear upscale to full size.
//
// Every stage tests the progress object's cancel and restart flags and ends
// the call with false when either is set.

#include "datastorage/base/Rect.h"

#include <cstdint>
#include <vector>

namespace Ilvex::DataStorage {
class DataChannel;
class PixelPlane;
class ProgressData;
} // namespace Ilvex::DataStorage

namespace Ilvex::ns_RefineEdge {

// One sample of the marker map; higher values take precedence.
enum MarkType : std::uint8_t {
    eMarkNone = 0,    // not on the estimated side (or not marked yet)
    eMarkZero = 1,    // on the side, a band or plus weight above kStrongWeight
    eMarkReddish = 2, // on the side, some weight, none above kStrongWeight
    eMarkRed = 3,     // on the side, outside the band and the plus strokes
};

// Two thirds of 65535: weights above it make a pixel eMarkZero.
inline constexpr std::uint16_t kStrongWeight = 43690;

// The reduction factor between an image of this size and the Lab copy the
// estimate runs on: floor(diagonal) / 1300, at least 1, so the reduced
// diagonal stays below 2600 pixels.
int reductionFactor(const ISize& size);
// ceil(w / factor) x ceil(h / factor).
ISize reducedSize(const ISize& size, int factor);

// Estimates, for every pixel, the colour of the mask's background side
// (side false) or foreground side (side true) near it.
//
// image: 16-bit L, A, B at ceil(W / factor) x ceil(H / factor); mask (T: uint8_t, uint16_t or float), bandWeight and plusWeight
// (16-bit) and bgPlane (L, A, B, written) at the full size W x H.
// A mask sample is on the background side when below half scale (8-bit and
// 16-bit: top bit clear; float: at most 0.5, or NaN).
//
// Returns false on a size mismatch (image included; before touching
// progress), when no pixel
// lies on the side (warnings in the log), or on cancel or restart; bgPlane
// may then hold a partial result.
//
// wantedTiles (indexes in the mask's tile grid), when given, are the only
// tiles of bgPlane the caller reads: with a factor above 1 the full-size
// upscale computes just those, each with the samples the whole upscale
// gives it. Every stage before it still covers the whole image, since the
// nearest seed of a pixel may lie anywhere.
template <class T>
bool makeBackground(bool side, int factor, const DataStorage::PixelPlane& image, const DataStorage::DataChannel& mask,
                    const DataStorage::DataChannel& bandWeight, const DataStorage::DataChannel& plusWeight,
                    DataStorage::PixelPlane& bgPlane, DataStorage::ProgressData* progress,
                    const std::vector<int>* wantedTiles = nullptr);

extern template bool makeBackground<std::uint8_t>(bool, int, const DataStorage::PixelPlane&,
                                                  const DataStorage::DataChannel&, const DataStorage::DataChannel&,
                                                  const DataStorage::DataChannel&, DataStorage::PixelPlane&,
                                                  DataStorage::ProgressData*, const std::vector<int>*);
extern template bool makeBackground<std::uint16_t>(bool, int, const DataStorage::PixelPlane&,
                                                   const DataStorage::DataChannel&, const DataStorage::DataChannel&,
                                                   const DataStorage::DataChannel&, DataStorage::PixelPlane&,
                                                   DataStorage::ProgressData*, const std::vector<int>*);
extern template bool makeBackground<float>(bool, int, const DataStorage::PixelPlane&, const DataStorage::DataChannel&,
                                           const DataStorage::DataChannel&, const DataStorage::DataChannel&,
                                           DataStorage::PixelPlane&, DataStorage::ProgressData*,
                                           const std::vector<int>*);

// The first four stages alone (no progress): fill becomes a copy of image in
// which every pixel that is not a seed holds the colour of its nearest seed.
// False when no pixel lies on the side or the sizes are unusable.
template <class T>
bool makeSeedFill(bool side, int factor, const DataStorage::PixelPlane& image, const DataStorage::DataChannel& mask,
                  const DataStorage::DataChannel& bandWeight, const DataStorage::DataChannel& plusWeight,
                  DataStorage::PixelPlane& fill);

extern template bool makeSeedFill<std::uint8_t>(bool, int, const DataStorage::PixelPlane&,
                                                const DataStorage::DataChannel&, const DataStorage::DataChannel&,
                                                const DataStorage::DataChannel&, DataStorage::PixelPlane&);
extern template bool makeSeedFill<std::uint16_t>(bool, int, const DataStorage::PixelPlane&,
                                                 const DataStorage::DataChannel&, const DataStorage::DataChannel&,
                                                 const DataStorage::DataChannel&, DataStorage::PixelPlane&);
extern template bool makeSeedFill<float>(bool, int, const DataStorage::PixelPlane&, const DataStorage::DataChannel&,
                                         const DataStorage::DataChannel&, const DataStorage::DataChannel&,
                                         DataStorage::PixelPlane&);

} // namespace Ilvex::ns_RefineEdge
