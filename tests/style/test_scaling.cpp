// The interface scale: step rounding, the screen limit and the automatic
// scale through the screen seam, the scale box, and rescaling widgets and
// layouts from their kept unscaled values (round trips 1 -> 1.25 -> 1.5 ->
// 1), the application font.

#include "style/base/IlvexStyle.h"
#include "style/scale/Scaling.h"

#include "StyleTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

// Both printers must be in the global namespace, where the Qt types live, so that GoogleTest finds
// them and a failed comparison shows readable values.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QSize& s, std::ostream* os)
{
    *os << s.width() << " x " << s.height();
}

using namespace Ilvex::Style;

namespace {


// Static objects of one source file are initialised in the order of their definition, so the
// sandbox exists before the environment below is created.
TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-scaling-test",
    .logRules = "qt*=warning",
    .untranslated = true,
});

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_scaling_test"));

// The toolkit's largest widget size. It is also what a maximum reads as when none was set, so the
// tests use it for "unset" and for "capped".
constexpr int kMax = 16777215;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The screen override and the stored scale outlive a single test, so the fixture resets them
// around each one. Without that, the result of a test would depend on which one ran before it.
class ScalingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setScreenMetricsOverride(std::nullopt);
    }
    void TearDown() override
    {
        setScreenMetricsOverride(std::nullopt);
        storeUIScale(QVariant());
    }
    // An invalid variant removes the key instead of storing an empty value, which lets TearDown
    // and the "nothing stored" case share this helper.
    static void storeUIScale(const QVariant& v)
    {
        auto group = IlvexApplication::instance()->settingsGroup(QString());
        if (v.isValid())
            group.setValue("UIScale", v);
        else
            group.remove("UIScale");
    }
    // The default of 72 dots per inch gives an automatic scale of 1, so tests that care just about
    // the screen size can leave it out.
    static void useScreen(int w, int h, double dpi = 72.0) { setScreenMetricsOverride(ScreenMetrics{QSize(w, h), dpi}); }
};

