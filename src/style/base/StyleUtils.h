#pragma once

// Small helpers shared by every style's drawing and by the code that loads
// skins: painter state scopes, colour mixing, the line-by-line arrow, the
// SVG and raster loaders and the fake-disabled test.

#include <QBrush>
#include <QColor>
#include <QPalette>
#include <QPen>
#include <QPixmap>
#include <QRegion>
#include <QSize>
#include <QStyle>

class QPainter;
class QPoint;
class QStyleOption;
class QSvgRenderer;
class QWidget;
class QWindow;

namespace Ilvex::Style {

// Keeps a painter's state for the length of a scope. With fullSave the whole
// state is saved and restored; otherwise only the pen, the brush and the clip
// (on with its region, or off) are put back, which is much cheaper.
class PainterStateGuard {
public:
    PainterStateGuard(QPainter* painter, bool fullSave);
    ~PainterStateGuard();
    PainterStateGuard(const PainterStateGuard&) = delete;
    PainterStateGuard& operator=(const PainterStateGuard&) = delete;

private:
    QPainter* painter_;
    bool fullSave_;
    QPen pen_;
    QBrush brush_;
    bool clipping_ = false;
    QRegion clip_;
};

// Puts the painter's antialiasing hint back when the scope ends.
class AntialiasingScope {
public:
    AntialiasingScope(QPainter* painter, bool on);
    ~AntialiasingScope();
    AntialiasingScope(const AntialiasingScope&) = delete;
    AntialiasingScope& operator=(const AntialiasingScope&) = delete;

private:
    QPainter* painter_;
    bool was_;
};

// a with its red, green and blue replaced by (percent x a + (100 - percent) x
// b) / 100 each (integers, kept in 0..255); a's alpha.
QColor mixColors(const QColor& a, const QColor& b, int percent);

// A solid triangle of count one-pixel lines pointing in direction (0 left,
// 1 up, 2 right, 3 down); its tip lies offset pixels from the centre, line k
// lies k pixels back from the tip and reaches k pixels to each side. Drawn
// with the painter's pen.
void drawArrowLines(QPainter* painter, const QPoint& centre, int count, int offset, int direction);

// The window handle of the widget's top-level window (null for null), for
// icons chosen by the window's device pixel ratio.
QWindow* windowHandleOf(const QWidget* widget);

// Sides above this are refused by the loaders before anything is decoded or
// rendered.
constexpr int kMaxPixmapSide = 4096;

// The renderer's picture at size x scale (each side truncated); a size with a
// side below 1 means the renderer's default size. Null when the target has a
// side outside 1..kMaxPixmapSide.
QPixmap renderSvg(QSvgRenderer& renderer, const QSize& size, double scale);
// A raster file: at scale 1.0 exactly as stored; otherwise scaled smoothly to
// size x scale, or, for a size with a side below 1, to its own height x scale
// keeping the aspect ratio. Null when missing, unreadable or too large.
QPixmap loadScaledRaster(const QString& path, const QSize& size, double scale);
// Loads an SVG (by the ".svg" suffix, any case) or a raster file, resource or
// disk path, at the given size, or at its own size x the application style's
// scale factor when the size is not valid. True when the pixmap is not null
// afterwards; an SVG that does not load leaves the pixmap untouched.
bool loadPixmap(QPixmap& pixmap, const QString& path, const QSize& size);
bool loadPixmapAnySize(QPixmap& pixmap, const QString& path);

// Whether the widget is fake-disabled: some widget from it up to its window
// carries "FakeDisabled", and none on the way was itself disabled without
// carrying it. False for null.
bool isFakeDisabled(const QWidget* widget);

// Draws a fake-disabled widget's element as an enabled one: while the scope
// lasts, a disabled option of a fake-disabled widget gets State_Enabled and
// its palette's Disabled current group becomes Active; both are put back
// exactly when the scope ends.
class FakeDisabledAdjustment {
public:
    FakeDisabledAdjustment(const QStyleOption* option, const QWidget* widget);
    ~FakeDisabledAdjustment();
    FakeDisabledAdjustment(const FakeDisabledAdjustment&) = delete;
    FakeDisabledAdjustment& operator=(const FakeDisabledAdjustment&) = delete;

    bool active() const { return option_ != nullptr; }

private:
    QStyleOption* option_ = nullptr;
    QStyle::State state_;
    QPalette::ColorGroup group_ = QPalette::Active;
};

} // namespace Ilvex::Style
