// Control drawing of the modern style: tab shapes, push-button labels, the
// combo-box label, item-view icons, shaped frames and the program's own
// elements (tool palette, popup panel, colour button, styled tab). Shapes
// are probed pixel by pixel against the drawing rules; text is checked
// through the rectangles, flags and roles it is drawn with, or through
// whether anything was painted at all, never through glyph pixels.

#include "StyleTestApp.h"

#include "style/ExtendedColor.h"
#include "style/SoftShadow.h"
#include "style/StyleOptions.h"
#include "style/modern/ModernDrawing.h"
#include "style/modern/ModernStyle.h"
#include "style/palette/ExtendedRole.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <QWidget>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

using namespace Ilvex;

namespace {

// Google Test takes ownership of the environment passed here, so the pointer must not be deleted.
// The variable exists to make the call run during static initialisation, before the test run
// starts and before a fixture is built.
const auto* const environment
    = ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_moderncontrols_test"));

// Opaque, with three different channel values (0x12, 0x34, 0x56), so a channel mix-up changes the
// colour. Untouched canvas pixels are compared with it exactly, which is how the tests detect
// painting outside an element's area.
constexpr QRgb kBackground = 0xff123456;

// The sum is formed in quint32 because CE_CustomBase is 0xf0000000, above the largest positive
// int. custom(1) is therefore 0xf0000001, and the tests below use 1 to 4 for the tool palette,
// popup panel, colour button and styled tab.
QStyle::ControlElement custom(int n)
{
    return static_cast<QStyle::ControlElement>(static_cast<quint32>(QStyle::CE_CustomBase) + n);
}

// Compares channel by channel, alpha included, so one channel out of range is enough to fail: 100
// against 102 passes and 100 against 103 does not. The default absorbs rounding in blending.
// Negated with a tolerance of 20 it means clearly different, since some channel must then be off
// by more than 20.
bool near(QRgb a, QRgb b, int tolerance = 2)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

// QRgb is unsigned, so an opaque colour prints alpha first, as in ff123456. Leading zeros are not
// padded, so a colour with a low alpha prints fewer than eight digits.
QString hex(QRgb c)
{
    return QString::number(c, 16);
}

// Left without a semicolon so that a caller can stream more context, such as the column, after the
// expected colour. On failure both arguments are evaluated a second time for the message, so they
// must have no side effects.
#define EXPECT_RGB_NEAR(actual, expected)                                                                        \
    EXPECT_TRUE(near((actual), (expected))) << "actual " << hex(actual).toStdString() << " expected "            \
                                            << hex(expected).toStdString()

// A solid square icon of one colour.
QIcon solidIcon(int side, QColor colour)
{
    // The tests request the icon at the same size as this pixmap, so it is painted without scaling
    // and its pixels keep the exact colour that boundsOf searches for.
    QPixmap pixmap(side, side);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// A colour painted over an opaque background.
QRgb over(const QColor& colour, QRgb background)
{
    // Integer source-over blending, with 127 added so that the division by 255 rounds to nearest.
    // For c = 200, a = 128 and b = 18 the sum is 25600 + 2286 + 127 = 28013, which gives 109.
    // Alpha 255 returns the colour itself and alpha 0 the background; the result is opaque
    // whatever alpha the background carries.
    const int a = colour.alpha();
    auto mix = [a](int c, int b) { return (c * a + b * (255 - a) + 127) / 255; };
    return qRgb(mix(colour.red(), qRed(background)), mix(colour.green(), qGreen(background)),
                mix(colour.blue(), qBlue(background)));
}

// The bounding rectangle of the pixels of exactly one colour.
QRect boundsOf(const QImage& image, QRgb colour)
{
    // Starts as a null rectangle, which contributes nothing to the first union. With no matching
    // pixel it stays null, so isValid() on the result tells whether the colour occurs at all. One
    // stray pixel widens the result, so comparing it with an icon's rectangle also catches spill,
    // but holes inside the rectangle go unnoticed.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The modern style with a record of the item texts it draws and, when set,
// a chosen combo-box edit field.
class ProbeStyle : public Style::ModernStyle {
public:
    // One drawItemText call with its arguments held by value, so the record can be checked after
    // the style option and painter of the case are gone.
    struct TextCall {
        QRect rect;
        int flags = 0;
        QString text;
        QPalette::ColorRole role = QPalette::NoRole;
    };

    // Records first and then forwards the same arguments, so the picture is still the one
    // ModernStyle paints. Only text that goes through this virtual is recorded; text drawn
    // directly with QPainter::drawText leaves no entry, and tests for such elements compare whole
    // images instead.
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override
    {
        texts.push_back({rect, flags, text, textRole});
        ModernStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
    }
    // Lets a test fix the edit field's exact width without depending on how the style lays out the
    // frame and arrow. Other controls, other sub-controls and an unset editField get the normal
    // layout.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override
    {
        if (control == CC_ComboBox && subControl == SC_ComboBoxEditField && editField)
            return *editField;
        return ModernStyle::subControlRect(control, option, subControl, widget);
    }
    // Notes the rectangle that each arrow or handle primitive is asked to fill, then draws it as
    // usual. The vectors follow drawing order, and other primitives pass through unrecorded.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override
    {
        if (element == PE_IndicatorArrowRight || element == PE_IndicatorArrowLeft)
            arrows.push_back({element, option->rect});
        if (element == PE_IndicatorToolBarHandle) {
            handles.push_back(option->rect);
            if (option->type == QStyleOption::SO_Default && option->version >= 1)
                handleSpacing.push_back(static_cast<const GUI::ToolPaletteStyleOption*>(option)->spacing);
        }
        ModernStyle::drawPrimitive(element, option, painter, widget);
    }

    // The recorders are mutable because the QStyle drawing functions are const. Entries pile up
    // over the life of the style, so a loop that expects exactly one entry per case must clear the
    // vector before drawing.
    mutable std::vector<TextCall> texts;
    mutable std::vector<std::pair<PrimitiveElement, QRect>> arrows;
    mutable std::vector<QRect> handles;
    // Filled under a stricter condition than handles, so the two vectors can differ in length. A
    // test has to assert this size separately before it reads the front element.
    mutable std::vector<int> handleSpacing;
    std::optional<QRect> editField;
};

// Google Test builds a new fixture for each test, so scale factor and records on style_ do not
// leak between tests, but they do carry over from one case to the next inside a test. Two styles
// are in play: style_ does the drawing, while some of the program's own elements are tested by
// scaling the application's style through appScope_.
class ModernControlsTest : public ::testing::Test {
protected:
    // Draws one element on a fresh canvas filled with kBackground. A null style means style_; the
    // item-view test passes a plain QCommonStyle for comparison. The widget goes through
    // unchanged, so leaving it out exercises the path without a widget. Callers often pass a size
    // larger than the option's rectangle, so that spill past its edges is visible.
    QImage draw(QStyle::ControlElement element, const QStyleOption& option, const QSize& size,
                const QWidget* widget = nullptr, const QStyle* style = nullptr)
    {
        QImage image = StyleTest::canvas(size.width(), size.height(), kBackground);
        QPainter painter(&image);
        (style ? style : &style_)->drawControl(element, &option, &painter, widget);
        return image;
    }

    // Declared before style_, so it is constructed first and destroyed last: the application style
    // scope surrounds the whole life of the style under test.
    StyleTest::AppStyleScope appScope_;
    ProbeStyle style_;
    const QPalette pal_ = StyleTest::distinctPalette();
};

// --- tabs --------------------------------------------------------------------

TEST_F(ModernControlsTest, TabShapeOverlapsItsNeighbourExceptAtTheEndAndOpensIntoThePane)
{
    // The selected tab's fill comes from this widget property and not from the palette. The colour
    // is opaque, so over() returns it unchanged.
    const QColor activeFill(0, 200, 0);
    QWidget bar;
    bar.setProperty("ActiveTabColor", activeFill);
    struct Case {
        const char* name;
        QTabBar::Shape shape;
        QStyleOptionTab::TabPosition position;
        bool selected;
        double scale;
    };
    // The scale varies between cases, yet none of the coordinates computed below use it: borders
    // and the pane line are expected to be one pixel wide at 1, 1.25, 1.5 and 2 alike.
    const Case cases[] = {
        {"north middle", QTabBar::RoundedNorth, QStyleOptionTab::Middle, false, 1},
        {"north end", QTabBar::RoundedNorth, QStyleOptionTab::End, false, 1},
        {"north selected middle", QTabBar::RoundedNorth, QStyleOptionTab::Middle, true, 1},
        {"north selected end", QTabBar::RoundedNorth, QStyleOptionTab::End, true, 1.5},
        {"south middle", QTabBar::RoundedSouth, QStyleOptionTab::Middle, false, 2},
        {"south selected end", QTabBar::RoundedSouth, QStyleOptionTab::End, true, 1.25},
    };
    // Columns 4 to 53 and rows 3 to 26, inside a 60 by 32 canvas that leaves a margin on every
    // side. The pane line is then expected in row 25 for north tabs and row 4 for south tabs, and
    // the middle row is 14.
    const QRect rect(4, 3, 50, 24);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        style_.setScaleFactor(c.scale);
        QStyleOptionTab option;
        option.rect = rect;
        option.palette = pal_;
        option.shape = c.shape;
        option.position = c.position;
        option.state = QStyle::State_Enabled | (c.selected ? QStyle::State_Selected : QStyle::State_None);
        const QImage image = draw(QStyle::CE_TabBarTabShape, option, QSize(60, 32), &bar);

        // The palette's colours may be translucent: seen over the canvas.
        const QColor fillColour = c.selected ? activeFill
                                             : style_.ownExtendedColor(Style::TabShadow, pal_.color(QPalette::Mid));
        // Blending follows painting order: the fill over the canvas, then the line colours over
        // that fill. Blending a translucent line straight over the canvas would give a different
        // expected colour.
        const QRgb fill = over(fillColour, kBackground);
        const QRgb lineHighlight
            = over(style_.ownExtendedColor(Style::TabLineHighlight, pal_.color(QPalette::Dark)), fill);
        // The sides of a selected tab use the highlight line colour, and those of an unselected
        // tab the shadow line colour. The pane-side line of an unselected tab is the highlight
        // colour again, so its sides and base differ.
        const QRgb border = c.selected
            ? lineHighlight
            : over(style_.ownExtendedColor(Style::TabLineShadow, pal_.color(QPalette::Light)), fill);
        const bool north = c.shape == QTabBar::RoundedNorth;
        // The drawn rectangle: one wider unless last, one short of the pane.
        const int right = rect.right() + (c.position == QStyleOptionTab::End ? 0 : 1);
        const int paneRow = north ? rect.bottom() - 1 : rect.top() + 1;
        const int midRow = (rect.top() + rect.bottom()) / 2;

        // The right edge: the last tab's border is inside its rectangle;
        // the others' lies on the neighbour's first column, clipped away.
        if (right == rect.right()) {
            // For the last tab the drawn right edge is column 53, inside the rectangle. For a
            // middle tab it is column 54, so column 53 still shows the fill.
            EXPECT_RGB_NEAR(image.pixel(rect.right(), midRow), border);
        } else {
            EXPECT_RGB_NEAR(image.pixel(rect.right(), midRow), fill);
        }
        // Holds for both kinds of tab: column 54 stays canvas even when the border was meant to
        // lie there, which shows that drawing is clipped to the option's rectangle.
        EXPECT_EQ(image.pixel(rect.right() + 1, midRow), kBackground);
        EXPECT_RGB_NEAR(image.pixel(rect.left(), midRow), border);
        EXPECT_RGB_NEAR(image.pixel((rect.left() + rect.right()) / 2, midRow), fill);

        // The pane-side line.
        const int lastColumn = std::min(right, rect.right());
        if (c.selected) {
            // Between its side borders the selected tab shows plain fill in the pane row, so it
            // runs into the pane. The loop covers columns 5 to 53 for a middle tab, whose right
            // border is clipped away, and 5 to 52 for the last tab, whose border occupies 53.
            for (int x = rect.left() + 1; x <= std::min(right - 1, rect.right()); ++x)
                EXPECT_RGB_NEAR(image.pixel(x, paneRow), fill) << "x " << x;
            // Where the side border meets the open pane row, only a clear difference from the fill
            // is required, not an exact colour.
            EXPECT_FALSE(near(image.pixel(rect.left(), paneRow), fill, 20));
            if (right == rect.right()) {
                EXPECT_FALSE(near(image.pixel(right, paneRow), fill, 20));
            }
        } else {
            // An unselected tab is closed off by an unbroken line, corners included. lastColumn is
            // 53 for both positions, because the extra column of a middle tab is cut back to the
            // rectangle.
            for (int x = rect.left(); x <= lastColumn; ++x)
                EXPECT_RGB_NEAR(image.pixel(x, paneRow), lineHighlight) << "x " << x;
        }
        // The row next to the pane is left to the pane's frame.
        const int outside = north ? rect.bottom() : rect.top();
        for (int x = rect.left(); x <= rect.right(); ++x)
            EXPECT_EQ(image.pixel(x, outside), kBackground) << "x " << x;
    }
}

// --- push-button labels ------------------------------------------------------

TEST_F(ModernControlsTest, ButtonLabelCentresTextAloneAndIconWithText)
{
    // Columns 2 to 121 and rows 1 to 30. The offset from the canvas origin exposes layout code
    // that forgets to add the rectangle's left or top.
    const QRect rect(2, 1, 120, 30);
    const int iconSide = 16;
    const QRgb iconColour = qRgb(255, 0, 0);
    struct Case {
        const char* name;
        QString text;
        bool icon;
        QStyle::State state;
        Qt::LayoutDirection direction;
        bool menu;
        QPalette::ColorRole role;
    };
    // The expected role is HighlightedText for an enabled button that is hovered, sunken or on,
    // and ButtonText otherwise. The hovered case without State_Enabled shows that hovering alone
    // does not light the text.
    const Case cases[] = {
        {"text alone", QStringLiteral("Apply"), false, QStyle::State_Enabled, Qt::LeftToRight, false,
         QPalette::ButtonText},
        {"text alone hovered", QStringLiteral("Apply"), false, QStyle::State_Enabled | QStyle::State_MouseOver,
         Qt::LeftToRight, false, QPalette::HighlightedText},
        {"disabled and hovered", QStringLiteral("Apply"), false, QStyle::State_MouseOver, Qt::LeftToRight, false,
         QPalette::ButtonText},
        {"icon and text", QStringLiteral("Apply"), true, QStyle::State_Enabled, Qt::LeftToRight, false,
         QPalette::ButtonText},
        {"icon alone", QString(), true, QStyle::State_Enabled, Qt::LeftToRight, false, QPalette::ButtonText},
        {"icon and text pressed", QStringLiteral("Apply"), true, QStyle::State_Enabled | QStyle::State_Sunken,
         Qt::LeftToRight, false, QPalette::HighlightedText},
        {"icon and text right to left", QStringLiteral("Apply"), true, QStyle::State_Enabled, Qt::RightToLeft,
         false, QPalette::ButtonText},
        {"with a menu", QStringLiteral("Apply"), false, QStyle::State_Enabled | QStyle::State_On, Qt::LeftToRight,
         true, QPalette::HighlightedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        style_.texts.clear();
        QStyleOptionButton option;
        option.rect = rect;
        option.palette = pal_;
        option.state = c.state;
        option.direction = c.direction;
        option.text = c.text;
        if (c.icon) {
            option.icon = solidIcon(iconSide, QColor(iconColour));
            option.iconSize = QSize(iconSide, iconSide);
        }
        if (c.menu)
            option.features |= QStyleOptionButton::HasMenu;
        const QImage image = draw(QStyle::CE_PushButtonLabel, option, QSize(130, 40));

        // One text call is expected even for the icon without text, where the string is empty.
        // This is an ASSERT because front() on an empty vector is undefined behaviour.
        ASSERT_EQ(style_.texts.size(), 1u);
        const ProbeStyle::TextCall& call = style_.texts.front();
        EXPECT_EQ(call.role, c.role);
        EXPECT_TRUE(call.flags & Qt::AlignVCenter);
        EXPECT_TRUE(call.flags & Qt::TextShowMnemonic);
        const bool pressed = c.state & (QStyle::State_Sunken | QStyle::State_On);
        // The shift is read from the style under test, so these checks prove that label and icon
        // move by the button-shift metrics, whatever values those have.
        const int dx = pressed ? style_.pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option) : 0;
        const int dy = pressed ? style_.pixelMetric(QStyle::PM_ButtonShiftVertical, &option) : 0;
        // The text rectangle begins one pixel above the button, in row 0 here, and ends at the
        // button's own bottom in row 30.
        QRect textRect(QPoint(rect.left(), rect.top() - 1), rect.bottomRight());
        if (!c.icon) {
            EXPECT_TRUE(call.flags & Qt::AlignHCenter);
            textRect.translate(dx, dy);
            // Room for the menu indicator is taken off the right edge only, so the text is centred
            // in what remains and moves left by half the indicator's width.
            if (c.menu)
                textRect.setRight(textRect.right() - style_.pixelMetric(QStyle::PM_MenuButtonIndicator, &option));
            EXPECT_EQ(call.rect, textRect);
            EXPECT_FALSE(boundsOf(image, iconColour).isValid());
            continue;
        }
        // Icon and text are centred together, 5 apart.
        const int flags = call.flags & ~Qt::AlignLeft;
        // The gap of 5 counts as part of the text, so it disappears together with an empty text.
        // The icon alone then starts at 2 + (120 - 0 - 16) / 2 = 54 and row 1 + (30 - 16) / 2 = 8,
        // with 52 free columns on either side.
        const int textWidth = c.text.isEmpty() ? 0 : option.fontMetrics.boundingRect(rect, flags, c.text).width() + 5;
        QRect icon(rect.left() + (rect.width() - textWidth - iconSide) / 2, rect.top() + (rect.height() - iconSide) / 2,
                   iconSide, iconSide);
        // The layout is worked out left to right and then mirrored inside the button. Only the
        // icon is mirrored; the text rectangle is derived from the mirrored icon, so this must
        // come first. Left to right, five columns separate icon and text; right to left the text
        // ends at icon.left() - 4, which leaves three.
        icon = QStyle::visualRect(c.direction, rect, icon);
        if (c.direction == Qt::RightToLeft)
            textRect.setRight(icon.left() - 4);
        else
            textRect.setLeft(icon.right() + 1 + 5);
        // The expected icon is shifted together with the text, so a pressed button moves its whole
        // label and the distance between the two stays the same.
        EXPECT_EQ(boundsOf(image, iconColour), icon.translated(dx, dy));
        EXPECT_TRUE(call.flags & Qt::AlignLeft);
        EXPECT_FALSE(call.flags & Qt::AlignHCenter);
        EXPECT_EQ(call.rect, textRect.translated(dx, dy));
        if (c.text.isEmpty()) {
            // Alone, the icon sits in the middle.
            EXPECT_LE(std::abs((icon.left() - rect.left()) - (rect.right() - icon.right())), 1);
        }
    }
}

// --- combo-box label ---------------------------------------------------------

TEST_F(ModernControlsTest, ComboLabelDrawsNoTextInAnEditFieldUnderNinePixels)
{
    // Red for the icon here and blue for the text below, so each painted pixel can be attributed
    // to one of them by colour.
    const QRgb iconColour = qRgb(255, 0, 0);
    struct Case {
        const char* name;
        QRect edit;
        bool icon;
        bool editable;
        bool drawsText;
    };
    // A narrow letter, so nothing is elided away in the narrowest field.
    const Case cases[] = {
        {"eight wide", QRect(10, 4, 8, 20), false, false, false},
        {"nine wide", QRect(10, 4, 9, 20), false, false, true},
        {"wide", QRect(10, 4, 60, 20), false, false, true},
        {"editable", QRect(10, 4, 60, 20), false, true, false},
        {"icon leaves eight", QRect(10, 4, 28, 20), true, false, false},
        {"icon leaves nine", QRect(10, 4, 29, 20), true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fixes the edit field, so the nine-pixel limit is hit exactly. With an icon, 20 columns
        // (the 16-pixel icon and 4 more) come off first: 28 leaves 8 and no text, 29 leaves 9 and
        // text.
        style_.editField = c.edit;
        QWidget combo;
        QStyleOptionComboBox option;
        option.rect = QRect(0, 0, 90, 28);
        option.palette = pal_;
        option.palette.setColor(QPalette::ButtonText, QColor(0, 0, 255));
        option.state = QStyle::State_Enabled;
        option.currentText = QStringLiteral("l");
        option.editable = c.editable;
        if (c.icon) {
            option.currentIcon = solidIcon(16, QColor(iconColour));
            option.iconSize = QSize(16, 16);
        }
        const QImage image = draw(QStyle::CE_ComboBoxLabel, option, QSize(100, 30), &combo);
        // A pixel that is neither canvas nor icon colour must come from the text, antialiased
        // edges included. That tells whether text was painted without depending on the shape of
        // the glyph.
        bool text = false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (p != kBackground && p != iconColour)
                    text = true;
                // Nothing leaves the edit field.
                if (p != kBackground) {
                    // Applied to icon pixels as well as text pixels, so neither may cross the edge
                    // of the chosen field.
                    EXPECT_TRUE(c.edit.contains(x, y)) << x << "," << y;
                }
            }
        }
        EXPECT_EQ(text, c.drawsText);
        if (c.icon) {
            // The icon is centred in a 20-pixel column at the field's left edge. For QRect(10, 4,
            // 28, 20) the column's centre is (19, 13), and moveCenter puts the 16-pixel square at
            // (12, 6), its integer halves rounded down.
            QRect box(c.edit.left(), c.edit.top(), 20, c.edit.height());
            QRect icon(0, 0, 16, 16);
            icon.moveCenter(box.center());
            EXPECT_EQ(boundsOf(image, iconColour), icon);
        }
    }
}

// --- item views --------------------------------------------------------------

TEST_F(ModernControlsTest, SelectedItemViewIconIsNotTinted)
{
    const QRgb iconColour = qRgb(255, 0, 0);
    QPalette pal = pal_;
    pal.setColor(QPalette::Highlight, QColor(0, 0, 255));
    // Serves two purposes: it supplies the decoration rectangle for cropping, and it is the
    // reference style whose selected icon is expected to change colour.
    QCommonStyle common;
    // Draws one item and returns only the icon's area. The solid icon covers that area completely,
    // so a highlight behind it cannot show through, and a difference between two crops means the
    // icon itself was drawn differently.
    auto drawItem = [&](const QStyle& style, bool selected) {
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 80, 24);
        option.palette = pal;
        option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
        option.features = QStyleOptionViewItem::HasDecoration;
        option.icon = solidIcon(16, QColor(iconColour));
        option.decorationSize = QSize(16, 16);
        option.showDecorationSelected = true;
        const QRect icon = common.subElementRect(QStyle::SE_ItemViewItemDecoration, &option);
        const QImage image = draw(QStyle::CE_ItemViewItem, option, QSize(80, 24), nullptr, &style);
        return image.copy(icon);
    };
    const QImage plain = drawItem(style_, false);
    const QImage selected = drawItem(style_, true);
    ASSERT_FALSE(plain.isNull());
    // Confirms that the crop matches the icon exactly before it is used as the reference. Without
    // this, comparing two crops of the wrong area could pass for no good reason.
    EXPECT_EQ(boundsOf(plain, iconColour), plain.rect());
    EXPECT_EQ(selected, plain);
    // The common style tints it: the copy of the icon is what keeps it.
    EXPECT_NE(drawItem(common, true), plain);
}

