// The levels adjustment: its tables against a closed form of the transfer,
// the kernels against a scalar read-out of the tables, the composition of a
// channel curve with the composite, ImageMagick's -level as an independent
// check of the curve, the settings layout with its cut-off, and the table
// cache (what rebuilds and what does not).

#include "ToneTableTestSupport.h"

#include "document/adjust/kernels/ToneTableProcessing.h"
#include "document/adjust/kinds/Levels.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace ToneTableTest;
using namespace Ilvex::Document;

constexpr std::uint32_t kRGB = DataStorageTest::RGB;
// CheckProcessAgainstReference picks ink tables by comparing its mask with this value for
// equality, so a mask with only some of the inks would be treated as colour.
constexpr std::uint32_t kCMYK = 0x1e0;

// The gamma stands third here, but last in the Group rows of the settings tests; values cannot be
// moved between the two unchanged.
LevelsParams P(float srcDark, float srcLight, float gamma, float dstDark, float dstLight)
{
    return LevelsParams{srcDark, srcLight, gamma, dstDark, dstLight};
}

// The transfer in double precision with the exponent applied as written:
// the closed form the single-precision tables are checked against.
double ClosedForm(const LevelsParams& p, double x)
{
    // These two tests come before the division and keep it from dividing by zero. When SrcDark is
    // equal to or above SrcLight, every x meets one of them, and the dark test wins: with 0.7 and
    // 0.2, x = 0.5 gives DstDark and x = 0.71 gives DstLight.
    if (x <= p.SrcDark)
        return p.DstDark;
    if (x >= p.SrcLight)
        return p.DstLight;
    double t = (x - p.SrcDark) / (double(p.SrcLight) - p.SrcDark);
    // Here t lies strictly between 0 and 1. A gamma above 1 lifts it: with gamma 2, t = 0.25
    // becomes 0.5.
    if (std::fabs(p.Gamma - 1.0) > 1e-6)
        t = std::pow(t, 1.0 / p.Gamma);
    // DstDark may be larger than DstLight; the factor is then negative and the curve falls.
    return std::clamp((double(p.DstLight) - p.DstDark) * t + p.DstDark, 0.0, 1.0);
}

template <class T>
std::vector<T> Table(const LevelsParams& p, bool cmyk = false)
{
    // The raw entries are returned, without the interpolation that Lookup does between them: 256
    // for 8-bit samples, 2048 for 16-bit and float.
    return LevelsLUT<T>(p, cmyk).table;
}

TEST(LevelsTables, KnownEntries)
{
    struct Case {
        LevelsParams p;
        bool cmyk;
        int entry;
        int value;
    };
    // Two entries traced: with 0.2 to 0.8, entry 128 is 0.50196, which gives (0.50196 - 0.2) / 0.6
    // = 0.5033 and 128 after rounding. In the ink case entry 0 is read as 1, gives 0.8, and is
    // turned back to 0.2, which is 51.
    const Case cases[] = {
        {P(0.2f, 0.8f, 1, 0, 1), false, 0, 0},     {P(0.2f, 0.8f, 1, 0, 1), false, 51, 0},
        {P(0.2f, 0.8f, 1, 0, 1), false, 204, 255}, {P(0.2f, 0.8f, 1, 0, 1), false, 255, 255},
        {P(0.2f, 0.8f, 1, 0, 1), false, 128, 128}, {P(0, 1, 2, 0, 1), false, 64, 128},
        {P(0, 1, 2, 0, 1), false, 128, 181},       {P(0, 1, 2, 0, 1), false, 1, 16},
        {P(0.5f, 0.5f, 1, 0.1f, 0.9f), false, 127, 26}, {P(0.5f, 0.5f, 1, 0.1f, 0.9f), false, 128, 230},
        {P(0, 1, 1, 0.2f, 0.8f), true, 0, 51},     {P(0, 1, 1, 0.2f, 0.8f), true, 255, 204},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Table<std::uint8_t>(c.p, c.cmyk)[c.entry], c.value)
            << c.p.SrcDark << " " << c.p.SrcLight << " " << c.p.Gamma << " cmyk " << c.cmyk << " entry " << c.entry;
    // A step: every entry up to 127 gives the black point, from 128 on the white point.
    const auto step = Table<std::uint8_t>(P(0.5f, 0.5f, 1, 0.1f, 0.9f));
    // The step falls between two entries because 127 / 255 is 0.498 and 128 / 255 is 0.502; no
    // entry sits at 0.5 itself.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(step[i], i <= 127 ? 26 : 230) << i;
}

