#include "gui/StyleOptions.h"
#include "gui/docking/FloatingDock.h"
#include "gui/docking/MainWindowItem.h"
#include "gui/docking/ShadowBlur.h"
#include "gui/docking/ShadowWidget.h"
#include "gui/docking/TabBar.h"
#include "style/StyleTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Ilvex;

namespace {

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
    return QRegion(r).subtracted(QRegion(r.x(), r.y(), 3, 3));
}

// A plain style that answers the dock metrics with numbers of its own and
// records what the docking widgets ask of it.
class ProbeStyle : public QProxyStyle {
public:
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

    int metricBase = 3;       // + 8 .. + 11 answer metricBase + n
    int tabIconSize = 19;
    bool giveMask = true;
    QRect frameMark;          // filled in red by the shadow frame when valid

    mutable std::vector<int> metricsWithOption;
    mutable std::vector<MaskRequest> maskRequests;
    mutable std::vector<ComplexCall> complexCalls;
    mutable std::vector<ShadowFrameCall> shadowFrames;

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        for (int n = 8; n <= 11; ++n) {
            if (metric == customMetric(n)) {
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
            maskRequests.push_back({option ? option->type : -1, option ? option->version : -1,
                option ? option->rect : QRect(), widget});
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
            complexCalls.push_back({int(control - CC_CustomBase), option->type, option->version, option->rect,
                option->palette.color(QPalette::Window), option->state, widget});
            return;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const override
    {
        if (element == PrimitiveElement(PE_CustomBase + 6)) {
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
    QImage image = StyleTest::canvas(widget->width(), widget->height(), 0u);
    widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// ---------------------------------------------------------------- floating dock

TEST(FloatingDock, IsAFramelessToolWindowWithTheStyleMargins)
{
    ProbeScope probe;
    probe->metricBase = 3;
    GUI::FloatingDock dock;
    const Qt::WindowFlags flags = dock.windowFlags();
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
    probe->complexCalls.clear();
    const QImage image = renderAlone(&dock);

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
    dock.show();
    QApplication::processEvents();

    ASSERT_FALSE(probe->maskRequests.empty());
    const auto& request = probe->maskRequests.back();
    EXPECT_EQ(request.type, int(QStyleOption::SO_Complex));
    EXPECT_EQ(request.version, 1);
    const QRect asked(QPoint(0, 0), c.size);
    EXPECT_EQ(request.rect, asked);
    EXPECT_EQ(request.widget, &dock);
    EXPECT_EQ(dock.mask(), probeMask(asked));

    // A later resize asks again for the new size.
    const QSize bigger = c.size + QSize(30, 20);
    dock.resize(bigger);
    QApplication::processEvents();
    const QRect asked2(QPoint(0, 0), bigger);
    EXPECT_EQ(probe->maskRequests.back().rect, asked2);
    EXPECT_EQ(dock.mask(), probeMask(asked2));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FloatingDockMask, ::testing::ValuesIn(kMaskCases),
    [](const auto& info) {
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
    ASSERT_EQ(dock.mask(), probeMask(QRect(0, 0, 120, 70)));

    // A style without a mask: the old mask goes, the new margins come.
    ProbeStyle plain;
    plain.metricBase = 20;
    plain.giveMask = false;
    dock.setStyle(&plain);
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
    EXPECT_FALSE(probe->maskRequests.empty());
    EXPECT_TRUE(dock.mask().isEmpty());
}

// ---------------------------------------------------------------- shadow blur

// The same filter written plainly in double precision: coefficients from
// the formulas, every line forward then backward, bytes truncated after the
// rows and after the columns.
struct DoubleCoefficients {
    double u, r, p, q;
};

DoubleCoefficients doubleCoefficients(double s)
{
    const double d = s * s * s * s;
    const double a = (((1.364287 * s + 0.0088755) * s - 0.325534) * s + 0.301621) / d;
    const double m = std::exp((((1.2397166 * s - 0.0001644) * s - 0.636358) * s - 0.0536068) / d);
    const double r = std::exp((((1.1442707 * s + 0.0130625) * s - 0.750091) * s + 0.254673) / d);
    const double c = std::cos(a);
    DoubleCoefficients k{};
    k.q = 1.0 / (r * r * m);
    k.r = (2.0 * c * r * m + r * r) * k.q;
    k.p = -(2.0 * c * r + m) * k.q;
    k.u = 1.0 - k.r - k.p - k.q;
    return k;
}

std::vector<double> filterTwice(const std::vector<double>& x, const DoubleCoefficients& k)
{
    const int n = int(x.size());
    std::vector<double> w(x.size()), y(x.size());
    auto at = [](const std::vector<double>& v, int i) { return i >= 0 && i < int(v.size()) ? v[std::size_t(i)] : 0.0; };
    for (int i = 0; i < n; ++i)
        w[std::size_t(i)] = k.u * x[std::size_t(i)] + k.r * at(w, i - 1) + k.p * at(w, i - 2) + k.q * at(w, i - 3);
    for (int i = n - 1; i >= 0; --i)
        y[std::size_t(i)] = k.u * w[std::size_t(i)] + k.r * at(y, i + 1) + k.p * at(y, i + 2) + k.q * at(y, i + 3);
    return y;
}

int byteOf(double v)
{
    return v <= 0.0 ? 0 : v >= 255.0 ? 255 : int(v);
}

QImage referenceBlur(const QImage& source, int radius)
{
    QImage image = source.copy();
    const DoubleCoefficients k = doubleCoefficients(radius);
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y) {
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
    QImage image(w, h, QImage::Format_Alpha8);
    image.fill(0);
    auto fill = [&](const QRect& r, int alpha) {
        const QRect c = r.intersected(image.rect());
        for (int y = c.top(); y <= c.bottom(); ++y)
            for (int x = c.left(); x <= c.right(); ++x)
                image.scanLine(y)[x] = uchar(alpha);
    };
    fill(QRect(6, 5, w / 2, h / 2), 96);
    fill(QRect(w / 3, h / 3, w / 2, h / 3), 255);
    fill(QRect(w - 9, 0, 4, h), 180);
    std::uint32_t seed = 12345u;
    for (int y = h - 8; y < h - 3; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            image.scanLine(y)[x] = uchar(seed >> 24);
        }
    // Lines that differ from the one before only in their last byte: a
    // line may take over the previous result only when all its bytes match.
    for (int x = 0; x < w; ++x) {
        image.scanLine(1)[x] = uchar(x * 3);
        image.scanLine(2)[x] = uchar(x * 3);
    }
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
    QImage blurred = source.copy();
    GUI::blurShadowImage(blurred, radius);
    const QImage reference = referenceBlur(source, radius);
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
        const int n = 30 * radius + 60;
        const int centre = n / 2;
        std::vector<double> x(std::size_t(n), 0.0);
        x[std::size_t(centre)] = 1.0;
        const auto y = filterTwice(x, {k.u, k.r, k.p, k.q});
        double sum = 0, mean = 0;
        for (int i = 0; i < n; ++i) {
            sum += y[std::size_t(i)];
            mean += i * y[std::size_t(i)];
        }
        mean /= sum;
        double variance = 0;
        for (int i = 0; i < n; ++i)
            variance += (i - mean) * (i - mean) * y[std::size_t(i)];
        variance /= sum;
        EXPECT_NEAR(sum, 1.0, 1e-4);
        EXPECT_NEAR(mean, centre, 0.05);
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
        const int v = image.constScanLine(80)[100];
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
    const QImage reference = referenceBlur(image, 1);
    GUI::blurShadowImage(image, 1);
    EXPECT_LE(maxDifference(image, reference), 1);
}

// ---------------------------------------------------------------- shadow widget

struct ShapeCase {
    const char* name;
    QMargins margins;
    int offset;
    QSize shadowSize;
    bool masked;
};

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
    auto target = std::make_unique<QWidget>();
    target->resize(100, 50);
    if (masked)
        target->setMask(QRegion(QRect(0, 0, 100, 50), QRegion::Ellipse));
    target->show();
    QApplication::processEvents();
    return target;
}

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
    shadow.setRadius(3);
    shadow.setOffset(c.offset);
    shadow.setContentsMargins(c.margins);
    shadow.resize(c.shadowSize);

    const QImage shape = shadow.shadowShape();
    ASSERT_EQ(shape.format(), QImage::Format_Alpha8);
    EXPECT_EQ(shape.width(), (c.shadowSize.width() + 3) / 4 * 4);
    EXPECT_EQ(shape.height(), c.shadowSize.height());
    const QRegion expected = expectedShape(c, *target);
    for (int y = 0; y < shape.height(); ++y)
        for (int x = 0; x < shape.width(); ++x) {
            const int want = expected.contains(QPoint(x, y)) ? 96 : 0;
            ASSERT_EQ(shape.constScanLine(y)[x], want) << x << "," << y;
        }
    if (!c.masked) {
        // The opaque shape starts right at margin + offset.
        const int x0 = c.margins.left() + c.offset, y0 = c.margins.top() + c.offset;
        EXPECT_EQ(shape.constScanLine(y0)[x0], 96);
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
    EXPECT_EQ(shape.constScanLine(45)[20], 0);
}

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
    target->setPalette(palette);
    GUI::ShadowWidget shadow;
    shadow.setTarget(target.get());
    shadow.setRadius(c.radius);
    shadow.setOffset(2);
    shadow.setContentsMargins(5, 5, 5, 5);
    shadow.resize(114, 64);
    // The frame marks a pixel inside the shadow: it must come out pure red,
    // drawn over the shadow.
    probe->frameMark = QRect(30, 30, 1, 1);

    const QImage painted = renderAlone(&shadow);

    QImage expected = shadow.shadowShape();
    if (c.radius >= 1)
        expected = referenceBlur(expected, c.radius);
    QImage alpha = alphaOf(painted);
    alpha.scanLine(30)[30] = expected.constScanLine(30)[30];
    EXPECT_LE(maxDifference(alpha, expected.copy(0, 0, 114, 64)), 1);
    if (c.radius < 1) {
        // Unblurred: the shape at full strength, its edge sharp.
        EXPECT_EQ(qAlpha(painted.pixel(7, 7)), 96);
        EXPECT_EQ(qAlpha(painted.pixel(6, 7)), 0);
    } else {
        EXPECT_GT(qAlpha(painted.pixel(6, 20)), 0);
        EXPECT_LT(qAlpha(painted.pixel(7, 20)), 96);
    }
    EXPECT_EQ(painted.pixel(30, 30), qRgb(255, 0, 0));

    ASSERT_EQ(probe->shadowFrames.size(), 1u);
    const auto& frame = probe->shadowFrames.front();
    EXPECT_EQ(frame.version, 1);
    EXPECT_EQ(frame.type, int(QStyleOption::SO_Default));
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
    target.reset();
    EXPECT_EQ(renderAlone(&shadow), StyleTest::canvas(50, 40, 0u));
}

TEST(ShadowWidget, ASizeOrStyleChangeRebuildsTheShadow)
{
    ProbeScope probe;
    auto target = makeTarget(false);
    GUI::ShadowWidget shadow;
    shadow.setTarget(target.get());
    shadow.setRadius(0);
    shadow.resize(120, 70);
    EXPECT_EQ(qAlpha(renderAlone(&shadow).pixel(100, 30)), 0);

    target->resize(110, 50);
    QApplication::processEvents();
    shadow.resize(121, 70);
    EXPECT_EQ(qAlpha(renderAlone(&shadow).pixel(105, 30)), 96);

    target->resize(60, 50);
    QApplication::processEvents();
    ProbeStyle other;
    shadow.setStyle(&other);
    EXPECT_EQ(qAlpha(renderAlone(&shadow).pixel(105, 30)), 0);
    EXPECT_EQ(other.shadowFrames.size(), 1u);
    shadow.setStyle(nullptr);
}

// ---------------------------------------------------------------- tab bar

TEST(TabBar, StartsWithDraggableRoundedTabsAndTheStylesIconSize)
{
    ProbeScope probe;
    probe->tabIconSize = 23;
    GUI::TabBar bar;
    EXPECT_TRUE(bar.isMovable());
    EXPECT_TRUE(bar.dragableTabs());
    EXPECT_EQ(bar.shape(), QTabBar::RoundedNorth);
    EXPECT_EQ(bar.iconSize(), QSize(23, 23));

    EXPECT_TRUE(bar.setProperty("dragableTabs", false));
    EXPECT_FALSE(bar.isMovable());
    EXPECT_FALSE(bar.property("dragableTabs").toBool());
    bar.setDragableTabs(true);
    EXPECT_TRUE(bar.isMovable());
}

TEST(TabBar, AStyleChangeSetsTheIconSizeAgain)
{
    GUI::TabBar bar;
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
    ASSERT_EQ(meta->propertyCount() - meta->propertyOffset(), 2);
    EXPECT_STREQ(meta->property(meta->propertyOffset()).name(), "dragableTabs");
    EXPECT_STREQ(meta->property(meta->propertyOffset() + 1).name(), "usesContextMenuButton");
    GUI::TabBar bar;
    EXPECT_FALSE(bar.property("usesContextMenuButton").toBool());
    EXPECT_TRUE(bar.setProperty("usesContextMenuButton", true));
    EXPECT_TRUE(bar.usesContextMenuButton());
    ASSERT_GE(meta->methodCount() - meta->methodOffset(), 2);
    EXPECT_EQ(meta->method(meta->methodOffset()).methodSignature(), QByteArray("contextMenuClicked(QPoint)"));
    EXPECT_EQ(meta->method(meta->methodOffset() + 1).methodSignature(), QByteArray("tabCloseClicked(int)"));
    EXPECT_EQ(meta->method(meta->methodOffset()).methodType(), QMetaMethod::Signal);
    EXPECT_EQ(meta->method(meta->methodOffset() + 1).methodType(), QMetaMethod::Signal);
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
    dock->setParent(&window);
    dock->setMaximumSize(50, 40);
    dock->show(); // not hidden, though its window is not shown
    GUI::MainWindowItem item(dock);
    // A plain widget item bounds the hint by the maximum size ...
    EXPECT_EQ(QWidgetItem(dock).sizeHint(), QSize(50, 40));
    EXPECT_EQ(item.sizeHint(), QSize(200, 100));
    // ... and gives nothing for a hidden widget.
    dock->hide();
    EXPECT_EQ(QWidgetItem(dock).sizeHint(), QSize(0, 0));
    EXPECT_EQ(item.sizeHint(), QSize(200, 100));

    EXPECT_TRUE(item.frameRect().isNull());
    item.setFrameRect(QRect(0, 0, 10, 300));
    EXPECT_EQ(item.frameRect(), QRect(0, 0, 10, 300));
    EXPECT_EQ(item.widget(), dock);
}

} // namespace
