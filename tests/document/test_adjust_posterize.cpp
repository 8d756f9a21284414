// Posterize against its closed formula written again here, in single
// precision and in the defined order, for every 8-bit and 16-bit value at
// a table of level counts, through the per-call table (large areas) and
// the per-sample form (small ones) alike; the worked examples; floats
// against numpy float32 within 1 ulp; ImageMagick -fx with the same
// formula within one level; stored level counts outside 2..255 kept but
// worked with as 2..255; change sets of no whole colour model left alone.

#include "AdjustTestSupport.h"
#include "filter/PythonOracle.h"

#include "document/adjust/kinds/Posterize.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

using namespace AdjustTest;
using Ilvex::Document::Adjustment_Posterize;

// The count is stored as given, without clamping, so a case can build an adjustment with 0 or
// 70000 levels and leave the limiting to Process.
Adjustment_Posterize make(int levels)
{
    Adjustment_Posterize a;
    a.levels = levels;
    return a;
}

// y of the definition for a normalised sample s.
float fraction(float s, int n)
{
    // Width of an input band and distance between output levels, both on the 0..255 scale: for n =
    // 4 they are 63.75 and 85. n must be at least 2, since n = 1 would divide by zero.
    const float in = 255.0f / float(n), out = 255.0f / float(n - 1);
    // The small subtraction puts a sample lying exactly on a band edge into the lower band. White
    // with n = 4 gives 255 / 63.75 = 4, then 3.999, so k is 3, the top level, and not a fifth one.
    const float v = (s * 255.0f) / in - 0.001f;
    // The comparison is false for NaN and for negative v, so both become 0 before the conversion
    // to int, which has no defined result for NaN.
    const float k = float(int(v > 0.0f ? v : 0.0f));
    return k * out / 255.0f;
}

// Reference for one integer sample: normalise, apply the formula, then scale back and round.
// Written for 8-bit and 16-bit samples, as the two constants cover no other type.
template <class T>
T expected(T x, int n)
{
    const float full = std::is_same_v<T, std::uint8_t> ? 255.0f : 65535.0f;
    // Multiplying by a rounded reciprocal can differ from dividing by full in the last bit, which
    // matters for samples close to a band edge.
    const float s = float(x) * (std::is_same_v<T, std::uint8_t> ? 0.003921569f : 1.5259022e-05f);
    const float y = fraction(s, n);
    // Out-of-range results are settled before the cast, because converting a float outside the
    // target range to an unsigned type is undefined.
    if (y < 0.0f)
        return 0;
    if (y > 1.0f)
        return T(full);
    // Adding a half and truncating rounds halves up. The middle of three levels is 127.5 in 8 bits
    // and so becomes 128.
    const float r = float(int(y * full + 0.5f));
    return T(r > full ? full : r);
}

// Shared by the integer sweep and the numpy comparison. It holds both ends of the working range, 2
// and 255, with counts between them that divide 255 evenly (3, 5) and that do not (4, 37).
const int LevelCounts[] = {2, 3, 4, 5, 8, 16, 37, 100, 254, 255};

// Lays the values out in rows of 256, so the size of all must be a multiple of 256. The sample at
// index i then sits at column i % 256 and row i / 256.
template <class T>
void sweep(const std::vector<T>& all, int side)
{
    for (int n : LevelCounts) {
        // The whole plane (the table) and a small corner (sample by sample
        // for 16 bits) must give the same.
        PixelPlane whole = planeOf<T>(RGBBits, 256, int(all.size() / 256), {all, all, all});
        // The copy has to be taken before the next line changes whole in place; otherwise the
        // corner would be posterized twice.
        PixelPlane corner = whole;
        make(n).Process(whole, whole, everything(whole, RGBBits), 0, nullptr, nullptr);
        ChannelRegions small;
        small.add(RGBBits, IRect(0, 0, side, side));
        make(n).Process(corner, corner, small, 0, nullptr, nullptr);
        // Different channels are read from the two results, so the comparison also covers a
        // channel other than the one checked against the formula.
        const auto got = valuesOf<T>(whole, ChannelId_Green), gotCorner = valuesOf<T>(corner, ChannelId_Blue);
        for (size_t i = 0; i < all.size(); ++i) {
            // The casts to int make a failing 8-bit value print as a number and not as a
            // character.
            ASSERT_EQ(int(got[i]), int(expected(all[i], n))) << n << " levels, x = " << int(all[i]);
            // Outside the corner the second plane was not in the change set and still holds its
            // input, so the comparison is limited to the corner.
            if (int(i % 256) < side && int(i / 256) < side)
                ASSERT_EQ(gotCorner[i], got[i]) << n << " levels, per sample, x = " << int(all[i]);
        }
    }
}

} // namespace

