// Complex controls of the modern style: spin and combo boxes with their
// arrow skins, scroll bars, sliders, tool buttons (tab-bar scroll arrows,
// skinned bevels, icons, text, the hover glow, the menu arrow) and the
// program's own docks, swatches and sliders. Expected pixels come from the
// drawing rules, drawn here with plain painter calls or with an independent
// computation; nothing is compared with stored images.

#include "StyleTestApp.h"

#include "style/ExtendedColor.h"
#include "style/StyleOptions.h"
#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"
#include "style/modern/ModernDrawing.h"
#include "style/modern/ModernStyle.h"
#include "style/palette/ExtendedRole.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace Ilvex;

namespace {

// Registered during static initialisation, before RUN_ALL_TESTS; googletest owns and deletes the
// environment.
const auto* const environment
    = ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_moderncomplex_test"));

// Opaque, because near() compares alpha too. A pixel that still has this value after drawing
// counts as not painted.
constexpr QRgb kBackground = 0xff123456;
constexpr QStyle::State E = QStyle::State_Enabled;

QStyle::ComplexControl custom(int n)
{
    // The sum is made in unsigned arithmetic because CC_CustomBase lies above the range of a
    // signed int. custom(2) is CC_CustomBase + 2, the number the style switches on.
    return static_cast<QStyle::ComplexControl>(static_cast<quint32>(QStyle::CC_CustomBase) + n);
}

bool near(QRgb a, QRgb b, int tolerance = 2)
{
    // Each channel may differ by the tolerance on its own; the differences are not added up. With
    // the default, 0xff102030 matches 0xff122232 but not 0xff132030. The slack absorbs rounding in
    // antialiased and blended drawing.
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

std::string hex(QRgb c)
{
    // A std::string, so that it can be streamed into a googletest message.
    return QString::number(c, 16).toStdString();
}

// A macro rather than a function, so that a failure is reported at the line of the test. The
// arguments are expanded again in the message and must have no side effects.
#define EXPECT_RGB_NEAR(actual, expected)                                                                        \
    EXPECT_TRUE(near((actual), (expected))) << "actual " << hex(actual) << " expected " << hex(expected)

// The first pixel where two images differ by more than the tolerance, or
// (-1, -1).
QPoint firstDifference(const QImage& a, const QImage& b, int tolerance = 2)
{
    // Scans row by row over the size of a, so b must be at least as large. Callers pass two images
    // made with the same dimensions.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!near(a.pixel(x, y), b.pixel(x, y), tolerance))
                return QPoint(x, y);
    // No pixel has negative coordinates, so this value cannot be mistaken for a real difference.
    return QPoint(-1, -1);
}

// The arguments appear several times, so a drawing call passed directly runs again when a failure
// message is built; it has to paint the same picture every time. The do-while scope keeps the two
// local points apart when the macro is used more than once in a function.
#define EXPECT_SAME_IMAGE(actual, expected)                                                                      \
    do {                                                                                                         \
        const QPoint at = firstDifference((actual), (expected));                                                 \
        const QPoint shown = at.x() < 0 ? QPoint(0, 0) : at;                                                     \
        EXPECT_EQ(at, QPoint(-1, -1)) << "actual " << hex((actual).pixel(shown)) << " expected "                 \
                                      << hex((expected).pixel(shown));                                           \
    } while (false)

QImage drawn(int w, int h, const std::function<void(QPainter&)>& draw)
{
    // Actual and expected pictures both start here, with the same background and a painter in its
    // default state. Differences therefore come from the drawing passed in.
    QImage image = StyleTest::canvas(w, h, kBackground);
    QPainter painter(&image);
    draw(painter);
    return image;
}

QRgb rgb(const QColor& c)
{
    // rgba() keeps the alpha channel, which rgb() would replace by 255, so the result can be
    // compared with QImage::pixel().
    return c.rgba();
}

QString skinKey(const QString& styleName, const char* state)
{
    // The style's object name doubles as its folder: "ModernStyle" with "checked" gives
    // :/Styles/ModernStyle/components/arrow_down-checked.svg.
    return QStringLiteral(":/Styles/") + styleName + QStringLiteral("/components/arrow_down-") + QLatin1String(state)
        + QStringLiteral(".svg");
}

QColor own(const Style::IlvexStyle* style, Style::ExtendedRole role)
{
    // The fallback is an invalid colour. Converted with rgba() it would read as opaque black,
    // which is why tests that depend on a role being defined assert isValid() first.
    return style->ownExtendedColor(role, QColor());
}

// A modern style of class S that records the panels, arrows and texts it
// draws.
template <class S>
class Recording : public S {
public:
    // Holds copies, not the option pointer: the drawing code may pass an option that lives only
    // for the length of the call.
    struct Call {
        QStyle::PrimitiveElement element;
        QRect rect;
        QStyle::State state;
    };
    // The colour is looked up from palette and role at the moment of the call, so a later change
    // to the palette does not alter the record.
    struct Text {
        QRect rect;
        int flags = 0;
        QString text;
        QColor colour;
        bool enabled = false;
    };

    void drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override
    {
        // Recorded before the call is passed on, so an outer primitive precedes the ones it draws
        // itself. The list shows what was requested, whether or not it left pixels behind.
        calls.push_back({element, option->rect, option->state});
        S::drawPrimitive(element, option, painter, widget);
    }
    void drawControl(QStyle::ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override
    {
        // Kept apart from calls. The element field has no meaning for a control element, so a
        // neutral primitive fills it; the tests read the rectangle and the state.
        if (element == QStyle::CE_ScrollBarSlider)
            sliders.push_back({QStyle::PE_CustomBase, option->rect, option->state});
        S::drawControl(element, option, painter, widget);
    }
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole role = QPalette::NoRole) const override
    {
        // Catches the text as the style asks for it, so tests can compare rectangle, flags and
        // colour exactly without depending on how a font is rasterised.
        texts.push_back({rect, flags, text, pal.color(role), enabled});
        S::drawItemText(painter, rect, flags, pal, enabled, text, role);
    }
    std::vector<Call> of(QStyle::PrimitiveElement element) const
    {
        // Returns matches in the order they were drawn, as copies, so the result stays valid after
        // calls is cleared.
        std::vector<Call> found;
        for (const auto& c : calls)
            if (c.element == element)
                found.push_back(c);
        return found;
    }

    // Mutable because the overridden drawing functions are const. The lists grow over successive
    // drawings; a test that draws several times with one style clears the list whose count it
    // checks.
    mutable std::vector<Call> calls;
    mutable std::vector<Call> sliders; // CE_ScrollBarSlider
    mutable std::vector<Text> texts;
};

using RecordingModern = Recording<Style::ModernStyle>;

// ---------------------------------------------------------------------------
// Spin and combo boxes

// The three arrow skins must look different, or the state tests below could
// not tell them apart.
TEST(ArrowSkins, TheThreeStatesDiffer)
{
    StyleTest::AppStyleScopeOf<Style::ModernStyle> style;
    QImage skins[3];
    const char* states[] = {"normal", "checked", "disabled"};
    for (int i = 0; i < 3; ++i) {
        QPixmap pixmap;
        // An assertion in the loop ends the test at the first skin that fails to load, before a
        // null image could be compared.
        ASSERT_TRUE(Style::loadPixmapAnySize(pixmap, skinKey(QStringLiteral("ModernStyle"), states[i])));
        // Brought to one format, because QImage equality also looks at the format and could
        // otherwise report a difference where the pixels agree.
        skins[i] = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    }
    EXPECT_NE(skins[0], skins[1]);
    EXPECT_NE(skins[0], skins[2]);
    EXPECT_NE(skins[1], skins[2]);
}

// One drawing situation together with what it must produce: the state part of the arrow skin's
// file name and the source of the fill colour.
struct ComboCase {
    QStyle::State state;
    bool editable;
    bool focus;
    double scale;
    const char* skin;
    enum Fill { SpinBackground, TabHeader, Window } fill;
};

template <class S>
void checkComboBoxes(int factor)
{
    // Scale factors are spread over the states instead of being combined with each of them.
    // Hovered, pressed and opened non-editable boxes share the lit fill and the "checked" arrow;
    // the last two rows lack State_Enabled and fall back to the window colour.
    const ComboCase cases[] = {
        {E, false, false, 1.0, "normal", ComboCase::Window},
        {E | QStyle::State_MouseOver, false, false, 1.25, "checked", ComboCase::TabHeader},
        {E | QStyle::State_Sunken, false, true, 1.5, "checked", ComboCase::TabHeader},
        {E | QStyle::State_On, false, false, 2.0, "checked", ComboCase::TabHeader},
        // An editable box keeps the plain arrow even when hovered.
        {E | QStyle::State_MouseOver, true, false, 1.25, "normal", ComboCase::SpinBackground},
        {E, true, true, 2.0, "normal", ComboCase::SpinBackground},
        // Editable and hover count only while enabled.
        {QStyle::State_MouseOver, true, false, 1.5, "disabled", ComboCase::Window},
        {QStyle::State_None, false, false, 1.0, "disabled", ComboCase::Window},
    };
    for (const auto& c : cases) {
        // A new style for every case, so that a scale factor set for one row cannot reach the
        // next.
        StyleTest::AppStyleScopeOf<S> style;
        SCOPED_TRACE(testing::Message() << style->objectName().toStdString() << " state " << int(c.state)
                                        << " editable " << c.editable << " scale " << c.scale);
        style->setScaleFactor(c.scale);
        QStyleOptionComboBox option;
        option.rect = QRect(3, 2, 110, 30);
        option.palette = StyleTest::distinctPalette();
        option.state = c.state | (c.focus ? QStyle::State_HasFocus : QStyle::State_None);
        option.editable = c.editable;

        const QImage actual = drawn(120, 36, [&](QPainter& p) {
            style->drawComplexControl(QStyle::CC_ComboBox, &option, &p, nullptr);
        });

        // The arrow's place is taken from the style's own geometry. The comparison thus checks
        // where the skin is put within that rectangle, not the rectangle itself.
        const QRect arrow = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow);
        const QColor fill = c.fill == ComboCase::SpinBackground ? own(style, Style::SpinBoxBackgroundColor)
            : c.fill == ComboCase::TabHeader                    ? own(style, Style::ActiveTabHeaderColor)
                                                                : option.palette.color(QPalette::Window);
        // The focus frame is 2 pixels wide at any scale; otherwise the width is the rounded scale
        // factor, so 1.25 gives 1 and 2.0 gives 2.
        const int pen = c.focus ? 2 : Style::roundToInt(c.scale);
        const QColor penColour = own(style, c.focus ? Style::OnKeyBoardFocusColor : Style::ComboBoxFrameColor);
        const QImage expected = drawn(120, 36, [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(penColour, pen));
            p.setBrush(fill);
            const QRect& r = option.rect;
            // The outline runs half a pen width inside the rectangle, so the stroke stays within
            // it. With pen 2, QRect(3, 2, 110, 30) becomes a path at (4, 3) of 108 by 28, whose
            // stroke covers exactly the 110 by 30 pixels.
            p.drawRoundedRect(QRectF(r.x() + pen / 2.0, r.y() + pen / 2.0, r.width() - pen, r.height() - pen),
                              4 * c.scale, 4 * c.scale);
            // The skin is drawn last, over fill and frame. Its offset from the arrow's middle
            // grows with the scale: at 2.0 it lies 6 pixels to the left and 2 down. The middle
            // itself is found by integer division and so rounds down.
            Style::drawLightenedSkin(&p, skinKey(style->objectName(), c.skin), factor,
                                     (arrow.left() + arrow.right()) / 2 - 3 * c.scale,
                                     (arrow.top() + arrow.bottom()) / 2 + 1 * c.scale);
        });
        EXPECT_SAME_IMAGE(actual, expected);
    }
}

