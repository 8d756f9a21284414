// The modern style's pixel metrics, style hints, content sizes, sub-element
// and sub-control rectangles and tab layout, checked against their formulas
// at the interface scales the program offers; the gray variant answers
// every question exactly as the modern style.

#include "StyleTestApp.h"

#include "style/modern/ModernStyle.h"

#include <QApplication>
#include <QCommonStyle>
#include <QFontMetrics>
#include <QIcon>
#include <QMetaEnum>
#include <QPixmap>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Works out expected geometry by hand from a scale factor and compares it with what a live style
// object returns. The Modern fixture makes a new style the application's style for each run at one
// scale; T and R turn unscaled numbers into expected pixels, and visual mirrors left-to-right
// rectangles for the right-to-left cases. Where an answer builds on an inherited one, the
// expectation starts from a qualified QCommonStyle call or from a separate IlvexStyle with the
// same factor. The last test uses no formulas: it puts the same options and widgets to the gray
// and the modern style. The printers make a failed comparison show coordinates instead of raw
// bytes.
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "(" << r.left() << ", " << r.top() << ")-(" << r.right() << ", " << r.bottom() << ")";
}

// googletest finds PrintTo by argument-dependent lookup, so both overloads stand in the global
// namespace beside QRect and QSize; inside the unnamed namespace below they would not be found.
inline void PrintTo(const QSize& size, std::ostream* os)
{
    *os << size.width() << " x " << size.height();
}

using namespace Ilvex;

namespace {

// The initialiser registers the environment before the tests start, which is the point of this
// variable; nothing reads it. googletest takes ownership of the object and deletes it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_modernmetrics_test"));

// Takes inclusive edges, as QRect's two-point constructor does: corners(0, 0, 9, 4) is 10 wide and
// 5 high. Expected rectangles written with right() and bottom() therefore need no extra -1.
QRect corners(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

// r reflected about the vertical centre line of bounds.
QRect visual(Qt::LayoutDirection direction, const QRect& bounds, const QRect& r)
{
    if (direction != Qt::RightToLeft)
        return r;
    // With inclusive edges, reflecting x gives left + right - x. For bounds from 10 to 99 the sum
    // is 109, so a rectangle from 12 to 20 lands on 89 to 97 with its width kept.
    const int sum = bounds.left() + bounds.right();
    // The edges swap roles: the old right edge gives the new left one. Without the swap the
    // rectangle would come out with a negative width.
    return corners(sum - r.right(), r.top(), sum - r.left(), r.bottom());
}

const char* directionName(Qt::LayoutDirection direction)
{
    return direction == Qt::RightToLeft ? "rtl" : "ltr";
}

// The result is no named enumerator, only an offset from the base Qt reserves for custom metrics,
// so n must match the numbering the style uses.
QStyle::PixelMetric customMetric(int n)
{
    return static_cast<QStyle::PixelMetric>(QStyle::PM_CustomBase + n);
}

// Same scheme as customMetric, for the sub-elements numbered 1 to 10 in the tests below.
QStyle::SubElement customElement(int n)
{
    return static_cast<QStyle::SubElement>(QStyle::SE_CustomBase + n);
}

// A widget carrying one dynamic property (or none for an empty name).
std::unique_ptr<QWidget> widgetWith(const char* name, const QVariant& value)
{
    auto widget = std::make_unique<QWidget>();
    // A null or empty name leaves the widget bare, so tables can mark "no property" with "". A
    // name QWidget does not declare becomes a dynamic property.
    if (name && *name)
        widget->setProperty(name, value);
    return widget;
}

QIcon squareIcon(int side)
{
    QPixmap pixmap(side, side);
    // A new QPixmap has undefined contents until it is filled. The icon holds this one size, and
    // QIcon does not scale a pixmap up, so a request above side still yields side; MenuItemSizes
    // relies on that.
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

// Each test runs at one scale s: the modern style's own factor and that of
// the application's style (a modern style too) unless a test sets another.
class Modern : public ::testing::TestWithParam<double> {
protected:
    // The factor is set before the style is installed, so the application never asks it for sizes
    // at another scale.
    void SetUp() override
    {
        style_ = new Style::ModernStyle;
        style_->setScaleFactor(s());
        // QApplication takes ownership here and deletes the style it held before, which is why
        // style_ is a plain pointer that the fixture must not delete.
        QApplication::setStyle(style_);
        // The pixmap cache is shared by the whole process, so entries stored at an earlier scale
        // would otherwise live on into this run.
        QPixmapCache::clear();
    }
    void TearDown() override
    {
        // Installing another style deletes the modern one, so style_ dangles from here on. That
        // does no harm because googletest builds a new fixture object for the next test.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QPixmapCache::clear();
    }
    double s() const { return GetParam(); }
    // v x s truncated, and rounded with halves away from zero, for the
    // positive values of these tests.
    int T(double v) const { return static_cast<int>(v * s()); }
    // The two helpers part at fractional scales: at 1.25, 62 becomes 77.5, which T makes 77 and R
    // makes 78. Using the wrong one goes unnoticed at 1.0 and 2.0 for whole numbers.
    int R(double v) const { return static_cast<int>(std::lround(v * s())); }

    // Owned by the application.
    Style::ModernStyle* style_ = nullptr;
};

// Test names may hold only letters, digits and underscores, so 1.25 becomes "s125" and not
// "s1.25".
std::string scaleName(const ::testing::TestParamInfo<double>& info)
{
    return "s" + std::to_string(static_cast<int>(info.param * 100));
}

// These factors are exact in binary, so their products with small whole numbers carry no rounding
// noise and truncation is predictable. 1.25 and 1.5 are the ones that tell truncating from
// rounding.
INSTANTIATE_TEST_SUITE_P(Scales, Modern, ::testing::Values(1.0, 1.25, 1.5, 2.0), scaleName);

} // namespace

TEST_P(Modern, PixelMetricsScaleOnlyWhereMarked)
{
    // shape is the value of the "ilvexShape" property; an empty one means that no widget is passed
    // at all. expected is a bare number for metrics that stay the same at every scale and goes
    // through T for the others.
    struct Case {
        QStyle::PixelMetric metric;
        const char* shape;
        int expected;
    };
    // In the scroll bar extents the added 4 is outside T and stays unscaled. At 1.25 the default
    // is 10 + 4 = 14 and "ScrollMini" is 7 + 4 = 11; scaling the whole of 12 would give 15.
    const Case cases[] = {
        {QStyle::PM_SpinBoxFrameWidth, "", 2},
        {QStyle::PM_TabBarBaseOverlap, "", 2},
        {QStyle::PM_ScrollBarExtent, "", T(8) + 4},
        {QStyle::PM_ScrollBarExtent, "ScrollMini", T(6) + 4},
        {QStyle::PM_ScrollBarExtent, "ScrollMidi", T(6) + 4},
        {QStyle::PM_ScrollBarExtent, "ScrollBig", T(10) + 4},
        {QStyle::PM_ScrollBarExtent, "ScrollOver", T(8) + 4},
        {QStyle::PM_ScrollBarSliderMin, "", T(25) | 1},
        {QStyle::PM_SliderThickness, "", T(15)},
        {QStyle::PM_SliderControlThickness, "", T(13)},
        {QStyle::PM_SliderLength, "", T(13)},
        {QStyle::PM_SliderSpaceAvailable, "", 0},
        {QStyle::PM_SliderTickmarkOffset, "", 0},
        {QStyle::PM_TabBarTabShiftVertical, "", 0},
        {QStyle::PM_ToolBarItemMargin, "", 0},
        {QStyle::PM_DockWidgetSeparatorExtent, "", 6},
        {QStyle::PM_ToolBarHandleExtent, "", 6},
        {QStyle::PM_DockWidgetHandleExtent, "", 20},
        {QStyle::PM_DockWidgetFrameWidth, "", 1},
        {QStyle::PM_SplitterWidth, "", 1},
        {QStyle::PM_ToolBarItemSpacing, "", 1},
        {QStyle::PM_TabBarTabOverlap, "", 3},
        {QStyle::PM_TabBarTabHSpace, "", 24},
        {QStyle::PM_TabBarTabVSpace, "", -1},
        {QStyle::PM_TitleBarHeight, "", 30},
        {QStyle::PM_HeaderMargin, "", 3},
        {QStyle::PM_ToolBarSeparatorExtent, "", 3},
        {QStyle::PM_TabBarTabShiftHorizontal, "", 12},
        {QStyle::PM_TabBarIconSize, "", 12},
        {QStyle::PM_ToolBarFrameWidth, "", 1},
        {QStyle::PM_ToolBarFrameWidth, "TopBar", 0},
        {QStyle::PM_ToolBarExtensionExtent, "", 11},
        {QStyle::PM_ToolBarIconSize, "", 29},
        {QStyle::PM_CheckBoxLabelSpacing, "", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(QMetaEnum::fromType<QStyle::PixelMetric>().valueToKey(c.metric)) + " " + c.shape);
        const auto widget = widgetWith("ilvexShape", QString::fromLatin1(c.shape));
        // Passing null for an empty shape also checks that the style answers without an option or
        // a widget.
        EXPECT_EQ(style_->pixelMetric(c.metric, nullptr, *c.shape ? widget.get() : nullptr), c.expected);
    }

    // The scroll bar's minimum slider is odd: 25, 31, 37, 51.
    EXPECT_EQ(style_->pixelMetric(QStyle::PM_ScrollBarSliderMin) % 2, 1);

    // A metric this style does not list is the base style's.
    Style::IlvexStyle base;
    // Both styles get the same factor, so a difference below can only come from the modern style's
    // own handling of the metric.
    base.setScaleFactor(s());
    for (const auto metric : {QStyle::PM_ButtonMargin, QStyle::PM_DefaultFrameWidth, QStyle::PM_SmallIconSize}) {
        SCOPED_TRACE(QMetaEnum::fromType<QStyle::PixelMetric>().valueToKey(metric));
        EXPECT_EQ(style_->pixelMetric(metric), base.pixelMetric(metric));
    }
}

TEST_P(Modern, PixelMetricsFromOptionsAndWidgets)
{
    // Slider space: the length along the slider less the handle.
    QStyleOptionSlider slider;
    // Width and height differ so that measuring along the wrong axis shows. At 1.5 the handle is
    // 19, leaving 181 horizontally and 21 vertically; the offset 3, 4 must not enter the result.
    slider.rect = QRect(3, 4, 200, 40);
    slider.orientation = Qt::Horizontal;
    EXPECT_EQ(style_->pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider), 200 - T(13));
    slider.orientation = Qt::Vertical;
    EXPECT_EQ(style_->pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider), 40 - T(13));

