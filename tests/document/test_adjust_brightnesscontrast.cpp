// Brightness/Contrast against its closed formula, written here again from
// the definition: gain and offset from the two parameters, then
// clamp(trunc((x K + B) / 2000)) in 2000ths for integers (K, B the
// truncated gain and offset in 2000ths) and clamp(gain x + offset) for
// floats, which numpy evaluates independently in float32. Every 8-bit and
// 16-bit value and a float ramp with values outside 0..1 and a NaN go
// through the adjustment; the worked examples of the definition are exact
// expectations. Also: CMYK inks, Lab (L alone), settings (clamped on read),
// equality, and uniform tiles.

#include "AdjustTestSupport.h"
#include "filter/PythonOracle.h"

#include "document/adjust/kernels/BrightnessContrastKernel.h"
#include "document/adjust/kernels/WideAdjustRows.h"
#include "document/adjust/kinds/BrightnessContrast.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

using namespace AdjustTest;
using Ilvex::Document::Adjustment_BrightnessContrast;

struct Factors {
    float gain, offset;
};

// The definition, step by step: single precision but for the divisions by
// 200; brightness above 0 counts double; half is the middle of the range.
Factors factors(double brightness, double contrast, double half, double full, bool cmyk)
{
    const float b = float(brightness), c = float(contrast);
    const float b2 = b > 0 ? b * 2.0f : b;
    const float e = float(double(b2) / 200.0 + 1.0);
    const float gain = float(double(c) / 200.0 + 1.0) * e;
    float offset = (-float(half) * gain) + (e * float(half));
    if (cmyk)
        offset = ((1.0f - gain) * float(full)) - offset;
    return {gain, offset};
}

template <class T>
T expectedInteger(T x, const Factors& f, std::int64_t max)
{
    const std::int64_t k = std::int64_t(f.gain * 2000.0f), b = std::int64_t(2000.0f * f.offset);
    const std::int64_t t = std::int64_t(x) * k + b;
    const std::int64_t q = t / 2000; // truncates toward zero
    return T(q < 0 ? 0 : q > max ? max : q);
}

Adjustment_BrightnessContrast make(double brightness, double contrast)
{
    Adjustment_BrightnessContrast a;
    a.params.brightness = brightness;
    a.params.contrast = contrast;
    return a;
}

const std::pair<double, double> Settings[] = {
    {0, 0}, {50, 0}, {0, 100}, {-200, 0}, {-50, 0}, {200, 200}, {200, -200}, {-200, 200},
    {-200, -200}, {37.25, -81.5}, {-13, 199.99}, {1, 1}, {-1, -1},
};

template <class T>
void checkIntegerSweep(const std::vector<T>& all, std::int64_t max, double half)
{
    const int w = 256, h = int(all.size() / 256);
    for (const auto& [b, c] : Settings) {
        SCOPED_TRACE(std::to_string(b) + " / " + std::to_string(c));
        for (bool cmyk : {false, true}) {
            const std::uint32_t colours = cmyk ? CMYKBits : RGBBits;
            PixelPlane plane = planeOf<T>(colours | AlphaBit, w, h, {all, all, all, all});
            const PixelPlane before = plane;
            make(b, c).Process(plane, plane, everything(plane, colours | AlphaBit), 0, nullptr, nullptr);
            const Factors f = factors(b, c, half, double(max), cmyk);
            const std::vector<T> got = valuesOf<T>(plane, idsOf(colours).back());
            for (size_t i = 0; i < all.size(); ++i)
                if (got[i] != expectedInteger(all[i], f, max)) {
                    ADD_FAILURE() << (cmyk ? "CMYK " : "RGB ") << "x = " << int(all[i]) << ": " << int(got[i])
                                  << ", expected " << int(expectedInteger(all[i], f, max));
                    break;
                }
            EXPECT_EQ(valuesOf<T>(plane, ChannelId_Alpha), valuesOf<T>(before, ChannelId_Alpha));
        }
    }
}

} // namespace

TEST(BrightnessContrast, EveryEightBitValueFollowsTheFixedPointFormula)
{
    checkIntegerSweep<std::uint8_t>(all8(), 255, 127.5);
}

TEST(BrightnessContrast, EverySixteenBitValueFollowsTheFixedPointFormula)
{
    checkIntegerSweep<std::uint16_t>(all16(), 65535, 32767.5);
}

