// The base style's sub-element and sub-control rectangles and hit tests,
// checked against their formulas at the interface scales the program offers.

#include "StyleTestApp.h"

#include "style/base/IlvexStyle.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of QRect
// and not in the unnamed one below. The second pair is the last pixel inside, as in corners():
// QRect(0, 0, 15, 15) prints as (0, 0)-(14, 14).
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "(" << r.left() << ", " << r.top() << ")-(" << r.right() << ", " << r.bottom() << ")";
}

using namespace Ilvex;

namespace {

// The initializer runs before main, so the environment is registered before GoogleTest starts the
// tests. GoogleTest takes ownership of the object; the pointer serves to make the call happen at
// namespace scope and must not be deleted.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_stylegeometry_test"));

// Both corners belong to the rectangle, so corners(0, 0, 14, 14) is 15 pixels wide and high. A
// start one beyond its end gives an empty rectangle. The formulas below therefore end in "- 1"
// wherever they add a length to a start.
QRect corners(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

// r reflected about the vertical centre line of bounds.
QRect reflect(const QRect& bounds, const QRect& r)
{
    // The mirrored left edge comes from the old right edge and the other way round. With bounds
    // 10..129 the sum is 139, and a rectangle at 11..110 lands at 29..128. Reflecting twice in the
    // same bounds gives the first rectangle back, which the radio button and tab text checks build
    // on.
    const int sum = bounds.left() + bounds.right();
    return corners(sum - r.right(), r.top(), sum - r.left(), r.bottom());
}

// The rule of QStyle::visualRect written out, so that expected rectangles do not depend on the
// library call. Left to right passes r through unchanged. A rectangle as wide as its bounds is its
// own mirror image, so vertical scroll bars can go through here too.
QRect visual(Qt::LayoutDirection direction, const QRect& bounds, const QRect& r)
{
    return direction == Qt::RightToLeft ? reflect(bounds, r) : r;
}

// v x s truncated, for the positive values of these tests.
int trunc(double v, double s)
{
    // Truncation, not rounding: 18 at 1.25 is 22.5 and gives 22. The four scales are exact binary
    // fractions, so the products here are exact and none falls just under a whole number and loses
    // a pixel. A scale such as 1.1 would not have that property.
    return static_cast<int>(v * s);
}

// Keeps failure traces readable; the tests put it into their SCOPED_TRACE text.
const char* directionName(Qt::LayoutDirection direction)
{
    return direction == Qt::RightToLeft ? "rtl" : "ltr";
}

// Puts a program style with the factor S in force for the application: the
// custom sub-elements and the tab-button padding follow it.
void setApplicationScale(double scale)
{
    // QApplication takes ownership of the style and deletes the one it replaces, so the pointer is
    // not kept and earlier pointers to the application's style are dead after this call. The
    // factor is set first because installing a style polishes existing widgets with it.
    auto* style = new Style::IlvexStyle;
    style->setScaleFactor(scale);
    QApplication::setStyle(style);
}

// Each test runs at one scale: the drawing style's own factor s, and the
// application's factor S unless a test sets another.
class Geometry : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override
    {
        // The application stays at 1.0 while the drawing style gets s, so at three of the four
        // scales a rectangle computed with the wrong one of the two factors differs from its
        // formula. Tests about the application's factor call setApplicationScale again in their
        // body.
        setApplicationScale(1.0);
        style_.setScaleFactor(s());
    }
    // Replacing the application's style deletes the one a test installed, so its factor does not
    // carry over to tests that do not set their own.
    void TearDown() override { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }
    double s() const { return GetParam(); }

    // Lives as long as the fixture object and is not installed in the application, so replacing
    // the application's style leaves it alone. Tests call it directly and may give it another
    // factor after SetUp.
    Style::IlvexStyle style_;
};

// GoogleTest accepts only letters, digits and underscores in these names and wants them distinct,
// so the factor is written as a percentage without a point: 1.25 becomes "s125".
std::string scaleName(const ::testing::TestParamInfo<double>& info)
{
    return "s" + std::to_string(static_cast<int>(info.param * 100));
}

// The fractional scales bring out the truncation: at 1.25 and 1.5 many products have a fraction to
// drop, while at 1.0 and 2.0 the products of whole numbers are whole.
INSTANTIATE_TEST_SUITE_P(Scales, Geometry, ::testing::Values(1.0, 1.25, 1.5, 2.0), scaleName);

} // namespace

TEST_P(Geometry, SpinBoxEditFieldAndButtonColumn)
{
    const QRect r(10, 20, 120, 27);
    // Setting the lowest bit makes the column odd, which gives it a middle pixel: 18, 22, 27 and
    // 36 become 19, 23, 27 and 37 at the four scales. The same step shapes the combo box arrow,
    // the scroll bar extent and the minimum slider.
    const int column = trunc(18, s()) | 1;
    // The height of 27 is odd on purpose of the check: half is 13, so the upper button takes rows
    // 20..32 and the lower one rows 33..46, one row more. Together they cover the whole height
    // without a gap.
    const int half = r.height() / 2;
    for (const bool buttons : {true, false}) {
        for (const bool frame : {true, false}) {
            for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
                SCOPED_TRACE(std::string(buttons ? "buttons " : "no buttons ") + (frame ? "frame " : "no frame ")
                             + directionName(direction));
                QStyleOptionSpinBox option;
                option.rect = r;
                option.frame = frame;
                option.direction = direction;
                option.buttonSymbols = buttons ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons;
                // Without a frame the inset is still one pixel, and that one is not scaled. The
                // two cases differ at s = 2 alone, where the framed inset is 2; at 1.25 and 1.5
                // the framed one truncates to 1.
                const int f = frame ? trunc(1, s()) : 1;

                // With buttons the field ends right before the column, with no frame width between
                // them. At s = 1 the rectangle ends at 129, so the field is 11..110 and the
                // buttons take 111..129. Without buttons it ends at 128, one frame width from the
                // edge.
                const QRect edit = corners(r.left() + f, r.top() + f, r.right() - (buttons ? column : f),
                                           r.bottom() - f);
                EXPECT_EQ(style_.subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField),
                          visual(direction, r, edit));
                EXPECT_EQ(style_.subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxFrame), r);

                const QRect up = style_.subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp);
                const QRect down = style_.subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown);
                if (!buttons) {
                    // The edit field reaches the right frame; no buttons.
                    EXPECT_TRUE(up.isEmpty());
                    EXPECT_TRUE(down.isEmpty());
                    continue;
                }
                EXPECT_EQ(up, visual(direction, r,
                                     corners(r.right() - column + 1, r.top(), r.right(), r.top() + half - 1)));
                EXPECT_EQ(down, visual(direction, r,
                                       corners(r.right() - column + 1, r.top() + half, r.right(), r.bottom())));
            }
        }
    }
    // Another option kind gets the common answer.
    QStyleOptionComboBox other;
    other.rect = r;
    // The option describes a combo box although the control asked for is a spin box. The qualified
    // call skips virtual dispatch and runs Qt's own implementation on the same object, so it gives
    // the answer without the program's override. Other tests use the same form for the common
    // rectangles.
    EXPECT_EQ(style_.subControlRect(QStyle::CC_SpinBox, &other, QStyle::SC_SpinBoxUp),
              style_.QCommonStyle::subControlRect(QStyle::CC_SpinBox, &other, QStyle::SC_SpinBoxUp));
}

