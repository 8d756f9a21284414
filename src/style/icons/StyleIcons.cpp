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

// Adds the four images of one checked state of an SVG set ("normal" for
// off, "checked" for on): hovered falls back to the plain image, clicked to
// hovered, disabled to the plain image faded. Returns the clicked image,
// null when the set has no plain image for that state.
QPixmap addSvgStates(QIcon& icon, const QString& prefix, const QString& state, QIcon::State on, const QSize& size,
                     double scale, bool warn)
{
    const QString base = prefix + QLatin1Char('-') + state;
    const QPixmap plain = svgState(base + QLatin1String(".svg"), size, scale, warn);
    if (plain.isNull())
        return plain;
    icon.addPixmap(plain, QIcon::Normal, on);
    QPixmap hovered = svgState(base + QLatin1String("-hovered.svg"), size, scale, false);
    if (hovered.isNull())
        hovered = plain;
    icon.addPixmap(hovered, QIcon::Active, on);
    QPixmap clicked = svgState(base + QLatin1String("-clicked.svg"), size, scale, false);
    if (clicked.isNull())
        clicked = hovered;
    icon.addPixmap(clicked, QIcon::Selected, on);
    QPixmap disabled = svgState(base + QLatin1String("-disabled.svg"), size, scale, false);
    if (disabled.isNull())
        disabled = fadedPixmap(plain, 0.25);
    icon.addPixmap(disabled, QIcon::Disabled, on);
    return clicked;
}

QIcon iconFromSvgSet(const QString& prefix, const QSize& size, double scale, bool warn)
{
    QIcon icon;
    const QPixmap clicked = addSvgStates(icon, prefix, QStringLiteral("normal"), QIcon::Off, size, scale, warn);
    if (clicked.isNull())
        return icon;
    // Without checked images the checked look is the pressed one.
    if (addSvgStates(icon, prefix, QStringLiteral("checked"), QIcon::On, size, scale, warn).isNull())
        icon.addPixmap(clicked, QIcon::Active, QIcon::On);
    return icon;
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
    QIcon icon;
    const QPixmap plain = rasterState(prefix + QLatin1String(".png"), size, scale);
    if (!plain.isNull()) {
        QPixmap hover = rasterState(prefix + QLatin1String("-hover.png"), size, scale);
        if (hover.isNull())
            hover = plain;
        QPixmap clicked = rasterState(prefix + QLatin1String("-clicked.png"), size, scale);
        if (clicked.isNull())
            clicked = hover;
        const QPixmap disabled = rasterState(prefix + QLatin1String("-disabled.png"), size, scale);
        icon.addPixmap(plain, QIcon::Normal, QIcon::Off);
        icon.addPixmap(hover, QIcon::Active, QIcon::Off);
        icon.addPixmap(clicked, QIcon::Active, QIcon::On);
        if (!disabled.isNull())
            icon.addPixmap(disabled, QIcon::Disabled, QIcon::Off);
        return icon;
    }
    const QPixmap normal = rasterState(prefix + QLatin1String("-normal.png"), size, scale);
    if (normal.isNull()) {
        if (warn)
            qCWarning(lcStyleLoaders, "Style::iconByPrefixAbs('%s') is failed\n", qUtf8Printable(prefix + QLatin1String("-normal.*")));
        return icon;
    }
    QPixmap hovered = rasterState(prefix + QLatin1String("-normal-hovered.png"), size, scale);
    if (hovered.isNull())
        hovered = normal;
    QPixmap clicked = rasterState(prefix + QLatin1String("-normal-clicked.png"), size, scale);
    if (clicked.isNull())
        clicked = hovered;
    const QPixmap disabled = rasterState(prefix + QLatin1String("-normal-disabled.png"), size, scale);
    icon.addPixmap(normal, QIcon::Normal, QIcon::Off);
    icon.addPixmap(hovered, QIcon::Active, QIcon::Off);
    icon.addPixmap(clicked, QIcon::Selected, QIcon::Off);
    if (!disabled.isNull())
        icon.addPixmap(disabled, QIcon::Disabled, QIcon::Off);

    const QPixmap checked = rasterState(prefix + QLatin1String("-checked.png"), size, scale);
    if (checked.isNull()) {
        icon.addPixmap(clicked, QIcon::Active, QIcon::On);
        return icon;
    }
    QPixmap checkedHovered = rasterState(prefix + QLatin1String("-checked-hovered.png"), size, scale);
    if (checkedHovered.isNull())
        checkedHovered = checked;
    QPixmap checkedClicked = rasterState(prefix + QLatin1String("-checked-clicked.png"), size, scale);
    if (checkedClicked.isNull())
        checkedClicked = checkedHovered;
    const QPixmap checkedDisabled = rasterState(prefix + QLatin1String("-checked-disabled.png"), size, scale);
    icon.addPixmap(checked, QIcon::Normal, QIcon::On);
    icon.addPixmap(checkedHovered, QIcon::Active, QIcon::On);
    icon.addPixmap(checkedClicked, QIcon::Selected, QIcon::On);
    if (!checkedDisabled.isNull())
        icon.addPixmap(checkedDisabled, QIcon::Disabled, QIcon::On);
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
