#pragma once

// One channel's histogram as a bar chart in a new image: white, with one
// column per pixel from the bottom up in the pen colour. The histogram is
// re-binned to the image width and the bars scaled to its display maximum
// d: a bin b gives ceil(min(b, d) x height / d) pixels, so every non-empty
// bin shows and bins above d are cut at the full height.

#include <QColor>
#include <QImage>
#include <QSize>

namespace Ilvex::Document {

class Histogram;

// A negative side gives the size (bins, bins / 2 + 1), 256 x 129 for a
// counted histogram. A side of 0, or a histogram without bins, gives a
// null image.
QImage DrawHistogramImage(const Histogram& histogram, QSize size, const QColor& pen);

} // namespace Ilvex::Document
