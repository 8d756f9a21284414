/*
 * Keeps a few QImages alive per thread so that repeated paints reuse their buffers. The getters
 * only choose an image and its format; GrowScratchImage decides whether to reallocate. Old pixels
 * remain after reuse, so callers needing a blank area must clear it, for instance with
 * ClearPixels32.
 */
#include "document/transform/ThreadScratchImage.h"

#include <QSize>

#include <algorithm>
#include <cstring>

namespace Ilvex::Document {

namespace {

constexpr int kMinSide = 256;
constexpr int kMaxSide = 2048;

} // namespace

QImage& GrowScratchImage(QImage& image, const QSize& needed, QImage::Format format)
{
    int w = needed.width(), h = needed.height();
    if (!image.isNull()) {
        w = std::max(w, image.width());
        h = std::max(h, image.height());
    }
    // A 300x256 image asked for 100x700 becomes 300x700; a side of 5000 yields only 2048.
    w = std::clamp(w, kMinSide, kMaxSide);
    h = std::clamp(h, kMinSide, kMaxSide);
    // The format is not compared, so each image must keep to one format, as the getters do.
    if (image.isNull() || image.width() != w || image.height() != h)
        image = QImage(w, h, format);
    return image;
}

QImage& threadScratchImage(const QSize& wanted)
{
    // Each thread's own image, freed when the thread ends (the main
    // thread's at exit, so no leak checker sees it as lost).
    thread_local QImage image;
    return GrowScratchImage(image, wanted, QImage::Format_Grayscale8);
}

QImage& GetThreadScratchImage(const ISize& request)
{
    return threadScratchImage(QSize(request.width, request.height));
}

QImage& GetRenderScratchImage(const QSize& needed, bool premultiplied)
{
    thread_local QImage straight;
    thread_local QImage premul;
    if (premultiplied)
        return GrowScratchImage(premul, needed, QImage::Format_ARGB32_Premultiplied);
    return GrowScratchImage(straight, needed, QImage::Format_ARGB32);
}

void ClearPixels32(uchar* bits, int byteOffset, int firstRow, int width, int rows, int bytesPerLine)
{
    if (width <= 0 || rows <= 0)
        return;
    // Widened before multiplying, so a large row offset cannot overflow int.
    uchar* p = bits + byteOffset + std::ptrdiff_t(firstRow) * bytesPerLine;
    const std::size_t rowBytes = std::size_t(width) * 4;
    // With width 100 and a stride of 1024, the loop clears 400 bytes per row and leaves the other
    // 624 untouched.
    if (std::ptrdiff_t(rowBytes) == bytesPerLine) {
        std::memset(p, 0, rowBytes * std::size_t(rows));
        return;
    }
    for (int y = 0; y < rows; ++y, p += bytesPerLine)
        std::memset(p, 0, rowBytes);
}

} // namespace Ilvex::Document
