// Complex controls of the shadow styles: the spin box's frame and inner
// shadow, the combo box's fill, frame and arrow skin, the scroll bar's
// lines and slider, the two-colour slider groove and the tool buttons.
// Colours come from a probe style whose extended palette holds clearly
// distinct colours; expectations are computed from the drawing rules, and
// the arrow skins are compared with the skin drawn directly.

#include "StyleProbe.h"
#include "StyleTestApp.h"

#include "style/StyleOptions.h"
#include "style/base/StyleUtils.h"
#include "style/modern/ModernDrawing.h"
#include "style/palette/ExtendedRole.h"
#include "style/shadow/ShadowStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace Ilvex;
using Style::ModernDarkShadow;
using Style::ModernLightShadow;
using Style::ModernMidShadow;

namespace {

using StyleTest::sameImage;

// Registration happens while this constant is initialised, before the tests start. GoogleTest
// takes ownership of the environment, so nothing here deletes it, and the pointer exists only to
// make the call run.
const auto* const environment
    = ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_shadowcomplex_test"));

// An opaque colour that none of the probe colours shares, so an unpainted pixel can be told from a
// painted one. Canvases start filled with it, and several tests compare pixels outside the control
// against it.
constexpr QRgb kBackground = 0xff123456;

// Probe colours, far apart so that every role shows in the pixels.
const QColor kNormal(240, 240, 240);
const QColor kHovered(200, 220, 240);
const QColor kClicked(180, 150, 120);
const QColor kFrame(90, 90, 90);
const QColor kFocus(0, 116, 214);
const QColor kSpinBase(250, 250, 250);
const QColor kLeft(200, 40, 40);
const QColor kRight(40, 200, 40);
const QColor kHandle(230, 230, 60);
const QColor kHandleFrame(10, 10, 10);
const QColor kDisabledHandle(120, 120, 200);
const QColor kDisabledHandleFrame(60, 60, 60);

QString hex(QRgb c)
{
    return QString::number(c, 16);
}

::testing::AssertionResult near(QRgb actual, QRgb expected, int tolerance = 2)
{
    // The bound is inclusive and holds for each channel on its own, alpha included: with a
    // tolerance of 2, a channel of 238 passes for 240 and 237 fails, however well the other three
    // channels match.
    if (std::abs(qRed(actual) - qRed(expected)) <= tolerance
        && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance
        && std::abs(qBlue(actual) - qBlue(expected)) <= tolerance
        && std::abs(qAlpha(actual) - qAlpha(expected)) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << hex(actual).toStdString() << " is not within " << tolerance << " of "
                                         << hex(expected).toStdString();
}
// The shadow style with the probe colours, a record of the scroll-bar
// sliders it is asked to draw, an optional combo arrow area moved off the
// canvas, and the shared routines it reaches opened for comparison.
class ProbeShadow : public ModernDarkShadow {
public:
    // The palette is built on the first request and kept, so the returned reference stays good for
    // the probe's lifetime. Changes made to "removed" after that first request have no effect, so
    // a test must fill it before it draws.
    const Style::ExtendedPalette& extendedPalette() const override
    {
        if (!palette_) {
            // Starting from the dark style's own palette leaves the roles that are not listed
            // below with their real values. Only the listed ones become probe colours.
            palette_ = ModernDarkShadow::extendedPalette();
            const std::pair<int, QColor> roles[] = {
                {Style::ComboboxNormalColor, kNormal},
                {Style::ComboboxHoveredColor, kHovered},
                {Style::ComboboxClickedColor, kClicked},
                {Style::ComboBoxFrameColor, kFrame},
                {Style::OnKeyBoardFocusColor, kFocus},
                {Style::SpinBoxBackgroundColor, kSpinBase},
                {Style::SliderLeftColor, kLeft},
                {Style::SliderRightColor, kRight},
                {Style::SliderHandleColor, kHandle},
                {Style::SliderHandleFrameColor, kHandleFrame},
                {Style::SliderDisableHandleColor, kDisabledHandle},
                {Style::SliderDisableHandleFrameColor, kDisabledHandleFrame},
            };
            for (const auto& [role, colour] : roles)
                (*palette_)[role] = colour.rgba();
            // Erasing comes after the probe colours are written, so a removed role is really
            // absent even if it is also in the list above.
            for (int role : removed)
                palette_->erase(role);
        }
        return *palette_;
    }

    // The slider is recorded and then swallowed, so no slider element ever covers the pixels of a
    // scroll bar drawn with the probe. The line test can therefore expect bare groove everywhere
    // between the lines. Every other element is drawn as usual.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override
    {
        if (element == CE_ScrollBarSlider) {
            // The option is stored as a copy because the record must outlive the call. An option
            // that is not a slider option leaves no record, but it still draws nothing.
            if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option))
                sliders.push_back(*slider);
            return;
        }
        ModernDarkShadow::drawControl(element, option, painter, widget);
    }

    // Moving only the arrow's rectangle out of the image makes the arrow skin land off the canvas
    // while the rest of the combo box is drawn normally. This works because the drawing code asks
    // this virtual method for the arrow's place.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override
    {
        if (hideComboArrow && control == CC_ComboBox && subControl == SC_ComboBoxArrow)
            return QRect(-500, -500, 20, 20);
        return ModernDarkShadow::subControlRect(control, option, subControl, widget);
    }

    // Lets a test call the routine with a fallback role of its own choosing and compare the result
    // with what drawComplexControl produces.
    void toolButtonRoutine(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget,
                           QPalette::ColorRole fallback) const
    {
        drawToolButtonControl(option, painter, widget, fallback);
    }
    // The qualified call skips the shadow style's own drawComplexControl. Virtual calls made
    // further down still reach this object, so both ways of drawing use the same probe palette and
    // scale.
    void modernComplex(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                       const QWidget* widget) const
    {
        ModernStyle::drawComplexControl(control, option, painter, widget);
    }

    // Extended roles to leave out of the palette. The list is read once, when the palette is first
    // built.
    std::vector<int> removed;
    bool hideComboArrow = false;
    // Grows with each recorded slider until a test clears it. It is mutable because drawControl is
    // const.
    mutable std::vector<QStyleOptionSlider> sliders;

private:
    // Empty until the palette is first asked for, and never reset afterwards.
    mutable std::optional<Style::ExtendedPalette> palette_;
};

// Each call paints on a fresh canvas, so two results can be compared without traces of an earlier
// drawing.
QImage drawnWith(QSize size, const std::function<void(QPainter&)>& paint)
{
    QImage image = StyleTest::canvas(size.width(), size.height(), kBackground);
    QPainter painter(&image);
    paint(painter);
    // The painter has to let go of the image before the return, because the returned image is made
    // while the local painter still exists.
    painter.end();
    return image;
}

