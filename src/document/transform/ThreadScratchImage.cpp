#include "document/transform/ThreadScratchImage.h"

#include <QImage>
#include <QSize>
#include <QThreadStorage>

#include <algorithm>

namespace Ilvex::Document {

namespace {

constexpr int kMinSide = 256;
constexpr int kMaxSide = 2048;

// The thread storage deletes each thread's image when the thread ends.
QThreadStorage<QImage*>& ScratchSlot()
{
    static QThreadStorage<QImage*> slot;
    return slot;
}

} // namespace

QImage& threadScratchImage(const QSize& wanted)
{
    QThreadStorage<QImage*>& slot = ScratchSlot();
    if (!slot.hasLocalData())
        slot.setLocalData(new QImage);
    QImage& image = *slot.localData();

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
