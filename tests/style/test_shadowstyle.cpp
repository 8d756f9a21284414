// The shadow styles' widget polish, pixel metrics, style hints, content
// sizes, group-box geometry, tab layout and rounded window mask, checked
// against their formulas at the interface scales the program offers. Every
// table runs for each of the three classes: they differ only by their
// resources, so each must answer exactly alike.

#include "StyleTestApp.h"

#include "gui/TabWidget.h"
#include "style/modern/ModernStyle.h"
#include "style/shadow/ShadowStyle.h"

#include <QApplication>
#include <QCommonStyle>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

// googletest finds this by argument-dependent lookup, so it must stay in the global namespace,
// where QRect is declared; inside the unnamed namespace it would not be found and a failed
// rectangle would print as raw bytes. Both corners are inclusive: a rectangle at 20 that is 130
// wide prints a right edge of 149.
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "(" << r.left() << ", " << r.top() << ")-(" << r.right() << ", " << r.bottom() << ")";
}

// Global for the same lookup reason as the rectangle printer.
inline void PrintTo(const QSize& size, std::ostream* os)
{
    *os << size.width() << " x " << size.height();
}

using namespace Ilvex;

namespace {

// The variable exists to run the registration during static initialization, before the tests
// start. googletest takes ownership of the environment, so nothing here deletes it.
const auto* const environment
    = ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_shadowstyle_test"));

// Builds a rectangle from two inclusive corners and keeps them as given, even when they are
// inverted. The tests rely on that for degenerate input: corners(10, 0, 9, 40) has width 0 and
// corners(30, 30, 5, 5) has width -24.
QRect corners(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

// r reflected about the vertical centre line of bounds.
QRect visual(Qt::LayoutDirection direction, const QRect& bounds, const QRect& r)
{
    if (direction != Qt::RightToLeft)
        return r;
    // The left and right edges swap roles, which keeps the result in left-to-right order. With
    // bounds from 20 to 149 the sum is 169, so a rectangle from 24 to 45 becomes 124 to 145.
    const int sum = bounds.left() + bounds.right();
    return corners(sum - r.right(), r.top(), sum - r.left(), r.bottom());
}

// The style's own metrics have no names here, only offsets from Qt's custom base; the cast turns
// such an offset into the enum type pixelMetric takes.
QStyle::PixelMetric customMetric(int n)
{
    return static_cast<QStyle::PixelMetric>(QStyle::PM_CustomBase + n);
}

QIcon squareIcon(int side)
{
    QPixmap pixmap(side, side);
    // A new pixmap has undefined contents until it is filled. Creating one also needs a running
    // GUI application, so this helper may be called from a test body but not from a static
    // initializer.
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

enum class Kind { Dark, Mid, Light };

struct Param {
    Kind kind;
    double scale;
};

// Returns a new style that the caller must hand over or delete. SetUp passes it to
// QApplication::setStyle, which takes ownership. The common return type is the dark class, as the
// other two derive from it.
Style::ModernDarkShadow* makeStyle(Kind kind)
{
    switch (kind) {
    case Kind::Mid:
        return new Style::ModernMidShadow;
    case Kind::Light:
        return new Style::ModernLightShadow;
    default:
        return new Style::ModernDarkShadow;
    }
}

// The string serves twice: as part of the test's name and, in ClassAndResourceFolder, as the
// expected object name and resource folder. Changing it here therefore changes what that test
// demands.
const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Mid:
        return "ModernMidShadow";
    case Kind::Light:
        return "ModernLightShadow";
    default:
        return "ModernDarkShadow";
    }
}

// Each test runs one class at one scale s: the style's own factor and that
// of the application's style (the style under test), which the tab layout
// and the window mask read.
class Shadow : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override
    {
        // The scale is set before the style is installed, so the application never works with the
        // new style at its default factor. From setStyle on, the application owns the object and
        // style_ only refers to it.
        style_ = makeStyle(GetParam().kind);
        style_->setScaleFactor(s());
        QApplication::setStyle(style_);
        // The pixmap cache is shared by the whole process. Emptying it before and after each test
        // keeps pixmaps made for one class or scale from being found by the next.
        QPixmapCache::clear();
    }
    void TearDown() override
    {
        // Installing another style makes the application delete the one under test, so style_
        // dangles after this call and must not be used again.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QPixmapCache::clear();
    }
    double s() const { return GetParam().scale; }
    // v x s truncated, and rounded with halves away from zero, for the
    // positive values of these tests.
    int T(double v) const { return static_cast<int>(v * s()); }
    // The two helpers differ as soon as the fraction reaches one half. At scale 1.25, 22 x 1.25 is
    // 27.5, so T(22) is 27 and R(22) is 28; a formula in these tests must use the one the style
    // uses.
    int R(double v) const { return static_cast<int>(std::lround(v * s())); }

    // Owned by the application.
    Style::ModernDarkShadow* style_ = nullptr;
};

// googletest accepts only letters, digits and underscores here, and each name must be unique,
// hence the scale in whole hundredths: 1.25 for the mid class gives ModernMidShadow_s125. The cast
// truncates, which is exact for the four scales in use; a factor such as 1.15 could come out one
// too low.
std::string paramName(const ::testing::TestParamInfo<Param>& info)
{
    return std::string(kindName(info.param.kind)) + "_s" + std::to_string(static_cast<int>(info.param.scale * 100));
}

// Three classes times four scales give twelve parameter sets, so each TEST_P below runs twelve
// times. A scale added here must also keep paramName's results distinct.
std::vector<Param> allParams()
{
    std::vector<Param> params;
    for (Kind kind : {Kind::Dark, Kind::Mid, Kind::Light})
        for (double scale : {1.0, 1.25, 1.5, 2.0})
            params.push_back({kind, scale});
    return params;
}

INSTANTIATE_TEST_SUITE_P(ClassesAndScales, Shadow, ::testing::ValuesIn(allParams()), paramName);

} // namespace

