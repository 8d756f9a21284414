// The base style's measures: pixel metrics (with the program's own numbered
// metrics), style hints, content sizes, standard icons, layout spacing and
// item text. Expectations come from the formulas, at the scales the program
// offers; what the style leaves to QCommonStyle is compared with a plain
// QCommonStyle.

#include "StyleTestApp.h"

#include "style/StyleOptions.h"
#include "style/base/IlvexStyle.h"
#include "style/icons/StyleIcons.h"

#include <QApplication>
#include <QCommonStyle>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

using namespace Ilvex;

namespace {

// The initialiser exists for its side effect: it registers the environment while static objects
// are built, before the test runner starts, so its set-up is run ahead of the first test.
// Googletest takes ownership of the pointer, so nothing here may delete it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_stylemetrics_test"));

// v x s truncated toward zero, and made odd.
int fl(double v, double s)
{
    // Truncation, not rounding, is the rule the expectations rest on: 3 at 1.25 is 3.75 and gives
    // 3, where rounding would give 4. The product is formed in double first, so nothing is lost
    // before the cut.
    return static_cast<int>(std::trunc(v * s));
}
int odd(int v)
{
    // Setting the lowest bit raises an even number by one and leaves an odd one alone. A scroll
    // bar of 14 becomes 15 at scale 1, stays 17 at 1.25 (17.5 truncated) and becomes 29 at 2.
    return v | 1;
}

constexpr QStyle::PixelMetric custom(int n)
{
    // The metrics from PM_CustomBase upwards have no enumerators here, so they are formed by
    // offset and cast back to the type pixelMetric() takes.
    return static_cast<QStyle::PixelMetric>(QStyle::PM_CustomBase + n);
}

std::string scaleName(const ::testing::TestParamInfo<double>& info)
{
    // Googletest accepts letters, digits and underscores in a parameter name but no point, so the
    // scale is written in hundredths: 1.25 becomes s125 and 2.0 becomes s200. Two scales that
    // agree in their hundredths would clash.
    return "s" + std::to_string(static_cast<int>(info.param * 100));
}

// QCommonStyle's own code, asking the measures it builds on of the style
// under test: what the style leaves to QCommonStyle must come out as this.
class CommonOracle : public QCommonStyle {
public:
    // Only a reference is kept, so the style passed in has to outlive the oracle.
    explicit CommonOracle(const QStyle& measures)
        : measures_(measures)
    {
    }
    // QCommonStyle computes sizes by asking its proxy, which is this object, for metrics. This
    // override catches those questions and hands them to the measured style. sizeFromContents() is
    // deliberately absent from the overrides: it must run QCommonStyle's code, or a comparison
    // would set the style against itself.
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override
    {
        // The qualified call skips virtual dispatch, so QCommonStyle's own answer is reached.
        // Further metrics it asks for on the way come back through this override and go to the
        // measured style, unless they are ownMetric too.
        if (metric == ownMetric)
            return QCommonStyle::pixelMetric(metric, option, widget);
        // With ownMetric at its default this branch answers everything but PM_CustomBase itself,
        // so a test comparing a metric must set ownMetric first.
        return measures_.pixelMetric(metric, option, widget);
    }

    // The metric answered by QCommonStyle's own code.
    PixelMetric ownMetric = PM_CustomBase;

    // Hints are passed on complete with returnData, so a hint that fills in a mask or variant
    // still does so when QCommonStyle's code is the one asking.
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override
    {
        return measures_.styleHint(hint, option, widget, returnData);
    }
    // Sub-element rectangles feed some of QCommonStyle's size calculations, so they too have to
    // come from the measured style for the two results to be comparable.
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override
    {
        return measures_.subElementRect(element, option, widget);
    }
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override
    {
        return measures_.subControlRect(control, option, subControl, widget);
    }

private:
    // Borrowed, not owned. In the fixture it refers to style_, which is declared before the oracle
    // and so is built earlier and destroyed later.
    const QStyle& measures_;
};

// A style of our own at the scale of the row, with a program style (scale 1)
// in force for the application, as skins and icons are looked up through it.
class MetricsTest : public ::testing::TestWithParam<double> {
protected:
    // Runs before each test body on a freshly built fixture, so no test sees a scale or property
    // set on these objects by another. It touches style_ alone; the application's style keeps its
    // own scale until a test changes it.
    void SetUp() override { style_.setScaleFactor(GetParam()); }
    double s() const { return GetParam(); }

    // The order of these members matters: oracle_ binds to style_, and appStyle_ is read from
    // appScope_, so each must follow the one it depends on.
    Style::IlvexStyle style_;
    // Serves where the answer needs no measures from the style under test, such as hints, standard
    // icons and pixmaps. Where sizes build on metrics, oracle_ is used instead, as this object
    // would answer with its own unscaled ones.
    QCommonStyle common_;
    CommonOracle oracle_{style_};
    StyleTest::AppStyleScope appScope_;
    // A borrowed pointer to the style held by appScope_, which lets a test alter the application's
    // scale or resource path separately from style_.
    Style::IlvexStyle* appStyle_ = appScope_.style();
};

INSTANTIATE_TEST_SUITE_P(Scales, MetricsTest, ::testing::Values(1.0, 1.25, 1.5, 2.0), scaleName);

// ---------------------------------------------------------------- metrics

TEST_P(MetricsTest, PlainMetricsScaleOrStandAsGiven)
{
    // The kind says whether the tabled value is multiplied. A tab bar base overlap of 2 stays 2 at
    // scale 2, whereas a menu panel width of 2 becomes 4. For the value 0 both kinds give the same
    // result.
    enum Kind { Scaled, Unscaled };
    struct Row {
        QStyle::PixelMetric metric;
        int value;
        Kind kind;
    } rows[] = {
        {QStyle::PM_ButtonMargin, 6, Scaled},
        {QStyle::PM_ButtonDefaultIndicator, 0, Unscaled},
        {QStyle::PM_ButtonShiftHorizontal, 0, Unscaled},
        {QStyle::PM_ButtonShiftVertical, 0, Unscaled},
        {QStyle::PM_MenuButtonIndicator, 12, Scaled},
        {QStyle::PM_SpinBoxFrameWidth, 1, Scaled},
        {QStyle::PM_MaximumDragDistance, -1, Unscaled},
        {QStyle::PM_SliderControlThickness, 6, Scaled},
        {QStyle::PM_SliderLength, 26, Scaled},
        {QStyle::PM_DockWidgetSeparatorExtent, 6, Scaled},
        {QStyle::PM_DockWidgetHandleExtent, 20, Scaled},
        {QStyle::PM_DockWidgetFrameWidth, 1, Unscaled},
        {QStyle::PM_TabBarBaseOverlap, 2, Unscaled},
        {QStyle::PM_ProgressBarChunkWidth, 2, Scaled},
        {QStyle::PM_SplitterWidth, 1, Scaled},
        {QStyle::PM_MenuHMargin, 0, Unscaled},
        {QStyle::PM_MenuVMargin, 0, Unscaled},
        {QStyle::PM_MenuBarHMargin, 0, Unscaled},
        {QStyle::PM_MenuPanelWidth, 2, Scaled},
        {QStyle::PM_MenuBarVMargin, 2, Scaled},
        {QStyle::PM_MenuBarPanelWidth, 1, Scaled},
        {QStyle::PM_MenuBarItemSpacing, 3, Scaled},
        {QStyle::PM_MdiSubWindowFrameWidth, 4, Scaled},
        {QStyle::PM_HeaderMargin, 3, Scaled},
        {QStyle::PM_TabBarTabShiftVertical, 0, Unscaled},
        {QStyle::PM_TabBarScrollButtonWidth, 16, Scaled},
        {QStyle::PM_ToolBarHandleExtent, 9, Scaled},
        {QStyle::PM_ToolBarItemSpacing, 1, Scaled},
        {QStyle::PM_ToolBarItemMargin, 0, Unscaled},
        {QStyle::PM_ToolBarSeparatorExtent, 3, Scaled},
        {QStyle::PM_ToolBarExtensionExtent, 11, Scaled},
        {QStyle::PM_ToolBarIconSize, 29, Scaled},
        {QStyle::PM_TabBarIconSize, 12, Scaled},
        {QStyle::PM_DockWidgetTitleMargin, 2, Unscaled},
        {QStyle::PM_MessageBoxIconSize, 32, Scaled},
        {QStyle::PM_LayoutHorizontalSpacing, -1, Unscaled},
        {QStyle::PM_LayoutVerticalSpacing, -1, Unscaled},
        // The program's own numbers (those read from options are below).
        {custom(1), 20, Scaled},
        {custom(2), 0, Scaled},
        {custom(3), 0, Scaled},
        {custom(8), 2, Scaled},
        {custom(9), 1, Scaled},
        {custom(10), 2, Scaled},
        {custom(11), 1, Scaled},
        {custom(12), 65, Scaled},
        {custom(13), 65, Scaled},
        {custom(14), 35, Scaled},
        {custom(15), 36, Scaled},
        {custom(16), 133, Scaled},
        {custom(17), 12, Scaled},
        {custom(18), 16, Scaled},
        {custom(19), 50, Scaled},
        {custom(20), 71, Scaled},
        {custom(21), 64, Scaled},
        {custom(24), 54, Scaled},
        {custom(25), 22, Scaled},
        {custom(26), 20, Scaled},
        {custom(27), 82, Scaled},
        {custom(28), 0, Scaled},
    };
    // A bare widget with no ilvexShape property, so the second check in the loop shows that the
    // mere presence of a widget does not shift a value.
    QWidget widget;
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "metric 0x" << std::hex << static_cast<unsigned>(row.metric));
        // For example the slider length 26 at 1.25 is 32.5 and is expected as 32, while the layout
        // spacings stay -1 at every scale, which a multiplication by 2 would turn into -2.
        const int expected = row.kind == Scaled ? fl(row.value, s()) : row.value;
        EXPECT_EQ(style_.pixelMetric(row.metric), expected);
        // No widget or option changes these.
        EXPECT_EQ(style_.pixelMetric(row.metric, nullptr, &widget), expected);
    }
    // Metrics asked of a product style; +22 and +23 take the scale twice.
    EXPECT_EQ(style_.pixelMetric(custom(22)), fl(fl(71, s()), s()));
    // Both factors are applied with a truncation in between: 64 becomes 80 and then 100 at 1.25,
    // and 96 and then 144 at 1.5. The starting values 71 and 64 are those of +20 and +21 in the
    // table, which are scaled once.
    EXPECT_EQ(style_.pixelMetric(custom(23)), fl(fl(64, s()), s()));
}

