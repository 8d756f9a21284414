// The modern style's primitive elements, the rounded shaded panel and the
// lightened skin, probed pixel by pixel. The style under test is also the
// application's style (some elements read the application style's colours
// and scale), with an extended palette in which every role has a colour of
// its own, so a probe tells which role painted a pixel.

#include "StyleProbe.h"
#include "StyleTestApp.h"

#include "style/StyleOptions.h"
#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"
#include "style/modern/ModernDrawing.h"
#include "style/modern/ModernStyle.h"
#include "style/palette/ExtendedRole.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <qdrawutil.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <vector>

using namespace Ilvex;

namespace {

using StyleTest::Probe;
using StyleTest::probePalette;
using StyleTest::roleColour;
using StyleTest::hex;
using StyleTest::near;
using StyleTest::sameImage;

// The initialiser runs before main, which registers the environment in time for the first test.
// GoogleTest owns and deletes the object.
const auto* const environment
    = ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_modernprimitives_test"));

// Opaque, with three different small channel values, so an untouched pixel is not easily taken for
// a painted one. Tests that measure coverage or alpha pass a fully transparent fill instead.
constexpr QRgb kBackground = 0xff010203u;

using ProbeModern = Probe<Style::ModernStyle>;
using ProbeGray = Probe<Style::ModernGray>;

QImage canvas(const QSize& size = QSize(48, 48), QRgb fill = kBackground)
{
    return StyleTest::canvas(size.width(), size.height(), fill);
}

// Draws one primitive on a fresh canvas. The painter starts with Qt's defaults, so antialiasing is
// off unless the style turns it on. It is ended before the return so that no painter is still
// active on the image the caller receives.
QImage drawn(const QStyle& style, QStyle::PrimitiveElement element, const QStyleOption& option,
             const QWidget* widget = nullptr, QSize size = QSize(48, 48), QRgb fill = kBackground)
{
    QImage image = canvas(size, fill);
    QPainter painter(&image);
    style.drawPrimitive(element, &option, &painter, widget);
    painter.end();
    return image;
}

// The counterpart of drawn for free functions and for reference pictures. Both start from the same
// kind of canvas, so a result and its reference can be compared over the whole image, background
// included.
QImage drawnWith(const std::function<void(QPainter&)>& draw, QSize size = QSize(48, 48), QRgb fill = kBackground)
{
    QImage image = canvas(size, fill);
    QPainter painter(&image);
    draw(painter);
    painter.end();
    return image;
}

QRgb rgb(const QColor& colour)
{
    // Gives the colour with straight alpha. For opaque colours this equals the canvas pixel; for
    // translucent ones the caller has to premultiply first, as the popup highlight check does.
    return colour.rgba();
}


// Starts an expected picture on the same background that drawn uses, so tests add just the painted
// pixels. A test with another canvas fill has to refill the image, as the lightened skin test
// does.
struct Expected : StyleTest::Expected {
    explicit Expected(const QSize& size = QSize(48, 48))
        : StyleTest::Expected(size, kBackground)
    {
    }
};

// The comparison is exact and stops at the first differing pixel, so even a faint antialiased
// trace counts as drawing. On a canvas with another fill, that fill has to be passed as the
// background.
bool untouched(const QImage& image, QRgb background = kBackground)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                return false;
    return true;
}

template <typename Option>
Option optionFor(const QRect& rect, QStyle::State state = QStyle::State_Enabled)
{
    // The palette's current colour group is not derived from the state: an option without
    // State_Enabled keeps the group the probe palette came with. Tests that need the Disabled or
    // Inactive group set it on the palette themselves.
    Option option;
    option.rect = rect;
    option.state = state;
    option.palette = probePalette();
    return option;
}

QStyleOptionFrame frameOption(const QRect& rect, int lineWidth, QStyle::State state = QStyle::State_Enabled)
{
    // The line width is given unscaled; the style multiplies it by its scale factor when it draws.
    auto option = optionFor<QStyleOptionFrame>(rect, state);
    option.lineWidth = lineWidth;
    return option;
}

// Short names for the state flags, so that the tables below stay readable. A row that leaves out E
// describes a disabled widget.
constexpr auto E = QStyle::State_Enabled;
constexpr auto Hover = QStyle::State_MouseOver;
constexpr auto Pressed = QStyle::State_Sunken;
constexpr auto On = QStyle::State_On;
constexpr auto Focus = QStyle::State_HasFocus;

class ModernPrimitivesTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a scale factor set in one test does not
    // reach the next. Within a test the style is shared by all rows, which is why loops over
    // scales set the factor anew.
    StyleTest::AppStyleScopeOf<ProbeModern> style;
    const QPalette pal = probePalette();

    // role looks up an extended role and c a toolkit palette role. c reads the Active group unless
    // told otherwise, so a check against the Disabled or Inactive group has to name it.
    QRgb role(int r) const { return rgb(roleColour(r)); }
    QRgb c(QPalette::ColorRole r, QPalette::ColorGroup g = QPalette::Active) const { return rgb(pal.color(g, r)); }
};

} // namespace

// ---------------------------------------------------------------------------
// The rounded shaded panel

TEST(StylePanel, ZeroRadiusIsTheToolkitPanel)
{
    const QPalette pal = probePalette();
    const QBrush fill(QColor(90, 200, 40));
    struct Case {
        int shadow;
        int lineWidth;
        bool filled;
    };
    // Plain, raised and sunken each appear with and without a fill and at more than one width,
    // because the line colours, the line width and the brush reach the toolkit functions as
    // separate arguments.
    const Case cases[] = {
        {QFrame::Plain, 1, false}, {QFrame::Plain, 3, true},  {QFrame::Raised, 1, false},
        {QFrame::Raised, 2, true}, {QFrame::Sunken, 1, true}, {QFrame::Sunken, 3, false},
    };
    const QRect r(3, 5, 30, 22);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shadow " << c.shadow << " width " << c.lineWidth << " fill " << c.filled);
        // A null brush means that the inside is left alone.
        const QBrush* brush = c.filled ? &fill : nullptr;
        const QImage actual
            = drawnWith([&](QPainter& p) { Style::qDrawStylePanel(&p, r, pal, c.shadow, c.lineWidth, brush, 0.0); });
        // A plain panel has one colour, Midlight, and so maps to the plain rectangle. The raised
        // and sunken ones take their two colours from the palette, and the sunken flag decides
        // which side gets which.
        const QImage expected = drawnWith([&](QPainter& p) {
            if (c.shadow == QFrame::Plain)
                qDrawPlainRect(&p, r, pal.color(QPalette::Midlight), c.lineWidth, brush);
            else
                qDrawShadePanel(&p, r, pal, c.shadow == QFrame::Sunken, c.lineWidth, brush);
        });
        // Two blank images would also be equal, so this makes sure that the comparison below is
        // about real drawing.
        EXPECT_FALSE(untouched(actual));
        EXPECT_TRUE(sameImage(actual, expected));
    }
}

TEST(StylePanel, EmptyRectangleDrawsNothing)
{
    const QPalette pal = probePalette();
    const QBrush fill(Qt::red);
    // A QRect of width 0 has its right edge one pixel left of its left edge, so code that works
    // from the edges could still paint. Each of the two sides is made zero in turn, with radius 0
    // and with a rounded corner, since the two radii take different drawing paths. The red fill
    // would make any leak easy to see.
    for (const QRect& r : {QRect(4, 4, 0, 20), QRect(4, 4, 20, 0)}) {
        for (double radius : {0.0, 6.0}) {
            for (int shadow : {int(QFrame::Plain), int(QFrame::Sunken)}) {
                SCOPED_TRACE(testing::Message() << r.width() << "x" << r.height() << " radius " << radius);
                EXPECT_TRUE(untouched(
                    drawnWith([&](QPainter& p) { Style::qDrawStylePanel(&p, r, pal, shadow, 2, &fill, radius); })));
            }
        }
    }
}

