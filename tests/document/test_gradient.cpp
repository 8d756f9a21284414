// Gradient data: editing operations, interpolation of disabled stops, and the
// settings form, read back from an INI file and from stored values that no
// editor would write (huge counts, equal positions, values out of range).

#include "document/gradient/GradientData.h"

#include "cmm/registry/ProfileRegistry.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using DataStorage::ColorExchange;

namespace {

// Checks GradientData as an editor and as a settings reader. Small builders set stops directly,
// the test calls one editing, interpolation or load operation, and the resulting stops are
// compared by position, opacity and colour. Opacity often serves as a label that shows where a
// stop went, and an odd value in a disabled stop shows whether it was recomputed. The Load tests
// bypass Save and write raw entries with WriteStop, so they can hold counts, types and numbers
// that Save would not produce. The sandbox is defined ahead of the environment, so it is
// constructed first.
TestSupport::TestSandbox sandbox({.prefix = "ilvex-gradient", .logRules = "lib.cmm=critical"});

::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QCoreApplication>("doc_gradient_test", [](QCoreApplication&) {
        ASSERT_NE(DataStorage::cManagerCMM_Profile::Instance(), nullptr);
    }));

// Sets the three colour values and leaves the fourth as the constructor made it; the mixing test
// expects a mix of such colours to end with 1 there.
ColorExchange Rgb(float r, float g, float b)
{
    ColorExchange c(ColorSpace_RGB);
    c.values[0] = r;
    c.values[1] = g;
    c.values[2] = b;
    return c;
}

// The colour stays at the default of GradientPoint, so tests that look at colour set it
// afterwards.
GradientPoint Stop(float position, int opacity, bool opacityEnabled = true)
{
    GradientPoint p;
    p.position = position;
    p.opacity = opacity;
    p.opacityEnabled = opacityEnabled;
    return p;
}

// A gradient of the given stops, set directly (no sorting, no interpolation).
GradientData Gradient(std::vector<GradientPoint> stops, int smooth = 100)
{
    GradientData g;
    g.points = std::move(stops);
    g.smooth = smooth;
    return g;
}

void ExpectSameStops(const GradientData& a, const GradientData& b)
{
    // A fatal failure leaves just this helper, which is enough to keep the loop from indexing past
    // the shorter list.
    ASSERT_EQ(a.points.size(), b.points.size());
    EXPECT_EQ(a.smooth, b.smooth);
    for (size_t i = 0; i < a.points.size(); ++i) {
        SCOPED_TRACE(i);
        const GradientPoint& p = a.points[i];
        const GradientPoint& q = b.points[i];
        // Compared exactly, so the round trip must bring back the same float from the text in the
        // file, not a near one.
        EXPECT_EQ(p.position, q.position);
        EXPECT_EQ(p.colorEnabled, q.colorEnabled);
        EXPECT_EQ(p.opacityEnabled, q.opacityEnabled);
        EXPECT_EQ(p.opacity, q.opacity);
        EXPECT_TRUE(p.color.IsEqual(q.color)) << p.color.colorSpace << " " << q.color.colorSpace;
    }
}

// Writes one stop group as another writer might.
void WriteStop(SettingsGroupRW& gradient, int i, const QVariant& position, const QVariant& opacity,
               bool opacityEnabled = true)
{
    // Position and opacity are QVariants so that a test can store text, NaN or an invalid value.
    // No colour entries are written, so Load has to accept a stop without them.
    SettingsGroupRW stop(gradient, QStringLiteral("Point_%1").arg(i));
    stop.setValue(QStringLiteral("Position"), position);
    stop.setValue(QStringLiteral("Opacity"), opacity);
    stop.setValue(QStringLiteral("OpacityEnabled"), opacityEnabled);
}

} // namespace

TEST(Gradient, DefaultIsBlackToWhite)
{
    const GradientData g;
    EXPECT_EQ(g.smooth, 100);
    ASSERT_EQ(g.points.size(), 2u);
    EXPECT_EQ(g.points[0].position, 0.0f);
    EXPECT_EQ(g.points[1].position, 1.0f);
    EXPECT_TRUE(g.points[0].color.IsEqual(ColorExchange(QColor(Qt::black))));
    EXPECT_TRUE(g.points[1].color.IsEqual(ColorExchange(QColor(Qt::white))));
    for (const GradientPoint& p : g.points) {
        EXPECT_TRUE(p.colorEnabled && p.opacityEnabled);
        EXPECT_EQ(p.opacity, 100);
    }
    EXPECT_TRUE(g.AllColorEnabled());
    EXPECT_TRUE(g.AllOpacityEnabled());
    EXPECT_TRUE(GradientData(Gradient({})).AllColorEnabled()) << "true for no stops";
}

