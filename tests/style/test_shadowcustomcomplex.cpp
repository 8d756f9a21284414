// The window framework's own complex controls (CC_CustomBase + 3, + 4, + 5,
// + 6 and + 10) drawn by the shadow styles into images from records filled
// by hand. Crisp drawing is compared pixel for pixel with images built from
// the drawing rules; antialiased shapes are probed where their colours are
// exact (inside a fill, on a full-pixel stroke) or known halves.

#include "StyleProbe.h"
#include "StyleTestApp.h"

#include "style/ExtendedColor.h"
#include "style/StyleOptions.h"
#include "style/base/IlvexStyle.h"
#include "style/modern/ModernStyle.h"
#include "style/palette/ExtendedRole.h"
#include "style/shadow/ShadowStyle.h"

#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QLayoutItem>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace Ilvex;
using Style::ModernDarkShadow;

namespace {

using StyleTest::sameImage;
using StyleTest::DockItem;

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_shadowcustomcomplex_test"));

constexpr QRgb kBackground = 0xff123456;

QStyle::ComplexControl custom(int n)
{
    return static_cast<QStyle::ComplexControl>(static_cast<quint32>(QStyle::CC_CustomBase) + static_cast<quint32>(n));
}

int truncated(double v)
{
    return static_cast<int>(std::trunc(v));
}

int rounded(double v)
{
    return static_cast<int>(std::round(v)); // halves away from zero
}

// A colour painted over an opaque pixel with the painter's own blending.
QRgb over(const QColor& colour, QRgb under)
{
    QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
    one.fill(under);
    QPainter painter(&one);
    painter.fillRect(QRect(0, 0, 1, 1), colour);
    painter.end();
    return one.pixel(0, 0);
}

// Whether a pixel lies within tolerance of the colour painted over the
// pixel below at the given coverage (an antialiased edge).
::testing::AssertionResult nearBlend(QRgb actual, const QColor& colour, QRgb under, double coverage, int tolerance = 4)
{
    const auto channel = [&](int top, int below) { return below + (top - below) * coverage; };
    const double expected[3] = {channel(colour.red(), qRed(under)), channel(colour.green(), qGreen(under)),
                                channel(colour.blue(), qBlue(under))};
    const int got[3] = {qRed(actual), qGreen(actual), qBlue(actual)};
    for (int i = 0; i < 3; ++i) {
        if (std::abs(got[i] - expected[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << actual << " is not " << coverage << " of " << colour.rgba() << " over " << under;
    }
    return ::testing::AssertionSuccess();
}

// The pixels of the square (0, 0) to (n - 1, n - 1) that a round corner
// leaves untouched: those wholly farther than `reach` from the centre
// (c, c), by the nearest point of each pixel.
int pixelsOutsideCorner(int n, double c, double reach)
{
    int count = 0;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const double dx = std::clamp(c, double(x), x + 1.0) - c;
            const double dy = std::clamp(c, double(y), y + 1.0) - c;
            if (std::hypot(dx, dy) > reach)
                ++count;
        }
    }
    return count;
}

// The pixels of that square in the image that are still the background.
int backgroundPixels(const QImage& image, const QPoint& from, int n)
{
    int count = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            count += image.pixel(from + QPoint(x, y)) == kBackground ? 1 : 0;
    return count;
}

// The expected image, painted pixel by pixel; coordinates are the painter's,
// shifted by the origin at which the drawing was translated.
class Model {
public:
    Model(int width, int height, const QPoint& origin = QPoint())
        : image(StyleTest::canvas(width, height, kBackground))
        , origin_(origin)
    {
    }

    void paint(int x, int y, const QColor& colour)
    {
        const QPoint p = QPoint(x, y) + origin_;
        if (!image.rect().contains(p))
            return;
        image.setPixel(p, colour.alpha() == 255 ? colour.rgba() : over(colour, image.pixel(p)));
    }
    // The pixels (x1, y1) to (x2, y2) inclusive.
    void fill(const QRect& r, const QColor& colour)
    {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                paint(x, y, colour);
    }
    // A horizontal or vertical one-pixel line, end points included.
    void line(int x1, int y1, int x2, int y2, const QColor& colour)
    {
        fill(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))), colour);
    }

    QImage image;

private:
    QPoint origin_;
};

// Exposes whether the style takes a control number as one of its own.
class ProbeStyle : public ModernDarkShadow {
public:
    bool takes(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter) const
    {
        return drawShadowCustomComplex(control, option, painter, nullptr);
    }
    void drawAsModern(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter) const
    {
        ModernStyle::drawComplexControl(control, option, painter, nullptr);
    }
};

// The test palette: the current group (Inactive) differs from the active
// one in every role read, so each colour shows which group it came from.
QPalette testPalette()
{
    QPalette pal = StyleTest::distinctPalette();
    const QPalette::ColorRole roles[] = {QPalette::Window, QPalette::Base, QPalette::Midlight, QPalette::WindowText};
    int i = 0;
    for (const QPalette::ColorRole role : roles) {
        pal.setColor(QPalette::Inactive, role, QColor(11 + 40 * i, 201 - 30 * i, 77 + 25 * i));
        ++i;
    }
    pal.setCurrentColorGroup(QPalette::Inactive);
    return pal;
}