// Every entry of every table type against the double-precision closed form:
// 8-bit and 16-bit within one level of the exact rounding (the tables
// compute in single precision), float within 1e-6. Ink tables invert around
// the transfer.
TEST(LevelsTables, ClosedFormForEveryType)
{
    // Besides ordinary curves the list has a step (0.3 to 0.3), source points in reverse order
    // (0.7 to 0.2), a falling output (1 to 0) and a steep gamma of 9.5.
    const LevelsParams cases[] = {
        P(0, 1, 1, 0, 1),          P(0.2f, 0.8f, 1, 0, 1),    P(0.1f, 0.9f, 0.35f, 0.05f, 0.95f),
        P(0, 1, 9.5f, 0, 1),       P(0.3f, 0.3f, 1, 0, 1),    P(0.7f, 0.2f, 2, 0.25f, 0.75f),
        P(0.05f, 0.6f, 1.8f, 1, 0), P(0, 0.5f, 0.5f, 0.4f, 0.6f),
    };
    for (const LevelsParams& p : cases) {
        for (bool cmyk : {false, true}) {
            // Ink is turned into lightness, sent through the curve and turned back. With the last
            // case, ink 0 is read as 1, gives 0.6 and ends as 0.4.
            auto expect = [&](double x) {
                return cmyk ? 1.0 - ClosedForm(p, 1.0 - x) : ClosedForm(p, x);
            };
            const auto t8 = Table<std::uint8_t>(p, cmyk);
            ASSERT_EQ(t8.size(), 256u);
            for (int i = 0; i < 256; ++i)
                EXPECT_NEAR(t8[i], std::floor(expect(i / 255.0) * 255 + 0.5), 1.0) << i;
            const auto t16 = Table<std::uint16_t>(p, cmyk);
            const auto tf = Table<float>(p, cmyk);
            ASSERT_EQ(t16.size(), 2048u);
            ASSERT_EQ(tf.size(), 2048u);
            // Entry i of 2048 stands for i / 2047, so the last entry lies exactly at 1. Dividing
            // by 2048 would shift the whole curve.
            for (int i = 0; i < 2048; ++i) {
                const double y = expect(i / 2047.0);
                EXPECT_NEAR(t16[i], std::floor(y * 65535 + 0.5), 1.0) << i;
                EXPECT_NEAR(tf[i], y, 1e-6) << i;
            }
        }
    }
}

// Where no rounding can tip: the 8-bit tables of gamma 1 are exact
// integers of the line through the black and white points.
TEST(LevelsTables, StraightLineExactly)
{
    // The points 0.25 and 0.75 and their distance 0.5 are exact in binary. Between them the scaled
    // value is 2i - 127.5, about 72.5 for entry 100, which is right on a rounding boundary. The
    // reference below therefore stays in single precision; computed in double or in another order
    // it could differ by one level.
    const LevelsParams p = P(0.25f, 0.75f, 1, 0, 1);
    const auto t = Table<std::uint8_t>(p);
    for (int i = 0; i < 256; ++i) {
        const float x = float(i) / 255.0f;
        const float y = x <= 0.25f ? 0.0f : x >= 0.75f ? 1.0f : (x - 0.25f) / 0.5f;
        EXPECT_EQ(t[i], int(y * 255.0f + 0.5f)) << i;
    }
}

// ---------------------------------------------------------------------------
// Processing

template <class T>
void CheckProcessAgainstReference(const LevelsParamsMap& params, std::uint32_t mask, bool inPlace)
{
    const bool cmyk = mask == kCMYK;
    // Key 0 holds the composite. Without it a default LevelsParams takes its place, which counts
    // as identity, so the choices below need no separate case for a missing composite.
    const LevelsParams composite = params.count(0) ? params.at(0) : LevelsParams{};
    Adjustment_Levels levels;
    levels.params = params;
    PrecalcCache cache;
    // The first callback runs the adjustment, the second gives the table a channel is expected to
    // go through. An empty table means that no curve applies to the channel.
    CheckAgainstReadOut<T>(
        mask, inPlace,
        [&](const PixelPlane& s, PixelPlane& d, const ChannelRegions& c) {
            levels.Process(s, d, c, 0, nullptr, &cache);
        },
        [&](int id) -> std::vector<T> {
            const auto entry = params.find(id);
            // A channel without an entry gets no table even if there is a composite. The lookup
            // result has to be compared with end() first, since the identity test reads through
            // it.
            if (entry == params.end() || (entry->second.IsIdentity() && composite.IsIdentity()))
                return {};
            if (entry->second.IsIdentity())
                return Table<T>(composite, cmyk);
            if (composite.IsIdentity())
                return Table<T>(entry->second, cmyk);
            // The channel's table is the first argument and the composite's the second. Two curves
            // do not in general give the same result in either order, so the arguments must not be
            // swapped.
            return composed(Table<T>(entry->second, cmyk), Table<T>(composite, cmyk));
        });
}

