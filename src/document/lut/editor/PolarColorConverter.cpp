/*
 * Converts between RGB channels of 0 to 255 and a place on a colour wheel (angle, radius, level)
 * under several colour models, and paints two images from that. toPolar and fromPolar form a pair:
 * an offset or scale used by a model in one has to be undone in the other. renderWheel runs
 * fromPolar for each pixel of the wheel, while renderDistribution runs toPolar for each source
 * pixel and adds density at the place found. The Lab model reads tables that the constructor
 * fills.
 */
#include "document/lut/editor/PolarColorConverter.h"

#include "datastorage/base/jobs/Progress.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr float kTwoPi = 6.2831855f;
// π/4 radians, added by toPolar and taken off by fromPolar, so hue 0 lies at 45 degrees on the
// wheel.
constexpr float kQuarterTurn = 0.7853982f;

float degrees(float radians)
{
    return float(double(radians) * 180.0 / kPi);
}

float radians(float degrees)
{
    return float(double(degrees) * kPi / 180.0);
}

float clamp01(float v)
{
    return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; // NaN reads as 0
}

float clamp255(float v)
{
    return v >= 0.0f ? std::min(v, 255.0f) : 0.0f;
}

// Rounded half away from zero.
float roundAway(float v)
{
    return v >= 0.0f ? std::floor(v + 0.5f) : std::ceil(v - 0.5f);
}

// The hue in degrees of the HSL and HSV forward conversions.
float hueDegrees(float r, float g, float b, float max, float d, float tolerance, bool requireMatch)
{
    if (requireMatch && !(std::fabs(b - max) <= tolerance || std::fabs(r - max) <= tolerance ||
                          std::fabs(g - max) <= tolerance))
        return 0.0f;
    // d must be above 0. Ties agree whichever branch takes them: yellow (255, 255, 0) goes to
    // green and gives 120 − 60 = 60. Red with some blue turns negative and is wrapped, so (255, 0,
    // 51) gives −12, then 348.
    float h;
    if (std::fabs(b - max) <= tolerance)
        h = 240.0f + 60.0f * (r - g) / d;
    else if (std::fabs(g - max) <= tolerance)
        h = 120.0f + 60.0f * (b - r) / d;
    else
        h = 60.0f * (g - b) / d;
    if (h < 0.0f)
        h += 360.0f;
    else if (h > 360.0f)
        h -= 360.0f;
    return h;
}

// The pure colour of a hue in degrees (4.25 = 255 / 60).
void pureColour(float h, float& r, float& g, float& b)
{
    if (h <= 60.0f)
        r = 255.0f, g = 4.25f * h, b = 0.0f;
    else if (h <= 120.0f)
        r = 255.0f - 4.25f * (h - 60.0f), g = 255.0f, b = 0.0f;
    else if (h <= 180.0f)
        r = 0.0f, g = 255.0f, b = 4.25f * (h - 120.0f);
    else if (h <= 240.0f)
        r = 0.0f, g = 255.0f - 4.25f * (h - 180.0f), b = 255.0f;
    else if (h <= 300.0f)
        r = 4.25f * (h - 240.0f), g = 0.0f, b = 255.0f;
    else
        r = 255.0f, g = 0.0f, b = 255.0f - 4.25f * (h - 300.0f);
}

// The hue (degrees) of the AHSL and HCY forward conversions, as sixths of a
// turn times 60.
float sextantHue(float r, float g, float b, float max, float d)
{
    // Exact comparison works because max is one of the three values. When red leads and blue
    // exceeds green, counting from 360 keeps the hue positive.
    if (r != max)
        return g != max ? 240.0f + 60.0f * (r - g) / d : 120.0f + 60.0f * (b - r) / d;
    return (b <= g ? 0.0f : 360.0f) + 60.0f * (g - b) / d;
}

} // namespace

PolarColorConverter::PolarColorConverter()
{
    initTables();
}

