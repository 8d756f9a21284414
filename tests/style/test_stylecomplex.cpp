// The base style's complex controls drawn into images with hand-built
// options: spin-box and combo arrows, scroll bars with nothing to scroll,
// slider ticks (also at the ends of the int range), the groove brush, the
// hover glow of text-only buttons, the tab-bar scroll arrows, the shaped
// tool buttons with their menu arrows and the group box. Expected
// pixels come from the drawing rules, never from stored images.

#include "StyleTestApp.h"

#include "style/ExtendedColor.h"
#include "style/StyleOptions.h"
#include "style/base/IlvexStyle.h"
#include "style/base/StyleUtils.h"
#include "style/palette/ExtendedRole.h"

#include <QApplication>
#include <QPainter>
#include <QSlider>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Ilvex;

namespace {

// Draws the style's complex controls offscreen from hand-filled options and checks the pixels
// against colours and shapes the tests work out themselves. Simple shapes are probed point by
// point with pixelIs(), while composed controls are painted a second time from their parts and
// compared through sameImage(). The tests share the ComplexTest fixture, whose draw() paints onto
// a canvas of one known colour, so an untouched pixel can be told from a painted one. Scale and
// option have to be set before both the drawing and the rectangle queries, because the expected
// positions come from the same style. The environment is registered during static initialisation,
// ahead of the test run.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_stylecomplex_test"));

// Has to stay fully opaque. QColor(QRgb) ignores the alpha byte and gives an opaque colour, so a
// translucent value here would no longer match QColor(kBackground).rgba() in pixelIs().
constexpr QRgb kBackground = 0xff123456;

// Cuts toward zero and returns an int, so 3 * 1.25 = 3.75 gives 3 and 3 * 1.5 = 4.5 gives 4.
// Inside this namespace the name hides the C library's trunc(), which returns a double. Rounding
// instead would move the expected arrow rows at the fractional scales.
int trunc(double v)
{
    return static_cast<int>(v);
}

// Pads to eight digits, so the alpha byte leads and stays readable in failure messages: the canvas
// colour prints as ff123456.
QString hex(QRgb v)
{
    return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0'));
}

::testing::AssertionResult pixelIs(const QImage& image, int x, int y, const QColor& expected)
{
    // The position has to lie inside the image, as QImage::pixel() gives no meaningful value
    // outside it. Callers choose a canvas that holds each point they probe.
    const QRgb actual = image.pixel(x, y);
    // Compares all four 8-bit channels exactly, with no tolerance, so a colour that is off by one
    // step in one channel fails.
    if (actual == expected.rgba())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << hex(actual).toStdString()
                                         << ", expected " << hex(expected.rgba()).toStdString();
}

::testing::AssertionResult sameImage(const QImage& actual, const QImage& expected)
{
    // Has to come before the loops, which run over the size of the expected image and read both
    // images at the same positions.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "sizes differ";
    int shown = 0;
    std::string report;
    // The count goes up for each differing pixel, since shown++ runs before the comparison with 6,
    // but the positions are written out for the first six alone. With 200 differences the message
    // says 200 and lists six, which keeps it short when a whole control is off.
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y) && shown++ < 6)
                report += " (" + std::to_string(x) + "," + std::to_string(y) + ") is "
                          + hex(actual.pixel(x, y)).toStdString() + ", expected "
                          + hex(expected.pixel(x, y)).toStdString() + ";";
    if (shown == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << shown << " pixels differ:" << report;
}

// Arrow colours that stay distinct when made lighter, and a disabled
// group that differs from the active one where the controls read it.
QPalette controlPalette()
{
    // Starts from the shared test palette and replaces the roles that the arrow, button and
    // highlighted text checks read.
    QPalette pal = StyleTest::distinctPalette();
    // Without a group argument setColor() writes the role in all groups. The Disabled entry for
    // the same role therefore has to be set after this call, or it would be overwritten.
    pal.setColor(QPalette::BrightText, QColor(160, 120, 40));
    pal.setColor(QPalette::Shadow, QColor(40, 60, 80));
    pal.setColor(QPalette::Disabled, QPalette::BrightText, QColor(90, 170, 90));
    pal.setColor(QPalette::HighlightedText, QColor(250, 250, 250));
    return pal;
}

// googletest builds a new fixture object for each test, so each one starts with its own style
// scope and palette. Tests whose expected pixels hold for one scale set that scale themselves.
class ComplexTest : public ::testing::Test {
protected:
    // Hands out a non-const style from a const method, so that tests and helpers can change the
    // scale factor through it.
    Style::IlvexStyle* style() const { return scope_->style(); }

    // Calls the style directly, without showing a widget or sending a paint event, so the picture
    // depends on the option, the scale and the optional widget. Each call starts from a fresh
    // canvas, so two results can be compared. The widget stays null unless a test needs
    // properties, a palette or a parent that the style looks up.
    QImage draw(QStyle::ComplexControl control, const QStyleOptionComplex& option, const QSize& size,
                const QWidget* widget = nullptr) const
    {
        QImage image = StyleTest::canvas(size.width(), size.height(), kBackground);
        QPainter painter(&image);
        style()->drawComplexControl(control, &option, &painter, widget);
        return image;
    }

    // Members are built in the order they are declared and destroyed in reverse, so the style
    // scope is set up before pal_ is computed and is still there when pal_ goes.
    std::unique_ptr<StyleTest::AppStyleScope> scope_ = std::make_unique<StyleTest::AppStyleScope>();
    const QPalette pal_ = controlPalette();
};

// The two fractional factors make truncation visible. A length of 3 becomes 3, 3, 4 and 6 pixels
// over the four scales, so code that rounds up or scales too early shows at 1.25 or 1.5.
const double kScales[] = {1.0, 1.25, 1.5, 2.0};

// --- spin box ---------------------------------------------------------------

TEST_F(ComplexTest, SpinBoxArrowsSitAroundTheCentreAndTheUpButtonTurnsDisabledAtTheMaximum)
{
    // One row sets both buttons at once: active names the button under the mouse and steps tells
    // which directions can still move. The expected look of each button is worked out from these
    // in the inner loop.
    struct Case {
        const char* name;
        QStyle::State state;
        QAbstractSpinBox::StepEnabled steps;
        QStyle::SubControl active;
    };
    const QStyle::State on = QStyle::State_Enabled;
    // The last row leaves both steps enabled, so the missing State_Enabled alone has to grey the
    // buttons. The two rows at the maximum do the opposite and grey the up button while the
    // control itself is enabled.
    const Case cases[] = {
        {"plain", on, QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled, QStyle::SC_None},
        {"up hovered", on | QStyle::State_MouseOver, QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled,
         QStyle::SC_SpinBoxUp},
        {"down hovered and pressed", on | QStyle::State_MouseOver | QStyle::State_Sunken,
         QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled, QStyle::SC_SpinBoxDown},
        {"at the maximum", on, QAbstractSpinBox::StepDownEnabled, QStyle::SC_None},
        {"at the maximum, up hovered", on | QStyle::State_MouseOver, QAbstractSpinBox::StepDownEnabled,
         QStyle::SC_SpinBoxUp},
        {"disabled control", QStyle::State_None, QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled,
         QStyle::SC_None},
    };
    for (const double s : kScales) {
        // Set before the option is drawn and before the rectangles are asked for, since both
        // depend on the current scale and would otherwise disagree.
        style()->setScaleFactor(s);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(s));
            QStyleOptionSpinBox option;
            option.rect = QRect(0, 0, 90, 44);
            option.palette = pal_;
            option.state = c.state;
            option.stepEnabled = c.steps;
            option.activeSubControls = c.active;
            option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
            const QImage image = draw(QStyle::CC_SpinBox, option, QSize(100, 50));

            // The frame around the field.
            EXPECT_TRUE(pixelIs(image, 0, 20, pal_.color(QPalette::Active, QPalette::Midlight)));
            EXPECT_TRUE(pixelIs(image, 5, 20, pal_.color(QPalette::Base)));

            // Gives 3, 3, 4 and 6 rows for the four scales.
            const int rows = trunc(3 * s);
            for (const bool up : {true, false}) {
                SCOPED_TRACE(up ? "up" : "down");
                const QStyle::SubControl control = up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown;
                // The button rectangle comes from the style, so the test fixes how the arrow sits
                // inside the button and not where the button lies in the field.
                const QRect r = style()->subControlRect(QStyle::CC_SpinBox, &option, control);
                const bool active = c.active == control;
                // A button counts as disabled when the whole control is, or when its own step is
                // missing. At the maximum this is true for the up button and false for the down
                // button of the same picture.
                const bool disabled = !(c.state & QStyle::State_Enabled)
                    || !(c.steps & (up ? QAbstractSpinBox::StepUpEnabled : QAbstractSpinBox::StepDownEnabled));
                // The hover and sunken flags belong to the whole control, so they count just for
                // the button named in activeSubControls. The other button has to keep its plain
                // colours.
                const bool hovered = active && (c.state & QStyle::State_MouseOver);
                const bool pressed = active && (c.state & QStyle::State_Sunken);
                QColor fill = pal_.color(QPalette::Shadow);
                QColor arrow = pal_.color(disabled ? QPalette::Disabled : QPalette::Active, QPalette::BrightText);
                // The order of the tests is the rule: disabled beats pressed, and pressed beats
                // hovered. The row with the up button hovered at the maximum therefore expects the
                // darkened fill.
                if (disabled)
                    fill = fill.darker(120);
                else if (pressed)
                    fill = fill.lighter(130);
                else if (hovered)
                    fill = fill.lighter(110);
                // The arrow is lightened under the mouse alone, by 110 or, when pressed as well,
                // by 130. A disabled arrow keeps the colour of the disabled group even while
                // hovered.
                if (!disabled && hovered)
                    arrow = arrow.lighter(pressed ? 130 : 110);

                EXPECT_TRUE(pixelIs(image, r.left(), r.top() + 3, pal_.color(QPalette::Midlight)));
                EXPECT_TRUE(pixelIs(image, r.left() + 2, r.top() + 3, fill));
                // Integer halves of the inclusive edges, as in the drawing rule. Edges 10 and 29
                // give 39 / 2 = 19, so an even width puts the centre on the left one of the two
                // middle pixels.
                const int cx = (r.left() + r.right()) / 2;
                const int cy = (r.top() + r.bottom()) / 2;
                // Up: rows from t below the centre downward; down: rows from
                // u above the centre upward.
                const int tip = up ? cy + trunc(s) : cy - trunc(s / 2);
                // Walks from the tip toward the base: downward for the up arrow, upward for the
                // down arrow. The same checks then serve both.
                const int dir = up ? 1 : -1;
                // Together with the next check this pins the height of the triangle. With s = 1.5
                // and a centre at row 10, the up arrow covers rows 11 to 14 and rows 10 and 15
                // must show the fill. The down arrow covers rows 10 to 7, and rows 11 and 6 are
                // checked.
                EXPECT_TRUE(pixelIs(image, cx, tip - dir, fill));
                EXPECT_TRUE(pixelIs(image, cx, tip + dir * rows, fill));
                // Row k is 2k + 1 pixels wide around the centre column: 1, 3 and 5 pixels for
                // three rows. The pixel just outside each end must be fill, so a row that is too
                // wide fails as well as one that is too narrow.
                for (int k = 0; k < rows; ++k) {
                    const int y = tip + dir * k;
                    EXPECT_TRUE(pixelIs(image, cx - k - 1, y, fill));
                    EXPECT_TRUE(pixelIs(image, cx - k, y, arrow));
                    EXPECT_TRUE(pixelIs(image, cx + k, y, arrow));
                    EXPECT_TRUE(pixelIs(image, cx + k + 1, y, fill));
                }
            }
        }
    }
}

