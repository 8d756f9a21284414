// The shadow styles' primitive elements, probed pixel by pixel. The style
// under test is also the application's style (some elements read the
// application style's colours and scale), with an extended palette in which
// every role has a colour of its own, so a probe tells which role painted a
// pixel. Where an element is drawn as in the modern style, the expectation
// is the modern style drawing the same thing with the same colours.

#include "StyleProbe.h"
#include "StyleTestApp.h"

#include "style/ExtendedColor.h"
#include "style/StyleOptions.h"
#include "style/base/StyleUtils.h"
#include "style/modern/ModernStyle.h"
#include "style/palette/ExtendedRole.h"
#include "style/shadow/ShadowStyle.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStyleOption>
#include <QWidget>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>

using namespace Ilvex;

namespace {

using StyleTest::Probe;
using StyleTest::probePalette;
using StyleTest::roleColour;
using StyleTest::hex;
using StyleTest::near;
using StyleTest::sameImage;

// The variable is not read again: its initialiser registers the environment before main runs,
// which is before GoogleTest starts any test. GoogleTest takes ownership of the object, so nothing
// here deletes it.
const auto* const environment
    = ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_shadowprimitives_test"));

// Opaque, because over() blends on it without regard to its alpha. The three channels differ, so
// mixing them up in a blend gives a different colour. untouched() counts a pixel of exactly this
// colour as not painted.
constexpr QRgb kBackground = 0xff010203u;

using ProbeDark = Probe<Style::ModernDarkShadow>;
using ProbeMid = Probe<Style::ModernMidShadow>;
using ProbeLight = Probe<Style::ModernLightShadow>;
using ProbeModern = Probe<Style::ModernStyle>;

QImage canvas(const QSize& size = QSize(48, 48), QRgb fill = kBackground)
{
    return StyleTest::canvas(size.width(), size.height(), fill);
}

// Calls the style directly on an image, so no widget has to be shown; the widget argument serves
// just to carry properties or a parent. The painter is new on each call and starts with Qt's
// defaults, so one probe can't affect the next. It is ended before the image is handed back.
QImage drawn(const QStyle& style, QStyle::PrimitiveElement element, const QStyleOption& option,
             const QWidget* widget = nullptr, QSize size = QSize(48, 48))
{
    QImage image = canvas(size);
    QPainter painter(&image);
    style.drawPrimitive(element, &option, &painter, widget);
    painter.end();
    return image;
}

// Builds a reference image on the same canvas that drawn() uses, so the two can be compared whole.
// A caller with a larger canvas has to pass the same size to both.
QImage drawnWith(const std::function<void(QPainter&)>& draw, QSize size = QSize(48, 48))
{
    QImage image = canvas(size);
    QPainter painter(&image);
    draw(painter);
    painter.end();
    return image;
}

QRgb rgb(const QColor& colour)
{
    return colour.rgba();
}

// The comparison is exact, so a single faintly antialiased pixel is enough to make it false. Many
// tests also use it the other way round, to show that two equal images are not both blank.
bool untouched(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kBackground)
                return false;
    return true;
}

// c drawn at alpha a over the opaque background.
QRgb over(const QColor& c, int a)
{
    // Adding 127 before dividing by 255 rounds to the nearest integer instead of down. With top
    // 200, alpha 64 and under 1: 12800 + 191 + 127 = 13118, and 13118 / 255 gives 51; without the
    // 127 it would give 50.
    const auto mix = [a](int top, int under) { return (top * a + under * (255 - a) + 127) / 255; };
    return qRgb(mix(c.red(), qRed(kBackground)), mix(c.green(), qGreen(kBackground)),
                mix(c.blue(), qBlue(kBackground)));
}

// The Option constructor sets the type and version by which a style recognises the option, so
// choosing Option here also chooses what the style accepts. The state is replaced as a whole:
// passing a state without State_Enabled makes a disabled element.
template <typename Option>
Option optionFor(const QRect& rect, QStyle::State state = QStyle::State_Enabled)
{
    Option option;
    option.rect = rect;
    option.state = state;
    option.palette = probePalette();
    return option;
}

// Short names for the state tables below. A row without E describes a disabled element, whatever
// else it sets, and several tests depend on that.
constexpr auto E = QStyle::State_Enabled;
constexpr auto None = QStyle::State_None;
constexpr auto Hover = QStyle::State_MouseOver;
constexpr auto Pressed = QStyle::State_Sunken;
constexpr auto On = QStyle::State_On;
constexpr auto Focus = QStyle::State_HasFocus;

// The style's own elements are numbered from PE_CustomBase. The tests below use 1 for the
// view-item background, 4 for the tool-button background and 6 for the shadow frame, while 2 is
// expected to draw as in the modern style.
QStyle::PrimitiveElement custom(int n)
{
    return QStyle::PrimitiveElement(QStyle::PE_CustomBase + n);
}

// The dark class under test at one scale (its own and the application's).
class ShadowPrimitives : public ::testing::TestWithParam<double> {
protected:
    // GoogleTest makes a new fixture for each test and parameter, so a scale set here does not
    // carry over. The style member is already constructed at this point. Styles that a test
    // creates itself have to be scaled separately.
    void SetUp() override { style->setScaleFactor(s()); }