// --- shaped frames -----------------------------------------------------------

TEST_F(ModernControlsTest, ShapedFrameScalesItsLineWidthsUnlessIgnoreScale)
{
    struct Case {
        double scale;
        bool ignore;
    };
    // At 1.25 a one-pixel line still rounds to 1, and at 1.5 it becomes 2. The cases with
    // IgnoreScale use only 1.5 and 2, where a scaled width would differ from the unscaled one.
    const Case cases[] = {{1, false}, {1.25, false}, {1.5, false}, {2, false}, {1.5, true}, {2, true}};
    const QRect rect(3, 3, 40, 30);
    // Taken explicitly from the Active group. Plain frames are expected in this Midlight colour,
    // while sunken and raised ones are shaded from the palette as a whole.
    const QColor foreground = pal_.color(QPalette::Active, QPalette::Midlight);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.ignore ? " ignoring it" : ""));
        style_.setScaleFactor(c.scale);
        QWidget widget;
        if (c.ignore)
            widget.setProperty("IgnoreScale", true);
        const int lineWidth = 1;
        const int midLineWidth = 1;
        // std::round takes halves away from zero, so 1 * 1.5 gives 2. The line width and the
        // middle line width are rounded separately, not as a sum.
        const int lw = c.ignore ? lineWidth : int(std::round(lineWidth * c.scale));
        const int mlw = c.ignore ? midLineWidth : int(std::round(midLineWidth * c.scale));

        // Pairs a frame shape with the direct Qt drawing call it must equal. The expected callback
        // is a plain function pointer, so the lambdas cannot capture and receive everything they
        // need as arguments.
        struct Shape {
            const char* name;
            QFrame::Shape shape;
            QStyle::State state;
            void (*expected)(QPainter*, const QRect&, const QPalette&, const QColor&, int, int);
        };
        const Shape shapes[] = {
            {"plain box", QFrame::Box, QStyle::State_None,
             [](QPainter* p, const QRect& r, const QPalette&, const QColor& fg, int w, int) {
                 qDrawPlainRect(p, r, fg, w);
             }},
            {"sunken box", QFrame::Box, QStyle::State_Sunken,
             [](QPainter* p, const QRect& r, const QPalette& pal, const QColor&, int w, int m) {
                 qDrawShadeRect(p, r, pal, true, w, m);
             }},
            {"raised panel", QFrame::Panel, QStyle::State_Raised,
             [](QPainter* p, const QRect& r, const QPalette& pal, const QColor&, int w, int) {
                 qDrawShadePanel(p, r, pal, false, w);
             }},
            {"plain panel", QFrame::Panel, QStyle::State_None,
             [](QPainter* p, const QRect& r, const QPalette&, const QColor& fg, int w, int) {
                 qDrawPlainRect(p, r, fg, w);
             }},
            {"plain win panel", QFrame::WinPanel, QStyle::State_None,
             [](QPainter* p, const QRect& r, const QPalette&, const QColor& fg, int w, int) {
                 qDrawPlainRect(p, r, fg, w);
             }},
            {"sunken horizontal line", QFrame::HLine, QStyle::State_Sunken,
             [](QPainter* p, const QRect& r, const QPalette& pal, const QColor&, int w, int m) {
                 // The line lies in row 3 + 30 / 2 = 18 and its end point is at left + width = 43,
                 // one past the rectangle's last column 42. Using right() here would shorten the
                 // reference by a pixel.
                 const QPoint p1(r.left(), r.top() + r.height() / 2);
                 qDrawShadeLine(p, p1, QPoint(r.left() + r.width(), p1.y()), pal, true, w, m);
             }},
            {"no frame", QFrame::NoFrame, QStyle::State_Sunken,
             [](QPainter*, const QRect&, const QPalette&, const QColor&, int, int) {}},
        };
        for (const Shape& s : shapes) {
            SCOPED_TRACE(s.name);
            QStyleOptionFrame option;
            option.rect = rect;
            option.palette = pal_;
            option.state = QStyle::State_Enabled | s.state;
            option.frameShape = s.shape;
            option.lineWidth = lineWidth;
            option.midLineWidth = midLineWidth;
            // The same widget serves all shapes of a case, so the IgnoreScale property, where set,
            // applies to each of them.
            const QImage image = draw(QStyle::CE_ShapedFrame, option, QSize(48, 38), &widget);
            QImage expected = StyleTest::canvas(48, 38, kBackground);
            {
                // The inner scope ends the painter before the images are compared.
                QPainter painter(&expected);
                s.expected(&painter, rect, pal_, foreground, lw, mlw);
            }
            EXPECT_EQ(image, expected);
        }

        // The plain box's own width, row by row down its middle column.
        QStyleOptionFrame option;
        option.rect = rect;
        option.palette = pal_;
        option.state = QStyle::State_Enabled;
        option.frameShape = QFrame::Box;
        option.lineWidth = lineWidth;
        const QImage image = draw(QStyle::CE_ShapedFrame, option, QSize(48, 38), &widget);
        const int x = rect.center().x();
        for (int k = 0; k < lw; ++k)
            EXPECT_EQ(image.pixel(x, rect.top() + k), foreground.rgb()) << "row " << k;
        EXPECT_EQ(image.pixel(x, rect.top() + lw), kBackground);
    }
}