// Dark and light as pure red and pure blue: a pixel's red tells the share
// of Dark, its blue the share of Light.
TEST(StylePanel, RaisedAndSunkenEdgesTakeDarkAndLight)
{
    // Dark has red alone, Light blue alone and the fill green alone, so the channels of a blended
    // pixel can be read separately. The canvas is transparent, so partial coverage lowers a
    // channel instead of mixing in a background colour.
    QPalette pal = probePalette();
    const QColor dark(200, 0, 0);
    const QColor light(0, 0, 200);
    const QColor fillColour(0, 120, 0);
    pal.setColor(QPalette::Dark, dark);
    pal.setColor(QPalette::Light, light);
    const QBrush fill(fillColour);
    constexpr QRgb transparent = 0x00000000u;

    struct Case {
        int shadow;
        int lineWidth;
        bool filled;
    };
    const Case cases[] = {
        {QFrame::Sunken, 1, true},  {QFrame::Sunken, 2, false}, {QFrame::Sunken, 3, true},
        {QFrame::Raised, 1, false}, {QFrame::Raised, 2, true},  {QFrame::Raised, 3, false},
    };
    const QRect r(4, 4, 40, 30);
    // QRect's right and bottom are the last pixels inside: for (4, 4, 40, 30) they are 43 and 33.
    // The middle is (23, 18), far enough from the corners for the straight edges to be probed
    // without touching an arc.
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    const int midX = r.center().x(), midY = r.center().y();
    const double radius = 8.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shadow " << c.shadow << " width " << c.lineWidth);
        const bool sunken = c.shadow == QFrame::Sunken;
        // A sunken panel is dark at the top and left and light at the bottom and right; a raised
        // one swaps the two.
        const QRgb c1 = rgb(sunken ? dark : light); // top and left
        const QRgb c2 = rgb(sunken ? light : dark); // bottom and right
        QPainter* used = nullptr;
        const QImage image = drawnWith(
            [&](QPainter& p) {
                used = &p;
                Style::qDrawStylePanel(&p, r, pal, c.shadow, c.lineWidth, c.filled ? &fill : nullptr, radius);
            },
            QSize(48, 40), transparent);
        // The line width is whole pixels inside the rectangle on each side.
        for (int k = 0; k < c.lineWidth; ++k) {
            // With k from 0 to lineWidth - 1, width 3 checks rows 4, 5 and 6 at the top and 33, 32
            // and 31 at the bottom.
            EXPECT_TRUE(near(image.pixel(midX, y1 + k), c1)) << "top " << k;
            EXPECT_TRUE(near(image.pixel(x1 + k, midY), c1)) << "left " << k;
            EXPECT_TRUE(near(image.pixel(midX, y2 - k), c2)) << "bottom " << k;
            EXPECT_TRUE(near(image.pixel(x2 - k, midY), c2)) << "right " << k;
        }
        // The rows just outside must be fully empty. A line centred on the edge instead of inside
        // it would spill half its width here.
        EXPECT_EQ(image.pixel(midX, y1 - 1), transparent);
        EXPECT_EQ(image.pixel(midX, y2 + 1), transparent);
        // The probe lies two pixels past the line, clear of its antialiased edge, so it shows the
        // fill or nothing.
        const QRgb inside = image.pixel(midX, y1 + c.lineWidth + 2);
        if (c.filled)
            EXPECT_TRUE(near(inside, rgb(fillColour)));
        else
            EXPECT_EQ(inside, transparent);
        // Rounded corners: the corner pixels stay empty.
        for (const QPoint& corner : {QPoint(x1, y1), QPoint(x2, y1), QPoint(x1, y2), QPoint(x2, y2)})
            EXPECT_EQ(image.pixel(corner), transparent) << corner.x() << "," << corner.y();

        // The corner arcs, at 45 degrees: the top-left one all c1, the
        // bottom-right one all c2, the other two half and half (the
        // gradient's middle lies on the arc's 45-degree point).
        const double p = c.lineWidth;
        // X, Y, W and H describe the middle of the line, half a line width inside the rectangle,
        // and d is the radius along one axis at 45 degrees. For width 2, X and Y are 5, W is 38, H
        // is 28 and d is about 5.66. The top-left point is then 5 + 8 - 5.66 = 7.34, so pixel (7,
        // 7), and the bottom-right one is (40.66, 30.66), so pixel (40, 30).
        const double X = x1 + p / 2, Y = y1 + p / 2, W = r.width() - p, H = r.height() - p;
        const double d = radius / std::sqrt(2.0);
        const auto at = [&](double x, double y) { return image.pixel(int(std::floor(x)), int(std::floor(y))); };
        const QRgb topLeft = at(X + radius - d, Y + radius - d);
        const QRgb bottomRight = at(X + W - radius + d, Y + H - radius + d);
        const QRgb topRight = at(X + W - radius + d, Y + radius - d);
        const QRgb bottomLeft = at(X + radius - d, Y + H - radius + d);
        const auto share = [](QRgb px, bool redSide) { return redSide ? qRed(px) : qBlue(px); };
        // A one-pixel arc covers only part of the probed pixel.
        const bool c1Red = sunken;
        // The pure colours reach 200, so a thick arc has to show more than half of that, while a
        // one-pixel arc may cover little of the probed pixel and needs just over 20. In the mixed
        // corners each colour must pass two fifths of the limit, 8 or 40, and red and blue may
        // differ by at most 24.
        const int full = c.lineWidth == 1 ? 20 : 100;
        EXPECT_GT(share(topLeft, c1Red), full);
        // Zero, not merely small: none of the other edge's colour may reach this corner, so the
        // change of colour has to stay within the two mixed corners.
        EXPECT_EQ(share(topLeft, !c1Red), 0);
        EXPECT_GT(share(bottomRight, !c1Red), full);
        EXPECT_EQ(share(bottomRight, c1Red), 0);
        for (QRgb mixed : {topRight, bottomLeft}) {
            EXPECT_GT(qRed(mixed), full * 2 / 5) << hex(mixed);
            EXPECT_GT(qBlue(mixed), full * 2 / 5) << hex(mixed);
            EXPECT_LE(std::abs(qRed(mixed) - qBlue(mixed)), 24) << hex(mixed);
        }
    }
}

TEST(StylePanel, PlainRoundedOutlineIsMidlight)
{
    const QPalette pal = probePalette();
    const QRect r(2, 3, 36, 26);
    for (int lineWidth : {1, 2, 4}) {
        SCOPED_TRACE(lineWidth);
        const QImage image = drawnWith(
            [&](QPainter& p) { Style::qDrawStylePanel(&p, r, pal, QFrame::Plain, lineWidth, nullptr, 6.0); });
        // The probes walk inwards from the top and from the right edge, so a line that is too thin
        // fails at the largest k.
        for (int k = 0; k < lineWidth; ++k) {
            EXPECT_TRUE(near(image.pixel(r.center().x(), r.top() + k), rgb(pal.color(QPalette::Midlight))));
            EXPECT_TRUE(near(image.pixel(r.right() - k, r.center().y()), rgb(pal.color(QPalette::Midlight))));
        }
        // With a null brush the middle keeps the background, and with radius 6 so does the corner
        // pixel.
        EXPECT_EQ(image.pixel(r.center()), kBackground);
        EXPECT_EQ(image.pixel(r.topLeft()), kBackground);
    }
}

// On a device of pixel ratio 2 the panel is drawn in device pixels: the
// same pixels as the doubled rectangle and line width on a plain image,
// with the radius as given.
TEST(StylePanel, DevicePixelRatioDrawsInDevicePixels)
{
    const QPalette pal = probePalette();
    const QBrush fill(QColor(30, 160, 90));
    const QRect r(2, 3, 20, 15);
    for (int shadow : {int(QFrame::Plain), int(QFrame::Raised), int(QFrame::Sunken)}) {
        for (int lineWidth : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "shadow " << shadow << " width " << lineWidth);
            // The canvas has 48 x 40 device pixels, which at ratio 2 is 24 x 20 in the painter's
            // units. The ratio is set before the painter is opened, since the painter takes it
            // over when it begins.
            QImage highDensity = canvas(QSize(48, 40));
            highDensity.setDevicePixelRatio(2.0);
            QPainter painter(&highDensity);
            painter.setPen(Qt::green);
            Style::qDrawStylePanel(&painter, r, pal, shadow, lineWidth, &fill, 5.0);
            // The panel has to work outside the painter's scale of 2 to reach device pixels, so
            // the pen and the scale are checked on the same painter afterwards. A scale left
            // changed would shift whatever the caller draws next.
            EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
            EXPECT_EQ(painter.deviceTransform().m11(), 2.0);
            painter.end();
            // Back to ratio 1, so that both images are compared as plain pixel grids.
            highDensity.setDevicePixelRatio(1.0);
            const QImage plain = drawnWith(
                [&](QPainter& p) {
                    // (2, 3, 20, 15) doubled is (4, 6, 40, 30), and the line width doubles with
                    // it. The radius stays 5, so on a dense screen the corners look tighter in
                    // relation to the panel.
                    Style::qDrawStylePanel(&p, QRect(4, 6, 40, 30), pal, shadow, 2 * lineWidth, &fill, 5.0);
                },
                QSize(48, 40));
            EXPECT_FALSE(untouched(plain));
            EXPECT_TRUE(sameImage(highDensity, plain));
        }
    }
}

TEST(StylePanel, PainterIsLeftAsFound)
{
    const QPalette pal = probePalette();
    const QBrush fill(Qt::yellow);
    for (int shadow : {int(QFrame::Plain), int(QFrame::Sunken)}) {
        QImage image = canvas();
        QPainter painter(&image);
        // The pen, brush and hint differ from what a rounded panel in palette colours needs, so a
        // setting that is not put back shows. Both kinds of shadow are tried, since they draw
        // their outlines in different ways.
        painter.setPen(QPen(Qt::red, 3));
        painter.setBrush(Qt::blue);
        painter.setRenderHint(QPainter::Antialiasing, false);
        Style::qDrawStylePanel(&painter, QRect(2, 2, 30, 20), pal, shadow, 2, &fill, 4.0);
        EXPECT_EQ(painter.pen(), QPen(Qt::red, 3));
        EXPECT_EQ(painter.brush(), QBrush(Qt::blue));
        EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
    }
}