    double s() const { return GetParam(); }
    // T cuts the fraction off while R rounds it, and the two differ at some scales: at 1.5, T(1)
    // is 1 but R(1) is 2. At 1.25 both give 1 and at 2.0 both give 2. An expectation must use the
    // one that the element uses.
    int T(double v) const { return static_cast<int>(v * s()); }
    int R(double v) const { return static_cast<int>(std::lround(v * s())); }
    QRgb role(int r) const { return rgb(roleColour(r)); }
    // Reads the colour from the group that is named, not from the palette's current group. Tests
    // can therefore set another current group on an option and see which of the two the style
    // follows.
    QRgb c(QPalette::ColorRole r, QPalette::ColorGroup g = QPalette::Active) const { return rgb(pal.color(g, r)); }

    StyleTest::AppStyleScopeOf<ProbeDark> style;
    const QPalette pal = probePalette();
};

std::string scaleName(const ::testing::TestParamInfo<double>& info)
{
    // GoogleTest allows only letters, digits and underscores in a test name, so the scale is
    // written without its point: 1.25 becomes s125. The names must also be unique, which holds for
    // the four scales used.
    return "s" + std::to_string(static_cast<int>(info.param * 100));
}

INSTANTIATE_TEST_SUITE_P(Scales, ShadowPrimitives, ::testing::Values(1.0, 1.25, 1.5, 2.0), scaleName);

} // namespace

// ---------------------------------------------------------------------------
// Line-edit frame

TEST_P(ShadowPrimitives, LineEditFrameFillAndOutline)
{
    // One row per combination of the two widget properties and the focus flag. Rows with ringStart
    // 0 have a crisp outline from the edge inwards; ringStart 1 means that the outermost row is
    // only partly covered and is not probed.
    struct Case {
        bool about;
        bool modernLook;
        bool focus;
        int ringStart; // first row wholly in the outline
        int ringWidth;
        int penRole; // extended role, or 0 for Active Midlight
    };
    const Case cases[] = {
        {false, false, false, 0, 1, 0},
        {true, false, false, 0, 1, 0},
        {false, false, true, 0, 2, Style::OnKeyBoardFocusColor},
        {true, false, true, 0, 2, Style::OnKeyBoardFocusColor},
        {false, true, false, 0, 1, Style::ComboBoxFrameColor},
        {true, true, false, 0, 1, Style::ComboBoxFrameColor},
        // Two pixels wide centred 1.5 pixels in: half the outer row, the
        // next row and half the row after.
        {false, true, true, 1, 1, Style::OnKeyBoardFocusColor},
    };
    const QRect r(4, 4, 36, 22);
    for (const auto& tc : cases) {
        SCOPED_TRACE(testing::Message() << "about " << tc.about << " modern " << tc.modernLook << " focus "
                                        << tc.focus);
        // The look is chosen by dynamic properties, so both are set in each case, also when false.
        QWidget widget;
        widget.setProperty("qlineEditModernStyle", tc.modernLook);
        widget.setProperty("About", tc.about);
        auto option = optionFor<QStyleOptionFrame>(r, E | (tc.focus ? Focus : None));
        // A new QStyleOptionFrame has a line width of 0, so the width is set explicitly.
        option.lineWidth = 1;

        QImage image = canvas();
        QPainter painter(&image);
        // The rounded look turns antialiasing off when it is done, also
        // when it was on before; the other draws with the painter's hint.
        painter.setRenderHint(QPainter::Antialiasing, tc.modernLook);
        style->drawPrimitive(QStyle::PE_FrameLineEdit, &option, &painter, &widget);
        EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
        painter.end();

        // The About property replaces the fill with a fixed grey that belongs to no palette role.
        // It leaves the outline alone, so the expected pen does not depend on it.
        const QRgb fill = tc.about ? qRgb(85, 85, 85) : role(Style::ButtonNormalColor);
        const QRgb pen = tc.penRole ? role(tc.penRole) : c(QPalette::Midlight);
        const int midX = r.center().x();
        const int midY = r.center().y();
        EXPECT_EQ(image.pixel(r.center()), fill);
        // Probes the middle of each side, well away from the corners, going inwards. For the
        // focused plain look the ring is two wide: rows 4 and 5 at the top, rows 25 and 24 at the
        // bottom, since bottom() of a 22-pixel rectangle starting at 4 is 25.
        for (int k = 0; k < tc.ringWidth; ++k) {
            const int in = tc.ringStart + k;
            EXPECT_TRUE(near(image.pixel(midX, r.top() + in), pen)) << "top " << in;
            EXPECT_TRUE(near(image.pixel(midX, r.bottom() - in), pen)) << "bottom " << in;
            EXPECT_TRUE(near(image.pixel(r.left() + in, midY), pen)) << "left " << in;
            EXPECT_TRUE(near(image.pixel(r.right() - in, midY), pen)) << "right " << in;
        }
        // The row after the ring is pure fill only when the ring starts at the edge. In the case
        // with ringStart 1 that row is half outline and half fill, so there is no exact colour to
        // expect.
        if (tc.ringStart == 0) {
            EXPECT_TRUE(near(image.pixel(midX, r.top() + tc.ringWidth), fill));
        }
        // Only the rounded look has round corners.
        if (tc.modernLook)
            EXPECT_EQ(image.pixel(r.topLeft()), kBackground);
        else
            EXPECT_EQ(image.pixel(r.topLeft()), pen);
    }
    // Another option kind, or an older frame option, draws nothing.
    EXPECT_TRUE(untouched(drawn(*style, QStyle::PE_FrameLineEdit, optionFor<QStyleOption>(r))));
    // Still of the frame type, but with a lower version. qstyleoption_cast gives null when the
    // version is below the one asked for, so this takes the same way out as the wrong type above.
    QStyleOptionFrame old;
    old.version = 1;
    old.rect = r;
    EXPECT_TRUE(untouched(drawn(*style, QStyle::PE_FrameLineEdit, old)));
}

