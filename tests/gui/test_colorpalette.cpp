// The colour spectrum palette: the field it paints (against Python's
// colorsys), its frame, the grey disabled field, the colours a press, a drag
// and hovering report, the finish after a press on the border, fields too
// small to spread colours over, and the field on a screen with its own
// profile (against lcms2), where the picks stay the unconverted colours.

#include "gui/ColorPalette.h"
#include "gui/GuiTestEvents.h"
#include "gui/ScreenProfileScope.h"
#include "gui/SignalRecorder.h"
#include "style/StyleTestApp.h"
#include "style/shadow/ShadowStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProcess>

#include <cmath>
#include <map>
#include <utility>

using namespace Ilvex;
using DataStorage::ColorExchange;
using GUI::ColorPalette;
using GuiTest::sendMouse;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_colorpalette_test"));

QString hex(const ColorExchange& c)
{
    return c.ToQColor(nullptr).name(QColor::HexArgb);
}

// Every signal of a palette as "name(#aarrggbb)".
struct Recorder {
    explicit Recorder(ColorPalette& p)
    {
        QObject::connect(&p, &ColorPalette::colorSelected, [this](const ColorExchange& c) { log << "selected(" + hex(c) + ")"; });
        QObject::connect(&p, &ColorPalette::colorFinished, [this](const ColorExchange& c) { log << "finished(" + hex(c) + ")"; });
        QObject::connect(&p, &ColorPalette::colorHoverEnter, [this](const ColorExchange& c) { log << "hover(" + hex(c) + ")"; });
        QObject::connect(&p, &ColorPalette::colorHoverLeave, [this] { log << "leave()"; });
    }
    QStringList take()
    {
        QStringList out = log;
        log.clear();
        return out;
    }
    QStringList log;
};

// The colour of each field point as colorsys gives it for hue x / (w - 1),
// lightness 1 - y / (h - 1) and full saturation: the 8-bit pixel and the
// components as reals.
struct Expected {
    QRgb pixel;
    double r, g, b;
};

std::map<std::pair<int, int>, Expected> colorsysField(int w, int h)
{
    const char* script = R"(
import colorsys, math, sys
w = int(sys.argv[1]); h = int(sys.argv[2])
for y in range(h):
    for x in range(w):
        rgb = colorsys.hls_to_rgb(x / (w - 1), 1 - y / (h - 1), 1.0)
        print(x, y, *(int(math.floor(c * 255 + 0.5)) for c in rgb), *('%.9f' % c for c in rgb))
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(script), QString::number(w), QString::number(h)});
    std::map<std::pair<int, int>, Expected> out;
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << "python3 failed: " << python.readAllStandardError().toStdString();
        return out;
    }
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 8)
            out[{f[0].toInt(), f[1].toInt()}] = {qRgb(f[2].toInt(), f[3].toInt(), f[4].toInt()), f[5].toDouble(),
                                                 f[6].toDouble(), f[7].toDouble()};
    }
    return out;
}

int maxChannelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