TEST(LevelsProcess, EveryTypeAgainstScalarReadOut)
{
    // Green has no entry in this map and must come out without a curve, next to red and blue which
    // have one.
    LevelsParamsMap channelOnly;
    channelOnly[ChannelId_Red] = P(0.1f, 0.85f, 1.7f, 0.05f, 0.9f);
    channelOnly[ChannelId_Blue] = P(0, 1, 0.4f, 0, 1);
    LevelsParamsMap withComposite = channelOnly;
    withComposite[0] = P(0.2f, 0.9f, 0.8f, 0.1f, 1);
    // The bare subscript inserts a default entry. That is enough to bring the composite to green,
    // which the map without this line would leave alone.
    withComposite[ChannelId_Green]; // identity: the composite alone
    LevelsParamsMap ink;
    ink[0] = P(0.1f, 0.9f, 1.3f, 0, 1);
    ink[ChannelId_Cyan] = P(0, 0.7f, 1, 0.2f, 1);
    // Magenta and black get identity entries and so follow the composite, cyan combines its own
    // curve with it, and yellow has no entry and stays as it is.
    ink[ChannelId_Magenta];
    ink[ChannelId_Black];
    for (bool inPlace : {true, false}) {
        CheckProcessAgainstReference<std::uint8_t>(channelOnly, kRGB, inPlace);
        CheckProcessAgainstReference<std::uint16_t>(channelOnly, kRGB, inPlace);
        CheckProcessAgainstReference<float>(channelOnly, kRGB, inPlace);
        CheckProcessAgainstReference<std::uint8_t>(withComposite, kRGB, inPlace);
        CheckProcessAgainstReference<std::uint16_t>(withComposite, kRGB, inPlace);
        CheckProcessAgainstReference<float>(withComposite, kRGB, inPlace);
        CheckProcessAgainstReference<std::uint8_t>(ink, kCMYK, inPlace);
        CheckProcessAgainstReference<std::uint16_t>(ink, kCMYK, inPlace);
        CheckProcessAgainstReference<float>(ink, kCMYK, inPlace);
    }
}

// The composite alone touches nothing; empty maps copy where the planes
// differ and leave the destination alone in place.
TEST(LevelsProcess, CompositeActsOnlyThroughChannelEntries)
{
    for (bool inPlace : {true, false}) {
        // The reference looks up each channel id and finds none in this map, so it expects no
        // change although the composite is far from identity.
        LevelsParamsMap onlyComposite;
        onlyComposite[0] = P(0.3f, 0.6f, 2, 0, 1);
        CheckProcessAgainstReference<std::uint8_t>(onlyComposite, kRGB, inPlace);
        CheckProcessAgainstReference<float>(LevelsParamsMap{}, kRGB, inPlace);
    }
}

TEST(LevelsProcess, ExtremeSamplesTakeTheEndEntries)
{
    const LevelsParams p = P(0.1f, 0.8f, 0.7f, 0.15f, 0.85f);
    const LevelsLUT<float> f(p, false);
    // A NaN compares false with everything, so the order of the comparisons in Lookup decides
    // where it ends. The first entry is what is expected, and an index made from an unchecked NaN
    // could lie outside the table.
    const float nan = std::nanf("");
    EXPECT_EQ(f.Lookup(1.5f), f.table.back());
    EXPECT_EQ(f.Lookup(1.0f), f.table.back());
    EXPECT_EQ(f.Lookup(-0.25f), f.table.front());
    EXPECT_EQ(f.Lookup(nan), f.table.front());
    EXPECT_EQ(f.Lookup(-std::numeric_limits<float>::infinity()), f.table.front());
    EXPECT_EQ(f.Lookup(std::numeric_limits<float>::infinity()), f.table.back());
    // The black point is 0.1 and 204 / 2047 is 0.0997, so entries 0 to 204 all hold the same black
    // output, and reads near zero return that value.
    const LevelsLUT<std::uint16_t> s(p, false);
    EXPECT_EQ(s.Lookup(65535), s.table[2047]);
    EXPECT_EQ(s.Lookup(0), s.table[0]);
    // 65504 = 2047 x 32: input 32 x 65535 / 65504 lands between entries.
    EXPECT_EQ(s.Lookup(33), std::uint16_t((s.table[0] * 0 + s.table[1] * 32) / 32));
}