TEST_P(Geometry, ComboBoxArrowColumn)
{
    const QRect r(5, 7, 150, 23);
    // The column is 19, 23, 29 and 39 wide at the four scales; at 1.5 the product 28.5 truncates
    // to 28 and is then made odd.
    const int arrow = trunc(19, s()) | 1;
    // The frame width is the plain widgets' one, also for a menu's combo box.
    const int d = trunc(2, s());
    QMenu menu;
    // Both entries are cast to the same pointer type, since the braced list must have a single
    // element type for the loop. The menu stands for the widget that might get another frame
    // width.
    for (const QWidget* widget : {static_cast<const QWidget*>(nullptr), static_cast<const QWidget*>(&menu)}) {
        for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            SCOPED_TRACE(std::string(widget ? "menu " : "") + directionName(direction));
            QStyleOptionComboBox option;
            option.rect = r;
            option.direction = direction;
            // The frame width is taken off on both sides and a second time in front of the arrow.
            // At s = 1 the box spans 5..154, the arrow column 136..154 and the field 7..133, which
            // leaves pixels 134 and 135 between them.
            EXPECT_EQ(style_.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, widget),
                      visual(direction, r, corners(r.left() + d, r.top() + d, r.right() - arrow - d, r.bottom() - d)));
            EXPECT_EQ(style_.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, widget),
                      visual(direction, r, corners(r.right() - arrow + 1, r.top(), r.right(), r.bottom())));
            EXPECT_EQ(style_.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxFrame, widget),
                      style_.QCommonStyle::subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxFrame,
                                                          widget));
        }
    }
}