    // Tab overlap and vertical space by tab shape.
    for (const auto shape : {QTabBar::RoundedNorth, QTabBar::RoundedWest, QTabBar::TriangularSouth,
                             QTabBar::TriangularEast}) {
        SCOPED_TRACE(static_cast<int>(shape));
        QStyleOptionTab tab;
        tab.shape = shape;
        // Without a tab option the same two metrics are 3 and -1, as the table in the previous
        // test has it; here the shape decides. At 1.25 the vertical space is 7 or 15, while the
        // overlap is not scaled.
        const bool triangular = shape == QTabBar::TriangularSouth || shape == QTabBar::TriangularEast;
        EXPECT_EQ(style_->pixelMetric(QStyle::PM_TabBarTabOverlap, &tab), triangular ? 1 : 2);
        EXPECT_EQ(style_->pixelMetric(QStyle::PM_TabBarTabVSpace, &tab), triangular ? T(6) : T(12));
    }

    // The title bar is at least 30 high, or as high as a line of the
    // widget's font (else of the option's), never scaled.
    QWidget tall;
    QFont big = tall.font();
    big.setPixelSize(60);
    tall.setFont(big);
    const int spacing = QFontMetrics(big).lineSpacing();
    // Checks the premise: with a spacing of 30 or less the lower limit would answer and the
    // widget's font would go untested.
    ASSERT_GT(spacing, 30);
    EXPECT_EQ(style_->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &tall), spacing);
    // No widget is passed this time, so the height has to come from the option's font metrics.
    QStyleOption withFont;
    withFont.fontMetrics = QFontMetrics(big);
    EXPECT_EQ(style_->pixelMetric(QStyle::PM_TitleBarHeight, &withFont), spacing);

    // The size grip: its skin's height less 5.
    QPixmap grip;
    // The pixmap is fetched through the style itself, so the expected height follows whichever
    // skin it loads. The assertion stops the test before it measures a pixmap that failed to load.
    ASSERT_TRUE(style_->skinPixmap("skin/statusbar-resizeico.png", grip));
    EXPECT_EQ(style_->pixelMetric(QStyle::PM_SizeGripSize), grip.height() - 5);
}

TEST_P(Modern, CustomMetricsUnscaledButOne)
{
    // +1 to +28 in order; +19 is the only scaled one, +27 depends on the
    // option.
    const int expected[29] = {0,  20, 2,  2,     0,  0,  0,  0,  1,  1,  1,  1,  65, 65, 35,
                              36, 233, 14, 22, T(40), 64, 64, 70, 70, 62, 23, 20, 82, 5};
    for (int n = 1; n <= 28; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(style_->pixelMetric(customMetric(n)), expected[n]);
    }

    // A busy chunk a quarter of the bar's width, rounded half away from zero.
    for (const int width : {150, 130, 10, 203}) {
        // 150, 130 and 10 end in a half: 37.5, 32.5 and 2.5 become 38, 33 and 3, where truncating
        // would give 37, 32 and 2. 203 gives 50.75 and so 51. The scale plays no part.
        SCOPED_TRACE(width);
        QStyleOptionProgressBar bar;
        bar.rect = QRect(0, 0, width, 20);
        EXPECT_EQ(style_->pixelMetric(customMetric(27), &bar), static_cast<int>(std::lround(width / 4.0)));
    }
    // An older progress-bar option keeps the fixed chunk.
    QStyleOptionProgressBar old;
    // An option marked with version 1 must not be read as a current one; its width of 150 would
    // otherwise give 38.
    old.version = 1;
    old.rect = QRect(0, 0, 150, 20);
    EXPECT_EQ(style_->pixelMetric(customMetric(27), &old), 82);
}

