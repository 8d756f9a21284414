#include "style/base/IlvexStyle.h"

#include "style/ExtendedColor.h"
#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"
#include "style/palette/PaletteFile.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmapCache>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

// The compiled-in palettes, skins, icons and cursors of every style; the
// library is static, so nothing registers them unless asked to.
static void registerStyleResources()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Q_INIT_RESOURCE(style_resources);
}

namespace Ilvex::Style {

IlvexStyle::IlvexStyle()
{
    setObjectName(QStringLiteral("IlvexStyle"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/IlvexStyle/"));
    registerStyleResources();
}

MidStyle::MidStyle()
{
    setObjectName(QStringLiteral("MidStyle"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/MidStyle/"));
}

DarkStyle::DarkStyle()
{
    setObjectName(QStringLiteral("DarkStyle"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/DarkStyle/"));
}

IlvexStyle::~IlvexStyle()
{
    animatedBars_.clear();
    delete extendedPalette_;
    delete standardPalette_;
}

QPalette IlvexStyle::standardPalette() const
{
    // Read once per style object, whether or not the reading succeeded.
    if (!standardPalette_)
        standardPalette_ = new QPalette(loadPaletteFile(resourcePath() + QStringLiteral("Standard.palette")));
    return *standardPalette_;
}

QPixmap IlvexStyle::generatedIconPixmap(QIcon::Mode iconMode, const QPixmap& pixmap,
                                        const QStyleOption* option) const
{
    // Where the palette does not grey disabled text, icons stay ungreyed too.
    if (iconMode == QIcon::Disabled && option
        && option->palette.color(QPalette::Active, QPalette::WindowText)
               == option->palette.color(QPalette::Disabled, QPalette::WindowText))
        iconMode = QIcon::Active;
    return BaseStyle::generatedIconPixmap(iconMode, pixmap, option);
}

int IlvexStyle::scaledTrunc(double value) const
{
    return truncToInt(value * scale_);
}

int IlvexStyle::scaledRound(double value) const
{
    return roundToInt(value * scale_);
}

QColor IlvexStyle::ownExtendedColor(int role, const QColor& fallback) const
{
    return extendedColorFrom(extendedPalette(), role, fallback);
}

bool IlvexStyle::isModernFamily() const
{
    return false;
}

const ExtendedPalette& IlvexStyle::extendedPalette() const
{
    // Read once per style object, whether or not the reading succeeded.
    if (!extendedPalette_)
        extendedPalette_ =
            new ExtendedPalette(loadExtendedPaletteFile(resourcePath() + QStringLiteral("Extended.palette")));
    return *extendedPalette_;
}

QString IlvexStyle::resourcePath() const
{
    return property("ResourcePath").toString();
}

bool IlvexStyle::skinPixmap(const char* name, QPixmap& pixmap) const
{
    // Found anywhere, the skin is cached under this style's own folder, so
    // the next paint of the same style finds it at once.
    const QString relative = QString::fromUtf8(name);
    const QString key = resourcePath() + relative;
    if (QPixmapCache::find(key, &pixmap))
        return true;
    const auto loadInto = [&](const QString& path) {
        if (!loadPixmapAnySize(pixmap, path))
            return false;
        QPixmapCache::insert(key, pixmap);
        return true;
    };
    if (loadInto(key))
        return true;
    // The lighter members of the dark family borrow the dark skins.
    const QString current = QApplication::style() ? QApplication::style()->objectName() : QString();
    if (current == QLatin1String("ModernGray") || current == QLatin1String("MidStyle")
        || current == QLatin1String("ModernDarkShadow")) {
        if (loadInto(QStringLiteral(":/Styles/DarkStyle/") + relative))
            return true;
    }
    return loadInto(QStringLiteral(":/Styles/IlvexStyle/") + relative);
}

QPixmap IlvexStyle::emptyPatternPixmap(int cellSize) const
{
    const QString key = resourcePath() + QStringLiteral("emptyPattern_") + QString::number(cellSize);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // Cells from 1 to half the largest pixmap side; the default cell is
    // R(3 s), tested on the double so that no scale converts out of range.
    int n = std::min(cellSize, kMaxPixmapSide / 2);
    if (n < 1) {
        double v = 3.0 * scale_;
        if (!(v >= 1.0))
            v = 1.0;
        n = static_cast<int>(std::lround(std::min(v, kMaxPixmapSide / 2.0)));
    }
    QImage image(2 * n, 2 * n, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = (((y / n) & 1) != ((x / n) & 1)) ? 0xffccccccu : 0xffffffffu;
    }
    pixmap = QPixmap::fromImage(image);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

double scaleFactor()
{
    const auto* style = qobject_cast<const IlvexStyle*>(QApplication::style());
    return style ? style->scaleFactor() : 1.0;
}

} // namespace Ilvex::Style
