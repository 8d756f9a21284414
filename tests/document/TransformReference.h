/*
 * Computes the expected result of a transform one destination pixel at a time. The matrix given to
 * transform leads from destination to source; its inverse only yields the pixel footprint and the
 * box factors. transform first blanks the clipped rectangle, then reduces the source if it is
 * being shrunk, and finally samples, weights and stores each pixel. A pixel skipped on the way
 * keeps its blank state, so the blanking has to come first.
 */
#pragma once

// A plain per-pixel model of the transform kernels, written from their
// formulas with no tiles, uniform shortcuts or fast paths: every destination
// pixel maps its centre, samples the whole (box-reduced) source with the
// source edges repeated, weights by alpha and measures its edge coverage.
// Tests compare the kernels with it on random planes and matrices. Weights,
// sums and coverage are single-precision floats, as the kernels' formulas
// state.

#include "datastorage/DataStorageTestSupport.h"

#include "datastorage/base/Rect.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace TransformReference {

using DataStorageTest::Image;
using Ilvex::IRect;

enum class Kind { Nearest, Bilinear, Bicubic };

// The alpha image is read only when hasAlpha is set. The fill values passed to transform follow
// the order of colour.
template <class T>
struct Planes {
    int w = 0, h = 0;
    std::vector<Image<T>> colour; // ascending channel id
    bool hasAlpha = false;
    Image<T> alpha;
};

// Full scale of the sample type: 255 for 8-bit, 65535 for 16-bit and 1.0 for float.
template <class T>
double opaque()
{
    if constexpr (std::is_same_v<T, float>)
        return 1.0;
    else
        return double(T(~T(0)));
}

struct Pt {
    double x, y;
};

// Divides by W only when the matrix is measurably not affine. A W of zero gives an infinite or NaN
// point, which transform skips.
inline Pt mapPoint(const QTransform& m, double x, double y)
{
    const double eps = double(1e-6f);
    double X = m.m11() * x + m.m21() * y + m.m31();
    double Y = m.m12() * x + m.m22() * y + m.m32();
    if (std::fabs(m.m13()) > eps || std::fabs(m.m23()) > eps || std::fabs(m.m33() - 1.0) > eps) {
        const double W = m.m13() * x + m.m23() * y + m.m33();
        X /= W;
        Y /= W;
    }
    return {X, Y};
}

// Also refuses a zero or non-finite determinant; transform then leaves the rectangle blank.
inline bool invert(const QTransform& m, QTransform& out)
{
    bool ok = false;
    out = m.inverted(&ok);
    return ok && std::isfinite(m.determinant()) && m.determinant() != 0.0;
}

// Rounds halves away from zero, so 127.5 becomes 128, and does not clamp: an integer caller must
// pass a value already in range.
template <class T>
T roundMean(double v)
{
    if constexpr (std::is_same_v<T, float>)
        return float(v);
    else
        return T(int(v < 0 ? v - 0.5 : v + 0.5));
}

// For bicubic results, whose negative weights can overshoot the range. The half is added before
// clamping, so 255.4 becomes 255.9, clamps to 255 and cannot wrap.
template <class T>
T roundClamp(double v)
{
    if constexpr (std::is_same_v<T, float>)
        return float(std::clamp(v, 0.0, 1.0));
    else
        return T(std::clamp(v < 0 ? v - 0.5 : v + 0.5, 0.0, opaque<T>()));
}

