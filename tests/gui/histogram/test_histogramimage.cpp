// The histogram image: columns scaled by the display maximum and rounded up,
// drawn from the bottom row; the overlaid colour channels in their mixed
// colours (cyan, magenta, yellow and black over red, green and blue); a
// single channel in its own colour; the foreground when not coloured; an
// empty scale draws nothing.

#include "gui/histogram/HistogramImage.h"

#include "datastorage/base/channel/ChannelTypes.h"
#include "document/adjust/Histogram.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <cmath>
#include <map>
#include <set>
#include <vector>

using namespace Ilvex;
using Document::Histogram;

namespace {

constexpr QRgb kBack = 0xff202020;
constexpr QRgb kFore = 0xffc0c0c0;
constexpr int kAll = GUI::kAllHistogramChannels;

Histogram Make(int channel, std::vector<std::int32_t> bins)
{
    Histogram h;
    h.SetChannelId(channel);
    h.bins = std::move(bins);
    return h;
}

QImage Draw(int w, int h, const std::vector<Histogram>& histograms, int channel, bool colored,
            QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(w, h, format);
    GUI::drawHistogramImage(image, histograms, channel, colored, QColor::fromRgba(kBack), QColor::fromRgba(kFore));
    return image;
}

// The height of each column, read from the image: the run of non-background
// pixels from the bottom row; the run must be the only drawn part.
std::vector<int> Heights(const QImage& image)
{
    std::vector<int> heights;
    for (int x = 0; x < image.width(); ++x) {
        int n = 0;
        while (n < image.height() && image.pixel(x, image.height() - 1 - n) != kBack) {
            ++n;
        }
        for (int y = 0; y < image.height() - n; ++y) {
            EXPECT_EQ(image.pixel(x, y), kBack) << "column " << x << " row " << y;
        }
        heights.push_back(n);
    }
    return heights;
}

// ceil(h b / d) with b capped at d, in floating point.
int Expected(double bin, double d, int h)
{
    return int(std::ceil(h * std::min(bin, d) / d - 1e-9));
}

TEST(HistogramImage, RedOverGreenMixesWhereTheyOverlap)
{
    // Equal bins: every drawn pixel is the red-and-green mix.
    const std::vector<std::int32_t> bins = {5, 10, 0, 20, 15, 1, 20, 8};
    const QImage equal = Draw(8, 30, {Make(ChannelId_Red, bins), Make(ChannelId_Green, bins)}, kAll, true);
    const std::vector<int> heights = Heights(equal);
    for (int x = 0; x < 8; ++x) {
        // d = min(max 20, 4 x mean 79 / 7 = 11) = 44 capped at max: 20.
        EXPECT_EQ(heights[std::size_t(x)], Expected(bins[std::size_t(x)], 20, 30)) << x;
        for (int j = 0; j < heights[std::size_t(x)]; ++j) {
            EXPECT_EQ(equal.pixel(x, 29 - j), 0xffe3f012u) << x << " " << j;
        }
    }

    // Red taller in some columns, green in others: the overlap is the mix,
    // above it the taller one's own colour.
    const std::vector<std::int32_t> red = {10, 2, 7, 0, 10};
    const std::vector<std::int32_t> green = {4, 9, 7, 6, 0};
    const QImage image = Draw(5, 20, {Make(ChannelId_Green, green), Make(ChannelId_Red, red)}, kAll, true);
    image.save(QDir::temp().filePath(QStringLiteral("histogramimage-redgreen.png")));
    for (int x = 0; x < 5; ++x) {
        const int hr = Expected(red[std::size_t(x)], 10, 20);
        const int hg = Expected(green[std::size_t(x)], 10, 20);
        for (int j = 0; j < 20; ++j) {
            const QRgb expected = j < hr && j < hg ? 0xffe3f012 : j < hr ? 0xffe22d11 : j < hg ? 0xff18ff13 : kBack;
            EXPECT_EQ(image.pixel(x, 19 - j), expected) << x << " " << j;
        }
    }
}

// Every combination of the seven drawn channels covering one pixel: a
// column per combination, each channel either full or empty there.
TEST(HistogramImage, MixedColourOfEveryCombination)
{
    const std::map<unsigned, QRgb> rgbMix = {{1, 0xff2125f6}, {2, 0xff18ff13}, {3, 0xff1afaf5}, {4, 0xffe22d11},
                                             {5, 0xffec18df}, {6, 0xffe3f012}, {7, 0xff5e715e}};
    const std::map<unsigned, QRgb> cmykMix = {
        {1, 0xff000000},  {2, 0xfffff200},  {3, 0xff7f7c3f},  {4, 0xffec008c},  {5, 0xff763b5d},
        {6, 0xfff52b00},  {7, 0xffa34936},  {8, 0xff00aeef},  {9, 0xff3b6777},  {10, 0xff00f71b},
        {11, 0xff36a443}, {12, 0xff5000ed}, {13, 0xff58349e}, {14, 0xfff30056}, {15, 0xff7a685e}};
    // Channel bits: R G B as 4 2 1 of the low three bits, C M Y K as 8 4 2 1
    // of the next four.
    const int channels[7] = {ChannelId_Red,  ChannelId_Green,  ChannelId_Blue, ChannelId_Cyan,
                             ChannelId_Magenta, ChannelId_Yellow, ChannelId_Black};
    const unsigned bits[7] = {4, 2, 1, 8 << 3, 4 << 3, 2 << 3, 1 << 3};
    const int w = 128;
    std::vector<Histogram> histograms;
    for (int c = 0; c < 7; ++c) {
        std::vector<std::int32_t> bins(w);
        for (int x = 0; x < w; ++x) {
            bins[std::size_t(x)] = (unsigned(x) & bits[c]) ? 100 : 0;
        }
        histograms.push_back(Make(channels[c], bins));
    }
    const QImage image = Draw(w, 4, histograms, kAll, true);
    for (int x = 1; x < w; ++x) {
        const unsigned rgb = unsigned(x) & 7, cmyk = unsigned(x) >> 3;
        const QRgb expected = cmyk ? cmykMix.at(cmyk) : rgbMix.at(rgb);
        for (int y = 0; y < 4; ++y) {
            ASSERT_EQ(image.pixel(x, y), expected) << "column " << x;
        }
    }
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(image.pixel(0, y), kBack);
    }
    // Not coloured: the same columns in the foreground.
    const QImage plain = Draw(w, 4, histograms, kAll, false);
    for (int x = 1; x < w; ++x) {
        ASSERT_EQ(plain.pixel(x, 2), kFore) << x;
    }
}