// ---------------------------------------------------------------------------
// Push-button panel

TEST_P(ShadowPrimitives, PushButtonPanelByState)
{
    // Pen and fill are separate columns because focus changes the pen alone: the fill keeps
    // following the remaining state.
    struct Case {
        const char* name;
        QStyle::State state;
        int penRole;
        int fillRole;
    };
    // The first rows set several flags at once, so they fix the order of precedence and not just
    // the colours: hover, then on, then pressed. The disabled row sets all three without E and
    // must look like the normal one.
    const Case cases[] = {
        {"hover wins over on", E | Hover | On | Pressed, Style::ButtonHoveredFrame, Style::ButtonHoveredColor},
        {"on wins over pressed", E | On | Pressed, Style::ButtonCheckedColor, Style::ButtonCheckedColor},
        {"pressed", E | Pressed, Style::ButtonClickedFrame, Style::ButtonClickedColor},
        {"normal", E, Style::ComboBoxFrameColor, Style::ButtonNormalColor},
        {"disabled", Hover | On | Pressed, Style::ComboBoxFrameColor, Style::ButtonNormalColor},
        {"focus", E | Focus | Pressed, Style::OnKeyBoardFocusColor, Style::ButtonClickedColor},
    };
    const QRect r(3, 5, 40, 30);
    for (bool rectangular : {false, true}) {
        for (const auto& tc : cases) {
            SCOPED_TRACE(testing::Message() << tc.name << " rectangular " << rectangular);
            QWidget widget;
            widget.setProperty("RectangularPushButton", rectangular);
            auto option = optionFor<QStyleOptionButton>(r, tc.state);
            QImage image = canvas();
            QPainter painter(&image);
            // A new painter has antialiasing off, so the check after this call shows that the hint
            // is not left on for whoever paints next.
            style->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, &widget);
            EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
            painter.end();

            // The focus outline is two pixels at any scale, the normal one follows the scale by
            // rounding. That makes the normal pen 1 pixel at 1.0 and 1.25, and 2 pixels at 1.5 and
            // 2.0.
            const int p = (tc.state & Focus) ? 2 : R(1);
            const QRgb pen = role(tc.penRole);
            const QRgb fill = role(tc.fillRole);
            const int midX = r.center().x();
            const int midY = r.center().y();
            for (int k = 0; k < p; ++k) {
                EXPECT_TRUE(near(image.pixel(midX, r.top() + k), pen)) << "top " << k;
                EXPECT_TRUE(near(image.pixel(r.right() - k, midY), pen)) << "right " << k;
            }
            // The first row inside the pen must already be fill. With a one-pixel pen on this
            // rectangle, row 5 is pen and row 6 fill; with focus, rows 5 and 6 are pen and row 7
            // is fill.
            EXPECT_TRUE(near(image.pixel(midX, r.top() + p), fill));
            // Painting must stay inside the option's rectangle, so the pixels just above and just
            // to the right of it are still background.
            EXPECT_EQ(image.pixel(midX, r.top() - 1), kBackground);
            EXPECT_EQ(image.pixel(r.right() + 1, midY), kBackground);
            EXPECT_EQ(image.pixel(r.center()), fill);
            // Square corners, or radius 4 s: then the pixels next to the
            // corner are clear.
            const QRgb nextToCorner[] = {image.pixel(r.left() + 1, r.top()), image.pixel(r.left(), r.top() + 1),
                                         image.pixel(r.right() - 1, r.bottom()),
                                         image.pixel(r.right(), r.bottom() - 1)};
            for (QRgb px : nextToCorner) {
                if (rectangular)
                    EXPECT_TRUE(near(px, pen));
                else
                    EXPECT_EQ(px, kBackground);
            }
            // Two pixels past the end of the curve the top edge is straight in both shapes, so the
            // pen must show there. At scale 1 that is column 3 + 4 + 2 = 9, at scale 2 it is
            // column 3 + 8 + 2 = 13.
            EXPECT_TRUE(near(image.pixel(r.left() + R(4) + 2, r.top()), pen));
        }
    }
    EXPECT_TRUE(untouched(drawn(*style, QStyle::PE_PanelButtonCommand, optionFor<QStyleOption>(r))));
}

// ---------------------------------------------------------------------------
// Tool-button panel