// A plain test and not a fixture one: the expected hints hold no scaled value, so one run is
// enough.
TEST(ModernHints, ListedHintsAndCommonStyleForTheRest)
{
    const StyleTest::AppStyleScope scope;
    Style::ModernStyle style;
    // The base style answers differently here.
    ASSERT_NE(scope.style()->styleHint(QStyle::SH_ScrollBar_LeftClickAbsolutePosition), 1);

    // The combined flags become plain int here, the value type of the map below and the return
    // type of styleHint.
    const int messageFlags = Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse;
    const int formAlignment = Qt::AlignLeft | Qt::AlignTop;
    // These are the answers without an option. Two hints need more than that and are taken up
    // again after the loop: the combo box popup, which depends on its option, and the window frame
    // mask.
    const std::map<QStyle::StyleHint, int> listed = {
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
        {QStyle::SH_WindowFrame_Mask, 1},
        {QStyle::SH_ItemView_ShowDecorationSelected, 1},
        {QStyle::SH_Slider_AbsoluteSetButtons, 1},
        {QStyle::SH_Slider_PageSetButtons, 1},
        {QStyle::SH_ItemView_ArrowKeysNavigateIntoChildren, 1},
        {QStyle::SH_FormLayoutFieldGrowthPolicy, 1},
        {QStyle::SH_MainWindow_SpaceBelowMenuBar, 0},
        {QStyle::SH_DialogButtonBox_ButtonsHaveIcons, 0},
        {QStyle::SH_FormLayoutWrapPolicy, 0},
        {QStyle::SH_ComboBox_Popup, 0},
        {QStyle::SH_ToolButton_PopupDelay, 400},
        {QStyle::SH_DialogButtonLayout, 2},
        {QStyle::SH_FormLayoutLabelAlignment, Qt::AlignRight},
        {QStyle::SH_MessageBox_TextInteractionFlags, messageFlags},
        {QStyle::SH_FormLayoutFormAlignment, formAlignment},
    };

    // Hints fall back to QCommonStyle itself, unlike unlisted metrics and sizes, which fall back
    // to IlvexStyle. A new hint in the style therefore needs an entry in the map above, or this
    // comparison fails.
    QCommonStyle common;
    const QMetaEnum hints = QMetaEnum::fromType<QStyle::StyleHint>();
    QStyleOption plain;
    int unlisted = 0;
    for (int i = 0; i < hints.keyCount(); ++i) {
        const auto hint = static_cast<QStyle::StyleHint>(hints.value(i));
        // The enumeration also holds the custom base marker, which is no hint to ask about.
        if (hint >= QStyle::SH_CustomBase)
            continue;
        SCOPED_TRACE(hints.key(i));
        const auto found = listed.find(hint);
        if (found != listed.end()) {
            EXPECT_EQ(style.styleHint(hint), found->second);
            continue;
        }
        ++unlisted;
        EXPECT_EQ(style.styleHint(hint), common.styleHint(hint));
        // Asked again with a generic option, to show that the style does not take it for a more
        // specific kind.
        EXPECT_EQ(style.styleHint(hint, &plain), common.styleHint(hint, &plain));
    }
    // Keeps the loop from passing emptily, for instance if the enumeration yielded no keys or the
    // map swallowed nearly all of them.
    EXPECT_GT(unlisted, 50);

    // Only a combo box that cannot be edited pops its list up.
    QStyleOptionComboBox combo;
    combo.editable = false;
    EXPECT_EQ(style.styleHint(QStyle::SH_ComboBox_Popup, &combo), 1);
    combo.editable = true;
    EXPECT_EQ(style.styleHint(QStyle::SH_ComboBox_Popup, &combo), 0);
    // An option that is not a combo box option counts like none at all and gives 0.
    EXPECT_EQ(style.styleHint(QStyle::SH_ComboBox_Popup, &plain), 0);

    // The window frame is not masked: the mask stays as it came.
    QStyleOptionTitleBar title;
    title.rect = QRect(0, 0, 100, 30);
    QStyleHintReturnMask mask;
    EXPECT_EQ(style.styleHint(QStyle::SH_WindowFrame_Mask, &title, nullptr, &mask), 1);
    // The return value alone does not tell the styles apart. QCommonStyle fills the region from
    // the option's rectangle less its rounded corners, so an empty region shows that the modern
    // style answered by itself.
    EXPECT_TRUE(mask.region.isEmpty());
}

TEST_P(Modern, PushButtonSizes)
{
    // text decides whether the extra 10 s is added, and contents is the width handed in. The
    // height handed in is always 14 and has no influence on the result.
    struct Case {
        const char* shape;
        const char* text;
        int contents;
    };
    const Case cases[] = {
        {"PushLeft", "", 20}, {"PushRight", "", 20}, {"", "", 20},       {"PushLeft", "Apply", 100},
        {"", "Apply", 100},   {"PushRight", "Go", 90}, {"", "Go", 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shape) + " '" + c.text + "' " + std::to_string(c.contents));
        QPushButton button(QString::fromLatin1(c.text));
        button.setProperty("ilvexShape", QString::fromLatin1(c.shape));
        QStyleOptionButton option;
        option.text = button.text();
        int w = c.contents;
        // Text adds to the width before the side paddings do. At 1.25, 100 becomes 112.5 and is
        // cut to 112.
        if (*c.text)
            w = static_cast<int>(w + 10 * s());
        // The two paddings are truncated one by one: at 1.25 two tens give 12 + 12 = 24, not 25.
        // "PushLeft" shrinks the first and "PushRight" the second, so "PushLeft" with "Apply"
        // comes to 112 + 1 + 12 = 125.
        w += T(std::string(c.shape) == "PushLeft" ? 1 : 10);
        w += T(std::string(c.shape) == "PushRight" ? 1 : 10);
        // The minimum width applies after the paddings. Setting the lowest bit keeps the height
        // odd: T(24) is 24, 30, 36 and 48, giving 25, 31, 37 and 49.
        EXPECT_EQ(style_->sizeFromContents(QStyle::CT_PushButton, &option, QSize(c.contents, 14), &button),
                  QSize(std::max(T(76), w), T(24) | 1));
    }
    // A check in literal numbers, free of the helpers: 20 + 1 + 10 = 31 is below the minimum 76,
    // and 24 with its lowest bit set is 25. It holds at scale 1 only.
    if (s() == 1.0) {
        // A text-less "PushLeft" button around a 20-pixel label.
        QPushButton button;
        button.setProperty("ilvexShape", QStringLiteral("PushLeft"));
        QStyleOptionButton option;
        EXPECT_EQ(style_->sizeFromContents(QStyle::CT_PushButton, &option, QSize(20, 14), &button), QSize(76, 25));
    }
}