// Each row gives one metric together with the option and widget it is asked for, so that a value
// depending on the widget's class, its dynamic properties or its window state is checked against
// the default for no widget.
TEST_P(MetricsTest, MetricsByShapeWidgetAndWindow)
{
    // The menu differs from the plain widgets by its class alone: its frame is 1 wide before
    // scaling where theirs is 2.
    QMenu menu;
    QWidget window;
    // Having a parent makes this widget no window, which is what the margin rows turn on. It must
    // be declared after its parent, so that it is destroyed first and the parent never tries to
    // delete an object on the stack.
    QWidget child(&window);
    // A null shape leaves the property unset, which is a different case from a shape that is set
    // but not recognised; the scroll bar rows cover both and expect the same 14.
    const auto shaped = [](const char* shape) {
        auto widget = std::make_unique<QWidget>();
        if (shape)
            widget->setProperty("ilvexShape", QString::fromLatin1(shape));
        return widget;
    };
    // Sets an explicit icon size, which takes precedence over the shape when both sides are
    // positive: 20 x 24 on a ToolButton gives 24 times the scale, not the shape's 21. With 0 x 24
    // or 24 x -1 the size is ignored and the shape, or the default 16, decides.
    const auto sized = [](QSize size, const char* shape) {
        auto widget = std::make_unique<QWidget>();
        widget->setProperty("ilvexIconSize", size);
        if (shape)
            widget->setProperty("ilvexShape", QString::fromLatin1(shape));
        return widget;
    };
    // The two options are crossed with the widgets on purpose. A window option with the child
    // widget expects 11 and a plain option with the window expects 9, so an option, when given,
    // overrules what the widget is. These margins are not scaled.
    QStyleOption windowOption;
    windowOption.state |= QStyle::State_Window;
    QStyleOption plainOption;

    struct Row {
        const char* name;
        QStyle::PixelMetric metric;
        const QStyleOption* option;
        // Keeps a widget made for the row alive for as long as the table, since the pointer beside
        // it does not own anything. It is empty for rows that use a widget on the stack or none,
        // and being shared it lets a row be copied.
        std::shared_ptr<QWidget> owned; // made for the row
        const QWidget* widget;
        int expected;
    };
    const double sc = s();
    // Builds a row around a widget created on the spot, so that the owner and the plain pointer
    // cannot get out of step.
    auto row = [](const char* name, QStyle::PixelMetric m, const QStyleOption* o, std::unique_ptr<QWidget> w,
                  int expected) {
        // The widget moves into the shared pointer before its address is taken. Copies of the row
        // refer to the same object, so that address stays valid.
        std::shared_ptr<QWidget> owned(std::move(w));
        return Row{name, m, o, owned, owned.get(), expected};
    };
    // Worked at 1.5: a plain scroll bar is 14 x 1.5 = 21, ScrollMidi 15 and ScrollMini 9, all odd
    // already. At 1.0 the same rows need the odd step and give 15, 11 and 7. An unknown shape
    // falls back to the plain value.
    Row rows[] = {
        {"frame menu", QStyle::PM_DefaultFrameWidth, nullptr, nullptr, &menu, fl(1, sc)},
        {"frame widget", QStyle::PM_DefaultFrameWidth, nullptr, nullptr, &window, fl(2, sc)},
        {"frame none", QStyle::PM_DefaultFrameWidth, nullptr, nullptr, nullptr, fl(2, sc)},
        row("scroll plain", QStyle::PM_ScrollBarExtent, nullptr, shaped(nullptr), odd(fl(14, sc))),
        row("scroll mini", QStyle::PM_ScrollBarExtent, nullptr, shaped("ScrollMini"), odd(fl(6, sc))),
        row("scroll midi", QStyle::PM_ScrollBarExtent, nullptr, shaped("ScrollMidi"), odd(fl(10, sc))),
        row("scroll other", QStyle::PM_ScrollBarExtent, nullptr, shaped("ToolType"), odd(fl(14, sc))),
        {"scroll none", QStyle::PM_ScrollBarExtent, nullptr, nullptr, nullptr, odd(fl(14, sc))},
        {"slider min", QStyle::PM_ScrollBarSliderMin, nullptr, nullptr, nullptr, odd(fl(18, sc))},
        row("toolbar top", QStyle::PM_ToolBarFrameWidth, nullptr, shaped("TopBar"), 0),
        row("toolbar other", QStyle::PM_ToolBarFrameWidth, nullptr, shaped("ToolBar"), fl(2, sc)),
        {"toolbar none", QStyle::PM_ToolBarFrameWidth, nullptr, nullptr, nullptr, fl(2, sc)},
        {"small none", QStyle::PM_SmallIconSize, nullptr, nullptr, nullptr, fl(16, sc)},
        row("small empty", QStyle::PM_SmallIconSize, nullptr, shaped(nullptr), fl(16, sc)),
        row("small tooltype", QStyle::PM_SmallIconSize, nullptr, shaped("ToolType"), fl(29, sc)),
        row("small toolbutton", QStyle::PM_SmallIconSize, nullptr, shaped("ToolButton"), fl(21, sc)),
        row("small other", QStyle::PM_SmallIconSize, nullptr, shaped("IconMenu"), fl(29, sc)),
        row("small sized", QStyle::PM_SmallIconSize, nullptr, sized({20, 24}, "ToolButton"), fl(24, sc)),
        row("small zero width", QStyle::PM_SmallIconSize, nullptr, sized({0, 24}, "ToolButton"), fl(21, sc)),
        row("small negative", QStyle::PM_SmallIconSize, nullptr, sized({24, -1}, nullptr), fl(16, sc)),
        {"margin window option", QStyle::PM_LayoutLeftMargin, &windowOption, nullptr, &child, 11},
        {"margin plain option", QStyle::PM_LayoutTopMargin, &plainOption, nullptr, &window, 9},
        {"margin window", QStyle::PM_LayoutRightMargin, nullptr, nullptr, &window, 11},
        {"margin child", QStyle::PM_LayoutBottomMargin, nullptr, nullptr, &child, 9},
        {"margin nothing", QStyle::PM_LayoutLeftMargin, nullptr, nullptr, nullptr, 9},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(style_.pixelMetric(r.metric, r.option, r.widget), r.expected);
    }
}