TEST_P(ShadowPrimitives, ToolShapesMixTheirFillByState)
{
    // The percentage is the last argument to mixColors for the fill.
    struct Case {
        QStyle::State state;
        int percent;
    };
    // The percentages add up from three independent deductions from 100: hover takes 10, pressed
    // 15 and on 20. With all three set, 100 - 10 - 15 - 20 = 55. No state hides another here,
    // unlike in the push button.
    const Case cases[] = {
        {E, 100},      {E | Hover, 90},     {E | On, 80},       {E | On | Hover, 70},
        {E | Pressed, 85}, {E | Pressed | Hover, 75}, {E | On | Pressed, 65}, {E | On | Pressed | Hover, 55},
    };
    const QRect r(2, 3, 40, 30);
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    // The outline is pulled in on the right and at the bottom by this amount. T truncates, so it
    // is 1 at scales 1.0, 1.25 and 1.5 and becomes 2 only at 2.0.
    const int in = T(1);
    // "None" is a shape name held in the property and has nothing to do with the None state
    // constant above.
    for (const char* shape : {"ToolButton", "None"}) {
        for (bool onParent : {false, true}) {
            for (bool noHighlight : {false, true}) {
                for (const auto& tc : cases) {
                    SCOPED_TRACE(testing::Message() << shape << " on parent " << onParent << " no highlight "
                                                    << noHighlight << " percent " << tc.percent);
                    ProbeDark fresh; // the palette is read once per style
                    // The role has to be removed before the first drawing, because later changes
                    // would come after the palette was read.
                    if (noHighlight)
                        fresh.removed = {Style::ToolButtonHighlight};
                    fresh.setScaleFactor(s());
                    QWidget parent;
                    // The parent owns the child, so it is not deleted here. The child is the
                    // widget that gets drawn in both cases; with the property on the parent, the
                    // style finds the shape only by looking one level up.
                    auto* child = new QWidget(&parent);
                    (onParent ? &parent : child)->setProperty("ilvexShape", QString::fromLatin1(shape));
                    const auto option = optionFor<QStyleOption>(r, tc.state);
                    const QImage image = drawn(fresh, QStyle::PE_PanelButtonTool, option, child);

                    // Without the highlight role the style falls back to the option palette's Dark
                    // colour, which the probe palette keeps distinct from the highlight.
                    const QColor highlight = noHighlight ? pal.color(QPalette::Dark)
                                                         : roleColour(Style::ToolButtonHighlight);
                    // Uses the library's own mixColors, so this checks which colours and which
                    // percentage the style passes on, not the arithmetic of the mixing.
                    const QRgb fill
                        = rgb(Style::mixColors(roleColour(Style::ButtonNormalColor), highlight, tc.percent));
                    // The border comes from the application style.
                    const QRgb border = rgb(Style::extendedColor(Style::TooLButtonBorder, QColor()));
                    // If the role could not be found, extendedColor would be left with the invalid
                    // default colour. Stopping here shows that the border probes below compare
                    // against the real role colour.
                    ASSERT_EQ(border, role(Style::TooLButtonBorder));
                    // A one-pixel outline of (x1, y1)-(x2 - in, y2 - in)
                    // covers columns x1 to x2 - in + 1.
                    EXPECT_EQ(image.pixel(x1, y1), border);
                    // Here x2 is 41. At scale 1, in is 1 and the border ends on column 41, the
                    // rectangle's last one. At scale 2, in is 2 and it ends on column 40, which
                    // leaves column 41 clear.
                    EXPECT_EQ(image.pixel(x2 - in + 1, y2 - in + 1), border);
                    EXPECT_EQ(image.pixel(r.center().x(), y1), border);
                    EXPECT_EQ(image.pixel(x1, r.center().y()), border);
                    EXPECT_EQ(image.pixel(x1 + 1, y1 + 1), fill);
                    EXPECT_EQ(image.pixel(r.center()), fill);
                    EXPECT_EQ(image.pixel(x2 - in, y2 - in), fill);
                    if (in > 1) {
                        EXPECT_EQ(image.pixel(x2, y2), kBackground);
                    }
                    // The first column past the border: 42, just outside the rectangle, when in is
                    // 1, and 41, still inside it, when in is 2.
                    EXPECT_EQ(image.pixel(x2 - in + 2, r.center().y()), kBackground);
                }
            }
        }
    }
}

TEST_P(ShadowPrimitives, OtherToolButtonsOnOrHoveredLookModern)
{
    // Both styles need the test's scale. The fixture only scales its own style, and a difference
    // in scale could show up as a difference in the images.
    ProbeModern modern;
    modern.setScaleFactor(s());
    ProbeDark shadow;
    shadow.setScaleFactor(s());
    const QRect r(3, 4, 38, 32);
    // The lone On is a disabled button that is checked: on counts even when disabled. Hover does
    // not, so a disabled hovered button is among the resting cases of the next test instead.
    const QStyle::State states[] = {E | On, E | Hover, E | On | Hover, On, E | On | QStyle::State_AutoRaise};
    for (const char* shape : {"", "ToolBar", "ToolType"}) {
        for (bool rectangular : {false, true}) {
            for (QStyle::State state : states) {
                SCOPED_TRACE(testing::Message() << "shape '" << shape << "' rectangular " << rectangular
                                                << " state " << int(state));
                QWidget widget;
                widget.setProperty("ilvexShape", QString::fromLatin1(shape));
                widget.setProperty("RectangularPushButton", rectangular);
                const auto option = optionFor<QStyleOptionToolButton>(r, state);
                const QImage image = drawn(shadow, QStyle::PE_PanelButtonTool, option, &widget);
                // Two blank images would be equal as well, so the comparison that follows means
                // something only if the element drew at all.
                EXPECT_FALSE(untouched(image));
                EXPECT_TRUE(sameImage(image, drawn(modern, QStyle::PE_PanelButtonTool, option, &widget)));
            }
        }
    }
}

