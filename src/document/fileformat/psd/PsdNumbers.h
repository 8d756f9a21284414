#pragma once

// Numbers from outside bytes turned into the ints of the program's
// settings, beside PsdDoubleToInt and PsdRoundDoubleToInt: every conversion
// limits the value to the target range before it converts, so no value
// overflows an int; a NaN or an infinity gives the caller's fallback.

#include <QVariant>

#include <climits>
#include <cmath>
#include <cstdint>

namespace Ilvex::Document::FileFormat {

// Half-away rounding in single precision within the int range.
inline int PsdRoundFloat(float v, int fallback)
{
    if (!std::isfinite(v))
        return fallback;
    // The largest floats on either side that an int holds.
    constexpr float Largest = 2147483520.0f;
    if (v > Largest)
        v = Largest;
    if (v < -Largest)
        v = -Largest;
    return int(v < 0.0f ? std::trunc(v - 0.5f) : std::trunc(v + 0.5f));
}

// The angle brought into [-180, 180] by whole turns: a value below -180
// ends in [-180, 180), one above 180 in (-180, 180]; -180 and 180 stay.
inline double PsdNormalizeAngle(double degrees)
{
    if (degrees < -180.0) {
        degrees = std::fmod(degrees, 360.0);
        if (degrees < -180.0)
            degrees += 360.0;
    } else if (degrees > 180.0) {
        degrees = std::fmod(degrees, 360.0);
        if (degrees > 180.0)
            degrees -= 360.0;
    }
    return degrees;
}

// The same on integers (wide, so that adding half a turn cannot overflow).
inline int PsdNormalizeAngle(std::int64_t degrees)
{
    if (degrees < -180) {
        degrees %= 360;
        if (degrees < -180)
            degrees += 360;
    } else if (degrees > 180) {
        degrees %= 360;
        if (degrees > 180)
            degrees -= 360;
    }
    return int(degrees);
}

// A descriptor value as an int the way QVariant converts numbers, except
// that a floating value is limited to the int range first (NaN and the
// infinities give fallback) and a "long", stored unsigned, keeps its
// 32-bit pattern (so 0xFFFFFE00 reads as -512).
inline int PsdVariantToInt(const QVariant& value, int fallback)
{
    switch (int(value.type())) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return fallback;
        if (d >= double(INT_MAX))
            return INT_MAX;
        if (d <= double(INT_MIN))
            return INT_MIN;
        return QVariant(d).toInt();
    }
    case QMetaType::UInt:
        return int(std::int32_t(value.toUInt()));
    default:
        return value.toInt();
    }
}

} // namespace Ilvex::Document::FileFormat
