// The histogram bar chart: every pixel against a numpy rendering of the bar
// rule h = (min(bin, d) x height + d - 1) / d on the histogram re-binned to
// the image width, d its display maximum (the largest bin, at most four
// times the mean of the non-empty bins). Cases: the default size, a label
// as tall as the panel's, narrower and wider than the bins, an empty
// histogram, bins near 2^31 and a translucent pen.

#include "document/adjust/Histogram.h"
#include "document/adjust/panels/DrawHistogramImage.h"

#include "../AdjustKernelTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Ilvex;
using Ilvex::Document::DrawHistogramImage;
using Ilvex::Document::Histogram;

namespace {

// Reads cases "width height argb bins..." (the bins already re-binned to the
// width) and prints each image as hexadecimal 32-bit ARGB words, row by row.
const char* const Renderer = R"(
import sys
import numpy as np
for line in sys.stdin:
    f = [int(v) for v in line.split()]
    if not f:
        continue
    w, h, pen, bins = f[0], f[1], f[2], np.array(f[3:], dtype=np.int64)
    img = np.full((h, w), 0xFFFFFFFF, dtype=np.uint64)
    filled = bins[bins != 0]
    if filled.size:
        largest = max(int(filled.max()), 0)
        total = int(filled.sum())
        mean = min(total // filled.size, 2**31 - 1)
        d = max(0, min(largest, 4 * mean))
    else:
        d = 0
    if d > 0:
        for x in range(w):
            b = min(max(int(bins[x]), 0), d)
            bar = (b * h + d - 1) // d
            if bar:
                img[h - bar:, x] = pen
    print(''.join('%08x' % v for v in img.reshape(-1)))
)";

struct Case {
    const char* what;
    QSize size;
    QColor pen;
    std::vector<std::int32_t> bins;
};

std::vector<std::int32_t> Random(int n, unsigned seed, int spikes)
{
    std::mt19937 rng(seed);
    std::vector<std::int32_t> v(static_cast<std::size_t>(n));
    for (auto& b : v)
        b = std::int32_t(std::uniform_int_distribution<int>(0, 900)(rng));
    for (int i = 0; i < spikes; ++i)
        v[std::size_t(std::uniform_int_distribution<int>(0, n - 1)(rng))] = 200000;
    for (int i = 0; i < n / 10; ++i)
        v[std::size_t(std::uniform_int_distribution<int>(0, n - 1)(rng))] = 0;
    return v;
}

QString Hex(const QImage& image)
{
    QString out;
    out.reserve(image.width() * image.height() * 8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out += QStringLiteral("%1").arg(image.pixel(x, y), 8, 16, QLatin1Char('0'));
    return out;
}

TEST(HistogramImage, EveryPixelAgainstNumpy)
{
    // A display maximum of 1000 (mean 64192 / 256, truncated to 250) with
    // one bin of 10 and one of 5000.
    std::vector<std::int32_t> scaled(256, 233);
    scaled[7] = 10;
    scaled[100] = 5000;
    std::vector<std::int32_t> huge(256, 0);
    for (int i = 0; i < 256; i += 3)
        huge[std::size_t(i)] = 2147483647 - i;
    const Case cases[] = {
        {"default size", QSize(-1, -1), Qt::black, Random(256, 1, 4)},
        {"panel label", QSize(256, 128), Qt::black, Random(256, 2, 2)},
        {"d = 1000", QSize(256, 100), Qt::black, scaled},
        {"narrower than the bins", QSize(100, 60), Qt::black, Random(256, 3, 3)},
        {"wider than the bins", QSize(333, 77), Qt::black, Random(256, 4, 1)},
        {"odd bin count", QSize(-1, 40), QColor(200, 30, 40, 128), Random(97, 5, 2)},
        {"all empty", QSize(256, 129), Qt::black, std::vector<std::int32_t>(256, 0)},
        {"bins near 2^31", QSize(256, 129), Qt::blue, huge},
        {"one column", QSize(1, 50), Qt::black, Random(256, 6, 0)},
    };
    std::ostringstream input;
    std::vector<QImage> drawn;
    for (const Case& c : cases) {
        Histogram h;
        h.bins = c.bins;
        h.MarkStale();
        const QImage image = DrawHistogramImage(h, c.size, c.pen);
        ASSERT_FALSE(image.isNull()) << c.what;
        ASSERT_EQ(image.format(), QImage::Format_ARGB32) << c.what;
        Histogram columns;
        h.Resample(columns, image.width());
        input << image.width() << ' ' << image.height() << ' ' << c.pen.rgba();
        for (std::int32_t b : columns.bins)
            input << ' ' << b;
        input << '\n';
        drawn.push_back(image);
    }
    const std::vector<std::string> rendered = AdjustKernelTest::runPython(Renderer, input.str());
    ASSERT_EQ(rendered.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(Hex(drawn[i]).toStdString(), rendered[i]);
    }
    EXPECT_EQ(drawn[0].size(), QSize(256, 129)) << "(bins, bins / 2 + 1)";
    EXPECT_EQ(drawn[5].size(), QSize(97, 49));
    // The d = 1000 case by hand: the bin of 10 is one pixel high, 5000 full.
    const QImage& s = drawn[2];
    EXPECT_EQ(s.pixel(7, 99), QColor(Qt::black).rgba());
    EXPECT_EQ(s.pixel(7, 98), 0xffffffffu);
    EXPECT_EQ(s.pixel(100, 0), QColor(Qt::black).rgba());
    EXPECT_EQ(s.pixel(50, 100 - 24), QColor(Qt::black).rgba()) << "233 of 1000: 24 pixels, rounded up";
    EXPECT_EQ(s.pixel(50, 100 - 25), 0xffffffffu);
    // All empty: white, no bars.
    for (int y = 0; y < drawn[6].height(); ++y)
        for (int x = 0; x < drawn[6].width(); ++x)
            ASSERT_EQ(drawn[6].pixel(x, y), 0xffffffffu);
}

TEST(HistogramImage, NothingToDrawGivesANullImage)
{
    Histogram h;
    h.bins.assign(256, 5);
    h.MarkStale();
    EXPECT_TRUE(DrawHistogramImage(h, QSize(0, 100), Qt::black).isNull());
    EXPECT_TRUE(DrawHistogramImage(h, QSize(100, 0), Qt::black).isNull());
    Histogram none;
    EXPECT_TRUE(DrawHistogramImage(none, QSize(-1, -1), Qt::black).isNull()) << "no bins";
    EXPECT_TRUE(DrawHistogramImage(none, QSize(50, 50), Qt::black).isNull());
}

} // namespace