TEST_P(Modern, ComboSpinHeaderSliderAndScrollBarSizes)
{
    const auto common = [this](QStyle::ContentsType type, const QStyleOption* option, const QSize& size,
                               const QWidget* widget) {
        // The qualified call skips the modern style's override, but virtual calls made inside
        // QCommonStyle, such as pixelMetric, still reach the modern style. A separate QCommonStyle
        // object would use other metrics and could give other sizes.
        return style_->QCommonStyle::sizeFromContents(type, option, size, widget);
    };

    QStyleOptionComboBox combo;
    combo.rect = QRect(0, 0, 100, 20);
    const QSize contents(70, 12);
    const auto plain = widgetWith("", {});
    const auto twin = widgetWith("fixedWidthTwinCombo", true);
    // Only the width is inherited; the height is fixed by the scale. T(23) is 23, 28, 34 and 46,
    // so the odd heights are 23, 29, 35 and 47.
    EXPECT_EQ(style_->sizeFromContents(QStyle::CT_ComboBox, &combo, contents, plain.get()),
              QSize(common(QStyle::CT_ComboBox, &combo, contents, plain.get()).width(), T(23) | 1));
    // The property widens the combo box by a scaled 20, which is 25 at 1.25, and leaves the height
    // as it was.
    EXPECT_EQ(style_->sizeFromContents(QStyle::CT_ComboBox, &combo, contents, twin.get()),
              QSize(static_cast<int>(common(QStyle::CT_ComboBox, &combo, contents, twin.get()).width() + 20 * s()),
                    T(23) | 1));

    // A spin box is at least R(62 s) wide.
    QStyleOptionSpinBox spin;
    spin.rect = QRect(0, 0, 80, 20);
    // R(62) is 62, 78, 93 and 124 over the scales. The contents of 10 are far below it, to bring
    // the lower limit into play; 300 is above it at every scale, so there the inherited width has
    // to win.
    for (const int width : {10, 300}) {
        SCOPED_TRACE(width);
        const QSize inner(width, 12);
        EXPECT_EQ(style_->sizeFromContents(QStyle::CT_SpinBox, &spin, inner),
                  QSize(std::max(common(QStyle::CT_SpinBox, &spin, inner, nullptr).width(), R(62)), T(23) | 1));
    }

    QStyleOptionHeader header;
    // The contents height of 40 is dropped in favour of T(16); the width stays as inherited.
    EXPECT_EQ(style_->sizeFromContents(QStyle::CT_HeaderSection, &header, QSize(50, 40)),
              QSize(common(QStyle::CT_HeaderSection, &header, QSize(50, 40), nullptr).width(), T(16)));

    // Sliders are as thick as the groove whatever the ticks (no tick offset).
    QStyleOptionSlider slider;
    for (const auto orientation : {Qt::Horizontal, Qt::Vertical}) {
        for (const auto ticks : {QSlider::NoTicks, QSlider::TicksBothSides}) {
            SCOPED_TRACE(std::to_string(orientation) + " " + std::to_string(ticks));
            slider.orientation = orientation;
            slider.tickPosition = ticks;
            const QSize c = common(QStyle::CT_Slider, &slider, QSize(90, 90), nullptr);
            // Only the size across the slider is replaced; the length along it is still the
            // inherited one.
            EXPECT_EQ(style_->sizeFromContents(QStyle::CT_Slider, &slider, QSize(90, 90)),
                      orientation == Qt::Horizontal ? QSize(c.width(), T(15)) : QSize(T(15), c.height()));
        }
    }

    // Scroll bars: one extent by the minimum slider, one pixel thinner for
    // each border left out.
    const int extent = T(8) + 4;
    const int length = T(25) | 1;
    // flags names the boolean properties set on the widget, and expected is width by height, so
    // extent and length trade places between the orientations.
    struct BarCase {
        Qt::Orientation orientation;
        std::vector<const char*> flags;
        QSize expected;
    };
    // A border flag counts only across the bar: "noDownBorder" thins a horizontal bar and the left
    // and right flags a vertical one. At 1.5 the extent is 16 and the length 37, so the vertical
    // bar with both flags is 14 by 37.
    const BarCase bars[] = {
        {Qt::Horizontal, {}, QSize(length, extent)},
        {Qt::Horizontal, {"noDownBorder"}, QSize(length, extent - 1)},
        {Qt::Horizontal, {"noScrollLeftBorder"}, QSize(length, extent)},
        {Qt::Vertical, {}, QSize(extent, length)},
        {Qt::Vertical, {"noScrollLeftBorder"}, QSize(extent - 1, length)},
        {Qt::Vertical, {"noScrollLeftBorder", "noScrollRightBorder"}, QSize(extent - 2, length)},
        {Qt::Vertical, {"noDownBorder"}, QSize(extent, length)},
    };
    for (const BarCase& c : bars) {
        SCOPED_TRACE(std::to_string(c.orientation) + " " + std::to_string(c.flags.size()));
        // A new widget for each case, so that no flag carries over from the one before.
        QWidget widget;
        for (const char* flag : c.flags)
            widget.setProperty(flag, true);
        QStyleOptionSlider bar;
        bar.orientation = c.orientation;
        EXPECT_EQ(style_->sizeFromContents(QStyle::CT_ScrollBar, &bar, QSize(5, 5), &widget), c.expected);
    }

    // A menu bar item grows; an empty one stays empty.
    QStyleOptionMenuItem barItem;
    barItem.text = QStringLiteral("File");
    const QSize commonItem = common(QStyle::CT_MenuBarItem, &barItem, QSize(30, 14), nullptr);
    // The growth is added only to a size that is not empty, so the check below needs this to hold
    // first.
    ASSERT_FALSE(commonItem.isEmpty());
    // Both additions are truncated on their own: at 1.25 the item grows by 15 and 7.
    EXPECT_EQ(style_->sizeFromContents(QStyle::CT_MenuBarItem, &barItem, QSize(30, 14)),
              commonItem + QSize(T(12), T(6)));
    // Adding the padding here too would give an item without contents a visible width in the bar.
    EXPECT_EQ(style_->sizeFromContents(QStyle::CT_MenuBarItem, &barItem, QSize(0, 0)),
              common(QStyle::CT_MenuBarItem, &barItem, QSize(0, 0), nullptr));

    // A size this style does not list is the base style's.
    Style::IlvexStyle base;
    // As with the metrics, equal factors leave the style's own handling as the only possible
    // source of a difference.
    base.setScaleFactor(s());
    QStyleOptionToolButton tool;
    tool.toolButtonStyle = Qt::ToolButtonTextOnly;
    EXPECT_EQ(style_->sizeFromContents(QStyle::CT_ToolButton, &tool, QSize(40, 16)),
              base.sizeFromContents(QStyle::CT_ToolButton, &tool, QSize(40, 16)));
}

TEST_P(Modern, MenuItemSizes)
{
    QWidget menu;
    QWidget toolMenu;
    toolMenu.setProperty("ilvexShape", QStringLiteral("IconMenu"));
    // toolLike chooses the widget carrying the "IconMenu" shape, and maxIconWidth stands for the
    // widest icon in the menu, which sets the icon column for its items.
    struct Case {
        const char* name;
        QStyleOptionMenuItem::MenuItemType type;
        const char* text;
        bool icon;
        int maxIconWidth;
        bool toolLike;
    };
    const Case cases[] = {
        {"separator", QStyleOptionMenuItem::Separator, "", false, 0, false},
        {"titled separator", QStyleOptionMenuItem::Separator, "Group", false, 0, false},
        {"plain", QStyleOptionMenuItem::Normal, "Open", false, 0, false},
        {"shortcut", QStyleOptionMenuItem::Normal, "Open\tCtrl+O", false, 20, false},
        {"sub-menu", QStyleOptionMenuItem::SubMenu, "More", false, 0, false},
        {"default", QStyleOptionMenuItem::DefaultItem, "Preferred choice", false, 0, false},
        {"icon", QStyleOptionMenuItem::Normal, "Save", true, 16, false},
        {"tool-like", QStyleOptionMenuItem::Normal, "Brush", true, 40, true},
        {"tool-like narrow", QStyleOptionMenuItem::Normal, "Pen", false, 4, true},
    };
    // The height of 14 appears nowhere in the expectations: item heights come from the font, the
    // icon and the kind of item.
    const QSize contents(60, 14);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* widget = c.toolLike ? &toolMenu : &menu;
        // The small icon size depends on the menu's shape.
        const int small = style_->pixelMetric(QStyle::PM_SmallIconSize, nullptr, widget);
        QStyleOptionMenuItem item;
        item.menuItemType = c.type;
        item.text = QString::fromLatin1(c.text);
        item.maxIconWidth = c.maxIconWidth;
        QFont font = menu.font();
        // A fixed pixel size keeps the text measures independent of the default font size of the
        // machine.
        font.setPixelSize(13);
        item.font = font;
        item.fontMetrics = QFontMetrics(font);
        if (c.icon)
            item.icon = squareIcon(48);

        const QFontMetrics& fm = item.fontMetrics;
        // A separator is 3 high, or a line plus 1 with a title. An icon can only raise a normal
        // item: its height is the small size, capped at the pixmap's 48, plus two truncated
        // margins, and the text height still serves as a lower limit.
        int h;
        if (c.type == QStyleOptionMenuItem::Separator)
            h = item.text.isEmpty() ? 3 : fm.lineSpacing() + 1;
        else if (!c.icon)
            h = fm.height() + T(6);
        else
            h = std::max(fm.height() + T(6), std::min(48, small) + 2 * T(2));

        // The width is built up in the style's order, since it is cut to a whole number along the
        // way: shortcut gap, bold surplus, sub-menu arrow, icon column, text padding.
        int w = contents.width();
        if (item.text.contains(QLatin1Char('\t')))
            w = static_cast<int>(w + 12 * s()) + 2 * fm.averageCharWidth();
        // The contents width was measured in the normal weight, so a default item adds what the
        // same text gains when set in bold.
        if (c.type == QStyleOptionMenuItem::DefaultItem) {
            QFont bold = font;
            bold.setWeight(75);
            w += QFontMetrics(bold).horizontalAdvance(item.text) - QFontMetrics(font).horizontalAdvance(item.text);
        }
        // For the shortcut case with 20, T(14) is 14, 17, 21 and 28, so the icon width wins up to
        // 1.25 and the scaled limit from 1.5 on. In the narrow tool-like case 4 - T(4) is never
        // above 0, so the small icon size decides.
        const int column = c.toolLike ? std::max(c.maxIconWidth - T(4), small) : std::max(c.maxIconWidth, T(14));
        // The arrow's share follows from the item's height by whole-number halving: a height of 22
        // adds 18 / 2 + 8 = 17. That is why h has to be settled before w.
        w = (c.type == QStyleOptionMenuItem::SubMenu ? w + (h - 4) / 2 + 8 : w) + column;
        if (!item.text.isEmpty())
            w = static_cast<int>(w + 6 * s());

        // At scale 1 the plain item is 60 + 14 + 6 = 80 wide, while the untitled separator gets no
        // text padding and stays at 74.
        EXPECT_EQ(style_->sizeFromContents(QStyle::CT_MenuItem, &item, contents, widget),
                  QSize(w, h));
    }
}