TEST_P(Shadow, ClassAndResourceFolder)
{
    const QString name = QLatin1String(kindName(GetParam().kind));
    EXPECT_EQ(style_->objectName(), name);
    // The trailing slash belongs to the expected value, as in :/Styles/ModernMidShadow/, which
    // lets a file name be appended directly.
    EXPECT_EQ(style_->property("ResourcePath").toString(), QStringLiteral(":/Styles/") + name + QLatin1Char('/'));
    // qobject_cast goes by the meta-object, not by the static type of the pointer, so this checks
    // that the mid and light classes are known to Qt's object system as descendants of the dark
    // one.
    EXPECT_TRUE(qobject_cast<Style::ModernDarkShadow*>(style_));
    EXPECT_TRUE(qobject_cast<Style::ModernStyle*>(style_));
    EXPECT_TRUE(style_->isModernFamily());
}

// ---------------------------------------------------------------------------
// Metrics

TEST_P(Shadow, PixelMetricsOfTheShadowLook)
{
    struct Case {
        QStyle::PixelMetric metric;
        int value;
    };
    // Only the slider thickness follows the scale: T(15) gives 15, 18, 22 and 30 at the four
    // factors. The other values are plain numbers and must come out the same at every scale.
    const Case cases[] = {
        {QStyle::PM_SliderThickness, T(15)},
        {QStyle::PM_SplitterWidth, 0},
        {QStyle::PM_MenuBarItemSpacing, 8},
        {QStyle::PM_TabBarTabShiftHorizontal, 11},
        {QStyle::PM_TabBarTabShiftVertical, 0},
        {QStyle::PM_ToolBarItemSpacing, 1},
        {QStyle::PM_ToolBarSeparatorExtent, 0},
        {QStyle::PM_CheckBoxLabelSpacing, 7},
        {customMetric(1), 22},
        {customMetric(2), 0},
        {customMetric(3), 0},
        {customMetric(7), 0},
        {customMetric(8), 1},
        {customMetric(9), 1},
        {customMetric(10), 1},
        {customMetric(11), 0},
        {customMetric(24), 80},
        {customMetric(26), 20},
    };
    QWidget widget;
    QStyleOption option;
    for (const auto& c : cases) {
        // Printed in hexadecimal because the custom metrics start at a high base, where the offset
        // is readable in the last digits; the unsigned cast keeps the value from showing as
        // negative.
        SCOPED_TRACE(testing::Message() << "metric " << std::hex << static_cast<unsigned>(c.metric));
        EXPECT_EQ(style_->pixelMetric(c.metric), c.value);
        // The second query passes a plain option and widget, so an answer that changes once they
        // are present, or that needs them, shows up against the first.
        EXPECT_EQ(style_->pixelMetric(c.metric, &option, &widget), c.value);
    }
}

// Every metric not listed is the modern style's, at the same scale.
TEST_P(Shadow, OtherMetricsAreTheModernStyles)
{
    // A separate modern style serves as the reference and is never installed. It must get the same
    // factor by hand, since SetUp scales only the style under test.
    Style::ModernStyle modern;
    modern.setScaleFactor(s());
    QStyleOptionTab tab;
    tab.shape = QTabBar::RoundedNorth;
    QStyleOptionProgressBar bar;
    bar.rect = QRect(0, 0, 90, 10);
    QWidget scrollMini;
    // The tagged widget makes the scroll-bar extent be compared for a widget with this shape
    // property, while most rows pass no widget at all.
    scrollMini.setProperty("ilvexShape", QStringLiteral("ScrollMini"));
    struct Case {
        QStyle::PixelMetric metric;
        const QStyleOption* option;
        const QWidget* widget;
    };
    const Case cases[] = {
        {QStyle::PM_ScrollBarExtent, nullptr, &scrollMini},
        {QStyle::PM_ScrollBarSliderMin, nullptr, nullptr},
        {QStyle::PM_SliderLength, nullptr, nullptr},
        {QStyle::PM_TabBarTabVSpace, &tab, nullptr},
        {QStyle::PM_TabBarTabOverlap, &tab, nullptr},
        {QStyle::PM_SpinBoxFrameWidth, nullptr, nullptr},
        {QStyle::PM_DefaultFrameWidth, nullptr, nullptr},
        {QStyle::PM_IndicatorWidth, nullptr, nullptr},
        {QStyle::PM_ToolBarIconSize, nullptr, nullptr},
        {customMetric(4), nullptr, nullptr},
        {customMetric(12), nullptr, nullptr},
        {customMetric(19), nullptr, nullptr},
        {customMetric(25), nullptr, nullptr},
        {customMetric(27), &bar, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "metric " << std::hex << static_cast<unsigned>(c.metric));
        // Both sides are computed, so this pins the delegation and not the numbers: a changed
        // modern metric still passes as long as the shadow style passes it on with option and
        // widget intact.
        EXPECT_EQ(style_->pixelMetric(c.metric, c.option, c.widget), modern.pixelMetric(c.metric, c.option, c.widget));
    }
}

// ---------------------------------------------------------------------------
// Hints