TEST(StylePanel, NegativeParametersWarnAndDrawingGoesOn)
{
    const QPalette pal = probePalette();
    // By QRect's arithmetic the width is 4 - 30 + 1 = -25 and the height 30 - 4 + 1 = 27, so one
    // negative side is enough to bring the warning.
    const QRect negativeWidth(QPoint(30, 4), QPoint(4, 30)); // width and height negative
    {
        // The capture has to exist before the drawing starts. Each block has its own, so a warning
        // from one case cannot satisfy the check of another.
        StyleTest::MessageCapture capture;
        const QImage image = drawnWith(
            [&](QPainter& p) { Style::qDrawStylePanel(&p, negativeWidth, pal, QFrame::Plain, 1, nullptr, 4.0); });
        EXPECT_TRUE(capture.contains(QStringLiteral("qDrawStylePanel: Invalid parameters")));
        EXPECT_FALSE(untouched(image));
    }
    {
        StyleTest::MessageCapture capture;
        const QBrush fill(Qt::red);
        // Here the rectangle is fine and the line width is negative. The function warns but does
        // not return early, so something is still painted.
        const QImage image = drawnWith(
            [&](QPainter& p) { Style::qDrawStylePanel(&p, QRect(4, 4, 30, 20), pal, QFrame::Sunken, -1, &fill, 4.0); });
        EXPECT_TRUE(capture.contains(QStringLiteral("qDrawStylePanel: Invalid parameters")));
        EXPECT_FALSE(untouched(image));
    }
    {
        StyleTest::MessageCapture capture;
        // The control case: valid arguments must not bring the warning, or the two checks above
        // would prove nothing.
        drawnWith([&](QPainter& p) {
            Style::qDrawStylePanel(&p, QRect(4, 4, 30, 20), pal, QFrame::Raised, 1, nullptr, 4.0);
        });
        EXPECT_FALSE(capture.contains(QStringLiteral("qDrawStylePanel: Invalid parameters")));
    }
}

// ---------------------------------------------------------------------------
// The lightened skin

TEST_F(ModernPrimitivesTest, LightenedSkinComesFromTheCacheAndIsCentred)
{
    // Red grows by 30 with x and green by 20 with y, so each of the 20 pixels has a colour of its
    // own. A shift by one pixel or a mirrored picture therefore cannot pass.
    QImage picture(5, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            picture.setPixel(x, y, qRgba(20 + 30 * x, 100 + 20 * y, 60, 255));
    const QString key = QStringLiteral("probe/not-a-file.png");
    // The picture goes into the cache under the key before anything is drawn, so the function
    // finds it there and has no need to open a file.
    QPixmapCache::insert(key, QPixmap::fromImage(picture));

    struct Case {
        int factor;
        double cx, cy;
        QPoint topLeft; // R(cx - 5 / 2), R(cy - 4 / 2), halves away from zero
    };
    // The half sizes are 2.5 and 2. Centre (10.25, 9.5) gives 7.75 and 7.5, both rounded to 8;
    // (12.5, 6.4) gives 10 and 4.4, so 10 and 4. In the last row 1 - 2.5 = -1.5 rounds away from
    // zero to -2, which leaves part of the picture off the canvas.
    const Case cases[] = {
        {100, 10.0, 10.0, {8, 8}}, {150, 10.0, 10.0, {8, 8}}, {150, 10.25, 9.5, {8, 8}},
        {120, 12.5, 6.4, {10, 4}}, {150, 1.0, 1.0, {-2, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "factor " << c.factor << " at " << c.cx << ", " << c.cy);
        const QImage image = drawnWith([&](QPainter& p) { Style::drawLightenedSkin(&p, key, c.factor, c.cx, c.cy); },
                                       QSize(24, 24), 0);
        Expected expected(QSize(24, 24));
        // Expected starts out filled with kBackground, but this canvas is transparent, so the
        // expected picture is cleared to match.
        expected.image.fill(0);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                expected.point(c.topLeft.x() + x, c.topLeft.y() + y,
                               QColor::fromRgba(picture.pixel(x, y)).lighter(c.factor).rgba());
        EXPECT_TRUE(sameImage(image, expected.image));
    }
}

TEST_F(ModernPrimitivesTest, LightenedSkinThatCannotBeLoadedDrawsNothing)
{
    const QString key = QStringLiteral(":/Styles/ModernStyle/components/no-such-arrow.svg");
    // The failed load must leave no trace: no pixel is painted, and the lookup below checks that
    // no empty pixmap was cached under the path, where later calls would find it.
    EXPECT_TRUE(untouched(drawnWith([&](QPainter& p) { Style::drawLightenedSkin(&p, key, 150, 20, 20); })));
    QPixmap cached;
    EXPECT_FALSE(QPixmapCache::find(key, &cached));
}

// The polygon arrow draws the application style's own arrow skin, lighter
// under the gray style, centred left of and above the polygon's middle.
template <typename S>
void checkPolygonArrow(const char* styleName, int factor)
{
    // The scale moves the arrow and sizes its skin, and the enabled flag chooses between the
    // "normal" and "disabled" files. 1.25 is included because it gives fractional positions that
    // need rounding.
    struct Case {
        double scale;
        bool enabled;
    };
    const Case cases[] = {{1.0, true}, {1.25, true}, {1.5, false}, {2.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << styleName << " scale " << c.scale << " enabled " << c.enabled);
        StyleTest::AppStyleScopeOf<S> style;
        // The skin path below is built from this name, so a mismatch would compare against the
        // wrong file. An ASSERT returns from this helper alone; the test that called it goes on to
        // its next style.
        ASSERT_EQ(style->objectName(), QLatin1String(styleName));
        style->setScaleFactor(c.scale);
        GUI::ArrowPolygonStyleOption option;
        option.rect = QRect(0, 0, 60, 40);
        option.state = c.enabled ? E : QStyle::State_None;
        option.palette = probePalette();
        // The polygon spans x from 30 to 40 and y from 20 to 27. The element uses it for the
        // position, while the picture comes from the skin file.
        option.polygon = QPolygon({QPoint(30, 20), QPoint(40, 20), QPoint(35, 27)});

        QImage image = canvas(QSize(60, 40), 0);
        QPainter painter(&image);
        // Antialiasing is switched on so that its absence after the call is the element's doing.
        // Callers that need it afterwards have to set it again.
        painter.setRenderHint(QPainter::Antialiasing, true);
        style->drawPrimitive(QStyle::PrimitiveElement(QStyle::PE_CustomBase + 5), &option, &painter, nullptr);
        EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
        painter.end();

        const QString path = QStringLiteral(":/Styles/%1/components/arrow_down-%2.svg")
                                 .arg(QLatin1String(styleName), QLatin1String(c.enabled ? "normal" : "disabled"));
        QPixmap skin;
        ASSERT_TRUE(Style::loadPixmapAnySize(skin, path));
        // Straight alpha is needed because the skin is lightened first and premultiplied
        // afterwards. Lightening premultiplied values would treat a half-transparent edge pixel as
        // a darker colour.
        const QImage straight = skin.toImage().convertToFormat(QImage::Format_ARGB32);
        // Centre (35, 23.5) moved by (-5 S, -3 S).
        const double cx = 35.0 - 5.0 * c.scale;
        const double cy = 23.5 - 3.0 * c.scale;
        const QPoint topLeft(Style::roundToInt(cx - straight.width() / 2.0),
                             Style::roundToInt(cy - straight.height() / 2.0));
        int painted = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QPoint at(x - topLeft.x(), y - topLeft.y());
                // Pixels outside the skin are expected to be empty, so stray drawing elsewhere on
                // the canvas fails too.
                QRgb want = 0;
                if (straight.rect().contains(at))
                    want = qPremultiply(QColor::fromRgba(straight.pixel(at)).lighter(factor).rgba());
                const QRgb got = image.pixel(x, y); // premultiplied, as the canvas
                // ASSERT stops at the first wrong pixel; with EXPECT one shifted arrow could
                // report hundreds of them.
                ASSERT_TRUE(near(got, want)) << "pixel " << x << ", " << y;
                painted += qAlpha(got) > 0;
            }
        }
        // A blank skin would match its own blank expectation, so at least five pixels must have
        // been painted.
        EXPECT_GT(painted, 4);
        // Loaded once, then kept under its path.
        QPixmap cached;
        EXPECT_TRUE(QPixmapCache::find(path, &cached));
        EXPECT_EQ(cached.size(), skin.size());
    }
}

TEST(PolygonArrow, GrayLightensTheSkinAndModernLeavesItAsItIs)
{
    // A factor of 150 makes QColor::lighter raise the brightness by half, while 100 leaves it as
    // it is. The same helper can therefore check both styles, with the factor as the one
    // difference in the drawing rule.
    checkPolygonArrow<ProbeGray>("ModernGray", 150);
    checkPolygonArrow<ProbeModern>("ModernStyle", 100);
}

