/*
 * Checks a round hue and saturation picker from outside: where its disc lies, which colours it
 * paints, what a mouse press picks and when it reports a change. The tests build fresh widgets,
 * feed them synthetic mouse events and read the result from the value, from a grabbed image or
 * from the recorded signals. The expected colours come from a Python script run as a child
 * process, so the pixel test needs /usr/bin/python3. Sizes are chosen so that positions can be
 * worked out by hand, mostly 101 x 61 with its radius of 30.
 */
#include "gui/HueSaturationWidget.h"
#include "gui/SignalRecorder.h"
#include "style/StyleTestApp.h"
#include "style/base/IlvexStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QProcess>

#include <cmath>
#include <map>
#include <utility>

using namespace Ilvex;
using GUI::HueSaturationWidget;
using GuiTest::SignalRecorder;

namespace {

// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// object, so nothing here deletes it; the constant merely gives the call a place at namespace
// scope.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_huesaturationwidget_test"));

// Delivers one mouse event synchronously, so its effect can be checked on the next line. `pos` is
// in widget coordinates. `buttons` is the state after the event: a press includes its button, a
// release no longer does, and a move passes NoButton as `button`.
void send(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w.mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

void click(QWidget& w, QPoint pos)
{
    send(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    send(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

// The disc of side n as Python's colorsys paints it: transparent outside the
// radius, grey in the inner tenth, else HLS with lightness 0.5.
std::map<std::pair<int, int>, QRgb> pythonDisc(int n)
{
    // Prints "x y r g b" per pixel, column first. int() truncates towards zero, so with an odd
    // side two columns share offset 0: for n = 149, R is 74.5 and columns 74 and 75 both give dx =
    // 0.
    const char* script = R"(
import colorsys, math, sys
n = int(sys.argv[1]); R = n / 2
for i in range(n):
    for j in range(n):
        dx = int(j - R); dy = int(i - R)
        d = math.sqrt(dx * dx + dy * dy)
        if d > R:
            continue
        q = d / R
        s = 0 if q < 0.1 else (q - 0.1) / 0.9
        if s == 0:
            rgb = (128, 128, 128)
        else:
            h = math.atan2(dy, dx) / (2 * math.pi)
            h = h + 1 if h < 0 else h
            rgb = tuple(int(math.floor(c * 255 + 0.5)) for c in colorsys.hls_to_rgb(h, 0.5, s))
        print(j, i, *rgb)
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script),
                                                      QString::number(n)});
    std::map<std::pair<int, int>, QRgb> out;
    // Also false when python3 can't be started. ADD_FAILURE doesn't end the test; the empty map
    // returned here lets the caller stop.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << "python3 failed: " << python.readAllStandardError().toStdString();
        return out;
    }
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        // Drops the empty piece that split() leaves after the final newline.
        if (f.size() == 5) {
            out[{f[0].toInt(), f[1].toInt()}] = qRgb(f[2].toInt(), f[3].toInt(), f[4].toInt());
        }
    }
    return out;
}

TEST(HueSaturationWidget, DiscSitsCentredInTheShorterSide)
{
    struct Case {
        QSize size;
        int side;
        QPoint topLeft;
        QPoint centre;
    };
    // The side is one less than the shorter edge, and halves are rounded down: 80 gives side 79
    // and centre 39. A single pixel leaves side 0.
    for (const Case& c : {Case{{101, 61}, 60, {20, 0}, {50, 30}}, Case{{61, 101}, 60, {0, 20}, {30, 50}},
                          Case{{80, 80}, 79, {0, 0}, {39, 39}}, Case{{1, 1}, 0, {0, 0}, {0, 0}}}) {
        const HueSaturationWidget::Geometry g = HueSaturationWidget::geometry(c.size);
        EXPECT_EQ(g.side, c.side) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(g.topLeft, c.topLeft) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(g.centre, c.centre) << c.size.width() << "x" << c.size.height();
    }
    // Too small for a disc: painting and picking do nothing harmful.
    for (const QSize size : {QSize(1, 1), QSize(2, 2), QSize(3, 40)}) {
        HueSaturationWidget w;
        w.resize(size);
        w.grab();
        click(w, {0, 0});
        // Hue stays in [0, 1) even when the radius is zero. A NaN would fail these comparisons
        // too.
        EXPECT_GE(w.value().first, 0.0f);
        EXPECT_LT(w.value().first, 1.0f);
    }
}

// Every disc pixel clear of the rim, the centre ring and the marker equals
// colorsys' colour within 1; the corners outside the disc show the
// background, so the placement is checked along with the colours.
TEST(HueSaturationWidget, PixelsMatchColorsys)
{
    for (const QSize size : {QSize(101, 61), QSize(150, 201)}) {
        HueSaturationWidget w;
        w.resize(size);
        const QImage image = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
        image.save(QStringLiteral("huesaturation-%1x%2.png").arg(size.width()).arg(size.height()));
        const HueSaturationWidget::Geometry g = HueSaturationWidget::geometry(size);
        const auto expected = pythonDisc(g.side);
        ASSERT_FALSE(expected.empty());
        const double R = g.side / 2.0;
        // A tenth of the radius, the edge of the neutral centre: 3 pixels for side 60.
        const double ring = g.side * 0.05;
        int compared = 0;
        int worst = 0;
        for (const auto& [at, rgb] : expected) {
            // Measured from the pixel's middle, hence the added half.
            const double dx = at.first + 0.5 - R;
            const double dy = at.second + 0.5 - R;
            const double d = std::hypot(dx, dy);
            // The centre ring and the marker are drawn around the widget's
            // centre, which may lie half a pixel off the disc's.
            const QPointF c = QPointF(g.centre - g.topLeft) - QPointF(at.first + 0.5, at.second + 0.5);
            const double dc = std::hypot(c.x(), c.y());
            if (d > R - 2.5 || std::fabs(dc - ring) < 2.0 || dc < 4.5) {
                continue;
            }
            const QRgb got = image.pixel(g.topLeft + QPoint(at.first, at.second));
            const int diff = std::max({std::abs(qRed(got) - qRed(rgb)), std::abs(qGreen(got) - qGreen(rgb)),
                                       std::abs(qBlue(got) - qBlue(rgb))});
            worst = std::max(worst, diff);
            EXPECT_LE(diff, 1) << "pixel " << at.first << ", " << at.second;
            ++compared;
        }
        // Keeps the skipping above from emptying the test. The full disc has about 3.14 R² pixels;
        // for R = 30 at least 2251 of some 2827 must be compared.
        EXPECT_GT(compared, int(2.5 * R * R)) << "most of the disc is compared";
        EXPECT_LE(worst, 1);
        const QRgb background = image.pixel(0, 0);
        EXPECT_EQ(image.pixel(g.topLeft), background) << "the image's corner stays transparent";
        EXPECT_EQ(image.pixel(g.topLeft + QPoint(g.side - 1, g.side - 1)), background);
    }
}