// A widget that is disabled but carries the FakeDisabled property must still get an enabled
// button's label. The option is passed as const and must come back with its state and palette
// group untouched, because the caller may go on using it.
TEST_F(ModernControlsTest, FakeDisabledButtonLabelIsDrawnAsEnabledAndHandedBackUnchanged)
{
    QWidget panel;
    panel.setProperty("FakeDisabled", true);
    panel.setEnabled(false);
    QStyleOptionButton option;
    option.rect = QRect(0, 0, 80, 24);
    option.palette = pal_;
    option.palette.setCurrentColorGroup(QPalette::Disabled);
    // State_Enabled is missing on purpose. In the button-label test this same state yields
    // ButtonText, so HighlightedText below can only come from the property on the widget.
    option.state = QStyle::State_MouseOver;
    option.text = QStringLiteral("Apply");
    draw(QStyle::CE_PushButtonLabel, option, QSize(80, 24), &panel);
    ASSERT_EQ(style_.texts.size(), 1u);
    EXPECT_EQ(style_.texts.front().role, QPalette::HighlightedText);
    EXPECT_EQ(option.state, QStyle::State_MouseOver);
    EXPECT_EQ(option.palette.currentColorGroup(), QPalette::Disabled);

    // A really disabled widget stays disabled.
    style_.texts.clear();
    // Draws the same option again with a widget that lacks the property, so the different role is
    // caused by the widget alone. Both widgets are really disabled.
    QWidget plain;
    plain.setEnabled(false);
    draw(QStyle::CE_PushButtonLabel, option, QSize(80, 24), &plain);
    ASSERT_EQ(style_.texts.size(), 1u);
    EXPECT_EQ(style_.texts.front().role, QPalette::ButtonText);
}