// The worked examples of the definition.
TEST(BrightnessContrast, WorkedExamples)
{
    struct Case {
        double b, c;
        bool cmyk;
        std::uint8_t in, out;
    };
    const Case cases[] = {
        {0, 0, false, 77, 77},     {50, 0, false, 100, 150}, {50, 0, false, 200, 255},
        {0, 100, false, 127, 126}, {0, 100, false, 0, 0},    {-200, 0, false, 255, 0},
        {-200, 0, false, 13, 0},   {-200, 0, true, 0, 255},  {-200, 0, true, 100, 255},
        {-50, 0, false, 100, 75},  {-50, 0, false, 255, 191},
    };
    for (const Case& c : cases) {
        const std::uint32_t colours = c.cmyk ? CMYKBits : RGBBits;
        const std::vector<std::uint8_t> v(4, c.in);
        PixelPlane plane = planeOf<std::uint8_t>(colours, 2, 2, {v, v, v, v});
        make(c.b, c.c).Process(plane, plane, everything(plane, colours), 0, nullptr, nullptr);
        for (ChannelId id : idsOf(colours))
            EXPECT_EQ(int(valuesOf<std::uint8_t>(plane, id)[0]), int(c.out))
                << c.b << " / " << c.c << (c.cmyk ? " CMYK" : "") << " from " << int(c.in);
    }
}

// Floats: numpy evaluates the same steps in float32 (float64 for the two
// divisions); ours must lie within 1 ulp, NaN staying NaN. The identity
// copies samples as they are; a zero gain gives the offset for every input.
TEST(BrightnessContrast, FloatsMatchANumpyEvaluation)
{
    const std::vector<float> xs = floatRamp();
    static const char* script = R"PY(
import sys
import numpy as np
f32 = np.float32
lines = open(sys.argv[1]).read().split("\n")
xs = np.array([float(t) for t in lines[0].split()], dtype=np.float32)
out = []
for line in lines[1:]:
    if not line.strip():
        continue
    b, c, cmyk = line.split()
    b = f32(float(b)); c = f32(float(c))
    b2 = b * f32(2) if b > 0 else b
    e = f32(np.float64(b2) / 200.0 + 1.0)
    gain = f32(np.float64(c) / 200.0 + 1.0) * e
    offset = (f32(-0.5) * gain) + (e * f32(0.5))
    if cmyk == "1":
        offset = (f32(1) - gain) - offset
    # The identity copies; a zero gain gives the offset whatever the input.
    if abs(gain - f32(1)) <= f32(1e-6) and abs(offset) <= f32(1e-6):
        out.append(" ".join(repr(float(v)) for v in xs))
        continue
    if abs(gain) <= f32(1e-6):
        gain = f32(0)
        xs_used = np.zeros_like(xs)
    else:
        xs_used = xs
    with np.errstate(invalid="ignore"):
        y = gain * xs_used + offset
        y = np.where(y < 0, f32(0), y)
        y = np.where(y > 1, f32(1), y).astype(np.float32)
    out.append(" ".join(repr(float(v)) for v in y))
open(sys.argv[2], "w").write("\n".join(out) + "\n")
)PY";
    const auto lines = FilterTest::runPythonOracle(
        script,
        [&](std::ostream& o) {
            o.precision(9);
            for (float x : xs)
                o << x << ' ';
            o << '\n';
            for (const auto& [b, c] : Settings)
                for (int cmyk : {0, 1})
                    o << b << ' ' << c << ' ' << cmyk << '\n';
        },
        "python3-numpy");
    ASSERT_EQ(lines.size(), 2 * std::size(Settings));
    size_t line = 0;
    for (const auto& [b, c] : Settings)
        for (bool cmyk : {false, true}) {
            const std::uint32_t colours = cmyk ? CMYKBits : RGBBits;
            const int w = int(xs.size());
            PixelPlane plane = planeOf<float>(colours, w, 1, {xs, xs, xs, xs});
            make(b, c).Process(plane, plane, everything(plane, colours), 0, nullptr, nullptr);
            const std::vector<float> got = valuesOf<float>(plane, idsOf(colours).front());
            std::istringstream want(lines[line++]);
            for (int i = 0; i < w; ++i) {
                std::string text;
                want >> text;
                const float y = std::stof(text == "nan" ? "nan" : text);
                if (ulpDistance(got[size_t(i)], y) > 1) {
                    ADD_FAILURE() << b << " / " << c << (cmyk ? " CMYK" : "") << " x = " << xs[size_t(i)] << ": "
                                  << got[size_t(i)] << ", numpy " << y;
                    break;
                }
            }
        }
}