// ---------------------------------------------------------------------------
// ImageMagick's -level black%,white%,gamma on a ramp of every 8-bit level and
// a 16-bit ramp: within one 8-bit level of 8-bit and 16-bit output (the
// 16-bit tables interpolate 2048 entries).

QByteArray RunLevel(const QByteArray& gray, int depth, int width, double black, double white, double gamma)
{
    // The samples go in and come out as raw gray bytes, one row of the given width. The first
    // depth describes the input and the second the output. Low byte first is what the 16-bit
    // caller writes and reads. The level argument becomes, for example, 10%,90%,1.8.
    return runTool(QStringLiteral("convert"),
                   {QStringLiteral("-endian"), QStringLiteral("LSB"), QStringLiteral("-size"),
                    QStringLiteral("%1x1").arg(width), QStringLiteral("-depth"),
                    QString::number(depth), QStringLiteral("gray:-"), QStringLiteral("-level"),
                    QStringLiteral("%1%,%2%,%3").arg(black).arg(white).arg(gamma), QStringLiteral("-depth"),
                    QString::number(depth), QStringLiteral("gray:-")},
                   gray);
}

TEST(LevelsOracle, ImageMagickLevel)
{
    struct Case {
        double black, white, gamma;
    } const cases[] = {{0, 100, 1}, {20, 80, 1}, {10, 90, 1.8}, {5, 70, 0.45}, {0, 100, 3}};
    for (const Case& c : cases) {
        const LevelsParams p = P(float(c.black / 100), float(c.white / 100), float(c.gamma), 0, 1);
        QByteArray ramp8(256, 0);
        for (int i = 0; i < 256; ++i)
            ramp8[i] = char(i);
        const QByteArray out8 = RunLevel(ramp8, 8, 256, c.black, c.white, c.gamma);
        // The size is asserted before any byte is indexed, so a failed run or output of another
        // depth ends the test here.
        ASSERT_EQ(out8.size(), 256);
        const auto t8 = Table<std::uint8_t>(p);
        for (int i = 0; i < 256; ++i)
            EXPECT_NEAR(t8[i], std::uint8_t(out8[i]), 1) << c.black << "/" << c.white << "/" << c.gamma << " at " << i;

        // 4096 samples lie about 16 levels apart, roughly two for each table interval of 32, so
        // reads between entries are covered too. The largest product, 4095 x 65535, still fits an
        // int, and the last sample is exactly 65535.
        constexpr int n = 4096;
        QByteArray ramp16(2 * n, 0);
        std::vector<std::uint16_t> in(n);
        for (int i = 0; i < n; ++i) {
            in[i] = std::uint16_t(i * 65535 / (n - 1));
            ramp16[2 * i] = char(in[i] & 255);
            ramp16[2 * i + 1] = char(in[i] >> 8);
        }
        const QByteArray out16 = RunLevel(ramp16, 16, n, c.black, c.white, c.gamma);
        ASSERT_EQ(out16.size(), 2 * n);
        const LevelsLUT<std::uint16_t> t16(p, false);
        // One table interval is 65535 / 2047, about 32.01, taken as 33 in the limit below. With a
        // black point of 10 percent, samples under 33 + 6553 = 6586 are passed over when gamma is
        // above 1.
        for (int i = 0; i < n; ++i) {
            // A steep power (gamma above 1) is not linear over the table's
            // first interval, entries 0 and 1 of 2048, where interpolation
            // must miss; from the second interval on it follows the curve.
            if (c.gamma > 1 && in[i] < 33 + std::uint16_t(c.black / 100 * 65535))
                continue;
            // Each byte goes through uint8_t first: a char of 128 or more may be negative and
            // would spread its sign over the high bits. The tolerance of 257 is 65535 / 255, one
            // 8-bit level on the 16-bit scale.
            const int theirs = std::uint8_t(out16[2 * i]) | (std::uint8_t(out16[2 * i + 1]) << 8);
            EXPECT_NEAR(t16.Lookup(in[i]), theirs, 257) << c.black << "/" << c.white << "/" << c.gamma << " at " << in[i];
        }
    }
}

