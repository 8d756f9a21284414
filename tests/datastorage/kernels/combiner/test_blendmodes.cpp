// The twenty separable blend-mode processors against their closed formulas
// in double (blendmodes_model.h): every mode and every one of the 81 sample
// type sets over the all-pairs fixture with opaque, half and ramp alphas, at
// full and partial opacity, plain and inverted; opacity 0 and NaN; the
// single-precision decisions that a double model cannot settle (hard mix on
// the line Cb + Cs = 1, the corners of dodge, burn and vivid light); and the
// factories.

#include "kernels/combiner/blendmodes_model.h"

#include "datastorage/base/SimdLevel.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QString>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace BlendModes;
using DataStorageTest::CriticalLog;

namespace {

constexpr int kCodes[3] = {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float};
constexpr int kSide = 256;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Types {
    int out, x1, x2, a2;
};

std::string typesName(const Types& t)
{
    std::ostringstream os;
    os << "<" << t.out << ", " << t.x1 << ", " << t.x1 << ", " << t.x2 << ", " << t.a2 << ">";
    return os.str();
}

std::vector<Types> allTypes()
{
    std::vector<Types> v;
    for (int o : kCodes)
        for (int x1 : kCodes)
            for (int x2 : kCodes)
                for (int a2 : kCodes)
                    v.push_back({o, x1, x2, a2});
    return v;
}

BaseDataProcessing::ptr_t create(const Mode& m, const Types& t)
{
    return m.make(ChannelType(t.out), ChannelType(t.x1), ChannelType(t.x1), ChannelType(t.x2), ChannelType(t.a2));
}

// ---------------------------------------------------------------------------
// The all-pairs fixture

enum AlphaKind { Opaque, Half, Ramp };

const char* alphaName(int k)
{
    return k == Opaque ? "opaque" : k == Half ? "half" : "ramp";
}

double halfSample(int type)
{
    return type == ChannelType_UInt8 ? 128.0 : type == ChannelType_UInt16 ? 32768.0 : 0.5;
}

// Ramp alphas: two different diagonal patterns of the 256 levels, 0 included,
// so that some samples have both alphas 0.
Plane alphaPlane(int type, int kind, bool layer)
{
    return makePlane(type, kSide, kSide, [&](int x, int y) {
        if (kind == Opaque)
            return typeMax(type);
        if (kind == Half)
            return halfSample(type);
        const int level = layer ? (x * 11 + y * 5 + 3) & 255 : (x * 7 + y * 13) & 255;
        return levelSample(type, level);
    });
}

// The planes of one type set and alpha kind, and their channels, built once
// for the runs over them.
struct Fixture {
    Types t;
    int alphaKind;
    Plane x1, a1, x2, a2;
    DataChannel cx1, ca1, cx2, ca2;

    Fixture(const Types& types, int kind)
        : t(types),
          alphaKind(kind),
          x1(makePlane(types.x1, kSide, kSide, [&](int x, int) { return levelSample(types.x1, x); })),
          a1(alphaPlane(types.x1, kind, false)),
          x2(makePlane(types.x2, kSide, kSide, [&](int, int y) { return levelSample(types.x2, y); })),
          a2(alphaPlane(types.a2, kind, true)),
          cx1(channelOf(x1)),
          ca1(channelOf(a1)),
          cx2(channelOf(x2)),
          ca2(channelOf(a2))
    {
    }