// At s = 1 a bar 200 pixels long over 0..100 with page step 10: 15-pixel
// arrow buttons, a slider of 170 x 10 / 110 = 15 pixels raised to the
// minimum 19, starting right after the first button at value 0.
TEST(GeometryExample, TwoHundredPixelScrollBar)
{
    setApplicationScale(1.0);
    Style::IlvexStyle style;
    QStyleOptionSlider bar;
    bar.rect = QRect(0, 0, 200, 15);
    bar.orientation = Qt::Horizontal;
    // The enabled bit matters beyond drawing: a disabled bar has an empty slider and page areas
    // that meet at the bar's middle, as the table test below checks.
    bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    bar.minimum = 0;
    bar.maximum = 100;
    bar.pageStep = 10;
    bar.sliderPosition = 0;
    const auto rect = [&](QStyle::SubControl sc) { return style.subControlRect(QStyle::CC_ScrollBar, &bar, sc); };
    EXPECT_EQ(rect(QStyle::SC_ScrollBarSubLine), corners(0, 0, 14, 14));
    EXPECT_EQ(rect(QStyle::SC_ScrollBarAddLine), corners(185, 0, 199, 14));
    EXPECT_EQ(rect(QStyle::SC_ScrollBarGroove), corners(15, 0, 184, 14));
    EXPECT_EQ(rect(QStyle::SC_ScrollBarSlider), corners(15, 0, 33, 14));
    // The page areas meet at the slider's middle, 15 + 19 / 2.
    EXPECT_EQ(rect(QStyle::SC_ScrollBarSubPage), corners(15, 0, 23, 14));
    // Half of the 19-pixel slider is 9 after integer division, so the areas split at offset 24:
    // the page before takes 15..23 and the page after starts at 24. Both lie partly under the
    // slider at 15..33.
    EXPECT_EQ(rect(QStyle::SC_ScrollBarAddPage), corners(24, 0, 184, 14));
    // This test does not use the fixture, so no TearDown replaces the application's style; it has
    // to do so itself.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

namespace {

// One row of the scroll bar test: the option's values and the widget's shape. The value has to lie
// within minimum and maximum, and the sum of maximum, page step and range stays small enough for
// the plain int arithmetic of the test.
struct ScrollCase {
    const char* name;
    Qt::Orientation orientation;
    Qt::LayoutDirection direction;
    int length; // along the bar
    int minimum;
    int maximum;
    int pageStep;
    int value;
    bool upsideDown;
    bool enabled;
    // Becomes the widget's "ilvexShape" property and chooses the extent in scrollExtent;
    // "ScrollOver" also brings the one-pixel overlap. An empty string gives the usual 14-pixel
    // base.
    const char* shape;
};

// The sub-control rectangles of a bar by their formulas: e the button
// extent, o the extra pixel of an overlapping bar, l the slider length.
struct ScrollExpectation {
    int e;
    int o;
    // Length of the groove between the two buttons, which is also the upper limit for the slider.
    int span;
    int sliderLength;
    // Offset of the slider's first pixel from the beginning of the bar, counted in left-to-right
    // order; mirroring is applied afterwards to the finished rectangle.
    int start;
    // Offset at which the area after the slider begins; the area before it ends one pixel earlier.
    int middle;
    QRect rect;
    // Turns offsets a to b along the bar, both inclusive, into a rectangle over the bar's full
    // thickness. It reads rect and horizontal, which have no default values, so both must be set
    // before the first call.
    QRect along(int a, int b) const
    {
        return horizontal ? corners(rect.left() + a, rect.top(), rect.left() + b, rect.bottom())
                          : corners(rect.left(), rect.top() + a, rect.right(), rect.top() + b);
    }
    bool horizontal;
};

// Gives the button length along the bar and the bar's thickness. Any name but the two listed,
// "ScrollOver" and the empty one included, uses 14, which makes 15, 17, 21 and 29 at the four
// scales. The 6-pixel base makes 7, 7, 9 and 13.
int scrollExtent(const char* shape, double s)
{
    const std::string name(shape);
    const int base = name == "ScrollMini" ? 6 : name == "ScrollMidi" ? 10 : 14;
    return trunc(base, s) | 1;
}

} // namespace

TEST_P(Geometry, ScrollBarSubControlsAndHits)
{
    // The rows put the slider at both ends and in between, with ranges that start below zero or
    // are empty, in both directions and orientations. The vertical row laid out right to left
    // shows that direction does not move anything on a vertical bar, while upsideDown does.
    const ScrollCase cases[] = {
        {"start", Qt::Horizontal, Qt::LeftToRight, 200, 0, 100, 10, 0, false, true, ""},
        {"end", Qt::Horizontal, Qt::LeftToRight, 200, 0, 100, 10, 100, false, true, ""},
        {"mirrored", Qt::Horizontal, Qt::RightToLeft, 240, 0, 100, 10, 40, false, true, ""},
        {"long page", Qt::Horizontal, Qt::LeftToRight, 300, -50, 50, 60, 10, false, true, ""},
        {"vertical", Qt::Vertical, Qt::LeftToRight, 260, 0, 1000, 250, 500, false, true, ""},
        {"vertical upside down", Qt::Vertical, Qt::RightToLeft, 260, 0, 1000, 250, 200, true, true, ""},
        {"disabled", Qt::Horizontal, Qt::LeftToRight, 201, 0, 100, 10, 30, false, false, ""},
        {"disabled vertical", Qt::Vertical, Qt::LeftToRight, 150, 0, 100, 10, 90, false, false, ""},
        {"over", Qt::Horizontal, Qt::LeftToRight, 200, 0, 100, 10, 30, false, true, "ScrollOver"},
        {"over mirrored", Qt::Horizontal, Qt::RightToLeft, 200, 0, 100, 10, 30, false, true, "ScrollOver"},
        {"over vertical", Qt::Vertical, Qt::LeftToRight, 200, 0, 100, 10, 100, false, true, "ScrollOver"},
        {"mini", Qt::Horizontal, Qt::LeftToRight, 200, 0, 100, 10, 70, false, true, "ScrollMini"},
        {"no range", Qt::Horizontal, Qt::LeftToRight, 200, 5, 5, 10, 5, false, true, ""},
        {"short", Qt::Horizontal, Qt::LeftToRight, 70, 0, 100, 10, 50, false, true, ""},
    };
    const int sliderMin = trunc(18, s()) | 1;
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new widget for each row, so a shape set for one bar cannot reach the next.
        QWidget widget;
        widget.setProperty("ilvexShape", QString::fromLatin1(c.shape));
        const bool horizontal = c.orientation == Qt::Horizontal;
        QStyleOptionSlider bar;
        bar.orientation = c.orientation;
        bar.direction = c.direction;
        bar.state = c.enabled ? QStyle::State_Enabled : QStyle::State_None;
        if (horizontal)
            bar.state |= QStyle::State_Horizontal;
        // The fields are plain and start without values, and the assignments below build on each
        // other: the extent gives the rectangle and the span, the span the slider length, and that
        // the start and the middle.
        ScrollExpectation x;
        x.horizontal = horizontal;
        x.e = scrollExtent(c.shape, s());
        // The bar lies away from the origin, with different x and y, so a formula that forgets to
        // add the rectangle's position or exchanges the axes fails.
        x.rect = horizontal ? QRect(7, 3, c.length, x.e) : QRect(3, 7, x.e, c.length);
        bar.rect = x.rect;
        bar.minimum = c.minimum;
        bar.maximum = c.maximum;
        bar.pageStep = c.pageStep;
        bar.sliderPosition = c.value;
        bar.sliderValue = c.value;
        bar.upsideDown = c.upsideDown;

        // The overlapping bar's last button starts one pixel earlier and the page area before it
        // ends one earlier. At s = 1 and length 200 the button is 184..199 instead of 185..199,
        // while the groove still ends at 184 and the slider keeps its length.
        x.o = std::string(c.shape) == "ScrollOver" ? 1 : 0;
        x.span = c.length - 2 * x.e;
        x.sliderLength = x.span;
        // An empty range leaves nothing to scroll, so the slider keeps the full span set above and
        // has no room to move.
        if (c.maximum != c.minimum) {
            // The slider's share of the groove is the page's share of range plus page. The row
            // with the long page at s = 1 has a span of 300 - 30 = 270, and 270 x 60 / 160
            // truncates to 101 pixels.
            const int proportional = x.span * c.pageStep / (c.maximum + c.pageStep - c.minimum);
            // The span limits the minimum, so the order of min and max matters. The 70-pixel bar
            // at s = 2 has buttons of 29 and a span of 12, less than the minimum of 37; the slider
            // is then 12 long and fills the groove instead of covering the buttons.
            x.sliderLength = std::min(x.span, std::max(proportional, sliderMin));
        }
        // The travel is the span less the slider's length, so the slider's last pixel reaches the
        // end of the groove at the maximum and does not pass it.
        x.start = x.e
            + QStyle::sliderPositionFromValue(c.minimum, c.maximum, c.value, x.span - x.sliderLength, c.upsideDown);
        x.middle = c.enabled ? x.start + x.sliderLength / 2 : c.length / 2;

        // The widget has to go along with the option, since the shape is a property of the widget
        // and the option does not carry it.
        const auto rect = [&](QStyle::SubControl sc) {
            return style_.subControlRect(QStyle::CC_ScrollBar, &bar, sc, &widget);
        };
        const auto expect = [&](const QRect& logical) { return visual(c.direction, x.rect, logical); };
        EXPECT_EQ(rect(QStyle::SC_ScrollBarSubLine), expect(x.along(0, x.e - 1)));
        EXPECT_EQ(rect(QStyle::SC_ScrollBarAddLine), expect(x.along(c.length - x.e - x.o, c.length - 1)));
        EXPECT_EQ(rect(QStyle::SC_ScrollBarGroove), expect(x.along(x.e, c.length - 1 - x.e)));
        EXPECT_EQ(rect(QStyle::SC_ScrollBarSubPage), expect(x.along(x.e, x.middle - 1)));
        EXPECT_EQ(rect(QStyle::SC_ScrollBarAddPage), expect(x.along(x.middle, c.length - 1 - x.e - x.o)));
        const QRect slider = rect(QStyle::SC_ScrollBarSlider);
        // A disabled bar answers with an empty slider, so the slider rectangle and the hit checks
        // that follow have nothing to test and the row ends here.
        if (!c.enabled) {
            EXPECT_TRUE(slider.isEmpty());
            // The page areas meet in the middle of the bar.
            EXPECT_EQ(x.middle, c.length / 2);
            continue;
        }
        EXPECT_EQ(slider, expect(x.along(x.start, x.start + x.sliderLength - 1)));

        // Hits: the slider wins over the page areas it lies on, at its first
        // and last pixel too; every other point finds its own area.
        const auto hit = [&](const QRect& r, int offset) {
            const QPoint logical = horizontal ? QPoint(r.left() + offset, r.center().y())
                                              : QPoint(r.center().x(), r.top() + offset);
            const QPoint p = c.direction == Qt::RightToLeft && horizontal
                ? QPoint(x.rect.left() + x.rect.right() - logical.x(), logical.y())
                : logical;
            return style_.hitTestComplexControl(QStyle::CC_ScrollBar, &bar, p, &widget);
        };
        EXPECT_EQ(hit(x.rect, x.start), QStyle::SC_ScrollBarSlider);
        EXPECT_EQ(hit(x.rect, x.start + x.sliderLength - 1), QStyle::SC_ScrollBarSlider);
        EXPECT_EQ(hit(x.rect, x.start + x.sliderLength / 2), QStyle::SC_ScrollBarSlider);
        EXPECT_EQ(hit(x.rect, 0), QStyle::SC_ScrollBarSubLine);
        EXPECT_EQ(hit(x.rect, c.length - 1), QStyle::SC_ScrollBarAddLine);
        // The widened button of an overlapping bar lies under the slider's
        // last pixel at the end of the range; the slider keeps that pixel.
        EXPECT_EQ(hit(x.rect, c.length - x.e - x.o),
                  x.start + x.sliderLength > c.length - x.e - x.o ? QStyle::SC_ScrollBarSlider
                                                                  : QStyle::SC_ScrollBarAddLine);
        // At the start of the range the slider covers the groove's first pixel, so no point of the
        // page area can be hit there. The condition after this one does the same for the far end,
        // less the overlapping pixel.
        if (x.start > x.e) {
            EXPECT_EQ(hit(x.rect, x.e), QStyle::SC_ScrollBarSubPage);
        }
        if (x.start + x.sliderLength < c.length - x.e - x.o) {
            EXPECT_EQ(hit(x.rect, c.length - x.e - x.o - 1), QStyle::SC_ScrollBarAddPage);
        }
        EXPECT_EQ(hit(x.rect, c.length + 5), QStyle::SC_None);
    }
}

