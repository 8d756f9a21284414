/*
 * Paints and drives a frameless dialog by hand: the option bits given at construction decide which
 * parts of the title band exist and whether the mouse may move or resize the window. Hovering runs
 * a hit test that stores the zone under the pointer and sets its cursor. A left press repeats the
 * test and starts either a resize or a move, which the move events carry on until the release. A
 * resize event places the title buttons anew and rebuilds the window mask, so both follow the
 * current size.
 */
#include "gui/FileOptionsDialog.h"

#include "gui/WidgetHelpers.h"

#include "style/ExtendedColor.h"
#include "style/StyleSwitches.h"
#include "style/base/IlvexStyle.h"
#include "style/shadow/ShadowStyle.h"
#include "style/widgets/WidgetUtils.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHoverEvent>
#include <QLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolButton>

namespace Ilvex::GUI {

namespace {

// Lengths of the title band are truncated, not rounded, after scaling.
int trunc(double v)
{
    // At a scale of 1.25 the band of 27 becomes 33.75 and is cut to 33.
    return int(v);
}

// The bits that make addTitleMargin() reserve room. TitleMargin counts here but not among the
// separator bits, so a dialog with that bit alone gets the room without a line under it.
constexpr int kTitleBandBits = FileOptionsDialog::TitleIcon | FileOptionsDialog::TitleText |
                               FileOptionsDialog::CloseButton | FileOptionsDialog::TitleMargin |
                               FileOptionsDialog::MaximizeButton;
// The bits that put something into the band and so want the separator line.
constexpr int kSeparatorBits = FileOptionsDialog::TitleIcon | FileOptionsDialog::TitleText |
                               FileOptionsDialog::CloseButton | FileOptionsDialog::MaximizeButton;
// The unscaled height of the title band.
constexpr int kTitleBand = 27;
// The edge strips of the resize zones; the corners scale, the strips do not.
constexpr int kEdgeStrip = 10;

// A corner zone answers yes to one horizontal and one vertical test, which is how a corner drag
// changes width and height in the same resizeStep().
bool hasLeftEdge(int zone)
{
    return zone == FileOptionsDialog::Left || zone == FileOptionsDialog::TopLeft ||
           zone == FileOptionsDialog::BottomLeft;
}
bool hasRightEdge(int zone)
{
    return zone == FileOptionsDialog::Right || zone == FileOptionsDialog::TopRight ||
           zone == FileOptionsDialog::BottomRight;
}
bool hasTopEdge(int zone)
{
    return zone == FileOptionsDialog::Top || zone == FileOptionsDialog::TopLeft ||
           zone == FileOptionsDialog::TopRight;
}
bool hasBottomEdge(int zone)
{
    return zone == FileOptionsDialog::Bottom || zone == FileOptionsDialog::BottomLeft ||
           zone == FileOptionsDialog::BottomRight;
}

QToolButton* makeTitleButton(QWidget* parent, const char* skin)
{
    auto* button = new QToolButton(parent);
    // Keeps the keyboard focus and the tab order with the dialog's form.
    button->setFocusPolicy(Qt::NoFocus);
    Style::setButtonSkin(button, skin, "None", QSize(16, 16));
    return button;
}

} // namespace

FileOptionsDialog::FileOptionsDialog(QWidget* parent, int options)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint)
    , options_(options)
{
    if (parent) {
        // The parent shows through nowhere, but should not paint under us.
        parent->setAutoFillBackground(false);
        parent->update();
    }
    // Hover events keep the resize cursors right while no button is held.
    setAttribute(Qt::WA_Hover);
    // Makes contentsRect() start at (1, 1); the hit test, the title buttons and the band's icon,
    // text and line are all measured from that rectangle.
    setContentsMargins(1, 1, 1, 1);

    if (options_ & CloseButton) {
        closeButton_ = makeTitleButton(this, "skin/top-icon-closew");
        connect(closeButton_, &QToolButton::clicked, this, &FileOptionsDialog::closeWindow);
    }
    if (options_ & MaximizeButton) {
        maximizeButton_ = makeTitleButton(this, "skin/top-icon-maxw");
        connect(maximizeButton_, &QToolButton::clicked, this, &FileOptionsDialog::maximizeWindow);
    }
    if (options_ & TitleIcon)
        titleIcon_ = applicationIcon();
}

