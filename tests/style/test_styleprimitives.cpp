// The base style's primitive elements, probed pixel by pixel: frames and
// panels, the tool-button panels, check box and radio skins by state, the
// generated arrows and their cache, tree branches, menu check marks, the
// tool-bar handle and the program's own primitives. Expected pixels come
// from the drawing rules, written out here pixel by pixel.

#include "StyleProbe.h"
#include "StyleTestApp.h"

#include "style/ExtendedColor.h"
#include "style/StyleOptions.h"
#include "style/base/IlvexStyle.h"
#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"
#include "style/palette/ExtendedRole.h"

#include <QApplication>
#include <QComboBox>
#include <QCommonStyle>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmapCache>
#include <QSpinBox>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace Ilvex;
using Style::IlvexStyle;

namespace {

using StyleTest::Probe;
using StyleTest::probePalette;
using StyleTest::roleColour;
using StyleTest::sameImage;

// The initialiser registers the environment before main runs the tests; GoogleTest then owns the
// object.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_styleprimitives_test"));

// Opaque, and different in each channel. A pixel of this value counts as unpainted throughout, so
// anything drawn in exactly this colour would go unnoticed.
constexpr QRgb kBackground = 0xff010203u;

QImage canvas(const QSize& size)
{
    return StyleTest::canvas(size.width(), size.height(), kBackground);
}

// Draws one element on a fresh canvas, with no pen, brush or clip set beforehand. The tests keep
// their rectangles smaller than the canvas where they can, so that a stray pixel outside the
// rectangle shows up in the comparison.
QImage drawn(const QStyle& style, QStyle::PrimitiveElement element, const QStyleOption& option,
             const QWidget* widget = nullptr, QSize size = QSize(48, 48))
{
    QImage image = canvas(size);
    QPainter painter(&image);
    style.drawPrimitive(element, &option, &painter, widget);
    // Ended before the return, because the image must not be handed out while a painter is still
    // active on it.
    painter.end();
    return image;
}

QRgb rgb(const QColor& colour)
{
    return colour.rgba();
}

// The colour a source of the given alpha leaves over an opaque background.
QRgb over(const QColor& source, QRgb background)
{
    // Each channel is source x a + background x (1 - a), rounded. With a = 0.5, a source of 200
    // over 2 gives 101. With a = 1 the source comes back unchanged. The result is always opaque,
    // as the canvas is.
    const double a = source.alphaF();
    const auto channel = [a](int s, int b) { return int(std::lround(s * a + b * (1.0 - a))); };
    return qRgb(channel(source.red(), qRed(background)), channel(source.green(), qGreen(background)),
                channel(source.blue(), qBlue(background)));
}

// Used where the painter blends: its integer arithmetic may differ by a step or two from the
// floating-point value worked out here. All four channels must be close, alpha included.
bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

// For failure messages; the alpha comes first, as in #ff010203.
std::string hex(QRgb value)
{
    return QColor::fromRgba(value).name(QColor::HexArgb).toStdString();
}

// Fixes the starting colour to the one the canvas has. An expected image then differs from an
// empty drawing only by what a test writes into it.
struct Expected : StyleTest::Expected {
    explicit Expected(const QSize& size)
        : StyleTest::Expected(size, kBackground)
    {
    }
};

// The smallest rectangle holding every pixel that is not the background.
QRect paintedBounds(const QImage& image)
{
    // Starts as a null rectangle, and uniting a null rectangle with another gives the other, so
    // the first painted pixel needs no special case. If nothing was painted the result stays null,
    // which untouched() relies on.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kBackground)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

bool untouched(const QImage& image)
{
    return paintedBounds(image).isNull();
}

// A program style in force for the application (the elements that read the
// application style's colours, and the skin loader, ask it) and a style of
// the test's own at the scale a case asks for.
class PrimitivesTest : public ::testing::Test {
protected:
    // Declared before the style below, so it is set up first and torn down last: the application
    // style is in force for the whole life of the test's own.
    StyleTest::AppStyleScope appScope_;

    // Asks the test's own style for the role, with the probe palette's colour as the fallback.
    // Tests of elements that use the application style call Style::extendedColor instead, and the
    // two must not be mixed up.
    static QColor own(const IlvexStyle& style, int role, QPalette::ColorRole fallback)
    {
        return style.ownExtendedColor(role, probePalette().color(fallback));
    }

    // GoogleTest builds a new fixture for each test, so a scale factor set in one test does not
    // reach the next. Within a test it stays until it is set again, which is why the loops set it
    // for each case.
    IlvexStyle style;
};

// Fills the fields the elements read and leaves the rest at Qt's defaults. The state does not
// choose the palette's colour group: an option without State_Enabled still carries the palette as
// it is, and a test that wants the disabled group sets it on the option.
template <typename Option>
Option optionFor(const QRect& rect, QStyle::State state = QStyle::State_Enabled)
{
    Option option;
    option.rect = rect;
    option.state = state;
    option.palette = probePalette();
    return option;
}

// The line width is given unscaled; multiplying it by the scale factor is the style's part.
QStyleOptionFrame frameOption(const QRect& rect, int lineWidth, QStyle::State state = QStyle::State_Enabled)
{
    auto option = optionFor<QStyleOptionFrame>(rect, state);
    option.lineWidth = lineWidth;
    return option;
}

} // namespace

// ---------------------------------------------------------------------------
// Frames and panels

struct PlainFrameCase {
    double scale;
    int lineWidth;
    int thickness; // lineWidth x scale, rounded with halves away from zero
};

TEST_F(PrimitivesTest, PlainFrameThicknessFollowsTheRoundedScaledLineWidth)
{
    // The rounding cases: 1.25 x 1 = 1.25 gives 1, 1.5 x 1 gives 2, 1.25 x 2 = 2.5 gives 3 and 1.5
    // x 3 = 4.5 gives 5. Rounding halves to even would give 2 and 4 for the last two. A width of 0
    // draws nothing at any scale.
    const PlainFrameCase cases[] = {
        {1.0, 1, 1}, {1.25, 1, 1}, {1.5, 1, 2}, {2.0, 1, 2}, {1.25, 2, 3}, {1.5, 3, 5}, {2.0, 0, 0},
    };
    const QRect r(3, 4, 30, 20);
    const QRgb midlight = rgb(probePalette().color(QPalette::Midlight));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " line width " << c.lineWidth);
        style.setScaleFactor(c.scale);
        Expected expected(QSize(48, 48));
        // Ring k lies k pixels inside the rectangle. For a thickness of 2 the top covers rows 4
        // and 5 and the bottom rows 23 and 22. The lines run the full length of each side, so they
        // overlap in the corners and leave no gap there.
        for (int k = 0; k < c.thickness; ++k) {
            expected.hline(r.left(), r.right(), r.top() + k, midlight);
            expected.hline(r.left(), r.right(), r.bottom() - k, midlight);
            expected.vline(r.left() + k, r.top(), r.bottom(), midlight);
            expected.vline(r.right() - k, r.top(), r.bottom(), midlight);
        }
        EXPECT_TRUE(sameImage(drawn(style, QStyle::PE_Frame, frameOption(r, c.lineWidth)), expected.image));
        // A group box without the flat feature is the same frame.
        EXPECT_TRUE(
            sameImage(drawn(style, QStyle::PE_FrameGroupBox, frameOption(r, c.lineWidth)), expected.image));
    }
}

TEST_F(PrimitivesTest, FlatGroupBoxIsOneTopLineOfTheScaledWidth)
{
    // A line width of 1 at scale 2 gives the 2-pixel pen that the rows below are worked out for.
    style.setScaleFactor(2.0);
    auto option = frameOption(QRect(4, 10, 30, 20), 1);
    option.features = QStyleOptionFrame::Flat;
    const QImage image = drawn(style, QStyle::PE_FrameGroupBox, option);
    const QRgb midlight = rgb(probePalette().color(QPalette::Midlight));
    // A 2-pixel pen centred on row 10 covers rows 9 and 10; the square cap
    // reaches one pixel past each end.
    const QRect bounds = paintedBounds(image);
    // A height of 2 also rules out the sides and the bottom of the frame. The width is left open
    // because of the caps; only the two ends of the rectangle, columns 4 and 33, must be painted.
    EXPECT_EQ(bounds.height(), 2);
    EXPECT_TRUE(bounds.contains(QPoint(4, 10)) && bounds.contains(QPoint(33, 10)));
    EXPECT_EQ(image.pixel(18, 10), midlight);
    EXPECT_EQ(image.pixel(18, 12), kBackground);
}

// The simple one-pixel frames and panels, each written out from its rule.
// Options of several kinds in one table: a shared pointer made from the
// full type destroys the full type (QStyleOption's destructor is not
// virtual).
struct PanelCase {
    const char* name;
    QStyle::PrimitiveElement element;
    // Builds the option once the rectangle is known, so that the table itself does not depend on
    // it.
    std::function<std::shared_ptr<QStyleOption>(const QRect&)> option;
    // Writes the expected drawing onto an empty canvas. A case that leaves it empty states that
    // the element draws nothing.
    std::function<void(Expected&, const QRect&, const QPalette&, const IlvexStyle&)> expect;
};