// Here the answer depends on the fields of a typed option. Each metric is also asked with an
// option of the wrong type or with none, which shows the fallback the style has to keep for
// callers that pass less.
TEST_P(MetricsTest, MetricsReadFromSliderTabAndFontOptions)
{
    const double sc = s();
    QStyleOptionSlider horizontal;
    horizontal.orientation = Qt::Horizontal;
    // The rectangle starts away from the origin, so a calculation that used an edge coordinate in
    // place of the width 200 would be noticed.
    horizontal.rect = QRect(3, 4, 200, 30);
    QStyleOptionSlider vertical = horizontal;
    vertical.orientation = Qt::Vertical;
    // Only the length along the slider counts: 150 less the handle here, so 150 - 32 = 118 at
    // 1.25, and 200 - 32 = 168 for the horizontal one.
    vertical.rect = QRect(0, 0, 30, 150);
    QStyleOptionSlider above = horizontal, below = horizontal, both = horizontal;
    above.tickPosition = QSlider::TicksAbove;
    below.tickPosition = QSlider::TicksBelow;
    both.tickPosition = QSlider::TicksBothSides;

    QStyleOptionTab rounded;
    rounded.shape = QTabBar::RoundedNorth;
    rounded.text = QStringLiteral("Layers");
    // Shape is the sole difference from the rounded tab, so differing results come from it:
    // overlap 1 instead of 2 and vertical space 7 instead of 6, before scaling.
    QStyleOptionTab triangular = rounded;
    triangular.shape = QTabBar::TriangularWest;
    // An empty text drops the horizontal space from 24 to 6. That applies to a recognised tab
    // option only; with no option at all the answer is 24.
    QStyleOptionTab untitled = rounded;
    untitled.text.clear();
    QStyleOptionTab early = triangular; // an old layout of the option
    // qstyleoption_cast accepts an option when its version is at least that of the requested type.
    // With 2 the cast fails, and the shape set above no longer has a say: the overlap is the
    // fallback 3, not the triangular 1.
    early.version = 2;
    // Its type is the default one, so casts to a slider or tab option yield null although the
    // pointer itself is valid.
    QStyleOption plain;

    struct Row {
        const char* name;
        QStyle::PixelMetric metric;
        const QStyleOption* option;
        int expected;
    } rows[] = {
        {"ticks none", QStyle::PM_SliderTickmarkOffset, &horizontal, 0},
        {"ticks above", QStyle::PM_SliderTickmarkOffset, &above, fl(12, sc)},
        {"ticks below", QStyle::PM_SliderTickmarkOffset, &below, fl(12, sc)},
        {"ticks both", QStyle::PM_SliderTickmarkOffset, &both, fl(12, sc)},
        {"ticks plain", QStyle::PM_SliderTickmarkOffset, &plain, 0},
        // The margin uses the truncated scale: 9 + 2 at 1.5.
        {"thickness", QStyle::PM_SliderThickness, nullptr, fl(6, sc) + 2 * static_cast<int>(sc)},
        {"space horizontal", QStyle::PM_SliderSpaceAvailable, &horizontal, 200 - fl(26, sc)},
        {"space vertical", QStyle::PM_SliderSpaceAvailable, &vertical, 150 - fl(26, sc)},
        {"space plain", QStyle::PM_SliderSpaceAvailable, &plain, 0},
        {"space none", QStyle::PM_SliderSpaceAvailable, nullptr, 0},
        {"overlap rounded", QStyle::PM_TabBarTabOverlap, &rounded, fl(2, sc)},
        {"overlap triangular", QStyle::PM_TabBarTabOverlap, &triangular, fl(1, sc)},
        {"overlap early", QStyle::PM_TabBarTabOverlap, &early, fl(3, sc)},
        {"overlap plain", QStyle::PM_TabBarTabOverlap, &plain, fl(3, sc)},
        {"hspace text", QStyle::PM_TabBarTabHSpace, &rounded, fl(24, sc)},
        {"hspace no text", QStyle::PM_TabBarTabHSpace, &untitled, fl(6, sc)},
        {"hspace plain", QStyle::PM_TabBarTabHSpace, nullptr, fl(24, sc)},
        {"vspace rounded", QStyle::PM_TabBarTabVSpace, &rounded, fl(6, sc)},
        {"vspace triangular", QStyle::PM_TabBarTabVSpace, &triangular, fl(7, sc)},
        // Before version 3 a tab option is not recognised at all.
        {"vspace early", QStyle::PM_TabBarTabVSpace, &early, fl(2, sc)},
        {"hspace early", QStyle::PM_TabBarTabHSpace, &early, fl(24, sc)},
        {"vspace plain", QStyle::PM_TabBarTabVSpace, &plain, fl(2, sc)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // No widget is passed, so what is checked can come from the option alone.
        EXPECT_EQ(style_.pixelMetric(r.metric, r.option, nullptr), r.expected);
    }

    // The title bar is at least 30 high, more for a font whose lines are.
    QWidget small, large;
    QFont bigFont = large.font();
    // The size is chosen so that a line is higher than the 30 of the title bar; the font's own
    // metrics then have to show up in the result.
    bigFont.setPointSize(60);
    large.setFont(bigFont);
    QStyleOption largeOption;
    // Only the metrics are set in the option, as the check with no widget needs nothing else of
    // it.
    largeOption.fontMetrics = QFontMetrics(bigFont);
    const int bigSpacing = QFontMetrics(bigFont).lineSpacing();
    // If a line of this font were not above 30, the large and small cases would both give 30 and
    // the checks below would prove nothing.
    ASSERT_GT(bigSpacing, 30);
    EXPECT_EQ(style_.pixelMetric(QStyle::PM_TitleBarHeight), fl(30, sc));
    EXPECT_EQ(style_.pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &small),
              fl(std::max(30, small.fontMetrics().lineSpacing()), sc));
    EXPECT_EQ(style_.pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &large), fl(bigSpacing, sc));
    // With no widget the option's font metrics take the widget's place. The maximum is taken
    // before scaling: a line spacing of 90 would give 112 at 1.25.
    EXPECT_EQ(style_.pixelMetric(QStyle::PM_TitleBarHeight, &largeOption, nullptr), fl(bigSpacing, sc));
    // The widget's font wins over the option's.
    EXPECT_EQ(style_.pixelMetric(QStyle::PM_TitleBarHeight, &largeOption, &small),
              fl(std::max(30, small.fontMetrics().lineSpacing()), sc));
}

// The margin is 1 times the scale at the two ends the line's orientation selects, and 0 at the
// other two. Everything that is not a valid line dock option must go to QCommonStyle.
TEST_P(MetricsTest, LineDockMarginsReadOnlyALineDockOption)
{
    const double sc = s();
    GUI::LineDockStyleOption horizontal;
    horizontal.orientation = Qt::Horizontal;
    GUI::LineDockStyleOption vertical;
    vertical.orientation = Qt::Vertical;
    // n = 4 left, 5 top, 6 right, 7 bottom: a horizontal line has margins
    // at its ends, a vertical one at top and bottom.
    for (int n = 4; n <= 7; ++n) {
        SCOPED_TRACE(n);
        // Splits the four numbers into the pair along a horizontal line and the pair along a
        // vertical one; the two checks below then expect opposite answers from the same number.
        const bool leftRight = n == 4 || n == 6;
        EXPECT_EQ(style_.pixelMetric(custom(n), &horizontal), leftRight ? fl(1, sc) : 0);
        EXPECT_EQ(style_.pixelMetric(custom(n), &vertical), leftRight ? 0 : fl(1, sc));
    }
    // Other options, even complex ones whose layout differs, get the common
    // answer.
    QStyleOptionSlider slider;
    QStyleOptionSpinBox spin;
    QStyleOption plain;
    GUI::LineDockStyleOption unversioned;
    // The type still says line dock, but the version is below what the cast asks for, so this
    // option has to be treated like a foreign one, orientation and all.
    unversioned.version = 0;
    const QStyleOption* others[] = {nullptr, &plain, &slider, &spin, &unversioned};
    for (const QStyleOption* option : others) {
        for (int n = 4; n <= 7; ++n) {
            SCOPED_TRACE(::testing::Message() << n << " type " << (option ? option->type : -1));
            // Without this the oracle would pass the metric on to style_, and the check would
            // compare the style's answer with itself.
            oracle_.ownMetric = custom(n);
            EXPECT_EQ(style_.pixelMetric(custom(n), option), oracle_.pixelMetric(custom(n), option));
        }
    }
}

// A derived style that changes the metrics +22 and +23 are made of.
class WiderStyle : public Style::IlvexStyle {
public:
    // The replaced values are returned unscaled, which makes it easy to tell how often the base
    // class multiplies them afterwards. All other metrics go on to the base style.
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override
    {
        if (metric == QStyle::PM_CustomBase + 20)
            return 100;
        if (metric == QStyle::PM_CustomBase + 21)
            return 7;
        if (metric == PM_SliderControlThickness)
            return 10;
        if (metric == PM_SliderLength)
            return 40;
        return IlvexStyle::pixelMetric(metric, option, widget);
    }
};

TEST_P(MetricsTest, DerivedMetricsAskTheMostDerivedStyle)
{
    WiderStyle wider;
    // The fixture has set the scale of its own style only, so this one needs it set as well.
    wider.setScaleFactor(s());
    // The base class must reach +20 through the virtual call. Then 100 is scaled once, giving 125
    // at 1.25, and +23 gives 7 x 1.25 = 8.75, cut to 8. A direct call to its own version would
    // ignore the override and start from 71.
    EXPECT_EQ(wider.pixelMetric(custom(22)), fl(100, s()));
    EXPECT_EQ(wider.pixelMetric(custom(23)), fl(7, s()));
    EXPECT_EQ(wider.pixelMetric(QStyle::PM_SliderThickness), 10 + 2 * static_cast<int>(s()));
    QStyleOptionSlider slider;
    slider.orientation = Qt::Horizontal;
    slider.rect = QRect(0, 0, 120, 20);
    // The result is 120 - 40 = 80 at each scale, as the override returns 40 unscaled and the base
    // class adds no scaling of its own to the difference.
    EXPECT_EQ(wider.pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider), 80);
}

TEST_P(MetricsTest, SkinMetricsFollowTheSkinsAtTheApplicationScale)
{
    // Skins are loaded at the application style's scale, whatever the
    // measuring style's own.
    const double applicationScale = 1.25;
    // Differs from three of the four scales of style_, so a value multiplied by the wrong scale
    // shows up in those runs.
    appStyle_->setScaleFactor(applicationScale);
    // The pixmap cache is shared by the whole process. A skin kept from an earlier scale could
    // otherwise be returned at the old size, so the cache is emptied after each change of the
    // application's scale.
    QPixmapCache::clear();
    // The natural sizes are read straight from the resources, so the expectations follow the
    // artwork and not numbers copied into the test.
    const QSize check = QImage(QStringLiteral(":/Styles/IlvexStyle/skin/checkbox-normal.svg")).size();
    const QSize radio = QImage(QStringLiteral(":/Styles/IlvexStyle/skin/radiobutton-normal.svg")).size();
    const QSize grip = QImage(QStringLiteral(":/Styles/IlvexStyle/skin/statusbar-resizeico.png")).size();
    // A resource that fails to load has an empty size. Stopping here keeps the comparisons below
    // from running on meaningless numbers.
    ASSERT_FALSE(check.isEmpty());
    ASSERT_FALSE(radio.isEmpty());
    // The style takes 5 off the height, so a lower grip would leave nothing sensible to measure.
    ASSERT_GT(grip.height(), 5);
    // The indicator sizes take the application's scale and nothing else; s() does not appear in
    // these four expectations.
    EXPECT_EQ(style_.pixelMetric(QStyle::PM_IndicatorWidth), fl(check.width(), applicationScale));
    EXPECT_EQ(style_.pixelMetric(QStyle::PM_IndicatorHeight), fl(check.height(), applicationScale));
    EXPECT_EQ(style_.pixelMetric(QStyle::PM_ExclusiveIndicatorWidth), fl(radio.width(), applicationScale));
    EXPECT_EQ(style_.pixelMetric(QStyle::PM_ExclusiveIndicatorHeight), fl(radio.height(), applicationScale));
    const int gripHeight = fl(grip.height(), applicationScale);
    // Two scales meet here, with the 5 taken off between them. A grip 12 high would become 15 at
    // the application's 1.25, then 10, and then 15 again for a measuring style at 1.5.
    EXPECT_EQ(style_.pixelMetric(QStyle::PM_SizeGripSize), fl(gripHeight - 5, s()));

    // At the application scale 1 the grip comes at its own size, less 5 in
    // height, and not scaled by the measuring style.
    appStyle_->setScaleFactor(1.0);
    QPixmapCache::clear();
    // The 3 x 3 contents play no part in the result.
    EXPECT_EQ(style_.sizeFromContents(QStyle::CT_SizeGrip, nullptr, QSize(3, 3)),
              QSize(grip.width(), grip.height() - 5));
}

