// Control drawing of the shadow styles: pill scroll-bar sliders, the combo
// label, menu items, the two looks of the tab shapes and the program's own
// tool palette background, popup panel and styled tab. Shapes are probed
// pixel by pixel against the drawing rules; text is checked through the
// rectangles, flags, roles and pens it is drawn with, never through glyph
// pixels.

#include "StyleTestApp.h"

#include "gui/docking/FloatingDock.h"
#include "style/SoftShadow.h"
#include "style/StyleOptions.h"
#include "style/base/StyleUtils.h"
#include "style/modern/ModernStyle.h"
#include "style/palette/ExtendedRole.h"
#include "style/shadow/ShadowStyle.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <QTabBar>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

using namespace Ilvex;

namespace {

// The variable exists only for the side effect of its initialiser: registration happens during
// static initialisation, before the tests run. GoogleTest takes ownership of the environment
// object, so nothing here may delete it through this pointer.
const auto* const environment
    = ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_shadowcontrols_test"));

// Fully opaque, because over() blends against an opaque background and returns an opaque colour.
// The three channels differ from each other, so a mix-up of channels also changes the value.
constexpr QRgb kBackground = 0xff123456;
// The fractional factors separate rounding rules that whole factors hide: floor(5 * 1.25) is 6 and
// floor(5 * 1.5) is 7, while lround(1.25) is 1 and lround(1.5) is 2.
const double kScales[] = {1.0, 1.25, 1.5, 2.0};

QStyle::ControlElement custom(int n)
{
    // CE_CustomBase has its top bit set, so the addition is done in quint32 and only the sum is
    // cast back to the enumeration. The tests use 1 for the tool palette, 2 for the popup panel
    // and 4 for the styled tab.
    return static_cast<QStyle::ControlElement>(static_cast<quint32>(QStyle::CE_CustomBase) + n);
}

int channelDistance(QRgb a, QRgb b)
{
    // The largest single difference counts, not the sum: (10, 20, 30) against (12, 20, 25) gives
    // 5. Alpha takes part too, so equal colours of different opacity are apart.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

bool near(QRgb a, QRgb b, int tolerance = 2)
{
    // The limit is inclusive. The default of 2 absorbs rounding in blended colours, and a
    // tolerance of 0 turns the test into exact equality.
    return channelDistance(a, b) <= tolerance;
}

std::string hex(QRgb c)
{
    // All eight digits are kept for opaque colours, since alpha is the top byte: the background
    // prints as ff123456.
    return QString::number(c, 16).toStdString();
}

// A macro rather than a function, so that a failure is reported at the line of the caller. Both
// arguments are evaluated again for the message when the check fails, so they must have no side
// effects.
#define EXPECT_RGB_NEAR(actual, expected)                                                                        \
    EXPECT_TRUE(near((actual), (expected))) << "actual " << hex(actual) << " expected " << hex(expected)

// A colour painted over an opaque background.
QRgb over(const QColor& colour, QRgb background)
{
    // Source-over blending on 8-bit channels, with 127 added so that the division rounds to the
    // nearest value. For example 200 at alpha 128 over 18 gives (25600 + 2286 + 127) / 255 = 109.
    // Alpha 255 returns the colour itself and alpha 0 the background.
    const int a = colour.alpha();
    auto mix = [a](int c, int b) { return (c * a + b * (255 - a) + 127) / 255; };
    return qRgb(mix(colour.red(), qRed(background)), mix(colour.green(), qGreen(background)),
                mix(colour.blue(), qBlue(background)));
}

QIcon solidIcon(int side, QColor colour)
{
    // One pixmap of one colour: scaling it down leaves that colour intact, so boundsOf() can find
    // the drawn icon exactly. A QIcon does not scale a pixmap up, so the side must be at least the
    // size that is requested.
    QPixmap pixmap(side, side);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// The bounding rectangle of the pixels near one colour.
QRect boundsOf(const QImage& image, QRgb colour, int tolerance = 0)
{
    // A null rectangle united with another yields the other, so the first match starts the bounds,
    // and no match at all leaves them empty. Matches at (3, 2) and (5, 7) give a rectangle 3 wide
    // and 6 high. Gaps between the matches do not show in the result.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (near(image.pixel(x, y), colour, tolerance))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The dark shadow style recording the texts, pixmaps and primitives it asks
// for, with a chosen combo-box edit field when set. It is also the
// application style, so the elements that ask the application style reach
// it too.
class ProbeStyle : public Style::ModernDarkShadow {
public:
    // One drawItemText() call as the style made it. The pen and the font weight are not arguments
    // of that call, so they are read from the painter at the same moment.
    struct TextCall {
        QRect rect;
        int flags = 0;
        QString text;
        // With NoRole the text is drawn in the painter's current pen, and only then does the
        // recorded pen tell the colour of the text. With any other role the colour comes from the
        // palette.
        QPalette::ColorRole role = QPalette::NoRole;
        bool enabled = false;
        QColor pen;
        int weight = 0;
    };

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override
    {
        // Recorded before the base draws, because the base sets the pen itself when a role is
        // given. The entry therefore holds what the caller prepared.
        texts.push_back({rect, flags, text, textRole, enabled, painter->pen().color(), painter->font().weight()});
        ModernDarkShadow::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
    }
    void drawItemPixmap(QPainter* painter, const QRect& rect, int alignment, const QPixmap& pixmap) const override
    {
        // The second member is the alignment, which the combo label test compares with
        // AlignCenter.
        pixmaps.push_back({rect, alignment});
        ModernDarkShadow::drawItemPixmap(painter, rect, alignment, pixmap);
    }
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override
    {
        // Replaces just the edit field of combo boxes, and only while editField is set. The label
        // tests can then state exact rectangles that do not depend on the frame and arrow widths
        // of the style.
        if (control == CC_ComboBox && subControl == SC_ComboBoxEditField && editField)
            return *editField;
        return ModernDarkShadow::subControlRect(control, option, subControl, widget);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override
    {
        // Rectangle and state are copied, since the option may be a temporary of the drawing code
        // that is gone when a test looks at the record. The option must not be null here.
        primitives.push_back({element, option->rect, option->state});
        ModernDarkShadow::drawPrimitive(element, option, painter, widget);
    }

    // The part of a primitive call the tests compare: which element, where, and with which state
    // flags, such as the hover flag that is passed on to a menu check mark.
    struct PrimitiveCall {
        PrimitiveElement element;
        QRect rect;
        QStyle::State state;
    };
    void clear() const
    {
        // Empties the three recordings but leaves editField alone, so a chosen edit rectangle
        // survives from one draw to the next. It can be const because the recordings are mutable.
        texts.clear();
        pixmaps.clear();
        primitives.clear();
    }
    std::vector<PrimitiveCall> callsOf(PrimitiveElement element) const
    {
        // Returns copies in drawing order, which stay valid after the next clear(). Tests check
        // the size first and then index the result.
        std::vector<PrimitiveCall> out;
        for (const PrimitiveCall& call : primitives)
            if (call.element == element)
                out.push_back(call);
        return out;
    }

    // The recordings are mutable because the drawing functions of QStyle are const and yet have to
    // append to them.
    mutable std::vector<TextCall> texts;
    mutable std::vector<std::pair<QRect, int>> pixmaps;
    mutable std::vector<PrimitiveCall> primitives;
    // While this is empty, the combo box geometry is the style's own. It is not reset between
    // draws, so a test sets it before the label is drawn.
    std::optional<QRect> editField;
};

class ShadowControlsTest : public ::testing::Test {
protected:
    // Gives out the style itself and not a copy, so scale factor, edit field and recordings set or
    // read through it belong to the object that does the drawing.
    ProbeStyle& style() { return *scope_.style(); }

    QImage draw(QStyle::ControlElement element, const QStyleOption& option, const QSize& size,
                const QWidget* widget = nullptr)
    {
        // The canvas may be larger than the option's rectangle, which lets a test see whether
        // anything is painted outside it. The painter starts with default pen, font and hints;
        // tests that care about the starting pen set up a painter of their own.
        QImage image = StyleTest::canvas(size.width(), size.height(), kBackground);
        QPainter painter(&image);
        // Clearing directly before the call makes the recordings belong to this draw alone. A test
        // that draws twice must therefore look at the first results before it draws again.
        style().clear();
        style().drawControl(element, &option, &painter, widget);
        return image;
    }

    QColor own(int role, const QColor& fallback = QColor()) { return style().ownExtendedColor(role, fallback); }

    StyleTest::AppStyleScopeOf<ProbeStyle> scope_;
    const QPalette pal_ = StyleTest::distinctPalette();
};

// --- what is not drawn --------------------------------------------------------

TEST_F(ShadowControlsTest, HandledElementsWithoutTheirOptionDrawNothing)
{
    QWidget widget;
    widget.resize(40, 30);
    // A bare QStyleOption carries the default type, so qstyleoption_cast to a slider, combo box,
    // menu item or tab option gives null. That is how these cases reach the path where the option
    // has the wrong kind.
    QStyleOption plain;
    plain.rect = QRect(0, 0, 40, 30);
    plain.palette = pal_;
    plain.state = QStyle::State_Enabled | QStyle::State_MouseOver;
    QStyleOptionTab oldTab;
    // The type remains that of a tab option and only the version changes. qstyleoption_cast checks
    // both, and the matching case expects this one to draw nothing although it is enabled and
    // selected.
    oldTab.version = 2;
    oldTab.rect = plain.rect;
    oldTab.state = QStyle::State_Enabled | QStyle::State_Selected;
    QStyleOptionSlider slider;
    slider.rect = plain.rect;
    slider.orientation = Qt::Vertical;
    QStyleOptionSlider horizontal = slider;
    horizontal.orientation = Qt::Horizontal;

    struct Case {
        const char* name;
        QStyle::ControlElement element;
        const QStyleOption* option;
        const QWidget* widget;
    };
    // The first two cases hand over a proper slider option and still expect an empty result, in
    // both orientations: the scroll bar's line buttons are not drawn at all. The remaining cases
    // lack a matching option or the widget.
    const Case cases[] = {
        {"add line", QStyle::CE_ScrollBarAddLine, &slider, &widget},
        {"sub line", QStyle::CE_ScrollBarSubLine, &horizontal, &widget},
        {"add line, plain option", QStyle::CE_ScrollBarAddLine, &plain, nullptr},
        {"slider, plain option", QStyle::CE_ScrollBarSlider, &plain, &widget},
        {"combo label, plain option", QStyle::CE_ComboBoxLabel, &plain, &widget},
        {"menu item, plain option", QStyle::CE_MenuItem, &plain, &widget},
        {"tab shape, plain option", QStyle::CE_TabBarTabShape, &plain, &widget},
        {"tab shape, version 2", QStyle::CE_TabBarTabShape, &oldTab, &widget},
        {"tool palette, no option", custom(1), nullptr, &widget},
        {"popup panel, no widget", custom(2), &plain, nullptr},
        {"popup panel, no option", custom(2), nullptr, &widget},
        {"styled tab, plain option", custom(4), &plain, &widget},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The style is called directly instead of through draw(), which takes its option by
        // reference and could not pass the null options of this table.
        QImage image = StyleTest::canvas(40, 30, kBackground);
        QPainter painter(&image);
        const QPen pen(Qt::red);
        // A pen that differs from the default makes a change visible. A style that sets its pen or
        // turns antialiasing on before noticing the unusable option fails the two checks after the
        // call.
        painter.setPen(pen);
        style().drawControl(c.element, c.option, &painter, c.widget);
        EXPECT_EQ(painter.pen(), pen);
        EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
        painter.end();
        EXPECT_EQ(boundsOf(image, kBackground), image.rect());
        // Stricter than the bounds above: a single painted pixel at (20, 15) leaves the bounds of
        // the background at the full 40 by 30, but makes the images differ.
        EXPECT_EQ(image, StyleTest::canvas(40, 30, kBackground));
    }
}

TEST_F(ShadowControlsTest, UnhandledElementsAreTheModernStyles)
{
    // The modern style reading the same resources draws the same header.
    Style::ModernStyle modern;
    modern.setProperty("ResourcePath", style().resourcePath());
    QWidget parent;
    // The property is set on the parent, not on the header that is passed as the widget. The
    // second round thus covers a header whose parent carries the flag, while the first passes no
    // widget.
    parent.setProperty("noDownBorder", true);
    QWidget header(&parent);
    for (const bool noDownBorder : {false, true}) {
        SCOPED_TRACE(noDownBorder);
        QStyleOptionHeader option;
        option.rect = QRect(3, 2, 40, 20);
        option.palette = pal_;
        option.state = QStyle::State_Enabled;
        const QWidget* widget = noDownBorder ? &header : nullptr;
        const QImage ours = draw(QStyle::CE_HeaderSection, option, QSize(50, 26), widget);
        QImage theirs = StyleTest::canvas(50, 26, kBackground);
        QPainter painter(&theirs);
        modern.drawControl(QStyle::CE_HeaderSection, &option, &painter, widget);
        painter.end();
        EXPECT_EQ(ours, theirs);
        // Guards the comparison above, which would also hold if both styles drew nothing.
        EXPECT_NE(ours, StyleTest::canvas(50, 26, kBackground));
    }
}

// --- scroll bar slider ---------------------------------------------------------

TEST_F(ShadowControlsTest, ScrollBarSliderIsAPillWhoseWidthFollowsTheBorderProperties)
{
    const QColor sliderColour = own(Style::ScrollSliderColor);
    // The frame colour may be translucent, so the expected pixel is the blend with the canvas. The
    // pal_ colour handed over as fallback is the active Mid, whatever the current colour group is.
    const QRgb frame = over(own(Style::SliderFrame, pal_.color(QPalette::Active, QPalette::Mid)), kBackground);
    struct Case {
        const char* name;
        Qt::Orientation orientation;
        QStyle::State state;
        // The percentage for QColor::lighter(): 100 leaves the colour as it is, 110 stands for
        // hovered, and 120 for hovered and at the same time pressed or on. Pressed without hover
        // stays at 100.
        int lighter;
        std::vector<const char*> properties;
    };
    const Case cases[] = {
        {"vertical", Qt::Vertical, QStyle::State_None, 100, {}},
        {"vertical without a right border", Qt::Vertical, QStyle::State_None, 100, {"noScrollRightBorder"}},
        {"vertical without a left border", Qt::Vertical, QStyle::State_MouseOver, 110, {"noScrollLeftBorder"}},
        {"vertical without both borders", Qt::Vertical, QStyle::State_MouseOver | QStyle::State_Sunken, 120,
         {"noScrollLeftBorder", "noScrollRightBorder"}},
        {"vertical pressed, not hovered", Qt::Vertical, QStyle::State_Sunken, 100, {}},
        {"horizontal", Qt::Horizontal, QStyle::State_MouseOver | QStyle::State_On, 120, {}},
        {"horizontal without a down border", Qt::Horizontal, QStyle::State_None, 100, {"noDownBorder"}},
        // The vertical properties do not touch a horizontal slider.
        {"horizontal ignores the side borders", Qt::Horizontal, QStyle::State_None, 100,
         {"noScrollLeftBorder", "noScrollRightBorder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget bar;
        for (const char* property : c.properties)
            bar.setProperty(property, true);
        // Compares the characters through QByteArray, because the names are plain C strings and
        // comparing the pointers would not be reliable.
        const auto has = [&](const char* name) {
            return std::any_of(c.properties.begin(), c.properties.end(),
                               [name](const char* p) { return QByteArray(p) == name; });
        };
        const bool horizontal = c.orientation == Qt::Horizontal;
        QStyleOptionSlider option;
        // Placed inside a larger canvas so that every edge can be seen.
        option.rect = horizontal ? QRect(4, 4, 60, 14) : QRect(4, 4, 14, 60);
        option.palette = pal_;
        option.orientation = c.orientation;
        option.state = QStyle::State_Enabled | c.state;
        const QImage image = draw(QStyle::CE_ScrollBarSlider, option, QSize(80, 80), &bar);

        // The pill's edges as the rules place them; a one-pixel antialiased
        // stroke centred on x.5 covers exactly the pixel below it.
        const QRect& r = option.rect;
        // QRect::right() is left + width - 1, so the vertical bar spans 4 to 17. Without
        // properties right becomes 15 and the pill runs from 5.5 to 16.5, covering pixels 5 to 16.
        // With noScrollRightBorder it ends at 17.5, pixel 17; with noScrollLeftBorder it starts at
        // 4.5, pixel 4.
        double left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
        if (horizontal) {
            // For the horizontal bar the top moves from 4 to 6 and the bottom is 17, so the pill
            // runs from 5.5 to 16.5. With noDownBorder the bottom is 18 and the last row becomes
            // 17.
            top += 2;
            bottom += has("noDownBorder") ? 1 : 0;
        } else {
            left -= has("noScrollLeftBorder") ? 1 : 0;
            right -= has("noScrollRightBorder") ? 1 : 2;
        }
        const QRectF pill(left + 1.5, top - 0.5, right - left, bottom - top);
        const int firstAcross = int(std::floor(horizontal ? pill.top() : pill.left()));
        const int lastAcross = int(std::floor(horizontal ? pill.bottom() : pill.right()));
        const int middleAlong = horizontal ? int(pill.center().x()) : int(pill.center().y());
        // Swaps the coordinates for a horizontal bar, so that the checks below are written once:
        // across is the short direction of the pill and along the long one.
        const auto at = [&](int across, int along) {
            return horizontal ? image.pixel(along, across) : image.pixel(across, along);
        };
        EXPECT_RGB_NEAR(at(firstAcross, middleAlong), frame);
        EXPECT_RGB_NEAR(at(lastAcross, middleAlong), frame);
        // Exact equality, not a near match: an edge that is off by a fraction of a pixel would
        // tint the neighbouring pixel and fail here.
        EXPECT_EQ(at(firstAcross - 1, middleAlong), kBackground);
        EXPECT_EQ(at(lastAcross + 1, middleAlong), kBackground);
        EXPECT_RGB_NEAR(at((firstAcross + lastAcross) / 2, middleAlong), over(sliderColour.lighter(c.lighter), kBackground));
        // Both ends are half discs: the corner beside the end is empty.
        const int endAlong = int(std::floor(horizontal ? pill.left() : pill.top())) + 1;
        // In the horizontal case the pill starts at 5.5, so this looks at column 6 in the topmost
        // row. A half disc of radius 5.5 has not reached that row yet, whereas a square or
        // slightly rounded end would have coloured it.
        EXPECT_EQ(at(firstAcross, endAlong), kBackground);
    }
}

TEST_F(ShadowControlsTest, VerticalSliderWithoutRightBorderIsOnePixelWider)
{
    const QRgb frame = over(own(Style::SliderFrame, pal_.color(QPalette::Active, QPalette::Mid)), kBackground);
    const auto width = [&](bool noRight) {
        QWidget bar;
        // The property is present in both runs, with the value true or false. The narrow result
        // therefore also shows that a property set to false does not count as a missing border.
        bar.setProperty("noScrollRightBorder", noRight);
        QStyleOptionSlider option;
        option.rect = QRect(2, 2, 16, 50);
        option.palette = pal_;
        option.orientation = Qt::Vertical;
        option.state = QStyle::State_Enabled;
        const QImage image = draw(QStyle::CE_ScrollBarSlider, option, QSize(30, 60), &bar);
        // Row 27 lies near the middle of the slider, where both sides are straight. Only the
        // outermost frame pixels matter, so the width comes out right even if the inside should
        // resemble the frame.
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            if (near(image.pixel(x, 27), frame, 2)) {
                if (first < 0)
                    first = x;
                last = x;
            }
        return last - first + 1;
    };
    EXPECT_EQ(width(true), width(false) + 1);
    // The rectangle spans 2 to 17, right is moved to 15, and the pill runs from 3.5 to 16.5. Its
    // outline covers pixels 3 to 16, which makes 14.
    EXPECT_EQ(width(false), 16 - 2 + 1 - 1);
}

// --- combo box label -------------------------------------------------------------

TEST_F(ShadowControlsTest, ComboLabelIconTextRectangleAndAlignment)
{
    const QColor iconColour(255, 0, 128);
    // An unusual colour for the painter's initial pen, so that a text drawn without any change of
    // pen can be told from one whose pen the style has set.
    const QColor startPen(1, 99, 7);
    const QColor lit = own(Style::TabSelectedTextColor);
    struct Case {
        const char* name;
        int editWidth;
        bool icon;
        bool editable;
        bool leftAlign;
        Qt::LayoutDirection direction;
        QStyle::State state;
        bool textDrawn;
    };
    const Case cases[] = {
        {"icon and text", 100, true, false, false, Qt::LeftToRight, QStyle::State_Enabled, true},
        {"text only, hovered", 100, false, false, false, Qt::LeftToRight,
         QStyle::State_Enabled | QStyle::State_MouseOver, true},
        {"left aligned, pressed", 100, true, false, true, Qt::LeftToRight,
         QStyle::State_Enabled | QStyle::State_Sunken, true},
        {"right to left, left aligned", 100, true, false, true, Qt::RightToLeft, QStyle::State_Enabled, true},
        {"right to left, centred, on", 100, true, false, false, Qt::RightToLeft,
         QStyle::State_Enabled | QStyle::State_On, true},
        {"disabled and hovered", 100, false, false, false, Qt::LeftToRight, QStyle::State_MouseOver, true},
        {"editable", 100, true, true, false, Qt::LeftToRight, QStyle::State_Enabled, false},
        {"editable without icon", 100, false, true, false, Qt::LeftToRight, QStyle::State_Enabled, false},
        // 16 + 4 of the icon box leave 8 and 9 pixels.
        {"eight pixels left for text", 28, true, false, false, Qt::LeftToRight, QStyle::State_Enabled, false},
        {"nine pixels left for text", 29, true, false, false, Qt::LeftToRight, QStyle::State_Enabled, true},
        {"eight pixels without icon", 8, false, false, false, Qt::LeftToRight, QStyle::State_Enabled, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget combo;
        combo.setProperty("leftTextAlign", c.leftAlign);
        const QRect edit(10, 5, c.editWidth, 20);
        // Drawing the label asks for the edit field through the virtual subControlRect(), so this
        // rectangle decides where icon and text go. Its width is the only geometry that varies
        // between the cases.
        style().editField = edit;
        QStyleOptionComboBox option;
        option.rect = QRect(0, 0, 140, 30);
        option.palette = pal_;
        option.state = c.state;
        option.direction = c.direction;
        option.editable = c.editable;
        option.iconSize = QSize(16, 16);
        if (c.icon)
            option.currentIcon = solidIcon(16, iconColour);
        option.currentText = QStringLiteral("A rather long entry that is surely elided somewhere");

        QImage image = StyleTest::canvas(140, 30, kBackground);
        QPainter painter(&image);
        // This pen is the reason why draw() is not used here: the starting pen must be known for
        // the cases that expect it to be left as it is.
        painter.setPen(startPen);
        style().clear();
        style().drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, &combo);
        painter.end();

        QRect textEdit = edit;
        if (c.icon) {
            // The box is the icon size plus 4 in each direction, placed at the leading side. With
            // the edit field at (10, 5, 100, 20) it starts at x = 10 left to right and at x = 90
            // right to left, and the icon lies 2 pixels inside it.
            const QRect box = QStyle::alignedRect(c.direction, Qt::AlignLeft | Qt::AlignVCenter, QSize(20, 20), edit);
            ASSERT_EQ(style().pixmaps.size(), 1u);
            EXPECT_EQ(style().pixmaps[0].first, box);
            EXPECT_EQ(style().pixmaps[0].second, int(Qt::AlignCenter));
            EXPECT_EQ(boundsOf(image, over(iconColour, kBackground)), QRect(box.left() + 2, box.top() + 2, 16, 16));
            // An editable combo box fills the icon box first.
            const QRgb corner = image.pixel(box.topLeft());
            EXPECT_EQ(corner, c.editable ? pal_.color(QPalette::Window).rgb() : kBackground);
            // Shifting by the box width and cutting back to the edit field removes the box from
            // the proper side. For a width of 100 the text gets x 30 to 109 left to right, and x
            // 10 to 89 right to left.
            textEdit = edit.translated(c.direction == Qt::RightToLeft ? -20 : 20, 0) & edit;
        } else {
            EXPECT_TRUE(style().pixmaps.empty());
        }
        // Two reasons lead here: an editable combo box, whose text is shown by its line edit, and
        // 8 pixels or fewer left for the text. Nothing may be recorded, not even an empty text.
        if (!c.textDrawn) {
            EXPECT_TRUE(style().texts.empty());
            continue;
        }
        ASSERT_EQ(style().texts.size(), 1u);
        const ProbeStyle::TextCall& call = style().texts[0];
        // The shift is 5 for left-aligned and 1 for centred text. It goes to the right in both
        // directions of layout and keeps the width, so the rectangle may reach past the edit
        // field.
        EXPECT_EQ(call.rect, textEdit.translated(c.leftAlign ? 5 : 1, 0));
        const Qt::Alignment alignment = c.leftAlign ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter;
        // Right to left, visualAlignment() turns AlignLeft into AlignRight, while centred text is
        // unaffected. The expected flags are thus the visual ones, not the logical ones.
        EXPECT_EQ(call.flags, int(QStyle::visualAlignment(c.direction, alignment)));
        // The text is elided with the widget's font to the width that remains beside the icon,
        // which is why the long entry has to arrive shortened at drawItemText().
        EXPECT_EQ(call.text, combo.fontMetrics().elidedText(option.currentText, Qt::ElideRight, textEdit.width()));
        EXPECT_EQ(call.role, QPalette::NoRole);
        const bool enabled = c.state & QStyle::State_Enabled;
        EXPECT_EQ(call.enabled, enabled);
        const bool hot = c.state & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On);
        // Hover, pressed and on each light the text, but only in an enabled combo box. A disabled
        // one under the mouse keeps the pen it was given.
        EXPECT_EQ(call.pen, enabled && hot ? lit : startPen);
    }
}

TEST_F(ShadowControlsTest, ComboLabelShowsThePlaceholderOfAnEmptyText)
{
    const QRect edit(6, 4, 80, 18);
    style().editField = edit;
    struct Case {
        const char* name;
        QString placeholder;
        QStyle::State state;
    };
    const Case cases[] = {
        {"enabled", QStringLiteral("Choose"), QStyle::State_Enabled | QStyle::State_MouseOver},
        {"disabled", QStringLiteral("Choose"), QStyle::State_None},
        {"no placeholder", QString(), QStyle::State_Enabled},
    };
    QPalette pal = pal_;
    // Only the disabled group gets this colour, so a placeholder drawn with the WindowText of
    // another group is noticed, in the enabled case as well.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(77, 88, 99));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget combo;
        combo.setProperty("PlaceholderText", c.placeholder);
        // Set on purpose although the placeholder does not follow it: the checks below expect
        // centred text shifted by 1, not left-aligned text shifted by 5.
        combo.setProperty("leftTextAlign", true);
        QStyleOptionComboBox option;
        option.rect = QRect(0, 0, 100, 26);
        option.palette = pal;
        option.state = c.state;
        draw(QStyle::CE_ComboBoxLabel, option, QSize(100, 26), &combo);
        if (c.placeholder.isEmpty()) {
            EXPECT_TRUE(style().texts.empty());
            continue;
        }
        ASSERT_EQ(style().texts.size(), 1u);
        const ProbeStyle::TextCall& call = style().texts[0];
        EXPECT_EQ(call.text, c.placeholder);
        EXPECT_EQ(call.rect, edit.translated(1, 0));
        EXPECT_EQ(call.flags, int(Qt::AlignCenter));
        // The enabled argument is true even for the disabled combo box. The greyed look comes from
        // the pen alone, which is the disabled WindowText in both states and which hovering does
        // not light.
        EXPECT_TRUE(call.enabled);
        EXPECT_EQ(call.role, QPalette::NoRole);
        EXPECT_EQ(call.pen, QColor(77, 88, 99));
    }
}

TEST_F(ShadowControlsTest, FakeDisabledComboLabelIsLitAsEnabledAndHandedBackUnchanged)
{
    style().editField = QRect(2, 2, 90, 20);
    QWidget combo;
    // The state lacks State_Enabled and the palette's current group is Disabled, yet this property
    // makes the label behave as enabled. The hover flag then lights the text.
    combo.setProperty("FakeDisabled", true);
    QStyleOptionComboBox option;
    option.rect = QRect(0, 0, 100, 24);
    option.palette = pal_;
    option.palette.setCurrentColorGroup(QPalette::Disabled);
    option.state = QStyle::State_MouseOver;
    option.currentText = QStringLiteral("x");
    draw(QStyle::CE_ComboBoxLabel, option, QSize(100, 24), &combo);
    ASSERT_EQ(style().texts.size(), 1u);
    EXPECT_TRUE(style().texts[0].enabled);
    EXPECT_EQ(style().texts[0].pen, own(Style::TabSelectedTextColor));
    // The caller's option must look the same after the draw, both in its state and in the
    // palette's colour group. Whatever the style adjusts for the enabled look may not remain in
    // it.
    EXPECT_EQ(option.state, QStyle::State_MouseOver);
    EXPECT_EQ(option.palette.currentColorGroup(), QPalette::Disabled);
}

// --- menu items ------------------------------------------------------------------

TEST_F(ShadowControlsTest, MenuSeparatorLineEndsFiveScaledPixelsInPlusTwo)
{
    const QRgb fill = over(pal_.color(QPalette::Window).lighter(103), kBackground);
    // Blended over the row's fill and not over the canvas, since the fill is painted first and the
    // line lies on top of it.
    const QRgb line = over(own(Style::MenuAndComboboxSplittersColor), fill);
    // If the two colours were equal, the checks for where the line ends could not tell anything,
    // so the test stops here.
    ASSERT_NE(fill, line);
    const QRect r(3, 2, 150, 21);
    for (const double s : kScales) {
        for (const bool withText : {false, true}) {
            for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
                SCOPED_TRACE(testing::Message() << "scale " << s << " text " << withText << " rtl "
                                                << (direction == Qt::RightToLeft));
                style().setScaleFactor(s);
                QStyleOptionMenuItem option;
                option.rect = r;
                option.palette = pal_;
                option.state = QStyle::State_Enabled;
                option.direction = direction;
                option.menuItemType = QStyleOptionMenuItem::Separator;
                if (withText)
                    option.text = QStringLiteral("Group");
                const QImage image = draw(QStyle::CE_MenuItem, option, QSize(160, 26));
                // The indent is rounded down: 5, 6, 7 and 10 for the four scales. With a text the
                // line gives up a further indent plus the width of the text.
                const int t = int(std::floor(5 * s));
                const int c = withText ? t + QFontMetrics(option.font).horizontalAdvance(option.text) : 0;
                const bool rtl = direction == Qt::RightToLeft;
                // The row spans 3 to 152. At scale 1 without text the line runs from 8 to 149. A
                // text 40 wide takes 45 from the leading side: left to right the line starts at
                // 53, right to left it ends at 104.
                const int from = r.left() + t + (rtl ? 0 : c);
                const int to = r.right() - t - (rtl ? c : 0) + 2;
                const int y = (r.top() + r.bottom()) / 2;
                EXPECT_EQ(image.pixel(from, y), line);
                EXPECT_EQ(image.pixel(to, y), line);
                EXPECT_EQ(image.pixel((from + to) / 2, y), line);
                EXPECT_NE(image.pixel(to + 1, y), line);
                EXPECT_EQ(image.pixel(from - 1, y), rtl || !withText ? fill : image.pixel(from - 1, y));
                // The pixel before the line is compared with the fill only when no text stands to
                // the left of it. Otherwise that area belongs to the text and its gap.
                if (!withText || rtl) {
                    EXPECT_EQ(image.pixel(from - 1, y), fill);
                }
                EXPECT_EQ(image.pixel(r.left(), r.top()), fill);
                if (withText) {
                    ASSERT_EQ(style().texts.size(), 1u);
                    const ProbeStyle::TextCall& call = style().texts[0];
                    // The text rectangle is not shortened by the line: it is the row at full
                    // height, inset by the indent on both sides, here 8 to 147 at scale 1. Text
                    // and line stay apart because the line starts behind the width of the text.
                    EXPECT_EQ(call.rect, QRect(QPoint(r.left() + t, r.top()), QPoint(r.right() - t, r.bottom())));
                    EXPECT_EQ(call.flags, int(QStyle::visualAlignment(direction, Qt::AlignLeft | Qt::AlignVCenter)));
                    EXPECT_EQ(call.role, QPalette::Text);
                } else {
                    EXPECT_TRUE(style().texts.empty());
                    // Only the line: the rest of the row is the fill.
                    EXPECT_EQ(image.pixel(r.left() + t - 1, y), fill);
                }
            }
        }
    }
}

TEST_F(ShadowControlsTest, MenuItemFillAndTextColourFollowTheHighlight)
{
    const QRgb highlight = over(own(Style::MenuItemHighlight, pal_.color(QPalette::Dark)), kBackground);
    const QRgb plain = over(pal_.color(QPalette::Window).lighter(103), kBackground);
    QPalette pal = pal_;
    // Both text colours are strong and unlike each other, so the state's pen can be recognised
    // among the antialiased glyph pixels below.
    pal.setColor(QPalette::HighlightedText, QColor(250, 20, 20));
    pal.setColor(QPalette::ButtonText, QColor(20, 250, 20));
    struct Case {
        const char* name;
        QStyle::State state;
        bool highlighted;
    };
    const Case cases[] = {
        {"selected", QStyle::State_Enabled | QStyle::State_Selected, true},
        {"plain", QStyle::State_Enabled, false},
        {"selected but disabled", QStyle::State_Selected, false},
    };
    const QRect r(0, 0, 160, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        style().setScaleFactor(1);
        QStyleOptionMenuItem option;
        option.rect = r;
        option.palette = pal;
        option.state = c.state;
        option.menuItemType = QStyleOptionMenuItem::Normal;
        option.maxIconWidth = 20;
        option.text = QStringLiteral("HHHH");
        const QImage image = draw(QStyle::CE_MenuItem, option, r.size());
        const QRgb fill = c.highlighted ? highlight : plain;
        // Two opposite corners lie outside the text rectangle, so they show the bare fill and that
        // it reaches the edges of the row. A selected but disabled item gets the plain fill, not
        // the highlight.
        EXPECT_EQ(image.pixel(r.right(), r.top()), fill);
        EXPECT_EQ(image.pixel(r.left(), r.bottom()), fill);
        // The text lies in its rectangle, in the pen of the state.
        const QColor pen = pal.color(c.highlighted ? QPalette::HighlightedText : QPalette::ButtonText);
        // Collects whatever differs from the fill, including soft glyph edges, so any stray mark
        // outside the text rectangle fails the containment check. This is valid because the item
        // has neither icon, check mark nor arrow.
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != fill)
                    ink |= QRect(x, y, 1, 1);
        // The icon column is the wider of maxIconWidth, 20 here, and 14 at scale 1. The text
        // rectangle then runs from 3 + 20 = 23 to 159 - 15 + 1 = 145, and from row 2 to row 27.
        const int column = std::max(20, 14);
        const QRect textRect(QPoint(r.left() + 3 + column, r.top() + 2), QPoint(r.right() - 15 + 1, r.bottom() - 2));
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_TRUE(textRect.contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
        // A glyph starts at the pen position plus its left bearing, so this ties the first inked
        // column to the left edge of the rectangle. The H is suitable because its stem is upright.
        EXPECT_EQ(ink.left(), textRect.left() + QFontMetrics(option.font).leftBearing(QLatin1Char('H')));
        // The wide tolerance of 40 allows for antialiased stems that do not reach the full pen
        // colour. It is enough to find some pixels, as the two possible pens are far apart.
        const QRect exact = boundsOf(image, pen.rgb(), 40);
        EXPECT_FALSE(exact.isEmpty());
    }
}

TEST_F(ShadowControlsTest, MenuCheckMarkBoxAndSubMenuArrow)
{
    for (const double s : kScales) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            // Even and odd heights, because halving the height loses a remainder in the odd ones,
            // and the arrow's rule uses whole-number division throughout.
            for (const int height : {20, 25, 31}) {
                SCOPED_TRACE(testing::Message() << "scale " << s << " height " << height << " rtl "
                                                << (direction == Qt::RightToLeft));
                style().setScaleFactor(s);
                const QRect r(4, 3, 150, height);
                QStyleOptionMenuItem option;
                option.rect = r;
                option.palette = pal_;
                option.state = QStyle::State_Enabled | QStyle::State_Selected;
                option.direction = direction;
                option.menuItemType = QStyleOptionMenuItem::SubMenu;
                option.checkType = QStyleOptionMenuItem::NonExclusive;
                option.checked = true;
                draw(QStyle::CE_MenuItem, option, QSize(160, 40));

                const auto marks = style().callsOf(QStyle::PE_IndicatorMenuCheckMark);
                ASSERT_EQ(marks.size(), 1u);
                // Position and size are rounded down separately. At scale 1 and height 20 the side
                // is 13, the left edge 4 + 2 = 6, and the top floor(12.5 - 6) = 6. The row's
                // centre is halved as a double so that its half pixel is not lost before that.
                const int side = int(std::floor(12 * s)) + 1;
                const QRect mark(int(std::floor(r.left() + 2 * s)),
                                 int(std::floor((r.top() + r.bottom()) / 2.0 - 6 * s)), side, side);
                // Right to left, the logical rectangle is mirrored inside the row: a mark covering
                // x 6 to 18 in a row from 4 to 153 moves to 139 to 151.
                EXPECT_EQ(marks[0].rect, QStyle::visualRect(direction, r, mark));
                EXPECT_TRUE(marks[0].state & QStyle::State_MouseOver);

                const bool rtl = direction == Qt::RightToLeft;
                const auto arrows = style().callsOf(rtl ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowRight);
                ASSERT_EQ(arrows.size(), 1u);
                // The arrow follows the height of the row and not the scale factor. For height 20,
                // d is 16 and top is 3 + 10 - 4 = 9, so the arrow covers x 142 to 149 and y 9 to
                // 16, a square of 8.
                const int d = height - 4;
                const int top = r.top() + height / 2 - d / 4;
                const QRect arrow(QPoint(r.right() - d / 2 - 3, top), QPoint(r.right() - 4, top + d / 2 - 1));
                EXPECT_EQ(arrows[0].rect, QStyle::visualRect(direction, r, arrow));
                EXPECT_TRUE(style().callsOf(rtl ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowLeft).empty());
            }
        }
    }
    // Not highlighted: no hover on the check mark; not checkable: no mark.
    style().setScaleFactor(1);
    QStyleOptionMenuItem option;
    option.rect = QRect(0, 0, 100, 22);
    option.palette = pal_;
    // Selected but not enabled, so the item is not highlighted. The option is also left unchecked,
    // which shows that a checkable item draws its mark primitive in either case.
    option.state = QStyle::State_Selected;
    option.checkType = QStyleOptionMenuItem::Exclusive;
    draw(QStyle::CE_MenuItem, option, QSize(100, 22));
    ASSERT_EQ(style().callsOf(QStyle::PE_IndicatorMenuCheckMark).size(), 1u);
    EXPECT_FALSE(style().callsOf(QStyle::PE_IndicatorMenuCheckMark)[0].state & QStyle::State_MouseOver);
    option.checkType = QStyleOptionMenuItem::NotCheckable;
    draw(QStyle::CE_MenuItem, option, QSize(100, 22));
    EXPECT_TRUE(style().callsOf(QStyle::PE_IndicatorMenuCheckMark).empty());
    EXPECT_TRUE(style().callsOf(QStyle::PE_IndicatorArrowRight).empty());
}

TEST_F(ShadowControlsTest, MenuIconColumnAndCheckedIconSquare)
{
    const QColor iconColour(255, 0, 200);
    const QColor window = pal_.color(QPalette::Window);
    const QColor toolHighlight = own(Style::ToolButtonHighlight, pal_.color(QPalette::Dark));
    struct Case {
        const char* name;
        const char* shape;
        bool checked;
        bool selected;
        int extraWidth; // maxIconWidth beyond the small icon size
    };
    const Case cases[] = {
        {"icon menu, checked", "IconMenu", true, false, 20},
        {"tool menu, checked and selected", "ToolType", true, true, 20},
        {"tool button menu, unchecked", "ToolButton", false, false, 20},
        {"plain menu, checked: no square", "", true, false, 20},
        {"icon menu, narrow icons", "IconMenu", true, false, -10},
    };
    for (const double s : kScales) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " scale " << s);
            style().setScaleFactor(s);
            QWidget menu;
            menu.setProperty("ilvexShape", QString::fromLatin1(c.shape));
            const QRect r(0, 0, 200, 90);
            QStyleOptionMenuItem option;
            option.rect = r;
            option.palette = pal_;
            option.state = QStyle::State_Enabled | (c.selected ? QStyle::State_Selected : QStyle::State_None);
            option.menuItemType = QStyleOptionMenuItem::Normal;
            option.checkType = QStyleOptionMenuItem::NonExclusive;
            option.checked = c.checked;
            // Asked of the style after the scale factor has been set, with the same option and
            // widget that are drawn, so the expected icon size is the one the drawing works with.
            const int small = style().pixelMetric(QStyle::PM_SmallIconSize, &option, &menu);
            option.maxIconWidth = small + c.extraWidth;
            // Larger than the small icon size, so that the icon is scaled down to it and fills the
            // expected square completely.
            option.icon = solidIcon(64, iconColour);
            const QImage image = draw(QStyle::CE_MenuItem, option, r.size(), &menu);
            const QRgb fill = c.selected
                ? over(own(Style::MenuItemHighlight, pal_.color(QPalette::Dark)), kBackground)
                : over(window.lighter(103), kBackground);

            const bool iconMenu = QByteArray(c.shape) != "";
            // Icon menus take 4 scaled pixels off the column but never go below the small icon
            // size; the plain menu uses the full width, at least 14 scaled pixels. With a small
            // size of 16 at scale 1, 36 gives columns of 32 and 36, and the narrow 6 gives 16.
            const int column = iconMenu ? std::max(option.maxIconWidth - int(std::floor(4 * s)), small)
                                        : std::max(option.maxIconWidth, int(std::floor(14 * s)));
            QRect icon(0, 0, small, small);
            icon.moveCenter(QRect(r.left(), r.top(), column, r.height()).center());
            EXPECT_EQ(boundsOf(image, iconColour.rgb()), icon);
            // No check mark primitive for an item with an icon.
            EXPECT_TRUE(style().callsOf(QStyle::PE_IndicatorMenuCheckMark).empty());

            // The highlight square has its own size rule and is centred vertically only, while the
            // icon is centred in the column. With a small size of 16 and a width of 36 at scale 1,
            // q is 32, the square starts at row 29, and the inset leaves (1, 30, 30, 30).
            const int q = std::max(small, option.maxIconWidth - int(std::floor(4 * s)));
            const int inset = int(std::floor(s));
            const QRect square = (QRect(r.left(), r.top() + (r.height() - q) / 2, q, q) & r)
                                     .adjusted(inset, inset, -inset, -inset);
            const QRgb pen = over(Style::mixColors(window, toolHighlight, 40), fill);
            QColor brush = Style::mixColors(window, toolHighlight, 85);
            // In a selected row the square is half transparent, so the menu highlight shows
            // through and the expected colour is a blend with that fill. Its outline stays as it
            // is.
            brush.setAlphaF(c.selected ? 0.5 : 1.0);
            // A square no larger than the icon lies hidden under it.
            if (!square.contains(icon.adjusted(-1, -1, 1, 1)))
                continue;
            if (c.checked && iconMenu) {
                EXPECT_EQ(image.pixel(square.topLeft()), pen);
                EXPECT_EQ(image.pixel(square.left(), square.center().y()), pen);
                if (square.top() + 1 < icon.top()) {
                    EXPECT_RGB_NEAR(image.pixel(square.left() + 1, square.top() + 1), over(brush, fill));
                }
                EXPECT_EQ(image.pixel(square.left() - 1, square.top()), fill);
            } else {
                // Neither an unchecked item nor a checked one in a plain menu gets a square, so
                // the place where its corner would be still has the colour of the row.
                EXPECT_EQ(image.pixel(square.topLeft()), fill);
            }
        }
    }
}