    std::vector<double> run(BaseDataProcessing& p) const { return runDriver(p, t.out, cx1, ca1, cx2, ca2); }
};

// What the closed formula gives at (x, y), in the output type; with two
// candidates where hard mix sits on its jump.
struct Expected {
    double v0, v1;
};

Expected expectedAt(const Mode& m, const Fixture& f, int x, int y, float opacity, bool invert)
{
    const Types& t = f.t;
    double rx1 = f.x1.at(x, y), rx2 = f.x2.at(x, y);
    if (invert) {
        rx1 = complementOf(t.x1, rx1);
        rx2 = complementOf(t.x2, rx2);
    }
    const double cb = unitOf(t.x1, rx1), cs = unitOf(t.x2, rx2);
    const double da = unitOf(t.x1, f.a1.at(x, y));
    const double sa = unitOf(t.a2, f.a2.at(x, y)) * double(opacity);
    double q0, q1;
    if (da + sa - da * sa == 0.0) {
        q0 = q1 = cb;
    } else {
        q0 = composite(cb, da, cs, sa, m.b(cb, cs));
        q1 = m.tieAtSumOne && hardMixTie(cb, cs) ? composite(cb, da, cs, sa, 1.0 - m.b(cb, cs)) : q0;
    }
    auto finish = [&](double q) {
        const double v = toType(t.out, q);
        if (!invert)
            return v;
        return t.out == ChannelType_Float ? 1.0 - v : typeMax(t.out) - v;
    };
    return {finish(q0), finish(q1)};
}

bool near(int outType, double got, double want)
{
    if (outType == ChannelType_Float)
        return std::abs(got - want) <= 1e-6;
    return std::abs(got - want) <= 1.0;
}

struct Tally {
    long checked = 0, bad = 0;
    std::string first;
};

void checkRun(const Mode& m, const Fixture& f, float opacity, bool invert, Tally& tally)
{
    const Types& t = f.t;
    auto p = create(m, t);
    ASSERT_TRUE(p) << typesName(t);
    p->setParameter(opacity);
    p->setInvert(invert);
    const std::vector<double> got = f.run(*p);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const Expected e = expectedAt(m, f, x, y, opacity, invert);
            const double g = got[size_t(y) * kSide + size_t(x)];
            ++tally.checked;
            if (near(t.out, g, e.v0) || near(t.out, g, e.v1))
                continue;
            if (tally.bad++ == 0) {
                std::ostringstream os;
                os.precision(9);
                os << typesName(t) << " " << alphaName(f.alphaKind) << " alphas, opacity " << opacity
                   << (invert ? ", inverted" : "") << ": at (" << x << ", " << y << ") x1 " << f.x1.at(x, y)
                   << " a1 " << f.a1.at(x, y) << " x2 " << f.x2.at(x, y) << " a2 " << f.a2.at(x, y) << " gives "
                   << g << ", the formula " << e.v0;
                tally.first = os.str();
            }
        }
}

class BlendModeAllPairs : public testing::TestWithParam<std::string> {};

// Every type set once, with the alphas and opacity taken in turn; the sets of
// one input type with every alpha kind at both opacities.
void closedFormulaOverTypeSets(const Mode& m, Tally& tally)
{
    int index = 0;
    for (const Types& t : allTypes()) {
        const bool oneInputType = t.x1 == t.x2 && t.x2 == t.a2;
        for (int kind = Opaque; kind <= Ramp; ++kind) {
            if (!oneInputType && kind != (index % 6) / 2)
                continue;
            const Fixture f(t, kind);
            for (const float op : {1.0f, 0.6f})
                if (oneInputType || (op == 1.0f) == (index % 2 == 0))
                    checkRun(m, f, op, false, tally);
        }
        ++index;
    }
}

TEST_P(BlendModeAllPairs, MatchesTheClosedFormulaForEveryTypeSet)
{
    Tally tally;
    closedFormulaOverTypeSets(modeNamed(GetParam()), tally);
    EXPECT_EQ(tally.bad, 0) << tally.bad << " of " << tally.checked << " samples off; first: " << tally.first;
}

// The modes with vector rows take them for the fixture's 64-wide blocks at
// the detected level; level 0 checks their scalar loops the same way.
TEST(BlendModeScalarLoops, ModesWithRowsMatchTheClosedFormulaAtLevel0)
{
    Testing::overrideSimdLevel(0);
    for (const char* name : {"lighten", "screen", "darken", "overlay", "hard_light", "multiply", "color_burn", "color_dodge", "plus", "subtract", "divide", "difference", "exclusion"}) {
        Tally tally;
        closedFormulaOverTypeSets(modeNamed(name), tally);
        EXPECT_EQ(tally.bad, 0) << name << ": " << tally.bad << " of " << tally.checked
                                << " samples off; first: " << tally.first;
    }
    Testing::overrideSimdLevel(-1);
}

