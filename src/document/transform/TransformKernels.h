#pragma once

// Resampling of a pixel plane through a 3 x 3 transform: every destination
// pixel of a rectangle takes its samples from the source plane. The three
// kernels are chosen by the callers' quality flags; for now they share one
// plain nearest-sample body.
//
// Destination pixel (x, y) is sampled at its centre: (x + 0.5, y + 0.5)
// mapped through dstToSrc (QTransform layout, row vectors; divided by W only
// when the matrix is projective), floored to the source sample. A centre
// that maps outside the source plane, to a non-finite point or behind the
// projective horizon takes the fill value (0 when fill is null) in every
// channel, so the result is transparent there.
//
// Only channels of the sample type T are written: each channel of dst takes
// the source channel of the same id (the fill value when the source has
// none). Nothing outside dstRect (clipped to dst) is written.
//
// Progress: one stage counted in destination tiles; the cancel flag is
// tested after every tile. Returns false only when cancelled (dst then holds
// a part of the result).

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