// --- tab shapes --------------------------------------------------------------------

// A tab bar with four tabs inside an owner that carries the row's flags.
struct TabRow {
    explicit TabRow(const QList<std::pair<const char*, QVariant>>& ownerProperties, int current = 1,
                    QTabBar::Shape shape = QTabBar::RoundedNorth)
    {
        for (const auto& [name, value] : ownerProperties)
            owner.setProperty(name, value);
        // The bar is a child of owner, which deletes it, so a TabRow must outlive the use of bar.
        // The flags sit on the owner and not on the bar, so the style has to look them up through
        // the parent.
        bar = new QTabBar(&owner);
        bar->setShape(shape);
        for (int i = 0; i < 4; ++i)
            bar->addTab(QStringLiteral("Tab %1").arg(i));
        bar->setCurrentIndex(current);
    }

    QStyleOptionTab option(int index, const QPalette& pal) const
    {
        // Filled by hand and not by the bar. selectedPosition keeps its default, so a drawing that
        // depends on the side of the current tab cannot learn it from the option.
        QStyleOptionTab tab;
        tab.rect = bar->tabRect(index);
        tab.palette = pal;
        tab.shape = bar->shape();
        tab.state = QStyle::State_Enabled | (index == bar->currentIndex() ? QStyle::State_Selected : QStyle::State_None);
        // With four tabs, index 0 is Beginning, 3 is End, and 1 and 2 are Middle.
        tab.position = index == 0 ? QStyleOptionTab::Beginning
                                  : (index == bar->count() - 1 ? QStyleOptionTab::End : QStyleOptionTab::Middle);
        return tab;
    }

