// Vibrance/Saturation: the pixel formula against the closed-form values it
// must reach, against a float32 numpy evaluation (within 1 ulp) on ramps,
// the hue wheel and a seeded plane, and against OpenCV's HSV conversion:
// hue and value survive, and the new saturation is the curves' value at the
// saturation OpenCV measures.

#include "ColourAdjustTestSupport.h"

#include "document/adjust/kernels/VibranceSaturationKernel.h"
#include "document/adjust/kinds/VibranceSaturation.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <cmath>
#include <sstream>

namespace {

using namespace AdjustTest;
using Ilvex::Document::tVibranceSaturationKernel;
using Ilvex::Document::Adjustment;
using Ilvex::Document::Adjustment_VibranceSaturation;

// Checks the kernel one pixel at a time through apply(), over whole planes through runPlane(), and
// through the adjustment that owns the two settings. Expected values come from closed forms, an
// outside numpy evaluation, and curves(), which restates the mapping from S to S1 (vibrance) to S2
// (saturation) in double precision. Colours travel as Channels, one vector per channel, and are
// packed into planes only for a run. The tests share no mutable state. The OpenCV comparison
// starts /usr/bin/python3 and fails where numpy or cv2 cannot be imported.
struct RGBf {
    float r, g, b;
};

// Takes p by value and lets ProcessPixel rewrite that copy, so the caller's input stays available
// for comparison.
RGBf apply(double vib, double sat, RGBf p)
{
    const auto c = tVibranceSaturationKernel::MakeConstants(vib, sat);
    tVibranceSaturationKernel::ProcessPixel(c, p.r, p.g, p.b);
    return p;
}

// HSV saturation by its definition.
double hsvSaturation(RGBf p)
{
    // Black has M = 0 and would give 0 / 0, so it counts as saturation 0. For {1, 0.5, 0.5} the
    // result is 1 - 0.5 / 1 = 0.5.
    const double M = std::max({p.r, p.g, p.b}), m = std::min({p.r, p.g, p.b});
    return M == 0 ? 0 : 1 - m / M;
}

Channels<float> runPlane(const Channels<float>& in, int w, double vib, double sat)
{
    const PixelPlane src = MakePlane(kRGB, in, w);
    // The destination starts out equal to the source, so a pixel the region walk missed would show
    // its input value and fail wherever the settings should change it.
    PixelPlane dst = src;
    tVibranceSaturationKernel k(src, dst, vib, sat);
    RectRegion r;
    r.add(src.rect());
    k.ProcessRegion(r, nullptr);
    return ReadChannels<float>(dst, kRGB);
}

TEST(VibranceSaturationKernel, ClosedFormCases)
{
    // A NaN in want marks a channel the row makes no claim about. A tolerance of 0 demands the
    // exact float.
    struct Row {
        const char* what;
        double vib, sat;
        RGBf in;
        RGBf want;
        float tolerance;
    };
    // At vibrance 100 the blend factor is 1, so the raised curve replaces S entirely: 1 - (1 -
    // S)^1.5 at yellow and 1 - (1 - S)^2.5 at blue. For S = 0.5 these are about 0.646 and 0.823,
    // and the smallest channel becomes 1 minus that, since the value is 1.
    const float s05y = float(1 - std::pow(0.5, 1.5)); // yellow raised
    const float s05b = float(1 - std::pow(0.5, 2.5)); // blue raised
    const Row rows[] = {
        {"gray stays", 80, -60, {0.3f, 0.3f, 0.3f}, {0.3f, 0.3f, 0.3f}, 0},
        {"gray stays, raising", 100, 100, {0.7f, 0.7f, 0.7f}, {0.7f, 0.7f, 0.7f}, 0},
        {"saturation -100: gray at the maximum", 0, -100, {0.9f, 0.2f, 0.4f}, {0.9f, 0.9f, 0.9f}, 1e-6f},
        {"saturation -100 with vibrance", 50, -100, {0.1f, 0.6f, 0.3f}, {0.6f, 0.6f, 0.6f}, 1e-6f},
        {"vibrance -100: full red to saturation 0.5", -100, 0, {1, 0, 0}, {1, 0.5f, 0.5f}, 1e-6f},
        {"vibrance +100: yellow of saturation 0.5", 100, 0, {1, 1, 0.5f}, {1, 1, 1 - s05y}, 2e-6f},
        {"vibrance +100: blue of saturation 0.5", 100, 0, {0.5f, 0.5f, 1}, {1 - s05b, 1 - s05b, 1}, 2e-6f},
        {"vibrance +100: saturation 1 stays", 100, 0, {0, 0, 1}, {0, 0, 1}, 1e-6f},
        {"both 0: nearly unchanged", 0, 0, {0.8f, 0.3f, 0.55f}, {0.8f, 0.3f, 0.55f}, 1e-6f},
        {"value above 1 kept", 0, 50, {2.0f, 1.0f, 1.0f}, {2.0f, NAN, NAN}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const RGBf o = apply(r.vib, r.sat, r.in);
        const float got[3] = {o.r, o.g, o.b}, want[3] = {r.want.r, r.want.g, r.want.b};
        for (int k = 0; k < 3; ++k)
            if (!std::isnan(want[k])) {
                EXPECT_NEAR(got[k], want[k], r.tolerance) << "channel " << k;
            }
    }
    // Vibrance -100 in general: S1 = (3 S^2 - 2 S^3) / 2.
    for (double S : {0.2, 0.5, 0.8}) {
        // With green and blue equal to 1 - S under a red of 1, the pixel has value 1 and HSV
        // saturation S. S = 0.5 must come out as (0.75 - 0.25) / 2 = 0.25.
        const RGBf o = apply(-100, 0, {1.0f, float(1 - S), float(1 - S)});
        EXPECT_NEAR(hsvSaturation(o), (3 * S * S - 2 * S * S * S) / 2, 2e-6) << S;
    }
    // Only the saturation is clamped: a value of 2 keeps its value.
    const RGBf bright = apply(0, 100, {2.0f, 1.0f, 0.5f});
    EXPECT_EQ(std::max({bright.r, bright.g, bright.b}), 2.0f);
}

// The fixtures with their plane widths.
struct Fixture {
    const char* what;
    Channels<float> channels;
    int width;
};

std::vector<Fixture> fixtures()
{
    std::vector<Fixture> f;
    Channels<float> wheel;
    // Three saturations at two values give six wheels, joined end to end in each channel to make a
    // single plane.
    wheel.resize(3);
    for (float s : {0.2f, 0.5f, 1.0f})
        for (float v : {0.5f, 1.0f}) {
            const Channels<float> one = HueWheel(s, v);
            for (int k = 0; k < 3; ++k)
                wheel[size_t(k)].insert(wheel[size_t(k)].end(), one[size_t(k)].begin(), one[size_t(k)].end());
        }
    f.push_back({"hue wheel", wheel, 360});
    f.push_back({"float ramps with -0.5, 1.5, NaN", FloatRamps(), 16});
    f.push_back({"seeded 64x64", RandomChannels<float>(3, 64 * 64, 881), 64});
    return f;
}

// Each setting alone at half and full strength in both directions, then mixtures that pair a
// vibrance branch with the opposite saturation branch. In the last one s + 1 is about 1e-6, the
// size at which curves() drops its power term.
const std::pair<double, double> kParams[] = {{0, 0},   {50, 0},   {100, 0},  {-50, 0},   {-100, 0}, {0, 50},
                                              {0, 100}, {0, -50}, {0, -100}, {30, -20}, {-70, 80}, {100, -99.9999}};

TEST(VibranceSaturationKernel, MatchesFloat32Numpy)
{
    for (const Fixture& fx : fixtures()) {
        for (const auto& [vib, sat] : kParams) {
            SCOPED_TRACE(std::string(fx.what) + " vibrance " + std::to_string(vib) + " saturation "
                         + std::to_string(sat));
            std::ostringstream head;
            // Seventeen significant digits bring any double back exactly, so both sides compute
            // from the same settings.
            head.precision(17);
            head << "vibrance f32 vibrance=" << vib << " saturation=" << sat;
            ExpectOracle(head.str(), fx.channels, runPlane(fx.channels, fx.width, vib, sat), 1);
        }
    }
}

// The saturation curves in double precision, from the definitions, for a
// pixel of HSV saturation S and hue h (fraction of a turn).
double curves(double vib, double sat, double S, double h)
{
    const double v = vib / 100, s = sat / 100;
    double S1;
    if (v >= 0) {
        // The blend factor k runs from 0 at v = 0, which leaves S alone, to 1 at v = 1. Vibrance
        // 75 gives 1 - sqrt(0.25) = 0.5.
        const double H = h * 6, k = 1 - std::sqrt(std::fabs(1 - v));
        // Distance from yellow in sixths of a turn. Yellow sits at H = 1, and again at 7 so that
        // hues near 6 measure the short way round: H = 5.9 gives 1.1, not 4.9. The largest
        // distance is 3, at blue, which keeps d / 3 within 0..1 as a blend weight.
        const double d = std::min(std::fabs(H - 1), std::fabs(H - 7));
        S1 = (1 - k) * S + k * (d / 3 * (1 - std::pow(1 - S, 2.5)) + (1 - d / 3) * (1 - std::pow(1 - S, 1.5)));
    } else {
        // The root makes small negative settings act early: vibrance -25 already gives a = 0.5. At
        // -100, a is 1 and the terms in 1 - a vanish, which leaves (3 S^2 - 2 S^3) / 2.
        const double a = std::sqrt(-v), e = std::sqrt(S * (1 - S) * (1 - S));
        S1 = (1 - a) * S + 0.5 * a * ((1 - a) * (S + e * S) + a * (3 * S * S - 2 * S * S * S));
    }
    // Hue weight between the two saturation curves. It falls from c1 at red to 0 at 0.165, climbs
    // to c2 at 0.3, holds to 0.5, rises to 1 at 0.67 and eases back to c1 at 0.85. Neighbouring
    // pieces meet at their bounds, and c1 at both ends joins the turn.
    auto W = [&](double c1, double c2) {
        if (h < 0.165)
            return c1 * (1 - (h / 0.165) * (h / 0.165));
        if (h < 0.3)
            return (h - 0.165) / 0.135 * c2;
        if (h < 0.5)
            return c2;
        if (h < 0.67) {
            // With c2 = 0.12 and h = 0.585, u is 0.5 and the weight is 0.06 + 0.5 = 0.56.
            const double u = (h - 0.5) / 0.17;
            return c2 * (1 - u) + u;
        }
        if (h < 0.85) {
            const double u = (h - 0.67) / 0.18, u2 = 3 * u * u - 2 * u * u * u;
            return u2 * c1 + 1 - u2;
        }
        return c1;
    };
    double S2;
    // At s = 0 both curves reduce to S1, so S2 = S1 and the cases with saturation 0 test vibrance
    // by itself.
    if (s >= 0) {
        const double w = W(0.4 - 0.09 * s * s, 0.12 - 0.04 * s * s);
        const double P = std::pow(S1 * (1 - S1) * (1 - S1), 1.2);
        // The clamp is reached in ordinary use: S1 = 0.5 at s = 1 gives 0.5 + 0.625 = 1.125, held
        // at 1.
        const double L = std::clamp(S1 + 2.5 * s * S1 * S1, 0.0, 1.0);
        S2 = w * ((1 - s) * S1 + s * (S1 + P)) + (1 - w) * L;
    } else {
        // Stopping at 0.995 keeps g above 0 for a fully saturated pixel, where 1 - S would make it
        // vanish.
        const double Sc = std::clamp(S1, 0.0, 0.995), g = Sc * (1 - Sc) * (1 - Sc);
        const double n = std::fabs(s + 1) > 1e-6 ? Sc - Sc * std::pow(g, 1 + s) : 0;
        const double r = std::pow(g, 1 + 0.9 * s);
        // The exponent stays at 0.01 or more, so a hue weight of 0 remains 0 even for a gray,
        // where an exponent of 0 would turn it into 1.
        const double w = std::pow(W(0.4 * (1 - s * s), 0.1 * (1 - s * s)), 0.99 * Sc + 0.01);
        // At s = -1 both terms are 0, n by its own case and the other through 1 - sqrt(1), so
        // every colour ends gray.
        S2 = n * w + (1 - std::sqrt(-s)) * (Sc + r * Sc) * (1 - w);
    }
    return std::clamp(S2, 0.0, 1.0);
}

// OpenCV measures hue, saturation and value of the input and of our output;
// hue and value must agree, and the output saturation must be the curves'
// value at the input's (1e-4). Pixels near a sector bound of the hue weight
// are left out, where the two hue computations may fall on either side.
TEST(VibranceSaturationKernel, HsvStepAgainstOpenCV)
{
    // Reads the pixel count, then the input and output images as RGB triples, and prints one line
    // of hue, saturation and value triples for each image. For float images OpenCV gives hue in
    // degrees, hence the division by 360 below.
    const char* script = R"PY(
import sys, numpy as np, cv2
d = sys.stdin.read().split()
n = int(d[0]); a = np.array([float(x) for x in d[1:]], dtype=np.float32).reshape(2, n, 1, 3)
for img in a:
    hsv = cv2.cvtColor(img, cv2.COLOR_RGB2HSV_FULL).reshape(n, 3)
    print(' '.join('%.9g %.9g %.9g' % tuple(p) for p in hsv))
)PY";
    const Channels<float> in = RandomChannels<float>(3, 64 * 64, 1234);
    for (const auto& [vib, sat] : {std::pair{40.0, 30.0}, {-60.0, 0.0}, {0.0, -45.0}, {90.0, 70.0}, {-20.0, -80.0}}) {
        SCOPED_TRACE("vibrance " + std::to_string(vib) + " saturation " + std::to_string(sat));
        const Channels<float> out = runPlane(in, 64, vib, sat);
        const size_t n = in[0].size();
        std::ostringstream s;
        // Nine significant digits are enough to restore every float32 exactly.
        s.precision(9);
        s << n;
        for (const Channels<float>* img : {&in, &out})
            for (size_t i = 0; i < n; ++i)
                s << ' ' << (*img)[0][i] << ' ' << (*img)[1][i] << ' ' << (*img)[2][i];
        QProcess py;
        py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script)});
        ASSERT_TRUE(py.waitForStarted(30000));
        py.write(QByteArray::fromStdString(s.str()));
        // The script reads its input to the end, so it would wait forever, and the test would time
        // out, if the channel stayed open.
        py.closeWriteChannel();
        ASSERT_TRUE(py.waitForFinished(120000));
        ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
        // Trimming drops the final newline, which would otherwise split off an empty third line.
        const QList<QByteArray> lines = py.readAllStandardOutput().trimmed().split('\n');
        ASSERT_EQ(lines.size(), 2);
        const QList<QByteArray> hin = lines[0].split(' '), hout = lines[1].split(' ');
        int checked = 0;
        for (size_t i = 0; i < n; ++i) {
            const double Hi = hin[int(3 * i)].toDouble() / 360, Si = hin[int(3 * i + 1)].toDouble(),
                         Vi = hin[int(3 * i + 2)].toDouble();
            const double Ho = hout[int(3 * i)].toDouble() / 360, So = hout[int(3 * i + 1)].toDouble(),
                         Vo = hout[int(3 * i + 2)].toDouble();
            // Checked ahead of the skips below, so the value must survive in dark pixels and near
            // sector bounds too.
            EXPECT_NEAR(Vo, Vi, 1e-4) << i;
            bool nearBound = false;
            for (double b : {0.165, 0.3, 0.5, 0.67, 0.85})
                nearBound |= std::fabs(Hi - b) < 1e-4;
            // In very dark pixels the saturation is a quotient of tiny numbers, too sensitive to
            // rounding for a 1e-4 comparison.
            if (Vi < 1e-3 || nearBound)
                continue;
            // A gray has no hue of its own, so a fixed 0 stands in for it.
            const double want = curves(vib, sat, Si, Si < 1e-6 ? 0 : Hi);
            EXPECT_NEAR(So, want, 1e-4) << "pixel " << i << " S " << Si << " H " << Hi;
            // Hue is compared only where input and output both have enough saturation to define
            // one; strong lowering can take a pixel close to gray.
            if (So > 1e-3 && Si > 1e-3) {
                const double dh = std::fabs(Ho - Hi);
                // Hue is circular: 0.99998 against 0.00001 differs by 0.99997 directly but by only
                // 0.00003 across red.
                EXPECT_LT(std::min(dh, 1 - dh), 1e-4) << "pixel " << i;
            }
            ++checked;
        }
        // Guards against the skips emptying the test: more than 3000 of the 4096 pixels must have
        // been compared.
        EXPECT_GT(checked, 3000);
    }
}