// Soft light's scalar loops against the closed formula.
TEST(BlendModeScalarLoops, SoftLightMatchesTheClosedFormulaAtLevel0)
{
    Testing::overrideSimdLevel(0);
    Tally tally;
    closedFormulaOverTypeSets(modeNamed("soft_light"), tally);
    EXPECT_EQ(tally.bad, 0) << tally.bad << " of " << tally.checked << " samples off; first: " << tally.first;
    Testing::overrideSimdLevel(-1);
}

TEST_P(BlendModeAllPairs, InvertedComplementsInputsAndResult)
{
    const Mode& m = modeNamed(GetParam());
    Tally tally;
    for (const Types& t : allTypes()) {
        const bool oneInputType = t.x1 == t.x2 && t.x2 == t.a2;
        const bool mixed = t.x1 != t.x2 && t.x2 != t.a2 && t.x1 != t.a2; // one of each input type
        if (!oneInputType && !mixed)
            continue;
        checkRun(m, Fixture(t, Ramp), 0.6f, true, tally);
        checkRun(m, Fixture(t, Opaque), 1.0f, true, tally);
    }
    EXPECT_EQ(tally.bad, 0) << tally.bad << " of " << tally.checked << " samples off; first: " << tally.first;
}

// The result where the layer does not count: the backdrop, in the output
// type.
double backdropIn(int outType, int x1Type, double raw)
{
    return toType(outType, unitOf(x1Type, raw));
}

TEST_P(BlendModeAllPairs, OpacityZeroAndNaNGiveTheBackdrop)
{
    const Mode& m = modeNamed(GetParam());
    // Every backdrop type into every output type: the backdrop is what comes
    // out, converted.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int layer = kCodes[(i + j + 1) % 3];
            const Types t{kCodes[i], kCodes[j], layer, layer};
            const Fixture f(t, Ramp);
            for (const float op : {0.0f, -0.0f, -1.0f, kNaN})
                for (const bool invert : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << typesName(t) << " opacity " << op << (invert ? " inverted" : ""));
                    auto p = create(m, t);
                    ASSERT_TRUE(p);
                    p->setParameter(op);
                    p->setInvert(invert);
                    EXPECT_TRUE(p->alwaysClassify());
                    const std::vector<double> got = f.run(*p);
                    long bad = 0;
                    for (int y = 0; y < kSide; y += 3)
                        for (int x = 0; x < kSide; ++x)
                            bad += !near(t.out, got[size_t(y) * kSide + size_t(x)],
                                         backdropIn(t.out, t.x1, f.x1.at(x, y)));
                    EXPECT_EQ(bad, 0);
                }
        }
}

// A process4 call without the driver's classification: a NaN opacity still
// leaves the backdrop, sample by sample.
template <int Out, int X1, int X2, int A2>
void directNaNRow(const Mode& m)
{
    std::vector<SampleOf<Out>> out(kSide);
    std::vector<SampleOf<X1>> x1(kSide), a1(kSide);
    std::vector<SampleOf<X2>> x2(kSide);
    std::vector<SampleOf<A2>> a2(kSide);
    for (int i = 0; i < kSide; ++i) {
        x1[size_t(i)] = SampleOf<X1>(levelSample(X1, i));
        a1[size_t(i)] = SampleOf<X1>(levelSample(X1, (i * 7) & 255));
        x2[size_t(i)] = SampleOf<X2>(levelSample(X2, 255 - i));
        a2[size_t(i)] = SampleOf<A2>(levelSample(A2, (i * 3 + 1) & 255));
    }
    auto p = m.make(ChannelType(Out), ChannelType(X1), ChannelType(X1), ChannelType(X2), ChannelType(A2));
    ASSERT_TRUE(p);
    p->setParameter(kNaN);
    for (const int w : {kSide, 15, 1}) {
        p->process4(out.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(w, 1), 0);
        for (int i = 0; i < w; ++i)
            ASSERT_TRUE(near(Out, double(out[size_t(i)]), backdropIn(Out, X1, double(x1[size_t(i)]))))
                << m.name << " width " << w << " sample " << i << ": " << double(out[size_t(i)]);
    }
}