// The size is that of the canvas, not of the control: the option's rectangle may be smaller and
// offset, and then paint that spills over its edge shows up in the comparison.
QImage drawn(const QStyle& style, QStyle::ComplexControl control, const QStyleOptionComplex& option,
             const QWidget* widget, QSize size)
{
    return drawnWith(size, [&](QPainter& p) { style.drawComplexControl(control, &option, &p, widget); });
}

// A program style of the given class in force for the application.
using ScopeMaker = std::function<std::shared_ptr<void>(double scale)>;
// Returns a factory instead of a scope, so that a table can name several application styles
// without putting any of them in force. The style applies from the call until the returned pointer
// is dropped.
template <class S>
ScopeMaker scopeOf()
{
    return [](double scale) {
        auto scope = std::make_shared<StyleTest::AppStyleScopeOf<S>>();
        // This scales the application's style only. The probe that does the drawing is a separate
        // object, and tests set its scale factor themselves.
        scope->style()->setScaleFactor(scale);
        // The shared pointer to void still destroys the real scope type, since the deleter was
        // fixed when the scope was made. That gives scopes of different style classes one common
        // type.
        return std::shared_ptr<void>(scope);
    };
}

// Moves the path in by half the pen width on each side, so that a stroke centred on it ends
// exactly at the rectangle's edge. For a rectangle at 3, 2 of 90 x 27 and a pen of 1, the path is
// at 3.5, 2.5 with a size of 89 x 26, and the stroke covers 3 to 93 across.
QRectF insideStroke(const QRect& r, double p)
{
    return QRectF(r.x() + p / 2, r.y() + p / 2, r.width() - p, r.height() - p);
}

int roundHalfAway(double v)
{
    return static_cast<int>(std::lround(v));
}

// Uses the distinct palette, so that a colour wrongly taken from the ordinary palette instead of
// the extended one shows in the pixels, and asks for every part of the control.
QStyleOptionSpinBox spinOption(const QRect& rect, QStyle::State state)
{
    QStyleOptionSpinBox option;
    option.rect = rect;
    option.state = state;
    option.palette = StyleTest::distinctPalette();
    option.subControls = QStyle::SC_All;
    return option;
}

// The alpha of the inner shadow at a fraction t of the gradient's radius.
double shadowAlpha(double t, double t0, double q)
{
    // Full strength q up to t0, then three straight pieces down to nothing at the full radius.
    // With t0 = 0, q = 0.2 and t = 0.5, the point lies halfway between the stops 0.2 (alpha 0.18)
    // and 0.8 (alpha 0.02), which gives 0.1.
    const std::pair<double, double> stops[] = {
        {0, q}, {t0, q}, {t0 + 0.2 * (1 - t0), 0.9 * q}, {t0 + 0.8 * (1 - t0), 0.1 * q}, {1, 0}};
    // Beyond the radius the gradient continues with its last stop, which is transparent.
    if (t >= 1)
        return 0;
    for (std::size_t i = 1; i < std::size(stops); ++i) {
        if (t <= stops[i].first) {
            const auto [a, qa] = stops[i - 1];
            const auto [b, qb] = stops[i];
            // The guard covers two stops at the same place, as when t0 is 0: the division would
            // then be by zero, and the later stop's value is taken instead.
            return b > a ? qa + (qb - qa) * (t - a) / (b - a) : qb;
        }
    }
    return 0;
}

// --- Spin box ----------------------------------------------------------

struct ShadowCase {
    const char* name;
    ScopeMaker scope;
    // The alpha of the black shadow at its strongest point, next to the top right corner.
    double strength;
};

// The inner shadow's strength follows the application style's name, while
// the colours come from the drawing style: one drawing style under the
// three application styles shows three strengths.
TEST(ShadowSpinBox, InnerShadowStrengthFollowsTheApplicationStyle)
{
    const ShadowCase cases[] = {
        {"ModernLightShadow", scopeOf<ModernLightShadow>(), 0.05},
        {"ModernMidShadow", scopeOf<ModernMidShadow>(), 0.1},
        {"ModernDarkShadow", scopeOf<ModernDarkShadow>(), 0.2},
    };
    for (const auto& c : cases) {
        // The pen widths at these scales are 1, 1, 2 and 2. 1.25 and 1.5 fall on either side of
        // the rounding, while the corner radius follows the unrounded scale.
        for (const double s : {1.0, 1.25, 1.5, 2.0}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(s));
            const auto scope = c.scope(s);
            // The strength is chosen by this name, so the run stops here if the scope did not put
            // the expected style in force. The image comparisons would mean nothing after that.
            ASSERT_EQ(QApplication::style()->objectName(), QLatin1String(c.name));
            // The drawing style is a dark one in every case. If the strength came from it and not
            // from the application, all three cases would show 0.2.
            ProbeShadow style;
            style.setScaleFactor(s);
            // The rectangle leaves a margin on all four sides of the 100 x 34 canvas, so that
            // painting outside it would make the images differ.
            const QRect r(3, 2, 90, 27);
            const QSize canvas(100, 34);
            const QImage image
                = drawn(style, QStyle::CC_SpinBox, spinOption(r, QStyle::State_Enabled), nullptr, canvas);

            const int p = roundHalfAway(s);
            const QRectF frame = insideStroke(r, p);
            // Builds the expected picture in three layers whose order matters: the framed normal
            // fill, the shadow over the whole path, and the text area on top. The text area hides
            // the shadow except for a thin strip at the top and at the right.
            auto expectedWith = [&](double q) {
                return drawnWith(canvas, [&](QPainter& painter) {
                    painter.setRenderHint(QPainter::Antialiasing);
                    QPen pen(kFrame, p);
                    pen.setJoinStyle(Qt::MiterJoin);
                    painter.setPen(pen);
                    painter.setBrush(kNormal);
                    painter.drawRoundedRect(frame, 4 * s, 4 * s);
                    // The gradient stays at full strength over half a pen width, expressed as a
                    // fraction of its radius. At scale 1 that is 0.5 / 89, about 0.0056.
                    const double t0 = (p / 2.0) / frame.width();
                    // The centre sits one pixel right of the path's right edge and one pixel below
                    // its top, and the radius is the path's width. At scale 1 this is the point
                    // 93.5, 3.5 with a radius of 89.
                    QRadialGradient gradient(QPointF(frame.x() + frame.width() + 1, frame.y() + 1),
                                             frame.width());
                    gradient.setColorAt(0, QColor::fromRgbF(0, 0, 0, q));
                    gradient.setColorAt(t0, QColor::fromRgbF(0, 0, 0, q));
                    gradient.setColorAt(t0 + 0.2 * (1 - t0), QColor::fromRgbF(0, 0, 0, 0.9 * q));
                    gradient.setColorAt(t0 + 0.8 * (1 - t0), QColor::fromRgbF(0, 0, 0, 0.1 * q));
                    gradient.setColorAt(1, QColor(Qt::transparent));
                    // Without a pen the shadow fills the same path the frame was stroked on, so it
                    // also darkens the half of the frame line that lies inside the path.
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(gradient);
                    painter.drawRoundedRect(frame, 4 * s, 4 * s);
                    painter.setBrush(kSpinBase);
                    painter.drawRoundedRect(
                        QRectF(frame.x(), frame.y() + 2, frame.width() - 2, frame.height() - 2), 4 * s, 4 * s);
                });
            };
            // The tests of the colours and of the strength meet here: fill, frame and text area
            // come from the probe, and only q comes from the application style.
            EXPECT_TRUE(sameImage(image, expectedWith(c.strength)));
            // The pictures for the other two strengths must not match. This shows that the image
            // comparison is fine enough to tell the strengths apart.
            for (const auto& other : cases) {
                if (other.strength != c.strength) {
                    EXPECT_FALSE(sameImage(image, expectedWith(other.strength)));
                }
            }

            // The strip along the top edge: the normal fill darkened by the
            // gradient's alpha at the pixel's distance from the corner.
            const int row = r.top() + p;
            // The row being probed is the first one below the frame line. The text area starts two
            // pixels below the path, so this row still shows the shadow for pens of 1 and of 2.
            const double t0 = (p / 2.0) / frame.width();
            // Only the middle third is probed, which keeps clear of the rounded corners. With a
            // left edge of 3 and a width of 90, x runs from 33 to 58 in steps of 5.
            for (int x = r.left() + r.width() / 3; x < r.left() + 2 * r.width() / 3; x += 5) {
                // Distances are taken from the pixel's centre, hence the halves. At scale 1 and x
                // = 48 the point is 48.5, 3.5, exactly 45 to the left of the gradient's centre.
                // With strength 0.2 the alpha there is about 0.099, and the fill of 240 becomes
                // 216.
                const double d = std::hypot(x + 0.5 - (frame.x() + frame.width() + 1), row + 0.5 - (frame.y() + 1));
                const double a = shadowAlpha(d / frame.width(), t0, c.strength);
                // Black at alpha a over a colour leaves 1 - a of each channel. The normal fill is
                // grey, so one channel stands for all three.
                const int v = static_cast<int>(std::lround(kNormal.red() * (1 - a)));
                // The tolerance covers the rounding of the painted gradient, which the formula
                // above does not reproduce step by step.
                EXPECT_TRUE(near(image.pixel(x, row), qRgb(v, v, v), 3)) << "x " << x;
            }
            // Below the strip the text area shows plain.
            EXPECT_EQ(image.pixel(r.center()), kSpinBase.rgb());
        }
    }
}