TEST(HistogramImage, DisplayMaximumZeroDrawsNothing)
{
    const std::vector<std::vector<Histogram>> sets = {
        {},
        {Make(ChannelId_Red, std::vector<std::int32_t>(256, 0))},
        {Make(ChannelId_Red, {}), Make(ChannelId_Green, std::vector<std::int32_t>(10, 0))},
        // Only pseudo-channels above the image channels: no scale.
        {Make(24, std::vector<std::int32_t>(256, 50)), Make(25, std::vector<std::int32_t>(256, 50))},
    };
    for (std::size_t s = 0; s < sets.size(); ++s) {
        for (int channel : {kAll, int(ChannelId_Red), int(ChannelId_Green), 24}) {
            for (bool colored : {true, false}) {
                const QImage image = Draw(40, 16, sets[s], channel, colored);
                if (s == 3 && channel == 24) {
                    continue; // a single pseudo-channel draws itself
                }
                QImage background(40, 16, QImage::Format_ARGB32);
                background.fill(kBack);
                EXPECT_EQ(image, background) << "set " << s << " channel " << channel;
            }
        }
    }
}

TEST(HistogramImage, OneChannelAgainstTheOverlay)
{
    const std::vector<std::int32_t> red = {1, 2, 3, 4, 40, 0, 6, 7};
    const std::vector<std::int32_t> green = {9, 9, 9, 9, 9, 9, 9, 9};
    const std::vector<Histogram> set = {Make(ChannelId_Green, green), Make(ChannelId_Red, red),
                                        Make(ChannelId_Red, green)};

    // Red alone: the first red histogram, scaled by its own display maximum
    // (max 40, mean 63 / 7 = 9, cap 36), in red or the foreground.
    for (bool colored : {true, false}) {
        const QImage image = Draw(8, 36, set, ChannelId_Red, colored);
        const std::vector<int> heights = Heights(image);
        std::set<QRgb> colours;
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(heights[std::size_t(x)], Expected(red[std::size_t(x)], 36, 36)) << x;
            for (int j = 0; j < heights[std::size_t(x)]; ++j) {
                colours.insert(image.pixel(x, 35 - j));
            }
        }
        EXPECT_EQ(colours, std::set<QRgb>{colored ? 0xffe22d11u : kFore});
    }

    // Overlaid, the scale is the largest display maximum of all (36), and
    // green shows where it stands above red.
    const QImage overlay = Draw(8, 36, {Make(ChannelId_Green, green), Make(ChannelId_Red, red)}, kAll, true);
    overlay.save(QDir::temp().filePath(QStringLiteral("histogramimage-overlay.png")));
    EXPECT_EQ(overlay.pixel(0, 35 - Expected(1, 36, 36)), 0xff18ff13u);
    EXPECT_EQ(overlay.pixel(4, 0), 0xffe22d11u) << "the capped spike fills the column";

    // A channel without a histogram, and a channel without its own colour.
    EXPECT_EQ(Heights(Draw(8, 36, set, ChannelId_Blue, true)), std::vector<int>(8, 0));
    const QImage gray = Draw(8, 36, {Make(ChannelId_Gray, red)}, ChannelId_Gray, true);
    EXPECT_EQ(gray.pixel(4, 35), kFore);
}