TEST_P(BlendModeAllPairs, NaNOpacityLeavesTheBackdropInProcess4)
{
    const Mode& m = modeNamed(GetParam());
    directNaNRow<-1, -1, -1, -1>(m);
    directNaNRow<-2, -3, -1, -2>(m);
    directNaNRow<-3, -2, -3, -1>(m);
    directNaNRow<-1, -3, -2, -3>(m);
}

std::vector<std::string> modeNames()
{
    std::vector<std::string> v;
    for (const Mode& m : modes())
        v.push_back(m.name);
    return v;
}

INSTANTIATE_TEST_SUITE_P(Modes, BlendModeAllPairs, testing::ValuesIn(modeNames()),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

// ---------------------------------------------------------------------------
// Single-precision decisions, all-8-bit member, opaque alphas unless said

int run8(const char* mode, int x1, int a1, int x2, int a2, float opacity = 1.0f, bool invert = false)
{
    auto p = modeNamed(mode).make(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8,
                                  ChannelType_UInt8);
    p->setParameter(opacity);
    p->setInvert(invert);
    const uint8_t in[4] = {uint8_t(x1), uint8_t(a1), uint8_t(x2), uint8_t(a2)};
    uint8_t out = 0;
    p->process4(&out, &in[0], &in[1], &in[2], &in[3], ISize(1, 1), 0);
    return out;
}

float runF(const char* mode, float x1, float a1, float x2, float a2, float opacity = 1.0f, bool invert = false)
{
    auto p = modeNamed(mode).make(ChannelType_Float, ChannelType_Float, ChannelType_Float, ChannelType_Float,
                                  ChannelType_Float);
    p->setParameter(opacity);
    p->setInvert(invert);
    float out = -7.0f;
    p->process4(&out, &x1, &a1, &x2, &a2, ISize(1, 1), 0);
    return out;
}

// On x1 + x2 = 255 the test 1 - Cb < Cs is decided in single precision:
// it holds for 239 of the 256 pairs.
TEST(BlendModeCases, HardMixOnTheLineWhereTheColoursSumToFullScale)
{
    const std::vector<int> zero = {0, 64, 66, 68, 70, 72, 74, 76, 78, 80, 82, 84, 86, 88, 90, 92, 94};
    for (int x1 = 0; x1 < 256; ++x1) {
        const bool isZero = std::find(zero.begin(), zero.end(), x1) != zero.end();
        EXPECT_EQ(run8("hard_mix", x1, 255, 255 - x1, 255), isZero ? 0 : 255) << "x1 " << x1;
    }
    // Off the line the sum decides; a white backdrop is white under black.
    EXPECT_EQ(run8("hard_mix", 100, 255, 156, 255), 255);
    EXPECT_EQ(run8("hard_mix", 100, 255, 154, 255), 0);
    EXPECT_EQ(run8("hard_mix", 255, 255, 0, 255), 255);
    EXPECT_EQ(runF("hard_mix", 0.25f, 1.0f, 0.75f, 1.0f), 0.0f);
    EXPECT_EQ(runF("hard_mix", 0.5f, 1.0f, 0.5f, 1.0f), 0.0f);
}

// Where a term divides 0 by 0 it takes the value of the mode's common
// definition; the layer decides vivid light's corners.
TEST(BlendModeCases, ZeroByZeroCorners)
{
    const struct {
        const char* mode;
        int x1, x2, want;
    } cases[] = {
        {"color_dodge", 0, 255, 0},   {"color_dodge", 1, 255, 255}, {"color_dodge", 0, 0, 0},
        {"color_burn", 255, 0, 255},  {"color_burn", 254, 0, 0},    {"color_burn", 255, 255, 255},
        {"vivid_light", 0, 255, 255}, {"vivid_light", 255, 0, 0},   {"vivid_light", 100, 0, 0},
        {"vivid_light", 100, 255, 255}, {"vivid_light", 0, 192, 0}, {"vivid_light", 255, 64, 255},
        {"divide", 0, 0, 255},        {"divide", 10, 0, 255},       {"divide", 0, 10, 0},
    };
    for (const auto& k : cases)
        EXPECT_EQ(run8(k.mode, k.x1, 255, k.x2, 255), k.want) << k.mode << " (" << k.x1 << ", " << k.x2 << ")";
    // Through float samples, with translucent alphas: the term is B Da Sa.
    EXPECT_FLOAT_EQ(runF("color_dodge", 0.0f, 0.5f, 1.0f, 0.5f), 1.0f / 3.0f); // (0.25 + 0) / 0.75
    EXPECT_FLOAT_EQ(runF("color_burn", 1.0f, 0.5f, 0.0f, 0.5f), 2.0f / 3.0f);  // (0.25 + 0.25) / 0.75
    EXPECT_FLOAT_EQ(runF("vivid_light", 0.0f, 0.5f, 1.0f, 0.5f), 2.0f / 3.0f); // (0 + 0.25 + 0.25) / 0.75
}

// Where both colours are full scale the screen numerator, (Dc + Sc) - Sc Dc,
// is the union alpha bit for bit, so a float output is exactly 1.0; the
// long form Dc (1 - Sa) + Sc (1 - Da) + Da Sa rounds one step below it for
// the last five of these alpha pairs.
TEST(BlendModeCases, ScreenOfFullColoursReachesTheUnionAlphaExactly)
{
    const float pairs[][2] = {{0.3f, 0.1f}, {0.5f, 0.6f}, {1.0f, 0.9f}, {0.77f, 0.7f},
                              {0.1f, 0.9f}, {0.1f, 0.7f}, {0.2f, 0.9f}, {0.2f, 0.35f}};
    for (const auto& a : pairs) {
        EXPECT_EQ(runF("screen", 1.0f, a[0], 1.0f, a[1]), 1.0f) << "Da " << a[0] << " Sa " << a[1];
        EXPECT_EQ(runF("screen", 0.0f, a[0], 0.0f, a[1], 1.0f, true), 0.0f) << "Da " << a[0] << " Sa " << a[1];
    }
}

// invert_ set through the base class (what the factories hand out) and
// through the combiner base act alike.
TEST(BlendModeCases, InvertSetThroughEitherBase)
{
    for (const Mode& m : modes()) {
        auto p = m.make(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8);
        auto q = m.make(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8);
        auto* c = dynamic_cast<CombinerProcessing*>(q.get());
        ASSERT_NE(c, nullptr) << m.name;
        p->setInvert(true);
        c->setInvert(true);
        EXPECT_TRUE(c->invert()) << m.name;
        const uint8_t in[4] = {200, 255, 30, 255};
        uint8_t a = 0, b = 0;
        p->process4(&a, &in[0], &in[1], &in[2], &in[3], ISize(1, 1), 0);
        q->process4(&b, &in[0], &in[1], &in[2], &in[3], ISize(1, 1), 0);
        EXPECT_EQ(a, b) << m.name;
        // Inverted lighten is darken of the complements, complemented back:
        // the darker of the two stays.
        if (std::string(m.name) == "lighten") {
            EXPECT_EQ(a, 30);
        }
    }
}

// ---------------------------------------------------------------------------
// Factories

TEST(BlendModeFactory, EveryTypeSetBuildsItsMemberAtFullOpacityNotInverted)
{
    for (const Mode& m : modes())
        for (const Types& t : allTypes()) {
            SCOPED_TRACE(std::string(m.name) + " " + typesName(t));
            auto p = create(m, t);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->refCount(), 1);
            EXPECT_EQ(int(p->getArgType(0)), t.out);
            EXPECT_EQ(int(p->getArgType(1)), t.x1);
            EXPECT_EQ(int(p->getArgType(2)), t.x1);
            EXPECT_EQ(int(p->getArgType(3)), t.x2);
            EXPECT_EQ(int(p->getArgType(4)), t.a2);
            EXPECT_EQ(int(p->getArgType(5)), 0);
            EXPECT_EQ(int(p->getArgType(-1)), 0);
            EXPECT_EQ(int(p->getArgType(INT_MIN)), 0);
            EXPECT_EQ(p->parameter(), 1.0f);
            auto* c = dynamic_cast<CombinerProcessing*>(p.get());
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->opacity(), 1.0f);
            EXPECT_FALSE(c->invert());
            EXPECT_FALSE(p->alwaysClassify());
        }
}