class ShadowCustomTest : public ::testing::Test {
protected:
    // The control drawn by the style into a canvas, the painter's origin
    // moved to `origin` so that drawing left of and above it shows.
    static QImage draw(const QStyle* style, int n, const QStyleOptionComplex* option, const QSize& size,
                       const QWidget* widget = nullptr, const QPoint& origin = QPoint())
    {
        QImage image = StyleTest::canvas(size.width(), size.height(), kBackground);
        QPainter painter(&image);
        painter.translate(origin);
        style->drawComplexControl(custom(n), option, &painter, widget);
        return image;
    }
    QColor active(QPalette::ColorRole role) const { return pal_.color(QPalette::Active, role); }
    QColor current(QPalette::ColorRole role) const { return pal_.color(role); }

    QPalette pal_ = testPalette();
};

// --- which controls are the shadow style's --------------------------------------

TEST_F(ShadowCustomTest, TakesOnlyTheFrameworkControlsAndLeavesTheOthersToTheModernStyle)
{
    StyleTest::AppStyleScopeOf<ModernDarkShadow> app;
    ProbeStyle probe;
    QImage image = StyleTest::canvas(10, 10, kBackground);
    QPainter painter(&image);
    for (const int n : {3, 4, 5, 6, 10})
        EXPECT_TRUE(probe.takes(custom(n), nullptr, &painter)) << n;
    for (const int n : {0, 1, 2, 7, 8, 9, 11, 12})
        EXPECT_FALSE(probe.takes(custom(n), nullptr, &painter)) << n;
    EXPECT_FALSE(probe.takes(QStyle::CC_Slider, nullptr, &painter));
    painter.end();

    // The controls handed on are drawn as the modern style draws them.
    GUI::ColorSwatchesStyleOption swatches;
    swatches.rect = QRect(0, 0, 70, 70);
    swatches.palette = pal_;
    swatches.state = QStyle::State_Enabled | QStyle::State_HasFocus;
    swatches.foreground = QColor(200, 30, 40);
    swatches.background = QColor(20, 160, 90);
    GUI::ColorSliderStyleOption slider;
    slider.rect = QRect(0, 0, 90, 24);
    slider.palette = pal_;
    slider.state = QStyle::State_Enabled;
    slider.handlePosition = 30;
    slider.handleHalfLength = 5;
    slider.grooveBrush = QColor(90, 10, 200);
    GUI::IconButtonStyleOption button;
    button.rect = QRect(0, 0, 24, 24);
    button.palette = pal_;
    button.state = QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_HasFocus;
    QPixmap pixmap(12, 12);
    pixmap.fill(QColor(240, 100, 0));
    button.icon = QIcon(pixmap);
    const std::pair<int, const QStyleOptionComplex*> handedOn[] = {
        {2, &button}, {7, &swatches}, {8, &swatches}, {9, &slider}};
    for (const auto& [n, option] : handedOn) {
        SCOPED_TRACE(n);
        QImage modern = StyleTest::canvas(100, 80, kBackground);
        {
            QPainter painter(&modern);
            probe.drawAsModern(custom(n), option, &painter);
        }
        EXPECT_TRUE(sameImage(draw(&probe, n, option, QSize(100, 80)), modern));
    }
}

TEST_F(ShadowCustomTest, AWrongRecordDrawsNothingAndLeavesThePainterAsItWas)
{
    StyleTest::AppStyleScopeOf<ModernDarkShadow> app;
    ProbeStyle probe;
    DockItem item(QRect(5, 5, 20, 20), QMargins(1, 1, 1, 1));

    GUI::MainWindowStyleOption docks;
    docks.left = {&item};
    docks.right = {&item};
    GUI::LineDockStyleOption lineDock;
    lineDock.area = Qt::LeftDockWidgetArea;
    GUI::DockPanelGroupStyleOption group;
    group.headerHeight = 20;
    group.tabCount = 1;
    group.text = QStringLiteral("Title");
    DualSliderStyleOption range;
    range.handleLength = 10;
    range.rightPosition = 30;
    QStyleOptionComplex plain;
    QStyleOptionSlider slider; // a complex option of another kind
    QStyleOptionComplex notComplex;
    notComplex.type = QStyleOption::SO_Default;

    struct Case {
        const char* name;
        int n;
        QStyleOptionComplex* option;
    };
    std::vector<Case> cases = {
        {"separators, slider option", 3, &slider}, {"line dock, slider option", 4, &slider},
        {"group, slider option", 6, &slider},      {"range slider, slider option", 10, &slider},
        {"frame, not complex", 5, &notComplex},    {"separators, version 0", 3, &docks},
        {"line dock, version 0", 4, &lineDock},    {"frame, version 0", 5, &plain},
        {"group, version 0", 6, &group},           {"range slider, version 0", 10, &range},
    };
    QStyleOptionComplex* const records[] = {&docks, &lineDock, &plain, &group, &range};
    for (QStyleOptionComplex* option : records) {
        option->rect = QRect(0, 0, 60, 40);
        option->palette = pal_;
        option->state = QStyle::State_Enabled;
        option->version = 0;
    }
    for (QStyleOptionComplex* option : {static_cast<QStyleOptionComplex*>(&slider), &notComplex}) {
        option->rect = QRect(0, 0, 60, 40);
        option->palette = pal_;
        option->state = QStyle::State_Enabled;
    }
    for (const int n : {3, 4, 5, 6, 10})
        cases.push_back({"no option", n, nullptr});

    const QPen pen(QColor(1, 2, 3), 3);
    const QBrush brush(QColor(4, 5, 6), Qt::Dense3Pattern);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = StyleTest::canvas(60, 40, kBackground);
        QPainter painter(&image);
        painter.setPen(pen);
        painter.setBrush(brush);
        EXPECT_TRUE(probe.takes(custom(c.n), c.option, &painter));
        EXPECT_EQ(painter.pen(), pen);
        EXPECT_EQ(painter.brush(), brush);
        EXPECT_FALSE(painter.hasClipping());
        EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
        painter.end();
        EXPECT_EQ(image, StyleTest::canvas(60, 40, kBackground));
    }
}