// The four tables share the axis x = i / 511: entry 511 is 1.0 and the last about 2.002, which
// leaves room above white. The factor 511 in lookup and in rgbToLab's index must change together
// with it.
void PolarColorConverter::initTables()
{
    for (int i = 0; i < 1024; ++i) {
        const float x = float(i) / 511.0f;
        srgbToLinear_[std::size_t(i)] = x > 0.04045f ? std::pow((x + 0.055f) / 1.055f, 2.4f) : x / 12.92f;
        labF_[std::size_t(i)] = x > 0.008856f ? std::pow(x, 0.33333334f) : 7.787f * x + 0.13793103f;
        labFInverse_[std::size_t(i)] = x > 0.206893f ? x * x * x : (x - 0.13793103f) / 7.787f;
        linearToSrgb_[std::size_t(i)] = x > 0.0031308f ? 1.055f * std::pow(x, 0.41666666f) - 0.055f : 12.92f * x;
    }
}

float PolarColorConverter::lookup(const std::array<float, 1024>& table, float v)
{
    // The negated test also catches NaN, which would otherwise reach the integer conversion below.
    if (!(v > 0.0f))
        return table[0];
    const float f = v * 511.0f;
    // Keeps n at 1022 or less, so n + 1 is a valid entry. For v = 0.5, f is 255.5 and the result
    // is the mean of entries 255 and 256.
    if (!(f < 1023.0f))
        return table[1023];
    const int n = int(f);
    const float w = f - float(n);
    return table[std::size_t(n)] * (1.0f - w) + table[std::size_t(n) + 1] * w;
}

void PolarColorConverter::rgbToLab(float r, float g, float b, float& L, float& a, float& bb) const
{
    auto linear = [&](float c) {
        // The channel's whole part, its low 8 bits, then the table entry
        // without interpolation. Non-finite values read as 0.
        const int v = std::isfinite(c) && std::fabs(c) < 1e9f ? int(c) & 0xff : 0;
        return srgbToLinear_[std::size_t(v * 511 / 255)];
    };
    const float R = linear(r), G = linear(g), B = linear(b);
    // The matrix is in percent and each sum is divided by its white value, so white gives X, Y and
    // Z close to 1, hence L near 100 and a and bb near 0.
    const float X = (41.24f * R + 35.76f * G + 18.05f * B) / 95.047f;
    const float Y = (21.26f * R + 71.52f * G + 7.22f * B) / 100.0f;
    const float Z = (1.93f * R + 11.92f * G + 95.05f * B) / 108.883f;
    const float fX = lookup(labF_, X), fY = lookup(labF_, Y), fZ = lookup(labF_, Z);
    L = 116.0f * fY - 16.0f;
    a = 500.0f * (fX - fY);
    bb = 200.0f * (fY - fZ);
}

void PolarColorConverter::labToRgb(float L, float a, float bb, float& r, float& g, float& b) const
{
    const float fY = (L + 16.0f) / 116.0f;
    const float fX = fY + a / 500.0f;
    const float fZ = fY - bb / 200.0f;
    const float X = 0.95047f * lookup(labFInverse_, fX);
    const float Y = lookup(labFInverse_, fY);
    const float Z = 1.08883f * lookup(labFInverse_, fZ);
    const float R = 3.2406f * X - 1.5372f * Y - 0.4986f * Z;
    const float G = -0.9689f * X + 1.8758f * Y + 0.0415f * Z;
    const float B = 0.0557f * X - 0.204f * Y + 1.057f * Z;
    // Colours that RGB cannot show are cut per channel: lookup holds negatives at entry 0 and
    // clamp255 limits the top. Adding 0.5 before truncation rounds to whole values.
    auto channel = [&](float v) { return clamp255(std::trunc(lookup(linearToSrgb_, v) * 255.0f + 0.5f)); };
    r = channel(R);
    g = channel(G);
    b = channel(B);
}

