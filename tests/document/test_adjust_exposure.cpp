// Exposure: the per-sample curve against the values it must reach, its
// lookup table against the per-sample form (bit for bit, every 8-bit and
// 16-bit input), a float32 numpy evaluation (exact for integer samples,
// within 1 ulp for float and double), and ImageMagick's -fx evaluating the
// same formula on a ramp (within one level).

#include "ColourAdjustTestSupport.h"

#include "document/adjust/kernels/ExposureKernel.h"
#include "document/adjust/kinds/Exposure.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <sstream>

namespace {

using namespace AdjustTest;
using Ilvex::Document::ExposureValues;
using Ilvex::Document::tExposureKernel;
using Ilvex::Document::Adjustment_Exposure;

// Argument order is exposition, offset, gamma, and values(0, 0, 1) is the neutral setting.
// Swapping two arguments still compiles, since all three are floats.
ExposureValues values(float e, float o, float g)
{
    ExposureValues v;
    v.exposition = e;
    v.offset = o;
    v.gamma = g;
    return v;
}

// Runs the kernel over a whole plane and reads the result back in the order of ids. T has to match
// the element type of in, and ids needs one entry per channel. Passing Always or Never as table
// pins one of the two evaluation forms; the other callers leave it at Auto.
template <class T>
Channels<T> runPlane(const std::vector<ChannelId>& ids, const Channels<T>& in, int w, const ExposureValues& v,
                     tExposureKernel::Table table = tExposureKernel::Table::Auto)
{
    const PixelPlane src = MakePlane(ids, in, w);
    // The destination starts equal to the source, so it has the same size and format, and a sample
    // the kernel fails to write reads back as its input.
    PixelPlane dst = src;
    RectRegion r;
    r.add(src.rect());
    tExposureKernel::ProcessRegion(src, dst, dst.channelMask(ColorChannelsMask), v, r, nullptr, table);
    return ReadChannels<T>(dst, ids);
}

// Per-sample form for 8 bits, with white at 255. s must lie in 0..255, because the cast wraps
// anything else: 256 would be evaluated as 0.
std::uint8_t sample8(const ExposureValues& v, int s)
{
    return tExposureKernel::Sample(tExposureKernel::MakeConstants(v, 255.0f), std::uint8_t(s));
}

TEST(ExposureKernel, ClosedFormCases)
{
    struct Row {
        const char* what;
        ExposureValues v;
        std::vector<std::pair<int, int>> samples; // in, out
    };
    // Expected outputs are truncated, not rounded. With offset 0.1, input 128 is x = 0.50196, the
    // quadratic arm gives 0.57639, and times 255 that is 146.98, stored as 146. With gamma 2, 64
    // gives sqrt(64/255) * 255 = 127.75, stored as 127. With exposition 1, 192 would reach 261.8
    // and is clamped to 255.
    const Row rows[] = {
        {"exposition 1 multiplies by e^0.31", values(1, 0, 1), {{64, 87}, {128, 174}, {192, 255}}},
        {"exposition -20 gives black", values(-20, 0, 1), {{0, 0}, {128, 0}, {255, 0}}},
        {"offset 0.1 lifts", values(0, 0.1f, 1), {{0, 91}, {64, 108}, {128, 146}, {255, 255}}},
        {"offset -0.1 pushes to black", values(0, -0.1f, 1), {{0, 0}, {64, 0}, {128, 101}, {255, 240}}},
        {"offset 0.5", values(0, 0.5f, 1), {{0, 186}}},
        {"offset -0.5", values(0, -0.5f, 1), {{128, 0}, {192, 58}, {255, 178}}},
        {"gamma 2", values(0, 0, 2), {{64, 127}, {128, 180}}},
        {"gamma 0.5", values(0, 0, 0.5f), {{128, 64}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        for (const auto& [in, out] : r.samples)
            EXPECT_EQ(int(sample8(r.v, in)), out) << "input " << in;
    }
    // Offset 0.1 by hand: (0.2 * 1.033 + 0.8 * 1.16) * sqrt(0.1) = 0.358792, 0.1 * 0.5 * 1.136 =
    // 0.0568, and (1 - 0.0568) * cbrt(0.2) * 1.2 = 0.661904. The last two values are derived from
    // these three, so an error in an early one shows up again further down.
    const auto c = tExposureKernel::MakeConstants(values(0, 0.1f, 1), 255.0f);
    EXPECT_NEAR(c.A, 0.358792f, 1e-6f);
    EXPECT_NEAR(c.B, 0.0568f, 1e-6f);
    EXPECT_NEAR(c.K, 0.661904f, 1e-6f);
    EXPECT_NEAR(c.D, 0.087505f, 1e-6f);
    EXPECT_NEAR(c.E, 0.689295f, 1e-6f);
    EXPECT_EQ(tExposureKernel::MakeConstants(values(1, 0, 1), 1.0f).m, 1.3634251f);
    // At exposition -20 the factor is small but not zero: 255 * 0.0020294 is about 0.52, which
    // becomes 0 only through truncation.
    EXPECT_NEAR(tExposureKernel::MakeConstants(values(-20, 0, 1), 1.0f).m, 0.0020294f, 1e-7f);

    // The defaults leave every integer sample and float samples in [0, 1]
    // as they are; float samples outside are clamped.
    const auto id8 = tExposureKernel::MakeConstants(ExposureValues(), 255.0f);
    const auto id16 = tExposureKernel::MakeConstants(ExposureValues(), 65535.0f);
    const auto idf = tExposureKernel::MakeConstants(ExposureValues(), 1.0f);
    // Truncation makes the identity fragile: a product that lands a hair below s would come out as
    // s - 1. Hence each integer input is tried, not a selection.
    for (int s = 0; s < 256; ++s)
        ASSERT_EQ(tExposureKernel::Sample(id8, std::uint8_t(s)), s);
    for (int s = 0; s < 65536; ++s)
        ASSERT_EQ(tExposureKernel::Sample(id16, std::uint16_t(s)), s);
    for (int s = 0; s <= 1000; ++s)
        ASSERT_EQ(tExposureKernel::Sample(idf, s / 1000.0f), s / 1000.0f);
    EXPECT_EQ(tExposureKernel::Sample(idf, 2.0f), 1.0f);
    EXPECT_EQ(tExposureKernel::Sample(idf, -0.25f), 0.0f);
    // NaN compares false with every number, so a clamp built from comparisons can let it through,
    // depending on the order of its operands. This pins the outcome to 0.
    EXPECT_EQ(tExposureKernel::Sample(idf, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    // Gamma 0: an infinite power, 0 below 1 and 1 at 1.
    const auto g0 = tExposureKernel::MakeConstants(values(0, 0, 0), 255.0f);
    EXPECT_EQ(tExposureKernel::Sample(g0, std::uint8_t(254)), 0);
    EXPECT_EQ(tExposureKernel::Sample(g0, std::uint8_t(255)), 255);
}

// Shared by the table, numpy and ImageMagick comparisons. The first seven rows move one parameter
// at a time and reach both offset extremes, -0.5 and 0.5; the last four combine all three, so
// applying the steps in the wrong order would show. A row added here runs in all three tests,
// though the ImageMagick one skips gammas below 0.05.
const ExposureValues kParams[] = {values(1, 0, 1),        values(0, 0.1f, 1),   values(0, -0.1f, 1),
                                  values(0, 0.5f, 1),     values(0, -0.5f, 1),  values(0, 0, 2),
                                  values(0, 0, 0.5f),     values(-0.7f, 0.2f, 1.6f), values(0.5f, -0.3f, 0.8f),
                                  values(3, -0.05f, 9.99f), values(-2, 0.45f, 0.01f)};

// Serves both as the failure trace and as the parameter text given to ExpectOracle.
std::string header(const char* type, const ExposureValues& v)
{
    std::ostringstream h;
    // Nine significant digits are enough to recover any float exactly. 0.1f prints as 0.100000001;
    // with the default six digits it would print as 0.1, and other values could come back as a
    // neighbouring float, spoiling an exact comparison.
    h.precision(9);
    h << "exposure " << type << " exposition=" << v.exposition << " offset=" << v.offset << " gamma=" << v.gamma;
    return h.str();
}

TEST(ExposureKernel, TableEqualsPerSampleForm)
{
    // Both forms are forced, so the comparison does not depend on which one Auto would choose.
    for (const ExposureValues& v : kParams) {
        SCOPED_TRACE(header("", v));
        const Channels<std::uint8_t> in8 = IntegerRamps<std::uint8_t>(3);
        EXPECT_EQ(runPlane(kRGB, in8, 256, v, tExposureKernel::Table::Always),
                  runPlane(kRGB, in8, 256, v, tExposureKernel::Table::Never));
        const Channels<std::uint16_t> in16 = IntegerRamps<std::uint16_t>(1);
        const std::vector<ChannelId> gray = {ChannelId_Gray};
        EXPECT_EQ(runPlane(gray, in16, 256, v, tExposureKernel::Table::Always),
                  runPlane(gray, in16, 256, v, tExposureKernel::Table::Never));
    }
}

// Checks one input against the oracle for each parameter set, leaving the table choice at Auto.
// ulps is the permitted distance, 0 meaning exact equality; w is the row width used to lay the
// samples out as a plane.
template <class T>
void compare(const char* type, const std::vector<ChannelId>& ids, const Channels<T>& in, int w, std::int64_t ulps)
{
    for (const ExposureValues& v : kParams) {
        SCOPED_TRACE(header(type, v));
        ExpectOracle(header(type, v), in, runPlane(ids, in, w, v), ulps);
    }
}

// Each float has an exact double counterpart, so widening adds no rounding. It also means the
// result holds only float-representable samples, so the caller has to add others itself.
Channels<double> widen(const Channels<float>& c)
{
    Channels<double> d;
    for (const auto& ch : c)
        d.emplace_back(ch.begin(), ch.end());
    return d;
}

TEST(ExposureKernel, MatchesFloat32Numpy)
{
    compare<std::uint8_t>("u8", kRGB, IntegerRamps<std::uint8_t>(3), 256, 0);
    compare<std::uint16_t>("u16", {ChannelId_Gray}, IntegerRamps<std::uint16_t>(1), 256, 0);
    compare<float>("f32", kRGB, FloatRamps(), 16, 1);
    compare<float>("f32", kRGB, RandomChannels<float>(3, 64 * 64, 21), 64, 1);
    // Double samples: the division and the product in double, the rest in
    // float, the result widened. Samples that no float holds show whether
    // the product is taken before the rounding; both sides call the same
    // powf, so the results agree exactly.
    Channels<double> d = widen(FloatRamps());
    // The fixed seed makes the run repeatable with a given standard library, and one generator
    // runs on through the channels so that each gets different values. The loop overwrites the
    // first 200 samples without a bounds check, so the ramps must be at least that long; any
    // samples after them keep their ramp values.
    std::mt19937 rng(5);
    for (auto& ch : d)
        for (size_t i = 0; i < 200; ++i)
            ch[i] = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
    compare<double>("f64", kRGB, d, 16, 0);
}

// ImageMagick's -fx evaluates the curve from its definition (in double
// precision on a Q16 build) on an 8-bit ramp; we truncate where it rounds,
// so the two stay within one level.
TEST(ExposureKernel, RampAgainstImageMagickFx)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage ramp(256, 1, QImage::Format_Grayscale8);
    for (int x = 0; x < 256; ++x)
        ramp.scanLine(0)[x] = uchar(x);
    const QString in = dir.filePath(QStringLiteral("ramp.png"));
    ASSERT_TRUE(ramp.save(in));
    std::vector<std::uint8_t> samples(256);
    for (int x = 0; x < 256; ++x)
        samples[size_t(x)] = std::uint8_t(x);

    for (const ExposureValues& v : kParams) {
        if (v.gamma < 0.05f)
            continue; // 1/0.01: too steep for a one-level comparison
        SCOPED_TRACE(header("u8", v));
        // The constants are worked out again here in double instead of being taken from
        // MakeConstants, so a mistake there cannot cancel out. The sign of the offset is dropped
        // because it only selects the branch below.
        const double o = std::fabs(v.offset), m = std::exp(0.31 * v.exposition);
        const double A = (2 * o * 1.033 + (1 - 2 * o) * 1.16) * std::sqrt(o), B = o * 0.5 * 1.136;
        // At offset 0, K is 0 and the divisions yield NaN for D and E. That does no harm, since
        // the zero-offset branch uses neither; keep them out of it.
        const double K = (1 - B) * std::cbrt(2 * o) * 1.2, D = 2 * (B + K - A) / K - 1, E = (1 - D) / (2 * K);
        // Every constant in parentheses: -fx reads "--" as an error.
        auto n = [](double x) {
            // Seventeen significant digits carry a double through text without loss.
            std::ostringstream s;
            s.precision(17);
            s << '(' << x << ')';
            return s.str();
        };
        std::string fx = "xx=u*" + n(m) + ";";
        // A positive offset uses a quadratic below K and the line x + B from there on. D and E are
        // chosen so that both meet at K with the same value and slope 1: for offset 0.1, both give
        // 0.7187 at x = 0.6619.
        if (v.offset > 0)
            fx += "yy=xx<" + n(K) + "?" + n(E) + "*xx*xx+" + n(D) + "*xx+" + n(A) + ":xx+" + n(B) + ";";
        else if (v.offset < 0)
            fx += "qq=" + n(D * D) + "-4*" + n(E) + "*(" + n(A) + "-xx);yy=xx<=" + n(A) + "?0:(xx<" + n(K + B)
                  + "?(qq<0?0:(sqrt(qq)-" + n(D) + ")/(2*" + n(E) + ")):xx-" + n(B) + ");";
        else
            fx += "yy=xx;";
        // The clamp has to come before the power: a negative base with a fractional exponent has
        // no real result.
        fx += "pow(min(max(yy,0),1)," + n(1.0 / double(v.gamma)) + ")";
        const QString out = dir.filePath(QStringLiteral("out.png"));
        QProcess im;
        im.start(QStringLiteral("convert"), {in, QStringLiteral("-fx"), QString::fromStdString(fx),
                                             QStringLiteral("-depth"), QStringLiteral("8"), out});
        // This also fails when convert cannot be started, so a machine without ImageMagick fails
        // the test and does not skip it.
        ASSERT_TRUE(im.waitForFinished(60000));
        // out.png is reused for each parameter set; without this check a failed run could leave
        // the previous set's image to be compared.
        ASSERT_EQ(im.exitCode(), 0) << im.readAllStandardError().toStdString();
        const QImage theirs = QImage(out).convertToFormat(QImage::Format_Grayscale8);
        // An image that could not be loaded has width 0, so this stops the test before scan lines
        // are read.
        ASSERT_EQ(theirs.width(), 256);
        const Channels<std::uint8_t> ours = runPlane<std::uint8_t>({ChannelId_Gray}, {samples}, 256, v);
        for (int x = 0; x < 256; ++x)
            EXPECT_LE(std::abs(int(ours[0][size_t(x)]) - int(theirs.constScanLine(0)[x])), 1) << "input " << x;
    }
}

// ---------------------------------------------------------------------------
// The adjustment

TEST(Exposure, IdentitySettingsAndTolerantEquality)
{
    Adjustment_Exposure a;
    EXPECT_EQ(a.GetType(), Ilvex::Document::AdjustmentType_Exposure);
    EXPECT_EQ(ClassInfo(a, "AdjustmentName"), "Exposure");
    EXPECT_EQ(ClassInfo(a, "AdjustmentIcon"), "adjustment/Exposure");
    EXPECT_TRUE(a.IsCompatible(ColorSpace_Gray));
    EXPECT_FALSE(a.IsCompatible(ColorSpace_Unknown));

    // These three values are exact in binary, so the round trip through the store can be checked
    // with plain equality.
    a.params.exposition = 1.25f;
    a.params.offset = -0.125f;
    a.params.gamma = 2.5f;
    a.params.grayPointColor = QColor(10, 20, 30);
    SettingsMap store;
    SettingsGroupRW root(&store, QString());
    a.WriteParams(root);
    // The eyedropper colours are not stored.
    EXPECT_EQ(store.allKeys(), (QStringList{"Exposure/exposition", "Exposure/gamma", "Exposure/offset"}));
    // The gray point is set by hand because ReadParams cannot supply it, and IsEqual compares the
    // colours as well.
    Adjustment_Exposure b;
    b.params.grayPointColor = QColor(10, 20, 30);
    b.ReadParams(root);
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_EQ(b.params.gamma, 2.5f);

    // Within 0.000001 equal; beyond, or another colour, not.
    struct Row {
        const char* what;
        // The lambdas capture nothing, so they convert to this plain function pointer.
        void (*edit)(Ilvex::Document::ExposureParams&);
        bool equal;
    };
    // The steps are subject to float spacing. Near 2.5 neighbouring floats are about 0.00000024
    // apart, so adding 0.0000009 really moves gamma by four steps, 0.00000095, still just inside
    // the tolerance. Another base value could push such a case over the limit.
    const Row rows[] = {
        {"gamma + 0.0000009", [](auto& p) { p.gamma += 0.0000009f; }, true},
        {"gamma + 0.000003", [](auto& p) { p.gamma += 0.000003f; }, false},
        {"exposition - 0.0000005", [](auto& p) { p.exposition -= 0.0000005f; }, true},
        {"offset + 0.00001", [](auto& p) { p.offset += 0.00001f; }, false},
        {"black point", [](auto& p) { p.blackPointColor = QColor(1, 0, 0); }, false},
        {"white point", [](auto& p) { p.whitePointColor = QColor(255, 255, 254); }, false},
        {"gray point", [](auto& p) { p.grayPointColor = QColor(128, 128, 128); }, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A fresh copy for each row keeps the edits from adding up.
        Adjustment_Exposure c(b);
        r.edit(c.params);
        EXPECT_EQ(b.IsEqual(c), r.equal);
    }

    // Missing keys read 0, 0, 1; a text that is no number its default.
    store.remove("Exposure/exposition");
    store.setValue("Exposure/gamma", "steep");
    // b still holds exposition 1.25 and gamma 2.5 from the first read, so the defaults checked
    // next prove that ReadParams overwrites old values when a key is missing or unreadable. The
    // offset is still stored and survives.
    b.ReadParams(root);
    EXPECT_EQ(b.params.exposition, 0.0f);
    EXPECT_EQ(b.params.offset, -0.125f);
    EXPECT_EQ(b.params.gamma, 1.0f);
    // The gray point was still (10, 20, 30), so equality with a new object requires SetDefaults to
    // reset the colours too.
    b.SetDefaults();
    EXPECT_TRUE(b.IsEqual(Adjustment_Exposure()));
}

TEST(Exposure, WorkingFormatKeepsGrayAndRGB)
{
    // Lab and CMYK sources are worked on as RGB, while alpha and the channel type carry over:
    // 16-bit Lab with alpha becomes 16-bit RGB with alpha.
    ExpectWorkingFormats(Adjustment_Exposure(),
                         {{"Gray", GrayBits | AlphaBit, ChannelType_UInt8, GrayBits | AlphaBit, ChannelType_UInt8, true},
                          {"RGB", RGBBits, ChannelType_Double, RGBBits, ChannelType_Double, true},
                          {"Lab with alpha", LabBits | AlphaBit, ChannelType_UInt16, RGBBits | AlphaBit,
                           ChannelType_UInt16, false},
                          {"CMYK", CMYKBits, ChannelType_Float, RGBBits, ChannelType_Float, false}});
}

TEST(Exposure, ProcessWritesColourChannelsOnly)
{
    Adjustment_Exposure a;
    a.params.exposition = 0.6f;
    a.params.offset = 0.2f;
    for (std::uint32_t colours : {GrayBits, RGBBits}) {
        PixelPlane source(colours | AlphaBit, ChannelType_UInt8, ISize(90, 65));
        randomFill(source, colours | AlphaBit, 31);
        PixelPlane other(colours | AlphaBit, ChannelType_UInt8, source.size());
        // A different seed from the source's, so that alpha copied over from the source would be
        // noticed, not just alpha that was adjusted.
        randomFill(other, colours | AlphaBit, 32);
        const PixelPlane before = other;
        a.Process(source, other, Whole(source, colours | AlphaBit), 0, nullptr, nullptr);
        // Alpha is never written, also between two planes.
        EXPECT_EQ(Samples(other, ChannelId_Alpha).bytes, Samples(before, ChannelId_Alpha).bytes);
        // The reference uses the per-sample form with white at 255, matching the UInt8 planes.
        // Gamma was not set above and is taken from the adjustment's default.
        const auto c = tExposureKernel::MakeConstants(
            Ilvex::Document::ExposureValues{a.params.exposition, a.params.offset, a.params.gamma}, 255.0f);
        for (ChannelId id : idsOf(colours)) {
            const std::vector<std::uint8_t> in = ReadChannel<std::uint8_t>(source, id);
            const std::vector<std::uint8_t> out = ReadChannel<std::uint8_t>(other, id);
            for (size_t i = 0; i < in.size(); ++i)
                ASSERT_EQ(out[i], tExposureKernel::Sample(c, in[i])) << int(id) << " " << i;
        }
    }
    // A source neither Gray nor RGB is left alone.
    PixelPlane cmyk(CMYKBits, ChannelType_UInt8, ISize(10, 10));
    randomFill(cmyk, CMYKBits, 33);
    const PixelPlane keep = cmyk;
    // Source and destination are the same plane here, so any write would alter the samples
    // compared with keep.
    a.Process(cmyk, cmyk, Whole(cmyk, CMYKBits), 0, nullptr, nullptr);
    for (ChannelId id : idsOf(CMYKBits))
        EXPECT_EQ(Samples(cmyk, id).bytes, Samples(keep, id).bytes);
}

TEST(Exposure, WalkReachesEveryPixel)
{
    Adjustment_Exposure a;
    // Must stay the same as v below, from which the expected samples are computed.
    a.params = {0.4f, -0.15f, 1.7f};
    const ExposureValues v{0.4f, -0.15f, 1.7f};
    const auto c16 = tExposureKernel::MakeConstants(v, 65535.0f);
    // The callback turns one pixel's samples into their expected values. Gray has a single sample,
    // p[0]; the RGB case further down loops over its three. The white passed to MakeConstants has
    // to suit the sample type: 65535 for 16 bits, 1 for float.
    ExpectWalkReachesEveryPixel<std::uint16_t>(a, {ChannelId_Gray}, [&](std::vector<std::uint16_t>& p) {
        p[0] = tExposureKernel::Sample(c16, p[0]);
    });
    const auto cf = tExposureKernel::MakeConstants(v, 1.0f);
    ExpectWalkReachesEveryPixel<float>(a, kRGB, [&](std::vector<float>& p) {
        for (float& s : p)
            s = tExposureKernel::Sample(cf, s);
    });
}

} // namespace