FileOptionsDialog::~FileOptionsDialog() = default;

void FileOptionsDialog::addTitleMargin(QLayout* layout, int options)
{
    if (!layout || !(options & kTitleBandBits))
        return;
    QMargins margins = layout->contentsMargins();
    // Adds to what is there: a top margin of 9 becomes 36, and a second call on the same layout
    // would make it 63. The 27 goes in unscaled.
    margins.setTop(margins.top() + kTitleBand);
    layout->setContentsMargins(margins);
}

void FileOptionsDialog::closeWindow()
{
    close();
}

void FileOptionsDialog::maximizeWindow()
{
    if (!maximized_) {
        maximized_ = true;
        // Size and position must be read before setGeometry() below, or the way back would lead to
        // the filled geometry. Only the size of this rectangle matters; the position is kept
        // separately.
        savedSize_ = QRect(QPoint(0, 0), size());
        savedPosition_ = pos();
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect();
        // Inset at the top left, past the area at the bottom right, so that
        // the rounded frame and its shadow lie outside the screen there.
        setGeometry(QRect(QPoint(area.left() + 3, area.top() + 3), QPoint(area.right() + 20, area.bottom() + 20)));
        if (maximizeButton_)
            Style::setButtonSkin(maximizeButton_, "skin/top-icon-restoresize", "None", QSize(16, 16));
        return;
    }
    maximized_ = false;
    if (!savedSize_.isValid())
        return;
    move(savedPosition_);
    resize(savedSize_.size());
    if (maximizeButton_)
        Style::setButtonSkin(maximizeButton_, "skin/top-icon-maxw", "None", QSize(16, 16));
}

bool FileOptionsDialog::hitTest(const QPoint& pos)
{
    int zone = NoZone;
    const QRect cr = contentsRect();
    if ((options_ & Resizable) && cr.contains(pos)) {
        // At scale 1 the corners are 8 by 8 and the strips 10 deep, each strip leaving out 8
        // pixels at both ends for the corners. The strips still overlap just inside a corner: the
        // point 9 right and 9 down from the top left lies in both the left and the top strip, and
        // the left one wins by order.
        const int B = qRound(8 * Style::scaleFactor());
        const int x0 = cr.left(), y0 = cr.top(), W = cr.width(), H = cr.height();
        const int e = kEdgeStrip;
        // Tested in this order; the first rectangle that holds the point wins.
        const QRect zones[] = {
            QRect(QPoint(x0, y0 + B), QPoint(x0 + e - 1, y0 + H - B - 1)),
            QRect(QPoint(x0 + B, y0), QPoint(x0 + W - B - 1, y0 + e - 1)),
            QRect(QPoint(x0 + W - e, y0 + B), QPoint(x0 + W - 1, y0 + H - B - 1)),
            QRect(QPoint(x0 + B, y0 + H - e), QPoint(x0 + W - B - 1, y0 + H - 1)),
            QRect(x0, y0, B, B),
            QRect(x0 + W - B, y0, B, B),
            QRect(x0, y0 + H - B, B, B),
            QRect(x0 + W - B, y0 + H - B, B, B),
        };
        for (int i = 0; i < 8; ++i) {
            if (zones[i].contains(pos)) {
                // The rectangles stand in the order of the Zone enumerators, shifted by one
                // because 0 is NoZone. The cursor table below is indexed by the same numbers, so
                // all three must change together.
                zone = i + 1;
                break;
            }
        }
    }
    static constexpr Qt::CursorShape cursors[] = {
        Qt::ArrowCursor,     Qt::SizeHorCursor,   Qt::SizeVerCursor,   Qt::SizeHorCursor, Qt::SizeVerCursor,
        Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor,
    };
    resizeZone_ = zone;
    setCursor(cursors[zone]);
    return zone != NoZone;
}