// Finds the arrow rows by scanning the picture instead of probing computed places, so stray arrow
// pixels elsewhere in the centre column would show up too.
TEST_F(ComplexTest, AtScaleOneTheArrowsAreThreeRowsBelowAndEndingAtTheCentre)
{
    style()->setScaleFactor(1.0);
    QStyleOptionSpinBox option;
    option.rect = QRect(0, 0, 60, 30);
    option.palette = pal_;
    option.state = QStyle::State_Enabled;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    const QImage image = draw(QStyle::CC_SpinBox, option, QSize(60, 30));
    const QColor arrow = pal_.color(QPalette::Active, QPalette::BrightText);
    const QRect up = style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp);
    const QRect down = style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown);
    // The column is taken from the up button and used for both scans, which relies on the two
    // buttons having the same horizontal centre.
    const int cx = (up.left() + up.right()) / 2;
    const int upCentre = (up.top() + up.bottom()) / 2;
    const int downCentre = (down.top() + down.bottom()) / 2;
    std::vector<int> upRows, downRows;
    for (int y = up.top() + 1; y <= up.bottom(); ++y)
        if (image.pixel(cx, y) == arrow.rgba())
            upRows.push_back(y);
    for (int y = down.top() + 1; y <= down.bottom(); ++y)
        if (image.pixel(cx, y) == arrow.rgba())
            downRows.push_back(y);
    // With s = 1 the up arrow starts trunc(1) = 1 row below the centre and runs down three rows.
    EXPECT_EQ(upRows, (std::vector<int>{upCentre + 1, upCentre + 2, upCentre + 3}));
    // trunc(0.5) is 0, so the tip of the down arrow is on the centre row and the other two rows
    // lie above it. The scan runs from top to bottom, which is why the tip comes last.
    EXPECT_EQ(downRows, (std::vector<int>{downCentre - 2, downCentre - 1, downCentre}));
}

// The property is set on the parent and the check is made on its child, so the test also covers
// finding the mark through the parent chain.
TEST_F(ComplexTest, FakeDisabledSpinBoxIsDrawnWithEnabledColours)
{
    QWidget panel;
    panel.setProperty("FakeDisabled", true);
    panel.setEnabled(false);
    // Declared after its parent, so it is destroyed first and removes itself from the panel. In
    // the other order the panel would try to delete an object that lives on the stack.
    QWidget field(&panel);
    // Stops here if the mark is not seen, since the picture comparison below would then fail
    // without saying why.
    ASSERT_TRUE(Style::isFakeDisabled(&field));

    QStyleOptionSpinBox option;
    option.rect = QRect(0, 0, 60, 30);
    option.palette = pal_;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.state = QStyle::State_Enabled;
    const QImage enabled = draw(QStyle::CC_SpinBox, option, QSize(60, 30));
    option.state = QStyle::State_None;
    const QImage plainDisabled = draw(QStyle::CC_SpinBox, option, QSize(60, 30));
    // The same option as for the plain disabled picture, so the widget argument is the sole
    // difference between the two drawings.
    const QImage fake = draw(QStyle::CC_SpinBox, option, QSize(60, 30), &field);
    EXPECT_TRUE(sameImage(fake, enabled));
    // Guards the check above it: if disabled and enabled looked alike, the fake picture would
    // match without proving anything.
    EXPECT_FALSE(sameImage(plainDisabled, enabled));
    // The style may use enabled colours for the drawing but must not write that state back into
    // the caller's option.
    EXPECT_EQ(option.state, QStyle::State_None);
}

// --- combo box --------------------------------------------------------------

TEST_F(ComplexTest, ComboArrowIsADownwardTriangleBelowTheCentre)
{
    struct Case {
        const char* name;
        QStyle::State state;
    };
    // The last row leaves out State_Enabled but keeps the hover flag, so it fails if hovering
    // still lightens a disabled box.
    const Case cases[] = {
        {"plain", QStyle::State_Enabled},
        {"hovered", QStyle::State_Enabled | QStyle::State_MouseOver},
        {"pressed and hovered", QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Sunken},
        {"disabled and hovered", QStyle::State_MouseOver},
    };
    for (const double s : kScales) {
        style()->setScaleFactor(s);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(s));
            QStyleOptionComboBox option;
            option.rect = QRect(0, 0, 120, 40);
            option.palette = pal_;
            option.state = c.state;
            option.subControls = QStyle::SC_All;
            const QImage image = draw(QStyle::CC_ComboBox, option, QSize(130, 50));
            const QRect r = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow);
            const bool enabled = c.state & QStyle::State_Enabled;
            const bool hovered = c.state & QStyle::State_MouseOver;
            const bool pressed = c.state & QStyle::State_Sunken;
            QColor fill = pal_.color(QPalette::Shadow);
            QColor arrow = pal_.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::BrightText);
            // The same precedence as for the spin box buttons: disabled, then pressed, then
            // hovered.
            if (!enabled)
                fill = fill.darker(120);
            else if (pressed)
                fill = fill.lighter(130);
            else if (hovered)
                fill = fill.lighter(110);
            if (enabled && hovered)
                arrow = arrow.lighter(pressed ? 130 : 110);

            EXPECT_TRUE(pixelIs(image, r.left(), r.top() + 2, pal_.color(QPalette::Midlight)));
            EXPECT_TRUE(pixelIs(image, r.left() + 2, r.top() + 2, fill));
            const int cx = (r.left() + r.right()) / 2;
            // The triangle points down, so the tip is its lowest row. With s = 1.25 it lies
            // trunc(2.5) = 2 rows below the centre, and the trunc(5) = 5 rows reach from there to
            // 2 rows above the centre.
            const int tip = (r.top() + r.bottom()) / 2 + trunc(2 * s);
            const int rows = trunc(4 * s);
            EXPECT_TRUE(pixelIs(image, cx, tip + 1, fill));
            // The first row above the base, which must already show the fill. It bounds the height
            // from above as the previous check does from below.
            EXPECT_TRUE(pixelIs(image, cx, tip - rows, fill));
            // Row k lies k pixels above the tip and is 2k + 1 wide, so the base at scale 1 is 7
            // pixels wide.
            for (int k = 0; k < rows; ++k) {
                EXPECT_TRUE(pixelIs(image, cx - k - 1, tip - k, fill));
                EXPECT_TRUE(pixelIs(image, cx - k, tip - k, arrow));
                EXPECT_TRUE(pixelIs(image, cx + k, tip - k, arrow));
                EXPECT_TRUE(pixelIs(image, cx + k + 1, tip - k, fill));
            }
        }
    }
}

// --- scroll bar -------------------------------------------------------------