TEST(Gradient, SmoothStep)
{
    // The values fit 3t^2 - 2t^3: at 0.25 this is 0.1875 - 0.03125 = 0.15625. All four are exact
    // in binary, so plain equality works.
    EXPECT_EQ(GradientSmoothStep(0.5f), 0.5f);
    EXPECT_EQ(GradientSmoothStep(0.25f), 0.15625f);
    EXPECT_EQ(GradientSmoothStep(0.0f), 0.0f);
    EXPECT_EQ(GradientSmoothStep(1.0f), 1.0f);
}

TEST(Gradient, InsertPoint)
{
    GradientData g;
    // The return value is the index of the new stop; -1 means that nothing was inserted.
    EXPECT_EQ(g.InsertPoint(0.25f), 1);
    ASSERT_EQ(g.points.size(), 3u);
    const GradientPoint& p = g.points[1];
    EXPECT_EQ(p.position, 0.25f);
    EXPECT_EQ(p.opacity, 100);
    EXPECT_TRUE(p.colorEnabled && p.opacityEnabled);
    EXPECT_EQ(p.color.colorSpace, ColorSpace_RGB);
    // The default smoothness is 100, whose weight at 0.25 would be 0.15625. Expecting 0.25 shows
    // that an inserted colour follows the straight line.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(p.color.values[c], 0.25f, 1e-6f) << "a quarter of white";

    // Position 1.0 is refused although it is in range: the last stop sits there, and no segment
    // begins at it.
    for (const float outside : {1.0f, 1.5f, -0.1f}) {
        GradientData d;
        EXPECT_EQ(d.InsertPoint(outside), -1) << outside;
        EXPECT_EQ(d.points.size(), 2u);
    }

    // The opacity between two stops, truncated.
    GradientData o = Gradient({Stop(0, 0), Stop(1, 99)});
    // Halfway between 0 and 99 lies 49.5, stored as 49. Smoothness does not matter here, as the
    // smooth step of 0.5 is 0.5.
    EXPECT_EQ(o.InsertPoint(0.5f), 1);
    EXPECT_EQ(o.points[1].opacity, 49);
}

TEST(Gradient, RemovePointKeepsTheEnds)
{
    GradientData g;
    g.InsertPoint(0.5f);
    // With three stops, 0 and 2 are the ends and -1, 3 and 100 are no valid index. Each of these
    // calls must leave the list unchanged; index 1 is the one that can go.
    for (const int index : {-1, 0, 2, 3, 100}) {
        GradientData d = g;
        d.RemovePoint(index);
        EXPECT_EQ(d.points.size(), 3u) << index;
    }
    g.RemovePoint(1);
    ASSERT_EQ(g.points.size(), 2u);
    EXPECT_EQ(g.points[1].position, 1.0f);
}

TEST(Gradient, SortPointMovesBothWaysAndKeepsEqualPositions)
{
    GradientData g = Gradient({Stop(0, 1), Stop(0.5f, 2), Stop(1, 3)});
    EXPECT_EQ(g.AddPoint(Stop(0.5f, 4)), 2) << "after the stop at the same position";
    EXPECT_EQ(g.AddPoint(Stop(0.2f, 5)), 1);
    // Opacity is the label here: 5 was placed at 0.2, and 4 went behind 2, which shares its
    // position of 0.5.
    std::vector<int> order;
    for (const GradientPoint& p : g.points)
        order.push_back(p.opacity);
    EXPECT_EQ(order, (std::vector<int>{1, 5, 2, 4, 3}));

    // The list is out of order until SortPoint runs. The positions become 0, 0.9, 0.5, 0.5, 1, so
    // the stop moves past both stops at 0.5 and ends at index 3.
    g.points[1].position = 0.9f; // moved by an editor: upwards
    EXPECT_EQ(g.SortPoint(1), 3);
    g.points[3].position = 0.0f; // and back below the first: equal to it, so after it
    EXPECT_EQ(g.SortPoint(3), 1);
    // An index outside the list gives -1 and moves nothing; 5 is the size, so it is the first one
    // past the end.
    EXPECT_EQ(g.SortPoint(-1), -1);
    EXPECT_EQ(g.SortPoint(5), -1);
}

