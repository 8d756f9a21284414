// The zoom presets: steps up and down with their 0.001 tolerance, and the
// slider mapping, half below 100 % and half above.

#include "dataview/view/ZoomSteps.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Ilvex::DataView;

namespace {

// Checks zoom stepping and the slider mapping in both directions. A step passes over a preset
// within 0.001 of the current zoom. The slider gives the range below 1.0 and the range above it
// half its travel each, and the last test holds its two functions to be inverses from 0.01 to 64.
TEST(ZoomSteps, StepsTakeTheNextPresetBeyondTheTolerance)
{
    struct Case {
        double zoom, up, down;
    };
    // 0.0511 steps down to 0.05, but 0.0509 is within 0.001 of it and goes on to 0.01. Past the
    // ends a step lands on the end preset, so 100 gives 64 even upwards.
    const Case cases[] = {
        {1.0, 1.25, 0.66},   {0.99, 1.0, 0.66},  {0.999, 1.25, 0.66}, {1.001, 1.25, 0.66},
        {64.0, 64.0, 32.0},  {100.0, 64.0, 64.0}, {0.05, 0.1, 0.01},   {0.01, 0.05, 0.01},
        {0.001, 0.01, 0.01}, {0.3, 0.33, 0.25},  {7.0, 8.0, 6.0},     {0.0511, 0.1, 0.05}, {0.0509, 0.1, 0.01},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZoomStepUp(c.zoom), c.up) << c.zoom;
        EXPECT_EQ(ZoomStepDown(c.zoom), c.down) << c.zoom;
    }
    EXPECT_EQ(ZoomPresetCount(), 24);
    EXPECT_EQ(ZoomPreset(6), 0.33);
    EXPECT_EQ(ZoomPreset(8), 0.66);
}

TEST(ZoomSteps, SliderMapsEachPresetIntervalToAnEqualShare)
{
    struct Case {
        double zoom, position;
    };
    // Nine intervals lie below 1.0 and fourteen above, worth 1/18 and 1/28 each: 48 is halfway
    // through the last one, hence 13.5 / 28.
    const Case cases[] = {
        {0.0, 0.0},           {0.01, 0.0},        {0.5, 7.0 / 18},    {1.0, 0.5},
        {2.0, 0.5 + 4.0 / 28}, {64.0, 1.0},       {1000.0, 1.0},      {0.075, 1.5 / 18},
        {48.0, 0.5 + 13.5 / 28},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ZoomToSliderPosition(c.zoom), c.position, 1e-12) << c.zoom;
    EXPECT_EQ(SliderPositionToZoom(-0.5), 0.01);
    EXPECT_EQ(SliderPositionToZoom(0.0), 0.01);
    EXPECT_EQ(SliderPositionToZoom(0.5), 1.0);
    EXPECT_EQ(SliderPositionToZoom(1.0), 64.0);
    EXPECT_EQ(SliderPositionToZoom(2.0), 64.0);
}

TEST(ZoomSteps, SliderRoundTripKeepsTheZoom)
{
    // Logarithmically spaced zooms across the whole range, and every preset.
    for (int i = 0; i <= 400; ++i) {
        // 6400 is 64 / 0.01, so i = 400 reaches the top preset; the tolerance is relative to z.
        const double z = 0.01 * std::pow(6400.0, i / 400.0);
        EXPECT_NEAR(SliderPositionToZoom(ZoomToSliderPosition(z)), z, 1e-9 * z) << z;
    }
    for (int i = 0; i < ZoomPresetCount(); ++i)
        EXPECT_NEAR(SliderPositionToZoom(ZoomToSliderPosition(ZoomPreset(i))), ZoomPreset(i), 1e-12) << i;
    // Monotonic: a slider step never goes backwards.
    double last = 0;
    for (int i = 0; i <= 1000; ++i) {
        const double z = SliderPositionToZoom(i / 1000.0);
        EXPECT_GE(z, last);
        last = z;
    }
}

} // namespace