TEST_F(ModernControlsTest, TabLabelTextIsRaisedByThreeAndLitWhenSelected)
{
    QWidget dialog;
    // Declared after its parent, so it is destroyed first and leaves the parent's child list. In
    // the opposite order the parent would try to delete an object that lives on the stack.
    QWidget bar(&dialog);
    // Larger than any icon size used here, because QIcon scales a pixmap down but not up. A
    // 16-pixel source could not fill the raw dialog's 32 by 24 area.
    QPixmap square(64, 64);
    square.fill(Qt::red);
    struct Case {
        const char* name;
        bool selected;
        bool icon;
        bool rawDialog;
        double scale;
    };
    const Case cases[] = {
        {"plain", false, false, false, 1},
        {"selected", true, false, false, 1},
        {"icon", false, true, false, 1.5},
        {"icon in a raw dialog", true, true, true, 1},
        {"icon in a raw dialog at 1.5", false, true, true, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        style_.setScaleFactor(c.scale);
        style_.texts.clear();
        // Set on the parent while the tab bar is what gets drawn, so the style has to look beyond
        // the widget it is given.
        dialog.setProperty("rawDialogTabs", c.rawDialog);
        QStyleOptionTab option;
        option.rect = QRect(2, 2, 120, 28);
        option.palette = pal_;
        option.shape = QTabBar::RoundedNorth;
        option.text = QStringLiteral("Layers");
        option.state = QStyle::State_Enabled | (c.selected ? QStyle::State_Selected : QStyle::State_None);
        if (c.icon) {
            option.icon = QIcon(square);
            option.iconSize = QSize(16, 16);
        }
        draw(QStyle::CE_TabBarTabLabel, option, QSize(130, 34), &bar);
        // Repeats the layout on a copy with the icon size the style should have used. In a raw
        // dialog the option's 16 by 16 is replaced by 32 by 24 times the scale, which is 48 by 36
        // at 1.5, and the text moves accordingly.
        QStyleOptionTab laidOut(option);
        if (c.rawDialog)
            laidOut.iconSize = QSize(int(32 * c.scale), int(24 * c.scale));
        QRect text;
        style_.tabLayout(&laidOut, &bar, &text, nullptr);
        // Only the top edge moves, so the rectangle grows by three pixels. The text is centred
        // vertically and therefore rises by about half of that.
        text.setTop(text.top() - 3);
        ASSERT_EQ(style_.texts.size(), 1u);
        const ProbeStyle::TextCall& call = style_.texts.front();
        EXPECT_EQ(call.rect, text);
        // AlignCenter is two bits combined. Comparing the masked value with the whole constant
        // demands both horizontal and vertical centring; a mere non-zero test would accept either
        // one.
        EXPECT_EQ(call.flags & Qt::AlignCenter, int(Qt::AlignCenter));
        EXPECT_EQ(call.role, c.selected ? QPalette::HighlightedText : QPalette::WindowText);
    }
}

// --- headers and scroll bars -------------------------------------------------

TEST_F(ModernControlsTest, HeaderSectionBorders)
{
    const QRgb base = over(style_.ownExtendedColor(Style::WindowBase, QColor()), kBackground);
    const QRgb border = over(style_.ownExtendedColor(Style::WindowBorder, QColor()), kBackground);
    // Columns 5 to 44 and rows 2 to 21, with free canvas all round so that drawing beyond the
    // section can be seen.
    const QRect rect(5, 2, 40, 20);
    struct Case {
        const char* name;
        Qt::Orientation orientation;
        QStyleOptionHeader::SectionPosition position;
        bool noDownBorder;
    };
    const Case cases[] = {
        {"middle", Qt::Horizontal, QStyleOptionHeader::Middle, false},
        {"only one", Qt::Horizontal, QStyleOptionHeader::OnlyOneSection, false},
        {"vertical", Qt::Vertical, QStyleOptionHeader::Middle, false},
        {"middle without a down border", Qt::Horizontal, QStyleOptionHeader::Middle, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget view;
        // The property belongs to the view and the header is its child, so these cases also cover
        // the lookup on the parent.
        view.setProperty("noDownBorder", c.noDownBorder);
        QWidget header(&view);
        QStyleOptionHeader option;
        option.rect = rect;
        option.palette = pal_;
        option.state = QStyle::State_Enabled;
        option.orientation = c.orientation;
        option.position = c.position;
        const QImage image = draw(QStyle::CE_HeaderSection, option, QSize(50, 26), &header);
        // A horizontal section that has neighbours starts one column early, so its left border
        // falls on the previous section's last column. A vertical section starts one row early in
        // the same way. A lone horizontal section stays within its own rectangle.
        const int b = c.orientation == Qt::Horizontal && c.position != QStyleOptionHeader::OnlyOneSection ? 1 : 0;
        const int v = c.orientation == Qt::Vertical ? 1 : 0;
        // For the middle section this is columns 4 to 43 and rows 2 to 20. A one-pixel outline of
        // it reaches column 44 and row 21, which are the last ones of the option's rectangle.
        const QRect r(QPoint(rect.left() - b, rect.top() - v), QPoint(rect.right() - 1, rect.bottom() - 1));
        const int midX = rect.center().x();
        const int midY = rect.center().y();
        EXPECT_EQ(image.pixel(midX, midY), base);
        // Without a down border only the bottom line in row 21 and the right line in column 44
        // remain. The fill still covers column 4, one to the left of the option's rectangle.
        if (c.noDownBorder) {
            EXPECT_EQ(image.pixel(midX, r.top()), base);
            EXPECT_EQ(image.pixel(midX, r.bottom()), base);
            EXPECT_EQ(image.pixel(midX, r.bottom() + 1), border);
            EXPECT_EQ(image.pixel(rect.right(), midY), border);
            EXPECT_EQ(image.pixel(r.left(), midY), base);
            continue;
        }
        // The outer rectangle and a second one inside it, each a 1-pixel
        // rectangle reaching one past its right and bottom edges.
        EXPECT_EQ(image.pixel(r.left(), midY), border);
        EXPECT_EQ(image.pixel(r.right() + 1, midY), border);
        EXPECT_EQ(image.pixel(midX, r.bottom() + 1), border);
        EXPECT_EQ(image.pixel(midX, r.top()), border);
        // One pixel inside the outer rectangle on each side. For the middle section it is columns
        // 5 to 42 and rows 3 to 19, so its outline ends at column 43 and row 20, directly beside
        // the outer lines. A vertical section needs no extra row at the top, because its outer
        // rectangle already began one higher.
        const QRect inner(QPoint(rect.left() + 1 - b, v ? rect.top() : rect.top() + 1),
                          QPoint(rect.right() - 2, rect.bottom() - 2));
        EXPECT_EQ(image.pixel(inner.left(), midY), border);
        EXPECT_EQ(image.pixel(midX, inner.top()), border);
        EXPECT_EQ(image.pixel(midX, inner.bottom() + 1), border);
        EXPECT_EQ(image.pixel(inner.right() + 1, midY), border);
        EXPECT_EQ(image.pixel(inner.left() + 1, midY), base);
        EXPECT_EQ(image.pixel(rect.right() + 1, midY), kBackground);
        EXPECT_EQ(image.pixel(midX, rect.bottom() + 1), kBackground);
        // Only a lone horizontal section leaves the column to its left unpainted; a middle section
        // has its border there.
        if (b == 0 && v == 0) {
            EXPECT_EQ(image.pixel(rect.left() - 1, midY), kBackground);
        }
    }
}

TEST_F(ModernControlsTest, ScrollBarSliderIsACapsuleLitByHover)
{
    const QColor sliderColour = style_.ownExtendedColor(Style::ScrollSliderColor, QColor());
    const QRgb frame
        = over(style_.ownExtendedColor(Style::SliderFrame, pal_.color(QPalette::Active, QPalette::Mid)), kBackground);
    struct Case {
        const char* name;
        Qt::Orientation orientation;
        QStyle::State state;
        // A percentage for QColor::lighter, where 100 leaves the colour as it is. Hovering gives
        // 110, and 120 needs hovering together with sunken or on. Pressing without hovering stays
        // at 100, as one case below checks.
        int lighter;
        const char* property;
    };
    const Case cases[] = {
        {"horizontal", Qt::Horizontal, QStyle::State_None, 100, nullptr},
        {"horizontal hovered", Qt::Horizontal, QStyle::State_MouseOver, 110, nullptr},
        {"horizontal hovered and pressed", Qt::Horizontal, QStyle::State_MouseOver | QStyle::State_Sunken, 120,
         nullptr},
        {"horizontal pressed", Qt::Horizontal, QStyle::State_Sunken, 100, nullptr},
        {"horizontal without a down border", Qt::Horizontal, QStyle::State_None, 100, "noDownBorder"},
        {"vertical", Qt::Vertical, QStyle::State_MouseOver | QStyle::State_On, 120, nullptr},
        {"vertical without a left border", Qt::Vertical, QStyle::State_None, 100, "noScrollLeftBorder"},
        {"vertical without a right border", Qt::Vertical, QStyle::State_None, 100, "noScrollRightBorder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget bar;
        if (c.property)
            bar.setProperty(c.property, true);
        const bool horizontal = c.orientation == Qt::Horizontal;
        QStyleOptionSlider option;
        option.rect = horizontal ? QRect(0, 0, 60, 14) : QRect(0, 0, 14, 60);
        option.palette = pal_;
        option.orientation = c.orientation;
        option.state = QStyle::State_Enabled | c.state
            | (horizontal ? QStyle::State_Horizontal : QStyle::State_None);
        const QImage image = draw(QStyle::CE_ScrollBarSlider, option, option.rect.size(), &bar);
        const QRgb fill = over(sliderColour.lighter(c.lighter), kBackground);
        EXPECT_RGB_NEAR(image.pixel(option.rect.center()), fill);
        // Compares the contents of the names and not their addresses. The null test comes first
        // because most cases have no property.
        const auto property = [&](const char* name) { return c.property && QByteArray(c.property) == name; };
        // Across: the border rows or columns; along: the rounded ends.
        const int first = horizontal ? 1 : (property("noScrollLeftBorder") ? 0 : 1);
        const int last = horizontal ? (property("noDownBorder") ? 13 : 12) : (property("noScrollRightBorder") ? 13 : 12);
        // Addresses pixels by position across and along the bar, so the same checks serve both
        // orientations. Passing the arguments in image order would swap the axes for horizontal
        // bars.
        const auto at = [&](int across, int along) {
            return horizontal ? image.pixel(along, across) : image.pixel(across, along);
        };
        // Position 30 is halfway along the 60-pixel slider, well away from the rounded ends, so
        // the frame is a straight line there.
        EXPECT_RGB_NEAR(at(first, 30), frame);
        EXPECT_RGB_NEAR(at(last, 30), frame);
        if (first > 0) {
            EXPECT_EQ(at(first - 1, 30), kBackground);
        }
        if (last < 13) {
            EXPECT_EQ(at(last + 1, 30), kBackground);
        }
        // The round end reaches the third pixel along, and only in the
        // middle.
        const int middle = (first + last + 1) / 2;
        EXPECT_EQ(at(middle, 1), kBackground);
        EXPECT_NE(at(middle, 2), kBackground);
        EXPECT_EQ(at(first, 2), kBackground);
    }
}

// --- + 1 tool palette --------------------------------------------------------

TEST_F(ModernControlsTest, ToolPaletteIsARoundedPanelAboveTheBottomAndDrawsItsHandle)
{
    QPalette pal = pal_;
    // The Inactive window colour is made different and that group is selected, yet the Active
    // colour is expected. Drawing with the palette's current group would therefore fail.
    pal.setColor(QPalette::Inactive, QPalette::Window, QColor(1, 99, 1));
    pal.setCurrentColorGroup(QPalette::Inactive);
    const QRgb window = pal.color(QPalette::Active, QPalette::Window).rgb();
    for (const double appScale : {1.0, 2.0}) {
        for (const bool movable : {false, true}) {
            SCOPED_TRACE(testing::Message() << "scale " << appScale << (movable ? " movable" : ""));
            // The scale is set on the application's style, not on style_, which does the drawing.
            // The distance at the bottom has to follow this one.
            appScope_.style()->setScaleFactor(appScale);
            style_.handles.clear();
            style_.handleSpacing.clear();
            QWidget palette;
            palette.resize(60, 50);
            // Uneven margins give a contents rectangle of columns 2 to 55 and rows 3 to 44, so a
            // swapped or ignored margin shifts an edge that is probed.
            palette.setContentsMargins(2, 3, 4, 5);
            GUI::ToolPaletteStyleOption option;
            option.rect = QRect(0, 0, 60, 50);
            option.palette = pal;
            option.state = QStyle::State_Enabled | QStyle::State_Horizontal;
            option.movable = movable;
            option.spacing = 7;
            const QImage image = draw(custom(1), option, QSize(60, 50), &palette);
            const QRect contents = palette.contentsRect();
            // The panel stops 5 scaled pixels above the contents' bottom: row 39 at scale 1 and
            // row 34 at scale 2. The probes sit one row inside and two rows outside, leaving the
            // antialiased edge itself unchecked.
            const int bottom = contents.bottom() - int(5 * appScale);
            const int x = contents.center().x();
            EXPECT_EQ(image.pixel(x, contents.top() + 1), window);
            EXPECT_EQ(image.pixel(x, bottom - 1), window);
            // Round corners: the very corner pixel is only partly covered.
            EXPECT_NE(image.pixel(contents.left(), contents.top()), window);
            EXPECT_EQ(image.pixel(x, bottom + 2), kBackground);
            EXPECT_EQ(image.pixel(contents.left() - 2, contents.center().y()), kBackground);
            if (movable) {
                ASSERT_EQ(style_.handles.size(), 1u);
                // The handle must be drawn in the rectangle the style reports for it. The spacing
                // arrives with it, and the caller's option keeps its full rectangle, so a narrowed
                // rectangle must not be written back.
                EXPECT_EQ(style_.handles.front(), style_.subElementRect(QStyle::SE_ToolBarHandle, &option, &palette));
                ASSERT_EQ(style_.handleSpacing.size(), 1u);
                EXPECT_EQ(style_.handleSpacing.front(), 7);
                EXPECT_EQ(option.rect, QRect(0, 0, 60, 50));
            } else {
                EXPECT_TRUE(style_.handles.empty());
            }
        }
    }
}

// --- + 2 popup panel ---------------------------------------------------------

TEST_F(ModernControlsTest, PopupPanelCastsTheSoftShadowUnderItsRoundedPanel)
{
    QWidget popup;
    popup.resize(70, 50);
    QStyleOptionFrame option;
    option.initFrom(&popup);
    const QImage image = draw(custom(2), option, QSize(70, 50), &popup);
    // Built from two inclusive points: 66 by 46 pixels, which leaves four columns on the right and
    // four rows at the bottom of the popup for the shadow alone.
    const QRect panel(QPoint(0, 0), QPoint(65, 45));
    QImage shadow = StyleTest::canvas(70, 50, kBackground);
    {
        QPainter painter(&shadow);
        GUI::drawSoftShadow(&painter, panel, 4, 6, 0.3);
    }
    // Outside the panel only the shadow shows, and it does show.
    bool shaded = false;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 70; ++x) {
            // Skips the panel and one more row and column for its antialiased edge. Columns from
            // 67 and rows from 47 on must match the reference shadow exactly.
            if (x <= panel.right() + 1 && y <= panel.bottom() + 1)
                continue;
            EXPECT_EQ(image.pixel(x, y), shadow.pixel(x, y)) << x << "," << y;
            // Guards against an empty success: if the reference shadow painted nothing in this
            // region, all comparisons would pass on plain canvas.
            shaded = shaded || shadow.pixel(x, y) != kBackground;
        }
    }
    EXPECT_TRUE(shaded);
    EXPECT_RGB_NEAR(image.pixel(35, 0), Style::extendedColor(Style::WindowBorder, QColor()).rgb());
    EXPECT_RGB_NEAR(image.pixel(panel.right(), 22), Style::extendedColor(Style::WindowBorder, QColor()).rgb());
    EXPECT_RGB_NEAR(image.pixel(35, 22), Style::extendedColor(Style::ViewportBackground, QColor()).rgb());
    // Corners of radius 6 leave the top-left pixel untouched by the panel.
    EXPECT_EQ(image.pixel(0, 0), shadow.pixel(0, 0));

    // Without a widget there is nothing to size the panel by.
    const QImage none = draw(custom(2), option, QSize(70, 50));
    EXPECT_EQ(none, StyleTest::canvas(70, 50, kBackground));
}

// --- + 3 colour button -------------------------------------------------------

TEST_F(ModernControlsTest, ColourButtonSwatchFramesAndFocusRing)
{
    // Columns 4 to 43 and rows 4 to 27, with the centre at (23, 15). The margin of four makes the
    // column just outside the frame visible.
    const QRect swatch(4, 4, 40, 24);
    const QColor colour(10, 200, 30);
    // skinned selects the framed look, otherwise the round one is drawn. Alpha is separate from
    // the colour, so a fully transparent swatch still has its own RGB value, which must not show.
    struct Case {
        const char* name;
        double appScale;
        bool skinned;
        int alpha;
        bool enabled;
        bool focus;
    };
    const Case cases[] = {
        {"framed colour", 1, true, 255, true, false},
        {"framed colour with focus", 1, true, 255, true, true},
        {"framed colour at 2", 2, true, 255, true, false},
        {"framed transparent", 1, true, 0, true, false},
        {"framed disabled", 1, true, 255, false, false},
        {"round colour", 1, false, 255, true, false},
        {"round disabled at 2", 2, false, 255, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        appScope_.style()->setScaleFactor(c.appScale);
        QWidget button;
        button.setPalette(pal_);
        button.setEnabled(c.enabled);
        ColorButtonStyleOption option;
        option.initFrom(&button);
        option.rect = QRect(0, 0, 48, 32);
        option.swatchRect = swatch;
        option.skinned = c.skinned;
        option.color = colour;
        option.alpha = c.alpha;
        if (c.focus)
            option.state |= QStyle::State_HasFocus;
        const QImage image = draw(custom(3), option, QSize(48, 32), &button);
        // The width in pixels of one frame line. It comes from the application style's scale, so
        // the element must take its line width from there.
        const int p = int(std::round(c.appScale));
        const QPoint centre = swatch.center();
        QRgb inside = colour.rgb();
        if (!c.enabled) {
            // Disabled takes precedence over colour and alpha: the swatch shows the window colour
            // instead of its own.
            inside = pal_.color(QPalette::Window).rgb();
        } else if (c.alpha == 0) {
            // The pattern is expected to be tiled from the canvas origin and not from the swatch's
            // corner, hence the plain remainder of the centre's coordinates.
            const QImage pattern = appScope_.style()->emptyPatternPixmap(0).toImage();
            inside = pattern.pixel(centre.x() % pattern.width(), centre.y() % pattern.height());
        }
        EXPECT_EQ(image.pixel(centre), inside);
        const int y = centre.y();
        if (c.skinned) {
            // The focus ring is two pixels wide regardless of the scale, while the normal outer
            // frame is p pixels wide.
            const int ring = c.focus ? 2 : p;
            const QRgb ringColour
                = Style::extendedColor(c.focus ? Style::OnKeyBoardFocusColor : Style::SpinBoxFrameColor, QColor()).rgb();
            for (int k = 0; k < ring; ++k)
                EXPECT_RGB_NEAR(image.pixel(swatch.left() + k, y), ringColour) << "column " << k;
            // The inner frame fills the columns up to 2p that the ring leaves free. At p = 1
            // without focus that is the second column only; with focus the two-pixel ring already
            // covers it and the loop does not run. At p = 2 it is the third and fourth columns.
            for (int k = std::max(p, ring); k < 2 * p; ++k)
                EXPECT_RGB_NEAR(image.pixel(swatch.left() + k, y), pal_.color(QPalette::Active, QPalette::Mid).rgb())
                    << "column " << k;
            EXPECT_EQ(image.pixel(swatch.left() - 1, y), kBackground);
        } else {
            const QRgb outline = c.enabled ? qRgb(0, 0, 0) : QColor(Qt::gray).rgb();
            for (int k = 0; k < p; ++k)
                EXPECT_RGB_NEAR(image.pixel(swatch.left() + k, y), outline) << "column " << k;
            // The inner swatch, 2 further in, has the same outline; at p = 1
            // one column between them stays clear.
            for (int k = p; k < 2; ++k)
                EXPECT_EQ(image.pixel(swatch.left() + k, y), kBackground) << "column " << k;
            for (int k = 2; k < 2 + p; ++k)
                EXPECT_RGB_NEAR(image.pixel(swatch.left() + k, y), outline) << "column " << k;
        }
    }
}

TEST_F(ModernControlsTest, ColourButtonBlinkFrameMarchesOverWhite)
{
    const QRect swatch(4, 4, 40, 24);
    QWidget button;
    button.setPalette(pal_);
    // A different phase moves the dashes along the frame, so the test counts colours instead of
    // expecting a certain one in a given row.
    for (const int phase : {0, 3}) {
        SCOPED_TRACE(phase);
        ColorButtonStyleOption option;
        option.initFrom(&button);
        option.rect = QRect(0, 0, 48, 32);
        option.swatchRect = swatch;
        option.color = QColor(10, 200, 30);
        option.blinking = true;
        option.pen = QPen(QColor(255, 0, 0), 1, Qt::DashLine);
        option.phase = phase;
        const QImage image = draw(custom(3), option, QSize(48, 32), &button);
        // Inset by 2p + 0.5: the frame runs along the third column at p = 1.
        int white = 0;
        int dash = 0;
        int other = 0;
        // Rows 12 to 19, eight pixels clear of the corners. Qt's dash line is four on and two off
        // in units of the pen width, so eight rows span more than one period and must contain both
        // red and white.
        for (int y = swatch.top() + 8; y <= swatch.bottom() - 8; ++y) {
            const QRgb px = image.pixel(swatch.left() + 2, y);
            if (near(px, qRgb(255, 255, 255)))
                ++white;
            else if (near(px, qRgb(255, 0, 0)))
                ++dash;
            else
                ++other;
        }
        EXPECT_GT(white, 0);
        EXPECT_GT(dash, 0);
        // Allows for rows where a dash starts or ends between two pixels and the colours blend.
        // Most of the column must still be one of the two pure colours or the counts above would
        // mean little.
        EXPECT_LE(other, 4);
    }
}

// --- + 4 styled tab ----------------------------------------------------------

TEST_F(ModernControlsTest, StyledTabOutlineOpensIntoTheContentWhenChecked)
{
    // Checked and outline are independent inputs. The cases cover the open outline of a checked
    // tab, the bare bottom line, and the broken outline of an unchecked tab.
    struct Case {
        const char* name;
        double appScale;
        bool checked;
        bool outline;
    };
    const Case cases[] = {
        {"checked", 1, true, false},
        {"checked at 2", 2, true, false},
        {"unchecked", 1, false, false},
        {"unchecked with outline", 1, false, true},
        {"unchecked with outline at 2", 2, false, true},
    };
    const QRect rect(0, 0, 60, 26);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        appScope_.style()->setScaleFactor(c.appScale);
        QWidget button;
        button.setPalette(pal_);
        StyledTabStyleOption option;
        option.initFrom(&button);
        option.rect = rect;
        option.checked = c.checked;
        option.outline = c.outline;
        const QImage image = draw(custom(4), option, rect.size(), &button);
        const int p = int(std::round(c.appScale));
        const QRgb line = Style::extendedColor(Style::TabLineHighlight, pal_.color(QPalette::Dark)).rgb();
        const QRgb window = pal_.color(QPalette::Window).rgb();
        const int H = rect.height();
        const int W = rect.width();
        // The bottom line: its rows are H - p .. H - 1; checked tabs keep
        // only the two short feet.
        for (int k = H - p; k < H; ++k) {
            // At p = 1 this is row 25, at p = 2 rows 24 and 25. In the middle a checked tab shows
            // the window colour, so it joins the content below; at columns 0 and 59 the line
            // remains in each state.
            EXPECT_RGB_NEAR(image.pixel(W / 2, k), c.checked ? window : line);
            EXPECT_RGB_NEAR(image.pixel(0, k), line);
            EXPECT_RGB_NEAR(image.pixel(W - 1, k), line);
        }
        // The left side at x = 1.5p covers columns p .. 2p - 1.
        const int y = H / 2;
        if (c.checked) {
            for (int k = p; k < 2 * p; ++k) {
                // At p = 1 the sides are columns 1 and 58, at p = 2 columns 2, 3 and 56, 57. The
                // right side is probed as the mirror image of the left.
                EXPECT_RGB_NEAR(image.pixel(k, y), line);
                EXPECT_RGB_NEAR(image.pixel(W - 1 - k, y), line);
            }
            for (int k = 0; k < p; ++k)
                EXPECT_RGB_NEAR(image.pixel(W / 2, k), line);
            EXPECT_RGB_NEAR(image.pixel(p - 1, y), window);
        } else if (c.outline) {
            // The side outline of an unchecked tab is broken, so both line and window pixels must
            // turn up in column p. The rows start at 8 and stop 3p above the bottom, away from the
            // top corner and the bottom line.
            int on = 0;
            int off = 0;
            for (int row = H / 3; row < H - 3 * p; ++row) {
                const QRgb px = image.pixel(p, row);
                on += near(px, line) ? 1 : 0;
                off += near(px, window) ? 1 : 0;
            }
            EXPECT_GT(on, 0);
            EXPECT_GT(off, 0);
        } else {
            EXPECT_RGB_NEAR(image.pixel(p, y), window);
            EXPECT_RGB_NEAR(image.pixel(W / 2, 0), window);
        }
    }
}

} // namespace