TEST_P(Modern, CustomSubElementsFollowTheApplicationScale)
{
    // The drawing style's own factor does not matter, the application's does.
    Style::ModernStyle other;
    // A factor outside the tested scales, so a style that used its own factor would be off by far.
    // The fixture has made style_ the application's style, which is why T gives the expected
    // values for both.
    other.setScaleFactor(3.0);
    struct Case {
        int n;
        QRect expected;
    };
    // Positions are scaled throughout, but 5 and 10 keep fixed sizes of 25 by 22 and 14 by 14. At
    // 1.25 number 5 is at 52, 1 and still 25 by 22.
    const Case cases[] = {
        {1, QRect(T(2), T(3), T(39), T(39))},  {2, QRect(T(21), T(23), T(38), T(38))},
        {3, QRect(T(1), T(48), T(9), T(9))},   {4, QRect(T(7), T(53), T(8), T(8))},
        {5, QRect(T(42), T(1), 25, 22)},       {6, QRect(T(2), T(2), T(19), T(19))},
        {7, QRect(T(16), T(16), T(18), T(18))}, {8, QRect(T(1), T(24), T(7), T(7))},
        {9, QRect(T(5), T(28), T(6), T(6))},   {10, QRect(T(23), 0, 14, 14)},
    };
    QStyleOptionComplex complex;
    // The rectangle starts at 100, 100 while the expected ones do not, which shows that these
    // sub-elements are not placed relative to the option.
    complex.rect = QRect(100, 100, 300, 300);
    complex.direction = Qt::RightToLeft; // not mirrored
    QStyleOption plain;
    plain.rect = complex.rect;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(style_->subElementRect(customElement(c.n), &complex), c.expected);
        EXPECT_EQ(other.subElementRect(customElement(c.n), &complex), c.expected);
        // A generic option, even with the same rectangle, gets a null rectangle: these
        // sub-elements are answered for complex options only.
        EXPECT_TRUE(style_->subElementRect(customElement(c.n), &plain).isNull());
    }
}

TEST_P(Modern, HeaderTabContentsAndToolBarHandle)
{
    const auto common = [this](QStyle::SubElement element, const QStyleOption* option, const QWidget* widget) {
        return style_->QCommonStyle::subElementRect(element, option, widget);
    };

    // Header label: one pixel in on both sides; four up under a parent
    // without its lower border.
    for (const bool noDownBorder : {false, true}) {
        for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            SCOPED_TRACE(std::string(noDownBorder ? "noDownBorder " : "") + directionName(direction));
            QWidget parent;
            // The flag goes on the parent, not on the header itself, since that is where the style
            // has to look for it. It is also set when false, so a false value must count like a
            // missing one.
            parent.setProperty("noDownBorder", noDownBorder);
            auto* header = new QWidget(&parent);
            QStyleOptionHeader option;
            option.rect = QRect(10, 20, 90, 24);
            option.direction = direction;
            option.text = QStringLiteral("Name");
            QRect expected = common(QStyle::SE_HeaderLabel, &option, header).adjusted(1, 0, -1, 0);
            if (noDownBorder)
                expected.setTop(expected.top() - 4);
            EXPECT_EQ(style_->subElementRect(QStyle::SE_HeaderLabel, &option, header),
                      visual(direction, option.rect, expected));
        }
    }

    // Tab contents inside a framed pane.
    struct TabCase {
        const char* property;
        QVariant value;
        int lineWidth;
        QMargins inset; // left, top, right, bottom moved inward
    };
    // The insets are in fixed pixels and change neither with the scale nor with the line width.
    // The last case shows that without a frame even a listed property moves nothing.
    const TabCase tabs[] = {
        {"", {}, 1, QMargins(2, 2, 2, 2)},
        {"ilvexShape", QStringLiteral("ScrollOver"), 1, QMargins(0, 1, 0, 0)},
        {"rawDialogTabs", true, 1, QMargins(0, 2, 0, 2)},
        {"PrefTab", true, 2, QMargins(1, 0, 0, 0)},
        {"rawDialogTabs", true, 0, QMargins()},
    };
    for (const TabCase& c : tabs) {
        SCOPED_TRACE(std::string(c.property) + " " + std::to_string(c.lineWidth));
        const auto widget = widgetWith(c.property, c.value);
        QStyleOptionTabWidgetFrame frame;
        frame.rect = QRect(0, 0, 300, 200);
        frame.tabBarSize = QSize(120, 26);
        frame.lineWidth = c.lineWidth;
        // The uneven inset of "PrefTab" must stay on the left even right to left, so this
        // direction would expose any mirroring.
        frame.direction = Qt::RightToLeft;
        const QRect pane = common(QStyle::SE_TabWidgetTabPane, &frame, widget.get());
        EXPECT_EQ(style_->subElementRect(QStyle::SE_TabWidgetTabContents, &frame, widget.get()), pane - c.inset);
    }
    QStyleOptionTabWidgetFrame frame;
    frame.rect = QRect(0, 0, 300, 200);
    frame.lineWidth = 1;
    // Without a widget there is no property to read, so the inset is the plain one of 2 on each
    // side.
    EXPECT_EQ(style_->subElementRect(QStyle::SE_TabWidgetTabContents, &frame),
              common(QStyle::SE_TabWidgetTabPane, &frame, nullptr) - QMargins(2, 2, 2, 2));

    // A handle drawn for the program's own bars: one pixel in, the handle
    // extent long.
    for (const bool horizontal : {true, false}) {
        for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            SCOPED_TRACE(std::string(horizontal ? "horizontal " : "vertical ") + directionName(direction));
            QStyleOption option;
            option.rect = QRect(5, 7, 120, 30);
            option.direction = direction;
            option.state = horizontal ? QStyle::State_Horizontal : QStyle::State_None;
            const QRect& r = option.rect;
            // Edges are inclusive. With r running from 5 to 124 across, the horizontal handle
            // covers x 6 to 10 and y 8 to 35, and right to left x 119 to 123. The vertical one
            // spans 6 to 123, which mirrors onto itself.
            const QRect expected = horizontal ? corners(r.left() + 1, r.top() + 1, r.left() + 5, r.bottom() - 1)
                                              : corners(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 5);
            EXPECT_EQ(style_->subElementRect(QStyle::SE_ToolBarHandle, &option), visual(direction, r, expected));
        }
    }
    // A real tool bar option takes the other path and gets the inherited rectangle; the type of
    // the option alone makes the difference.
    QStyleOptionToolBar toolBar;
    toolBar.rect = QRect(5, 7, 120, 30);
    toolBar.state = QStyle::State_Horizontal;
    EXPECT_EQ(style_->subElementRect(QStyle::SE_ToolBarHandle, &toolBar),
              common(QStyle::SE_ToolBarHandle, &toolBar, nullptr));
}