// ---------------------------------------------------------------------------
// Settings

struct Group {
    const char* name;
    double srcDark, srcLight, dstDark, dstLight, gamma;
};

// The groups are written by hand and not through WriteParams, so that they can hold values the
// reader has to refuse. The layout starts at Channels because ReadLevelsParams is called directly;
// in WriteParams output a Levels group stands above it.
void Store(SettingsMap& store, const std::vector<Group>& groups)
{
    SettingsGroupRW root(&store, QString());
    SettingsGroupRW channels(root, QStringLiteral("Channels"));
    for (const Group& g : groups) {
        SettingsGroupRW group(channels, QString::fromLatin1(g.name));
        group.setValue(QStringLiteral("SrcDark"), g.srcDark);
        group.setValue(QStringLiteral("SrcLight"), g.srcLight);
        group.setValue(QStringLiteral("DstDark"), g.dstDark);
        group.setValue(QStringLiteral("DstLight"), g.dstLight);
        group.setValue(QStringLiteral("Gamma"), g.gamma);
    }
}

TEST(LevelsSettings, ReadingStopsAtTheFirstInvalidGroup)
{
    // SettingsMap lists groups in key order: "Blue" < "Green" < "Red".
    struct Case {
        const char* what;
        std::vector<Group> groups;
        std::vector<int> keys;
    };
    // A range check that only rejects values below 0 or above 1 lets a NaN pass, since both
    // comparisons are false. The reader has to refuse it all the same.
    const double nan = std::nan("");
    // Gamma must be above 0 and below 10, with both ends refused. An invalid group ends the
    // reading but keeps what came before it: in the second case Blue stays, Green is refused and
    // the valid Red is never reached. An identity group is dropped without ending anything.
    const Case cases[] = {
        {"all valid", {{"Blue", 0.1, 0.9, 0, 1, 1.2}, {"Green", 0, 1, 0.2, 1, 1}, {"Red", 0, 1, 0, 1, 0.5}},
         {ChannelId_Red, ChannelId_Green, ChannelId_Blue}},
        {"gamma 10 in the second", {{"Blue", 0.1, 0.9, 0, 1, 1.2}, {"Green", 0, 1, 0, 1, 10}, {"Red", 0, 1, 0, 1, 2}},
         {ChannelId_Blue}},
        {"gamma just below 10", {{"Blue", 0, 1, 0, 1, 9.99}}, {ChannelId_Blue}},
        {"gamma 0 first", {{"Blue", 0, 1, 0, 1, 0}, {"Red", 0.5, 1, 0, 1, 1}}, {}},
        {"negative gamma", {{"Blue", 0, 1, 0, 1, -1}}, {}},
        {"src dark below 0", {{"Blue", 0.2, 1, 0, 1, 1}, {"Green", -0.01, 1, 0, 1, 1}}, {ChannelId_Blue}},
        {"dst light above 1", {{"Blue", 0.2, 1, 0, 1.01, 1}}, {}},
        {"not a number", {{"Blue", 0.2, 1, 0, 1, 1}, {"Green", 0, nan, 0, 1, 1}}, {ChannelId_Blue}},
        {"identity skipped, reading goes on", {{"Blue", 0, 1, 0, 1, 1}, {"Green", 0, 0.5, 0, 1, 1}},
         {ChannelId_Green}},
        {"composite", {{"(None)", 0.1, 1, 0, 1, 1}}, {0}},
    };
    for (const Case& c : cases) {
        SettingsMap store;
        Store(store, c.groups);
        LevelsParamsMap params;
        ReadLevelsParams(params, SettingsGroupRO(&store, QString()));
        std::vector<int> keys;
        for (const auto& e : params)
            keys.push_back(e.first);
        // The expected keys are listed in reading order, while the map is walked in key order, so
        // they are sorted before the comparison.
        std::vector<int> want = c.keys;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(keys, want) << c.what;
    }
}

