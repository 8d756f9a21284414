// Threshold against the definition written again here (strictly above the
// level; RGB by the integer or float luminance; Lab by L with A and B
// neutral; other models channel by channel) and against OpenCV's
// threshold THRESH_BINARY at 8 bits; the worked examples; every 16-bit
// value; floats with NaN and values above 1; the alpha copy; the working
// format; settings.

#include "AdjustTestSupport.h"
#include "filter/PythonOracle.h"

#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/profile/Profile.h"
#include "document/adjust/kinds/Threshold.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace AdjustTest;
using Ilvex::Document::Adjustment_Threshold;

// Stores the percentage unclamped, as later cases need -5, 130 and the limits of int.
Adjustment_Threshold make(int t)
{
    Adjustment_Threshold a;
    a.threshold = t;
    return a;
}

// The integer level: trunc(T full / 100) in single precision.
int levelOf(int t, int full)
{
    // For 8 bits, 50 gives 127.5 and so level 127; for 16 bits it gives 32767. Negative input
    // truncates toward zero, so -5 becomes -12. This is meant for moderate t: INT_MAX would give a
    // float too large for int.
    return int(float(t) * float(full) / 100.0f);
}

} // namespace

// The single-channel path on Gray against cv2.threshold(THRESH_BINARY):
// strictly above the level gives 255.
TEST(Threshold, GrayMatchesOpenCvThresholdBinary)
{
    // The size has to agree with the reshape(64, 64) in the script below.
    PixelPlane source(GrayBits, ChannelType_UInt8, ISize(64, 64));
    randomFill(source, GrayBits, 17);
    const auto in = valuesOf<std::uint8_t>(source, ChannelId_Gray);
    // Percentages, which become the levels 0, 2, 84, 127, 252 and 255. The oracle is sent these
    // levels, so both sides compare against the same integer.
    const int thresholds[] = {0, 1, 33, 50, 99, 100};
    static const char* script = R"PY(
import sys
import numpy as np, cv2
lines = open(sys.argv[1]).read().split("\n")
img = np.array([int(t) for t in lines[0].split()], dtype=np.uint8).reshape(64, 64)
out = []
for l in lines[1].split():
    _, r = cv2.threshold(img, int(l), 255, cv2.THRESH_BINARY)
    out.append(" ".join(str(int(v)) for v in r.ravel()))
open(sys.argv[2], "w").write("\n".join(out) + "\n")
)PY";
    const auto lines = FilterTest::runPythonOracle(
        script,
        [&](std::ostream& o) {
            // The cast makes each byte print as a number; streamed as it is, it would be written
            // as a character.
            for (auto v : in)
                o << int(v) << ' ';
            o << '\n';
            for (int t : thresholds)
                o << levelOf(t, 255) << ' ';
            o << '\n';
        },
        "python3-opencv");
    ASSERT_EQ(lines.size(), std::size(thresholds));
    for (size_t k = 0; k < std::size(thresholds); ++k) {
        // Each threshold starts from a copy of the untouched source, since Process overwrites the
        // plane it is given.
        PixelPlane plane = source;
        make(thresholds[k]).Process(plane, plane, everything(plane, GrayBits), 0, nullptr, nullptr);
        const auto want = FilterTest::numbersOf<int>(lines[k]);
        const auto got = valuesOf<std::uint8_t>(plane, ChannelId_Gray);
        ASSERT_EQ(want.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(int(got[i]), want[i]) << "threshold " << thresholds[k] << " at " << i;
    }
}