// Ranges of byte counts and page steps near the int limits: the slider
// length is worked out in 64 bits, never overflows, and stays within the
// groove.
TEST_P(Geometry, ScrollBarSliderLengthForHugeRangesAndPageSteps)
{
    const int e = scrollExtent("", s());
    const int sliderMin = trunc(18, s()) | 1;
    const int length = 400;
    // The groove is 370 pixels at s = 1. Multiplied by a page step of 2147483647 that is about 8 x
    // 10^11, far outside an int, though the quotient is at most the span.
    const int span = length - 2 * e;
    enum class Length { Minimum, Full, FullLessOne };
    // Some of these rows would look harmless after wrapping in 32 bits. For the inverted full
    // range the divisor INT_MIN + 5 - INT_MAX is -4294967290, which wraps to 6 and would pass as
    // positive; in 64 bits it stays negative and the slider fills the groove.
    const struct {
        const char* name;
        int minimum;
        int maximum;
        int pageStep;
        int value;
        Length expected;
    } cases[] = {
        // A proportional slider would be half the groove, but the range is
        // above 0x3fffffff.
        {"range above 0x3fffffff", 0, 0x40000000, 0x40000000, 0x20000000, Length::Minimum},
        {"full int range", INT_MIN, INT_MAX, 1000, 0, Length::Minimum},
        {"full int range, huge page", INT_MIN, INT_MAX, INT_MAX, INT_MAX, Length::Minimum},
        // span x (2^31 - 1) / (2^31 + 99) is just below the span.
        {"huge page step", 0, 100, INT_MAX, 50, Length::FullLessOne},
        {"huge page step at the top", INT_MAX - 100, INT_MAX, INT_MAX, INT_MAX, Length::FullLessOne},
        // No positive divisor: the slider fills the groove.
        {"negative page step", 0, 10, -20, 5, Length::Full},
        {"inverted range", 100, 0, 10, 50, Length::Full},
        {"inverted full range", INT_MAX, INT_MIN, 5, 0, Length::Full},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool enabled : {true, false}) {
            QStyleOptionSlider bar;
            bar.rect = QRect(0, 0, length, e);
            bar.orientation = Qt::Horizontal;
            bar.state = QStyle::State_Horizontal | (enabled ? QStyle::State_Enabled : QStyle::State_None);
            bar.minimum = c.minimum;
            bar.maximum = c.maximum;
            bar.pageStep = c.pageStep;
            bar.sliderPosition = c.value;
            const QRect slider = style_.subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSlider);
            const QRect subPage = style_.subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSubPage);
            const QRect addPage = style_.subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarAddPage);
            // The page areas touch without gap or overlap in both states, however extreme the
            // values are; this is checked before the disabled case leaves the loop.
            EXPECT_EQ(subPage.right() + 1, addPage.left());
            if (!enabled) {
                EXPECT_TRUE(slider.isEmpty());
                EXPECT_EQ(addPage.left(), length / 2);
                continue;
            }
            // FullLessOne comes from truncation: 370 x 2147483647 / 2147483747 is a little under
            // 370 and gives 369. The slider then has one pixel of travel left.
            const int expected = c.expected == Length::Minimum ? sliderMin
                : c.expected == Length::Full                   ? span
                                                               : span - 1;
            EXPECT_EQ(slider.width(), expected);
            EXPECT_GE(slider.left(), e);
            EXPECT_LE(slider.right(), length - 1 - e);
            // The start is computed with the expected length, so the travel is zero for a slider
            // that fills the groove and it starts right after the first button, also for the
            // inverted ranges.
            EXPECT_EQ(slider.left(),
                      e + QStyle::sliderPositionFromValue(c.minimum, c.maximum, c.value, span - expected, false));
        }
    }
}

TEST_P(Geometry, SliderGrooveAndHandleWithAndWithoutTicks)
{
    // Across the slider, c is the groove's thickness, t the handle's and m the amount by which the
    // handle stands out on either side. The factor is truncated before it is doubled, so at 1.5
    // the groove is 9 and the handle 11, not 12; m is 1 at the first three scales and 2 at s = 2.
    const int c = trunc(6, s());
    const int t = c + 2 * static_cast<int>(s());
    const int m = (t - c) / 2;
    const int handleLength = trunc(26, s());
    const struct {
        QSlider::TickPosition ticks;
        Qt::Orientation orientation;
        int spare; // pixels across the widget beyond the content box
        int value;
        bool upsideDown;
    } cases[] = {
        {QSlider::NoTicks, Qt::Horizontal, 7, 0, false},
        {QSlider::NoTicks, Qt::Horizontal, 1, 40, false},
        {QSlider::TicksAbove, Qt::Horizontal, 8, 100, false},
        {QSlider::TicksBelow, Qt::Horizontal, 0, 25, true},
        // Thinner than its content: not centred, so nothing moves above the top.
        {QSlider::TicksBelow, Qt::Horizontal, -3, 50, false},
        {QSlider::NoTicks, Qt::Vertical, -5, 50, false},
        {QSlider::TicksBothSides, Qt::Horizontal, 9, 75, false},
        {QSlider::NoTicks, Qt::Vertical, 6, 60, true},
        {QSlider::TicksAbove, Qt::Vertical, 1, 10, false},
        {QSlider::TicksBothSides, Qt::Vertical, 2, 100, true},
    };
    for (const auto& row : cases) {
        const bool horizontal = row.orientation == Qt::Horizontal;
        SCOPED_TRACE(std::string(horizontal ? "horizontal" : "vertical") + " ticks " + std::to_string(row.ticks)
                     + " spare " + std::to_string(row.spare) + " value " + std::to_string(row.value));
        // The room for one row of ticks: 12, 15, 18 or 24 pixels. It is added to the content once
        // for each side that has ticks, so ticks on both sides add it twice.
        const int k = row.ticks == QSlider::NoTicks ? 0 : trunc(12, s());
        const int content =
            t + ((row.ticks & QSlider::TicksAbove) ? k : 0) + ((row.ticks & QSlider::TicksBelow) ? k : 0);
        const int along = 230;
        QStyleOptionSlider slider;
        slider.orientation = row.orientation;
        slider.rect = horizontal ? QRect(4, 9, along, content + row.spare) : QRect(9, 4, content + row.spare, along);
        slider.tickPosition = row.ticks;
        slider.minimum = 0;
        slider.maximum = 100;
        slider.sliderPosition = row.value;
        slider.upsideDown = row.upsideDown;
        slider.state = QStyle::State_Enabled;
        const QRect& r = slider.rect;
        // Spare room is halved to centre the content; 7 pixels move it by 3. A negative spare must
        // not be halved: -5 / 2 is -2 and would move the content out of the widget's rectangle.
        const int offset = row.spare >= 2 ? row.spare / 2 : 0;
        const int top = horizontal ? r.top() + offset : r.top();
        const int left = horizontal ? r.left() : r.left() + offset;

        // Ticks on either side move the groove by k, also when they are below only. At s = 1 with
        // ticks below, the content is 20 pixels, the groove takes rows 12..17 and the handle rows
        // 11..18.
        const int g = k != 0 ? k : m;
        const QRect groove = style_.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove);
        EXPECT_EQ(groove, horizontal ? corners(r.left(), top + g, r.right(), top + g + c - 1)
                                     : corners(left + g, r.top(), left + g + c - 1, r.bottom()));

        const int pos = QStyle::sliderPositionFromValue(0, 100, row.value, along - handleLength, row.upsideDown);
        // Starts the handle m pixels before the groove in both cases, k - m against k with ticks
        // and 0 against m without, so the groove runs through the middle of the handle.
        const int a = k > 0 ? k - m : k;
        const QRect handle = style_.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderHandle);
        EXPECT_EQ(handle, horizontal ? corners(r.left() + pos, top + a, r.left() + pos + handleLength - 1,
                                               top + a + t - 1)
                                     : corners(left + a, r.top() + pos, left + a + t - 1,
                                               r.top() + pos + handleLength - 1));
        // Back from the handle's place to the value it shows.
        const int handleOffset = horizontal ? handle.left() - r.left() : handle.top() - r.top();
        // The way back is exact because the travel is longer than the range: 230 less a handle of
        // 26 to 52 pixels leaves at least 178 positions for 100 steps, so neighbouring values do
        // not share a pixel. A much shorter slider would break this check.
        EXPECT_EQ(QStyle::sliderValueFromPosition(0, 100, handleOffset, along - handleLength, row.upsideDown),
                  row.value);

        // Hits: the handle over the groove, the groove beside the handle,
        // nothing beyond either.
        const auto hit = [&](const QPoint& p) { return style_.hitTestComplexControl(QStyle::CC_Slider, &slider, p); };
        EXPECT_EQ(hit(handle.center()), QStyle::SC_SliderHandle);
        EXPECT_EQ(hit(handle.topLeft()), QStyle::SC_SliderHandle);
        EXPECT_EQ(hit(handle.bottomRight()), QStyle::SC_SliderHandle);
        // Chooses the end of the groove away from the handle. A handle in the first half leaves
        // the groove's last pixel free, one in the second half its first; the assertion below
        // confirms that the point is clear of the handle before it is used.
        const bool handleAtStart = pos < (along - handleLength) / 2;
        const QPoint besideHandle = horizontal
            ? QPoint(handleAtStart ? groove.right() : groove.left(), groove.center().y())
            : QPoint(groove.center().x(), handleAtStart ? groove.bottom() : groove.top());
        EXPECT_FALSE(handle.contains(besideHandle));
        EXPECT_EQ(hit(besideHandle), QStyle::SC_SliderGroove);
        EXPECT_EQ(hit(horizontal ? QPoint(r.right() + 3, groove.top()) : QPoint(groove.left(), r.bottom() + 3)),
                  QStyle::SC_None);
    }
}