TEST(Posterize, EveryEightBitValue)
{
    // 256 values make a single row, and a side of 1 covers just its first pixel.
    sweep<std::uint8_t>(all8(), 1);
}

TEST(Posterize, EverySixteenBitValueByTableAndBySample)
{
    // The corner holds 100 * 100 = 10000 of the 65536 pixels. Its last pixel has index 99 * 256 +
    // 99 = 25443.
    sweep<std::uint16_t>(all16(), 100);
}

TEST(Posterize, WorkedExamples)
{
    // An inclusive run of input values, from..to, that must all land on the output value out.
    struct Band {
        int levels, from, to, out;
    };
    // Both ends of a band are listed so that a shifted edge shows. With 4 levels, 64 / 63.75 -
    // 0.001 is just above 1 and gives 85, while 63 stays at 0. With 255 levels a band is one value
    // wide, so 1 falls to 0.999 and joins 0.
    const Band bands8[] = {
        {2, 0, 127, 0},    {2, 128, 255, 255}, {3, 0, 85, 0},      {3, 86, 170, 128},  {3, 171, 255, 255},
        {4, 0, 63, 0},     {4, 64, 127, 85},   {4, 128, 191, 170}, {4, 192, 255, 255}, {8, 0, 31, 0},
        {8, 32, 63, 36},   {8, 64, 95, 73},    {8, 96, 127, 109},  {8, 128, 159, 146}, {8, 160, 191, 182},
        {8, 192, 223, 219}, {8, 224, 255, 255}, {255, 0, 1, 0},    {255, 2, 2, 1},     {255, 3, 3, 2},
        {255, 253, 253, 253}, {255, 254, 254, 254}, {255, 255, 255, 255},
    };
    const std::vector<std::uint8_t> all = all8();
    for (const Band& b : bands8) {
        // Process works in place, so each band starts from a new ramp.
        PixelPlane plane = planeOf<std::uint8_t>(GrayBits, 256, 1, {all});
        make(b.levels).Process(plane, plane, everything(plane, GrayBits), 0, nullptr, nullptr);
        const auto got = valuesOf<std::uint8_t>(plane, ChannelId_Gray);
        for (int x = b.from; x <= b.to; ++x)
            EXPECT_EQ(int(got[size_t(x)]), b.out) << b.levels << " levels, " << x;
    }
    // With 4 levels a 16-bit band is 16383.75 wide, and the 0.001 moves its edge up by about 16.4.
    // The first edge is therefore near 16400.1: 16400 stays at 0 and 16401 is the first to reach
    // 21845.
    const std::pair<std::uint16_t, std::uint16_t> wide[] = {
        {16400, 0}, {16401, 21845}, {32783, 21845}, {32784, 43690}, {65535, 65535}, {0, 0}};
    for (const auto& [in, out] : wide) {
        PixelPlane plane = planeOf<std::uint16_t>(GrayBits, 1, 1, {{in}});
        make(4).Process(plane, plane, everything(plane, GrayBits), 0, nullptr, nullptr);
        EXPECT_EQ(valuesOf<std::uint16_t>(plane, ChannelId_Gray)[0], out) << in;
    }
    // Values on an edge take the lower band: 0.5 gives 2 - 0.001, so k is 1 and the result 85 /
    // 255. Input above 1 or below 0 ends at 1 or 0.
    const std::pair<float, float> floats[] = {{0.25f, 0.0f}, {0.5f, 0.33333334f}, {0.75f, 0.6666667f},
                                              {1.0f, 1.0f},  {7.0f, 1.0f},        {-0.3f, 0.0f}};
    for (const auto& [in, out] : floats) {
        PixelPlane plane = planeOf<float>(GrayBits, 1, 1, {{in}});
        make(4).Process(plane, plane, everything(plane, GrayBits), 0, nullptr, nullptr);
        EXPECT_EQ(valuesOf<float>(plane, ChannelId_Gray)[0], out) << in;
    }
    // Lab's neutral a and b posterize like any other value.
    PixelPlane lab = planeOf<std::uint8_t>(LabBits, 1, 1, {{128}, {128}, {128}});
    // 128 * 4 / 255 is about 2.008, so k is 2 and the result 170. A neutral a or b is thus moved
    // off its neutral value, and the test pins that behaviour.
    make(4).Process(lab, lab, everything(lab, LabBits), 0, nullptr, nullptr);
    for (ChannelId id : idsOf(LabBits))
        EXPECT_EQ(int(valuesOf<std::uint8_t>(lab, id)[0]), 170);
}