// ---------------------------------------------------------------------------
// The adjustment

TEST(VibranceSaturation, IdentitySettingsAndEquality)
{
    Adjustment_VibranceSaturation a;
    EXPECT_EQ(a.GetType(), Ilvex::Document::AdjustmentType_VibranceSaturation);
    EXPECT_STREQ(a.metaObject()->className(), "Ilvex::Document::Adjustment_VibranceSaturation");
    EXPECT_EQ(ClassInfo(a, "AdjustmentName"), "Vibrance/Saturation");
    EXPECT_EQ(ClassInfo(a, "AdjustmentIcon"), "adjustment/VibranceSaturation");
    EXPECT_FALSE(a.IsCompatible(ColorSpace_Gray));
    EXPECT_FALSE(a.IsCompatible(ColorSpace_Unknown));
    EXPECT_TRUE(a.IsCompatible(ColorSpace_LAB));

    a.vibrance = 30;
    a.saturation = -20.5;
    SettingsMap store;
    SettingsGroupRW root(&store, QString());
    a.WriteParams(root);
    // Pins the stored key names, since a renamed key would still pass the write and read back
    // below.
    EXPECT_EQ(store.allKeys(), (QStringList{"VibranceSaturation/Saturation", "VibranceSaturation/Vibrance"}));
    Adjustment_VibranceSaturation b;
    b.ReadParams(root);
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_EQ(b.saturation, -20.5);

    // Equality is exact; a missing key or a text that is no number reads 0.
    b.vibrance = 30 + 1e-12;
    EXPECT_FALSE(a.IsEqual(b));
    store.setValue("VibranceSaturation/Vibrance", "lots");
    store.remove("VibranceSaturation/Saturation");
    // b holds nonzero values from before, so the zeros show that reading overwrites a field even
    // when its key is missing or unusable.
    b.ReadParams(root);
    EXPECT_EQ(b.vibrance, 0.0);
    EXPECT_EQ(b.saturation, 0.0);
    b.vibrance = 5;
    b.SetDefaults();
    EXPECT_TRUE(b.IsEqual(Adjustment_VibranceSaturation()));
    const Adjustment::ptr_t clone(static_cast<Adjustment*>(a.Clone()));
    EXPECT_TRUE(clone->IsEqual(a));
}