struct HotCase {
    const char* name;
    QStyle::State state;
    // True when the box must show the hovered fill and focus colour without a shadow. Both checks
    // in the test use it as the expected answer, so a false entry requires the picture to differ.
    bool hot;
};

// Hovered, pressed or on (while enabled) drop the shadow and take the
// hovered fill and the focus colour; disabled keeps the shadow whatever the
// state says.
TEST(ShadowSpinBox, HotStateHasNoShadowAndTheFocusColour)
{
    // Under this application style the shadow has strength 0.2, the highest of the three, so its
    // presence or absence is plain to see.
    const auto scope = scopeOf<ModernDarkShadow>()(1.0);
    ProbeShadow style;
    const HotCase cases[] = {
        {"hovered", QStyle::State_Enabled | QStyle::State_MouseOver, true},
        {"pressed", QStyle::State_Enabled | QStyle::State_Sunken, true},
        {"on", QStyle::State_Enabled | QStyle::State_On, true},
        {"disabled hovered", QStyle::State_MouseOver, false},
        {"plain", QStyle::State_Enabled, false},
    };
    const QRect r(0, 0, 80, 24);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = drawn(style, QStyle::CC_SpinBox, spinOption(r, c.state), nullptr, r.size());
        // The complete picture of a hot box: one framed fill and nothing on top, not even the
        // separate text area.
        const QImage plain = drawnWith(r.size(), [&](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            QPen pen(kFocus, 1);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            painter.setBrush(kHovered);
            painter.drawRoundedRect(insideStroke(r, 1), 4, 4);
        });
        // Compares two truth values, so the same line demands a match for the hot states and a
        // mismatch for the others.
        EXPECT_EQ(sameImage(image, plain), c.hot);
        // Without the shadow the straight top edge is the pen colour
        // exactly; with it, the shadow darkens the edge's inner half.
        EXPECT_EQ(image.pixel(r.center().x(), 0) == kFocus.rgb(), c.hot);
    }
}

struct BoxBorderCase {
    QStyle::State state;
    // Width in device pixels. It is not multiplied by the scale factor, which is why the same
    // table serves all three scales.
    int pen;
    QColor penColour;
    QColor fill;
};

// "boxBorder": a plain rectangle of one pixel (two with focus), no rounded
// corners and no inner shadow, at every scale.
TEST(ShadowSpinBox, BoxBorderIsAPlainRectangle)
{
    const auto scope = scopeOf<ModernDarkShadow>()(1.0);
    QWidget widget;
    // The style reads this property from the widget, so a widget has to be passed to the drawing
    // call here, unlike in the tests above.
    widget.setProperty("boxBorder", true);
    // Hover and focus act separately: hover changes the fill and the line's colour but not its
    // width, while focus widens and recolours the line and leaves the normal fill.
    const BoxBorderCase cases[] = {
        {QStyle::State_Enabled, 1, kFrame, kNormal},
        {QStyle::State_Enabled | QStyle::State_MouseOver, 1, kFocus, kHovered},
        {QStyle::State_Enabled | QStyle::State_HasFocus, 2, kFocus, kNormal},
    };
    for (const double s : {1.0, 1.5, 2.0}) {
        ProbeShadow style;
        style.setScaleFactor(s);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(s) + " pen " + std::to_string(c.pen));
            const QRect r(2, 3, 40, 20);
            const QImage image = drawn(style, QStyle::CC_SpinBox, spinOption(r, c.state), &widget, QSize(46, 26));
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    QRgb expected = kBackground;
                    if (r.contains(x, y)) {
                        // QRect's right and bottom are the last pixels inside, so "greater than
                        // right - pen" selects exactly pen columns. Here left is 2 and right is
                        // 41, and a pen of 2 takes columns 2, 3, 40 and 41.
                        const bool edge = x < r.left() + c.pen || x > r.right() - c.pen || y < r.top() + c.pen
                            || y > r.bottom() - c.pen;
                        expected = (edge ? c.penColour : c.fill).rgb();
                        // The corners are the antialiased path's own.
                        const bool cornerX = x < r.left() + c.pen || x > r.right() - c.pen;
                        const bool cornerY = y < r.top() + c.pen || y > r.bottom() - c.pen;
                        // Skips the pen-sized square at each corner. All the other pixels of the
                        // canvas are checked, background included.
                        if (cornerX && cornerY)
                            continue;
                    }
                    // ASSERT leaves the test at the first wrong pixel and so avoids a report for
                    // every pixel of a wrong picture.
                    ASSERT_EQ(image.pixel(x, y), expected) << "pixel " << x << ", " << y;
                }
            }
        }
    }
}