TEST_F(ComplexTest, ScrollBarWithNothingToScrollIsDrawnDisabled)
{
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        SCOPED_TRACE(orientation == Qt::Horizontal ? "horizontal" : "vertical");
        QStyleOptionSlider option;
        option.orientation = orientation;
        option.rect = orientation == Qt::Horizontal ? QRect(0, 0, 200, 15) : QRect(0, 0, 15, 200);
        option.palette = pal_;
        option.subControls = QStyle::SC_All;
        option.minimum = 0;
        // Equal to the minimum, so there is no range. The option still says enabled, and the style
        // has to derive the disabled look from the empty range.
        option.maximum = 0;
        option.pageStep = 10;
        option.state = QStyle::State_Enabled | (orientation == Qt::Horizontal ? QStyle::State_Horizontal
                                                                               : QStyle::State_None);
        const QSize size = option.rect.size();
        const QImage empty = draw(QStyle::CC_ScrollBar, option, size);

        // A copy of the same bar with State_Enabled cleared. Its picture must equal that of the
        // enabled bar without a range, pixel by pixel.
        QStyleOptionSlider disabled(option);
        disabled.state &= ~QStyle::State_Enabled;
        EXPECT_TRUE(sameImage(empty, draw(QStyle::CC_ScrollBar, disabled, size)));

        // A bar with a range shows its slider and looks different.
        QStyleOptionSlider ranged(option);
        ranged.maximum = 100;
        // Makes the equality above meaningful: a style that drew each bar as disabled would pass
        // the first check and fail here.
        EXPECT_FALSE(sameImage(empty, draw(QStyle::CC_ScrollBar, ranged, size)));
        // Drawn part by part, the parts of a disabled copy give the same
        // picture.
        QImage parts = StyleTest::canvas(size.width(), size.height(), kBackground);
        {
            // Lives in its own block so that painting on the image has ended before the comparison
            // reads it.
            QPainter painter(&parts);
            // All parts go onto the same image in this order, so a later part covers an earlier
            // one where they overlap. The slider is drawn last and ends up on top.
            const std::pair<QStyle::SubControl, QStyle::ControlElement> order[] = {
                {QStyle::SC_ScrollBarSubLine, QStyle::CE_ScrollBarSubLine},
                {QStyle::SC_ScrollBarAddLine, QStyle::CE_ScrollBarAddLine},
                {QStyle::SC_ScrollBarSubPage, QStyle::CE_ScrollBarSubPage},
                {QStyle::SC_ScrollBarAddPage, QStyle::CE_ScrollBarAddPage},
                {QStyle::SC_ScrollBarFirst, QStyle::CE_ScrollBarFirst},
                {QStyle::SC_ScrollBarLast, QStyle::CE_ScrollBarLast},
                {QStyle::SC_ScrollBarSlider, QStyle::CE_ScrollBarSlider},
            };
            for (const auto& [control, element] : order) {
                QStyleOptionSlider part(disabled);
                part.state &= ~(QStyle::State_Sunken | QStyle::State_MouseOver);
                // Asked with the option of the whole bar, not with part, since the place of each
                // piece is computed from the full rectangle and range.
                part.rect = style()->subControlRect(QStyle::CC_ScrollBar, &disabled, control);
                // A piece without room gets an invalid rectangle and is passed over.
                if (part.rect.isValid())
                    style()->drawControl(element, &part, &painter);
            }
        }
        EXPECT_TRUE(sameImage(empty, parts));
    }
}

// --- slider ticks -------------------------------------------------------------

// The tick marks as the rules give them, drawn tick by tick for every value
// (no shortcuts), into a copy of the picture with the ticks' band cleared.
QImage expectedTicks(const QImage& start, const Style::IlvexStyle& style, const QStyleOptionSlider& option)
{
    // Works on its own copy, so the caller can hand the same start image to each case.
    QImage image = start;
    const double s = style.scaleFactor();
    // The distance from the groove to the far end of a tick at the maximum, which is the full
    // length.
    const int k = style.pixelMetric(QStyle::PM_SliderTickmarkOffset, &option);
    const int length = style.pixelMetric(QStyle::PM_SliderLength, &option);
    const int available = style.pixelMetric(QStyle::PM_SliderSpaceAvailable, &option);
    const QRect g = style.subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove);
    const QColor tick = Style::extendedColor(Style::NavigatorTicks, QColor(179, 179, 179));
    const QColor background = option.palette.color(QPalette::Window);
    const bool horizontal = option.orientation == Qt::Horizontal;
    // Held in 64 bits because maximum + 1 and v + step would overflow an int for the cases that
    // end at INT_MAX.
    const std::int64_t minimum = option.minimum;
    const std::int64_t maximum = option.maximum;
    const int interval = option.tickInterval; // the cases give one
    // At least 1, otherwise the loop would never advance.
    const std::int64_t step = std::max(interval, 1);
    QPainter painter(&image);
    // Runs up to one past the maximum on purpose. For 0 to 99 with interval 10 the values are 0 to
    // 90 and then 100, which is maximum + 1 and gives a closing tick at 99. For 0 to 100 the value
    // after 100 is 110, so nothing is added. A reversed range such as 9 to 3 never enters the loop
    // and yields no ticks.
    for (std::int64_t v = minimum; v <= maximum + 1; v += step) {
        // With steps of 1 the loop always reaches maximum + 1, and the tick at the maximum has
        // been drawn one round earlier, so the extra round is dropped.
        if (v == maximum + 1 && interval <= 1)
            break;
        const std::int64_t value = std::min(v, maximum);
        // The toolkit maps the value into the free travel of the handle. Half the handle length
        // moves the result to the middle of the handle, and the groove start moves it into the
        // control.
        const int p = QStyle::sliderPositionFromValue(option.minimum, option.maximum, int(value), available)
            + length / 2 + (horizontal ? g.left() : g.top());
        // The amount by which a tick is shorter than full length: nothing at the maximum, k - 3s
        // at the minimum, linear in between. With s = 1, k = 12 and the range 0 to 100, the value
        // 50 gives 50 * 9 / 100 = 4.5. An empty range takes the 0 branch, which avoids a division
        // by zero and leaves one tick of full length.
        const double d = maximum > minimum ? double(maximum - value) * (-3 * s + k) / double(maximum - minimum) : 0;
        // The whole pixels are cut off the line, and the fraction left over sets the tint of the
        // end pixel. For 4.5 that is 4 pixels and a mix of 50.
        const int cut = int(d);
        // The end pixel is painted a second time after the line, so the order inside matters. With
        // no fraction the mix of 0 leaves the plain tick colour.
        const auto line = [&](int from, int to) {
            const QPoint b = horizontal ? QPoint(p, to) : QPoint(to, p);
            // Has to be set on each call, since the previous call ends with the mixed colour in
            // the pen.
            painter.setPen(tick);
            painter.drawLine(horizontal ? QPoint(p, from) : QPoint(from, p), b);
            painter.setPen(Style::mixColors(background, tick, int((d - cut) * 100)));
            painter.drawPoint(b);
        };
        // The left side of a vertical slider has the same enum value as above, and the right side
        // the same as below, so two tests cover all four names. In both cases the tick starts 3s
        // away from the groove, and the cut shortens the far end.
        if (option.tickPosition & QSlider::TicksAbove)
            line(int((horizontal ? g.top() : g.left()) - 3 * s), (horizontal ? g.top() : g.left()) - k + cut);
        if (option.tickPosition & QSlider::TicksBelow)
            line(int((horizontal ? g.bottom() : g.right()) + 3 * s), (horizontal ? g.bottom() : g.right()) + k - cut);
    }
    return image;
}

// Builds an option whose picture holds ticks and nothing else, so that a comparison is not
// disturbed by groove or handle. The rectangle is turned with the orientation, and the handle
// rests at the minimum.
QStyleOptionSlider tickedSlider(Qt::Orientation orientation, QSlider::TickPosition ticks, int minimum, int maximum,
                                int interval, const QPalette& pal)
{
    QStyleOptionSlider option;
    option.orientation = orientation;
    option.rect = orientation == Qt::Horizontal ? QRect(0, 0, 220, 60) : QRect(0, 0, 60, 220);
    option.palette = pal;
    option.state = QStyle::State_Enabled;
    option.subControls = QStyle::SC_SliderTickmarks; // the ticks alone
    option.tickPosition = ticks;
    option.tickInterval = interval;
    option.minimum = minimum;
    option.maximum = maximum;
    option.sliderPosition = minimum;
    option.sliderValue = minimum;
    option.singleStep = 1;
    option.pageStep = 10;
    return option;
}