TEST_P(MetricsTest, OtherMetricsAreTheCommonOnes)
{
    // The last entries bracket the program's own numbers: the base itself, 29 as the first one
    // after the table's 28, and one far beyond. They check that unknown custom metrics are passed
    // on and not answered with a stray value.
    const QStyle::PixelMetric forwarded[] = {
        QStyle::PM_FocusFrameVMargin,       QStyle::PM_FocusFrameHMargin,   QStyle::PM_CheckBoxLabelSpacing,
        QStyle::PM_RadioButtonLabelSpacing, QStyle::PM_ComboBoxFrameWidth,  QStyle::PM_HeaderMarkSize,
        QStyle::PM_ScrollView_ScrollBarSpacing, QStyle::PM_TextCursorWidth, QStyle::PM_ToolTipLabelFrameWidth,
        QStyle::PM_TabBar_ScrollButtonOverlap, QStyle::PM_SubMenuOverlap,  QStyle::PM_ButtonIconSize,
        QStyle::PM_LargeIconSize,           QStyle::PM_IconViewIconSize,    QStyle::PM_TreeViewIndentation,
        QStyle::PM_MenuScrollerHeight,      QStyle::PM_MenuTearoffHeight,   QStyle::PM_TabCloseIndicatorWidth,
        QStyle::PM_TitleBarButtonIconSize,  QStyle::PM_TabBarTabShiftHorizontal, QStyle::PM_DialogButtonsSeparator,
        QStyle::PM_CustomBase,              custom(29),                     custom(1000),
    };
    QWidget widget;
    QStyleOption option;
    // Fills in the widget's state, rectangle, palette and font metrics, so that metrics
    // QCommonStyle derives from the option have something real to work on.
    option.initFrom(&widget);
    for (QStyle::PixelMetric metric : forwarded) {
        SCOPED_TRACE(::testing::Message() << "metric 0x" << std::hex << static_cast<unsigned>(metric));
        // Has to be set before each comparison, because it names the one metric the oracle answers
        // with QCommonStyle's code.
        oracle_.ownMetric = metric;
        EXPECT_EQ(style_.pixelMetric(metric, &option, &widget), oracle_.pixelMetric(metric, &option, &widget));
        // The same metric without option or widget takes QCommonStyle's other path, where it has
        // nothing to read from.
        EXPECT_EQ(style_.pixelMetric(metric), oracle_.pixelMetric(metric));
    }
}

// ------------------------------------------------------------------ hints

TEST_P(MetricsTest, StyleHintsAreUnscaled)
{
    struct Row {
        QStyle::StyleHint hint;
        int expected;
    } rows[] = {
        {QStyle::SH_MainWindow_SpaceBelowMenuBar, 0},
        {QStyle::SH_DialogButtonBox_ButtonsHaveIcons, 0},
        {QStyle::SH_FormLayoutWrapPolicy, 0},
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
        {QStyle::SH_TitleBar_AutoRaise, 1},
        {QStyle::SH_ItemView_ShowDecorationSelected, 1},
        {QStyle::SH_ItemView_ArrowKeysNavigateIntoChildren, 1},
        {QStyle::SH_FormLayoutFieldGrowthPolicy, 1},
        {QStyle::SH_Slider_AbsoluteSetButtons, 1},
        {QStyle::SH_Slider_PageSetButtons, 1},
        {QStyle::SH_ToolButton_PopupDelay, 400},
        {QStyle::SH_DialogButtonLayout, 2},
        {QStyle::SH_MessageBox_TextInteractionFlags, 5},
        {QStyle::SH_FormLayoutFormAlignment, 33},
        {QStyle::SH_FormLayoutLabelAlignment, 2},
        {QStyle::SH_WindowFrame_Mask, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.hint));
        // The expected number is the same in each of the four runs, so a scaled hint, such as a
        // popup delay of 800 for 400, would fail at 2.0.
        EXPECT_EQ(style_.styleHint(row.hint), row.expected);
    }

    // The popup hint is 1 for a combo box option that is not editable and 0 in all other cases
    // tried: an editable one, an option of another type, and none.
    QStyleOptionComboBox editable;
    editable.editable = true;
    QStyleOptionComboBox fixed;
    fixed.editable = false;
    QStyleOption plain;
    EXPECT_EQ(style_.styleHint(QStyle::SH_ComboBox_Popup, &fixed), 1);
    EXPECT_EQ(style_.styleHint(QStyle::SH_ComboBox_Popup, &editable), 0);
    EXPECT_EQ(style_.styleHint(QStyle::SH_ComboBox_Popup, &plain), 0);
    EXPECT_EQ(style_.styleHint(QStyle::SH_ComboBox_Popup), 0);

    const QStyle::StyleHint forwarded[] = {
        QStyle::SH_EtchDisabledText,        QStyle::SH_DitherDisabledText,   QStyle::SH_ScrollBar_ContextMenu,
        QStyle::SH_Menu_SubMenuPopupDelay,  QStyle::SH_TabBar_Alignment,     QStyle::SH_Widget_ShareActivation,
        QStyle::SH_LineEdit_PasswordCharacter, QStyle::SH_ItemView_ActivateItemOnSingleClick,
        QStyle::SH_Menu_Scrollable,         QStyle::SH_Table_GridLineColor,  QStyle::SH_ToolTip_WakeUpDelay,
        QStyle::SH_GroupBox_TextLabelVerticalAlignment,
    };
    for (QStyle::StyleHint hint : forwarded) {
        SCOPED_TRACE(static_cast<int>(hint));
        // A plain QCommonStyle is enough for the comparison, since these hints are asked without
        // option or widget and are not expected to differ from its answers.
        EXPECT_EQ(style_.styleHint(hint), common_.styleHint(hint));
    }
}

// The mask is compared pixel by pixel with a rule written out separately, so the test does not
// depend on how the style puts its region together.
TEST_P(MetricsTest, WindowFrameMaskCutsTheCorners)
{
    // The rectangles cover an offset position, the origin and a negative left edge. The last is
    // just 3 high, so that the top row, the one below it and the bottom row are still three
    // different rows.
    const QRect rects[] = {QRect(3, 4, 10, 6), QRect(0, 0, 40, 30), QRect(-5, 2, 7, 3)};
    for (const QRect& r : rects) {
        SCOPED_TRACE(::testing::Message() << r.x() << "," << r.y() << " " << r.width() << "x" << r.height());
        QStyleOption option;
        option.rect = r;
        QStyleHintReturnMask mask;
        EXPECT_EQ(style_.styleHint(QStyle::SH_WindowFrame_Mask, &option, nullptr, &mask), 1);
        // QRect's right() and bottom() are the last pixels inside. For the first rectangle, x 3 to
        // 12 and y 4 to 9, row 4 loses x 3, 4, 11 and 12, while rows 5 and 9 lose x 3 and 12.
        const auto cut = [&](int x, int y) {
            if (y == r.top())
                return x <= r.left() + 1 || x >= r.right() - 1;
            if (y == r.top() + 1 || y == r.bottom())
                return x == r.left() || x == r.right();
            return false;
        };
        int missing = 0;
        // The scan goes one pixel past each edge, so a mask larger than the rectangle fails as
        // well as one cut too little.
        for (int y = r.top() - 1; y <= r.bottom() + 1; ++y)
            for (int x = r.left() - 1; x <= r.right() + 1; ++x) {
                const bool inside = r.contains(x, y) && !cut(x, y);
                EXPECT_EQ(mask.region.contains(QPoint(x, y)), inside) << x << "," << y;
                // Counts the pixels of the rectangle that the rule removes; the condition adds 1
                // or 0.
                missing += r.contains(x, y) && !inside;
            }
        // Four pixels in the top row and two in each of the other two rows make 8, whatever the
        // size. This checks the rule above as much as the mask.
        EXPECT_EQ(missing, 8);
    }

    // A complex option clears the mask: no mask at all.
    QStyleOptionComplex complex;
    complex.rect = QRect(0, 0, 20, 20);
    QStyleHintReturnMask mask;
    // The region starts out non-empty, so finding it empty afterwards shows that the style cleared
    // it and did not just leave it untouched.
    mask.region = QRegion(0, 0, 5, 5);
    EXPECT_EQ(style_.styleHint(QStyle::SH_WindowFrame_Mask, &complex, nullptr, &mask), 1);
    EXPECT_TRUE(mask.region.isEmpty());

    // Another kind of return is left alone.
    QStyleOption option;
    option.rect = QRect(0, 0, 20, 20);
    QStyleHintReturnVariant variant;
    // A recognisable value put in beforehand: were the style to treat this return as a mask, or
    // overwrite it, 42 would not survive.
    variant.variant = 42;
    EXPECT_EQ(style_.styleHint(QStyle::SH_WindowFrame_Mask, &option, nullptr, &variant), 1);
    EXPECT_EQ(variant.variant.toInt(), 42);
}