TEST_P(Shadow, ListedHints)
{
    struct Case {
        QStyle::StyleHint hint;
        int value;
    };
    // None of these values goes through T or R, so they hold at each scale. The query passes no
    // option, widget or return record, and the style must answer without them.
    const Case cases[] = {
        {QStyle::SH_MainWindow_SpaceBelowMenuBar, 0},
        {QStyle::SH_DialogButtonBox_ButtonsHaveIcons, 0},
        {QStyle::SH_FormLayoutWrapPolicy, 0},
        {QStyle::SH_ToolButton_PopupDelay, 400},
        {QStyle::SH_WindowFrame_Mask, 1},
        {QStyle::SH_ScrollBar_MiddleClickAbsolutePosition, 1},
        {QStyle::SH_Slider_SnapToValue, 1},
        {QStyle::SH_PrintDialog_RightAlignButtons, 1},
        {QStyle::SH_FontDialog_SelectAssociatedText, 1},
        {QStyle::SH_Menu_AllowActiveAndDisabled, 1},
        {QStyle::SH_MenuBar_AltKeyNavigation, 1},
        {QStyle::SH_ComboBox_ListMouseTracking, 1},
        {QStyle::SH_Menu_MouseTracking, 1},
        {QStyle::SH_MenuBar_MouseTracking, 1},
        {QStyle::SH_ItemView_ChangeHighlightOnFocus, 1},
        {QStyle::SH_TitleBar_NoBorder, 1},
        {QStyle::SH_Slider_StopMouseOverSlider, 1},
        {QStyle::SH_ToolBox_SelectedPageTitleBold, 1},
        {QStyle::SH_ScrollBar_LeftClickAbsolutePosition, 1},
        {QStyle::SH_TitleBar_AutoRaise, 1},
        {QStyle::SH_ItemView_ShowDecorationSelected, 1},
        {QStyle::SH_Slider_AbsoluteSetButtons, 1},
        {QStyle::SH_Slider_PageSetButtons, 1},
        {QStyle::SH_ItemView_ArrowKeysNavigateIntoChildren, 1},
        {QStyle::SH_FormLayoutFieldGrowthPolicy, 1},
        {QStyle::SH_DialogButtonLayout, 2},
        {QStyle::SH_FormLayoutLabelAlignment, 2},
        {QStyle::SH_MessageBox_TextInteractionFlags, 5},
        {QStyle::SH_FormLayoutFormAlignment, 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hint " << c.hint);
        EXPECT_EQ(style_->styleHint(c.hint), c.value);
    }

    // The combo popup: only a non-editable combo box option says 1.
    QStyleOptionComboBox combo;
    combo.editable = false;
    EXPECT_EQ(style_->styleHint(QStyle::SH_ComboBox_Popup, &combo), 1);
    combo.editable = true;
    EXPECT_EQ(style_->styleHint(QStyle::SH_ComboBox_Popup, &combo), 0);
    EXPECT_EQ(style_->styleHint(QStyle::SH_ComboBox_Popup), 0);
    // A plain option has no editable field. The style has to check the option's type before
    // reading it and fall back to 0, as it does for a null option.
    QStyleOption plain;
    EXPECT_EQ(style_->styleHint(QStyle::SH_ComboBox_Popup, &plain), 0);
}

// The rest go straight to the common style, past the modern and base
// styles' answers.
TEST_P(Shadow, UnlistedHintsAreTheCommonStyles)
{
    // The reference is asked the same question in the same process, so defaults that depend on the
    // platform or the font do not have to be written down here.
    QCommonStyle common;
    QWidget widget;
    QStyleOptionGroupBox group;
    QStyleOptionTab tab;
    const QStyle::StyleHint hints[] = {
        QStyle::SH_GroupBox_TextLabelVerticalAlignment,
        QStyle::SH_GroupBox_TextLabelColor,
        QStyle::SH_EtchDisabledText,
        QStyle::SH_Menu_SubMenuPopupDelay,
        QStyle::SH_TabBar_Alignment,
        QStyle::SH_TabBar_SelectMouseType,
        QStyle::SH_ScrollView_FrameOnlyAroundContents,
        QStyle::SH_Table_GridLineColor,
        QStyle::SH_LineEdit_PasswordCharacter,
        QStyle::SH_ComboBox_PopupFrameStyle,
        QStyle::SH_Menu_Scrollable,
        QStyle::SH_ToolTipLabel_Opacity,
        QStyle::SH_Widget_ShareActivation,
        QStyle::SH_RubberBand_Mask,
        QStyle::SH_UnderlineShortcut,
        QStyle::SH_SpinBox_ClickAutoRepeatRate,
    };
    for (QStyle::StyleHint hint : hints) {
        SCOPED_TRACE(testing::Message() << "hint " << hint);
        EXPECT_EQ(style_->styleHint(hint), common.styleHint(hint));
        // Group-box and tab options with a widget are tried as well, since a style in between
        // could answer only when it sees one of these types.
        EXPECT_EQ(style_->styleHint(hint, &group, &widget), common.styleHint(hint, &group, &widget));
        EXPECT_EQ(style_->styleHint(hint, &tab, &widget), common.styleHint(hint, &tab, &widget));
    }
}

// ---------------------------------------------------------------------------
// The rounded window mask

TEST_P(Shadow, RoundedMaskCornersOutCentreIn)
{
    // The radius comes to 9, 11, 13 and 17 pixels at the four scales. roundedMaskRegion is given
    // only a rectangle, so the factor has to come from the application's style, which SetUp has
    // installed by now.
    const double radius = 8.0 * s() + 1.0;
    const QRect rects[] = {QRect(0, 0, 120, 80), QRect(0, 0, 64, 200)};
    for (const QRect& r : rects) {
        SCOPED_TRACE(testing::Message() << r.width() << " x " << r.height());
        const QRegion region = Style::roundedMaskRegion(r);
        EXPECT_EQ(region.boundingRect(), r);
        // Right and bottom are inclusive, so a width of 120 gives x2 = 119. With the rectangles
        // starting at the origin, x2 - x is the mirror image of column x.
        const int x2 = r.right();
        const int y2 = r.bottom();
        for (const QPoint& corner : {QPoint(0, 0), QPoint(x2, 0), QPoint(0, y2), QPoint(x2, y2)})
            EXPECT_FALSE(region.contains(corner)) << corner.x() << ", " << corner.y();
        EXPECT_TRUE(region.contains(r.center()));
        // The middles of the edges are in.
        for (const QPoint& edge : {QPoint(r.center().x(), 0), QPoint(r.center().x(), y2), QPoint(0, r.center().y()),
                                   QPoint(x2, r.center().y())})
            EXPECT_TRUE(region.contains(edge)) << edge.x() << ", " << edge.y();
        // Near each corner: pixel centres outside the corner circle are out,
        // those inside are in.
        const int box = static_cast<int>(radius) + 1;
        // The mask has no partial pixels: a pixel is in when its centre is
        // inside, so a narrow band of doubt suffices.
        const double kBand = 0.15;
        // Counts the pixels that were really compared, for the check after the loops.
        int probed = 0;
        for (int y = 0; y < box; ++y) {
            for (int x = 0; x < box; ++x) {
                // Distance from the pixel's centre to the centre of the corner circle, which lies
                // at (radius, radius). At scale 1, with radius 9, pixel (2, 2) is 9.19 away and
                // counts as out, pixel (3, 2) is 8.51 away and counts as in, and pixel (0, 6), at
                // 8.86, falls inside the band and is skipped.
                const double d = std::hypot(radius - (x + 0.5), radius - (y + 0.5));
                // The circle decides only within its own quadrant. Once x or y passes the radius,
                // the pixel lies along a straight edge and is in, whatever its distance; the box
                // is one pixel larger than the radius, so such pixels do occur.
                const bool clearlyOut = d > radius + kBand && x + 0.5 < radius && y + 0.5 < radius;
                const bool clearlyIn = d < radius - kBand || x + 0.5 > radius || y + 0.5 > radius;
                if (!clearlyOut && !clearlyIn)
                    continue;
                ++probed;
                // One distance serves all four corners through mirrored coordinates, so the mask
                // must also be symmetric to pass.
                for (const QPoint& p : {QPoint(x, y), QPoint(x2 - x, y), QPoint(x, y2 - y), QPoint(x2 - x, y2 - y)})
                    ASSERT_EQ(region.contains(p), clearlyIn) << p.x() << ", " << p.y() << " radius " << radius;
            }
        }
        // Guards against a check that passes by skipping: with radius 9 the box holds 100 pixels
        // and more than 50 of them must have been compared.
        EXPECT_GT(probed, box * box / 2);
    }
    // Inverted rectangles give the empty region.
    EXPECT_TRUE(Style::roundedMaskRegion(corners(10, 0, 9, 40)).isEmpty());
    EXPECT_TRUE(Style::roundedMaskRegion(corners(0, 10, 40, 9)).isEmpty());
    EXPECT_TRUE(Style::roundedMaskRegion(corners(30, 30, 5, 5)).isEmpty());
}

TEST_P(Shadow, WindowFrameMaskHintSetsTheRegion)
{
    const QRect r(0, 0, 90, 60);
    const QRegion rounded = Style::roundedMaskRegion(r);
    // A region that is neither the rounded one nor empty, so after each call it is clear whether
    // the style wrote a mask, wrote an empty one or left the record alone. It is put back before
    // each call that could overwrite it.
    const QRegion marker(QRect(3, 3, 4, 4));

    QStyleOptionTitleBar titleBar;
    titleBar.rect = r;
    QStyleHintReturnMask mask;
    mask.region = marker;
    // The returned 1 and the region are separate answers. The return value stays 1 in every case
    // of this test, even where the region is not set.
    EXPECT_EQ(style_->styleHint(QStyle::SH_WindowFrame_Mask, &titleBar, nullptr, &mask), 1);
    EXPECT_EQ(mask.region, rounded);

    // An inverted rectangle sets the empty region.
    titleBar.rect = corners(20, 0, 10, 30);
    mask.region = marker;
    EXPECT_EQ(style_->styleHint(QStyle::SH_WindowFrame_Mask, &titleBar, nullptr, &mask), 1);
    EXPECT_TRUE(mask.region.isEmpty());

    // Not a complex option, or another return record: the region stays.
    QStyleOption plain;
    plain.rect = r;
    mask.region = marker;
    EXPECT_EQ(style_->styleHint(QStyle::SH_WindowFrame_Mask, &plain, nullptr, &mask), 1);
    EXPECT_EQ(mask.region, marker);

    // The argument is the version, not the type. Qt's option cast refuses an option whose version
    // is below the one the class declares, so a complex option of version 0 must be treated like
    // an unsuitable one.
    QStyleOptionComplex complexZero(0);
    complexZero.rect = r;
    EXPECT_EQ(style_->styleHint(QStyle::SH_WindowFrame_Mask, &complexZero, nullptr, &mask), 1);
    EXPECT_EQ(mask.region, marker);

    titleBar.rect = r;
    // For return records the cast works the other way round from options: it refuses a version
    // higher than the class declares. Version 2 therefore does not count as a mask record,
    // although the object is one.
    QStyleHintReturnMask later;
    later.version = 2;
    later.region = marker;
    EXPECT_EQ(style_->styleHint(QStyle::SH_WindowFrame_Mask, &titleBar, nullptr, &later), 1);
    EXPECT_EQ(later.region, marker);

    // This record has another type, so writing a region into it would corrupt it. It has no region
    // to compare, which leaves the return value as the check.
    QStyleHintReturnVariant variant;
    EXPECT_EQ(style_->styleHint(QStyle::SH_WindowFrame_Mask, &titleBar, nullptr, &variant), 1);
}

// ---------------------------------------------------------------------------
// Content sizes

TEST_P(Shadow, SpinBoxSizeIsFixed)
{
    QStyleOptionSpinBox spin;
    // Or-ing with 1 forces an odd height. The heights are 23, 27, 33 and 45 at the four scales: 22
    // and 44 go up by one, while 27 and 33 are odd already. The width is rounded instead of
    // truncated, giving 80, 100, 120 and 160.
    const QSize expected(R(80), T(22) | 1);
    for (const QSize& contents : {QSize(10, 5), QSize(300, 90), QSize(0, 0)})
        EXPECT_EQ(style_->sizeFromContents(QStyle::CT_SpinBox, &spin, contents), expected);
    if (s() == 1.25) {
        EXPECT_EQ(expected, QSize(100, 27));
    }
    if (s() == 1.0) {
        EXPECT_EQ(expected.height(), 23);
    }

    // Without a spin-box option: the common size.
    QCommonStyle common;
    // An option of the wrong type and a null option must both leave the fixed size aside, so the
    // contents passed in count again.
    QStyleOption plain;
    const QSize contents(57, 19);
    EXPECT_EQ(style_->sizeFromContents(QStyle::CT_SpinBox, &plain, contents),
              common.sizeFromContents(QStyle::CT_SpinBox, &plain, contents));
    EXPECT_EQ(style_->sizeFromContents(QStyle::CT_SpinBox, nullptr, contents),
              common.sizeFromContents(QStyle::CT_SpinBox, nullptr, contents));
}

TEST_P(Shadow, PushButtonSizesBySideShape)
{
    struct Case {
        const char* shape;
        bool text;
        int contents;
    };
    // The rows mix contents wide enough to exceed the minimum width with small ones, including 0,
    // where the minimum decides. An unknown shape must behave like an empty one.
    const Case cases[] = {
        {"", true, 40},          {"", false, 40},          {"PushLeft", true, 60},  {"PushLeft", false, 80},
        {"PushRight", true, 55}, {"PushRight", false, 90}, {"PushLeft", true, 2},   {"", true, 0},
        {"Other", true, 70},     {"PushLeft", false, 10},
    };
    QStyleOptionButton option;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape '" << c.shape << "' text " << c.text << " contents " << c.contents);
        // The text is set on the widget while the option's text stays empty, so the allowance for
        // text has to be found through the button itself.
        QPushButton button(c.text ? QStringLiteral("Apply") : QString());
        button.setProperty("ilvexShape", QString::fromLatin1(c.shape));
        // The sum is formed first and truncated once: at scale 1.25 contents of 40 become 52.5 and
        // then 52.
        const int b = c.text ? static_cast<int>(c.contents + s() * 10.0) : c.contents;
        // A side shape reduces the padding on its own side from T(12) to T(1); the opposite side
        // keeps the full padding.
        const int left = T(std::string(c.shape) == "PushLeft" ? 1 : 12);
        const int right = T(std::string(c.shape) == "PushRight" ? 1 : 12);
        // Clearing the lowest bit forces an even height: 22, 26, 32 and 44 at the four scales. For
        // the width, take PushLeft at scale 1.25 with text and contents of 60: 72 + 1 + 15 is 88,
        // below the minimum T(76) = 95, so 95 is expected. The contents height of 30 plays no
        // part.
        const QSize expected(std::max(b + left + right, T(76)), T(22) & ~1);
        EXPECT_EQ(style_->sizeFromContents(QStyle::CT_PushButton, &option, QSize(c.contents, 30), &button), expected);
        if (s() == 1.0 && std::string(c.shape) == "PushLeft") {
            // The same width written with plain numbers, independent of the helpers: 13 is the 1
            // and 12 of the two sides, and 10 is the allowance for text.
            EXPECT_EQ(expected.width(), std::max(c.contents + (c.text ? 10 : 0) + 13, 76));
        }
    }
    // A widget that is not a push button adds nothing for text.
    QWidget plain;
    // The shape property still counts on a widget of another class. At scale 1 the width is 100 +
    // 12 + 1 = 113, without the 10 for text.
    plain.setProperty("ilvexShape", QStringLiteral("PushRight"));
    EXPECT_EQ(style_->sizeFromContents(QStyle::CT_PushButton, &option, QSize(100, 10), &plain),
              QSize(std::max(100 + T(12) + T(1), T(76)), T(22) & ~1));
}