// States the tick rules in plain numbers for one simple case, independently of expectedTicks(). An
// error made alike in the helper and in the style would still be caught here.
TEST_F(ComplexTest, TicksFromZeroToHundredShortenTowardTheMinimum)
{
    style()->setScaleFactor(1.0);
    const QStyleOptionSlider option = tickedSlider(Qt::Horizontal, QSlider::TicksAbove, 0, 100, 10, pal_);
    const QImage image = draw(QStyle::CC_Slider, option, QSize(230, 70));
    const QRect g = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove);
    const int available = style()->pixelMetric(QStyle::PM_SliderSpaceAvailable, &option);
    const int half = style()->pixelMetric(QStyle::PM_SliderLength, &option) / 2;
    const QColor tick = Style::extendedColor(Style::NavigatorTicks, QColor(179, 179, 179));
    const QColor background = pal_.color(QPalette::Window);
    // The middle column of the handle for a value, by the same mapping that expectedTicks() uses.
    const auto column = [&](int value) {
        return QStyle::sliderPositionFromValue(0, 100, value, available) + half + g.left();
    };

    // Eleven columns carry a tick, nothing else is drawn.
    int ticked = 0;
    // Counts columns that hold at least one changed pixel. A doubled, smeared or missing tick
    // changes the count even if the probes below happen to hit.
    for (int x = 0; x < image.width(); ++x) {
        bool any = false;
        for (int y = 0; y < image.height(); ++y)
            any = any || image.pixel(x, y) != kBackground;
        ticked += any;
    }
    // The values 0, 10, 20 and so on up to 100.
    EXPECT_EQ(ticked, 11);
    // At 100: from 3 to 12 pixels above the groove.
    for (int y = g.top() - 12; y <= g.top() - 3; ++y)
        EXPECT_TRUE(pixelIs(image, column(100), y, tick));
    // One pixel beyond the far end and, in the next check, one pixel closer to the groove than the
    // near end. Both must be untouched, which fixes the length at exactly ten pixels.
    EXPECT_TRUE(pixelIs(image, column(100), g.top() - 13, QColor(kBackground)));
    EXPECT_TRUE(pixelIs(image, column(100), g.top() - 2, QColor(kBackground)));
    // At 0: a single pixel 3 above.
    EXPECT_TRUE(pixelIs(image, column(0), g.top() - 3, tick));
    EXPECT_TRUE(pixelIs(image, column(0), g.top() - 4, QColor(kBackground)));
    // At 50: ends 8 above, its end pixel half mixed with the background.
    for (int y = g.top() - 7; y <= g.top() - 3; ++y)
        EXPECT_TRUE(pixelIs(image, column(50), y, tick));
    // The value 50 is cut by 4.5 pixels, so the line ends 12 - 4 = 8 above the groove and the
    // remaining half becomes a mix of 50.
    EXPECT_TRUE(pixelIs(image, column(50), g.top() - 8, Style::mixColors(background, tick, 50)));
    EXPECT_TRUE(pixelIs(image, column(50), g.top() - 9, QColor(kBackground)));
}

// Compares the style with the plain tick-by-tick drawing of expectedTicks(), so any shortcut the
// style takes for long ranges has to give the same pixels.
TEST_F(ComplexTest, TicksOnEverySideAndAtTheEndsOfTheRangeFollowTheRules)
{
    struct Case {
        const char* name;
        Qt::Orientation orientation;
        QSlider::TickPosition ticks;
        int minimum, maximum, interval;
    };
    // Each row aims at one rule. An interval of 10 over 0 to 99 needs the closing tick at 99, and
    // 7 over 0 to 100 ends at 98 without one. The rows near INT_MIN and INT_MAX break int
    // arithmetic in the step or the difference. In the rows with more values than pixels many
    // ticks share one place, and the later, longer one is painted over the earlier.
    const Case cases[] = {
        {"above", Qt::Horizontal, QSlider::TicksAbove, 0, 100, 10},
        {"below, uneven range", Qt::Horizontal, QSlider::TicksBelow, 0, 99, 10},
        {"both sides, interval 1", Qt::Horizontal, QSlider::TicksBothSides, -20, 20, 1},
        {"left", Qt::Vertical, QSlider::TicksLeft, 0, 100, 7},
        {"right", Qt::Vertical, QSlider::TicksRight, 5, 45, 4},
        {"empty range", Qt::Horizontal, QSlider::TicksBothSides, 5, 5, 10},
        {"reversed range", Qt::Horizontal, QSlider::TicksAbove, 9, 3, 10},
        {"top of the int range", Qt::Horizontal, QSlider::TicksBothSides, INT_MAX - 20, INT_MAX, 10},
        {"bottom of the int range", Qt::Vertical, QSlider::TicksBothSides, INT_MIN, INT_MIN + 30, 3},
        {"whole int range, huge interval", Qt::Horizontal, QSlider::TicksAbove, INT_MIN, INT_MAX, 1 << 28},
        {"more values than pixels", Qt::Horizontal, QSlider::TicksBothSides, 0, 100000, 1},
        {"more values than pixels, vertical", Qt::Vertical, QSlider::TicksLeft, -7, 60000, 3},
    };
    for (const double s : kScales) {
        style()->setScaleFactor(s);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(s));
            const QStyleOptionSlider option =
                tickedSlider(c.orientation, c.ticks, c.minimum, c.maximum, c.interval, pal_);
            // Large enough for both the 220 by 60 and the 60 by 220 rectangle. It has the same
            // colour as the canvas in draw(), so areas without ticks compare equal.
            const QImage start = StyleTest::canvas(230, 230, kBackground);
            const QImage image = draw(QStyle::CC_Slider, option, start.size());
            EXPECT_TRUE(sameImage(image, expectedTicks(start, *style(), option)));
        }
    }
}

// Guards against a loop that visits each value: from 0 to INT_MAX that would be 2147483648 rounds
// for a slider about two hundred pixels long.
TEST_F(ComplexTest, TicksOverHugeRangesStepByStepFinishQuickly)
{
    style()->setScaleFactor(1.0);
    struct Case {
        const char* name;
        int minimum, maximum;
        bool monotonePositions; // the toolkit's value-to-position mapping
    };
    // Over the whole int range the toolkit's positions wrap; the ticks must
    // still finish and stay in their band.
    const Case cases[] = {
        {"zero to INT_MAX", 0, INT_MAX, true},
        {"INT_MIN to -1", INT_MIN, -1, true},
        {"whole int range", INT_MIN, INT_MAX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No tick interval is given here. Together with single and page step of 1 this leaves the
        // style no coarser step to fall back on.
        QStyleOptionSlider option = tickedSlider(Qt::Horizontal, QSlider::TicksBothSides, c.minimum, c.maximum, 0, pal_);
        option.singleStep = 1;
        option.pageStep = 1;
        // The steady clock cannot be set back or forward while the drawing runs, so the measured
        // span is real elapsed time.
        const auto begin = std::chrono::steady_clock::now();
        const QImage image = draw(QStyle::CC_Slider, option, QSize(230, 70));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        // A generous limit that a slow machine should still meet, while drawing billions of ticks
        // would not.
        EXPECT_LT(seconds, 2.0);

        const QRect g = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove);
        const int k = style()->pixelMetric(QStyle::PM_SliderTickmarkOffset, &option);
        // Nothing between the tick bands.
        for (int y = g.top() - 2; y <= g.bottom() + 2; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                EXPECT_TRUE(pixelIs(image, x, y, QColor(kBackground)));
            }
        }
        // The place of the last tick is unknown when the positions wrap, so that case ends after
        // the checks on time and on the band.
        if (!c.monotonePositions)
            continue;
        // The tick at the maximum has its full length.
        const int available = style()->pixelMetric(QStyle::PM_SliderSpaceAvailable, &option);
        // The maximum maps to the whole free travel, so available itself stands in for the call to
        // sliderPositionFromValue().
        const int x = available + style()->pixelMetric(QStyle::PM_SliderLength, &option) / 2 + g.left();
        const QColor tick = Style::extendedColor(Style::NavigatorTicks, QColor(179, 179, 179));
        // Nothing is cut at the maximum, so the end pixel k above the groove has the pure tick
        // colour. The next check asks for the same below.
        EXPECT_TRUE(pixelIs(image, x, g.top() - k, tick));
        EXPECT_TRUE(pixelIs(image, x, g.bottom() + k, tick));
    }
}

// --- slider groove and handle -------------------------------------------------

TEST_F(ComplexTest, GrooveTakesTheCarriedBrushUnlessItIsSolidTransparent)
{
    style()->setScaleFactor(1.0);
    const QColor button = pal_.color(QPalette::Button);
    struct Case {
        const char* name;
        bool general;
        QBrush brush;
        QColor expected;
    };
    // An option without the extra field and a transparent solid brush both fall back to the button
    // colour. An empty brush does not: it fills nothing, so the canvas shows through.
    const Case cases[] = {
        {"plain option", false, QBrush(), button},
        {"solid transparent", true, QBrush(Qt::transparent), button},
        {"solid colour", true, QBrush(QColor(200, 30, 40)), QColor(200, 30, 40)},
        {"no brush", true, QBrush(), QColor(kBackground)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GUI::GeneralSliderStyleOption general;
        QStyleOptionSlider plain;
        // A reference keeps the real type of the object, which the style needs in order to find
        // the carried brush. Copying into a plain QStyleOptionSlider would slice the brush off and
        // turn each row into the first one.
        QStyleOptionSlider& option = c.general ? static_cast<QStyleOptionSlider&>(general) : plain;
        // Set in each round, though it has no effect in the row where the plain option is the one
        // drawn.
        general.grooveBrush = c.brush;
        option.orientation = Qt::Horizontal;
        option.rect = QRect(0, 0, 200, 30);
        option.palette = pal_;
        option.state = QStyle::State_Enabled;
        option.subControls = QStyle::SC_SliderGroove;
        option.maximum = 100;
        const QImage image = draw(QStyle::CC_Slider, option, QSize(210, 40));
        const QRect g = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove);
        // The outline on the left edge must be there whatever the brush is. The second probe then
        // looks at the fill in the middle.
        EXPECT_TRUE(pixelIs(image, g.left(), g.top() + 2, pal_.color(QPalette::Active, QPalette::Midlight)));
        EXPECT_TRUE(pixelIs(image, g.center().x(), g.top() + 2, c.expected));
    }
}