struct SpinArrowCase {
    const char* name;
    ScopeMaker scope;
    const char* styleName;
    bool enabled;
    // The lightening factor handed to drawLightenedSkin. The entries with 100 are the ones whose
    // skin is expected unlightened.
    int factor;
};

// "SpinBoxDownArrow": the arrow skin of the application style's folder,
// left of the down button's centre by 6 x s, lightened only under
// "ModernGray".
TEST(ShadowSpinBox, DownArrowSkin)
{
    const SpinArrowCase cases[] = {
        {"dark", scopeOf<ModernDarkShadow>(), "ModernDarkShadow", true, 100},
        {"mid disabled", scopeOf<ModernMidShadow>(), "ModernMidShadow", false, 100},
        {"gray", scopeOf<Style::ModernGray>(), "ModernGray", true, 150},
    };
    // The two widgets differ only in the property, so any difference between their pictures is the
    // arrow.
    QWidget plainWidget;
    QWidget arrowWidget;
    arrowWidget.setProperty("SpinBoxDownArrow", true);
    for (const auto& c : cases) {
        for (const double s : {1.0, 1.5}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(s));
            const auto scope = c.scope(s);
            ProbeShadow style;
            style.setScaleFactor(s);
            const QStyleOptionSpinBox option
                = spinOption(QRect(0, 0, 90, 26), c.enabled ? QStyle::State_Enabled : QStyle::State_None);
            const QSize canvas(90, 26);
            const QImage with = drawn(style, QStyle::CC_SpinBox, option, &arrowWidget, canvas);
            // Starts as the same spin box without the arrow. The expected picture is this one with
            // the skin painted on top, so frame and shadow need not be worked out again.
            QImage expected = drawn(style, QStyle::CC_SpinBox, option, &plainWidget, canvas);
            const QRect down = style.subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown,
                                                  &arrowWidget);
            // For the last case this gives ":/Styles/ModernGray/components/arrow_down-normal.svg".
            // The folder is that of the application style, although the probe does the drawing.
            const QString key = QStringLiteral(":/Styles/") + QLatin1String(c.styleName)
                + QStringLiteral("/components/arrow_down-") + (c.enabled ? "normal" : "disabled") + ".svg";
            // The image is taken by value, so each call paints on its own copy and the picture
            // without the arrow can be used for both factors.
            auto withSkin = [&](QImage image, int factor) {
                QPainter painter(&image);
                // The centre is computed in whole numbers before the scaled offset is applied. For
                // a down button spanning 70 to 89 it is 159 / 2 = 79, and at scale 1.5 the skin
                // goes to 79 - 9 = 70.
                Style::drawLightenedSkin(&painter, key, factor, (down.left() + down.right()) / 2 - 6 * s,
                                         (down.top() + down.bottom()) / 2 + 1 * s);
                painter.end();
                return image;
            };
            EXPECT_FALSE(sameImage(with, expected)); // the skin shows
            EXPECT_TRUE(sameImage(with, withSkin(expected, c.factor)));
            // The opposite factor must give another picture. Otherwise the match above would say
            // nothing about the lightening.
            EXPECT_FALSE(sameImage(with, withSkin(expected, c.factor == 100 ? 150 : 100)));
        }
    }
}

// --- Combo box -----------------------------------------------------------

QStyleOptionComboBox comboOption(const QRect& rect, QStyle::State state, bool editable = false)
{
    QStyleOptionComboBox option;
    option.rect = rect;
    option.state = state;
    // Matters for the arrow test, where a hovered editable box keeps its normal arrow.
    option.editable = editable;
    option.palette = StyleTest::distinctPalette();
    option.subControls = QStyle::SC_All;
    return option;
}

struct ComboFillCase {
    const char* name;
    QStyle::State state;
    QColor fill;
    QColor pen;
    // A 2 marks the focus frame, which is two pixels at both scales tested. A 1 stands for one
    // logical pixel and is scaled and rounded in the test.
    int penWidth;
};

// The fill and frame by state. A pressed enabled combo box counts as hot,
// so the pressed colour only appears on a disabled one still marked
// pressed; focus widens the frame without changing its colour.
TEST(ShadowComboBox, FillAndFrameByState)
{
    const auto scope = scopeOf<ModernDarkShadow>()(1.0);
    const ComboFillCase cases[] = {
        {"normal", QStyle::State_Enabled, kNormal, kFrame, 1},
        {"hovered", QStyle::State_Enabled | QStyle::State_MouseOver, kHovered, kFocus, 1},
        {"enabled sunken", QStyle::State_Enabled | QStyle::State_Sunken, kHovered, kFocus, 1},
        {"on", QStyle::State_Enabled | QStyle::State_On, kHovered, kFocus, 1},
        {"focus", QStyle::State_Enabled | QStyle::State_HasFocus, kNormal, kFrame, 2},
        {"disabled sunken", QStyle::State_Sunken, kClicked, kFrame, 1},
        {"disabled hovered", QStyle::State_MouseOver, kNormal, kFrame, 1},
        {"disabled", QStyle::State_None, kNormal, kFrame, 1},
    };
    for (const double s : {1.0, 2.0}) {
        ProbeShadow style;
        style.setScaleFactor(s);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(s));
            const QRect r(0, 0, 120, 30);
            const QStyleOptionComboBox option = comboOption(r, c.state);
            const QImage image = drawn(style, QStyle::CC_ComboBox, option, nullptr, r.size());
            // At scale 2 both branches give 2, so it is the pass at scale 1 that separates the
            // focus frame from the ordinary one.
            const int p = c.penWidth == 2 ? 2 : roundHalfAway(s);
            const QRect frame = style.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxFrame);
            // A quarter of the way along the frame the top edge is straight, so the rows can be
            // compared exactly.
            const int x = frame.left() + frame.width() / 4;
            for (int y = frame.top(); y < frame.top() + p; ++y)
                EXPECT_EQ(image.pixel(x, y), c.pen.rgb()) << "row " << y;
            // The first row below the line must already be the fill. This limits the frame's width
            // from the inside, while the loop above only proves that it is wide enough.
            EXPECT_EQ(image.pixel(x, frame.top() + p), c.fill.rgb());
            EXPECT_EQ(image.pixel(x, frame.center().y()), c.fill.rgb());
        }
    }
}

// The real palettes carry the three fills too: a disabled pressed combo
// box of the dark style shows its own "ComboboxClickedColor".
TEST(ShadowComboBox, RealPaletteClickedColour)
{
    // Here the application style draws itself, with its own palette and not the probe's colours.
    StyleTest::AppStyleScopeOf<ModernDarkShadow> style;
    const QRect r(0, 0, 120, 30);
    const auto image = drawn(*style, QStyle::CC_ComboBox, comboOption(r, QStyle::State_Sunken), nullptr, r.size());
    EXPECT_EQ(image.pixel(20, 15), style->ownExtendedColor(Style::ComboboxClickedColor, QColor()).rgb());
    // Adding the enabled flag to the same pressed state switches the expected colour from the
    // clicked one to the hovered one.
    const auto enabled = drawn(*style, QStyle::CC_ComboBox, comboOption(r, QStyle::State_Enabled | QStyle::State_Sunken),
                               nullptr, r.size());
    EXPECT_EQ(enabled.pixel(20, 15), style->ownExtendedColor(Style::ComboboxHoveredColor, QColor()).rgb());
}