TEST(Gradient, DisabledOpacityTable)
{
    struct Case {
        float middle;
        int smooth;
        int expected;
    };
    // At 0.25 the straight weight is 0.25 and the smooth one 0.15625. Smooth 100 gives 15.6,
    // stored as 15; smooth 50 takes the mean 0.203, stored as 20. At 0.75 the smooth step is
    // 0.84375, stored as 84.
    for (const Case c : {Case{0.5f, 100, 50}, Case{0.25f, 100, 15}, Case{0.25f, 0, 25}, Case{0.25f, 50, 20},
                         Case{0.75f, 100, 84}}) {
        SCOPED_TRACE(::testing::Message() << c.middle << " smooth " << c.smooth);
        GradientData g = Gradient({Stop(0, 0), Stop(1, 100)}, c.smooth);
        // 77 is a marker. AddPoint must replace it by itself, as UpdateDisabledPoints is not
        // called here.
        const int index = g.AddPoint(Stop(c.middle, 77, false));
        EXPECT_EQ(index, 1);
        EXPECT_EQ(g.points[1].opacity, c.expected);
        EXPECT_FALSE(g.AllOpacityEnabled());
    }
}

TEST(Gradient, DisabledStopsUseTheNearestEnabledOnes)
{
    // 0: 0, 0.25 disabled, 0.5 disabled, 0.75: 40, 1: 100. Both disabled
    // stops lie between 0 and 0.75; the enabled inner stop bounds them.
    GradientData g =
        Gradient({Stop(0, 0), Stop(0.25f, 7, false), Stop(0.5f, 7, false), Stop(0.75f, 40), Stop(1, 100)}, 0);
    g.UpdateDisabledPoints();
    EXPECT_EQ(g.points[1].opacity, 13); // 40 / 3, truncated
    // 0.5 / 0.75 of 40 is 26.67, truncated to 26. Measuring from the disabled stop at 0.25 and its
    // marker 7 would give another number.
    EXPECT_EQ(g.points[2].opacity, 26);
    EXPECT_EQ(g.points[3].opacity, 40);

    // Colours follow a straight line whatever the smoothness.
    for (const int smooth : {0, 100}) {
        GradientData c = Gradient({Stop(0, 100), Stop(0.25f, 100), Stop(1, 100)}, smooth);
        c.points[0].color = Rgb(0, 0, 0);
        c.points[2].color = Rgb(1, 0.5f, 0);
        c.points[1].colorEnabled = false;
        c.UpdateDisabledPoints();
        // The stop at 0.25 takes a quarter of each channel, 0.25 of 1 and 0.125 of 0.5, for both
        // smoothness values.
        EXPECT_NEAR(c.points[1].color.values[0], 0.25f, 1e-6f);
        EXPECT_NEAR(c.points[1].color.values[1], 0.125f, 1e-6f);
        EXPECT_NEAR(c.points[1].color.values[2], 0.0f, 1e-6f);
        EXPECT_FALSE(c.AllColorEnabled());
    }
}

TEST(Gradient, EqualPositionsGiveTheLowerNeighbour)
{
    // Three stops at one place: the span between the neighbours is zero.
    GradientData g = Gradient({Stop(0, 10), Stop(0.5f, 20), Stop(0.5f, 77, false), Stop(0.5f, 90), Stop(1, 100)});
    g.points[2].colorEnabled = false;
    g.points[1].color = Rgb(0.2f, 0.4f, 0.6f);
    g.points[3].color = Rgb(1, 1, 1);
    g.UpdateDisabledPoints();
    // The span is 0.5 - 0.5 = 0, so no ratio can be formed; the weight counts as 0 and the stop
    // before it wins, for opacity as for colour.
    EXPECT_EQ(g.points[2].opacity, 20);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(g.points[2].color.values[c], g.points[1].color.values[c]) << c;

    // All stops at one position.
    GradientData same = Gradient({Stop(0.3f, 0), Stop(0.3f, 5, false), Stop(0.3f, 100)});
    same.UpdateDisabledPoints();
    EXPECT_EQ(same.points[1].opacity, 0);
    // No segment has any width, so there is no place between two stops, not even at their own
    // position.
    EXPECT_EQ(same.InsertPoint(0.3f), -1);
}