TEST_P(Geometry, GroupBoxTitleCheckBoxAndLabel)
{
    QWidget widget;
    QFont font = widget.font();
    // The widget's font is made larger than the default and the option's own font metrics are left
    // alone, so the title sizes match only if they are measured with the widget's font in bold.
    font.setPointSize(font.pointSize() + 3);
    widget.setFont(font);
    QFont bold = font;
    bold.setWeight(75);
    const QFontMetrics metrics(bold);
    const QString text = QStringLiteral("Group &title");
    const int fh = metrics.height();
    // The flag keeps the ampersand of the mnemonic out of the width, and the added space is part
    // of the title's measured width.
    const int titleWidth = metrics.size(Qt::TextShowMnemonic, text + QLatin1Char(' ')).width();
    const QRect r(3, 4, 300, 120);
    const int inset = trunc(8, s());
    const QRect titleFrame = corners(r.left() + inset, r.top(), r.right() - inset, r.top() + fh - 1);
    const int iw = style_.pixelMetric(QStyle::PM_IndicatorWidth);
    const int ih = style_.pixelMetric(QStyle::PM_IndicatorHeight);
    // The distance from the title's start by which the check box shifts the label, one less than
    // indicator plus spacing. It is also added to the title's width below, so a checkable title is
    // aligned together with its box.
    const int m = style_.pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + iw - 1;

    for (const bool checkable : {true, false}) {
        for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            for (const Qt::Alignment alignment : {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight}) {
                SCOPED_TRACE(std::string(checkable ? "checkable " : "") + directionName(direction) + " alignment "
                             + std::to_string(alignment));
                QStyleOptionGroupBox box;
                box.rect = r;
                box.direction = direction;
                box.text = text;
                box.textAlignment = alignment;
                box.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
                if (checkable)
                    box.subControls |= QStyle::SC_GroupBoxCheckBox;

                // The title is aligned in the frame as the direction turns
                // the alignment: left means the trailing edge right to left.
                const int width = (checkable ? m : 0) + titleWidth;
                // Right to left exchanges the two sides, so exactly one of the two conditions has
                // to hold: right alignment in a mirrored layout ends up at the left. For a centred
                // title the result is not used.
                const bool atRight = (alignment == Qt::AlignRight) != (direction == Qt::RightToLeft);
                // The two halves are truncated separately, so the order of the divisions is part
                // of the expected position; (284 - width) / 2 could differ by one pixel when the
                // width is odd.
                const int x = alignment == Qt::AlignHCenter ? titleFrame.left() + titleFrame.width() / 2 - width / 2
                    : atRight                               ? titleFrame.right() - width + 1
                                                            : titleFrame.left();
                const QRect aligned(x, titleFrame.top(), width, fh);

                const QRect label = style_.subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxLabel, &widget);
                const QRect check =
                    style_.subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxCheckBox, &widget);
                // Without a check box among the sub-controls both requests give the whole aligned
                // title, so the check box rectangle is not empty here.
                if (!checkable) {
                    EXPECT_EQ(label, aligned);
                    EXPECT_EQ(check, aligned);
                    continue;
                }
                // Right to left the box ends one pixel before the title's last one, as subtracting
                // iw without adding 1 back shows; left to right it starts flush with the title.
                const int checkX = direction == Qt::RightToLeft ? aligned.right() - iw : aligned.left();
                EXPECT_EQ(check, QRect(checkX, aligned.top() + (fh - ih) / 2, iw, ih));
                // Both forms take m off the title's width, which leaves the text its measured
                // width. Left to right the label also sits two pixels nearer to the box, with both
                // of its edges moved by -2.
                EXPECT_EQ(label, direction == Qt::RightToLeft ? aligned.adjusted(0, 0, -m, 0)
                                                              : aligned.adjusted(m - 2, 0, -2, 0));
            }
        }
    }
}

TEST_P(Geometry, GroupBoxFrameAndContents)
{
    QWidget widget;
    const QRect r(6, 5, 200, 150);
    // Five points larger than the widget's font, so the title height expected below comes out
    // right only from the option's font metrics. This differs from the title rectangles above,
    // which are measured with the widget's font.
    QFont optionFont = widget.font();
    optionFont.setPointSize(optionFont.pointSize() + 5);
    const struct {
        const char* text;
        bool checkable;
        bool flat;
    } cases[] = {
        {"Title", false, false}, {"Title", true, false}, {"", true, false},
        {"", false, false},      {"Title", false, true}, {"", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'" + (c.checkable ? " checkable" : "") + (c.flat ? " flat" : ""));
        QStyleOptionGroupBox box;
        box.rect = r;
        box.text = QString::fromLatin1(c.text);
        box.fontMetrics = QFontMetrics(optionFont);
        box.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (c.checkable)
            box.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (c.flat)
            box.features = QStyleOptionFrame::Flat;
        // A check box alone makes a title line even when the text is empty; with neither, the
        // height is zero and the frame takes the whole height.
        const bool titled = !box.text.isEmpty() || c.checkable;
        const int h = titled ? box.fontMetrics.height() : 0;
        // The common vertical alignment of the title is the centre.
        ASSERT_EQ(style_.styleHint(QStyle::SH_GroupBox_TextLabelVerticalAlignment, &box, &widget),
                  int(Qt::AlignVCenter));
        const int d = c.flat ? 0 : trunc(2, s());
        // The tops are expected as h / 2 and h + d counted from 0, without the rectangle's own top
        // of 5; the other three sides come from r. The frame runs through the middle of the title
        // line, while the contents begin below the whole line.
        EXPECT_EQ(style_.subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxFrame, &widget),
                  corners(r.left(), h / 2, r.right(), r.bottom()));
        EXPECT_EQ(style_.subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxContents, &widget),
                  corners(r.left() + d, h + d, r.right() - d, r.bottom() - d));

        // The layout item leaves two pixels above a title.
        EXPECT_EQ(style_.subElementRect(QStyle::SE_GroupBoxLayoutItem, &box, &widget), r.adjusted(0, 2, 0, 0));
        // The text is unchanged and just the sub-control bits differ from the call above, so the
        // bits decide about the two pixels and not the text: the rows with an empty text get the
        // gap too while the label bit is set.
        box.subControls = QStyle::SC_GroupBoxFrame;
        EXPECT_EQ(style_.subElementRect(QStyle::SE_GroupBoxLayoutItem, &box, &widget), r);
    }
}