struct ComboArrowCase {
    const char* name;
    QStyle::State state;
    bool editable;
    // The last part of the skin's file name, also used to pick the two skins that must not match.
    const char* skin;
};

struct ComboStyleCase {
    // Used both as a trace label and as the folder name in the skin's key, so it must be the exact
    // name of the style.
    const char* name;
    ScopeMaker scope;
    int factor;
};

// The arrow skin of the application style's folder by state, lightened by
// 150 only when that style is "ModernDarkShadow".
TEST(ShadowComboBox, ArrowSkin)
{
    const ComboStyleCase styles[] = {
        {"ModernDarkShadow", scopeOf<ModernDarkShadow>(), 150},
        {"ModernMidShadow", scopeOf<ModernMidShadow>(), 100},
        {"ModernLightShadow", scopeOf<ModernLightShadow>(), 100},
    };
    // Hover and press select the "checked" skin only on an enabled box that is not editable. The
    // last entry shows that being disabled decides over both the hover and the editable flag.
    const ComboArrowCase cases[] = {
        {"normal", QStyle::State_Enabled, false, "normal"},
        {"hovered", QStyle::State_Enabled | QStyle::State_MouseOver, false, "checked"},
        {"pressed", QStyle::State_Enabled | QStyle::State_Sunken, false, "checked"},
        {"editable hovered", QStyle::State_Enabled | QStyle::State_MouseOver, true, "normal"},
        {"disabled hovered", QStyle::State_MouseOver, true, "disabled"},
    };
    for (const auto& st : styles) {
        for (const double s : {1.0, 1.25}) {
            const auto scope = st.scope(s);
            ProbeShadow style;
            style.setScaleFactor(s);
            // A second probe with the same colours and scale whose arrow falls outside the image.
            // It supplies the frame and fill on which the expected arrow is painted.
            ProbeShadow noArrow;
            noArrow.setScaleFactor(s);
            noArrow.hideComboArrow = true;
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(st.name) + " " + c.name + " at " + std::to_string(s));
                const QRect r(0, 0, 110, 28);
                const QStyleOptionComboBox option = comboOption(r, c.state, c.editable);
                const QImage image = drawn(style, QStyle::CC_ComboBox, option, nullptr, r.size());
                const QImage frame = drawn(noArrow, QStyle::CC_ComboBox, option, nullptr, r.size());
                // Asked of the first probe, since the second would answer with the rectangle off
                // the canvas.
                const QRect area = style.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow);
                auto withSkin = [&](const char* skin, int factor) {
                    QImage expected = frame;
                    QPainter painter(&expected);
                    const QString key = QStringLiteral(":/Styles/") + QLatin1String(st.name)
                        + QStringLiteral("/components/arrow_down-") + QLatin1String(skin) + QStringLiteral(".svg");
                    // The centre is left + width / 2, which rounds differently from the spin box's
                    // (left + right) / 2. For an area 20 wide starting at 90 it is 100, where the
                    // other formula gives 99, so the two must not be swapped.
                    Style::drawLightenedSkin(&painter, key, factor, area.left() + area.width() / 2 - 4 * s,
                                             area.top() + area.height() / 2 + 1 * s);
                    painter.end();
                    return expected;
                };
                EXPECT_FALSE(sameImage(image, frame)); // the skin shows
                EXPECT_TRUE(sameImage(image, withSkin(c.skin, st.factor)));
                EXPECT_FALSE(sameImage(image, withSkin(c.skin, st.factor == 100 ? 150 : 100)));
                // The remaining skins, painted at the same place with the right factor, must all
                // differ. This ties the match to the state's skin and not just to some arrow.
                for (const char* other : {"normal", "checked", "disabled"}) {
                    // The names are C strings, so their text is compared. Comparing the pointers
                    // would not reliably do that.
                    if (std::strcmp(other, c.skin) != 0) {
                        EXPECT_FALSE(sameImage(image, withSkin(other, st.factor))) << other;
                    }
                }
            }
        }
    }
}

// A fake-disabled combo box is drawn as an enabled one, and the option is
// handed back as it came.
TEST(ShadowComboBox, FakeDisabledDrawsAsEnabled)
{
    const auto scope = scopeOf<ModernDarkShadow>()(1.0);
    ProbeShadow style;
    QWidget fake;
    fake.setProperty("FakeDisabled", true);
    QWidget plain;
    const QRect r(0, 0, 100, 26);
    // Pressed but not enabled. A truly disabled box shows the clicked colour in this state and an
    // enabled one the hovered colour, so one pixel tells the two treatments apart.
    QStyleOptionComboBox option = comboOption(r, QStyle::State_Sunken);
    option.palette.setCurrentColorGroup(QPalette::Disabled);
    const QImage asFake = drawn(style, QStyle::CC_ComboBox, option, &fake, r.size());
    // Checked after the drawing, because showing the box as enabled calls for another state and
    // palette group, and neither may remain in the caller's option.
    EXPECT_EQ(option.state, QStyle::State_Sunken);
    EXPECT_EQ(option.palette.currentColorGroup(), QPalette::Disabled);
    EXPECT_EQ(asFake.pixel(15, 13), kHovered.rgb());
    // The control case: the same option with a widget that lacks the property is drawn as
    // disabled.
    EXPECT_EQ(drawn(style, QStyle::CC_ComboBox, option, &plain, r.size()).pixel(15, 13), kClicked.rgb());
}

// --- Scroll bar ------------------------------------------------------------

struct ScrollLinesCase {
    const char* name;
    Qt::Orientation orientation;
    // Names of the widget properties to set to true. The others stay unset.
    std::vector<const char*> properties;
    // The first four are lines on the edges. The dock line is an extra one, a row above the bottom
    // edge.
    bool left, right, top, bottom, dockLine;
};

