#pragma once

// Resampling of a pixel plane through a 3 x 3 transform (QTransform layout,
// row vectors) that maps destination coordinates to source coordinates.
// Pixel (x, y) covers [x, x + 1) x [y, y + 1); the division by W is made
// unless |m13|, |m23| and |m33 - 1| are all within the single-precision 1e-6.
//
// Every kernel pre-fills dstRect (clipped to dst): with a destination alpha
// that alpha becomes 0 and the colours are kept, without one every colour
// channel takes its fill value (fill[c] in ascending channel id, the opaque
// value 255, 65535 or 1.0 when fill is null). It then walks the destination
// tiles: tiles whose source area is uniform become fills (shared uniform
// tiles where the whole tile is written), the others are sampled. Colours
// are stored straight: with a destination alpha a pixel takes the sampled
// colour and alpha, without one the colour composited over the fill.
//
// Nearest and bilinear resample channels 1 to 12; bicubic every channel but
// Alpha. Bilinear and bicubic weight their taps by alpha, give the border an
// anti-aliased edge from the pixel footprint's coverage and, for a matrix
// without perspective that shrinks by 2 or more, box-reduce the source first.
//
// A matrix with a non-finite entry, or a zero or non-finite determinant,
// leaves the pre-fill. Progress counts destination pixels; the cancel flag
// is read after each tile that was sampled. Returns false only when
// cancelled.

#include "datastorage/base/Rect.h"

#include <QTransform>

#include <cstdint>

namespace Ilvex {
namespace DataStorage {
class PixelPlane;
class ProgressData;
} // namespace DataStorage

namespace Document {

template <class T>
bool TransformNearest(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst, const IRect& dstRect,
                      const QTransform& dstToSrc, DataStorage::ProgressData* progress, const T* fill);
template <class T>
bool TransformBilinear(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst, const IRect& dstRect,
                       const QTransform& dstToSrc, DataStorage::ProgressData* progress, const T* fill);
template <class T>
bool TransformBicubic(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst, const IRect& dstRect,
                      const QTransform& dstToSrc, DataStorage::ProgressData* progress, const T* fill);

namespace Testing {
// Whether the fast paths compute positions, indices and taps in vector
// lanes (the default) or with the scalar walk they reproduce; not for use
// while a kernel runs.
void setVectorRows(bool on);
} // namespace Testing

#define ILVEX_TRANSFORM_KERNELS_EXTERN(T)                                                                          \
    extern template bool TransformNearest<T>(const DataStorage::PixelPlane&, DataStorage::PixelPlane&,               \
                                             const IRect&, const QTransform&, DataStorage::ProgressData*, const T*); \
    extern template bool TransformBilinear<T>(const DataStorage::PixelPlane&, DataStorage::PixelPlane&,              \
                                              const IRect&, const QTransform&, DataStorage::ProgressData*,           \
                                              const T*);                                                             \
    extern template bool TransformBicubic<T>(const DataStorage::PixelPlane&, DataStorage::PixelPlane&,               \
                                             const IRect&, const QTransform&, DataStorage::ProgressData*, const T*);
ILVEX_TRANSFORM_KERNELS_EXTERN(std::uint8_t)
ILVEX_TRANSFORM_KERNELS_EXTERN(std::uint16_t)
ILVEX_TRANSFORM_KERNELS_EXTERN(float)
#undef ILVEX_TRANSFORM_KERNELS_EXTERN

} // namespace Document
} // namespace Ilvex