    QWidget owner;
    QTabBar* bar = nullptr;
};

// The bar's tab rectangles moved into a canvas with a margin around them.
QImage drawTab(const QStyle& style, const TabRow& row, const QStyleOptionTab& option)
{
    // The bar is never resized to its tabs, so its own rectangle need not cover the tab that is
    // drawn. Uniting both makes the canvas large enough in either case.
    const QRect all = row.bar->rect() | option.rect;
    QImage image = StyleTest::canvas(all.width() + 20, all.height() + 20, kBackground);
    QPainter painter(&image);
    // Leaves 10 pixels around the tab, so strokes that cross its rectangle are still visible.
    // Callers must add the same 10 to the option's coordinates when they read pixels.
    painter.translate(10, 10);
    style.drawControl(QStyle::CE_TabBarTabShape, &option, &painter, row.bar);
    return image;
}

TEST_F(ShadowControlsTest, SelectedTabFillIsTheBlinkColourWhileValid)
{
    const QColor blink(10, 220, 90);
    const QColor fallback = own(Style::TabRealBackgroundColor);
    struct Case {
        const char* name;
        const char* flag;
        QVariant activeTabColor;
        QColor expected;
    };
    const Case cases[] = {
        {"all tabs, blinking", "AllTabs", QVariant::fromValue(blink), blink},
        {"all tabs, no property", "AllTabs", QVariant(), fallback},
        {"all tabs, invalid colour", "AllTabs", QVariant::fromValue(QColor()), fallback},
        {"preferences, blinking", "PrefTab", QVariant::fromValue(blink), blink},
        {"document, blinking", "TabDoc", QVariant::fromValue(blink), blink},
        {"document, no property", "TabDoc", QVariant(), fallback},
        {"dock, not a colour", "", QVariant::fromValue(QStringLiteral("no colour")), fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabRow row({{c.flag, true}});
        // Setting an invalid QVariant removes a dynamic property, so those cases have no property
        // at all. That differs from the case with an invalid QColor, where the property exists but
        // holds no usable colour.
        row.bar->setProperty("ActiveTabColor", c.activeTabColor);
        // Index 0, 1 and 3 make the selected tab the first, a middle and the last one, whose
        // outlines may differ while the fill must not.
        for (const int current : {0, 1, 3}) {
            row.bar->setCurrentIndex(current);
            const QStyleOptionTab option = row.option(current, pal_);
            const QImage image = drawTab(style(), row, option);
            EXPECT_RGB_NEAR(image.pixel(option.rect.center() + QPoint(10, 10)), over(c.expected, kBackground));
        }
    }
}

TEST_F(ShadowControlsTest, SelectedTabBaseLineOpensIntoThePage)
{
    const QColor blink(10, 220, 90);
    struct Case {
        const char* name;
        const char* flag;
        QTabBar::Shape shape;
    };
    const Case cases[] = {
        {"all tabs, north", "AllTabs", QTabBar::RoundedNorth},
        {"all tabs, south", "AllTabs", QTabBar::RoundedSouth},
        {"preferences, west", "PrefTab", QTabBar::RoundedWest},
        {"preferences, east", "PrefTab", QTabBar::RoundedEast},
        {"document, north", "TabDoc", QTabBar::RoundedNorth},
        {"dock, south", "", QTabBar::RoundedSouth},
        {"dock, west", "", QTabBar::RoundedWest},
        {"dock, east", "", QTabBar::TriangularEast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabRow row({{c.flag, true}}, 1, c.shape);
        row.bar->setProperty("ActiveTabColor", blink);
        const QStyleOptionTab option = row.option(1, pal_);
        const QImage image = drawTab(style(), row, option);
        const QRgb fill = blink.rgb();
        // The panel rows, AllTabs and PrefTab, follow other rules than the remaining ones: their
        // base line lies one pixel further inside the tab and is shorter than it.
        const bool panel = QByteArray(c.flag) == "AllTabs" || QByteArray(c.flag) == "PrefTab";
        const QRect o = option.rect.translated(10, 10);
        const bool vertical = c.shape == QTabBar::RoundedWest || c.shape == QTabBar::RoundedEast
            || c.shape == QTabBar::TriangularEast;
        // Along the base side: which row or column, and its ends.
        int across = 0;
        // The base side is the one towards the page: the bottom for north tabs, the top for south,
        // the right for west and the left for east. The default branch takes both kinds of east
        // tab in the table.
        switch (c.shape) {
        case QTabBar::RoundedNorth:
            across = panel ? o.bottom() - 1 : o.bottom();
            break;
        case QTabBar::RoundedSouth:
            across = panel ? o.top() + 1 : o.top();
            break;
        case QTabBar::RoundedWest:
            across = panel ? o.right() - 1 : o.right();
            break;
        default:
            across = panel ? o.left() + 1 : o.left();
            break;
        }
        // The tab's extent along the base after losing its base pixel.
        const int first = vertical ? o.top() : o.left();
        const int last = vertical ? o.bottom() : o.right();
        const auto at = [&](int along) { return vertical ? image.pixel(across, along) : image.pixel(along, across); };
        // For a tab from 50 to 129 the opening covers 51 to 128 in a panel row and 49 to 130
        // otherwise, one pixel into each neighbour.
        const int from = panel ? first + 1 : first - 1;
        const int to = panel ? last - 1 : last + 1;
        for (const int along : {from, (from + to) / 2, to}) {
            SCOPED_TRACE(along);
            EXPECT_EQ(at(along), fill);
        }
        // The pixels right beside both ends must not have the fill colour, which fixes the length
        // of the opening exactly and not just as a minimum.
        EXPECT_NE(at(from - 1), fill);
        EXPECT_NE(at(to + 1), fill);
    }
}

TEST_F(ShadowControlsTest, UnselectedTabOutlinesByPosition)
{
    // What each probe shows: the outline, the inside (header colour in the
    // panel rows, nothing in document rows), or not checked (an edge that
    // lies between two pixels).
    enum Probe { Outline, Inside, Skip };
    struct Case {
        const char* name;
        const char* flag;
        int index;
        int current;
        Probe left;     // the left edge, halfway down
        Probe right;    // the right edge, halfway down
        Probe top;      // the top edge, in the middle
        bool roundLeft; // the top-left corner pixel is empty
        bool roundRight;
    };
    // In each case the rounded corner is the one facing away from the current tab: a tab before it
    // is rounded at the left, one after it at the right. Index 1 with current 2 is thus rounded at
    // the left, index 2 with current 1 at the right.
    const Case cases[] = {
        {"document beginning", "TabDoc", 0, 2, Outline, Outline, Outline, true, false},
        {"document middle left of current", "TabDoc", 1, 2, Outline, Inside, Inside, true, false},
        {"document middle right of current", "TabDoc", 2, 1, Inside, Outline, Outline, false, true},
        {"document end", "TabDoc", 3, 1, Inside, Outline, Outline, false, true},
        {"dock end", "", 3, 0, Inside, Outline, Outline, false, true},
        {"all tabs beginning", "AllTabs", 0, 2, Outline, Skip, Outline, true, false},
        {"all tabs middle left of current", "AllTabs", 1, 2, Skip, Inside, Outline, true, false},
        {"all tabs middle right of current", "AllTabs", 2, 1, Inside, Skip, Outline, false, true},
        {"all tabs end", "AllTabs", 3, 1, Skip, Skip, Outline, false, true},
    };
    const QRgb header = own(Style::ActiveTabHeaderColor).rgb();
    const QRgb outline = pal_.color(QPalette::Active, QPalette::Midlight).rgb();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabRow row({{c.flag, true}}, c.current);
        const QStyleOptionTab option = row.option(c.index, pal_);
        const QImage image = drawTab(style(), row, option);
        const QRect o = option.rect.translated(10, 10);
        const int x1 = o.left();
        const int x2 = o.right();
        const int top = o.top();
        // One is taken off the bottom to leave out the base row, so that the side probes meet the
        // straight part of the edge between corner and base.
        const int midY = (o.top() + o.bottom() - 1) / 2;
        const int midX = o.center().x();
        const bool panel = QByteArray(c.flag) == "AllTabs";
        const QRgb inside = panel ? header : kBackground;
        EXPECT_RGB_NEAR(image.pixel(midX, midY), inside);
        // Coordinates include the margin of drawTab(), and the trace takes the 10 off again, so
        // failures are reported in the bar's own coordinates. Skip deliberately checks nothing.
        const auto probe = [&](int x, int y, Probe expected) {
            SCOPED_TRACE(testing::Message() << "at " << x - 10 << "," << y - 10);
            if (expected == Outline) {
                EXPECT_RGB_NEAR(image.pixel(x, y), outline);
            } else if (expected == Inside) {
                EXPECT_RGB_NEAR(image.pixel(x, y), inside);
            }
        };
        probe(x1, midY, c.left);
        probe(x2, midY, c.right);
        probe(midX, top, c.top);
        // The rounded corners of radius 6 leave the corner pixel empty.
        if (c.roundLeft) {
            EXPECT_EQ(image.pixel(x1, top), kBackground);
        }
        if (c.roundRight) {
            // A corner that is not rounded is tested only where the top edge is outlined. Where
            // the top shows the inside of a document tab, its corner may well be background.
            EXPECT_EQ(image.pixel(x2, top), kBackground);
        } else if (c.top == Outline) {
            EXPECT_NE(image.pixel(x2, top), kBackground);
        }
    }
}

TEST_F(ShadowControlsTest, FirstDocumentTabFollowsTheFloatingDocksRoundCorner)
{
    const QColor blink(10, 220, 90);
    for (const double s : kScales) {
        for (const bool floating : {false, true}) {
            SCOPED_TRACE(testing::Message() << "scale " << s << " floating " << floating);
            style().setScaleFactor(s);
            // Declared before owner, because locals are destroyed in reverse order. The owner then
            // leaves its parent before that parent goes; the other way round the parent would try
            // to delete an object on the stack.
            GUI::FloatingDock dock;
            QWidget plain;
            QWidget owner(floating ? static_cast<QWidget*>(&dock) : &plain);
            auto* bar = new QTabBar(&owner);
            bar->setProperty("ActiveTabColor", blink);
            bar->addTab(QStringLiteral("First tab"));
            bar->addTab(QStringLiteral("Second tab"));
            bar->setCurrentIndex(0);
            QStyleOptionTab option;
            // The rectangle is chosen here and drawn on a canvas with the same origin, so the
            // pixels are read without an offset. It need not match the bar's own tab rectangles,
            // as only the bar's parents and properties matter.
            option.rect = QRect(10, 10, 80, 26);
            option.palette = pal_;
            option.state = QStyle::State_Enabled | QStyle::State_Selected;
            option.position = QStyleOptionTab::Beginning;
            const QImage image = draw(QStyle::CE_TabBarTabShape, option, QSize(110, 46), bar);
            const int x1 = option.rect.left();
            const int top = option.rect.top();
            EXPECT_RGB_NEAR(image.pixel(option.rect.center()), blink.rgb());
            // The outer corner: square outside a floating dock, round inside.
            if (floating) {
                EXPECT_EQ(image.pixel(x1, top), kBackground);
            } else {
                // Checks the two pixels next to the corner instead of the corner pixel itself. An
                // arc would leave both uncovered, while a square outline touches them.
                EXPECT_NE(image.pixel(x1, top + 1), kBackground);
                EXPECT_NE(image.pixel(x1 + 1, top), kBackground);
            }
            // The top-right corner is square either way.
            EXPECT_NE(image.pixel(option.rect.right(), top + 1), kBackground);
        }
    }
}

TEST_F(ShadowControlsTest, SelectedDocumentTabCornerGrowsWithTheScale)
{
    const QColor blink(10, 220, 90);
    for (const double s : kScales) {
        SCOPED_TRACE(s);
        style().setScaleFactor(s);
        TabRow row({});
        row.bar->setProperty("ActiveTabColor", blink);
        QStyleOptionTab option;
        option.rect = QRect(10, 10, 90, 30);
        option.palette = pal_;
        option.state = QStyle::State_Enabled | QStyle::State_Selected;
        option.position = QStyleOptionTab::Middle;
        const QImage image = draw(QStyle::CE_TabBarTabShape, option, QSize(120, 50), row.bar);
        // The body's top-left corner is an arc of radius 6 s about
        // (x1 + 0.5 + 6 s, top - 0.2 + 6 s); the first inked pixel of the top
        // row is where the stroke's outer side meets the row's lower side.
        const double rho = 6 * s;
        // At scale 1, rho is 6, dy is 4.8 and the outer radius 6.5, so the stroke meets the row at
        // 16.5 - 4.38 = 12.12 and the first inked pixel is 12. At scale 2 the result is 22.5 -
        // 6.29 = 16.21, pixel 16.
        const double dy = (10 - 0.2 + rho) - 11; // from the centre to the row's lower side
        const double outer = rho + 0.5;
        const double meet = 10 + 0.5 + rho - std::sqrt(outer * outer - dy * dy);
        int first = -1;
        for (int x = 0; x < image.width() && first < 0; ++x)
            if (channelDistance(image.pixel(x, 10), kBackground) > 8)
                first = x;
        EXPECT_NEAR(first, std::floor(meet), 1.0);
        // No square corner: the rows below the arc start at the left edge.
        EXPECT_NE(image.pixel(10, 10 + int(std::ceil(rho)) + 1), kBackground);
    }
}

// --- the program's own elements -------------------------------------------------------

TEST_F(ShadowControlsTest, ToolPaletteIsRoundedOnlyInsideAFloatingDock)
{
    const QColor colour = own(Style::ToolBarBackground, pal_.color(QPalette::Window));
    const QRgb full = over(colour, kBackground);
    enum class Place { Alone, InPlainParent, ChildOfDock, GrandchildOfDock, IsDock };
    struct Case {
        const char* name;
        Place place;
        bool rounded;
    };
    const Case cases[] = {
        {"alone", Place::Alone, false},
        {"in a plain parent", Place::InPlainParent, false},
        {"child of a floating dock", Place::ChildOfDock, true},
        {"grandchild of a floating dock", Place::GrandchildOfDock, true},
        {"the floating dock itself", Place::IsDock, true},
    };
    for (const double s : kScales) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " scale " << s);
            style().setScaleFactor(s);
            // The order of these widgets matters: dock, plain and middle come before single, so
            // that on leaving the loop body each child is destroyed before its parent.
            GUI::FloatingDock dock;
            QWidget plain;
            QWidget middle(&dock);
            QWidget* parent = nullptr;
            switch (c.place) {
            case Place::InPlainParent:
                parent = &plain;
                break;
            case Place::ChildOfDock:
                parent = &dock;
                break;
            case Place::GrandchildOfDock:
                parent = &middle;
                break;
            default:
                break;
            }
            QWidget single(parent);
            QWidget* palette = c.place == Place::IsDock ? static_cast<QWidget*>(&dock) : &single;
            // Four different margins, so that exchanged sides are noticed. The 90 by 60 widget has
            // the contents rectangle (3, 2, 83, 53), and the drawing is expected to fit that and
            // not option.rect.
            palette->setContentsMargins(3, 2, 4, 5);
            palette->resize(90, 60);
            GUI::ToolPaletteStyleOption option;
            option.rect = palette->rect();
            option.palette = pal_;
            option.state = QStyle::State_Enabled;
            const QImage image = draw(custom(1), option, QSize(100, 70), palette);
            const QRect contents = palette->contentsRect();
            // The shape is shorter than the contents by the scale rounded down: 52 rows up to
            // scale 1.5 and 51 at scale 2. With 52, rows 2 to 53 have the full colour, row 54 is
            // partly covered and row 55 is untouched.
            const int shortened = contents.height() - int(std::floor(s));
            const int midX = contents.center().x();
            // Filled and outlined in one colour; the shape's bottom edge
            // lies between two rows.
            EXPECT_EQ(image.pixel(midX, contents.top()), full);
            EXPECT_EQ(image.pixel(midX, contents.top() + shortened - 1), full);
            EXPECT_NE(image.pixel(midX, contents.top() + shortened), full);
            EXPECT_NE(image.pixel(midX, contents.top() + shortened), kBackground);
            EXPECT_EQ(image.pixel(midX, contents.top() + shortened + 1), kBackground);
            EXPECT_EQ(image.pixel(contents.left() - 2, contents.center().y()), kBackground);
            if (c.rounded) {
                EXPECT_EQ(image.pixel(contents.topLeft()), kBackground);
                EXPECT_EQ(image.pixel(contents.left() + 1, contents.top() + 1), kBackground);
                // The corner arc of radius 8 S has left the edge by then.
                EXPECT_EQ(image.pixel(contents.left(), contents.top() + int(std::ceil(8 * s)) + 1), full);
            } else {
                EXPECT_EQ(image.pixel(contents.topLeft()), full);
            }
            // The option's movable flag is not set in this test, and no handle may be drawn,
            // whatever the place of the palette.
            EXPECT_TRUE(style().callsOf(QStyle::PE_IndicatorToolBarHandle).empty());
        }
    }
}