// --- menus and header labels -------------------------------------------------

// Menu-bar items: the selected, enabled item is a rounded highlight, any
// other is a plain window fill; the text sits five scaled pixels inside
// and takes the lit colour for selected, pressed, on or hovered items.
// Each case is compared with the same shapes drawn directly.
TEST_F(ModernControlsTest, MenuBarItemFillAndTextFollowTheState)
{
    struct Case {
        const char* name;
        QStyle::State state;
        bool highlight;
        bool lit;
    };
    // Fill and text colour follow different rules. The highlight needs selected and enabled
    // together, whereas pressed, hovered or on lights the text over the plain fill. Selected
    // without enabled gives neither.
    const Case cases[] = {
        {"plain", QStyle::State_Enabled, false, false},
        {"selected", QStyle::State_Enabled | QStyle::State_Selected, true, true},
        {"selected but disabled", QStyle::State_Selected, false, false},
        {"pressed", QStyle::State_Enabled | QStyle::State_Sunken, false, true},
        {"hovered", QStyle::State_Enabled | QStyle::State_MouseOver, false, true},
        {"on", QStyle::State_Enabled | QStyle::State_On, false, true},
    };
    const QColor litText = style_.ownExtendedColor(Style::TabSelectedTextColor, QColor());
    for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
        style_.setScaleFactor(scale);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale));
            QStyleOptionMenuItem option;
            option.rect = QRect(3, 2, 70, 24);
            option.palette = pal_;
            option.state = c.state;
            option.menuItemType = QStyleOptionMenuItem::Normal;
            option.text = QStringLiteral("View");
            const QImage image = draw(QStyle::CE_MenuBarItem, option, QSize(80, 30));

            QImage expected = StyleTest::canvas(80, 30, kBackground);
            QPainter p(&expected);
            const QRect& r = option.rect;
            if (c.highlight) {
                // The radius is not rounded, unlike the text margin below. Rounding it here would
                // change the antialiased corner pixels and break the exact comparison.
                const double radius = 4 * scale;
                p.setRenderHint(QPainter::Antialiasing, true);
                p.setPen(pal_.color(QPalette::Highlight));
                p.setBrush(pal_.color(QPalette::Highlight));
                // The rectangle is one pixel smaller each way because the one-pixel pen adds its
                // own width. Pen and brush share a colour, so the outline is part of the fill.
                p.drawRoundedRect(QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1), radius, radius);
                p.setRenderHint(QPainter::Antialiasing, false);
            } else {
                p.fillRect(r, pal_.color(QPalette::Window));
            }
            // Truncated, not rounded: 1.25 gives 6, 1.5 gives 7 and 2 gives 10. At scale 1 the
            // text then runs from column 8 to column 67.
            const int m = int(5 * scale);
            p.setPen(c.lit ? litText : pal_.color(QPalette::Text));
            p.drawText(QRect(QPoint(r.left() + m, r.top()), QPoint(r.right() - m, r.bottom())),
                       Qt::AlignLeft | Qt::AlignVCenter, option.text);
            p.end();
            EXPECT_TRUE(image == expected);
            // The corners of the highlight stay clear of it.
            if (c.highlight) {
                EXPECT_NE(image.pixel(r.left(), r.top()), pal_.color(QPalette::Highlight).rgb());
                // Two columns in lies before the text margin, which is at least five, so no glyph
                // pixel can disturb the exact colour.
                EXPECT_EQ(image.pixel(r.left() + 2, r.center().y()), pal_.color(QPalette::Highlight).rgb());
            }
        }
    }
}