TEST(Gradient, MixColorsWorksInTheFirstColoursSpace)
{
    ColorExchange lab(ColorSpace_LAB);
    // The LAB values are stored scaled to 0..1, so 128 / 255 is the neutral middle of both colour
    // axes.
    lab.values[0] = 1.0f; // white
    lab.values[1] = 128.0f / 255.0f;
    lab.values[2] = 128.0f / 255.0f;
    const ColorExchange mixed = GradientData::MixColors(Rgb(0, 0, 0), lab, 0.5f);
    EXPECT_EQ(mixed.colorSpace, ColorSpace_RGB);
    // Black and white mixed half and half must be a neutral grey near 0.5. The tolerance leaves
    // room for the conversion from LAB to RGB.
    EXPECT_NEAR(mixed.values[0], mixed.values[1], 0.01f);
    EXPECT_GT(mixed.values[0], 0.45f);
    EXPECT_LT(mixed.values[0], 0.55f);
    EXPECT_EQ(mixed.values[3], 1.0f);
    // A weight of 0 returns the first colour unchanged.
    EXPECT_TRUE(GradientData::MixColors(Rgb(0.1f, 0.2f, 0.3f), Rgb(1, 1, 1), 0.0f).IsEqual(Rgb(0.1f, 0.2f, 0.3f)));
}

TEST(Gradient, RoundTripThroughAnIniFile)
{
    // The second stop is disabled and holds 33, which is not what interpolation would give; it
    // must come back as 33, so neither Save nor Load may recompute it.
    GradientData g = Gradient({Stop(0, 100), Stop(0.1f, 33, false), Stop(0.3f, 60), Stop(0.7f, 45), Stop(1, 0)}, 37);
    g.points[0].color = Rgb(0.1f, 0.2f, 0.3f);
    g.points[2].colorEnabled = false;
    // Stops in different colour spaces share one gradient; each must come back in its own space
    // and not be turned into RGB.
    g.points[3].color = ColorExchange(ColorSpace_LAB);
    g.points[3].color.values[0] = 0.5f;
    g.points[3].color.values[3] = 0.25f; // translucent
    g.points[4].color = ColorExchange(ColorSpace_Gray);
    g.points[4].color.values[0] = 0.8f;
    g.points[4].color.values[1] = 1.0f;

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("gradient.ini"));
    {
        QSettings ini(path, QSettings::IniFormat);
        TSettings<QSettings> store(&ini);
        SettingsGroupRW root(&store, QStringLiteral("Preset"));
        g.Save(root);
        store.sync();
        // Sync and status make sure that the file was really written; the scope then ends the
        // writer before a second store opens the same path.
        ASSERT_EQ(store.status(), 0);
    }
    QSettings ini(path, QSettings::IniFormat);
    TSettings<QSettings> store(&ini);
    GradientData back;
    back.Load(SettingsGroupRO(&store, QStringLiteral("Preset")));
    ExpectSameStops(back, g);

    // A shorter gradient saved over it leaves no stops behind.
    {
        SettingsGroupRW root(&store, QStringLiteral("Preset"));
        // The default gradient has two stops where five were stored. Save has to remove the old
        // group first, or Point_2 to Point_4 would remain.
        GradientData().Save(root);
    }
    EXPECT_FALSE(store.contains(QStringLiteral("Preset/GradientData/Point_2/Position")));
    // Starts as the five-stop gradient, so a Load that failed to replace the stops would show up.
    GradientData shorter = g;
    shorter.Load(SettingsGroupRO(&store, QStringLiteral("Preset")));
    ExpectSameStops(shorter, GradientData());
}

TEST(Gradient, FewerThanTwoStopsKeepTheCurrentOnes)
{
    const GradientData before = Gradient({Stop(0, 1), Stop(0.5f, 2), Stop(1, 3)}, 100);
    // Two well-formed stops are stored each time, so it is the announced count alone that makes
    // Load refuse them.
    for (const int count : {0, 1, -5}) {
        SCOPED_TRACE(count);
        SettingsMap store;
        {
            SettingsGroupRW group(&store, QStringLiteral("GradientData"));
            group.setValue(QStringLiteral("Smooth"), 40);
            group.setValue(QStringLiteral("Points"), count);
            WriteStop(group, 0, 0.0, 50);
            WriteStop(group, 1, 1.0, 50);
        }
        GradientData g = before;
        g.Load(SettingsGroupRO(&store, QString()));
        GradientData expected = before;
        // Smoothness is read even when the stops are refused: 40 replaces 100 while the three
        // stops stay.
        expected.smooth = 40;
        ExpectSameStops(g, expected);
    }
    // Two announced, one present.
    SettingsMap store;
    {
        SettingsGroupRW group(&store, QStringLiteral("GradientData"));
        // The count passes, but reading ends after Point_0. One stop is too few, so the current
        // stops are kept.
        group.setValue(QStringLiteral("Points"), 2);
        WriteStop(group, 0, 0.0, 50);
    }
    GradientData g = before;
    g.Load(SettingsGroupRO(&store, QString()));
    ExpectSameStops(g, before);
}