TEST(BlendModeFactory, EachModeIsItsOwnClass)
{
    std::vector<std::string> seen;
    for (const Mode& m : modes()) {
        auto p = create(m, {-1, -2, -3, -1});
        ASSERT_TRUE(p);
        const BaseDataProcessing& member = *p;
        const std::string n = typeid(member).name();
        EXPECT_EQ(std::count(seen.begin(), seen.end(), n), 0) << m.name;
        seen.push_back(n);
    }
}

TEST(BlendModeFactoryDeathTest, BackdropAlphaOfAnotherTypeIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Mode& m : modes()) {
        SCOPED_TRACE(m.name);
        EXPECT_DEATH(m.make(ChannelType(-1), ChannelType(-1), ChannelType(-2), ChannelType(-1), ChannelType(-1)),
                     "Assert x1 channelType same as a1 channelType");
        // Before any other code is looked at.
        EXPECT_DEATH(m.make(ChannelType(5), ChannelType(-1), ChannelType(-3), ChannelType(7), ChannelType(9)),
                     "Assert x1 channelType same as a1 channelType");
    }
}

TEST(BlendModeFactory, UnsupportedCodesGiveNullAndOut_X1_X2)
{
    const struct {
        int out, x1, x2, a2;
        const char* text;
    } cases[] = {
        {-1, -1, -1, -4, "( -1, -1, -1 ) unsupported parameters type"}, // a2 is never printed
        {-4, -1, -1, -1, "( -4, -1, -1 ) unsupported parameters type"},
        {-1, -4, -1, -1, "( -1, -4, -1 ) unsupported parameters type"},
        {-2, -3, 4, -3, "( -2, -3, 4 ) unsupported parameters type"},
        {0, 0, 0, 0, "( 0, 0, 0 ) unsupported parameters type"},
    };
    for (const Mode& m : modes())
        for (const auto& k : cases) {
            SCOPED_TRACE(std::string(m.name) + " " + k.text);
            CriticalLog log("lib.ds");
            EXPECT_FALSE(m.make(ChannelType(k.out), ChannelType(k.x1), ChannelType(k.x1), ChannelType(k.x2),
                                ChannelType(k.a2)));
            ASSERT_EQ(CriticalLog::texts().size(), 1);
            EXPECT_EQ(CriticalLog::texts().front().trimmed(), QString::fromLatin1(k.text));
        }
}