// ---------------------------------------------------------------------------
// Frames

TEST_F(ModernPrimitivesTest, RoundedFramesAreStylePanelsOfTheScaledWidthAndRadius)
{
    struct Case {
        const char* shape;
        QStyle::State state;
        double scale;
        int lineWidth;
        int shadow;
        QPalette::ColorRole fill; // NoRole: no fill
        int width; // R(lineWidth s)
        int radius; // R(6 s)
    };
    // The last two numbers are worked out by rounding: at scale 1.25 a line width of 2 gives 2.5
    // and so 3, and the radius 7.5 and so 8. The row with both Raised and Sunken expects a sunken
    // panel, so Sunken is asked first; with neither flag the panel is plain.
    const Case cases[] = {
        {"RoundedFill", E, 1.5, 1, QFrame::Plain, QPalette::Midlight, 2, 9},
        {"RoundedFill", E | QStyle::State_Sunken, 1.0, 1, QFrame::Sunken, QPalette::Midlight, 1, 6},
        {"RoundedBox", E | QStyle::State_Raised, 1.25, 2, QFrame::Raised, QPalette::NoRole, 3, 8},
        {"RoundedBox", E | QStyle::State_Raised | QStyle::State_Sunken, 2.0, 1, QFrame::Sunken, QPalette::NoRole, 2,
         12},
        {"RoundedFillBack", E, 2.0, 1, QFrame::Plain, QPalette::Window, 2, 12},
        {"RoundedFillBack", E | QStyle::State_Raised, 1.25, 1, QFrame::Raised, QPalette::Window, 1, 8},
    };
    const QRect r(3, 2, 40, 36);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shape << " scale " << c.scale);
        style->setScaleFactor(c.scale);
        QWidget widget;
        widget.setProperty("ilvexShape", QString::fromLatin1(c.shape));
        // The widget has to be passed along, because the shape is read from its property and the
        // option does not carry it.
        const QImage image = drawn(*style, QStyle::PE_Frame, frameOption(r, c.lineWidth, c.state), &widget);
        const auto panel = [&](int width, double radius) {
            const QBrush brush = pal.brush(c.fill);
            return drawnWith([&](QPainter& p) {
                Style::qDrawStylePanel(&p, r, pal, c.shadow, width, c.fill == QPalette::NoRole ? nullptr : &brush,
                                       radius);
            });
        };
        EXPECT_TRUE(sameImage(image, panel(c.width, c.radius)));
        // The comparison tells width and radius apart.
        EXPECT_FALSE(sameImage(image, panel(c.width + 1, c.radius)));
        // One more pixel of width or of radius must give a different picture. Without these two
        // checks, a size too small to matter on this canvas could hide a wrong scale.
        EXPECT_FALSE(sameImage(image, panel(c.width, c.radius + 1)));
    }
}

TEST_F(ModernPrimitivesTest, OtherFramesArePlainMidlightRectangles)
{
    const QRect r(3, 4, 30, 20);
    for (double scale : {1.0, 1.25, 1.5, 2.0}) {
        for (const char* shape : {"", "ToolButton"}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " shape " << shape);
            style->setScaleFactor(scale);
            QWidget widget;
            widget.setProperty("ilvexShape", QString::fromLatin1(shape));
            // The state is sunken on purpose: outside the rounded shapes it must not turn the
            // frame into a shaded one. The width of 2 becomes 2, 3, 3 and 4 at the four scales,
            // 2.5 being rounded up.
            const QImage image = drawn(*style, QStyle::PE_Frame, frameOption(r, 2, E | QStyle::State_Sunken), &widget);
            const QImage expected = drawnWith([&](QPainter& p) {
                qDrawPlainRect(&p, r, pal.color(QPalette::Midlight), Style::roundToInt(2 * scale), nullptr);
            });
            EXPECT_TRUE(sameImage(image, expected));
        }
    }
    // Line width 0 and other option kinds draw nothing.
    QWidget rounded;
    rounded.setProperty("ilvexShape", QStringLiteral("RoundedFill"));
    // Both calls use a rounded shape, which would show a Midlight fill if drawing went ahead. The
    // second passes a plain QStyleOption, which has no line width to read.
    EXPECT_TRUE(untouched(drawn(*style, QStyle::PE_Frame, frameOption(r, 0), &rounded)));
    EXPECT_TRUE(untouched(drawn(*style, QStyle::PE_Frame, optionFor<QStyleOption>(r), &rounded)));
}

TEST_F(ModernPrimitivesTest, LineEditFrameByFocusAndLook)
{
    struct Case {
        bool modernLook;
        bool focus;
        int ringStart; // first row wholly in the outline
        int ringWidth;
        int penRole; // extended role, or 0 for Active Midlight
    };
    // Without focus the outline is one pixel wide in both looks, Midlight in one and the combo box
    // frame colour in the other. With focus both take the keyboard focus colour, but they place it
    // differently, which is what the start and width columns record.
    const Case cases[] = {
        {false, false, 0, 1, 0},
        {false, true, 0, 2, Style::OnKeyBoardFocusColor},
        {true, false, 0, 1, Style::ComboBoxFrameColor},
        // The focus outline of the modern look, two pixels wide centred
        // 1.5 pixels in, covers half of the outer row, the next row and
        // half of the row after.
        {true, true, 1, 1, Style::OnKeyBoardFocusColor},
    };
    const QRect r(4, 4, 36, 22);
    for (const auto& tc : cases) {
        SCOPED_TRACE(testing::Message() << "modern " << tc.modernLook << " focus " << tc.focus);
        QWidget widget;
        widget.setProperty("qlineEditModernStyle", tc.modernLook);
        const QImage image = drawn(*style, QStyle::PE_FrameLineEdit,
                                   frameOption(r, 1, E | (tc.focus ? Focus : QStyle::State_None)), &widget);
        const QRgb pen = tc.penRole ? role(tc.penRole) : c(QPalette::Midlight);
        const int midX = r.center().x();
        const int midY = r.center().y();
        for (int k = 0; k < tc.ringWidth; ++k) {
            // The same offset is probed from all four sides, so an outline that is off by one at
            // the right or bottom edge is caught as well.
            const int in = tc.ringStart + k;
            EXPECT_TRUE(near(image.pixel(midX, r.top() + in), pen)) << "top " << in;
            EXPECT_TRUE(near(image.pixel(midX, r.bottom() - in), pen)) << "bottom " << in;
            EXPECT_TRUE(near(image.pixel(r.left() + in, midY), pen)) << "left " << in;
            EXPECT_TRUE(near(image.pixel(r.right() - in, midY), pen)) << "right " << in;
        }
        if (tc.ringStart > 0) {
            // A channel-wise average, the colour expected where the line covers half a pixel. The
            // outer row mixes the pen with the background, while the third row mixes it with Base,
            // because the field is filled beneath the line. The tolerance of 2 allows for
            // rounding.
            const auto half = [](QRgb a, QRgb b) {
                return qRgb((qRed(a) + qRed(b)) / 2, (qGreen(a) + qGreen(b)) / 2, (qBlue(a) + qBlue(b)) / 2);
            };
            EXPECT_TRUE(near(image.pixel(midX, r.top()), half(pen, kBackground), 2));
            EXPECT_TRUE(near(image.pixel(midX, r.top() + 2), half(pen, c(QPalette::Base)), 2));
        } else {
            // The row right after the outline must be the field's own colour, which bounds the
            // line from the inside.
            EXPECT_TRUE(near(image.pixel(midX, r.top() + tc.ringStart + tc.ringWidth), c(QPalette::Base)));
        }
        EXPECT_TRUE(near(image.pixel(r.center()), c(QPalette::Base)));
        // The modern look is rounded; the other keeps square corners.
        if (tc.modernLook)
            EXPECT_EQ(image.pixel(r.topLeft()), kBackground);
        else
            EXPECT_EQ(image.pixel(r.topLeft()), pen);
    }
    // A plain option is turned down before anything is drawn, even the Base fill.
    EXPECT_TRUE(untouched(drawn(*style, QStyle::PE_FrameLineEdit, optionFor<QStyleOption>(r))));
}

// One-pixel frames, lines and fills, written out from their rules.
struct PanelCase {
    // The option is made on demand because its rectangle is known just when the test runs. The
    // shared pointer remembers the type it was created with, so a view item option is destroyed
    // properly although QStyleOption has no virtual destructor.
    const char* name;
    QStyle::PrimitiveElement element;
    std::function<std::shared_ptr<QStyleOption>(const QRect&)> option;
    std::function<void(Expected&, int x1, int y1, int x2, int y2)> expect;
};