TEST_P(Shadow, OtherSizesAreTheModernStyles)
{
    Style::ModernStyle modern;
    modern.setScaleFactor(s());
    QStyleOptionComboBox combo;
    QStyleOptionHeader header;
    QStyleOptionMenuItem menuBarItem;
    // A menu-bar item is sized from its text, so an empty one would make this row say little.
    menuBarItem.text = QStringLiteral("File");
    struct Case {
        QStyle::ContentsType type;
        const QStyleOption* option;
    };
    const Case cases[] = {
        {QStyle::CT_ComboBox, &combo},
        {QStyle::CT_HeaderSection, &header},
        {QStyle::CT_MenuBarItem, &menuBarItem},
        {QStyle::CT_LineEdit, &combo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        const QSize contents(47, 13);
        EXPECT_EQ(style_->sizeFromContents(c.type, c.option, contents),
                  modern.sizeFromContents(c.type, c.option, contents));
    }
}

// ---------------------------------------------------------------------------
// Group-box geometry

TEST_P(Shadow, GroupBoxTitleCheckBoxAndLabel)
{
    struct Case {
        bool checkable;
        Qt::LayoutDirection direction;
        Qt::Alignment alignment;
        const char* text;
    };
    const Case cases[] = {
        {false, Qt::LeftToRight, Qt::AlignLeft, "Options"},
        {false, Qt::RightToLeft, Qt::AlignLeft, "Options"},
        {false, Qt::LeftToRight, Qt::AlignHCenter, "&Levels"},
        {true, Qt::LeftToRight, Qt::AlignLeft, "Options"},
        {true, Qt::RightToLeft, Qt::AlignLeft, "Options"},
        {true, Qt::LeftToRight, Qt::AlignRight, "&Levels"},
        {true, Qt::RightToLeft, Qt::AlignHCenter, "Wide title text"},
        {true, Qt::LeftToRight, Qt::AlignLeft, ""},
    };
    QWidget widget;
    QFont font = widget.font();
    font.setPointSize(11);
    widget.setFont(font);
    QFont bold = font;
    bold.setWeight(75);
    // The option's own font metrics are left at their default here, so the expected title size can
    // be met only by measuring with the widget's font at weight 75.
    const QFontMetrics metrics(bold);
    const int fh = metrics.height();

    const int iw = style_->pixelMetric(QStyle::PM_IndicatorWidth);
    const int ih = style_->pixelMetric(QStyle::PM_IndicatorHeight);
    // Distance from the start of the title to the nominal start of the text: the indicator, a
    // spacing of 7 as PixelMetricsOfTheShadowLook expects for check-box labels, less one pixel.
    const int column = iw + 7 - 1;
    // With an empty indicator the check-box rectangle would have no area and the comparisons below
    // would mean little.
    ASSERT_GT(iw, 0);

    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " checkable " << c.checkable << " rtl "
                                        << (c.direction == Qt::RightToLeft) << " align " << int(c.alignment));
        QStyleOptionGroupBox option;
        option.rect = QRect(5, 4, 240, 120);
        option.text = QString::fromLatin1(c.text);
        option.direction = c.direction;
        option.textAlignment = c.alignment;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (c.checkable)
            option.subControls |= QStyle::SC_GroupBoxCheckBox;

        const int m = T(7);
        // The title may move only within this row, inset by T(7) on both sides. At scale 1.25 the
        // inset is 8 and the row starts at 13 with a width of 224.
        const QRect row(5 + m, 4, 240 - 2 * m, fh);
        // The width is measured with a space appended, so an empty title still takes one space.
        // The mnemonic flag keeps the ampersand of "&Levels" from adding width.
        const int textWidth = metrics.size(Qt::TextShowMnemonic, option.text + QLatin1Char(' ')).width();
        // The check box and the text are aligned as one block. alignedRect also turns AlignLeft
        // into the right-hand side for right-to-left options, so the table can keep logical
        // alignments.
        const QRect title = QStyle::alignedRect(c.direction, c.alignment,
                                                QSize((c.checkable ? column : 0) + textWidth, fh), row);
        // The title row is inside the frame's sides and one font line high.
        EXPECT_GE(title.left(), row.left());
        EXPECT_EQ(title.height(), fh);

        const QRect label = style_->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &widget);
        const QRect check
            = style_->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, &widget);
        // Without a check box there is nothing to split: both queries return the whole title
        // rectangle, the one for the check box included.
        if (!c.checkable) {
            EXPECT_EQ(label, title);
            EXPECT_EQ(check, title);
            continue;
        }
        // The two directions are not exact mirror images. Left to right, the check box starts on
        // the title's first column and 4 free columns follow it; right to left, it ends one column
        // before the title's last and 5 free columns separate it from the label.
        const bool rtl = c.direction == Qt::RightToLeft;
        EXPECT_EQ(check, QRect(rtl ? title.right() - iw : title.left(), title.top() + (fh - ih) / 2, iw, ih));
        if (rtl)
            EXPECT_EQ(label, corners(title.left(), title.top(), title.right() - column, title.bottom()));
        else
            EXPECT_EQ(label, corners(title.left() + column - 2, title.top(), title.right() - 2, title.bottom()));
        // The label does not cover the check box's middle.
        EXPECT_FALSE(label.contains(check.center()));
    }
}

