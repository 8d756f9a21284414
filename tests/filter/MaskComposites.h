#pragma once

// Pictures whose true mask is known, for judging the mask computation: a
// foreground photograph laid over a background one through an alpha drawn
// with QPainter, I = a F + (1 - a) B, and the strokes a user would draw on
// it, made from that alpha. The quality tests and the benchmark build their
// pictures here, so both judge the same kind of input; the measures (IoU of
// a mask against the alpha, SAD and MSE over a band) live here as well.
//
// Header only: each test program and the benchmark include it once.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace Ilvex::MaskComposites {

// The kind of edge the alpha has between the two photographs.
enum class Edge {
    Hard,    // an ellipse and a five-pointed star, antialiased (one pixel wide)
    Soft,    // an ellipse whose alpha falls linearly over softWidth pixels
    Strands, // an ellipse with thin curved strands (hair) growing out of it
};

inline const char* edgeName(Edge e)
{
    return e == Edge::Hard ? "hard" : e == Edge::Soft ? "soft" : "strands";
}

struct Options
{
    int width = 480;
    int height = 360;
    Edge edge = Edge::Hard;
    // No drop or keep stroke within this many pixels (chessboard distance)
    // of a pixel whose alpha differs from the stroke's side.
    int strokeMargin = 12;
    // A transition stroke over every pixel within this distance of the edge
    // (pixels of fractional alpha and the two sides of a jump); 0: none.
    int transitionBand = 0;
    // Width of the soft edge's fall, in pixels.
    double softWidth = 10.0;
    // Uniform noise of +-noise per sample added to both photographs before
    // they are mixed (enlarged photographs are otherwise smoother than real
    // ones of that size).
    int noise = 0;
    unsigned seed = 1;
};

// A camera's size (4000 x 3000) as the benchmark and the slow tests use it:
// strokes 100 pixels from the other side, the transition stroke within
// transitionBand of the edge, +-6 of noise.
inline Options cameraOptions(Edge edge, int transitionBand)
{
    Options o;
    o.width = 4000;
    o.height = 3000;
    o.edge = edge;
    o.strokeMargin = 100;
    o.transitionBand = transitionBand;
    o.noise = 6;
    return o;
}

struct Composite
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> planes[3]; // red, green, blue of I
    std::vector<float> alpha;            // the true alpha, 0..1
    std::vector<std::uint8_t> strokes;   // 0 none, 1 drop, 2 keep, 3 transition

    std::size_t pixels() const { return std::size_t(width) * std::size_t(height); }

    // I as an 8-bit RGB plane.
    DataStorage::PixelPlane plane() const
    {
        const std::uint32_t rgb = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue);
        DataStorage::PixelPlane p(rgb, DataStorage::ChannelType_UInt8, ISize(width, height));
        const ChannelId ids[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
        for (int c = 0; c < 3; ++c)
            DataStorage::setData(*p.channelForWrite(ids[c]), IRect(0, 0, width, height), planes[c].data(),
                                 unsigned(width));
        return p;
    }

    QImage image() const
    {
        QImage out(width, height, QImage::Format_RGB888);
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = out.scanLine(y);
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    row[3 * x + c] = planes[c][std::size_t(y) * width + x];
        }
        return out;
    }
};

// An 8-bit gray picture of values (for looking at masks and alphas).
inline QImage grayImage(const std::vector<std::uint8_t>& v, int width, int height)
{
    QImage out(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y)
        std::copy_n(v.data() + std::size_t(y) * width, width, out.scanLine(y));
    return out;
}

