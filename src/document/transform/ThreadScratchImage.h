#pragma once

// One reusable 8-bit grayscale image per thread, for painting vector paths
// piece by piece without locks and without an allocation per piece.

#include "datastorage/base/Rect.h"

class QImage;
class QSize;

namespace Ilvex::Document {

// The calling thread's scratch image, grown to cover wanted: each side
// becomes the larger of the current and the wanted side (the wanted side for
// a new image), then at least 256 and at most 2048. The image is reallocated
// (contents undefined) only when that changes its size, and never shrinks.
// The reference stays valid for the life of the thread; the contents belong
// to the caller until its next call. Never hand the image to another thread.
// Callers split areas larger than the returned size.
QImage& threadScratchImage(const QSize& wanted);

// The same image for a request in storage sizes.
QImage& GetThreadScratchImage(const ISize& request);

} // namespace Ilvex::Document
