/*
 * Paints a hue and saturation disc and turns pointer positions on it into a value. Presses and
 * left-button moves go through pick() to setValue(), the one place that stores a value; while
 * dragging_ is set it only marks the change, and the release emits changed(). pick(),
 * rebuildDisc() and paintEvent() share the neutral-centre mapping and the hue direction, so a
 * change to one of them has to be made in all three.
 */
#include "gui/HueSaturationWidget.h"

#include "style/base/IlvexStyle.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ilvex::GUI {

namespace {

constexpr double Pi = std::numbers::pi;
// Fraction of the radius held by the neutral centre.
constexpr double CentreFraction = 0.1;

// Both callers pass y growing downwards, which makes the hue run clockwise on screen. The centre
// itself, (0, 0), gives hue 0.
double hueOf(double y, double x)
{
    double h = std::atan2(y, x) / (2 * Pi);
    if (h < 0) {
        h += 1.0;
    }
    // A tiny negative angle can round up to a whole turn.
    return h >= 1.0 ? 0.0 : h;
}

// One RGB channel of an HSL colour, from the usual two-ramp form.
double hslChannel(double m1, double m2, double h)
{
    // The callers shift the hue by a third of a turn either way; this brings the result back into
    // one turn, for example -1/3 to 2/3.
    h -= std::floor(h);
    if (h < 1.0 / 6.0) {
        return m1 + (m2 - m1) * h * 6.0;
    }
    if (h < 0.5) {
        return m2;
    }
    if (h < 2.0 / 3.0) {
        return m1 + (m2 - m1) * (2.0 / 3.0 - h) * 6.0;
    }
    return m1;
}

QRgb hslToRgb(double h, double s, double l)
{
    // m2 is the largest channel value and m1 the smallest. For s = 0.5 and l = 0.5 they are 0.75
    // and 0.25, which become the bytes 191 and 64.
    const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double m1 = 2.0 * l - m2;
    const auto byte = [](double v) { return std::clamp(int(std::floor(v * 255.0 + 0.5)), 0, 255); };
    return qRgb(byte(hslChannel(m1, m2, h + 1.0 / 3.0)), byte(hslChannel(m1, m2, h)),
                byte(hslChannel(m1, m2, h - 1.0 / 3.0)));
}

} // namespace

HueSaturationWidget::HueSaturationWidget(QWidget* parent)
    : QWidget(parent)
{
}

HueSaturationWidget::Geometry HueSaturationWidget::geometry(QSize size)
{
    // A 101 x 81 widget gives n = 80, the top left corner (10, 0), the centre (50, 40) and the
    // radius 40. An empty widget gives n = 0, which pick() and paintEvent() test for.
    const int n = std::max(0, std::min(size.width(), size.height()) - 1);
    return {n, QPoint((size.width() - n) / 2, (size.height() - n) / 2),
            QPoint((size.width() - 1) / 2, (size.height() - 1) / 2), n / 2.0};
}

void HueSaturationWidget::setValue(const Value& value)
{
    if (value.first == hue_ && value.second == saturation_) {
        return;
    }
    hue_ = value.first;
    saturation_ = value.second;
    update();
    if (dragging_) {
        changePending_ = true;
    } else {
        emit changed();
    }
}

void HueSaturationWidget::pick(QPoint pos)
{
    const Geometry g = geometry(size());
    // The radius is 0 for a widget one pixel wide or high, and the distance below is divided by
    // it.
    if (g.radius <= 0) {
        return;
    }
    const int x = pos.x() - g.centre.x();
    const int y = pos.y() - g.centre.y();
    const double q = std::sqrt(double(x) * x + double(y) * y) / g.radius;
    double saturation = 0.0;
    if (q >= 1.0) {
        saturation = 1.0;
    } else if (q >= CentreFraction) {
        // Stretches the ring outside the neutral centre over the full range: q = 0.55 gives 0.45 /
        // 0.9 = 0.5. Positions beyond the rim keep saturation 1, so a drag outside the disc still
        // turns the hue.
        saturation = (q - CentreFraction) / (1.0 - CentreFraction);
    }
    setValue({float(hueOf(y, x)), float(saturation)});
}

void HueSaturationWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Must be set before pick(), or setValue() would emit changed() on the press already.
    dragging_ = true;
    pick(event->localPos().toPoint());
}

void HueSaturationWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        pick(event->localPos().toPoint());
    }
}

void HueSaturationWidget::mouseReleaseEvent(QMouseEvent*)
{
    // Cleared before the signal, so that a receiver calling setValue() is answered with changed()
    // at once. A press and release that altered nothing stay silent.
    dragging_ = false;
    if (changePending_) {
        changePending_ = false;
        emit changed();
    }
}

void HueSaturationWidget::rebuildDisc(int n)
{
    disc_ = QImage(n, n, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; the loop skips those outside the circle, and they have
    // to be transparent.
    disc_.fill(0);
    const double R = n / 2.0;
    for (int i = 0; i < n; ++i) {
        auto* line = reinterpret_cast<QRgb*>(disc_.scanLine(i));
        const int dy = int(i - R);
        for (int j = 0; j < n; ++j) {
            const int dx = int(j - R);
            const double d = std::sqrt(double(dx) * dx + double(dy) * dy);
            if (d > R) {
                continue;
            }
            const double q = d / R;
            const double saturation = q < CentreFraction ? 0.0 : (q - CentreFraction) / (1.0 - CentreFraction);
            // The fixed grey equals what hslToRgb() gives for saturation 0 at lightness 0.5, 127.5
            // rounded up to 128, without working out a hue.
            line[j] = saturation == 0.0 ? 0xff808080u : hslToRgb(hueOf(dy, dx), saturation, 0.5);
        }
    }
}

void HueSaturationWidget::paintEvent(QPaintEvent*)
{
    const Geometry g = geometry(size());
    if (g.side <= 0) {
        return;
    }
    // The image depends only on the side length, so it is kept until a resize changes that; moving
    // the marker does not rebuild it.
    if (disc_.width() != g.side || disc_.height() != g.side) {
        rebuildDisc(g.side);
    }
    QPainter painter(this);
    painter.drawImage(g.topLeft, disc_);

    painter.setRenderHint(QPainter::Antialiasing);
    const QPen rimPen(QBrush(Qt::black), 1.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(rimPen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(g.topLeft.x() + 0.5, g.topLeft.y() + 0.5, g.side, g.side));

    const QPointF c(g.centre);
    const double centreDiameter = g.side * CentreFraction;
    painter.setPen(QPen(Qt::black, 0.5));
    painter.drawEllipse(c, centreDiameter / 2, centreDiameter / 2);

    const double a = double(hue_) * 2 * Pi;
    // The reverse of pick(): saturation 0.5 lands at 0.55 of the radius. Saturation 0 goes to the
    // exact centre, since the formula alone would put it on the edge of the neutral circle.
    const double r = saturation_ > 0 ? g.radius * ((1.0 - CentreFraction) * saturation_ + CentreFraction) : 0.0;
    const double marker = 5.0 * Style::scaleFactor();
    painter.setPen(rimPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(c + QPointF(r * std::cos(a), r * std::sin(a)), marker / 2, marker / 2);
}

} // namespace Ilvex::GUI