TEST_F(ModernPrimitivesTest, SimpleFramesLinesAndFills)
{
    // The inner lambda copies the state and group, since it is called long after the outer call
    // has returned. The colour group is set apart from the state, so a row can ask for an enabled
    // option with a Disabled palette and show which of the two an element reads.
    const auto plain = [](QStyle::State state, QPalette::ColorGroup group = QPalette::Active) {
        return [=](const QRect& r) {
            auto option = std::make_shared<QStyleOption>(optionFor<QStyleOption>(r, state));
            option->palette.setCurrentColorGroup(group);
            return option;
        };
    };
    const auto viewItem = [](QStyle::State state) {
        return [=](const QRect& r) {
            return std::make_shared<QStyleOptionViewItem>(optionFor<QStyleOptionViewItem>(r, state));
        };
    };
    // The program's own elements are numbered from PE_CustomBase upwards, outside Qt's named
    // values, so they need the cast.
    const auto custom = [](int n) { return QStyle::PrimitiveElement(QStyle::PE_CustomBase + n); };
    constexpr auto D = QPalette::Disabled;
    const QRgb app = rgb(QGuiApplication::palette().color(QPalette::Window));
    const QRgb splitter = role(Style::MenuAndComboboxSplittersColor);

    const std::vector<PanelCase> cases = {
        {"dock widget frame: Active Midlight", QStyle::PE_FrameDockWidget, plain(E, D),
         [&](Expected& e, int x1, int y1, int x2, int y2) {
             // For the rectangle used below, (5, 6, 24, 17), the far corner is (28, 22), so this
             // outline is drawn with 6, 7, 26 and 20. The menu frame in the next row starts at the
             // very corner instead, with 5, 6, 27 and 21.
             e.outline(x1 + 1, y1 + 1, x2 - 2, y2 - 2, c(QPalette::Midlight));
         }},
        {"menu frame: current Midlight", QStyle::PE_FrameMenu, plain(E, D),
         [&](Expected& e, int x1, int y1, int x2, int y2) {
             e.outline(x1, y1, x2 - 1, y2 - 1, c(QPalette::Midlight, D));
         }},
        {"tool-bar handle, horizontal: the right edge", QStyle::PE_IndicatorToolBarHandle,
         plain(E | QStyle::State_Horizontal),
         [&](Expected& e, int, int y1, int x2, int y2) { e.vline(x2, y1, y2, role(Style::ActiveTabHeaderColor)); }},
        {"tool-bar handle, vertical: the bottom edge", QStyle::PE_IndicatorToolBarHandle, plain(E),
         [&](Expected& e, int x1, int, int x2, int y2) { e.hline(x1, x2, y2, role(Style::ActiveTabHeaderColor)); }},
        {"tool-bar separator, horizontal", QStyle::PE_IndicatorToolBarSeparator, plain(E | QStyle::State_Horizontal, D),
         [&](Expected& e, int x1, int y1, int x2, int y2) {
             // The two lines sit on opposite edges of the rectangle and stop one pixel short at
             // the start and two at the end: here rows 7 to 20. The second takes Base from the
             // current, Disabled group, while the first is an extended role and does not depend on
             // the group.
             e.vline(x1, y1 + 1, y2 - 2, splitter);
             e.vline(x2, y1 + 1, y2 - 2, c(QPalette::Base, D));
         }},
        {"tool-bar separator, vertical", QStyle::PE_IndicatorToolBarSeparator, plain(E),
         [&](Expected& e, int x1, int y1, int x2, int y2) {
             e.hline(x1 + 1, x2 - 2, y1, splitter);
             e.hline(x1 + 1, x2 - 2, y2, c(QPalette::Base));
         }},
        {"status bar: application Window, option's Active Midlight", QStyle::PE_PanelStatusBar, plain(E, D),
         [&](Expected& e, int x1, int y1, int x2, int y2) {
             // The fill comes first and the line goes over its top row; in the other order the
             // line would vanish.
             e.fill(x1, y1, x2, y2, app);
             e.hline(x1, x2, y1, c(QPalette::Midlight));
         }},
        {"preset item fill", custom(1), viewItem(E),
         [&](Expected& e, int x1, int y1, int x2, int y2) {
             e.fill(x1, y1, x2, y2, role(Style::BrushPresetUncheckedColor));
         }},
        {"preset item fill needs a view item", custom(1), plain(E), [](auto&&...) {}},
        {"custom 6 draws nothing", custom(6), plain(E), [](auto&&...) {}},
        {"custom 2 needs a frame option", custom(2), plain(E), [](auto&&...) {}},
        {"custom 3 needs a tool-button option", custom(3), plain(E), [](auto&&...) {}},
        {"custom 4 needs a tool-button option", custom(4), plain(E), [](auto&&...) {}},
        {"custom 5 needs a tool-button option", custom(5), plain(E), [](auto&&...) {}},
        {"command button needs a button option", QStyle::PE_PanelButtonCommand, plain(E | Hover), [](auto&&...) {}},
        {"tab-widget frame needs its option", QStyle::PE_FrameTabWidget, plain(E), [](auto&&...) {}},
    };
    // The status bar row is meant to show that the application's palette is used and not the
    // option's. If both had the same Window colour, that row could not tell them apart.
    ASSERT_NE(app, c(QPalette::Window));
    const QRect r(5, 6, 24, 17);
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Expected expected;
        testCase.expect(expected, r.left(), r.top(), r.right(), r.bottom());
        // Rows with an empty expectation are compared with the bare canvas, so an element that
        // paints in spite of a wrong option type fails here.
        EXPECT_TRUE(sameImage(drawn(*style, testCase.element, *testCase.option(r)), expected.image));
    }
}

TEST_F(ModernPrimitivesTest, TabWidgetFrameBySideAndShape)
{
    struct Case {
        const char* name;
        QTabBar::Shape tabShape;
        const char* shape;
        // The name of a boolean property to set on the widget, or null for none. The rows that set
        // one leave the shape empty, so the shape cannot decide the outcome in its place.
        const char* flag;
        std::function<void(Expected&, int x1, int y1, int x2, int y2, QRgb pen)> expect;
    };
    // For the border shapes the tab side picks the direction, with lines at top and bottom for
    // north and south and at left and right for west and east. "BorderOver" then keeps one line,
    // on the side where the tabs are. The flags bring their own pattern, and without shape or flag
    // a full frame is drawn.
    const Case cases[] = {
        {"north, no border: top and bottom", QTabBar::TriangularNorth, "BorderNone", nullptr,
         [](Expected& e, int x1, int y1, int x2, int y2, QRgb pen) {
             e.hline(x1, x2, y1, pen);
             e.hline(x1, x2, y2, pen);
         }},
        {"south, border over: the bottom line only", QTabBar::RoundedSouth, "BorderOver", nullptr,
         [](Expected& e, int x1, int, int x2, int y2, QRgb pen) { e.hline(x1, x2, y2, pen); }},
        {"north, border over: the top line only", QTabBar::RoundedNorth, "BorderOver", nullptr,
         [](Expected& e, int x1, int y1, int x2, int, QRgb pen) { e.hline(x1, x2, y1, pen); }},
        {"west, scroll over: left and right", QTabBar::TriangularWest, "ScrollOver", nullptr,
         [](Expected& e, int x1, int y1, int x2, int y2, QRgb pen) {
             e.vline(x1, y1, y2, pen);
             e.vline(x2, y1, y2, pen);
         }},
        {"east, border over: the right line only", QTabBar::RoundedEast, "BorderOver", nullptr,
         [](Expected& e, int, int y1, int x2, int y2, QRgb pen) { e.vline(x2, y1, y2, pen); }},
        {"raw dialog tabs: top and bottom", QTabBar::RoundedNorth, "", "rawDialogTabs",
         [](Expected& e, int x1, int y1, int x2, int y2, QRgb pen) {
             e.hline(x1, x2, y1, pen);
             e.hline(x1, x2, y2, pen);
         }},
        {"raw inset dialog tabs: the top", QTabBar::RoundedSouth, "", "rawDialogTabsIns",
         [](Expected& e, int x1, int y1, int x2, int, QRgb pen) { e.hline(x1, x2, y1, pen); }},
        {"offset left border", QTabBar::RoundedNorth, "", "offsetLeftTabBorder",
         [](Expected& e, int x1, int y1, int x2, int y2, QRgb pen) { e.outline(x1 - 1, y1, x2 - 1, y2 - 1, pen); }},
        {"framed", QTabBar::TriangularSouth, "", nullptr,
         [](Expected& e, int x1, int y1, int x2, int y2, QRgb pen) { e.outline(x1, y1, x2 - 1, y2 - 1, pen); }},
    };
    // Four different margins, so a swapped pair shows. The rectangle runs from (1, 2) to (40, 31),
    // and taking off the margins leaves (4, 4) to (36, 30), the area in which the frame has to
    // stay.
    const QMargins margins(3, 2, 4, 1);
    const QRect r(1, 2, 40, 30);
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        QWidget widget;
        widget.setContentsMargins(margins);
        widget.setProperty("ilvexShape", QString::fromLatin1(tc.shape));
        if (tc.flag)
            widget.setProperty(tc.flag, true);
        auto option = optionFor<QStyleOptionTabWidgetFrame>(r);
        option.shape = tc.tabShape;
        // Inactive is neither the group that c reads by default nor the disabled one, so fill and
        // line must come from the palette's current group.
        option.palette.setCurrentColorGroup(QPalette::Inactive);
        const QRect inner = r.marginsRemoved(margins);
        Expected expected;
        // The background is filled first and the lines are added over it. The one row that starts
        // at x1 - 1 puts its left line outside the filled area.
        expected.fill(inner.left(), inner.top(), inner.right(), inner.bottom(),
                      c(QPalette::Window, QPalette::Inactive));
        tc.expect(expected, inner.left(), inner.top(), inner.right(), inner.bottom(),
                  c(QPalette::Midlight, QPalette::Inactive));
        QImage image = canvas();
        QPainter painter(&image);
        // The red pen is set to see whether the style puts it back after drawing its lines in
        // Midlight. The shared helper does not expose its painter, so this test draws by itself.
        painter.setPen(Qt::red);
        style->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, &widget);
        EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
        painter.end();
        EXPECT_TRUE(sameImage(image, expected.image));
    }
}

