#pragma once

// The thumbnail a camera embedded in its RAW file, as LibRaw unpacks it, and
// the orientation of LibRaw's flip codes.

#include <QImage>

#include <cstdint>

class LibRaw;

namespace Ilvex::Document::FileFormat {

// The TIFF/EXIF orientation (1 to 8) of LibRaw's flip code: bit 0 mirrors
// left to right, bit 1 top to bottom, bit 2 transposes first, so flips 1 to
// 7 give orientations 2, 4, 3, 5, 8, 6 and 7. Flip 0 and codes above 7
// give 1.
int OrientationOfFlip(std::uint16_t flip);

// The image turned from stored into display order by the flip code.
QImage ApplyFlip(const QImage& image, std::uint16_t flip);

// unpack_thumb and dcraw_make_mem_thumb on an opened LibRaw object, then the
// thumbnail decoded (JPEG, or 8-bit grey or RGB bitmap), fitted into
// maxSide x maxSide (kept as stored for 0 or less) and turned by flip. A null image, after one critical
// message in "lib.ff", when there is none or it cannot be read.
QImage ReadEmbeddedThumbnail(LibRaw& raw, int maxSide, std::uint16_t flip);

} // namespace Ilvex::Document::FileFormat
