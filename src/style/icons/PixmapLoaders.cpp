/*
 * Loads an image file into a QPixmap: loadPixmap picks the scale, sends ".svg" names through a
 * limit check to renderSvg and other names to loadScaledRaster, and a null pixmap stands for
 * failure all the way up.
 */
#include "style/icons/PixmapLoaders.h"

#include "style/base/IlvexStyle.h"
#include "style/icons/ImageLimits.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace Ilvex::Style {

QPixmap renderSvg(QSvgRenderer& renderer, const QSize& size, double scale)
{
    const QSize base = (size.width() < 1 || size.height() < 1) ? renderer.defaultSize() : size;
    const QSize target = scaledImageSize(base, scale);
    if (target.isEmpty())
        return QPixmap();
    QImage image(target, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is converted.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        renderer.render(&painter);
    }
    return QPixmap::fromImage(image);
}

QPixmap loadScaledRaster(const QString& path, const QSize& size, double scale)
{
    if (rasterTooLarge(path))
        return QPixmap();
    QPixmap pixmap(path);
    // At 1.0 the size is not applied: a 64 x 64 file asked for at 20 x 20 comes back 64 x 64.
    if (scale == 1.0 || pixmap.isNull())
        return pixmap;
    if (size.width() < 1 || size.height() < 1) {
        // The 1 is a placeholder width; a file 30 pixels high at scale 1.5 gives height 45, and
        // the width follows the aspect ratio.
        const QSize target = scaledImageSize(QSize(1, pixmap.height()), scale);
        return pixmap.scaledToHeight(target.height(), Qt::SmoothTransformation);
    }
    const QSize target = scaledImageSize(size, scale);
    if (target.isEmpty())
        return QPixmap();
    return pixmap.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool loadPixmap(QPixmap& pixmap, const QString& path, const QSize& size)
{
    const double scale = (size.width() > 0 && size.height() > 0) ? 1.0 : scaleFactor();
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer;
        if (!loadSvgWithinLimits(renderer, path, size, scale))
            return false;
        pixmap = renderSvg(renderer, size, scale);
    } else {
        pixmap = loadScaledRaster(path, size, scale);
    }
    return !pixmap.isNull();
}

bool loadPixmapAnySize(QPixmap& pixmap, const QString& path)
{
    return loadPixmap(pixmap, path, QSize());
}

} // namespace Ilvex::Style