bool FileOptionsDialog::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
        // A resize drag keeps its cursor even when the pointer runs ahead of the edge.
        if (resizing_)
            return true;
        // Must not run during a resize drag: it overwrites resizeZone_, from which resizeStep()
        // learns which edges to move.
        hitTest(static_cast<QHoverEvent*>(event)->pos());
        break;
    default: break;
    }
    return QDialog::event(event);
}

void FileOptionsDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint pos = event->pos();
    // Tested again rather than relying on the last hover, so the zone belongs to the exact point
    // of the press.
    if (hitTest(pos)) {
        resizing_ = true;
        lastGlobalPos_ = event->globalPos();
    } else if (!resizing_ && (options_ & Movable)) {
        // The grabbed point in dialog coordinates. With a press at (50, 10) and a move event at
        // (60, 12), the dialog shifts by (10, 2), which brings the same point back under the
        // pointer.
        dragX_ = pos.x();
        dragY_ = pos.y();
        setCursor(Qt::ArrowCursor);
    }
    event->accept();
}

void FileOptionsDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (resizing_ && (options_ & Resizable)) {
        resizeStep(event->globalPos());
    } else if ((options_ & Movable) && (event->buttons() & Qt::LeftButton)) {
        // Only a held left button moves: the offset belongs to a left press.
        move(pos() + event->pos() - QPoint(dragX_, dragY_));
    }
    event->accept();
}

void FileOptionsDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    resizing_ = false;
    setCursor(Qt::ArrowCursor);
    event->accept();
}

void FileOptionsDialog::resizeStep(const QPoint& globalPos)
{
    // The movement since the previous step, not since the press, because the geometry it is
    // applied to already contains the earlier steps.
    const int dx = globalPos.x() - lastGlobalPos_.x();
    const int dy = globalPos.y() - lastGlobalPos_.y();
    const QRect g = geometry();
    const QSize minimum = minimumSize(), maximum = maximumSize();
    auto clampWidth = [&](int w) { return qBound(minimum.width(), w, maximum.width()); };
    auto clampHeight = [&](int h) { return qBound(minimum.height(), h, maximum.height()); };

    int x = g.x(), y = g.y(), w = g.width(), h = g.height();
    // How far the pointer ran past the edge that the limits stopped; moving
    // the pointer back by this much keeps it on the edge.
    int backX = 0, backY = 0;
    if (hasLeftEdge(resizeZone_)) {
        // The right edge stays put: x is derived from the clamped width. With x 100, width 300,
        // minimum 200 and dx 150, the wanted width 150 becomes 200 and x becomes 200. The pointer
        // ran 50 pixels past the edge, so backX is -50.
        w = clampWidth(g.width() - dx);
        x = g.x() + g.width() - w;
        backX = -(w - (g.width() - dx));
    } else if (hasRightEdge(resizeZone_)) {
        w = clampWidth(g.width() + dx);
        backX = w - (g.width() + dx);
    }
    if (hasTopEdge(resizeZone_)) {
        h = clampHeight(g.height() - dy);
        y = g.y() + g.height() - h;
        backY = -(h - (g.height() - dy));
    } else if (hasBottomEdge(resizeZone_)) {
        h = clampHeight(g.height() + dy);
        backY = h - (g.height() + dy);
    }

    if (backX != 0 || backY != 0) {
        // The reference is the corrected position, so the next step measures from where the
        // pointer is put back and not from where it overshot.
        lastGlobalPos_ = globalPos + QPoint(backX, backY);
        QCursor::setPos(lastGlobalPos_);
    } else {
        lastGlobalPos_ = globalPos;
    }
    setGeometry(x, y, w, h);
    updateMask();
}

void FileOptionsDialog::updateMask()
{
    // An empty size would give a null bitmap, on which no painter can work.
    if (width() <= 0 || height() <= 0)
        return;
    const double radius = 8 * Style::scaleFactor() + 1;
    QBitmap bitmap(size());
    bitmap.fill(Qt::color0);
    QPainter p(&bitmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::color1);
    p.drawRoundedRect(QRectF(0, -1, width() - 1, height() + 1), radius, radius);
    // Painting has to be finished before the bitmap is handed over as the mask.
    p.end();
    setMask(bitmap);
}

