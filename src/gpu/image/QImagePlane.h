#pragma once

class QImage;

namespace Ilvex::DataStorage {
class PixelPlane;
}

namespace Ilvex::GPU {

// Copies a QImage into dst (replacing its contents), without profile:
// 32-bit images as 8-bit blue, green, red and alpha; a grey indexed image
// as Gray plus an Alpha of 255; any other format converted to 32 bits first
// (with alpha when it has one, otherwise an alpha of 255).
void QImageToPixelPlane(DataStorage::PixelPlane& dst, const QImage& image);

} // namespace Ilvex::GPU