TEST(ComboBox, FillFrameAndArrowSkinFollowTheState)
{
    // The factor is the lightening the expected arrow is drawn with; the gray style uses 150 where
    // this one uses 100.
    checkComboBoxes<Style::ModernStyle>(100);
}

TEST(ComboBox, GrayStyleLightensItsArrows)
{
    checkComboBoxes<Style::ModernGray>(150);
}

// The skin comes from the style in force for the application, with its
// lightening, whichever modern style draws.
TEST(ComboBox, ArrowSkinIsTheApplicationStyles)
{
    StyleTest::AppStyleScopeOf<Style::ModernGray> gray;
    // A second style that is not installed: it does the drawing, while gray stays the
    // application's style. Frame, fill and geometry must come from this one.
    Style::ModernStyle modern;
    QStyleOptionComboBox option;
    option.rect = QRect(0, 0, 90, 26);
    option.palette = StyleTest::distinctPalette();
    option.state = E;
    const QRect arrow = modern.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow);
    const QImage actual = drawn(90, 26, [&](QPainter& p) {
        modern.drawComplexControl(QStyle::CC_ComboBox, &option, &p, nullptr);
    });
    // The same frame each time with a choice of skin folder and lightening, so the two
    // expectations below differ in the arrow alone.
    const auto withArrow = [&](int factor, const QString& styleName) {
        return drawn(90, 26, [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(own(&modern, Style::ComboBoxFrameColor), 1));
            p.setBrush(option.palette.color(QPalette::Window));
            // A one-pixel pen on a 90 by 26 rectangle at scale 1.0: half a pixel in on each side
            // leaves 89 by 25.
            p.drawRoundedRect(QRectF(0.5, 0.5, 89, 25), 4, 4);
            Style::drawLightenedSkin(&p, skinKey(styleName, "normal"), factor, arrow.center().x() - 3.0,
                                     arrow.center().y() + 1.0);
        });
    };
    EXPECT_SAME_IMAGE(actual, withArrow(150, QStringLiteral("ModernGray")));
    // The counter-check: without the lightening the picture must differ, otherwise the match above
    // would not show that the factor was applied.
    EXPECT_NE(firstDifference(actual, withArrow(100, QStringLiteral("ModernGray"))), QPoint(-1, -1));
}

// A fake-disabled widget's combo box is drawn as an enabled one (hovered:
// the lit fill and the "checked" arrow), and the option is handed back as
// it came; a really disabled one stays disabled.
TEST(ComboBox, FakeDisabledIsDrawnEnabledAndHandedBackUnchanged)
{
    StyleTest::AppStyleScopeOf<Style::ModernStyle> style;
    QWidget panel;
    panel.setProperty("FakeDisabled", true);
    // The widget really is disabled; only the property tells the style to draw it as if it were
    // not.
    panel.setEnabled(false);
    QWidget plain;
    plain.setEnabled(false);

    QStyleOptionComboBox option;
    option.rect = QRect(0, 0, 90, 26);
    option.palette = StyleTest::distinctPalette();
    option.palette.setCurrentColorGroup(QPalette::Disabled);
    // Hovered but without State_Enabled, as the option of a disabled widget would be. The hover
    // makes enabled and disabled drawing clearly different.
    option.state = QStyle::State_MouseOver;
    // What the fake-disabled drawing has to look like: the enabled flag added and the palette
    // moved to its active group, with everything else unchanged.
    QStyleOptionComboBox enabled(option);
    enabled.state |= E;
    enabled.palette.setCurrentColorGroup(QPalette::Active);
    QStyleOptionComboBox disabled(option);

    // Takes the widget as a parameter because the option carries no trace of the property; the
    // same option gives different pictures for panel and plain.
    const auto draw = [&](const QStyleOptionComboBox& o, const QWidget* w) {
        return drawn(90, 26, [&](QPainter& p) { style->drawComplexControl(QStyle::CC_ComboBox, &o, &p, w); });
    };
    const QImage fake = draw(option, &panel);
    // The option is passed as const, and the caller may go on using it. Both the state and the
    // palette group must therefore read as before the call.
    EXPECT_EQ(option.state, QStyle::State_MouseOver);
    EXPECT_EQ(option.palette.currentColorGroup(), QPalette::Disabled);
    EXPECT_SAME_IMAGE(fake, draw(enabled, nullptr));
    EXPECT_SAME_IMAGE(draw(option, &plain), draw(disabled, nullptr));
    // Makes sure the two looks can be told apart; if they were equal, the matches above would
    // prove nothing.
    EXPECT_NE(firstDifference(fake, draw(disabled, nullptr)), QPoint(-1, -1));
}

template <class S>
void checkSpinBoxes(int factor)
{
    // boxBorder and downArrow are sent as widget properties, the other fields through the option
    // or the style.
    struct Case {
        bool enabled;
        bool focus;
        bool boxBorder;
        bool downArrow;
        double scale;
    };
    // Covers the square frame with and without focus, the rounded frame with and without the
    // arrow, and a disabled box. The fourth row asks for a square frame at scale 2.0, where the
    // pen must still be 1 pixel.
    const Case cases[] = {
        {true, false, false, true, 1.0},  {true, true, false, true, 1.25}, {false, false, false, true, 1.5},
        {true, false, true, false, 2.0},  {true, true, true, false, 1.0},  {true, false, false, false, 1.5},
        {true, false, false, true, 2.0},
    };
    for (const auto& c : cases) {
        StyleTest::AppStyleScopeOf<S> style;
        SCOPED_TRACE(testing::Message() << style->objectName().toStdString() << " enabled " << c.enabled
                                        << " focus " << c.focus << " boxBorder " << c.boxBorder << " arrow "
                                        << c.downArrow << " scale " << c.scale);
        style->setScaleFactor(c.scale);
        QWidget widget;
        widget.setProperty("boxBorder", c.boxBorder);
        widget.setProperty("SpinBoxDownArrow", c.downArrow);
        QStyleOptionSpinBox option;
        option.rect = QRect(2, 3, 100, 28);
        option.palette = StyleTest::distinctPalette();
        option.state = (c.enabled ? E : QStyle::State_None) | (c.focus ? QStyle::State_HasFocus : QStyle::State_None);
        option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame
            | QStyle::SC_SpinBoxEditField;

        const QImage actual = drawn(110, 36, [&](QPainter& p) {
            style->drawComplexControl(QStyle::CC_SpinBox, &option, &p, &widget);
            // The style switches antialiasing on for the frame and must switch it off again, or
            // whatever the caller paints next would come out blurred.
            EXPECT_FALSE(p.testRenderHint(QPainter::Antialiasing));
        });
        // Focus wins over the other two rules: 2 pixels. A square frame without focus is 1 pixel
        // at any scale, and a rounded one uses the rounded scale factor.
        const int pen = c.focus ? 2 : (c.boxBorder ? 1 : Style::roundToInt(c.scale));
        const QImage expected = drawn(110, 36, [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing, true);
            QPen framePen(own(style, c.focus ? Style::OnKeyBoardFocusColor : Style::SpinBoxFrameColor), pen);
            // QPen joins lines with a bevel by default, which would cut the corners of the square
            // frame; a miter join fills them.
            framePen.setJoinStyle(Qt::MiterJoin);
            p.setPen(framePen);
            p.setBrush(own(style, Style::SpinBoxBackgroundColor));
            const QRect& r = option.rect;
            const QRectF frame(r.x() + pen / 2.0, r.y() + pen / 2.0, r.width() - pen, r.height() - pen);
            if (c.boxBorder)
                p.drawRect(frame);
            else
                p.drawRoundedRect(frame, 4 * c.scale, 4 * c.scale);
            if (c.downArrow) {
                // The down sub-control holds the one arrow; there is no up.
                const QRect down
                    = style->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, &widget);
                // An empty up part also means that a click cannot land on an invisible button.
                EXPECT_TRUE(style->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, &widget)
                                .isEmpty());
                // There is no hover variant here: the skin depends on the enabled flag alone. The
                // arrow is placed as in the combo box, 3 scaled pixels left of the middle and 1
                // below it.
                Style::drawLightenedSkin(&p, skinKey(style->objectName(), c.enabled ? "normal" : "disabled"),
                                         factor, (down.left() + down.right()) / 2 - 3 * c.scale,
                                         (down.top() + down.bottom()) / 2 + c.scale);
            }
        });
        EXPECT_SAME_IMAGE(actual, expected);
    }
}

TEST(SpinBox, FrameAndTheOneDownArrowWithoutButtons)
{
    checkSpinBoxes<Style::ModernStyle>(100);
}

TEST(SpinBox, GrayStyleLightensItsArrow)
{
    checkSpinBoxes<Style::ModernGray>(150);
}

// ---------------------------------------------------------------------------
// Scroll bars