TEST(Posterize, FloatsMatchANumpyEvaluation)
{
    const std::vector<float> xs = floatRamp();
    // Input is one line of samples and one of level counts; output is one line per count. Each
    // constant is wrapped in float32 so that numpy does not widen the arithmetic. The results are
    // printed with repr, which reads back to the same value.
    static const char* script = R"PY(
import sys
import numpy as np
f32 = np.float32
lines = open(sys.argv[1]).read().split("\n")
xs = np.array([float(t) for t in lines[0].split()], dtype=np.float32)
out = []
for t in lines[1].split():
    n = f32(int(t))
    i = f32(255) / n
    o = f32(255) / (n - f32(1))
    with np.errstate(invalid="ignore"):
        v = (xs * f32(255)) / i - f32(0.001)
        k = np.trunc(np.where(v > 0, v, f32(0))).astype(np.float32)
        y = (k * o / f32(255)).astype(np.float32)
        y = np.clip(y, f32(0), f32(1)).astype(np.float32)
    out.append(" ".join(repr(float(a)) for a in y))
open(sys.argv[2], "w").write("\n".join(out) + "\n")
)PY";
    const auto lines = FilterTest::runPythonOracle(
        script,
        [&](std::ostream& o) {
            // Nine significant digits are enough to carry a float32 through text unchanged, so
            // both sides start from the same samples.
            o.precision(9);
            for (float x : xs)
                o << x << ' ';
            o << '\n';
            for (int n : LevelCounts)
                o << n << ' ';
            o << '\n';
        },
        "python3-numpy");
    // An assertion and not an expectation, because the loop below indexes lines by level count.
    ASSERT_EQ(lines.size(), std::size(LevelCounts));
    for (size_t k = 0; k < std::size(LevelCounts); ++k) {
        PixelPlane plane = planeOf<float>(RGBBits, int(xs.size()), 1, {xs, xs, xs});
        make(LevelCounts[k]).Process(plane, plane, everything(plane, RGBBits), 0, nullptr, nullptr);
        const auto got = valuesOf<float>(plane, ChannelId_Red);
        std::istringstream want(lines[k]);
        // A token is taken from the line for each sample, also where its text is then ignored for
        // a NaN input. Skipping the read there would shift the remaining comparisons by one.
        for (size_t i = 0; i < xs.size(); ++i) {
            std::string text;
            want >> text;
            // numpy keeps a NaN through the clip; ours gives it the first level.
            const float y = std::isnan(xs[i]) ? 0.0f : std::stof(text);
            // One ulp leaves room for a last-bit difference in evaluation, but a sample put into
            // the wrong band would be off by a whole level.
            ASSERT_LE(ulpDistance(got[i], y), 1) << LevelCounts[k] << " levels, x = " << xs[i] << ": " << got[i]
                                                 << ", numpy " << y;
        }
    }
}

// ImageMagick's -fx evaluates the formula on its own (in double precision
// on its quantum scale): every 8-bit value agrees within one output level.
TEST(Posterize, EightBitsAgreeWithImageMagickFx)
{
    // The environment variable lets a machine with the converter in another place run the test;
    // without it the usual path is used.
    const char* convert = std::getenv("ILVEX_CONVERT");
    const std::string im = convert ? convert : "/usr/bin/convert";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A single row in which column x holds the value x, so pixel positions double as input values
    // in the comparison below.
    QImage ramp(256, 1, QImage::Format_Grayscale8);
    for (int x = 0; x < 256; ++x)
        ramp.scanLine(0)[x] = uchar(x);
    const QString in = dir.filePath(QStringLiteral("ramp.png"));
    // PNG is lossless, so ImageMagick reads the very bytes written here.
    ASSERT_TRUE(ramp.save(in));
    for (int n : {2, 3, 4, 7, 16, 255}) {
        // In the expression u is the sample on 0..1, hence u*255. The max(0, ...) is needed
        // because black gives -0.001, whose floor is -1.
        const QString out = dir.filePath(QStringLiteral("out%1.png").arg(n));
        const std::string fx = "floor(max(0,(u*255)/(255/" + std::to_string(n) + ")-0.001))*(255/(" +
                               std::to_string(n) + "-1))/255";
        // The single quotes keep the shell from interpreting the parentheses and asterisks of the
        // expression.
        const std::string cmd = im + " " + in.toStdString() + " -fx '" + fx + "' -depth 8 PNG8:" + out.toStdString() +
                                " 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << "the oracle needs ImageMagick: " << cmd;
        // The PNG8 output may carry a palette, so it is converted to one grey byte per pixel
        // before scan lines are read. An image that failed to load has width 0 and stops at the
        // next assertion.
        const QImage ref = QImage(out).convertToFormat(QImage::Format_Grayscale8);
        ASSERT_EQ(ref.width(), 256);
        PixelPlane plane = planeOf<std::uint8_t>(GrayBits, 256, 1, {all8()});
        make(n).Process(plane, plane, everything(plane, GrayBits), 0, nullptr, nullptr);
        const auto got = valuesOf<std::uint8_t>(plane, ChannelId_Gray);
        // ImageMagick's quantum scale rounds a half level down (127 for
        // 127.5) where ours rounds half away from zero.
        for (int x = 0; x < 256; ++x)
            ASSERT_LE(std::abs(int(got[size_t(x)]) - int(ref.constScanLine(0)[x])), 1) << n << " levels, x = " << x;
    }
}