// ---------------------------------------------------------- content sizes

TEST_P(MetricsTest, PushButtonWidthAndHeight)
{
    const double sc = s();
    // The contents are chosen so that both limits occur. With 0 or 30 and no text the minimum
    // width decides, while 60, 77 and 200 are wide enough for the paddings to decide.
    struct Row {
        const char* shape;
        const char* text;
        int contents;
    } rows[] = {
        {"", "OK", 30},        {"", "", 30},         {"", "", 0},
        {"PushLeft", "OK", 60}, {"PushRight", "OK", 60}, {"PushLeft", "", 200},
        {"PushRight", "Apply", 200}, {"Other", "Apply", 77},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.shape << " '" << row.text << "' " << row.contents);
        QPushButton button(QString::fromLatin1(row.text));
        button.setProperty("ilvexShape", QString::fromLatin1(row.shape));
        QStyleOptionButton option;
        // This copies the general widget state, not the label. The option's text therefore stays
        // empty, and the padding expected for a text must come from the button itself.
        option.initFrom(&button);
        const std::string shape = row.shape;
        double w = row.contents;
        if (*row.text)
            w = std::trunc(w + 10.0 * sc);
        // The text padding is cut before the side paddings are added. For "OK" with contents 30 at
        // 1.25, 42.5 becomes 42, and two sides of 12 make 66, above the minimum of 62.
        int width = static_cast<int>(w);
        // A PushLeft button has the small margin of 1 on the left, a PushRight one on the right;
        // the remaining sides get 10. PushLeft with "OK" and 60 at 1.25 thus gives 72 + 1 + 12 =
        // 85.
        width += shape == "PushLeft" ? fl(1, sc) : fl(10, sc);
        width += shape == "PushRight" ? fl(1, sc) : fl(10, sc);
        const QSize expected(std::max(fl(50, sc), width), odd(fl(18, sc)));
        // The contents' height of 5 is ignored: the height is 18 times the scale, made odd, so 19
        // at 1.0 and 23 at 1.25.
        EXPECT_EQ(style_.sizeFromContents(QStyle::CT_PushButton, &option, QSize(row.contents, 5), &button),
                  expected);
    }
    // Without a button the text padding is not added.
    QStyleOptionButton option;
    EXPECT_EQ(style_.sizeFromContents(QStyle::CT_PushButton, &option, QSize(100, 5), nullptr),
              QSize(std::max(fl(50, sc), 100 + 2 * fl(10, sc)), odd(fl(18, sc))));
}

// The pixmap, the icon size and the contents all differ, so the result tells which of them the
// style used.
TEST_P(MetricsTest, ToolButtonSizesByShape)
{
    const double sc = s();
    // The rows with a fixed size expect 40 x 30 from this pixmap at each scale, not the button's
    // icon size of 22 x 18.
    QPixmap pixmap(40, 30);
    pixmap.fill(Qt::red);
    const QIcon icon(pixmap);
    const QSize contents(17, 13);

    struct Row {
        const char* shape;
        bool withIcon;
        const char* text;
        bool menuPopup;
        bool common; // the common size
        // Holds for rows that do not take the common size. A menu popup adds 12 times the scale to
        // the width alone, so 40 becomes 58 at 1.5 while the height stays 30.
        QSize expected;
    } rows[] = {
        {"ToolType", true, "", false, false, {40, 30}},
        {"None", true, "Go", false, false, {40, 30}},
        {"ToolButton", true, "", true, false, {40 + fl(12, sc), 30}},
        {"AboutButton", false, "About", false, true, {}},
        {"None", false, "", false, false, {22, 18}},
        {"None", false, "", true, false, {22 + fl(12, sc), 18}},
        {"", true, "", false, true, {}},
        {"ToolBar", true, "", true, true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.shape << " icon " << row.withIcon << " '" << row.text << "'");
        QToolButton button;
        button.setProperty("ilvexShape", QString::fromLatin1(row.shape));
        // Used as the size when the button has no icon, as the two "None" rows without one show.
        button.setIconSize(QSize(22, 18));
        if (row.withIcon)
            button.setIcon(icon);
        button.setText(QString::fromLatin1(row.text));
        if (row.menuPopup)
            button.setPopupMode(QToolButton::MenuButtonPopup);
        QStyleOptionToolButton option;
        // The popup mode and the icon are not copied by this call, so the extra width expected for
        // a menu button has to be read from the widget.
        option.initFrom(&button);
        // The common size comes from the same option and contents, with the metrics supplied by
        // style_, so it varies with the scale as well.
        const QSize expected = row.common
                                   ? oracle_.sizeFromContents(QStyle::CT_ToolButton, &option, contents, &button)
                                   : row.expected;
        EXPECT_EQ(style_.sizeFromContents(QStyle::CT_ToolButton, &option, contents, &button), expected);
    }
    // Without a widget: the common size.
    QStyleOptionToolButton option;
    EXPECT_EQ(style_.sizeFromContents(QStyle::CT_ToolButton, &option, contents, nullptr),
              oracle_.sizeFromContents(QStyle::CT_ToolButton, &option, contents, nullptr));
}

TEST_P(MetricsTest, BarSizesComboSplitterProgressSliderScrollBar)
{
    const double sc = s();
    const QSize contents(120, 11);

    QStyleOptionComboBox combo;
    // The width is left to QCommonStyle and just the height is replaced: 19 times the scale, made
    // odd, so 23 at 1.25 and 29 at 1.5.
    EXPECT_EQ(style_.sizeFromContents(QStyle::CT_ComboBox, &combo, contents),
              QSize(oracle_.sizeFromContents(QStyle::CT_ComboBox, &combo, contents).width(), odd(fl(19, sc))));

    // The floor of 3 decides at each scale tested, as 1 times the scale reaches 2 at most. The
    // same number serves for both directions.
    const int splitter = std::max(fl(1, sc), 3);
    EXPECT_EQ(style_.sizeFromContents(QStyle::CT_Splitter, nullptr, contents), QSize(splitter, splitter));

    // The extra 1 is not scaled, and it is added before the cut: 18 x 1.25 + 1 = 23.5 gives 23,
    // and 1.5 gives exactly 28.
    const int bar = static_cast<int>(std::trunc(18 * sc + 1));
    QStyleOptionProgressBar progress;
    progress.orientation = Qt::Horizontal;
    const QSize commonProgress = oracle_.sizeFromContents(QStyle::CT_ProgressBar, &progress, contents);
    EXPECT_EQ(style_.sizeFromContents(QStyle::CT_ProgressBar, &progress, contents),
              QSize(commonProgress.width(), bar));
    progress.orientation = Qt::Vertical;
    // Orientation decides which side the bar's thickness replaces; the side along the bar keeps
    // the common length.
    EXPECT_EQ(style_.sizeFromContents(QStyle::CT_ProgressBar, &progress, contents),
              QSize(bar, oracle_.sizeFromContents(QStyle::CT_ProgressBar, &progress, contents).height()));
    progress.version = 1; // an old option carries no orientation
    EXPECT_EQ(style_.sizeFromContents(QStyle::CT_ProgressBar, &progress, contents),
              oracle_.sizeFromContents(QStyle::CT_ProgressBar, &progress, contents));

    // The same sum as PM_SliderThickness, with the scale cut to a whole number in the second part:
    // 9 + 2 = 11 at 1.5.
    const int thickness = fl(6, sc) + 2 * static_cast<int>(sc);
    // Ticks on one side add one tick offset and ticks on both sides add two. At 1.5 the offset is
    // 18, so the three thicknesses are 11, 29 and 47.
    struct SliderRow {
        Qt::Orientation orientation;
        QSlider::TickPosition ticks;
        int thickness;
    } sliders[] = {
        {Qt::Horizontal, QSlider::NoTicks, thickness},
        {Qt::Horizontal, QSlider::TicksAbove, thickness + fl(12, sc)},
        {Qt::Vertical, QSlider::TicksBelow, thickness + fl(12, sc)},
        {Qt::Vertical, QSlider::TicksBothSides, thickness + 2 * fl(12, sc)},
    };
    for (const SliderRow& row : sliders) {
        SCOPED_TRACE(::testing::Message() << row.orientation << " ticks " << row.ticks);
        QStyleOptionSlider slider;
        slider.orientation = row.orientation;
        slider.tickPosition = row.ticks;
        const QSize commonSize = oracle_.sizeFromContents(QStyle::CT_Slider, &slider, contents);
        const QSize expected = row.orientation == Qt::Horizontal ? QSize(commonSize.width(), row.thickness)
                                                                 : QSize(row.thickness, commonSize.height());
        EXPECT_EQ(style_.sizeFromContents(QStyle::CT_Slider, &slider, contents), expected);
    }

    QWidget mini;
    mini.setProperty("ilvexShape", QStringLiteral("ScrollMini"));
    struct ScrollRow {
        Qt::Orientation orientation;
        const QWidget* widget;
        int extent;
    } scrolls[] = {
        {Qt::Horizontal, nullptr, odd(fl(14, sc))},
        {Qt::Vertical, nullptr, odd(fl(14, sc))},
        {Qt::Vertical, &mini, odd(fl(6, sc))},
    };
    for (const ScrollRow& row : scrolls) {
        SCOPED_TRACE(::testing::Message() << row.orientation << " extent " << row.extent);
        QStyleOptionSlider slider;
        slider.orientation = row.orientation;
        // The shortest bar that holds a minimal handle and a button as long as the bar is thick at
        // each end: at 1.25 that is 23 + 2 x 17 = 57. The contents passed in have no influence.
        const int length = odd(fl(18, sc)) + 2 * row.extent;
        const QSize expected =
            row.orientation == Qt::Horizontal ? QSize(length, row.extent) : QSize(row.extent, length);
        EXPECT_EQ(style_.sizeFromContents(QStyle::CT_ScrollBar, &slider, contents, row.widget), expected);
    }

    // Menu-bar items grow by 4 x 3 s and 2 x 3 s.
    QStyleOptionMenuItem barItem;
    barItem.text = QStringLiteral("File");
    const QSize commonItem = oracle_.sizeFromContents(QStyle::CT_MenuBarItem, &barItem, contents);
    // The growth is expected for a non-empty common size, so the case has to be a real one before
    // the sums below mean anything.
    ASSERT_TRUE(commonItem.width() > 0 && commonItem.height() > 0);
    // The two additions are cut separately: at 1.25 the width grows by 15 and the height by 7,
    // from 7.5.
    EXPECT_EQ(style_.sizeFromContents(QStyle::CT_MenuBarItem, &barItem, contents),
              QSize(commonItem.width() + fl(12, sc), commonItem.height() + fl(6, sc)));
    // With empty contents the common size is expected unchanged, so an item that takes no room
    // does not gain any through the padding.
    EXPECT_EQ(style_.sizeFromContents(QStyle::CT_MenuBarItem, &barItem, QSize(0, 0)),
              oracle_.sizeFromContents(QStyle::CT_MenuBarItem, &barItem, QSize(0, 0)));

    // Wrong or missing options: the common sizes.
    QStyleOption plain;
    // The plain option fails the cast for the types that need a special one, and the style must
    // then fall back without reading fields that are not there.
    for (auto type : {QStyle::CT_Slider, QStyle::CT_ScrollBar, QStyle::CT_MenuItem, QStyle::CT_SpinBox,
                      QStyle::CT_HeaderSection, QStyle::CT_CheckBox, QStyle::CT_LineEdit}) {
        SCOPED_TRACE(static_cast<int>(type));
        EXPECT_EQ(style_.sizeFromContents(type, &plain, contents), oracle_.sizeFromContents(type, &plain, contents));
    }
    QStyleOptionButton check;
    check.text = QStringLiteral("Snap");
    EXPECT_EQ(style_.sizeFromContents(QStyle::CT_CheckBox, &check, contents),
              oracle_.sizeFromContents(QStyle::CT_CheckBox, &check, contents));
}