// Expects channels from 0 to 255. Each case works out its own hue angle, and the shared tail
// rotates and wraps it. An unknown model gives radius 0 and level 0.
void PolarColorConverter::toPolar(int model, float& angle, float& radius, float& level, float r, float g,
                                  float b) const
{
    float modelAngle = 0.0f;
    radius = 0.0f;
    level = 0.0f;
    switch (model) {
    case HSL: {
        const float max = std::max({r, g, b}), min = std::min({r, g, b}), d = max - min;
        // 10 / 51 is 100 / 510, so l and s are percentages. (255, 128, 128) gives l = 75.1 and s =
        // 100 × 127 / 127 = 100. The test d > 0 keeps both divisors of s above zero.
        const float l = 10.0f * (min + max) / 51.0f;
        float s = 0.0f, h = 0.0f;
        if (d > 0.0f) {
            s = l < 50.0f ? 100.0f * d / (min + max) : 100.0f * d / (510.0f - min - max);
            h = hueDegrees(r, g, b, max, d, 1e-4f, true);
        }
        modelAngle = radians(h);
        radius = s / 100.0f;
        level = l / 100.0f;
        break;
    }
    case HSV: {
        auto whole = [](float c) { return std::isfinite(c) && std::fabs(c) < 1e9f ? std::trunc(c) : 0.0f; };
        r = whole(r), g = whole(g), b = whole(b);
        const float max = std::max({r, g, b}), min = std::min({r, g, b}), d = max - min;
        const float v = max / 2.55f;
        float s = 0.0f, h = 0.0f;
        if (d > 0.0f) {
            s = 100.0f * d / max;
            h = hueDegrees(r, g, b, max, d, 0.1f, false);
        }
        modelAngle = radians(h);
        radius = s / 100.0f;
        level = v / 100.0f;
        break;
    }
    case HSI: {
        const float rn = r / 255.0f, gn = g / 255.0f, bn = b / 255.0f;
        const float i = (rn + gn + bn) / 3.0f;
        const float min = std::min({rn, gn, bn});
        const float s = min > 0.0f ? 1.0f - min / i : 1.0f;
        // Twice the sum of the squared differences, whose root is the denominator of the arccosine
        // hue formula. It is 0 for greys, which must not reach the division. Red gives w = 4 and c
        // = 2 / 2 = 1, hence angle 0.
        const float w = 2.0f * ((rn - gn) * (rn - gn) + (rn - bn) * (rn - bn) + (gn - bn) * (gn - bn));
        if (w != 0.0f) {
            // Rounding can push the quotient just past 1, where acos returns NaN. As acos covers
            // half a turn, colours with more blue than green take the mirrored angle.
            const float c = std::clamp((2.0f * rn - gn - bn) / std::sqrt(w), -1.0f, 1.0f);
            const float theta = std::acos(c);
            modelAngle = gn >= bn ? theta : kTwoPi - theta;
        } else {
            modelAngle = -2.0f;
        }
        radius = s;
        level = i;
        break;
    }
    case Lab: {
        float L, a, bb;
        rgbToLab(r, g, b, L, a, bb);
        // Taking off about 40 degrees puts pure red close to 0. fromPolar adds the same angle and
        // divides by the same 0.94; YUV follows this pattern with its own offset.
        modelAngle = std::atan2(bb, a) - 0.6981317f;
        radius = std::sqrt(a * a + bb * bb) / 127.0f * 0.94f;
        level = L / 100.0f;
        break;
    }
    case YUV: {
        const float y = 0.299f * r + 0.587f * g + 0.114f * b;
        const float u = 0.5f * b - 0.16874f * r - 0.33126f * g;
        const float v = 0.5f * r - 0.41869f * g - 0.08131f * b;
        modelAngle = std::atan2(v, u) - 1.8954276f;
        radius = std::sqrt(u * u + v * v) / 127.5f * 0.94f;
        level = y / 255.0f;
        break;
    }
    case AHSL: {
        const float max = std::max({r, g, b}), min = std::min({r, g, b}), d = max - min;
        float h = 0.0f, pr = 0.0f, pg = 0.0f, pb = 0.0f;
        if (d > 0.0f) {
            h = sextantHue(r, g, b, max, d);
            pureColour(h, pr, pg, pb);
        }
        const float m = (r + g + b) / 3.0f, pm = (pr + pg + pb) / 3.0f;
        // K compares the mean with that of the pure colour of the same hue: 100 when equal,
        // towards 200 for white and 0 for black. (128, 0, 0) has mean 42.7 against 85, so k is
        // −0.498 and the level 0.25. Greys are measured from black and get levels from 0.5 to 1.
        float k = 0.0f, K = 100.0f;
        if (m > pm) {
            k = (m - pm) / (255.0f - pm);
            pr = pr + (255.0f - pr) * k;
            K = 100.0f + 100.0f * k;
        } else if (m < pm) {
            k = (m - pm) / pm;
            pr = pr + k * pr;
            K = 100.0f + 100.0f * k;
        }
        float j = 0.0f;
        if (m != pr)
            j = std::min(255.0f, std::fabs((r - m) / (pr - m)) * 255.0f);
        modelAngle = radians(h);
        radius = j / 255.0f;
        level = K / 200.0f;
        break;
    }
    case HCY: {
        const float max = std::max({r, g, b}), min = std::min({r, g, b}), d = max - min;
        level = (0.299f * r + 0.587f * g + 0.114f * b) / 255.0f;
        radius = d / 255.0f;
        if (d > 0.0f)
            modelAngle = radians(sextantHue(r, g, b, max, d));
        break;
    }
    default:
        break;
    }
    angle = modelAngle + kQuarterTurn;
    // One correction is enough, since no case gives an angle a full turn or more outside the
    // range.
    if (angle < 0.0f)
        angle += kTwoPi;
    else if (angle >= kTwoPi)
        angle -= kTwoPi;
}