// ---------------------------------------------------------------------------
// Buttons

TEST_F(ModernPrimitivesTest, PushButtonColoursByState)
{
    struct Case {
        QStyle::State state;
        int pen;
        int brush;
    };
    using namespace Style;
    // Hover wins over on, on over pressed; a disabled button ignores all three.
    const Case cases[] = {
        {E, ComboBoxFrameColor, ButtonNormalColor},
        {E | Hover, ButtonHoveredColor, ButtonHoveredColor},
        {E | Hover | On | Pressed, ButtonHoveredColor, ButtonHoveredColor},
        {E | On | Pressed, ButtonCheckedColor, ButtonCheckedColor},
        {E | Pressed, ButtonClickedColor, ButtonClickedColor},
        {Hover | On | Pressed, ComboBoxFrameColor, ButtonNormalColor},
    };
    const QRect r(2, 3, 40, 24);
    for (double scale : {1.0, 1.25, 1.5, 2.0}) {
        style->setScaleFactor(scale);
        // The outline is 1 pixel wide at scales 1.0 and 1.25 and 2 pixels at 1.5 and 2.0. The
        // focus outline has a fixed width of 2 and does not grow with the scale.
        const int p = roundToInt(scale);
        for (const auto& tc : cases) {
            for (bool focus : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "scale " << scale << " state " << int(tc.state) << " focus " << focus);
                const auto option = optionFor<QStyleOptionButton>(r, tc.state | (focus ? Focus : QStyle::State_None));
                const QImage image = drawn(*style, QStyle::PE_PanelButtonCommand, option);
                // Focus replaces the outline colour and leaves the brush alone, so a focused
                // button still shows whether it is hovered, on or pressed.
                const QRgb pen = focus ? role(OnKeyBoardFocusColor) : role(tc.pen);
                const int width = focus ? 2 : p;
                for (int k = 0; k < width; ++k) {
                    EXPECT_TRUE(near(image.pixel(r.center().x(), r.top() + k), pen));
                    EXPECT_TRUE(near(image.pixel(r.right() - k, r.center().y()), pen));
                }
                EXPECT_TRUE(near(image.pixel(r.center()), role(tc.brush)));
                EXPECT_EQ(image.pixel(r.topLeft()), kBackground); // rounded
                // The pixel next to the corner is empty as well. This is what sets a rounded
                // button apart from the rectangular one in the next test, where the same pixel is
                // painted.
                EXPECT_EQ(image.pixel(r.left() + 1, r.top()), kBackground);
            }
        }
    }
}

TEST_F(ModernPrimitivesTest, RectangularPushButtonKeepsItsCornersAndThePainterHint)
{
    QWidget widget;
    widget.setProperty("RectangularPushButton", true);
    const QRect r(2, 3, 40, 24);
    const auto option = optionFor<QStyleOptionButton>(r, E | On);
    // The hint is tried both ways because a restored value and a fixed one look alike when just
    // one start value is tested.
    for (bool antialiased : {false, true}) {
        QImage image = canvas();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, antialiased);
        style->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, &widget);
        EXPECT_EQ(painter.testRenderHint(QPainter::Antialiasing), antialiased);
        painter.end();
        // Square: the edge reaches the pixel next to the corner (the bevel
        // join cuts only the corner pixel itself), which a rounded button
        // leaves empty.
        EXPECT_TRUE(near(image.pixel(r.left() + 1, r.top()), role(Style::ButtonCheckedColor)));
        EXPECT_TRUE(near(image.pixel(r.right() - 1, r.bottom()), role(Style::ButtonCheckedColor)));
        // The corner need not have the full colour, since the join may cut into it, but it must
        // not be bare background.
        EXPECT_NE(image.pixel(r.topLeft()), kBackground);
        EXPECT_EQ(image.pixel(r.right() + 1, r.bottom()), kBackground);
    }
}

TEST_F(ModernPrimitivesTest, ToolButtonShapeMixesNormalWithHighlight)
{
    struct Case {
        QStyle::State state;
        int percent;
    };
    // Each state takes its own share off 100: hover 10, pressed 15 and on 20. All three together
    // leave 100 - 10 - 15 - 20 = 55. The last row has no enabled flag and still gives 80, so a
    // disabled button keeps its "on" look.
    const Case cases[] = {
        {E, 100},     {E | Hover, 90},      {E | Pressed, 85},      {E | Pressed | Hover, 75},
        {E | On, 80}, {E | On | Hover, 70}, {E | On | Pressed, 65}, {E | On | Pressed | Hover, 55},
        {On, 80},
    };
    const QRect r(4, 4, 30, 26);
    for (double scale : {1.0, 1.5, 2.0}) {
        for (bool withHighlight : {true, false}) {
            // A second style takes the application over for this pass, because removing a role
            // from the fixture's style would affect the passes that follow. The role is removed
            // before the first drawing.
            StyleTest::AppStyleScopeOf<ProbeModern> local;
            if (!withHighlight)
                local->removed.insert(Style::ToolButtonHighlight);
            local->setScaleFactor(scale);
            // The inset is cut and not rounded, so at scale 1.5 it is 1 and not 2, unlike the line
            // widths elsewhere.
            const int inset = Style::truncToInt(scale);
            // Without the highlight role the mix uses Dark from the toolkit palette, so a theme
            // that lacks the role still shows the states.
            const QColor highlight = withHighlight ? roleColour(Style::ToolButtonHighlight) : pal.color(QPalette::Dark);
            for (const char* shape : {"ToolButton", "None"}) {
                for (const auto& tc : cases) {
                    SCOPED_TRACE(testing::Message() << shape << " scale " << scale << " state " << int(tc.state)
                                                    << " highlight " << withHighlight);
                    QWidget parent;
                    parent.setProperty("ilvexShape", QString::fromLatin1(shape));
                    QWidget child(&parent); // the shape comes from the parent
                    Expected expected;
                    // At scale 2 the rectangle from (4, 4) to (33, 29) is filled from (6, 6) to
                    // (31, 27), and the outline is then drawn over it with 6, 6, 30 and 26.
                    expected.fill(r.left() + inset, r.top() + inset, r.right() - inset, r.bottom() - inset,
                                  rgb(Style::mixColors(roleColour(Style::ButtonNormalColor), highlight, tc.percent)));
                    expected.outline(r.left() + inset, r.top() + inset, r.right() - inset - 1, r.bottom() - inset - 1,
                                     c(QPalette::Midlight));
                    EXPECT_TRUE(sameImage(drawn(*local, QStyle::PE_PanelButtonTool,
                                                optionFor<QStyleOptionToolButton>(r, tc.state), &child),
                                          expected.image));
                }
            }
        }
    }
}

