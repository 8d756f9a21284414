/*
 * Adapts the floating dock to a modal window with a painted title strip that serves as its drag
 * handle. paintEvent lays out titleRect_, mousePressEvent tests against it, and the class's own
 * moving_ then steers move and release; presses elsewhere fall to FloatingDock, which resizes by
 * the borders. When the style is not the program's own, a plain frame and fallback margins take
 * the place of the style's.
 */
#include "gui/docking/FloatingLUT.h"

#include "gui/docking/LineDockLayout.h"
#include "style/base/IlvexStyle.h"

#include <QApplication>
#include <QEvent>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace Ilvex::GUI {

namespace {

// The sides of the editor's window: left, right and both top corners.
constexpr fDockArea kLutAreas = 0x33;

bool isProgramStyle(const QStyle* style)
{
    return qobject_cast<const Style::BaseStyle*>(style) != nullptr;
}

// Rounds to the nearest pixel, halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
QPoint rounded(const QPointF& p)
{
    return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
}

} // namespace

FloatingLUT::FloatingLUT(QWidget* parent)
    : FloatingDock(parent)
{
    setWindowModality(Qt::ApplicationModal);
    setWindowOpacity(1.0);
    // The style tells this window apart from the panels' floating docks.
    setProperty("LUT", true);
    applyFallbackMargins();
    // Set at once, without waiting for a first widget as the base constructor does.
    lineLayout()->setSizeConstraint(QLayout::SetMinAndMaxSize);
}

FloatingLUT::~FloatingLUT() = default;

void FloatingLUT::setTitle(const QString& title)
{
    title_ = title;
    update();
}

void FloatingLUT::stopMoving()
{
    // Later mouse moves then go to FloatingDock::mouseMoveEvent, and the window stays where it is.
    moving_ = false;
}

bool FloatingLUT::acceptsArea(fDockArea areas) const
{
    if (cornerHolder())
        return FloatingDock::acceptsArea(areas);
    return (areas & kLutAreas) != 0;
}

fDockType FloatingLUT::dockType() const
{
    // FloatingDock::edgesAt refuses borders to a palette line and asks this virtual method, so
    // clearing the bit is what keeps the window resizable.
    return FloatingDock::dockType() & ~kDockTypePaletteLine;
}

int FloatingLUT::edgesAt(const QPoint& pos) const
{
    // A drag by the title strip sets this class's flag and not the one FloatingDock::edgesAt looks
    // at, so it is checked here.
    return moving_ ? 0 : FloatingDock::edgesAt(pos);
}

void FloatingLUT::applyFallbackMargins()
{
    // Margins that are not all zero are kept, so a foreign style that supplies some wins over the
    // fallback.
    if (contentsMargins().isNull() && !isProgramStyle(style())) {
        const int m = int(std::lround(4 * Style::scaleFactor()));
        setContentsMargins(m, m, m, m);
    }
}

// ---------------------------------------------------------------- hover

void FloatingLUT::hoverEnterEvent(QHoverEvent* event)
{
    hoverMoveEvent(event);
}

void FloatingLUT::hoverMoveEvent(QHoverEvent* event)
{
    // While the window follows the pointer no border is offered.
    if (moving_) {
        event->accept();
        return;
    }
    FloatingDock::hoverMoveEvent(event);
}

// ---------------------------------------------------------------- mouse

void FloatingLUT::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint p = rounded(event->localPos());
    // Before the first paint titleRect_ is null and contains nothing. Borders win where they
    // overlap the strip, so the top grip still resizes.
    if (titleRect_.contains(p) && edgesAt(p) == 0) {
        moving_ = true;
        setWindowOpacity(1.0);
        pressGlobalPos_ = rounded(event->screenPos());
        pressWindowPos_ = frameGeometry().topLeft();
        event->accept();
        return;
    }
    moving_ = false;
    // Borders and corners: the floating dock's resizing.
    FloatingDock::mousePressEvent(event);
}

void FloatingLUT::mouseMoveEvent(QMouseEvent* event)
{
    if (moving_) {
        // Computed from the whole way since the press, so rounding does not add up over many
        // moves: pressed at (500, 300) with the window at (400, 290), a pointer at (520, 310) puts
        // the window at (420, 300).
        move(rounded(event->screenPos()) + pressWindowPos_ - pressGlobalPos_);
        event->accept();
        return;
    }
    FloatingDock::mouseMoveEvent(event);
}

void FloatingLUT::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && moving_) {
        setWindowOpacity(1.0);
        moving_ = false;
        event->accept();
        return;
    }
    FloatingDock::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------- painting

void FloatingLUT::paintEvent(QPaintEvent* event)
{
    // Taken anew on each paint so that the strip follows the window's width. The corner points are
    // inclusive, so TitleHeight 28 covers rows 0 to 27.
    titleRect_ = QRect(QPoint(0, 0), QPoint(width() - 1, TitleHeight - 1));
    if (isProgramStyle(style())) {
        FloatingDock::paintEvent(event);
    } else {
        // A style without the program's frame: a plain one.
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        painter.fillRect(titleRect_, palette().button());
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // Opened after the frame's painter has been destroyed, since a widget can have only one active
    // painter at a time.
    QPainter painter(this);
    QFont font = QApplication::font();
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    // The point is the start of the text's baseline, not its upper left corner.
    painter.drawText(QPoint(11, 17), title_);
}

void FloatingLUT::changeEvent(QEvent* event)
{
    // The base class must apply the new style's margins first; the fallback looks at the result.
    FloatingDock::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        applyFallbackMargins();
}

} // namespace Ilvex::GUI
