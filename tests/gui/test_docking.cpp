/*
 * Checks the docking widgets by swapping in styles that record every call, then comparing what the
 * widgets asked for, painted or measured with values worked out here. A style scope is opened
 * before the widget under test is built, so the widget meets the recording style from its first
 * call. The blur tests run the widget's filter beside a slow double precision model, and the
 * shadow tests reuse that model on rendered pixels. The tab bar tests read recorded tab sizes,
 * step animations by hand and look at the icons and colours that result. Helpers such as the probe
 * mask, the reference blur and the colour animation are shared between sections.
 */
#include "gui/docking/FloatingDock.h"
#include "gui/docking/MainWindowItem.h"
#include "gui/docking/ShadowBlur.h"
#include "gui/docking/ShadowWidget.h"
#include "gui/docking/TabBar.h"
#include "style/StyleOptions.h"
#include "style/StyleTestApp.h"
#include "style/shadow/ShadowStyle.h"

#include "DockTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace Ilvex;

using DockTest::flushDeletes;

namespace {

// The variable exists for the sake of its initialiser: an environment has to be registered before
// the tests start to run, and a namespace scope initialiser runs ahead of them. GoogleTest takes
// ownership of the object, so nothing here deletes it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_docking_test"));

QStyle::PixelMetric customMetric(int n)
{
    return QStyle::PixelMetric(QStyle::PM_CustomBase + n);
}

// The mask a probe hands out for a rectangle: the rectangle without a 3 x 3
// square at its top-left corner, so a mask made for another rectangle
// shows.
QRegion probeMask(const QRect& r)
{
    // The notch is cut at the rectangle's own corner, so its place follows the rectangle. A 5 x 4
    // rectangle loses 9 of its 20 pixels and keeps 11, so even the smallest case gives a mask that
    // is not empty.
    return QRegion(r).subtracted(QRegion(r.x(), r.y(), 3, 3));
}

// A plain style that answers the dock metrics with numbers of its own and
// records what the docking widgets ask of it.
class ProbeStyle : public QProxyStyle {
public:
    // The proxy takes ownership of the Fusion style, which answers whatever the overrides below
    // pass on. Naming the base style keeps the results independent of the desktop's default.
    ProbeStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }

    struct MaskRequest {
        int type;
        int version;
        QRect rect;
        const QWidget* widget;
    };
    // The option a widget passes lives only for the duration of the call, so the fields are copied
    // out of it and no pointer to it is kept.
    struct ComplexCall {
        int control;
        int type;
        int version;
        QRect rect;
        QColor window;
        QStyle::State state;
        const QWidget* widget;
    };
    struct ShadowFrameCall {
        int version;
        int type;
        QRectF target;
        QColor window;
        QRect rect;
        const QWidget* widget;
    };

    // The four answers differ by one each, so margins taken in the wrong order show. A base of 3
    // gives 11, 12, 13 and 14.
    int metricBase = 3;       // + 8 .. + 11 answer metricBase + n
    int tabIconSize = 19;
    // When false the returned region stays as the caller made it, though the hint still answers 1.
    // The region alone then tells that there is no mask.
    bool giveMask = true;
    QRect frameMark;          // filled in red by the shadow frame when valid

