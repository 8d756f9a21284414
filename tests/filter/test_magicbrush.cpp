// The magic brush's colour model: which mode a stroke runs with, the kept
// fine-tuning bounds, the magic alpha of Clean, Repair and Calculate against
// their formulas written out here (power, weights, Foreground Recovery), the
// Lab comparison checked against lcms2, and the mask rule for every sample
// type pairing it serves and one it refuses.

#include "cmm/RegistryTestSupport.h"

#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "filter/tools/brush/MagicColorModel.h"
#include "support/QtAppEnvironment.h"

#include <QColor>
#include <QCoreApplication>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

RegistryTest::Sandbox sandbox("offscreen");

::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QCoreApplication>(
    "filter_magicbrush_test", [](QCoreApplication&) { ASSERT_NE(cManagerCMM_Profile::Instance(), nullptr); }));

constexpr std::uint32_t kRgb = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
constexpr ChannelId kRgbIds[] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
const ISize kSize(130, 70); // 3 x 2 tiles, cut at the right and bottom edges
const IRect kAll(0, 0, 130, 70);

struct Rgb {
    double r, g, b;
};

double fullScale(ChannelType type)
{
    return type == ChannelType_UInt8 ? 255.0 : type == ChannelType_UInt16 ? 65535.0 : 1.0;
}

const char* typeName(ChannelType type)
{
    return type == ChannelType_UInt8 ? "UInt8" : type == ChannelType_UInt16 ? "UInt16" : "Float";
}

// One sample of the type from a value in 0..1, as a stored sample.
void storeUnit(ChannelType type, double v, std::uint8_t* out)
{
    if (type == ChannelType_UInt8) {
        out[0] = std::uint8_t(std::lround(v * 255.0));
    } else if (type == ChannelType_UInt16) {
        const auto s = std::uint16_t(std::lround(v * 65535.0));
        std::memcpy(out, &s, 2);
    } else {
        const auto f = float(v);
        std::memcpy(out, &f, 4);
    }
}

// A channel whose sample (x, y) is of(x, y), given in 0..1.
DataChannel unitChannel(ChannelType type, const std::function<double(int, int)>& of)
{
    DataChannel ch(kSize, type);
    const int es = elementSizeOf(type);
    std::vector<std::uint8_t> raw(std::size_t(kSize.width) * kSize.height * es);
    for (int y = 0; y < kSize.height; ++y)
        for (int x = 0; x < kSize.width; ++x)
            storeUnit(type, of(x, y), raw.data() + (std::size_t(y) * kSize.width + x) * es);
    setData(ch, kAll, raw.data(), unsigned(kSize.width * es));
    return ch;
}

// The samples of a channel in 0..1 (floats as stored).
std::vector<double> units(const DataChannel& ch)
{
    const int es = elementSizeOf(ch.type());
    std::vector<std::uint8_t> raw(std::size_t(ch.width()) * ch.height() * es);
    getData(ch, IRect(0, 0, ch.width(), ch.height()), raw.data(), unsigned(ch.width() * es));
    std::vector<double> out(std::size_t(ch.width()) * ch.height());
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (ch.type() == ChannelType_UInt8) {
            out[i] = raw[i] / 255.0;
        } else if (ch.type() == ChannelType_UInt16) {
            std::uint16_t s;
            std::memcpy(&s, raw.data() + 2 * i, 2);
            out[i] = s / 65535.0;
        } else {
            float f;
            std::memcpy(&f, raw.data() + 4 * i, 4);
            out[i] = f;
        }
    }
    return out;
}

double at(const std::vector<double>& v, int x, int y)
{
    return v[std::size_t(y) * kSize.width + x];
}

// An RGB plane of the type whose pixel (x, y) has the colour of(x, y), in
// 0..255 units.
PixelPlane rgbPlane(ChannelType type, const std::function<Rgb(int, int)>& of)
{
    PixelPlane plane(kRgb, type, kSize);
    for (int c = 0; c < 3; ++c)
        plane.setChannel(kRgbIds[c], unitChannel(type, [&](int x, int y) {
                             const Rgb p = of(x, y);
                             return (c == 0 ? p.r : c == 1 ? p.g : p.b) / 255.0;
                         }));
    return plane;
}

ColorEntry entry(int r, int g, int b, int transition = 100, int weight = 100)
{
    return ColorEntry{QColor(r, g, b), transition, weight};
}

// The settings of one Build, with the panel's initial values.
struct Settings {
    int mode = MagicMode_Calculate;
    QList<ColorEntry> keep;
    QList<ColorEntry> drop;
    int threshold = 10;
    int transition = 90;
    int alphaPower = 0;
    int recovery = 50;
    int recoveryColor = 0;
    bool decont = false;
    bool useLab = false;
    bool useWeight = false;
};

int build(MagicColorModel& model, const Settings& s, const PixelPlane& source)
{
    return model.Build(s.mode, s.keep, s.drop, s.threshold, s.transition, s.alphaPower, s.recovery,
                       s.recoveryColor, s.decont, s.useLab, s.useWeight, source.pixelFormat(), source.profile());
}

// The magic alpha of the whole plane in a fresh full channel of the type;
// the plane is the auxiliary copy the model may recolour.
DataChannel magicAlpha(MagicColorModel& model, PixelPlane& aux, ChannelType alphaType)
{
    DataChannel alpha(kSize, alphaType);
    fillRectMax(alpha, kAll);
    model.ComputeAlpha(aux, alpha, kAll);
    return alpha;
}

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// A stored alpha is the exact value rounded to the type's grid.
void expectAlpha(double got, double exact, ChannelType type, const char* what)
{
    const double tolerance = type == ChannelType_Float ? 1e-5 : 0.5 / fullScale(type) + 1e-9;
    EXPECT_NEAR(got, exact, tolerance) << what << " (" << typeName(type) << ")";
}