// Values halfway between two steps go up: 1.125 becomes 1.25 while 1.124 becomes 1.0. Above 2 the
// steps are twice as wide, so 2.249 still gives 2.0 and 2.25 gives 2.5. Rounding does not clamp,
// as 0.1 gives 0.0; the lower bound of 1 belongs to the callers tested below.
TEST_F(ScalingTest, RoundsToQuarterStepsUpToTwoAndHalfStepsAbove)
{
    struct Case
    {
        double v, expected;
    };
    const Case cases[] = {
        {1.0, 1.0},   {1.1, 1.0},   {1.124, 1.0},  {1.125, 1.25}, {1.333, 1.25}, {1.42, 1.5},
        {1.874, 1.75}, {1.875, 2.0}, {2.0, 2.0},   {2.1, 2.0},    {2.249, 2.0},  {2.25, 2.5},
        {2.667, 2.5}, {2.749, 2.5}, {2.75, 3.0},  {2.844, 3.0},  {0.1, 0.0},   {0.6, 0.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(roundToScaleStep(c.v), c.expected) << c.v;
}

// The clamp to 1 and 3 and the rounding both show in the table. A ratio of 1.42 is past 1.375, the
// middle between 1.25 and 1.5, so the limit may lie above the ratio itself. A screen of size 0 x 0
// still gives a usable 1.0.
TEST_F(ScalingTest, ScreenLimitIsTheSmallerRatioClampedAndRounded)
{
    struct Case
    {
        int w, h;
        double expected;
    };
    const Case cases[] = {
        {800, 600, 1.0},   // 0.89 -> at least 1
        {1000, 400, 1.0},  // 0.8
        {1280, 720, 1.5},  // 1.42 rounds up past the ratio
        {1366, 768, 1.5},  // 1.52
        {1600, 900, 1.75}, // 1.78
        {1920, 1080, 2.0}, // 2.13
        {1800, 2000, 2.0}, // the width decides
        {2560, 1440, 3.0}, // 2.84, half steps above 2
        {3840, 2160, 3.0}, // 4.27 -> at most 3
        {0, 0, 1.0},
    };
    for (const auto& c : cases) {
        useScreen(c.w, c.h);
        EXPECT_DOUBLE_EQ(screenScaleLimit(), c.expected) << c.w << " x " << c.h;
    }
}

// The expected values follow from dots per inch divided by 72, rounded and then capped. 96 / 72 =
// 1.33 gives 1.25, and 192 / 72 = 2.67 gives 2.5. 144 / 72 = 2 is cut to 1.5 on the 1280 x 720
// screen. 50 / 72 is raised to 1.
TEST_F(ScalingTest, AutoScaleFromDotsPerInchCappedByTheScreen)
{
    struct Case
    {
        double dpi;
        int w, h;
        double expected;
    };
    // Zero, negative and non-finite densities give 1.0. Infinity must not end up at the screen's
    // limit, which would be 2.0 for this size.
    const Case cases[] = {
        {72, 800, 600, 1.0},    {72, 3840, 2160, 1.0},  {96, 1920, 1080, 1.25}, {144, 1920, 1080, 2.0},
        {144, 1280, 720, 1.5},  {192, 3840, 2160, 2.5}, {288, 3840, 2160, 3.0}, {300, 1920, 1080, 2.0},
        {50, 1920, 1080, 1.0},  {0, 1920, 1080, 1.0},   {-96, 1920, 1080, 1.0}, {kNaN, 1920, 1080, 1.0},
        {kInf, 1920, 1080, 1.0},
    };
    for (const auto& c : cases) {
        // A new override has to drop the cached scale as well: neighbouring cases expect different
        // answers, such as 1.0 and then 1.25.
        useScreen(c.w, c.h, c.dpi);
        EXPECT_DOUBLE_EQ(autoScale(), c.expected) << c.dpi << " dpi, " << c.w << " x " << c.h;
        // The cached (capped) value answers the same again.
        EXPECT_DOUBLE_EQ(autoScale(), c.expected) << c.dpi << " dpi, " << c.w << " x " << c.h;
    }
}

TEST_F(ScalingTest, OffscreenReadsAsAFixedSmallScreen)
{
    // No override is set here, so this reads the real platform and depends on SetUp having cleared
    // the seam and on the tests running offscreen.
    const ScreenMetrics m = screenMetrics();
    EXPECT_EQ(m.virtualSize, QSize(800, 600));
    EXPECT_DOUBLE_EQ(screenScaleLimit(), 1.0);
    EXPECT_DOUBLE_EQ(autoScale(), 1.0);
}

// The box holds "Auto" with the value 0 at index 0, a separator at index 1 and the scales from
// index 2 on. For 1366 x 768 that makes 2 + 3 = 5 entries.
TEST_F(ScalingTest, ScaleBoxOffersTheScalesUpToTheScreenLimit)
{
    struct Case
    {
        int w, h;
        QStringList texts;
    };
    const Case cases[] = {
        {1366, 768, {"100%", "125%", "150%"}},
        {3840, 2160, {"100%", "125%", "150%", "175%", "200%", "250%", "300%"}},
        {800, 600, {"100%"}},
    };
    for (const auto& c : cases) {
        useScreen(c.w, c.h);
        QComboBox box;
        // The icon size and the stale entry are set so that the checks below can show that filling
        // the box replaces both.
        box.setIconSize(QSize(16, 16));
        box.addItem("stale");
        fillScaleCombo(&box);
        // Stops on a wrong count, so that the loop below does not ask for entries that are not
        // there.
        ASSERT_EQ(box.count(), 2 + c.texts.size()) << c.w;
        EXPECT_EQ(box.itemText(0), "Auto");
        EXPECT_EQ(box.itemData(0), QVariant(0.0));
        EXPECT_FALSE(box.itemData(1).isValid()); // the separator
        EXPECT_EQ(box.itemData(1, Qt::AccessibleDescriptionRole).toString(), "separator");
        for (int i = 0; i < c.texts.size(); ++i) {
            EXPECT_EQ(box.itemText(2 + i), c.texts[i]);
            // "125%" without its last character is 125, and 125 / 100 is the 1.25 expected as
            // data.
            EXPECT_DOUBLE_EQ(box.itemData(2 + i).toDouble(), c.texts[i].chopped(1).toDouble() / 100.0);
            EXPECT_EQ(box.itemData(2 + i).userType(), QMetaType::Double);
        }
        EXPECT_EQ(box.iconSize(), QSize(0, 0));
        EXPECT_EQ(box.currentIndex(), 0);
    }
}

TEST_F(ScalingTest, ScaleBoxSelectsTheStoredScale)
{
    struct Case
    {
        QVariant stored;
        QString selected;
    };
    // The stored value may be a number or text holding a number. Whatever matches no offered entry
    // falls back to "Auto" instead of moving to the nearest scale.
    const Case cases[] = {
        {QVariant(), "Auto"},
        {QVariant(0.0), "Auto"},
        {QVariant(1.25), "125%"},
        {QVariant(QStringLiteral("1.5")), "150%"},
        {QVariant(1.24), "Auto"}, // exact matches only
        {QVariant(2.5), "Auto"},  // not offered on this screen
        {QVariant(QStringLiteral("large")), "Auto"},
    };
    // This screen has a limit of 1.5, so the box offers 100%, 125% and 150%, and 2.5 finds no
    // entry.
    useScreen(1366, 768);
    for (const auto& c : cases) {
        storeUIScale(c.stored);
        QComboBox box;
        fillScaleCombo(&box);
        EXPECT_EQ(box.currentText(), c.selected) << c.stored.toString().toStdString();
    }
    // A null box must be accepted without effect.
    fillScaleCombo(nullptr);
}

// Scales a widget through 1 -> 1.25 -> 1.5 -> 1 and returns its minimum and
// maximum size after each step.
struct SizeSteps
{
    // Both lists run in parallel with the scales: entry 0 belongs to the first 1.0, entry 3 to the
    // return to 1.0.
    std::vector<QSize> min, max;
};
// The same widget goes through all the steps, which shows where scaling starts from. A width of
// 100 must be 150 at 1.5; scaling the current 125 again would give 187.
SizeSteps roundTrip(QWidget& w)
{
    SizeSteps s;
    for (double scale : {1.0, 1.25, 1.5, 1.0}) {
        scaleWidget(&w, true, scale);
        s.min.push_back(w.minimumSize());
        s.max.push_back(w.maximumSize());
    }
    return s;
}

TEST_F(ScalingTest, WidgetSizesRoundTripFromTheKeptValues)
{
    QWidget w;
    w.setMinimumSize(100, 20);
    // The height is large enough to be near the toolkit's limit yet stays below it at 1.5, where
    // it is 15000000.
    w.setMaximumSize(400, 10000000);
    const SizeSteps s = roundTrip(w);
    EXPECT_EQ(s.min, (std::vector<QSize>{{100, 20}, {125, 25}, {150, 30}, {100, 20}}));
    EXPECT_EQ(s.max, (std::vector<QSize>{{400, 10000000}, {500, 12500000}, {600, 15000000}, {400, 10000000}}));
    // The properties still hold the unscaled sizes after the last step.
    EXPECT_EQ(w.property("MinSizeScaled").toSize(), QSize(100, 20));
    EXPECT_EQ(w.property("MaxSizeScaled").toSize(), QSize(400, 10000000));

    // Scaled maximums stop at the toolkit's largest size.
    scaleWidget(&w, false, 2.0);
    // Width and height are capped separately: 2 x 10000000 exceeds the limit, while the width of
    // 800 is unaffected.
    EXPECT_EQ(w.maximumSize(), QSize(800, kMax));
    scaleWidget(&w, false, 1.0);
    // The cap must not reach the kept value, or the original height could not come back.
    EXPECT_EQ(w.maximumSize(), QSize(400, 10000000));

    // 15 x 1.25 = 18.75 truncates.
    QWidget odd;
    odd.setMinimumSize(15, 7);
    scaleWidget(&odd, false, 1.25);
    // The height truncates as well: 7 x 1.25 = 8.75 gives 8.
    EXPECT_EQ(odd.minimumSize(), QSize(18, 8));
}

TEST_F(ScalingTest, UnsetSizesAndScaleOneKeepNothing)
{
    QWidget w; // minimum 0 x 0, maximum unset
    scaleWidget(&w, true, 2.0);
    EXPECT_EQ(w.minimumSize(), QSize(0, 0));
    // An unset maximum stays unset and is not treated as a number to scale.
    EXPECT_EQ(w.maximumSize(), QSize(kMax, kMax));
    EXPECT_FALSE(w.property("MinSizeScaled").isValid());
    EXPECT_FALSE(w.property("MaxSizeScaled").isValid());

    // First met at 1.0: nothing is recorded, and a later change of the sizes
    // is what the next scale starts from.
    QWidget v;
    v.setMinimumSize(40, 10);
    scaleWidget(&v, true, 1.0);
    EXPECT_FALSE(v.property("MinSizeScaled").isValid());
    v.setMinimumSize(60, 10);
    scaleWidget(&v, true, 1.5);
    // The new width of 60 gives 90. Had the first call recorded 40 x 10, the result would be 60 x
    // 15.
    EXPECT_EQ(v.minimumSize(), QSize(90, 15));
}

// A constraint that makes the layout set the widget's minimum or maximum takes that size out of
// the scaling, as both would otherwise write the same value. With SetMinimumSize just the maximum
// scales, and with SetMinAndMaxSize neither does.
TEST_F(ScalingTest, LayoutConstraintDecidesWhichSizesScale)
{
    struct Case
    {
        QLayout::SizeConstraint constraint;
        bool minScaled, maxScaled;
    };
    const Case cases[] = {
        {QLayout::SetDefaultConstraint, true, true}, {QLayout::SetNoConstraint, true, true},
        {QLayout::SetFixedSize, true, true},         {QLayout::SetMinimumSize, false, true},
        {QLayout::SetMaximumSize, true, false},      {QLayout::SetMinAndMaxSize, false, false},
    };
    for (const auto& c : cases) {
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        layout->setSizeConstraint(c.constraint);
        w.setMinimumSize(100, 20);
        w.setMaximumSize(300, 60);
        scaleWidget(&w, false, 2.0);
        EXPECT_EQ(w.minimumSize(), c.minScaled ? QSize(200, 40) : QSize(100, 20)) << int(c.constraint);
        EXPECT_EQ(w.maximumSize(), c.maxScaled ? QSize(600, 120) : QSize(300, 60)) << int(c.constraint);
        // A size that is left out gets no property either, so no stale value is kept for it.
        EXPECT_EQ(w.property("MinSizeScaled").isValid(), c.minScaled) << int(c.constraint);
        EXPECT_EQ(w.property("MaxSizeScaled").isValid(), c.maxScaled) << int(c.constraint);
    }
}

// The mark covers the minimum and maximum of the marked widget alone. Its layout's margins and its
// child widgets still follow the scale.
TEST_F(ScalingTest, IgnoreScaleKeepsOwnSizesButChildrenAreVisited)
{
    for (const QVariant& mark : {QVariant(true), QVariant(false), QVariant(0)}) {
        QWidget parent;
        parent.setProperty("IgnoreScale", mark); // presence counts, not the value
        parent.setMinimumSize(50, 50);
        auto* top = new QVBoxLayout(&parent);
        top->setContentsMargins(4, 4, 4, 4);
        auto* child = new QLabel(&parent);
        child->setMinimumSize(10, 10);
        top->addWidget(child);

        scaleWidget(&parent, true, 2.0);
        EXPECT_EQ(parent.minimumSize(), QSize(50, 50));
        EXPECT_FALSE(parent.property("MinSizeScaled").isValid());
        EXPECT_EQ(child->minimumSize(), QSize(20, 20));
        EXPECT_EQ(top->contentsMargins(), QMargins(8, 8, 8, 8));

        // Without recursion the layouts are scaled, the child widgets not.
        scaleWidget(&parent, false, 1.5);
        EXPECT_EQ(child->minimumSize(), QSize(20, 20));
        // The margins start from the kept 4, so 1.5 gives 6; scaling the current 8 would give 12.
        // The child keeps its 20 x 20 from the call before.
        EXPECT_EQ(top->contentsMargins(), QMargins(6, 6, 6, 6));
    }

    // A layout marked to ignore the scale keeps its margins, its nested
    // layouts are still scaled.
    QWidget w;
    auto* outer = new QVBoxLayout(&w);
    outer->setContentsMargins(10, 10, 10, 10);
    // The mark on a layout works like the one on a widget: it stops at the object that carries it.
    outer->setProperty("IgnoreScale", true);
    auto* inner = new QHBoxLayout;
    outer->addLayout(inner);
    inner->setContentsMargins(2, 2, 2, 2);
    inner->setSpacing(3);
    scaleWidget(&w, true, 2.0);
    EXPECT_EQ(outer->contentsMargins(), QMargins(10, 10, 10, 10));
    EXPECT_EQ(inner->contentsMargins(), QMargins(4, 4, 4, 4));
    EXPECT_EQ(inner->spacing(), 6);
}

TEST_F(ScalingTest, SetIgnoreScaleMarksAndClearsTheWholeTree)
{
    QWidget w;
    auto* top = new QVBoxLayout(&w);
    auto* nested = new QHBoxLayout;
    top->addLayout(nested);
    auto* child = new QLabel(&w);
    nested->addWidget(child);
    auto* grandchild = new QWidget(child);
    // The tree mixes widgets and layouts and goes two widget levels deep, so a walk that misses
    // one kind or stops early is noticed.
    QObject* all[] = {&w, top, nested, child, grandchild};

    // Without recursion the mark stays on the widget itself.
    setIgnoreScale(&w, true, false);
    EXPECT_EQ(w.property("IgnoreScale"), QVariant(true));
    EXPECT_FALSE(child->property("IgnoreScale").isValid());

    setIgnoreScale(&w, true, true);
    for (QObject* o : all)
        EXPECT_EQ(o->property("IgnoreScale"), QVariant(true)) << o->metaObject()->className();
    // Clearing has to remove the property, not set it to false, because its mere presence makes
    // scaling skip the object.
    setIgnoreScale(&w, false, true);
    for (QObject* o : all)
        EXPECT_FALSE(o->property("IgnoreScale").isValid()) << o->metaObject()->className();
    setIgnoreScale(nullptr, true, true);
}

// Lays the margins of a layout out as l, t, r, b for comparisons.
std::vector<int> margins(const QLayout* l)
{
    const QMargins m = l->contentsMargins();
    return {m.left(), m.top(), m.right(), m.bottom()};
}

TEST_F(ScalingTest, BoxLayoutMarginsAndSpacingRoundTrip)
{
    QWidget w;
    auto* box = new QHBoxLayout(&w);
    box->setContentsMargins(10, 5, 0, 3);
    box->setSpacing(6);
    std::vector<std::vector<int>> seen;
    std::vector<int> spacing;
    for (double scale : {1.0, 1.25, 1.5, 1.0}) {
        scaleLayout(box, scale);
        seen.push_back(margins(box));
        spacing.push_back(box->spacing());
    }
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{{10, 5, 0, 3}, {12, 6, 0, 3}, {15, 7, 0, 4}, {10, 5, 0, 3}}));
    EXPECT_EQ(spacing, (std::vector<int>{6, 7, 9, 6}));
    // Kept as x = left, y = top, width = right, height = bottom.
    const QRect kept = box->property("MarginsScaled").toRect();
    // The rectangle is just a holder for four numbers. It must be read through width and height,
    // since QRect's right and bottom are computed from the position and the size.
    EXPECT_EQ((std::vector<int>{kept.x(), kept.y(), kept.width(), kept.height()}), (std::vector<int>{10, 5, 0, 3}));
    EXPECT_EQ(box->property("SpacingScaled"), QVariant(6));
}

