/*
 * Checks image sides against one limit before pixels are decoded or drawn. rasterTooLarge reads
 * the declared size, while loadSvgWithinLimits has to load the file first, since the default size
 * comes from the renderer. scaledImageSize reports a refusal only through its empty result,
 * without logging.
 */
#include "style/icons/ImageLimits.h"

#include <QImageReader>
#include <QSvgRenderer>
#include <QtGlobal>

#include <cmath>

namespace Ilvex::Style {

namespace {

bool sideFits(double side)
{
    // Compared before truncation, so 4096.5 is refused. Negative sides pass, which is why
    // scaledImageSize tests for them itself.
    return std::isfinite(side) && side <= maxImageSide;
}

void logRefused(const QString& path)
{
    qWarning("Style: '%s' is larger than %d pixels on a side; not loaded", qUtf8Printable(path), maxImageSide);
}

} // namespace

QSize scaledImageSize(const QSize& size, double scale)
{
    if (!std::isfinite(scale) || scale <= 0.0)
        return QSize();
    const double w = size.width() * scale;
    const double h = size.height() * scale;
    if (!sideFits(w) || !sideFits(h) || w < 0.0 || h < 0.0)
        return QSize();
    return QSize(static_cast<int>(w), static_cast<int>(h));
}

bool rasterTooLarge(const QString& path)
{
    QImageReader reader(path);
    const QSize declared = reader.size();
    if (declared.width() <= maxImageSide && declared.height() <= maxImageSide)
        return false;
    logRefused(path);
    return true;
}

bool loadSvgWithinLimits(QSvgRenderer& renderer, const QString& path, const QSize& size, double scale)
{
    if (!renderer.load(path))
        return false;
    const QSize natural = renderer.defaultSize();
    const QSize base = (size.width() < 1 || size.height() < 1) ? natural : size;
    // An unusable scale skips the target test, leaving the natural size to decide.
    const bool fits = natural.width() <= maxImageSide && natural.height() <= maxImageSide
        && (!std::isfinite(scale) || scale <= 0.0
            || (sideFits(base.width() * scale) && sideFits(base.height() * scale)));
    if (fits)
        return true;
    // The renderer still holds the loaded picture after a refusal, so callers must go by the
    // result.
    logRefused(path);
    return false;
}

} // namespace Ilvex::Style