TEST_P(Shadow, GroupBoxFrameAndContents)
{
    QCommonStyle common;
    const int align = common.styleHint(QStyle::SH_GroupBox_TextLabelVerticalAlignment);
    // The frame top at half the title height below holds only for a vertically centred title, so
    // the test stops here if the common style says otherwise.
    ASSERT_TRUE(align & Qt::AlignVCenter);
    const int f = style_->pixelMetric(QStyle::PM_DefaultFrameWidth);

    struct Case {
        const char* text;
        bool checkable;
        bool flat;
    };
    const Case cases[] = {
        {"Title", false, false}, {"Title", true, true}, {"", true, false}, {"", false, false}, {"Title", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "' checkable " << c.checkable << " flat " << c.flat);
        QStyleOptionGroupBox option;
        option.rect = QRect(3, 6, 200, 100);
        option.text = QString::fromLatin1(c.text);
        QFont font;
        font.setPointSize(14);
        // These queries pass no widget, so the title height has to come from the option's metrics.
        // Size 14 is set explicitly instead of relying on the default font.
        option.fontMetrics = QFontMetrics(font);
        option.subControls = QStyle::SC_GroupBoxFrame;
        if (c.checkable)
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (c.flat)
            option.features = QStyleOptionFrame::Flat;
        // A check box reserves the title row even when the text is empty; only a box with neither
        // has no row.
        const int t = (*c.text || c.checkable) ? option.fontMetrics.height() : 0;
        // A flat group box has no frame width, so its contents reach the sides of the rectangle
        // and start directly under the title row.
        const int fw = c.flat ? 0 : f;

        QRect frame = option.rect;
        // setTop moves only the upper edge; the bottom stays where it was. With a title 22 high
        // the frame runs from 11 down to 105, both counted from zero, as is the top of the
        // contents.
        frame.setTop(t / 2);
        EXPECT_EQ(style_->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame), frame);
        EXPECT_EQ(style_->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents),
                  corners(3 + fw, t + fw, option.rect.right() - fw, option.rect.bottom() - fw));
    }

    // Without a group-box option: the common style's rectangles.
    QStyleOptionComplex plain;
    // A complex option of the general type passes for a control option but carries no title or
    // features, so the style has to check for the group-box type before reading them.
    plain.rect = QRect(0, 0, 50, 40);
    for (auto sub : {QStyle::SC_GroupBoxFrame, QStyle::SC_GroupBoxLabel, QStyle::SC_GroupBoxContents})
        EXPECT_EQ(style_->subControlRect(QStyle::CC_GroupBox, &plain, sub),
                  common.subControlRect(QStyle::CC_GroupBox, &plain, sub));
}