inline std::vector<std::uint8_t> alphaToBytes(const std::vector<float>& a)
{
    std::vector<std::uint8_t> out(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        out[i] = std::uint8_t(std::lround(std::clamp(a[i], 0.0f, 1.0f) * 255.0f));
    return out;
}

// Chessboard distance of every pixel to the nearest pixel where seed is
// true (two passes); pixels with no seed in the picture get a large value.
inline std::vector<int> chessboardDistance(const std::vector<bool>& seed, int width, int height)
{
    const int far = width + height + 1;
    std::vector<int> d(seed.size());
    for (std::size_t i = 0; i < seed.size(); ++i)
        d[i] = seed[i] ? 0 : far;
    auto at = [&](int x, int y) -> int& { return d[std::size_t(y) * width + x]; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int v = at(x, y);
            if (x > 0)
                v = std::min(v, at(x - 1, y) + 1);
            if (y > 0) {
                v = std::min(v, at(x, y - 1) + 1);
                if (x > 0)
                    v = std::min(v, at(x - 1, y - 1) + 1);
                if (x + 1 < width)
                    v = std::min(v, at(x + 1, y - 1) + 1);
            }
            at(x, y) = v;
        }
    for (int y = height - 1; y >= 0; --y)
        for (int x = width - 1; x >= 0; --x) {
            int v = at(x, y);
            if (x + 1 < width)
                v = std::min(v, at(x + 1, y) + 1);
            if (y + 1 < height) {
                v = std::min(v, at(x, y + 1) + 1);
                if (x + 1 < width)
                    v = std::min(v, at(x + 1, y + 1) + 1);
                if (x > 0)
                    v = std::min(v, at(x - 1, y + 1) + 1);
            }
            at(x, y) = v;
        }
    return d;
}

// The alpha drawn for the options, 0..255 per pixel.
inline std::vector<std::uint8_t> drawAlpha(const Options& o)
{
    QImage canvas(o.width, o.height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    const double w = o.width, h = o.height, s = std::min(w, h);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        const QPointF centre(0.40 * w, 0.52 * h);
        const double rx = 0.22 * w, ry = 0.30 * h;
        switch (o.edge) {
        case Edge::Hard: {
            p.setBrush(Qt::white);
            p.drawEllipse(centre, rx, ry);
            QPolygonF star;
            const QPointF c2(0.72 * w, 0.42 * h);
            for (int k = 0; k < 10; ++k) {
                const double r = (k % 2 ? 0.08 : 0.20) * s, t = -M_PI / 2 + k * M_PI / 5;
                star << c2 + QPointF(r * std::cos(t), r * std::sin(t));
            }
            p.drawPolygon(star);
            break;
        }
        case Edge::Soft: {
            // In the ellipse's own unit-circle coordinates the fall is as
            // wide as softWidth along the shorter radius.
            p.translate(centre);
            p.scale(rx, ry);
            QRadialGradient g(QPointF(0, 0), 1.0);
            const double inner = std::clamp(1.0 - o.softWidth / std::min(rx, ry), 0.0, 1.0);
            g.setColorAt(0.0, Qt::white);
            g.setColorAt(inner, Qt::white);
            g.setColorAt(1.0, QColor(255, 255, 255, 0));
            p.setBrush(g);
            p.drawEllipse(QPointF(0, 0), 1.0, 1.0);
            break;
        }
        case Edge::Strands: {
            p.setBrush(Qt::white);
            p.drawEllipse(centre, rx, ry);
            std::mt19937 rng(o.seed * 7919u + 17u);
            std::uniform_real_distribution<double> u(0.0, 1.0);
            p.setBrush(Qt::NoBrush);
            const double unit = std::max(1.0, s / 360.0);
            for (int k = 0; k < 160; ++k) {
                const double t = 2 * M_PI * u(rng);
                const QPointF root = centre + QPointF(0.97 * rx * std::cos(t), 0.97 * ry * std::sin(t));
                const QPointF out(std::cos(t), std::sin(t));
                const QPointF side(-out.y(), out.x());
                const double len = (0.04 + 0.08 * u(rng)) * s, bend = (u(rng) - 0.5) * 0.6 * len;
                QPainterPath strand(root);
                strand.quadTo(root + out * (0.5 * len) + side * bend, root + out * len + side * (0.4 * bend));
                p.setPen(QPen(Qt::white, (0.7 + 0.9 * u(rng)) * unit, Qt::SolidLine, Qt::RoundCap));
                p.drawPath(strand);
            }
            break;
        }
        }
    }
    std::vector<std::uint8_t> a(std::size_t(o.width) * o.height);
    for (int y = 0; y < o.height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < o.width; ++x)
            a[std::size_t(y) * o.width + x] = std::uint8_t(qAlpha(row[x]));
    }
    return a;
}

// Strokes from an alpha of 0..255: drop where the alpha is 0 and stays 0
// for more than margin pixels around, keep likewise inside alpha 255, and
// with band > 0 the transition stroke within band of the edge.
inline std::vector<std::uint8_t> strokesFromAlpha(const std::vector<std::uint8_t>& a, int width, int height,
                                                  int margin, int band)
{
    const std::size_t n = a.size();
    std::vector<bool> notZero(n), notFull(n), edge(n);
    for (std::size_t i = 0; i < n; ++i) {
        notZero[i] = a[i] != 0;
        notFull[i] = a[i] != 255;
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * width + x;
            if (a[i] != 0 && a[i] != 255)
                edge[i] = true;
            if (x + 1 < width && a[i + 1] != a[i])
                edge[i] = edge[i + 1] = true;
            if (y + 1 < height && a[i + std::size_t(width)] != a[i])
                edge[i] = edge[i + std::size_t(width)] = true;
        }
    const std::vector<int> toSome = chessboardDistance(notZero, width, height);
    const std::vector<int> toLess = chessboardDistance(notFull, width, height);
    std::vector<int> toEdge;
    if (band > 0)
        toEdge = chessboardDistance(edge, width, height);
    std::vector<std::uint8_t> s(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (band > 0 && toEdge[i] <= band)
            s[i] = 3;
        else if (a[i] == 0 && toSome[i] > margin)
            s[i] = 1;
        else if (a[i] == 255 && toLess[i] > margin)
            s[i] = 2;
    }
    return s;
}