TEST(ScrollBar, EdgeLinesFollowTheWidgetsProperties)
{
    struct Case {
        Qt::Orientation orientation;
        // Boolean properties set on the widget; those not listed stay unset, which is the default
        // look.
        std::vector<const char*> properties;
        bool left, right, top, bottom;
    };
    // By default a bar has lines along its two long sides: left and right when vertical, top and
    // bottom when horizontal. The drawScrollEndLines property adds the two short sides, and the
    // no... properties each take one line away.
    const Case cases[] = {
        {Qt::Vertical, {}, true, true, false, false},
        {Qt::Vertical, {"noScrollLeftBorder"}, false, true, false, false},
        {Qt::Vertical, {"noScrollRightBorder", "drawScrollEndLines"}, true, false, true, true},
        {Qt::Vertical, {"noScrollLeftBorder", "noScrollRightBorder"}, false, false, false, false},
        {Qt::Horizontal, {}, false, false, true, true},
        {Qt::Horizontal, {"noDownBorder"}, false, false, true, false},
        {Qt::Horizontal, {"noDownBorder", "drawScrollEndLines"}, true, true, true, false},
        // Side borders belong to vertical bars only.
        {Qt::Horizontal, {"noScrollLeftBorder", "noScrollRightBorder"}, false, false, true, true},
    };
    StyleTest::AppStyleScopeOf<Style::ModernStyle> style;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " properties "
                                        << c.properties.size());
        // A new widget per case, so that properties of an earlier row do not linger.
        QWidget widget;
        for (const char* name : c.properties)
            widget.setProperty(name, true);
        QStyleOptionSlider option;
        option.rect = QRect(2, 3, 20, 16);
        option.orientation = c.orientation;
        option.palette = StyleTest::distinctPalette();
        // A colour used nowhere else in the picture, so that an edge pixel of this value can only
        // be the line.
        option.palette.setColor(QPalette::Active, QPalette::Midlight, QColor(11, 22, 33));
        option.state = E;
        // The slider is left out, so the middle of the bar shows the plain fill.
        option.subControls = QStyle::SC_ScrollBarGroove;
        const QImage image = drawn(24, 22, [&](QPainter& p) {
            style->drawComplexControl(QStyle::CC_ScrollBar, &option, &p, &widget);
        });
        const QRgb line = qRgb(11, 22, 33);
        const QRgb window = rgb(option.palette.color(QPalette::Window));
        const QRect& r = option.rect;
        // Mid-edge pixels away from the corners.
        EXPECT_EQ(image.pixel(r.left(), r.center().y()), c.left ? line : window);
        EXPECT_EQ(image.pixel(r.right(), r.center().y()), c.right ? line : window);
        EXPECT_EQ(image.pixel(r.center().x(), r.top()), c.top ? line : window);
        EXPECT_EQ(image.pixel(r.center().x(), r.bottom()), c.bottom ? line : window);
        EXPECT_EQ(image.pixel(r.center()), window);
        // The column right of the rectangle: neither fill nor line may run over the edge.
        EXPECT_EQ(image.pixel(r.right() + 1, r.center().y()), kBackground);
    }
}

TEST(ScrollBar, SliderIsDrawnDisabledWithoutRangeAndHoverOnlyWhenActive)
{
    struct Case {
        int maximum;
        QStyle::State state;
        QStyle::SubControls active;
        QStyle::State expected;
    };
    // The two flags that light the slider. They describe the whole bar, so they may reach the
    // slider only if it is the active sub-control.
    const QStyle::State hot = QStyle::State_MouseOver | QStyle::State_Sunken;
    // With maximum 0 there is nothing to scroll and State_Enabled is dropped. In the third row the
    // pointer is on the bar but not on the slider, so both hot flags go; in the fourth they stay.
    // The last row combines the rules: enabled is dropped, hover is kept.
    const Case cases[] = {
        {100, E, QStyle::SC_None, E},
        {0, E, QStyle::SC_None, QStyle::State_None},
        {100, E | hot, QStyle::SC_None, E},
        {100, E | hot, QStyle::SC_ScrollBarSlider, E | hot},
        {0, E | QStyle::State_MouseOver, QStyle::SC_ScrollBarSlider, QStyle::State_MouseOver},
    };
    StyleTest::AppStyleScopeOf<RecordingModern> style;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "maximum " << c.maximum << " state " << int(c.state));
        for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
            QStyleOptionSlider option;
            option.rect = orientation == Qt::Horizontal ? QRect(0, 0, 120, 14) : QRect(0, 0, 14, 120);
            option.orientation = orientation;
            option.minimum = 0;
            option.maximum = c.maximum;
            option.pageStep = 20;
            option.sliderPosition = option.sliderValue = c.maximum / 2;
            option.palette = StyleTest::distinctPalette();
            option.state = c.state;
            option.activeSubControls = c.active;
            option.subControls = QStyle::SC_All;
            // Measured with the untouched option, before drawing, and compared below with the
            // rectangle the style passes on to its slider drawing.
            const QRect slider = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider);
            ASSERT_TRUE(slider.isValid());

            style->sliders.clear();
            const QImage actual = drawn(120, 120, [&](QPainter& p) {
                style->drawComplexControl(QStyle::CC_ScrollBar, &option, &p, nullptr);
            });
            // The slider's look ignores the enabled state: the state it is
            // drawn with is checked directly.
            ASSERT_EQ(style->sliders.size(), 1u);
            EXPECT_EQ(style->sliders.front().rect, slider);
            EXPECT_EQ(style->sliders.front().state, c.expected);
            style->sliders.clear();
            // The expected slider is drawn from a copy with rectangle and state already resolved,
            // so the style's own adjustment takes no part in it.
            QStyleOptionSlider copy(option);
            copy.rect = slider;
            copy.state = c.expected;
            const QImage expected = drawn(120, 120, [&](QPainter& p) {
                // Built up in the order of the style: window fill, lines along the two long sides,
                // and then the slider on top.
                p.fillRect(option.rect, option.palette.color(QPalette::Window));
                p.setPen(option.palette.color(QPalette::Active, QPalette::Midlight));
                const QRect& r = option.rect;
                if (orientation == Qt::Horizontal) {
                    p.drawLine(r.topLeft(), r.topRight());
                    p.drawLine(r.bottomLeft(), r.bottomRight());
                } else {
                    p.drawLine(r.topLeft(), r.bottomLeft());
                    p.drawLine(r.topRight(), r.bottomRight());
                }
                // The qualified name bypasses virtual dispatch, so this call skips the recording
                // override and leaves the sliders list empty.
                style->Style::ModernStyle::drawControl(QStyle::CE_ScrollBarSlider, &copy, &p, nullptr);
            });
            EXPECT_SAME_IMAGE(actual, expected);
            // No arrow buttons.
            EXPECT_TRUE(style->of(QStyle::PE_IndicatorArrowUp).empty());
            // The calls list is not cleared between cases, so this holds for the drawings of
            // earlier rows as well.
            EXPECT_TRUE(style->of(QStyle::PE_IndicatorArrowLeft).empty());
        }
    }
}

// ---------------------------------------------------------------------------
// Sliders

TEST(Slider, GrooveSplitsAtTheHandleCentreInTwoBrushes)
{
    // Plain uses Qt's own slider option, the other two the program's extended option with a groove
    // brush. A transparent brush must give the same result as no brush: the style's two colours.
    enum BrushKind { Plain, Red, Transparent };
    struct Case {
        Qt::Orientation orientation;
        BrushKind brush;
        double scale;
        bool enabled;
    };
    const Case cases[] = {
        {Qt::Horizontal, Plain, 1.0, true},       {Qt::Horizontal, Red, 1.25, true},
        {Qt::Horizontal, Transparent, 1.5, true}, {Qt::Vertical, Plain, 2.0, false},
        {Qt::Vertical, Red, 1.0, true},           {Qt::Vertical, Transparent, 1.25, false},
        {Qt::Horizontal, Plain, 2.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " brush " << c.brush << " scale "
                                        << c.scale);
        StyleTest::AppStyleScopeOf<Style::ModernStyle> style;
        style->setScaleFactor(c.scale);
        GUI::GeneralSliderStyleOption general;
        QStyleOptionSlider plain;
        // Binds to the chosen object as its base class. Copying into a QStyleOptionSlider would
        // slice off grooveBrush and the type by which the style recognises the extended option.
        QStyleOptionSlider& option = c.brush == Plain ? plain : general;
        if (c.brush == Red)
            general.grooveBrush = QBrush(QColor(200, 10, 20));
        else if (c.brush == Transparent)
            general.grooveBrush = QBrush(QColor(Qt::transparent));
        const bool horizontal = c.orientation == Qt::Horizontal;
        option.rect = horizontal ? QRect(0, 0, 160, 40) : QRect(0, 0, 40, 160);
        option.orientation = c.orientation;
        option.minimum = 0;
        option.maximum = 100;
        option.sliderPosition = option.sliderValue = 37;
        option.palette = StyleTest::distinctPalette();
        option.state = c.enabled ? E : QStyle::State_None;
        option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;

        // A square canvas serves both orientations, and leaves room to probe just outside the bar.
        const QImage image = drawn(160, 160, [&](QPainter& p) {
            style->drawComplexControl(QStyle::CC_Slider, &option, &p, nullptr);
        });

        // The fraction is cut off, not rounded: 1.25 gives 6, 1.5 gives 7, 2.0 gives 10.
        const int t = static_cast<int>(c.scale * 5);
        const int thickness = style->pixelMetric(QStyle::PM_SliderThickness, &option);
        // Centres the bar across the slider's thickness; an odd remainder puts the extra pixel
        // after the bar.
        const int offset = (thickness - t) / 2;
        const QRect groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove);
        const QRect handle = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle);
        QColor before = own(style, Style::SliderLeftColor);
        QColor after = own(style, Style::WindowBase).darker(120);
        // A brush with a visible colour covers the whole groove, so there is no split to see.
        if (c.brush == Red)
            before = after = QColor(200, 10, 20);
        // The split is visible only if the two style colours differ, so that is asserted before
        // they are used as expectations.
        if (c.brush != Red) {
            ASSERT_NE(before.rgb(), after.rgb()) << "the colours must differ to be told apart";
        }

        // Probe the bar's first and last rows at both ends, away from the
        // handle.
        const int start = horizontal ? groove.left() : groove.top();
        const int end = horizontal ? groove.right() : groove.bottom();
        // First and last pixel rows of the bar, counted across its length. Probing both, and the
        // neighbours just outside, pins down its thickness as well as its position.
        const int across0 = (horizontal ? groove.top() : groove.left()) + offset;
        const int across1 = across0 + t - 1;
        // Swaps the coordinates for vertical sliders, so one set of checks serves both
        // orientations.
        const auto at = [&](int along, int across) {
            return horizontal ? image.pixel(along, across) : image.pixel(across, along);
        };
        for (const int across : {across0, across1}) {
            EXPECT_EQ(at(start, across), rgb(before)) << "across " << across;
            EXPECT_EQ(at(end, across), rgb(after)) << "across " << across;
        }
        // Outside the bar's thickness nothing is painted except the handle.
        const int handleLow = horizontal ? handle.left() : handle.top();
        const int handleHigh = horizontal ? handle.right() : handle.bottom();
        for (const int along : {start, end}) {
            // The handle may overlap an end and is thicker than the bar there, so the background
            // test would fail for a good drawing.
            if (along >= handleLow && along <= handleHigh)
                continue;
            EXPECT_EQ(at(along, across0 - 1), kBackground);
            EXPECT_EQ(at(along, across1 + 1), kBackground);
        }
        // The handle's centre is its fill.
        const QColor handleFill
            = own(style, c.enabled ? Style::SliderHandleColor : Style::SliderDisableHandleColor);
        // Compared with a tolerance, unlike the groove, whose straight edges must match exactly.
        EXPECT_RGB_NEAR(image.pixel(handle.center()), rgb(handleFill));
    }
}