// --- + 3 main window separators ---------------------------------------------------

TEST_F(ShadowCustomTest, SeparatorsFollowTheListsMarginsAndLengths)
{
    StyleTest::AppStyleScopeOf<ModernDarkShadow> app;
    // List 1: its left and right edges where its dock keeps a margin, from
    // one row above the item. List 2: always its left edge, one row beyond
    // the item at both ends. Lists 3 and 4: the top and bottom edges where
    // the dock keeps a margin.
    DockItem left0(QRect(4, 4, 20, 30), QMargins(1, 0, 0, 0));
    DockItem left1(QRect(4, 40, 20, 25), QMargins(0, 3, 2, 3));
    DockItem left2Empty(QRect(4, 70, 20, 8), QMargins(2, 2, 2, 2), true);
    DockItem left3(QRect(4, 82, 20, 10), QMargins(3, 0, 3, 0));
    DockItem right0(QRect(100, 4, 18, 30), QMargins());
    DockItem right1NoWidget(QRect(100, 40, 18, 20), QMargins(), false, false);
    DockItem right2Empty(QRect(100, 62, 18, 10), QMargins(1, 1, 1, 1), true);
    DockItem right3(QRect(100, 76, 18, 12), QMargins(1, 1, 1, 1));
    DockItem right4Beyond(QRect(100, 90, 18, 6), QMargins(1, 1, 1, 1));
    DockItem top0(QRect(30, 4, 60, 10), QMargins(1, 2, 1, 0));
    DockItem top1(QRect(30, 16, 60, 8), QMargins(0, 0, 0, 1));
    DockItem bottom0(QRect(30, 80, 60, 12), QMargins(4, 1, 4, 1));

    GUI::MainWindowStyleOption option;
    option.rect = QRect(0, 0, 130, 100);
    option.palette = pal_;
    option.state = QStyle::State_Enabled;
    option.left = {&left0, &left1, &left2Empty, &left3};
    option.right = {&right0, &right1NoWidget, &right2Empty, &right3, &right4Beyond};
    option.top = {&top0, &top1};
    option.bottom = {&bottom0, nullptr};

    const QColor pen = current(QPalette::Midlight);
    Model expected(130, 100);
    const auto sideEdges = [&](const QRect& g, bool left, bool right) {
        if (left)
            expected.line(g.left(), g.top() - 1, g.left(), g.bottom(), pen);
        if (right)
            expected.line(g.right(), g.top() - 1, g.right(), g.bottom(), pen);
    };
    sideEdges(left0.geometry(), true, false);
    sideEdges(left1.geometry(), false, true);
    sideEdges(left3.geometry(), true, true);
    for (const DockItem* item : {&right0, &right1NoWidget, &right3}) {
        const QRect g = item->geometry();
        expected.line(g.left(), g.top() - 1, g.left(), g.bottom() + 1, pen);
    }
    const auto acrossEdges = [&](const QRect& g, bool top, bool bottom) {
        if (top)
            expected.line(g.left(), g.top(), g.right(), g.top(), pen);
        if (bottom)
            expected.line(g.left(), g.bottom(), g.right(), g.bottom(), pen);
    };
    acrossEdges(top0.geometry(), true, false);
    acrossEdges(top1.geometry(), false, true);
    acrossEdges(bottom0.geometry(), true, true);
    EXPECT_TRUE(sameImage(draw(app.style(), 3, &option, QSize(130, 100)), expected.image));

    // Only the first list's length counts: without it nothing is drawn.
    option.left.clear();
    EXPECT_EQ(draw(app.style(), 3, &option, QSize(130, 100)), StyleTest::canvas(130, 100, kBackground));
}

// --- + 4 line dock ------------------------------------------------------------------