TEST_P(ShadowPrimitives, OtherToolButtonsAtRestFillAndFrame)
{
    const QRect r(3, 4, 38, 32);
    const int f = style->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // How far inside the rectangle the frame line is probed: a quarter of the default frame width,
    // in whole pixels by integer division.
    const int lead = f / 4;
    struct Case {
        const char* shape;
        QStyle::State state;
        bool frame;
    };
    // Pressed alone still counts as at rest. The frame disappears for the ToolType and ToolBar
    // shapes and for auto-raise buttons, while a shape name the style does not know is treated
    // like none.
    const Case cases[] = {
        {"", E, true},
        {"", None, true},
        {"", E | Pressed, true},
        {"ToolType", E, false},
        {"ToolBar", E, false},
        {"", E | QStyle::State_AutoRaise, false},
        {"Other", Hover, true}, // hovered but disabled: at rest
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(testing::Message() << "shape '" << tc.shape << "' state " << int(tc.state));
        QWidget widget;
        widget.setProperty("ilvexShape", QString::fromLatin1(tc.shape));
        const auto option = optionFor<QStyleOptionToolButton>(r, tc.state);
        const QImage image = drawn(*style, QStyle::PE_PanelButtonTool, option, &widget);
        const QRgb fill = role(Style::ToolButtonBG);
        // The frame's colour group follows the enabled flag in the state, so the rows without E
        // expect the Disabled Midlight.
        const QRgb frame
            = c(QPalette::Midlight, (tc.state & E) ? QPalette::Active : QPalette::Disabled);
        EXPECT_EQ(image.pixel(r.center()), fill);
        // The same pixel is probed with and without a frame. When there is none the fill must
        // reach it, so a gap in place of the frame would fail too.
        EXPECT_EQ(image.pixel(r.left() + lead, r.center().y()), tc.frame ? frame : fill);
        EXPECT_EQ(image.pixel(r.center().x(), r.top() + lead), tc.frame ? frame : fill);
        EXPECT_EQ(image.pixel(r.left() - 1, r.center().y()), kBackground);
        EXPECT_EQ(image.pixel(r.right() + 1, r.center().y()), kBackground);
    }
}

// ---------------------------------------------------------------------------
// Radio button

TEST_P(ShadowPrimitives, RadioSkinByStateAndFocusRings)
{
    struct Case {
        QStyle::State state;
        const char* skin;
    };
    // Pressed wins over hover, and disabled wins over both. On chooses between the checked and the
    // normal skin in each of these states.
    const Case cases[] = {
        {E | Pressed | Hover, "skin/radiobutton-normal-clicked.svg"},
        {E | Pressed | On, "skin/radiobutton-checked-clicked.svg"},
        {E | Hover, "skin/radiobutton-normal-hovered.svg"},
        {E | Hover | On, "skin/radiobutton-checked-hovered.svg"},
        {E, "skin/radiobutton-normal.svg"},
        {E | On, "skin/radiobutton-checked.svg"},
        {Hover | Pressed, "skin/radiobutton-normal-disabled.svg"},
        {On | Hover, "skin/radiobutton-checked-disabled.svg"},
    };
    const QRect r(5, 6, 20, 20);
    // Collects the middle pixel of the skins drawn without focus, to show at the end that the
    // skins are not all alike.
    std::set<QRgb> seen;
    for (const auto& tc : cases) {
        for (bool focus : {false, true}) {
            SCOPED_TRACE(testing::Message() << tc.skin << " focus " << focus);
            const auto option = optionFor<QStyleOption>(r, tc.state | (focus ? Focus : None));
            QPixmap skin;
            // Drawing a null pixmap does nothing, so with a missing skin the expected image would
            // hold no button at all. The test stops before it can compare against that.
            ASSERT_TRUE(style->skinPixmap(tc.skin, skin));
            QImage image = canvas();
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, false);
            style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &painter);
            EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
            painter.end();

            // The skin is drawn unscaled at the top left corner, and the rings go over it. The
            // order matters: the window-coloured ring is 3 wide and the focus ring 1.75, on the
            // same ellipse, so (3 - 1.75) / 2 = 0.625 pixels of window colour stay visible on
            // either side.
            const QImage expected = drawnWith([&](QPainter& p) {
                p.drawPixmap(r.topLeft(), skin);
                if (!focus)
                    return;
                p.setRenderHint(QPainter::Antialiasing, true);
                // For the 20-pixel square at (5, 6) this is a 17-pixel circle from (6, 7) to (23,
                // 24).
                const QRectF ring(r.left() + 1, r.top() + 1, r.width() - 3, r.height() - 3);
                p.setPen(QPen(pal.color(QPalette::Window), 3));
                p.drawEllipse(ring);
                p.setPen(QPen(roleColour(Style::OnKeyBoardFocusColor), 1.75));
                p.drawEllipse(ring);
            });
            EXPECT_TRUE(sameImage(image, expected));
            // The pixel is (6, 15). The focus ring covers 5.125 to 6.875 across there, so the
            // pixel is not quite full and takes in some of the ring below, hence the wide
            // tolerance of 40.
            if (focus) {
                // The blue ring's leftmost point, at (x1 + 1, middle).
                EXPECT_TRUE(near(image.pixel(r.left() + 1, r.top() + 1 + (r.height() - 3) / 2),
                                 role(Style::OnKeyBoardFocusColor), 40));
            } else {
                seen.insert(image.pixel(r.left() + r.width() / 2, r.top() + r.height() / 2));
            }
        }
    }
    // Checked and unchecked skins differ in their middles.
    EXPECT_GE(seen.size(), 2u);
}