TEST(VibranceSaturation, WorkingFormatIsFloatRGB)
{
    const std::uint32_t Mask = channelBit(ChannelId_Mask);
    // Each row gives the input's channels and sample type, the working channels and type expected
    // for it, and whether the colour profile is kept. Alpha carries over, the mask channel does
    // not, and only the RGB input keeps its profile.
    ExpectWorkingFormats(Adjustment_VibranceSaturation(),
                         {{"RGB keeps its profile", RGBBits | AlphaBit, ChannelType_UInt8, RGBBits | AlphaBit,
                           ChannelType_Float, true},
                          {"Lab with alpha", LabBits | AlphaBit, ChannelType_UInt16, RGBBits | AlphaBit,
                           ChannelType_Float, false},
                          {"CMYK", CMYKBits, ChannelType_Float, RGBBits, ChannelType_Float, false},
                          {"Gray with a mask channel", GrayBits | Mask, ChannelType_Double, RGBBits,
                           ChannelType_Float, false}});
}

TEST(VibranceSaturation, ProcessCopiesAlphaIntoAnotherPlaneAndLeavesOtherTypes)
{
    Adjustment_VibranceSaturation a;
    a.vibrance = 60;
    a.saturation = 40;
    PixelPlane source(RGBBits | AlphaBit, ChannelType_Float, ISize(130, 70));
    randomFill(source, RGBBits | AlphaBit, 11);
    PixelPlane other(RGBBits | AlphaBit, ChannelType_Float, source.size());
    // A different seed from the source's, so copied alpha can be told from alpha left alone.
    randomFill(other, RGBBits | AlphaBit, 12);
    const PixelPlane before = other;

    // Colour over one rectangle, alpha over another: the colour channels
    // change over both (the union), alpha is the source's over its own.
    DataStorage::ChannelRegions changed;
    // Right and bottom are exclusive, as the checks below assume: this rectangle holds 37 x 25 =
    // 925 pixels and the alpha one 58 x 29 = 1682.
    changed.add(RGBBits, IRect(3, 5, 40, 30));
    changed.add(AlphaBit, IRect(70, 40, 128, 69));
    a.Process(source, other, changed, 0, nullptr, nullptr);
    const Samples sa(source, ChannelId_Alpha), oa(other, ChannelId_Alpha), ba(before, ChannelId_Alpha);
    const Samples sr(source, ChannelId_Red), orr(other, ChannelId_Red), br(before, ChannelId_Red);
    int changedRed = 0;
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 130; ++x) {
            const bool inAlpha = x >= 70 && x < 128 && y >= 40 && y < 69;
            const bool inColour = inAlpha || (x >= 3 && x < 40 && y >= 5 && y < 30);
            ASSERT_TRUE(oa.same(inAlpha ? sa : ba, x, y)) << x << "," << y;
            if (!inColour)
                ASSERT_TRUE(orr.same(br, x, y)) << x << "," << y;
            else
                changedRed += !orr.same(br, x, y);
        }
    // The colour rectangle has only 925 pixels, so passing 1000 proves that red also changed under
    // the alpha rectangle.
    EXPECT_GT(changedRed, 1000);

    // Any other sample type: nothing is written, alpha included.
    for (ChannelType t : {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Double}) {
        PixelPlane s(RGBBits | AlphaBit, t, ISize(20, 20)), d(RGBBits | AlphaBit, t, ISize(20, 20));
        randomFill(s, RGBBits | AlphaBit, 1);
        randomFill(d, RGBBits | AlphaBit, 2);
        // The destination is filled differently from the source, so even a plain copy of the
        // source would be noticed.
        const PixelPlane keep = d;
        a.Process(s, d, Whole(s, RGBBits | AlphaBit), 0, nullptr, nullptr);
        for (ChannelId id : idsOf(RGBBits | AlphaBit))
            EXPECT_EQ(Samples(d, id).bytes, Samples(keep, id).bytes) << int(t) << " " << int(id);
    }
}

TEST(VibranceSaturation, WalkReachesEveryPixel)
{
    Adjustment_VibranceSaturation a;
    a.vibrance = -35;
    a.saturation = 55;
    ExpectWalkReachesEveryPixel<float>(a, kRGB, [&](std::vector<float>& p) {
        // These settings must match the fields set above, because the expected pixel is computed
        // separately from the adjustment.
        const RGBf o = apply(-35, 55, {p[0], p[1], p[2]});
        p = {o.r, o.g, o.b};
    });
}

} // namespace