TEST_F(ShadowCustomTest, LineDockBackgroundAndLinesForEachArea)
{
    StyleTest::AppStyleScopeOf<ModernDarkShadow> app;
    // The background covers the widget one pixel in from its sides; the
    // lines run to the option rectangle's right and bottom coordinates. The
    // two differ here so that each shows which it came from.
    QWidget widget;
    widget.resize(44, 26);
    const QRect rect(0, 0, 40, 30);
    const int X = rect.right();
    const int Y = rect.bottom();
    const QRect trailing(QPoint(3, 12), QPoint(30, 15));

    struct Line {
        int x1, y1, x2, y2;
    };
    const Line bottom{0, Y, X, Y};
    const Line top{0, 0, X, 0};
    const Line left{0, 0, 0, Y};
    const Line right{X, 0, X, Y};
    const Line tallLeft{-1, -4, -1, Y};
    const Line tallRight{X, -4, X, Y};
    const Line separator{trailing.left(), trailing.bottom(), trailing.right(), trailing.bottom()};

    struct Case {
        const char* name;
        int area;
        QMargins margins;
        bool withSeparators;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {"left, no margins", Qt::LeftDockWidgetArea, QMargins(), false, {bottom}},
        {"left, side margins", Qt::LeftDockWidgetArea, QMargins(1, 0, 2, 0), false, {bottom, left, right}},
        {"left, top and bottom margins", Qt::LeftDockWidgetArea, QMargins(0, 3, 0, 3), false, {bottom}},
        {"left, separator", Qt::LeftDockWidgetArea, QMargins(0, 0, 1, 0), true, {bottom, right, separator}},
        {"right, no margins", Qt::RightDockWidgetArea, QMargins(), true, {bottom, left}},
        {"right, both side margins", Qt::RightDockWidgetArea, QMargins(2, 0, 1, 0), false, {bottom, right}},
        {"right, left margin", Qt::RightDockWidgetArea, QMargins(1, 1, 0, 1), false, {bottom}},
        {"top, no margins", Qt::TopDockWidgetArea, QMargins(), true, {tallLeft, tallRight}},
        {"top, top margin", Qt::TopDockWidgetArea, QMargins(1, 1, 1, 0), false, {tallLeft, tallRight, top}},
        {"bottom, both margins", Qt::BottomDockWidgetArea, QMargins(0, 2, 0, 1), false,
         {tallLeft, tallRight, top, bottom}},
        {"no area", 0, QMargins(1, 1, 1, 1), true, {left, right}},
        {"several areas", Qt::AllDockWidgetAreas, QMargins(1, 1, 1, 1), false, {left, right}},
    };
    const QPoint origin(3, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GUI::LineDockStyleOption option;
        option.rect = rect;
        option.palette = pal_;
        option.state = QStyle::State_Enabled;
        option.area = c.area;
        option.margins = c.margins;
        if (c.withSeparators) {
            option.leadingSeparator = QRect(QPoint(2, 2), QPoint(20, 4));
            option.trailingSeparator = trailing;
        }
        Model expected(50, 40, origin);
        expected.fill(QRect(QPoint(1, 0), QPoint(widget.width() - 2, widget.height() - 1)), current(QPalette::Base));
        for (const Line& l : c.lines)
            expected.line(l.x1, l.y1, l.x2, l.y2, current(QPalette::Midlight));
        EXPECT_TRUE(sameImage(draw(app.style(), 4, &option, QSize(50, 40), &widget, origin), expected.image));
    }

    // Without a widget the option rectangle gives the background's size.
    GUI::LineDockStyleOption option;
    option.rect = rect;
    option.palette = pal_;
    option.area = 0;
    Model expected(50, 40, origin);
    expected.fill(QRect(QPoint(1, 0), QPoint(rect.width() - 2, rect.height() - 1)), current(QPalette::Base));
    expected.line(left.x1, left.y1, left.x2, left.y2, current(QPalette::Midlight));
    expected.line(right.x1, right.y1, right.x2, right.y2, current(QPalette::Midlight));
    EXPECT_TRUE(sameImage(draw(app.style(), 4, &option, QSize(50, 40), nullptr, origin), expected.image));
}

TEST_F(ShadowCustomTest, AFakeDisabledDockIsDrawnInItsActiveColours)
{
    StyleTest::AppStyleScopeOf<ModernDarkShadow> app;
    // A dock that only looks enabled while an editor is open over it: its
    // disabled option is drawn as enabled, in the active group, and given
    // back unchanged.
    QPalette pal = pal_;
    pal.setColor(QPalette::Disabled, QPalette::Base, QColor(90, 20, 20));
    pal.setColor(QPalette::Disabled, QPalette::Midlight, QColor(20, 90, 20));
    pal.setCurrentColorGroup(QPalette::Disabled);
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "marked" : "really disabled");
        QWidget widget;
        widget.resize(30, 20);
        if (marked)
            widget.setProperty("FakeDisabled", true);
        GUI::LineDockStyleOption option;
        option.rect = QRect(0, 0, 30, 20);
        option.palette = pal;
        option.state = QStyle::State_None;
        option.area = 0;
        const QPalette::ColorGroup group = marked ? QPalette::Active : QPalette::Disabled;
        Model expected(30, 20);
        expected.fill(QRect(QPoint(1, 0), QPoint(28, 19)), pal.color(group, QPalette::Base));
        expected.line(0, 0, 0, 19, pal.color(group, QPalette::Midlight));
        expected.line(29, 0, 29, 19, pal.color(group, QPalette::Midlight));
        EXPECT_TRUE(sameImage(draw(app.style(), 4, &option, QSize(30, 20), &widget), expected.image));
        EXPECT_EQ(option.state, QStyle::State_None);
        EXPECT_EQ(option.palette.currentColorGroup(), QPalette::Disabled);
    }
}

// --- + 5 floating dock frame ------------------------------------------------------