// The expected size is built up step by step below. The order and the separate truncations matter,
// as cutting once at the end could differ by a pixel at 1.25.
TEST_P(MetricsTest, MenuItemSizes)
{
    const double sc = s();
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::blue);
    const QIcon icon(pixmap);
    QMenu plainMenu;
    QMenu iconMenu;
    iconMenu.setProperty("ilvexShape", QStringLiteral("IconMenu"));
    const QSize contents(50, 9);

    // Each row adds one feature to the plain item, so a failure points at the step concerned.
    struct Row {
        const char* name;
        QStyleOptionMenuItem::MenuItemType type;
        const char* text;
        bool withIcon;
        int maxIconWidth;
        const QMenu* menu;
    } rows[] = {
        {"plain", QStyleOptionMenuItem::Normal, "Open", false, 0, &plainMenu},
        {"shortcut", QStyleOptionMenuItem::Normal, "Open\tCtrl+O", false, 20, &plainMenu},
        {"icon", QStyleOptionMenuItem::Normal, "Open", true, 16, &plainMenu},
        {"default", QStyleOptionMenuItem::DefaultItem, "Open", false, 0, &plainMenu},
        {"submenu", QStyleOptionMenuItem::SubMenu, "Recent", false, 0, &plainMenu},
        {"icon column", QStyleOptionMenuItem::Normal, "Open", true, 60, &iconMenu},
        {"icon column narrow", QStyleOptionMenuItem::Normal, "Open", false, 4, &iconMenu},
        {"separator", QStyleOptionMenuItem::Separator, "", false, 0, &plainMenu},
        {"titled separator", QStyleOptionMenuItem::Separator, "Tools", false, 0, &plainMenu},
        {"no widget", QStyleOptionMenuItem::Normal, "Open", false, 30, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QStyleOptionMenuItem option;
        if (row.menu)
            option.initFrom(row.menu);
        // The font and its metrics are set together, because the style measures with both and they
        // have to describe the same font.
        option.font = row.menu ? row.menu->font() : QApplication::font();
        option.fontMetrics = QFontMetrics(option.font);
        option.menuItemType = row.type;
        option.text = QString::fromLatin1(row.text);
        option.maxIconWidth = row.maxIconWidth;
        if (row.withIcon)
            option.icon = icon;
        const QFontMetrics& fm = option.fontMetrics;

        int height = 0;
        // A separator is 2 high, or one text line high when it has a title. The contents' height
        // of 9 is not used for any type of item.
        if (row.type == QStyleOptionMenuItem::Separator)
            height = option.text.isEmpty() ? 2 : fm.lineSpacing();
        else if (!row.withIcon)
            height = fm.height() + fl(6, sc);
        const bool column = row.menu == &iconMenu;
        // The IconMenu shape asks for larger icons. At 1.5 that is 43, above the 40-pixel pixmap,
        // so the icon counts as 40 and, with 3 above and below, needs 46.
        const int smallIcon = column ? fl(29, sc) : fl(16, sc);
        // The 40-pixel icon asked at the small icon size: never enlarged.
        if (row.withIcon)
            height = std::max(std::min(40, smallIcon) + 2 * fl(2, sc), fm.height() + fl(6, sc));

        int width = contents.width();
        // Text after a tab is a shortcut and needs a gap: 12 times the scale plus two average
        // characters. At 1.25 the contents' 50 become 65 before the characters are added.
        if (option.text.contains(QLatin1Char('\t')))
            width = static_cast<int>(std::trunc(width + 12 * sc)) + 2 * fm.averageCharWidth();
        // A default item is drawn bold, but the contents were measured in the normal font, so the
        // difference between the two text widths is added.
        if (row.type == QStyleOptionMenuItem::DefaultItem) {
            QFont bold = option.font;
            bold.setWeight(75);
            width += QFontMetrics(bold).horizontalAdvance(option.text) - fm.horizontalAdvance(option.text);
        }
        // In an icon column the option's icon width is reduced by 4 times the scale but never
        // falls below the small icon: 60 gives 56 at 1.0, while 4 gives 29. Elsewhere the floor is
        // 14.
        width += column ? std::max(row.maxIconWidth - fl(4, sc), smallIcon) : std::max(row.maxIconWidth, fl(14, sc));
        // The submenu arrow's room follows from the item's height, so the height has to be final
        // by now. A height of 24 gives 10 + 8 = 18.
        if (row.type == QStyleOptionMenuItem::SubMenu)
            width += (height - 4) / 2 + 8;
        if (!option.text.isEmpty())
            width = static_cast<int>(std::trunc(width + 6 * sc));

        EXPECT_EQ(style_.sizeFromContents(QStyle::CT_MenuItem, &option, contents, row.menu), QSize(width, height));
    }
}

TEST_P(MetricsTest, SpinBoxIsWideEnoughForAThousand)
{
    const double sc = s();
    // This number is used twice: as the height of the box, and as the width expected beside the
    // contents.
    const int height = odd(fl(18, sc));
    QWidget widget;
    for (bool frame : {true, false}) {
        for (auto buttons : {QAbstractSpinBox::UpDownArrows, QAbstractSpinBox::NoButtons}) {
            for (int contents : {0, 20, 300}) {
                SCOPED_TRACE(::testing::Message() << "frame " << frame << " buttons " << buttons << " contents "
                                                  << contents);
                QStyleOptionSpinBox option;
                option.initFrom(&widget);
                // A tiny rectangle away from the origin: the size has to come from the text and
                // the contents, not from the rectangle the option happens to hold.
                option.rect = QRect(5, 7, 1, 1);
                option.frame = frame;
                option.buttonSymbols = buttons;
                // The width of a four-digit number in the option's font is the least the edit
                // field must offer, however small the contents are.
                const int text = option.fontMetrics.horizontalAdvance(QStringLiteral("1000"));
                // Without a frame nothing is added at the sides, whatever the scale.
                const int f = frame ? fl(1, sc) : 0;
                const QSize size = style_.sizeFromContents(QStyle::CT_SpinBox, &option, QSize(contents, 3), &widget);
                EXPECT_EQ(size.height(), height);
                EXPECT_GE(size.width(), contents + height + 2 * f);

                // The edit field of a box of that size holds the text, with
                // one pixel to spare at each side.
                QStyleOptionSpinBox sized = option;
                // Feeds the computed size back as the box's rectangle, so that subControlRect()
                // confirms it. The two methods have to agree on frame and button widths, and
                // changing one alone breaks this check.
                sized.rect = QRect(QPoint(0, 0), size);
                const QRect field = style_.subControlRect(QStyle::CC_SpinBox, &sized, QStyle::SC_SpinBoxEditField);
                EXPECT_GE(field.width(), text + 2);
                // The box is no wider than the text needs unless the
                // contents ask for more.
                if (size.width() > contents + height + 2 * f) {
                    // Any width above the contents' demand was added for the text, so the field
                    // must then fit exactly. With contents of 300 the condition is normally false
                    // and the wide field is accepted.
                    EXPECT_EQ(field.width(), text + 2);
                }
            }
        }
    }
}