// ---------------------------------------------------------------------------
// Status bar, view-item and tool-button backgrounds

TEST_P(ShadowPrimitives, StatusBarLineIsOneRowDown)
{
    const QRect r(2, 3, 40, 20);
    auto option = optionFor<QStyleOption>(r);
    // The option's palette is set to the Disabled group, yet the line is expected in the Active
    // Midlight: the status bar does not follow the current group.
    option.palette.setCurrentColorGroup(QPalette::Disabled);
    const QImage image = drawn(*style, QStyle::PE_PanelStatusBar, option);
    // The area under the line takes the application palette's window colour, not the option's. The
    // assertion after it makes sure that line and area can be told apart.
    const QRgb app = rgb(QGuiApplication::palette().color(QPalette::Window));
    ASSERT_NE(app, c(QPalette::Midlight));
    // The rectangle covers rows 3 to 22. Row 3 stays clear, row 4 is the line, and the application
    // colour runs from row 5 to row 22.
    for (int x = r.left(); x <= r.right(); ++x) {
        EXPECT_EQ(image.pixel(x, r.top()), kBackground) << x;
        EXPECT_EQ(image.pixel(x, r.top() + 1), c(QPalette::Midlight)) << x;
        EXPECT_EQ(image.pixel(x, r.top() + 2), app) << x;
        EXPECT_EQ(image.pixel(x, r.bottom()), app) << x;
        EXPECT_EQ(image.pixel(x, r.bottom() + 1), kBackground) << x;
    }
    EXPECT_EQ(image.pixel(r.left() - 1, r.center().y()), kBackground);
    EXPECT_EQ(image.pixel(r.right() + 1, r.center().y()), kBackground);
}

TEST_P(ShadowPrimitives, ViewItemAndToolButtonBackgrounds)
{
    const QRect r(4, 5, 36, 28);
    // Unlike the status bar, these backgrounds follow the palette's current group, so the expected
    // Base is read from the group set on the option.
    for (auto group : {QPalette::Active, QPalette::Disabled}) {
        SCOPED_TRACE(group);
        auto item = optionFor<QStyleOptionViewItem>(r);
        item.palette.setCurrentColorGroup(group);
        const QRgb base = c(QPalette::Base, group);
        const QImage filled = drawn(*style, custom(1), item);
        EXPECT_TRUE(sameImage(filled, drawnWith([&](QPainter& p) { p.fillRect(r, QColor::fromRgba(base)); })));

        auto tool = optionFor<QStyleOptionToolButton>(r);
        tool.palette.setCurrentColorGroup(group);
        QImage rounded = canvas();
        {
            // The wide red pen would show at once if the style stroked the shape with the
            // painter's pen instead of only filling it. The inner scope ends the painter before
            // the image is compared.
            QPainter painter(&rounded);
            painter.setPen(QPen(Qt::red, 3));
            style->drawPrimitive(custom(4), &tool, &painter);
        }
        const double radius = 4.0 * s();
        // The reference is filled without antialiasing, so the style has to do the same for the
        // images to match. The path is inset by one on each side: for a rectangle 36 wide starting
        // at 4 it covers columns 5 to 38.
        const QImage expected = drawnWith([&](QPainter& p) {
            QPainterPath path;
            path.addRoundedRect(QRectF(r.left() + 1, r.top() + 1, r.width() - 2, r.height() - 2), radius, radius);
            p.fillPath(path, QColor::fromRgba(base));
        });
        EXPECT_TRUE(sameImage(rounded, expected));
        // No outline, inset by one, round corners.
        EXPECT_EQ(rounded.pixel(r.left(), r.center().y()), kBackground);
        EXPECT_EQ(rounded.pixel(r.left() + 1, r.center().y()), base);
        EXPECT_EQ(rounded.pixel(r.left() + 1, r.top() + 1), kBackground);
    }
    // Wrong kinds draw nothing.
    EXPECT_TRUE(untouched(drawn(*style, custom(1), optionFor<QStyleOption>(r))));
    // A push-button option is refused although it is also a button: the element asks for the
    // tool-button kind.
    EXPECT_TRUE(untouched(drawn(*style, custom(4), optionFor<QStyleOptionButton>(r))));
}

// ---------------------------------------------------------------------------
// The floating dock's shadow frame