// The lines around a scroll bar come from the widget's properties; the rest
// is the Base fill.
TEST(ShadowScrollBar, LinesFromProperties)
{
    const auto scope = scopeOf<ModernDarkShadow>()(1.0);
    // Several properties count for one orientation only, and the entries named "ignored" hold the
    // style to that. In the last entry the bottom line is switched off and the dock line remains,
    // at row 13 of a bar that covers rows 3 to 14.
    const ScrollLinesCase cases[] = {
        {"vertical", Qt::Vertical, {}, true, true, false, false, false},
        {"vertical no left", Qt::Vertical, {"noScrollLeftBorder"}, false, true, false, false, false},
        {"vertical no sides", Qt::Vertical, {"noScrollLeftBorder", "noScrollRightBorder"}, false, false, false, false,
         false},
        {"vertical end lines", Qt::Vertical, {"drawScrollEndLines"}, true, true, true, true, false},
        {"vertical only end", Qt::Vertical, {"noScrollLeftBorder", "noScrollRightBorder", "OnlyEndBorder"}, false,
         false, false, true, false},
        {"vertical no down ignored", Qt::Vertical, {"noDownBorder"}, true, true, false, false, false},
        {"horizontal", Qt::Horizontal, {}, false, false, true, true, false},
        {"horizontal no down", Qt::Horizontal, {"noDownBorder"}, false, false, true, false, false},
        {"horizontal end lines", Qt::Horizontal, {"drawScrollEndLines"}, true, true, true, true, false},
        {"horizontal side flags ignored", Qt::Horizontal, {"noScrollLeftBorder", "noScrollRightBorder", "OnlyEndBorder"},
         false, false, true, true, false},
        {"line dock", Qt::Horizontal, {"noDownBorder", "LineDockScrollBar"}, false, false, true, false, true},
    };
    ProbeShadow style;
    // These two repeat the Base and Midlight colours the distinct palette is expected to hold, so
    // a change there must be made here as well.
    const QColor base(250, 248, 245);
    const QColor midlight(220, 210, 200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new widget for each case keeps the properties of one case from leaking into the next.
        QWidget widget;
        for (const char* property : c.properties)
            widget.setProperty(property, true);
        QStyleOptionSlider option;
        option.palette = StyleTest::distinctPalette();
        option.state = QStyle::State_Enabled;
        option.orientation = c.orientation;
        option.rect = c.orientation == Qt::Vertical ? QRect(4, 3, 12, 60) : QRect(4, 3, 60, 12);
        option.minimum = 0;
        option.maximum = 100;
        option.pageStep = 10;
        option.subControls = QStyle::SC_All;
        const QImage image = drawn(style, QStyle::CC_ScrollBar, option, &widget, QSize(70, 70));
        const QRect& r = option.rect;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                QRgb expected = kBackground;
                if (r.contains(x, y)) {
                    // Any of the listed lines is enough. Where two meet in a corner the colour is
                    // the same, so the order in which the style draws them does not matter.
                    const bool line = (c.left && x == r.left()) || (c.right && x == r.right())
                        || (c.top && y == r.top()) || (c.bottom && y == r.bottom())
                        || (c.dockLine && y == r.bottom() - 1);
                    expected = (line ? midlight : base).rgb();
                }
                ASSERT_EQ(image.pixel(x, y), expected) << "pixel " << x << ", " << y;
            }
        }
    }
}

struct ScrollSliderCase {
    const char* name;
    int maximum;
    QStyle::State state;
    QStyle::SubControls active;
    bool drawn;
    // Compared only after masking with the enabled, hovered and pressed flags. Other flags on the
    // slider's option are left unchecked.
    QStyle::State expected;
};

// The slider goes to the control element with the slider's rectangle;
// it is disabled when there is nothing to scroll, and hovered or pressed
// only when it is the active part.
TEST(ShadowScrollBar, SliderHandedToTheControlElement)
{
    const auto scope = scopeOf<ModernDarkShadow>()(1.0);
    const QStyle::State on = QStyle::State_Enabled;
    const QStyle::State hot = QStyle::State_MouseOver | QStyle::State_Sunken;
    const ScrollSliderCase cases[] = {
        {"plain", 100, on, QStyle::SC_None, true, on},
        {"hot elsewhere", 100, on | hot, QStyle::SC_ScrollBarAddPage, true, on},
        {"hot slider", 100, on | hot, QStyle::SC_ScrollBarSlider, true, on | hot},
        {"nothing to scroll", 0, on, QStyle::SC_None, true, QStyle::State_None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new probe for each case starts with an empty record, which the count below depends on.
        ProbeShadow style;
        QStyleOptionSlider option;
        option.palette = StyleTest::distinctPalette();
        option.state = c.state;
        option.orientation = Qt::Vertical;
        option.rect = QRect(0, 0, 12, 80);
        option.minimum = 0;
        option.maximum = c.maximum;
        // Half of the maximum puts the slider in mid-range at 50, and at 0 when there is nothing
        // to scroll.
        option.sliderPosition = c.maximum / 2;
        option.pageStep = 10;
        option.subControls = QStyle::SC_All;
        option.activeSubControls = c.active;
        (void)drawn(style, QStyle::CC_ScrollBar, option, nullptr, QSize(12, 80));
        // Besides counting, this protects the next line, as taking the front of an empty vector is
        // undefined. For that reason it must stay an ASSERT.
        ASSERT_EQ(style.sliders.size(), 1u);
        // A reference into the record. It dangles once the record is cleared further down, so
        // every check that uses it has to come before that.
        const QStyleOptionSlider& slider = style.sliders.front();
        EXPECT_EQ(slider.state & (QStyle::State_Enabled | hot), c.expected);
        // The rectangle is asked for with the state the slider was handed, not the original one,
        // so that any influence of the state on the geometry is the same on both sides.
        QStyleOptionSlider copy = option;
        copy.state = slider.state;
        EXPECT_EQ(slider.rect, style.subControlRect(QStyle::CC_ScrollBar, &copy, QStyle::SC_ScrollBarSlider));
        if (c.maximum > 0) {
            EXPECT_TRUE(slider.rect.isValid());
            // At mid-range the slider must lie below the top of the bar. This would catch a
            // rectangle that merely equals the whole groove.
            EXPECT_GT(slider.rect.top(), option.rect.top());
        }
        // Without the slider among the parts nothing is handed on.
        style.sliders.clear();
        // The same option with only the groove requested: the missing slider flag alone must keep
        // the record empty.
        option.subControls = QStyle::SC_ScrollBarGroove;
        (void)drawn(style, QStyle::CC_ScrollBar, option, nullptr, QSize(12, 80));
        EXPECT_TRUE(style.sliders.empty());
    }
}

// --- Slider ----------------------------------------------------------------

struct SliderCase {
    Qt::Orientation orientation;
    int value;
};

// Position and value are set alike, so the picture does not depend on which of them the style
// reads. The bar is 200 long and 30 thick in either orientation, which leaves plenty of groove
// beside the handle.
QStyleOptionSlider sliderOption(Qt::Orientation orientation, int value, QStyle::State state)
{
    QStyleOptionSlider option;
    option.palette = StyleTest::distinctPalette();
    option.state = state;
    option.orientation = orientation;
    option.rect = orientation == Qt::Horizontal ? QRect(0, 0, 200, 30) : QRect(0, 0, 30, 200);
    option.minimum = 0;
    option.maximum = 100;
    option.sliderPosition = value;
    option.sliderValue = value;
    option.subControls = QStyle::SC_All;
    return option;
}

// The groove's pixels along its middle line away from its rounded ends and
// outside the handle: the first colour before the handle's centre, the
// second after it.
void expectGroove(const ProbeShadow& style, const QStyleOptionSlider& option, const QImage& image,
                  const QColor& first, const QColor& second)
{
    const double s = style.scaleFactor();
    const bool horizontal = option.orientation == Qt::Horizontal;
    // Groove width and slider thickness are cut off, not rounded. At scale 1.5 they are 7 and 22,
    // which puts the groove's first row 7 below the top and its middle row at 7 + 3 = 10.
    const int g = static_cast<int>(5 * s);
    const int t = static_cast<int>(15 * s);
    const QRect groove = style.subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove);
    const QRect handle = style.subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle);
    const int middle = (horizontal ? groove.top() : groove.left()) + (t - g) / 2 + g / 2;
    // The handle's right and bottom are its last pixels, so 1 is added to get the middle of the
    // covered span. Columns 90 to 104 give 195 / 2 = 97, and pixels from 97 on count as the second
    // colour.
    const int c = horizontal ? (handle.left() + handle.right() + 1) / 2 : (handle.top() + handle.bottom() + 1) / 2;
    const int start = horizontal ? groove.left() : groove.top();
    const int end = horizontal ? groove.right() : groove.bottom();
    const int radius = static_cast<int>(std::lround(3 * s));
    int probed = 0;
    // Starts and ends one pixel beyond the rounded ends, where the antialiasing would spoil an
    // exact comparison.
    for (int v = start + radius + 1; v <= end - radius - 1; ++v) {
        const QPoint at = horizontal ? QPoint(v, middle) : QPoint(middle, v);
        // The handle is skipped together with a pixel around it, since its smooth outline mixes
        // with the groove.
        if (handle.adjusted(-1, -1, 1, 1).contains(at))
            continue;
        ++probed;
        ASSERT_EQ(image.pixel(at), (v < c ? first : second).rgb()) << "at " << v << " split " << c;
    }
    // Guards against a loop that passes because it skipped nearly everything, for instance with an
    // empty groove or an oversized handle.
    EXPECT_GT(probed, 50);

    // Across the bar, away from the handle: g rows (or columns) of the
    // colour, centred in the slider's thickness, an antialiased outline
    // just outside them and the background beyond.
    const int along = handle.adjusted(-1, -1, 1, 1).contains(horizontal ? QPoint(start + 20, middle)
                                                                           : QPoint(middle, start + 20))
        ? end - 20
        : start + 20;
    // The first full row of the groove. At scale 1 it is 5 below the top, so rows 5 to 9 carry the
    // colour, rows 4 and 10 the faint outline, and rows 3 and 11 are background again.
    const int edge = (horizontal ? groove.top() : groove.left()) + (t - g) / 2;
    // Swaps the coordinates for a vertical slider, so that the checks below read the same for both
    // orientations.
    auto at = [&](int across) {
        return image.pixel(horizontal ? QPoint(along, across) : QPoint(across, along));
    };
    const QColor colour = along < c ? first : second;
    for (int k = 0; k < g; ++k)
        EXPECT_EQ(at(edge + k), colour.rgb()) << "row " << k;
    // A blended pixel is neither the pure colour nor the bare background. This proves that the
    // outline exists without fixing its exact shade.
    for (const int outside : {edge - 1, edge + g}) {
        EXPECT_NE(at(outside), colour.rgb());
        EXPECT_NE(at(outside), kBackground);
    }
    EXPECT_EQ(at(edge - 2), kBackground);
    EXPECT_EQ(at(edge + g + 1), kBackground);
}