// The split point itself: a handle narrower than the bar is thick would
// hide it, so the handle sub-control is moved aside here.
class SplitProbe : public Style::ModernStyle {
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sc,
                         const QWidget* widget = nullptr) const override
    {
        // The override works because the drawing code asks for the handle's place through this
        // virtual function. The test asks the same function and so gets the same shifted
        // rectangle.
        const QRect r = ModernStyle::subControlRect(control, option, sc, widget);
        if (control == CC_Slider && sc == SC_SliderHandle)
            return r.translated(0, 60); // below the groove, same position along it
        return r;
    }
};

TEST(Slider, SplitLiesAtTheHandleCentreRoundedUp)
{
    for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
        for (const int value : {0, 13, 50, 100}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " value " << value);
            StyleTest::AppStyleScopeOf<SplitProbe> style;
            style->setScaleFactor(scale);
            QStyleOptionSlider option;
            // The control is 30 pixels high but the canvas 120, which leaves room for the handle
            // moved down by 60.
            option.rect = QRect(0, 0, 150, 30);
            option.orientation = Qt::Horizontal;
            option.minimum = 0;
            option.maximum = 100;
            option.sliderPosition = option.sliderValue = value;
            option.palette = StyleTest::distinctPalette();
            option.state = E;
            const QImage image = drawn(150, 120, [&](QPainter& p) {
                style->drawComplexControl(QStyle::CC_Slider, &option, &p, nullptr);
            });
            const QRect handle = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle);
            const QRect groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove);
            const int t = static_cast<int>(scale * 5);
            // The middle row of the bar: the groove's top, the centring offset, then half the
            // bar's thickness.
            const int row = groove.top() + (style->pixelMetric(QStyle::PM_SliderThickness) - t) / 2 + t / 2;
            // Adding 1 before the division rounds a half up. A handle from 10 to 19 has its centre
            // at 14.5 and splits at 15; one from 10 to 20 splits at 15 as well. The shift was
            // vertical, so left and right are still the drawn ones.
            const int c = (handle.left() + handle.right() + 1) / 2;
            const QRgb before = rgb(own(style, Style::SliderLeftColor));
            const QRgb after = rgb(own(style, Style::WindowBase).darker(120));
            // Checks each column of the groove, so a split that is off by a single pixel fails.
            // The assertion stops at the first wrong column instead of reporting the whole rest of
            // the row.
            for (int x = groove.left(); x <= groove.right(); ++x)
                ASSERT_EQ(image.pixel(x, row), x < c ? before : after) << "x " << x << " split " << c;
        }
    }
}

// ---------------------------------------------------------------------------
// Tool buttons

TEST(ToolButton, TabBarScrollArrowsBoxAndArrowByState)
{
    struct Case {
        Qt::ArrowType arrow;
        QStyle::State state;
        QSize size;
        double scale;
        int factor; // 100: unlit
        bool disabled;
    };
    // Pressed or checked lights the button more than hover does, and replaces the hover factor
    // rather than adding to it. The last row is hovered but not enabled and must stay unlit.
    const Case cases[] = {
        {Qt::LeftArrow, E, QSize(16, 24), 1.0, 100, false},
        {Qt::RightArrow, E | QStyle::State_MouseOver, QSize(24, 16), 1.25, 110, false},
        {Qt::UpArrow, E | QStyle::State_MouseOver | QStyle::State_Sunken, QSize(20, 20), 1.5, 120, false},
        {Qt::DownArrow, E | QStyle::State_MouseOver | QStyle::State_On, QSize(30, 24), 2.0, 120, false},
        {Qt::LeftArrow, QStyle::State_MouseOver, QSize(16, 24), 2.0, 100, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "arrow " << c.arrow << " state " << int(c.state) << " scale " << c.scale);
        StyleTest::AppStyleScopeOf<Style::ModernStyle> style;
        style->setScaleFactor(c.scale);
        QTabBar bar;
        // The tab bar as parent is what sets this button apart from an ordinary one. It also owns
        // the button and deletes it at the end of each pass.
        auto* button = new QToolButton(&bar);
        button->setArrowType(c.arrow);
        QStyleOptionToolButton option;
        option.rect = QRect(QPoint(2, 1), c.size);
        option.palette = StyleTest::distinctPalette();
        option.palette.setColor(QPalette::Active, QPalette::Midlight, QColor(11, 22, 33));
        option.state = c.state;
        option.arrowType = c.arrow;
        const QImage image = drawn(40, 30, [&](QPainter& p) {
            style->drawComplexControl(QStyle::CC_ToolButton, &option, &p, button);
        });

        const QRect& r = option.rect;
        // The free line depends on the shape. A 16 by 24 button at (2, 1) ends at (17, 24): its
        // box ends at (16, 22), the outline at (17, 23), and row 24 stays free. A 24 by 16 button
        // ends at (25, 16): the outline reaches (24, 16) and column 25 stays free. A square counts
        // as wide.
        const QRect box = r.width() < r.height() ? Style::corners(r.left(), r.top(), r.right() - 1, r.bottom() - 2)
                                                 : Style::corners(r.left(), r.top(), r.right() - 2, r.bottom() - 1);
        QColor base = own(style, Style::ButtonNormalColor);
        QColor arrow = own(style, Style::SliderArrow);
        ASSERT_TRUE(arrow.isValid());
        if (c.disabled) {
            // A disabled arrow is blended with the button's colour to fade it; the box keeps its
            // normal colour.
            arrow = Style::mixColors(arrow, base, 50);
        } else {
            // Box and arrow are lit by the same factor. A factor of 100 leaves a colour as it is,
            // so unlit cases need no branch of their own.
            base = base.lighter(c.factor);
            arrow = arrow.lighter(c.factor);
        }
        // The outline (drawn as a QRect outline, one pixel beyond the right
        // and bottom corners), the box inside it, and nothing beyond it: one
        // column or row of the button stays free.
        EXPECT_EQ(image.pixel(box.topLeft()), qRgb(11, 22, 33));
        EXPECT_EQ(image.pixel(box.bottomRight() + QPoint(1, 1)), qRgb(11, 22, 33));
        EXPECT_EQ(image.pixel(box.left() + 1, box.top() + 1), rgb(base));
        EXPECT_EQ(image.pixel(box.right(), box.bottom()), rgb(base));
        EXPECT_EQ(image.pixel(box.right() + 2, box.center().y()), kBackground);
        EXPECT_EQ(image.pixel(box.center().x(), box.bottom() + 2), kBackground);

        // The tip lies offset pixels from the centre, the back line count - 1
        // further, spanning count - 1 to each side.
        const int count = static_cast<int>(4 * c.scale);
        const int offset = static_cast<int>(2 * c.scale);
        const QPoint centre((box.left() + box.right()) / 2, (box.top() + box.bottom()) / 2);
        QPoint forward(0, -1);
        if (c.arrow == Qt::LeftArrow)
            forward = QPoint(-1, 0);
        else if (c.arrow == Qt::RightArrow)
            forward = QPoint(1, 0);
        else if (c.arrow == Qt::DownArrow)
            forward = QPoint(0, 1);
        // Swapping the coordinates gives a direction at right angles to forward. Its sign does not
        // matter, because the checks probe both sides.
        const QPoint side(forward.y(), forward.x());
        const QPoint tip = centre + forward * offset;
        const QPoint back = tip - forward * (count - 1);
        EXPECT_EQ(image.pixel(tip), rgb(arrow));
        EXPECT_EQ(image.pixel(back + side * (count - 1)), rgb(arrow));
        EXPECT_EQ(image.pixel(back - side * (count - 1)), rgb(arrow));
        // One step past the tip and one past the end of the back line must show the box again, so
        // an arrow that is too large fails too.
        EXPECT_EQ(image.pixel(tip + forward), rgb(base));
        EXPECT_EQ(image.pixel(back + side * count), rgb(base));
    }
}

// A tool-button icon whose four modes and two states are told apart by
// colour.
struct ModeIcon {
    QIcon icon;
    // Flat colours, so that a single pixel in the middle of the drawn icon tells which pixmap was
    // chosen.
    QColor normal{10, 200, 10}, active{200, 10, 10}, selected{10, 10, 200}, disabled{90, 90, 90},
        on{200, 200, 10};
    ModeIcon()
    {
        // Each mode gets a pixmap of its own, because QIcon otherwise derives missing ones from
        // those it has, for instance by graying them, and the colours would no longer be known.
        const auto add = [this](const QColor& colour, QIcon::Mode mode, QIcon::State state) {
            QPixmap pixmap(12, 12);
            pixmap.fill(colour);
            icon.addPixmap(pixmap, mode, state);
        };
        add(normal, QIcon::Normal, QIcon::Off);
        add(active, QIcon::Active, QIcon::Off);
        add(selected, QIcon::Selected, QIcon::Off);
        add(disabled, QIcon::Disabled, QIcon::Off);
        // For the checked state only the normal mode is supplied, which is the combination the
        // tests ask for.
        add(on, QIcon::Normal, QIcon::On);
    }
};

QStyleOptionToolButton toolOption(const QRect& rect, QStyle::State state)
{
    // The common starting point: no icon, no text, no menu part and icon-only display. Tests that
    // need text must also change toolButtonStyle, or the text is not shown.
    QStyleOptionToolButton option;
    option.rect = rect;
    option.state = state;
    option.palette = StyleTest::distinctPalette();
    option.subControls = QStyle::SC_ToolButton;
    option.toolButtonStyle = Qt::ToolButtonIconOnly;
    return option;
}

TEST(ToolButton, BevelByShapeIconAndText)
{
    struct Case {
        const char* shape;
        bool icon;
        bool text;
        bool panel;
    };
    // For "None" and "AboutButton" the bevel appears only when there is neither icon nor text.
    // "ToolType" and "ToolButton" have it in each of their rows.
    const Case cases[] = {
        {"None", false, false, true},       {"None", true, false, false},        {"None", false, true, false},
        {"AboutButton", false, false, true}, {"AboutButton", false, true, false}, {"AboutButton", true, false, false},
        {"ToolType", true, true, true},     {"ToolType", false, false, true},    {"ToolButton", true, false, true},
    };
    StyleTest::AppStyleScopeOf<RecordingModern> style;
    const ModeIcon icons;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shape << " icon " << c.icon << " text " << c.text);
        QToolButton widget;
        widget.setProperty("ilvexShape", QString::fromLatin1(c.shape));
        QStyleOptionToolButton option = toolOption(QRect(1, 2, 40, 30), E);
        // A style that shows both icon and text, so that neither is ignored when it is set.
        option.toolButtonStyle = Qt::ToolButtonTextBesideIcon;
        if (c.icon)
            option.icon = icons.icon;
        if (c.text)
            option.text = QStringLiteral("Go");
        // One style serves all rows, so the record of the previous row has to go before the panels
        // are counted.
        style->calls.clear();
        // The returned picture is dropped; what matters here is the list of primitives the drawing
        // leaves in the style.
        drawn(44, 34, [&](QPainter& p) { style->drawComplexControl(QStyle::CC_ToolButton, &option, &p, &widget); });
        const auto panels = style->of(QStyle::PE_PanelButtonTool);
        ASSERT_EQ(panels.size(), c.panel ? 1u : 0u);
        if (c.panel) {
            EXPECT_EQ(panels.front().rect, option.rect);
        }
    }
}

