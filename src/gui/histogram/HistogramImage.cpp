/*
 * Paints channel histograms as columns standing on the bottom edge of an image. The background is
 * filled first, then the drawing goes straight into a 32-bit image or into an ARGB32 copy that is
 * converted back. Histograms are resampled to the image width, so one bin gives one pixel column.
 * The view of all channels shares one scale and looks up overlap colours in the mix tables, while
 * a single channel is scaled by its own display maximum.
 */
#include "gui/histogram/HistogramImage.h"

#include "datastorage/base/channel/ChannelTypes.h"
#include "document/adjust/Histogram.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cstdint>

namespace Ilvex::GUI {

namespace {

using Document::Histogram;

// Where the columns of several channels cover a pixel, indexed by the
// channels that cover it: red 4, green 2, blue 1.
constexpr std::array<QRgb, 8> kRgbMix = {0, 0xff2125f6, 0xff18ff13, 0xff1afaf5,
                                         0xffe22d11, 0xffec18df, 0xffe3f012, 0xff5e715e};
// Cyan 8, magenta 4, yellow 2, black 1.
constexpr std::array<QRgb, 16> kCmykMix = {0,          0xff000000, 0xfffff200, 0xff7f7c3f, 0xffec008c, 0xff763b5d,
                                           0xfff52b00, 0xffa34936, 0xff00aeef, 0xff3b6777, 0xff00f71b, 0xff36a443,
                                           0xff5000ed, 0xff58349e, 0xfff30056, 0xff7a685e};

// The number of pixels of a column of count bin scaled by display maximum d
// (> 0) to height h, rounded up; counts are 32-bit, so the product is taken
// in 64 bits.
int columnHeight(std::int32_t bin, int d, int h)
{
    // Negative counts draw nothing and counts above the display maximum stop at full height, so
    // the result stays within 0..h and the row index within the image.
    const std::int64_t count = std::clamp<std::int64_t>(bin, 0, d);
    // Adding d - 1 rounds up, which keeps rare values visible: with h 100 and d 1000 a count of 1
    // gives 1099 / 1000 = 1 pixel, a count of 0 gives 999 / 1000 = 0.
    return int((std::int64_t(h) * count + d - 1) / d);
}

// The image in a format whose pixels are written as QRgb values: 32-bit
// formats in place, others through a converted copy.
bool directFormat(QImage::Format f)
{
    // drawInto casts scan lines to QRgb, so a format may be listed only if it holds 32 bits per
    // pixel in that layout.
    return f == QImage::Format_ARGB32 || f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

QRgb pixelOf(QRgb colour, QImage::Format f)
{
    // RGB32 expects its unused alpha byte to be 0xff, so a translucent foreground becomes opaque
    // there. The premultiplied format needs scaled colours: red 255 at alpha 128 is stored as 128.
    if (f == QImage::Format_RGB32) {
        return colour | 0xff000000u;
    }
    return f == QImage::Format_ARGB32_Premultiplied ? qPremultiply(colour) : colour;
}

void drawInto(QImage& image, const std::vector<Histogram>& histograms, int channel, bool colored,
              const QColor& foreground)
{
    const int w = image.width();
    const int h = image.height();
    const QImage::Format format = image.format();
    const QRgb fore = pixelOf(foreground.rgba(), format);

    if (channel == kAllHistogramChannels) {
        std::vector<Histogram> fitted;
        int d = 0;
        for (const Histogram& source : histograms) {
            // Channels beyond this id are neither drawn nor allowed to raise the common scale.
            if (source.channelId > ChannelId_VMask) {
                continue;
            }
            fitted.emplace_back();
            source.Resample(fitted.back(), w);
            // One maximum for all channels keeps their heights comparable: with maxima of 50 and
            // 200 in an image 200 high, a count of 50 is 50 pixels tall in either channel.
            d = std::max(d, fitted.back().GetDisplayMax());
        }
        // Leaves the plain background and keeps columnHeight from dividing by zero.
        if (d <= 0) {
            return;
        }
        // Which mixed-colour bit each drawn channel sets, and in which table.
        struct Drawn {
            const Histogram* histogram;
            bool cmyk;
            unsigned bit;
        };
        // Holds pointers into fitted, which must not grow or shrink from here on.
        std::vector<Drawn> drawn;
        for (const Histogram& f : fitted) {
            switch (f.channelId) {
            case ChannelId_Red: drawn.push_back({&f, false, 4}); break;
            case ChannelId_Green: drawn.push_back({&f, false, 2}); break;
            case ChannelId_Blue: drawn.push_back({&f, false, 1}); break;
            case ChannelId_Cyan: drawn.push_back({&f, true, 8}); break;
            case ChannelId_Magenta: drawn.push_back({&f, true, 4}); break;
            case ChannelId_Yellow: drawn.push_back({&f, true, 2}); break;
            case ChannelId_Black: drawn.push_back({&f, true, 1}); break;
            default: break; // counts for the scale only
            }
        }
        // Entry 0 stays unset in both tables; it is never painted, because below the tallest
        // column at least one bit is set.
        std::array<QRgb, 8> rgb{};
        std::array<QRgb, 16> cmyk{};
        for (std::size_t i = 1; i < rgb.size(); ++i) {
            // Without colours each mix is the foreground, so the overlapping channels merge into
            // one silhouette.
            rgb[i] = colored ? pixelOf(kRgbMix[i], format) : fore;
        }
        for (std::size_t i = 1; i < cmyk.size(); ++i) {
            cmyk[i] = colored ? pixelOf(kCmykMix[i], format) : fore;
        }
        std::vector<int> heights(drawn.size());
        for (int x = 0; x < w; ++x) {
            int tallest = 0;
            for (std::size_t k = 0; k < drawn.size(); ++k) {
                heights[k] = columnHeight(drawn[k].histogram->bins[std::size_t(x)], d, h);
                tallest = std::max(tallest, heights[k]);
            }
            for (int j = 0; j < tallest; ++j) {
                // With red 5 and green 3 pixels high, rows 0 to 2 have mask 6 and get the
                // red-green mix, rows 3 and 4 have mask 4 and get plain red.
                unsigned rgbMask = 0, cmykMask = 0;
                for (std::size_t k = 0; k < drawn.size(); ++k) {
                    if (j < heights[k]) {
                        (drawn[k].cmyk ? cmykMask : rgbMask) |= drawn[k].bit;
                    }
                }
                // Cyan, magenta, yellow and black are drawn over red, green
                // and blue.
                const QRgb pixel = cmykMask ? cmyk[cmykMask] : rgb[rgbMask];
                // Row 0 of an image is at the top while j counts from the bottom.
                reinterpret_cast<QRgb*>(image.scanLine(h - 1 - j))[x] = pixel;
            }
        }
        return;
    }

    // A channel without a colour of its own returns 0 and falls back to the foreground.
    const QRgb single = pixelOf(colored && histogramChannelColor(channel) ? histogramChannelColor(channel)
                                                                          : foreground.rgba(),
                                format);
    // The first histogram of the channel wins; when there is none, only the background remains.
    const auto first = std::find_if(histograms.begin(), histograms.end(),
                                    [channel](const Histogram& g) { return g.channelId == channel; });
    if (first == histograms.end()) {
        return;
    }
    Histogram fitted;
    first->Resample(fitted, w);
    const int e = fitted.GetDisplayMax();
    if (e <= 0) {
        return;
    }
    for (int x = 0; x < w; ++x) {
        const int n = columnHeight(fitted.bins[std::size_t(x)], e, h);
        for (int j = 0; j < n; ++j) {
            reinterpret_cast<QRgb*>(image.scanLine(h - 1 - j))[x] = single;
        }
    }
}

} // namespace

// 0 can mean "no colour" because real entries are opaque; even black is 0xff000000. The colours
// equal the single-bit entries of the mix tables, so a change here belongs there too, or a channel
// would look different alone and among others.
QRgb histogramChannelColor(int channelId)
{
    switch (channelId) {
    case ChannelId_Red: return 0xffe22d11;
    case ChannelId_Green: return 0xff18ff13;
    case ChannelId_Blue: return 0xff2125f6;
    case ChannelId_Cyan: return 0xff00aeef;
    case ChannelId_Magenta: return 0xffec008c;
    case ChannelId_Yellow: return 0xfffff200;
    case ChannelId_Black: return 0xff000000;
    default: return 0;
    }
}

void drawHistogramImage(QImage& image, const std::vector<Document::Histogram>& histograms, int channel, bool colored,
                        const QColor& background, const QColor& foreground)
{
    // Done before the early return, so an empty list still clears what the image showed before.
    image.fill(background);
    if (histograms.empty() || image.isNull()) {
        return;
    }
    if (directFormat(image.format())) {
        drawInto(image, histograms, channel, colored, foreground);
        return;
    }
    const QImage::Format format = image.format();
    // The copy already carries the filled background; converting back restores the caller's
    // format, with colours reduced to what that format can hold.
    QImage work = image.convertToFormat(QImage::Format_ARGB32);
    drawInto(work, histograms, channel, colored, foreground);
    image = work.convertToFormat(format);
}

} // namespace Ilvex::GUI
