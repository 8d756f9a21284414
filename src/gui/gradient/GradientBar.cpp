#include "gui/gradient/GradientBar.h"

#include "cmm/registry/ProfileRegistry.h"
#include "document/gradient/GradientData.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace Ilvex::GUI {

namespace {

// Linear below smoothness 0, smooth-step at 100, a blend in between. The
// weight is kept as a float, as the mixing that uses it.
float SmoothWeight(double t, double s)
{
    const double smooth = t * t * (3.0 - 2.0 * t);
    return float(t * (1.0 - s) + smooth * s);
}

// (t - a) / (b - a) held to 0..1; a span of no length (stops that share a
// position, or positions that are not numbers) gives its upper end.
double SpanWeight(double t, float a, float b)
{
    const double span = double(b) - double(a);
    if (!(span > 0.0))
        return 1.0;
    const double w = (t - double(a)) / span;
    if (!(w > 0.0))
        return 0.0;
    return std::min(w, 1.0);
}

// lower x (1 - w) + upper x w, truncated. Equal ends give their value: in
// float the sum can fall just short (255 x (1 - w) + 255 x w = 254.99...),
// which would let the checkerboard through an opaque gradient.
int Mix(int lower, int upper, float w)
{
    if (lower == upper)
        return lower;
    return int(float(lower) * (1.0f - w) + float(upper) * w);
}

} // namespace

QRgb gradientDisabledGrey(QRgb c)
{
    const int gray = (qRed(c) * 11 + qGreen(c) * 16 + qBlue(c) * 5) / 32;
    const int g = gray * 8 / 10 + 51;
    return qRgba(g, g, g, qAlpha(c));
}

std::vector<QRgb> gradientBarColumns(const Document::GradientData& gradient, const std::vector<QColor>& stopColors,
                                     int width, bool enabled)
{
    std::vector<QRgb> columns(size_t(std::max(width, 0)), qRgba(0, 0, 0, 0));
    const auto& points = gradient.points;
    const int n = int(std::min(points.size(), stopColors.size()));
    if (width <= 0 || n == 0)
        return columns;

    std::vector<QRgb> c(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        c[size_t(i)] = stopColors[size_t(i)].rgba();
    const double s = std::clamp(gradient.smooth, 0, 100) * 0.01;
    const bool allColor = gradient.AllColorEnabled();
    const bool allOpacity = gradient.AllOpacityEnabled();
    const auto p = [&](int k) { return points[size_t(k)].position; };

    int segment = 0;
    for (int x = 0; x < width; ++x) {
        const double t = double(x) / double(width);
        QRgb colour;
        if (n == 1 || t <= 0.0) {
            colour = c[0];
        } else if (t >= 1.0) {
            colour = c[size_t(n - 1)];
        } else {
            // p[segment] < t <= p[segment + 1], resumed from the last column.
            while (segment > 0 && !(p(segment) < t))
                --segment;
            while (segment < n - 2 && !(t <= p(segment + 1)))
                ++segment;

            // The nearest stops that define the colour (opacity) on each
            // side; the ends serve whatever their flags say.
            const auto lowerOf = [&](bool Document::GradientPoint::*flag) {
                for (int k = segment; k >= 1; --k) {
                    if (p(k) < t && points[size_t(k)].*flag)
                        return k;
                }
                return 0;
            };
            const auto upperOf = [&](bool Document::GradientPoint::*flag) {
                for (int k = segment + 1; k <= n - 2; ++k) {
                    if (t <= p(k) && points[size_t(k)].*flag)
                        return k;
                }
                return n - 1;
            };
            const int cl = allColor ? segment : lowerOf(&Document::GradientPoint::colorEnabled);
            const int cu = allColor ? segment + 1 : upperOf(&Document::GradientPoint::colorEnabled);
            const int ol = allOpacity ? segment : lowerOf(&Document::GradientPoint::opacityEnabled);
            const int ou = allOpacity ? segment + 1 : upperOf(&Document::GradientPoint::opacityEnabled);

            const float wc = SmoothWeight(SpanWeight(t, p(cl), p(cu)), s);
            const QRgb lo = c[size_t(cl)];
            const QRgb hi = c[size_t(cu)];
            int alpha;
            if (ol == cl && ou == cu) {
                alpha = Mix(qAlpha(lo), qAlpha(hi), wc);
            } else {
                const float wo = SmoothWeight(SpanWeight(t, p(ol), p(ou)), s);
                alpha = Mix(qAlpha(c[size_t(ol)]), qAlpha(c[size_t(ou)]), wo);
            }
            colour = qRgba(Mix(qRed(lo), qRed(hi), wc), Mix(qGreen(lo), qGreen(hi), wc), Mix(qBlue(lo), qBlue(hi), wc),
                           alpha);
        }
        columns[size_t(x)] = enabled ? colour : gradientDisabledGrey(colour);
    }
    return columns;
}

const QImage& gradientCheckerboard()
{
    static const QImage board = [] {
        QImage image(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x)
                image.setPixel(x, y, ((x < 4) == (y < 4)) ? qRgb(0xC0, 0xC0, 0xC0) : qRgb(0xFF, 0xFF, 0xFF));
        }
        return image;
    }();
    return board;
}

void drawGradientBar(QPainter* painter, QWidget* widget, const Document::GradientData& gradient, const QRect& bar,
                     bool enabled)
{
    if (!painter)
        return;
    const int left = bar.left();
    const int top = bar.top();
    const int width = bar.right() - left + 1;
    const int height = bar.bottom() - top + 1;

    const QBrush checkerboard(gradientCheckerboard());
    painter->setPen(QPen(Qt::darkGray));
    painter->setBrush(checkerboard);
    if (width <= 0 || height <= 0) {
        painter->drawRect(left - 1, top - 1, width, height);
        return;
    }

    // One conversion per stop, into the profile of the widget's screen.
    CMM::cProfile::ptr_t screen;
    if (DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance())
        screen = registry->GetProfile(registry->ScreenProfileName(widget));
    std::vector<QColor> colours;
    colours.reserve(gradient.points.size());
    for (const Document::GradientPoint& point : gradient.points) {
        QColor colour = point.color.ToQColor(screen);
        colour.setAlphaF(std::clamp(point.opacity, 0, 100) * 0.01);
        colours.push_back(colour);
    }
    const std::vector<QRgb> columns = gradientBarColumns(gradient, colours, width, enabled);
    // Opaque columns cover the checkerboard completely: then only the frame
    // is drawn under them (the same pixels, without filling the bar twice).
    const bool opaque = std::all_of(columns.begin(), columns.end(), [](QRgb c) { return qAlpha(c) == 255; });
    if (opaque)
        painter->setBrush(Qt::NoBrush);
    painter->drawRect(left - 1, top - 1, width, height);
    painter->setBrush(checkerboard);

    // The columns as one premultiplied row blitted on every line of the
    // bar: the pixels of one-pixel vertical lines without a pen change per
    // column. (A stretched blit would resample and shift some levels.)
    QImage row(width, 1, QImage::Format_ARGB32);
    std::copy(columns.begin(), columns.end(), reinterpret_cast<QRgb*>(row.scanLine(0)));
    row = std::move(row).convertToFormat(opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    for (int y = top; y < top + height; ++y)
        painter->drawImage(QPoint(left, y), row);
    painter->setPen(QPen(QColor::fromRgba(columns.back())));
}

} // namespace Ilvex::GUI