// Checks the handle in both orientations with the same table, so the colours must not depend on
// the direction while the grip lines have to turn with it.
TEST_F(ComplexTest, HandleBodyAndGripFollowStateAndScale)
{
    const QColor frame = style()->ownExtendedColor(Style::SliderFrame, pal_.color(QPalette::Active, QPalette::Mid));
    struct Case {
        const char* name;
        QStyle::State state;
        QStyle::SubControl active;
        QColor fill;
        QColor frame;
    };
    const QColor button = pal_.color(QPalette::Button);
    // Hovering the groove must leave the handle plain, because the active part is not the handle.
    // The disabled row has the mouse over the handle and still expects the disabled colours.
    const Case cases[] = {
        {"plain", QStyle::State_Enabled, QStyle::SC_None, button.lighter(120), frame},
        {"hovered", QStyle::State_Enabled | QStyle::State_MouseOver, QStyle::SC_SliderHandle,
         button.lighter(120).lighter(110), frame},
        {"pressed", QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Sunken, QStyle::SC_SliderHandle,
         button.lighter(120).lighter(120), frame},
        {"hovered elsewhere", QStyle::State_Enabled | QStyle::State_MouseOver, QStyle::SC_SliderGroove,
         button.lighter(120), frame},
        {"disabled", QStyle::State_MouseOver, QStyle::SC_SliderHandle, button.lighter(105),
         Style::mixColors(frame, pal_.color(QPalette::Active, QPalette::Window), 75)},
    };
    for (const double s : kScales) {
        style()->setScaleFactor(s);
        for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (orientation == Qt::Horizontal ? " horizontal at " : " vertical at ")
                             + std::to_string(s));
                QStyleOptionSlider option;
                option.orientation = orientation;
                option.rect = orientation == Qt::Horizontal ? QRect(0, 0, 200, 40) : QRect(0, 0, 40, 200);
                option.palette = pal_;
                option.state = c.state;
                option.activeSubControls = c.active;
                option.subControls = QStyle::SC_SliderHandle;
                option.maximum = 100;
                option.sliderPosition = 40;
                // One square canvas holds both the 200 by 40 and the 40 by 200 control.
                const QImage image = draw(QStyle::CC_Slider, option, QSize(210, 210));
                const QRect h = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle);
                // Half of what the full thickness exceeds the control thickness by. It is taken
                // off above and below to get from the handle rectangle to the visible body.
                const int m = (style()->pixelMetric(QStyle::PM_SliderThickness, &option)
                               - style()->pixelMetric(QStyle::PM_SliderControlThickness, &option))
                    / 2;
                // One pixel smaller at the right and bottom because an outline drawn along a
                // rectangle covers one more pixel on those sides. That is why the right frame line
                // is looked for at body.right() + 1.
                const QRect body(QPoint(h.left(), h.top() + m), QPoint(h.right() - 1, h.bottom() - m - 1));
                EXPECT_TRUE(pixelIs(image, body.left(), body.center().y(), c.frame));
                EXPECT_TRUE(pixelIs(image, body.right() + 1, body.center().y(), c.frame));
                EXPECT_TRUE(pixelIs(image, body.left() + 1, body.top() + 1, c.fill));
                const QColor grip = pal_.color(QPalette::Active, QPalette::Midlight);
                // Gives 0, 0, 0 and 1 for the four scales, so the grip lines move in from the
                // frame at scale 2 alone. The gap below gives 2, 2, 3 and 4.
                const int inset = trunc(0.5 * s);
                const int gap = trunc(2 * s);
                if (orientation == Qt::Horizontal) {
                    const int mx = (body.left() + body.right()) / 2 + 1;
                    for (const int x : {mx - gap, mx, mx + gap}) {
                        EXPECT_TRUE(pixelIs(image, x, body.top() + inset + 1, grip));
                        EXPECT_TRUE(pixelIs(image, x, body.bottom() - inset, grip));
                    }
                    // The gap is at least 2, so the pixel next to the middle line belongs to no
                    // grip line and must show the body. This tells three separate lines from one
                    // thick bar.
                    EXPECT_TRUE(pixelIs(image, mx - 1, body.top() + inset + 1, c.fill));
                } else {
                    const int my = (body.top() + body.bottom()) / 2 + 1;
                    for (const int y : {my - gap, my, my + gap}) {
                        EXPECT_TRUE(pixelIs(image, body.left() + inset + 1, y, grip));
                        EXPECT_TRUE(pixelIs(image, body.right() - inset, y, grip));
                    }
                    EXPECT_TRUE(pixelIs(image, body.left() + inset + 1, my - 1, c.fill));
                }
            }
        }
    }
}

// --- tool buttons ---------------------------------------------------------------

// The glow by its defining formula: for each pixel the nearest text pixel
// (alpha above 20) within e in both directions, searched directly.
QImage directGlow(const QImage& text, int e, const QColor& colour)
{
    // Plain, not premultiplied, so the value handed to setPixel() is stored as it is, including
    // the colour of nearly transparent pixels.
    QImage glow(text.size(), QImage::Format_ARGB32);
    glow.fill(0);
    // Distances are compared as squares to avoid a root for each candidate. For e = 5 the limit is
    // 36, so an offset of 5 and 3 with 34 still counts while the corner 5 and 5 with 50 does not.
    const int limit = (e + 1) * (e + 1);
    for (int y = 0; y < text.height(); ++y) {
        for (int x = 0; x < text.width(); ++x) {
            // The highest value with alpha 20 is 0x14ffffff, so this holds from alpha 21 upward
            // whatever the colour bytes are. Such text pixels get no glow of their own.
            if (text.pixel(x, y) > 0x14ffffffu)
                continue;
            // Stays at INT_MAX when no text pixel is near, and the limit test then skips the
            // pixel.
            int d = INT_MAX;
            for (int dy = -e; dy <= e; ++dy)
                for (int dx = -e; dx <= e; ++dx) {
                    const int tx = x + dx;
                    const int ty = y + dy;
                    // The search square reaches over the edges of the image, so the bounds are
                    // tested before the pixel is read.
                    if (tx >= 0 && ty >= 0 && tx < text.width() && ty < text.height()
                        && text.pixel(tx, ty) > 0x14ffffffu)
                        d = std::min(d, dx * dx + dy * dy);
                }
            if (d >= limit)
                continue;
            // The distance as a fraction of e + 1, above 0 because text pixels were skipped and
            // below 1 because of the limit.
            const double t = std::sqrt(double(d) / limit);
            // Rises to 1 half way out and falls again toward the text and the outer edge. For e =
            // 5, a distance of 3 gives t = 0.5 and alpha 128, and a distance of 1 gives t = 1/6, q
            // = 1/3 and alpha 14.
            const double q = 1 - 2 * std::abs(0.5 - t);
            glow.setPixel(x, y, qRgba(colour.red(), colour.green(), colour.blue(), qRound(q * q * 128)));
        }
    }
    return glow;
}

// Paints the expected picture in the same order, glow and then text, with the slow search of
// directGlow() in place of whatever method the style uses.
TEST_F(ComplexTest, TextOnlyButtonGlowsOnlyWhileHoveredAndMatchesTheDirectFormula)
{
    struct Case {
        double scale;
        QSize size;
        const char* text;
        QSizePolicy::Policy vertical;
    };
    // The vertical size policy picks the text alignment, so both kinds appear. The narrow sizes
    // with several words give the wrapped layout something to do.
    const Case cases[] = {
        {1.0, {240, 48}, "Glow", QSizePolicy::Fixed},
        {1.5, {90, 40}, "Two words here", QSizePolicy::Preferred},
        {2.0, {120, 60}, "W", QSizePolicy::Fixed},
        {3.0, {70, 50}, "Mm Ii", QSizePolicy::Preferred},
    };
    for (const Case& c : cases) {
        for (const bool hovered : {true, false}) {
            SCOPED_TRACE(std::string(c.text) + (hovered ? " hovered at " : " at ") + std::to_string(c.scale));
            style()->setScaleFactor(c.scale);
            QToolButton widget;
            widget.setProperty("ilvexShape", QStringLiteral("None"));
            widget.setSizePolicy(QSizePolicy::Preferred, c.vertical);
            QStyleOptionToolButton option;
            // The 20 pixel margin leaves room for the glow, which reaches past the button by up to
            // 15 pixels at scale 3. A clipped or shifted glow therefore shows.
            option.rect = QRect(QPoint(20, 20), c.size);
            option.palette = pal_;
            option.font = QFont(widget.font());
            option.font.setPixelSize(trunc(14 * c.scale));
            option.state = QStyle::State_Enabled | QStyle::State_AutoRaise
                | (hovered ? QStyle::State_MouseOver : QStyle::State_None);
            option.toolButtonStyle = Qt::ToolButtonTextOnly;
            option.text = QString::fromLatin1(c.text);
            option.subControls = QStyle::SC_ToolButton;
            const QSize canvasSize = c.size + QSize(40, 40);
            const QImage actual = draw(QStyle::CC_ToolButton, option, canvasSize, &widget);

            // Gives 5, 8, 10 and 15 for the four cases, since 7.5 is rounded up. These lengths are
            // rounded, unlike the truncated arrow sizes.
            const int e = qRound(5 * c.scale);
            const int raise = qRound(1.4 * c.scale);
            const int align = c.vertical == QSizePolicy::Preferred
                ? int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap)
                : int(Qt::AlignCenter);
            QImage expected = StyleTest::canvas(canvasSize.width(), canvasSize.height(), kBackground);
            {
                QPainter painter(&expected);
                if (hovered) {
                    // The text gets a margin of e on all four sides, so the glow around letters at
                    // the edge of the button is not cut off.
                    QImage text(c.size + QSize(2 * e, 2 * e), QImage::Format_ARGB32);
                    text.fill(0);
                    QPainter tp(&text);
                    tp.setFont(option.font);
                    // Offset by the margin and raised like the final text. When the glow image is
                    // placed e to the left of and above the button, both fall on the same pixels.
                    style()->drawItemText(&tp, QRect(QPoint(e, e - raise), c.size), align, pal_, true, option.text,
                                          QPalette::ButtonText);
                    // Painting has to end here, because directGlow() reads the image next.
                    tp.end();
                    const QImage glow = directGlow(text, e, pal_.color(QPalette::BrightText));
                    // The case shows a glow at all.
                    bool glowing = false;
                    // Without this, an empty glow in both pictures would count as a match.
                    for (int y = 0; y < glow.height() && !glowing; ++y)
                        for (int x = 0; x < glow.width() && !glowing; ++x)
                            glowing = qAlpha(glow.pixel(x, y)) > 0;
                    EXPECT_TRUE(glowing);
                    painter.drawImage(option.rect.topLeft() - QPoint(e, e), glow);
                }
                painter.setFont(option.font);
                // Drawn after the glow, so that the letters lie on top of it.
                style()->drawItemText(&painter, option.rect.translated(0, -raise), align, pal_, true, option.text,
                                      QPalette::ButtonText);
            }
            EXPECT_TRUE(sameImage(actual, expected));
        }
    }
}

