#pragma once

// Reusable images per thread, for painting vector paths tile by tile
// without locks and without an allocation per piece: one 8-bit grayscale
// image for masks, and two 32-bit images (straight and premultiplied alpha)
// for the layers that paint their pixels with QPainter.

#include "datastorage/base/Rect.h"

#include <QImage>

class QSize;

namespace Ilvex::Document {

// Grows image to cover needed: each side becomes the larger of the current
// and the needed side (the needed side for a null image), then at least 256
// and at most 2048. The image is reallocated in format (contents undefined)
// only when that changes its size, so it never shrinks; otherwise it comes
// back untouched, contents kept.
QImage& GrowScratchImage(QImage& image, const QSize& needed, QImage::Format format);

// The calling thread's scratch image, grown to cover wanted as above, in
// Format_Grayscale8. The reference stays valid for the life of the thread;
// the contents belong to the caller until its next call. Never hand the
// image to another thread. Callers split areas larger than the returned
// size.
QImage& threadScratchImage(const QSize& wanted);

// The same image for a request in storage sizes.
QImage& GetThreadScratchImage(const ISize& request);

// The calling thread's 32-bit scratch image, Format_ARGB32 or (premultiplied)
// Format_ARGB32_Premultiplied, grown as GrowScratchImage does. The two
// formats are two separate images; a render must not start another render of
// the same format while it holds the reference.
QImage& GetRenderScratchImage(const QSize& needed, bool premultiplied);

// Zeroes rows rows of width 32-bit pixels, the first one firstRow rows and
// byteOffset bytes into bits, rows bytesPerLine apart; contiguous rows are
// cleared as one block.
void ClearPixels32(uchar* bits, int byteOffset, int firstRow, int width, int rows, int bytesPerLine);

} // namespace Ilvex::Document