TEST_F(PrimitivesTest, FramesAndPanelsFollowTheirRules)
{
    const QPalette pal = probePalette();
    // This helper and the next ones return a factory, not an option: the state and line width are
    // bound here, the rectangle comes later. They capture by value because the arguments are gone
    // by the time the factory runs.
    const auto frame = [](int lineWidth, QStyle::State state = QStyle::State_Enabled) {
        return [=](const QRect& r) { return std::make_shared<QStyleOptionFrame>(frameOption(r, lineWidth, state)); };
    };
    const auto plain = [](QStyle::State state) {
        return [=](const QRect& r) {
            return std::make_shared<QStyleOption>(optionFor<QStyleOption>(r, state));
        };
    };
    const auto button = [](QStyle::State state) {
        return [=](const QRect& r) {
            return std::make_shared<QStyleOptionButton>(optionFor<QStyleOptionButton>(r, state));
        };
    };
    const auto viewItem = [](QStyle::State state, QStyleOptionViewItem::ViewItemFeatures features) {
        return [=](const QRect& r) {
            auto option = std::make_shared<QStyleOptionViewItem>(optionFor<QStyleOptionViewItem>(r, state));
            option->features = features;
            return option;
        };
    };
    // Changes the palette's current group and not just the state. A row that uses it shows whether
    // an element takes its colour from the current group or from a fixed one.
    const auto disabledGroup = [](QStyle::State state) {
        return [=](const QRect& r) {
            auto option = std::make_shared<QStyleOption>(optionFor<QStyleOption>(r, state));
            option->palette.setCurrentColorGroup(QPalette::Disabled);
            return option;
        };
    };
    // Names the group explicitly, so the expected colour does not change with whichever group is
    // current in the palette.
    const auto c = [&pal](QPalette::ColorGroup g, QPalette::ColorRole role) { return rgb(pal.color(g, role)); };
    constexpr auto A = QPalette::Active;
    constexpr auto D = QPalette::Disabled;
    constexpr auto I = QPalette::Inactive;
    constexpr auto E = QStyle::State_Enabled;
    const Style::BaseColors colours = Style::baseColors(pal, nullptr);
    // Worked out from a copy, since switching the group on the shared palette would change the
    // expected colours of the other rows.
    const Style::BaseColors disabledColours = [&] {
        QPalette p = pal;
        p.setCurrentColorGroup(QPalette::Disabled);
        return Style::baseColors(p, nullptr);
    }();
    // Asks the style under test for its own hint, so the selected row below holds whichever way
    // the hint is set.
    const auto showsDecoration = [](const IlvexStyle& s, QStyle::State state) {
        auto option = optionFor<QStyleOptionViewItem>(QRect(), state);
        return s.styleHint(QStyle::SH_ItemView_ShowDecorationSelected, &option, nullptr) != 0;
    };

    const std::vector<PanelCase> cases = {
        {"dock widget frame", QStyle::PE_FrameDockWidget, disabledGroup({}),
         [&](Expected& e, const QRect& r, auto&, auto&) {
             // The option carries the disabled group, yet the active Midlight is expected: this
             // frame ignores the current group. It also sits one pixel inside the rectangle.
             e.outline(r.left() + 1, r.top() + 1, r.right() - 2, r.bottom() - 2, c(A, QPalette::Midlight));
         }},
        {"line edit frame", QStyle::PE_FrameLineEdit, frame(1),
         [&](Expected& e, const QRect& r, auto&, auto&) {
             e.fill(r.left(), r.top(), r.right(), r.bottom(), c(A, QPalette::Base));
             e.outline(r.left(), r.top(), r.right() - 1, r.bottom() - 1, c(A, QPalette::Midlight));
         }},
        {"line edit frame, disabled group: Base of the group, Midlight always active", QStyle::PE_FrameLineEdit,
         [&](const QRect& r) {
             auto option = std::make_shared<QStyleOptionFrame>(frameOption(r, 1, {}));
             option->palette.setCurrentColorGroup(QPalette::Disabled);
             return option;
         },
         [&](Expected& e, const QRect& r, auto&, auto&) {
             e.fill(r.left(), r.top(), r.right(), r.bottom(), c(D, QPalette::Base));
             e.outline(r.left(), r.top(), r.right() - 1, r.bottom() - 1, c(A, QPalette::Midlight));
         }},
        {"line edit frame needs a frame option", QStyle::PE_FrameLineEdit, plain(E), [](auto&...) {}},
        {"menu frame", QStyle::PE_FrameMenu, plain(E),
         [&](Expected& e, const QRect& r, auto&, auto&) {
             // Two nested outlines, Dark outside and Light one pixel further in.
             e.outline(r.left(), r.top(), r.right() - 1, r.bottom() - 1, c(A, QPalette::Dark));
             e.outline(r.left() + 1, r.top() + 1, r.right() - 2, r.bottom() - 2, c(A, QPalette::Light));
         }},
        {"status bar item", QStyle::PE_FrameStatusBarItem, plain(E),
         [&](Expected& e, const QRect& r, auto&, auto&) {
             e.outline(r.left(), r.top(), r.right() - 1, r.bottom() - 1, rgb(colours.windowDark));
         }},
        {"status bar item, disabled group", QStyle::PE_FrameStatusBarItem, disabledGroup({}),
         [&](Expected& e, const QRect& r, auto&, auto&) {
             e.outline(r.left(), r.top(), r.right() - 1, r.bottom() - 1, rgb(disabledColours.windowDark));
         }},
        {"command button, plain", QStyle::PE_PanelButtonCommand, button(E),
         [&](Expected& e, const QRect& r, auto&, auto&) {
             e.fill(r.left(), r.top(), r.right(), r.bottom(), c(A, QPalette::Button));
             e.outline(r.left(), r.top(), r.right() - 1, r.bottom() - 1, c(A, QPalette::Midlight));
         }},
        {"command button, hovered", QStyle::PE_PanelButtonCommand, button(E | QStyle::State_MouseOver),
         [&](Expected& e, const QRect& r, auto&, auto&) {
             e.fill(r.left(), r.top(), r.right(), r.bottom(), rgb(pal.color(QPalette::Button).lighter(110)));
             e.outline(r.left(), r.top(), r.right() - 1, r.bottom() - 1, c(A, QPalette::Midlight));
         }},
        {"command button, hovered and sunken", QStyle::PE_PanelButtonCommand,
         button(E | QStyle::State_MouseOver | QStyle::State_Sunken),
         [&](Expected& e, const QRect& r, auto&, auto&) {
             // Sunken or on lifts the fill from 110 to 120, but just together with hovering. The
             // later rows show that sunken without hover, and hover on a disabled button, both
             // keep the plain Button colour.
             e.fill(r.left(), r.top(), r.right(), r.bottom(), rgb(pal.color(QPalette::Button).lighter(120)));
             e.outline(r.left(), r.top(), r.right() - 1, r.bottom() - 1, c(A, QPalette::Midlight));
         }},
        {"command button, hovered and on", QStyle::PE_PanelButtonCommand,
         button(E | QStyle::State_MouseOver | QStyle::State_On),
         [&](Expected& e, const QRect& r, auto&, auto&) {
             e.fill(r.left(), r.top(), r.right(), r.bottom(), rgb(pal.color(QPalette::Button).lighter(120)));
             e.outline(r.left(), r.top(), r.right() - 1, r.bottom() - 1, c(A, QPalette::Midlight));
         }},
        {"command button, sunken but not hovered", QStyle::PE_PanelButtonCommand, button(E | QStyle::State_Sunken),
         [&](Expected& e, const QRect& r, auto&, auto&) {
             e.fill(r.left(), r.top(), r.right(), r.bottom(), c(A, QPalette::Button));
             e.outline(r.left(), r.top(), r.right() - 1, r.bottom() - 1, c(A, QPalette::Midlight));
         }},
        {"command button, disabled and hovered", QStyle::PE_PanelButtonCommand, button(QStyle::State_MouseOver),
         [&](Expected& e, const QRect& r, auto&, auto&) {
             e.fill(r.left(), r.top(), r.right(), r.bottom(), c(A, QPalette::Button));
             e.outline(r.left(), r.top(), r.right() - 1, r.bottom() - 1, c(A, QPalette::Midlight));
         }},
        {"view row, alternate, active", QStyle::PE_PanelItemViewRow,
         viewItem(E | QStyle::State_Active, QStyleOptionViewItem::Alternate),
         [&](Expected& e, const QRect& r, auto&, auto&) {
             e.fill(r.left(), r.top(), r.right(), r.bottom(), c(A, QPalette::AlternateBase));
         }},
        {"view row, alternate, inactive", QStyle::PE_PanelItemViewRow,
         viewItem(E, QStyleOptionViewItem::Alternate),
         [&](Expected& e, const QRect& r, auto&, auto&) {
             // The colour group follows the state, with the missing State_Enabled taken first:
             // enabled and active gives Active, enabled without active gives Inactive, and the row
             // after this one gives Disabled although State_Active is set.
             e.fill(r.left(), r.top(), r.right(), r.bottom(), c(I, QPalette::AlternateBase));
         }},
        {"view row, alternate, disabled", QStyle::PE_PanelItemViewRow,
         viewItem(QStyle::State_Active, QStyleOptionViewItem::Alternate),
         [&](Expected& e, const QRect& r, auto&, auto&) {
             e.fill(r.left(), r.top(), r.right(), r.bottom(), c(D, QPalette::AlternateBase));
         }},
        {"view row, selected", QStyle::PE_PanelItemViewRow,
         viewItem(E | QStyle::State_Active | QStyle::State_Selected, QStyleOptionViewItem::Alternate),
         [&](Expected& e, const QRect& r, auto&, const IlvexStyle& s) {
             // The same alternate row, now selected: it takes Highlight if the style shows the
             // selection as decoration, and otherwise stays an ordinary alternate row.
             const bool decoration = showsDecoration(s, E | QStyle::State_Active | QStyle::State_Selected);
             e.fill(r.left(), r.top(), r.right(), r.bottom(),
                    c(A, decoration ? QPalette::Highlight : QPalette::AlternateBase));
         }},
        {"view row, plain", QStyle::PE_PanelItemViewRow, viewItem(E | QStyle::State_Active, {}), [](auto&...) {}},
        {"tool-bar separator, horizontal", QStyle::PE_IndicatorToolBarSeparator,
         plain(E | QStyle::State_Horizontal),
         [&](Expected& e, const QRect& r, auto&, auto&) {
             // With the rectangle used here, columns 5 to 28 and rows 6 to 22, the two lines stand
             // in columns 5 and 28 and run from row 7 to row 20. The vertical separator is the
             // same with rows and columns exchanged.
             e.vline(r.left(), r.top() + 1, r.bottom() - 2, rgb(colours.backgroundMix));
             e.vline(r.right(), r.top() + 1, r.bottom() - 2, c(A, QPalette::Base));
         }},
        {"tool-bar separator, vertical", QStyle::PE_IndicatorToolBarSeparator, plain(E),
         [&](Expected& e, const QRect& r, auto&, auto&) {
             e.hline(r.left() + 1, r.right() - 2, r.top(), rgb(colours.backgroundMix));
             e.hline(r.left() + 1, r.right() - 2, r.bottom(), c(A, QPalette::Base));
         }},
        {"default button frame", QStyle::PE_FrameDefaultButton, plain(E), [](auto&...) {}},
        {"focus rectangle", QStyle::PE_FrameFocusRect, plain(E), [](auto&...) {}},
        {"tab bar base", QStyle::PE_FrameTabBarBase, plain(E), [](auto&...) {}},
        {"menu bar panel", QStyle::PE_PanelMenuBar, plain(E), [](auto&...) {}},
    };

    // Away from the origin, and with a width that differs from its height, so that a missing
    // offset or exchanged axes would change the picture.
    const QRect r(5, 6, 24, 17);
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto option = testCase.option(r);
        Expected expected(QSize(48, 48));
        testCase.expect(expected, r, pal, style);
        EXPECT_TRUE(sameImage(drawn(style, testCase.element, *option), expected.image));
    }
}

TEST_F(PrimitivesTest, StatusBarPanelTakesTheApplicationPalette)
{
    const QPalette application = QGuiApplication::palette();
    const auto option = optionFor<QStyleOption>(QRect(2, 3, 30, 10));
    Expected expected(QSize(48, 48));
    // The fill comes first and the Midlight line then covers its top row, row 3. The rectangle
    // ends at column 31 and row 12.
    expected.fill(2, 3, 31, 12, rgb(application.color(QPalette::Window)));
    expected.hline(2, 31, 3, rgb(application.color(QPalette::Midlight)));
    // If both palettes had the same Window colour, the comparison could not tell which one was
    // used.
    ASSERT_NE(application.color(QPalette::Window), probePalette().color(QPalette::Window));
    EXPECT_TRUE(sameImage(drawn(style, QStyle::PE_PanelStatusBar, option), expected.image));
}