TEST_F(ShadowControlsTest, MovableToolPaletteDrawsItsHandleFromACopy)
{
    style().setScaleFactor(1);
    QWidget palette;
    palette.resize(120, 30);
    GUI::ToolPaletteStyleOption option;
    option.rect = palette.rect();
    option.palette = pal_;
    option.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    option.movable = true;
    // Asked with the same option and widget as the draw below, so the test ties the handle
    // primitive to the style's own geometry rather than to fixed numbers.
    const QRect handle = style().subElementRect(QStyle::SE_ToolBarHandle, &option, &palette);
    ASSERT_TRUE(handle.isValid());
    draw(custom(1), option, QSize(130, 40), &palette);
    const auto handles = style().callsOf(QStyle::PE_IndicatorToolBarHandle);
    ASSERT_EQ(handles.size(), 1u);
    EXPECT_EQ(handles[0].rect, handle);
    // The handle is drawn with a rectangle of its own, but the caller's option must still hold the
    // whole palette afterwards.
    EXPECT_EQ(option.rect, palette.rect());
}

TEST_F(ShadowControlsTest, PopupPanelIsTheSoftShadowThenARoundedPanel)
{
    for (const bool news : {false, true}) {
        SCOPED_TRACE(news);
        QWidget popup;
        popup.resize(70, 50);
        popup.setProperty("NewsWidgetsContainer", news);
        QStyleOption option;
        option.rect = popup.rect();
        option.palette = pal_;
        option.state = QStyle::State_Enabled;
        const QImage image = draw(custom(2), option, QSize(80, 60), &popup);
        // The panel is 4 pixels smaller than the 70 by 50 widget in both directions. The strip
        // this leaves at the right and the bottom is where the shadow can show.
        const QRect r(0, 0, 66, 46);
        QImage shadow = StyleTest::canvas(80, 60, kBackground);
        {
            // The inner block ends the painter before pixels of the image are read. The reference
            // contains the shadow alone, so it can be compared with the areas the panel leaves
            // free.
            QPainter painter(&shadow);
            GUI::drawSoftShadow(&painter, r, 4, 6, 0.3);
        }
        // The property decides between two backgrounds, Window for the news container and Base for
        // other popups. The outline is Midlight in both.
        const QRgb inside = pal_.color(news ? QPalette::Window : QPalette::Base).rgb();
        const QRgb border = pal_.color(QPalette::Midlight).rgb();
        EXPECT_EQ(image.pixel(33, 23), inside);
        // The outline lies on the first and the last pixels of r less one.
        EXPECT_EQ(image.pixel(33, 0), border);
        EXPECT_EQ(image.pixel(0, 23), border);
        EXPECT_EQ(image.pixel(r.width() - 1, 23), border);
        EXPECT_EQ(image.pixel(33, r.height() - 1), border);
        // Outside the panel only the shadow shows; the corners are round.
        EXPECT_EQ(image.pixel(r.width(), 23), shadow.pixel(r.width(), 23));
        EXPECT_EQ(image.pixel(33, r.height() + 2), shadow.pixel(33, r.height() + 2));
        // Makes sure that the shadow really colours this area. If it did not, the comparisons with
        // the reference would hold for a popup without any shadow.
        EXPECT_NE(shadow.pixel(33, r.height() + 1), kBackground);
        EXPECT_EQ(image.pixel(0, 0), shadow.pixel(0, 0));
        EXPECT_EQ(image.pixel(75, 55), kBackground);
    }
}