void PolarColorConverter::fromPolar(int model, float& r, float& g, float& b, float angle, float radius,
                                    float level) const
{
    r = g = b = 0.0f;
    if (model < 0 || model >= ModelCount)
        return;
    float a = std::isfinite(angle) ? angle - kQuarterTurn : 0.0f;
    // For huge angles the spacing of floats exceeds 2π, so the loops below could run without
    // changing the value; fmod brings it down first.
    if (std::fabs(a) > 1e6f)
        a = std::fmod(a, kTwoPi);
    while (a < 0.0f)
        a += kTwoPi;
    // Has to follow the first loop: adding a turn to a tiny negative angle can round to exactly
    // kTwoPi, which becomes 0 here.
    while (a >= kTwoPi)
        a -= kTwoPi;
    radius = clamp01(radius);
    level = clamp01(level);
    const float H = degrees(a);
    switch (model) {
    case HSL: {
        const float S = radius * 100.0f, L = level * 100.0f;
        if (S == 0.0f) {
            r = g = b = L * 255.0f / 100.0f;
            return;
        }
        // q is the highest channel and p the lowest, on a scale of 10000 that the factor 0.0255
        // turns into 255. S = 100 with L = 50 gives q = 10000 and p = 0.
        const float q = L >= 50.0f ? 100.0f * L + 100.0f * S - L * S : (S + 100.0f) * L;
        const float p = 200.0f * L - q;
        auto channel = [&](float x) {
            if (x < 0.0f)
                x += 360.0f;
            else if (x > 360.0f)
                x -= 360.0f;
            float v;
            if (x < 60.0f)
                v = p + (q - p) * x / 60.0f;
            else if (x < 180.0f)
                v = q;
            else if (x < 240.0f)
                v = p + (q - p) * (4.0f - x / 60.0f);
            else
                v = p;
            return v * 0.0255f;
        };
        r = channel(H + 120.0f);
        g = channel(H);
        b = channel(H - 120.0f);
        return;
    }
    case HSV: {
        const float V = level, S = radius;
        if (S == 0.0f) {
            r = g = b = clamp255(roundAway(V * 255.0f));
            return;
        }
        float h = H / 60.0f;
        if (h >= 6.0f)
            h = 0.0f;
        const int i = int(h);
        const float f = h - float(i);
        // Within a sixth of the turn V and p stay fixed while q falls or t rises. H = 90 at full S
        // and V gives i = 1 and f = 0.5, hence (127.5, 255, 0).
        const float p = V * (1.0f - S), q = V * (1.0f - S * f), t = V * (1.0f - S * (1.0f - f));
        float rr, gg, bb;
        switch (i) {
        case 0: rr = V, gg = t, bb = p; break;
        case 1: rr = q, gg = V, bb = p; break;
        case 2: rr = p, gg = V, bb = t; break;
        case 3: rr = p, gg = q, bb = V; break;
        case 4: rr = t, gg = p, bb = V; break;
        default: rr = V, gg = p, bb = q; break;
        }
        r = rr * 255.0f, g = gg * 255.0f, b = bb * 255.0f;
        return;
    }
    case HSI: {
        const float I = level, S = radius;
        // In each third of the turn one channel is I × (1 − S), one follows this curve and the
        // last brings the sum to 3 × I. Results can pass 255: I = 0.4 and S = 1 at angle 0 give
        // 1.2, or 306, which renderWheel clamps.
        auto rise = [&](float x) { return I * (1.0f + S * std::cos(x) / std::cos(1.0471976f - x)); };
        float rr, gg, bb;
        if (a <= 2.0943952f) {
            bb = I * (1.0f - S);
            rr = rise(a);
            gg = 3.0f * I - rr - bb;
        } else if (a <= 4.1887903f) {
            const float x = a - 2.0943952f;
            rr = I * (1.0f - S);
            gg = rise(x);
            bb = 3.0f * I - rr - gg;
        } else {
            const float x = a - 4.1887903f;
            gg = I * (1.0f - S);
            bb = rise(x);
            rr = 3.0f * I - gg - bb;
        }
        r = rr * 255.0f, g = gg * 255.0f, b = bb * 255.0f;
        return;
    }
    case Lab: {
        const float chroma = radius / 0.94f;
        const float L = level * 100.0f;
        const float la = std::cos(a + 0.6981317f) * chroma * 127.0f;
        const float lb = std::sin(a + 0.6981317f) * chroma * 127.0f;
        labToRgb(L, la, lb, r, g, b);
        return;
    }
    case YUV: {
        const float chroma = radius / 0.94f;
        const float Y = level * 255.0f;
        const float U = std::cos(a + 1.8954276f) * chroma * 127.5f;
        const float V = std::sin(a + 1.8954276f) * chroma * 127.5f;
        r = clamp255(Y + 1.402f * V);
        g = clamp255(Y - 0.34414f * U - 0.71414f * V);
        b = clamp255(Y + 1.772f * U);
        return;
    }
    case AHSL: {
        const float D = clamp255(radius * 255.0f);
        // Inverts K / 200: level 0.5 keeps the pure colour, 1 gives white and 0 black. With D = 0
        // the start is black, so levels from 0.5 to 1 run through the greys, matching toPolar.
        const float k = (level * 200.0f - 100.0f) / 100.0f;
        float c[3] = {0.0f, 0.0f, 0.0f};
        if (D > 0.0f)
            pureColour(H, c[0], c[1], c[2]);
        for (float& x : c) {
            if (k > 0.0f)
                x = x + (255.0f - x) * k;
            else if (k < 0.0f)
                x = x + k * x;
        }
        // Scaling the distance from the mean changes the colourfulness but not the mean: (255, 0,
        // 0) at D = 127.5 becomes (170, 42.5, 42.5), still 85 on average.
        const float A = (c[0] + c[1] + c[2]) / 3.0f;
        for (float& x : c)
            x = (x - A) * D / 255.0f + A;
        r = c[0], g = c[1], b = c[2];
        return;
    }
    case HCY: {
        const float Ch = radius, Y = level, h = H / 60.0f;
        float c1[3] = {0.0f, 0.0f, 0.0f};
        if (Ch > 0.0f) {
            const float X = Ch * (1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f));
            if (h <= 1.0f)
                c1[0] = Ch, c1[1] = X;
            else if (h <= 2.0f)
                c1[0] = X, c1[1] = Ch;
            else if (h <= 3.0f)
                c1[1] = Ch, c1[2] = X;
            else if (h <= 4.0f)
                c1[1] = X, c1[2] = Ch;
            else if (h <= 5.0f)
                c1[0] = X, c1[2] = Ch;
            else
                c1[0] = Ch, c1[2] = X;
        }
        // Adding m to the three channels brings the luma to Y, until a channel leaves 0..1 and is
        // cut. Ch = 1 and Y = 0.4 at hue 0 give red 1.101, which ends as 255.
        const float m = Y - (0.299f * c1[0] + 0.587f * c1[1] + 0.114f * c1[2]);
        auto channel = [&](float c) {
            const float v = c + m;
            return v < 0.0f ? 0.0f : v > 1.0f ? 255.0f : v * 255.0f;
        };
        r = channel(c1[0]), g = channel(c1[1]), b = channel(c1[2]);
        return;
    }
    default:
        return;
    }
}