// RGB by the luminance, all three channels the same.
TEST(Threshold, RgbFollowsTheIntegerAndFloatLuminance)
{
    PixelPlane p8(RGBBits, ChannelType_UInt8, ISize(64, 64)), p16(RGBBits, ChannelType_UInt16, ISize(64, 64)),
        pf(RGBBits, ChannelType_Float, ISize(64, 64));
    randomFill(p8, RGBBits, 5);
    randomFill(p16, RGBBits, 6);
    randomFill(pf, RGBBits, 7);
    // -5 and 130 lie outside 0..100. In 8 bits their levels are -12 and 331, so the result must be
    // entirely white and entirely black.
    for (int t : {0, 20, 50, 77, 100, -5, 130}) {
        SCOPED_TRACE(t);
        {
            // The 8-bit run writes into a second plane, while the 16-bit and float runs below work
            // in place; both ways of calling are covered.
            PixelPlane q = p8;
            make(t).Process(p8, q, everything(q, RGBBits), 0, nullptr, nullptr);
            const auto r = valuesOf<std::uint8_t>(p8, ChannelId_Red), g = valuesOf<std::uint8_t>(p8, ChannelId_Green),
                       b = valuesOf<std::uint8_t>(p8, ChannelId_Blue);
            for (ChannelId id : idsOf(RGBBits)) {
                const auto out = valuesOf<std::uint8_t>(q, id);
                for (size_t i = 0; i < out.size(); ++i) {
                    // The weights sum to 1000, so a grey keeps its value. The division truncates:
                    // a blue of 1 alone gives 114 / 1000 = 0 and is not above level 0.
                    const int y = (299 * r[i] + 587 * g[i] + 114 * b[i]) / 1000;
                    ASSERT_EQ(int(out[i]), y > levelOf(t, 255) ? 255 : 0) << i;
                }
            }
        }
        {
            PixelPlane q = p16;
            make(t).Process(q, q, everything(q, RGBBits), 0, nullptr, nullptr);
            const auto r = valuesOf<std::uint16_t>(p16, ChannelId_Red), g = valuesOf<std::uint16_t>(p16, ChannelId_Green),
                       b = valuesOf<std::uint16_t>(p16, ChannelId_Blue), out = valuesOf<std::uint16_t>(q, ChannelId_Green);
            // Only green is read for 16 bits and only blue for float. That the three channels
            // agree is checked in the 8-bit block.
            for (size_t i = 0; i < out.size(); ++i) {
                const long y = (299L * r[i] + 587L * g[i] + 114L * b[i]) / 1000;
                ASSERT_EQ(int(out[i]), y > levelOf(t, 65535) ? 65535 : 0) << i;
            }
        }
        {
            PixelPlane q = pf;
            make(t).Process(q, q, everything(q, RGBBits), 0, nullptr, nullptr);
            const auto r = valuesOf<float>(pf, ChannelId_Red), g = valuesOf<float>(pf, ChannelId_Green),
                       b = valuesOf<float>(pf, ChannelId_Blue), out = valuesOf<float>(q, ChannelId_Blue);
            for (size_t i = 0; i < out.size(); ++i) {
                // The grouping is part of the definition: float sums depend on their order, and
                // another order could move a pixel close to the threshold to the other side.
                const float y = ((r[i] * 299.0f + g[i] * 587.0f) + b[i] * 114.0f) / 1000.0f;
                // Floats are compared with t / 100 directly, without the truncation to an integer
                // level used for the other two types.
                ASSERT_EQ(out[i], y > float(t) / 100.0f ? 1.0f : 0.0f) << i;
            }
        }
    }
}

TEST(Threshold, WorkedExamples)
{
    struct Case {
        int t;
        std::uint8_t r, g, b, out;
    };
    // At 50 the level is 127, so 127 is black and 128 white. At 100 even 255 is not above the
    // level. The limits of int must act as extremes and not wrap around: nothing is above INT_MAX,
    // and 0 is above INT_MIN.
    const Case cases[] = {
        {50, 127, 127, 127, 0}, {50, 128, 128, 128, 255}, {0, 0, 0, 0, 0},     {0, 1, 1, 1, 255},
        {0, 0, 0, 1, 0},        {100, 255, 255, 255, 0},  {INT_MAX, 255, 255, 255, 0},
        {INT_MIN, 0, 0, 0, 255},
    };
    for (const Case& c : cases) {
        PixelPlane plane = planeOf<std::uint8_t>(RGBBits, 1, 1, {{c.r}, {c.g}, {c.b}});
        make(c.t).Process(plane, plane, everything(plane, RGBBits), 0, nullptr, nullptr);
        for (ChannelId id : idsOf(RGBBits))
            EXPECT_EQ(int(valuesOf<std::uint8_t>(plane, id)[0]), int(c.out))
                << c.t << ": " << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
    // Every 16-bit grey on the channel path; level 32767 at 50.
    const std::vector<std::uint16_t> all = all16();
    // A 256 x 256 plane holds the 65536 values in order, so the index in the loop below is also
    // the input value.
    PixelPlane wide = planeOf<std::uint16_t>(GrayBits, 256, 256, {all});
    make(50).Process(wide, wide, everything(wide, GrayBits), 0, nullptr, nullptr);
    const auto got = valuesOf<std::uint16_t>(wide, ChannelId_Gray);
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], i > 32767 ? 65535 : 0) << i;
    // Floats: above 1 is white even at 100; NaN counts as above.
    const std::vector<float> ramp = floatRamp();
    PixelPlane f = planeOf<float>(GrayBits, int(ramp.size()), 1, {ramp});
    make(100).Process(f, f, everything(f, GrayBits), 0, nullptr, nullptr);
    const auto gotF = valuesOf<float>(f, ChannelId_Gray);
    // NaN > 1.0f is false, so the expectation needs its own term for NaN. A sample of exactly 1 is
    // not above the level and turns black.
    for (size_t i = 0; i < ramp.size(); ++i)
        EXPECT_EQ(gotF[i], (ramp[i] > 1.0f || std::isnan(ramp[i])) ? 1.0f : 0.0f) << ramp[i];
}

