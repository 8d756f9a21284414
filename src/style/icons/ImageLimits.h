#pragma once

// Images are refused before decoding when they would be larger than
// maxImageSide pixels on a side: a damaged or hostile file cannot make the
// style allocate a huge pixmap. A refusal logs one message naming the file.

#include <QSize>
#include <QString>

class QSvgRenderer;

namespace Ilvex::Style {

constexpr int maxImageSide = 4096;

// size x scale, each side truncated; an empty size for a scale that is not
// finite and above 0, or when a side would exceed maxImageSide.
QSize scaledImageSize(const QSize& size, double scale);
// Whether the raster file declares a side over maxImageSide (logged).
bool rasterTooLarge(const QString& path);
// Loads the SVG into renderer; false when it does not load, or when its
// default size, or the target (size, or the default size when size has a
// side below 1, times scale), exceeds maxImageSide (logged).
bool loadSvgWithinLimits(QSvgRenderer& renderer, const QString& path, const QSize& size, double scale);

} // namespace Ilvex::Style