// The groove splits at the handle's centre; at the minimum all of it shows
// the second colour, at the maximum the first.
TEST(ShadowSlider, GrooveSplitsAtTheHandleCentre)
{
    for (const double s : {1.0, 1.5, 2.0}) {
        // Both the application style and the probe get the scale, unlike in the tests that stay at
        // a scale of 1 throughout.
        const auto scope = scopeOf<ModernDarkShadow>()(s);
        ProbeShadow style;
        style.setScaleFactor(s);
        const SliderCase cases[] = {
            {Qt::Horizontal, 0}, {Qt::Horizontal, 37}, {Qt::Horizontal, 100},
            {Qt::Vertical, 0},   {Qt::Vertical, 64},   {Qt::Vertical, 100},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(s) + (c.orientation == Qt::Horizontal ? " horizontal " : " vertical ")
                         + std::to_string(c.value));
            const QStyleOptionSlider option = sliderOption(c.orientation, c.value, QStyle::State_Enabled);
            const QImage image = drawn(style, QStyle::CC_Slider, option, nullptr, option.rect.size());
            expectGroove(style, option, image, kLeft, kRight);
            // At the minimum the stretch before the handle's centre lies under the handle, where
            // expectGroove does not look. This scan covers the whole image, and its wide tolerance
            // of 40 also catches blended traces of the first colour.
            if (c.value == 0) {
                // Nothing of the first colour is left at the minimum.
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        ASSERT_FALSE(near(image.pixel(x, y), kLeft.rgb(), 40)) << x << ", " << y;
            }
            const QRect handle = style.subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle);
            EXPECT_EQ(image.pixel(handle.center()), kHandle.rgb());
        }
    }
}

struct GrooveBrushCase {
    const char* name;
    std::optional<QBrush> brush; // none: a plain slider option
    QColor first;
    QColor second;
};

// A slider option of the second version carries a groove brush that
// replaces both colours, unless it is the solid transparent "no brush".
TEST(ShadowSlider, GrooveBrushOfTheSecondVersion)
{
    const auto scope = scopeOf<ModernDarkShadow>()(1.0);
    ProbeShadow style;
    const QColor blue(30, 60, 220);
    // The transparent brush must behave like the plain option, while the blue one must colour both
    // sides of the handle.
    const GrooveBrushCase cases[] = {
        {"plain option", std::nullopt, kLeft, kRight},
        {"transparent", QBrush(Qt::transparent), kLeft, kRight},
        {"blue", QBrush(blue), blue, blue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One value on either side of the middle, so that each part of the groove is once the long
        // one.
        for (const int value : {30, 80}) {
            const QStyleOptionSlider plain = sliderOption(Qt::Horizontal, value, QStyle::State_Enabled);
            GUI::GeneralSliderStyleOption general;
            // Copies the ordinary slider fields through the base class and leaves the extra brush
            // alone.
            static_cast<QStyleOptionSlider&>(general) = plain;
            // Set after the copy, so that whatever the assignment did to the version, the option
            // presents itself as one that carries a groove brush.
            general.version = GUI::GeneralSliderStyleOption::Version;
            if (c.brush)
                general.grooveBrush = *c.brush;
            // The reference binds to the original object and does not copy the base part, so the
            // style can still find the brush behind the base type.
            const QStyleOptionSlider& option = c.brush ? general : plain;
            const QImage image = drawn(style, QStyle::CC_Slider, option, nullptr, plain.rect.size());
            // The plain option serves for the geometry, which is the same because both options
            // hold the same slider fields.
            expectGroove(style, plain, image, c.first, c.second);
        }
    }
}

// The handle's colours follow the enabled state.
TEST(ShadowSlider, HandleColoursByState)
{
    const auto scope = scopeOf<ModernDarkShadow>()(1.0);
    ProbeShadow style;
    for (const bool enabled : {true, false}) {
        const QStyleOptionSlider option
            = sliderOption(Qt::Horizontal, 50, enabled ? QStyle::State_Enabled : QStyle::State_None);
        const QImage image = drawn(style, QStyle::CC_Slider, option, nullptr, option.rect.size());
        const QRect handle = style.subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle);
        // The centre of the handle lies on top of the groove, so this also shows that the handle
        // is painted after it.
        EXPECT_EQ(image.pixel(handle.center()), (enabled ? kHandle : kDisabledHandle).rgb());
        // The outline crosses the middle of the handle's top edge.
        EXPECT_TRUE(near(image.pixel(handle.center().x(), handle.top()),
                         (enabled ? kHandleFrame : kDisabledHandleFrame).rgb(), 60));
    }
}

