/*
 * Draws six weights as handle lines in a hexagon and lets the mouse move them. Painting goes from
 * weight to distance through handleRadius(), and picking goes back through weightAt(), so the two
 * must stay inverse to each other and share centre() and the scale factor. Press and move handlers
 * store the picked weight and call markChanged(), which repaints and leaves a pending flag for the
 * release to turn into one changed(). Between press and release, draggedChannel_ ties the drag to
 * the sector where it began.
 */
#include "gui/GrayMixer.h"

#include "style/base/IlvexStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ilvex::GUI {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double InnerRadius = 15.0;
constexpr double OuterRadius = 64.0;
constexpr double Cos30 = 0.8660254;

struct ChannelLook {
    double screenAngle; // start of the sector, degrees, clockwise on screen
    QColor strong;
    QColor pale;
};

// The rows follow the Channel enum, because paintEvent() indexes the table by channel. The angles
// must also agree with SectorChannel, which counts the other way round: Red starts at -60
// clockwise here, which is 0 to 60 degrees counter-clockwise, sector 0 there.
const std::array<ChannelLook, GrayMixer::ChannelCount>& looks()
{
    static const std::array<ChannelLook, GrayMixer::ChannelCount> table{{
        {-60.0, QColor(255, 0, 0), QColor(200, 100, 100)},
        {60.0, QColor(0, 255, 0), QColor(100, 200, 100)},
        {-180.0, QColor(0, 0, 255), QColor(100, 100, 200)},
        {120.0, QColor(0, 255, 255), QColor(100, 200, 200)},
        {-120.0, QColor(255, 0, 255), QColor(200, 100, 200)},
        {0.0, QColor(255, 255, 0), QColor(200, 200, 100)},
    }};
    return table;
}

// Channel of each sector counted counter-clockwise from the right (y up).
constexpr std::array<int, 6> SectorChannel{GrayMixer::Red,  GrayMixer::Magenta, GrayMixer::Blue,
                                           GrayMixer::Cyan, GrayMixer::Green,   GrayMixer::Yellow};

// The hexagon with vertex distance `radius` on whole-pixel offsets.
QPolygon hexagon(QPoint c, int radius)
{
    // 14189 / 16384 is about 0.86603, the sine of 60 degrees, in integer arithmetic: a radius of
    // 64 gives h = 55 and half = 32.
    const int h = radius * 14189 / 16384;
    const int half = radius / 2;
    return QPolygon({c + QPoint(radius, 0), c + QPoint(half, h), c + QPoint(-half, h), c + QPoint(-radius, 0),
                     c + QPoint(-half, -h), c + QPoint(half, -h)});
}

} // namespace

GrayMixer::GrayMixer(QWidget* parent)
    : QWidget(parent)
{
    // The array member has no initializer, so this fill gives the weights their first defined
    // values, the same 0.5 that a reset uses.
    weights_.fill(0.5f);
}

int GrayMixer::handleRadius(float weight, double scale)
{
    // Weights from code may stray (or be NaN): the handle stays between the
    // hexagons.
    const double w = weight >= MinWeight ? std::min(double(weight), double(MaxWeight)) : double(MinWeight);
    // Maps the weight span of 5 onto the 49 units between the radii 15 and 64. At scale 1, a
    // weight of 0.5 gives 2.5 / 5 * 49 + 15 = 39.5, rounded to 40.
    return int(std::lround(((w + 2.0) / 5.0 * 49.0 + InnerRadius) * scale));
}

void GrayMixer::setValues(const Weights& weights)
{
    if (weights == weights_) {
        return;
    }
    // The weights are kept as given, without clamping; only the drawn handle is limited, so
    // values() can return numbers outside MinWeight to MaxWeight.
    weights_ = weights;
    update();
    if (pressed_) {
        changePending_ = true;
    } else {
        emit changed();
    }
}

QSize GrayMixer::sizeHint() const
{
    const double s = Style::scaleFactor();
    return QSize(int(OuterRadius * s), int(OuterRadius * s * 0.866));
}

QPoint GrayMixer::centre() const
{
    return QPoint((width() - 1) / 2, (height() - 1) / 2);
}