TEST_F(ShadowCustomTest, FloatingFrameIsRoundAndTheLutWindowHasAHeaderBand)
{
    struct Case {
        double scale;
        QVariant lut; // the widget's "LUT" property; invalid for none
    };
    const Case cases[] = {
        {1.0, QVariant()}, {1.0, QVariant(false)}, {1.0, QVariant(true)},
        {2.0, QVariant()}, {2.0, QVariant(true)},  {1.5, QVariant(true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale << " LUT " << c.lut.toString().toStdString());
        StyleTest::AppStyleScopeOf<ModernDarkShadow> app;
        app->setScaleFactor(c.scale);
        QWidget widget;
        if (c.lut.isValid())
            widget.setProperty("LUT", c.lut);
        const int w = 140;
        const int h = 100;
        QStyleOptionComplex option;
        option.rect = QRect(0, 0, w, h);
        option.palette = pal_;
        option.state = QStyle::State_Enabled;
        const QImage image = draw(app.style(), 5, &option, QSize(w, h), &widget);
        const QColor frame = current(QPalette::Midlight);
        const QColor base = current(QPalette::Base);

        // The frame: full-pixel lines on the outermost rows and columns,
        // round corners left unpainted, the Base panel inside.
        EXPECT_EQ(image.pixel(w / 2, 0), frame.rgba());
        EXPECT_EQ(image.pixel(w / 2, h - 1), frame.rgba());
        EXPECT_EQ(image.pixel(0, h / 2), frame.rgba());
        EXPECT_EQ(image.pixel(w - 1, h / 2), frame.rgba());
        for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
            EXPECT_EQ(image.pixel(corner), kBackground) << corner.x() << "," << corner.y();
        // Radius R(8 S + 1): the pixel on the corner's diagonal a sixth of
        // the radius in lies outside the arc.
        const int radius = rounded(8 * c.scale + 1);
        EXPECT_EQ(image.pixel(radius / 6, radius / 6), kBackground);
        // The outline's outer edge lies r + 1/2 from the arc's centre
        // (r + 1/2, r + 1/2); antialiasing may leave a pixel or two of faint
        // coverage untouched.
        const int outside = pixelsOutsideCorner(radius + 1, radius + 0.5, radius + 0.5);
        const int untouched = backgroundPixels(image, QPoint(0, 0), radius + 1);
        EXPECT_GE(untouched, outside);
        EXPECT_LE(untouched, outside + outside / 4 + 3);
        EXPECT_EQ(image.pixel(w / 2, h - 3), base.rgba());
        EXPECT_EQ(image.pixel(2, h - radius - 1), base.rgba());

        const int headerBottom = truncated(27 * c.scale - 2);
        const int middle = truncated(13.5 * c.scale);
        if (c.lut != QVariant(true)) {
            for (const int y : {2, headerBottom - 1, headerBottom, headerBottom / 2})
                EXPECT_EQ(image.pixel(w / 2, y), base.rgba()) << y;
            continue;
        }
        const QColor window = current(QPalette::Window);
        // The band starts on the third row, one pixel in from each side.
        EXPECT_EQ(image.pixel(w / 2, 1), base.rgba());
        EXPECT_EQ(image.pixel(w / 2, 2), window.rgba());
        EXPECT_EQ(image.pixel(w / 2, headerBottom - 2), window.rgba());
        // Round at the top, square below its middle.
        EXPECT_NE(image.pixel(1, 2), window.rgba());
        EXPECT_NE(image.pixel(w - 2, 2), window.rgba());
        EXPECT_EQ(image.pixel(1, middle + 1), window.rgba());
        EXPECT_EQ(image.pixel(w - 2, middle + 1), window.rgba());
        EXPECT_EQ(image.pixel(1, headerBottom - 2), window.rgba());
        EXPECT_EQ(image.pixel(w - 2, headerBottom - 2), window.rgba());
        // The closing line lies on y = H, drawn antialiased: half on the
        // band's last row, half on the Base row below it.
        EXPECT_TRUE(nearBlend(image.pixel(w / 2, headerBottom - 1), frame, window.rgba(), 0.5));
        EXPECT_TRUE(nearBlend(image.pixel(w / 2, headerBottom), frame, base.rgba(), 0.5));
        EXPECT_EQ(image.pixel(w / 2, headerBottom + 1), base.rgba());
    }
}

// --- + 6 dock panel group header ------------------------------------------------

TEST_F(ShadowCustomTest, PanelGroupHeaderFillAndLines)
{
    StyleTest::AppStyleScopeOf<ModernDarkShadow> app;
    const QColor fill = app->ownExtendedColor(Style::TabBackgroundColor, QColor());
    ASSERT_TRUE(fill.isValid());
    // Header (0, 0) to (w - 1, H - 3); the line below it on y = H - 2 to the
    // option's right edge; the option's bottom line while the group is
    // followed by another and open.
    const int header = 24;
    const QRect rect(0, 0, 80, 50);
    struct Case {
        const char* name;
        int panels;
        bool collapsed;
        bool hasNext;
    };
    const Case cases[] = {
        {"open, followed", 2, false, true},
        {"open, last", 2, false, false},
        {"collapsed, followed", 3, true, true},
        {"collapsed, last", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GUI::DockPanelGroupStyleOption option;
        option.rect = rect;
        option.palette = pal_;
        option.state = QStyle::State_Enabled;
        option.headerHeight = header;
        option.tabCount = c.panels;
        option.minimized = c.collapsed;
        option.hasNext = c.hasNext;
        option.first = false;
        option.text = QStringLiteral("Layers");
        // Neither is read by the shadow look.
        option.blinking = true;
        option.blinkColor = QColor(250, 120, 10);

        Model expected(90, 56);
        expected.fill(QRect(QPoint(0, 0), QPoint(rect.width() - 1, header - 3)), fill);
        expected.line(0, header - 2, rect.right(), header - 2, active(QPalette::Midlight));
        if (c.hasNext && !c.collapsed)
            expected.line(rect.left(), rect.bottom(), rect.right(), rect.bottom(), active(QPalette::Midlight));
        EXPECT_TRUE(sameImage(draw(app.style(), 6, &option, QSize(90, 56)), expected.image));
    }
}

TEST_F(ShadowCustomTest, FirstGroupOfAFloatingDockFollowsItsRoundFrame)
{
    // Drawn with the origin moved in by 2, so that the pixel ring just
    // outside the header, where the frame colour falls, shows.
    const QPoint origin(2, 2);
    for (const double scale : {1.0, 1.5, 2.0}) {
        for (const bool collapsed : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "scale " << scale << (collapsed ? " collapsed" : " open"));
            StyleTest::AppStyleScopeOf<ModernDarkShadow> app;
            app->setScaleFactor(scale);
            const QColor fill = app->ownExtendedColor(Style::TabBackgroundColor, QColor());
            const QColor frame = app->ownExtendedColor(Style::FloatingDockFrameColor, QColor());
            ASSERT_TRUE(fill.isValid() && frame.isValid());
            ASSERT_NE(fill, frame);

            const int k = rounded(8 * scale);
            const int header = 2 * (2 * k + 6);
            const int w = 120;
            GUI::DockPanelGroupStyleOption option;
            option.rect = QRect(0, 0, w, header + 30);
            option.palette = pal_;
            option.state = QStyle::State_Enabled;
            option.headerHeight = header;
            option.tabCount = 2;
            option.minimized = collapsed;
            option.first = true;
            option.hasNext = true;
            const QImage image = draw(app.style(), 6, &option, QSize(w + 6, header + 36), nullptr, origin);
            const auto at = [&](int x, int y) { return image.pixel(x + origin.x(), y + origin.y()); };
            const int bottom = header - 3;

            // Inside the header, and along its straight edges, the fill.
            EXPECT_EQ(at(w / 2, bottom / 2), fill.rgba());
            EXPECT_EQ(at(w / 2, 0), fill.rgba());
            EXPECT_EQ(at(0, bottom / 2), fill.rgba());
            EXPECT_EQ(at(w - 1, bottom / 2), fill.rgba());
            // The outline lies half a pixel beyond the header: on the row
            // above and the columns beside it, which the clip keeps.
            EXPECT_EQ(at(w / 2, -1), frame.rgba());
            EXPECT_EQ(at(-1, bottom / 2), frame.rgba());
            EXPECT_EQ(at(w, bottom / 2), frame.rgba());
            // Nothing beyond the clip: two pixels out, or below the header.
            EXPECT_EQ(at(w / 2, -2), kBackground);
            EXPECT_EQ(at(-2, bottom / 2), kBackground);
            EXPECT_EQ(at(w + 1, bottom / 2), kBackground);
            EXPECT_EQ(at(-1, bottom + 1), kBackground);
            EXPECT_EQ(at(w, bottom + 1), kBackground);
            // The top corners are round, of radius k + 1 with k = R(8 S),
            // about (k + 1/2, k + 1/2), the outline's outer edge at k + 3/2.
            const int outside = pixelsOutsideCorner(k + 2, k + 1.5, k + 1.5);
            const int untouched = backgroundPixels(image, origin - QPoint(1, 1), k + 2);
            EXPECT_GE(untouched, outside);
            EXPECT_LE(untouched, outside + outside / 4 + 3);
            EXPECT_EQ(at(0, 0), kBackground);
            EXPECT_EQ(at(w - 1, 0), kBackground);
            // The bottom ones only while collapsed.
            for (const int x : {0, w - 1}) {
                EXPECT_EQ(at(x, bottom), collapsed ? kBackground : fill.rgba()) << x;
            }
            // The line under the header, and the group's bottom line while
            // open.
            EXPECT_EQ(at(0, header - 2), active(QPalette::Midlight).rgba());
            EXPECT_EQ(at(w - 1, header - 2), active(QPalette::Midlight).rgba());
            EXPECT_EQ(at(w / 2, option.rect.bottom()),
                      collapsed ? kBackground : active(QPalette::Midlight).rgba());
        }
    }
}

TEST_F(ShadowCustomTest, OnlyASinglePanelShowsItsTitleInBold)
{
    StyleTest::AppStyleScopeOf<ModernDarkShadow> app;
    const QColor fill = app->ownExtendedColor(Style::TabBackgroundColor, QColor());
    const QFont plainFont = QFont();
    QFont bold = plainFont;
    bold.setWeight(75);
    const QFontMetrics boldMetrics(bold);
    const QFontMetrics plainMetrics(plainFont);
    const QString title = QStringLiteral("Navigator Layers");
    const QRect boldGlyphs = boldMetrics.tightBoundingRect(title);
    // A header with room to spare for the title whatever the font.
    const int header = boldMetrics.height() + 14;
    // The title rectangle: (x1 + 11, y1) to (x2 - 10, H - 5).
    const QRect rect(6, 0, boldGlyphs.width() + 60, header + 10);
    const QRect titleRect(QPoint(rect.left() + 11, rect.top()), QPoint(rect.right() - 10, header - 5));

    for (const int panels : {1, 2, 0}) {
        SCOPED_TRACE(::testing::Message() << panels << " panels");
        GUI::DockPanelGroupStyleOption option;
        option.rect = rect;
        option.palette = pal_;
        option.state = QStyle::State_Enabled;
        option.headerHeight = header;
        option.tabCount = panels;
        option.text = title;
        QImage image = StyleTest::canvas(rect.right() + 4, rect.bottom() + 4, kBackground);
        {
            QPainter painter(&image);
            painter.setFont(plainFont);
            app->drawComplexControl(custom(6), &option, &painter, nullptr);
            EXPECT_EQ(painter.font(), plainFont);
        }
        // The text's ink: the header's pixels that are not its fill.
        QRect ink;
        int nearest = 1000;
        const QColor text = current(QPalette::WindowText);
        for (int y = 0; y <= header - 3; ++y) {
            for (int x = 0; x < rect.width(); ++x) {
                const QColor pixel = QColor::fromRgba(image.pixel(x, y));
                if (pixel.rgba() == fill.rgba())
                    continue;
                ink |= QRect(x, y, 1, 1);
                nearest = std::min(nearest, std::abs(pixel.red() - text.red()) +
                                                std::abs(pixel.green() - text.green()) +
                                                std::abs(pixel.blue() - text.blue()));
            }
        }
        if (panels != 1) {
            EXPECT_TRUE(ink.isNull()) << "no title";
            continue;
        }
        ASSERT_FALSE(ink.isNull());
        // Left-aligned at x1 + 11, centred on the title rectangle, as wide
        // as the bold glyphs, in the current WindowText.
        EXPECT_NEAR(ink.left(), titleRect.left() + boldGlyphs.left(), 1);
        EXPECT_NEAR(ink.width(), boldGlyphs.width(), 2);
        EXPECT_NEAR((ink.top() + ink.bottom()) / 2.0, (titleRect.top() + titleRect.bottom()) / 2.0, 2.0);
        EXPECT_LE(nearest, 30);
        const int plainWidth = plainMetrics.tightBoundingRect(title).width();
        if (std::abs(plainWidth - boldGlyphs.width()) > 4) { // the font has a wider bold
            EXPECT_GT(std::abs(ink.width() - plainWidth), 2);
        }
    }
}

// --- + 10 range slider ---------------------------------------------------------------

// A range slider record over (0, 0) to (120 s, 24 s): handles of 13 s at
// 40 s and 80 s.
DualSliderStyleOption rangeSlider(double scale, const QPalette& pal)
{
    DualSliderStyleOption option;
    option.rect = QRect(0, 0, rounded(120 * scale), rounded(24 * scale));
    option.palette = pal;
    option.state = QStyle::State_Enabled;
    option.trackBrush = QColor(Qt::transparent);
    option.rangeBrush = QColor(Qt::transparent);
    option.handleLength = rounded(13 * scale);
    option.halfHandle = option.handleLength / 2;
    option.otherHalf = option.handleLength - option.halfHandle;
    option.leftPosition = rounded(40 * scale);
    option.rightPosition = rounded(80 * scale);
    option.verticalInset = truncated(scale);
    return option;
}

struct Groove {
    int top;
    int thickness;
};

// The groove's rows: as thick as a slider's groove, offset as within a
// slider's thickness.
Groove grooveOf(const Style::IlvexStyle* style, const QStyleOption* option)
{
    const int thickness = truncated(
        style->scaleFactor() *
        style->pixelMetric(static_cast<QStyle::PixelMetric>(QStyle::PM_CustomBase + 28), option, nullptr));
    const int offset = (style->pixelMetric(QStyle::PM_SliderThickness, option, nullptr) - thickness) / 2;
    return {option->rect.top() + offset, thickness};
}

TEST_F(ShadowCustomTest, RangeSliderGrooveAndMiddleColours)
{
    const QColor mine(20, 200, 60);
    const QColor myMiddle(200, 30, 220, 255);
    struct Case {
        const char* name;
        bool hovered;
        bool pressed;
        QBrush track;
        QBrush middle;
        int lighter; // the middle colour's lightening, 100 for none
    };
    const Case cases[] = {
        {"style colours", false, false, QColor(Qt::transparent), QColor(Qt::transparent), 100},
        {"hovered", true, false, QColor(Qt::transparent), QColor(Qt::transparent), 120},
        {"hovered and pressed", true, true, QColor(Qt::transparent), QColor(Qt::transparent), 130},
        {"pressed", false, true, QColor(Qt::transparent), QColor(Qt::transparent), 130},
        {"own groove", true, false, mine, QColor(Qt::transparent), 120},
        {"own middle, not lightened", true, true, QColor(Qt::transparent), myMiddle, 100},
    };
    for (const double scale : {1.0, 2.0}) {
        StyleTest::AppStyleScopeOf<ModernDarkShadow> app;
        app->setScaleFactor(scale);
        const QColor right = app->ownExtendedColor(Style::SliderRightColor, QColor());
        const QColor middleArea = Style::extendedColor(Style::DualSliderMiddleArea, QColor());
        ASSERT_TRUE(right.isValid() && middleArea.isValid());
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "scale " << scale << ", " << c.name);
            DualSliderStyleOption option = rangeSlider(scale, pal_);
            option.anyHovered = c.hovered;
            option.anyActive = c.pressed;
            option.trackBrush = c.track;
            option.rangeBrush = c.middle;
            const QImage image = draw(app.style(), 10, &option, option.rect.size() + QSize(0, 4));
            const Groove groove = grooveOf(app.style(), &option);
            const int y = groove.top + groove.thickness / 2;

            const QColor track = c.track.color() == QColor(Qt::transparent) ? right : c.track.color();
            QColor middle = c.middle.color() == QColor(Qt::transparent) ? middleArea : c.middle.color();
            middle = middle.lighter(c.lighter);
            // Outside the span the whole groove shows the groove colour,
            // left of the left handle as right of the right one.
            EXPECT_EQ(image.pixel(rounded(10 * scale), y), track.rgba());
            EXPECT_EQ(image.pixel(rounded(110 * scale), y), track.rgba());
            // The span between the handles (its outline lies on the groove's
            // first and last rows, under the middle colour).
            EXPECT_EQ(image.pixel(rounded(60 * scale), y), over(middle, track.rgba()));
            // The groove's outline: Active Midlight half over the row above
            // it and the row below, the rest of the height untouched.
            const QColor outline = active(QPalette::Midlight);
            EXPECT_TRUE(nearBlend(image.pixel(rounded(20 * scale), groove.top - 1), outline, kBackground, 0.5));
            EXPECT_TRUE(nearBlend(image.pixel(rounded(20 * scale), groove.top + groove.thickness), outline,
                                  kBackground, 0.5));
            EXPECT_EQ(image.pixel(rounded(20 * scale), groove.top - 2), kBackground);
            EXPECT_EQ(image.pixel(rounded(20 * scale), groove.top + groove.thickness + 1), kBackground);
        }
    }
}