TEST_F(ScalingTest, ZeroSpacingAndMarginsGetNoProperties)
{
    QWidget w;
    auto* box = new QVBoxLayout(&w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    scaleLayout(box, 2.0);
    EXPECT_EQ(box->spacing(), 0);
    EXPECT_EQ(margins(box), (std::vector<int>{0, 0, 0, 0}));
    // Looking at the whole list of dynamic properties covers the margins and the spacing together.
    EXPECT_TRUE(box->dynamicPropertyNames().isEmpty());
}

TEST_F(ScalingTest, GridSpacingsRowsAndColumnsRoundTrip)
{
    QWidget w;
    auto* grid = new QGridLayout(&w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(4);
    grid->setHorizontalSpacing(8);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            grid->addWidget(new QWidget(&w), r, c);
    // Row 1 is left without a minimum height on purpose, so that its zero shows up in the kept
    // list.
    grid->setRowMinimumHeight(0, 10);
    grid->setRowMinimumHeight(2, 15);
    grid->setColumnMinimumWidth(0, 20);
    grid->setColumnMinimumWidth(1, 5);

    struct Step
    {
        double scale;
        int v, h;
        std::vector<int> rows, cols;
    };
    // Fractions are dropped for rows and columns too: 15 gives 18 at 1.25 and 22 at 1.5, and 5
    // gives 6 and 7.
    const Step steps[] = {
        {1.0, 4, 8, {10, 0, 15}, {20, 5}},
        {1.25, 5, 10, {12, 0, 18}, {25, 6}},
        {1.5, 6, 12, {15, 0, 22}, {30, 7}},
        {1.0, 4, 8, {10, 0, 15}, {20, 5}},
    };
    for (const auto& s : steps) {
        scaleLayout(grid, s.scale);
        EXPECT_EQ(grid->verticalSpacing(), s.v) << s.scale;
        EXPECT_EQ(grid->horizontalSpacing(), s.h) << s.scale;
        std::vector<int> rows, cols;
        for (int r = 0; r < grid->rowCount(); ++r)
            rows.push_back(grid->rowMinimumHeight(r));
        for (int c = 0; c < grid->columnCount(); ++c)
            cols.push_back(grid->columnMinimumWidth(c));
        EXPECT_EQ(rows, s.rows) << s.scale;
        EXPECT_EQ(cols, s.cols) << s.scale;
    }
    // The list has one entry per row, zeros included, because the position in the text is what
    // ties a value to its row.
    EXPECT_EQ(grid->property("MinRowScaled").toString(), "10,0,15");
    EXPECT_EQ(grid->property("MinColumnScaled").toString(), "20,5");
    EXPECT_EQ(grid->property("VSpacingScaled"), QVariant(4));
    EXPECT_EQ(grid->property("HSpacingScaled"), QVariant(8));

    // A row added since: the kept row list no longer fits and stays
    // unapplied, the columns still follow the scale.
    grid->addWidget(new QWidget(&w), 3, 0);
    // The grid now has four rows against three kept entries, so the values can no longer be
    // matched to their rows.
    grid->setRowMinimumHeight(3, 7);
    scaleLayout(grid, 2.0);
    // Not even the rows that were known before are scaled: row 0 keeps 10 instead of going to 20.
    // Rows and columns are judged separately, so column 0 goes from 20 to 40.
    EXPECT_EQ(grid->rowMinimumHeight(0), 10);
    EXPECT_EQ(grid->rowMinimumHeight(3), 7);
    EXPECT_EQ(grid->columnMinimumWidth(0), 40);
    EXPECT_EQ(grid->property("MinRowScaled").toString(), "10,0,15");
}

TEST_F(ScalingTest, FormLayoutSpacingsRoundTrip)
{
    QWidget w;
    auto* form = new QFormLayout(&w);
    form->setVerticalSpacing(6);
    form->setHorizontalSpacing(9);
    std::vector<int> v, h;
    for (double scale : {1.0, 1.25, 1.5, 1.0}) {
        scaleLayout(form, scale);
        v.push_back(form->verticalSpacing());
        h.push_back(form->horizontalSpacing());
    }
    EXPECT_EQ(v, (std::vector<int>{6, 7, 9, 6}));
    EXPECT_EQ(h, (std::vector<int>{9, 11, 13, 9}));
    // A form layout keeps its two spacings apart, so the single spacing property used for box
    // layouts must not appear on it.
    EXPECT_FALSE(form->property("SpacingScaled").isValid());
}

// The leaf is reached through every kind of step: the window's layout, a layout nested in it, a
// child widget, that widget's own layout and the label inside.
TEST_F(ScalingTest, RecursiveScalingReachesNestedWidgetsAndLayouts)
{
    QWidget window;
    auto* top = new QVBoxLayout(&window);
    top->setContentsMargins(4, 4, 4, 4);
    auto* row = new QHBoxLayout;
    top->addLayout(row);
    row->setSpacing(10);
    auto* panel = new QWidget(&window);
    row->addWidget(panel);
    auto* panelLayout = new QGridLayout(panel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    auto* leaf = new QLabel(panel);
    leaf->setMinimumSize(30, 12);
    panelLayout->addWidget(leaf, 0, 0);

    // At 1.5 the margins 4 and 2 become 6 and 3, the spacing 10 becomes 15 and the label's 30 x 12
    // becomes 45 x 18.
    scaleWidget(&window, true, 1.5);
    EXPECT_EQ(top->contentsMargins(), QMargins(6, 6, 6, 6));
    EXPECT_EQ(row->spacing(), 15);
    EXPECT_EQ(panelLayout->contentsMargins(), QMargins(3, 3, 3, 3));
    EXPECT_EQ(leaf->minimumSize(), QSize(45, 18));

    scaleWidget(&window, true, 1.0);
    EXPECT_EQ(top->contentsMargins(), QMargins(4, 4, 4, 4));
    EXPECT_EQ(row->spacing(), 10);
    EXPECT_EQ(panelLayout->contentsMargins(), QMargins(2, 2, 2, 2));
    EXPECT_EQ(leaf->minimumSize(), QSize(30, 12));
}

TEST_F(ScalingTest, ScalesThatAreNoScaleLeaveEverythingAlone)
{
    // A scale has to be finite and greater than zero. Negative zero is listed because it compares
    // equal to zero and must be refused with it.
    for (double bad : {0.0, -1.0, -0.0, kNaN, kInf, -kInf}) {
        EXPECT_FALSE(isValidScale(bad)) << bad;
        QWidget w;
        w.setMinimumSize(100, 20);
        w.setMaximumSize(200, 40);
        auto* box = new QVBoxLayout(&w);
        box->setContentsMargins(5, 5, 5, 5);
        box->setSpacing(3);
        auto* child = new QLabel(&w);
        child->setMinimumSize(10, 10);
        box->addWidget(child);

        scaleWidget(&w, true, bad);
        // The layout function is also called directly, since it has to refuse a bad scale without
        // help from the widget function.
        scaleLayout(box, bad);
        EXPECT_EQ(w.minimumSize(), QSize(100, 20)) << bad;
        EXPECT_EQ(w.maximumSize(), QSize(200, 40)) << bad;
        EXPECT_EQ(child->minimumSize(), QSize(10, 10)) << bad;
        EXPECT_EQ(box->contentsMargins(), QMargins(5, 5, 5, 5)) << bad;
        EXPECT_EQ(box->spacing(), 3) << bad;
        // Leaving no properties matters as much as leaving the sizes, because a value recorded
        // here would become the base of later scaling.
        EXPECT_TRUE(w.dynamicPropertyNames().isEmpty()) << bad;
        EXPECT_TRUE(box->dynamicPropertyNames().isEmpty()) << bad;
    }
    // There is no lower bound besides zero; even a tiny positive factor counts as a scale.
    EXPECT_TRUE(isValidScale(1e-9));
    scaleWidget(nullptr, true, 1.5);
    scaleLayout(nullptr, 1.5);
}

// Truncation goes toward zero, so -3 x 1.5 = -4.5 gives -4 and not -5. Products beyond the range
// of int stop at its ends, where a plain conversion would be undefined.
TEST_F(ScalingTest, ScaledValuesTruncateAndStayInRange)
{
    struct Case
    {
        int v;
        double scale;
        int expected;
    };
    const Case cases[] = {
        {15, 1.25, 18},         {7, 0.5, 3},          {-1, 1.25, -1},          {-3, 1.5, -4},
        {INT_MAX, 2.0, INT_MAX}, {INT_MIN, 2.0, INT_MIN}, {100, 1e300, INT_MAX}, {0, 1e300, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scaledValue(c.v, c.scale), c.expected) << c.v << " x " << c.scale;

    // A huge but finite scale caps sizes instead of overflowing (the
    // toolkit reads a minimum of its largest size as no minimum), and the
    // kept values still bring the sizes back.
    QWidget w;
    w.setMinimumSize(10, 10);
    w.setMaximumSize(20, 20);
    scaleWidget(&w, false, 1e300);
    EXPECT_EQ(w.maximumSize(), QSize(kMax, kMax));
    // Going back to 1.0 works since the caps apply to the result and not to the kept sizes.
    scaleWidget(&w, false, 1.0);
    EXPECT_EQ(w.minimumSize(), QSize(10, 10));
    EXPECT_EQ(w.maximumSize(), QSize(20, 20));
}

TEST_F(ScalingTest, ApplicationFontFollowsTheStyleScale)
{
    // Installing the named style further down deletes this object, so the pointer must not be used
    // after that call.
    auto* style = new IlvexStyle;
    QApplication::setStyle(style); // the application owns it
    QApplication* app = &StyleTest::application();
    // Setting an invalid variant removes the property, so the first applyFontScale records the
    // base size anew.
    app->setProperty("FontSizeScaled", QVariant());

    struct Step
    {
        double scale;
        int pixels;
    };
    // The base is 12 pixels: 1.5 gives 18 and 1.25 gives 15. Scaling the current 18 by 1.25 would
    // give 22, so the order of the steps shows that the kept size is used.
    const Step steps[] = {{1.5, 18}, {1.25, 15}, {1.0, 12}, {2.0, 24}};
    for (const auto& s : steps) {
        style->setScaleFactor(s.scale);
        EXPECT_DOUBLE_EQ(scaleFactor(), s.scale);
        applyFontScale(app);
        EXPECT_EQ(QApplication::font().pixelSize(), s.pixels) << s.scale;
        EXPECT_EQ(app->property("FontSizeScaled"), QVariant(12));
    }
    // A factor that is no scale is not taken.
    for (double bad : {0.0, -2.0, kNaN, kInf}) {
        style->setScaleFactor(bad);
        // The factor stays at 2.0, the last one accepted in the loop above.
        EXPECT_DOUBLE_EQ(scaleFactor(), 2.0) << bad;
    }

    // The kept unscaled size is what scales.
    app->setProperty("FontSizeScaled", 10);
    style->setScaleFactor(1.5);
    applyFontScale(app);
    // With the kept size changed to 10, the factor 1.5 gives 15; the earlier base of 12 would have
    // given 18.
    EXPECT_EQ(QApplication::font().pixelSize(), 15);

    // scaleWidgetNow uses the style's factor.
    QWidget w;
    w.setMinimumSize(20, 20);
    scaleWidgetNow(&w, true);
    EXPECT_EQ(w.minimumSize(), QSize(30, 30));

    // The application font and its property outlive this test. The scale is undone while the
    // program style is still installed, since its factor is what the font scaling reads.
    style->setScaleFactor(1.0);
    applyFontScale(app);
    app->setProperty("FontSizeScaled", QVariant());
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Under a foreign style the factor reads as 1.0.
    EXPECT_DOUBLE_EQ(scaleFactor(), 1.0);

    // Not a program style: nothing is scaled.
    QWidget v;
    v.setMinimumSize(20, 20);
    scaleWidgetNow(&v, true);
    EXPECT_FALSE(v.property("MinSizeScaled").isValid());
}

TEST_F(ScalingTest, SeparatorLines)
{
    struct Case
    {
        QFrame::Shape shape;
        bool ignore;
        int fixedHeight, fixedWidth; // -1: not fixed
    };
    // A horizontal line is fixed in height and a vertical one in width, and a frame of another
    // shape keeps both free.
    const Case cases[] = {
        {QFrame::HLine, false, 1, -1},
        {QFrame::VLine, true, -1, 1},
        {QFrame::Box, true, -1, -1},
    };
    for (const auto& c : cases) {
        QFrame f;
        f.setFrameShape(c.shape);
        // The shadow starts as Sunken, so a Plain result below can come just from the call.
        f.setFrameShadow(QFrame::Sunken);
        makeSeparatorLine(&f, c.ignore);
        EXPECT_EQ(f.frameShape(), c.shape);
        EXPECT_EQ(f.frameShadow(), QFrame::Plain);
        // A fixed dimension means that minimum and maximum are both 1; a free one keeps the
        // toolkit's defaults of 0 and the largest size.
        if (c.fixedHeight >= 0)
            EXPECT_EQ(std::pair(f.minimumHeight(), f.maximumHeight()), std::pair(1, 1));
        else
            EXPECT_EQ(std::pair(f.minimumHeight(), f.maximumHeight()), std::pair(0, kMax));
        if (c.fixedWidth >= 0)
            EXPECT_EQ(std::pair(f.minimumWidth(), f.maximumWidth()), std::pair(1, 1));
        else
            EXPECT_EQ(std::pair(f.minimumWidth(), f.maximumWidth()), std::pair(0, kMax));
        // The mark is set only on request. A line that carries it keeps its one pixel when the
        // interface is scaled.
        EXPECT_EQ(f.property("IgnoreScale").isValid(), c.ignore);
    }
    makeSeparatorLine(nullptr, true);
}

TEST_F(ScalingTest, RelayoutAppliesChangedSizesAtOnce)
{
    // The window's minimum size follows its layout once the layout is
    // activated; both entry points get there without an event loop.
    for (int entry = 0; entry < 2; ++entry) {
        // The window is shown and its events are handled first, so the initial layout is finished
        // and cannot hide a missing update after the size change.
        QWidget window;
        auto* top = new QVBoxLayout(&window);
        top->setContentsMargins(0, 0, 0, 0);
        auto* row = new QHBoxLayout;
        top->addLayout(row);
        auto* child = new QWidget(&window);
        row->addWidget(child);
        window.show();
        QApplication::processEvents();
        // Qt would normally take this up through a posted layout request. No events are processed
        // after this line, so the new size can reach the window just through the call below.
        child->setMinimumSize(120, 70);
        if (entry == 0)
            relayout(top);
        else
            updateGeometries(&window);
        // The margins are zero and the row holds a single item, so the window's minimum equals the
        // child's 120 x 70 with nothing added. The change has to pass through the nested row to
        // get there.
        EXPECT_EQ(window.minimumSize(), QSize(120, 70)) << entry;
    }
    // Both entry points must accept null.
    relayout(nullptr);
    updateGeometries(nullptr);
}

} // namespace