GrayMixer::Hit GrayMixer::weightAt(QPoint pos) const
{
    const QPoint p = pos - centre();
    double a = std::atan2(-double(p.y()), double(p.x()));
    if (a < 0) {
        a += 2 * Pi;
    }
    // Adding a whole turn to a tiny negative angle can round to exactly 2 * Pi, which would give
    // sector 6; the clamp keeps the index inside SectorChannel.
    const int sector = std::clamp(int(a / (Pi / 3)), 0, 5);
    const double middle = sector * Pi / 3 + Pi / 6;
    // A handle line runs parallel to the hexagon's side, so all its points must give the same
    // weight. Projecting on the middle direction gives the distance to that line, and dividing by
    // Cos30 turns it into the vertex distance that handleRadius() uses.
    const double length = std::hypot(double(p.x()), double(p.y()));
    // The distance projected on the sector's middle direction, as a hexagon
    // radius; std::round rounds halves away from zero.
    const double r = std::round(length * std::cos(a - middle) / Cos30);
    const double s = Style::scaleFactor();
    // Solves the handleRadius() formula for the weight. Since r is a whole number, one pixel at
    // scale 1 is a step of 5 / 49, about 0.1; r = 40 gives about 0.55.
    const double w = (r - InnerRadius * s) * 5.0 / (49.0 * s) - 2.0;
    return {SectorChannel[std::size_t(sector)], float(std::clamp(w, double(MinWeight), double(MaxWeight)))};
}

void GrayMixer::markChanged()
{
    update();
    changePending_ = true;
}

void GrayMixer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    pressed_ = true;
    const Hit hit = weightAt(event->pos());
    draggedChannel_ = hit.channel;
    // Points on or inside the inner hexagon clamp to MinWeight, so this test recognises a press
    // there. Only a press resets; a drag that reaches the inner hexagon just sets its own channel
    // to -2.
    if (hit.weight <= MinWeight) {
        Weights reset;
        reset.fill(0.5f);
        if (weights_ != reset) {
            weights_ = reset;
            markChanged();
        }
    } else if (weights_[std::size_t(hit.channel)] != hit.weight) {
        weights_[std::size_t(hit.channel)] = hit.weight;
        markChanged();
    }
    event->accept();
}

void GrayMixer::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton || draggedChannel_ < 0) {
        return;
    }
    const Hit hit = weightAt(event->pos());
    // While the pointer is over another sector the line stays where it was, and it follows again
    // once the pointer comes back.
    if (hit.channel != draggedChannel_) {
        return;
    }
    if (weights_[std::size_t(hit.channel)] != hit.weight) {
        weights_[std::size_t(hit.channel)] = hit.weight;
        markChanged();
    }
}

void GrayMixer::mouseReleaseEvent(QMouseEvent* event)
{
    // Both flags are cleared before the signal, so a receiver that calls setValues() gets its own
    // changed() at once instead of leaving it pending.
    pressed_ = false;
    if (changePending_) {
        changePending_ = false;
        event->accept();
        emit changed();
    }
    draggedChannel_ = -1;
}

void GrayMixer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

void GrayMixer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = Style::scaleFactor();
    const QPoint c = centre();
    const double inner = InnerRadius * s;
    const double outer = OuterRadius * s;
    // Screen y grows downwards, so growing angles run clockwise here, as screenAngle expects.
    const auto at = [c](double degrees, double r) {
        const double t = degrees * Pi / 180.0;
        return QPointF(c.x() + r * std::cos(t), c.y() + r * std::sin(t));
    };

    QPen darkPen(palette().color(QPalette::Dark), 3);
    darkPen.setCapStyle(Qt::FlatCap);
    const QPen lightPen(palette().color(QPalette::Light), 1);
    for (int ch = 0; ch < ChannelCount; ++ch) {
        const ChannelLook& look = looks()[std::size_t(ch)];
        const double t0 = look.screenAngle;
        const double t1 = t0 + 60.0;
        const double d = handleRadius(weights_[std::size_t(ch)], s);
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.strong);
        painter.drawPolygon(QPolygonF({at(t0, inner), at(t0, d), at(t1, d), at(t1, inner)}));
        painter.setBrush(look.pale);
        painter.drawPolygon(QPolygonF({at(t0, d), at(t0, outer), at(t1, outer), at(t1, d)}));
        const QLine handle(at(t0, d).toPoint(), at(t1, d).toPoint());
        painter.setPen(darkPen);
        painter.drawLine(handle);
        painter.setPen(lightPen);
        painter.drawLine(handle);
    }

    const QPolygon outerHex = hexagon(c, int(outer));
    QPen borderPen(palette().color(QPalette::Midlight), 3);
    borderPen.setCapStyle(Qt::FlatCap);
    for (const QPen& pen : {borderPen, QPen(Qt::black, 1)}) {
        painter.setPen(pen);
        // Vertices v and v + 3 lie opposite each other, so three lines cover all six sector
        // borders. They also cross the centre, which is why the inner hexagon is filled
        // afterwards.
        for (int v = 0; v < 3; ++v) {
            painter.drawLine(outerHex[v], outerHex[v + 3]);
        }
    }

    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::darkGray);
    painter.drawPolygon(hexagon(c, int(inner)));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(outerHex);
}

} // namespace Ilvex::GUI