TEST(ToolButton, AutoFilledButtonWithoutBevelIsFilledWithItsWindowColour)
{
    StyleTest::AppStyleScopeOf<Style::ModernStyle> style;
    const ModeIcon icons;
    QToolButton widget;
    widget.setProperty("ilvexShape", QStringLiteral("None"));
    // The colour goes into the widget's palette, while the option keeps its own. A fill taken from
    // the option would therefore be noticed.
    QPalette own = widget.palette();
    own.setColor(QPalette::Window, QColor(77, 66, 55));
    widget.setPalette(own);
    for (const bool autoFill : {false, true}) {
        widget.setAutoFillBackground(autoFill);
        QStyleOptionToolButton option = toolOption(QRect(0, 0, 40, 30), E);
        // With an icon this shape has no bevel, so the corner pixel shows either the fill or the
        // bare background.
        option.icon = icons.icon;
        const QImage image = drawn(40, 30, [&](QPainter& p) {
            style->drawComplexControl(QStyle::CC_ToolButton, &option, &p, &widget);
        });
        // The icon is 12 by 12 in a 40 by 30 rectangle, so its middle position leaves pixel (1, 1)
        // uncovered.
        EXPECT_EQ(image.pixel(1, 1), autoFill ? qRgb(77, 66, 55) : kBackground);
    }
}

TEST(ToolButton, IconModeAndStateFollowTheButtonState)
{
    struct Case {
        QStyle::State state;
        // A pointer to a member: each row names the colour field it expects, and the field is read
        // from the icon object at the check.
        QColor ModeIcon::*colour;
    };
    const QStyle::State hover = QStyle::State_MouseOver;
    // Pressed changes the mode only together with hover; pressed without hover stays normal.
    // Without State_Enabled the disabled pixmap wins even under the pointer.
    const Case cases[] = {
        {E, &ModeIcon::normal},
        {E | hover, &ModeIcon::active},
        {E | hover | QStyle::State_Sunken, &ModeIcon::selected},
        {E | QStyle::State_Sunken, &ModeIcon::normal},
        {hover, &ModeIcon::disabled},
        {E | QStyle::State_On, &ModeIcon::on},
    };
    StyleTest::AppStyleScopeOf<Style::ModernStyle> style;
    const ModeIcon icons;
    // One shape without a bevel here and one with it, since the icon has to follow the same rules
    // on both.
    for (const char* shape : {"None", "ToolType"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << shape << " state " << int(c.state));
            QToolButton widget;
            widget.setProperty("ilvexShape", QString::fromLatin1(shape));
            // A rectangle of 32 by 32 at (4, 4) has its middle at (20, 20), the pixel probed
            // below.
            QStyleOptionToolButton option = toolOption(QRect(4, 4, 32, 32), c.state);
            option.icon = icons.icon;
            const QImage image = drawn(40, 40, [&](QPainter& p) {
                style->drawComplexControl(QStyle::CC_ToolButton, &option, &p, &widget);
            });
            EXPECT_EQ(image.pixel(20, 20), rgb(icons.*c.colour));
            // Text-only buttons show no icon.
            option.toolButtonStyle = Qt::ToolButtonTextOnly;
            const QImage textOnly = drawn(40, 40, [&](QPainter& p) {
                style->drawComplexControl(QStyle::CC_ToolButton, &option, &p, &widget);
            });
            EXPECT_NE(textOnly.pixel(20, 20), rgb(icons.*c.colour));
        }
    }
}

TEST(ToolButton, TextRectangleAlignmentAndColourByShapeAndScale)
{
    struct Case {
        const char* shape;
        Qt::ToolButtonStyle buttonStyle;
        bool preferred; // vertical size policy
        double scale;
    };
    // The size policy matters only for "None": the "ToolType" row with a preferred policy expects
    // the same centred or bottom alignment rules as without it.
    const Case cases[] = {
        {"None", Qt::ToolButtonTextOnly, false, 1.0},          {"None", Qt::ToolButtonTextOnly, true, 1.25},
        {"None", Qt::ToolButtonTextUnderIcon, false, 1.5},     {"None", Qt::ToolButtonTextBesideIcon, true, 2.0},
        {"AboutButton", Qt::ToolButtonTextUnderIcon, false, 1.25}, {"AboutButton", Qt::ToolButtonTextOnly, false, 2.0},
        {"ToolType", Qt::ToolButtonTextUnderIcon, true, 1.0},  {"ToolButton", Qt::ToolButtonTextBesideIcon, false, 1.5},
        {"ToolType", Qt::ToolButtonIconOnly, false, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shape << " style " << c.buttonStyle << " preferred " << c.preferred
                                        << " scale " << c.scale);
        StyleTest::AppStyleScopeOf<RecordingModern> style;
        style->setScaleFactor(c.scale);
        QToolButton widget;
        widget.setProperty("ilvexShape", QString::fromLatin1(c.shape));
        widget.setSizePolicy(QSizePolicy::Fixed, c.preferred ? QSizePolicy::Preferred : QSizePolicy::Fixed);
        QStyleOptionToolButton option = toolOption(QRect(3, 2, 80, 40), E);
        option.toolButtonStyle = c.buttonStyle;
        option.text = QStringLiteral("Label");
        drawn(90, 50, [&](QPainter& p) { style->drawComplexControl(QStyle::CC_ToolButton, &option, &p, &widget); });

        // The option still has a text, but an icon-only button must not draw it.
        if (c.buttonStyle == Qt::ToolButtonIconOnly) {
            EXPECT_TRUE(style->texts.empty());
            continue;
        }
        ASSERT_EQ(style->texts.size(), 1u);
        const auto& text = style->texts.front();
        // Starts with the whole button; the two shapes below take space away from it. Skinned
        // shapes such as "ToolType" keep it whole.
        QRect expected = option.rect;
        int flags = c.buttonStyle == Qt::ToolButtonTextUnderIcon ? int(Qt::AlignBottom) : int(Qt::AlignCenter);
        QColor colour = option.palette.color(QPalette::ButtonText);
        const int r = Style::roundToInt(5 * c.scale);
        if (QLatin1String(c.shape) == QLatin1String("AboutButton")) {
            // Lifts the text from the lower edge by a scaled 10 pixels, cut to an integer: 12 at
            // scale 1.25 and 20 at 2.0. This shape has fixed alignment and white text, whatever
            // the button style and palette say.
            expected.setBottom(expected.bottom() - static_cast<int>(10 * c.scale));
            flags = Qt::AlignHCenter | Qt::AlignBottom;
            colour = Qt::white;
        } else if (QLatin1String(c.shape) == QLatin1String("None")) {
            // Room for the hover glow, kept even when the button is not hovered so that the text
            // does not jump. At scale 1.25 r is 6: the bottom of QRect(3, 2, 80, 40) moves from 41
            // to 38, and with a preferred policy the left edge moves from 3 to 9.
            expected.setBottom(expected.bottom() - (r + 1) / 2);
            if (c.preferred) {
                expected.setLeft(expected.left() + r);
                flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
            }
        }
        EXPECT_EQ(text.rect, expected);
        EXPECT_EQ(text.flags, flags);
        EXPECT_EQ(text.colour, colour);
        EXPECT_TRUE(text.enabled);
        EXPECT_EQ(text.text, QStringLiteral("Label"));
    }
}

// The glow computed straight from its definition: for every faint pixel the
// nearest solid pixel within r in each direction; alpha from the distance.
QImage expectedGlow(const QImage& text, int r, const QColor& colour)
{
    // Colour and alpha are stored separately in this format, so a low alpha does not cost
    // precision in the colour.
    QImage glow(text.size(), QImage::Format_ARGB32);
    glow.fill(Qt::transparent);
    for (int y = 0; y < text.height(); ++y) {
        for (int x = 0; x < text.width(); ++x) {
            // From alpha 21 up a pixel belongs to the text and gets no glow; antialiased edge
            // pixels below that are treated like empty ones.
            if (qAlpha(text.pixel(x, y)) >= 21)
                continue;
            // Stands for "nothing found". Real values are squared distances and at least 1,
            // because the pixel itself is faint and cannot be its own neighbour.
            int nearest = -1;
            for (int v = -r; v <= r; ++v) {
                for (int u = -r; u <= r; ++u) {
                    const QPoint q(x + u, y + v);
                    // Positions outside the picture count as empty, so text near an edge has no
                    // glow thrown in from beyond it.
                    if (!text.rect().contains(q) || qAlpha(text.pixel(q)) < 21)
                        continue;
                    const int d2 = u * u + v * v;
                    if (nearest < 0 || d2 < nearest)
                        nearest = d2;
                }
            }
            // The search window is a square, but the glow is round: for r = 5 the window's corner
            // has the squared distance 50, above the limit of 36, and is dropped.
            if (nearest <= 0 || nearest >= (r + 1) * (r + 1))
                continue;
            // In single precision, halves rounded up.
            const float f = std::sqrt(float(nearest) / float((r + 1) * (r + 1)));
            // The strength rises from the text, peaks half-way to r + 1 and falls again. For r =
            // 5, distance 3 gives f = 0.5, ring = 1 and alpha 128; distance 1 gives f = 1/6, ring
            // = 1/3 and alpha 14.
            const float ring = 1.0f - 2.0f * std::abs(0.5f - f);
            QColor c = colour;
            c.setAlpha(int(std::floor(ring * ring * 128.0f + 0.5f)));
            glow.setPixelColor(x, y, c);
        }
    }
    return glow;
}