TEST(LevelsSettings, RoundTripSkipsIdentityAndKeepsValues)
{
    Adjustment_Levels a;
    a.params[0] = P(0.1f, 0.95f, 1.25f, 0.02f, 0.98f);
    a.params[ChannelId_Red] = P(0.3f, 0.7f, 3.5f, 0.0f, 1.0f);
    // This entry must not reach the store, which is why only two of the three entries are expected
    // back in b.
    a.params[ChannelId_Green]; // identity
    SettingsMap store;
    SettingsGroupRW root(&store, QString());
    a.WriteParams(root);
    EXPECT_FALSE(store.contains(QStringLiteral("Levels/Channels/Green")));
    EXPECT_TRUE(store.contains(QStringLiteral("Levels/Channels/(None)/Gamma")));
    EXPECT_DOUBLE_EQ(store.value(QStringLiteral("Levels/Channels/Red/Gamma")).toDouble(), double(3.5f));

    Adjustment_Levels b;
    b.ReadParams(SettingsGroupRO(&store, QString()));
    ASSERT_EQ(b.params.size(), 2u);
    EXPECT_TRUE(b.params.at(0).Matches(a.params.at(0)));
    EXPECT_TRUE(b.params.at(ChannelId_Red).Matches(a.params.at(ChannelId_Red)));

    // Parameters without entries must leave no key behind, not even an empty layout.
    SettingsMap empty;
    SettingsGroupRW emptyRoot(&empty, QString());
    Adjustment_Levels().WriteParams(emptyRoot);
    EXPECT_FALSE(empty.hasKeys());
}

TEST(LevelsModel, CompatibilityAndEquality)
{
    struct Case {
        std::vector<int> keys;
        bool gray, rgb, cmyk, lab, indexed, unknown;
    } const cases[] = {
        {{}, true, true, true, true, true, true},
        {{0}, false, true, true, false, false, false},
        {{0, ChannelId_Red, ChannelId_Blue}, false, true, false, false, false, false},
        {{0, ChannelId_Cyan, ChannelId_Black}, false, false, true, false, false, false},
        {{ChannelId_Gray}, true, false, false, false, false, false},
        {{ChannelId_L, ChannelId_B}, false, false, false, true, false, false},
        {{ChannelId_Indexed}, false, false, false, false, true, false},
        {{ChannelId_Alpha}, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        Adjustment_Levels a;
        for (int k : c.keys)
            a.params[k] = P(0.1f, 1, 1, 0, 1);
        EXPECT_EQ(a.IsCompatible(1), c.gray);
        EXPECT_EQ(a.IsCompatible(2), c.rgb);
        EXPECT_EQ(a.IsCompatible(3), c.cmyk);
        EXPECT_EQ(a.IsCompatible(4), c.lab);
        EXPECT_EQ(a.IsCompatible(5), c.indexed);
        EXPECT_EQ(a.IsCompatible(0), c.unknown);
    }

    Adjustment_Levels a, b;
    a.params[ChannelId_Red] = P(0.1f, 0.9f, 1.5f, 0, 1);
    // The shift of 5e-7 lies within the tolerance of the comparison; the gamma difference of 1e-4
    // further down does not.
    b.params[ChannelId_Red] = P(0.1f + 5e-7f, 0.9f, 1.5f, 0, 1);
    EXPECT_TRUE(a.IsEqual(b));
    b.params[ChannelId_Red].Gamma = 1.5001f;
    EXPECT_FALSE(a.IsEqual(b));
    // Both sides are made equal again first, so that the extra green entry is the only difference
    // left.
    b.params = a.params;
    b.params[ChannelId_Green];
    EXPECT_FALSE(a.IsEqual(b)) << "an extra identity entry is still an entry";
    a.SetDefaults();
    EXPECT_TRUE(a.params.empty());
    EXPECT_EQ(a.GetType(), 0);
}

// ---------------------------------------------------------------------------
// The table cache

TEST(LevelsCache, RebuildsOnlyWhenSomethingChanged)
{
    std::mt19937 rng(3);
    PixelPlane plane8 = randomPlane<std::uint8_t>(rng, kRGB, ISize(40, 40));
    PixelPlane plane16 = randomPlane<std::uint16_t>(rng, kRGB, ISize(40, 40));
    PixelPlane ink8 = randomPlane<std::uint8_t>(rng, kCMYK, ISize(40, 40));
    const ChannelRegions all(kRGB | kCMYK, RectRegion());
    // One change set serves the RGB planes and the ink plane. It names channels that a given plane
    // does not have, and Process has to cope with that.
    ChannelRegions changed;
    changed.add(kRGB | kCMYK, IRect(0, 0, 40, 40));

    Adjustment_Levels levels;
    levels.params[0] = P(0.1f, 0.9f, 1.2f, 0, 1);
    levels.params[ChannelId_Red] = P(0.2f, 0.8f, 1, 0, 1);
    levels.params[ChannelId_Green];
    levels.params[ChannelId_Blue];
    PrecalcCache cache;
    // The builds counter of the record tells whether a run made new tables, and -1 stands for a
    // missing record. The count of 1 after each run shows that the record is reused and that no
    // second one is added for another type or model.
    auto run = [&](PixelPlane& plane) {
        levels.Process(plane, plane, changed, 0, nullptr, &cache);
        EXPECT_EQ(cache.Count(), 1);
        const auto record = GetLevelsPrecalcParams(&cache, QStringLiteral("Levels"), false);
        return record ? record->builds : -1;
    };
    EXPECT_EQ(run(plane8), 1);
    const auto record = GetLevelsPrecalcParams(&cache, QStringLiteral("Levels"), false);
    ASSERT_TRUE(record);
    // One table entry belongs to the composite and three to the channels.
    EXPECT_EQ(record->tables.size(), 4u);
    EXPECT_EQ(record->tables.at(ChannelId_Green), record->tables.at(0)) << "identity entries share the composite";
    EXPECT_EQ(record->tables.at(ChannelId_Blue), record->tables.at(0));
    EXPECT_NE(record->tables.at(ChannelId_Red), record->tables.at(0));
    EXPECT_EQ(run(plane8), 1) << "same parameters build nothing";
    // The steps from here on build on each other: each changes one thing on top of the state left
    // by the last, and the expected counter is a running total. Inserting a step that rebuilds
    // shifts the numbers after it.
    levels.params[ChannelId_Red].Gamma = 1.0f + 5e-7f;
    EXPECT_EQ(run(plane8), 1) << "within the tolerance";
    levels.params[ChannelId_Red].SrcLight = 0.75f;
    EXPECT_EQ(run(plane8), 2) << "a changed level";
    levels.params[0].DstDark = 0.05f;
    EXPECT_EQ(run(plane8), 3) << "a changed composite";
    EXPECT_EQ(run(plane16), 4) << "another sample type";
    EXPECT_EQ(run(plane16), 4);
    // Going back to 8 bits builds again, because the single record holds the tables of one sample
    // type at a time.
    EXPECT_EQ(run(plane8), 5);
    levels.params.erase(ChannelId_Blue);
    EXPECT_EQ(run(plane8), 6) << "an entry fewer";
    EXPECT_EQ(run(ink8), 7) << "ink planes read the curve inverted";

    // Identity entries without a composite have no table and still match.
    levels.params.clear();
    levels.params[ChannelId_Red];
    levels.params[ChannelId_Green] = P(0.2f, 1, 1, 0, 1);
    EXPECT_EQ(run(plane8), 8);
    EXPECT_EQ(run(plane8), 8);
}

} // namespace

