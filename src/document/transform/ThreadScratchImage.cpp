#include "document/transform/ThreadScratchImage.h"

#include <QImage>
#include <QSize>

#include <algorithm>

namespace Ilvex::Document {

namespace {

constexpr int kMinSide = 256;
constexpr int kMaxSide = 2048;

} // namespace

QImage& threadScratchImage(const QSize& wanted)
{
    // Each thread's own image, freed when the thread ends (the main
    // thread's at exit, so no leak checker sees it as lost).
    thread_local QImage image;

    int w = wanted.width(), h = wanted.height();
    if (!image.isNull()) {
        w = std::max(w, image.width());
        h = std::max(h, image.height());
    }
    w = std::clamp(w, kMinSide, kMaxSide);
    h = std::clamp(h, kMinSide, kMaxSide);
    if (image.isNull() || image.width() != w || image.height() != h)
        image = QImage(w, h, QImage::Format_Grayscale8);
    return image;
}

QImage& GetThreadScratchImage(const ISize& request)
{
    return threadScratchImage(QSize(request.width, request.height));
}

} // namespace Ilvex::Document