// The whole source reduced by fx x fy cells anchored at the origin: colours
// weighted by alpha when weighted, alpha and unweighted colours plain
// (integers truncated).
template <class T>
Planes<T> reduce(const Planes<T>& s, int fx, int fy, bool weighted)
{
    Planes<T> r;
    // Rounds up so a partial last cell is kept: width 10 with fx 4 gives 3 cells, the last holding
    // 2 pixels. cellMean divides by the pixels it actually visited, so that cell is not darkened.
    r.w = (s.w + fx - 1) / fx;
    r.h = (s.h + fy - 1) / fy;
    r.hasAlpha = s.hasAlpha;
    const auto cellMean = [&](const Image<T>& im, int X, int Y, bool byAlpha) {
        float sum = 0.0f, wsum = 0.0f;
        std::uint64_t isum = 0, count = 0;
        for (int y = Y * fy; y < std::min(s.h, Y * fy + fy); ++y)
            for (int x = X * fx; x < std::min(s.w, X * fx + fx); ++x) {
                const float wt = byAlpha ? float(s.alpha.at(x, y)) / float(opaque<T>()) : 1.0f;
                sum += float(im.at(x, y)) * wt;
                wsum += wt;
                // Summed as integers because a float sum of 16-bit samples stops being exact above
                // 2^24.
                if constexpr (!std::is_same_v<T, float>)
                    isum += im.at(x, y);
                ++count;
            }
        // A cell with practically no alpha divides by 1 instead of its weight, which avoids 0/0.
        // Weighted means round to nearest, whereas the plain integer mean below truncates: 1 and 2
        // give 1.
        if (byAlpha)
            return roundMean<T>(sum / (wsum >= 1e-5f ? wsum : 1.0f));
        if constexpr (std::is_same_v<T, float>)
            return sum / float(count);
        else
            return T(isum / count);
    };
    for (const Image<T>& im : s.colour) {
        Image<T> o(r.w, r.h);
        for (int Y = 0; Y < r.h; ++Y)
            for (int X = 0; X < r.w; ++X)
                o.at(X, Y) = cellMean(im, X, Y, weighted);
        r.colour.push_back(o);
    }
    if (s.hasAlpha) {
        r.alpha = Image<T>(r.w, r.h);
        for (int Y = 0; Y < r.h; ++Y)
            for (int X = 0; X < r.w; ++X)
                r.alpha.at(X, Y) = cellMean(s.alpha, X, Y, false);
    }
    return r;
}

inline float keys(float t)
{
    t = std::fabs(t);
    if (t < 1.0f)
        return 1.25f * t * t * t - 2.25f * t * t + 1.0f;
    if (t < 2.0f)
        return -0.75f * t * t * t + 3.75f * t * t - 6.0f * t + 3.0f;
    return 0.0f;
}

// Share of a footprint of width u centred on p that lies within 0..size: p 0.25 with u 1 overhangs
// by 0.25 and gives 0.75. A width that is not positive turns this into a plain inside test.
inline float coverage(float p, float u, float size)
{
    if (!(u > 0.0f))
        return p >= 0.0f && p <= size ? 1.0f : 0.0f;
    const float hi = p + u / 2, lo = p - u / 2;
    const float out = size < hi ? (hi - size) / u : (lo < 0 ? -lo / u : 0.0f);
    return std::clamp(1.0f - out, 0.0f, 1.0f);
}

