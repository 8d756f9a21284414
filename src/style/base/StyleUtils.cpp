/*
 * Gives drawing code scopes that change a painter or a style option and undo the change in their
 * destructors, together with colour, arrow and pixmap helpers. Pixmap loading enters through
 * loadPixmap, which picks the SVG or raster branch by suffix and settles the scale; both branches
 * turn a scaled side into pixels through scaledSide. A failed load shows as a null pixmap or
 * false. The scopes keep plain pointers, so the painter or option has to outlive them.
 */
#include "style/base/StyleUtils.h"

#include "style/base/IlvexStyle.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLine>
#include <QLoggingCategory>
#include <QPainter>
#include <QStyleOption>
#include <QSvgRenderer>
#include <QWidget>

#include <algorithm>
#include <cmath>

// Messages of the style layer's loaders.
Q_LOGGING_CATEGORY(lcStyleLoaders, "lib.style")

namespace Ilvex::Style {

PainterStateGuard::PainterStateGuard(QPainter* painter, bool fullSave)
    : painter_(painter)
    , fullSave_(fullSave)
{
    // save() pushes onto the painter's own stack, so a full scope must nest properly with other
    // save() and restore() calls. The light path leaves that stack alone, but does not bring back
    // a changed transform, font or opacity.
    if (fullSave_) {
        painter_->save();
        return;
    }
    pen_ = painter_->pen();
    brush_ = painter_->brush();
    clipping_ = painter_->hasClipping();
    if (clipping_)
        clip_ = painter_->clipRegion();
}

PainterStateGuard::~PainterStateGuard()
{
    if (fullSave_) {
        painter_->restore();
        return;
    }
    painter_->setPen(pen_);
    painter_->setBrush(brush_);
    // ReplaceClip discards whatever clip was set inside the scope and turns clipping on again if
    // it was switched off there.
    if (clipping_)
        painter_->setClipRegion(clip_, Qt::ReplaceClip);
    else
        painter_->setClipping(false);
}

AntialiasingScope::AntialiasingScope(QPainter* painter, bool on)
    : painter_(painter)
    , was_(painter->testRenderHint(QPainter::Antialiasing))
{
    // was_ was read in the initialiser list, before this call overwrites the hint.
    painter_->setRenderHint(QPainter::Antialiasing, on);
}

AntialiasingScope::~AntialiasingScope()
{
    painter_->setRenderHint(QPainter::Antialiasing, was_);
}

QColor mixColors(const QColor& a, const QColor& b, int percent)
{
    // With percent 30, x 200 and y 100 this gives (6000 + 7000) / 100 = 130. With percent 150, x
    // 255 and y 0 it gives 382, clamped to 255.
    const auto mix = [percent](int x, int y) {
        // Percentages outside 0..100 extrapolate; keep the result a colour.
        return std::clamp((percent * x + (100 - percent) * y) / 100, 0, 255);
    };
    QColor result = a;
    result.setRgb(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()), a.alpha());
    return result;
}

void drawArrowLines(QPainter* painter, const QPoint& centre, int count, int offset, int direction)
{
    // After this test the default branch below can only mean direction 3.
    if (count < 1 || direction < 0 || direction > 3)
        return;
    const int x = centre.x();
    const int y = centre.y();
    // For centre (10, 10), count 3, offset 2 and direction 3, the lines are x 10..10 at y 12, x
    // 9..11 at y 11 and x 8..12 at y 10.
    for (int k = 0; k < count; ++k) {
        QLine line;
        switch (direction) {
        case 0: // left
            line = QLine(x - offset + k, y - k, x - offset + k, y + k);
            break;
        case 1: // up
            line = QLine(x - k, y - offset + k, x + k, y - offset + k);
            break;
        case 2: // right
            line = QLine(x + offset - k, y - k, x + offset - k, y + k);
            break;
        default: // down
            line = QLine(x - k, y + offset - k, x + k, y + offset - k);
            break;
        }
        painter->drawLines(&line, 1);
    }
}

QWindow* windowHandleOf(const QWidget* widget)
{
    // The handle is also null while the top-level widget has no native window yet.
    return widget ? widget->window()->windowHandle() : nullptr;
}

namespace {

// A side of width or height x scale, when it is a usable pixmap side. The
// test runs on the double, so no out-of-range value is ever converted.
bool scaledSide(int side, double scale, int& out)
{
    const double v = side * scale;
    // Written as a negated range so that NaN, which fails every comparison, is refused too. A side
    // of 15 at scale 1.5 gives 22.5 and becomes 22; 4096.9 still passes as 4096, while 0.9 is
    // refused. On refusal out keeps its old value.
    if (!(v >= 1.0 && v < kMaxPixmapSide + 1.0))
        return false;
    out = static_cast<int>(v);
    return true;
}

bool isSvgPath(const QString& path)
{
    return path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
}

} // namespace

