#pragma once

// One guideline of an image window: a straight line through an image point,
// and its text form "x:y:angle" as the document keeps it.

#include <QString>

namespace Ilvex::DataView {

class Guideline {
public:
    // The angle that hides a guideline: it is neither drawn nor snapped to
    // (the guide tool gives it to the guideline it is dragging).
    static constexpr float kHiddenAngle = 777.0f;

    // Part of a line inside a rectangle, in image coordinates; all zero when
    // the line misses the rectangle.
    struct Segment {
        double x0 = 0.0;
        double y0 = 0.0;
        double x1 = 0.0;
        double y1 = 0.0;
        bool isNone() const { return x0 == 0.0 && y0 == 0.0 && x1 == 0.0 && y1 == 0.0; }
        bool operator==(const Segment&) const = default;
    };

    Guideline() = default;
    Guideline(double x_, double y_, float angle_) : x(x_), y(y_), angle(angle_) {}

    double x = 0.0;      // image x of a point on the line, in image pixels
    double y = 0.0;      // image y of a point on the line
    float angle = 0.0f;  // degrees; 90 or -90 vertical, 0 or +-180 horizontal
    Segment visible;     // cached part inside the visible image area; never written out

    // 90 or -90 degrees (within 1e-6).
    bool IsVertical() const;
    // 0, 180 or -180 degrees (within 1e-6).
    bool IsHorizontal() const;
    bool IsHidden() const { return angle == kHiddenAngle; }

    // "x:y:angle", each number as QString::arg(double) writes it (format 'g',
    // six significant digits, C locale): x 120.5, y 80, angle 90 give
    // "120.5:80:90".
    QString ToString() const;
    // Reads "x:y:angle" (empty parts between colons are skipped). Not exactly
    // three parts: false and nothing changes. The parts are converted in
    // order and each stored, 0 when it does not convert; a part that does not
    // convert to a finite number ends the parse with false and leaves the
    // later fields alone. On success the angle is brought into -180..180.
    bool FromString(const QString& text);

    // The part of the line inside the rectangle (left, top, right, bottom);
    // none (all zero) when it misses it.
    Segment VisibleSegment(double left, double top, double right, double bottom) const;

    // Only the line itself: the cached segment is not compared.
    bool operator==(const Guideline& o) const { return x == o.x && y == o.y && angle == o.angle; }
};

} // namespace Ilvex::DataView