// On Lab only L changes; into another plane A and B are copied over the
// colour region, alpha never.
TEST(BrightnessContrast, LabChangesLightnessOnly)
{
    PixelPlane source(LabBits | AlphaBit, ChannelType_UInt8, ISize(70, 70));
    randomFill(source, LabBits | AlphaBit, 9);
    PixelPlane other(LabBits | AlphaBit, ChannelType_UInt8, ISize(70, 70));
    randomFill(other, LabBits | AlphaBit, 10);
    const PixelPlane canary = other;
    const Adjustment_BrightnessContrast adj = make(40, 60);
    ChannelRegions changed;
    changed.add(LabBits, IRect(0, 0, 70, 30));
    adj.Process(source, other, changed, 0, nullptr, nullptr);
    const Factors f = factors(40, 60, 127.5, 255, false);
    const auto L = valuesOf<std::uint8_t>(source, ChannelId_L), gotL = valuesOf<std::uint8_t>(other, ChannelId_L);
    for (size_t i = 0; i < L.size(); ++i) {
        const bool inside = i < size_t(70 * 30);
        ASSERT_EQ(gotL[i], inside ? expectedInteger<std::uint8_t>(L[i], f, 255)
                                  : valuesOf<std::uint8_t>(canary, ChannelId_L)[i])
            << i;
    }
    for (ChannelId id : {ChannelId_A, ChannelId_B}) {
        const auto a = valuesOf<std::uint8_t>(other, id), src = valuesOf<std::uint8_t>(source, id),
                   can = valuesOf<std::uint8_t>(canary, id);
        for (size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ(a[i], i < size_t(70 * 30) ? src[i] : can[i]) << "channel " << int(id) << " at " << i;
    }
    EXPECT_EQ(valuesOf<std::uint8_t>(other, ChannelId_Alpha), valuesOf<std::uint8_t>(canary, ChannelId_Alpha));
}

// A uniform input tile is filled with one computed value, the same the
// samples get one by one; the identity leaves every sample.
TEST(BrightnessContrast, UniformTilesAndTheIdentity)
{
    for (const auto& [b, c] : {std::pair{30.0, -60.0}, std::pair{0.0, 0.0}, std::pair{-200.0, 50.0}}) {
        PixelPlane plane(RGBBits, ChannelType_UInt16, ISize(128, 128));
        randomFill(plane, RGBBits, 2);
        const std::uint16_t flat[3] = {40000, 123, 65535};
        plane.fillRect(IRect(64, 0, 128, 64), flat, PixelFormat(RGBBits, ChannelType_UInt16));
        const PixelPlane before = plane;
        make(b, c).Process(plane, plane, everything(plane, RGBBits), 0, nullptr, nullptr);
        const Factors f = factors(b, c, 32767.5, 65535, false);
        for (ChannelId id : idsOf(RGBBits)) {
            const auto in = valuesOf<std::uint16_t>(before, id), out = valuesOf<std::uint16_t>(plane, id);
            for (size_t i = 0; i < in.size(); ++i)
                ASSERT_EQ(out[i], expectedInteger<std::uint16_t>(in[i], f, 65535)) << b << "/" << c << " at " << i;
        }
        std::uint16_t value = 0;
        EXPECT_TRUE(plane.channel(ChannelId_Red)->isUniform(IRect(64, 0, 128, 64), &value));
    }
}

TEST(BrightnessContrast, SettingsAreClampedOnReadAndRoundTrip)
{
    struct Case {
        const char* brightness;
        const char* contrast;
        double b, c;
    };
    const Case cases[] = {
        {"50", "-30", 50, -30},         {"1e9", "-1e9", 200, -200},  {"200.5", "-200.5", 200, -200},
        {"nan", "inf", 0, 200},         {"bright", "", 0, 0},        {"-inf", "12.75", -200, 12.75},
        {nullptr, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SettingsMap store;
        SettingsGroupRW root(&store, QString());
        if (c.brightness) {
            SettingsGroupRW group(root, QStringLiteral("BrightnessContrast"));
            group.setValue(QStringLiteral("Brightness"), QString::fromLatin1(c.brightness));
            group.setValue(QStringLiteral("Contrast"), QString::fromLatin1(c.contrast));
        }
        Adjustment_BrightnessContrast a = make(7, 7);
        a.ReadParams(root);
        EXPECT_EQ(a.params.brightness, c.b) << (c.brightness ? c.brightness : "(none)");
        EXPECT_EQ(a.params.contrast, c.c) << (c.contrast ? c.contrast : "(none)");

        SettingsMap copy;
        SettingsGroupRW copyRoot(&copy, QString());
        a.WriteParams(copyRoot);
        Adjustment_BrightnessContrast back;
        back.ReadParams(copyRoot);
        EXPECT_TRUE(a.IsEqual(back));
    }
    EXPECT_FALSE(make(1, 2).IsEqual(make(1, 2.0000001)));
    EXPECT_FALSE(make(1, 2).IsEqual(make(1.5, 2)));
    EXPECT_TRUE(make(1, 2).IsEqual(make(1, 2)));
}

// Parameters set beyond the range in code are held to it: the result is the
// one of the nearest end, and 16-bit sums stay within 32 bits.
TEST(BrightnessContrast, ParametersOutsideTheRangeActAsItsEnds)
{
    const std::vector<std::uint16_t> all = all16();
    PixelPlane a = planeOf<std::uint16_t>(RGBBits, 256, 256, {all, all, all});
    PixelPlane b = a;
    make(1e9, 1e9).Process(a, a, everything(a, RGBBits), 0, nullptr, nullptr);
    make(200, 200).Process(b, b, everything(b, RGBBits), 0, nullptr, nullptr);
    EXPECT_EQ(valuesOf<std::uint16_t>(a, ChannelId_Red), valuesOf<std::uint16_t>(b, ChannelId_Red));
}

TEST(BrightnessContrast, WorksInTheDocumentsOwnFormat)
{
    expectFormatKept(Adjustment_BrightnessContrast());
}

// The kernel's rows (sixteen samples at a time where the processor has
// them, eight, then one by one) on blocks of every width from 1 to 64,
// against the fixed-point formula, over seeded samples biased to 0 and full
// scale; blocks hold 64 samples a row.
template <class T>
void checkRowWidths(std::int64_t max, double half)
{
    std::mt19937 rng(23);
    std::vector<T> in(64 * 3);
    for (T& v : in) {
        const unsigned pick = rng() % 8;
        v = T(pick == 0 ? 0 : pick == 1 ? max : pick == 2 ? max - 1 : std::int64_t(rng() % std::uint32_t(max + 1)));
    }
    const ChannelType type = std::is_same_v<T, std::uint8_t> ? ChannelType_UInt8 : ChannelType_UInt16;
    for (const auto& [b, c] : Settings) {
        const Factors f = factors(b, c, half, double(max), false);
        const auto kernel = Ilvex::Document::CreateBrightnessContrastKernel(type, f.gain, f.offset);
        for (int width = 1; width <= 64; ++width) {
            std::vector<T> out(in.size(), T(7));
            kernel->process1(out.data(), in.data(), ISize(width, 3), 0);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 64; ++x) {
                    const size_t i = size_t(y * 64 + x);
                    const T want = x < width ? expectedInteger(in[i], f, max) : T(7);
                    ASSERT_EQ(int(out[i]), int(want)) << b << " / " << c << " width " << width << " at " << x;
                }
        }
    }
}

// Every 8-bit sample through the rows at every pair of whole parameters a
// few steps apart over the whole range (the 8-bit rows split the factors
// into parts that each fit 16 bits; the ends and zero are in the sweep).
TEST(BrightnessContrast, EveryByteAtParametersAcrossTheRange)
{
    std::vector<std::uint8_t> in(64 * 4);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = std::uint8_t(i);
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide);
        Ilvex::Document::Testing::AllowWideAdjustmentRows(wide);
        for (bool cmyk : {false, true})
            for (int b = -200; b <= 200; b += 8)
                for (int c = -200; c <= 200; c += 8) {
                    const Factors f = factors(b, c, 127.5, 255.0, cmyk);
                    const auto kernel = Ilvex::Document::CreateBrightnessContrastKernel(ChannelType_UInt8, f.gain,
                                                                                       f.offset);
                    std::vector<std::uint8_t> out(in.size());
                    kernel->process1(out.data(), in.data(), ISize(64, 4), 0);
                    for (size_t i = 0; i < in.size(); ++i)
                        ASSERT_EQ(int(out[i]), int(expectedInteger(in[i], f, 255)))
                            << b << " / " << c << (cmyk ? " CMYK" : "") << " at " << int(in[i]);
                }
    }
    Ilvex::Document::Testing::AllowWideAdjustmentRows(true);
}

TEST(BrightnessContrast, RowsOfEveryWidthFollowTheFixedPointFormula)
{
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide);
        Ilvex::Document::Testing::AllowWideAdjustmentRows(wide);
        checkRowWidths<std::uint8_t>(255, 127.5);
        checkRowWidths<std::uint16_t>(65535, 32767.5);
    }
    Ilvex::Document::Testing::AllowWideAdjustmentRows(true);
}