TEST(ToolButton, HoveredTextButtonGlowsAroundItsText)
{
    for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
        for (const bool preferred : {false, true}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " preferred " << preferred);
            StyleTest::AppStyleScopeOf<Style::ModernStyle> style;
            style->setScaleFactor(scale);
            QToolButton widget;
            widget.setProperty("ilvexShape", QStringLiteral("None"));
            widget.setSizePolicy(QSizePolicy::Fixed, preferred ? QSizePolicy::Preferred : QSizePolicy::Fixed);
            QStyleOptionToolButton option = toolOption(QRect(6, 5, 90, 40), E | QStyle::State_MouseOver);
            option.toolButtonStyle = Qt::ToolButtonTextOnly;
            option.text = QStringLiteral("Wy");
            option.font = QApplication::font();
            // Large and bold, which gives the letters solid strokes and leaves a clear ring around
            // them.
            option.font.setPointSize(16);
            option.font.setBold(true);

            const QImage actual = drawn(100, 50, [&](QPainter& p) {
                style->drawComplexControl(QStyle::CC_ToolButton, &option, &p, &widget);
            });

            const int r = Style::roundToInt(5 * scale);
            QRect textRect = option.rect;
            // The same text rectangle as for an unhovered button of this shape: the bottom is
            // raised by half of r, rounded up.
            textRect.setBottom(textRect.bottom() - (r + 1) / 2);
            int flags = Qt::AlignCenter;
            if (preferred) {
                textRect.setLeft(textRect.left() + r);
                flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
            }
            // The text alone on a transparent picture of the button's size. Its alpha channel is
            // the input for the glow.
            QImage text(option.rect.size(), QImage::Format_ARGB32);
            text.fill(Qt::transparent);
            {
                // The inner scope ends the painter before the picture is read.
                QPainter p(&text);
                p.setFont(option.font);
                // Moved by the button's corner, because this picture starts at the button and not
                // at the canvas origin. The glow is later drawn at that corner to make up for it.
                style->drawItemText(&p, textRect.translated(-option.rect.topLeft()), flags, option.palette, true,
                                    option.text, QPalette::ButtonText);
            }
            const QColor hoverColour = own(style, Style::ProductModeHoveredColor);
            ASSERT_TRUE(hoverColour.isValid());
            const QImage glow = expectedGlow(text, r, hoverColour);
            // Counts clearly visible glow pixels. Without this check an empty glow on both sides
            // would compare as equal.
            int strong = 0;
            for (int y = 0; y < glow.height(); ++y)
                for (int x = 0; x < glow.width(); ++x)
                    strong += qAlpha(glow.pixel(x, y)) >= 100;
            ASSERT_GT(strong, 10) << "the text must leave a ring to compare";

            const QImage expected = drawn(100, 50, [&](QPainter& p) {
                // Glow first and text over it, so the letters keep their full colour.
                p.drawImage(option.rect.topLeft(), glow);
                p.setFont(option.font);
                style->drawItemText(&p, textRect, flags, option.palette, true, option.text, QPalette::ButtonText);
            });
            // Tolerance 0: the glow must match to the last bit, including the rounding of its
            // alpha.
            EXPECT_EQ(firstDifference(actual, expected, 0), QPoint(-1, -1));

            // Not hovered, or disabled: the same text, no glow.
            for (const QStyle::State state : {QStyle::State(E), QStyle::State(QStyle::State_MouseOver)}) {
                option.state = state;
                const QImage still = drawn(100, 50, [&](QPainter& p) {
                    style->drawComplexControl(QStyle::CC_ToolButton, &option, &p, &widget);
                });
                const QImage plain = drawn(100, 50, [&](QPainter& p) {
                    p.setFont(option.font);
                    // The flag reaches drawItemText as a bool: true for the enabled state, false
                    // for hover without State_Enabled.
                    style->drawItemText(&p, textRect, flags, option.palette, state & E, option.text,
                                        QPalette::ButtonText);
                });
                EXPECT_SAME_IMAGE(still, plain);
            }
            option.state = E | QStyle::State_MouseOver;
        }
    }
}

TEST(ToolButton, MenuArrowInTheMenuPartOrTheCorner)
{
    struct Case {
        const char* shape;
        // True for a button split into a main part and a menu part; false for a button that has a
        // menu but only marks it with an arrow in the corner.
        bool menuPart;
        QStyle::State state;
        bool menuActive;
        bool panelForMenu;
        double scale;
    };
    const QStyle::State raised = QStyle::State_Raised;
    const QStyle::State autoRaise = QStyle::State_AutoRaise;
    // A raised menu part gets a panel of its own unless the button is auto-raise and not hovered.
    // The "None" row shows that an active menu part has a panel even without the raised flag. The
    // rows after it have no menu part and expect no menu panel.
    const Case cases[] = {
        {"ToolType", true, E | raised, false, true, 1.0},
        // An auto-raise button not hovered loses its raised look.
        {"ToolType", true, E | raised | autoRaise, false, false, 1.25},
        {"ToolType", true, E | raised | autoRaise | QStyle::State_MouseOver, false, true, 1.5},
        {"None", true, E | autoRaise, true, true, 2.0},
        {"ToolButton", false, E, false, false, 1.25},
        {"ToolType", false, E, false, false, 1.5},
        {"AboutButton", false, E, false, false, 2.0},
        {"None", false, E, false, false, 1.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shape << " menu part " << c.menuPart << " scale " << c.scale);
        StyleTest::AppStyleScopeOf<RecordingModern> style;
        style->setScaleFactor(c.scale);
        QToolButton widget;
        widget.setProperty("ilvexShape", QString::fromLatin1(c.shape));
        QStyleOptionToolButton option = toolOption(QRect(0, 0, 48, 32), c.state);
        // Set in every row, so the difference between the two groups lies in MenuButtonPopup and
        // the menu sub-control.
        option.features = QStyleOptionToolButton::HasMenu;
        if (c.menuPart) {
            option.features |= QStyleOptionToolButton::MenuButtonPopup;
            option.subControls |= QStyle::SC_ToolButtonMenu;
        }
        if (c.menuActive)
            option.activeSubControls = QStyle::SC_ToolButtonMenu;
        drawn(50, 34, [&](QPainter& p) { style->drawComplexControl(QStyle::CC_ToolButton, &option, &p, &widget); });

        const auto arrows = style->of(QStyle::PE_IndicatorArrowDown);
        const auto panels = style->of(QStyle::PE_PanelButtonTool);
        const bool none = QLatin1String(c.shape) == QLatin1String("None");
        if (c.menuPart) {
            const QRect menu = style->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu);
            ASSERT_TRUE(menu.isValid());
            ASSERT_EQ(arrows.size(), 1u);
            // One pixel in at the left, top and bottom; the right edge stays where it is.
            EXPECT_EQ(arrows.front().rect, menu.adjusted(1, 1, 0, -1));
            int menuPanels = 0;
            // The main part may draw a panel too, so only panels with exactly the menu's rectangle
            // are counted.
            for (const auto& panel : panels)
                if (panel.rect == menu) {
                    ++menuPanels;
                    // Sunken must follow the active sub-control, so that pressing the menu part
                    // does not leave it looking raised.
                    EXPECT_EQ(bool(panel.state & QStyle::State_Sunken), c.menuActive);
                }
            EXPECT_EQ(menuPanels, c.panelForMenu ? 1 : 0);
        } else if (none) {
            EXPECT_TRUE(arrows.empty());
        } else {
            const int m = style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, &widget);
            // Cut to an integer: 7 at scale 1.25, 9 at 1.5 and 12 at 2.0.
            const int shift = static_cast<int>(6 * c.scale);
            ASSERT_EQ(arrows.size(), 1u);
            // 47 and 31 are the last column and row of the 48 by 32 button. The arrow's box starts
            // as an m by m square in that corner and loses shift pixels at its left and top, so it
            // shrinks towards the corner.
            EXPECT_EQ(arrows.front().rect, Style::corners(47 - m + shift + 1, 31 - m + shift + 1, 47, 31));
        }
    }
}

TEST(ToolButton, FocusFrameOfSkinnedButtons)
{
    StyleTest::AppStyleScopeOf<Style::ModernStyle> style;
    QToolButton widget;
    widget.setProperty("ilvexShape", QStringLiteral("ToolType"));
    QStyleOptionToolButton option = toolOption(QRect(2, 2, 36, 28), E | QStyle::State_HasFocus);
    const QImage actual = drawn(40, 32, [&](QPainter& p) {
        style->drawComplexControl(QStyle::CC_ToolButton, &option, &p, &widget);
    });
    // The frame goes over the bevel. Icon and text are absent, so nothing else takes part, and the
    // bevel receives the same option, focus flag included.
    const QImage expected = drawn(40, 32, [&](QPainter& p) {
        style->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &p, &widget);
        style->drawFocusFrame(&option, &p);
    });
    EXPECT_SAME_IMAGE(actual, expected);
}

TEST(ToolButton, OtherButtonsGoToTheCommonDrawingWithLitText)
{
    StyleTest::AppStyleScopeOf<RecordingModern> style;
    QWidget parent;
    // The shape is set on the parent, and the button itself has none. The parent owns the button
    // and deletes it.
    parent.setProperty("ilvexShape", QStringLiteral("TopBar"));
    auto* widget = new QToolButton(&parent);
    QStyleOptionToolButton option = toolOption(QRect(0, 0, 60, 24), E | QStyle::State_MouseOver);
    option.toolButtonStyle = Qt::ToolButtonTextOnly;
    option.text = QStringLiteral("Plain");
    // A colour that appears nowhere else, so the hovered text can be traced to this palette role.
    option.palette.setColor(QPalette::HighlightedText, QColor(1, 250, 3));
    drawn(60, 24, [&](QPainter& p) { style->drawComplexControl(QStyle::CC_ToolButton, &option, &p, widget); });
    ASSERT_EQ(style->texts.size(), 1u);
    EXPECT_EQ(style->texts.front().colour, QColor(1, 250, 3));

    // With focus, a square frame two pixels wide inside the rectangle.
    style->texts.clear();
    // Hover is gone and focus is set: the text must return to the ordinary button colour, as focus
    // alone does not light it.
    option.state = E | QStyle::State_HasFocus;
    const QImage image = drawn(60, 24, [&](QPainter& p) {
        style->drawComplexControl(QStyle::CC_ToolButton, &option, &p, widget);
    });
    EXPECT_EQ(style->texts.front().colour, option.palette.color(QPalette::ButtonText));
    // A two-pixel pen along QRectF(1, 1, 58, 22): pixel 1 from the left and
    // top, the last column and row, never three pixels in.
    const QRgb focus = rgb(own(style, Style::OnKeyBoardFocusColor));
    EXPECT_EQ(image.pixel(1, 12), focus);
    EXPECT_EQ(image.pixel(30, 1), focus);
    EXPECT_EQ(image.pixel(59, 12), focus);
    EXPECT_EQ(image.pixel(30, 23), focus);
    EXPECT_NE(image.pixel(4, 12), focus);
}

// ---------------------------------------------------------------------------
// Focus frame and half-disc handle