TEST_P(Modern, SpinBoxWithAndWithoutOneDownArrow)
{
    const QRect r(10, 5, 90, 23);
    for (const bool downArrow : {false, true}) {
        for (const bool frame : {true, false}) {
            for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
                SCOPED_TRACE(std::string(downArrow ? "down arrow " : "") + (frame ? "frame " : "no frame ")
                             + directionName(direction));
                QWidget widget;
                widget.setProperty("SpinBoxDownArrow", downArrow);
                QStyleOptionSpinBox option;
                option.rect = r;
                option.frame = frame;
                option.direction = direction;
                // These are the border widths the expectations use: 2 with a frame and 1 without,
                // unscaled, whereas the arrow's share b is scaled.
                const int fw = frame ? 2 : 1;
                const int b = T(16);
                const auto rect = [&](QStyle::SubControl sc) {
                    return style_->subControlRect(QStyle::CC_SpinBox, &option, sc, &widget);
                };
                EXPECT_EQ(rect(QStyle::SC_SpinBoxFrame), r);
                if (downArrow) {
                    // An empty rectangle contains no point, so the hit test further down cannot
                    // arrive at the up button.
                    EXPECT_TRUE(rect(QStyle::SC_SpinBoxUp).isEmpty());
                    EXPECT_EQ(rect(QStyle::SC_SpinBoxDown),
                              visual(direction, r,
                                     QRect(r.right() - r.left() - fw - b + 2, fw - 2, r.height(), r.height())));
                    // At scale 1 with a frame, r spans 10 to 99 and 5 to 27: the field runs from
                    // 10 + 2 + 6 = 18 to 99 - 2 - 16 = 81 and from 5 to 25. Right to left it
                    // covers 28 to 91.
                    EXPECT_EQ(rect(QStyle::SC_SpinBoxEditField),
                              visual(direction, r,
                                     corners(r.left() + fw + 6, r.top() + fw - 2, r.right() - fw - b,
                                             r.bottom() - fw)));
                    // No click reaches an up button.
                    for (const QPoint& p : {r.topLeft(), r.center(), r.bottomRight()})
                        EXPECT_NE(style_->hitTestComplexControl(QStyle::CC_SpinBox, &option, p, &widget),
                                  QStyle::SC_SpinBoxUp);
                } else {
                    // Up and down both cover the whole box, over the edit field as well. Where
                    // they overlap the hit test has to settle on up, which the points below
                    // confirm.
                    EXPECT_EQ(rect(QStyle::SC_SpinBoxUp), r);
                    EXPECT_EQ(rect(QStyle::SC_SpinBoxDown), r);
                    EXPECT_EQ(rect(QStyle::SC_SpinBoxEditField),
                              visual(direction, r,
                                     corners(r.left() + fw, r.top() + fw - 2, r.right() - fw, r.bottom() - fw)));
                    // The whole box answers the up button.
                    for (const QPoint& p : {r.topLeft(), r.center(), r.bottomRight()})
                        EXPECT_EQ(style_->hitTestComplexControl(QStyle::CC_SpinBox, &option, p, &widget),
                                  QStyle::SC_SpinBoxUp);
                }
            }
        }
    }
}

TEST_P(Modern, ComboBoxParts)
{
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(directionName(direction));
        QStyleOptionComboBox option;
        option.rect = QRect(4, 3, 120, 25);
        option.direction = direction;
        const QRect& r = option.rect;
        // The frame width is asked of the style and not written as a number, as this metric is one
        // the modern style inherits.
        const int fw = style_->pixelMetric(QStyle::PM_DefaultFrameWidth, &option);
        const auto rect = [&](QStyle::SubControl sc) {
            return style_->subControlRect(QStyle::CC_ComboBox, &option, sc);
        };
        EXPECT_EQ(rect(QStyle::SC_ComboBoxFrame), r);
        EXPECT_EQ(rect(QStyle::SC_ComboBoxEditField),
                  visual(direction, r, corners(r.left() + fw, r.top() + fw, r.right() - R(16), r.bottom() - fw)));
        // At scale 1, r spans 4 to 123 and 3 to 27, so the arrow covers x 107 to 122 and y 4 to
        // 26, and right to left x 5 to 20. R(1) is already 2 at 1.5, where T would still give 1.
        EXPECT_EQ(rect(QStyle::SC_ComboBoxArrow),
                  visual(direction, r, corners(r.right() - R(16), r.top() + R(1), r.right() - 1, r.bottom() - R(1))));
        // The popup rectangle is compared with the inherited one and not with a formula.
        EXPECT_EQ(rect(QStyle::SC_ComboBoxListBoxPopup),
                  style_->QCommonStyle::subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxListBoxPopup,
                                                       nullptr));
    }
}

TEST_P(Modern, ScrollBarSliderWithoutArrowButtons)
{
    const int sliderMin = T(25) | 1;
    struct Case {
        const char* name;
        Qt::Orientation orientation;
        int minimum;
        int maximum;
        int pageStep;
        int position;
        bool enabled;
        Qt::LayoutDirection direction;
    };
    // The first three follow the page proportion, "small page" falls to the minimum length, and
    // "empty range" fills the groove. The two large ranges reach the limit for big values, and
    // "disabled" has no slider at all.
    const Case cases[] = {
        {"proportional", Qt::Horizontal, 0, 100, 50, 30, true, Qt::LeftToRight},
        {"proportional rtl", Qt::Horizontal, 0, 100, 50, 30, true, Qt::RightToLeft},
        {"vertical at end", Qt::Vertical, 0, 100, 50, 100, true, Qt::LeftToRight},
        {"small page", Qt::Vertical, 0, 10000, 1, 5000, true, Qt::LeftToRight},
        {"empty range", Qt::Horizontal, 7, 7, 10, 7, true, Qt::LeftToRight},
        {"whole int range", Qt::Horizontal, INT_MIN, INT_MAX, INT_MAX, 0, true, Qt::LeftToRight},
        {"range above 2^30", Qt::Vertical, 0, 0x40000000, 0x40000000, 100, true, Qt::LeftToRight},
        {"disabled", Qt::Horizontal, 0, 100, 50, 30, false, Qt::LeftToRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStyleOptionSlider option;
        option.rect = QRect(6, 9, 240, 180);
        option.orientation = c.orientation;
        option.minimum = c.minimum;
        option.maximum = c.maximum;
        option.pageStep = c.pageStep;
        option.sliderPosition = c.position;
        option.sliderValue = c.position;
        option.direction = c.direction;
        option.state = c.enabled ? QStyle::State_Enabled : QStyle::State_None;
        // The state flag is kept in step with the orientation, as it would be in an option filled
        // by a real scroll bar.
        if (c.orientation == Qt::Horizontal)
            option.state |= QStyle::State_Horizontal;
        const QRect& r = option.rect;
        const bool horizontal = c.orientation == Qt::Horizontal;
        const int L = horizontal ? r.width() : r.height();

        // The expectation is worked out in 64 bits: from INT_MIN to INT_MAX the range is
        // 4294967295, which an int cannot hold. An empty range skips the division and keeps the
        // full length.
        std::int64_t length = L;
        if (c.minimum != c.maximum) {
            const std::int64_t range = std::int64_t(c.maximum) - c.minimum;
            // The slider is to the groove as the page is to range plus page: 240 * 50 / 150 = 80.
            // With a page of 1 in 10000 the quotient is 0, and the minimum length takes over.
            length = std::int64_t(L) * c.pageStep / (range + c.pageStep);
            // A range above 0x3fffffff gets the minimum length whatever the quotient. The case
            // with page and range both 0x40000000 would otherwise give half the groove, 90.
            if (length < sliderMin || range > 0x3fffffff)
                length = sliderMin;
            // Without this cap the minimum length could exceed a very short groove and the free
            // space L - len would turn negative.
            length = std::min<std::int64_t>(length, L);
        }
        const int len = static_cast<int>(length);
        // The slider travels over the space it leaves free: value 30 of 100 over 240 - 80 = 160
        // gives 48. At the maximum of the vertical case it is the full 180 - 60 = 120.
        const int pos = QStyle::sliderPositionFromValue(c.minimum, c.maximum, c.position, L - len, false);

        const auto rect = [&](QStyle::SubControl sc) {
            return style_->subControlRect(QStyle::CC_ScrollBar, &option, sc);
        };
        EXPECT_TRUE(rect(QStyle::SC_ScrollBarAddLine).isEmpty());
        EXPECT_TRUE(rect(QStyle::SC_ScrollBarSubLine).isEmpty());
        EXPECT_EQ(rect(QStyle::SC_ScrollBarGroove), r);
        // A disabled bar keeps its groove but gives up the slider, so the geometry checks below do
        // not apply to it.
        if (!c.enabled) {
            EXPECT_TRUE(rect(QStyle::SC_ScrollBarSlider).isEmpty());
            continue;
        }
        // One pixel is left free on both sides across the bar and none along it. For
        // "proportional" the slider covers x 54 to 133, and x 118 to 197 right to left.
        const QRect slider = horizontal
            ? corners(r.left() + pos, r.top() + 1, r.left() + pos + len - 1, r.bottom() - 1)
            : corners(r.left() + 1, r.top() + pos, r.right() - 1, r.top() + pos + len - 1);
        EXPECT_EQ(rect(QStyle::SC_ScrollBarSlider), visual(c.direction, r, slider));
    }
}

TEST_P(Modern, SliderGrooveAndHandle)
{
    const int t = T(15);
    const int c = T(13);
    for (const auto orientation : {Qt::Horizontal, Qt::Vertical}) {
        for (const bool upsideDown : {false, true}) {
            SCOPED_TRACE(std::to_string(orientation) + (upsideDown ? " upside down" : ""));
            QStyleOptionSlider option;
            option.rect = QRect(5, 7, 200, 150);
            option.orientation = orientation;
            option.minimum = 0;
            option.maximum = 100;
            option.sliderPosition = 40;
            option.upsideDown = upsideDown;
            option.direction = Qt::RightToLeft; // not mirrored
            const QRect& r = option.rect;
            const bool horizontal = orientation == Qt::Horizontal;
            // The handle's own length is taken off first, so at the maximum it ends flush with the
            // edge of the groove.
            const int span = (horizontal ? r.width() : r.height()) - c;
            // At scale 1 the horizontal span is 187, so value 40 lands at 75, or at 112 upside
            // down, where the distance counts from the maximum.
            const int p = QStyle::sliderPositionFromValue(0, 100, 40, span, upsideDown);
            // The handle is centred across the groove by whole-number halving: 15 and 13 leave 1,
            // at 1.5 it is (22 - 19) / 2 = 1, and at 2.0 it is 2.
            const int across = (t - c) / 2;
            EXPECT_EQ(style_->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove),
                      horizontal ? QRect(r.left(), r.top(), r.width(), t) : QRect(r.left(), r.top(), t, r.height()));
            EXPECT_EQ(style_->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle),
                      horizontal ? QRect(r.left() + p, r.top() + across, c, c)
                                 : QRect(r.left() + across, r.top() + p, c, c));
        }
    }
}