TEST_F(ShadowControlsTest, StyledTabCheckedUncheckedAndDashed)
{
    QPalette pal = pal_;
    pal.setColor(QPalette::Mid, QColor(200, 0, 0));
    const QRgb window = pal.color(QPalette::Window).rgb();
    const QRgb base = pal.color(QPalette::Base).rgb();
    const QRgb mid = pal.color(QPalette::Mid).rgb();
    struct Case {
        const char* name;
        bool checked;
        bool dashed;
        bool enabled;
    };
    const Case cases[] = {
        {"checked", true, false, true},
        {"checked, dashed flag ignored", true, true, false},
        {"unchecked", false, false, true},
        {"unchecked, dashed", false, true, true},
    };
    for (const double s : kScales) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " scale " << s);
            style().setScaleFactor(s);
            QWidget button;
            // The widget gets the palette with the changed Mid, while the option keeps the
            // unchanged one. The expected outline colour therefore comes from the widget's
            // palette, not from the option's.
            button.setPalette(pal);
            StyledTabStyleOption option;
            option.rect = QRect(5, 4, 80, 30);
            option.palette = pal_;
            option.checked = c.checked;
            option.outline = c.dashed;
            option.enabled = c.enabled;
            option.text = QStringLiteral("Layers");
            const QImage image = draw(custom(4), option, QSize(95, 40), &button);
            // The outline width is the scale rounded to the nearest whole number, 1, 1, 2 and 2
            // for the four scales, unlike the lengths elsewhere that are rounded down.
            const int e = int(std::lround(s));
            const QRect& r = option.rect;
            const int midY = r.top() + r.height() / 2;
            const int midX = r.left() + r.width() / 2;
            // Left of the outline the window shows; the outline is e wide.
            EXPECT_EQ(image.pixel(r.left(), midY), window);
            EXPECT_EQ(image.pixel(r.right(), midY), window);
            // Checked and dashed outlines are filled with Base.
            EXPECT_EQ(image.pixel(r.left() + 2 * e, r.top() + 2 * e + int(5 * s) + 2),
                      c.checked || c.dashed ? base : window);
            // The bottom line: only for unchecked tabs.
            const QRgb bottom = image.pixel(midX, r.bottom());
            if (c.checked)
                EXPECT_NE(bottom, mid);
            else
                EXPECT_EQ(bottom, mid);
            // The left edge of the outline over its straight part: solid,
            // dashed or absent.
            int inked = 0;
            // Leaves out the rounded corner at the top and the line at the bottom, so that only
            // the straight side is counted. At scale 1 this is rows 12 to 30, a length of 19.
            const int straightFrom = r.top() + int(std::ceil(5 * s + e)) + 2;
            const int straightTo = r.bottom() - e - 2;
            for (int y = straightFrom; y <= straightTo; ++y)
                inked += near(image.pixel(r.left() + e, y), mid, 4) ? 1 : 0;
            const int length = straightTo - straightFrom + 1;
            // A checked tab must be inked in each row, even when the dashed flag is set as well.
            // For dashes it is enough that some rows are inked and some are not, which leaves the
            // pattern open.
            if (c.checked)
                EXPECT_EQ(inked, length);
            else if (c.dashed)
                EXPECT_TRUE(inked > 0 && inked < length) << inked << " of " << length;
            else
                EXPECT_EQ(inked, 0);

            ASSERT_EQ(style().texts.size(), 1u);
            const ProbeStyle::TextCall& call = style().texts[0];
            EXPECT_EQ(call.rect, r);
            EXPECT_EQ(call.flags, int(Qt::AlignCenter));
            EXPECT_EQ(call.role, QPalette::ButtonText);
            EXPECT_EQ(call.enabled, c.enabled);
            // The weight is read from the painter when the text is drawn, so the style has to set
            // the heavier font before it calls drawItemText(). A disabled tab that is checked gets
            // the heavier font too.
            EXPECT_EQ(call.weight, c.checked ? 75 : 50);
        }
    }
}

} // namespace