TEST_P(ShadowPrimitives, ShadowFrameIsARoundedTranslucentOutline)
{
    const QColor frame = roleColour(Style::FloatingDockFrameColor);
    const QSize size(64, 56);
    // Two targets with the same option rectangle show that the outline's size comes from the
    // target and not from the rectangle.
    for (const QSizeF& target : {QSizeF(40, 30), QSizeF(50, 42)}) {
        SCOPED_TRACE(testing::Message() << target.width() << " x " << target.height());
        GUI::ShadowFrameStyleOption option;
        option.rect = QRect(0, 0, 64, 56);
        option.palette = pal;
        option.target = QRectF(QPointF(0, 0), target);
        QImage image = canvas(size);
        {
            QPainter painter(&image);
            // A brush left on the painter must neither fill the shape nor be lost, so it is
            // checked again after the call, as is the antialiasing hint.
            painter.setBrush(Qt::red); // not used: the outline only
            style->drawPrimitive(custom(6), &option, &painter);
            EXPECT_EQ(painter.brush(), QBrush(Qt::red));
            EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
        }
        const int w = static_cast<int>(target.width());
        const int h = static_cast<int>(target.height());
        // The outline is the role's colour at alpha 64, about a quarter opaque, over the
        // background. The tolerance of 2 in the probes leaves room for the painter's own rounding.
        const QRgb line = over(frame, 64);
        // The sides lie on the pixel rows and columns 4 and w + 3, h + 3.
        const int midX = 4 + w / 2;
        // The target 40 wide has its sides on columns 4 and 43, with the middle probed at column
        // 24. The pixels next to a side must be clear, which shows that the line is exactly one
        // pixel wide and the inside is empty.
        const int midY = 4 + h / 2;
        EXPECT_TRUE(near(image.pixel(midX, 4), line, 2));
        EXPECT_TRUE(near(image.pixel(midX, h + 3), line, 2));
        EXPECT_TRUE(near(image.pixel(4, midY), line, 2));
        EXPECT_TRUE(near(image.pixel(w + 3, midY), line, 2));
        EXPECT_EQ(image.pixel(midX, 3), kBackground);
        EXPECT_EQ(image.pixel(midX, 5), kBackground);
        EXPECT_EQ(image.pixel(midX, midY), kBackground);
        EXPECT_EQ(image.pixel(w + 4, midY), kBackground);
        // Rounded by R(8 S) - 1: the corners are clear.
        EXPECT_EQ(image.pixel(4, 4), kBackground);
        EXPECT_EQ(image.pixel(w + 3, h + 3), kBackground);

        // The radius is rounded first and then reduced by one. The scales 1.0, 1.25, 1.5 and 2.0
        // give 7, 9, 11 and 15.
        const double radius = std::lround(8.0 * s()) - 1.0;
        const QImage expected = drawnWith(
            [&](QPainter& p) {
                p.setRenderHint(QPainter::Antialiasing, true);
                QPainterPath path;
                // The half-pixel offset puts the middle of the pen on the middle of a pixel: a pen
                // one wide at 4.5 covers 4 to 5, which is all of pixel 4. On whole numbers the
                // antialiased line would spread over two fainter rows.
                path.addRoundedRect(QRectF(4.5, 4.5, target.width() - 1, target.height() - 1), radius, radius);
                QColor colour = frame;
                colour.setAlpha(64);
                p.strokePath(path, QPen(colour, 1));
            },
            size);
        EXPECT_TRUE(sameImage(image, expected));
    }
    // An option of version 0 draws nothing.
    QStyleOption old(0);
    old.rect = QRect(0, 0, 64, 56);
    EXPECT_TRUE(untouched(drawn(*style, custom(6), old, nullptr, size)));
}

// ---------------------------------------------------------------------------
// Fake-disabled widgets, the modern style's elements and the three classes

TEST_P(ShadowPrimitives, FakeDisabledDrawsAsEnabledAndRestoresTheOption)
{
    QWidget widget;
    widget.setProperty("FakeDisabled", true);
    const QRect r(3, 5, 40, 30);
    // The option is disabled in both ways that a style can read, by its state and by its palette
    // group. The hover flag is set so that drawing it as enabled gives a fill that differs from
    // the disabled one.
    auto option = optionFor<QStyleOptionButton>(r, Hover);
    option.palette.setCurrentColorGroup(QPalette::Disabled);
    const QImage image = drawn(*style, QStyle::PE_PanelButtonCommand, option, &widget);
    EXPECT_EQ(image.pixel(r.center()), role(Style::ButtonHoveredColor));
    // The caller's option must come back unchanged, since a widget may go on to draw other parts
    // with it. The plain widget further down uses this same option and would be drawn as enabled
    // if the flag had stayed on.
    EXPECT_EQ(option.state, QStyle::State(Hover));
    EXPECT_EQ(option.palette.currentColorGroup(), QPalette::Disabled);

    // Without the mark it is disabled.
    QWidget plain;
    const QImage disabled = drawn(*style, QStyle::PE_PanelButtonCommand, option, &plain);
    EXPECT_EQ(disabled.pixel(r.center()), role(Style::ButtonNormalColor));

    // Also when the branch draws nothing.
    auto plainOption = optionFor<QStyleOption>(r, None);
    plainOption.palette.setCurrentColorGroup(QPalette::Disabled);
    // A plain option makes the push-button branch leave without drawing, so this covers the early
    // way out: state and palette group must be restored there as well.
    EXPECT_TRUE(untouched(drawn(*style, QStyle::PE_PanelButtonCommand, plainOption, &widget)));
    EXPECT_EQ(plainOption.state, QStyle::State(None));
    EXPECT_EQ(plainOption.palette.currentColorGroup(), QPalette::Disabled);
}