const ChannelType kTypes[] = {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float};

// ---- effective mode and kept bounds -----------------------------------------------

TEST(MagicBrushMode, EffectiveModeFollowsTheColourLists)
{
    struct Case {
        int mode, drops, keeps, expected;
    };
    const Case cases[] = {
        {1, 1, 0, 1}, {1, 0, 2, 0}, {1, 2, 2, 1}, //
        {2, 0, 1, 2}, {2, 3, 0, 0}, {2, 1, 1, 2}, //
        {3, 1, 1, 3}, {3, 2, 0, 1}, {3, 0, 2, 2}, {3, 0, 0, 0},
        {1, 0, 0, 0}, {0, 1, 1, 0},
        // Parameter maps may carry any integer: kept in 0..3.
        {7, 1, 1, 3}, {7, 0, 1, 2}, {-4, 1, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MagicEffectiveMode(c.mode, c.drops, c.keeps), c.expected)
            << "mode " << c.mode << " drops " << c.drops << " keeps " << c.keeps;
}

TEST(MagicBrushMode, ThresholdStaysTenBelowTransitionWithinRange)
{
    struct Case {
        int threshold, transition, threshold2, transition2;
    };
    const Case cases[] = {
        {10, 90, 10, 90}, {50, 50, 40, 50}, {85, 90, 80, 90}, {0, 10, 0, 10}, {0, 5, 0, 10},
        {-5, 120, 0, 100}, {100, 100, 90, 100}, {30, -20, 0, 10}, {40, 60, 40, 60},
    };
    for (const Case& c : cases) {
        int threshold = c.threshold, transition = c.transition;
        ClampThresholds(threshold, transition);
        EXPECT_EQ(threshold, c.threshold2) << c.threshold << "," << c.transition;
        EXPECT_EQ(transition, c.transition2) << c.threshold << "," << c.transition;
    }
}

TEST(MagicBrushModel, ListsThatAllowNoModeBuildNothing)
{
    MagicColorModel model;
    const PixelPlane plane = rgbPlane(ChannelType_UInt8, [](int, int) { return Rgb{10, 20, 30}; });
    Settings s;
    s.mode = MagicMode_Repair;
    s.drop = {entry(0, 0, 0)};
    EXPECT_EQ(build(model, s, plane), 0);
    PixelPlane aux = plane;
    DataChannel alpha(kSize, ChannelType_UInt8);
    fillRectMax(alpha, kAll);
    EXPECT_FALSE(model.ComputeAlpha(aux, alpha, kAll));
    for (double v : units(alpha))
        ASSERT_EQ(v, 1.0);
}

// ---- magic alpha -------------------------------------------------------------------

// The distance of a pixel (d, 0, 0) from black is d; the lower half of the
// plane has (200, 200, 200 - d) instead, at distance d from a second drop
// colour, so the nearest drop colour decides. Every source sample type
// with every alpha type.
TEST(MagicBrushAlpha, CleanRampsFromThresholdToTransition)
{
    const int dists[] = {0, 5, 10, 11, 30, 50, 70, 89, 90, 91, 150, 255};
    const int n = int(std::size(dists));
    auto colour = [&](int x, int y) {
        const double d = dists[x % n];
        return y < 35 ? Rgb{d, 0, 0} : Rgb{200, 200, 200 - std::min(d, 200.0)};
    };
    struct Bounds {
        int threshold, transition;
    };
    for (const Bounds b : {Bounds{10, 90}, Bounds{20, 70}})
        for (ChannelType planeType : kTypes)
            for (ChannelType alphaType : kTypes) {
                const PixelPlane plane = rgbPlane(planeType, colour);
                MagicColorModel model;
                Settings s;
                s.mode = MagicMode_Clean;
                s.drop = {entry(0, 0, 0), entry(200, 200, 200)};
                s.threshold = b.threshold;
                s.transition = b.transition;
                ASSERT_EQ(build(model, s, plane), MagicMode_Clean);
                PixelPlane aux = plane;
                const std::vector<double> alpha = units(magicAlpha(model, aux, alphaType));
                for (int y : {0, 34, 35, 69})
                    for (int x = 0; x < kSize.width; ++x) {
                        const double d = std::min(double(dists[x % n]), y < 35 ? 255.0 : 200.0);
                        // (dist - (100 - transition)) / (transition - threshold)
                        const double t = clamp01((d - (100 - b.transition)) / double(b.transition - b.threshold));
                        expectAlpha(at(alpha, x, y), t, alphaType, "clean");
                    }
                if (b.threshold == 10) {
                    // The named ends: at or below 10 nothing is left, from 90 on all.
                    EXPECT_EQ(at(alpha, 2, 0), 0.0);
                    EXPECT_EQ(at(alpha, 8, 0), 1.0);
                }
            }
}

TEST(MagicBrushAlpha, RepairRampsFromTransitionDownToThreshold)
{
    const int dists[] = {0, 10, 11, 40, 50, 89, 90, 200};
    const int n = int(std::size(dists));
    for (ChannelType alphaType : kTypes) {
        const PixelPlane plane = rgbPlane(ChannelType_UInt8, [&](int x, int) { return Rgb{0, double(dists[x % n]), 0}; });
        MagicColorModel model;
        Settings s;
        s.mode = MagicMode_Repair;
        s.keep = {entry(0, 0, 0, 40)}; // the entry's transition counts only with useWeight
        ASSERT_EQ(build(model, s, plane), MagicMode_Repair);
        PixelPlane aux = plane;
        const std::vector<double> alpha = units(magicAlpha(model, aux, alphaType));
        for (int x = 0; x < kSize.width; ++x) {
            // (limit - dist) / (limit - threshold) with limit = transition
            const double t = clamp01((90.0 - dists[x % n]) / 80.0);
            expectAlpha(at(alpha, x, 40), t, alphaType, "repair");
        }
    }
}

// Drop black and keep (200, 0, 0): the pixel (100, g, 0) lies half-way along
// the pair (u = 0.5) whatever its g; w = (limit - 100 (1 - u)) / (limit -
// threshold) = (90 - 50) / 80 = 0.5, which an 8-bit alpha stores as 128
// (127.5 rounded away from zero).
TEST(MagicBrushAlpha, CalculateUsesThePositionBetweenDropAndKeep)
{
    const int reds[] = {0, 10, 20, 50, 100, 150, 180, 199, 200, 230};
    const int n = int(std::size(reds));
    for (ChannelType alphaType : kTypes) {
        const PixelPlane plane =
            rgbPlane(ChannelType_UInt8, [&](int x, int y) { return Rgb{double(reds[x % n]), double(y), 0}; });
        MagicColorModel model;
        Settings s;
        s.drop = {entry(0, 0, 0)};
        s.keep = {entry(200, 0, 0)};
        ASSERT_EQ(build(model, s, plane), MagicMode_Calculate);
        PixelPlane aux = plane;
        const std::vector<double> alpha = units(magicAlpha(model, aux, alphaType));
        for (int y : {0, 33, 69})
            for (int x = 0; x < kSize.width; ++x) {
                const double u = reds[x % n] / 200.0;
                const double w = u <= 0 ? 0 : u >= 1 ? 1 : clamp01((90 - 100 * (1 - u)) / 80);
                expectAlpha(at(alpha, x, y), w, alphaType, "calculate");
            }
        if (alphaType == ChannelType_UInt8) {
            EXPECT_EQ(at(alpha, 4, 0) * 255, 128);
        }
        if (alphaType == ChannelType_Float) {
            EXPECT_EQ(at(alpha, 4, 0), 0.5);
        }
    }
}

// Two drop and two keep colours: per drop colour the best keep colour, then
// the worst drop colour.
TEST(MagicBrushAlpha, CalculateTakesTheWorstDropOfTheBestKeeps)
{
    const Rgb drops[] = {{0, 0, 0}, {0, 0, 200}};
    const Rgb keeps[] = {{200, 0, 0}, {0, 200, 0}};
    auto colour = [](int x, int y) { return Rgb{double(x % 97) * 2, double(y) * 3, double((x * 7 + y) % 120)}; };
    const PixelPlane plane = rgbPlane(ChannelType_Float, colour);
    MagicColorModel model;
    Settings s;
    for (const Rgb& d : drops)
        s.drop.append(entry(int(d.r), int(d.g), int(d.b)));
    for (const Rgb& k : keeps)
        s.keep.append(entry(int(k.r), int(k.g), int(k.b)));
    ASSERT_EQ(build(model, s, plane), MagicMode_Calculate);
    PixelPlane aux = plane;
    const std::vector<double> alpha = units(magicAlpha(model, aux, ChannelType_Float));
    for (int y = 0; y < kSize.height; y += 7)
        for (int x = 0; x < kSize.width; x += 3) {
            const Rgb p = colour(x, y);
            double t = 1.2;
            for (const Rgb& d : drops) {
                double best = -0.2;
                for (const Rgb& k : keeps) {
                    const double dx = k.r - d.r, dy = k.g - d.g, dz = k.b - d.b;
                    const double u = (dx * (p.r - d.r) + dy * (p.g - d.g) + dz * (p.b - d.b)) / (dx * dx + dy * dy + dz * dz);
                    const double w = u <= 0 ? 0 : u >= 1 ? 1 : clamp01((90 - 100 * (1 - u)) / 80);
                    best = std::max(best, w);
                }
                t = std::min(t, best);
            }
            EXPECT_NEAR(at(alpha, x, y), t, 1e-4) << x << "," << y;
        }
}

// Calculate with one list empty gives exactly the alpha of the rule of the
// other list.
TEST(MagicBrushAlpha, CalculateWithOneListFallsBackToCleanOrRepair)
{
    auto colour = [](int x, int y) { return Rgb{double(x), double(y * 2), double((x + y) % 50)}; };
    const PixelPlane plane = rgbPlane(ChannelType_UInt16, colour);
    struct Case {
        const char* name;
        bool keepsOnly;
        int fallback;
    };
    for (const Case c : {Case{"only keep colours", true, MagicMode_Repair}, Case{"only drop colours", false, MagicMode_Clean}}) {
        Settings s;
        const QList<ColorEntry> list = {entry(40, 60, 20), entry(120, 10, 30)};
        (c.keepsOnly ? s.keep : s.drop) = list;
        MagicColorModel calculate, direct;
        s.mode = MagicMode_Calculate;
        ASSERT_EQ(build(calculate, s, plane), c.fallback) << c.name;
        s.mode = c.fallback;
        ASSERT_EQ(build(direct, s, plane), c.fallback) << c.name;
        PixelPlane aux1 = plane, aux2 = plane;
        const std::vector<double> a = units(magicAlpha(calculate, aux1, ChannelType_UInt16));
        const std::vector<double> b = units(magicAlpha(direct, aux2, ChannelType_UInt16));
        EXPECT_EQ(a, b) << c.name;
        // And the ramp is really there, not a constant.
        EXPECT_NE(*std::min_element(a.begin(), a.end()), *std::max_element(a.begin(), a.end())) << c.name;
    }
}

// power = 1 - alphaPower / 100 bends factors strictly between 0 and 1 only.
TEST(MagicBrushAlpha, AlphaPowerBendsThePartialFactors)
{
    struct Case {
        int alphaPower;
        double power;
    };
    // Clean distances 10, 30, 50, 90: t = 0, 0.25, 0.5, 1; with alphaPower
    // 50 the 0.25 becomes 0.5.
    const int dists[] = {10, 30, 50, 90};
    const PixelPlane plane = rgbPlane(ChannelType_UInt8, [&](int x, int) { return Rgb{0, 0, double(dists[x % 4])}; });
    for (const Case c : {Case{50, 0.5}, Case{-50, 1.5}, Case{0, 1.0}, Case{80, 0.5}, Case{-90, 1.5}}) {
        MagicColorModel model;
        Settings s;
        s.mode = MagicMode_Clean;
        s.drop = {entry(0, 0, 0)};
        s.alphaPower = c.alphaPower;
        build(model, s, plane);
        EXPECT_FLOAT_EQ(model.power(), float(c.power)) << c.alphaPower;
        PixelPlane aux = plane;
        const std::vector<double> alpha = units(magicAlpha(model, aux, ChannelType_Float));
        EXPECT_EQ(at(alpha, 0, 0), 0.0);
        EXPECT_NEAR(at(alpha, 1, 0), std::pow(0.25, c.power), 1e-6) << c.alphaPower;
        EXPECT_NEAR(at(alpha, 2, 0), std::pow(0.5, c.power), 1e-6) << c.alphaPower;
        EXPECT_EQ(at(alpha, 3, 0), 1.0);
    }
}

// Keep weights 40 % and 20 % become 1.0 and 0.5; each keep colour's limit is
// its own transition value, at least threshold + 10.
TEST(MagicBrushAlpha, WeightsAreNormalisedAndScaleRepair)
{
    const PixelPlane plane = rgbPlane(ChannelType_UInt8, [](int x, int) {
        return x < 65 ? Rgb{0, 0, double(x)} : Rgb{255, 255, 255 - double(x - 65)};
    });
    MagicColorModel model;
    Settings s;
    s.mode = MagicMode_Repair;
    s.useWeight = true;
    s.threshold = 20;
    s.transition = 90;
    s.keep = {entry(0, 0, 0, 60, 40), entry(255, 255, 255, 5, 20)};
    ASSERT_EQ(build(model, s, plane), MagicMode_Repair);
    ASSERT_EQ(model.keepWeights().size(), 2u);
    EXPECT_FLOAT_EQ(model.keepWeights()[0], 1.0f);
    EXPECT_FLOAT_EQ(model.keepWeights()[1], 0.5f);
    EXPECT_EQ(model.keepLimits(), (std::vector<int>{60, 30}));
    PixelPlane aux = plane;
    const std::vector<double> alpha = units(magicAlpha(model, aux, ChannelType_Float));
    for (int x = 0; x < kSize.width; ++x) {
        const double d = x < 65 ? x : x - 65;
        const double t = x < 65 ? clamp01((60 - d) / 40) * 1.0 : clamp01((30 - d) / 10) * 0.5;
        EXPECT_NEAR(at(alpha, x, 5), t, 1e-6) << x;
    }

    // Without useWeight every keep colour weighs 1 and reaches the transition.
    s.useWeight = false;
    build(model, s, plane);
    EXPECT_EQ(model.keepWeights(), (std::vector<float>{1.0f, 1.0f}));
    EXPECT_EQ(model.keepLimits(), (std::vector<int>{90, 90}));
}

// Drop black, keep (200, 0, 0), the pixel (100, 0, 0) at t = 0.5, recovery
// 50 %. The keep-colour shift moves it by a = 1 - t (1 - 0.25 x 0.5) =
// 0.5625 times the pair's difference: 100 + 0.5625 x 200 = 212.5. A
// recovery colour mixes in f = (1 - t) x 0.5 = 0.25 of it.
TEST(MagicBrushAlpha, ForegroundRecoveryShiftsOrMixesPartialPixels)
{
    struct Case {
        const char* name;
        int recoveryColor;
        Rgb expected;
    };
    const Case cases[] = {
        {"keep-colour shift", 0, {212.5, 0, 0}},
        {"a recovery colour without alpha is not set", int(0x0000ff00u), {212.5, 0, 0}},
        {"recovery colour", int(0xff00ff00u), {75, 63.75, 0}},
    };
    // Columns: the half-way pixel, a pixel past the keep colour (t = 1,
    // untouched), a pixel on the drop colour (t = 0, alpha 0 but shifted).
    const Rgb pixels[] = {{100, 0, 0}, {220, 0, 0}, {0, 0, 0}};
    for (ChannelType planeType : kTypes)
        for (const Case& c : cases) {
            const PixelPlane plane = rgbPlane(planeType, [&](int x, int) { return pixels[x % 3]; });
            MagicColorModel model;
            Settings s;
            s.drop = {entry(0, 0, 0)};
            s.keep = {entry(200, 0, 0)};
            s.decont = true;
            s.recoveryColor = c.recoveryColor;
            build(model, s, plane);
            EXPECT_EQ(model.hasRecoveryColour(), c.recoveryColor == int(0xff00ff00u)) << c.name;
            PixelPlane aux = plane;
            DataChannel alpha(kSize, ChannelType_UInt8);
            fillRectMax(alpha, kAll);
            // Row 1 has no alpha left: neither alpha nor colour is computed there.
            fillRect(alpha, IRect(0, 1, kSize.width, 2), nullptr);
            EXPECT_TRUE(model.ComputeAlpha(aux, alpha, kAll)) << c.name;
            const double tol = planeType == ChannelType_UInt8 ? 0.5 + 1e-9 : 0.01;
            for (int ch = 0; ch < 3; ++ch) {
                const std::vector<double> v = units(*aux.channel(kRgbIds[ch]));
                const double want = ch == 0 ? c.expected.r : ch == 1 ? c.expected.g : c.expected.b;
                const double untouched = ch == 0 ? 220 : 0;
                for (int y : {0, 69}) {
                    EXPECT_NEAR(at(v, 0, y) * 255, want, tol) << c.name << " " << typeName(planeType) << " ch " << ch;
                    EXPECT_NEAR(at(v, 1, y) * 255, untouched, 1e-3) << c.name << " " << typeName(planeType);
                }
                EXPECT_NEAR(at(v, 0, 1) * 255, ch == 0 ? 100 : 0, 1e-3) << c.name << " " << typeName(planeType);
            }
            // On the drop colour t = 0 and every pair weight is 0: no
            // keep-colour shift, but half of the recovery colour.
            const std::vector<double> green = units(*aux.channel(ChannelId_Green));
            const double greenWanted = c.recoveryColor == int(0xff00ff00u) ? 127.5 : 0.0;
            EXPECT_NEAR(at(green, 2, 0) * 255, greenWanted, 0.51) << c.name << " " << typeName(planeType);
        }
}

TEST(MagicBrushAlpha, WithoutDecontNoColourChanges)
{
    const PixelPlane plane = rgbPlane(ChannelType_UInt8, [](int x, int y) { return Rgb{double(x), double(y), 30}; });
    MagicColorModel model;
    Settings s;
    s.drop = {entry(0, 0, 0)};
    s.keep = {entry(200, 0, 0)};
    build(model, s, plane);
    PixelPlane aux = plane;
    DataChannel alpha(kSize, ChannelType_UInt16);
    fillRectMax(alpha, kAll);
    EXPECT_FALSE(model.ComputeAlpha(aux, alpha, kAll));
    for (ChannelId id : kRgbIds)
        EXPECT_EQ(units(*aux.channel(id)), units(*plane.channel(id)));
}

// A parameter map with threshold = transition: the bounds are kept apart,
// so no formula divides by 0 and every mode gives a finite alpha in 0..1.
TEST(MagicBrushAlpha, EqualBoundsFromAMapGiveAFiniteMask)
{
    const PixelPlane plane = rgbPlane(ChannelType_Float, [](int x, int y) { return Rgb{double(x), double(y), 60}; });
    for (int mode : {1, 2, 3})
        for (bool useWeight : {false, true}) {
            MagicColorModel model;
            Settings s;
            s.mode = mode;
            s.threshold = 50;
            s.transition = 50;
            s.useWeight = useWeight;
            s.decont = true;
            s.drop = {entry(0, 0, 0), entry(50, 50, 50)};
            s.keep = {entry(100, 20, 60, 50, 100), entry(50, 50, 50, 0, 30)}; // the second equals a drop colour
            build(model, s, plane);
            EXPECT_EQ(model.threshold(), 40);
            EXPECT_EQ(model.transition(), 50);
            for (ChannelType alphaType : kTypes) {
                PixelPlane aux = plane;
                const std::vector<double> alpha = units(magicAlpha(model, aux, alphaType));
                for (double v : alpha) {
                    ASSERT_TRUE(std::isfinite(v)) << mode;
                    ASSERT_GE(v, 0.0);
                    ASSERT_LE(v, 1.0);
                }
                for (ChannelId id : kRgbIds)
                    for (double v : units(*aux.channel(id)))
                        ASSERT_TRUE(std::isfinite(v));
            }
        }
}

// ---- Lab ---------------------------------------------------------------------------

// lcms2's Lab (D50) of an sRGB colour given in 0..255.
cmsCIELab lcmsLab(const Rgb& c)
{
    struct Closer {
        void operator()(void* h) const { cmsCloseProfile(h); }
    };
    static const std::unique_ptr<void, Closer> srgb(cmsCreate_sRGBProfile());
    static const std::unique_ptr<void, Closer> lab(cmsCreateLab4Profile(nullptr));
    static void* const xform = cmsCreateTransform(srgb.get(), TYPE_RGB_DBL, lab.get(), TYPE_Lab_DBL,
                                                  INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    const double in[3] = {c.r / 255.0, c.g / 255.0, c.b / 255.0};
    cmsCIELab out{};
    cmsDoTransform(xform, in, &out, 1);
    return out;
}

double distance(const cmsCIELab& a, const cmsCIELab& b)
{
    return std::sqrt((a.L - b.L) * (a.L - b.L) + (a.a - b.a) * (a.a - b.a) + (a.b - b.b) * (a.b - b.b));
}

const Rgb kLabColours[] = {{200, 40, 30}, {30, 160, 60}, {40, 60, 190}, {128, 128, 128}, {250, 240, 30}, {10, 10, 10}};

TEST(MagicBrushLab, ListColoursAreLabAgreeingWithLcms)
{
    const PixelPlane plane = rgbPlane(ChannelType_UInt8, [](int, int) { return Rgb{0, 0, 0}; });
    MagicColorModel model;
    Settings s;
    s.useLab = true;
    for (const Rgb& c : kLabColours)
        s.drop.append(entry(int(c.r), int(c.g), int(c.b)));
    s.keep = {entry(255, 255, 255)};
    s.recoveryColor = int(0xff00ff00u);
    build(model, s, plane);
    ASSERT_EQ(model.dropColours().size(), std::size(kLabColours));
    for (std::size_t i = 0; i < std::size(kLabColours); ++i) {
        const cmsCIELab ref = lcmsLab(kLabColours[i]);
        const MagicColorModel::Colour& ours = model.dropColours()[i];
        const cmsCIELab got{ours[0], ours[1] - 128.0, ours[2] - 128.0};
        EXPECT_LE(distance(got, ref), 0.15) << i << ": " << got.L << " " << got.a << " " << got.b << " lcms2 " << ref.L
                                           << " " << ref.a << " " << ref.b;
    }
    const cmsCIELab white = lcmsLab({255, 255, 255});
    EXPECT_NEAR(model.keepColours()[0][0], white.L, 0.15);
    EXPECT_NEAR(model.keepColours()[0][1], 128.0, 0.15);
    const cmsCIELab green = lcmsLab({0, 255, 0});
    const MagicColorModel::Colour& rc = model.recoveryColour();
    EXPECT_LE(distance(cmsCIELab{rc[0], rc[1] - 128.0, rc[2] - 128.0}, green), 0.15);

    // Without useLab the list holds the colours' own 0..255 components.
    s.useLab = false;
    build(model, s, plane);
    EXPECT_EQ(model.dropColours()[0], (MagicColorModel::Colour{200, 40, 30}));
    EXPECT_EQ(model.workingFormat().indexOf(ChannelId_Red), 0);
}


// Clean in Lab: the pixels' distances to the drop colour are the Lab
// distances lcms2 gives (as the model reads a pixel); in RGB the same pixels
// get the RGB distances.
TEST(MagicBrushLab, PixelsAreComparedInLab)
{
    const Rgb drop{120, 110, 100};
    auto colour = [](int x, int y) {
        return Rgb{double(80 + (x % 13) * 6), double(90 + (y % 9) * 5), double(60 + ((x + y) % 11) * 8)};
    };
    for (ChannelType planeType : kTypes) {
        const PixelPlane plane = rgbPlane(planeType, colour);
        for (bool lab : {true, false}) {
            MagicColorModel model;
            Settings s;
            s.mode = MagicMode_Clean;
            s.useLab = lab;
            s.threshold = 0;
            s.transition = 100; // t = dist / 100
            s.drop = {entry(int(drop.r), int(drop.g), int(drop.b))};
            build(model, s, plane);
            EXPECT_EQ(model.workingFormat().indexOf(lab ? ChannelId_L : ChannelId_Red), 0);
            EXPECT_EQ(model.workingFormat().commonType(), ChannelType_UInt16);
            PixelPlane aux = plane;
            const std::vector<double> alpha = units(magicAlpha(model, aux, ChannelType_Float));
            double worst = 0;
            for (int y = 0; y < kSize.height; y += 5)
                for (int x = 0; x < kSize.width; x += 3) {
                    const Rgb p = colour(x, y);
                    const double dist = lab ? distance(lcmsLab(p), lcmsLab(drop))
                                            : std::sqrt((p.r - drop.r) * (p.r - drop.r) + (p.g - drop.g) * (p.g - drop.g)
                                                        + (p.b - drop.b) * (p.b - drop.b));
                    const double err = std::abs(at(alpha, x, y) * 100 - std::min(dist, 100.0));
                    worst = std::max(worst, err);
                    // Lab: the two engines' conversions and the 16-bit copy.
                    EXPECT_LE(err, lab ? 0.2 : 1e-3) << typeName(planeType) << " " << x << "," << y;
                }
            std::printf("%s %s: largest distance error %.4f\n", typeName(planeType), lab ? "Lab" : "RGB", worst);
        }
    }
}

TEST(MagicBrushLab, ConversionsSurviveStrokesOfTheSameImage)
{
    const PixelPlane rgb8 = rgbPlane(ChannelType_UInt8, [](int, int) { return Rgb{1, 2, 3}; });
    const PixelPlane rgb16 = rgbPlane(ChannelType_UInt16, [](int, int) { return Rgb{1, 2, 3}; });
    MagicColorModel model;
    Settings s;
    s.drop = {entry(0, 0, 0)};
    build(model, s, rgb8);
    build(model, s, rgb8);
    EXPECT_EQ(model.conversionBuilds(), 1);
    s.useLab = true;
    build(model, s, rgb8);
    build(model, s, rgb8);
    EXPECT_EQ(model.conversionBuilds(), 2);
    build(model, s, rgb16);
    EXPECT_EQ(model.conversionBuilds(), 3);
    PixelPlane withProfile = rgb16;
    withProfile.setProfile(cManagerCMM_Profile::Instance()->GetProfile(QStringLiteral("*sRGB")));
    build(model, s, withProfile);
    EXPECT_EQ(model.conversionBuilds(), 4);
}

// Foreground Recovery through the backward conversion: only partly
// transparent pixels take a converted colour, opaque ones keep theirs.
TEST(MagicBrushLab, RecoveredColoursComeBackIntoTheImage)
{
    // Odd columns on the drop colour, even ones on the keep colour.
    auto colour = [](int x, int) { return x % 2 ? Rgb{100, 40, 30} : Rgb{240, 200, 20}; };
    // A float image does not survive a trip through 16-bit Lab unchanged,
    // so it shows whether opaque pixels were left alone.
    for (ChannelType planeType : {ChannelType_UInt8, ChannelType_Float}) {
        const PixelPlane plane = rgbPlane(planeType, colour);
        MagicColorModel model;
        Settings s;
        s.useLab = true;
        s.decont = true;
        s.recovery = 100;
        s.recoveryColor = int(0xff2080e0u);
        s.drop = {entry(100, 40, 30)};
        s.keep = {entry(240, 200, 20)};
        build(model, s, plane);
        PixelPlane aux = plane;
        DataChannel alpha(kSize, ChannelType_UInt8);
        fillRectMax(alpha, kAll);
        ASSERT_TRUE(model.ComputeAlpha(aux, alpha, kAll));
        const std::vector<double> a = units(alpha);
        std::vector<double> before[3], after[3];
        for (int c = 0; c < 3; ++c) {
            before[c] = units(*plane.channel(kRgbIds[c]));
            after[c] = units(*aux.channel(kRgbIds[c]));
        }
        for (int y : {0, 69})
            for (int x : {0, 1, 2, 3, 64, 65, 128, 129}) {
                const Rgb now{at(after[0], x, y) * 255, at(after[1], x, y) * 255, at(after[2], x, y) * 255};
                if (x % 2) {
                    // On the drop colour: alpha 0, the colour becomes the recovery colour.
                    EXPECT_EQ(at(a, x, y), 0.0);
                    EXPECT_LE(distance(lcmsLab(now), lcmsLab({0x20, 0x80, 0xe0})), 1.5)
                        << typeName(planeType) << " " << x;
                } else {
                    // Opaque: the image's own samples, bit for bit.
                    EXPECT_EQ(at(a, x, y), 1.0);
                    for (int c = 0; c < 3; ++c)
                        EXPECT_EQ(at(after[c], x, y), at(before[c], x, y)) << typeName(planeType) << " " << x;
                }
            }
    }
}

// ---- mask rule ---------------------------------------------------------------------

struct Pair {
    ChannelType mask, colour;
};
const Pair kRulePairs[] = {{ChannelType_UInt8, ChannelType_UInt8},
                           {ChannelType_UInt16, ChannelType_UInt16},
                           {ChannelType_Float, ChannelType_Float},
                           {ChannelType_UInt8, ChannelType_UInt16},
                           {ChannelType_UInt8, ChannelType_Float}};

// The inputs of one mask rule run: start and magic masks, coverage, start
// and auxiliary colours, all varying per pixel, and the right two tile
// columns without coverage.
struct RuleInputs {
    std::function<double(int, int)> S = [](int x, int y) { return ((x * 3 + y * 5) % 11) / 10.0; };
    std::function<double(int, int)> M = [](int x, int y) { return ((x * 7 + y) % 9) / 8.0; };
    std::function<double(int, int)> C = [](int x, int y) { return x >= 64 ? 0.0 : ((x + y * 3) % 5) / 4.0; };
    std::function<Rgb(int, int)> start = [](int x, int y) { return Rgb{double(x), double(y * 3), 200}; };
    std::function<Rgb(int, int)> aux = [](int x, int y) { return Rgb{255 - double(x), 50, double(y)}; };
};

struct RuleRun {
    DataChannel startMask, workMask, auxAlpha, coverage;
    PixelPlane startPixels, workPixels, auxPlane;
    bool ran = false;
};

RuleRun runRule(const MagicColorModel& model, Pair pair, const RuleInputs& in = {})
{
    RuleRun r;
    r.startMask = unitChannel(pair.mask, in.S);
    r.workMask = r.startMask;
    r.auxAlpha = unitChannel(pair.mask, in.M);
    r.coverage = unitChannel(ChannelType_UInt16, in.C);
    r.startPixels = rgbPlane(pair.colour, in.start);
    r.workPixels = r.startPixels;
    r.auxPlane = rgbPlane(pair.colour, in.aux);
    r.ran = model.ApplyMaskRule(r.workMask, r.workPixels, r.startMask, r.startPixels, r.auxAlpha, r.auxPlane,
                                r.coverage, kAll);
    return r;
}

// Both lists, so that the chosen mode is the effective one.
void buildMode(MagicColorModel& model, int mode)
{
    Settings s;
    s.mode = mode;
    s.drop = {entry(0, 0, 0)};
    s.keep = {entry(255, 255, 255)};
    const PixelPlane plane = rgbPlane(ChannelType_UInt8, [](int, int) { return Rgb{0, 0, 0}; });
    EXPECT_EQ(build(model, s, plane), mode);
}

// d = S + (M - S) c; colour = (start S + (aux M - start S) c) / d. Clean
// only lowers, Repair only raises; a pixel without coverage or with d = 0
// keeps its colour.
TEST(MagicBrushRule, MaskMovesTowardsTheMagicAlphaByCoverage)
{
    const RuleInputs in;
    for (int mode : {1, 2, 3})
        for (const Pair pair : kRulePairs) {
            MagicColorModel model;
            buildMode(model, mode);
            const RuleRun r = runRule(model, pair, in);
            ASSERT_TRUE(r.ran);
            const std::vector<double> mask = units(r.workMask);
            const double maskTol = pair.mask == ChannelType_Float ? 1e-6 : 0.5 / fullScale(pair.mask) + 1e-7;
            std::vector<double> colours[3];
            for (int c = 0; c < 3; ++c)
                colours[c] = units(*r.workPixels.channel(kRgbIds[c]));
            const double colourTol = pair.colour == ChannelType_Float ? 1e-5 : 0.5 / fullScale(pair.colour) + 1e-6;
            // The stored inputs (on the channels' grids).
            const std::vector<double> S = units(r.startMask), M = units(r.auxAlpha), C = units(r.coverage);
            int changed = 0;
            for (int y = 0; y < kSize.height; ++y)
                for (int x = 0; x < kSize.width; ++x) {
                    const double s = at(S, x, y), m = at(M, x, y), c = at(C, x, y);
                    const bool skip = c == 0 || (mode == 1 && m >= s) || (mode == 2 && s >= m);
                    const double d = skip ? s : s + (m - s) * c;
                    ASSERT_NEAR(at(mask, x, y), d, maskTol) << mode << " " << typeName(pair.mask) << " " << x << "," << y;
                    if (!skip && d != s)
                        ++changed;
                    // "never beyond": between the start value and the magic alpha.
                    ASSERT_GE(at(mask, x, y), std::min(s, m) - maskTol);
                    ASSERT_LE(at(mask, x, y), std::max(s, m) + maskTol);
                    const Rgb st = in.start(x, y), au = in.aux(x, y);
                    for (int k = 0; k < 3; ++k) {
                        const double sc = (k == 0 ? st.r : k == 1 ? st.g : st.b) / 255.0;
                        const double ac = (k == 0 ? au.r : k == 1 ? au.g : au.b) / 255.0;
                        const double want = skip || d == 0 ? sc : (sc * s + (ac * m - sc * s) * c) / d;
                        ASSERT_NEAR(at(colours[k], x, y), want, colourTol + 1e-4)
                            << mode << " " << typeName(pair.colour) << " " << x << "," << y << " ch " << k;
                    }
                }
            EXPECT_GT(changed, 500) << mode << " " << typeName(pair.mask);
        }
}

// A full start mask, magic alpha 0 and half coverage: the mask lands
// half-way; full coverage reaches the magic alpha exactly.
TEST(MagicBrushRule, HalfCoverageMovesHalfWay)
{
    MagicColorModel model;
    buildMode(model, MagicMode_Calculate);
    struct Case {
        double coverage, expected;
    };
    for (const Case c : {Case{0.5, 0.5}, Case{1.0, 0.0}, Case{0.25, 0.75}})
        for (const Pair pair : kRulePairs) {
            RuleInputs in;
            in.S = [](int, int) { return 1.0; };
            in.M = [](int, int) { return 0.0; };
            in.C = [&](int, int) { return c.coverage; };
            const RuleRun r = runRule(model, pair, in);
            const std::vector<double> mask = units(r.workMask);
            // coverage is stored in 16 bits: 0.5 is 32768 / 65535.
            const double tol = 1.0 / 65535 + (pair.mask == ChannelType_Float ? 1e-6 : 0.5 / fullScale(pair.mask));
            for (double v : mask)
                ASSERT_NEAR(v, c.expected, tol) << typeName(pair.mask) << " coverage " << c.coverage;
            if (c.coverage == 1.0) {
                // d = 0 leaves the colour unchanged.
                EXPECT_EQ(units(*r.workPixels.channel(ChannelId_Blue)), units(*r.startPixels.channel(ChannelId_Blue)));
            }
        }
}

TEST(MagicBrushRule, OtherTypePairsLeaveTheWorkDataUnchanged)
{
    MagicColorModel model;
    buildMode(model, MagicMode_Calculate);
    const Pair others[] = {{ChannelType_UInt16, ChannelType_UInt8},
                           {ChannelType_Float, ChannelType_UInt8},
                           {ChannelType_UInt16, ChannelType_Float},
                           {ChannelType_Float, ChannelType_UInt16}};
    for (const Pair pair : others) {
        const RuleRun r = runRule(model, pair);
        EXPECT_FALSE(r.ran) << typeName(pair.mask) << "/" << typeName(pair.colour);
        EXPECT_EQ(units(r.workMask), units(r.startMask));
        for (ChannelId id : kRgbIds)
            EXPECT_EQ(units(*r.workPixels.channel(id)), units(*r.startPixels.channel(id)));
    }

    // Neither does a model whose lists allowed no stroke.
    MagicColorModel none;
    Settings s;
    s.mode = MagicMode_Clean;
    s.keep = {entry(1, 2, 3)};
    const PixelPlane plane = rgbPlane(ChannelType_UInt8, [](int, int) { return Rgb{0, 0, 0}; });
    ASSERT_EQ(build(none, s, plane), 0);
    const RuleRun r = runRule(none, kRulePairs[0]);
    EXPECT_FALSE(r.ran);
    EXPECT_EQ(units(r.workMask), units(r.startMask));
}

// Tiles of uniformly zero coverage stay the very tiles of the start data.
TEST(MagicBrushRule, TilesWithoutCoverageAreNotTouched)
{
    MagicColorModel model;
    buildMode(model, MagicMode_Calculate);
    const RuleRun r = runRule(model, kRulePairs[0]);
    // Coverage is 0 from x = 64 on: tile columns 1 and 2 are uniform zero.
    for (int slot : {1, 2, 4, 5}) {
        EXPECT_EQ(r.workMask.tileAt(slot), r.startMask.tileAt(slot)) << slot;
        EXPECT_EQ(r.workPixels.channel(ChannelId_Red)->tileAt(slot), r.startPixels.channel(ChannelId_Red)->tileAt(slot));
    }
    EXPECT_NE(r.workMask.tileAt(0), r.startMask.tileAt(0));
}

} // namespace