// Other controls keep the modern style's geometry.
TEST_P(Shadow, OtherSubControlsAreTheModernStyles)
{
    Style::ModernStyle modern;
    modern.setScaleFactor(s());
    QStyleOptionComboBox combo;
    combo.rect = QRect(0, 0, 120, 24);
    QStyleOptionSlider slider;
    slider.rect = QRect(0, 0, 150, 20);
    slider.maximum = 10;
    // Position 4 of 10 places the handle away from both ends, where its rectangle depends on range
    // and position together.
    slider.sliderPosition = 4;
    for (auto sub : {QStyle::SC_ComboBoxArrow, QStyle::SC_ComboBoxEditField})
        EXPECT_EQ(style_->subControlRect(QStyle::CC_ComboBox, &combo, sub),
                  modern.subControlRect(QStyle::CC_ComboBox, &combo, sub));
    for (auto sub : {QStyle::SC_SliderGroove, QStyle::SC_SliderHandle})
        EXPECT_EQ(style_->subControlRect(QStyle::CC_Slider, &slider, sub),
                  modern.subControlRect(QStyle::CC_Slider, &slider, sub));
}

// ---------------------------------------------------------------------------
// Tab layout

TEST_P(Shadow, TabLayout)
{
    const int m = T(4);
    struct Case {
        const char* name;
        QTabBar::Shape shape;
        bool icon;
        bool leftIcon;
        QSize leftButton;
        QSize rightButton;
        Qt::LayoutDirection direction;
    };
    const Case cases[] = {
        {"plain", QTabBar::RoundedNorth, false, false, QSize(), QSize(), Qt::LeftToRight},
        {"plain south", QTabBar::RoundedSouth, false, false, QSize(), QSize(), Qt::LeftToRight},
        {"plain triangular", QTabBar::TriangularNorth, false, false, QSize(), QSize(), Qt::RightToLeft},
        {"centred icon", QTabBar::RoundedNorth, true, false, QSize(), QSize(), Qt::LeftToRight},
        {"centred icon rtl", QTabBar::RoundedNorth, true, false, QSize(), QSize(), Qt::RightToLeft},
        {"left icon", QTabBar::RoundedNorth, true, true, QSize(), QSize(), Qt::LeftToRight},
        {"left icon rtl", QTabBar::RoundedNorth, true, true, QSize(14, 10), QSize(), Qt::RightToLeft},
        {"buttons", QTabBar::RoundedSouth, false, false, QSize(14, 12), QSize(20, 12), Qt::LeftToRight},
        {"empty buttons", QTabBar::RoundedNorth, false, false, QSize(0, 12), QSize(20, 0), Qt::LeftToRight},
        {"west", QTabBar::RoundedWest, true, true, QSize(12, 16), QSize(), Qt::RightToLeft},
        {"east", QTabBar::TriangularEast, true, false, QSize(), QSize(12, 18), Qt::LeftToRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget tabWidget;
        // The property is set on the parent, while tabLayout receives the child. The style has to
        // look at the tab bar's parent to learn that icons go to the left.
        tabWidget.setProperty("leftTabHeaderIcon", c.leftIcon);
        auto* tabBar = new QWidget(&tabWidget);

        QStyleOptionTab option;
        option.shape = c.shape;
        // Names only the vertical shapes that occur in the table; a row with another west or east
        // shape needs to be added here too, and likewise for the triangular test below.
        const bool vertical = c.shape == QTabBar::RoundedWest || c.shape == QTabBar::TriangularEast;
        // Even widths: centring by the middle of the edges and by the spare
        // width differ by one there.
        option.rect = vertical ? QRect(0, 20, 30, 110) : QRect(20, 0, 130, 30);
        option.text = QStringLiteral("Tab");
        option.state = QStyle::State_Enabled;
        option.direction = c.direction;
        option.leftButtonSize = c.leftButton;
        option.rightButtonSize = c.rightButton;
        if (c.icon) {
            option.icon = squareIcon(16);
            option.iconSize = QSize(16, 16);
        }

        const bool triangular = c.shape == QTabBar::TriangularNorth || c.shape == QTabBar::TriangularEast;
        // Half the vertical tab space, with two truncations: at scale 1.25 a rounded tab gives
        // T(12) = 15 and then 7, a triangular one T(6) = 7 and then 3.
        const int p = (triangular ? T(6) : T(12)) / 2;
        // Vertical tabs are laid out as if turned to horizontal: origin at zero, width and height
        // exchanged. A tab of 30 by 110 becomes a row 110 wide and 30 high.
        QRect r = vertical ? QRect(0, 0, option.rect.height(), option.rect.width()) : option.rect;
        r.setTop(r.top() - p);
        r.setBottom(r.bottom() + p);
        // Space taken at one end of the tab. A button counts by its size along the tab plus a
        // margin on each side, so one 14 wide takes 22 at scale 1. If either dimension is below 1,
        // as in a default QSize, there is no button and only the margin remains.
        const auto extra = [&](const QSize& button) {
            if (button.width() < 1 || button.height() < 1)
                return m;
            return (vertical ? button.height() : button.width()) + 2 * m;
        };
        int left = extra(c.leftButton);
        const int right = extra(c.rightButton);
        QRect icon;
        if (c.icon) {
            // The icon is placed before r is narrowed for the text. Centred in a tab from 20 to
            // 149, the middle is 169 / 2 = 84 and the icon starts at 76; a left icon starts after
            // the left button's space instead.
            const int iconLeft = c.leftIcon ? r.left() + left : (r.left() + r.right()) / 2 - 8;
            icon = QRect(iconLeft, (r.top() + r.bottom()) / 2 - 8 + 1, 16, 16);
            // Only horizontal tabs are mirrored. The vertical ones are in their own turned
            // coordinates, where reflecting about option.rect would move them out of place.
            if (!vertical)
                icon = visual(c.direction, option.rect, icon);
            // The text gives way by the icon's 16 pixels and another margin even when the icon is
            // centred. At scale 1 without a button that is 4 + 4 + 16 = 24, so the text of a tab
            // starting at 20 starts at 44.
            left = m + left + 16;
        }
        r.setLeft(r.left() + (left < 3 ? 2 : left));
        r.setRight(r.right() - (right < 3 ? 2 : right));
        if (!vertical)
            r = visual(c.direction, option.rect, r);

        // An arbitrary rectangle that shows whether the icon output was written: for a tab without
        // an icon it must come back unchanged.
        const QRect untouched(1, 2, 3, 4);
        QRect text;
        QRect iconRect = untouched;
        style_->tabLayout(&option, tabBar, &text, &iconRect);
        EXPECT_EQ(text, r);
        EXPECT_EQ(iconRect, c.icon ? icon : untouched);

        // The row with empty buttons comes through here as well, since a size with one zero side
        // is empty; it must give the same result as no buttons.
        if (!c.icon && c.leftButton.isEmpty() && c.rightButton.isEmpty()) {
            // No icon and no buttons: inset by the margin on both sides,
            // grown by half the vertical space above and below.
            EXPECT_EQ(text, option.rect.adjusted(m, -p, -m, p));
            if (s() == 1.0) {
                EXPECT_EQ(text, option.rect.adjusted(4, -p, -4, p));
            }
        }
        // The text sub-element uses this layout.
        EXPECT_EQ(style_->subElementRect(QStyle::SE_TabBarTabText, &option, tabBar),
                  QStyle::visualRect(c.direction, option.rect, r));
    }
}

// The margin follows the application's scale, not the style's own.
TEST_P(Shadow, TabLayoutMarginFollowsTheApplicationScale)
{
    // This style is never installed, so its own factor of 3 must have no effect: a margin of 12
    // would mean that the wrong scale was read.
    Style::ModernDarkShadow detached;
    detached.setScaleFactor(3.0);
    QStyleOptionTab option;
    option.shape = QTabBar::RoundedNorth;
    option.rect = QRect(0, 0, 100, 30);
    QRect text;
    // A null widget and a null icon pointer are accepted here, as the option has no icon to place.
    detached.tabLayout(&option, nullptr, &text, nullptr);
    EXPECT_EQ(text.left(), T(4));
    EXPECT_EQ(text.right(), 99 - T(4));

    QRect icon(7, 7, 7, 7);
    // A null option resets both outputs to null rectangles. Both hold real values before the call,
    // so leaving them alone would be noticed.
    style_->tabLayout(nullptr, nullptr, &text, &icon);
    EXPECT_TRUE(text.isNull());
    EXPECT_TRUE(icon.isNull());
}

// ---------------------------------------------------------------------------
// Item text

TEST_P(Shadow, EmptyItemTextDrawsNothing)
{
    QPalette palette = StyleTest::distinctPalette();
    const QRect r(0, 0, 80, 24);
    // Paints one string on a fresh black canvas and returns the picture. The painter is ended
    // first because an image should not be handed on while a painter is still active on it.
    const auto draw = [&](const QStyle& style, const QString& text) {
        QImage image = StyleTest::canvas(80, 24, 0xff000000u);
        QPainter painter(&image);
        style.drawItemText(&painter, r, Qt::AlignCenter, palette, true, text, QPalette::Base);
        painter.end();
        return image;
    };
    const QImage blank = StyleTest::canvas(80, 24, 0xff000000u);
    EXPECT_EQ(draw(*style_, QString()), blank);
    Style::ModernStyle modern;
    const QImage written = draw(*style_, QStringLiteral("WWW"));
    // Shows that the drawing set-up leaves visible marks at all; otherwise the blank result for
    // the empty string would prove nothing.
    EXPECT_NE(written, blank);
    EXPECT_EQ(written, draw(modern, QStringLiteral("WWW")));
}

// ---------------------------------------------------------------------------
// Polish

TEST_P(Shadow, PolishGivesTabWidgetsAndContextPanelsTheBaseColour)
{
    GUI::TabWidget tabs;
    QWidget context;
    context.setProperty("ContextUI", true);
    QWidget other;
    for (QWidget* w : {static_cast<QWidget*>(&tabs), &context, &other}) {
        QPalette palette = StyleTest::distinctPalette();
        // The inactive group gets a base colour of its own. Polish must set Window in all three
        // groups to the active base, so copying the base group by group would give (1, 2, 3) for
        // the inactive one and fail.
        palette.setColor(QPalette::Inactive, QPalette::Base, QColor(1, 2, 3));
        palette.setCurrentColorGroup(QPalette::Active);
        w->setPalette(palette);
    }
    const QColor base = StyleTest::distinctPalette().color(QPalette::Base);
    const QColor window = StyleTest::distinctPalette().color(QPalette::Window);
    // If the two colours were equal, a polish that did nothing would pass the checks below.
    ASSERT_NE(base, window);
    for (QWidget* w : {static_cast<QWidget*>(&tabs), &context}) {
        style_->polish(w);
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            EXPECT_EQ(w->palette().color(group, QPalette::Window), base) << group;
        // Only the Window role changes; the odd inactive base must survive.
        EXPECT_EQ(w->palette().color(QPalette::Inactive, QPalette::Base), QColor(1, 2, 3));
    }
    style_->polish(&other);
    EXPECT_EQ(other.palette().color(QPalette::Active, QPalette::Window), window);
    // The property must be true, not only present.
    QWidget notContext;
    notContext.setProperty("ContextUI", false);
    notContext.setPalette(StyleTest::distinctPalette());
    style_->polish(&notContext);
    EXPECT_EQ(notContext.palette().color(QPalette::Window), window);
}

TEST_P(Shadow, PolishTextEditAndSpinBox)
{
    QTextEdit edit;
    edit.setFrameShape(QFrame::Box);
    style_->polish(&edit);
    EXPECT_EQ(edit.frameShape(), QFrame::NoFrame);
    style_->unpolish(&edit);
    // Unpolish sets a fixed shape and does not restore the earlier one: the edit started as Box
    // and ends as Panel.
    EXPECT_EQ(edit.frameShape(), QFrame::Panel);

    QSpinBox spin;
    // A differing family and the italic flag show that polish replaces the whole font, not just
    // its family. QFont reports the family asked for, so the check does not need Roboto to be
    // installed.
    QFont other(QStringLiteral("Serif"));
    other.setItalic(true);
    spin.setFont(other);
    style_->polish(&spin);
    EXPECT_EQ(spin.font().family(), QStringLiteral("Roboto Medium"));
    EXPECT_FALSE(spin.font().italic());
    // The modern polish runs afterwards: bold labels, centred text.
    EXPECT_EQ(spin.font().weight(), QFont::Bold);
    EXPECT_EQ(spin.alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    style_->unpolish(&spin);
    // As with the text edit, the earlier state is not restored: the family becomes the
    // application's, not the Serif set above, and the alignment goes back to the left.
    EXPECT_EQ(spin.font().family(), QApplication::font().family());
    EXPECT_EQ(spin.alignment(), Qt::AlignLeft | Qt::AlignVCenter);

    // A null widget is passed over.
    style_->polish(static_cast<QWidget*>(nullptr));
    style_->unpolish(static_cast<QWidget*>(nullptr));
}
