// The LUT editor's computations without a dialog: sampled curves to control
// points, the curve-size slider scale, the quality levels, the pyramid level
// of a zoom, the curve colours, and the comparison of two LUTs.

#include "document/adjust/kernels/CurvePoints.h"
#include "document/lut/Lut3D.h"
#include "document/lut/editor/ui/LutEditorDialog.h"

#include "datastorage/base/channel/ChannelTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;

// Samples f at n evenly spaced positions from 0 to 1, both ends included: n = 3 gives f(0), f(0.5)
// and f(1).
std::vector<float> sampled(int n, const std::function<float(float)>& f)
{
    // The clamp keeps a negative count from turning into a huge unsigned size; such a count gives
    // an empty curve, as 0 does.
    std::vector<float> c(std::size_t(std::max(n, 0)));
    // A single entry is taken at 0, because dividing by n - 1 would divide by zero.
    for (int i = 0; i < n; ++i)
        c[std::size_t(i)] = f(n > 1 ? float(i) / float(n - 1) : 0.0f);
    return c;
}

// The points rendered back to 256 levels stay within the fit's tolerance
// (range / 25) of the curve they came from, at every level.
TEST(LutCurveToPoints, PointsReproduceTheSampledCurve)
{
    struct Case {
        const char* what;
        int n;
        // Kept beside the entry count so the result is checked against the exact function, not
        // against the samples the points were made from.
        std::function<float(float)> f;
    };
    const Case cases[] = {
        {"2 entries: a line", 2, [](float u) { return 0.1f + 0.8f * u; }},
        {"3 entries", 3, [](float u) { return u * u; }},
        {"33 entries, gamma", 33, [](float u) { return std::sqrt(u); }},
        {"64 entries, s-curve", 64, [](float u) { return 0.5f - 0.5f * std::cos(float(M_PI) * u); }},
        {"65 entries, gamma", 65, [](float u) { return std::pow(u, 2.2f); }},
        {"100 entries, inverted", 100, [](float u) { return 1.0f - u; }},
        {"1024 entries, gamma", 1024, [](float u) { return std::pow(u, 0.45f); }},
    };
    for (const Case& c : cases) {
        const std::vector<float> curve = sampled(c.n, c.f);
        CurvePoints points;
        LutCurveToPoints(curve, 1.0f, 0.0f, points);
        ASSERT_GE(points.size(), 2u) << c.what;
        // Positions must strictly increase: two points at the same x would leave the curve without
        // a single value there.
        for (std::size_t k = 1; k < points.size(); ++k)
            EXPECT_LT(points[k - 1].x, points[k].x) << c.what;
        std::vector<int> table(256);
        CurvePointsToTable(points, table, 256, 256);
        // The tolerance is 256 / 25 + 1 = 11.24 levels. It is tight enough to notice straight
        // joins between coarse samples: for u * u with 3 entries, a chord at u = 0.25 gives 0.125
        // instead of 0.0625, about 16 levels off.
        for (int i = 0; i < 256; ++i)
            EXPECT_NEAR(table[std::size_t(i)], c.f(float(i) / 255.0f) * 255.0f, 256.0 / 25.0 + 1.0)
                << c.what << " at " << i;
    }
    // The identity becomes exactly its two end points.
    CurvePoints identity;
    // All 25 samples lie on one line, so the 23 inner ones add nothing and have to be dropped.
    LutCurveToPoints(sampled(25, [](float u) { return u; }), 1.0f, 0.0f, identity);
    ASSERT_EQ(identity.size(), 2u);
    EXPECT_NEAR(identity[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(identity[0].y, 0.0f, 1e-6f);
    EXPECT_NEAR(identity[1].x, 1.0f, 1e-6f);
    EXPECT_NEAR(identity[1].y, 1.0f, 1e-6f);
    // An empty curve gives no points.
    CurvePoints none{{0.5f, 0.5f}};
    // The output starts with one point in it, so this also proves that old contents are cleared
    // and not merely left without additions.
    LutCurveToPoints({}, 1.0f, 0.0f, none);
    EXPECT_TRUE(none.empty());
}

TEST(LutCurveToPoints, InputScaleAndOffsetAreApplied)
{
    // A ramp read through u·0.5 + 0.25: the points describe 0.25 + u/2.
    CurvePoints points;
    LutCurveToPoints(sampled(17, [](float u) { return u; }), 0.5f, 0.25f, points);
    std::vector<int> table(256);
    CurvePointsToTable(points, table, 256, 256);
    // A step of 15 reaches both ends, since 255 = 17 * 15; the expected values run from 63.75 to
    // 191.25.
    for (int i = 0; i < 256; i += 15)
        EXPECT_NEAR(table[std::size_t(i)], (0.25f + 0.5f * float(i) / 255.0f) * 255.0f, 2.0) << i;
    // Positions mapped outside 0..1 hold the end entries.
    LutCurveToPoints(sampled(17, [](float u) { return u; }), 2.0f, -0.5f, points);
    // With u * 2 - 0.5 the ramp only rises between x = 0.25 and x = 0.75. Level 40 maps to about
    // -0.19 and level 220 to about 1.23, so both lie on the flat parts. They get the wider fit
    // tolerance, the two ends a narrow one.
    CurvePointsToTable(points, table, 256, 256);
    EXPECT_NEAR(table[0], 0, 2);
    EXPECT_NEAR(table[40], 0, 11);
    EXPECT_NEAR(table[255], 255, 2);
    EXPECT_NEAR(table[220], 255, 11);
}

TEST(LutEditorScales, CurveSizeSliderIsLinearInFourPieces)
{
    // The pieces are 9..1024 on 0..1000, 1024..2048 on 1000..1500, 2048..3072 on 1500..1750 and
    // 3072..4096 on 1750..2000. For example 1536 lies 512 above 1024, and 512 / 2.048 = 250 gives
    // position 1250. These pairs convert exactly in both directions.
    const std::pair<int, int> table[] = {{9, 0},       {1024, 1000}, {2048, 1500}, {3072, 1750},
                                         {4096, 2000}, {517, 500},   {1536, 1250}, {2560, 1625}};
    for (const auto& [size, position] : table) {
        EXPECT_EQ(CurveSizeToSlider(size), position) << size;
        EXPECT_EQ(SliderToCurveSize(position), size) << position;
    }
    // Rounding half away from zero: 516.5 -> 517, 499.5 -> 500.
    EXPECT_EQ(CurveSizeToSlider(516), 500);
    // 9 + 2 * 1.015 = 11.03, which rounds to 11.
    EXPECT_EQ(SliderToCurveSize(2), 11);
    EXPECT_EQ(CurveSizeToSlider(10), 1); // 0.985 -> 1
    // Every size survives the slider within one slider step of size.
    for (int a = 9; a <= 4096; ++a) {
        const int back = SliderToCurveSize(CurveSizeToSlider(a));
        // Sizes per slider step: 1015 / 1000, 1024 / 500 and 1024 / 250. Several sizes share a
        // position in the upper pieces, so an exact return is impossible; half a step rounded up
        // allows a difference of 1, 2 or 3.
        const double step = a < 1024 ? 1.015 : a < 2048 ? 2.048 : 4.096;
        EXPECT_LE(std::abs(back - a), int(std::ceil(step / 2.0))) << a;
    }
}

TEST(LutEditorScales, QualityLevelsOfCubeSizes)
{
    // Sizes around the switches pin where a level begins: 127 still gives 5 while 128 gives 6, and
    // 255 gives 6 while 256 gives 7.
    const std::pair<int, int> table[] = {{2, 0}, {3, 1},  {8, 1},  {9, 1},   {10, 1},  {16, 2},  {17, 2},
                                         {18, 2}, {25, 3}, {33, 4}, {40, 4},  {64, 5},  {65, 5},  {66, 5},
                                         {127, 5}, {128, 6}, {129, 6}, {200, 6}, {255, 6}, {256, 7}};
    for (const auto& [size, index] : table)
        EXPECT_EQ(QualityIndexForCubeSize(size), index) << size;
    // A level's own cube size selects that level.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(QualityIndexForCubeSize(CubeSizeOfQualityIndex(i)), i) << i;
}

TEST(LutEditorScales, PyramidLevelForZoom)
{
    struct Case {
        int levels;
        double zoom;
        int level;
    };
    // The expected level is the deepest one whose scale, 1 / 2^level, is still at least the zoom,
    // so the preview is never enlarged from too small a level. Zoom 0.3 gives 1, because 0.5
    // covers it and 0.25 does not. The result is limited to the last level, also for zoom 0, and
    // is 0 when there are no levels.
    const Case cases[] = {
        {7, 2.0, 0},   {7, 1.0, 0},   {7, 0.75, 0},   {7, 0.5, 1},  {7, 0.3, 1},    {7, 0.25, 2},
        {7, 0.2, 2},   {7, 0.125, 3}, {7, 0.01, 6},   {7, 0.0, 6},  {1, 0.1, 0},    {0, 0.1, 0},
        {2, 0.5, 1},   {2, 0.1, 1},   {3, 0.26, 1},   {3, 0.24, 2}, {7, 1.0 / 64, 6}, {8, 1.0 / 64, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PyramidLevelForZoom(c.levels, c.zoom), c.level) << c.levels << " levels, zoom " << c.zoom;
}

TEST(LutEditorScales, ChannelCurveColors)
{
    EXPECT_EQ(ChannelCurveColor(ChannelId_Red, 1.0f), QColor::fromRgbF(0.9, 0.1, 0.0));
    EXPECT_EQ(ChannelCurveColor(ChannelId_Green, 1.0f), QColor::fromRgbF(0.2, 0.7, 0.0));
    EXPECT_EQ(ChannelCurveColor(ChannelId_Blue, 1.0f), QColor::fromRgbF(0.0, 0.0, 1.0));
    // QColor's equality also compares the colour model, so both sides are converted to RGB first.
    EXPECT_EQ(ChannelCurveColor(ChannelId_Cyan, 1.0f).toRgb(), QColor::fromCmykF(1, 0, 0, 0.2).toRgb());
    EXPECT_EQ(ChannelCurveColor(ChannelId_Alpha, 1.0f), QColor(Qt::black));
    // The second argument becomes the alpha; one 8-bit step is allowed for its storage.
    EXPECT_NEAR(ChannelCurveColor(ChannelId_Red, 0.3f).alphaF(), 0.3, 1.0 / 255);
}

// ---- comparing two LUTs ----

cLUT_1D3_3D twoStage()
{
    cLUT_1D3_3D l;
    l.Reset1D(9);
    l.apply1D = true;
    l.Reset3D(5);
    l.apply3D = true;
    // Bit 0 uses the curves and bit 1 the cube, so 3 uses both.
    l.stageFlags = 3;
    return l;
}

TEST(LutIsEqual, StagesDecideWhatIsCompared)
{
    struct Case {
        const char* what;
        std::function<void(cLUT_1D3_3D&)> change;
        bool equal;
    };
    // Each change touches one property of the two-stage LUT. The size cases set the apply flag
    // again after the reset, so that the size is what differs. The NaN case guards the form of the
    // comparison: a test for "difference > 1e-6" is false for NaN and would report equality.
    const Case cases[] = {
        {"same", [](cLUT_1D3_3D&) {}, true},
        {"curve entry within 1e-6", [](cLUT_1D3_3D& l) { l.curves[1][3] += 5e-7f; }, true},
        {"curve entry beyond 1e-6", [](cLUT_1D3_3D& l) { l.curves[1][3] += 1e-5f; }, false},
        {"blue curve's last entry", [](cLUT_1D3_3D& l) { l.curves[2][8] -= 1e-3f; }, false},
        {"grid value", [](cLUT_1D3_3D& l) { l.grid.data[100] += 1e-4f; }, false},
        {"grid value within 1e-6", [](cLUT_1D3_3D& l) { l.grid.data[100] += 4e-7f; }, true},
        {"stage flags", [](cLUT_1D3_3D& l) { l.stageFlags = 1; }, false},
        {"flags above bit 1 ignored", [](cLUT_1D3_3D& l) { l.stageFlags = 7; }, true},
        {"apply1D", [](cLUT_1D3_3D& l) { l.apply1D = false; }, false},
        {"domain3D", [](cLUT_1D3_3D& l) { l.domain3D = true; }, false},
        {"curve length", [](cLUT_1D3_3D& l) { l.Reset1D(10), l.apply1D = true; }, false},
        {"grid size", [](cLUT_1D3_3D& l) { l.Reset3D(6), l.apply3D = true; }, false},
        {"scale without domain ignored", [](cLUT_1D3_3D& l) { l.scale1D[0] = 2.0f; }, true},
        {"NaN in a curve", [](cLUT_1D3_3D& l) { l.curves[0][2] = std::nanf(""); }, false},
        {"file kind ignored", [](cLUT_1D3_3D& l) { l.fileKind = LutFileKind_CubeRange; }, true},
    };
    const cLUT_1D3_3D base = twoStage();
    for (const Case& c : cases) {
        // A fresh copy for each case keeps earlier changes from adding up.
        cLUT_1D3_3D other = base;
        c.change(other);
        EXPECT_EQ(base.IsEqual(other), c.equal) << c.what;
        // Checked both ways, because a comparison that consulted only its own flags could depend
        // on which LUT it is called on.
        EXPECT_EQ(other.IsEqual(base), c.equal) << c.what << " (reversed)";
    }
}

TEST(LutIsEqual, UnusedStagesAndRescalingWithDomain)
{
    cLUT_1D3_3D a = twoStage(), b = twoStage();
    // Only the cube is used: the curves may differ.
    a.stageFlags = b.stageFlags = 2;
    b.curves[0][4] = 0.9f;
    EXPECT_TRUE(a.IsEqual(b));
    // The cube is still in use, so a change there must count even though the curves are skipped.
    b.grid.data[7] = 0.5f;
    EXPECT_FALSE(a.IsEqual(b));
    // A used stage with a domain compares its rescaling.
    a = twoStage(), b = twoStage();
    // Set on both sides, since a differing domain flag alone already makes LUTs unequal.
    a.domain1D = b.domain1D = true;
    EXPECT_TRUE(a.IsEqual(b));
    b.offset1D[2] = 0.01f;
    EXPECT_FALSE(a.IsEqual(b));
    a.domain3D = b.domain3D = true;
    b.offset1D[2] = 0.0f;
    b.scale3D[1] = 1.5f;
    EXPECT_FALSE(a.IsEqual(b));
    // Grids not applied are not compared value by value.
    a = twoStage(), b = twoStage();
    // stageFlags still selects the cube here, so it is the cleared apply3D that takes the grid
    // values out of the comparison.
    a.apply3D = b.apply3D = false;
    b.grid.data[0] = 0.7f;
    EXPECT_TRUE(a.IsEqual(b));
    // Two empty LUTs are equal whatever else they say.
    cLUT_1D3_3D e1, e2;
    // Differing stage flags make filled LUTs unequal, so emptiness has to be decided before the
    // flags are looked at.
    e2.stageFlags = 1;
    e2.apply3D = true;
    EXPECT_TRUE(e1.IsEqual(e2));
}

} // namespace