QPixmap renderSvg(QSvgRenderer& renderer, const QSize& size, double scale)
{
    const QSize base = (size.width() < 1 || size.height() < 1) ? renderer.defaultSize() : size;
    int width = 0;
    int height = 0;
    if (!scaledSide(base.width(), scale, width) || !scaledSide(base.height(), scale, height))
        return QPixmap();
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return QPixmap();
    // A new QImage has uninitialised pixels, which would show wherever the picture paints nothing.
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
    QImageReader reader(path);
    // size() asks the format handler without decoding the pixels. A missing file gives an invalid
    // size, passes the test below and fails without a message from here in read().
    const QSize declared = reader.size();
    if (declared.width() > kMaxPixmapSide || declared.height() > kMaxPixmapSide) {
        qCWarning(lcStyleLoaders, "%s declares %d x %d pixels; images over %d a side are not loaded",
                  qUtf8Printable(path), declared.width(), declared.height(), kMaxPixmapSide);
        return QPixmap();
    }
    const QImage image = reader.read();
    if (image.isNull())
        return QPixmap();
    QPixmap pixmap = QPixmap::fromImage(image);
    if (scale == 1.0)
        return pixmap;
    int width = 0;
    int height = 0;
    if (size.width() < 1 || size.height() < 1) {
        if (!scaledSide(pixmap.height(), scale, height))
            return QPixmap();
        return pixmap.scaledToHeight(height, Qt::SmoothTransformation);
    }
    if (!scaledSide(size.width(), scale, width) || !scaledSide(size.height(), scale, height))
        return QPixmap();
    return pixmap.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool loadPixmap(QPixmap& pixmap, const QString& path, const QSize& size)
{
    const bool sized = size.width() > 0 && size.height() > 0;
    // A valid size fixes the scale at 1.0, so the style's factor counts only when the size is left
    // open.
    const double scale = sized ? 1.0 : scaleFactor();
    if (!isSvgPath(path)) {
        pixmap = loadScaledRaster(path, size, scale);
        return !pixmap.isNull();
    }
    // Skin lookups probe folders that may lack the file: a missing file is
    // an ordinary miss, not worth the renderer's message.
    if (!QFileInfo::exists(path))
        return false;
    QSvgRenderer renderer;
    if (!renderer.load(path))
        return false;
    const QSize natural = renderer.defaultSize();
    const QSize base = sized ? size : natural;
    int width = 0;
    int height = 0;
    // Tested ahead of renderSvg so that a refusal is logged. The natural size counts even when a
    // small size is requested. A natural side of 3000 at scale 1.5 would need 4500 pixels and is
    // refused. A base with a side below 1 skips the scaled test and comes back from renderSvg as a
    // null pixmap.
    if (natural.width() > kMaxPixmapSide || natural.height() > kMaxPixmapSide
        || ((base.width() >= 1 && base.height() >= 1)
            && (!scaledSide(base.width(), scale, width) || !scaledSide(base.height(), scale, height)))) {
        qCWarning(lcStyleLoaders, "%s is drawn at %d x %d x %g; pictures over %d a side are not rendered",
                  qUtf8Printable(path), base.width(), base.height(), scale, kMaxPixmapSide);
        pixmap = QPixmap();
        return false;
    }
    pixmap = renderSvg(renderer, size, scale);
    return !pixmap.isNull();
}

bool loadPixmapAnySize(QPixmap& pixmap, const QString& path)
{
    return loadPixmap(pixmap, path, QSize());
}

bool isFakeDisabled(const QWidget* widget)
{
    bool marked = false;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // The property's presence is the mark; one set to false counts as well.
        const bool hasMark = w->property("FakeDisabled").isValid();
        // Qt sets WA_ForceDisabled on a widget disabled explicitly, not on children that merely
        // inherit the state. An unmarked one ends the walk at once, even if a marked widget was
        // already passed.
        if (w->testAttribute(Qt::WA_ForceDisabled) && !hasMark)
            return false;
        marked = marked || hasMark;
        if (w->isWindow())
            break;
    }
    return marked;
}

FakeDisabledAdjustment::FakeDisabledAdjustment(const QStyleOption* option, const QWidget* widget)
{
    // Returning here leaves option_ null, which makes active() false and the destructor do
    // nothing.
    if (!option || !widget || (option->state & QStyle::State_Enabled) || !isFakeDisabled(widget))
        return;
    // The option belongs to the caller, which passed it for this drawing
    // only; it is given back exactly as it came.
    option_ = const_cast<QStyleOption*>(option);
    state_ = option_->state;
    group_ = option_->palette.currentColorGroup();
    option_->state |= QStyle::State_Enabled;
    // An Inactive group is kept, so only the disabled colours are swapped out.
    if (group_ == QPalette::Disabled)
        option_->palette.setCurrentColorGroup(QPalette::Active);
}

FakeDisabledAdjustment::~FakeDisabledAdjustment()
{
    if (!option_)
        return;
    option_->state = state_;
    option_->palette.setCurrentColorGroup(group_);
}

} // namespace Ilvex::Style