TEST_F(PrimitivesTest, ItemDropIndicatorUsesThePaintersPen)
{
    struct Case {
        const char* name;
        QRect rect;
        std::function<void(Expected&)> expect;
    };
    const QRgb pen = 0xff20c040u;
    // A QRect of width 20 at x = 4 ends at column 23, so the flat case runs from 4 to 23 although
    // its height is 0. The thin case likewise ends at row 26. A null rectangle and one with its
    // corners exchanged must not be taken for such lines.
    const Case cases[] = {
        {"flat: a line along the top", QRect(4, 7, 20, 0), [&](Expected& e) { e.hline(4, 23, 7, pen); }},
        {"thin: a line down the left", QRect(4, 7, 0, 20), [&](Expected& e) { e.vline(4, 7, 26, pen); }},
        {"null: nothing", QRect(), [](Expected&) {}},
        {"inverted: nothing", QRect(QPoint(20, 20), QPoint(10, 10)), [](Expected&) {}},
        {"a box", QRect(4, 7, 10, 6), [&](Expected& e) { e.outline(4, 7, 12, 11, pen); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto option = optionFor<QStyleOption>(c.rect);
        QImage image = canvas(QSize(48, 48));
        QPainter painter(&image);
        // The indicator's colour comes from the painter, not from the palette, so the pen has to
        // be set before drawing. This is why the test does not use drawn().
        painter.setPen(QColor::fromRgba(pen));
        style.drawPrimitive(QStyle::PE_IndicatorItemViewItemDrop, &option, &painter, nullptr);
        painter.end();
        Expected expected(QSize(48, 48));
        c.expect(expected);
        EXPECT_TRUE(sameImage(image, expected.image));
    }
}

TEST_F(PrimitivesTest, LineEditPanelIsLeftToTheBoxesThatHoldIt)
{
    QSpinBox spinBox;
    QComboBox comboBox;
    // Without this the combo box has no line edit, and lineEdit() returns null.
    comboBox.setEditable(true);
    QLineEdit standalone;
    ASSERT_NE(spinBox.findChild<QLineEdit*>(), nullptr);
    ASSERT_NE(comboBox.lineEdit(), nullptr);

    const QPalette pal = probePalette();
    const QRect r(2, 2, 30, 14);
    for (int lineWidth : {0, 2}) {
        SCOPED_TRACE(lineWidth);
        const auto option = frameOption(r, lineWidth);
        // The same option on the same element: only the widget differs, so it is the edit's parent
        // that decides whether a panel is drawn.
        EXPECT_TRUE(untouched(drawn(style, QStyle::PE_PanelLineEdit, option, spinBox.findChild<QLineEdit*>())));
        EXPECT_TRUE(untouched(drawn(style, QStyle::PE_PanelLineEdit, option, comboBox.lineEdit())));

        Expected expected(QSize(48, 48));
        // For a width of 2 this covers columns 4 to 29 of a rectangle running from 2 to 31. The
        // block below then paints the whole rectangle in the same Base and adds the outline, so
        // with a width the expected result is a complete line edit frame. With 0 it is the bare
        // fill.
        expected.fill(r.left() + lineWidth, r.top() + lineWidth, r.right() - lineWidth, r.bottom() - lineWidth,
                      rgb(pal.color(QPalette::Base)));
        if (lineWidth > 0) {
            expected.fill(r.left(), r.top(), r.right(), r.bottom(), rgb(pal.color(QPalette::Base)));
            expected.outline(r.left(), r.top(), r.right() - 1, r.bottom() - 1,
                             rgb(pal.color(QPalette::Active, QPalette::Midlight)));
        }
        EXPECT_TRUE(sameImage(drawn(style, QStyle::PE_PanelLineEdit, option, &standalone), expected.image));
    }
}

// ---------------------------------------------------------------------------
// Tab-widget frame and window frame

TEST_F(PrimitivesTest, TriangularTabWidgetFrameByShape)
{
    struct Case {
        const char* name;
        QTabBar::Shape tabShape;
        const char* widgetShape;
        // The coordinates are the edges of the rectangle left after the margins, both ends
        // included, not those of the option's rectangle.
        std::function<void(Expected&, int x1, int y1, int x2, int y2, QRgb pen)> expect;
    };
    // North is the plain outline; each other side gives up one row or column on the side where its
    // tabs lie. With "BorderNone" or "ScrollOver" just the edge next to the tabs remains.
    // "BorderOver" keeps the two horizontal edges and drops the vertical ones.
    const Case cases[] = {
        {"north, framed", QTabBar::TriangularNorth, "",
         [](Expected& e, int x1, int y1, int x2, int y2, QRgb pen) { e.outline(x1, y1, x2 - 1, y2 - 1, pen); }},
        {"south, framed, one row shorter", QTabBar::TriangularSouth, "",
         [](Expected& e, int x1, int y1, int x2, int y2, QRgb pen) { e.outline(x1, y1, x2 - 1, y2 - 2, pen); }},
        {"west, framed, one column narrower", QTabBar::TriangularWest, "",
         [](Expected& e, int x1, int y1, int x2, int y2, QRgb pen) { e.outline(x1 + 1, y1, x2 - 1, y2 - 1, pen); }},
        {"east, framed, one column narrower", QTabBar::TriangularEast, "",
         [](Expected& e, int x1, int y1, int x2, int y2, QRgb pen) { e.outline(x1, y1, x2 - 2, y2 - 1, pen); }},
        {"north, no border: the top line", QTabBar::TriangularNorth, "BorderNone",
         [](Expected& e, int x1, int y1, int x2, int, QRgb pen) { e.hline(x1, x2, y1, pen); }},
        {"south, scroll-over: the bottom line", QTabBar::TriangularSouth, "ScrollOver",
         [](Expected& e, int x1, int, int x2, int y2, QRgb pen) { e.hline(x1, x2, y2 - 1, pen); }},
        {"west, no border: the left line", QTabBar::TriangularWest, "BorderNone",
         [](Expected& e, int x1, int y1, int, int y2, QRgb pen) { e.vline(x1 + 1, y1, y2, pen); }},
        {"east, no border: the right line", QTabBar::TriangularEast, "BorderNone",
         [](Expected& e, int, int y1, int x2, int y2, QRgb pen) { e.vline(x2 - 1, y1, y2, pen); }},
        {"north, border over: top and bottom only", QTabBar::TriangularNorth, "BorderOver",
         [](Expected& e, int x1, int y1, int x2, int y2, QRgb pen) {
             e.hline(x1, x2, y1, pen);
             e.hline(x1, x2, y2, pen);
         }},
    };
    const QPalette pal = probePalette();
    const QRgb window = rgb(pal.color(QPalette::Window));
    const QRgb pen = rgb(own(style, Style::TabLineHighlight, QPalette::Dark));
    // Four different values, so that exchanging any two of them shifts the frame visibly.
    const QMargins margins(2, 3, 4, 1);
    const QRect r(1, 2, 40, 30);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget widget;
        widget.setContentsMargins(margins);
        widget.setProperty("ilvexShape", QString::fromLatin1(c.widgetShape));
        auto option = optionFor<QStyleOptionTabWidgetFrame>(r);
        option.shape = c.tabShape;
        // Columns 1 to 40 and rows 2 to 31 shrink to columns 3 to 36 and rows 5 to 30.
        const QRect inner = r.marginsRemoved(margins);
        Expected expected(QSize(48, 48));
        // The Window fill covers the whole inner rectangle, including the row or column that a
        // frame leaves out.
        expected.fill(inner.left(), inner.top(), inner.right(), inner.bottom(), window);
        c.expect(expected, inner.left(), inner.top(), inner.right(), inner.bottom(), pen);
        QImage image = canvas(QSize(48, 48));
        QPainter painter(&image);
        // A pen the element has no use for. It must not show up in the image, and it must still be
        // set after the call.
        painter.setPen(Qt::red);
        style.drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, &widget);
        // The painter was saved as a whole: the clip of "BorderOver" is gone.
        EXPECT_FALSE(painter.hasClipping());
        EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
        painter.end();
        EXPECT_TRUE(sameImage(image, expected.image));
    }
}

TEST_F(PrimitivesTest, RoundedTabWidgetFrameIsTheCommonOne)
{
    QCommonStyle common;
    for (auto shape : {QTabBar::RoundedNorth, QTabBar::RoundedSouth, QTabBar::RoundedWest, QTabBar::RoundedEast}) {
        SCOPED_TRACE(int(shape));
        auto option = optionFor<QStyleOptionTabWidgetFrame>(QRect(2, 2, 40, 30));
        option.shape = shape;
        const QImage image = drawn(style, QStyle::PE_FrameTabWidget, option);
        // Two empty images would also be equal, so the test first makes sure that something was
        // drawn. The same guard stands in the other comparisons with the common style.
        EXPECT_FALSE(untouched(image));
        EXPECT_TRUE(sameImage(image, drawn(common, QStyle::PE_FrameTabWidget, option)));
    }
}

TEST_F(PrimitivesTest, WindowFrameSidesAndCorners)
{
    struct Case {
        bool active;
        QRect rect;
    };
    // The last rectangle starts at the corner of the canvas and uses its full height of 96 pixels;
    // the others keep a margin around them.
    const Case cases[] = {{true, QRect(2, 1, 40, 90)}, {false, QRect(2, 1, 40, 90)}, {true, QRect(0, 0, 30, 96)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "active " << c.active << " " << c.rect.width());
        auto option = optionFor<QStyleOption>(c.rect, QStyle::State_Enabled
                                                          | (c.active ? QStyle::State_Active : QStyle::State_None));
        QPalette pal = option.palette;
        // An inactive window is drawn in the colours of the disabled group, although the option's
        // state says it is enabled.
        if (!c.active)
            pal.setCurrentColorGroup(QPalette::Disabled);
        const QColor highlight = pal.color(QPalette::Highlight);
        const QColor window = pal.color(QPalette::Window);
        const int h = style.pixelMetric(QStyle::PM_TitleBarHeight, &option, nullptr);
        // The sides start below the title bar. If it took up nearly the whole height, the lines
        // below would run backwards and the expected picture would mean nothing.
        ASSERT_LT(h, c.rect.height() - 4);
        const int x1 = c.rect.left();
        const int y1 = c.rect.top();
        const int x2 = c.rect.right();
        const int y2 = c.rect.bottom();

        Expected e(QSize(48, 96));
        const QRgb c1 = rgb(Style::mixColors(highlight, Qt::black, 50));
        // The outermost line leaves out both bottom corners: the bottom edge runs from x1 + 1 to
        // x2 - 1, and the sides stop one row above it.
        e.hline(x1 + 1, x2 - 1, y2, c1);
        e.vline(x1, y1 + h, y2 - 1, c1);
        e.vline(x2, y1 + h, y2 - 1, c1);
        e.point(x1 + 1, y2 - 1, c1);
        e.point(x2 - 1, y2 - 1, c1);
        const QRgb c2 = rgb(Style::mixColors(highlight, window, 55));
        // The order of these steps counts, as later ones paint over earlier ones. The lines at x1
        // + 1, x2 - 1 and y2 - 1 that follow cover the corner points set up to here.
        e.point(x1 + 2, y2 - 1, c2);
        e.point(x1 + 1, y2 - 2, c2);
        e.point(x2 - 2, y2 - 1, c2);
        e.point(x2 - 1, y2 - 2, c2);
        e.vline(x1 + 1, y1 + h, y2 - 2, rgb(c.active ? Style::mixColors(highlight, window, 50) : window.darker(120)));
        // The right side and the bottom share this colour, while the left side has its own, which
        // gives the frame its relief. For an inactive window both are darkened Window colours, 130
        // here against 120 on the left.
        const QRgb c4 = rgb(c.active ? Style::mixColors(highlight, window, 57) : window.darker(130));
        e.vline(x2 - 1, y1 + h, y2 - 2, c4);
        e.hline(x1 + 1, x2 - 1, y2 - 1, c4);
        EXPECT_TRUE(sameImage(drawn(style, QStyle::PE_FrameWindow, option, nullptr, QSize(48, 96)), e.image));
    }
}

