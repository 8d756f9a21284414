#pragma once

// Turning SVG and raster files into pixmaps at the interface scale.

#include <QPixmap>
#include <QSize>
#include <QString>

class QSvgRenderer;

namespace Ilvex::Style {

// The renderer's image at size x scale (each side truncated), or at its
// default size x scale when the size has a side below 1; antialiased on a
// transparent background.
QPixmap renderSvg(QSvgRenderer& renderer, const QSize& size, double scale);
// The file as it is at scale 1.0; otherwise scaled to size x scale ignoring
// the aspect ratio, or to its own height x scale keeping it when the size
// has a side below 1.
QPixmap loadScaledRaster(const QString& path, const QSize& size, double scale);
// An SVG (by extension) or raster file into pixmap: at scale 1.0 for a valid
// size, else at the current scale factor. True when the pixmap is not null.
bool loadPixmap(QPixmap& pixmap, const QString& path, const QSize& size);
bool loadPixmapAnySize(QPixmap& pixmap, const QString& path);

} // namespace Ilvex::Style