TEST(Posterize, StoredLevelsAreKeptAndWorkedWithinRange)
{
    // The setting's text, the count ReadParams must store, and the count Process must behave as if
    // it had.
    struct Case {
        const char* text;
        int stored, worked;
    };
    // Text that is no number is stored as 0 and so works as 2. A null text means the setting is
    // absent, which gives the default of 4.
    const Case cases[] = {{"4", 4, 4},   {"0", 0, 2},       {"-5", -5, 2},     {"1", 1, 2},
                          {"256", 256, 255}, {"70000", 70000, 255}, {"many", 0, 2}, {nullptr, 4, 4}};
    const std::vector<std::uint8_t> all = all8();
    for (const Case& c : cases) {
        SettingsMap store;
        SettingsGroupRW root(&store, QString());
        if (c.text)
            SettingsGroupRW(root, QStringLiteral("Posterize")).setValue(QStringLiteral("Levels"), QString::fromLatin1(c.text));
        // Starting from 9, which no case expects, shows that ReadParams replaces the old count
        // even when the setting is absent.
        Adjustment_Posterize a = make(9);
        a.ReadParams(root);
        EXPECT_EQ(a.levels, c.stored) << (c.text ? c.text : "(none)");
        SettingsMap copy;
        SettingsGroupRW copyRoot(&copy, QString());
        // The round trip must keep the raw count: if 70000 were written as 255, back would no
        // longer equal a.
        a.WriteParams(copyRoot);
        Adjustment_Posterize back;
        back.ReadParams(copyRoot);
        EXPECT_TRUE(back.IsEqual(a));

        // The second plane is copied from the first before either is processed. One is run with
        // the stored count and the other with the limited one, so equal results show that the
        // limiting happens during processing.
        PixelPlane p = planeOf<std::uint8_t>(GrayBits, 256, 1, {all}), q = p;
        a.Process(p, p, everything(p, GrayBits), 0, nullptr, nullptr);
        make(c.worked).Process(q, q, everything(q, GrayBits), 0, nullptr, nullptr);
        EXPECT_EQ(valuesOf<std::uint8_t>(p, ChannelId_Gray), valuesOf<std::uint8_t>(q, ChannelId_Gray)) << c.stored;
    }
    EXPECT_FALSE(make(4).IsEqual(make(5)));
}

// Part of a colour model, Indexed, or no colour at all: nothing changes.
TEST(Posterize, ChangeSetsOfNoWholeModelLeaveTheDestination)
{
    // plane lists the channels that exist and mask the ones in the change set. The two differ
    // where a model is present but only partly changed.
    struct Case {
        const char* what;
        std::uint32_t plane, mask;
    };
    const Case cases[] = {
        {"red alone", RGBBits | AlphaBit, channelBit(ChannelId_Red)},
        {"red and green", RGBBits, channelBit(ChannelId_Red) | channelBit(ChannelId_Green)},
        {"alpha alone", RGBBits | AlphaBit, AlphaBit},
        {"indexed", channelBit(ChannelId_Indexed) | AlphaBit, channelBit(ChannelId_Indexed) | AlphaBit},
        {"three inks", CMYKBits, CMYKBits & ~channelBit(ChannelId_Black)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PixelPlane source(c.plane, ChannelType_UInt8, ISize(70, 70)), other(c.plane, ChannelType_UInt8, ISize(70, 70));
        // Different seeds make the planes differ, so a source wrongly copied into the destination
        // would be noticed.
        randomFill(source, c.plane, 1);
        randomFill(other, c.plane, 2);
        // Both snapshots are taken before the calls, as the second call has the source as its own
        // destination.
        const PixelPlane before = other, sourceBefore = source;
        make(4).Process(source, other, everything(source, c.mask), 0, nullptr, nullptr);
        make(4).Process(source, source, everything(source, c.mask), 0, nullptr, nullptr);
        // The loop runs over the channels of the plane and not of the mask, so a write to a
        // channel outside the change set is caught as well.
        for (ChannelId id : idsOf(c.plane)) {
            EXPECT_EQ(valuesOf<std::uint8_t>(other, id), valuesOf<std::uint8_t>(before, id)) << int(id);
            EXPECT_EQ(valuesOf<std::uint8_t>(source, id), valuesOf<std::uint8_t>(sourceBefore, id)) << int(id);
        }
    }
}

TEST(Posterize, WorksInTheDocumentsOwnFormat)
{
    // A default adjustment is enough here, since the check concerns the working format and not the
    // levels.
    expectFormatKept(Adjustment_Posterize());
}