// Runs the model of kind over rect into dst (whose planes hold the
// destination's samples before the call).
template <class T>
void transform(Kind kind, const Planes<T>& src, Planes<T>& dst, const IRect& rect, const QTransform& m,
               const T* fill)
{
    const IRect dc = rect.clippedTo(dst.w, dst.h);
    if (dc.isEmpty())
        return;
    const int n = int(src.colour.size());
    std::vector<double> fills(n);
    for (int c = 0; c < n; ++c)
        fills[c] = fill ? double(fill[c]) : opaque<T>();
    // Fully opaque alpha counts as no alpha. This affects results, not just speed: reduce then
    // takes the truncating plain mean instead of the rounded weighted one.
    bool alphaMatters = false;
    if (src.hasAlpha)
        for (T a : src.alpha.px)
            alphaMatters = alphaMatters || double(a) != opaque<T>();
    for (int y = dc.top; y < dc.bottom; ++y)
        for (int x = dc.left; x < dc.right; ++x) {
            // With destination alpha only alpha is cleared, so skipped pixels keep their old
            // colours; without it they show the fill.
            if (dst.hasAlpha)
                dst.alpha.at(x, y) = T(0);
            else
                for (int c = 0; c < n; ++c)
                    dst.colour[c].at(x, y) = T(fills[c]);
        }
    QTransform inv;
    if (!invert(m, inv))
        return;
    const double eps = double(1e-6f);
    // m33 is not tested here: alone it scales evenly, which mapPoint handles, and the footprint
    // stays the same everywhere.
    const bool affine = std::fabs(m.m13()) <= eps && std::fabs(m.m23()) <= eps;

    // Footprint and factors.
    double tx = 1.0, ty = 1.0;
    int fx = 1, fy = 1;
    // Nearest never reduces, and under perspective the footprint varies by pixel, so both keep
    // factors of 1.
    if (kind != Kind::Nearest && affine) {
        // The inverse shows how long one source pixel is in the destination; its reciprocal is the
        // footprint in source pixels. Shrinking to a quarter gives 0.25, so tx is 4 and fx is 4; a
        // footprint of 2.7 truncates to a factor of 2.
        const Pt o = mapPoint(inv, 0, 0), ux = mapPoint(inv, 1, 0), uy = mapPoint(inv, 0, 1);
        const double sx = std::hypot(ux.x - o.x, ux.y - o.y), sy = std::hypot(uy.x - o.x, uy.y - o.y);
        tx = std::fabs(sx) > eps ? 1.0 / sx : 1.0;
        ty = std::fabs(sy) > eps ? 1.0 / sy : 1.0;
        fx = std::max(1, int(std::fabs(tx)));
        fy = std::max(1, int(std::fabs(ty)));
    }
    const Planes<T> red = fx >= 2 || fy >= 2 ? reduce(src, fx, fy, alphaMatters) : src;
    const int w2 = red.w, h2 = red.h;
    const auto alphaAt = [&](int i, int j) {
        return alphaMatters ? float(red.alpha.at(i, j)) / float(opaque<T>()) : 1.0f;
    };

    std::vector<float> acc(n);
    for (int y = dc.top; y < dc.bottom; ++y)
        for (int x = dc.left; x < dc.right; ++x) {
            const Pt p = mapPoint(m, x + 0.5, y + 0.5);
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                continue;
            float a = 1.0f, S = 1.0f;
            if (kind == Kind::Nearest) {
                const double sx = p.x - 0.5, sy = p.y - 0.5;
                const double i = sx >= 0 ? std::trunc(sx + 0.5) : std::trunc(sx - 0.5);
                const double j = sy >= 0 ? std::trunc(sy + 0.5) : std::trunc(sy - 0.5);
                // Compared as doubles before the casts, so a far-off coordinate is never converted
                // to int.
                if (i < 0 || j < 0 || i >= src.w || j >= src.h)
                    continue;
                const T av = alphaMatters ? src.alpha.at(int(i), int(j)) : T(opaque<T>());
                if (av == T(0))
                    continue;
                for (int c = 0; c < n; ++c) {
                    const T cv = src.colour[c].at(int(i), int(j));
                    // With destination alpha the colour is stored unblended next to its alpha;
                    // otherwise a translucent sample is mixed with the fill.
                    if (dst.hasAlpha || double(av) == opaque<T>()) {
                        dst.colour[c].at(x, y) = cv;
                    } else if constexpr (std::is_same_v<T, float>) {
                        dst.colour[c].at(x, y) = float(fills[c]) * (1.0f - av) + cv * av;
                    } else {
                        // The two products together never exceed mx * mx, which for 16-bit samples
                        // still fits in 32 unsigned bits. The division truncates.
                        const std::uint32_t mx = std::uint32_t(opaque<T>());
                        dst.colour[c].at(x, y) =
                            T((std::uint32_t(fills[c]) * (mx - av) + std::uint32_t(cv) * av) / mx);
                    }
                }
                if (dst.hasAlpha)
                    dst.alpha.at(x, y) = av;
                continue;
            }
            if (p.x < -fx || p.x > src.w + fx || p.y < -fy || p.y > src.h + fy)
                continue;
            // Positions stay in double here: in single precision the whole
            // source's coordinates would lose more than the kernels' tile-
            // relative ones.
            const double qx = (p.x - 0.5) / fx, qy = (p.y - 0.5) / fy;
            const int x0 = int(std::floor(qx)), y0 = int(std::floor(qy));
            if (x0 < -1 || x0 > w2 || y0 < -1 || y0 > h2)
                continue;
            const float u = float(qx - x0), v = float(qy - y0);
            std::fill(acc.begin(), acc.end(), 0.0f);
            S = 0.0f;
            bool edge;
            if (kind == Kind::Bilinear) {
                // True exactly when one of the taps falls outside the reduced source; elsewhere
                // coverage stays 1.
                edge = x0 < 0 || x0 >= w2 - 1 || y0 < 0 || y0 >= h2 - 1;
                const float wx[2] = {1 - u, u}, wy[2] = {1 - v, v};
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < 2; ++i) {
                        const int ci = std::clamp(x0 + i, 0, w2 - 1), rj = std::clamp(y0 + j, 0, h2 - 1);
                        // Alpha is part of the weight, so S ends up as the interpolated alpha and
                        // transparent neighbours do not bleed their colour.
                        const float wt = wx[i] * wy[j] * alphaAt(ci, rj);
                        S += wt;
                        for (int c = 0; c < n; ++c)
                            acc[c] += wt * float(red.colour[c].at(ci, rj));
                    }
            } else {
                edge = x0 < 1 || x0 >= w2 - 2 || y0 < 1 || y0 >= h2 - 2;
                // Distances from the sample point to the taps x0 - 1 to x0 + 2, in that order.
                const float wx[4] = {keys(1 + u), keys(u), keys(1 - u), keys(2 - u)};
                const float wy[4] = {keys(1 + v), keys(v), keys(1 - v), keys(2 - v)};
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i) {
                        const int ci = std::clamp(x0 - 1 + i, 0, w2 - 1), rj = std::clamp(y0 - 1 + j, 0, h2 - 1);
                        const float wt = wx[i] * wy[j] * alphaAt(ci, rj);
                        S += wt;
                        for (int c = 0; c < n; ++c)
                            acc[c] += wt * float(red.colour[c].at(ci, rj));
                    }
            }
            float cov = 1.0f;
            if (edge) {
                float ux = float(tx), uy = float(ty);
                // Under perspective the footprint is measured per pixel, as the distance to the
                // mapped right and lower neighbours, capped at one source pixel.
                if (!affine) {
                    const Pt r = mapPoint(m, x + 1.5, y + 0.5), d = mapPoint(m, x + 0.5, y + 1.5);
                    ux = float(std::min(1.0, std::hypot(r.x - p.x, r.y - p.y)));
                    uy = float(std::min(1.0, std::hypot(d.x - p.x, d.y - p.y)));
                }
                // Uses the unreduced size, because p is in full source pixels.
                cov = coverage(float(p.x), ux, float(src.w)) * coverage(float(p.y), uy, float(src.h));
            }
            // Negative bicubic lobes can bring S to zero or below; skipping such pixels also
            // protects the division by S.
            if (!(cov > 0.0f) || !(S > 1e-5f))
                continue;
            a = (kind == Kind::Bicubic ? std::min(1.0f, S) : S) * cov;
            const bool cubic = kind == Kind::Bicubic;
            for (int c = 0; c < n; ++c) {
                // Undoes the alpha weighting: halfway between an opaque 200 and a transparent
                // pixel, acc is 100 and S is 0.5, so the mean is 200 again. Over a fill of 255
                // without destination alpha that gives 227.5, stored as 228 in 8-bit bilinear.
                const float mean = acc[c] / S;
                const float out = dst.hasAlpha ? mean : mean * a + float(fills[c]) * (1 - a);
                dst.colour[c].at(x, y) = cubic ? roundClamp<T>(out) : roundMean<T>(out);
            }
            if (dst.hasAlpha)
                dst.alpha.at(x, y) = cubic ? roundClamp<T>(a * float(opaque<T>())) : roundMean<T>(a * float(opaque<T>()));
        }
}

} // namespace TransformReference
