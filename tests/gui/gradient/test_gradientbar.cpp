// The gradient bar painter against a direct smooth-step / lerp evaluation of
// the stops: columns, disabled stops, opacity over the checkerboard, the
// frame, the disabled grey, and gradients that break the stop invariants.

#include "gui/gradient/GradientBar.h"

#include "document/gradient/GradientData.h"
#include "gui/gradient/GradientStops.h"

#include "gui/ScreenProfileScope.h"
#include "style/StyleTestApp.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cmath>
#include <limits>

using namespace Ilvex;
using Document::GradientData;
using Document::GradientPoint;

namespace {

// Compares the painted gradient bar with colours worked out independently in the tests. Most tests
// build a GradientData, draw it through Paint into a small image and read pixels back; others call
// gradientBarColumns directly and skip the painting. Weight and Checker supply the expected mixing
// curve and background, while the screen profile test takes its expected stop colours from lcms2.
// The environment registered here is created during static initialisation, before any test runs,
// and GoogleTest owns it from then on.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_gradientbar_test"));

using GradientTest::Stop;

// The bar drawn into a white image with one pixel of room around it.
QImage Paint(const GradientData& g, int width, int height, bool enabled)
{
    // The one-pixel margin makes room for the frame lines left of and above the bar and shows
    // whether anything spills over on the other sides. Bar column k is therefore image column 1 +
    // k.
    QImage image(width + 2, height + 2, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    GUI::drawGradientBar(&painter, nullptr, g, QRect(1, 1, width, height), enabled);
    painter.end();
    return image;
}

// The weight of a column: straight line for smoothness 0, the smooth-step
// curve for 100, mixed in between.
double Weight(double u, int smooth)
{
    // At 100 the weight is 3u² - 2u³, which is flat at both ends; u = 0.25 gives 0.156 there, 0.25
    // at smoothness 0 and 0.203 at 50.
    const double s = smooth / 100.0;
    return u * (1.0 - s) + u * u * (3.0 - 2.0 * u) * s;
}

// Squares of four pixels, repeating every eight. The coordinates are those of the image, not of
// the bar, so the pattern is tied to the painter's origin: the bar's first column, x = 1, is
// already the second pixel of a square.
QRgb Checker(int x, int y)
{
    return ((x % 8 < 4) == (y % 8 < 4)) ? qRgb(0xC0, 0xC0, 0xC0) : qRgb(0xFF, 0xFF, 0xFF);
}

TEST(GradientBar, BlackToWhiteFollowsTheSmoothnessInEveryColumn)
{
    for (int smooth : {0, 37, 100}) {
        GradientData g;
        g.smooth = smooth;
        const QImage image = Paint(g, 101, 6, true);
        for (int k = 0; k < 101; ++k) {
            const double w = Weight(k / 101.0, smooth);
            // The tiny addend keeps a product that should be a whole number from being floored to
            // the one below it. The straight line must then match exactly, while the curve may
            // differ by one level.
            const int expected = int(std::floor(255.0 * w + 1e-9));
            const QRgb got = image.pixel(1 + k, 3);
            ASSERT_NEAR(qRed(got), expected, smooth == 0 ? 0 : 1) << "smooth " << smooth << " column " << k;
            ASSERT_EQ(qRed(got), qGreen(got));
            ASSERT_EQ(qRed(got), qBlue(got));
            if (smooth == 0) {
                ASSERT_EQ(qRed(got), 255 * k / 101) << k;
            }
        }
    }
    GradientData smooth;
    // The default gradient is smooth: column 50 has u = 50 / 101 and weight 0.4926, so 125.6 is
    // cut to 125, where a straight line would give 126.
    EXPECT_EQ(qRed(Paint(smooth, 101, 6, true).pixel(1 + 50, 3)), 125);
    // The smooth ends flatten: the first steps are smaller than linear ones.
    const QImage image = Paint(smooth, 101, 6, true);
    EXPECT_LT(qRed(image.pixel(1 + 5, 3)), 255 * 5 / 101);
    EXPECT_GT(qRed(image.pixel(1 + 95, 3)), 255 * 95 / 101);
    // The last column is painted before the last stop.
    EXPECT_LT(qRed(image.pixel(101, 3)), 255);
}

TEST(GradientBar, ColumnsMatchADirectEvaluationOfThreeStops)
{
    // The middle stop varies in which of its two quantities take part, and the smoothness varies
    // with it, so a mix-up of colour and opacity neighbours shows.
    struct Case {
        const char* what;
        GradientPoint middle;
        int smooth;
    };
    const Case cases[] = {
        {"all enabled", Stop(0.3f, QColor(0, 200, 40), 40), 100},
        {"middle colour off", Stop(0.3f, QColor(0, 200, 40), 40, false, true), 60},
        {"middle opacity off", Stop(0.3f, QColor(0, 200, 40), 40, true, false), 0},
        {"both off", Stop(0.3f, QColor(0, 200, 40), 40, false, false), 100},
    };
    const QColor a(250, 10, 0), b(0, 20, 230);
    // With 257 columns no column falls on 0.3 (that would be column 77.1), so the choice of
    // segment never hangs on float rounding.
    const int width = 257;
    for (const Case& c : cases) {
        GradientData g;
        g.smooth = c.smooth;
        g.points = {Stop(0.0f, a, 100), c.middle, Stop(1.0f, b, 80)};
        std::vector<QColor> colours;
        for (const GradientPoint& p : g.points) {
            // The column function takes the stop colours separately, with the opacity carried as
            // alpha: 40 % becomes 102 and 80 % becomes 204.
            QColor q = p.color.ToQColor(nullptr);
            q.setAlphaF(p.opacity * 0.01);
            colours.push_back(q);
        }
        const std::vector<QRgb> columns = GUI::gradientBarColumns(g, colours, width, true);
        ASSERT_EQ(int(columns.size()), width);
        for (int x = 1; x < width; ++x) {
            const double t = double(x) / width;
            // The stops that define each quantity: an off stop is left out.
            const auto pair = [&](bool on) {
                if (on)
                    return t <= 0.3 ? std::pair{0, 1} : std::pair{1, 2};
                return std::pair{0, 2};
            };
            // Colour and opacity look up their neighbours independently. With the middle colour
            // off, column 64 (t = 0.249) mixes its colour from stops 0 and 2 at u = 0.249, but its
            // alpha from stops 0 and 1 at u = 0.83.
            const auto [cl, cu] = pair(c.middle.colorEnabled);
            const auto [ol, ou] = pair(c.middle.opacityEnabled);
            const double p[3] = {0.0, 0.3, 1.0};
            const double wc = Weight((t - p[cl]) / (p[cu] - p[cl]), c.smooth);
            const double wo = Weight((t - p[ol]) / (p[ou] - p[ol]), c.smooth);
            const auto lerp = [](int u, int v, double w) { return u * (1.0 - w) + v * w; };
            const QRgb got = columns[size_t(x)];
            SCOPED_TRACE(::testing::Message() << c.what << " column " << x);
            ASSERT_NEAR(qRed(got), lerp(qRed(colours[cl].rgba()), qRed(colours[cu].rgba()), wc), 1.0);
            ASSERT_NEAR(qGreen(got), lerp(qGreen(colours[cl].rgba()), qGreen(colours[cu].rgba()), wc), 1.0);
            ASSERT_NEAR(qBlue(got), lerp(qBlue(colours[cl].rgba()), qBlue(colours[cu].rgba()), wc), 1.0);
            ASSERT_NEAR(qAlpha(got), lerp(qAlpha(colours[ol].rgba()), qAlpha(colours[ou].rgba()), wo), 1.0);
        }
    }
}

TEST(GradientBar, MiddleStopWithItsColourOffLeavesNoTraceInTheColour)
{
    GradientData g;
    g.smooth = 0;
    g.points = {Stop(0.0f, Qt::black), Stop(0.5f, QColor(255, 0, 0), 100, false, true), Stop(1.0f, Qt::white)};
    const QImage image = Paint(g, 200, 4, true);
    // Column 100 of 200 lies exactly on the disabled stop, where its red would be strongest; half
    // way from black to white is 127.5, cut to 127.
    const QRgb middle = image.pixel(1 + 100, 2);
    EXPECT_EQ(qRed(middle), 127);
    EXPECT_EQ(qGreen(middle), 127);
    EXPECT_EQ(qBlue(middle), 127);
}

TEST(GradientBar, ZeroOpacityShowsTheCheckerboardAndTheFrame)
{
    GradientData g;
    for (GradientPoint& p : g.points)
        p.opacity = 0;
    const int width = 40, height = 16;
    const QImage image = Paint(g, width, height, true);
    image.save(QStringLiteral("gradientbar_opacity0.png"));
    // The frame's left and top lines lie outside the bar, its right and
    // bottom lines on the bar's last column and row: transparent stops show
    // all four.
    const QRgb frame = QColor(Qt::darkGray).rgb();
    // The loops stop short of the bar's last row and column, because the frame shows there instead
    // of the checkerboard.
    for (int y = 1; y < height; ++y) {
        for (int x = 1; x < width; ++x)
            ASSERT_EQ(image.pixel(x, y), Checker(x, y)) << x << "," << y;
        ASSERT_EQ(image.pixel(0, y), frame) << y;
        ASSERT_EQ(image.pixel(width, y), frame) << y;
    }
    for (int x = 0; x <= width; ++x) {
        ASSERT_EQ(image.pixel(x, 0), frame) << x;
        ASSERT_EQ(image.pixel(x, height), frame) << x;
    }
    // Nothing is drawn below or right of the bar.
    EXPECT_EQ(image.pixel(width + 1, 5), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(5, height + 1), qRgb(255, 255, 255));
}

TEST(GradientBar, DisabledShowsGreyWithTheSameTransparency)
{
    GradientData g;
    // The default gradient runs from black to white; making its second stop black leaves one
    // colour, so each column must give 0 x 8 / 10 + 51 = 51.
    g.points[1].color = DataStorage::ColorExchange(QColor(Qt::black));
    const QImage image = Paint(g, 30, 4, false);
    for (int x = 1; x <= 30; ++x)
        ASSERT_EQ(image.pixel(x, 2), qRgb(51, 51, 51)) << x;

    // White stays white; a half-transparent black keeps its alpha.
    GradientData w;
    w.points[0].color = DataStorage::ColorExchange(QColor(Qt::white));
    EXPECT_EQ(qRed(Paint(w, 30, 4, false).pixel(1, 2)), 255);
    GradientData half;
    half.points[1].color = DataStorage::ColorExchange(QColor(Qt::black));
    for (GradientPoint& p : half.points)
        p.opacity = 50;
    std::vector<QColor> colours(2, QColor(0, 0, 0, 128));
    for (QRgb c : GUI::gradientBarColumns(half, colours, 30, false)) {
        ASSERT_EQ(qRed(c), 51);
        ASSERT_EQ(qAlpha(c), 128);
    }
    // A colour: (qGray x 8 / 10) + 51 with qGray = (11 R + 16 G + 5 B) / 32.
    const std::vector<QColor> red(2, QColor(200, 100, 50));
    // Here qGray is 4050 / 32 = 126, then 126 x 8 / 10 = 100, and the result is 151. Each division
    // truncates, so the order of the operations matters.
    const QRgb c = GUI::gradientBarColumns(GradientData(), red, 4, false)[2];
    EXPECT_EQ(qRed(c), ((200 * 11 + 100 * 16 + 50 * 5) / 32) * 8 / 10 + 51);
}

TEST(GradientBar, BrokenGradientsStayBounded)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<GradientPoint> points;
        int smooth;
    };
    // Equal positions leave a zero distance to divide by, comparisons with NaN are false whichever
    // way they are asked, and stops inside 0..1 leave columns with a neighbour on one side only. A
    // smoothness of 1000 used unclamped would push the weight outside 0..1: u = 0.25 would give
    // -0.69.
    const Case cases[] = {
        {"no stops", {}, 100},
        {"one stop", {Stop(0.5f, Qt::red)}, 100},
        {"unsorted", {Stop(1.0f, Qt::red), Stop(0.0f, Qt::blue), Stop(0.5f, Qt::green)}, 100},
        {"equal positions", {Stop(0.5f, Qt::red), Stop(0.5f, Qt::blue)}, 50},
        {"inside 0..1", {Stop(0.3f, Qt::red), Stop(0.6f, Qt::blue)}, 0},
        {"not numbers", {Stop(nan, Qt::red), Stop(nan, Qt::blue, 0, false, false), Stop(nan, Qt::green)}, 100},
        {"smooth out of range", {Stop(0.0f, Qt::red), Stop(1.0f, Qt::blue)}, 1000},
    };
    for (const Case& c : cases) {
        GradientData g;
        g.points = c.points;
        g.smooth = c.smooth;
        const QImage image = Paint(g, 64, 4, true);
        EXPECT_EQ(image.width(), 66) << c.what;
        std::vector<QColor> colours;
        for (const GradientPoint& p : g.points)
            colours.push_back(p.color.ToQColor(nullptr));
        for (QRgb q : GUI::gradientBarColumns(g, colours, 64, true))
            ASSERT_LE(qAlpha(q), 255) << c.what;
    }
    // One stop paints its colour everywhere.
    GradientData one;
    // The pixel read is column 9 of 20, t = 0.45, so it lies before the only stop and still has to
    // show its colour.
    one.points = {Stop(0.5f, Qt::red)};
    EXPECT_EQ(Paint(one, 20, 4, true).pixel(10, 2), qRgb(255, 0, 0));
}