TEST_F(ShadowCustomTest, RangeSliderTakesItsColoursFromTheirOwnPalettes)
{
    // The groove colour is the drawing style's own; the middle colour the
    // application style's.
    StyleTest::AppStyleScope app;
    const QColor appMiddle = Style::extendedColor(Style::DualSliderMiddleArea, QColor());
    Style::ModernLightShadow light;
    const QColor lightRight = light.ownExtendedColor(Style::SliderRightColor, QColor());
    ASSERT_TRUE(appMiddle.isValid() && lightRight.isValid());
    ASSERT_NE(appMiddle, light.ownExtendedColor(Style::DualSliderMiddleArea, QColor()));
    ASSERT_NE(lightRight, app->ownExtendedColor(Style::SliderRightColor, QColor()));

    const DualSliderStyleOption option = rangeSlider(1.0, pal_);
    const QImage image = draw(&light, 10, &option, option.rect.size());
    const Groove groove = grooveOf(&light, &option);
    const int y = groove.top + groove.thickness / 2;
    EXPECT_EQ(image.pixel(10, y), lightRight.rgba());
    EXPECT_EQ(image.pixel(60, y), over(appMiddle, lightRight.rgba()));
}

TEST_F(ShadowCustomTest, RangeSliderHandlesAreHalfDiscsOnEachSideOfTheSpan)
{
    // The handles are the shared half-disc drawing, each in a square of the
    // handle width centred on its position and on the groove: the left one
    // opening to the right, toward the span, the right one to the left.
    // Every pixel that the half disc alone covers fully must show it.
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale);
        StyleTest::AppStyleScopeOf<ModernDarkShadow> app;
        app->setScaleFactor(scale);
        const DualSliderStyleOption option = rangeSlider(scale, pal_);
        const QImage image = draw(app.style(), 10, &option, option.rect.size());
        const Groove groove = grooveOf(app.style(), &option);
        const double side = option.handleLength;
        const double centreY = groove.top + groove.thickness / 2.0;

        for (const bool leftHandle : {true, false}) {
            const int position = leftHandle ? option.leftPosition : option.rightPosition;
            QImage alone(image.size(), QImage::Format_ARGB32_Premultiplied);
            alone.fill(Qt::transparent);
            {
                QPainter painter(&alone);
                ModernDarkShadow::drawHalfDiscHandle(
                    &painter, QRectF(position - side / 2, centreY - side / 2, side, side), leftHandle);
            }
            for (int y = 0; y < alone.height(); ++y) {
                for (int x = 0; x < alone.width(); ++x) {
                    if (qAlpha(alone.pixel(x, y)) != 255)
                        continue;
                    ASSERT_EQ(image.pixel(x, y), alone.pixel(x, y)) << x << "," << y;
                }
            }
            // Sanity of the layout: the probes of the groove test lie
            // outside the handles.
            for (const int x : {rounded(10 * scale), rounded(60 * scale), rounded(110 * scale)})
                EXPECT_EQ(qAlpha(alone.pixel(x, groove.top + groove.thickness / 2)), 0);
        }
    }
}

} // namespace
