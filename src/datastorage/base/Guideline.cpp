#include "datastorage/base/Guideline.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Ilvex::DataView {

namespace {

constexpr float kAngleTolerance = 1e-6f;
constexpr double kDegreesToRadians = 0.017453292519943295;

// Beyond this magnitude stepping by whole turns would take long and, for
// floats whose spacing exceeds a turn, never end: such angles are first
// reduced to less than one turn.
constexpr float kStepLimit = 1e6f;

// Brings the angle into -180..180 by whole turns.
float normaliseAngle(float angle)
{
    if (std::fabs(angle) > kStepLimit)
        angle = float(std::fmod(double(angle), 360.0));
    while (angle < -180.0f)
        angle += 360.0f;
    while (angle > 180.0f)
        angle -= 360.0f;
    return angle;
}

} // namespace

bool Guideline::IsVertical() const
{
    return std::fabs(std::fabs(angle) - 90.0f) <= kAngleTolerance;
}

bool Guideline::IsHorizontal() const
{
    const float a = std::fabs(angle);
    return a <= kAngleTolerance || std::fabs(a - 180.0f) <= kAngleTolerance;
}

QString Guideline::ToString() const
{
    return QStringLiteral("%1:%2:%3").arg(x).arg(y).arg(double(angle));
}

bool Guideline::FromString(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return false;

    // Each part is stored as it converts, 0 when it does not; infinities and
    // NaN count as failures, since nothing downstream can place such a line.
    bool ok = false;
    double value = parts[0].toDouble(&ok);
    ok = ok && std::isfinite(value);
    x = ok ? value : 0.0;
    if (!ok)
        return false;

    value = parts[1].toDouble(&ok);
    ok = ok && std::isfinite(value);
    y = ok ? value : 0.0;
    if (!ok)
        return false;

    value = parts[2].toDouble(&ok);
    float a = float(value);
    ok = ok && std::isfinite(a);
    angle = ok ? a : 0.0f;
    if (!ok)
        return false;

    angle = normaliseAngle(angle);
    return true;
}

Guideline::Segment Guideline::VisibleSegment(double left, double top, double right, double bottom) const
{
    if (IsVertical()) {
        if (left <= x && x <= right)
            return {x, top, x, bottom};
        return {};
    }
    if (IsHorizontal()) {
        if (top <= y && y <= bottom)
            return {left, y, right, y};
        return {};
    }

    // The line through (x, y) clipped to the rectangle parametrically. This
    // is the crossing of the rectangle by any segment around (x, y) long
    // enough to reach past every corner; clipping the unbounded line instead
    // keeps far-away points (up to the largest doubles) from overflowing.
    if (!(left <= right && top <= bottom))
        return {};
    const double a = double(angle) * kDegreesToRadians;
    const double ux = std::cos(a);
    const double uy = std::sin(a);

    double t0 = -std::numeric_limits<double>::infinity();
    double t1 = std::numeric_limits<double>::infinity();
    // One axis: a direction component that counts as zero keeps the line
    // only when it lies within that axis's range.
    auto clipAxis = [&](double u, double start, double lo, double hi) {
        if (std::fabs(u) <= 1e-6)
            return lo <= start && start <= hi;
        double tLo = (lo - start) / u;
        double tHi = (hi - start) / u;
        if (tLo > tHi)
            std::swap(tLo, tHi);
        t0 = std::max(t0, tLo);
        t1 = std::min(t1, tHi);
        return t0 <= t1;
    };
    if (!clipAxis(ux, x, left, right) || !clipAxis(uy, y, top, bottom))
        return {};
    // The ends lie on the rectangle; far from the origin, cancellation in
    // start + t u may put them a little outside, so they are held to it.
    auto end = [&](double t) {
        return std::pair{std::clamp(x + t * ux, left, right), std::clamp(y + t * uy, top, bottom)};
    };
    const auto [x0, y0] = end(t0);
    const auto [x1, y1] = end(t1);
    return {x0, y0, x1, y1};
}

} // namespace Ilvex::DataView