TEST_P(ShadowPrimitives, UnhandledElementsAreTheModernStyles)
{
    ProbeModern modern;
    modern.setScaleFactor(s());
    const QRect r(3, 4, 38, 32);
    auto frame = optionFor<QStyleOptionFrame>(r);
    frame.lineWidth = 1;
    const auto plain = optionFor<QStyleOption>(r, E | QStyle::State_Horizontal);
    const auto tabFrame = optionFor<QStyleOptionTabWidgetFrame>(r);
    // The table holds pointers to the options above, so these must outlive the loop. It also lets
    // options of different kinds share one column without being sliced.
    struct Case {
        QStyle::PrimitiveElement element;
        const QStyleOption* option;
    };
    const Case cases[] = {
        {QStyle::PE_FrameMenu, &plain},
        {QStyle::PE_FrameDockWidget, &plain},
        {QStyle::PE_IndicatorToolBarSeparator, &plain},
        {QStyle::PE_Frame, &frame},
        {QStyle::PE_FrameTabWidget, &tabFrame},
        {QStyle::PE_IndicatorToolBarHandle, &plain},
        {custom(2), &frame},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(testing::Message() << "element " << std::hex << tc.element);
        const QImage image = drawn(*style, tc.element, *tc.option);
        EXPECT_FALSE(untouched(image));
        EXPECT_TRUE(sameImage(image, drawn(modern, tc.element, *tc.option)));
    }
}

// The mid and light classes draw exactly as the dark one with the same
// colours (only their skins and palettes differ).
TEST(ShadowClasses, DrawAlike)
{
    // This is a plain test without the fixture, so the three styles keep their own default scale,
    // and the application style has to be set up in the loop.
    ProbeDark dark;
    ProbeMid mid;
    ProbeLight light;
    const QRect r(3, 4, 38, 32);
    QWidget toolShape;
    toolShape.setProperty("ilvexShape", QStringLiteral("ToolButton"));
    auto frame = optionFor<QStyleOptionFrame>(r, E | Focus);
    frame.lineWidth = 1;
    const auto button = optionFor<QStyleOptionButton>(r, E | Pressed);
    const auto tool = optionFor<QStyleOptionToolButton>(r, E | On | Hover);
    const auto plain = optionFor<QStyleOption>(r);
    struct Case {
        QStyle::PrimitiveElement element;
        const QStyleOption* option;
        const QWidget* widget;
    };
    // Most rows pass no widget, so the elements also have to work without one to read properties
    // from. The rest cover focus, pressed and on with hover, so that more than the normal colours
    // are compared.
    const Case cases[] = {
        {QStyle::PE_FrameLineEdit, &frame, nullptr},
        {QStyle::PE_PanelButtonCommand, &button, nullptr},
        {QStyle::PE_PanelButtonTool, &tool, &toolShape},
        {QStyle::PE_PanelButtonTool, &plain, nullptr},
        {QStyle::PE_PanelStatusBar, &plain, nullptr},
        {custom(4), &tool, nullptr},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(testing::Message() << "element " << std::hex << tc.element);
        // All three drawings of a case run under the same dark application style. Colours that an
        // element takes from the application are then equal, and a difference can only come from
        // the class that draws.
        StyleTest::AppStyleScopeOf<ProbeDark> app;
        const QImage expected = drawn(dark, tc.element, *tc.option, tc.widget);
        EXPECT_FALSE(untouched(expected));
        EXPECT_TRUE(sameImage(drawn(mid, tc.element, *tc.option, tc.widget), expected));
        EXPECT_TRUE(sameImage(drawn(light, tc.element, *tc.option, tc.widget), expected));
    }
}

// The tool-shape border and the shadow frame take their colours from the
// application's style, not from the style that draws.
TEST_P(ShadowPrimitives, SomeColoursComeFromTheApplicationStyle)
{
    ProbeDark drawing;
    drawing.setScaleFactor(s());
    // The drawing style loses the two roles while the fixture's style, which is the application's,
    // keeps them. Should an element ask the drawing style, it could not find the colour and the
    // probes would differ.
    drawing.removed = {Style::TooLButtonBorder, Style::FloatingDockFrameColor};
    QWidget toolShape;
    toolShape.setProperty("ilvexShape", QStringLiteral("ToolButton"));
    const QRect r(3, 4, 38, 32);
    const auto plain = optionFor<QStyleOption>(r);
    const QImage tool = drawn(drawing, QStyle::PE_PanelButtonTool, plain, &toolShape);
    EXPECT_EQ(tool.pixel(r.left(), r.center().y()), role(Style::TooLButtonBorder));
    // Comparing with the complete style shows that the missing roles change nothing else in the
    // picture either.
    EXPECT_TRUE(sameImage(tool, drawn(*style, QStyle::PE_PanelButtonTool, plain, &toolShape)));

    GUI::ShadowFrameStyleOption frame;
    frame.rect = QRect(0, 0, 48, 48);
    frame.target = QRectF(0, 0, 36, 30);
    const QImage shadow = drawn(drawing, custom(6), frame);
    // Column 20 lies on the straight part of the top side at all scales. The largest radius is 15,
    // at scale 2, where the curve ends at 4.5 + 15 = 19.5, just before this pixel.
    EXPECT_TRUE(near(shadow.pixel(20, 4), over(roleColour(Style::FloatingDockFrameColor), 64), 2));
    EXPECT_TRUE(sameImage(shadow, drawn(*style, custom(6), frame)));
}