namespace {

// A program style whose sizes the program changes: the geometry must ask the
// most derived style for the metrics named as the style's own.
class DerivedStyle : public Style::IlvexStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override
    {
        // The scroll bar extent, the spin box frame and the default frame width are also answered
        // by the proxy below, with other numbers: 21 against 40, 4 against 6 and 5 against 7. A
        // rectangle thus tells which of the two styles was asked.
        switch (metric) {
        case PM_ScrollBarExtent:
            return 21;
        case PM_ScrollBarSliderMin:
            return 55;
        case PM_SpinBoxFrameWidth:
            return 4;
        case PM_DefaultFrameWidth:
            return 5;
        case PM_ToolBarHandleExtent:
            return 13;
        case PM_SliderLength:
            return 40;
        case PM_SliderControlThickness:
            return 10;
        default:
            return IlvexStyle::pixelMetric(metric, option, widget);
        }
    }
};

// A proxy over a program style, as the legacy style or a test harness puts
// one: the metrics named as the proxy's come from here.
class MetricsProxy : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    // Read at each styleHint call, so a test can change it between two requests on the same proxy.
    int alignment = Qt::AlignVCenter;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override
    {
        switch (metric) {
        case PM_IndicatorWidth:
            return 31;
        case PM_IndicatorHeight:
            return 17;
        case PM_CheckBoxLabelSpacing:
            return 9;
        case PM_DefaultFrameWidth:
            return 7;
        // Gives the tab button test a shift for unselected tabs; the style alone does not shift
        // them.
        case PM_TabBarTabShiftVertical:
            return 3;
        case PM_ScrollBarExtent:
            return 40;
        case PM_SpinBoxFrameWidth:
            return 6;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override
    {
        if (hint == SH_GroupBox_TextLabelVerticalAlignment)
            return alignment;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

TEST(GeometryMetrics, OwnMetricsFromTheDerivedStyleOthersFromTheProxy)
{
    setApplicationScale(1.0);
    auto* style = new DerivedStyle; // owned by the proxy
    MetricsProxy proxy(style);
    // Everything below depends on this link. A style without a proxy returns itself from proxy(),
    // and then the two sources of metrics could not be told apart. The requests go to the inner
    // style directly, not through the proxy.
    ASSERT_EQ(style->proxy(), &proxy);
    QWidget widget;

    // Scroll bar: extent 21 and minimum slider 55 of the derived style; the
    // proxy's extent is not asked.
    QStyleOptionSlider bar;
    bar.rect = QRect(0, 0, 300, 21);
    bar.orientation = Qt::Horizontal;
    bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    bar.maximum = 100;
    bar.pageStep = 10;
    EXPECT_EQ(style->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSubLine), corners(0, 0, 20, 20));
    // The span is 300 - 2 x 21 = 258 and the proportional length 258 x 10 / 110 = 23, so the
    // slider is raised to the derived minimum of 55. The option's minimum and position keep their
    // default of 0, which puts it right behind the first button.
    EXPECT_EQ(style->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSlider),
              corners(21, 0, 21 + 55 - 1, 20));

    // Spin box frame 4 and combo box frame 5 of the derived style.
    QStyleOptionSpinBox spin;
    spin.rect = QRect(0, 0, 100, 30);
    spin.frame = true;
    // The button column of 19 is not overridden: the field ends at 99 - 19 = 80, while the frame
    // of 4 sets its left, top and bottom.
    EXPECT_EQ(style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxEditField), corners(4, 4, 80, 25));
    QStyleOptionComboBox combo;
    combo.rect = QRect(0, 0, 100, 30);
    EXPECT_EQ(style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField),
              corners(5, 5, 99 - 19 - 5, 24));

    // Tool-bar handle 13 thick.
    QStyleOption handle;
    handle.rect = QRect(0, 0, 50, 40);
    handle.state = QStyle::State_Horizontal;
    EXPECT_EQ(style->subElementRect(QStyle::SE_ToolBarHandle, &handle, &widget), corners(0, 0, 12, 39));

    // Slider: handle length 40, control thickness 10, thickness 10 + 2.
    QStyleOptionSlider slider;
    slider.rect = QRect(0, 0, 240, 12);
    slider.orientation = Qt::Horizontal;
    slider.maximum = 100;
    slider.sliderPosition = 100;
    // The travel is 240 - 40 = 200, and at the maximum the handle uses it in full. The widget is
    // exactly as thick as the handle, so nothing is centred, and the groove lies one pixel inside
    // at rows 1..10.
    EXPECT_EQ(style->subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderHandle), corners(200, 0, 239, 11));
    EXPECT_EQ(style->subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove), corners(0, 1, 239, 10));

    // Group box: indicator 31 x 17 and spacing 9 of the proxy.
    QStyleOptionGroupBox box;
    box.rect = QRect(0, 0, 200, 100);
    box.text = QStringLiteral("A");
    box.subControls = QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect check = style->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxCheckBox, &widget);
    const QRect label = style->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxLabel, &widget);
    EXPECT_EQ(check.size(), QSize(31, 17));
    // The label's offset is m - 2 with m = 9 + 31 - 1 = 39, thus 37, by the same rule as in the
    // title test above.
    EXPECT_EQ(label.left() - check.left(), 9 + 31 - 1 - 2);

    // Frame width 7 and the title's vertical alignment of the proxy.
    const int h = box.fontMetrics.height();
    // The alignment moves the frame's top edge against the title line: through its middle, below
    // it, or along its top. The contents stay at h + 7 in all three cases, since they have to
    // clear the title wherever the frame runs.
    const struct {
        int alignment;
        int top;
    } alignments[] = {{Qt::AlignVCenter, h / 2}, {Qt::AlignTop, h}, {Qt::AlignBottom, 0}};
    for (const auto& a : alignments) {
        SCOPED_TRACE(a.alignment);
        proxy.alignment = a.alignment;
        EXPECT_EQ(style->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxFrame, &widget),
                  corners(0, a.top, 199, 99));
        EXPECT_EQ(style->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxContents, &widget),
                  corners(7, h + 7, 192, 92));
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