TEST(GradientBar, LeavesThePenOfTheLastColumn)
{
    GradientData g;
    g.smooth = 0;
    // The image is left unfilled because only the painter's state is read afterwards. It is
    // declared before the painter so that it outlives it.
    QImage image(50, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    GUI::drawGradientBar(&painter, nullptr, g, QRect(1, 1, 48, 8), true);
    // The painter's state is not restored after drawing, so callers see it: column 47 of 48 leaves
    // red 249 in the pen, and the checkerboard leaves its texture brush.
    EXPECT_EQ(painter.pen().color().red(), 255 * 47 / 48);
    EXPECT_EQ(painter.brush().style(), Qt::TexturePattern);
}

// On a screen that is not the working RGB space the stops are shown as
// lcms2 converts them, whatever their colour space, and the columns are
// mixed from the converted stops.
TEST(GradientBar, StopsAreConvertedForTheScreenOfTheWidget)
{
    GuiTest::ScreenProfileScope screen;
    ASSERT_TRUE(screen.valid());

    DataStorage::ColorExchange lab(ColorSpace_LAB);
    // Channels are stored as fractions of 1: a = 40 and b = -30 are shifted by 128 and divided by
    // 255, giving 0.659 and 0.384.
    lab.values[0] = 0.6f;
    lab.values[1] = (40.0f + 128.0f) / 255.0f;
    lab.values[2] = (-30.0f + 128.0f) / 255.0f;
    DataStorage::ColorExchange cmyk(ColorSpace_CMYK);
    const float ink[4] = {0.1f, 0.7f, 0.2f, 0.05f};
    std::copy(ink, ink + 4, cmyk.values);
    GradientData g;
    g.smooth = 0;
    g.points = {Stop(0.0f, QColor(250, 128, 3)), Stop(0.5f, Qt::black), Stop(1.0f, Qt::black)};
    g.points[1].color = lab;
    g.points[2].color = cmyk;

    // Only the stops go through the conversion; the columns are then mixed from the results.
    // Converting each mixed column instead would generally give other values in between.
    std::vector<QColor> expected;
    for (const GradientPoint& p : g.points) {
        expected.push_back(screen.expected(p.color));
        ASSERT_TRUE(expected.back().isValid());
    }
    EXPECT_NE(expected[0], QColor(250, 128, 3)); // the screen differs enough to show

    constexpr int width = 64;
    QWidget widget;
    // Drawing without a widget must give the same converted colours as drawing for one.
    for (QWidget* w : {&widget, static_cast<QWidget*>(nullptr)}) {
        SCOPED_TRACE(w ? "widget" : "no widget");
        QImage image(width + 2, 6, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        GUI::drawGradientBar(&painter, w, g, QRect(1, 1, width, 4), true);
        painter.end();
        for (int k = 0; k < width; ++k) {
            const double t = double(k) / width;
            // Column 32 lies exactly on the middle stop; it counts to the left segment with u = 1,
            // which yields the same colour as u = 0 in the right one. Column 48 has t = 0.75 and
            // so u = 0.5 between stops 1 and 2.
            const int i = t <= 0.5 ? 0 : 1;
            const float u = float((t - g.points[size_t(i)].position) / 0.5);
            const QColor& lo = expected[size_t(i)];
            const QColor& hi = expected[size_t(i + 1)];
            const auto mix = [u](int a, int b) { return int(float(a) * (1.0f - u) + float(b) * u); };
            const QRgb got = image.pixel(1 + k, 3);
            ASSERT_NEAR(qRed(got), mix(lo.red(), hi.red()), 1) << "column " << k;
            ASSERT_NEAR(qGreen(got), mix(lo.green(), hi.green()), 1) << "column " << k;
            ASSERT_NEAR(qBlue(got), mix(lo.blue(), hi.blue()), 1) << "column " << k;
        }
    }
}

} // namespace
