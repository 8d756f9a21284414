// The text overlay of the fast viewport: one line of text rendered once
// with a soft dark halo and shown through the viewport's own decoration,
// whose image shape (id 1) holds the rendered picture.

#include "gpu/FastViewport.h"

#include "datastorage/blur/GaussianBlur.h"
#include "datastorage/plane/PixelPlane.h"
#include "gpu/Decoration.h"
#include "datastorage/plane/PlaneImage.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <vector>

namespace Ilvex::GPU {

namespace {

// The shape of the text decoration that holds the rendered text.
constexpr int kTextShape = 1;

// How far the halo spreads around the glyphs, in pixels.
constexpr float kHaloSigma = 1.5f;

// Where a picture `size` long starts on an axis `extent` long: `margin` in
// from the start or from the end, or centred when placed at neither.
int placeAlong(bool atStart, bool atEnd, int margin, int extent, int size)
{
    if (atStart)
        return margin;
    if (atEnd)
        return extent - margin - size;
    return extent / 2 - size / 2;
}

bool sameStyle(const FastViewport::TextStyle& a, const FastViewport::TextStyle& b)
{
    return a.placement == b.placement && a.horizontalMargin == b.horizontalMargin &&
           a.verticalMargin == b.verticalMargin && a.color == b.color && a.font == b.font;
}

// Puts the text over its halo wherever the halo reaches: t is the text's
// coverage (the painter's alpha), s the halo's (the blurred coverage), both
// as fractions; the result is the text over the halo, each weighted by its
// coverage. Pixels the halo does not reach keep what the painter drew.
void composeOverHalo(QImage& image, const std::vector<std::uint8_t>& halo, const QColor& text,
                     const QColor& haloColor)
{
    const double tr = text.red() / 255.0, tg = text.green() / 255.0, tb = text.blue() / 255.0;
    const double hr = haloColor.red() / 255.0, hg = haloColor.green() / 255.0, hb = haloColor.blue() / 255.0;
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const std::uint8_t* s8 = halo.data() + std::size_t(y) * std::size_t(w);
        for (int x = 0; x < w; ++x) {
            if (s8[x] == 0)
                continue;
            const double t = qAlpha(row[x]) / 255.0;
            const double s = s8[x] / 255.0;
            const double a = s + t - s * t;
            const double r = (t * tr + (1.0 - t) * s * hr) / a;
            const double g = (t * tg + (1.0 - t) * s * hg) / a;
            const double b = (t * tb + (1.0 - t) * s * hb) / a;
            row[x] = qRgba(int(r * 255.0 + 0.5), int(g * 255.0 + 0.5), int(b * 255.0 + 0.5), int(a * 255.0 + 0.5));
        }
    }
}

} // namespace

void FastViewport::GetTextStyle(TextStyle& out) const
{
    out.placement = textStyle_.placement;
    out.horizontalMargin = textStyle_.horizontalMargin;
    out.verticalMargin = textStyle_.verticalMargin;
    out.color = textStyle_.color;
    out.font = textStyle_.font;
}

void FastViewport::SetTextStyle(const TextStyle& style)
{
    if (sameStyle(style, textStyle_))
        return;
    const bool looksChanged = style.horizontalMargin != textStyle_.horizontalMargin ||
                              style.verticalMargin != textStyle_.verticalMargin || style.color != textStyle_.color ||
                              !(style.font == textStyle_.font);
    textStyle_.placement = style.placement;
    textStyle_.horizontalMargin = style.horizontalMargin;
    textStyle_.verticalMargin = style.verticalMargin;
    textStyle_.color = style.color;
    textStyle_.font = style.font;
    if (text_.isNull())
        return;
    if (looksChanged)
        RenderText();
    PlaceText();
}

void FastViewport::SetText(const QString& text)
{
    // A null text and an empty one compare equal, yet only the null one
    // hides the overlay.
    if (text == text_ && text.isNull() == text_.isNull())
        return;
    text_ = text;
    RenderText();
    PlaceText();
}

void FastViewport::RenderText()
{
    Decoration& deco = *textDecoration_;
    if (text_.isNull()) {
        deco.SetVisible(false);
        return;
    }
    const QFontMetrics metrics(textStyle_.font);
    const QSize measured = metrics.size(0, text_);
    if (measured.width() == 0 && measured.height() == 0) {
        deco.SetVisible(false);
        return;
    }
    const int w = measured.width() + 4;
    const int h = measured.height() + 4;

    QColor pen = textStyle_.color;
    pen.setAlphaF(1.0);
    const QColor haloColor(0, 0, 0);

    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(0);
    {
        QPainter painter(&image);
        // Qt 5.15 ignores the older high-quality hint; text antialiasing
        // is what shapes the glyphs' coverage.
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(pen);
        painter.setFont(textStyle_.font);
        painter.drawText(QPointF(2.0, metrics.ascent() + 2), text_);
    }

    // The halo: the text's coverage, blurred.
    std::vector<std::uint8_t> halo(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::uint8_t* out = halo.data() + std::size_t(y) * std::size_t(w);
        for (int x = 0; x < w; ++x)
            out[x] = std::uint8_t(qAlpha(row[x]));
    }
    std::vector<float> work(std::size_t(w) * std::size_t(h));
    DataStorage::gaussianBlurBuffer<std::uint8_t>(halo.data(), w, halo.data(), w, 1, nullptr, kHaloSigma, kHaloSigma,
                                                  work.data(), IPoint{0, 0}, ISize{w, h}, nullptr, 0, -1);
    composeOverHalo(image, halo, pen, haloColor);

    DataStorage::PixelPlane plane;
    QImageToPixelPlane(plane, image);

    deco.BeginUpdate();
    deco.SetShapeOpacity(kTextShape, float(textStyle_.color.alphaF()));
    deco.SetImage(kTextShape, plane, IRect(0, 0, plane.width(), plane.height()), DPoint{0.0, 0.0});
    deco.EndUpdate();

    if (!IsConnected(&deco))
        ConnectDecoration(&deco, 1, nullptr);
    deco.SetVisible(true);
}

void FastViewport::PlaceText()
{
    Decoration& deco = *textDecoration_;
    if (!deco.IsVisible())
        return;
    const DRect bounds = deco.GetBounds();
    const int w = int(bounds.width());
    const int h = int(bounds.height());
    const TextStyle& st = textStyle_;
    const int x = placeAlong((st.placement & Qt::AlignLeft) != 0, (st.placement & Qt::AlignRight) != 0,
                             st.horizontalMargin, geometry_.width(), w);
    const int y = placeAlong((st.placement & Qt::AlignTop) != 0, (st.placement & Qt::AlignBottom) != 0,
                             st.verticalMargin, geometry_.height(), h);

    deco.SetTransform(QTransform(1.0, 0.0, 0.0, 0.0, 1.0, 0.0, double(x), double(y), 1.0));
}

} // namespace Ilvex::GPU