TEST_P(Geometry, TabButtonsAtTheTabEnds)
{
    // The padding follows the application's factor, whatever the drawing
    // style's own.
    setApplicationScale(s());
    // A factor that none of the test scales has, so a padding taken from the drawing style would
    // be 12 and match none of the expected 4, 5, 6 and 8.
    style_.setScaleFactor(3.0);
    const int p = trunc(4, s());
    auto* proxied = new Style::IlvexStyle; // owned by the proxy
    MetricsProxy proxy(proxied);
    const QList<QTabBar::Shape> shapes = {QTabBar::RoundedNorth,   QTabBar::RoundedSouth,  QTabBar::TriangularNorth,
                                          QTabBar::TriangularSouth, QTabBar::RoundedWest,   QTabBar::RoundedEast,
                                          QTabBar::TriangularWest,  QTabBar::TriangularEast};
    // The second pair is larger than the tab's 25 pixels across, so the offsets become negative
    // and show which way they are rounded.
    const struct {
        QSize left;
        QSize right;
    } buttonSizes[] = {{{14, 12}, {16, 15}}, {{31, 31}, {31, 30}}};
    for (const Style::IlvexStyle* style : {&style_, proxied}) {
        // The proxy shifts unselected tabs by 3 pixels; the style itself
        // does not shift them.
        const int v = style == proxied ? 3 : 0;
        for (const QTabBar::Shape shape : shapes) {
            const bool vertical = shape == QTabBar::RoundedWest || shape == QTabBar::RoundedEast
                || shape == QTabBar::TriangularWest || shape == QTabBar::TriangularEast;
            const bool west = shape == QTabBar::RoundedWest || shape == QTabBar::TriangularWest;
            const bool south = shape == QTabBar::RoundedSouth || shape == QTabBar::TriangularSouth;
            for (const auto& sizes : buttonSizes) {
                for (const bool selected : {false, true}) {
                    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
                        SCOPED_TRACE(std::string("shift ") + std::to_string(v) + " shape " + std::to_string(shape)
                                     + " button " + std::to_string(sizes.left.width())
                                     + (selected ? " selected " : " ") + directionName(direction));
                        QStyleOptionTab tab;
                        tab.shape = shape;
                        tab.direction = direction;
                        tab.rect = vertical ? QRect(2, 50, 25, 90) : QRect(40, 3, 90, 25);
                        tab.leftButtonSize = sizes.left;
                        tab.rightButtonSize = sizes.right;
                        tab.text = QStringLiteral("Tab");
                        tab.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
                        const QRect& r = tab.rect;
                        // A selected tab is expected without the shift; west and the non-south
                        // horizontal shapes add it for the others, the remaining ones subtract it.
                        const int shift = selected ? 0 : v;
                        for (const bool left : {true, false}) {
                            const QSize b = left ? sizes.left : sizes.right;
                            QRect expected;
                            if (vertical) {
                                // Across: the offset itself, halved toward zero.
                                const int x = (r.width() - b.width() + (west ? shift : -shift)) / 2;
                                // On a west tab the left button is at the bottom and the right one
                                // at the top; on an east tab it is the reverse. The layout
                                // direction does not change this, and the vertical result is not
                                // mirrored.
                                const bool atTop = west != left;
                                // The bottom button leaves p pixels under it. At s = 1 the tab
                                // spans 50..139 and a button 12 high starts at 139 - 4 - 12 + 1 =
                                // 124 and ends at 135.
                                const int y = atTop ? r.top() + p : r.bottom() - p - b.height() + 1;
                                expected = QRect(x, y, b.width(), b.height());
                            } else {
                                const double across = r.height() - b.height() + (south ? -shift : shift);
                                // Horizontal tabs round up where vertical ones round toward zero.
                                // A 12-pixel button in 25 pixels leaves 13 and goes to 7, not 6;
                                // for negative odd values both ways agree, as -3 gives -1. As for
                                // vertical tabs, the tab's own offset across is not added.
                                const int y = static_cast<int>(std::ceil(across / 2.0));
                                const int x = left ? r.left() + p : r.right() - p - b.width() + 1;
                                expected = visual(direction, r, QRect(x, y, b.width(), b.height()));
                            }
                            EXPECT_EQ(style->subElementRect(left ? QStyle::SE_TabBarTabLeftButton
                                                                 : QStyle::SE_TabBarTabRightButton,
                                                            &tab),
                                      expected)
                                << (left ? "left" : "right");
                        }
                    }
                }
            }
        }
    }
}

TEST_P(Geometry, CustomSubElementsFollowTheApplicationScale)
{
    // The swatches follow the application's factor S, not the drawing
    // style's own.
    const double appScale = s();
    setApplicationScale(appScale);
    // Keeps the two factors apart at each scale: 2.0 for the drawing style, or 1.0 when the
    // application itself is at 2.0.
    style_.setScaleFactor(appScale == 2.0 ? 1.0 : 2.0);
    // Positions are scaled in each row, sizes only where scaledSize is set. Row 5 at 1.25 moves to
    // 52, 1 and stays 25 x 22; row 1 goes to 2, 3 and grows to 48 x 48.
    const struct {
        int n;
        double x, y, w, h;
        bool scaledSize;
    } table[] = {
        {1, 2, 3, 39, 39, true},  {2, 21, 23, 38, 38, true}, {3, 1, 48, 9, 9, true},   {4, 7, 53, 8, 8, true},
        {5, 42, 1, 25, 22, false}, {6, 2, 2, 19, 19, true},  {7, 16, 16, 18, 18, true}, {8, 1, 24, 7, 7, true},
        {9, 5, 28, 6, 6, true},    {10, 24, 0, 14, 14, false},
    };
    QStyleOptionComplex complex;
    QStyleOptionSlider slider;
    // A complex option of a type Qt does not know, to show that the whole family of complex types
    // is accepted and not just a list of known ones.
    QStyleOptionComplex custom(1, QStyleOption::SO_ComplexCustomBase + 1);
    // The right type with a version below the one that qstyleoption_cast asks for, so the cast
    // gives null and the option counts as not complex.
    QStyleOptionComplex versionZero(0);
    QStyleOption plain;
    QStyleOptionButton button;
    for (QStyleOption* option : {static_cast<QStyleOption*>(&complex), static_cast<QStyleOption*>(&slider),
                                 static_cast<QStyleOption*>(&custom), &plain, static_cast<QStyleOption*>(&button),
                                 static_cast<QStyleOption*>(&versionZero)}) {
        // The position and size given here do not appear in the expected rectangles, so the
        // elements lie at fixed places whatever the option's rectangle is.
        option->rect = QRect(100, 100, 60, 70);
        option->direction = Qt::RightToLeft; // never mirrored
    }
    for (const auto& row : table) {
        SCOPED_TRACE(row.n);
        const auto element = QStyle::SubElement(QStyle::SE_CustomBase + row.n);
        const QRect expected(trunc(row.x, appScale), trunc(row.y, appScale),
                             row.scaledSize ? trunc(row.w, appScale) : int(row.w),
                             row.scaledSize ? trunc(row.h, appScale) : int(row.h));
        EXPECT_EQ(style_.subElementRect(element, &complex), expected);
        EXPECT_EQ(style_.subElementRect(element, &slider), expected);
        EXPECT_EQ(style_.subElementRect(element, &custom), expected);
        // Only complex options are laid out.
        EXPECT_TRUE(style_.subElementRect(element, &plain).isEmpty());
        EXPECT_TRUE(style_.subElementRect(element, &button).isEmpty());
        EXPECT_TRUE(style_.subElementRect(element, &versionZero).isEmpty());
        EXPECT_TRUE(style_.subElementRect(element, nullptr).isEmpty());
    }
}