// The processors answer the backdrop for blocks whose layer alpha tile is
// uniformly 0 in its own type (-0.0 too, not NaN) or when the opacity is 0.
TEST(BlendModeFactory, ClassifyAnswersTheBackdropForAnEmptyLayer)
{
    const uint8_t z8 = 0, one8 = 1;
    const uint16_t z16 = 0, one16 = 1;
    const float z = 0.0f, mz = -0.0f, nan = kNaN;
    const uint8_t any = 9;
    for (const Mode& m : modes()) {
        SCOPED_TRACE(m.name);
        auto p8 = create(m, {-1, -1, -1, -1});
        auto p16 = create(m, {-1, -1, -1, -2});
        auto pf = create(m, {-1, -1, -1, -3});
        EXPECT_EQ(p8->classify4(nullptr, nullptr, nullptr, &z8), 1);
        EXPECT_EQ(p8->classify4(&any, &any, &any, &one8), -1);
        EXPECT_EQ(p8->classify4(nullptr, &any, &any, &one8), 0);
        EXPECT_EQ(p16->classify4(nullptr, nullptr, nullptr, &z16), 1);
        EXPECT_EQ(p16->classify4(nullptr, nullptr, nullptr, &one16), 0);
        EXPECT_EQ(pf->classify4(nullptr, nullptr, nullptr, &z), 1);
        EXPECT_EQ(pf->classify4(nullptr, nullptr, nullptr, &mz), 1);
        EXPECT_EQ(pf->classify4(nullptr, nullptr, nullptr, &nan), 0);
        p8->setParameter(0.0f);
        EXPECT_EQ(p8->classify4(&any, &any, &any, &one8), 1);
    }
}

} // namespace
