#include "style/icons/StyleIcons.h"

#include "style/base/IlvexStyle.h"
#include "style/base/StyleUtils.h"
#include "style/icons/StyleIconEngine.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QStyle>
#include <QSvgRenderer>

#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcStyleLoaders)

namespace Ilvex::Style {

namespace {

bool sideFits(double side)
{
    return std::isfinite(side) && side <= kMaxPixmapSide;
}

// Loads the SVG into renderer; false when it does not load, or when its
// default size or its target (size, or the default size when size has a side
// below 1, times scale) has a side over kMaxPixmapSide: such a file is
// refused before anything is rendered, with one message naming it.
bool loadSvgWithinLimits(QSvgRenderer& renderer, const QString& path, const QSize& size, double scale)
{
    if (!renderer.load(path))
        return false;
    const QSize natural = renderer.defaultSize();
    const QSize base = (size.width() < 1 || size.height() < 1) ? natural : size;
    if (natural.width() <= kMaxPixmapSide && natural.height() <= kMaxPixmapSide && sideFits(base.width() * scale)
        && sideFits(base.height() * scale))
        return true;
    qCWarning(lcStyleLoaders, "%s is drawn at %d x %d x %g; pictures over %d a side are not rendered",
              qUtf8Printable(path), base.width(), base.height(), scale, kMaxPixmapSide);
    return false;
}

QString currentStyleName()
{
    const QStyle* style = QApplication::style();
    return style ? style->objectName() : QString();
}

// The rendering of one SVG state file; null when the file is missing, does
// not load or is too large. Only the normal and checked files report a file
// that does not load.
QPixmap svgState(const QString& path, const QSize& size, double scale, bool warn)
{
    if (!QFile::exists(path))
        return QPixmap();
    QSvgRenderer renderer;
    if (!loadSvgWithinLimits(renderer, path, size, scale)) {
        // A file refused for its size has been reported already.
        if (warn && !renderer.isValid())
            qCWarning(lcStyleLoaders, "Style::iconByPrefixAbsSvg('%s') is failed\n", qUtf8Printable(path));
        return QPixmap();
    }
    return renderSvg(renderer, size, scale);
}

// Adds the images of one checked state of an icon set (base "<prefix>-normal"
// for off, "<prefix>-checked" for on): hovered falls back to the plain image,
// clicked to hovered; disabled is the set's own disabled file, or with
// `fade` the plain image faded. `load` reads one file (path, whether a
// failure is reported). Returns the clicked image, null when the set has no
// plain image for that state.
template <class Load>
QPixmap addStates(QIcon& icon, const QString& base, QLatin1String ext, QIcon::State on, bool fade, bool warn,
                  const Load& load)
{
    const QPixmap plain = load(base + ext, warn);
    if (plain.isNull())
        return plain;
    icon.addPixmap(plain, QIcon::Normal, on);
    QPixmap hovered = load(base + QLatin1String("-hovered") + ext, false);
    if (hovered.isNull())
        hovered = plain;
    icon.addPixmap(hovered, QIcon::Active, on);
    QPixmap clicked = load(base + QLatin1String("-clicked") + ext, false);
    if (clicked.isNull())
        clicked = hovered;
    icon.addPixmap(clicked, QIcon::Selected, on);
    QPixmap disabled = load(base + QLatin1String("-disabled") + ext, false);
    if (disabled.isNull() && fade)
        disabled = fadedPixmap(plain, 0.25);
    if (!disabled.isNull())
        icon.addPixmap(disabled, QIcon::Disabled, on);
    return clicked;
}

// The off and on images of a set; without checked images the checked look
// is the pressed one. Empty without a plain off image.
template <class Load>
QIcon iconFromStateSet(const QString& prefix, QLatin1String ext, bool fade, bool warn, const Load& load)
{
    QIcon icon;
    const QPixmap clicked = addStates(icon, prefix + QLatin1String("-normal"), ext, QIcon::Off, fade, warn, load);
    if (clicked.isNull())
        return icon;
    if (addStates(icon, prefix + QLatin1String("-checked"), ext, QIcon::On, fade, warn, load).isNull())
        icon.addPixmap(clicked, QIcon::Active, QIcon::On);
    return icon;
}

QIcon iconFromSvgSet(const QString& prefix, const QSize& size, double scale, bool warn)
{
    return iconFromStateSet(prefix, QLatin1String(".svg"), true, warn, [&](const QString& path, bool report) {
        return svgState(path, size, scale, report);
    });
}

QPixmap rasterState(const QString& path, const QSize& size, double scale)
{
    if (!QFile::exists(path))
        return QPixmap();
    return loadScaledRaster(path, size, scale);
}

// Raster icons get no faded disabled image: only a disabled file of their own.
QIcon iconFromRasterSets(const QString& prefix, const QSize& size, double scale, bool warn)
{
    const auto load = [&](const QString& path, bool) { return rasterState(path, size, scale); };
    const QPixmap plain = load(prefix + QLatin1String(".png"), false);
    if (!plain.isNull()) {
        QIcon icon;
        QPixmap hover = load(prefix + QLatin1String("-hover.png"), false);
        if (hover.isNull())
            hover = plain;
        QPixmap clicked = load(prefix + QLatin1String("-clicked.png"), false);
        if (clicked.isNull())
            clicked = hover;
        const QPixmap disabled = load(prefix + QLatin1String("-disabled.png"), false);
        icon.addPixmap(plain, QIcon::Normal, QIcon::Off);
        icon.addPixmap(hover, QIcon::Active, QIcon::Off);
        icon.addPixmap(clicked, QIcon::Active, QIcon::On);
        if (!disabled.isNull())
            icon.addPixmap(disabled, QIcon::Disabled, QIcon::Off);
        return icon;
    }
    const QIcon icon = iconFromStateSet(prefix, QLatin1String(".png"), false, false, load);
    if (icon.isNull() && warn)
        qCWarning(lcStyleLoaders, "Style::iconByPrefixAbs('%s') is failed\n",
                  qUtf8Printable(prefix + QLatin1String("-normal.*")));
    return icon;
}

} // namespace

QIcon iconByPrefixAbs(const QString& prefix, const QSize& size, bool warn)
{
    if (prefix.isEmpty())
        return QIcon();
    const double scale = scaleFactor();
    if (QFile::exists(prefix + QLatin1String("-normal.svg")))
        return iconFromSvgSet(prefix, size, scale, warn);
    return iconFromRasterSets(prefix, size, scale, warn);
}

QIcon loadIconForEngine(const QString& name, const QSize& size)
{
    QIcon icon = iconByPrefixAbs(currentResourcePath() + name, size, false);
    if (!icon.isNull())
        return icon;

    auto tryFolder = [&](const char* folder) {
        if (icon.isNull())
            icon = iconByPrefixAbs(QLatin1String(folder) + name, size, false);
    };
    QString current = currentStyleName();
    // The shadow styles look in the flat style they refine first.
    if (current == QLatin1String("ModernDarkShadow") || current == QLatin1String("ModernMidShadow")) {
        tryFolder(":/Styles/ModernGray/");
        current = QStringLiteral("ModernGray");
    } else if (current == QLatin1String("ModernLightShadow")) {
        tryFolder(":/Styles/ModernStyle/");
        current = QStringLiteral("ModernStyle");
    }
    if (current == QLatin1String("ModernGray")) {
        tryFolder(":/Styles/DarkStyle/");
        tryFolder(":/Styles/MidStyle/");
    }
    if (current == QLatin1String("ModernStyle"))
        tryFolder(":/Styles/IlvexStyle/");
    if (current == QLatin1String("MidStyle"))
        tryFolder(":/Styles/DarkStyle/");
    if (current != QLatin1String("IlvexStyle"))
        tryFolder(":/Styles/IlvexStyle/");
    if (icon.isNull())
        qCWarning(lcStyleLoaders, "Style::loadIconForEngine('%s') is failed\n", qUtf8Printable(name));
    return icon;
}

QIcon iconByName(const QString& name, const QSize& size)
{
    if (isAbsoluteImageName(name))
        return iconByPrefixAbs(name, size, true);
    auto* engine = new StyleIconEngine(name, size);
    if (engine->icon().isNull()) {
        delete engine;
        return QIcon();
    }
    return QIcon(engine);
}

bool isAbsoluteImageName(const QString& name)
{
    if (name.isEmpty())
        return true;
    const QChar first = name.at(0);
    if (first == QLatin1Char('$') || first == QLatin1Char('/') || first == QLatin1Char(':')
        || first == QLatin1Char('\\'))
        return true;
    return name.size() > 1 && name.at(1) == QLatin1Char(':');
}

QString currentResourcePath()
{
    const QStyle* style = QApplication::style();
    return style ? style->property("ResourcePath").toString() : QString();
}

QString resolveResourcePath(const QString& name)
{
    return isAbsoluteImageName(name) ? name : currentResourcePath() + name;
}

QPixmap fadedPixmap(const QPixmap& pixmap, double opacity)
{
    QImage image(pixmap.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setOpacity(opacity);
        painter.drawPixmap(0, 0, pixmap);
    }
    return QPixmap::fromImage(image);
}

QCursor cursorByName(const QString& name, int hotX, int hotY, const QSize& size)
{
    const QSize wanted = (size.width() < 0 || size.height() < 0) ? QSize() : size;
    QPixmap pixmap;
    if (!loadPixmap(pixmap, QLatin1String(":/cursors/") + name, wanted))
        return QCursor(Qt::ArrowCursor);
    return QCursor(pixmap, hotX, hotY);
}

QPixmap appIconPixmap(int width, bool scaled)
{
    if (scaled) {
        const double w = std::round(width * scaleFactor());
        width = (std::isfinite(w) && std::fabs(w) <= kMaxPixmapSide) ? static_cast<int>(w) : kMaxPixmapSide;
    }
    const QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        return QPixmap();
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    for (const QSize& size : sizes) {
        if (size.width() == width)
            return icon.pixmap(size);
        if (size.width() > width)
            return icon.pixmap(size).scaledToWidth(width, Qt::SmoothTransformation);
    }
    if (sizes.isEmpty())
        return QPixmap();
    return icon.pixmap(sizes.first()).scaledToWidth(width, Qt::SmoothTransformation);
}

StyleIconEngine::StyleIconEngine(const QString& name, const QSize& size)
    : resourcePath_(currentResourcePath()), name_(name), scale_(scaleFactor()), size_(size)
{
    icon_ = loadIconForEngine(name_, size_);
}

StyleIconEngine::~StyleIconEngine() = default;

void StyleIconEngine::reloadIfNeeded()
{
    const QString path = currentResourcePath();
    const double scale = scaleFactor();
    if (path == resourcePath_ && scale == scale_)
        return;
    resourcePath_ = path;
    scale_ = scale;
    icon_ = loadIconForEngine(name_, size_);
}

void StyleIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    reloadIfNeeded();
    icon_.paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize StyleIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    reloadIfNeeded();
    return icon_.actualSize(size, mode, state);
}

QPixmap StyleIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    reloadIfNeeded();
    return icon_.pixmap(size, mode, state);
}

QIconEngine* StyleIconEngine::clone() const
{
    return new StyleIconEngine(*this);
}

} // namespace Ilvex::Style