namespace {

// A progress that asks to stop at the first step it counts.
class CancelAtFirstStep : public ProgressData {
public:
    // The base class counts the step before cancel is raised. Both overloads are overridden, so
    // the stop does not depend on which of them the adjustment calls.
    void step() override
    {
        ProgressData::step();
        cancel = true;
    }
    void step(int n) override
    {
        ProgressData::step(n);
        cancel = true;
    }
};

TEST(LevelsProcess, CancelStopsAndOtherTypesAreLeftAlone)
{
    LevelsParamsMap params;
    // With both output points at 1 any input becomes 255. The new plane is expected to hold zeros,
    // so 255 marks a computed sample and 0 one that was not touched.
    params[ChannelId_Red] = P(0, 1, 1, 1, 1); // everything to full scale
    params[ChannelId_Green] = P(0, 1, 1, 1, 1);
    Adjustment_Levels levels;
    levels.params = params;

    PixelPlane plane(kRGB, ChannelType_UInt8, ISize(256, 256));
    ChannelRegions changed;
    // The two rectangles touch only at a corner, which leaves the upper right and lower left
    // quarters outside the regions.
    changed.add(kRGB, IRect(0, 0, 128, 128));
    changed.add(kRGB, IRect(128, 128, 256, 256));
    CancelAtFirstStep progress;
    PrecalcCache cache;
    levels.Process(plane, plane, changed, 0, &progress, &cache);
    EXPECT_EQ(progress.stageDepth(), 0) << "the stage is closed on the way out";
    const auto red = samples<std::uint8_t>(plane, ChannelId_Red);
    const auto green = samples<std::uint8_t>(plane, ChannelId_Green);
    EXPECT_EQ(red[0], 255) << "the first tile was computed";
    EXPECT_EQ(red[std::size_t(255) * 256 + 255], 0) << "the second rectangle was not";
    EXPECT_EQ(*std::max_element(green.begin(), green.end()), 0) << "nor the next channel";

    // Without cancel both rectangles of both channels, nothing else.
    PixelPlane again(kRGB, ChannelType_UInt8, ISize(256, 256));
    ProgressData plain;
    // The cache of the cancelled run is passed again, so what that run left in it must still serve
    // a complete one.
    levels.Process(again, again, changed, 0, &plain, &cache);
    const auto r2 = samples<std::uint8_t>(again, ChannelId_Red);
    EXPECT_EQ(r2[std::size_t(255) * 256 + 255], 255);
    // Sample 200 is x = 200 in the top row, to the right of the first rectangle and above the
    // second.
    EXPECT_EQ(r2[std::size_t(200)], 0) << "outside the regions";
    EXPECT_EQ(plain.stageDepth(), 0);

    PixelPlane doubles(kRGB, ChannelType_Double, ISize(64, 64));
    levels.Process(doubles, doubles, changed, 0, nullptr, &cache);
    // The start value of -1 differs from the expected 0, so a read that delivers nothing would not
    // pass as an untouched sample.
    double v = -1;
    getData(*doubles.channel(ChannelId_Red), IRect(0, 0, 1, 1), &v, 8);
    EXPECT_EQ(v, 0.0) << "no path for double samples";
}

} // namespace