TEST_P(Geometry, QtSubElements)
{
    QWidget widget;
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(directionName(direction));
        const QRect r(10, 12, 140, 30);
        // The library's own rectangle for the same style object, widget and option, used as the
        // starting point for the expectations of this test.
        const auto common = [&](QStyle::SubElement element, const QStyleOption* option) {
            return style_.QCommonStyle::subElementRect(element, option, &widget);
        };

        QStyleOptionButton radio;
        radio.rect = r;
        radio.direction = direction;
        // One pixel more on the logical right and at the bottom.
        const QRect indicator = common(QStyle::SE_RadioButtonIndicator, &radio);
        // The common rectangle already follows the direction, so it is first turned back to left
        // to right, then widened, then mirrored again. Widening it directly would put the extra
        // pixel on the physical right in both directions.
        EXPECT_EQ(style_.subElementRect(QStyle::SE_RadioButtonIndicator, &radio, &widget),
                  visual(direction, r, visual(direction, r, indicator).adjusted(0, 0, 1, 1)));

        QStyleOptionProgressBar bar;
        bar.rect = r;
        bar.direction = direction;
        for (const auto element :
             {QStyle::SE_ProgressBarGroove, QStyle::SE_ProgressBarContents, QStyle::SE_ProgressBarLabel})
            EXPECT_EQ(style_.subElementRect(element, &bar, &widget), r);

        QStyleOptionHeader header;
        header.rect = r;
        header.direction = direction;
        header.text = QStringLiteral("Name");
        EXPECT_EQ(style_.subElementRect(QStyle::SE_HeaderLabel, &header, &widget),
                  visual(direction, r, common(QStyle::SE_HeaderLabel, &header).adjusted(1, 0, -1, 0)));

        // Elements without a rule of their own: the common rectangle,
        // mirrored.
        QStyleOptionButton check;
        check.rect = r;
        check.direction = direction;
        check.text = QStringLiteral("Check");
        for (const auto element : {QStyle::SE_CheckBoxIndicator, QStyle::SE_CheckBoxContents})
            EXPECT_EQ(style_.subElementRect(element, &check, &widget), visual(direction, r, common(element, &check)));
    }

    // Tab-widget contents: 2 pixels inside a framed pane, one below the top
    // edge of an overlapping one, the pane itself without a frame.
    QWidget over;
    over.setProperty("ilvexShape", QStringLiteral("ScrollOver"));
    QStyleOptionTabWidgetFrame frame;
    frame.rect = QRect(0, 0, 300, 200);
    frame.tabBarSize = QSize(120, 24);
    frame.direction = Qt::RightToLeft; // not mirrored
    for (const int lineWidth : {0, 1}) {
        SCOPED_TRACE(lineWidth);
        frame.lineWidth = lineWidth;
        // The pane is asked with the plain widget and serves both expectations, so the shape
        // affects the contents alone.
        const QRect pane = style_.QCommonStyle::subElementRect(QStyle::SE_TabWidgetTabPane, &frame, &widget);
        EXPECT_EQ(style_.subElementRect(QStyle::SE_TabWidgetTabContents, &frame, &widget),
                  lineWidth > 0 ? pane.adjusted(2, 2, -2, -2) : pane);
        EXPECT_EQ(style_.subElementRect(QStyle::SE_TabWidgetTabContents, &frame, &over),
                  lineWidth > 0 ? pane.adjusted(0, 1, 0, 0) : pane);
    }

    // Tool-bar handles of the program's bars lie at the widget's contents
    // margins; Qt's tool bars get the common handle.
    widget.setContentsMargins(3, 4, 5, 6);
    const int e = trunc(9, s());
    QStyleOption handle;
    handle.rect = QRect(20, 30, 80, 40);
    handle.direction = Qt::RightToLeft; // not mirrored
    handle.state = QStyle::State_Horizontal;
    // The option's position of 20, 30 is not used: the handle starts at the margins 3, 4. Its size
    // comes from the option less the far margin, so it ends at 4 + 39 - 6 = 37 and is 34 of the 40
    // pixels high.
    EXPECT_EQ(style_.subElementRect(QStyle::SE_ToolBarHandle, &handle, &widget), corners(3, 4, 3 + e - 1, 4 + 39 - 6));
    handle.state = QStyle::State_None;
    // Without the horizontal bit the handle lies across the top: e pixels high and, from 3 to 77,
    // 75 of the 80 pixels wide.
    EXPECT_EQ(style_.subElementRect(QStyle::SE_ToolBarHandle, &handle, &widget), corners(3, 4, 3 + 79 - 5, 4 + e - 1));
    QStyleOptionToolBar toolBar;
    toolBar.rect = handle.rect;
    toolBar.features = QStyleOptionToolBar::Movable;
    toolBar.state = QStyle::State_Horizontal;
    EXPECT_EQ(style_.subElementRect(QStyle::SE_ToolBarHandle, &toolBar, &widget),
              style_.QCommonStyle::subElementRect(QStyle::SE_ToolBarHandle, &toolBar, &widget));

    // Without an option there is nothing to place.
    for (const auto element : {QStyle::SE_ProgressBarGroove, QStyle::SE_RadioButtonIndicator, QStyle::SE_ToolBarHandle,
                               QStyle::SE_TabBarTabText, QStyle::SE_CheckBoxIndicator})
        EXPECT_TRUE(style_.subElementRect(element, nullptr, &widget).isEmpty());
}

TEST_P(Geometry, TabTextBetweenPaddingAndButtons)
{
    setApplicationScale(s());
    const int m = trunc(4, s());
    const int hSpace = trunc(24, s());
    const QList<QTabBar::Shape> shapes = {QTabBar::RoundedNorth, QTabBar::RoundedSouth, QTabBar::TriangularNorth,
                                          QTabBar::TriangularSouth, QTabBar::RoundedWest, QTabBar::TriangularEast};
    // A default QSize is invalid, with width and height -1, and stands for no button. The 3 x 3
    // button is small enough that at s = 1 its 3 + 8 = 11 pixels stay under the rounded shapes'
    // padding of 12.
    const struct {
        QSize left;
        QSize right;
    } buttonSizes[] = {{{}, {}}, {{14, 12}, {}}, {{}, {40, 16}}, {{3, 3}, {60, 30}}};
    for (const QTabBar::Shape shape : shapes) {
        const bool vertical = shape == QTabBar::RoundedWest || shape == QTabBar::TriangularEast;
        const bool triangular = shape == QTabBar::TriangularNorth || shape == QTabBar::TriangularSouth
            || shape == QTabBar::TriangularEast;
        for (const auto& sizes : buttonSizes) {
            for (const bool selected : {false, true}) {
                for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
                    SCOPED_TRACE(std::string("shape ") + std::to_string(shape) + " buttons "
                                 + std::to_string(sizes.left.width()) + "/" + std::to_string(sizes.right.width())
                                 + (selected ? " selected " : " ") + directionName(direction));
                    QStyleOptionTab tab;
                    tab.shape = shape;
                    tab.direction = direction;
                    tab.rect = vertical ? QRect(0, 30, 24, 110) : QRect(30, 0, 110, 24);
                    tab.text = QStringLiteral("Tab");
                    tab.leftButtonSize = sizes.left;
                    tab.rightButtonSize = sizes.right;
                    tab.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
                    const QRect got = style_.subElementRect(QStyle::SE_TabBarTabText, &tab);

                    // The shared tab layout, mirrored once more.
                    QRect layout;
                    // Asks the layout for the text rectangle alone; the null pointers leave the
                    // other results out.
                    style_.tabTextAndIconRects(&tab, nullptr, &layout, nullptr);
                    EXPECT_EQ(got, visual(direction, tab.rect, layout));

                    // A vertical tab's layout is in turned coordinates, while the mirroring above
                    // uses the upright tab rectangle as bounds. The plain formula below is
                    // therefore applied to vertical tabs left to right only.
                    if (vertical && direction == Qt::RightToLeft)
                        continue;
                    // Vertical tabs are laid out turned, width and height
                    // exchanged; no shifts in this style.
                    const QRect t = vertical ? QRect(0, 0, tab.rect.height(), tab.rect.width()) : tab.rect;
                    const int vSpace = trunc(triangular ? 7 : 6, s());
                    // Triangular shapes have so little padding that the m pixels from a missing
                    // button are larger and decide; rounded shapes keep half of hSpace, 12 at s =
                    // 1.
                    const int padding = triangular ? 2 : hSpace / 2;
                    // The room a button takes along the tab, with m on both sides. A turned tab
                    // counts the button's height, as that is the side along it; a missing button
                    // still leaves m.
                    const auto space = [&](const QSize& b) {
                        if (b.width() < 1 || b.height() < 1)
                            return m;
                        return (vertical ? b.height() : b.width()) + 2 * m;
                    };
                    // A rounded north tab at s = 1 with a 14 x 12 left button and none on the
                    // right: the text starts at 30 + max(12, 22) = 52 and ends at 139 - max(12, 4)
                    // = 127. Vertically it reaches 3 pixels beyond the tab, from -3 to 26.
                    const QRect logical = corners(t.left() + std::max(padding, space(sizes.left)),
                                                  t.top() - vSpace / 2,
                                                  t.right() - std::max(padding, space(sizes.right)),
                                                  t.bottom() + vSpace / 2);
                    // Mirrored by the layout and again here: back where the
                    // layout put it for left to right.
                    EXPECT_EQ(got, logical);
                }
            }
        }
    }
}