TEST_F(ModernPrimitivesTest, OtherToolButtonPanelsByState)
{
    struct Case {
        const char* name;
        const char* shape;
        bool rectangular;
        QStyle::State state;
        int centre; // extended role at the centre
        // Read just in rows without a frame. With a frame the corner pixel is Midlight whatever
        // this says, which is why both hovered rows may have 0 here.
        int corner; // extended role at the top-left corner, 0: untouched
        bool frame; // the Midlight frame of a plain button
    };
    using namespace Style;
    // The frame goes away with auto-raise, with the two tool shapes and with "on", but stays on
    // hover. A disabled button ignores hover yet still shows "on". The border role is seen at the
    // corner in the rectangular "on" row, since rounding leaves the corner bare otherwise.
    const Case cases[] = {
        {"plain", "", false, E, ButtonNormalColor, ButtonNormalColor, true},
        {"plain, disabled and hovered", "", false, Hover, ButtonNormalColor, ButtonNormalColor, true},
        {"plain, auto-raise", "", false, E | QStyle::State_AutoRaise, ButtonNormalColor, ButtonNormalColor, false},
        {"tool bar", "ToolBar", false, E, ButtonNormalColor, ButtonNormalColor, false},
        {"tool type", "ToolType", false, E, ButtonNormalColor, ButtonNormalColor, false},
        {"hovered: rounded", "", false, E | Hover, ToolButtonHighlight, 0, true},
        {"on: rounded, bordered", "", false, E | On, ToolButtonHighlight, 0, false},
        {"on, rectangular: bordered to the corner", "", true, On, ToolButtonHighlight, TooLButtonBorder, false},
        {"hovered, rectangular", "", true, E | Hover, ToolButtonHighlight, 0, true},
    };
    const QRect r(4, 4, 30, 26);
    for (double scale : {1.0, 2.0}) {
        style->setScaleFactor(scale);
        // The frame width is asked after the scale is set, as the metric may depend on it. A
        // quarter of it, in whole pixels, is where the frame line is looked for below.
        const int f = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, nullptr);
        for (const auto& tc : cases) {
            SCOPED_TRACE(testing::Message() << tc.name << " scale " << scale);
            QWidget widget;
            widget.setProperty("ilvexShape", QString::fromLatin1(tc.shape));
            widget.setProperty("RectangularPushButton", tc.rectangular);
            const auto option = optionFor<QStyleOptionToolButton>(r, tc.state);
            // The highlighted panels leave antialiasing off; the others
            // do not touch it (and draw aliased only on an aliased painter).
            const bool highlighted = (tc.state & On) || (tc.state & Hover && tc.state & E);
            QImage before = canvas();
            {
                QPainter painter(&before);
                // This first drawing is made for the hint alone: it starts with antialiasing on,
                // so switching it off can be seen. The pixels are read from a second drawing on a
                // default painter, where edges are sharp and can be compared exactly.
                painter.setRenderHint(QPainter::Antialiasing, true);
                style->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, &widget);
                EXPECT_EQ(painter.testRenderHint(QPainter::Antialiasing), !highlighted);
            }
            const QImage image = drawn(*style, QStyle::PE_PanelButtonTool, option, &widget);
            EXPECT_TRUE(near(image.pixel(r.center()), role(tc.centre)));
            if (tc.frame)
                EXPECT_EQ(image.pixel(r.topLeft()),
                          c(QPalette::Midlight, (tc.state & E) ? QPalette::Active : QPalette::Disabled));
            else if (tc.corner)
                EXPECT_EQ(image.pixel(r.topLeft()), role(tc.corner));
            else
                EXPECT_EQ(image.pixel(r.topLeft()), kBackground);
            if (tc.frame) {
                // A disabled state selects the Disabled Midlight even though the option's current
                // colour group was not changed, so the style goes by the state here.
                const QRgb midlight = c(QPalette::Midlight, (tc.state & E) ? QPalette::Active : QPalette::Disabled);
                const int lead = f / 4;
                EXPECT_EQ(image.pixel(r.center().x(), r.top() + lead), midlight);
                EXPECT_EQ(image.pixel(r.left() + lead, r.center().y()), midlight);
            } else if (tc.corner != TooLButtonBorder) {
                // The rows without a frame must not show Midlight where the frame line would run.
                // The bordered row is left out, since its edge has a colour role of its own.
                EXPECT_NE(image.pixel(r.center().x(), r.top() + f / 4), c(QPalette::Midlight));
            }
        }
    }
}

TEST(ToolButtonPanel, MissingBorderAndHighlightFallBackToDark)
{
    struct Case {
        std::set<int> removed;
        QPalette::ColorGroup group;
    };
    // The first row removes the border role alone, so border and highlight must still differ. The
    // second removes both and uses the Inactive group, which shows that Dark comes from the
    // option's current group.
    const Case cases[] = {{{Style::TooLButtonBorder}, QPalette::Active},
                          {{Style::TooLButtonBorder, Style::ToolButtonHighlight}, QPalette::Inactive}};
    const QRect r(4, 4, 30, 26);
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.removed.size());
        StyleTest::AppStyleScopeOf<ProbeModern> style;
        style->removed = tc.removed;
        QWidget widget;
        // Square corners make the border reach the top-left pixel, where it can be read without
        // antialiasing.
        widget.setProperty("RectangularPushButton", true);
        auto option = optionFor<QStyleOptionToolButton>(r, E | On);
        option.palette.setCurrentColorGroup(tc.group);
        const QImage image = drawn(*style, QStyle::PE_PanelButtonTool, option, &widget);
        const QColor dark = option.palette.color(QPalette::Dark);
        const QColor highlight
            = tc.removed.count(Style::ToolButtonHighlight) ? dark : roleColour(Style::ToolButtonHighlight);
        EXPECT_EQ(image.pixel(r.topLeft()), rgb(dark));
        EXPECT_EQ(image.pixel(r.center()), rgb(highlight));
    }
}

// ---------------------------------------------------------------------------
// Indicators

TEST_F(ModernPrimitivesTest, IndicatorSkinsByStateAndFocusRings)
{
    struct Case {
        QStyle::PrimitiveElement element;
        QStyle::State state;
        const char* skin;
    };
    // Without the enabled flag the "disabled" skin is used whatever else is set. Otherwise pressed
    // wins over hover: the first row has both and expects "clicked". A partial check has its own
    // set of files and does not need the "on" flag.
    const Case cases[] = {
        {QStyle::PE_IndicatorCheckBox, E | QStyle::State_NoChange | Hover | Pressed,
         "skin/checkbox-partial-clicked.svg"},
        {QStyle::PE_IndicatorCheckBox, E | QStyle::State_NoChange | Hover, "skin/checkbox-partial-hovered.svg"},
        {QStyle::PE_IndicatorCheckBox, QStyle::State_NoChange | Hover | Pressed, "skin/checkbox-partial-disabled.svg"},
        {QStyle::PE_IndicatorCheckBox, E | On | Hover | Pressed, "skin/checkbox-checked-clicked.svg"},
        {QStyle::PE_IndicatorCheckBox, E | Hover, "skin/checkbox-normal-hovered.svg"},
        {QStyle::PE_IndicatorCheckBox, On, "skin/checkbox-checked-disabled.svg"},
        {QStyle::PE_IndicatorRadioButton, E | On | Hover | Pressed, "skin/radiobutton-checked-clicked.svg"},
        {QStyle::PE_IndicatorRadioButton, E | On, "skin/radiobutton-checked.svg"},
        {QStyle::PE_IndicatorRadioButton, Hover, "skin/radiobutton-normal-disabled.svg"},
    };
    const QRect r(6, 5, 20, 20);
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.skin);
        QPixmap skin;
        // Loading through the style gives the same picture that the element should use, and a
        // missing file ends the test here instead of comparing two blank images.
        ASSERT_TRUE(style->skinPixmap(tc.skin, skin));
        const QImage plain = drawn(*style, tc.element, optionFor<QStyleOption>(r, tc.state));
        EXPECT_TRUE(sameImage(plain, drawnWith([&](QPainter& p) { p.drawPixmap(r.topLeft(), skin); })));

        // With focus: the check box keeps its place under a two-pixel ring
        // one pixel in; the radio button moves one pixel right under its
        // rings.
        const QImage focused = drawn(*style, tc.element, optionFor<QStyleOption>(r, tc.state | Focus));
        const QRgb focus = role(Style::OnKeyBoardFocusColor);
        if (tc.element == QStyle::PE_IndicatorCheckBox) {
            const QImage under = drawnWith([&](QPainter& p) { p.drawPixmap(r.topLeft(), skin); });
            // The ring runs along the edge, so the skin must show unchanged in the middle. Shifted
            // skins would be caught where neighbouring pixels differ.
            EXPECT_EQ(focused.pixel(r.center()), under.pixel(r.center()));
            EXPECT_EQ(focused.pixel(r.center().x(), r.top() + 1), focus);
            EXPECT_EQ(focused.pixel(r.left() + 1, r.center().y()), focus);
            EXPECT_EQ(focused.pixel(r.center().x(), r.bottom() - 1), focus);
        } else {
            const QImage shifted = drawnWith([&](QPainter& p) { p.drawPixmap(r.topLeft() + QPoint(1, 0), skin); });
            // A block of 7 by 7 pixels around the centre lies inside the rings, so it shows the
            // moved skin alone. Comparing a block and not one pixel makes the shift by one
            // visible.
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                    EXPECT_EQ(focused.pixel(r.center() + QPoint(dx, dy)), shifted.pixel(r.center() + QPoint(dx, dy)));
            // The focus ring (centred on x1 + 1 at the left, half its 1.75
            // width reaching in) lies over the Window ring.
            const QRgb left = focused.pixel(r.left() + 1, r.top() + r.height() / 2);
            const QRgb window = c(QPalette::Window);
            // The sum of the channel differences. Where two antialiased rings overlap the exact
            // blend is hard to state, so the checks ask which of the two colours the pixel is
            // nearer to.
            const auto distance = [](QRgb a, QRgb b) {
                return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            };
            EXPECT_LT(distance(left, focus), distance(left, window)) << hex(left);
            // At the top the Window ring (3 wide, centred on y1 + 1) covers
            // the row below the focus ring (1.75 wide, centred on y1).
            EXPECT_TRUE(near(focused.pixel(r.center().x(), r.top() + 1), window, 3));
            const QRgb top = focused.pixel(r.center().x(), r.top());
            EXPECT_LT(distance(top, focus), distance(top, window)) << hex(top);
        }
    }
}