// Paints the whole square, with the rim colour beyond the rim. On cancellation it returns false
// with image already replaced and only the rows so far painted, so the caller must discard it.
bool PolarColorConverter::renderWheel(int model, int radius, int margin, QImage& image,
                                      Ilvex::DataStorage::ProgressData* progress, float scale) const
{
    const int half = radius + margin;
    if (half < 0) {
        image = QImage();
        return true;
    }
    const int n = 2 * half + 1;
    image = QImage(n, n, QImage::Format_RGB32);
    Ilvex::DataStorage::ProgressStage stage(progress);
    if (progress)
        progress->setTotal(n);
    const float full = float(radius) * scale;
    const float base = model == Lab ? 0.6f : 0.4f;
    for (int y = 0; y < n; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < n; ++x) {
            const float dx = float(x - half), dy = float(y - half);
            const float t = full > 0.0f ? std::min(1.0f, std::sqrt(dx * dx + dy * dy) / full) : 1.0f;
            // Rows count downwards, so dy is negated to make angles run counter-clockwise, as the
            // minus sign in py does in renderDistribution.
            const float angle = std::atan2(-dy, dx);
            const float level = model == HSV ? base + (0.8f - base) * t : base;
            float r, g, b;
            fromPolar(model, r, g, b, angle, t, level);
            auto byte = [](float v) { return std::uint32_t(clamp255(roundAway(v))); };
            row[x] = 0xff000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
        }
        if (progress)
            progress->step();
        if (Ilvex::DataStorage::isCancelled(progress))
            return false;
    }
    return true;
}