// ---------------------------------------------------------------------------
// Tool-button panels

struct ToolPanelCase {
    // Shared by the two tests below. The state lists just the flags that are set, so a case
    // without State_Enabled is a disabled button.
    const char* name;
    const char* shape;
    QStyle::State state;
    double scale;
};

TEST_F(PrimitivesTest, FlatToolButtonPanelMixesByState)
{
    const ToolPanelCase cases[] = {
        {"plain", "ToolButton", QStyle::State_Enabled, 1.0},
        {"sunken", "ToolButton", QStyle::State_Enabled | QStyle::State_Sunken, 1.25},
        {"on", "None", QStyle::State_Enabled | QStyle::State_On, 1.5},
        {"hovered", "None", QStyle::State_Enabled | QStyle::State_MouseOver, 2.0},
        {"hovered, sunken and on", "None",
         QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On, 1.0},
        {"disabled, sunken and on", "ToolButton", QStyle::State_Sunken | QStyle::State_On, 2.0},
    };
    const QPalette pal = probePalette();
    const QRect r(3, 4, 30, 22);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        style.setScaleFactor(c.scale);
        // The deductions add up: hovered, sunken and on together give 100 - 10 - 15 - 20 = 55.
        // Being disabled does not stop them, so the last case still gives 100 - 15 - 20 = 65.
        int p = 100;
        if (c.state & QStyle::State_Sunken)
            p -= 15;
        if (c.state & QStyle::State_On)
            p -= 20;
        if (c.state & QStyle::State_MouseOver)
            p -= 10;
        const QColor fill = Style::mixColors(pal.color(QPalette::Window),
                                             own(style, Style::ToolButtonHighlight, QPalette::Dark), p);
        // Rounded down: 1.25 and 1.5 both give 1, and 2.0 gives 2. At scale 1 the rectangle of
        // columns 3 to 32 is filled from 4 to 31.
        const int inset = int(std::floor(c.scale));
        Expected e(QSize(48, 48));
        e.fill(r.left() + inset, r.top() + inset, r.right() - inset - 1, r.bottom() - inset - 1, rgb(fill));
        e.outline(r.left() + inset, r.top() + inset, r.right() - inset - 1, r.bottom() - inset - 1,
                  rgb(pal.color(QPalette::Active, QPalette::Midlight)));

        QWidget widget;
        widget.setProperty("ilvexShape", QString::fromLatin1(c.shape));
        auto option = optionFor<QStyleOptionToolButton>(r, c.state);
        EXPECT_TRUE(sameImage(drawn(style, QStyle::PE_PanelButtonTool, option, &widget), e.image));

        // A child without a shape of its own takes its parent's.
        auto* child = new QWidget(&widget);
        EXPECT_TRUE(sameImage(drawn(style, QStyle::PE_PanelButtonTool, option, child), e.image));
        // The drop-down indicator is the same panel.
        EXPECT_TRUE(sameImage(drawn(style, QStyle::PE_IndicatorButtonDropDown, option, &widget), e.image));
    }
}

TEST_F(PrimitivesTest, ToolButtonPanelOfOtherShapes)
{
    const ToolPanelCase cases[] = {
        {"plain: window and frame", "", QStyle::State_Enabled, 1.0},
        {"plain at 2: window and a wider frame", "", QStyle::State_Enabled, 2.0},
        {"hovered: highlight and frame", "", QStyle::State_Enabled | QStyle::State_MouseOver, 1.5},
        {"disabled and hovered: window and the disabled frame", "", QStyle::State_MouseOver, 1.0},
        {"on: highlight and the half-transparent inner box", "", QStyle::State_Enabled | QStyle::State_On, 1.0},
        {"on and disabled: the opaque inner box, no frame", "", QStyle::State_On, 2.0},
        {"tool type: never a frame", "ToolType", QStyle::State_Enabled, 1.0},
        {"tool bar: never a frame", "ToolBar", QStyle::State_Enabled | QStyle::State_MouseOver, 1.0},
        {"auto-raise: no frame", "", QStyle::State_Enabled | QStyle::State_AutoRaise, 1.0},
    };
    const QPalette pal = probePalette();
    const QRect r(3, 4, 30, 22);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        style.setScaleFactor(c.scale);
        // Tested as plain flags from here on, as several rules below depend on enabled and on
        // separately.
        const bool enabled = c.state & QStyle::State_Enabled;
        const bool on = c.state & QStyle::State_On;
        const QString shape = QString::fromLatin1(c.shape);
        const QColor window = pal.color(QPalette::Window);
        const QColor highlight = own(style, Style::ToolButtonHighlight, QPalette::Dark);
        QWidget widget;
        widget.setProperty("ilvexShape", shape);
        auto option = optionFor<QStyleOptionToolButton>(r, c.state);
        const QImage image = drawn(style, QStyle::PE_PanelButtonTool, option, &widget);

        // Being on lights the button even when it is disabled; hovering does so just while it is
        // enabled.
        const bool lit = on || ((c.state & QStyle::State_MouseOver) && enabled);
        // Without a frame a corner pixel shows the fill.
        const int f = style.pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &widget);
        // A frame needs all of these at once: not on, not auto-raised, and a shape other than
        // "ToolType" and "ToolBar". Being disabled does not remove it, it only changes its colour.
        const bool framed = shape != "ToolType" && !on && shape != "ToolBar" && !(c.state & QStyle::State_AutoRaise);
        if (!framed) {
            EXPECT_EQ(image.pixel(r.left(), r.top()), rgb(lit ? highlight : window));
        }

        if (on) {
            const int inset = int(std::floor(c.scale));
            QColor inner = Style::mixColors(window, highlight, 85);
            // An enabled button has the inner box blended over the Highlight fill already there,
            // so that fill is the background in the expected value. A disabled one covers it
            // fully. The tolerance of 2 allows for the painter's rounding.
            inner.setAlphaF(enabled ? 0.5 : 1.0);
            EXPECT_TRUE(near(image.pixel(r.center().x(), r.center().y()), over(inner, rgb(highlight)), 2))
                << hex(image.pixel(r.center().x(), r.center().y()));
            // On the middle row this pixel belongs to the inner box's outline, which is a
            // different mix of the same two colours.
            EXPECT_EQ(image.pixel(r.left() + inset, r.center().y()), rgb(Style::mixColors(window, highlight, 40)));
        } else {
            EXPECT_EQ(image.pixel(r.center().x(), r.center().y()), rgb(lit ? highlight : window));
        }

        // The frame: Midlight of the option's enabled state, at f / 4 from
        // the top-left, f / 2 wide when f > 1.
        const QRgb frameColour =
            rgb(pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Midlight));
        // Integer division: a frame width of 1 to 3 gives 0, and 4 to 7 gives 1.
        const int lead = f / 4;
        const int y = r.center().y();
        if (framed && f / 2 <= 1) {
            // A one-pixel pen: the outline covers columns x1 + f / 4 to
            // x2 - (f / 2 + 1) / 2 + 1.
            EXPECT_EQ(image.pixel(r.left() + lead, y), frameColour);
            EXPECT_EQ(image.pixel(r.right() - (f / 2 + 1) / 2 + 1, y), frameColour);
            EXPECT_NE(image.pixel(r.left() + lead + 1, y), frameColour);
        } else if (framed) {
            bool seen = false;
            // For a wider pen the exact columns are not spelled out. The frame colour just has to
            // appear somewhere in the first f / 2 + 1 columns of the middle row.
            for (int x = r.left(); x <= r.left() + f / 2; ++x)
                seen = seen || image.pixel(x, y) == frameColour;
            EXPECT_TRUE(seen);
        } else {
            // The whole middle row is searched, so a frame in any column would be found.
            for (int x = r.left(); x <= r.right(); ++x)
                EXPECT_NE(image.pixel(x, y), frameColour) << x;
        }
    }
}

// ---------------------------------------------------------------------------
// Check boxes and radio buttons

struct SkinCase {
    // One row per decision of the skin choice: the element and state that go in, and the skin that
    // must come out.
    QStyle::PrimitiveElement element;
    QStyle::State state;
    const char* skin;
    const char* decoy; // the skin a wrong order of the rules would pick
};