namespace {

// level is an int for integer samples and a float for float ones, matching the comparison below.
// It must belong to a threshold of 40, which is fixed in the body.
template <class T>
void checkLab(T max, T neutral, typename std::conditional<std::is_same_v<T, float>, float, int>::type level)
{
    PixelPlane plane(LabBits | AlphaBit, channelTypeOf<T>(), ISize(70, 65));
    randomFill(plane, LabBits | AlphaBit, 3);
    PixelPlane out = plane;
    make(40).Process(plane, out, everything(plane, LabBits | AlphaBit), 0, nullptr, nullptr);
    // The original L comes from plane, which is only the source of the call, and the results from
    // out.
    const auto L = valuesOf<T>(plane, ChannelId_L), gotL = valuesOf<T>(out, ChannelId_L),
               gotA = valuesOf<T>(out, ChannelId_A), gotB = valuesOf<T>(out, ChannelId_B);
    for (size_t i = 0; i < L.size(); ++i) {
        ASSERT_EQ(gotL[i], L[i] > level ? max : T(0)) << i;
        ASSERT_EQ(gotA[i], neutral);
        ASSERT_EQ(gotB[i], neutral);
    }
    // out began as a copy of plane, so this shows that alpha is not thresholded or made neutral.
    // Whether it is copied is left to AlphaCopyRules.
    EXPECT_EQ(valuesOf<T>(out, ChannelId_Alpha), valuesOf<T>(plane, ChannelId_Alpha));
}

} // namespace

TEST(Threshold, LabSetsChromaNeutral)
{
    // Neutral is half of full scale, truncated for integers: 127 and 32767, and 0.5 for float. The
    // levels at 40 are 102, 26214 and 0.4.
    checkLab<std::uint8_t>(255, 127, levelOf(40, 255));
    checkLab<std::uint16_t>(65535, 32767, levelOf(40, 65535));
    checkLab<float>(1.0f, 0.5f, 40.0f / 100.0f);
}

// Into another plane the alpha follows the source over the alpha region,
// unless the change set's colours are a single channel (Gray).
TEST(Threshold, AlphaCopyRules)
{
    // colours are the colour channels of both planes, which have alpha as well. mask holds the
    // channels in the change set, and copied says whether alpha should then come from the source.
    struct Case {
        const char* what;
        std::uint32_t colours, mask;
        bool copied;
    };
    const Case cases[] = {
        {"RGB and alpha", RGBBits, RGBBits | AlphaBit, true},
        {"Gray and alpha", GrayBits, GrayBits | AlphaBit, false},
        {"RGB, alpha alone", RGBBits, AlphaBit, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PixelPlane source(c.colours | AlphaBit, ChannelType_UInt8, ISize(70, 70));
        PixelPlane other(c.colours | AlphaBit, ChannelType_UInt8, ISize(70, 70));
        randomFill(source, c.colours | AlphaBit, 1);
        randomFill(other, c.colours | AlphaBit, 2);
        // The destination as it was before the call; pixels that must stay untouched are compared
        // with it.
        const PixelPlane canary = other;
        // Kept apart from the colour rectangle below, so alpha copied over the wrong region would
        // be visible.
        const IRect alphaRect(40, 40, 70, 70);
        ChannelRegions changed;
        // For the alpha-alone case this mask is empty and adds no colour channel.
        changed.add(c.mask & ColorChannelsMask, IRect(0, 0, 30, 30));
        changed.add(c.mask & AlphaBit, alphaRect);
        make(50).Process(source, other, changed, 0, nullptr, nullptr);
        const auto a = valuesOf<std::uint8_t>(other, ChannelId_Alpha), s = valuesOf<std::uint8_t>(source, ChannelId_Alpha),
                   k = valuesOf<std::uint8_t>(canary, ChannelId_Alpha);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 70; ++x) {
                const size_t i = size_t(y) * 70 + size_t(x);
                // Inside the alpha rectangle the source's value is expected if the case copies;
                // everywhere else the destination's old value.
                ASSERT_EQ(a[i], c.copied && alphaRect.contains(IPoint(x, y)) ? s[i] : k[i]) << x << "," << y;
            }
        // A lone alpha on RGB thresholds the colours over the alpha region.
        if (c.mask == AlphaBit) {
            // Red stands for the colours here: pure black or white inside the alpha rectangle,
            // unchanged outside it.
            const auto r = valuesOf<std::uint8_t>(other, ChannelId_Red), kr = valuesOf<std::uint8_t>(canary, ChannelId_Red);
            for (int y = 0; y < 70; ++y)
                for (int x = 0; x < 70; ++x) {
                    const size_t i = size_t(y) * 70 + size_t(x);
                    if (alphaRect.contains(IPoint(x, y)))
                        ASSERT_TRUE(r[i] == 0 || r[i] == 255);
                    else
                        ASSERT_EQ(r[i], kr[i]);
                }
        }
    }
}