TEST(HueSaturationWidget, PickingFollowsAngleAndDistance)
{
    // 101 x 61: centre (50, 30), radius 30.
    struct Case {
        QPoint at;
        float hue;
        float saturation;
    };
    // Hue is the clockwise angle from the right as a fraction of a turn, and saturation is
    // (distance / 30 - 0.1) / 0.9, held within 0 and 1. For (65, 45) both offsets are 15: an
    // eighth of a turn, distance 21.2, saturation about 0.67. At (48, 30) the distance of 2 is
    // under 3, so saturation is 0 while the hue still follows the angle.
    const Case cases[] = {
        {{90, 30}, 0.0f, 1.0f},             // beyond the rim, to the right
        {{50, 0}, 0.75f, 1.0f},             // on the rim, straight up
        {{50, 40}, 0.25f, (10.0f / 30 - 0.1f) / 0.9f}, // down is a quarter turn clockwise
        {{48, 30}, 0.5f, 0.0f},             // inside the neutral centre
        {{20, 30}, 0.5f, 1.0f},
        {{65, 45}, 0.125f, float((std::sqrt(450.0) / 30 - 0.1) / 0.9)},
    };
    for (const Case& c : cases) {
        HueSaturationWidget w;
        w.resize(101, 61);
        // No case expects 0.9, so a click that is ignored can't pass.
        w.setValue({0.9f, 0.9f});
        click(w, c.at);
        EXPECT_NEAR(w.value().first, c.hue, 1e-6) << c.at.x() << ", " << c.at.y();
        EXPECT_NEAR(w.value().second, c.saturation, 1e-6) << c.at.x() << ", " << c.at.y();
    }
}

TEST(HueSaturationWidget, ChoicesAreReportedOncePerGesture)
{
    HueSaturationWidget w;
    w.resize(101, 61);
    SignalRecorder rec;
    rec.watch(&w, &HueSaturationWidget::changed, "changed");

    send(w, QEvent::MouseButtonPress, {70, 30}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(rec.take().isEmpty()) << "a click reports at its release";
    send(w, QEvent::MouseButtonRelease, {70, 30}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(rec.take(), QStringList{"changed()"});
    click(w, {70, 30});
    EXPECT_TRUE(rec.take().isEmpty()) << "the chosen point again";

    send(w, QEvent::MouseButtonPress, {60, 30}, Qt::LeftButton, Qt::LeftButton);
    for (int x = 60; x < 100; x += 3) {
        send(w, QEvent::MouseMove, {x, 20}, Qt::NoButton, Qt::LeftButton);
    }
    w.setValue({0.5f, 0.5f}); // during a drag: waits for the release
    EXPECT_TRUE(rec.take().isEmpty());
    send(w, QEvent::MouseButtonRelease, {99, 20}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(rec.take(), QStringList{"changed()"});

    // Moves without the button and other buttons pick nothing.
    const auto before = w.value();
    send(w, QEvent::MouseMove, {30, 30}, Qt::NoButton, Qt::NoButton);
    send(w, QEvent::MouseButtonPress, {30, 30}, Qt::RightButton, Qt::RightButton);
    send(w, QEvent::MouseButtonRelease, {30, 30}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(w.value(), before);
    EXPECT_TRUE(rec.take().isEmpty());

    // Differs from both possible earlier values, hue 0.5 as set and about 0.97 at the drag's last
    // point, so this is a real change.
    w.setValue({0.25f, 0.5f});
    EXPECT_EQ(rec.take(), QStringList{"changed()"}) << "from code, idle: at once";
    w.setValue({0.25f, 0.5f});
    EXPECT_TRUE(rec.take().isEmpty());
}

TEST(HueSaturationWidget, MarkerShowsTheChoice)
{
    HueSaturationWidget w;
    w.resize(101, 61);
    // Saturation 0 puts the marker on the centre; saturation 1 at hue 0.5 on
    // the rim's left point.
    QImage image = w.grab().toImage();
    EXPECT_GT(qGray(image.pixel(50, 30)), 230);
    w.setValue({0.5f, 1.0f});
    image = w.grab().toImage();
    image.save(QStringLiteral("huesaturation-marker.png"));
    // The bare rim colour here is cyan, whose qGray is 167, so a value above 200 can only come
    // from the marker.
    EXPECT_GT(qGray(image.pixel(20, 30)), 200);
    EXPECT_EQ(image.pixel(50, 30), qRgb(128, 128, 128)) << "centre free again";
}

} // namespace