TEST(HistogramImage, OtherChannelsScaleTheOverlayWithoutBeingDrawn)
{
    const std::vector<std::int32_t> red = {10, 10, 10, 10};
    // Gray (drawn never in the overlay) doubles the scale; the colour sum
    // (above the image channels) is left out of it.
    const QImage image = Draw(4, 20,
                              {Make(ChannelId_Red, red), Make(ChannelId_Gray, {20, 20, 20, 20}),
                               Make(24, {1000, 1000, 1000, 1000})},
                              kAll, true);
    EXPECT_EQ(Heights(image), std::vector<int>(4, 10));
    EXPECT_EQ(image.pixel(0, 19), 0xffe22d11u);
}

// Widths other than the bin count: the histogram is fitted to the width.
TEST(HistogramImage, HistogramIsFittedToTheWidth)
{
    std::vector<std::int32_t> bins(256);
    for (int i = 0; i < 256; ++i) {
        bins[std::size_t(i)] = i < 128 ? 10 : 20;
    }
    // Halved: 20 and 40 per column, display maximum 40 (mean 30, cap 120).
    EXPECT_EQ(Heights(Draw(128, 40, {Make(ChannelId_Blue, bins)}, ChannelId_Blue, true)),
              [] {
                  std::vector<int> v(128, 20);
                  std::fill(v.begin() + 64, v.end(), 40);
                  return v;
              }());
    // Widened to 512: every source bin twice.
    const std::vector<int> wide = Heights(Draw(512, 40, {Make(ChannelId_Blue, bins)}, kAll, true));
    EXPECT_EQ(std::count(wide.begin(), wide.end(), 20), 256);
    EXPECT_EQ(std::count(wide.begin(), wide.end(), 40), 256);
    EXPECT_EQ(wide[255], 20);
    EXPECT_EQ(wide[256], 40);
}

// Counts near the 32-bit limit do not overflow the column height.
TEST(HistogramImage, LargeCountsKeepTheirHeights)
{
    const std::int32_t big = 2000000000;
    const QImage image = Draw(3, 1000, {Make(ChannelId_Red, {big, big / 2, 1})}, ChannelId_Red, true);
    EXPECT_EQ(Heights(image), (std::vector<int>{1000, 500, 1}));
}

TEST(HistogramImage, OtherImageFormatsGetTheSameColours)
{
    const std::vector<Histogram> set = {Make(ChannelId_Red, {3, 9, 1, 6}), Make(ChannelId_Blue, {6, 2, 9, 6})};
    const QImage reference = Draw(4, 12, set, kAll, true);
    for (QImage::Format f : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888,
                             QImage::Format_RGBA8888}) {
        const QImage image = Draw(4, 12, set, kAll, true, f);
        EXPECT_EQ(image.format(), f);
        EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32), reference) << f;
    }
    // A translucent foreground on a premultiplied image keeps its colour.
    QImage image(4, 12, QImage::Format_ARGB32_Premultiplied);
    GUI::drawHistogramImage(image, set, ChannelId_Red, false, Qt::transparent, QColor(255, 0, 0, 128));
    EXPECT_EQ(image.pixelColor(1, 11).rgba(), qRgba(255, 0, 0, 128));
    EXPECT_EQ(image.pixelColor(1, 0).rgba(), qRgba(255, 0, 0, 128));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

// A realistic preview to look at.
TEST(HistogramImage, RgbPreview)
{
    std::vector<Histogram> set;
    const double centres[3] = {90, 128, 170};
    for (int c = 0; c < 3; ++c) {
        std::vector<std::int32_t> bins(256);
        for (int i = 0; i < 256; ++i) {
            bins[std::size_t(i)] = std::int32_t(1000 * std::exp(-std::pow((i - centres[c]) / 40.0, 2)));
        }
        set.push_back(Make(ChannelId_Red + c, bins));
    }
    const QImage image = Draw(256, 100, set, kAll, true);
    image.save(QDir::temp().filePath(QStringLiteral("histogramimage-rgb.png")));
    EXPECT_EQ(image.pixel(128, 99), 0xff5e715eu) << "all three cover the middle";
    EXPECT_EQ(image.pixel(0, 0), kBack);
}

} // namespace