void FileOptionsDialog::placeTitleButtons()
{
    const double s = Style::scaleFactor();
    const QRect cr = contentsRect();
    const int side = trunc(16 * s);
    const int top = cr.top() + trunc(6 * s);
    // At scale 1 in a dialog 400 wide, the contents end at x 398, so the close button covers 375
    // to 390 and leaves 8 pixels to its right. The maximize button starts at 351, again 8 pixels
    // away, or takes the place at 375 when there is no close button.
    if (closeButton_)
        closeButton_->setGeometry(cr.right() - trunc(24 * s) + 1, top, side, side);
    if (maximizeButton_)
        maximizeButton_->setGeometry(cr.right() - trunc((closeButton_ ? 48 : 24) * s) + 1, top, side, side);
}

void FileOptionsDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeTitleButtons();
    updateMask();
}

void FileOptionsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    updateMask();
}

void FileOptionsDialog::paintEvent(QPaintEvent* event)
{
    event->accept();
    const double s = Style::scaleFactor();
    const int R = qRound(8 * s);
    const int band = trunc(kTitleBand * s);
    const QRect cr = contentsRect();
    const int W = cr.width(), H = cr.height();

    QPainter p(this);
    // Comes first, so that the body painted next covers whatever part of the shadow lies beneath
    // it.
    drawSoftShadow(&p, cr, 8, R, 0.3);

    // The shadowed styles give the band a darker shade than the body.
    QColor titleColor, bodyColor;
    if (Style::hasShadowStyles() && qobject_cast<const Style::ModernDarkShadow*>(QApplication::style())) {
        titleColor = Style::extendedColor(Style::TabBackgroundColor, QColor());
        bodyColor = Style::extendedColor(Style::TabRealBackgroundColor, QColor());
    } else {
        // With equal colours the band does not stand out by shade; the separator line marks it.
        titleColor = bodyColor = Style::extendedColor(Style::WindowBase, QColor());
    }

    const QLinearGradient gradient = titleBandGradient(height(), band, titleColor, bodyColor);

    const bool wasAntialiased = p.testRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Style::extendedColor(Style::FloatingDockFrameColor, QColor()));
    QPainterPath body;
    body.addRoundedRect(QRectF(0.5, 2.5, W - 1, H - 1.5), R, R);
    p.fillPath(body, gradient);
    p.setBrush(gradient);
    p.drawRoundedRect(QRectF(0.5, 1.5, W, H), R, R);
    p.setRenderHint(QPainter::Antialiasing, wasAntialiased);

    // Without an icon this placeholder still sets the title's place: its right edge is 7 at scale
    // 1, so the text starts at x 11. With the icon, which covers 9 to 24, it starts at 28.
    QRect iconRect(0, 0, trunc(8 * s), 0);
    if (options_ & TitleIcon) {
        const int side = trunc(16 * s);
        iconRect = QRect(cr.left() + trunc(8 * s), cr.top() + (band - side) / 2, side, side);
        titleIcon_.paint(&p, iconRect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    }

    if (options_ & TitleText) {
        QFont font = QApplication::font();
        font.setWeight(75);
        p.setFont(font);
        p.setPen(Style::extendedColor(Style::WindowTitle, QColor()));
        const QFontMetrics fm(font);
        const int room = W - 2 * iconRect.width() - trunc(8 * s) - 8;
        const QString title = fm.elidedText(windowTitle(), Qt::ElideRight, room);
        // drawText() with a point expects the baseline, hence the ascent on top of the centred
        // line height.
        p.drawText(QPoint(iconRect.right() + trunc(4 * s), cr.top() + (band - fm.height()) / 2 + fm.ascent() + 1),
                   title);
        font.setWeight(50);
        p.setFont(font);
    }

    if (options_ & kSeparatorBits) {
        // The last pixel row of the band: with the contents starting at 1 and a band of 27, that
        // is row 27.
        const int y = cr.top() + band - 1;
        p.setPen(Style::extendedColor(Style::TabBorder, QColor()));
        p.drawLine(cr.left(), y, cr.right(), y);
    }
}

} // namespace Ilvex::GUI