// Builds a white overlay whose alpha shows how densely the source's colours fall on each place.
// Given the same radius, margin and scale, it lines up with renderWheel's image. A cancelled run
// leaves image untouched, as it is assigned only at the end.
bool PolarColorConverter::renderDistribution(int model, int radius, int margin, QImage& image, const QImage& source,
                                             float scale, Ilvex::DataStorage::ProgressData* progress) const
{
    const int half = radius + margin;
    const int n = 2 * half + 1;
    if (n <= 0) {
        image = QImage();
        return true;
    }
    std::vector<float> density(std::size_t(n) * std::size_t(n), 0.0f);
    Ilvex::DataStorage::ProgressStage stage(progress);
    if (progress)
        progress->setTotal(source.height());
    const float full = float(radius) * scale;
    const float centre = float(half) + 0.5f;
    const int sum = source.width() + source.height();
    const float k = sum > 0 ? 4.0f / float(sum) : 0.0f;
    // The dot radius in pixels is 2.5 while full is below 450 and then grows with the wheel, to
    // 4.5 at 600.
    const float h = std::max(2.5f, std::trunc(full / 150.0f) + 0.5f);
    const float h2 = h * h;
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const std::uint32_t p = row[x];
            float angle, rad, level;
            toPolar(model, angle, rad, level, float(p >> 16 & 0xff), float(p >> 8 & 0xff), float(p & 0xff));
            const float px = centre + std::cos(angle) * rad * full;
            const float py = centre - std::sin(angle) * rad * full;
            // The dot's bounding box is clipped to the image, which keeps the index into density
            // in range.
            const int r0 = std::max(0, int(std::trunc(py - h))), r1 = std::min(n - 1, int(std::trunc(py + h)));
            const int c0 = std::max(0, int(std::trunc(px - h))), c1 = std::min(n - 1, int(std::trunc(px + h)));
            for (int row2 = r0; row2 <= r1; ++row2)
                for (int col = c0; col <= c1; ++col) {
                    const float ddx = float(col) + 0.5f - px, ddy = float(row2) + 0.5f - py;
                    const float q = ddx * ddx + ddy * ddy;
                    if (q < h2) {
                        float& cell = density[std::size_t(row2) * std::size_t(n) + std::size_t(col)];
                        const float w = 1.0f - q / h2;
                        // Each hit closes part of the remaining gap to 1, so density levels off. A
                        // 1000 × 1000 source has k = 0.002, and some 350 hits on one spot bring it
                        // to about half.
                        cell = cell + (1.0f - cell) * k * w * w;
                    }
                }
        }
        if (Ilvex::DataStorage::isCancelled(progress))
            return false;
        if (progress)
            progress->step();
    }
    QImage out(n, n, QImage::Format_ARGB32);
    for (int y = 0; y < n; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
        for (int x = 0; x < n; ++x) {
            float alpha = roundAway(density[std::size_t(y) * std::size_t(n) + std::size_t(x)] * 255.0f);
            // The upper limit matters for tiny sources: a 1 × 1 image has k = 2, so density can
            // exceed 1 and would not fit the alpha byte.
            alpha = alpha > 254.0f ? 255.0f : alpha < 0.0f ? 0.0f : alpha;
            row[x] = std::uint32_t(alpha) << 24 | 0x00ffffffu;
        }
    }
    image = out;
    return true;
}