TEST(FocusFrame, TranslucentRoundedRingOnlyWithFocus)
{
    for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        StyleTest::AppStyleScopeOf<Style::ModernStyle> style;
        style->setScaleFactor(scale);
        QStyleOption option;
        option.rect = QRect(2, 3, 50, 30);
        option.state = E;
        // Compared exactly with an empty canvas: without the focus flag not a single pixel may
        // change.
        EXPECT_EQ(drawn(56, 36, [&](QPainter& p) { style->drawFocusFrame(&option, &p); }),
                  StyleTest::canvas(56, 36, kBackground));
        option.state = E | QStyle::State_HasFocus;
        const QImage actual = drawn(56, 36, [&](QPainter& p) {
            // Unusual values for pen and opacity, so that the checks after the call notice a
            // painter that was not restored.
            p.setPen(Qt::red);
            p.setOpacity(0.9);
            style->drawFocusFrame(&option, &p);
            EXPECT_EQ(p.pen().color(), QColor(Qt::red));
            EXPECT_DOUBLE_EQ(p.opacity(), 0.9);
            EXPECT_FALSE(p.testRenderHint(QPainter::Antialiasing));
        });
        const QImage expected = drawn(56, 36, [&](QPainter& p) {
            // The style's opacity replaces the caller's 0.9 and is not multiplied with it, which
            // would give 0.63.
            p.setOpacity(0.7);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(own(style, Style::OnKeyBoardFocusColor), 2));
            // One pixel inside QRect(2, 3, 50, 30), so the two-pixel pen fills the outermost two
            // pixels. The radius grows with the scale, the pen does not.
            p.drawRoundedRect(QRectF(3, 4, 48, 28), 4 * scale, 4 * scale);
        });
        EXPECT_SAME_IMAGE(actual, expected);
        // The ring covers the two edge pixels of the rectangle, mid-side.
        const QImage ring = drawn(56, 36, [&](QPainter& p) { style->drawFocusFrame(&option, &p); });
        // Row 18 is half-way down the side. The exact colour is not checked here because the frame
        // is blended with the background; it is enough that columns 2 and 3 change while 1 and 4
        // do not.
        EXPECT_NE(ring.pixel(2, 18), kBackground);
        EXPECT_NE(ring.pixel(3, 18), kBackground);
        EXPECT_EQ(ring.pixel(1, 18), kBackground);
        EXPECT_EQ(ring.pixel(4, 18), kBackground);
    }
}

TEST(HalfDiscHandle, OpensToTheSideItIsNotOn)
{
    StyleTest::AppStyleScopeOf<Style::ModernStyle> style;
    const QRgb fill = rgb(own(style, Style::SliderHandleColor));
    for (const bool left : {true, false}) {
        SCOPED_TRACE(testing::Message() << "left " << left);
        const QImage image = drawn(40, 40, [&](QPainter& p) {
            // The rectangle runs from 5 to 35 both ways, so the disc has its centre at (20, 20)
            // and a radius of 15.
            Style::drawHalfDiscHandle(&p, QRectF(5, 5, 30, 30), left);
            EXPECT_FALSE(p.testRenderHint(QPainter::Antialiasing));
        });
        // Eight pixels to either side of the centre line, well inside the disc: one probe must hit
        // the filled half and the other the empty one.
        const QRgb atLeft = image.pixel(12, 20);
        const QRgb atRight = image.pixel(28, 20);
        EXPECT_EQ(left ? atLeft : atRight, fill);
        EXPECT_EQ(left ? atRight : atLeft, kBackground);
        // Round on its own side: the outer corner stays empty.
        EXPECT_EQ(image.pixel(left ? 7 : 32, 7), kBackground);
        // Straight along the centre line: near the top of the flat side it is
        // still filled on its own side.
        EXPECT_EQ(image.pixel(left ? 18 : 21, 8), fill);
    }
}

// ---------------------------------------------------------------------------
// The program's own controls

TEST(CustomComplex, IconButtonIsTheBaseDrawingWithTheFocusFrame)
{
    StyleTest::AppStyleScopeOf<Style::ModernStyle> style;
    const ModeIcon icons;
    GUI::IconButtonStyleOption option;
    option.rect = QRect(0, 0, 30, 30);
    option.palette = StyleTest::distinctPalette();
    option.icon = icons.icon;
    // One expectation serves both states, since drawFocusFrame paints nothing without the focus
    // flag.
    for (const QStyle::State state : {QStyle::State(E), E | QStyle::State_HasFocus}) {
        option.state = state;
        const QImage actual = drawn(30, 30, [&](QPainter& p) {
            style->drawComplexControl(custom(2), &option, &p, nullptr);
        });
        const QImage expected = drawn(30, 30, [&](QPainter& p) {
            // The qualified name calls the base class directly. Through the virtual function the
            // modern style would be compared with itself.
            style->Style::IlvexStyle::drawComplexControl(custom(2), &option, &p, nullptr);
            style->drawFocusFrame(&option, &p);
        });
        EXPECT_SAME_IMAGE(actual, expected);
    }
}

TEST(CustomComplex, LineDockSeparatorsAreTheBaseLines)
{
    StyleTest::AppStyleScopeOf<Style::ModernStyle> style;
    // Two dock areas and 0, which names none of them, so the fallback of the drawing is covered
    // too.
    for (const int area : {int(Qt::LeftDockWidgetArea), int(Qt::TopDockWidgetArea), 0}) {
        GUI::LineDockStyleOption option;
        option.rect = QRect(0, 0, 40, 20);
        option.palette = StyleTest::distinctPalette();
        option.area = area;
        // Unequal margins, so that mixed-up sides would change the picture.
        option.margins = QMargins(1, 0, 0, 1);
        const QImage actual = drawn(40, 20, [&](QPainter& p) {
            style->drawComplexControl(custom(4), &option, &p, nullptr);
        });
        const QImage expected = drawn(40, 20, [&](QPainter& p) {
            style->Style::IlvexStyle::drawComplexControl(custom(4), &option, &p, nullptr);
        });
        EXPECT_SAME_IMAGE(actual, expected);
        // Two empty pictures would also be equal, so something must have been drawn in each case.
        EXPECT_NE(actual, StyleTest::canvas(40, 20, kBackground));
    }
}

TEST(CustomComplex, FloatingDockFrameOnTheRectanglesEdge)
{
    StyleTest::AppStyleScopeOf<Style::ModernStyle> style;
    QStyleOptionComplex option;
    option.rect = QRect(0, 0, 30, 20);
    option.palette = StyleTest::distinctPalette();
    // The canvas is 2 pixels wider and higher than the control, which lets the checks at 30 and 20
    // see drawing beyond its edge.
    const QImage image = drawn(32, 22, [&](QPainter& p) {
        style->drawComplexControl(custom(5), &option, &p, nullptr);
    });
    const QRgb frame = rgb(Style::extendedColor(Style::FloatingDockFrameColor, QColor()));
    // The four corners are included: the frame is square and closed, with no gap where its sides
    // meet.
    for (const QPoint& edge : {QPoint(0, 0), QPoint(29, 0), QPoint(0, 19), QPoint(29, 19), QPoint(15, 0),
                               QPoint(15, 19), QPoint(0, 10), QPoint(29, 10)})
        EXPECT_EQ(image.pixel(edge), frame) << edge.x() << "," << edge.y();
    EXPECT_EQ(image.pixel(15, 10), rgb(option.palette.color(QPalette::Window)));
    EXPECT_EQ(image.pixel(30, 10), kBackground);
    EXPECT_EQ(image.pixel(15, 20), kBackground);
}

TEST(CustomComplex, DockPanelGroupHeaderFillLinesAndTitle)
{
    struct Case {
        bool blinking;
        bool first;
        bool minimized;
        bool hasNext;
        int tabCount;
        double appScale;
    };
    const Case cases[] = {
        {false, false, false, true, 1, 1.0}, {true, false, false, false, 2, 1.0}, {false, false, true, true, 1, 1.0},
        {false, true, false, true, 1, 1.0},  {true, true, true, true, 2, 1.0},    {false, true, false, false, 2, 1.0},
    };
    StyleTest::AppStyleScopeOf<Style::ModernStyle> style;
    const QColor blink(250, 120, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "blinking " << c.blinking << " first " << c.first << " minimized "
                                        << c.minimized << " next " << c.hasNext << " tabs " << c.tabCount);
        GUI::DockPanelGroupStyleOption option;
        const int h = 30;
        // A minimized group is as high as its header without the last row, 29 pixels; an open one
        // is 60 high.
        option.rect = QRect(0, 0, 120, c.minimized ? h - 1 : 60);
        option.palette = StyleTest::distinctPalette();
        option.palette.setColor(QPalette::Active, QPalette::Midlight, QColor(11, 22, 33));
        // Nearly white, so that title pixels can be told from fill, frame and lines by their
        // brightness.
        option.palette.setColor(QPalette::WindowText, QColor(250, 250, 250));
        option.headerHeight = h;
        option.tabCount = c.tabCount;
        option.minimized = c.minimized;
        option.blinking = c.blinking;
        option.first = c.first;
        option.hasNext = c.hasNext;
        option.blinkColor = blink;
        option.text = QStringLiteral("MMMM");
        const QImage image = drawn(122, 62, [&](QPainter& p) {
            style->drawComplexControl(custom(6), &option, &p, nullptr);
        });
        // While blinking, the header takes the blink colour instead of the window colour; the
        // lines and the frame are expected unchanged.
        const QRgb fill = c.blinking ? rgb(blink) : rgb(option.palette.color(QPalette::Active, QPalette::Window));
        const QRgb tabLine
            = rgb(Style::extendedColor(Style::TabLineHighlight, option.palette.color(QPalette::Dark)));
        // Away from the title, in the header's right part.
        EXPECT_EQ(image.pixel(100, 10), fill);
        EXPECT_EQ(image.pixel(100, h - 3), fill);
        // With a header height of 30 the highlight line lies in row 28. Row 29 already belongs to
        // the content and must be left alone.
        EXPECT_EQ(image.pixel(60, h - 2), tabLine);
        EXPECT_EQ(image.pixel(60, h - 1), kBackground);
        if (!c.minimized) {
            // The separator is drawn in the last row only if another group follows. A minimized
            // group is too short to have that row.
            EXPECT_EQ(image.pixel(60, 59), c.hasNext ? qRgb(11, 22, 33) : kBackground);
        }
        // Rounded top corners for the first group of a floating dock.
        const QRgb frame = rgb(Style::extendedColor(Style::FloatingDockFrameColor, QColor()));
        if (c.first) {
            // The outer corner pixels stay free because of the rounding, while the frame colour
            // shows in the middle of the top and left sides.
            EXPECT_EQ(image.pixel(0, 0), kBackground);
            EXPECT_EQ(image.pixel(119, 0), kBackground);
            EXPECT_EQ(image.pixel(60, 0), frame);
            EXPECT_EQ(image.pixel(0, 15), frame);
            // Closed: the bottom corners round too; open: square.
            EXPECT_EQ(image.pixel(0, h - 3), c.minimized ? kBackground : frame);
        } else {
            EXPECT_EQ(image.pixel(0, 0), fill);
            EXPECT_EQ(image.pixel(119, 0), fill);
        }
        // The title: light text pixels in the header's left part, only with
        // one tab, never left of x = 11.
        int titlePixels = 0;
        // Both red and blue are tested because the blink colour (250, 120, 10) is bright in red as
        // well. Rows 1 to 27 leave out the frame and the highlight line.
        for (int y = 1; y < h - 2; ++y)
            for (int x = 1; x < 11; ++x)
                EXPECT_FALSE(qRed(image.pixel(x, y)) > 240 && qBlue(image.pixel(x, y)) > 240);
        // Only the presence of title pixels is counted, so the check does not depend on the font.
        for (int y = 1; y < h - 2; ++y)
            for (int x = 11; x < 100; ++x)
                titlePixels += qRed(image.pixel(x, y)) > 240 && qGreen(image.pixel(x, y)) > 240
                    && qBlue(image.pixel(x, y)) > 240;
        // With two tabs the group's title must not appear in the header at all, so the count has
        // to be zero there.
        EXPECT_EQ(titlePixels > 0, c.tabCount == 1);
    }
}

