// The fifteen point mappings of the text warp. Each takes a point of the
// unwarped text box (centre cx, cy; half sizes hw, hh) and answers where it
// goes; bend is a percentage. Single precision throughout, except for the
// few steps that use double (the shell powers, the wave's tent sine).
//
// Names shared by the mappings: s = bend / 100; theta = |s| * pi / 2, the
// half angle of the arcs; rho = hw / sin(theta), the radius of the circle
// whose chord is the box width (the sine taken as cos(pi/2 - theta), which in
// single precision never gives 0); u, v the point across the box (-1 at the
// left or top edge, +1 at the right or bottom); a, b the same as 0..1.

#include "document/shapes/TextWarp.h"

#include <algorithm>
#include <cmath>

namespace Ilvex::Document {

namespace {

// Maps one point per call, with nothing kept between calls. GetTextWarpPointFn hands out an entry
// of kStyles, and each entry is a styleFn instance that returns the point as it is for bend 0 and
// otherwise picks the formula by orientation. Horizontal warps go through horizontalOf, which
// derives a Frame and switches on the style. Most vertical warps run that same path with x and y
// exchanged and swap the answer back; flag, wave and twist are handled apart.
constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = 1.57079632679490f;

struct Frame {
    float x, y, cx, cy, hw, hh;
    float s, theta, sinTheta, cosTheta, rho;
    float top, bottom, left, right;
    float u, v, a, b;
};

// Both half sizes must be non-zero, since u and v divide by them. With bend 50, theta is pi/4, its
// sine about 0.707, and rho about 1.414 hw.
Frame makeFrame(int bend, float x, float y, float cx, float cy, float hw, float hh)
{
    Frame f{};
    f.x = x;
    f.y = y;
    f.cx = cx;
    f.cy = cy;
    f.hw = hw;
    f.hh = hh;
    f.s = float(bend) / 100.0f;
    f.theta = std::fabs(f.s) * kHalfPi;
    f.sinTheta = std::cos(kHalfPi - f.theta);
    f.cosTheta = std::cos(f.theta);
    f.rho = hw / f.sinTheta;
    f.top = cy - hh;
    f.bottom = cy + hh;
    f.left = cx - hw;
    f.right = cx + hw;
    f.u = (x - cx) / hw;
    f.v = (y - cy) / hh;
    f.a = (f.u + 1.0f) / 2.0f;
    f.b = (f.v + 1.0f) / 2.0f;
    return f;
}

QPointF pt(float x, float y)
{
    return QPointF(double(x), double(y));
}

// ---- horizontal formulas

QPointF arc(const Frame& f, int bend)
{
    // For a positive bend the circle's centre lies below the box and the bottom edge keeps radius
    // rho, so the bottom corners stay put. Height above the bottom becomes extra radius, which
    // fans the columns out. With bend 50 and hw 100, rho is 141.4 and the middle of the bottom
    // edge rises by 41.4. A negative bend mirrors this around the top edge.
    if (bend > 0) {
        const float qx = f.cx, qy = f.bottom + f.rho * f.cosTheta;
        const float phi = f.u * f.theta - kHalfPi;
        const float r = f.rho + (f.bottom - f.y);
        return pt(qx + r * std::cos(phi), qy + r * std::sin(phi));
    }
    const float qx = f.cx, qy = f.top - f.rho * f.cosTheta;
    const float phi = kHalfPi - f.u * f.theta;
    const float r = f.rho + (f.y - f.top);
    return pt(qx + r * std::cos(phi), qy + r * std::sin(phi));
}

// Blends each column between its unmoved top point and an arc through the bottom corners, with b
// as the weight. The arc sags below the box for a positive bend and cuts up into it for a negative
// one.
QPointF arcLower(const Frame& f, int bend)
{
    float ax, ay;
    if (bend > 0) {
        const float phi = kHalfPi - f.u * f.theta;
        ax = f.cx + f.rho * std::cos(phi);
        ay = (f.bottom - f.rho * f.cosTheta) + f.rho * std::sin(phi);
    } else {
        const float phi = f.u * f.theta - kHalfPi;
        ax = f.cx + f.rho * std::cos(phi);
        ay = (f.bottom + f.rho * f.cosTheta) + f.rho * std::sin(phi);
    }
    return pt((1.0f - f.b) * f.x + f.b * ax, (1.0f - f.b) * f.top + f.b * ay);
}

// The counterpart of arcLower: the bottom row is fixed and the weight 1 - b pulls the top row onto
// its arc, upwards for a positive bend.
QPointF arcUpper(const Frame& f, int bend)
{
    float ax, ay;
    if (bend > 0) {
        const float phi = f.u * f.theta - kHalfPi;
        ax = f.cx + f.rho * std::cos(phi);
        ay = (f.top + f.rho * f.cosTheta) + f.rho * std::sin(phi);
    } else {
        const float phi = kHalfPi - f.u * f.theta;
        ax = f.cx + f.rho * std::cos(phi);
        ay = (f.top - f.rho * f.cosTheta) + f.rho * std::sin(phi);
    }
    return pt(f.b * f.x + (1.0f - f.b) * ax, f.b * f.bottom + (1.0f - f.b) * ay);
}

// Top and bottom follow the same arc 2 hh apart, so columns stay upright and keep their height,
// unlike in arc, where they fan out.
QPointF arch(const Frame& f, int bend)
{
    float phi, t, b;
    if (bend > 0) {
        phi = f.u * f.theta - kHalfPi;
        t = f.top + f.rho * f.cosTheta + f.rho * std::sin(phi);
        b = f.bottom + f.rho * f.cosTheta + f.rho * std::sin(phi);
    } else {
        phi = kHalfPi - f.u * f.theta;
        t = f.top - f.rho * f.cosTheta + f.rho * std::sin(phi);
        b = f.bottom - f.rho * f.cosTheta + f.rho * std::sin(phi);
    }
    return pt(f.cx + f.rho * std::cos(phi), (1.0f - f.b) * t + f.b * b);
}

// The two edges take opposite arcs: a positive bend pushes them apart in the middle, a negative
// one draws them together. The corners stay in place either way.
QPointF bulge(const Frame& f, int bend)
{
    float phi, t, b;
    if (bend > 0) {
        phi = f.u * f.theta - kHalfPi;
        t = f.top + f.rho * f.cosTheta + f.rho * std::sin(phi);
        b = f.bottom - f.rho * f.cosTheta - f.rho * std::sin(phi);
    } else {
        phi = kHalfPi - f.u * f.theta;
        t = f.top - f.rho * f.cosTheta + f.rho * std::sin(phi);
        b = f.bottom + f.rho * f.cosTheta - f.rho * std::sin(phi);
    }
    return pt(f.cx + f.rho * std::cos(phi), (1.0f - f.b) * t + f.b * b);
}

float fpow(float base, double e)
{
    return float(std::pow(double(base), e));
}

QPointF shellLower(const Frame& f, int bend)
{
    // The clamp keeps the bases of the fractional powers below from going negative, where pow
    // returns NaN. A point above or below the box takes the weights of the nearest edge row.
    const float bh = std::clamp(f.b, 0.0f, 1.0f);
    if (bend > 0) {
        const float e = (1.0f - f.s) * bh + f.s * fpow(bh, 1.25);
        const float m = fpow(e, 0.25);
        // This is 6.75 m (1 - m)^2: 0 at m = 0 and m = 1, with its peak of 1 at m = 1/3. The top
        // and bottom rows therefore use the full theta, and the arc is flattest where e is 1/81.
        const float w = 6.75f * (m * m * m - 2.0f * m * m + m);
        const float th = w < 0.0f ? f.theta : (w > 1.0f ? 0.0f : (1.0f - w) * f.theta);
        const float rho = f.hw / std::cos(kHalfPi - th);
        // The bottom row lies on a circle 2 hh larger than the one through the top corners, so it
        // spreads wider than the box, while e = 0 leaves the top row unmoved.
        const float rb = 2.0f * f.hh + rho;
        const float phi = kHalfPi - f.u * th;
        return pt((1.0f - e) * f.x + e * (f.cx + rb * std::cos(phi)),
                  (1.0f - e) * f.top + e * (f.top - rho * std::cos(th) + rb * std::sin(phi)));
    }
    const double g = std::fabs(double(bend) / 100.0);
    // The cubic share holds the bending near the bottom edge: at half height e is 0.125 for bend
    // -100 and 0.3125 for bend -50.
    const float e = float((1.0 - g) * double(bh) + g * std::pow(double(bh), 3.0));
    const float q = fpow(1.0f - bh, 0.625);
    const float w2 = 2.0f * (q * q * q - 2.0f * q * q + q);
    // A sideways push away from the centre column. w2 is 0 on the top and bottom rows, so only the
    // rows between them widen.
    float dx = float(double(w2) * g * double(std::fabs(f.u)) * double(f.hh));
    if (f.x < f.cx)
        dx = -dx;
    const float phi = f.u * f.theta - kHalfPi;
    return pt(f.x + e * (f.cx + f.rho * std::cos(phi) - f.x) + dx,
              f.y + e * (f.rho * f.cosTheta + f.rho * std::sin(phi)));
}

QPointF flag(const Frame& f)
{
    // c runs from 0 to 2 across the box, one full sine period. With bend 50 the left half rises by
    // up to 0.6 hh and the right half drops by as much.
    const float c = ((f.x - f.cx) + f.hw) / f.hw;
    return pt(f.x, f.y - 1.2f * f.hh * f.s * std::sin(c * kPi));
}

// The tent weight of the wave: 1 at t = 0.334, the floors at 0 and 1.
float waveWeight(float t, float lo, float hi)
{
    // The two legs meet at weight 1. With lo = 0.025, t = 0.167 gives 0.5125.
    if (t <= 0.334f)
        return lo * (1.0f - t / 0.334f) + t / 0.334f;
    const float r = (1.0f - t) / 0.666f;
    return hi * (1.0f - r) + r;
}

// along: the coordinate the sine runs along (x horizontally); across the
// other; firstHalf whether the point lies before the centre along.
float waveOffset(float s, int bend, float along, float cAlong, float hAlong, float across, float cAcross,
                 float hAcross, float amplitude, bool horizontal)
{
    const float c = ((along - cAlong) + hAlong) / hAlong;
    float t = (((across - cAcross) + hAcross) / hAcross) * 0.5f;
    // Each flip mirrors the row of strongest movement between about one third and two thirds of
    // the way across. For a negative bend past the centre both apply and cancel out.
    if (bend < 0)
        t = 1.0f - t;
    if (c > 1.0f)
        t = 1.0f - t;
    const bool first = along < cAlong;
    // The floors of the horizontal orientation; the vertical one exchanges
    // the halves.
    const bool a = horizontal ? first : !first;
    // Taken with the flips of t, these floors put 0.025 on the top edge horizontally and on the
    // right edge vertically, for either sign of bend. The opposite edge gets 0 and stays still.
    float lo, hi;
    if (bend >= 0) {
        lo = a ? 0.025f : 0.0f;
        hi = a ? 0.0f : 0.025f;
    } else {
        lo = a ? 0.0f : 0.025f;
        hi = a ? 0.025f : 0.0f;
    }
    const float w = waveWeight(t, lo, hi);
    const float tent = float(std::sin(double(w) * M_PI / 2.0));
    return s * std::sin(c * kPi) * amplitude * 0.475f * tent;
}

// Scales the distance from the centre line, which itself stays straight. With bend 50 the factor
// peaks at 1.575 in the left half and falls to 0.425 in the right.
QPointF fish(const Frame& f)
{
    const float c = ((f.x - f.cx) + f.hw) / f.hw;
    return pt(f.x, f.y + 1.15f * f.s * std::sin(c * kPi) * (f.y - f.cy));
}

// The right edge stays and the left edge moves by 4 hh s, down for a positive bend; the sine adds
// a ripple between them.
QPointF rise(const Frame& f)
{
    const float c = ((f.x - f.cx) + f.hw) / f.hw;
    return pt(f.x, f.y + 0.5f * f.hh * f.s * std::sin(c * kPi) + 4.0f * f.hh * f.s * (1.0f - c / 2.0f));
}

QPointF fisheye(const Frame& f)
{
    const float gx = f.x - f.cx, gy = f.y - f.cy;
    float hx = 1.0f - std::fabs(gx / f.hw), hy = 1.0f - std::fabs(gy / f.hh);
    // Lifts the weight at the edge from 0 to 0.025 and leaves 1 at the centre, so edge points
    // still move a little.
    hx += 0.025f * (1.0f - hx);
    hy += 0.025f * (1.0f - hy);
    return pt(f.x + f.s * gx * hx * std::sin(hy * kHalfPi), f.y + f.s * gy * hy * std::sin(hx * kHalfPi));
}

// sign affects the horizontal part alone: squeeze narrows the middle rows but moves points
// vertically just as inflate does. The sines vanish at the edges, so the corners stay.
QPointF inflate(const Frame& f, float sign)
{
    const float sa = std::sin(f.a * kPi), sb = std::sin(f.b * kPi);
    return pt(f.x + sign * 0.5f * f.s * sb * (f.x - f.cx), f.y + 0.5f * f.s * sa * (f.y - f.cy));
}

// The turning angle is largest at the centre and 0 on the box edges: bend 100 gives 45 degrees at
// the centre and 11.25 at u = v = 0.5.
QPointF twist(const Frame& f)
{
    const float alpha = (kPi / 4.0f) * f.s * (1.0f - std::fabs(f.u)) * (1.0f - std::fabs(f.v));
    const float ca = std::cos(alpha), sa = std::sin(alpha);
    const float dx = f.x - f.cx, dy = f.y - f.cy;
    return pt(f.cx + dx * ca - dy * sa, f.cy + dx * sa + dy * ca);
}

// The horizontal formula of the styles that the vertical orientation runs
// with the axes exchanged.
QPointF horizontalOf(std::uint32_t style, int bend, float x, float y, float cx, float cy, float hw, float hh)
{
    const Frame f = makeFrame(bend, x, y, cx, cy, hw, hh);
    switch (style) {
    case TextWarp_Arc:
        return arc(f, bend);
    case TextWarp_ArcLower:
        return arcLower(f, bend);
    case TextWarp_ArcUpper:
        return arcUpper(f, bend);
    case TextWarp_Arch:
        return arch(f, bend);
    case TextWarp_Bulge:
        return bulge(f, bend);
    case TextWarp_ShellLower:
        return shellLower(f, bend);
    case TextWarp_ShellUpper: {
        // ShellLower mirrored top to bottom.
        const QPointF r = horizontalOf(TextWarp_ShellLower, bend, x, 2.0f * cy - y, cx, cy, hw, hh);
        // Undoes the mirroring of y about cy that was applied to the input.
        return pt(float(r.x()), 2.0f * cy - float(r.y()));
    }
    case TextWarp_Flag:
        return flag(f);
    case TextWarp_Wave:
        return pt(x, y + waveOffset(f.s, bend, x, cx, hw, y, cy, hh, hh, true));
    case TextWarp_Fish:
        return fish(f);
    case TextWarp_Rise:
        return rise(f);
    case TextWarp_Fisheye:
        return fisheye(f);
    case TextWarp_Inflate:
        return inflate(f, 1.0f);
    case TextWarp_Squeeze:
        return inflate(f, -1.0f);
    case TextWarp_Twist:
        return twist(f);
    default:
        return pt(x, y);
    }
}

// Style is a template argument so that every instance has the plain TextWarpPointFn signature and
// can sit in the table.
template <std::uint32_t Style>
QPointF styleFn(int horizontal, int bend, float x, float y, float cx, float cy, float hw, float hh)
{
    // Must come before any Frame is built: at bend 0 the sine is only a rounding remainder and rho
    // would be enormous.
    if (bend == 0)
        return pt(x, y);
    if (horizontal)
        return horizontalOf(Style, bend, x, y, cx, cy, hw, hh);
    // Not a plain exchange of axes, because the amplitude here is 1.15 rather than flag's 1.2.
    if constexpr (Style == TextWarp_Flag) {
        const float c = ((y - cy) + hh) / hh;
        const float s = float(bend) / 100.0f;
        return pt(x - 1.15f * hw * s * std::sin(c * kPi), y);
    } else if constexpr (Style == TextWarp_Wave) {
        const float s = float(bend) / 100.0f;
        return pt(x + waveOffset(s, bend, y, cy, hh, x, cx, hw, hw, false), y);
    } else if constexpr (Style == TextWarp_Twist) {
        // Exchanging the axes would reverse the direction of rotation, so both orientations share
        // one formula.
        return horizontalOf(Style, bend, x, y, cx, cy, hw, hh);
    } else {
        // Point, centre and half sizes must be exchanged together, and the result swapped back.
        // What the formula calls bottom is then the right edge.
        const QPointF r = horizontalOf(Style, bend, y, x, cy, cx, hh, hw);
        return QPointF(r.y(), r.x());
    }
}

// Indexed by style number, so the order must follow TextWarpStyle.
constexpr TextWarpPointFn kStyles[16] = {
    nullptr,
    styleFn<TextWarp_Arc>,
    styleFn<TextWarp_ArcLower>,
    styleFn<TextWarp_ArcUpper>,
    styleFn<TextWarp_Arch>,
    styleFn<TextWarp_Bulge>,
    styleFn<TextWarp_ShellLower>,
    styleFn<TextWarp_ShellUpper>,
    styleFn<TextWarp_Flag>,
    styleFn<TextWarp_Wave>,
    styleFn<TextWarp_Fish>,
    styleFn<TextWarp_Rise>,
    styleFn<TextWarp_Fisheye>,
    styleFn<TextWarp_Inflate>,
    styleFn<TextWarp_Squeeze>,
    styleFn<TextWarp_Twist>,
};

} // namespace

// The range check guards the table index; TextWarpMap::valid reports a null mapping as false.
TextWarpPointFn GetTextWarpPointFn(std::uint32_t style)
{
    return style >= 1 && style <= 15 ? kStyles[style] : nullptr;
}

} // namespace Ilvex::Document