TEST_P(Modern, TabLayoutWithAndWithoutLeftHeaderIcon)
{
    const int x = T(4);
    struct Case {
        const char* name;
        QTabBar::Shape shape;
        bool icon;
        bool leftIcon;
        QSize leftButton;
        QSize rightButton;
        Qt::LayoutDirection direction;
    };
    // The sizes include QSize(0, 12), which counts as no button because one side is below 1, and
    // the invalid default QSize(), which counts the same way.
    const Case cases[] = {
        {"centred icon", QTabBar::RoundedNorth, true, false, QSize(), QSize(), Qt::LeftToRight},
        {"left icon", QTabBar::RoundedNorth, true, true, QSize(), QSize(), Qt::LeftToRight},
        {"left icon rtl", QTabBar::RoundedNorth, true, true, QSize(), QSize(), Qt::RightToLeft},
        {"buttons", QTabBar::RoundedSouth, false, false, QSize(14, 12), QSize(20, 12), Qt::LeftToRight},
        {"buttons rtl", QTabBar::TriangularNorth, true, false, QSize(0, 12), QSize(20, 12), Qt::RightToLeft},
        {"west", QTabBar::RoundedWest, true, true, QSize(12, 16), QSize(), Qt::RightToLeft},
        {"east", QTabBar::TriangularEast, false, false, QSize(), QSize(12, 18), Qt::LeftToRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget tabWidget;
        // The property is set on the parent while the layout is asked for the child, so the style
        // has to look at the tab bar's parent.
        tabWidget.setProperty("leftTabHeaderIcon", c.leftIcon);
        auto* tabBar = new QWidget(&tabWidget);

        QStyleOptionTab option;
        option.shape = c.shape;
        const bool vertical = c.shape == QTabBar::RoundedWest || c.shape == QTabBar::TriangularEast;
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
        const int p = (triangular ? T(6) : T(12)) / 2;
        // A vertical tab is laid out as if it lay on its side: width and height are swapped and
        // the origin moves to 0, 0, so 30 by 110 becomes 110 by 30.
        QRect r = vertical ? QRect(0, 0, option.rect.height(), option.rect.width()) : option.rect;
        // Half the vertical tab space is added above and below. That makes the text area higher,
        // but the middle used for the icon stays where it was.
        r.setTop(r.top() - p);
        r.setBottom(r.bottom() + p);
        // Without a button one gap x remains; with one it is the button's length along the tab and
        // a gap on either side, at scale 1 for 14 pixels 14 + 2 * 4 = 22.
        const auto margin = [&](const QSize& button) {
            if (button.width() < 1 || button.height() < 1)
                return x;
            return (vertical ? button.height() : button.width()) + 2 * x;
        };
        int left = margin(c.leftButton);
        const int right = margin(c.rightButton);
        QRect icon;
        if (c.icon) {
            const int iconLeft = c.leftIcon ? r.left() + left : r.left() + (r.width() - 16) / 2;
            icon = QRect(iconLeft, (r.top() + r.bottom()) / 2 - 8 + 1, 16, 16);
            if (!vertical)
                icon = visual(c.direction, option.rect, icon);
            // The text gives way to the icon even when the icon is centred, so both icon positions
            // leave the same text rectangle.
            left += x + 16;
        }
        // The lower limit of 2 never applies here, because x is at least 4. For "left icon" at
        // scale 1 the tab spans 20 to 149, the icon 24 to 39 and the text 44 to 145; right to left
        // these become 130 to 145 and 24 to 125.
        r.setRight(r.right() - std::max(right, 2));
        r.setLeft(r.left() + std::max(left, 2));
        if (!vertical)
            r = visual(c.direction, option.rect, r);

        // A marker value no layout here would produce: if the tab has no icon, the icon rectangle
        // must come back exactly as it went in.
        const QRect untouched(1, 2, 3, 4);
        QRect text;
        QRect iconRect = untouched;
        style_->tabLayout(&option, tabBar, &text, &iconRect);
        EXPECT_EQ(text, r);
        EXPECT_EQ(iconRect, c.icon ? icon : untouched);
        // The text sub-element is the layout's text, mirrored once more.
        EXPECT_EQ(style_->subElementRect(QStyle::SE_TabBarTabText, &option, tabBar),
                  QStyle::visualRect(c.direction, option.rect, r));
    }
}

TEST(ModernGray, AnswersExactlyAsModernStyle)
{
    // The modern style is the application's style, so both look up the
    // same fallback skins.
    auto* modern = new Style::ModernStyle;
    modern->setScaleFactor(1.5);
    QApplication::setStyle(modern);
    Style::ModernGray gray;
    gray.setScaleFactor(1.5);

    QWidget plain;
    // One widget per property or shape the styles react to. The vector owns them, and widgetList
    // below borrows plain pointers, so it must not outlive them.
    std::vector<std::unique_ptr<QWidget>> widgets;
    for (const char* shape : {"TopBar", "PushLeft", "PushRight", "IconMenu", "ScrollMini", "ScrollBig", "ScrollOver"})
        widgets.push_back(widgetWith("ilvexShape", QString::fromLatin1(shape)));
    for (const char* flag : {"SpinBoxDownArrow", "fixedWidthTwinCombo", "noDownBorder", "noScrollLeftBorder",
                             "rawDialogTabs", "PrefTab"})
        widgets.push_back(widgetWith(flag, true));
    std::vector<const QWidget*> widgetList = {nullptr, &plain};
    for (const auto& w : widgets)
        widgetList.push_back(w.get());

    QStyleOption base;
    base.rect = QRect(3, 4, 150, 60);
    base.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    QStyleOptionSlider slider;
    // The base part's assignment copies state, direction, rectangle and the like but leaves type
    // and version alone, so the option is still recognised as a slider. The same holds for the
    // options that follow.
    static_cast<QStyleOption&>(slider) = base;
    slider.maximum = 100;
    slider.pageStep = 10;
    slider.sliderPosition = 30;
    QStyleOptionSpinBox spin;
    static_cast<QStyleOption&>(spin) = base;
    QStyleOptionComboBox combo;
    static_cast<QStyleOption&>(combo) = base;
    QStyleOptionTab tab;
    static_cast<QStyleOption&>(tab) = base;
    tab.text = QStringLiteral("Tab");
    tab.icon = squareIcon(16);
    tab.iconSize = QSize(16, 16);
    QStyleOptionProgressBar progress;
    static_cast<QStyleOption&>(progress) = base;
    QStyleOptionMenuItem menuItem;
    static_cast<QStyleOption&>(menuItem) = base;
    menuItem.text = QStringLiteral("Item\tCtrl+I");
    QStyleOptionHeader header;
    static_cast<QStyleOption&>(header) = base;
    QStyleOptionTabWidgetFrame tabFrame;
    static_cast<QStyleOption&>(tabFrame) = base;
    tabFrame.lineWidth = 1;
    QStyleOptionButton button;
    static_cast<QStyleOption&>(button) = base;
    QStyleOptionToolButton toolButton;
    static_cast<QStyleOption&>(toolButton) = base;
    QStyleOptionComplex complex;
    static_cast<QStyleOption&>(complex) = base;
    // The metrics are asked with options of every kind here, mostly unfitting ones, to show that
    // both styles also treat null and the wrong type alike.
    const std::vector<const QStyleOption*> options = {nullptr, &base, &slider, &spin, &combo, &tab, &progress,
                                                       &menuItem, &header, &tabFrame, &button, &toolButton,
                                                       &complex};

    // Every metric, the custom ones included.
    const QMetaEnum metrics = QMetaEnum::fromType<QStyle::PixelMetric>();
    std::vector<QStyle::PixelMetric> metricList;
    // Key values come back as signed int, in which the custom base is negative. Comparing as
    // unsigned keeps that marker, and anything above it, out of the list.
    for (int i = 0; i < metrics.keyCount(); ++i)
        if (static_cast<unsigned>(metrics.value(i)) < static_cast<unsigned>(QStyle::PM_CustomBase))
            metricList.push_back(static_cast<QStyle::PixelMetric>(metrics.value(i)));
    for (int n = 1; n <= 28; ++n)
        metricList.push_back(customMetric(n));
    for (const auto metric : metricList)
        for (const QStyleOption* option : options)
            for (const QWidget* widget : widgetList)
                EXPECT_EQ(gray.pixelMetric(metric, option, widget), modern->pixelMetric(metric, option, widget))
                    << "metric " << metric;

    // Every hint.
    const QMetaEnum hints = QMetaEnum::fromType<QStyle::StyleHint>();
    for (int i = 0; i < hints.keyCount(); ++i) {
        const auto hint = static_cast<QStyle::StyleHint>(hints.value(i));
        if (hint >= QStyle::SH_CustomBase)
            continue;
        // Three options are enough: none, a generic one, and the combo box one the popup hint
        // looks into.
        for (const QStyleOption* option : std::vector<const QStyleOption*>{nullptr, &base, &combo})
            EXPECT_EQ(gray.styleHint(hint, option), modern->styleHint(hint, option)) << hints.key(i);
    }

    // Every content size, each with its own kind of option.
    const std::map<QStyle::ContentsType, const QStyleOption*> sizeOptions = {
        {QStyle::CT_PushButton, &button}, {QStyle::CT_CheckBox, &button},      {QStyle::CT_RadioButton, &button},
        {QStyle::CT_ToolButton, &toolButton}, {QStyle::CT_ComboBox, &combo},   {QStyle::CT_Slider, &slider},
        {QStyle::CT_ScrollBar, &slider},  {QStyle::CT_SpinBox, &spin},         {QStyle::CT_MenuItem, &menuItem},
        {QStyle::CT_MenuBarItem, &menuItem}, {QStyle::CT_HeaderSection, &header}, {QStyle::CT_TabBarTab, &tab},
        {QStyle::CT_ProgressBar, &progress}, {QStyle::CT_TabWidget, &tabFrame},
    };
    for (const auto& [type, option] : sizeOptions)
        for (const QWidget* widget : widgetList)
            EXPECT_EQ(gray.sizeFromContents(type, option, QSize(40, 16), widget),
                      modern->sizeFromContents(type, option, QSize(40, 16), widget))
                << "contents " << type;

    // Every sub-element with the option kinds it reads, and the custom ones.
    const QMetaEnum elements = QMetaEnum::fromType<QStyle::SubElement>();
    std::vector<QStyle::SubElement> elementList;
    for (int i = 0; i < elements.keyCount(); ++i)
        if (static_cast<unsigned>(elements.value(i)) < static_cast<unsigned>(QStyle::SE_CustomBase))
            elementList.push_back(static_cast<QStyle::SubElement>(elements.value(i)));
    for (int n = 1; n <= 10; ++n)
        elementList.push_back(customElement(n));
    // No null option here, since the inherited sub-element code reads the option's rectangle
    // directly.
    const std::vector<const QStyleOption*> elementOptions = {&base, &tab, &tabFrame, &header, &complex, &button};
    // (Some common sub-elements read the widget unchecked: always one.)
    for (const auto element : elementList)
        for (const QStyleOption* option : elementOptions)
            for (const QWidget* widget : std::vector<const QWidget*>(widgetList.begin() + 1, widgetList.end()))
                EXPECT_EQ(gray.subElementRect(element, option, widget), modern->subElementRect(element, option, widget))
                    << "element " << element;

    // Every sub-control of the complex controls this style places.
    const std::pair<QStyle::ComplexControl, const QStyleOptionComplex*> controls[] = {
        {QStyle::CC_SpinBox, &spin}, {QStyle::CC_ComboBox, &combo}, {QStyle::CC_ScrollBar, &slider},
        {QStyle::CC_Slider, &slider}, {QStyle::CC_Dial, &slider},
    };
    for (const auto& [control, option] : controls)
        for (int bit = 0; bit < 11; ++bit)
            for (const QWidget* widget : widgetList) {
                // Sub-controls are single bits, so shifting runs through 0x1 to 0x400. Bits a
                // control does not use are asked for as well, and there too both styles must
                // agree.
                const auto sc = static_cast<QStyle::SubControl>(1 << bit);
                EXPECT_EQ(gray.subControlRect(control, option, sc, widget),
                          modern->subControlRect(control, option, sc, widget))
                    << "control " << control << " sub-control " << sc;
            }

    // The tab layout.
    QRect grayText, grayIcon, modernText, modernIcon;
    // The layout is asked without a tab bar, so there is no parent to look at either. The option
    // carries an icon, so both output rectangles get written.
    gray.tabLayout(&tab, nullptr, &grayText, &grayIcon);
    modern->tabLayout(&tab, nullptr, &modernText, &modernIcon);
    EXPECT_EQ(grayText, modernText);
    EXPECT_EQ(grayIcon, modernIcon);

    // This deletes the modern style, so it has to come after the last comparison; it also leaves
    // the application with a standard style for tests that run later.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}