// A photograph of samplesDir enlarged (smoothly) to the options' size as
// red, green and blue planes with the options' noise.
inline void loadPhoto(const QString& path, const Options& o, unsigned seed, std::vector<std::uint8_t> (&out)[3])
{
    // Smooth scaling may hand back another format: convert afterwards.
    const QImage img = QImage(path)
                           .scaled(o.width, o.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGB888);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(-o.noise, o.noise);
    for (auto& p : out)
        p.assign(std::size_t(o.width) * o.height, 128);
    if (img.isNull())
        return;
    for (int y = 0; y < o.height; ++y) {
        const std::uint8_t* row = img.constScanLine(y);
        for (int x = 0; x < o.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const int v = int(row[3 * x + c]) + (o.noise > 0 ? noise(rng) : 0);
                out[c][std::size_t(y) * o.width + x] = std::uint8_t(std::clamp(v, 0, 255));
            }
    }
}

// The composite: coffee.png (the foreground) over chelsea.png (the
// background), both enlarged to the options' size. Samples of I are rounded
// to the nearest 8-bit value; the alpha is the drawn 8-bit alpha / 255.
inline Composite makeComposite(const QString& samplesDir, const Options& o)
{
    Composite c;
    c.width = o.width;
    c.height = o.height;
    std::vector<std::uint8_t> front[3], back[3];
    loadPhoto(samplesDir + QStringLiteral("/coffee.png"), o, o.seed, front);
    loadPhoto(samplesDir + QStringLiteral("/chelsea.png"), o, o.seed + 1, back);
    const std::vector<std::uint8_t> a8 = drawAlpha(o);
    const std::size_t n = c.pixels();
    c.alpha.resize(n);
    for (int k = 0; k < 3; ++k)
        c.planes[k].resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float a = float(a8[i]) / 255.0f;
        c.alpha[i] = a;
        for (int k = 0; k < 3; ++k)
            c.planes[k][i] =
                std::uint8_t(std::lround(std::clamp(a * front[k][i] + (1.0f - a) * back[k][i], 0.0f, 255.0f)));
    }
    c.strokes = strokesFromAlpha(a8, o.width, o.height, o.strokeMargin, o.transitionBand);
    return c;
}

// ---- measures

// Intersection over union of "mask >= 128" and "alpha >= 0.5".
inline double iou(const std::vector<std::uint8_t>& mask, const std::vector<float>& alpha)
{
    std::size_t both = 0, either = 0;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const bool m = mask[i] >= 128, t = alpha[i] >= 0.5f;
        both += m && t;
        either += m || t;
    }
    return either ? double(both) / double(either) : 1.0;
}

// Errors of a mask (0..255 read as 0..1) against the alpha over the pixels
// where band is non-zero: the sum of absolute differences and the mean
// squared difference.
struct BandError
{
    double sad = 0.0;
    double mse = 0.0;
    std::size_t pixels = 0;
};

inline BandError bandError(const std::vector<std::uint8_t>& mask, const std::vector<float>& alpha,
                           const std::vector<std::uint8_t>& band)
{
    BandError e;
    double sq = 0.0;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (!band[i])
            continue;
        const double d = double(mask[i]) / 255.0 - double(alpha[i]);
        e.sad += std::fabs(d);
        sq += d * d;
        ++e.pixels;
    }
    e.mse = e.pixels ? sq / double(e.pixels) : 0.0;
    return e;
}

// The pixels the second step solves for: a transition stroke, or a value of
// the first step's mask that is neither 0 nor 255.
inline std::vector<std::uint8_t> freeBand(const std::vector<std::uint8_t>& strokes,
                                          const std::vector<std::uint8_t>& firstMask)
{
    std::vector<std::uint8_t> b(strokes.size());
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = strokes[i] == 3 || (firstMask[i] != 0 && firstMask[i] != 255);
    return b;
}

} // namespace Ilvex::MaskComposites