TEST_F(PrimitivesTest, CheckAndRadioSkinsByState)
{
    constexpr auto E = QStyle::State_Enabled;
    constexpr auto S = QStyle::State_Sunken;
    constexpr auto H = QStyle::State_MouseOver;
    constexpr auto P = QStyle::State_NoChange;
    constexpr auto O = QStyle::State_On;
    constexpr auto CB = QStyle::PE_IndicatorCheckBox;
    constexpr auto VC = QStyle::PE_IndicatorItemViewItemCheck;
    constexpr auto RB = QStyle::PE_IndicatorRadioButton;
    // The order the rows pin down: a missing State_Enabled comes first and overrides hovered and
    // sunken. Among check boxes partial wins over checked, and for an enabled box sunken wins over
    // hovered. Radio buttons have no partial skin and ignore that flag. The item-view check mark
    // uses the check box skins.
    const SkinCase cases[] = {
        {CB, E | P | S | H, "skin/checkbox-partial-clicked.svg", "skin/checkbox-partial-hovered.svg"},
        {CB, E | P | H | O, "skin/checkbox-partial-hovered.svg", "skin/checkbox-checked-hovered.svg"},
        {CB, E | P, "skin/checkbox-partial.svg", "skin/checkbox-normal.svg"},
        {CB, E | S | H | O, "skin/checkbox-checked-clicked.svg", "skin/checkbox-checked-hovered.svg"},
        {CB, E | S, "skin/checkbox-normal-clicked.svg", "skin/checkbox-normal.svg"},
        {CB, E | H | O, "skin/checkbox-checked-hovered.svg", "skin/checkbox-checked.svg"},
        {CB, E | H, "skin/checkbox-normal-hovered.svg", "skin/checkbox-normal.svg"},
        {CB, E | O, "skin/checkbox-checked.svg", "skin/checkbox-normal.svg"},
        {CB, E, "skin/checkbox-normal.svg", "skin/checkbox-checked.svg"},
        {CB, P | H | S | O, "skin/checkbox-partial-disabled.svg", "skin/checkbox-partial-clicked.svg"},
        {CB, P | O, "skin/checkbox-partial-disabled.svg", "skin/checkbox-checked-disabled.svg"},
        {CB, O | H, "skin/checkbox-checked-disabled.svg", "skin/checkbox-checked-hovered.svg"},
        {CB, S, "skin/checkbox-normal-disabled.svg", "skin/checkbox-normal-clicked.svg"},
        {VC, E | O, "skin/checkbox-checked.svg", "skin/checkbox-normal.svg"},
        {VC, P, "skin/checkbox-partial-disabled.svg", "skin/checkbox-partial.svg"},
        {RB, E | O | S | H, "skin/radiobutton-checked-clicked.svg", "skin/radiobutton-checked-hovered.svg"},
        {RB, E | S | P, "skin/radiobutton-normal-clicked.svg", "skin/checkbox-partial-clicked.svg"},
        {RB, E | H | O, "skin/radiobutton-checked-hovered.svg", "skin/radiobutton-checked.svg"},
        {RB, E | H, "skin/radiobutton-normal-hovered.svg", "skin/radiobutton-normal.svg"},
        {RB, E | O, "skin/radiobutton-checked.svg", "skin/radiobutton-normal.svg"},
        {RB, E, "skin/radiobutton-normal.svg", "skin/radiobutton-checked.svg"},
        {RB, O | H | S, "skin/radiobutton-checked-disabled.svg", "skin/radiobutton-checked-clicked.svg"},
        {RB, H, "skin/radiobutton-normal-disabled.svg", "skin/radiobutton-normal-hovered.svg"},
    };
    // Drawn at the rectangle's top-left corner at the skin's own size, not
    // fitted to the rectangle.
    const QRect r(5, 7, 30, 30);
    // Loads the skin through the style's own loader and draws it the plain way, so the comparison
    // covers the choice and the position but not the artwork.
    const auto skinAt = [&](const char* name) {
        QPixmap skin;
        EXPECT_TRUE(style.skinPixmap(name, skin)) << name;
        QImage image = canvas(QSize(48, 48));
        QPainter painter(&image);
        painter.drawPixmap(r.topLeft(), skin);
        return image;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skin);
        const QImage expected = skinAt(c.skin);
        const QImage image = drawn(style, c.element, optionFor<QStyleOption>(r, c.state));
        EXPECT_TRUE(sameImage(image, expected));
        // If two skins looked alike, the comparison above would pass even for the wrong one. The
        // decoy has to give a different picture.
        EXPECT_FALSE(sameImage(image, skinAt(c.decoy))) << "the skins must tell the states apart";
        // At its own size, not fitted to the larger rectangle.
        QPixmap skin;
        style.skinPixmap(c.skin, skin);
        // Guards the claim about the size: with a skin as wide as the rectangle, fitted and
        // unfitted drawing could not be told apart.
        EXPECT_LT(skin.width(), r.width());
        EXPECT_TRUE(QRect(r.topLeft(), skin.size()).contains(paintedBounds(image)));
    }
}

TEST_F(PrimitivesTest, FakeDisabledCheckBoxShowsTheEnabledSkinAndKeepsTheOption)
{
    QWidget panel;
    // The property and the disabled state are set together, and the assertion makes sure the panel
    // really counts as fake-disabled before anything is drawn.
    panel.setProperty("FakeDisabled", true);
    panel.setEnabled(false);
    ASSERT_TRUE(Style::isFakeDisabled(&panel));

    // The state lacks State_Enabled and the palette is on the disabled group, just as a disabled
    // widget would pass them. The hovered skin of an enabled box is expected all the same.
    auto option = optionFor<QStyleOption>(QRect(4, 4, 20, 20), QStyle::State_On | QStyle::State_MouseOver);
    option.palette.setCurrentColorGroup(QPalette::Disabled);
    const QImage image = drawn(style, QStyle::PE_IndicatorCheckBox, option, &panel);
    // The caller's option has to come back unchanged in state and palette group, so the style must
    // make its adjustments on a copy.
    EXPECT_EQ(option.state, QStyle::State_On | QStyle::State_MouseOver);
    EXPECT_EQ(option.palette.currentColorGroup(), QPalette::Disabled);

    QPixmap skin;
    ASSERT_TRUE(style.skinPixmap("skin/checkbox-checked-hovered.svg", skin));
    QImage expected = canvas(QSize(48, 48));
    QPainter painter(&expected);
    painter.drawPixmap(4, 4, skin);
    painter.end();
    EXPECT_TRUE(sameImage(image, expected));
}

// ---------------------------------------------------------------------------
// Arrows

namespace {

// Rebuilds the key under which the style caches an arrow. It has to match the style's own format
// character for character, so a change there must be repeated here. Class name, state, element,
// size, palette and shape flag all take part, and a difference in any one of them means a separate
// pixmap. The flag follows the palette key without a dash.
QString arrowKey(const QStyle& style, const QStyleOption& option, QStyle::PrimitiveElement element, int size,
                 bool toolShape)
{
    return QString::asprintf("%s-%s-%d-%d-%d-%lld%d", "$ilvex_ia", style.metaObject()->className(),
                             int(option.state), int(element), size,
                             static_cast<long long>(option.palette.cacheKey()), toolShape ? 1 : 0);
}

} // namespace

struct ArrowCase {
    QStyle::PrimitiveElement element;
    QSize size;
    bool toolShape;
    // The pixmap side and the triangle after centring, in pixmap pixels.
    int side;
    // The corners of the finished triangle, measured from the pixmap's top-left corner and not
    // from the widget's.
    QPoint a, b, c;
};

TEST_F(PrimitivesTest, ArrowPixmapsAreCentredTrianglesCachedUnderTheirKey)
{
    // size = min(w, h); half = size / 2; side = 2 half; m = size / 5;
    // l = side - m; the triangle is moved so that its bounding box centres
    // on (half - 1, half - 1).
    const ArrowCase cases[] = {
        // 9 x 20: size 9, half 4, side 8, m 1, l 7; (1,4) (4,7) (7,4) moved
        // by (-1, -2).
        {QStyle::PE_IndicatorArrowDown, QSize(9, 20), false, 8, {0, 2}, {3, 5}, {6, 2}},
        // 16: half 8, m 3, l 13.
        {QStyle::PE_IndicatorArrowLeft, QSize(16, 16), false, 16, {5, 7}, {10, 2}, {10, 12}},
        {QStyle::PE_IndicatorArrowRight, QSize(30, 16), false, 16, {10, 7}, {5, 2}, {5, 12}},
        {QStyle::PE_IndicatorArrowUp, QSize(16, 21), false, 16, {2, 10}, {7, 5}, {12, 10}},
        {QStyle::PE_IndicatorArrowDown, QSize(16, 16), false, 16, {2, 5}, {7, 10}, {12, 5}},
        // The tool buttons' corner triangle: (3,13) (13,3) (13,13) moved by
        // (-1, -1).
        {QStyle::PE_IndicatorArrowDown, QSize(16, 16), true, 16, {2, 12}, {12, 2}, {12, 12}},
        // 11: half 5, side 10, m 2, l 8; (5,8) (2,5) (5,2) ... right arrow
        // (8,5) (5,2) (5,8) moved by (4 - 6, 4 - 5).
        {QStyle::PE_IndicatorArrowRight, QSize(11, 11), false, 10, {6, 4}, {3, 1}, {3, 7}},
    };
    // Only the corner of this rectangle is used; each case brings its own size.
    const QRect at(4, 3, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "element " << c.element << " " << c.size.width() << "x"
                                        << c.size.height() << " tool " << c.toolShape);
        // Emptied for each case, so the pixmap found below was put there by this very drawing and
        // not by an earlier one.
        QPixmapCache::clear();
        QWidget widget;
        widget.setProperty("ilvexShape", c.toolShape ? QStringLiteral("ToolType") : QString());
        const QRect r(at.topLeft(), c.size);
        auto option = optionFor<QStyleOption>(r);
        const QImage image = drawn(style, c.element, option, &widget);

        const int size = std::min(c.size.width(), c.size.height());
        // The arrow takes a square of the shorter side, centred along the longer one. For 30 x 16
        // that moves it right by 7 to x = 11; for 9 x 20 it moves down by 5 to y = 8.
        const QPoint origin(r.left() + (c.size.width() - size) / 2, r.top() + (c.size.height() - size) / 2);
        QPixmap cached;
        ASSERT_TRUE(QPixmapCache::find(arrowKey(style, option, c.element, size, c.toolShape), &cached));
        // The side is twice half the size, so an odd size loses a pixel: 9 gives 8, and 11 gives
        // 10.
        EXPECT_EQ(cached.size(), QSize(c.side, c.side));

        // The triangle with its one-pixel outline covers its bounding box
        // (the rasteriser may leave out the last row or column), placed at
        // the pixmap's origin.
        const QRect triangle = QPolygon({c.a, c.b, c.c}).boundingRect().translated(origin);
        const QRect painted = paintedBounds(image);
        // Two bounds take the place of an exact picture: nothing may be painted outside the
        // bounding box, and everything but its last row and column must be reached.
        EXPECT_TRUE(triangle.contains(painted));
        EXPECT_TRUE(painted.contains(triangle.adjusted(0, 0, -1, -1)));
        const QRgb base = rgb(own(style, Style::IndicatorArrowBase, QPalette::Dark));
        // In the tool shape the edge between the first two corners has the shadow colour. In the
        // plain shape outline and fill are the same.
        const QRgb edge = c.toolShape ? rgb(own(style, Style::IndicatorArrowShadow, QPalette::Dark)) : base;
        EXPECT_EQ(image.pixel(origin + c.a), edge);
        EXPECT_EQ(image.pixel(origin + c.b), edge);
        // A point certain to lie inside the triangle. For the corners (2,5) (7,10) (12,5) the sum
        // is (21,20), and dividing by 3 rounds it to (7,7).
        const QPoint centroid = (c.a + c.b + c.c) / 3;
        EXPECT_EQ(image.pixel(origin + centroid), base);
    }
}