// Header labels are left-aligned under a parent without a down border and
// centred otherwise, in the painter's pen.
TEST_F(ModernControlsTest, HeaderLabelAlignmentFollowsTheParent)
{
    for (const bool noDownBorder : {false, true}) {
        SCOPED_TRACE(noDownBorder ? "no down border" : "plain");
        QWidget view;
        view.setProperty("noDownBorder", noDownBorder);
        QWidget header(&view);
        QStyleOptionHeader option;
        option.rect = QRect(4, 3, 90, 22);
        option.palette = pal_;
        option.state = QStyle::State_Enabled;
        option.text = QStringLiteral("Name");
        const QImage image = draw(QStyle::CE_HeaderLabel, option, QSize(100, 30), &header);
        QImage expected = StyleTest::canvas(100, 30, kBackground);
        QPainter p(&expected);
        // AlignLeft carries no vertical part, so that text sits at the top of the rectangle, while
        // AlignCenter centres it both ways.
        p.drawText(QRectF(option.rect), noDownBorder ? Qt::AlignLeft : Qt::AlignCenter, option.text);
        p.end();
        EXPECT_TRUE(image == expected);
        // Makes sure something was painted. Two blank images would also compare equal above.
        EXPECT_FALSE(image == StyleTest::canvas(100, 30, kBackground));
    }
}