// Uses scale factors whose glow reach cannot be held in an image, the second one far beyond the
// int range.
TEST_F(ComplexTest, GlowBeyondImageSizesIsLeftOutAndTheTextStaysInPlace)
{
    // A reach larger than any image: no glow, no overflow in the sizes.
    for (const double s : {1.0e6, 1.0e12}) {
        SCOPED_TRACE(s);
        style()->setScaleFactor(s);
        QToolButton widget;
        widget.setProperty("ilvexShape", QStringLiteral("None"));
        QStyleOptionToolButton option;
        option.rect = QRect(0, 0, 60, 30);
        option.palette = pal_;
        option.state = QStyle::State_Enabled | QStyle::State_MouseOver;
        option.toolButtonStyle = Qt::ToolButtonTextOnly;
        option.text = QStringLiteral("A");
        const QImage hovered = draw(QStyle::CC_ToolButton, option, QSize(60, 30), &widget);
        option.state &= ~QStyle::State_MouseOver;
        // With the hover flag as the sole difference, equal pictures mean that no glow was drawn
        // and that the text did not move.
        EXPECT_TRUE(sameImage(hovered, draw(QStyle::CC_ToolButton, option, QSize(60, 30), &widget)));
    }
}

TEST_F(ComplexTest, TabBarScrollArrowsFrameAFillAndPointTheirWay)
{
    // Asks the style with the bright text colour as the second argument, in the same way as the
    // expected frame colour of the slider handle is found.
    const QColor arrowBase = style()->ownExtendedColor(Style::SliderArrow, pal_.color(QPalette::BrightText));
    struct Case {
        const char* name;
        Qt::ArrowType type;
        QStyle::State state;
        QSize size;
    };
    // Covers buttons that are taller than wide, wider than tall and square, because the frame is
    // inset differently depending on the shape.
    const Case cases[] = {
        {"left", Qt::LeftArrow, QStyle::State_Enabled, {16, 24}},
        {"right hovered", Qt::RightArrow, QStyle::State_Enabled | QStyle::State_MouseOver, {24, 16}},
        {"up pressed", Qt::UpArrow, QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Sunken, {20, 20}},
        {"down disabled", Qt::DownArrow, QStyle::State_MouseOver, {20, 28}},
    };
    for (const double s : kScales) {
        style()->setScaleFactor(s);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(s));
            QTabBar bar;
            // Owned by the bar and deleted with it. The parent matters: it is what marks this tool
            // button as a scroll arrow of a tab bar.
            auto* button = new QToolButton(&bar);
            button->setArrowType(c.type);
            QPalette own = pal_;
            // Differs from the option's palette on purpose, so the check tells that the fill comes
            // from the button's own palette while the frame colour comes from the option.
            own.setColor(QPalette::Window, QColor(70, 90, 110));
            button->setPalette(own);
            QStyleOptionToolButton option;
            option.rect = QRect(QPoint(0, 0), c.size * s);
            option.palette = pal_;
            option.state = c.state;
            option.arrowType = c.type;
            option.subControls = QStyle::SC_ToolButton;
            const QImage image = draw(QStyle::CC_ToolButton, option, option.rect.size() + QSize(4, 4), button);

            const QRect& r = option.rect;
            // A tall button loses an extra row at the bottom, any other button an extra column at
            // the right. A square one takes the second branch.
            const QRect frame = r.height() > r.width() ? QRect(QPoint(0, 0), QPoint(r.right() - 1, r.bottom() - 2))
                                                       : QRect(QPoint(0, 0), QPoint(r.right() - 2, r.bottom() - 1));
            QColor fill = own.color(QPalette::Window);
            QColor arrow = arrowBase;
            // Pressing counts just under the mouse, with 120 in place of 110 for fill and arrow
            // alike. A disabled button keeps its plain fill, and its arrow is mixed half and half
            // with it.
            if (c.state & QStyle::State_Enabled) {
                if (c.state & QStyle::State_MouseOver) {
                    const int f = (c.state & QStyle::State_Sunken) ? 120 : 110;
                    fill = fill.lighter(f);
                    arrow = arrow.lighter(f);
                }
            } else {
                arrow = Style::mixColors(arrow, fill, 50);
            }
            EXPECT_TRUE(pixelIs(image, 0, frame.center().y(), pal_.color(QPalette::Active, QPalette::Midlight)));
            EXPECT_TRUE(pixelIs(image, frame.right() + 1, frame.center().y(),
                                pal_.color(QPalette::Active, QPalette::Midlight)));
            // The column just outside the frame is left untouched, which pins its width.
            EXPECT_TRUE(pixelIs(image, frame.right() + 2, frame.center().y(), QColor(kBackground)));
            EXPECT_TRUE(pixelIs(image, 1, 1, fill));
            // The tip lies offset from the centre in the arrow's direction,
            // the widest line count - 1 pixels back.
            const QPoint centre = frame.center();
            // Gives 2, 2, 3 and 4 for the four scales, and the depth below gives 3, 4, 5 and 7.
            const int offset = trunc(2 * s);
            const int back = trunc(4 * s) - 1;
            QPoint forward;
            switch (c.type) {
            case Qt::LeftArrow:
                forward = QPoint(-1, 0);
                break;
            case Qt::RightArrow:
                forward = QPoint(1, 0);
                break;
            case Qt::UpArrow:
                forward = QPoint(0, -1);
                break;
            default:
                forward = QPoint(0, 1);
                break;
            }
            const QPoint tip = centre + forward * offset;
            // Swapping the coordinates turns the direction by a quarter. The sign does not matter,
            // since both ends of the widest line are probed.
            const QPoint across(forward.y(), forward.x());
            EXPECT_TRUE(pixelIs(image, tip.x(), tip.y(), arrow));
            EXPECT_TRUE(pixelIs(image, (tip + forward).x(), (tip + forward).y(), fill));
            // The widest line. At scale 1 a right arrow has its tip 2 pixels right of the centre
            // and its base 1 pixel left of it, with 3 pixels to either side, so 7 in all.
            const QPoint base = tip - forward * back;
            EXPECT_TRUE(pixelIs(image, (base + across * back).x(), (base + across * back).y(), arrow));
            EXPECT_TRUE(pixelIs(image, (base - across * back).x(), (base - across * back).y(), arrow));
            EXPECT_TRUE(pixelIs(image, (base + across * (back + 1)).x(), (base + across * (back + 1)).y(), fill));
        }
    }
}

// No widget is passed, so there is no shape property to find and the button takes the path for
// plain buttons.
TEST_F(ComplexTest, PlainToolButtonsGoToTheCommonStyleWithHighlightedTextWhenHovered)
{
    style()->setScaleFactor(1.0);
    QStyleOptionToolButton option;
    option.rect = QRect(0, 0, 80, 30);
    option.palette = pal_;
    option.state = QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_AutoRaise;
    option.toolButtonStyle = Qt::ToolButtonTextOnly;
    option.text = QStringLiteral("Text");
    option.subControls = QStyle::SC_ToolButton;
    const QImage image = draw(QStyle::CC_ToolButton, option, QSize(90, 40));

    QStyleOptionToolButton copy(option);
    // The expected change is this one colour. The rest of the option is handed on as it was.
    copy.palette.setColor(QPalette::ButtonText, pal_.color(QPalette::HighlightedText));
    QImage expected = StyleTest::canvas(90, 40, kBackground);
    {
        QPainter painter(&expected);
        // The qualified call skips the override and runs the base version directly, so the
        // expected picture does not pass through the code under test.
        style()->BaseStyle::drawComplexControl(QStyle::CC_ToolButton, &copy, &painter);
    }
    EXPECT_TRUE(sameImage(image, expected));
    // Something of the text was drawn, in the highlighted colour.
    bool highlighted = false;
    // Looks for at least one pixel in the exact text colour, so that two pictures without text
    // cannot pass.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            highlighted = highlighted || image.pixel(x, y) == pal_.color(QPalette::HighlightedText).rgba();
    EXPECT_TRUE(highlighted);
}