TEST_F(PrimitivesTest, ArrowColoursByState)
{
    struct Case {
        QStyle::State state;
        bool toolShape;
        int role;
        QPalette::ColorRole fallback;
        // Whether the first edge is drawn in the shadow colour. It holds in one row: the tool
        // shape, enabled and neither hovered nor selected.
        bool shadow;
    };
    constexpr auto E = QStyle::State_Enabled;
    // A missing State_Enabled is decided first, so a disabled arrow keeps its disabled colour
    // under the mouse. Otherwise hovering or selection brings the highlight, and the base colour
    // is what remains.
    const Case cases[] = {
        {E, false, Style::IndicatorArrowBase, QPalette::Dark, false},
        {E, true, Style::IndicatorArrowBase, QPalette::Dark, true},
        {E | QStyle::State_MouseOver, true, Style::IndicatorArrowHidhlight, QPalette::HighlightedText, false},
        {E | QStyle::State_Selected, false, Style::IndicatorArrowHidhlight, QPalette::HighlightedText, false},
        {QStyle::State_MouseOver, true, Style::IndicatorArrowDisabled, QPalette::HighlightedText, false},
        {QStyle::State_None, false, Style::IndicatorArrowDisabled, QPalette::HighlightedText, false},
    };
    // A 16 x 16 down arrow: the triangle (2,5) (7,10) (12,5), or in the
    // tool shape (2,12) (12,2) (12,12) whose first edge is the shadow.
    const QRect r(0, 0, 16, 16);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " tool " << c.toolShape);
        QWidget widget;
        widget.setProperty("ilvexShape", c.toolShape ? QStringLiteral("ToolButton") : QString());
        const QImage image = drawn(style, QStyle::PE_IndicatorArrowDown, optionFor<QStyleOption>(r, c.state), &widget);
        const QRgb colour = rgb(own(style, c.role, c.fallback));
        const QRgb shadow = rgb(own(style, Style::IndicatorArrowShadow, QPalette::Dark));
        if (c.toolShape) {
            // (11,11) lies well inside the tool triangle, while (7,7) lies on its slanted edge,
            // where x + y = 14. In the plain triangle (7,7) is inside and (7,5) on the top edge.
            // The rectangle starts at the origin, so image and pixmap coordinates are the same.
            EXPECT_EQ(image.pixel(11, 11), colour);
            EXPECT_EQ(image.pixel(7, 7), c.shadow ? shadow : colour);
        } else {
            EXPECT_EQ(image.pixel(7, 7), colour);
            EXPECT_EQ(image.pixel(7, 5), colour);
        }
    }
    // Distinct colours, or the table above proves nothing.
    EXPECT_NE(own(style, Style::IndicatorArrowBase, QPalette::Dark),
              own(style, Style::IndicatorArrowHidhlight, QPalette::HighlightedText));
}

TEST_F(PrimitivesTest, ArrowIsServedFromTheCacheOnceBuilt)
{
    const QRect r(2, 2, 12, 12);
    auto option = optionFor<QStyleOption>(r);
    // Drawn for its side effect of filling the cache; the image itself is not needed.
    drawn(style, QStyle::PE_IndicatorArrowUp, option);
    const QString key = arrowKey(style, option, QStyle::PE_IndicatorArrowUp, 12, false);
    // Stands in for the arrow under its own key. Its corners are painted, where a real arrow
    // leaves the background, so seeing them proves that the second drawing used the cached pixmap
    // and built nothing.
    QPixmap marker(12, 12);
    marker.fill(QColor(250, 0, 250));
    ASSERT_TRUE(QPixmapCache::insert(key, marker));
    const QImage image = drawn(style, QStyle::PE_IndicatorArrowUp, option);
    EXPECT_EQ(image.pixel(2, 2), qRgb(250, 0, 250));
    EXPECT_EQ(image.pixel(13, 13), qRgb(250, 0, 250));

    // Another state is another key: built afresh.
    option.state |= QStyle::State_MouseOver;
    EXPECT_NE(drawn(style, QStyle::PE_IndicatorArrowUp, option).pixel(2, 2), qRgb(250, 0, 250));
    // The option already has the new state here, so this looks up the second key and shows that
    // the new arrow was cached as well.
    EXPECT_TRUE(QPixmapCache::find(arrowKey(style, option, QStyle::PE_IndicatorArrowUp, 12, false), &marker));
}

TEST_F(PrimitivesTest, TinyArrowDrawsNothing)
{
    // The shorter side decides. With 1 the half is 0 and so is the pixmap's side; with 0 there is
    // nothing to draw at all.
    for (const QSize size : {QSize(1, 20), QSize(20, 1), QSize(0, 0)}) {
        const auto option = optionFor<QStyleOption>(QRect(QPoint(3, 3), size));
        EXPECT_TRUE(untouched(drawn(style, QStyle::PE_IndicatorArrowUp, option)));
    }
}

// ---------------------------------------------------------------------------
// Tree branches

TEST_F(PrimitivesTest, BranchLinesAndExpander)
{
    struct Case {
        const char* name;
        QStyle::State state;
        Qt::LayoutDirection direction;
        double scale;
    };
    const Case cases[] = {
        {"item", QStyle::State_Item, Qt::LeftToRight, 1.0},
        {"item, right to left", QStyle::State_Item, Qt::RightToLeft, 1.0},
        {"item with sibling", QStyle::State_Item | QStyle::State_Sibling, Qt::LeftToRight, 1.0},
        {"sibling only", QStyle::State_Sibling, Qt::LeftToRight, 1.0},
        {"closed children", QStyle::State_Children | QStyle::State_Item, Qt::LeftToRight, 1.0},
        {"open children", QStyle::State_Children | QStyle::State_Open, Qt::LeftToRight, 1.0},
        {"closed children at 2", QStyle::State_Children, Qt::LeftToRight, 2.0},
        {"open children at 1.5", QStyle::State_Children | QStyle::State_Open, Qt::RightToLeft, 1.5},
        {"none", QStyle::State_None, Qt::LeftToRight, 1.0},
    };
    const QPalette pal = probePalette();
    const QRgb mix = rgb(Style::mixColors(pal.color(QPalette::Window), pal.color(QPalette::Text), 50));
    const QRgb base = rgb(pal.color(QPalette::Base));
    const QRect r(3, 2, 21, 25);
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    // With this rectangle the lines cross at (13, 14): 3 + 21 / 2 and 2 + 25 / 2 in whole numbers.
    const int cx = x1 + r.width() / 2;
    const int cy = y1 + r.height() / 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        style.setScaleFactor(c.scale);
        auto option = optionFor<QStyleOption>(r, QStyle::State_Enabled | c.state);
        option.direction = c.direction;
        const QImage image = drawn(style, QStyle::PE_IndicatorBranch, option);

        // Dotted lines: every other pixel of a branch line is the text mix.
        std::vector<QRect> lines;
        // The line to the item leaves the centre on the side where the text is: to the right edge
        // normally, and from the left edge up to cx - 1 when the layout runs right to left.
        if (c.state & QStyle::State_Item)
            lines.push_back(c.direction == Qt::RightToLeft ? QRect(QPoint(x1, cy), QPoint(cx - 1, cy))
                                                           : QRect(QPoint(cx, cy), QPoint(x2, cy)));
        if (c.state & QStyle::State_Sibling)
            lines.push_back(QRect(QPoint(cx, cy), QPoint(cx, y2)));
        // The line from above is drawn for any of these flags, so an item with children and no
        // sibling still gets it.
        if (c.state & (QStyle::State_Open | QStyle::State_Children | QStyle::State_Item | QStyle::State_Sibling))
            lines.push_back(QRect(QPoint(cx, y1), QPoint(cx, cy - 1)));

        // Rounded down: 3 at scale 1, 4 at 1.5 and 6 at 2. At scale 1 the box below then covers
        // columns 10 to 18 and rows 11 to 19.
        const int t = int(3 * c.scale);
        const int mx = (x1 + x2) / 2;
        const int my = (y1 + y2) / 2;
        const QRect box(QPoint(mx - t, my - t), QPoint(mx + t + 2, my + t + 2)); // outline covers c + 1, d + 1
        const bool children = c.state & QStyle::State_Children;

        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QPoint p(x, y);
                // The expander box covers the lines beneath it. Its pixels are left out here and
                // tested on their own further down.
                if (children && box.contains(p))
                    continue;
                const bool onLine = std::any_of(lines.begin(), lines.end(), [&](const QRect& l) { return l.contains(p); });
                const QRgb pixel = image.pixel(p);
                // Off the lines only the background is allowed. On a line both colours are
                // accepted at this point, since which pixel the dots start on is not laid down;
                // the next loop tests that they alternate.
                if (!onLine)
                    EXPECT_EQ(pixel, kBackground) << x << "," << y;
                else
                    EXPECT_TRUE(pixel == mix || pixel == kBackground) << x << "," << y;
            }
        }
        // Along a line, of two neighbouring pixels (outside the box) exactly
        // one is a dot.
        for (const QRect& l : lines) {
            // A line more than one pixel wide is horizontal, the others are vertical.
            const QPoint step = l.width() > 1 ? QPoint(1, 0) : QPoint(0, 1);
            int pairs = 0;
            for (QPoint p = l.topLeft(); l.contains(p + step); p += step) {
                if (children && (box.contains(p) || box.contains(p + step)))
                    continue;
                ++pairs;
                // Compares two truth values, so it fails for two dots in a row as well as for two
                // gaps in a row.
                EXPECT_NE(image.pixel(p) == mix, image.pixel(p + step) == mix) << p.x() << "," << p.y();
            }
            // If the box hid the whole line, the loop would compare nothing and still pass.
            EXPECT_GT(pairs, 0);
        }
        if (!children)
            continue;
        // The box: text-mix outline, Base inside, a minus, and a plus when
        // closed.
        EXPECT_EQ(image.pixel(box.left(), box.top()), mix);
        EXPECT_EQ(image.pixel(box.right(), box.bottom()), mix);
        // Half the length of the minus. At scale 1, t = 3 gives u = 2, so the minus covers columns
        // 12 to 16 of row 15, with column 14 in the middle of the box.
        const int u = (t + 1) / 2;
        for (int x = mx - u + 1; x <= mx + u + 1; ++x)
            EXPECT_EQ(image.pixel(x, my + 1), mix) << x;
        const bool open = c.state & QStyle::State_Open;
        for (int y = my + 1 - u; y <= my + 1 + u; ++y) {
            // The middle row belongs to the minus whether the branch is open or closed, so it is
            // skipped. In the other rows of this column an open branch shows Base, a closed one
            // the upright of the plus.
            if (y != my + 1) {
                EXPECT_EQ(image.pixel(mx + 1, y), open ? base : mix) << y;
            }
        }
        EXPECT_EQ(image.pixel(box.left() + 1, box.top() + 1), base);
        // The pixel just left of the minus is still Base, so the sign does not reach the outline.
        EXPECT_EQ(image.pixel(mx - u, my + 1), base);
    }
}

// ---------------------------------------------------------------------------
// Menu check marks