TEST(Threshold, WorkingFormatTakesCmykToRgb)
{
    struct Case {
        std::uint32_t in, out;
        bool nullProfile;
    };
    // Each CMYK row turns into RGB and loses its profile, which would no longer describe the
    // channels. Alpha is carried over, while the extra Mask channel is dropped. The other models
    // keep both channels and profile.
    const Case cases[] = {
        {CMYKBits | AlphaBit, RGBBits | AlphaBit, true},
        {CMYKBits | channelBit(ChannelId_Mask), RGBBits, true},
        {CMYKBits, RGBBits, true},
        {GrayBits | AlphaBit, GrayBits | AlphaBit, false},
        {RGBBits | AlphaBit, RGBBits | AlphaBit, false},
        {LabBits, LabBits, false},
    };
    // Any profile that is not null will do, even for the CMYK and Gray rows, because the test
    // looks only at whether it is still there.
    const SharedPtr<CMM::cProfile> some = CMM::CreateSRGBProfile();
    for (const Case& c : cases) {
        // SelectWorkingFormat changes its three arguments in place, so each case needs its own
        // copies.
        std::uint32_t channels = c.in;
        ChannelType type = ChannelType_UInt16;
        SharedPtr<CMM::cProfile> profile = some;
        make(50).SelectWorkingFormat(channels, type, profile);
        EXPECT_EQ(channels, c.out) << std::hex << c.in;
        EXPECT_EQ(type, ChannelType_UInt16);
        EXPECT_EQ(profile.isNull(), c.nullProfile) << std::hex << c.in;
    }
}

TEST(Threshold, SettingsKeepTheValueAndSaturate)
{
    struct Case {
        const char* text;
        int want;
    };
    // Values outside 0..100 are kept, fractions are cut off, and numbers beyond int stop at its
    // limits. Text that is no number, nan included, gives 0, whereas a missing setting gives the
    // default of 50.
    const Case cases[] = {{"40", 40}, {"-20", -20}, {"150", 150}, {"half", 0}, {"99999999999", INT_MAX},
                          {"-1e20", INT_MIN}, {"12.9", 12}, {"nan", 0}, {nullptr, 50}};
    for (const Case& c : cases) {
        SettingsMap store;
        SettingsGroupRW root(&store, QString());
        if (c.text)
            SettingsGroupRW(root, QStringLiteral("Threshold")).setValue(QStringLiteral("Threshold"), QString::fromLatin1(c.text));
        // 7 is expected by no case, so a read that left the old value in place would fail.
        Adjustment_Threshold a = make(7);
        a.ReadParams(root);
        EXPECT_EQ(a.threshold, c.want) << (c.text ? c.text : "(none)");
        SettingsMap copy;
        SettingsGroupRW copyRoot(&copy, QString());
        // Writing and reading again must give an equal adjustment for the saturated limits too, so
        // the text has to hold the whole int.
        a.WriteParams(copyRoot);
        Adjustment_Threshold back;
        back.ReadParams(copyRoot);
        EXPECT_TRUE(back.IsEqual(a));
    }
    EXPECT_FALSE(make(50).IsEqual(make(51)));
    Adjustment_Threshold d = make(3);
    // Starts from 3 so that the reset is visible; the result is the same 50 that a missing setting
    // gives.
    d.SetDefaults();
    EXPECT_EQ(d.threshold, 50);
}