    // The style functions that fill these lists are const, hence mutable. The lists grow until a
    // test clears them, so a test that counts calls clears them first or starts with a fresh
    // probe.
    mutable std::vector<int> metricsWithOption;
    mutable std::vector<MaskRequest> maskRequests;
    mutable std::vector<ComplexCall> complexCalls;
    mutable std::vector<ShadowFrameCall> shadowFrames;

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        for (int n = 8; n <= 11; ++n) {
            if (metric == customMetric(n)) {
                // Only requests that carry an option are noted, so an empty list together with the
                // right margins proves that the metrics were asked for without one.
                if (option)
                    metricsWithOption.push_back(n);
                return metricBase + n;
            }
        }
        if (metric == PM_TabBarIconSize)
            return tabIconSize;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
        QStyleHintReturn* returnData) const override
    {
        if (hint == SH_WindowFrame_Mask) {
            // A missing option is recorded as type and version -1 and a null rectangle, so a test
            // fails on its comparison instead of crashing on a null pointer.
            maskRequests.push_back({option ? option->type : -1, option ? option->version : -1,
                option ? option->rect : QRect(), widget});
            // The cast looks at the type stored in the return data and gives null for any other
            // kind, or when the caller passed none.
            auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData);
            if (mask && option && giveMask)
                mask->region = probeMask(option->rect);
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget) const override
    {
        if (control >= CC_CustomBase) {
            // The number is kept relative to the custom base, so a test can compare it with a
            // small figure such as 5.
            complexCalls.push_back({int(control - CC_CustomBase), option->type, option->version, option->rect,
                option->palette.color(QPalette::Window), option->state, widget});
            // Nothing is painted for custom controls. Pixels that show up in a rendered image must
            // therefore come from the widget itself.
            return;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const override
    {
        if (element == PrimitiveElement(PE_CustomBase + 6)) {
            // The cast is unchecked: the element number alone says which option class was passed.
            // Any other widget drawing this element with a plain option would be read beyond its
            // end.
            const auto* frame = static_cast<const GUI::ShadowFrameStyleOption*>(option);
            shadowFrames.push_back({option->version, option->type, frame->target,
                option->palette.color(QPalette::Window), option->rect, widget});
            if (frameMark.isValid())
                painter->fillRect(frameMark, Qt::red);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

using ProbeScope = StyleTest::AppStyleScopeOf<ProbeStyle>;

// What a widget paints by itself, on a transparent image of its size.
QImage renderAlone(QWidget* widget)
{
    // Empty render flags leave out the window background and the children, both of which render()
    // includes by default. What remains is the output of the widget's own paint event, over pixels
    // that start fully transparent.
    QImage image = StyleTest::canvas(widget->width(), widget->height(), 0u);
    widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// ---------------------------------------------------------------- floating dock

TEST(FloatingDock, IsAFramelessToolWindowWithTheStyleMargins)
{
    // The scope stands before the dock so that the dock is built under the probe and is destroyed
    // before the probe goes.
    ProbeScope probe;
    probe->metricBase = 3;
    GUI::FloatingDock dock;
    const Qt::WindowFlags flags = dock.windowFlags();
    // Window types share bits, Qt::Tool being made of the popup and dialog bits, so testFlag would
    // also accept a splash screen. Masking out the type and comparing it whole accepts Qt::Tool
    // alone.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::NoDropShadowWindowHint));
    EXPECT_TRUE(dock.isWindow());
    EXPECT_FALSE(dock.autoFillBackground());
    EXPECT_TRUE(dock.testAttribute(Qt::WA_Hover));
    // Left, top, right, bottom from + 8, + 9, + 10, + 11, each asked without
    // an option.
    EXPECT_EQ(dock.contentsMargins(), QMargins(11, 12, 13, 14));
    EXPECT_TRUE(probe->metricsWithOption.empty());
}

// Walks up the parent chain from a label two levels down, the way a nested widget can look for its
// dock. The plain holder in between must not be taken for one.
TEST(FloatingDock, IsFoundAmongTheAncestorsOfAWidgetInside)
{
    GUI::FloatingDock dock;
    auto* holder = new QWidget(&dock);
    auto* label = new QLabel(QStringLiteral("inside"), holder);
    const GUI::FloatingDock* found = nullptr;
    for (const QWidget* w = label; w && !found; w = w->parentWidget())
        found = qobject_cast<const GUI::FloatingDock*>(w);
    EXPECT_EQ(found, &dock);
    EXPECT_EQ(qobject_cast<GUI::FloatingDock*>(holder), nullptr);
    EXPECT_STREQ(dock.metaObject()->className(), "Ilvex::GUI::FloatingDock");
}

TEST(FloatingDock, PaintsThroughTheStylesCustomControl)
{
    ProbeScope probe;
    GUI::FloatingDock dock;
    QPalette palette = StyleTest::distinctPalette();
    dock.setPalette(palette);
    dock.resize(140, 90);
    // Setting the palette and the size may already have caused calls. Clearing here makes the
    // count of one below belong to the render alone.
    probe->complexCalls.clear();
    const QImage image = renderAlone(&dock);

    // An assertion rather than an expectation, since front() on an empty vector is undefined.
    ASSERT_EQ(probe->complexCalls.size(), 1u);
    const auto& call = probe->complexCalls.front();
    EXPECT_EQ(call.control, 5);
    EXPECT_EQ(call.type, int(QStyleOption::SO_Complex));
    EXPECT_EQ(call.version, 1);
    EXPECT_EQ(call.rect, QRect(0, 0, 140, 90));
    EXPECT_EQ(call.window, palette.color(QPalette::Window));
    EXPECT_TRUE(call.state.testFlag(QStyle::State_Enabled));
    EXPECT_EQ(call.widget, &dock);
    // The dock fills nothing itself.
    EXPECT_EQ(image.pixel(70, 45), 0u);
}

// One window size for the mask test. The name becomes the suffix of the generated test's name, so
// names must be unique within the table.
struct MaskCase {
    const char* name;
    QSize size;
};

const MaskCase kMaskCases[] = {
    {"landscape", QSize(160, 90)},
    {"portrait", QSize(41, 203)},
    {"tiny", QSize(5, 4)},
};

class FloatingDockMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FloatingDockMask, ComesFromTheStyleOnEveryResize)
{
    const MaskCase& c = GetParam();
    ProbeScope probe;
    GUI::FloatingDock dock;
    dock.resize(c.size);
    // A hidden widget receives its resize event only when it is shown, so showing it and running
    // the event loop must come before the mask is looked at.
    dock.show();
    QApplication::processEvents();

    ASSERT_FALSE(probe->maskRequests.empty());
    // Showing may ask for a mask more than once, and the last answer is the one in force. The
    // reference points into the vector and must not be used after the second resize below, because
    // a new entry can move the elements.
    const auto& request = probe->maskRequests.back();
    EXPECT_EQ(request.type, int(QStyleOption::SO_Complex));
    EXPECT_EQ(request.version, 1);
    const QRect asked(QPoint(0, 0), c.size);
    EXPECT_EQ(request.rect, asked);
    EXPECT_EQ(request.widget, &dock);
    EXPECT_EQ(dock.mask(), probeMask(asked));

    // A later resize asks again for the new size.
    const QSize bigger = c.size + QSize(30, 20);
    // The window is visible now, so the new size takes effect without another show. The landscape
    // case goes from 160 x 90 to 190 x 110, and a mask kept from the old size would be too small.
    dock.resize(bigger);
    QApplication::processEvents();
    const QRect asked2(QPoint(0, 0), bigger);
    EXPECT_EQ(probe->maskRequests.back().rect, asked2);
    EXPECT_EQ(dock.mask(), probeMask(asked2));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FloatingDockMask, ::testing::ValuesIn(kMaskCases),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, hence the
        // replacement of spaces.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(FloatingDock, AStyleChangeTakesMarginsAndMaskAgain)
{
    ProbeScope probe;
    GUI::FloatingDock dock;
    dock.resize(120, 70);
    dock.show();
    QApplication::processEvents();
    // The dock must have a mask to begin with, or its absence after the first style change would
    // prove nothing.
    ASSERT_EQ(dock.mask(), probeMask(QRect(0, 0, 120, 70)));

    // A style without a mask: the old mask goes, the new margins come.
    ProbeStyle plain;
    // A base of 20 gives margins of 28 to 31, which share no value with those of the other two
    // styles, so leftovers are easy to tell.
    plain.metricBase = 20;
    plain.giveMask = false;
    dock.setStyle(&plain);
    // No events are processed between setStyle and this check: the dock has to react within the
    // style change itself.
    EXPECT_EQ(dock.contentsMargins(), QMargins(28, 29, 30, 31));
    EXPECT_TRUE(dock.mask().isEmpty());
    ASSERT_FALSE(plain.maskRequests.empty());
    EXPECT_EQ(plain.maskRequests.back().rect, QRect(0, 0, 120, 70));

    // A style with a mask sets it at once for the current size.
    ProbeStyle masking;
    masking.metricBase = 0;
    dock.setStyle(&masking);
    EXPECT_EQ(dock.contentsMargins(), QMargins(8, 9, 10, 11));
    EXPECT_EQ(dock.mask(), probeMask(QRect(0, 0, 120, 70)));
    // setStyle takes no ownership, and the two local styles are destroyed before the dock because
    // they were declared after it. The dock is therefore put back on the application's style
    // first.
    dock.setStyle(nullptr);
}

TEST(FloatingDock, AnEmptyMaskLeavesTheWindowUnmaskedOnResize)
{
    ProbeScope probe;
    probe->giveMask = false;
    GUI::FloatingDock dock;
    dock.resize(80, 60);
    dock.show();
    QApplication::processEvents();
    // Without this check the test would also pass for a dock that never asks the style for a mask.
    EXPECT_FALSE(probe->maskRequests.empty());
    EXPECT_TRUE(dock.mask().isEmpty());
}

// ---------------------------------------------------------------- shadow blur

// The same filter written plainly in double precision: coefficients from
// the formulas, every line forward then backward, bytes truncated after the
// rows and after the columns.
struct DoubleCoefficients {
    // The weight of the new input, then the weights of the results one, two and three steps back.
    // The four add up to 1.
    double u, r, p, q;
};

// Turns a deviation into the weights of a third order recursion. The filter has one real pole at
// 1/m and a pair of size 1/r at the angles a and -a, so it is stable as long as m and r exceed 1.
// At a deviation of 1 the weights are about 0.44, 0.80, -0.40 and 0.15.
DoubleCoefficients doubleCoefficients(double s)
{
    // The fourth power is a divisor further down, so a deviation of 0 has no coefficients. Callers
    // must pass at least 1.
    const double d = s * s * s * s;
    const double a = (((1.364287 * s + 0.0088755) * s - 0.325534) * s + 0.301621) / d;
    const double m = std::exp((((1.2397166 * s - 0.0001644) * s - 0.636358) * s - 0.0536068) / d);
    const double r = std::exp((((1.1442707 * s + 0.0130625) * s - 0.750091) * s + 0.254673) / d);
    const double c = std::cos(a);
    DoubleCoefficients k{};
    k.q = 1.0 / (r * r * m);
    k.r = (2.0 * c * r * m + r * r) * k.q;
    k.p = -(2.0 * c * r + m) * k.q;
    // Taking u as the remainder makes the gain exactly 1 for constant input: a long run of 96
    // settles at 96.
    k.u = 1.0 - k.r - k.p - k.q;
    return k;
}

// Runs the recursion along the line and then back over its own result. The forward pass alone
// would drag the shape towards the end; the backward pass drags it back by the same amount, so the
// response comes out centred. Both passes start from a history of zeros, which treats everything
// outside the line as empty.
std::vector<double> filterTwice(const std::vector<double>& x, const DoubleCoefficients& k)
{
    const int n = int(x.size());
    std::vector<double> w(x.size()), y(x.size());
    // Reads beyond either end give 0, so the first three steps of each pass need no special case.
    auto at = [](const std::vector<double>& v, int i) { return i >= 0 && i < int(v.size()) ? v[std::size_t(i)] : 0.0; };
    for (int i = 0; i < n; ++i)
        w[std::size_t(i)] = k.u * x[std::size_t(i)] + k.r * at(w, i - 1) + k.p * at(w, i - 2) + k.q * at(w, i - 3);
    // Must run downwards, because each value needs the three results that lie after it.
    for (int i = n - 1; i >= 0; --i)
        y[std::size_t(i)] = k.u * w[std::size_t(i)] + k.r * at(y, i + 1) + k.p * at(y, i + 2) + k.q * at(y, i + 3);
    return y;
}

// Truncates instead of rounding, so 95.9 becomes 95. Undershoot below 0 and overshoot above 255
// are clamped, where a bare conversion to a byte would wrap.
int byteOf(double v)
{
    return v <= 0.0 ? 0 : v >= 255.0 ? 255 : int(v);
}

// Filters all rows, stores them as bytes, and only then filters the columns of that result. The
// truncation between the two passes is part of the model: keeping doubles throughout would give
// slightly higher levels. The radius must be at least 1.
QImage referenceBlur(const QImage& source, int radius)
{
    QImage image = source.copy();
    const DoubleCoefficients k = doubleCoefficients(radius);
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y) {
        // The line is copied out before its results are written back, since the filter needs the
        // old values while the same image is being overwritten.
        std::vector<double> line(static_cast<std::size_t>(w));
        for (int x = 0; x < w; ++x)
            line[std::size_t(x)] = image.constScanLine(y)[x];
        const auto out = filterTwice(line, k);
        for (int x = 0; x < w; ++x)
            image.scanLine(y)[x] = uchar(byteOf(out[std::size_t(x)]));
    }
    for (int x = 0; x < w; ++x) {
        std::vector<double> line(static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y)
            line[std::size_t(y)] = image.constScanLine(y)[x];
        const auto out = filterTwice(line, k);
        for (int y = 0; y < h; ++y)
            image.scanLine(y)[x] = uchar(byteOf(out[std::size_t(y)]));
    }
    return image;
}

// A test picture: a few filled rectangles of different alphas (repeated rows
// and columns, as in a shadow) and a band of irregular bytes.
QImage blurSource(int w, int h)
{
    // Later fills overwrite earlier ones, and the order matters: the 255 block has to lie on top
    // of the 96 block for its corner to be at full strength.
    QImage image(w, h, QImage::Format_Alpha8);
    // A new QImage has undefined contents, so the ground has to be cleared first.
    image.fill(0);
    auto fill = [&](const QRect& r, int alpha) {
        // Clipping keeps scanLine inside the image for small sizes. A rectangle wholly outside
        // yields an empty one, for which the loops do not run.
        const QRect c = r.intersected(image.rect());
        for (int y = c.top(); y <= c.bottom(); ++y)
            for (int x = c.left(); x <= c.right(); ++x)
                image.scanLine(y)[x] = uchar(alpha);
    };
    fill(QRect(6, 5, w / 2, h / 2), 96);
    fill(QRect(w / 3, h / 3, w / 2, h / 3), 255);
    fill(QRect(w - 9, 0, 4, h), 180);
    // A fixed seed gives the same picture on every run and every platform. The unsigned arithmetic
    // below wraps modulo 2^32 by definition.
    std::uint32_t seed = 12345u;
    for (int y = h - 8; y < h - 3; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top byte is used because the low bits of such a generator repeat after very
            // short cycles.
            image.scanLine(y)[x] = uchar(seed >> 24);
        }
    // Lines that differ from the one before only in their last byte: a
    // line may take over the previous result only when all its bytes match.
    for (int x = 0; x < w; ++x) {
        image.scanLine(1)[x] = uchar(x * 3);
        image.scanLine(2)[x] = uchar(x * 3);
    }
    // Rows 1 and 2 hold the same ramp. At a width of 72 their bytes 0 to 70 match and only byte 71
    // differs, 0 against 255, so a comparison that stops one byte short would give row 2 the
    // result of row 1.
    image.scanLine(1)[w - 1] = 0;
    image.scanLine(2)[w - 1] = 255;
    for (int y = 3; y < h; ++y) {
        image.scanLine(y)[1] = uchar(40 + y);
        image.scanLine(y)[2] = uchar(40 + y);
    }
    image.scanLine(h - 1)[1] = 0;
    image.scanLine(h - 1)[2] = 255;
    return image;
}

// The size comes from the first image, so the second must be at least as large. Both must have one
// byte per pixel, as Format_Alpha8 has.
int maxDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            worst = std::max(worst, std::abs(int(a.constScanLine(y)[x]) - int(b.constScanLine(y)[x])));
    return worst;
}

class ShadowBlurRadius : public ::testing::TestWithParam<int> {};

TEST_P(ShadowBlurRadius, AgreesWithAPlainDoublePrecisionFilter)
{
    const int radius = GetParam();
    const QImage source = blurSource(72, 52);
    // The blur works in place, so it gets a copy and the source stays available for the reference.
    QImage blurred = source.copy();
    GUI::blurShadowImage(blurred, radius);
    const QImage reference = referenceBlur(source, radius);
    // One level is allowed because truncation turns a tiny difference in precision into a whole
    // step: 95.999 becomes 95 and 96.001 becomes 96.
    EXPECT_LE(maxDifference(blurred, reference), 1) << "radius " << radius;
    // It really blurred: the sharp corner of the 255 block is softened.
    EXPECT_LT(blurred.constScanLine(52 / 3)[72 / 3], 200);
}

INSTANTIATE_TEST_SUITE_P(Radii, ShadowBlurRadius, ::testing::Values(1, 2, 3, 5, 8, 16));

// Independent of the formulas: for deviations from 3 up, the two passes
// together spread an impulse into a bell of unit weight whose standard
// deviation lies within a few percent of the radius.
TEST(ShadowBlur, TheFilterIsABellOfTheRadiusWidth)
{
    for (const int radius : {3, 5, 8, 16, 24}) {
        SCOPED_TRACE(radius);
        const GUI::ShadowBlurCoefficients k = GUI::shadowBlurCoefficients(radius);
        // The line grows with the radius so that the tails die out before its ends. At radius 3 it
        // has 150 samples with the impulse at 75, some 25 deviations from either end, and what is
        // cut off does not count.
        const int n = 30 * radius + 60;
        const int centre = n / 2;
        std::vector<double> x(std::size_t(n), 0.0);
        x[std::size_t(centre)] = 1.0;
        // The four values are passed by position in the order u, r, p, q. All have the same type,
        // so swapped ones would still compile.
        const auto y = filterTwice(x, {k.u, k.r, k.p, k.q});
        double sum = 0, mean = 0;
        for (int i = 0; i < n; ++i) {
            sum += y[std::size_t(i)];
            mean += i * y[std::size_t(i)];
        }
        // The sum is divided out so that the mean and the variance do not depend on the filter's
        // gain, which has its own check.
        mean /= sum;
        double variance = 0;
        for (int i = 0; i < n; ++i)
            variance += (i - mean) * (i - mean) * y[std::size_t(i)];
        variance /= sum;
        EXPECT_NEAR(sum, 1.0, 1e-4);
        // A centred mean shows that the backward pass undoes the delay of the forward one.
        EXPECT_NEAR(mean, centre, 0.05);
        // The allowance is 8 percent of the radius: 0.24 at radius 3 and 1.92 at radius 24.
        EXPECT_NEAR(std::sqrt(variance), radius, 0.08 * radius);
        EXPECT_GT(*std::max_element(y.begin(), y.end()), 0.0);
    }
}

TEST(ShadowBlur, AUniformAreaKeepsItsLevel)
{
    // Far from the edges a 96 area stays 96 (up to the truncation of two
    // passes), whatever the radius.
    for (const int radius : {1, 4, 9}) {
        SCOPED_TRACE(radius);
        QImage image(200, 160, QImage::Format_Alpha8);
        image.fill(96);
        GUI::blurShadowImage(image, radius);
        // The middle of the image. The nearest edge is 80 pixels away, nearly nine times the
        // largest radius, so the empty surroundings have no influence here.
        const int v = image.constScanLine(80)[100];
        // Each of the two passes may drop one level by truncation, from 96 to 95 and then to 94.
        EXPECT_GE(v, 94);
        EXPECT_LE(v, 96);
    }
}

TEST(ShadowBlur, RadiiBelowOneLeaveTheShapeSharp)
{
    const QImage source = blurSource(40, 30);
    for (const int radius : {0, -1, -7}) {
        SCOPED_TRACE(radius);
        QImage image = source.copy();
        GUI::blurShadowImage(image, radius);
        // An exact comparison with no tolerance: for these radii not a single byte may change.
        EXPECT_EQ(image, source);
    }
}

TEST(ShadowBlur, SaturatedInputStaysInRange)
{
    // A checkerboard of 0 and 255 overshoots most at radius 1: every byte is
    // still the reference's, clamped into 0..255.
    QImage image(33, 27, QImage::Format_Alpha8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.scanLine(y)[x] = ((x + y) % 2) ? 255 : 0;
    // The reference has to be made first, because the next call overwrites the image.
    const QImage reference = referenceBlur(image, 1);
    GUI::blurShadowImage(image, 1);
    EXPECT_LE(maxDifference(image, reference), 1);
}

// ---------------------------------------------------------------- shadow widget

struct ShapeCase {
    const char* name;
    QMargins margins;
    int offset;
    // The widths 110, 117, 101, 90 and 113 are not multiples of four, so each case also exercises
    // the rounding up of the shape's width.
    QSize shadowSize;
    bool masked;
};

// In the clipped case the shape starts at 13, 13 and would reach 112, 62, well past a 90 x 45
// shadow. It has to be cut off without writing outside the image.
const ShapeCase kShapeCases[] = {
    {"no margins", QMargins(), 2, QSize(110, 60), false},
    {"margins", QMargins(6, 4, 6, 8), 2, QSize(117, 63), false},
    {"offset 5", QMargins(3, 3, 3, 3), 5, QSize(101, 58), false},
    {"clipped", QMargins(10, 10, 0, 0), 3, QSize(90, 45), false},
    {"masked", QMargins(4, 2, 4, 4), 2, QSize(113, 61), true},
};

// The target of the shadow cases: 100 x 50, shown, optionally masked.
std::unique_ptr<QWidget> makeTarget(bool masked)
{
    // A window without a parent, owned by the caller. The tests declare it before the shadow, so
    // it outlives the shadow unless it is reset on purpose.
    auto target = std::make_unique<QWidget>();
    target->resize(100, 50);
    if (masked)
        target->setMask(QRegion(QRect(0, 0, 100, 50), QRegion::Ellipse));
    target->show();
    QApplication::processEvents();
    return target;
}

// Only the left and top margins move the shape; the right and bottom ones do not enter. Margins of
// 6 and 4 with an offset of 2 put its corner at 8, 6.
QRegion expectedShape(const ShapeCase& c, const QWidget& target)
{
    const QRegion shape = c.masked ? target.mask() : QRegion(0, 0, 100, 50);
    return shape.translated(c.margins.left() + c.offset, c.margins.top() + c.offset);
}

class ShadowShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShadowShape, IsTheTargetMovedPastTheMarginsByTheOffset)
{
    const ShapeCase& c = GetParam();
    auto target = makeTarget(c.masked);
    GUI::ShadowWidget shadow;
    shadow.setTarget(target.get());
    // The radius must leave this result untouched, since shadowShape gives the shape before any
    // blur: every pixel is compared with exactly 96 or 0.
    shadow.setRadius(3);
    shadow.setOffset(c.offset);
    shadow.setContentsMargins(c.margins);
    shadow.resize(c.shadowSize);

    const QImage shape = shadow.shadowShape();
    ASSERT_EQ(shape.format(), QImage::Format_Alpha8);
    // The width is rounded up to a multiple of four, so 110 becomes 112 and 117 becomes 120. A row
    // of one-byte pixels then fills QImage's 32-bit aligned scan line with no padding left over.
    EXPECT_EQ(shape.width(), (c.shadowSize.width() + 3) / 4 * 4);
    EXPECT_EQ(shape.height(), c.shadowSize.height());
    const QRegion expected = expectedShape(c, *target);
    for (int y = 0; y < shape.height(); ++y)
        for (int x = 0; x < shape.width(); ++x) {
            const int want = expected.contains(QPoint(x, y)) ? 96 : 0;
            // An assertion ends the test at the first wrong pixel, where an expectation could
            // report thousands of them.
            ASSERT_EQ(shape.constScanLine(y)[x], want) << x << "," << y;
        }
    // The ellipse of the masked case leaves its corner empty, so this corner check holds only for
    // the rectangle.
    if (!c.masked) {
        // The opaque shape starts right at margin + offset.
        const int x0 = c.margins.left() + c.offset, y0 = c.margins.top() + c.offset;
        EXPECT_EQ(shape.constScanLine(y0)[x0], 96);
        // Stepping back by one stays inside the image, because the offset is at least 2 in every
        // case.
        EXPECT_EQ(shape.constScanLine(y0 - 1)[x0], 0);
        EXPECT_EQ(shape.constScanLine(y0)[x0 - 1], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShadowShape, ::testing::ValuesIn(kShapeCases),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(ShadowWidget, TheShapeTakesTheTargetsChildrenToo)
{
    QWidget target;
    target.resize(60, 40);
    // Created before the target is shown, so it becomes visible together with it. A child added to
    // a visible parent stays hidden until it is shown itself.
    auto* child = new QWidget(&target);
    child->setGeometry(50, 30, 30, 20); // reaches past the target
    target.show();
    QApplication::processEvents();
    GUI::ShadowWidget shadow;
    shadow.setTarget(&target);
    shadow.resize(100, 80);
    const QImage shape = shadow.shadowShape();
    EXPECT_EQ(shape.constScanLine(10)[10], 96);
    EXPECT_EQ(shape.constScanLine(45)[70], 96); // the child's part outside
    // This point lies below the 40 pixel high target and to the left of the child. It must stay
    // clear, which rules out a shape made from the bounding box of both.
    EXPECT_EQ(shape.constScanLine(45)[20], 0);
}

// Reduces a rendered image to its alpha channel, in the one-byte format that the reference images
// and maxDifference work with.
QImage alphaOf(const QImage& image)
{
    QImage alpha(image.size(), QImage::Format_Alpha8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            alpha.scanLine(y)[x] = uchar(qAlpha(image.pixel(x, y)));
    return alpha;
}

struct PaintCase {
    const char* name;
    int radius;
};

// Covers both sides of the limit at radius 1: the first two cases blur, the last two must paint
// the sharp shape.
const PaintCase kPaintCases[] = {
    {"radius 3", 3},
    {"radius 1", 1},
    {"radius 0", 0},
    {"negative", -2},
};

class ShadowPaint : public ::testing::TestWithParam<PaintCase> {};

TEST_P(ShadowPaint, PaintsTheBlurredShapeThenTheStylesFrame)
{
    const PaintCase& c = GetParam();
    ProbeScope probe;
    auto target = makeTarget(false);
    const QPalette palette = StyleTest::distinctPalette();
    // The palette is set on the target alone, so finding its window colour in the recorded frame
    // shows that the option carries the target's palette and not the shadow's.
    target->setPalette(palette);
    GUI::ShadowWidget shadow;
    shadow.setTarget(target.get());
    shadow.setRadius(c.radius);
    shadow.setOffset(2);
    shadow.setContentsMargins(5, 5, 5, 5);
    // A margin of 5 and an offset of 2 place the 100 x 50 shape at 7 to 106 across and 7 to 56
    // down, which leaves 7 pixels on each side for the blur.
    shadow.resize(114, 64);
    // The frame marks a pixel inside the shadow: it must come out pure red,
    // drawn over the shadow.
    probe->frameMark = QRect(30, 30, 1, 1);

    const QImage painted = renderAlone(&shadow);

    QImage expected = shadow.shadowShape();
    if (c.radius >= 1)
        expected = referenceBlur(expected, c.radius);
    QImage alpha = alphaOf(painted);
    // The red mark is opaque and would differ from the shadow by more than 150 levels, so this one
    // pixel is taken out of the comparison.
    alpha.scanLine(30)[30] = expected.constScanLine(30)[30];
    // The shape is 116 pixels wide, rounded up from 114. The extra columns take part in the blur
    // and are cut off only afterwards, to match what the widget shows.
    EXPECT_LE(maxDifference(alpha, expected.copy(0, 0, 114, 64)), 1);
    if (c.radius < 1) {
        // Unblurred: the shape at full strength, its edge sharp.
        EXPECT_EQ(qAlpha(painted.pixel(7, 7)), 96);
        EXPECT_EQ(qAlpha(painted.pixel(6, 7)), 0);
    } else {
        // Column 6 lies just outside the shape and column 7 just inside. Row 20 is far enough from
        // the corners that only the left edge counts.
        EXPECT_GT(qAlpha(painted.pixel(6, 20)), 0);
        EXPECT_LT(qAlpha(painted.pixel(7, 20)), 96);
    }
    // Pure red proves the order: a shadow laid over the mark would have tinted it.
    EXPECT_EQ(painted.pixel(30, 30), qRgb(255, 0, 0));

    ASSERT_EQ(probe->shadowFrames.size(), 1u);
    const auto& frame = probe->shadowFrames.front();
    EXPECT_EQ(frame.version, 1);
    EXPECT_EQ(frame.type, int(QStyleOption::SO_Default));
    // The target rectangle starts at 0, 0: neither the margins nor the offset are added to it.
    EXPECT_EQ(frame.target, QRectF(0, 0, 100, 50));
    EXPECT_EQ(frame.window, palette.color(QPalette::Window));
    EXPECT_EQ(frame.rect, QRect(0, 0, 114, 64));
    EXPECT_EQ(frame.widget, &shadow);
}

INSTANTIATE_TEST_SUITE_P(Radii, ShadowPaint, ::testing::ValuesIn(kPaintCases),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(ShadowWidget, PaintsNothingWithoutATarget)
{
    ProbeScope probe;
    GUI::ShadowWidget shadow;
    shadow.resize(50, 40);
    const QImage painted = renderAlone(&shadow);
    EXPECT_EQ(painted, StyleTest::canvas(50, 40, 0u));
    EXPECT_TRUE(probe->shadowFrames.empty());
    EXPECT_TRUE(shadow.shadowShape().isNull());

    // A target that goes away leaves nothing to paint either.
    auto target = makeTarget(false);
    shadow.setTarget(target.get());
    // The target is destroyed while it is still set, and the shadow has to notice that by itself
    // before it paints.
    target.reset();
    EXPECT_EQ(renderAlone(&shadow), StyleTest::canvas(50, 40, 0u));
}

TEST(ShadowWidget, ASizeOrStyleChangeRebuildsTheShadow)
{
    ProbeScope probe;
    auto target = makeTarget(false);
    GUI::ShadowWidget shadow;
    shadow.setTarget(target.get());
    // Without blur each edge is sharp, so a single pixel tells how wide the shadow was when it was
    // last built.
    shadow.setRadius(0);
    shadow.resize(120, 70);
    // The first pixel to the right of a shape 100 wide that begins at 0. It has to be clear for
    // the next step to mean anything.
    EXPECT_EQ(qAlpha(renderAlone(&shadow).pixel(100, 30)), 0);

    target->resize(110, 50);
    QApplication::processEvents();
    // Growing by one pixel is enough to cause a rebuild. The target now reaches x 109, so x 105
    // turns from empty to filled.
    shadow.resize(121, 70);
    EXPECT_EQ(qAlpha(renderAlone(&shadow).pixel(105, 30)), 96);

    target->resize(60, 50);
    QApplication::processEvents();
    ProbeStyle other;
    // This time the shadow's size stays as it is and the style change alone must bring the
    // rebuild. The target now ends at x 59, so x 105 is clear again.
    shadow.setStyle(&other);
    EXPECT_EQ(qAlpha(renderAlone(&shadow).pixel(105, 30)), 0);
    EXPECT_EQ(other.shadowFrames.size(), 1u);
    // The local style is destroyed before the shadow, so the shadow lets go of it first.
    shadow.setStyle(nullptr);
}

// A direct Gaussian of the deviation, zero outside the image, rows then
// columns in double precision: the blur approximates it.
QImage firGaussian(const QImage& source, double sigma)
{
    // Five deviations to each side, beyond which the weights are negligible. A deviation of 3
    // gives a reach of 15 and 31 taps.
    const int reach = int(std::ceil(5 * sigma));
    std::vector<double> taps(std::size_t(2 * reach + 1));
    double sum = 0;
    for (int t = -reach; t <= reach; ++t)
        sum += taps[std::size_t(t + reach)] = std::exp(-t * t / (2 * sigma * sigma));
    // Dividing by the sum makes the taps add up to 1, so a large even area keeps its level.
    for (double& tap : taps)
        tap /= sum;
    const int w = source.width(), h = source.height();
    // The row results stay in double precision until the end, unlike in referenceBlur, so this
    // model carries no truncation between the passes.
    std::vector<double> rows(std::size_t(w * h)), both(std::size_t(w * h));
    auto at = [&](int x, int y) { return double(source.constScanLine(y)[x]); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double v = 0;
            // Taps that fall outside the image are skipped and the rest are not scaled up to make
            // good for them. The image thus fades at its borders, as it does in a recursion that
            // starts from zeros.
            for (int t = -reach; t <= reach; ++t)
                if (x + t >= 0 && x + t < w)
                    v += taps[std::size_t(t + reach)] * at(x + t, y);
            rows[std::size_t(y * w + x)] = v;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double v = 0;
            for (int t = -reach; t <= reach; ++t)
                if (y + t >= 0 && y + t < h)
                    v += taps[std::size_t(t + reach)] * rows[std::size_t((y + t) * w + x)];
            both[std::size_t(y * w + x)] = v;
        }
    // The final values are rounded while the filter's model truncates, which accounts for part of
    // the two levels of tolerance in the test below.
    QImage out(w, h, QImage::Format_Alpha8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.scanLine(y)[x] = uchar(std::lround(both[std::size_t(y * w + x)]));
    return out;
}

TEST(ShadowWidget, TheShadowIsAGaussianOfTheRadius)
{
    // A 100 x 50 target, radius 3, offset 2: the painted shadow lies within
    // 2 of a direct Gaussian of deviation 3 of the shape everywhere.
    ProbeScope probe;
    auto target = makeTarget(false);
    GUI::ShadowWidget shadow;
    shadow.setTarget(target.get());
    shadow.setRadius(3);
    shadow.setOffset(2);
    shadow.setContentsMargins(8, 8, 8, 8);
    // The shape starts at 8 + 2 = 10 and ends at 109, and 132 is already a multiple of four, so
    // the crop below takes nothing away across the width.
    shadow.resize(132, 80);
    const QImage painted = alphaOf(renderAlone(&shadow));
    const QImage expected = firGaussian(shadow.shadowShape(), 3.0).copy(0, 0, 132, 80);
    EXPECT_LE(maxDifference(painted, expected), 2);
    // The whole blur is there: soft well outside the shape, full inside.
    EXPECT_GT(painted.constScanLine(40)[10 - 5], 0);
    EXPECT_GE(painted.constScanLine(40)[60], 94);
    // The shape's edge lies 7.5 pixels from the middle of this pixel, which is 2.5 deviations. A
    // Gaussian leaves about 0.6 percent of 96 there, roughly 0.6, and that truncates to 0. Five
    // pixels outside, at 1.5 deviations, about 6 are left.
    EXPECT_EQ(painted.constScanLine(40)[10 - 8], 0);
}

// Along a line of the blurred shape: rising steadily to a plateau near the
// shape's level, never above it, then falling steadily.
void expectCleanProfile(const std::vector<int>& profile, int peak)
{
    EXPECT_LE(*std::max_element(profile.begin(), profile.end()), peak);
    EXPECT_GE(*std::min_element(profile.begin(), profile.end()), 0);
    // Levels within 4 of the peak count as plateau, so 92 and above for a peak of 96.
    const auto high = [&](int v) { return v >= peak - 4; };
    const auto rise = std::find_if(profile.begin(), profile.end(), high);
    // Searching from the back finds the last plateau sample. The base() of that reverse iterator
    // is the position just after it, so the range from rise to fall.base() covers the whole
    // plateau.
    const auto fall = std::find_if(profile.rbegin(), profile.rend(), high);
    // A profile that never comes near the peak would make the ranges below meaningless. The
    // assertion leaves only this helper; the calling test goes on.
    ASSERT_NE(rise, profile.end());
    // Equal neighbours count as sorted, so the run of zeros before the edge and levels repeated by
    // truncation are accepted. Ringing would show as a step down.
    EXPECT_TRUE(std::is_sorted(profile.begin(), rise));
    EXPECT_TRUE(std::is_sorted(profile.rbegin(), fall));
    EXPECT_TRUE(std::all_of(rise, fall.base(), high));
}

TEST(ShadowWidget, SmallRadiiGiveACleanShadow)
{
    // Radius 0 has no stable filter: the shape is painted sharp. Radius 1
    // and 2 blur without ringing or overflow.
    ProbeScope probe;
    auto target = makeTarget(false);
    for (const int radius : {0, 1, 2}) {
        SCOPED_TRACE(radius);
        // A new shadow for each radius, so nothing cached for the previous one can slip into the
        // picture.
        GUI::ShadowWidget shadow;
        shadow.setTarget(target.get());
        shadow.setRadius(radius);
        shadow.setOffset(2);
        shadow.setContentsMargins(5, 5, 5, 5);
        shadow.resize(116, 64);
        const QImage painted = alphaOf(renderAlone(&shadow));
        const QImage shape = shadow.shadowShape().copy(0, 0, 116, 64);
        if (radius == 0) {
            // Radius 0 must reproduce the shape byte for byte, so the profile checks do not apply
            // to it.
            EXPECT_EQ(painted, shape);
            continue;
        }
        std::vector<int> row, column;
        // Row 32 and column 57 cross the middle of the shape, which spans 7 to 106 across and 7 to
        // 56 down. The pairs at 6 and 7 below straddle its edges.
        for (int x = 0; x < painted.width(); ++x)
            row.push_back(painted.constScanLine(32)[x]);
        for (int y = 0; y < painted.height(); ++y)
            column.push_back(painted.constScanLine(y)[57]);
        expectCleanProfile(row, 96);
        expectCleanProfile(column, 96);
        EXPECT_GE(row[57], 90);
        // The hard edge is softened on both sides.
        EXPECT_GT(row[6], 0);
        EXPECT_LT(row[7], 96);
        EXPECT_GT(column[6], 0);
        EXPECT_LT(column[7], 96);
    }
}

TEST(ShadowBlur, EveryRadiusGivesAStableFilter)
{
    // The forward recursion's response to an impulse dies away and stays
    // bounded for every radius the widget blurs with.
    for (int radius = 1; radius <= 64; ++radius) {
        SCOPED_TRACE(radius);
        const GUI::ShadowBlurCoefficients k = GUI::shadowBlurCoefficients(radius);
        double w1 = 0, w2 = 0, w3 = 0, largest = 0, sum = 0;
        // The response fades over a length proportional to the radius, so the number of steps
        // grows with it: 400 at radius 1 and 13000 at radius 64.
        for (int i = 0; i < 200 * radius + 200; ++i) {
            const double w = k.u * (i == 0 ? 1.0 : 0.0) + k.r * w1 + k.p * w2 + k.q * w3;
            largest = std::max(largest, std::abs(w));
            sum += w;
            // The oldest value is shifted first; in the opposite order all three would end up
            // holding the newest result.
            w3 = w2;
            w2 = w1;
            w1 = w;
        }
        EXPECT_TRUE(std::isfinite(k.u) && std::isfinite(k.r) && std::isfinite(k.p) && std::isfinite(k.q));
        // The last three results are the filter's whole state. Once all of them are near zero and
        // no input follows, the response cannot grow again in a stable recursion.
        EXPECT_LT(std::abs(w1) + std::abs(w2) + std::abs(w3), 1e-9);
        EXPECT_LE(largest, 1.0);
        // The sum of the impulse response is the level a constant input of 1 settles at, so it has
        // to be 1.
        EXPECT_NEAR(sum, 1.0, 1e-3);
    }
}

struct ReuseCase {
    const char* name;
    QSize size;
    std::vector<QRect> blocks; // filled with 96
    // A row counts as filtered when it differs from the row just before it. A single block thus
    // costs three: the blank rows above, the rows of the block, and the blank rows below, which
    // are worked out again although they equal the first ones.
    int rowsFiltered;
    // The column count is fixed only for the empty image. Elsewhere it depends on the bytes left
    // by the row pass, so the test checks bounds instead.
    int columnsFiltered;       // -1: not checked
};

const ReuseCase kReuseCases[] = {
    {"empty", QSize(40, 30), {}, 1, 1},
    {"one shadow", QSize(116, 64), {QRect(7, 7, 100, 50)}, 3, -1},
    // A full-width band: rows at 0, at the band and after it.
    {"full band", QSize(50, 40), {QRect(0, 10, 50, 10)}, 3, -1},
    // Two blocks on the same rows and a third lower down.
    {"three blocks", QSize(120, 90), {QRect(10, 10, 20, 20), QRect(60, 10, 30, 20), QRect(20, 50, 40, 30)}, 5, -1},
    // Full-height stripes: every row alike.
    {"stripes", QSize(64, 48), {QRect(8, 0, 8, 48), QRect(32, 0, 16, 48)}, 1, -1},
};

TEST(ShadowBlur, RepeatedLinesTakeOverTheResultBeforeThem)
{
    for (const ReuseCase& c : kReuseCases) {
        SCOPED_TRACE(c.name);
        QImage image(c.size, QImage::Format_Alpha8);
        image.fill(0);
        for (const QRect& block : c.blocks)
            for (int y = block.top(); y <= block.bottom(); ++y)
                std::memset(image.scanLine(y) + block.left(), 96, std::size_t(block.width()));
        // Made before the blur, which overwrites the image it is given.
        const QImage reference = referenceBlur(image, 4);

        const GUI::ShadowBlurCounts counts = GUI::blurShadowImage(image, 4);
        EXPECT_EQ(counts.rowsFiltered, c.rowsFiltered);
        if (c.columnsFiltered >= 0) {
            EXPECT_EQ(counts.columnsFiltered, c.columnsFiltered);
        }
        // A column taken over is a copy of the one before it, so at least
        // every column that differs from its neighbour was filtered; the
        // even parts of the shapes were not filtered again.
        int differingColumns = 0;
        for (int x = 0; x < image.width(); ++x) {
            // Column 0 has no neighbour to copy from, so it always counts as different.
            bool same = x > 0;
            for (int y = 0; same && y < image.height(); ++y)
                same = image.constScanLine(y)[x] == image.constScanLine(y)[x - 1];
            differingColumns += same ? 0 : 1;
        }
        EXPECT_GE(counts.columnsFiltered, differingColumns);
        // At least one column must have been taken over, otherwise the reuse did not work at all.
        EXPECT_LT(counts.columnsFiltered, c.size.width());
        EXPECT_LE(maxDifference(image, reference), 1);
    }
}

// ---------------------------------------------------------------- tab bar

TEST(TabBar, StartsWithDraggableRoundedTabsAndTheStylesIconSize)
{
    ProbeScope probe;
    // Differs from the probe's own default of 19, which shows that the size is read from the style
    // now in place.
    probe->tabIconSize = 23;
    GUI::TabBar bar;
    EXPECT_TRUE(bar.isMovable());
    EXPECT_TRUE(bar.dragableTabs());
    EXPECT_EQ(bar.shape(), QTabBar::RoundedNorth);
    EXPECT_EQ(bar.iconSize(), QSize(23, 23));

    // setProperty returns true only for a property the class declares. A misspelt name would
    // create a dynamic property and return false.
    EXPECT_TRUE(bar.setProperty("dragableTabs", false));
    EXPECT_FALSE(bar.isMovable());
    EXPECT_FALSE(bar.property("dragableTabs").toBool());
    bar.setDragableTabs(true);
    EXPECT_TRUE(bar.isMovable());
}

TEST(TabBar, AStyleChangeSetsTheIconSizeAgain)
{
    GUI::TabBar bar;
    // Even a size set by hand gives way to the new style's size.
    bar.setIconSize(QSize(5, 5));
    ProbeStyle probe;
    probe.tabIconSize = 31;
    bar.setStyle(&probe);
    EXPECT_EQ(bar.iconSize(), QSize(31, 31));
    bar.setStyle(nullptr);
}

TEST(TabBar, DeclaresItsTwoRequestsAndTwoPropertiesInOrder)
{
    const QMetaObject* meta = &GUI::TabBar::staticMetaObject;
    EXPECT_STREQ(meta->className(), "Ilvex::GUI::TabBar");
    // The offset skips the properties inherited from QTabBar, so only the bar's own are counted
    // and index 0 below is the first it declares.
    ASSERT_EQ(meta->propertyCount() - meta->propertyOffset(), 2);
    EXPECT_STREQ(meta->property(meta->propertyOffset()).name(), "dragableTabs");
    EXPECT_STREQ(meta->property(meta->propertyOffset() + 1).name(), "usesContextMenuButton");
    GUI::TabBar bar;
    EXPECT_FALSE(bar.property("usesContextMenuButton").toBool());
    EXPECT_TRUE(bar.setProperty("usesContextMenuButton", true));
    EXPECT_TRUE(bar.usesContextMenuButton());
    ASSERT_GE(meta->methodCount() - meta->methodOffset(), 2);
    // Signatures are stored normalised, so a parameter declared as a const reference to QPoint
    // appears as plain QPoint. The signals come first among a class's own methods, which gives
    // them the indices 0 and 1.
    EXPECT_EQ(meta->method(meta->methodOffset()).methodSignature(), QByteArray("contextMenuClicked(QPoint)"));
    EXPECT_EQ(meta->method(meta->methodOffset() + 1).methodSignature(), QByteArray("tabCloseClicked(int)"));
    EXPECT_EQ(meta->method(meta->methodOffset()).methodType(), QMetaMethod::Signal);
    EXPECT_EQ(meta->method(meta->methodOffset() + 1).methodType(), QMetaMethod::Signal);
}

// The program's dark shadow style, recording the contents size and option
// of each tab it sizes; it can answer a chosen tab spacing so that the
// paddings the bar adds show alone.
class TabRecordingStyle : public Style::ModernDarkShadow {
public:
    struct TabSizing {
        QSize contents;
        QString text;
        int fontHeight;
    };
    // With a spacing of 0 the style's minimum drops out, and the recorded width is text, icon,
    // button and padding only.
    int tabHSpace = -1; // -1: the style's own
    mutable std::vector<TabSizing> sizings;

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TabBarTabHSpace && tabHSpace >= 0)
            return tabHSpace;
        return Style::ModernDarkShadow::pixelMetric(metric, option, widget);
    }
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
        const QWidget* widget) const override
    {
        // Only the bar's own call: the style calls itself again through its
        // proxy.
        if (type == CT_TabBarTab && depth_ == 0) {
            // Gives null when the option is not a tab option; the entry then holds an empty text.
            const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
            sizings.push_back({contents, tab ? tab->text : QString(), option->fontMetrics.height()});
        }
        // Raised only around the base call. The bar's request arrives at depth 0 and is recorded,
        // while a request the style sends to itself arrives at depth 1 and is skipped.
        ++depth_;
        const QSize size = Style::ModernDarkShadow::sizeFromContents(type, option, contents, widget);
        --depth_;
        return size;
    }

private:
    mutable int depth_ = 0;
};

using TabStyleScope = StyleTest::AppStyleScopeOf<TabRecordingStyle>;

// Opens the bar's protected sizing to the tests. A pending layout of the
// tabs sizes them all from inside the call, so the call's own sizing is the
// last one the style sees.
class OpenTabBar : public GUI::TabBar {
public:
    using GUI::TabBar::TabBar;
    // Callers read the last recorded sizing after this call, never the first, and clear the list
    // beforehand.
    QSize hint(int index) const { return tabSizeHint(index); }
    QSize minimumHint(int index) const { return minimumTabSizeHint(index); }
};

// Starts from the widget's own font and changes nothing but the weight, so family and size stay
// those the bar uses.
QFontMetrics boldMetrics(const QWidget& widget)
{
    QFont bold = widget.font();
    bold.setWeight(QFont::Bold);
    return QFontMetrics(bold);
}

QIcon squareIcon(const QColor& colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

TEST(TabBar, SizesEveryTabWithTheBoldFontWhetherCurrentOrNot)
{
    TabStyleScope scope;
    scope->tabHSpace = 0;
    OpenTabBar bar;
    const QStringList texts = {"Wide Wombat", "Layers", "&Mix"};
    for (const QString& text : texts)
        bar.addTab(text);
    const QFontMetrics bold = boldMetrics(bar);
    const QFontMetrics plain(bar.font());
    // The test means something only where bold text is wider.
    ASSERT_GT(bold.horizontalAdvance(texts[0]), plain.horizontalAdvance(texts[0]));

    std::vector<QSize> asFirst, asLast;
    bar.setCurrentIndex(0);
    for (int i = 0; i < bar.count(); ++i)
        asFirst.push_back(bar.hint(i));
    bar.setCurrentIndex(2);
    for (int i = 0; i < bar.count(); ++i)
        asLast.push_back(bar.hint(i));
    // Choosing another tab must not change any size, or the whole row would shift with each
    // selection.
    EXPECT_EQ(asFirst, asLast);

    scope->sizings.clear();
    for (int i = 0; i < bar.count(); ++i) {
        SCOPED_TRACE(i);
        bar.hint(i);
        ASSERT_FALSE(scope->sizings.empty());
        const auto& sizing = scope->sizings.back();
        // At scale 1 each end pads 4; the mnemonic's ampersand takes no room.
        const int textWidth = bold.size(Qt::TextShowMnemonic, texts[i]).width();
        // 8 is the padding of 4 at both ends. The text of the third tab is measured as Mix,
        // without its ampersand.
        EXPECT_EQ(sizing.contents.width(), textWidth + 8);
        EXPECT_EQ(sizing.fontHeight, bold.height());
        const int vframe = scope->pixelMetric(QStyle::PM_TabBarTabVSpace, nullptr, nullptr);
        EXPECT_GE(sizing.contents.height(), bold.height());
        // The height is held between bounds, since the style's vertical spacing decides how much
        // is added to the font's height.
        EXPECT_LE(sizing.contents.height(), bold.height() + std::max(vframe, 12));
    }
}

struct PaddingCase {
    const char* name;
    double scale;
    int p;
    QTabBar::Shape shape;
    bool icon;
    // A default QSize is -1 x -1 and thus invalid, which is how the test recognises a case without
    // a button.
    QSize rightButton; // empty: none
};

const PaddingCase kPaddingCases[] = {
    {"scale 1", 1.0, 4, QTabBar::RoundedNorth, false, QSize()},
    {"scale 1.25", 1.25, 5, QTabBar::RoundedNorth, false, QSize()},
    {"scale 1.5", 1.5, 6, QTabBar::RoundedNorth, false, QSize()},
    {"scale 1.3 truncated", 1.3, 5, QTabBar::RoundedNorth, false, QSize()},
    {"scale 1.5 icon", 1.5, 6, QTabBar::RoundedNorth, true, QSize()},
    {"scale 1.25 button", 1.25, 5, QTabBar::RoundedNorth, false, QSize(10, 7)},
    {"scale 1.5 west icon button", 1.5, 6, QTabBar::RoundedWest, true, QSize(9, 11)},
};

class TabPadding : public ::testing::TestWithParam<PaddingCase> {};

TEST_P(TabPadding, IsFourPixelsTimesTheScaleTruncated)
{
    const PaddingCase& c = GetParam();
    TabStyleScope scope;
    // Set before the bar is built, so no size is worked out at the old scale.
    scope->setScaleFactor(c.scale);
    scope->tabHSpace = 0;
    OpenTabBar bar;
    bar.setShape(c.shape);
    const QString text = QStringLiteral("Channels");
    bar.addTab(text);
    if (c.icon)
        bar.setTabIcon(0, squareIcon(Qt::green));
    if (c.rightButton.isValid()) {
        // setTabButton hands the widget over to the bar, so it is not deleted here.
        auto* button = new QWidget;
        button->resize(c.rightButton);
        bar.setTabButton(0, QTabBar::RightSide, button);
    }
    // The text of a west tab runs along its height, so text, icon and button add up there and not
    // in the width.
    const bool vertical = c.shape == QTabBar::RoundedWest;
    scope->sizings.clear();
    bar.hint(0);
    ASSERT_FALSE(scope->sizings.empty());
    const QSize contents = scope->sizings.back().contents;

    // One padding at each end, then one more for each of icon and button. At scale 1.5 with both,
    // that is the text plus 12, the icon plus 6 and the button plus 6.
    int expected = boldMetrics(bar).size(Qt::TextShowMnemonic, text).width() + 2 * c.p;
    if (c.icon)
        expected += c.p + (vertical ? bar.iconSize().height() : bar.iconSize().width());
    if (c.rightButton.isValid()) {
        // The style gives the button its place and size; the tab makes room
        // for the size it has.
        const QSize button = bar.tabButton(0, QTabBar::RightSide)->size();
        expected += (vertical ? button.height() : button.width()) + c.p;
    }
    EXPECT_EQ(vertical ? contents.height() : contents.width(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TabPadding, ::testing::ValuesIn(kPaddingCases),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        // The scale cases also contain a dot, which the name may not have: scale 1.25 becomes
        // scale_1_25.
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

TEST(TabBar, AWideTabSpacingOutweighsThePadding)
{
    // Each end gets at least half the style's tab spacing.
    TabStyleScope scope;
    // Half of 30 is 15 for each end, more than the padding of 4, so the tab gets its text plus 30
    // and not its text plus 38.
    scope->tabHSpace = 30;
    OpenTabBar bar;
    bar.addTab(QStringLiteral("Paths"));
    scope->sizings.clear();
    bar.hint(0);
    ASSERT_FALSE(scope->sizings.empty());
    EXPECT_EQ(scope->sizings.back().contents.width(),
        boldMetrics(bar).size(Qt::TextShowMnemonic, QStringLiteral("Paths")).width() + 30);
}

struct ElideCase {
    Qt::TextElideMode mode;
    const char* text;
    const char* shortText;
};

// A shortened text keeps two characters in all: the last two, the first two, or one from each end.
// Texts of up to three characters stay whole, so Abc is kept while Abcd becomes ...cd, even though
// that is no shorter in characters.
const ElideCase kElideCases[] = {
    {Qt::ElideLeft, "Layers", "...rs"},
    {Qt::ElideRight, "Layers", "La..."},
    {Qt::ElideMiddle, "Layers", "L...s"},
    {Qt::ElideNone, "Layers", "Layers"},
    {Qt::ElideLeft, "Abcd", "...cd"},
    {Qt::ElideMiddle, "Abcd", "A...d"},
    {Qt::ElideRight, "Abc", "Abc"},
    {Qt::ElideLeft, "Ab", "Ab"},
    {Qt::ElideRight, "", ""},
};

TEST(TabBar, TheMinimumSizeShortensOnlyTheOtherTabs)
{
    TabStyleScope scope;
    for (const ElideCase& c : kElideCases) {
        SCOPED_TRACE(std::string(c.text) + " mode " + std::to_string(int(c.mode)));
        OpenTabBar bar;
        bar.setElideMode(c.mode);
        bar.addTab(QStringLiteral("Current tab"));
        bar.addTab(QString::fromUtf8(c.text));
        bar.setCurrentIndex(0);
        scope->sizings.clear();
        const QSize minimum = bar.minimumHint(1);
        ASSERT_FALSE(scope->sizings.empty());
        EXPECT_EQ(scope->sizings.back().text, QString::fromUtf8(c.shortText));
        // The shortened text sized as a whole tab gives the same size.
        bar.setTabText(1, QString::fromUtf8(c.shortText));
        // The minimum must be the complete size of a tab bearing the short text, padding included,
        // not merely the width of that text.
        EXPECT_EQ(minimum, bar.hint(1));

        // The current tab keeps its whole text.
        bar.setTabText(1, QString::fromUtf8(c.text));
        // Making the tab current lifts the shortening: the same call must now size its whole text.
        bar.setCurrentIndex(1);
        scope->sizings.clear();
        bar.minimumHint(1);
        ASSERT_FALSE(scope->sizings.empty());
        EXPECT_EQ(scope->sizings.back().text, QString::fromUtf8(c.text));
    }
}

TEST(TabBar, ReLaysItsTabsOnceTheCurrentTabHasChanged)
{
    TabStyleScope scope;
    OpenTabBar bar;
    bar.setElideMode(Qt::ElideRight);
    // With scroll buttons the bar would keep the tabs at full width and scroll them; without them
    // it has to squeeze.
    bar.setUsesScrollButtons(false);
    for (const char* text : {"Histogram", "Navigator", "Information"})
        bar.addTab(QString::fromUtf8(text));
    // Half the wanted width is too little for three whole tabs, so the layout has to fall back on
    // the minimum sizes.
    bar.resize(bar.sizeHint().width() / 2, bar.sizeHint().height());
    bar.show();
    QApplication::processEvents();
    // Squeezed, the tabs other than the current one lose width.
    const int firstWidth = bar.tabRect(0).width();
    EXPECT_LT(bar.tabRect(1).width(), bar.hint(1).width());
    bar.setCurrentIndex(1);
    QApplication::processEvents();
    // Tab 0 was current and kept its whole text. Once tab 1 is current, tab 0 may shrink, and it
    // does so only if the bar lays its tabs out again after the change.
    EXPECT_LT(bar.tabRect(0).width(), firstWidth);
    EXPECT_GE(bar.tabRect(1).width(), bar.minimumHint(1).width());
}

// A blink animation from red to blue over a second.
QVariantAnimation* colourAnimation()
{
    // The animation has no owner yet. It goes when the bar ends a blink; a test that stops earlier
    // deletes it itself.
    auto* animation = new QVariantAnimation;
    animation->setStartValue(QColor(Qt::red));
    animation->setEndValue(QColor(Qt::blue));
    animation->setDuration(1000);
    return animation;
}

// A moved tab lands on its target index. A tab passed from front to back moves down by one, one
// passed the other way moves up by one, and the rest stay. With the blink on 3, a move from 0 to 3
// leaves it on 2, while a move from 0 to 2 leaves it on 3.
struct MoveCase {
    int blink;
    int from;
    int to;
    int expected;
};

// Four tabs; the blinking tab is followed wherever moves take it.
const MoveCase kMoveCases[] = {
    {2, 2, 0, 0},  // the blinking tab itself moves
    {0, 2, 0, 1},  // a tab moves in front of it
    {0, 1, 0, 1},  // a neighbour swaps with it
    {1, 1, 2, 2},
    {2, 1, 2, 1},
    {1, 0, 3, 0},  // a tab before it moves behind it
    {3, 0, 3, 2},
    {3, 0, 2, 3},  // moves that pass it by
    {0, 1, 3, 0},
    {1, 1, 1, 1},
};

TEST(TabBar, TheBlinkAndTheIconAnimationsFollowMovedTabs)
{
    for (const MoveCase& c : kMoveCases) {
        SCOPED_TRACE(std::to_string(c.blink) + ": " + std::to_string(c.from) + " to " + std::to_string(c.to));
        GUI::TabBar bar;
        std::vector<std::unique_ptr<GUI::Movie>> movies;
        for (int i = 0; i < 4; ++i) {
            // The text is the tab's original number and travels with the tab, so it later tells
            // which tab stands where and which movie belongs to it.
            bar.addTab(QString::number(i));
            movies.push_back(std::make_unique<GUI::Movie>());
            bar.setTabMovie(i, movies.back().get());
        }
        QPointer<QVariantAnimation> animation = colourAnimation();
        bar.startBlink(c.blink, animation);
        bar.moveTab(c.from, c.to);
        EXPECT_EQ(bar.blinkTab(), c.expected);
        EXPECT_EQ(bar.tabText(c.expected), QString::number(c.blink));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(bar.tabMovie(i), movies[std::size_t(bar.tabText(i).toInt())].get()) << i;
        // The blink never finished in this loop, so the animation is still there and is deleted
        // here. The guarded pointer would be null had the bar deleted it, and deleting null does
        // nothing.
        delete animation;
    }
}

TEST(TabBar, TheBlinkColourShowsOnlyOnTheCurrentVisibleTab)
{
    TabStyleScope scope;
    GUI::TabBar bar;
    for (const char* text : {"Layers", "Channels", "Paths"})
        bar.addTab(QString::fromUtf8(text));
    bar.setCurrentIndex(1);
    QPointer<QVariantAnimation> animation = colourAnimation();
    bar.startBlink(1, animation);
    animation->start();

    // Hidden: a step changes nothing.
    animation->setCurrentTime(0);
    EXPECT_FALSE(bar.property("ActiveTabColor").isValid());

    bar.show();
    QApplication::processEvents();
    animation->setCurrentTime(500);
    // The property is the channel between bar and style: it is set while a blink colour applies
    // and invalid otherwise.
    const QVariant step = bar.property("ActiveTabColor");
    ASSERT_TRUE(step.isValid());
    // Setting the time emits the new value directly, so the property must match without another
    // run of the event loop.
    EXPECT_EQ(step.value<QColor>(), animation->currentValue().value<QColor>());

    // The style paints the blinking tab in that colour: look at it.
    const QColor colour = step.value<QColor>();
    const QImage shot = bar.grab().toImage();
    const QRect tab = bar.tabRect(1);
    int blinkPixels = 0, elsewhere = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            if (QColor(shot.pixel(x, y)) != colour)
                continue;
            // The tabs overlap by a pixel or two.
            if (tab.contains(x, y))
                ++blinkPixels;
            else if (!tab.adjusted(-2, -2, 2, 2).contains(x, y))
                ++elsewhere;
        }
    // Text and borders take their share of the tab, so a quarter of its area in exactly this
    // colour is enough to prove the fill.
    EXPECT_GT(blinkPixels, tab.width() * tab.height() / 4);
    EXPECT_EQ(elsewhere, 0);

    // Another tab becomes current: the next step clears the colour.
    bar.setCurrentIndex(2);
    // The check follows a step of the animation because it is the step that compares the blinking
    // tab with the current one.
    animation->setCurrentTime(600);
    EXPECT_FALSE(bar.property("ActiveTabColor").isValid());
    bar.setCurrentIndex(1);
    animation->setCurrentTime(700);
    EXPECT_TRUE(bar.property("ActiveTabColor").isValid());

    // The end of the animation ends the blink and deletes the animation.
    animation->setCurrentTime(1000);
    EXPECT_EQ(animation->state(), QAbstractAnimation::Stopped);
    EXPECT_FALSE(bar.property("ActiveTabColor").isValid());
    EXPECT_EQ(bar.blinkTab(), -1);
    EXPECT_EQ(bar.blinkAnimation(), nullptr);
    // The bar has already let go of the animation, but the object itself is deleted later. It
    // disappears only when the pending deletions are carried out.
    flushDeletes();
    EXPECT_TRUE(animation.isNull());
}

TEST(TabBar, RemovingAnyTabEndsTheBlink)
{
    GUI::TabBar bar;
    for (int i = 0; i < 3; ++i)
        bar.addTab(QString::number(i));
    bar.show();
    QApplication::processEvents();
    QPointer<QVariantAnimation> animation = colourAnimation();
    bar.startBlink(0, animation);
    animation->start();
    animation->setCurrentTime(100);
    ASSERT_TRUE(bar.property("ActiveTabColor").isValid());
    // Tab 2 goes while tab 0 blinks: removing a tab other than the blinking one ends the blink
    // too.
    bar.removeTab(2);
    EXPECT_EQ(bar.blinkTab(), -1);
    EXPECT_FALSE(bar.property("ActiveTabColor").isValid());
    // Disconnected: further steps reach the bar no more.
    animation->setCurrentTime(200);
    // The animation object still exists at this point, as its deletion is pending, so it can be
    // stepped once more to show that the bar no longer listens.
    EXPECT_FALSE(bar.property("ActiveTabColor").isValid());
    flushDeletes();
    EXPECT_TRUE(animation.isNull());

    // A second blink replaces the first, which goes.
    QPointer<QVariantAnimation> first = colourAnimation();
    QPointer<QVariantAnimation> second = colourAnimation();
    bar.startBlink(0, first);
    bar.startBlink(1, second);
    EXPECT_EQ(bar.blinkTab(), 1);
    // The new animation is in place at once, while the old one waits for its deletion.
    EXPECT_EQ(bar.blinkAnimation(), second.data());
    flushDeletes();
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(second.isNull());
    delete second;
}

// A 4 x 4 animation of two frames, red then blue.
const unsigned char kTwoFrameGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x04, 0x00, 0x04, 0x00, 0x81, 0x00,
    0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0xff, 0x0b, 0x4e, 0x45,
    0x54, 0x53, 0x43, 0x41, 0x50, 0x45, 0x32, 0x2e, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00,
    0x05, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x00, 0x08, 0x09, 0x00, 0x01,
    0x08, 0x1c, 0x48, 0xb0, 0x20, 0x80, 0x80, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x05, 0x00, 0x00, 0x00, 0x2c, 0x00,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x00, 0x08, 0x09, 0x00, 0x03, 0x08, 0x1c, 0x48, 0xb0, 0x20, 0x80,
    0x80, 0x00, 0x3b};

TEST(TabBar, AMovieFrameBecomesTheIconOfItsTabs)
{
    QByteArray data(reinterpret_cast<const char*>(kTwoFrameGif), int(sizeof(kTwoFrameGif)));
    // The buffer reads from the byte array and the movie reads from the buffer, so they are
    // declared in this order and destroyed in the reverse one.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    GUI::Movie movie(&buffer, "gif");
    ASSERT_TRUE(movie.isValid());

    GUI::TabBar bar;
    // Green occurs in neither frame, so a tab that is still green has not been touched by the
    // movie.
    for (int i = 0; i < 4; ++i)
        bar.addTab(squareIcon(Qt::green), QString::number(i));
    bar.setTabMovie(1, &movie);
    bar.setTabMovie(2, &movie);
    bar.moveTab(2, 3); // the movie's tabs are now 1 and 3
    bar.removeTab(0);  // and then 0 and 2

    auto colourOf = [&](int i) { return bar.tabIcon(i).pixmap(4, 4).toImage().pixelColor(1, 1); };
    // Frames are advanced by hand, so the test needs neither the movie's timer nor the event loop.
    ASSERT_TRUE(movie.jumpToNextFrame());
    const QColor frame = movie.currentImage().pixelColor(1, 1);
    EXPECT_NE(frame, QColor(Qt::green));
    EXPECT_EQ(colourOf(0), frame);
    // The tab between the two carries no movie. It must stay green, which shows that the
    // assignment followed the move and the removal and not the old indices.
    EXPECT_EQ(colourOf(1), QColor(Qt::green));
    EXPECT_EQ(colourOf(2), frame);

    // A frame from a plain QMovie, or from a movie that was detached, is not
    // taken.
    bar.setTabMovie(0, nullptr);
    bar.setTabMovie(2, nullptr);
    ASSERT_TRUE(movie.jumpToNextFrame());
    // The movie now shows its other frame. The icon keeps the colour read earlier, so the detached
    // tab was left alone.
    EXPECT_EQ(colourOf(0), frame);
}

TEST(TabBar, ACloseButtonRequestsTheCloseOfItsOwnTab)
{
    GUI::TabBar bar;
    for (int i = 0; i < 3; ++i)
        bar.addTab(QString::number(i));
    auto* close = new QToolButton;
    bar.setTabButton(2, QTabBar::RightSide, close);
    auto* left = new QToolButton;
    bar.setTabButton(1, QTabBar::LeftSide, left);
    QToolButton stray;
    // The slot receives no tab index, so the bar has to work out from the sending button which tab
    // is meant. The connection goes by name through the meta-object system.
    for (QToolButton* button : {close, left, &stray})
        QObject::connect(button, SIGNAL(clicked()), &bar, SLOT(_q_closeTab()));
    QSignalSpy requests(&bar, &QTabBar::tabCloseRequested);

    close->click();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.front().front().toInt(), 2);
    // After the move the same button belongs to index 0. The request must carry the index at the
    // time of the click, not the one from when the button was set.
    bar.moveTab(2, 0);
    close->click();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.back().front().toInt(), 0);

    left->click();
    stray.click();
    // Neither the button on the left side nor the one that belongs to no tab may ask for a close,
    // so the count stays at 2.
    EXPECT_EQ(requests.size(), 2);
}

// ---------------------------------------------------------------- main window item

class WishfulWidget : public QWidget {
public:
    QSize sizeHint() const override { return QSize(200, 100); }
};

TEST(MainWindowItem, HintsTheDocksOwnWish)
{
    QWidget window;
    auto* dock = new WishfulWidget;
    // A widget without a parent is a window, and QWidgetItem treats windows as empty. The
    // comparison with the plain item needs a real child.
    dock->setParent(&window);
    dock->setMaximumSize(50, 40);
    dock->show(); // not hidden, though its window is not shown
    GUI::MainWindowItem item(dock);
    // A plain widget item bounds the hint by the maximum size ...
    EXPECT_EQ(QWidgetItem(dock).sizeHint(), QSize(50, 40));
    // The item passes on the widget's own hint of 200 x 100, without cutting it to the maximum of
    // 50 x 40.
    EXPECT_EQ(item.sizeHint(), QSize(200, 100));
    // ... and gives nothing for a hidden widget.
    dock->hide();
    EXPECT_EQ(QWidgetItem(dock).sizeHint(), QSize(0, 0));
    EXPECT_EQ(item.sizeHint(), QSize(200, 100));

    EXPECT_TRUE(item.frameRect().isNull());
    // The rectangle is higher than both the hint and the maximum size, and it must come back
    // unchanged.
    item.setFrameRect(QRect(0, 0, 10, 300));
    EXPECT_EQ(item.frameRect(), QRect(0, 0, 10, 300));
    EXPECT_EQ(item.widget(), dock);
}

} // namespace