TEST(CustomComplex, ColourSwatchesAreRoundedSquaresWithTheirLines)
{
    StyleTest::AppStyleScopeOf<Style::ModernStyle> style;
    const QColor foreground(200, 30, 40);
    const QColor background(30, 200, 60);
    // The two swatch controls are drawn by the same rules but take their parts from different
    // element numbers, five apart: the front swatch is 1 or 6, the back one 2 or 7.
    for (const int n : {7, 8}) {
        for (const bool focus : {false, true}) {
            SCOPED_TRACE(testing::Message() << "control " << n << " focus " << focus);
            GUI::ColorSwatchesStyleOption option;
            option.rect = QRect(0, 0, 60, 60);
            option.palette = StyleTest::distinctPalette();
            option.state = E | (focus ? QStyle::State_HasFocus : QStyle::State_None);
            option.foreground = foreground;
            option.background = background;
            const QImage image = drawn(80, 80, [&](QPainter& p) {
                style->drawComplexControl(custom(n), &option, &p, nullptr);
                EXPECT_FALSE(p.testRenderHint(QPainter::Antialiasing));
            });
            const auto rectOf = [&](int e) {
                // Custom elements are numbered from SE_CustomBase. As with custom(), the sum is
                // made unsigned because the base exceeds a signed int.
                return style->subElementRect(
                    static_cast<QStyle::SubElement>(static_cast<quint32>(QStyle::SE_CustomBase) + e), &option);
            };
            const QRect back = rectOf(n == 7 ? 2 : 7);
            const QRect front = rectOf(n == 7 ? 1 : 6);
            const QRect white = rectOf(n == 7 ? 4 : 9);
            const QRect black = rectOf(n == 7 ? 3 : 8);
            ASSERT_TRUE(back.isValid() && front.isValid());
            // The back swatch's bottom-right region shows beyond the front.
            const QPoint backInside(back.right() - 3, back.bottom() - 3);
            // Guards the probe: if the front swatch, with a one-pixel margin, covered this point,
            // the next check would read the wrong colour.
            ASSERT_FALSE(front.adjusted(-1, -1, 1, 1).contains(backInside));
            EXPECT_EQ(image.pixel(backInside), rgb(background));
            // From the outside in, the back swatch has a line in the window base colour; the next
            // column shows the focus colour, or plain fill without focus. Focus therefore does not
            // enlarge the swatch.
            EXPECT_EQ(image.pixel(back.right(), back.center().y()), rgb(own(style, Style::WindowBase)));
            EXPECT_EQ(image.pixel(back.right() - 1, back.center().y()),
                      focus ? rgb(own(style, Style::OnKeyBoardFocusColor)) : rgb(background));
            EXPECT_EQ(image.pixel(front.center()), rgb(foreground));
            // The front swatch has two lines: the outer one in its own line colour, then a white
            // one. The fill begins in the third column and does not depend on focus.
            EXPECT_EQ(image.pixel(front.left(), front.center().y()), rgb(own(style, Style::SwatchesLine)));
            EXPECT_EQ(image.pixel(front.left() + 1, front.center().y()), qRgb(255, 255, 255));
            EXPECT_EQ(image.pixel(front.left() + 2, front.center().y()), rgb(foreground));
            // Rounded: the corner pixel is only partly covered.
            EXPECT_NE(image.pixel(front.topLeft()), rgb(own(style, Style::SwatchesLine)));
            // The reset squares: a white one under a black one.
            EXPECT_EQ(image.pixel(white.bottomRight() - QPoint(1, 1)), qRgb(255, 255, 255));
            // One pixel outside the white square lies its black outline, which keeps the square
            // visible on a light background.
            EXPECT_EQ(image.pixel(white.bottomRight() + QPoint(1, 1)), qRgb(0, 0, 0));
            EXPECT_EQ(image.pixel(black.center()), qRgb(0, 0, 0));
        }
    }
}

TEST(CustomComplex, ColourSliderBarAndTriangle)
{
    StyleTest::AppStyleScopeOf<Style::ModernStyle> style;
    GUI::ColorSliderStyleOption option;
    option.rect = QRect(0, 0, 100, 24);
    option.palette = StyleTest::distinctPalette();
    option.state = E;
    // The handle begins at 40 and is 5 pixels to its middle, so the triangle points at x = 45.
    option.handlePosition = 40;
    option.handleHalfLength = 5;
    option.grooveBrush = QBrush(QColor(10, 100, 200));
    const QImage image = drawn(100, 24, [&](QPainter& p) {
        style->drawComplexControl(custom(9), &option, &p, nullptr);
    });
    const int c = style->pixelMetric(QStyle::PM_SliderControlThickness, &option);
    // The bar takes the upper half of the control's thickness, and the triangle hangs below it.
    const int bottom = c / 2;
    ASSERT_GT(bottom, 2);
    EXPECT_EQ(image.pixel(20, 1), qRgb(10, 100, 200));
    EXPECT_EQ(image.pixel(94, bottom), qRgb(10, 100, 200));
    // The dark gray outline is found in column 4 on the left, and column 96 on the right is
    // untouched. The bar is thus shorter than the control at both ends by about half a handle, so
    // the handle can stand over its first and last colour.
    EXPECT_EQ(image.pixel(4, 2), rgb(QColor(Qt::darkGray)));
    EXPECT_EQ(image.pixel(20, 0), rgb(QColor(Qt::darkGray)));
    EXPECT_EQ(image.pixel(96, 2), kBackground);
    // The white triangle under the bar, apex up at the handle's middle.
    EXPECT_EQ(image.pixel(45, bottom + 3), qRgb(255, 255, 255));
    // At the height of the apex the triangle is still narrow, so the place under its left corner
    // is empty. Together with the white pixel above, this shows that it points up and not down.
    EXPECT_EQ(image.pixel(40, bottom + 2), kBackground);
    // Below the triangle's base the background must show again, which limits its height.
    EXPECT_EQ(image.pixel(45, bottom + 8), kBackground);
}

TEST(CustomComplex, DualSliderBarMiddleByStateAndHalfDiscHandles)
{
    struct Case {
        bool hovered;
        bool pressed;
        // Lightening of the middle part. Pressed takes precedence over hovered: with both set it
        // is 130, not a combination of 120 and 130.
        int factor;
        bool ownBrushes;
        double scale;
    };
    const Case cases[] = {
        {false, false, 100, false, 1.0}, {true, false, 120, false, 1.25}, {false, true, 130, false, 1.5},
        {true, true, 130, false, 2.0},   {true, false, 120, true, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hovered " << c.hovered << " pressed " << c.pressed << " scale "
                                        << c.scale);
        StyleTest::AppStyleScopeOf<Style::ModernStyle> style;
        style->setScaleFactor(c.scale);
        DualSliderStyleOption option;
        option.rect = QRect(0, 0, 200, 30);
        option.palette = StyleTest::distinctPalette();
        option.state = E;
        option.leftPosition = 50;
        option.rightPosition = 150;
        // A handle is 16 pixels long with its middle at 8; the inset of 2 leaves 26 of the
        // control's 30 pixels for its height.
        option.handleLength = 16;
        option.halfHandle = 8;
        option.otherHalf = 8;
        option.verticalInset = 2;
        option.anyHovered = c.hovered;
        option.anyActive = c.pressed;
        if (c.ownBrushes) {
            option.trackBrush = QBrush(QColor(10, 20, 30));
            option.rangeBrush = QBrush(QColor(100, 60, 20));
        } else {
            // A transparent brush leaves the colours to the style.
            option.trackBrush = QBrush(QColor(Qt::transparent));
        }
        const QImage image = drawn(200, 30, [&](QPainter& p) {
            style->drawComplexControl(custom(10), &option, &p, nullptr);
        });
        const int t = static_cast<int>(c.scale * 5);
        // Centres the bar: 5 pixels thick it starts in row 12, since 25 / 2 is cut to 12; 10
        // pixels thick it starts in row 10.
        const int top = (30 - t) / 2;
        ASSERT_TRUE(own(style, Style::DualSliderMiddleArea).isValid());
        const QColor track = c.ownBrushes ? QColor(10, 20, 30) : own(style, Style::WindowBase).darker(120);
        // The factor applies to a brush given by the caller just as to the style's own colour. The
        // track is not lightened.
        const QColor middle
            = (c.ownBrushes ? QColor(100, 60, 20) : own(style, Style::DualSliderMiddleArea)).lighter(c.factor);
        EXPECT_EQ(image.pixel(20, top), rgb(track));
        EXPECT_EQ(image.pixel(20, top + t - 1), rgb(track));
        EXPECT_EQ(image.pixel(20, top - 1), kBackground);
        EXPECT_EQ(image.pixel(20, top + t), kBackground);
        // The middle colour is translucent: seen over the track.
        EXPECT_NE(image.pixel(100, top), rgb(track));
        EXPECT_EQ(image.pixel(180, top), rgb(track));

        // The handles are the shared half discs, compared with drawing them
        // directly over the same bar.
        const QImage expected = drawn(200, 30, [&](QPainter& p) {
            // The track runs over the full width, and the middle from 50 to 149 is painted over
            // it. The order matters because a translucent middle colour mixes with what lies
            // below.
            p.fillRect(QRect(0, top, 200, t), track);
            p.fillRect(Style::corners(50, top, 149, top + t - 1), middle);
            // The disc is centred one pixel after the position: 50 + 1 - 8 = 43, so it spans 43 to
            // 59. The right one spans 143 to 159 and shows the opposite half, so the two round
            // sides face outwards.
            Style::drawHalfDiscHandle(&p, QRectF(50 + 1 - 8, 2, 16, 26), true);
            Style::drawHalfDiscHandle(&p, QRectF(150 + 1 - 8, 2, 16, 26), false);
        });
        EXPECT_SAME_IMAGE(image, expected);
    }
}

} // namespace