// Plain menu items: highlight or lightened window fill, the text rectangle
// after the icon column and the shortcut four pixels after it, bold text
// for the default item. Compared with the same fill and texts drawn
// directly.
TEST_F(ModernControlsTest, MenuItemTextAndShortcutRectangles)
{
    struct Case {
        const char* name;
        QStyle::State state;
        QStyleOptionMenuItem::MenuItemType type;
        int maxIconWidth;
        int tabWidth;
        const char* text;
    };
    const Case cases[] = {
        {"plain", QStyle::State_Enabled, QStyleOptionMenuItem::Normal, 0, 0, "Open"},
        {"highlighted", QStyle::State_Enabled | QStyle::State_Selected, QStyleOptionMenuItem::Normal, 20, 0, "Open"},
        {"disabled selected", QStyle::State_Selected, QStyleOptionMenuItem::Normal, 0, 0, "Open"},
        {"shortcut", QStyle::State_Enabled, QStyleOptionMenuItem::Normal, 16, 30, "Save\tCtrl+S"},
        {"default", QStyle::State_Enabled, QStyleOptionMenuItem::DefaultItem, 0, 30, "Close\tCtrl+W"},
    };
    const QColor highlight = style_.ownExtendedColor(Style::MenuItemHighlight, pal_.color(QPalette::Dark));
    for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
        style_.setScaleFactor(scale);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale));
            QStyleOptionMenuItem option;
            option.rect = QRect(2, 2, 160, 26);
            option.palette = pal_;
            option.state = c.state;
            option.menuItemType = c.type;
            option.checkType = QStyleOptionMenuItem::NotCheckable;
            option.maxIconWidth = c.maxIconWidth;
            option.tabWidth = c.tabWidth;
            option.text = QString::fromLatin1(c.text);
            option.font = QApplication::font();
            const QImage image = draw(QStyle::CE_MenuItem, option, QSize(170, 32));

            const QRect& r = option.rect;
            // Both bits are needed for the highlight, so a selected but disabled item has the fill
            // and text colour of a plain one.
            const bool lit = (c.state & QStyle::State_Selected) && (c.state & QStyle::State_Enabled);
            QImage expected = StyleTest::canvas(170, 32, kBackground);
            QPainter p(&expected);
            p.fillRect(r, lit ? highlight : pal_.color(QPalette::Window).lighter(103));
            p.setPen(lit ? pal_.color(QPalette::HighlightedText) : pal_.color(QPalette::ButtonText));
            // The icon column is at least 14 scaled pixels wide. A width of 16 decides at scale 1,
            // but at 1.25 the minimum is 17 and takes over.
            const int column = std::max(c.maxIconWidth, int(14 * scale));
            // The left offset is truncated once, after adding: at 1.25 with a column of 20 it is
            // int(3.75 + 20) = 23. For the shortcut case at scale 1 the text covers columns 21 to
            // 117, that is 161 - 30 - 15 + 1 on the right, and rows 4 to 25.
            const QRect text(QPoint(r.left() + int(3 * scale + column), r.top() + int(2 * scale)),
                             QPoint(r.right() - c.tabWidth - int(15 * scale) + 1, r.bottom() - int(2 * scale)));
            const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip;
            QString label = option.text;
            p.setFont(option.font);
            const int tab = label.indexOf(QLatin1Char('\t'));
            if (tab >= 0) {
                // The part after the tab starts four columns beyond the text's right edge, at 121
                // in the same example, and may use the space up to the item's right edge.
                p.drawText(QRect(QPoint(text.right() + 4, text.top()), QPoint(r.right(), text.bottom())), flags,
                           label.mid(tab + 1));
                label = label.left(tab);
            }
            // The weight is changed on a copy, after the shortcut has been drawn, so a default
            // item has a heavy label but a shortcut in its normal font.
            QFont font = option.font;
            if (c.type == QStyleOptionMenuItem::DefaultItem)
                font.setWeight(75);
            p.setFont(font);
            p.drawText(text, flags, label);
            p.end();
            EXPECT_TRUE(image == expected);
        }
    }
}