// The shaped buttons by their drawing rules: the panel (or the widget's own
// background), the icon in the mode of the state, the text placed by the
// button style and the menu indicator, composed from the style's own parts.
TEST_F(ComplexTest, ShapedToolButtonsComposePanelIconTextAndMenuArrow)
{
    // One plain colour, so the state modes of the icon show as changes of that colour.
    QPixmap pixmap(12, 12);
    pixmap.fill(QColor(200, 40, 160));
    const QIcon icon(pixmap);
    struct Content {
        const char* name;
        bool withIcon;
        const char* text;
        Qt::ToolButtonStyle buttonStyle;
    };
    // The row with an icon alone still carries a text, which must not appear in the picture.
    const Content contents[] = {
        {"empty", false, "", Qt::ToolButtonIconOnly},
        {"icon only", true, "Hidden", Qt::ToolButtonIconOnly},
        {"text only", false, "Text", Qt::ToolButtonTextOnly},
        {"beside", true, "Side", Qt::ToolButtonTextBesideIcon},
        {"under", true, "Under", Qt::ToolButtonTextUnderIcon},
    };
    struct State {
        const char* name;
        QStyle::State state;
        QIcon::Mode mode;
    };
    // The mode is the one the icon is expected to be painted with in that state. The pressed row
    // is checked as well, so it also asks for the On variant of the icon.
    const State states[] = {
        {"normal", QStyle::State_Enabled | QStyle::State_Raised, QIcon::Normal},
        {"hovered", QStyle::State_Enabled | QStyle::State_Raised | QStyle::State_MouseOver, QIcon::Active},
        {"pressed", QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On,
         QIcon::Selected},
        {"disabled", QStyle::State_Raised, QIcon::Disabled},
    };
    const char* const shapes[] = {"None", "ToolType", "ToolButton", "AboutButton"};
    for (const double s : kScales) {
        style()->setScaleFactor(s);
        for (const char* shape : shapes) {
            for (const Content& content : contents) {
                for (const State& st : states) {
                    for (const bool autoFill : {false, true}) {
                        const QString name = QString::fromLatin1(shape);
                        // The glow of hovered text-only "None" buttons has its own tests.
                        if (name == QLatin1String("None") && content.buttonStyle == Qt::ToolButtonTextOnly)
                            continue;
                        SCOPED_TRACE(std::string(shape) + " " + content.name + " " + st.name
                                     + (autoFill ? " filled" : "") + " at " + std::to_string(s));
                        QToolButton widget;
                        widget.setProperty("ilvexShape", name);
                        widget.setAutoFillBackground(autoFill);
                        QPalette own = pal_;
                        // The widget's window colour differs from the one in the option, so a
                        // background filled from the wrong palette is noticed.
                        own.setColor(QPalette::Window, QColor(30, 140, 70));
                        widget.setPalette(own);
                        QStyleOptionToolButton option;
                        // Placed off the origin with free canvas on all sides, so drawing at (0,
                        // 0) instead of at the rectangle, or outside of it, shows up.
                        option.rect = QRect(QPoint(3, 2), QSize(trunc(64 * s), trunc(40 * s)));
                        option.palette = pal_;
                        option.font = widget.font();
                        option.state = st.state;
                        option.toolButtonStyle = content.buttonStyle;
                        option.text = QString::fromLatin1(content.text);
                        if (content.withIcon)
                            option.icon = icon;
                        option.iconSize = QSize(12, 12);
                        option.subControls = QStyle::SC_ToolButton;
                        const QSize canvasSize = option.rect.size() + QSize(8, 6);
                        const QImage actual = draw(QStyle::CC_ToolButton, option, canvasSize, &widget);

                        QImage expected = StyleTest::canvas(canvasSize.width(), canvasSize.height(), kBackground);
                        {
                            QPainter painter(&expected);
                            // These two shapes have no panel as long as they have content. A
                            // button with neither icon nor text gets the panel even so, and the
                            // automatic background then plays no part.
                            const bool plain = name == QLatin1String("None") || name == QLatin1String("AboutButton");
                            if (!plain || (!content.withIcon && option.text.isEmpty()))
                                style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, &widget);
                            else if (autoFill)
                                painter.fillRect(option.rect, own.color(QPalette::Window));
                            // The icon is centred in the full rectangle for each button style,
                            // also when a text stands beside or under it. It is drawn before the
                            // text.
                            if (content.buttonStyle != Qt::ToolButtonTextOnly && content.withIcon)
                                icon.paint(&painter, option.rect, Qt::AlignCenter, st.mode,
                                           (st.state & QStyle::State_On) ? QIcon::On : QIcon::Off);
                            const bool enabled = st.state & QStyle::State_Enabled;
                            if (content.buttonStyle != Qt::ToolButtonIconOnly && !option.text.isEmpty()) {
                                painter.setFont(option.font);
                                if (name == QLatin1String("AboutButton")) {
                                    // The text of this shape is white whatever the palette says.
                                    QPalette white = pal_;
                                    white.setColor(QPalette::ButtonText, Qt::white);
                                    // The bottom edge is raised by 10 scaled and truncated pixels,
                                    // which is 12 at scale 1.25, and the text sits on that line.
                                    style()->drawItemText(&painter, option.rect.adjusted(0, 0, 0, -trunc(10 * s)),
                                                          Qt::AlignHCenter | Qt::AlignBottom, white, enabled,
                                                          option.text, QPalette::ButtonText);
                                } else {
                                    // The style for text under the icon gives a bottom alignment
                                    // alone. The other styles centre the text both ways.
                                    const int align = content.buttonStyle == Qt::ToolButtonTextUnderIcon
                                        ? int(Qt::AlignBottom)
                                        : int(Qt::AlignCenter);
                                    style()->drawItemText(&painter, option.rect, align, pal_, enabled, option.text,
                                                          QPalette::ButtonText);
                                }
                            }
                        }
                        EXPECT_TRUE(sameImage(actual, expected));
                    }
                }
            }
        }
    }
}

// Takes the style's own picture of the button without a menu as the base and paints the expected
// indicator on top. What is tested is thus the indicator alone.
TEST_F(ComplexTest, ShapedToolButtonMenuIndicatorHasItsPanelOrSitsInTheCorner)
{
    struct Case {
        const char* name;
        const char* shape;
        bool menuPart;
        QStyle::State state;
        bool menuActive;
        bool panel;
    };
    const QStyle::State on = QStyle::State_Enabled;
    // The panel column is what the rule worked out further down must arrive at. A raised
    // auto-raise button away from the mouse has none and gains one when hovered. A flat button
    // gets one through a pressed menu part or a checked state.
    const Case cases[] = {
        {"split raised", "ToolButton", true, on | QStyle::State_Raised, false, true},
        {"split auto-raise, away", "ToolButton", true, on | QStyle::State_Raised | QStyle::State_AutoRaise, false,
         false},
        {"split auto-raise, hovered", "ToolType", true,
         on | QStyle::State_Raised | QStyle::State_AutoRaise | QStyle::State_MouseOver, false, true},
        {"split flat, menu pressed", "None", true, on | QStyle::State_AutoRaise, true, true},
        {"split flat, checked", "AboutButton", true, on | QStyle::State_On, false, true},
        {"corner", "ToolButton", false, on | QStyle::State_Raised, false, false},
        {"corner about", "AboutButton", false, on, false, false},
        {"none without part", "None", false, on, false, false},
    };
    for (const double s : kScales) {
        style()->setScaleFactor(s);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(s));
            QToolButton widget;
            widget.setProperty("ilvexShape", QString::fromLatin1(c.shape));
            QStyleOptionToolButton option;
            option.rect = QRect(QPoint(4, 3), QSize(trunc(60 * s), trunc(36 * s)));
            option.palette = pal_;
            option.state = c.state;
            option.features = QStyleOptionToolButton::HasMenu;
            if (c.menuPart)
                option.features |= QStyleOptionToolButton::MenuButtonPopup;
            option.toolButtonStyle = Qt::ToolButtonIconOnly;
            option.subControls = QStyle::SC_ToolButton | (c.menuPart ? QStyle::SC_ToolButtonMenu : QStyle::SC_None);
            option.activeSubControls = c.menuActive ? QStyle::SC_ToolButtonMenu : QStyle::SC_None;
            const QSize canvasSize = option.rect.size() + QSize(8, 8);
            const QImage actual = draw(QStyle::CC_ToolButton, option, canvasSize, &widget);

            // Without the indicator the button alone; the indicator must add to it.
            QStyleOptionToolButton bare(option);
            // Feature, sub-control and active part are all removed, so nothing in the option still
            // asks for the menu arrow.
            bare.features = QStyleOptionToolButton::None;
            bare.subControls = QStyle::SC_ToolButton;
            bare.activeSubControls = QStyle::SC_None;
            QImage expected = draw(QStyle::CC_ToolButton, bare, canvasSize, &widget);
            {
                QPainter painter(&expected);
                if (c.menuPart) {
                    QStyleOption tool(0);
                    tool.palette = pal_;
                    tool.rect = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu,
                                                        &widget);
                    // An invalid rectangle would make the expected drawing pointless, so the test
                    // ends here.
                    ASSERT_TRUE(tool.rect.isValid());
                    tool.state = c.state;
                    // An auto-raise button looks flat until the mouse is over it, so its raised
                    // flag must not bring up a panel.
                    if ((c.state & QStyle::State_AutoRaise) && !(c.state & QStyle::State_MouseOver))
                        tool.state &= ~QStyle::State_Raised;
                    // The pressed look of the menu part comes from the active part, not from the
                    // state of the button as a whole.
                    if (c.menuActive)
                        tool.state |= QStyle::State_Sunken;
                    const bool panel = tool.state & (QStyle::State_Raised | QStyle::State_Sunken | QStyle::State_On);
                    // Checks the rule of this test against the table, so a mistake in either is
                    // found before the pictures are compared.
                    EXPECT_EQ(panel, c.panel);
                    if (panel)
                        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &tool, &painter, &widget);
                    // Done after the panel has been drawn, so the panel fills the whole part and
                    // the arrow alone moves in from the left, top and bottom edges.
                    tool.rect.adjust(1, 1, 0, -1);
                    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &tool, &painter, &widget);
                } else if (QLatin1String(c.shape) != QLatin1String("None")) {
                    const QRect& r = option.rect;
                    const int m = style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, &widget);
                    const int six = trunc(6 * s);
                    QStyleOptionToolButton copy(option);
                    // Right minus left and bottom minus top both work out to an area of m - six
                    // pixels a side, at the right edge of the button.
                    copy.rect = QRect(QPoint(r.right() + six - m + 1, six + r.bottom() - m - r.top() + 1),
                                      QPoint(r.right(), r.bottom() - r.top()));
                    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &copy, &painter, &widget);
                }
            }
            EXPECT_TRUE(sameImage(actual, expected));
            // The shape "None" without a menu part has to look like the bare button, and the
            // comparison above covers that. In the other rows the indicator must change at least
            // one pixel.
            if (QLatin1String(c.name) != QLatin1String("none without part")) {
                EXPECT_FALSE(sameImage(actual, draw(QStyle::CC_ToolButton, bare, canvasSize, &widget)));
            }
        }
    }
}