TEST_F(PrimitivesTest, MenuTickIsARowOfShortVerticalSegments)
{
    struct Case {
        double scale;
        QSize size;
        bool on;
    };
    const Case cases[] = {
        {1.0, QSize(14, 14), false}, {1.25, QSize(16, 14), true}, {1.5, QSize(18, 20), false},
        {2.0, QSize(20, 20), true},  {2.0, QSize(9, 20), false},
    };
    const QPalette pal = probePalette();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " width " << c.size.width());
        style.setScaleFactor(c.scale);
        // The sizes are chosen around the tick's own width of 7 x scale: the last case is narrower
        // than that, 9 against 14, and cuts the tick down to 9 segments.
        const QRect r(QPoint(6, 5), c.size);
        auto option = optionFor<QStyleOptionMenuItem>(r, QStyle::State_Enabled | (c.on ? QStyle::State_On : QStyle::State_None));
        option.checked = true;
        option.checkType = QStyleOptionMenuItem::NonExclusive;
        const QImage image = drawn(style, QStyle::PE_IndicatorMenuCheckMark, option);

        const int w = r.width();
        // A tick has n segments, each in a column of its own. At scale 1 that is 7 and at 1.25 it
        // is 8, since 8.75 is cut off; the length becomes 2 in both cases.
        const int n = std::min(w, int(7 * c.scale));
        const int length = int(2 * c.scale);
        int x = r.left() + (w - n) / 2 + 1;
        // The sum is formed in floating point and cut off at the end. For 18 x 20 at scale 1.5 it
        // is 5 + 5 + 4.5 = 14.5, which gives 14.
        int y = int(r.top() + (r.height() - n) / 2 + 3 * c.scale);
        std::vector<QPoint> tops;
        for (int i = 0; i < n / 2; ++i, ++x, ++y)
            tops.push_back(QPoint(x, y));
        // The loop leaves y one row below the last segment, so two rows back puts the next one
        // above the lowest. At scale 1 the tops are rows 11, 12, 13 in columns 10 to 12, then 12,
        // 11, 10, 9 in columns 13 to 16.
        y -= 2;
        for (int i = n / 2; i < n; ++i, ++x, --y)
            tops.push_back(QPoint(x, y));

        const QRgb pen = rgb(pal.color(c.on ? QPalette::HighlightedText : QPalette::Text));
        for (const QPoint& top : tops) {
            SCOPED_TRACE(testing::Message() << "segment at " << top.x());
            int first = -1;
            int last = -1;
            for (int row = 0; row < image.height(); ++row) {
                // Walks down the whole column and remembers the first and last pen pixel. Any
                // other pixel has to be background, so a blurred or misplaced segment fails too.
                if (image.pixel(top.x(), row) == pen) {
                    if (first < 0)
                        first = row;
                    last = row;
                } else {
                    EXPECT_EQ(image.pixel(top.x(), row), kBackground) << row;
                }
            }
            EXPECT_EQ(first, top.y());
            // Both ends are painted, so a length of 2 covers three rows.
            EXPECT_EQ(last, top.y() + length);
        }
        // The outermost segments must also be the outermost pixels, so there is no additional
        // segment on either side.
        EXPECT_EQ(paintedBounds(image).left(), tops.front().x());
        EXPECT_EQ(paintedBounds(image).right(), tops.back().x());

        // The same option with just the check removed: the space stays empty and no box is drawn
        // for it.
        option.checked = false;
        EXPECT_TRUE(untouched(drawn(style, QStyle::PE_IndicatorMenuCheckMark, option)));
    }
}

TEST_F(PrimitivesTest, ExclusiveAndComboCheckMarksAreDiscs)
{
    struct Case {
        const char* name;
        bool combo;
        QStyleOptionMenuItem::CheckType checkType;
        QStyle::State state;
        double scale;
    };
    const Case cases[] = {
        {"exclusive", false, QStyleOptionMenuItem::Exclusive, QStyle::State_Enabled, 1.0},
        {"exclusive, hovered, at 2", false, QStyleOptionMenuItem::Exclusive,
         QStyle::State_Enabled | QStyle::State_MouseOver, 2.0},
        {"combo box item", true, QStyleOptionMenuItem::NonExclusive, QStyle::State_Enabled, 1.5},
    };
    const QPalette pal = probePalette();
    // Never shown; it is passed as the widget so that the style can see whose menu item it draws.
    // This alone turns a non-exclusive mark into a disc.
    QComboBox combo;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        style.setScaleFactor(c.scale);
        const QRect r(4, 6, 17, 15);
        auto option = optionFor<QStyleOptionMenuItem>(r, c.state);
        option.checked = true;
        option.checkType = c.checkType;
        QImage image = canvas(QSize(48, 48));
        QPainter painter(&image);
        style.drawPrimitive(QStyle::PE_IndicatorMenuCheckMark, &option, &painter, c.combo ? &combo : nullptr);
        // The painter was saved as a whole: antialiasing is off again.
        EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
        painter.end();

        // For columns 4 to 20 and rows 6 to 20 this is (13, 14), one pixel right of and below the
        // middle.
        const QPoint centre((r.left() + r.right()) / 2 + 1, (r.top() + r.bottom()) / 2 + 1);
        // Rounded down: 2, 4 and 3 for the three scales.
        const int radius = int(2 * c.scale);
        const QRgb fill =
            rgb(pal.color((c.state & QStyle::State_MouseOver) ? QPalette::HighlightedText : QPalette::ButtonText));
        // The centre is far enough from the rim to have the pure fill colour; antialiasing blends
        // just the edge.
        EXPECT_EQ(image.pixel(centre), fill);
        const QRect bounds = paintedBounds(image);
        // The rim may spill over, so the disc is held between two limits instead of being compared
        // exactly. For a radius of 2 it must fit into 7 x 7 pixels and be at least 3 wide.
        EXPECT_TRUE(QRect(centre.x() - radius - 1, centre.y() - radius - 1, 2 * radius + 3, 2 * radius + 3)
                        .contains(bounds))
            << bounds.x() << "," << bounds.y() << " " << bounds.width() << "x" << bounds.height();
        EXPECT_GE(bounds.width(), 2 * radius - 1);
    }
}

TEST_F(PrimitivesTest, CheckMarkWithoutAMenuOptionIsTheCommonOne)
{
    QCommonStyle common;
    // A plain option, so it carries neither a check type nor a checked flag, and the style cannot
    // choose between tick and disc.
    auto option = optionFor<QStyleOption>(QRect(2, 2, 14, 14), QStyle::State_Enabled | QStyle::State_On);
    const QImage image = drawn(style, QStyle::PE_IndicatorMenuCheckMark, option);
    EXPECT_TRUE(sameImage(image, drawn(common, QStyle::PE_IndicatorMenuCheckMark, option)));
}

// ---------------------------------------------------------------------------
// Tool-bar handle

TEST_F(PrimitivesTest, ToolBarHandleRepeatsTheRecolouredGrip)
{
    QImage grip(QStringLiteral(":/Styles/IlvexStyle/skin/toolbar-handle.png"));
    ASSERT_FALSE(grip.isNull());
    // The grip is recoloured through its colour table, so the image must be an indexed one with at
    // least the four entries that are read or replaced below.
    ASSERT_EQ(grip.format(), QImage::Format_Indexed8);
    ASSERT_GE(grip.colorCount(), 4);

    struct Case {
        const char* name;
        bool horizontal;
        const char* shape;
        QSize size;
    };
    const Case cases[] = {
        {"horizontal", true, "", QSize(10, 22)},
        {"horizontal, tool bar", true, "ToolBar", QSize(9, 13)},
        {"vertical", false, "", QSize(21, 8)},
        {"vertical, tool bar", false, "ToolBar", QSize(16, 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget widget;
        widget.setProperty("ilvexShape", QString::fromLatin1(c.shape));
        // Set to something other than the default, so that the fill proves to follow the widget's
        // own role.
        widget.setBackgroundRole(QPalette::Base);
        const QRect r(QPoint(3, 4), c.size);
        auto option = optionFor<QStyleOption>(
            r, QStyle::State_Enabled | (c.horizontal ? QStyle::State_Horizontal : QStyle::State_None));
        const QImage image = drawn(style, QStyle::PE_IndicatorToolBarHandle, option, &widget);

        const QPalette pal = probePalette();
        const QColor background = pal.color(QPalette::Base); // the widget's background role
        const QColor light = pal.color(QPalette::Light);
        // The alpha is set after each mix, as mixing yields a new colour. With 170 of 255 about a
        // third of the background still shows through the grip.
        QColor first = Style::mixColors(background, pal.color(QPalette::Window).darker(178), 50);
        first.setAlpha(170);
        QColor second = Style::mixColors(first, light, 50);
        second.setAlpha(170);
        // The image keeps its own entry 0, with its alpha. Entries 1 to 3 are replaced by colours
        // taken from the palette.
        QVector<QColor> table = {QColor::fromRgba(grip.color(0)), first, second, light};

        // The distance from the edge across the handle; along the handle the grips are centred
        // instead.
        const int offset = QString::fromLatin1(c.shape) == "ToolBar" ? 1 : 3;
        std::vector<QPoint> origins;
        if (c.horizontal) {
            // As many whole grips as fit are drawn, and the rest of the length is split before and
            // after them. If that rest is odd, the extra pixel falls after the last grip.
            const int k = c.size.height() / grip.height();
            for (int i = 0; i < k; ++i)
                origins.push_back(QPoint(offset, (c.size.height() - k * grip.height()) / 2 + i * grip.height()));
        } else {
            const int k = c.size.width() / grip.width();
            for (int i = 0; i < k; ++i)
                origins.push_back(QPoint((c.size.width() - k * grip.width()) / 2 + i * grip.width(), offset));
        }
        // With a single grip the spacing between repeats would not be tested.
        ASSERT_GE(origins.size(), 2u);

        for (int y = 0; y < c.size.height(); ++y) {
            for (int x = 0; x < c.size.width(); ++x) {
                QRgb expected = rgb(background);
                for (const QPoint& o : origins) {
                    // The position inside one grip. A pixel outside all of them, or one with an
                    // index of 4 or more, keeps the background expected above.
                    const QPoint g(x - o.x(), y - o.y());
                    if (grip.rect().contains(g)) {
                        const int index = grip.pixelIndex(g);
                        if (index >= 0 && index < 4)
                            expected = over(table[index], rgb(background));
                    }
                }
                EXPECT_TRUE(near(image.pixel(r.left() + x, r.top() + y), expected, 2))
                    << x << "," << y << " " << hex(image.pixel(r.left() + x, r.top() + y)) << " " << hex(expected);
            }
        }
        // Nothing outside the rectangle.
        EXPECT_EQ(paintedBounds(image), r);
    }
}

// ---------------------------------------------------------------------------
// The program's own primitives

TEST_F(PrimitivesTest, CustomPrimitives)
{
    const QPalette pal = probePalette();
    const QRect r(4, 5, 20, 12);
    // The program's elements are numbered upwards from Qt's base for custom ones.
    const auto el = [](int n) { return QStyle::PrimitiveElement(QStyle::PE_CustomBase + n); };

    // + 1: Base of the active group, disabled group when disabled.
    for (bool enabled : {true, false}) {
        // The element draws only for an item-view option; the end of this test passes it a plain
        // one.
        const auto option = optionFor<QStyleOptionViewItem>(r, enabled ? QStyle::State_Enabled : QStyle::State_None);
        Expected e(QSize(48, 48));
        e.fill(r.left(), r.top(), r.right(), r.bottom(),
               rgb(pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Base)));
        EXPECT_TRUE(sameImage(drawn(style, el(1), option), e.image)) << enabled;
    }
    // + 2: the notification colour, the outline one pixel beyond r.
    {
        const auto option = frameOption(r, 1);
        // The fallback is an invalid colour, so the expected value is meaningful only because the
        // style's own table has this role.
        const QRgb colour = rgb(style.ownExtendedColor(Style::NotificationsNewsItemBackgroundColor, QColor()));
        Expected e(QSize(48, 48));
        e.fill(r.left(), r.top(), r.right() + 1, r.bottom() + 1, colour);
        EXPECT_TRUE(sameImage(drawn(style, el(2), option), e.image));
    }
    // + 3: an unfilled active-Midlight outline.
    {
        auto option = optionFor<QStyleOptionToolButton>(r, QStyle::State_None);
        Expected e(QSize(48, 48));
        e.outline(r.left(), r.top(), r.right() - 1, r.bottom() - 1, rgb(pal.color(QPalette::Active, QPalette::Midlight)));
        QImage image = canvas(QSize(48, 48));
        QPainter painter(&image);
        // A brush set beforehand shows whether the element clears it: if it did not, the inside
        // would be filled red.
        painter.setBrush(Qt::red);
        style.drawPrimitive(el(3), &option, &painter, nullptr);
        painter.end();
        EXPECT_TRUE(sameImage(image, e.image));
    }
    // + 4: the application style's menu highlight at half alpha.
    {
        const auto option = optionFor<QStyleOptionToolButton>(r);
        QColor colour = Style::extendedColor(Style::MenuItemHighlight, pal.color(QPalette::Highlight));
        colour.setAlpha(128);
        const QImage image = drawn(style, el(4), option);
        // Blending may round differently, hence the tolerance. The bounds tell that the whole
        // rectangle is covered and nothing beyond it.
        EXPECT_TRUE(near(image.pixel(r.center()), over(colour, kBackground), 2)) << hex(image.pixel(r.center()));
        EXPECT_EQ(paintedBounds(image), r);
    }
    // + 6 draws nothing; the kinds are checked.
    EXPECT_TRUE(untouched(drawn(style, el(6), optionFor<QStyleOptionToolButton>(r))));
    // Each of these elements needs an option of a more special type. A plain one must be turned
    // down by the type test and not be cast blindly, as its additional fields do not exist.
    EXPECT_TRUE(untouched(drawn(style, el(1), optionFor<QStyleOption>(r))));
    EXPECT_TRUE(untouched(drawn(style, el(2), optionFor<QStyleOption>(r))));
    EXPECT_TRUE(untouched(drawn(style, el(3), optionFor<QStyleOption>(r))));
    EXPECT_TRUE(untouched(drawn(style, el(4), optionFor<QStyleOption>(r))));
    EXPECT_TRUE(untouched(drawn(style, el(5), optionFor<QStyleOption>(r))));
}

TEST_F(PrimitivesTest, PolygonArrowTakesTheApplicationStylesColours)
{
    // A style of the test's own gives the arrow colours that differ from
    // the application style's, so the probe tells which one was asked.
    const QPalette pal = probePalette();
    const auto element = QStyle::PrimitiveElement(QStyle::PE_CustomBase + 5);
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        // Carries the corners of the arrow itself, so this element works out no triangle of its
        // own and needs no cached pixmap here.
        GUI::ArrowPolygonStyleOption option;
        option.rect = QRect(0, 0, 48, 48);
        option.palette = pal;
        option.state = enabled ? QStyle::State_Enabled : QStyle::State_None;
        option.polygon = QPolygon({QPoint(5, 30), QPoint(25, 10), QPoint(25, 30)});
        const QImage image = drawn(style, element, option);
        const QRgb fill = rgb(enabled ? Style::extendedColor(Style::IndicatorArrowBase, pal.color(QPalette::Dark))
                                      : Style::extendedColor(Style::IndicatorArrowDisabled,
                                                             pal.color(QPalette::HighlightedText)));
        const QRgb shadow = rgb(Style::extendedColor(Style::IndicatorArrowShadow, pal.color(QPalette::Dark)));
        // The slanted edge runs where x + y = 35. (22,27) lies inside, (15,20) exactly on that
        // edge, and (10,12) outside it.
        EXPECT_EQ(image.pixel(22, 27), fill);
        // Disabled arrows have no shadow: their edge has the colour of the fill.
        EXPECT_EQ(image.pixel(15, 20), enabled ? shadow : fill);
        EXPECT_EQ(image.pixel(10, 12), kBackground);
        EXPECT_EQ(paintedBounds(image), QRect(QPoint(5, 10), QPoint(25, 30)));
    }
}

