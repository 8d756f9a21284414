/*
 * Turns a histogram into a bitmap by settling the size, re-binning to one bin per pixel column and
 * filling each column from its computed top row down.
 */
#include "document/adjust/panels/DrawHistogramImage.h"

#include "document/adjust/Histogram.h"

#include <algorithm>
#include <cstdint>

namespace Ilvex::Document {

QImage DrawHistogramImage(const Histogram& histogram, QSize size, const QColor& pen)
{
    const int bins = int(histogram.bins.size());
    if (bins == 0)
        return QImage();
    if (size.width() < 0 || size.height() < 0)
        size = QSize(bins, bins / 2 + 1);
    if (size.width() == 0 || size.height() == 0)
        return QImage();
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    const int width = size.width();
    const int height = size.height();

    Histogram columns;
    histogram.Resample(columns, width);
    const std::int64_t d = columns.GetDisplayMax();
    if (d <= 0)
        return image;
    const QRgb ink = pen.rgba();
    for (int x = 0; x < width; ++x) {
        // The clamp keeps h within 0..height, so y below never starts at a negative row. With d
        // 200 and height 100, a bin of 1 gives 299 / 200 = 1 pixel and a bin of 0 gives none.
        const std::int64_t b = std::clamp<std::int64_t>(columns.bins[std::size_t(x)], 0, d);
        // In 64 bits: a bin near 2^31 times the height does not fit 32.
        const int h = int((b * height + d - 1) / d);
        for (int y = height - h; y < height; ++y)
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] = ink;
    }
    return image;
}

} // namespace Ilvex::Document