namespace {

// The kernel's direct rows (an 8-bit table of 256 entries, a 16-bit read-out
// of 65536) against the table indexed sample by sample, on blocks of every
// width remainder, in place and into another block; the samples of a row past
// the block's width stay as they were.
template <class T>
void CheckDirectRows(std::mt19937& rng)
{
    const std::size_t entries = sizeof(T) == 1 ? 256 : 65536;
    // Random entries have no order, so a wrong index or a value mixed from two neighbours is very
    // likely to show.
    std::vector<T> table(entries);
    for (T& v : table)
        v = T(rng());
    // This table has nothing to do with the one above. If the 16-bit kernel interpolated it
    // instead of using the full read-out, the results would not match.
    std::vector<std::uint16_t> coarse(257);
    for (std::uint16_t& v : coarse)
        v = std::uint16_t(rng());
    // Both branches are compiled for both sample types, which is why the cast is needed; it is
    // only reached at run time for 16 bits, where the types agree.
    ToneTableProcessing<T> kernel = sizeof(T) == 1
        ? ToneTableProcessing<T>(table.data(), table.size())
        : ToneTableProcessing<T>(reinterpret_cast<const T*>(coarse.data()), coarse.size(), table.data());
    // The rows of a block always lie 64 samples apart, whatever its width. Widths 1 to 8 give
    // every remainder of a division by 8.
    for (int w : {1, 2, 3, 4, 5, 6, 7, 8, 9, 31, 63, 64})
        for (int h : {1, 3, 64})
            for (bool inPlace : {false, true}) {
                std::vector<T> in(64 * 64), out(64 * 64);
                for (T& v : in)
                    v = T(rng());
                for (T& v : out)
                    v = T(rng());
                if (inPlace)
                    out = in;
                // The copy has to come after the in-place assignment, so that it holds what the
                // kernel finds in the output. The vector in stays unwritten in both modes and
                // supplies the index for the expected value.
                const std::vector<T> before = out;
                kernel.process1(out.data(), inPlace ? out.data() : in.data(), ISize(w, h), 0);
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x) {
                        const std::size_t at = std::size_t(y) * 64 + std::size_t(x);
                        const T expected = x < w && y < h ? table[in[at]] : before[at];
                        ASSERT_EQ(out[at], expected) << "width " << w << " height " << h << " in place "
                                                     << inPlace << " at " << x << "," << y;
                    }
            }
}

TEST(ToneTableKernel, DirectRowsGiveTheTableOfEverySample)
{
    std::mt19937 rng(77);
    CheckDirectRows<std::uint8_t>(rng);
    CheckDirectRows<std::uint16_t>(rng);
}

} // namespace