// Panels of the rounded shapes are the rounded style panel: the shadow from
// the state, the scaled line width, the fill of the shape and a radius of
// six scaled pixels. Compared with the panel drawn directly.
TEST_F(ModernControlsTest, ShapedPanelOfRoundedShapesIsTheStylePanel)
{
    struct Shape {
        const char* name;
        // Empty means that the panel is drawn without a fill, which is passed on as a null brush
        // pointer, so the canvas shows through. The other two name the palette role that fills it.
        std::optional<QPalette::ColorRole> fill;
    };
    const Shape shapes[] = {
        {"RoundedBox", std::nullopt},
        {"RoundedFill", QPalette::Midlight},
        {"RoundedFillBack", QPalette::Window},
    };
    struct State {
        QStyle::State state;
        int shadow;
    };
    const State states[] = {
        {QStyle::State_Enabled, QFrame::Plain},
        {QStyle::State_Enabled | QStyle::State_Raised, QFrame::Raised},
        {QStyle::State_Enabled | QStyle::State_Sunken, QFrame::Sunken},
    };
    for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
        style_.setScaleFactor(scale);
        for (const Shape& shape : shapes) {
            for (const State& st : states) {
                for (const int lineWidth : {1, 2}) {
                    SCOPED_TRACE(testing::Message() << shape.name << " shadow " << st.shadow << " width "
                                                    << lineWidth << " at " << scale);
                    QWidget widget;
                    // The rounded shape is requested by name through this property, while the
                    // option itself says no more than an ordinary Panel.
                    widget.setProperty("ilvexShape", QString::fromLatin1(shape.name));
                    QStyleOptionFrame option;
                    option.rect = QRect(3, 3, 50, 36);
                    option.palette = pal_;
                    option.state = st.state;
                    option.frameShape = QFrame::Panel;
                    option.lineWidth = lineWidth;
                    option.midLineWidth = 0;
                    const QImage image = draw(QStyle::CE_ShapedFrame, option, QSize(60, 46), &widget);

                    QImage expected = StyleTest::canvas(60, 46, kBackground);
                    QPainter p(&expected);
                    // Kept in a named variable because its address is handed to the drawing call
                    // and has to stay valid until that returns.
                    const QBrush brush = shape.fill ? pal_.brush(*shape.fill) : QBrush();
                    // Both sizes are rounded with halves going up: a line width of 2 at 1.25
                    // becomes 3, and the radius 7.5 becomes 8. Truncating either one would give a
                    // different panel.
                    Style::qDrawStylePanel(&p, option.rect, pal_, st.shadow, int(std::round(lineWidth * scale)),
                                           shape.fill ? &brush : nullptr, std::round(6 * scale));
                    p.end();
                    EXPECT_TRUE(image == expected);
                    EXPECT_FALSE(image == StyleTest::canvas(60, 46, kBackground));
                }
            }
        }
    }
}

// Separators: a lightened window fill, the text five scaled pixels inside
// and a line across the middle row that stops two pixels past the inner
// right edge.
TEST_F(ModernControlsTest, MenuSeparatorLineAndText)
{
    for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
        for (const bool withText : {false, true}) {
            SCOPED_TRACE(testing::Message() << (withText ? "text" : "plain") << " at " << scale);
            style_.setScaleFactor(scale);
            style_.texts.clear();
            QStyleOptionMenuItem option;
            option.rect = QRect(2, 3, 120, 11);
            option.palette = pal_;
            option.state = QStyle::State_Enabled;
            option.menuItemType = QStyleOptionMenuItem::Separator;
            option.font = QApplication::font();
            if (withText)
                option.text = QStringLiteral("Recent");
            const QImage image = draw(QStyle::CE_MenuItem, option, QSize(130, 18));
            const QRect& r = option.rect;
            // At scale 1 the margin is 5 and the middle row is (3 + 13) / 2 = 8. The line must
            // then reach column 118 and leave column 119 to the fill.
            const int m = int(5 * scale);
            const int y = (r.top() + r.bottom()) / 2;
            const QRgb fill = pal_.color(QPalette::Window).lighter(103).rgb();
            // The line is painted on the separator's own fill, so a translucent colour has to be
            // blended with that fill and not with the canvas.
            const QRgb line = over(style_.ownExtendedColor(Style::MenuAndComboboxSplittersColor, QColor()), fill);
            EXPECT_EQ(image.pixel(r.right() - m + 2, y), line);
            EXPECT_EQ(image.pixel(r.right() - m + 3, y), fill);
            // The pixel above the line's end is plain fill, so the line does not extend upward.
            // The spot is right of the text rectangle and cannot be hit by a glyph.
            EXPECT_EQ(image.pixel(r.right() - m + 2, y - 1), fill);
            EXPECT_EQ(image.pixel(r.left(), r.top()), fill);
            EXPECT_EQ(image.pixel(r.right(), r.bottom()), fill);
            if (!withText) {
                EXPECT_TRUE(style_.texts.empty());
                // The line's left end is probed only without text: with one, glyphs may cover
                // these pixels in the middle row.
                EXPECT_EQ(image.pixel(r.left() + m, y), line);
                EXPECT_EQ(image.pixel(r.left() + m - 1, y), fill);
                continue;
            }
            ASSERT_EQ(style_.texts.size(), 1u);
            EXPECT_EQ(style_.texts.front().rect, QRect(QPoint(r.left() + m, r.top()), QPoint(r.right() - m, r.bottom())));
            EXPECT_EQ(style_.texts.front().flags & (Qt::AlignLeft | Qt::AlignVCenter), int(Qt::AlignLeft | Qt::AlignVCenter));
            EXPECT_EQ(style_.texts.front().text, option.text);
        }
    }
}

// Sub-menu arrows sit in a box of side (h - 4) / 2 ending four pixels inside
// the right edge, mirrored for right-to-left; checkable items without an
// icon draw the base check mark in a twelve-pixel scaled square, hovered
// when the item is highlighted.
TEST_F(ModernControlsTest, MenuItemArrowAndCheckMarkBoxes)
{
    for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
        style_.setScaleFactor(scale);
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            for (const bool selected : {false, true}) {
                SCOPED_TRACE(testing::Message() << "scale " << scale << (direction == Qt::RightToLeft ? " rtl" : "")
                                                << (selected ? " selected" : ""));
                const QRect r(2, 2, 150, 25);
                QStyleOptionMenuItem sub;
                sub.rect = r;
                sub.palette = pal_;
                sub.direction = direction;
                sub.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
                sub.menuItemType = QStyleOptionMenuItem::SubMenu;
                sub.checkType = QStyleOptionMenuItem::NotCheckable;
                style_.arrows.clear();
                // The image is dropped on purpose; this call only fills the arrow record that the
                // checks below read.
                draw(QStyle::CE_MenuItem, sub, QSize(160, 30));
                // For a height of 25 the side is (25 - 4) / 2 = 10 at each scale, since the scale
                // does not enter. The box covers columns 138 to 147 and starts in row 9; mirrored
                // for right to left it covers columns 6 to 15.
                const int d = (r.height() - 4) / 2;
                const QRect box(QPoint(r.right() - d - 3, r.top() + (r.height() - d) / 2), QSize(d, d));
                ASSERT_EQ(style_.arrows.size(), 1u);
                EXPECT_EQ(style_.arrows.front().first, direction == Qt::RightToLeft ? QStyle::PE_IndicatorArrowLeft
                                                                                   : QStyle::PE_IndicatorArrowRight);
                EXPECT_EQ(style_.arrows.front().second, QStyle::visualRect(direction, r, box));
                EXPECT_EQ(box.right(), r.right() - 4);

                for (const bool checked : {false, true}) {
                    QStyleOptionMenuItem item;
                    item.rect = r;
                    item.palette = pal_;
                    item.direction = direction;
                    item.state = sub.state;
                    item.menuItemType = QStyleOptionMenuItem::Normal;
                    item.checkType = QStyleOptionMenuItem::NonExclusive;
                    item.checked = checked;
                    const QImage image = draw(QStyle::CE_MenuItem, item, QSize(160, 30));

                    QImage expected = StyleTest::canvas(160, 30, kBackground);
                    QPainter p(&expected);
                    p.fillRect(r, selected ? style_.ownExtendedColor(Style::MenuItemHighlight, pal_.color(QPalette::Dark))
                                           : pal_.color(QPalette::Window).lighter(103));
                    // A copy of the item with a new rectangle, so the checked state and check type
                    // reach the primitive unchanged. At scale 1 the square starts at (4, 8) and
                    // has a side of 12; at 1.25 the side is 15.
                    QStyleOptionMenuItem mark(item);
                    const int side = int(12 * scale);
                    mark.rect = QStyle::visualRect(
                        direction, r, QRect(r.left() + int(2 * scale), r.top() + (r.height() - side) / 2, side, side));
                    // The hover flag is added for the mark only. The item's own state has no hover
                    // in it, so the style must derive the flag from the highlight.
                    if (selected)
                        mark.state |= QStyle::State_MouseOver;
                    p.setPen(pal_.color(QPalette::ButtonText));
                    // The class-qualified call bypasses virtual dispatch, so the base class draws
                    // the mark and neither the recording override nor ModernStyle's drawPrimitive
                    // is entered directly. Calling it unqualified would test the style against
                    // itself.
                    style_.IlvexStyle::drawPrimitive(QStyle::PE_IndicatorMenuCheckMark, &mark, &p, nullptr);
                    p.end();
                    EXPECT_TRUE(image == expected) << (checked ? "checked" : "unchecked");
                }
            }
        }
    }
}