QImage shown(ColorPalette& p)
{
    return p.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

void press(ColorPalette& p, QPoint at)
{
    sendMouse(p, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}
void release(ColorPalette& p, QPoint at)
{
    sendMouse(p, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}
void move(ColorPalette& p, QPoint at, Qt::MouseButtons held)
{
    sendMouse(p, QEvent::MouseMove, at, Qt::NoButton, held);
}

TEST(ColorPalette, FieldMatchesColorsysInsideTheFrame)
{
    ColorPalette p;
    p.resize(185, 53);
    ASSERT_EQ(p.innerRect(), QRect(2, 2, 181, 49));
    const QImage image = shown(p);
    image.save(QDir::temp().filePath("colorpalette.png"));
    const auto expected = colorsysField(181, 49);
    ASSERT_EQ(expected.size(), 181u * 49u);

    // The landmarks, exactly.
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
    for (int x = 2; x < 183; ++x)
        EXPECT_EQ(image.pixel(x, 50), qRgb(0, 0, 0)) << x;
    EXPECT_EQ(image.pixel(2, 2 + 24), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(182, 2 + 24), qRgb(255, 0, 0));

    // Every pixel and every pick within rounding of colorsys.
    int worstPixel = 0;
    double worstPick = 0;
    for (const auto& [xy, e] : expected) {
        const QPoint at(xy.first + 2, xy.second + 2);
        worstPixel = std::max(worstPixel, maxChannelDifference(image.pixel(at), e.pixel));
        ColorExchange pick;
        ASSERT_TRUE(p.colorAt(at, pick));
        ASSERT_EQ(pick.colorSpace, ColorSpace_RGB);
        EXPECT_EQ(pick.values[3], 1.0f);
        worstPick = std::max({worstPick, std::abs(pick.values[0] - e.r), std::abs(pick.values[1] - e.g),
                              std::abs(pick.values[2] - e.b)});
    }
    EXPECT_LE(worstPixel, 1);
    EXPECT_LT(worstPick, 1e-3);

    // The frame: its colour outside, the window colour one pixel in.
    const QColor window = p.palette().color(QPalette::Window);
    for (const QPoint at : {QPoint(0, 0), QPoint(184, 0), QPoint(0, 52), QPoint(184, 52), QPoint(90, 0), QPoint(0, 26)})
        EXPECT_EQ(image.pixelColor(at), QColor(131, 130, 129)) << at.x() << "," << at.y();
    for (const QPoint at : {QPoint(1, 1), QPoint(183, 1), QPoint(1, 51), QPoint(183, 51), QPoint(90, 1), QPoint(1, 26)})
        EXPECT_EQ(image.pixelColor(at), window) << at.x() << "," << at.y();
}

TEST(ColorPalette, DisabledFieldIsGreyAndSilent)
{
    ColorPalette p;
    p.resize(185, 53);
    const QImage colour = shown(p);
    p.setEnabled(false);
    const QImage grey = shown(p);
    for (int y = 2; y < 51; ++y) {
        for (int x = 2; x < 183; ++x) {
            const QRgb c = colour.pixel(x, y);
            const int g = (11 * qRed(c) + 16 * qGreen(c) + 5 * qBlue(c)) / 32;
            ASSERT_EQ(grey.pixel(x, y), qRgb(g, g, g)) << x << "," << y;
        }
    }
    Recorder r(p);
    press(p, {50, 20});
    move(p, {60, 20}, Qt::LeftButton);
    release(p, {60, 20});
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&p, &leave);
    EXPECT_TRUE(r.take().isEmpty());
    EXPECT_EQ(hex(p.currentColor()), "#ff000000");
}

// The colour under a widget point, as the palette reports it.
QString pickAt(ColorPalette& p, QPoint at)
{
    ColorExchange c;
    return p.colorAt(at, c) ? hex(c) : QStringLiteral("none");
}

TEST(ColorPalette, PressDragAndReleaseReportTheChoice)
{
    ColorPalette p;
    p.resize(185, 53);
    Recorder r(p);
    const QPoint a(40, 10), b(120, 30), c(150, 45);
    const QString ca = pickAt(p, a), cb = pickAt(p, b), cc = pickAt(p, c);
    ASSERT_NE(ca, cb);

    move(p, a, Qt::NoButton);
    EXPECT_EQ(r.take(), QStringList{"hover(" + ca + ")"});
    press(p, a);
    move(p, b, Qt::LeftButton);
    // Dragging out over the border picks nothing there.
    move(p, {1, 30}, Qt::LeftButton);
    move(p, {200, 30}, Qt::LeftButton);
    release(p, {200, 30});
    EXPECT_EQ(r.take(), (QStringList{"selected(" + ca + ")", "hover(" + cb + ")", "selected(" + cb + ")",
                                     "finished(" + cb + ")"}));
    EXPECT_EQ(hex(p.currentColor()), cb);

    // A right press selects nothing; a left release after it still finishes.
    sendMouse(p, QEvent::MouseButtonPress, c, Qt::RightButton, Qt::RightButton);
    sendMouse(p, QEvent::MouseButtonRelease, c, Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(r.take().isEmpty());
    move(p, c, Qt::NoButton);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&p, &leave);
    EXPECT_EQ(r.take(), (QStringList{"hover(" + cc + ")", "leave()"}));
}

TEST(ColorPalette, BorderPressFinishesThePreviousColour)
{
    ColorPalette p;
    p.resize(185, 53);
    Recorder r(p);
    // Before any choice the previous colour is opaque black.
    for (const QPoint border : {QPoint(0, 0), QPoint(1, 20), QPoint(184, 52), QPoint(90, 51)}) {
        press(p, border);
        release(p, border);
    }
    const QString black = QStringLiteral("finished(#ff000000)");
    EXPECT_EQ(r.take(), (QStringList{black, black, black, black}));

    const QPoint inside(100, 20);
    const QString chosen = pickAt(p, inside);
    press(p, inside);
    release(p, inside);
    press(p, {183, 20});
    release(p, {183, 20});
    EXPECT_EQ(r.take(), (QStringList{"selected(" + chosen + ")", "finished(" + chosen + ")", "finished(" + chosen + ")"}));
}

TEST(ColorPalette, CursorIsTheEyedropperWhileInside)
{
    QWidget window;
    ColorPalette& p = *new ColorPalette(&window);
    p.resize(185, 53);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&p, &enter);
    EXPECT_TRUE(p.testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(p.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(p.cursor().hotSpot(), QPoint(2, 15));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&p, &leave);
    EXPECT_FALSE(p.testAttribute(Qt::WA_SetCursor));
}

// A field must be at least 2 x 2 to spread hues and lightnesses over it:
// smaller ones show only the frame, pick nothing and still finish.
TEST(ColorPalette, FieldsTooSmallPickNothing)
{
    struct Case {
        QSize size;
        bool picks;
    };
    const Case cases[] = {
        {{1, 1}, false}, {{4, 4}, false}, {{5, 5}, false}, {{5, 40}, false},
        {{40, 5}, false}, {{6, 6}, true},  {{6, 40}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()));
        // Warnings only (invalid colours among them).
        TestSupport::MessageCapture messages({.type = QtWarningMsg});
        ColorPalette p;
        p.setMinimumHeight(0); // below the unit height
        p.resize(c.size);
        const QImage image = shown(p);
        Recorder r(p);
        const QPoint inner(2, 2);
        move(p, inner, Qt::NoButton);
        press(p, inner);
        release(p, inner);
        const QStringList got = r.take();
        if (c.picks) {
            EXPECT_EQ(got, (QStringList{"hover(#ffffffff)", "selected(#ffffffff)", "finished(#ffffffff)"}));
            EXPECT_EQ(image.pixel(inner), qRgb(255, 255, 255));
        } else {
            EXPECT_EQ(got, QStringList{"finished(#ff000000)"});
        }
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    }
}

TEST(ColorPalette, ResizeRebuildsTheField)
{
    ColorPalette p;
    p.resize(185, 53);
    shown(p);
    p.resize(60, 21);
    const QImage image = shown(p);
    ASSERT_EQ(image.size(), QSize(60, 21));
    // Inner 56 x 17: white on top, red at the middle of both ends, black below.
    EXPECT_EQ(image.pixel(57, 2), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(2, 10), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(57, 10), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(30, 18), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixelColor(59, 20), QColor(131, 130, 129));
}

TEST(ColorPalette, MinimumHeightFollowsTheStyleScale)
{
    StyleTest::AppStyleScopeOf<Style::ModernDarkShadow> scope;
    ColorPalette p;
    EXPECT_EQ(p.unitSize(), qRound(11 * scope->scaleFactor()));
    struct Case {
        double scale;
        int height;
    };
    for (const Case& c : {Case{1.5, 17}, Case{2.0, 22}, Case{1.0, 11}}) {
        scope->setScaleFactor(c.scale);
        QEvent change(QEvent::StyleChange);
        QApplication::sendEvent(&p, &change);
        EXPECT_EQ(p.unitSize(), c.height) << c.scale;
        EXPECT_EQ(p.minimumHeight(), c.height) << c.scale;
    }
}

// ---- a screen with its own profile ---------------------------------------

TEST(ColorPaletteOnProfiledScreen, PixelsAreConvertedPicksAreNot)
{
    // The field on the working-space screen, and its picks.
    ColorPalette plain;
    plain.resize(185, 53);
    const QImage before = shown(plain);
    std::map<std::pair<int, int>, QString> picks;
    for (int y = 2; y < 51; y += 3)
        for (int x = 2; x < 183; x += 5)
            picks[{x, y}] = pickAt(plain, {x, y});

    // A gamma 1.8 wide-gamut display.
    const GuiTest::ScreenProfileScope screen(IccTest::LcmsWideGamutRGB(1.8));
    ASSERT_TRUE(screen.valid());
    ColorPalette p;
    p.resize(185, 53);
    const QImage after = shown(p);
    after.save(QDir::temp().filePath("colorpalette-screen.png"));
    int worst = 0;
    int changed = 0;
    for (int y = 2; y < 51; ++y) {
        for (int x = 2; x < 183; ++x) {
            worst = std::max(worst, maxChannelDifference(after.pixel(x, y), screen.expected(before.pixel(x, y))));
            changed += after.pixel(x, y) != before.pixel(x, y);
        }
    }
    EXPECT_LE(worst, 1);
    EXPECT_GT(changed, 181 * 49 / 2); // the profiles differ enough to show

    // The picks and the reported colours are the field's own colours.
    for (const auto& [xy, pick] : picks)
        ASSERT_EQ(pickAt(p, {xy.first, xy.second}), pick) << xy.first << "," << xy.second;
    Recorder r(p);
    press(p, {32, 20});
    release(p, {32, 20});
    EXPECT_EQ(r.take(), (QStringList{"selected(" + picks.at({32, 20}) + ")", "finished(" + picks.at({32, 20}) + ")"}));
}

} // namespace