// --- Tool buttons and the rest --------------------------------------------

// Tool buttons go to the modern family's routine with the Shadow role as
// the arrow fallback: a tab bar's scroll button of a style without
// "SliderArrow", and a hovered text-only button of shape "None" (the one
// with the glow), draw as that routine does.
TEST(ShadowToolButton, DrawnByTheModernRoutineWithTheShadowFallback)
{
    const auto scope = scopeOf<ModernDarkShadow>()(1.0);
    ProbeShadow style;
    // Must be set before the first drawing, when the palette is built. Without this role the arrow
    // has to use the fallback colour, and that is what makes the fallback visible.
    style.removed = {Style::SliderArrow};

    QTabBar bar;
    // The button belongs to the tab bar, which deletes it. That parent is also what makes it a tab
    // bar's scroll button.
    auto* arrowButton = new QToolButton(&bar);
    arrowButton->setArrowType(Qt::LeftArrow);
    QStyleOptionToolButton arrow;
    arrow.initFrom(arrowButton);
    // The rectangle is set after initFrom, which would overwrite it with the widget's own
    // geometry.
    arrow.rect = QRect(0, 0, 16, 20);
    arrow.arrowType = Qt::LeftArrow;

    QToolButton textButton;
    textButton.setProperty("ilvexShape", QStringLiteral("None"));
    QStyleOptionToolButton text;
    text.initFrom(&textButton);
    text.rect = QRect(0, 0, 60, 24);
    text.text = QStringLiteral("Mask");
    text.toolButtonStyle = Qt::ToolButtonTextOnly;

    const std::pair<QStyleOptionToolButton*, QToolButton*> cases[] = {{&arrow, arrowButton}, {&text, &textButton}};
    for (const auto& entry : cases) {
        QStyleOptionToolButton& option = *entry.first;
        const QToolButton* button = entry.second;
        SCOPED_TRACE(option.text.toStdString());
        // Palette and state replace what initFrom took from the widgets, so the result does not
        // depend on the desktop's colours or on whether the buttons are shown.
        option.palette = StyleTest::distinctPalette();
        option.state = QStyle::State_Enabled | QStyle::State_MouseOver;
        option.subControls = QStyle::SC_ToolButton;
        const QSize size = option.rect.size();
        const QImage image = drawn(style, QStyle::CC_ToolButton, option, button, size);
        const QImage routine = drawnWith(size, [&](QPainter& p) {
            style.toolButtonRoutine(&option, &p, button, QPalette::Shadow);
        });
        // Two blank pictures would also be equal, so this first makes sure that something was
        // drawn.
        EXPECT_FALSE(sameImage(image, StyleTest::canvas(size.width(), size.height(), kBackground)));
        EXPECT_TRUE(sameImage(image, routine));
    }
}

// Options of the wrong kind draw nothing for the controls drawn here.
TEST(ShadowComplex, WrongOptionDrawsNothing)
{
    const auto scope = scopeOf<ModernDarkShadow>()(1.0);
    ProbeShadow style;
    // A bare complex option has a type of its own, so qstyleoption_cast to a spin box, combo box,
    // slider or tool button option gives null.
    QStyleOptionComplex option;
    option.rect = QRect(0, 0, 40, 20);
    // Enabled and hovered with a real rectangle and palette, so that nothing but the option's type
    // can be the reason for an empty picture.
    option.state = QStyle::State_Enabled | QStyle::State_MouseOver;
    option.palette = StyleTest::distinctPalette();
    const QImage empty = StyleTest::canvas(40, 20, kBackground);
    for (const auto control :
         {QStyle::CC_SpinBox, QStyle::CC_ComboBox, QStyle::CC_ScrollBar, QStyle::CC_Slider, QStyle::CC_ToolButton}) {
        SCOPED_TRACE(control);
        EXPECT_TRUE(sameImage(drawn(style, control, option, nullptr, QSize(40, 20)), empty));
    }
    // The scroll bar must not hand a slider option on to the control element either, which the
    // blank image alone would not reveal, as the probe never draws that element.
    EXPECT_TRUE(style.sliders.empty());
}

// The controls not drawn here are the modern style's.
TEST(ShadowComplex, OtherControlsAreTheModernStyles)
{
    const auto scope = scopeOf<ModernDarkShadow>()(1.0);
    ProbeShadow style;
    QStyleOptionSlider dial;
    dial.rect = QRect(0, 0, 40, 40);
    dial.state = QStyle::State_Enabled;
    dial.palette = StyleTest::distinctPalette();
    dial.maximum = 100;
    dial.sliderPosition = 30;
    dial.subControls = QStyle::SC_All;
    QStyleOptionGroupBox group;
    group.rect = QRect(0, 0, 40, 40);
    group.state = QStyle::State_Enabled;
    group.palette = StyleTest::distinctPalette();
    // Only the frame is requested, so the comparison involves neither a title nor a check box.
    group.subControls = QStyle::SC_GroupBoxFrame;
    group.lineWidth = 1;
    const std::pair<QStyle::ComplexControl, const QStyleOptionComplex*> cases[] = {
        {QStyle::CC_Dial, &dial},
        {QStyle::CC_GroupBox, &group},
    };
    for (const auto& entry : cases) {
        const QStyle::ComplexControl control = entry.first;
        const QStyleOptionComplex* option = entry.second;
        SCOPED_TRACE(control);
        const QImage image = drawn(style, control, *option, nullptr, QSize(40, 40));
        const QImage modern = drawnWith(QSize(40, 40), [&](QPainter& p) {
            style.modernComplex(control, option, &p, nullptr);
        });
        // As with the tool buttons, this rules out a match between two blank images.
        EXPECT_FALSE(sameImage(image, StyleTest::canvas(40, 40, kBackground)));
        EXPECT_TRUE(sameImage(image, modern));
    }
}

} // namespace