TEST(Gradient, HugeCountReadsOnlyThePresentStops)
{
    // The count comes as the largest int, as a double far beyond int and as text; none may
    // overflow or size an allocation.
    for (const QVariant& count : {QVariant(2147483647), QVariant(1e300), QVariant(QStringLiteral("9e99"))}) {
        SettingsMap store;
        {
            SettingsGroupRW group(&store, QStringLiteral("GradientData"));
            group.setValue(QStringLiteral("Points"), count);
            for (int i = 0; i < 3; ++i)
                WriteStop(group, i, i * 0.5, 10 * i);
        }
        QElapsedTimer timer;
        timer.start();
        GradientData g;
        g.Load(SettingsGroupRO(&store, QString()));
        // A loop over the announced two thousand million stops would take far longer than this
        // bound.
        EXPECT_LT(timer.elapsed(), 1000);
        ASSERT_EQ(g.points.size(), 3u) << count.toString().toStdString();
        EXPECT_EQ(g.points[2].opacity, 20);
    }

    // A gap ends the stops; a long list ends at the cap.
    SettingsMap gap;
    {
        SettingsGroupRW group(&gap, QStringLiteral("GradientData"));
        group.setValue(QStringLiteral("Points"), 5);
        // Point_2 is left out, so reading ends after 0 and 1, and the stops 3 and 4 behind the gap
        // are not used.
        for (const int i : {0, 1, 3, 4})
            WriteStop(group, i, i * 0.25, 50);
    }
    GradientData g;
    g.Load(SettingsGroupRO(&gap, QString()));
    EXPECT_EQ(g.points.size(), 2u);

    SettingsMap many;
    {
        SettingsGroupRW group(&many, QStringLiteral("GradientData"));
        group.setValue(QStringLiteral("Points"), 5000);
        // Ten stops more than the cap are really present, so it is the cap and not a missing group
        // that ends the reading.
        for (int i = 0; i < GradientData::MaxLoadedPoints + 10; ++i)
            WriteStop(group, i, i / 2000.0, 50);
    }
    g.Load(SettingsGroupRO(&many, QString()));
    EXPECT_EQ(int(g.points.size()), GradientData::MaxLoadedPoints);
}

TEST(Gradient, LoadedValuesAreClampedAndSortedStably)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SettingsMap store;
    {
        SettingsGroupRW group(&store, QStringLiteral("GradientData"));
        group.setValue(QStringLiteral("Smooth"), 500);
        group.setValue(QStringLiteral("Points"), 6);
        WriteStop(group, 0, 7.0, 1e30);                       // beyond both ranges
        WriteStop(group, 1, 0.5, -5);                          // equal position: stays before stop 3
        WriteStop(group, 2, -3.0, QStringLiteral("many"));    // not a number: default
        WriteStop(group, 3, 0.5, nan);
        WriteStop(group, 4, nan, 55.9);
        WriteStop(group, 5, 0.25, QVariant(), false);          // absent: default
    }
    GradientData g;
    g.Load(SettingsGroupRO(&store, QString()));
    EXPECT_EQ(g.smooth, 100);
    ASSERT_EQ(g.points.size(), 6u);
    // In order these are the stored stops 2, 4, 5, 1, 3, 0. Stops 2 and 4 both land on position 0,
    // one clamped from -3 and one from NaN, and keep their stored order, as do 1 and 3 at 0.5.
    // Opacity 1e30 becomes 100, -5 becomes 0, 55.9 becomes 55, and text, NaN and a missing value
    // become 100.
    const std::vector<std::pair<float, int>> expected = {{0.0f, 100}, {0.0f, 55}, {0.25f, 100},
                                                         {0.5f, 0},   {0.5f, 100}, {1.0f, 100}};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g.points[i].position, expected[i].first);
        EXPECT_EQ(g.points[i].opacity, expected[i].second);
    }
    EXPECT_FALSE(g.points[2].opacityEnabled) << "loaded stops are not interpolated";

    // Interpolating what was loaded stays in range.
    g.UpdateDisabledPoints();
    // The disabled stop now lies between the enabled opacities 55 and 0, so a value outside the
    // range would mean that unclamped input got through.
    EXPECT_GE(g.points[2].opacity, 0);
    EXPECT_LE(g.points[2].opacity, 100);
}