// ---------------------------------------------------------------------------
// Painter state and the common elements

TEST_F(PrimitivesTest, ElementsKeepThePaintersPenBrushAndClip)
{
    struct Case {
        const char* name;
        QStyle::PrimitiveElement element;
        std::function<std::shared_ptr<QStyleOption>()> option;
        const char* shape;
    };
    const QRect r(2, 2, 30, 30);
    // Returns a factory with the state bound to it. The helpers after it take no arguments and are
    // used as factories themselves.
    const auto plain = [&](QStyle::State state) {
        return [=] { return std::make_shared<QStyleOption>(optionFor<QStyleOption>(r, state)); };
    };
    const auto flatGroup = [&] {
        auto option = std::make_shared<QStyleOptionFrame>(frameOption(r, 1));
        option->features = QStyleOptionFrame::Flat;
        return option;
    };
    const auto frame = [&] { return std::make_shared<QStyleOptionFrame>(frameOption(r, 1)); };
    const auto button = [&] { return std::make_shared<QStyleOptionButton>(optionFor<QStyleOptionButton>(r)); };
    const auto menuItem = [&] {
        auto option = std::make_shared<QStyleOptionMenuItem>(optionFor<QStyleOptionMenuItem>(r));
        option->checked = true;
        return option;
    };
    const auto exclusiveItem = [&] {
        auto option = std::make_shared<QStyleOptionMenuItem>(optionFor<QStyleOptionMenuItem>(r));
        option->checked = true;
        option->checkType = QStyleOptionMenuItem::Exclusive;
        return option;
    };
    const auto tabFrame = [&] {
        auto option = std::make_shared<QStyleOptionTabWidgetFrame>(optionFor<QStyleOptionTabWidgetFrame>(r));
        option->shape = QTabBar::TriangularNorth;
        return option;
    };
    // A sort direction has to be set, as a header arrow without one has nothing to show.
    const auto headerOption = [&] {
        auto option = std::make_shared<QStyleOptionHeader>(optionFor<QStyleOptionHeader>(QRect(4, 4, 12, 12)));
        option->sortIndicator = QStyleOptionHeader::SortUp;
        return option;
    };
    constexpr auto E = QStyle::State_Enabled;
    // Elements that change the painter on the way: pens and brushes of their own, antialiasing, or
    // a clip as with "BorderOver". The shape is what leads the tool panels and the tab frame into
    // their separate branches.
    const Case cases[] = {
        {"dock widget frame", QStyle::PE_FrameDockWidget, plain(E), ""},
        {"menu frame", QStyle::PE_FrameMenu, plain(E), ""},
        {"status bar item", QStyle::PE_FrameStatusBarItem, plain(E), ""},
        {"line edit frame", QStyle::PE_FrameLineEdit, frame, ""},
        {"flat group box", QStyle::PE_FrameGroupBox, flatGroup, ""},
        {"command button", QStyle::PE_PanelButtonCommand, button, ""},
        {"status bar", QStyle::PE_PanelStatusBar, plain(E), ""},
        {"tool-bar separator", QStyle::PE_IndicatorToolBarSeparator, plain(E | QStyle::State_Horizontal), ""},
        {"window frame", QStyle::PE_FrameWindow, plain(E | QStyle::State_Active), ""},
        {"flat tool panel", QStyle::PE_PanelButtonTool, plain(E | QStyle::State_On), "None"},
        {"tool panel, on", QStyle::PE_PanelButtonTool, plain(E | QStyle::State_On), ""},
        {"tool panel, framed", QStyle::PE_PanelButtonTool, plain(E | QStyle::State_MouseOver), ""},
        {"branch with children", QStyle::PE_IndicatorBranch, plain(E | QStyle::State_Children), ""},
        {"tick", QStyle::PE_IndicatorMenuCheckMark, menuItem, ""},
        {"disc", QStyle::PE_IndicatorMenuCheckMark, exclusiveItem, ""},
        {"triangular tab frame", QStyle::PE_FrameTabWidget, tabFrame, "BorderOver"},
        {"header arrow", QStyle::PE_IndicatorHeaderArrow, headerOption, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget widget;
        widget.setProperty("ilvexShape", QString::fromLatin1(c.shape));
        // The shared pointer must live through the call, because the style gets just the bare
        // pointer from it.
        const auto option = c.option();
        QImage image = canvas(QSize(48, 48));
        QPainter painter(&image);
        // Pen, brush and clip all differ from the painter's defaults. An element that resets them
        // to the defaults, instead of restoring what it found, is caught as well.
        const QPen pen(QColor(1, 200, 3), 3, Qt::DashLine);
        const QBrush brush(QColor(90, 80, 70), Qt::CrossPattern);
        const QRegion clip(QRect(1, 1, 40, 40));
        painter.setPen(pen);
        painter.setBrush(brush);
        painter.setClipRegion(clip);
        style.drawPrimitive(c.element, option.get(), &painter, &widget);
        EXPECT_EQ(painter.pen(), pen);
        EXPECT_EQ(painter.brush(), brush);
        EXPECT_TRUE(painter.hasClipping());
        EXPECT_EQ(painter.clipRegion(), clip);
        painter.end();
        // An element that returned early would keep the painter's state trivially, so something
        // must have been drawn.
        EXPECT_FALSE(untouched(image));
    }
}

TEST_F(PrimitivesTest, UnlistedElementsAreTheCommonOnes)
{
    QCommonStyle common;
    // Elements for which the style has no rule of its own; they must fall through to the common
    // style unchanged.
    const QStyle::PrimitiveElement elements[] = {QStyle::PE_IndicatorSpinPlus, QStyle::PE_IndicatorSpinMinus,
                                                 QStyle::PE_IndicatorProgressChunk, QStyle::PE_IndicatorSpinUp};
    for (const auto element : elements) {
        SCOPED_TRACE(int(element));
        const auto option = optionFor<QStyleOption>(QRect(3, 3, 30, 20));
        const QImage image = drawn(style, element, option);
        EXPECT_FALSE(untouched(image));
        EXPECT_TRUE(sameImage(image, drawn(common, element, option)));
    }
}

TEST_F(PrimitivesTest, MissingOptionOrOptionOfAnotherKindDrawsNothing)
{
    QImage image = canvas(QSize(48, 48));
    QPainter painter(&image);
    // Goes through the element numbers one after the other with a null option. They all share one
    // image, so a single pixel drawn by any of them fails the test at the end.
    for (int element = QStyle::PE_Frame; element <= QStyle::PE_IndicatorTabTearRight; ++element)
        style.drawPrimitive(QStyle::PrimitiveElement(element), nullptr, &painter, nullptr);
    painter.end();
    EXPECT_TRUE(untouched(image));

    const QRect r(3, 3, 30, 20);
    const auto plain = optionFor<QStyleOption>(r);
    // These need more than the plain option offers, such as a line width, a tab shape or item
    // features. Without the right type they have to leave the canvas alone.
    for (const auto element : {QStyle::PE_Frame, QStyle::PE_FrameGroupBox, QStyle::PE_FrameTabWidget,
                               QStyle::PE_PanelButtonCommand, QStyle::PE_PanelLineEdit, QStyle::PE_PanelItemViewRow}) {
        EXPECT_TRUE(untouched(drawn(style, element, plain))) << int(element);
    }
}