TEST_F(ModernPrimitivesTest, GrayStyleTakesItsOwnIndicatorSkins)
{
    // This puts the gray style into force over the fixture's style, so application lookups and the
    // drawing style agree for the rest of the test.
    StyleTest::AppStyleScopeOf<ProbeGray> gray;
    QPixmap skin;
    ASSERT_TRUE(gray->skinPixmap("skin/checkbox-checked.svg", skin));
    const QRect r(2, 2, 20, 20);
    EXPECT_TRUE(sameImage(drawn(*gray, QStyle::PE_IndicatorCheckBox, optionFor<QStyleOption>(r, E | On)),
                          drawnWith([&](QPainter& p) { p.drawPixmap(r.topLeft(), skin); })));
}

// ---------------------------------------------------------------------------
// The program's own panels

TEST_F(ModernPrimitivesTest, NewsItemAndPopupPanels)
{
    const QRect r(4, 4, 36, 30);
    const auto custom = [](int n) { return QStyle::PrimitiveElement(QStyle::PE_CustomBase + n); };
    constexpr QRgb transparent = 0;

    // +2: a filled rounded rectangle of radius 12.
    const QImage news = drawn(*style, custom(2), frameOption(r, 1), nullptr, QSize(48, 48), transparent);
    // The fill reaches the top row at the middle, while one pixel in from the corner is still
    // outside the arc of radius 12. No outline in another colour is drawn around it.
    EXPECT_TRUE(near(news.pixel(r.center()), role(Style::NotificationsNewsItemBackgroundColor)));
    EXPECT_TRUE(near(news.pixel(r.center().x(), r.top()), role(Style::NotificationsNewsItemBackgroundColor)));
    EXPECT_EQ(news.pixel(r.left() + 1, r.top() + 1), transparent);

    for (double scale : {1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        style->setScaleFactor(scale);
        const auto option = optionFor<QStyleOptionToolButton>(r);

        // +3: a one-pixel outline centred p / 2 inside, p = R(s): at
        // p = 1 one whole row; at p = 2 half of each of the first two rows.
        const QImage outline = drawn(*style, custom(3), option, nullptr, QSize(48, 48), transparent);
        const QRgb frame = role(Style::ComboBoxFrameColor);
        // p is 1 at scales 1.0 and 1.25 and 2 at 1.5 and 2.0. With p = 2 the line is still one
        // pixel thick but centred one pixel inside, so it covers from 0.5 to 1.5 and gives two
        // rows about half the alpha, 128.
        const int p = Style::roundToInt(scale);
        EXPECT_EQ(outline.pixel(r.center()), transparent);
        if (p == 1) {
            EXPECT_TRUE(near(outline.pixel(r.center().x(), r.top()), frame));
            // At p = 1 the line fills the first row exactly, and nothing of it may reach the
            // second.
            EXPECT_EQ(outline.pixel(r.center().x(), r.top() + 1), transparent);
        } else {
            for (int k : {0, 1})
                EXPECT_NEAR(qAlpha(outline.pixel(r.center().x(), r.top() + k)), 128, 3) << k;
        }
        EXPECT_EQ(outline.pixel(r.topLeft()), transparent);

        // +4: the highlight at half alpha inside a one-pixel margin.
        const QImage highlight = drawn(*style, custom(4), option, nullptr, QSize(48, 48), transparent);
        QColor half = roleColour(Style::MenuItemHighlight);
        half.setAlpha(128);
        // The canvas holds premultiplied pixels.
        EXPECT_TRUE(near(highlight.pixel(r.center()), qPremultiply(rgb(half))));
        EXPECT_TRUE(near(highlight.pixel(r.left() + 1, r.center().y()), qPremultiply(rgb(half))));
        EXPECT_EQ(highlight.pixel(r.left(), r.center().y()), transparent);
        // One pixel in from the corner lies inside the margin but outside the rounding, so this
        // separates a rounded highlight from a square one.
        EXPECT_EQ(highlight.pixel(r.left() + 1, r.top() + 1), transparent);
    }
}

// The panels that read the application style's colours take them from it,
// not from the style that draws.
TEST_F(ModernPrimitivesTest, ApplicationStyleColoursForHandleAndPopupPanels)
{
    ProbeModern other;
    // The drawing style lacks both roles, so the right colours can come from the application's
    // style alone. If a panel asked the style that draws, it would have to fall back to something
    // else.
    other.removed = {Style::ActiveTabHeaderColor, Style::BrushPresetUncheckedColor};
    const QRect r(4, 4, 20, 12);
    const QImage handle = drawn(other, QStyle::PE_IndicatorToolBarHandle, optionFor<QStyleOption>(r));
    EXPECT_EQ(handle.pixel(r.center().x(), r.bottom()), role(Style::ActiveTabHeaderColor));
    const QImage preset
        = drawn(other, QStyle::PrimitiveElement(QStyle::PE_CustomBase + 1), optionFor<QStyleOptionViewItem>(r));
    EXPECT_EQ(preset.pixel(r.center()), role(Style::BrushPresetUncheckedColor));
}

// ---------------------------------------------------------------------------
// What the modern style hands on, and the fake-disabled look

TEST_F(ModernPrimitivesTest, OtherElementsAreTheBaseStyles)
{
    style->setScaleFactor(1.5);
    // The base style's drawing with the modern answers to the measures it
    // asks (the window frame reads the title-bar height).
    struct MeasuredBase : Style::IlvexStyle {
        // pixelMetric below uses this pointer without a check, so it has to be set before the base
        // style draws or asks for a measure.
        const QStyle* measures = nullptr;
        int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                        const QWidget* widget = nullptr) const override
        {
            return measures->pixelMetric(metric, option, widget);
        }
    };
    MeasuredBase base;
    base.measures = style;
    // Both styles get the same factor, so a difference between the two pictures is one of drawing
    // and not of size.
    base.setScaleFactor(1.5);
    struct Case {
        QStyle::PrimitiveElement element;
        QStyle::State state;
    };
    // These elements are compared as whole pictures with no colours written out, so a change to
    // the base style's drawing passes as long as the modern style goes along with it.
    const Case cases[] = {
        {QStyle::PE_FrameStatusBarItem, E},
        {QStyle::PE_IndicatorBranch, E | QStyle::State_Children | QStyle::State_Item | QStyle::State_Sibling},
        {QStyle::PE_FrameFocusRect, E},
        {QStyle::PE_FrameWindow, E | QStyle::State_Active},
    };
    const QRect r(3, 3, 40, 40);
    for (const auto& tc : cases) {
        SCOPED_TRACE(int(tc.element));
        const auto option = optionFor<QStyleOption>(r, tc.state);
        EXPECT_TRUE(sameImage(drawn(*style, tc.element, option), drawn(base, tc.element, option)));
    }
    // The flat group box of the base style; the framed one is this style's
    // plain frame.
    auto group = frameOption(r, 1);
    // The group box is drawn without a widget, so nothing marks it as a special shape and the
    // option decides.
    EXPECT_TRUE(
        sameImage(drawn(*style, QStyle::PE_FrameGroupBox, group), drawn(base, QStyle::PE_FrameGroupBox, group)));
}

TEST_F(ModernPrimitivesTest, FakeDisabledButtonDrawsAsEnabled)
{
    QWidget panel;
    panel.setProperty("FakeDisabled", true);
    QWidget button(&panel);
    // Disabling the panel disables its child as well. The property sits on the parent, so the
    // check that follows also shows that the lookup goes upwards from the button.
    panel.setEnabled(false);
    ASSERT_TRUE(Style::isFakeDisabled(&button));
    QWidget realDisabled;
    realDisabled.setEnabled(false);

    // Hover without the enabled flag and a Disabled palette is what a disabled button under the
    // mouse would pass, so both have to be overridden for the enabled look.
    auto option = optionFor<QStyleOptionButton>(QRect(2, 2, 40, 24), Hover);
    option.palette.setCurrentColorGroup(QPalette::Disabled);
    const QImage fake = drawn(*style, QStyle::PE_PanelButtonCommand, option, &button);
    EXPECT_TRUE(near(fake.pixel(option.rect.center()), role(Style::ButtonHoveredColor)));
    // The change to an enabled look must stay inside the call: the caller's option keeps its state
    // and colour group and is used again for the next drawing.
    EXPECT_EQ(option.state, QStyle::State(Hover));
    EXPECT_EQ(option.palette.currentColorGroup(), QPalette::Disabled);
    // The same option with a truly disabled widget gives the normal colour, so it was the widget's
    // property and not the option that brought the hover colour above.
    const QImage real = drawn(*style, QStyle::PE_PanelButtonCommand, option, &realDisabled);
    EXPECT_TRUE(near(real.pixel(option.rect.center()), role(Style::ButtonNormalColor)));
}