TEST_P(MetricsTest, HeaderSectionIsMeasuredWithoutItsIcon)
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::green);
    QStyleOptionHeader header;
    header.text = QStringLiteral("Name");
    header.icon = QIcon(pixmap);
    // A copy that differs in the icon alone, so the two common sizes below differ because of the
    // icon or not at all.
    QStyleOptionHeader bare = header;
    bare.icon = QIcon();
    const QSize contents(10, 10);
    const QSize withIcon = oracle_.sizeFromContents(QStyle::CT_HeaderSection, &header, contents);
    const QSize without = oracle_.sizeFromContents(QStyle::CT_HeaderSection, &bare, contents);
    // If both sizes were equal, the next check could pass even though the style had measured the
    // icon.
    ASSERT_NE(withIcon, without); // the icon would make a difference
    EXPECT_EQ(style_.sizeFromContents(QStyle::CT_HeaderSection, &header, contents), without);
    // The caller's option keeps its icon.
    EXPECT_FALSE(header.icon.isNull());
}

// ------------------------------------------------------ icons and pixmaps

QImage iconImage(const QIcon& icon)
{
    // Images are equal only when their formats match too, so both sides are brought to one format
    // and compared by their pixels.
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST_P(MetricsTest, StandardIconsByName)
{
    struct Row {
        QStyle::StandardPixmap pixmap;
        const char* name;
    } rows[] = {
        {QStyle::SP_MessageBoxInformation, "std/MessageBoxInformation"},
        {QStyle::SP_MessageBoxWarning, "std/MessageBoxWarning"},
        {QStyle::SP_MessageBoxCritical, "std/MessageBoxCritical"},
        {QStyle::SP_MessageBoxQuestion, "std/MessageBoxQuestion"},
        {QStyle::SP_FileDialogToParent, "std/to_parent"},
        {QStyle::SP_FileDialogNewFolder, "std/new_folder"},
        {QStyle::SP_FileDialogDetailedView, "std/view_detail"},
        {QStyle::SP_FileDialogContentsView, "std/view_thumb"},
        {QStyle::SP_FileDialogListView, "std/view_list"},
        {QStyle::SP_ArrowBack, "std/arrow_back"},
        {QStyle::SP_ArrowForward, "std/arrow_forward"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The expected icon comes from the same lookup by name, so the table checks which name
        // belongs to which standard icon, not the artwork.
        const QIcon expected = Style::iconByName(QString::fromLatin1(row.name));
        // A name that is not found would give two null icons and two equal empty images, so the
        // lookup is confirmed first.
        ASSERT_FALSE(expected.isNull());
        // New widgets for each row, so a property left by the previous icon cannot satisfy the
        // check.
        QPushButton button;
        QLabel label;
        const QIcon forButton = style_.standardIcon(row.pixmap, nullptr, &button);
        EXPECT_EQ(iconImage(forButton), iconImage(expected));
        // Besides returning the icon, the style notes its name on the button it was asked for. The
        // caller needs to do nothing for this, but must pass the button.
        EXPECT_EQ(button.property("ilvexIcon").toString(), QString::fromLatin1(row.name));
        // Only buttons are marked.
        const QIcon forLabel = style_.standardIcon(row.pixmap, nullptr, &label);
        EXPECT_EQ(iconImage(forLabel), iconImage(expected));
        EXPECT_FALSE(label.property("ilvexIcon").isValid());
        EXPECT_FALSE(style_.standardIcon(row.pixmap).isNull());
    }

    // Other icons are the common ones, and mark nothing.
    for (auto pixmap : {QStyle::SP_DialogOkButton, QStyle::SP_TitleBarCloseButton, QStyle::SP_DirIcon}) {
        SCOPED_TRACE(static_cast<int>(pixmap));
        QPushButton button;
        EXPECT_EQ(iconImage(style_.standardIcon(pixmap, nullptr, &button)),
                  iconImage(common_.standardIcon(pixmap, nullptr, &button)));
        EXPECT_FALSE(button.property("ilvexIcon").isValid());
    }
    // Under a style whose folder has no such icons, the common ones answer.
    appStyle_->setProperty("ResourcePath", QStringLiteral(":/Styles/NoSuchStyle/"));
    // The resource path changed above stays in force for the rest of the test, so this case has to
    // come last. A failed lookup must leave neither an empty icon nor a mark on the button.
    QPushButton button;
    EXPECT_EQ(iconImage(style_.standardIcon(QStyle::SP_ArrowBack, nullptr, &button)),
              iconImage(common_.standardIcon(QStyle::SP_ArrowBack, nullptr, &button)));
    EXPECT_FALSE(button.property("ilvexIcon").isValid());
}

TEST_P(MetricsTest, StandardPixmapsAreTheCommonOnes)
{
    for (auto pixmap : {QStyle::SP_TitleBarCloseButton, QStyle::SP_MessageBoxWarning, QStyle::SP_ArrowBack,
                        QStyle::SP_DockWidgetCloseButton}) {
        SCOPED_TRACE(static_cast<int>(pixmap));
        // The warning and the back arrow have icons of their own in standardIcon(), yet
        // standardPixmap() does not use them: the two ways of asking give different pictures.
        EXPECT_EQ(style_.standardPixmap(pixmap).toImage(), common_.standardPixmap(pixmap).toImage());
    }
}

// --------------------------------------------------------- layout spacing

TEST_P(MetricsTest, LayoutSpacingPairs)
{
    using CT = QSizePolicy;
    const auto H = Qt::Horizontal;
    const auto V = Qt::Vertical;
    // Where two rules fit, the order decides. A label before a button box gets 11 and not the
    // label's 6, a label before a push button gets 10, and a push button beside a check box gets
    // 10 and not 8.
    struct Row {
        CT::ControlType first;
        CT::ControlType second;
        Qt::Orientation orientation;
        int expected;
    } rows[] = {
        // Before a button box.
        {CT::Label, CT::ButtonBox, H, 11},
        {CT::PushButton, CT::ButtonBox, V, 11},
        // Buttons.
        {CT::ButtonBox, CT::Label, H, 10},
        {CT::ButtonBox, CT::Label, V, 9},
        {CT::PushButton, CT::CheckBox, H, 10},
        {CT::LineEdit, CT::PushButton, V, 9},
        {CT::Label, CT::PushButton, H, 10},
        // After a label.
        {CT::Label, CT::DefaultType, H, 6},
        {CT::Label, CT::CheckBox, V, 6},
        {CT::Label, CT::ComboBox, H, 6},
        {CT::Label, CT::Label, V, 6},
        {CT::Label, CT::LineEdit, H, 6},
        {CT::Label, CT::RadioButton, H, 6},
        {CT::Label, CT::Slider, V, 6},
        {CT::Label, CT::SpinBox, H, 6},
        {CT::Label, CT::ToolButton, V, 6},
        {CT::Label, CT::Frame, H, 11},
        {CT::Label, CT::GroupBox, V, 11},
        {CT::Label, CT::TabWidget, H, 11},
        // Stacked check boxes and radio buttons.
        {CT::CheckBox, CT::CheckBox, V, 2},
        {CT::CheckBox, CT::RadioButton, V, 2},
        {CT::RadioButton, CT::CheckBox, V, 2},
        {CT::RadioButton, CT::RadioButton, V, 1},
        // Side by side.
        {CT::CheckBox, CT::CheckBox, H, 8},
        {CT::RadioButton, CT::RadioButton, H, 8},
        {CT::Frame, CT::CheckBox, H, 8},
        {CT::LineEdit, CT::RadioButton, H, 8},
        {CT::GroupBox, CT::LineEdit, H, 11},
        {CT::LineEdit, CT::TabWidget, H, 11},
        {CT::LineEdit, CT::ComboBox, H, 6},
        {CT::Slider, CT::SpinBox, H, 6},
        // Other orientations.
        {CT::Frame, CT::LineEdit, V, 11},
        {CT::CheckBox, CT::GroupBox, V, 11},
        {CT::LineEdit, CT::CheckBox, V, 6},
        {CT::ComboBox, CT::SpinBox, V, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "0x" << std::hex << row.first << " 0x" << row.second << " "
                                          << row.orientation);
        // The distances are the same at all four scales; any scaling would have to happen
        // elsewhere.
        EXPECT_EQ(style_.layoutSpacing(row.first, row.second, row.orientation), row.expected);
    }
}

// -------------------------------------------------------------- item text

// A style whose disabled text is dithered or etched, as the hints say.
class DisabledTextStyle : public Style::IlvexStyle {
public:
    // Off by default, so the style behaves like its base until a test switches one of the two on.
    bool dither = false;
    bool etch = false;
    // The base class asks for these hints when it draws disabled text, and the virtual call brings
    // it here. This is how the tests reach drawing paths that the base style's own hints may leave
    // unused.
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override
    {
        if (hint == SH_DitherDisabledText)
            return dither;
        if (hint == SH_EtchDisabledText)
            return etch;
        return IlvexStyle::styleHint(hint, option, widget, returnData);
    }
};

// Opaque, with red 0x20, green 0x40 and blue 0x60. The colour thresholds in the tests below are
// set so that this ground itself is never counted.
constexpr QRgb kGround = 0xff204060;

QImage canvas()
{
    // Every call gives a new image with the same ground, so a drawn and an expected image start
    // out identical.
    return StyleTest::canvas(160, 60, kGround);
}

QFont textFont()
{
    QFont font = QApplication::font();
    // Large letters have strokes thick enough to contain pixels of the pure text colour, which the
    // exact colour counts rely on.
    font.setPointSize(24);
    return font;
}

int countPixels(const QImage& image, const std::function<bool(QRgb)>& match)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += match(image.pixel(x, y));
    return n;
}

TEST_P(MetricsTest, ItemTextIsDrawnOnePixelHigherInTheRoleColour)
{
    const QRect rect(10, 15, 140, 40);
    const int flags = Qt::AlignLeft | Qt::AlignTop;
    const QString text = QStringLiteral("Wq");
    QPalette palette;
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));

    QImage drawn = canvas();
    {
        // The painter lives in its own block so that it has finished before the image is read and
        // compared.
        QPainter painter(&drawn);
        painter.setFont(textFont());
        // Colour and width are both unusual, so the check that the pen is restored would notice
        // either one being lost.
        const QPen pen(QColor(0, 255, 0), 3);
        painter.setPen(pen);
        style_.drawItemText(&painter, rect, flags, palette, true, text, QPalette::WindowText);
        EXPECT_EQ(painter.pen(), pen);
    }
    QImage expected = canvas();
    {
        QPainter painter(&expected);
        painter.setFont(textFont());
        // The expected pen is the caller's with the colour replaced by the role's; its width of 3
        // and the default cap and join are kept.
        painter.setPen(QPen(QColor(255, 0, 0), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // The top edge moves up by one and the bottom stays, so top-aligned text lands exactly one
        // pixel higher.
        painter.drawText(rect.adjusted(0, -1, 0, 0), flags, text);
    }
    EXPECT_EQ(drawn, expected);
    // Text pixels are red, none green (the caller's pen is not used).
    EXPECT_GT(countPixels(drawn, [](QRgb c) { return c == 0xffff0000u; }), 0);
    // The ground's green is exactly 0x40 and so is not above the limit; green traces of the
    // caller's pen would be.
    EXPECT_EQ(countPixels(drawn, [](QRgb c) { return qGreen(c) > 0x40 && qRed(c) < 0x40; }), 0);

    // Without a role the painter's pen draws; an empty text draws nothing.
    QImage noRole = canvas();
    {
        QPainter painter(&noRole);
        painter.setFont(textFont());
        painter.setPen(QColor(0, 255, 0));
        style_.drawItemText(&painter, rect, flags, palette, true, text, QPalette::NoRole);
        // The empty text is given the red role and the rows 0 to 13. Anything it drew would show
        // up as red in the count below, or as a changed pixel in the scan of those rows.
        style_.drawItemText(&painter, QRect(0, 0, 160, 14), flags, palette, true, QString(), QPalette::WindowText);
    }
    EXPECT_GT(countPixels(noRole, [](QRgb c) { return c == 0xff00ff00u; }), 0);
    EXPECT_EQ(countPixels(noRole, [](QRgb c) { return qRed(c) > 0x40; }), 0);
    // Nothing above the text rectangle's first row was touched.
    for (int y = 0; y < rect.top() - 1; ++y)
        for (int x = 0; x < noRole.width(); ++x)
            ASSERT_EQ(noRole.pixel(x, y), kGround) << x << "," << y;
}

TEST_P(MetricsTest, EtchedDisabledTextHasALightCopyBelowRight)
{
    const QRect rect(10, 10, 140, 45);
    const int flags = Qt::AlignLeft | Qt::AlignTop;
    const QString text = QStringLiteral("Mx");
    DisabledTextStyle style;
    style.etch = true;
    style.setScaleFactor(s());
    // The offset of the copy grows at half the rate of the scale: 1 at 1.0, 1.125 at 1.25, 1.25 at
    // 1.5 and 1.5 at 2.0.
    const double shift = (s() - 1) / 2 + 1;

    // The grey levels 140 and 141 sit on either side of the limit, so moving it by a single step
    // makes one of these rows fail.
    struct Row {
        QColor inactiveText; // decides the etch colour
        QColor etch;
    } rows[] = {
        {QColor(0, 0, 0), QColor(250, 240, 10)},          // dark text: the palette's Light
        {QColor(140, 140, 140), QColor(250, 240, 10)},    // gray 140 is still dark
        {QColor(255, 255, 255), QColor(180, 180, 180)},   // light text: a fixed grey
        {QColor(141, 141, 141), QColor(180, 180, 180)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.inactiveText.name().toStdString());
        QPalette palette;
        // The brightness is judged by the inactive text colour, while the text itself is drawn in
        // the active one. Giving them different colours shows that the two are not mixed up.
        palette.setColor(QPalette::Inactive, QPalette::Text, row.inactiveText);
        palette.setColor(QPalette::Active, QPalette::Text, QColor(0, 0, 255));
        palette.setColor(QPalette::Active, QPalette::Light, QColor(250, 240, 10));
        // Colours asked for by role alone come from the current group, so this makes the blue text
        // and the Light set for the active group the ones in use.
        palette.setCurrentColorGroup(QPalette::Active);
        QImage drawn = canvas();
        {
            QPainter painter(&drawn);
            painter.setFont(textFont());
            const QPen pen(QColor(0, 255, 0));
            painter.setPen(pen);
            style.drawItemText(&painter, rect, flags, palette, false, text, QPalette::Text);
            EXPECT_EQ(painter.pen(), pen);
        }
        QImage expected = canvas();
        {
            QPainter painter(&expected);
            painter.setFont(textFont());
            const QRect textRect = rect.adjusted(0, -1, 0, 0);
            painter.setPen(row.etch);
            // The offset can be a fraction of a pixel, hence the rectangle in floating point;
            // rounding it would give different edge pixels and break the exact comparison.
            painter.drawText(QRectF(textRect).translated(shift, shift), flags, text);
            // The text goes on after the copy. In the opposite order the copy would cover parts of
            // the letters.
            painter.setPen(QPen(QColor(0, 0, 255), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter.drawText(textRect, flags, text);
        }
        EXPECT_EQ(drawn, expected);
        // Some of the copy shows beside the text.
        const QColor etch = row.etch;
        // The exact comparison would also hold if the copy were completely hidden in both images,
        // so this makes sure some of it is visible. The tolerance of 24 allows for slightly
        // blended pixels.
        EXPECT_GT(countPixels(drawn,
                              [&](QRgb c) {
                                  return std::abs(qRed(c) - etch.red()) < 24 && std::abs(qGreen(c) - etch.green()) < 24
                                         && std::abs(qBlue(c) - etch.blue()) < 24;
                              }),
                  0);
    }

    // Enabled text is never etched.
    QPalette palette;
    palette.setColor(QPalette::Text, QColor(0, 0, 255));
    QImage enabled = canvas();
    {
        QPainter painter(&enabled);
        painter.setFont(textFont());
        style.drawItemText(&painter, rect, flags, palette, true, text, QPalette::Text);
    }
    // Blue text has no red or green, and the ground stays below both limits, so a counted pixel
    // would have to come from something else drawn beside the text.
    EXPECT_EQ(countPixels(enabled, [](QRgb c) { return qRed(c) > 0x40 || qGreen(c) > 0x80; }), 0);
}

TEST_P(MetricsTest, DitheredDisabledTextKeepsTheCallersPen)
{
    const QRect rect(10, 10, 140, 45);
    const int flags = Qt::AlignLeft | Qt::AlignTop;
    const QString text = QStringLiteral("Hb");
    DisabledTextStyle style;
    style.dither = true;
    // With both hints on, the result must contain dots and no light copy; the loop below checks
    // for each.
    style.etch = true; // dithering wins
    style.setScaleFactor(s());
    QPalette palette;
    palette.setColor(QPalette::Text, QColor(255, 0, 0));
    palette.setColor(QPalette::Light, QColor(0, 255, 0));

    QImage drawn = canvas();
    QRect bounds;
    {
        QPainter painter(&drawn);
        painter.setFont(textFont());
        // The dots are drawn in the painter's background colour, so a pure blue found in neither
        // the ground nor the text makes them countable.
        painter.setBackground(QColor(0, 0, 255));
        const QPen pen(QColor(10, 20, 30), 2, Qt::DashLine);
        painter.setPen(pen);
        // Measured with the same painter, font and raised rectangle the style draws with, since
        // the dots are expected to fill just this area.
        bounds = painter.boundingRect(rect.adjusted(0, -1, 0, 0), flags, text);
        style.drawItemText(&painter, rect, flags, palette, false, text, QPalette::Text);
        EXPECT_EQ(painter.pen(), pen);
    }
    // With empty bounds there would be no area to dot, and the final count would have nothing to
    // measure.
    ASSERT_FALSE(bounds.isEmpty());
    // The bounding rectangle is dotted with the background colour, and
    // nothing outside it is touched; no etch copy (no Light green).
    int dots = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb c = drawn.pixel(x, y);
            if (!bounds.contains(x, y)) {
                // An assertion and not an expectation, so the first wrong pixel ends the test;
                // otherwise one mistake could be reported for each of the 9600 pixels.
                ASSERT_EQ(c, kGround) << x << "," << y;
            }
            dots += c == 0xff0000ffu;
            ASSERT_FALSE(qGreen(c) > 0xc0 && qRed(c) < 0x40) << x << "," << y;
        }
    // Asks for more than one dotted pixel in eight: bounds of 80 x 40 hold 3200 pixels and need
    // over 400 dots. The limit is loose because it does not depend on the exact pattern.
    EXPECT_GT(dots, bounds.width() * bounds.height() / 8);
}

} // namespace