// --- group box ---------------------------------------------------------------

TEST_F(ComplexTest, GroupBoxFrameStopsShortOfTheTitleAndCheckBoxOnEitherSide)
{
    struct Case {
        const char* name;
        const char* title;
        bool checkable;
        bool flat;
        Qt::LayoutDirection direction;
        QStyle::State extra;
        bool coloured;
    };
    // Text direction, check box, flat frame, focus and a colour of its own are varied over the
    // rows. The untitled row is the one where the frame stays whole.
    const Case cases[] = {
        {"titled", "Title", false, false, Qt::LeftToRight, QStyle::State_None, false},
        {"untitled", "", false, false, Qt::LeftToRight, QStyle::State_None, false},
        {"checkable", "Options", true, false, Qt::LeftToRight, QStyle::State_On, false},
        {"checkable rtl", "Options", true, false, Qt::RightToLeft, QStyle::State_Off, false},
        {"flat", "Flat", false, true, Qt::LeftToRight, QStyle::State_None, false},
        {"flat checkable rtl, focused", "F&ocus", true, true, Qt::RightToLeft,
         QStyle::State_HasFocus | QStyle::State_On, false},
        {"coloured", "Colour", false, false, Qt::LeftToRight, QStyle::State_None, true},
    };
    for (const double s : kScales) {
        style()->setScaleFactor(s);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(s));
            QStyleOptionGroupBox option;
            option.rect = QRect(QPoint(2, 2), QSize(trunc(160 * s), trunc(90 * s)));
            option.palette = pal_;
            option.direction = c.direction;
            option.state = QStyle::State_Enabled | c.extra;
            option.text = QString::fromLatin1(c.title);
            option.textAlignment = Qt::AlignLeft;
            option.lineWidth = 1;
            option.midLineWidth = 0;
            option.features = c.flat ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
            if (c.coloured)
                option.textColor = QColor(220, 30, 30);
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel
                | (c.checkable ? QStyle::SC_GroupBoxCheckBox : QStyle::SC_None);
            const QSize canvasSize = option.rect.size() + QSize(6, 6);
            const QImage actual = draw(QStyle::CC_GroupBox, option, canvasSize);

            const QRect label = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel);
            const QRect check = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox);
            QStyleOptionFrame frame;
            // Copies the common base fields alone, as the two option types are siblings and cannot
            // be assigned to each other. The rectangle comes along too, so the frame's own
            // rectangle has to be set after this.
            frame.QStyleOption::operator=(option);
            frame.features = option.features;
            frame.lineWidth = option.lineWidth;
            frame.midLineWidth = option.midLineWidth;
            frame.rect = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame);

            QImage expected = StyleTest::canvas(canvasSize.width(), canvasSize.height(), kBackground);
            // Taken while the image is still blank. It later holds the whole frame and shows where
            // the line would run without a title.
            QImage unclipped = expected;
            {
                QPainter painter(&unclipped);
                style()->drawPrimitive(QStyle::PE_FrameGroupBox, &frame, &painter);
            }
            {
                QPainter painter(&expected);
                QRegion region(option.rect);
                if (c.checkable) {
                    // The gap covers label and check box together and is 4 pixels wider on the
                    // outer side of the check box, which is the left or, from right to left, the
                    // right.
                    QRect cut = label.united(check);
                    if (c.direction == Qt::RightToLeft)
                        cut.setRight(cut.right() + 4);
                    else
                        cut.setLeft(cut.left() - 4);
                    region -= cut;
                } else if (!option.text.isEmpty()) {
                    region -= label;
                }
                // Keeps the clip to the frame. Without the restore after it, title and check box
                // would be clipped away in the very area that was cut out for them.
                painter.save();
                painter.setClipRegion(region);
                style()->drawPrimitive(QStyle::PE_FrameGroupBox, &frame, &painter);
                painter.restore();
                if (!option.text.isEmpty()) {
                    painter.save();
                    if (c.coloured)
                        painter.setPen(option.textColor);
                    QFont font = QApplication::font("QGroupBox");
                    font.setWeight(75);
                    painter.setFont(font);
                    int flags = int(option.textAlignment) | Qt::TextShowMnemonic | Qt::AlignHCenter;
                    // The mnemonic is still taken out of the text when underlines are off, so
                    // "F&ocus" never shows its ampersand.
                    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option))
                        flags |= Qt::TextHideMnemonic;
                    // With NoRole the text is drawn in the painter's current pen, which holds the
                    // option's own colour. Otherwise the role sets the pen from the palette.
                    style()->drawItemText(&painter, label, flags, pal_, true, option.text,
                                          c.coloured ? QPalette::NoRole : QPalette::WindowText);
                    if (c.extra & QStyle::State_HasFocus) {
                        QStyleOptionFocusRect focus;
                        focus.QStyleOption::operator=(option);
                        focus.rect = label;
                        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter);
                    }
                    painter.restore();
                }
                if (c.checkable) {
                    QStyleOptionButton indicator;
                    indicator.QStyleOption::operator=(option);
                    indicator.rect = check;
                    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &indicator, &painter);
                }
            }
            EXPECT_TRUE(sameImage(actual, expected));
            // Where there is a title, some of the frame line gives way to it.
            if (!option.text.isEmpty()) {
                bool cutAway = false;
                // The union without the 4 extra pixels, so a hit lies within the label and check
                // box themselves.
                const QRect gap = c.checkable ? label.united(check) : label;
                // Looks for a pixel that the whole frame would have painted and that still has the
                // canvas colour. One is enough, and it proves that the frame really crosses the
                // title area in this case.
                for (int y = gap.top(); y <= gap.bottom() && !cutAway; ++y)
                    for (int x = gap.left(); x <= gap.right() && !cutAway; ++x)
                        cutAway = unclipped.pixel(x, y) != kBackground && actual.pixel(x, y) == kBackground;
                EXPECT_TRUE(cutAway) << "label " << label.x() << "," << label.y() << " " << label.width() << "x"
                                     << label.height();
            }
        }
    }
}

// Each of these controls needs fields of a derived option type. The rectangle, palette and state
// are valid, so the type of the option is the one reason for an untouched canvas.
TEST_F(ComplexTest, OptionsOfTheWrongTypeDrawNothing)
{
    QStyleOptionComplex option;
    option.rect = QRect(0, 0, 60, 30);
    option.palette = pal_;
    option.state = QStyle::State_Enabled;
    const QImage blank = StyleTest::canvas(60, 30, kBackground);
    for (const QStyle::ComplexControl control : {QStyle::CC_SpinBox, QStyle::CC_ComboBox, QStyle::CC_ScrollBar,
                                                 QStyle::CC_Slider, QStyle::CC_ToolButton, QStyle::CC_GroupBox}) {
        SCOPED_TRACE(int(control));
        EXPECT_TRUE(sameImage(draw(control, option, QSize(60, 30)), blank));
    }
}

} // namespace
