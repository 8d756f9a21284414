/*
 * Drives a two-handle slider, and the row that joins it to two spin boxes, with synthetic mouse,
 * key and timer events and compares positions, values and signal order with expected ones. The
 * slider tests work out pixels through Geometry, whose formula is separate from the slider's code.
 * Input runs through press, dragTo and releaseAt in that order, while a Recorder keeps the signals
 * as text and is cleared to look at one step alone. The row tests follow a value between spin box,
 * slider and two signals: sliderChanged for each change and valueChanged for the end of an edit.
 */
#include "gui/GuiTestEvents.h"
#include "gui/IlvexDualParam.h"
#include "gui/IlvexDualSlider.h"
#include "style/StyleOptions.h"
#include "style/StyleTestApp.h"
#include "style/shadow/ShadowStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Ilvex;
using GuiTest::sendMouse;

namespace {

// The initialiser runs before main, so the environment is registered before the first test starts.
// GoogleTest takes ownership of the object, so it must not be deleted here; the pointer exists
// only to give the call a place at namespace scope.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_rangeparam_test"));

class RangeParamTest : public ::testing::Test {
protected:
    // A fixture member outlives the locals of a test body, so the widgets made in a test are
    // destroyed before the style scope ends.
    StyleTest::AppStyleScopeOf<Style::ModernDarkShadow> style;
};

using Log = std::vector<std::string>;

// Both the Recorder and the expected logs use this function, so the text format of a two-number
// entry is fixed in one place: pair("value", 10, 95) gives "value(10,95)".
std::string pair(const char* name, int a, int b)
{
    return std::string(name) + "(" + std::to_string(a) + "," + std::to_string(b) + ")";
}

// "signal(args)" of a row, and of its slider when asked, in arrival order.
class Recorder {
public:
    explicit Recorder(IlvexDualParam& row)
    {
        // context_ is the receiver of the connections, so they end with the Recorder even when the
        // widget lives on. The lambdas write to log through this, which is why the connections
        // must not outlast the object.
        QObject::connect(&row, &IlvexDualParam::sliderChanged, &context_,
                         [this](int a, int b) { log.push_back(pair("slider", a, b)); });
        QObject::connect(&row, &IlvexDualParam::valueChanged, &context_,
                         [this](int a, int b) { log.push_back(pair("value", a, b)); });
    }
    explicit Recorder(IlvexDualSlider& s)
    {
        QObject::connect(&s, &IlvexDualSlider::leftUserValueChanged, &context_,
                         [this](int v) { log.push_back("leftUser(" + std::to_string(v) + ")"); });
        QObject::connect(&s, &IlvexDualSlider::rightUserValueChanged, &context_,
                         [this](int v) { log.push_back("rightUser(" + std::to_string(v) + ")"); });
        QObject::connect(&s, &IlvexDualSlider::editingFinished, &context_, [this] { log.push_back("finished()"); });
        QObject::connect(&s, &IlvexDualSlider::userRangeChanged, &context_,
                         [this](int a, int b) { log.push_back(pair("userRange", a, b)); });
    }
    // rfind with position 0 can match only at the start of an entry, so "value" counts
    // "value(90,100)" but not "slider(90,100)". The comparison adds 0 or 1 per entry.
    int count(const std::string& prefix) const
    {
        int n = 0;
        for (const auto& e : log)
            n += e.rfind(prefix, 0) == 0;
        return n;
    }
    Log log;

private:
    // Declared after log and therefore destroyed before it: the connections are gone by the time
    // the vector is freed.
    QObject context_;
};

// Ends the pause at once instead of waiting for real time. QTimer reacts only to an event carrying
// its own id, so the id comes from the row. A failed ASSERT leaves this helper, not the test that
// called it.
void fireEndEditTimer(IlvexDualParam& row)
{
    ASSERT_NE(row.endEditTimerId(), -1) << "the end-of-edit timer is not running";
    QTimerEvent tick(row.endEditTimerId());
    QApplication::sendEvent(row.findChild<QTimer*>(QStringLiteral("endEditTimer")), &tick);
}

// The Part's geometry, computed independently of the slider's code.
struct Geometry {
    // h0 is half a handle, m the offset between the two handles and s the travel in pixels. For a
    // width of 221 and a handle length of 12 (m is 12 too), h0 is 6 and s is 221 - 1 - 12 - 12 =
    // 196. In a range of 0..100, left(20) is 6 + trunc(39.2) = 45 and right(60) is 6 +
    // trunc(117.6) + 12 = 135. The real range must not be empty, as left divides by it.
    int h0, m, s;
    double realMin, realMax;
    int left(double v) const { return h0 + int(std::trunc(s * (v - realMin) / (realMax - realMin))); }
    int right(double v) const { return left(v) + m; }
};

Geometry geometryOf(const IlvexDualSlider& s)
{
    const int h0 = s.handleLength() / 2;
    return {h0, s.middleWidth(), s.width() - 1 - 2 * h0 - s.middleWidth(), s.realMinimum(), s.realMaximum()};
}

// The move without buttons comes first, as with a real pointer that reaches a part before pressing
// it. Such a move also ends a drag still running, so the press starts from rest.
void press(QWidget& w, int x)
{
    sendMouse(w, QEvent::MouseMove, QPoint(x, w.height() / 2), Qt::NoButton, Qt::NoButton);
    sendMouse(w, QEvent::MouseButtonPress, QPoint(x, w.height() / 2), Qt::LeftButton, Qt::LeftButton);
}

// Qt describes a move by the buttons held, not by a button of its own: hence NoButton as the cause
// and LeftButton as the state. With no button held the slider would take it for a lost release.
void dragTo(QWidget& w, int x)
{
    sendMouse(w, QEvent::MouseMove, QPoint(x, w.height() / 2), Qt::NoButton, Qt::LeftButton);
}

// The state after a release no longer holds the button that caused it, so the last argument is
// NoButton.
void releaseAt(QWidget& w, int x)
{
    sendMouse(w, QEvent::MouseButtonRelease, QPoint(x, w.height() / 2), Qt::LeftButton, Qt::NoButton);
}

// ---------------------------------------------------------------- slider

TEST_F(RangeParamTest, ConversionsBetweenUserAndRealRanges)
{
    // Each row checks both directions with separate inputs. In the third, -0.25 lies 0.75 above
    // -1, and 0.75 / 2 * 20 = 7.5 rounds to 8, giving -10 + 8 = -2; rounding -2.5 itself away from
    // zero would give -3. In the last, the user range spans 4294967295 steps, more than an int
    // holds, so the width has to be computed in a wider type.
    struct Case {
        int userMin, userMax;
        double realMin, realMax;
        double real;
        int user;        // realToUser(real)
        int backUser;    // the argument of userToReal
        double backReal; // userToReal(backUser)
    };
    const Case cases[] = {
        {0, 100, 0, 1, 0.505, 51, 37, 0.37},     // halves away from zero
        {0, 100, 0, 1, 0.494, 49, 100, 1},
        {-10, 10, -1, 1, -0.25, -2, -5, -0.5},   // the offset 7.5 from the minimum rounds up
        {0, 255, 0, 100, 50, 128, 128, 50.19607843137255},
        {0, 100, 0, 1, -5, 0, -7, 0},            // below the range
        {0, 100, 0, 1, 5, 100, 200, 1},          // above the range
        {0, 100, 1, 1, 1, 0, 50, 1},             // empty real range
        {5, 5, 0, 1, 0.5, 5, 5, 0},              // empty user range
        {INT_MIN, INT_MAX, 0, 1, 0.5, 0, 0, 0.5000000001164153},
    };
    for (const Case& c : cases) {
        IlvexDualSlider s;
        s.setUserRange(c.userMin, c.userMax);
        s.setRealRange(c.realMin, c.realMax);
        EXPECT_EQ(s.realToUser(c.real), c.user) << c.real << " in " << c.realMin << ".." << c.realMax;
        EXPECT_NEAR(s.userToReal(c.backUser), c.backReal, 1e-12) << c.backUser;
    }
    IlvexDualSlider s;
    // NaN passes no ordered comparison, so clamping by comparison alone would not catch it before
    // the conversion to int. The expected result is 0, the user minimum here.
    EXPECT_EQ(s.realToUser(std::numeric_limits<double>::quiet_NaN()), 0);
    s.setRealRange(std::numeric_limits<double>::quiet_NaN(), 1);
    EXPECT_EQ(s.realMinimum(), 0) << "a range bound that is no number is refused";
}

TEST_F(RangeParamTest, HandlePositionsAndHoveredParts)
{
    IlvexDualSlider s;
    s.resize(221, s.height());
    s.setMinGap(0);
    s.setUserValues(20, 60);
    const Geometry g = geometryOf(s);
    ASSERT_GT(g.s, 0);
    EXPECT_EQ(s.leftPosition(), g.left(20));
    EXPECT_EQ(s.rightPosition(), g.right(60));
    EXPECT_EQ(s.height(), s.style()->pixelMetric(QStyle::PM_SliderThickness, nullptr, &s));
    EXPECT_EQ(s.middleWidth(), s.handleLength());

    // The reach of a handle in pixels: half its length, but at least 5, so that thin handles can
    // still be grabbed.
    const int t = g.h0 >= 6 ? g.h0 : 5;
    const int lp = s.leftPosition();
    const int rp = s.rightPosition();
    struct Case {
        int x;
        int part;
    };
    // Handles that stand apart own the pixels strictly closer than t: lp + t - 1 is still the left
    // handle, lp + t already the middle part (3), and lp - t belongs to nothing (0).
    const Case apart[] = {
        {lp, 1}, {lp - t + 1, 1}, {lp + t - 1, 1}, {lp - t, 0}, {rp, 2}, {rp + t - 1, 2},
        {rp + t, 0}, {(lp + rp) / 2, 3}, {lp + t, 3}, {0, 0},
    };
    for (const Case& c : apart) {
        sendMouse(s, QEvent::MouseMove, QPoint(c.x, 2), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(s.hoveredPart(), c.part) << "x " << c.x;
    }
    // With middle dragging off, the space between the handles is no part at all, so the same pixel
    // that gave 3 now gives 0.
    s.setMiddleDrag(false);
    sendMouse(s, QEvent::MouseMove, QPoint((lp + rp) / 2, 2), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(s.hoveredPart(), 0);
    QEvent leave(QEvent::Leave);
    // Moving onto the left handle first makes the hovered part 1, so the 0 after the leave event
    // really comes from that event.
    sendMouse(s, QEvent::MouseMove, QPoint(lp, 2), Qt::NoButton, Qt::NoButton);
    QApplication::sendEvent(&s, &leave);
    EXPECT_EQ(s.hoveredPart(), 0);

    // Close together, the middle between the positions divides the handles.
    s.setUserValues(40, 40);
    const int l2 = s.leftPosition();
    const int r2 = s.rightPosition();
    // With equal values the handles are exactly middleWidth apart, which equals handleLength, so
    // this is the close case at its limit.
    ASSERT_LE(r2 - l2, s.handleLength());
    const int mid = (l2 + r2) / 2;
    // Here the outer limits are included, unlike above: l2 - t and r2 + t still hit, and one pixel
    // further out does not. The dividing pixel mid belongs to the left handle.
    const Case close[] = {{l2 - t, 1}, {mid, 1}, {mid + 1, 2}, {r2 + t, 2}, {l2 - t - 1, 0}, {r2 + t + 1, 0}};
    for (const Case& c : close) {
        sendMouse(s, QEvent::MouseMove, QPoint(c.x, 2), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(s.hoveredPart(), c.part) << "x " << c.x;
    }
}

TEST_F(RangeParamTest, GapRangeAndValueSettersKeepTheHandlesApart)
{
    IlvexDualSlider s;
    Recorder rec(s);
    s.setMinGap(0);
    s.setUserValues(40, 50);
    EXPECT_EQ(rec.log, (Log{"leftUser(40)", "rightUser(50)"}));

    rec.log.clear();
    // The pair 40, 50 is too close for a gap of 30. Left stays at 40 and right goes to 40 + 30 =
    // 70, so only the right handle sends a signal.
    s.setMinGap(30);
    EXPECT_EQ(s.rightRealValue(), 70) << "the right handle moves first";
    EXPECT_EQ(rec.log, (Log{"rightUser(70)"}));
    // The left value may not exceed 100 - 30 = 70, so 90 is cut to 70, and the right one is then
    // lifted from 95 to 70 + 30 = 100.
    s.setUserValues(90, 95);
    EXPECT_EQ(s.leftRealValue(), 70);
    EXPECT_EQ(s.rightRealValue(), 100);
    s.setMinGap(0);
    s.setUserValues(60, 40);
    EXPECT_EQ(s.leftRealValue(), 60);
    EXPECT_EQ(s.rightRealValue(), 60) << "crossed values meet";

    // At the top the right handle cannot make room: the left one gives way.
    s.setUserValues(95, 100);
    s.setMinGap(20);
    EXPECT_EQ(s.leftRealValue(), 80);
    EXPECT_EQ(s.rightRealValue(), 100);

    rec.log.clear();
    s.setUserRange(0, 100);
    EXPECT_TRUE(rec.log.empty()) << "an unchanged range is silent";
    // The real values 80 and 100 stay, but in the doubled user range they read 160 and 200. The
    // range signal comes first, so a listener knows the new range before it gets values that lie
    // outside the old one.
    s.setUserRange(0, 200);
    EXPECT_EQ(rec.log, (Log{"userRange(0,200)", "leftUser(160)", "rightUser(200)"}));

    // A NaN argument must leave the handle where it is. If stored, it would spread into each
    // position computed from it.
    s.setLeftRealValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(s.leftRealValue(), 80);
}

TEST_F(RangeParamTest, OptionCarriesPositionsStatesAndBrushes)
{
    IlvexDualSlider s;
    s.resize(200, s.height());
    s.setMinGap(0);
    s.setUserValues(10, 90);
    DualSliderStyleOption option;
    s.initStyleOption(&option);
    EXPECT_EQ(option.version, 1);
    EXPECT_EQ(option.rect, s.rect());
    EXPECT_EQ(option.leftPosition, s.leftPosition());
    EXPECT_EQ(option.rightPosition, s.rightPosition());
    EXPECT_EQ(option.halfHandle, s.handleLength() / 2);
    // Subtracting instead of halving twice keeps the sum right for odd lengths: 13 gives 6 and 7.
    EXPECT_EQ(option.otherHalf, s.handleLength() - s.handleLength() / 2);
    EXPECT_EQ(option.handleLength, s.handleLength());
    EXPECT_EQ(option.constant, 3);
    EXPECT_EQ(option.reserved, 0);
    // The scale factor is truncated, so 1.5 gives an inset of 1 pixel.
    EXPECT_EQ(option.verticalInset, int(Style::scaleFactor()));
    EXPECT_EQ(option.midlightBrush.color(), s.palette().color(QPalette::Midlight));
    EXPECT_FALSE(option.anyHovered || option.anyActive);

    // No colour and one colour: transparent brushes; several: a gradient
    // along the diagonal, the track darker.
    for (const QList<QColor>& colours : {QList<QColor>{}, QList<QColor>{Qt::red}}) {
        s.setGradientColors(colours);
        s.initStyleOption(&option);
        EXPECT_EQ(option.trackBrush.color(), QColor(Qt::transparent));
        EXPECT_EQ(option.rangeBrush.color(), QColor(Qt::transparent));
        EXPECT_EQ(option.trackBrush.style(), Qt::SolidPattern);
    }
    s.setGradientColors({Qt::red, Qt::green, Qt::blue});
    s.initStyleOption(&option);
    // This has to be an ASSERT: gradient() returns null for a solid brush, and the cast to
    // QLinearGradient holds only for this pattern.
    ASSERT_EQ(option.rangeBrush.style(), Qt::LinearGradientPattern);
    const auto* range = static_cast<const QLinearGradient*>(option.rangeBrush.gradient());
    const auto* track = static_cast<const QLinearGradient*>(option.trackBrush.gradient());
    EXPECT_EQ(range->start(), QPointF(s.rect().topLeft()));
    EXPECT_EQ(range->finalStop(), QPointF(s.rect().bottomRight()));
    ASSERT_EQ(range->stops().size(), 3);
    // The colours are spread evenly from 0 to 1, so the second of three stands at 0.5. The track
    // uses the same stops with darker(150), which divides the brightness by 1.5.
    EXPECT_EQ(range->stops()[1], qMakePair(0.5, QColor(Qt::green)));
    EXPECT_EQ(track->stops()[2], qMakePair(1.0, QColor(Qt::blue).darker(150)));

    // Hover and press of the right handle.
    press(s, s.rightPosition());
    s.initStyleOption(&option);
    EXPECT_TRUE(option.rightHovered && option.rightActive && option.anyHovered && option.anyActive);
    EXPECT_FALSE(option.leftHovered || option.leftActive);
    releaseAt(s, s.rightPosition());

    QImage image(s.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    s.render(&image);
    image.save(QStringLiteral("range_slider.png"));
}

TEST_F(RangeParamTest, HandleDragMovesInUserStepsAndStopsAtTheEnds)
{
    IlvexDualSlider s;
    s.resize(221, s.height());
    s.setMinGap(0);
    s.setUserValues(20, 80);
    Recorder rec(s);
    const Geometry g = geometryOf(s);

    press(s, s.leftPosition());
    ASSERT_EQ(s.activePart(), 1);
    // A pointer at the start of the track plus k pixels gives the user value
    // of k pixels of travel.
    const int x = g.h0 + 50;
    dragTo(s, x);
    // For a travel of 196 pixels, 50 pixels are 5000 / 196 = 25.51, which rounds to 26.
    const int expected = int(std::round(50.0 * 100 / g.s));
    EXPECT_EQ(s.leftUserValue(), expected);
    EXPECT_EQ(s.leftRealValue(), expected) << "single handles move in whole user steps";
    dragTo(s, -30);
    EXPECT_EQ(s.leftUserValue(), 0) << "past the start the handle stays at the start";
    rec.log.clear();
    dragTo(s, -60);
    EXPECT_TRUE(rec.log.empty()) << "moving further out is ignored";
    releaseAt(s, -60);
    EXPECT_EQ(rec.log, (Log{"finished()"}));

    // The right handle stops at the left one (gap 0).
    press(s, s.rightPosition());
    dragTo(s, 0);
    EXPECT_EQ(s.rightRealValue(), s.leftRealValue());
    releaseAt(s, 0);

    // A drag that ends where it began reports no end of edit.
    rec.log.clear();
    const int rp = s.rightPosition();
    press(s, rp);
    dragTo(s, rp + 40);
    // The end of the edit depends on the values, not on whether the pointer moved: the handle did
    // change on the way, yet the release finds the starting value again and stays silent.
    dragTo(s, rp);
    releaseAt(s, rp);
    EXPECT_EQ(rec.count("finished"), 0);
}

TEST_F(RangeParamTest, MiddleDragKeepsTheDistanceAndSnapsOnRelease)
{
    IlvexDualSlider s;
    s.resize(301, s.height());
    s.setMinGap(0);
    s.setUserValues(20, 50);
    const Geometry g = geometryOf(s);
    Recorder rec(s);

    const int start = (s.leftPosition() + s.rightPosition()) / 2;
    press(s, start);
    ASSERT_EQ(s.activePart(), 3);
    dragTo(s, start + 7);
    // No rounding here: with a handle length of 12 the travel is 301 - 1 - 12 - 12 = 276, so 7
    // pixels are about 2.54 and the left value is about 22.54.
    const double d = 7.0 * 100 / g.s;
    EXPECT_DOUBLE_EQ(s.leftRealValue(), 20 + d) << "the middle moves in real units";
    EXPECT_DOUBLE_EQ(s.rightRealValue() - s.leftRealValue(), 30);
    dragTo(s, start + 1000);
    EXPECT_EQ(s.rightRealValue(), 100);
    EXPECT_EQ(s.leftRealValue(), 70) << "the distance holds until the end of the range";
    // Back from the end of the track: the limit of the pointer counts as its
    // last position.
    const int end = s.width() - 1 - g.h0;
    const int back = end - 61;
    dragTo(s, back);
    const double expectedLeft = 70 + double(back - end) * 100 / g.s;
    EXPECT_NEAR(s.leftRealValue(), expectedLeft, 1e-9);
    EXPECT_NEAR(s.rightRealValue() - s.leftRealValue(), 30, 1e-9);
    releaseAt(s, back);
    // With a travel of 276 the pair stands at about 47.9 and 77.9 before the release and at 48 and
    // 78 after it.
    EXPECT_EQ(s.leftRealValue(), s.realToUser(expectedLeft)) << "both handles snap to user values";
    EXPECT_EQ(s.rightRealValue(), s.realToUser(expectedLeft + 30));
    EXPECT_EQ(rec.log.back(), "finished()");
}

TEST_F(RangeParamTest, LostReleaseEndsTheDrag)
{
    IlvexDualSlider s;
    s.resize(221, s.height());
    s.setMinGap(0);
    s.setUserValues(20, 80);
    Recorder rec(s);
    press(s, s.leftPosition());
    dragTo(s, s.leftPosition() + 30);
    // A move with no button held shows that the release went elsewhere. The slider has to end the
    // drag itself, and since the handle had moved by then, it also reports the end of the edit.
    sendMouse(s, QEvent::MouseMove, QPoint(150, 2), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(s.isDragging());
    EXPECT_EQ(s.activePart(), 0);
    EXPECT_EQ(rec.log.back(), "finished()");
}

// An empty range or no room to travel: the handles rest at the start and
// the pointer moves nothing (no division by zero, no NaN turned into int).
TEST_F(RangeParamTest, EmptyRangeOrNarrowSliderHoldsTheHandlesStill)
{
    struct Case {
        int width;
        double realMin, realMax;
    };
    // An empty range, a reversed one, two widths without room, and a range so large that travel
    // times value can exceed the largest double, about 1.8e308. The last is not a still case: it
    // only has to get through the drags and the drawing.
    const Case cases[] = {{221, 0, 0}, {221, 5, 3}, {4, 0, 100}, {1, 0, 100}, {221, 0, 1e308}};
    for (const Case& c : cases) {
        IlvexDualSlider s;
        s.setMinGap(0);
        s.resize(c.width, s.height());
        s.setRealRange(c.realMin, c.realMax);
        const int h0 = s.handleLength() / 2;
        // The conditions under which the handles must rest: a real range of zero or negative
        // width, or no travel left. At width 4 with a handle length of 12 the travel would be 4 -
        // 1 - 12 - 12 = -21.
        const bool still = c.realMax - c.realMin <= 0 || s.width() - 1 - 2 * h0 - s.middleWidth() <= 0;
        if (still) {
            EXPECT_EQ(s.leftPosition(), h0) << c.width << " " << c.realMin << ".." << c.realMax;
            EXPECT_EQ(s.rightPosition(), h0 + s.middleWidth());
        }
        const double left = s.leftRealValue();
        const double right = s.rightRealValue();
        // Presses on both resting handles and at the left edge, each followed by moves in both
        // directions, so that whichever part is grabbed has a chance to move.
        for (const int x : {h0, h0 + s.middleWidth(), 0}) {
            press(s, x);
            dragTo(s, x + 50);
            dragTo(s, x - 50);
            releaseAt(s, x - 50);
        }
        if (still) {
            EXPECT_EQ(s.leftRealValue(), left);
            EXPECT_EQ(s.rightRealValue(), right);
        }
        QImage image(std::max(c.width, 1), s.height(), QImage::Format_ARGB32_Premultiplied);
        s.render(&image);
    }
}

// ---------------------------------------------------------------- row

TEST_F(RangeParamTest, RowFormTextsAndWidths)
{
    IlvexDualParam row;
    EXPECT_EQ(row.objectName(), QLatin1String("IlvexDualParamClass"));
    EXPECT_EQ(row.windowTitle(), QLatin1String("IlvexDualParam"));
    auto* top = row.findChild<QWidget*>(QStringLiteral("topTextes"));
    auto* lowerText = row.findChild<QLabel*>(QStringLiteral("MinValueText"));
    auto* upperText = row.findChild<QLabel*>(QStringLiteral("MaxValueText"));
    auto* title = row.findChild<QLabel*>(QStringLiteral("NameText"));
    ASSERT_TRUE(top && lowerText && upperText && title);
    EXPECT_EQ(row.minSpinBox()->objectName(), QLatin1String("MinValue"));
    EXPECT_EQ(row.maxSpinBox()->objectName(), QLatin1String("MaxValue"));
    EXPECT_EQ(row.slider()->objectName(), QLatin1String("MinMaxSlider"));
    EXPECT_FALSE(row.minSpinBox()->keyboardTracking());
    EXPECT_FALSE(row.maxSpinBox()->keyboardTracking());
    EXPECT_EQ(row.maxSpinBox()->value(), row.values().second) << "the boxes start where the slider stands";

    row.setTexts(QStringLiteral("Low"), QString());
    // isHidden() tells the state of the widget itself; isVisible() would be false in any case, as
    // the row is not shown in this test.
    EXPECT_FALSE(top->isHidden());
    // An omitted title reads back as a single space, whereas an omitted upper caption reads back
    // empty. One caption that is not empty is enough to show the line.
    EXPECT_EQ(row.texts(true), (QStringList{"Low", "", " "}));
    row.setTexts(QString(), QString(), QStringLiteral("Range"));
    EXPECT_TRUE(top->isHidden());
    EXPECT_EQ(row.text(), QLatin1String("Range"));
    row.setTexts(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    // setText replaces the whole set: both captions are emptied, which hides their line, and only
    // the title remains.
    row.setText(QStringLiteral("Tolerance"));
    EXPECT_TRUE(top->isHidden());
    EXPECT_EQ(row.texts(true), (QStringList{"", "", "Tolerance"}));

    struct Case {
        int minimum, maximum, chars;
    };
    // The width follows the longer of the two printed bounds, minus sign included, and both boxes
    // get the same. -1000 has 5 characters, so 8 * 5 + 4 = 44; 0..9 gives 12.
    for (const Case& c : {Case{0, 100, 3}, Case{-1000, 5, 5}, Case{0, 9, 1}}) {
        row.setRange(c.minimum, c.maximum);
        EXPECT_EQ(row.minSpinBox()->minimumWidth(), 8 * c.chars + 4) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(row.maxSpinBox()->minimumWidth(), 8 * c.chars + 4);
    }
}

TEST_F(RangeParamTest, GapLimitsTypedBounds)
{
    IlvexDualParam row;
    row.setRange(0, 100);
    row.setMinGap(10);
    row.setValues(0, 100);
    Recorder rec(row);

    // 95 would leave less than the gap of 10 below 100, so the box corrects itself to 90. The
    // correction is not reported a second time, and a value set by code brings no valueChanged.
    row.minSpinBox()->setValue(95);
    EXPECT_EQ(row.minSpinBox()->value(), 90);
    EXPECT_EQ(row.values(), qMakePair(90, 100));
    EXPECT_EQ(rec.log, (Log{pair("slider", 90, 100)}));
    row.maxSpinBox()->setValue(50);
    EXPECT_EQ(row.maxSpinBox()->value(), 100) << "the upper bound cannot fall below lower + gap";
    EXPECT_EQ(row.values(), qMakePair(90, 100));

    // setMinGap: equal to or larger than the range is ignored.
    row.setMinGap(100);
    EXPECT_EQ(row.minGap(), 10);
    row.setMinGap(-3);
    EXPECT_EQ(row.minGap(), 10);
    row.setMinGap(20);
    EXPECT_EQ(row.values(), qMakePair(80, 100)) << "the slider makes room for a larger gap";
    EXPECT_EQ(row.minSpinBox()->value(), 80);
}

TEST_F(RangeParamTest, TypedBoundsAreLimitedAndReportedOnEnter)
{
    IlvexDualParam row;
    row.resize(300, row.sizeHint().height());
    row.setRange(0, 100);
    row.setMinGap(10);
    row.setValues(0, 100);
    row.setMaxInverted(true);
    row.show();
    // Keyboard focus needs an active window; without it setFocus would not bring the typed keys'
    // edit handling into play as for a user.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&row));
    Recorder rec(row);

    QSpinBox* lower = row.minSpinBox();
    lower->setFocus(Qt::OtherFocusReason);
    lower->selectAll();
    QTest::keyClicks(lower, QStringLiteral("95"));
    EXPECT_TRUE(rec.log.empty()) << "no keyboard tracking: nothing before Enter";
    QTest::keyClick(lower, Qt::Key_Return);
    EXPECT_EQ(lower->value(), 90);
    EXPECT_EQ(rec.log, (Log{pair("slider", 90, 100), pair("value", 90, 100)}));

    // The inverted upper box: 5 means 95; 95 would fall below lower + gap
    // and shows lower + gap inverted.
    QSpinBox* upper = row.maxSpinBox();
    // A pair set from code counts as reported. When the focus then leaves the lower box, its end
    // of edit finds nothing new, which is why the log below holds only the two entries of the
    // upper box.
    row.setValues(10, 100);
    rec.log.clear();
    upper->setFocus(Qt::OtherFocusReason);
    upper->selectAll();
    QTest::keyClicks(upper, QStringLiteral("5"));
    QTest::keyClick(upper, Qt::Key_Return);
    EXPECT_EQ(rec.log, (Log{pair("slider", 10, 95), pair("value", 10, 95)}));
    upper->selectAll();
    // 85 inverted is 100 - 85 = 15, below 10 + 10. The bound becomes 20, which the box shows as
    // 100 - 20 = 80.
    QTest::keyClicks(upper, QStringLiteral("85"));
    QTest::keyClick(upper, Qt::Key_Return);
    EXPECT_EQ(row.values(), qMakePair(10, 20));
    EXPECT_EQ(upper->value(), 80);
    EXPECT_EQ(rec.log.back(), pair("value", 10, 20));
}

TEST_F(RangeParamTest, InvertedUpperBoundShowsMaximumMinusValue)
{
    IlvexDualParam row;
    row.setRange(0, 100);
    row.setMinGap(10);
    row.setValues(10, 80);
    row.setMaxInverted(true);
    EXPECT_EQ(row.maxSpinBox()->value(), 20);
    Recorder rec(row);

    // The box holds the distance from the maximum, so 5 means 100 - 5 = 95. The row and its
    // signals keep the plain value; only the display is inverted.
    row.maxSpinBox()->setValue(5);
    EXPECT_EQ(row.values(), qMakePair(10, 95));
    row.maxSpinBox()->setValue(0);
    EXPECT_EQ(row.values(), qMakePair(10, 100)) << "every upper value can be shown inverted";
    row.maxSpinBox()->setValue(85);
    EXPECT_EQ(row.values(), qMakePair(10, 20)) << "lower + gap";
    EXPECT_EQ(row.maxSpinBox()->value(), 80) << "shown in display form";

    // The slider's right handle shows inverted too.
    row.slider()->setRightUserValue(60);
    EXPECT_EQ(row.maxSpinBox()->value(), 40);
    row.setMaxInverted(false);
    EXPECT_EQ(row.maxSpinBox()->value(), 60);
}

TEST_F(RangeParamTest, HandleDragReportsEveryStepTwiceAndTheEndOnce)
{
    IlvexDualParam row;
    row.resize(300, row.sizeHint().height());
    row.setRange(0, 100);
    row.setValues(20, 80);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    IlvexDualSlider& s = *row.slider();
    Recorder rec(row);

    press(s, s.leftPosition());
    dragTo(s, s.leftPosition() + 10);
    const int lower = row.values().first;
    // Makes sure that the drag changed the value at all; otherwise the log check would compare
    // against the starting pair.
    ASSERT_NE(lower, 20);
    // One step gives two equal entries, so a listener to sliderChanged must cope with repeats.
    // valueChanged is still missing, because the edit is open until the timer fires or the button
    // is released.
    EXPECT_EQ(rec.log, (Log{pair("slider", lower, 80), pair("slider", lower, 80)}));
    EXPECT_EQ(row.minSpinBox()->value(), lower);
    EXPECT_NE(row.endEditTimerId(), -1);
    releaseAt(s, s.leftPosition());
    EXPECT_EQ(rec.log.back(), pair("value", lower, 80));
    EXPECT_EQ(row.endEditTimerId(), -1);

    // Dragging the other handle moves the focus to the other spin box: the
    // lower box's edit ends there and reports. A pause later in the drag
    // reports the pair reached so far.
    rec.log.clear();
    press(s, s.rightPosition());
    dragTo(s, s.rightPosition() - 20);
    EXPECT_TRUE(row.maxSpinBox()->hasFocus());
    const auto first = row.values();
    EXPECT_EQ(rec.log.back(), pair("value", first.first, first.second));
    rec.log.clear();
    // rightPosition() is read anew, so this goes 20 pixels further than the step before.
    dragTo(s, s.rightPosition() - 20);
    const auto reached = row.values();
    ASSERT_NE(reached, first);
    // The timer reports the pair and records it as reported. The release then finds the same pair,
    // so valueChanged is sent once and not twice.
    fireEndEditTimer(row);
    EXPECT_EQ(rec.log.back(), pair("value", reached.first, reached.second));
    releaseAt(s, s.rightPosition());
    EXPECT_EQ(rec.count("value"), 1) << "the release at the reported pair is silent";
}

TEST_F(RangeParamTest, ValuesFromCodeAndRangeChangesDecideTheNextReport)
{
    IlvexDualParam row;
    row.setRange(0, 100);
    row.setValues(10, 90);
    Recorder rec(row);

    row.setValues(10, 90);
    EXPECT_TRUE(rec.log.empty()) << "the current pair is silent";
    row.setValues(30, 60);
    EXPECT_EQ(rec.log, (Log{pair("slider", 30, 60)}));
    EXPECT_EQ(row.minSpinBox()->value(), 30);
    EXPECT_EQ(row.maxSpinBox()->value(), 60);
    row.emitValueChanged();
    EXPECT_EQ(rec.log.size(), 1u) << "a pair set from code is recorded as reported";

    // Even an unchanged range clears the record of what was reported, so the same pair 30, 60 that
    // was silent a moment ago is sent now.
    row.setRange(0, 100);
    row.emitValueChanged();
    EXPECT_EQ(rec.log.back(), pair("value", 30, 60)) << "after setRange the next end of edit reports";

    // Blocked signals: nothing at all.
    rec.log.clear();
    row.blockSignals(true);
    row.setValues(1, 2);
    row.minSpinBox()->setValue(0);
    row.emitValueChanged();
    row.blockSignals(false);
    EXPECT_TRUE(rec.log.empty());
    // Blocked changes must not leave the timer running either, or a report would follow after the
    // signals are released.
    EXPECT_EQ(row.endEditTimerId(), -1);
}

TEST_F(RangeParamTest, RealRangeAndSinglePointRange)
{
    IlvexDualParam row;
    row.setRange(0, 200, 0.0, 1.0);
    row.setMinGap(20);
    // The gap is given in user steps and held by the slider in real units: 20 of 200 steps in a
    // range of 0..1 is 0.1. Likewise 50 becomes 0.25 and 100 becomes 0.5.
    EXPECT_DOUBLE_EQ(row.slider()->minGap(), 0.1);
    row.setValues(50, 100);
    EXPECT_DOUBLE_EQ(row.slider()->leftRealValue(), 0.25);
    EXPECT_DOUBLE_EQ(row.slider()->rightRealValue(), 0.5);

    // A single-point range: R = 0 everywhere, nothing breaks.
    IlvexDualParam point;
    point.resize(200, point.sizeHint().height());
    point.setRange(5, 5);
    IlvexDualSlider& s = *point.slider();
    EXPECT_EQ(point.values(), qMakePair(5, 5));
    EXPECT_EQ(s.leftPosition(), s.handleLength() / 2);
    // The press hits the resting left handle, so a drag is tried on a range without width. The
    // pair has to stay 5, 5.
    press(s, s.leftPosition());
    dragTo(s, 150);
    releaseAt(s, 150);
    EXPECT_EQ(point.values(), qMakePair(5, 5));
    QImage image(point.size(), QImage::Format_ARGB32_Premultiplied);
    point.render(&image);
}

} // namespace
