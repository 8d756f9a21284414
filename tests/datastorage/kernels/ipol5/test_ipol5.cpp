// Five-plane mask interpolation: the factory over all 81 code sets with its
// six arguments, the worked cases, saturation of out-of-range floats and
// opacities, the zero denominator, the whole-block decisions, every member
// against an independent model, and runs of the tile driver in place and
// out of place against a flat-array reference.

#include "datastorage/kernels/ipol5/DataProcessing_ipol5.h"

#include "kernels/kernel_test_util.h"
#include "kernels/two_input_reference.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>

#include <array>
#include <bit>
#include <limits>
#include <random>

using namespace KernelTest;

namespace {

const float kK8 = std::bit_cast<float>(0x3B808081u);
const float kK16 = std::bit_cast<float>(0x37800080u);
const double kNaN = std::nan("");
const float kInf = std::numeric_limits<float>::infinity();

// ---------------------------------------------------------------------------
// Model, from the formulas: 64-bit integers, single-precision float
// operations one at a time in the documented order.

// A float on an integer scale: + 0.5 and truncation, saturating.
int64_t sat(float x, float scale)
{
    const float v = x * scale;
    if (std::isnan(v) || v <= 0.0f)
        return 0;
    if (v >= scale)
        return int64_t(scale);
    const float q = v + 0.5f;
    return int64_t(q);
}

// A sample of type `from` as type `to`.
double conv(double v, int from, int to)
{
    if (from == to)
        return v;
    if (from == -1)
        return to == -2 ? v * 257 : double(float(v) * kK8);
    if (from == -2)
        return to == -1 ? double((int64_t(v) + 127) / 257) : double(float(v) * kK16);
    return double(sat(float(v), to == -1 ? 255.0f : 65535.0f));
}

bool zero(double v)
{
    return v == 0.0; // -0.0 too, NaN never
}

int64_t toW(double v, int type)
{
    return int64_t(conv(v, type, -2));
}

int64_t premul(double x, double a, int type)
{
    if (type == -1)
        return (int64_t(x) * int64_t(a) + 127) / 255 * 257;
    if (type == -2)
        return (int64_t(x) * int64_t(a) + 32767) / 65535;
    return sat(float(x) * float(a), 65535.0f);
}

struct Types {
    int out, s1, s2, mask;
};

double model(const Types& ty, double opacity, double x1, double a1, double x2, double a2, double m)
{
    if (zero(m))
        return conv(x1, ty.s1, ty.out);
    const int64_t T = sat(float(opacity), 65535.0f);
    const int64_t t = (T * toW(m, ty.mask) + 32767) / 65535;
    if (t == 65535)
        return conv(x2, ty.s2, ty.out);
    if (zero(a2))
        return conv(x1, ty.s1, ty.out);
    if (zero(a1))
        return conv(x2, ty.s2, ty.out);
    const int64_t n = (premul(x1, a1, ty.s1) * (65535 - t) + premul(x2, a2, ty.s2) * t + 32767) / 65535;
    int64_t dn;
    if (ty.s1 == -2 || ty.s2 == -2) {
        dn = (toW(a1, ty.s1) * (65535 - t) + toW(a2, ty.s2) * t + 32767) / 65535;
    } else if (ty.s1 == -1 || ty.s2 == -1) {
        const int64_t b1 = int64_t(conv(a1, ty.s1, -1)), b2 = int64_t(conv(a2, ty.s2, -1));
        const int64_t t8 = (t + 127) / 257;
        dn = (b1 * (255 - t8) + b2 * t8 + 127) / 255 * 257;
    } else {
        const float tf = float(t) * kK16;
        const float s = 1.0f - tf;
        const float p1 = s * float(a1);
        const float p2 = tf * float(a2);
        dn = sat(p1 + p2, 65535.0f);
    }
    if (dn == 0) // nothing to divide by: x1, as for an empty a2
        return conv(x1, ty.s1, ty.out);
    const int64_t q = std::min<int64_t>(n * 65535 / dn, 65535);
    return conv(double(q), -2, ty.out);
}

bool same(double got, double want)
{
    if (std::isnan(got) || std::isnan(want))
        return std::isnan(got) && std::isnan(want);
    return got == want && std::signbit(got) == std::signbit(want);
}

std::string name(const Types& t)
{
    return std::string("(") + DataStorageTest::sampleTypeName(t.out) + ", " + DataStorageTest::sampleTypeName(t.s1) + ", " + DataStorageTest::sampleTypeName(t.s2) + ", " +
           DataStorageTest::sampleTypeName(t.mask) + ")";
}

BaseDataProcessing::ptr_t create(const Types& t)
{
    return createDataProcessing_ipol5(ChannelType(t.out), ChannelType(t.s1), ChannelType(t.s2),
                                      ChannelType(t.mask));
}

std::vector<Types> allTypes()
{
    std::vector<Types> v;
    for (int o : {-1, -2, -3})
        for (int a : {-1, -2, -3})
            for (int b : {-1, -2, -3})
                for (int m : {-1, -2, -3})
                    v.push_back({o, a, b, m});
    return v;
}

// One sample through process5.
double runOne(BaseDataProcessing& p, const Types& ty, double x1, double a1, double x2, double a2, double m)
{
    alignas(16) unsigned char o[16] = {}, b[5][16] = {};
    putSample(b[0], ty.s1, x1);
    putSample(b[1], ty.s1, a1);
    putSample(b[2], ty.s2, x2);
    putSample(b[3], ty.s2, a2);
    putSample(b[4], ty.mask, m);
    p.process5(o, b[0], b[1], b[2], b[3], b[4], ISize(1, 1), 0);
    return getSample(o, ty.out);
}

// ---------------------------------------------------------------------------
// Factory.

TEST(Ipol5Factory, EveryCodeSetAndItsSixArguments)
{
    for (const Types& t : allTypes()) {
        SCOPED_TRACE(name(t));
        auto p = create(t);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->refCount(), 1);
        EXPECT_EQ(p->parameter(), 1.0f);
        const int want[6] = {t.out, t.s1, t.s1, t.s2, t.s2, t.mask};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(int(p->getArgType(i)), want[i]) << i;
        EXPECT_EQ(p->getArgType(6), 0);
        EXPECT_EQ(p->getArgType(-1), 0);
        EXPECT_FALSE(p->alwaysClassify());
    }
}

TEST(Ipol5Factory, UnsupportedCodesGiveNullAndTheFirstThreeCodes)
{
    const struct {
        Types t;
        const char* text;
    } cases[] = {
        {{-1, -1, -1, -4}, "( -1, -1, -1 ) unsupported parameters type"},
        {{0, -2, -3, -1}, "( 0, -2, -3 ) unsupported parameters type"},
        {{-2, -1, 5, -1}, "( -2, -1, 5 ) unsupported parameters type"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        DataStorageTest::CriticalLog log("lib.ds");
        EXPECT_FALSE(create(k.t));
        ASSERT_EQ(DataStorageTest::CriticalLog::texts().size(), 1);
        EXPECT_EQ(DataStorageTest::CriticalLog::texts().front().trimmed(), QString::fromLatin1(k.text));
    }
    QLoggingCategory::setFilterRules(QStringLiteral("lib.ds.critical=false"));
    {
        DataStorageTest::CriticalLog log("lib.ds");
        EXPECT_FALSE(create({-1, -1, -1, -4}));
        EXPECT_TRUE(DataStorageTest::CriticalLog::texts().isEmpty());
    }
    QLoggingCategory::setFilterRules(QString());
}

// ---------------------------------------------------------------------------
// Worked cases.

struct Case {
    Types t;
    double opacity, x1, a1, x2, a2, m, expected;
};

TEST(Ipol5Formulas, WorkedCases)
{
    const Types u8 = {-1, -1, -1, -1};
    const float smallest = std::numeric_limits<float>::denorm_min();
    const Case cases[] = {
        {u8, 1.0, 255, 255, 0, 255, 128, 127},
        // t = 0 is no shortcut; the premultiplication at a1 = 1 keeps little of x1.
        {u8, 0.0, 200, 1, 50, 255, 255, 255},
        {u8, 0.0, 200, 255, 50, 255, 255, 200},
        {{-2, -2, -2, -2}, 1.0, 65535, 65535, 0, 65535, 32768, 32767},
        {{-3, -3, -3, -3}, 1.0, 1.0, 1.0, 0.0, 1.0, 0.5, double(32767 * kK16)},
        // A zero mask gives x1 even with both alphas zero; a full mask at
        // opacity 1 gives x2 even with a2 zero.
        {u8, 1.0, 90, 0, 10, 0, 0, 90},
        {u8, 1.0, 90, 0, 10, 0, 255, 10},
        // Both alphas zero under a partial mask: a2 is tested first.
        {u8, 1.0, 90, 0, 10, 0, 100, 90},
        {u8, 1.0, 90, 0, 10, 40, 100, 10},
        // A NaN mask is not zero but converts to 0: t = 0, the general steps.
        {{-1, -1, -1, -3}, 1.0, 200, 255, 50, 255, kNaN, 200},
        // Float sources into float output: the shortcuts copy bit for bit.
        {{-3, -3, -3, -3}, 1.0, 1.5, 0.0, 0.25, 0.0, 0.0, 1.5},
        {{-3, -3, -3, -3}, 1.0, kNaN, 0.3, -2.0, 0.7, 1.0, -2.0},
        {{-3, -3, -3, -3}, 1.0, kNaN, 0.3, -2.0, 0.0, 0.5, kNaN},
        // Opacity just below 1: T = 65534, so no full-mask shortcut.
        {u8, 0.99999, 255, 255, 0, 255, 255, 0},
        // Opacities outside 0..1 saturate: 1.5 acts as 1, -0.1 as 0.
        {u8, 1.5, 255, 255, 0, 255, 255, 0},
        {u8, 1.5, 255, 255, 0, 255, 128, 127},
        {u8, -0.1, 255, 255, 0, 255, 255, 255},
        {u8, double(kInf), 255, 255, 0, 255, 255, 0},
        {u8, kNaN, 255, 255, 0, 255, 255, 255},
        // The alphas mix in 8 bits with t8 while the colours mix with t.
        {{-1, -1, -3, -1}, 1.0, 255, 255, 0.0, 1.0, 128, 127},
        // Out-of-range float colours saturate on the way to integers.
        {{-1, -3, -1, -1}, 1.0, 1.002, 0.5, 0, 255, 0, 255},
        {{-1, -3, -1, -1}, 1.0, -0.01, 0.5, 0, 255, 0, 0},
        {{-2, -3, -1, -1}, 1.0, 2.0, 0.5, 0, 255, 0, 65535},
        {{-2, -3, -1, -1}, 1.0, double(kInf), 0.5, 0, 255, 0, 65535},
        {{-2, -3, -1, -1}, 1.0, double(-kInf), 0.5, 0, 255, 0, 0},
        {{-1, -3, -1, -1}, 1.0, kNaN, 0.5, 0, 255, 0, 0},
        {{-1, -3, -1, -1}, 1.0, 1.00001, 0.5, 0, 255, 0, 255},
        // ... and in the premultiplication: x1 a1 = 2.0 counts as full.
        {{-2, -3, -3, -1}, 1.0, 2.0, 1.0, 0.0, 1.0, 1, 65535 - 257},
        // The zero denominator: a1 = 1 (8-bit) and a tiny float a2 mix to an
        // 8-bit alpha of 0 at t8 = 255; two tiny float alphas mix to a float
        // that converts to 0. The sample keeps x1.
        {{-1, -1, -3, -2}, 1.0, 77, 1, 0.5, 1e-6, 65500, 77},
        {{-3, -1, -3, -2}, 1.0, 77, 1, 0.5, 1e-6, 65534, double(77 * kK8)},
        {{-3, -3, -3, -1}, 1.0, 0.25, 1e-7, 0.75, 1e-7, 128, 0.25},
        {{-2, -3, -3, -3}, 1.0, 0.25, double(smallest), 0.75, -1.0, 0.5, 16384},
    };
    for (const Case& k : cases) {
        auto p = create(k.t);
        p->setParameter(float(k.opacity));
        const double got = runOne(*p, k.t, k.x1, k.a1, k.x2, k.a2, k.m);
        const std::string what = name(k.t) + " opacity " + std::to_string(k.opacity) + ": " +
                                 std::to_string(k.x1) + ", " + std::to_string(k.a1) + ", " + std::to_string(k.x2) +
                                 ", " + std::to_string(k.a2) + ", " + std::to_string(k.m);
        EXPECT_TRUE(same(got, k.expected)) << what << " got " << got << " want " << k.expected;
        EXPECT_TRUE(same(model(k.t, k.opacity, k.x1, k.a1, k.x2, k.a2, k.m), k.expected)) << "model " << what;
    }
}

// ---------------------------------------------------------------------------
// Every member against the model on edge and random samples.

// A random float in [0, 1] that lies on no half step of either integer
// scale: the driver's whole-block conversions may round those to even.
double randomFraction(std::mt19937& rng)
{
    for (;;) {
        const float f = float(std::uniform_real_distribution<double>(0.0, 1.0)(rng));
        const float p8 = f * 255.0f, p16 = f * 65535.0f;
        if (p8 - std::floor(p8) != 0.5f && p16 - std::floor(p16) != 0.5f)
            return f;
    }
}

double randomSample(std::mt19937& rng, int type)
{
    if (type == -3)
        return randomFraction(rng);
    return double(rng() % (unsigned(typeMax(type)) + 1));
}

double edgeSample(std::mt19937& rng, int type)
{
    static const double floats[] = {0.0, 1.0, -0.0, 0.5, 1e-6, 1e-7, 1.002, -0.01, 1.00001, 2.0, kInf, -kInf, kNaN};
    if (type == -3)
        return double(float(floats[rng() % 13]));
    const double ints[] = {0, typeMax(type), 1, std::floor(typeMax(type) / 2)};
    return ints[rng() % 4];
}

TEST(Ipol5Formulas, AllMembersAgainstTheModel)
{
    const uint32_t seed = std::random_device{}();
    std::cout << "seed " << seed << std::endl;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    const float opacities[] = {1.0f, 0.0f, 0.5f, 0.99999f, 0.3f, 1.5f, -0.1f};
    for (const Types& t : allTypes()) {
        auto p = create(t);
        for (float op : opacities) {
            p->setParameter(op);
            // A block of 7 x 3 samples, rows 64 apart.
            constexpr int W = 7, H = 3;
            std::array<std::vector<unsigned char>, 6> buf;
            for (auto& b : buf)
                b.assign(64 * H * 4, 0);
            const int types[6] = {t.out, t.s1, t.s1, t.s2, t.s2, t.mask};
            for (int round = 0; round < 20; ++round) {
                std::vector<std::array<double, 5>> in(W * H);
                for (int i = 0; i < W * H; ++i)
                    for (int k = 0; k < 5; ++k) {
                        const bool edge = (rng() % 3) == 0;
                        in[size_t(i)][size_t(k)] =
                            edge ? edgeSample(rng, types[k + 1]) : randomSample(rng, types[k + 1]);
                        const int at = ((i / W) * 64 + i % W) * elementSizeOf(ChannelType(types[k + 1]));
                        putSample(&buf[size_t(k + 1)][size_t(at)], types[k + 1], in[size_t(i)][size_t(k)]);
                    }
                p->process5(buf[0].data(), buf[1].data(), buf[2].data(), buf[3].data(), buf[4].data(),
                            buf[5].data(), ISize(W, H), 0);
                for (int i = 0; i < W * H; ++i) {
                    const auto& v = in[size_t(i)];
                    const int at = ((i / W) * 64 + i % W) * elementSizeOf(ChannelType(t.out));
                    const double got = getSample(&buf[0][size_t(at)], t.out);
                    const double want = model(t, op, v[0], v[1], v[2], v[3], v[4]);
                    ASSERT_TRUE(same(got, want)) << name(t) << " opacity " << op << ": " << v[0] << ", " << v[1]
                                                 << ", " << v[2] << ", " << v[3] << ", " << v[4] << " got " << got
                                                 << " want " << want;
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Whole-block decisions.

TEST(Ipol5Classify, DecisionTable)
{
    // Each input: uniform? and its value. Types (out, s1, s2, mask).
    struct In {
        bool u;
        double v;
    };
    const In no{false, 0};
    const struct {
        Types t;
        float opacity;
        In x1, a1, x2, a2, m;
        int expected;
    } cases[] = {
        {{-1, -1, -1, -1}, 1.0f, no, no, no, no, {true, 0}, 1},
        {{-1, -1, -1, -1}, 1.0f, no, no, no, no, {true, 255}, 3},
        {{-1, -1, -1, -1}, 0.99999f, no, no, no, no, {true, 255}, 0},
        {{-1, -1, -1, -1}, 1.5f, no, no, no, no, {true, 255}, 0}, // exactly 1.0 only
        {{-1, -1, -1, -3}, 1.0f, no, no, no, no, {true, 1.0}, 3},
        {{-1, -1, -1, -3}, 1.0f, no, no, no, no, {true, -0.0}, 1},
        {{-1, -1, -1, -3}, 1.0f, no, no, no, no, {true, kNaN}, 0},
        // The full mask comes before an empty a2, an empty a2 before an empty a1.
        {{-1, -1, -1, -1}, 1.0f, no, no, no, {true, 0}, {true, 255}, 3},
        {{-1, -1, -1, -1}, 1.0f, no, no, no, {true, 0}, no, 1},
        {{-1, -1, -1, -1}, 1.0f, no, {true, 0}, no, {true, 0}, no, 1},
        {{-1, -1, -1, -1}, 1.0f, no, {true, 0}, no, no, no, 3},
        // Equal colours after conversion to the output type.
        {{-1, -2, -2, -1}, 1.0f, {true, 1000}, no, {true, 1100}, no, no, 1},
        {{-2, -2, -2, -1}, 1.0f, {true, 1000}, no, {true, 1100}, no, no, 0},
        {{-1, -1, -3, -1}, 1.0f, {true, 255}, no, {true, 1.5}, no, no, 1}, // 1.5 saturates to 255
        {{-3, -3, -3, -1}, 1.0f, {true, -0.0}, no, {true, 0.0}, no, no, 1},
        {{-3, -3, -3, -1}, 1.0f, {true, kNaN}, {true, 9}, {true, kNaN}, {true, 9}, {true, 9}, -1},
        {{-1, -1, -1, -1}, 1.0f, {true, 3}, {true, 9}, {true, 4}, {true, 9}, {true, 9}, -1},
        {{-1, -1, -1, -1}, 1.0f, {true, 3}, {true, 9}, {true, 4}, {true, 9}, no, 0},
        {{-1, -1, -1, -1}, 1.0f, no, no, no, no, no, 0},
    };
    for (const auto& k : cases) {
        auto p = create(k.t);
        p->setParameter(k.opacity);
        alignas(16) unsigned char b[5][16] = {};
        const In* ins[5] = {&k.x1, &k.a1, &k.x2, &k.a2, &k.m};
        const int types[5] = {k.t.s1, k.t.s1, k.t.s2, k.t.s2, k.t.mask};
        const void* ptr[5];
        for (int i = 0; i < 5; ++i) {
            putSample(b[i], types[i], ins[i]->v);
            ptr[i] = ins[i]->u ? b[i] : nullptr;
        }
        EXPECT_EQ(p->classify5(ptr[0], ptr[1], ptr[2], ptr[3], ptr[4]), k.expected)
            << name(k.t) << " opacity " << k.opacity << " case " << (&k - cases);
    }
}

// ---------------------------------------------------------------------------
// Through applyProcessing5: 130 x 70 channels; x1 and a1 at offset 0 (so the
// output can be x1's channel), x2, a2 and the mask at (10, 20). Uniform tiles
// of every input meet data and each other in every arrangement; the
// reference applies the whole-block decisions where an input tile is
// uniform, and the per-sample model elsewhere.

enum Kind { Data, Zero, Full, Other };

const Kind kKinds[5][6] = {
    {Data, Full, Data, Full, Full, Data},  // x1
    {Data, Zero, Other, Other, Data, Full}, // a1
    {Full, Data, Full, Full, Data, Data},  // x2
    {Other, Data, Zero, Data, Full, Other}, // a2
    {Zero, Data, Full, Data, Other, Zero},  // mask
};

std::vector<double> makeInput(std::mt19937& rng, int type, const Kind* kinds, int w, int h)
{
    double other[6];
    for (double& v : other)
        v = type == -3 ? randomFraction(rng) + 0.001 : 1 + rng() % unsigned(typeMax(type));
    std::vector<double> s(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int t = (y / 64) * 3 + x / 64;
            double v;
            switch (kinds[t]) {
            case Zero: v = 0; break;
            case Full: v = typeMax(type); break;
            case Other: v = other[t]; break;
            default: v = (rng() % 8 == 0) ? (rng() % 2 ? 0.0 : typeMax(type)) : randomSample(rng, type);
            }
            s[size_t(y * w + x)] = v;
        }
    return s;
}

template <typename T>
DataChannel channelOf(const std::vector<double>& s, int w, int h)
{
    return makeChannel<T>(w, h, [&](int x, int y) { return s[size_t(y * w + x)]; });
}

DataChannel channelOfType(int type, const std::vector<double>& s, int w, int h)
{
    if (type == -1)
        return channelOf<uint8_t>(s, w, h);
    if (type == -2)
        return channelOf<uint16_t>(s, w, h);
    return channelOf<float>(s, w, h);
}

std::vector<double> samplesOf(int type, const DataChannel& ch)
{
    auto widen = [](const auto& v) { return std::vector<double>(v.begin(), v.end()); };
    if (type == -1)
        return widen(readChannel<uint8_t>(ch));
    if (type == -2)
        return widen(readChannel<uint16_t>(ch));
    return widen(readChannel<float>(ch));
}

// The whole-block decision from the uniform inputs, written from its rules.
int classifyModel(const Types& t, float opacity, const bool* u, const double* v)
{
    if (u[4] && zero(v[4]))
        return 1;
    if (u[4] && v[4] == typeMax(t.mask) && opacity == 1.0f)
        return 3;
    if (u[3] && zero(v[3]))
        return 1;
    if (u[1] && zero(v[1]))
        return 3;
    if (u[0] && u[2]) {
        const double c1 = conv(v[0], t.s1, t.out), c2 = conv(v[2], t.s2, t.out);
        if (c1 == c2)
            return 1;
    }
    return 0;
}

TEST(Ipol5Driver, InPlaceAndOutOfPlaceMatchTheReference)
{
    const int w = 130, h = 70;
    const IPoint off(10, 20);
    const uint32_t seed = std::random_device{}();
    std::cout << "seed " << seed << std::endl;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    long decided = 0;
    for (const Types& t : allTypes()) {
        for (float opacity : {1.0f, 0.6f}) {
            SCOPED_TRACE(name(t) + " opacity " + std::to_string(opacity));
            const int types[5] = {t.s1, t.s1, t.s2, t.s2, t.mask};
            std::vector<double> in[5];
            std::vector<DataChannel> ch;
            for (int k = 0; k < 5; ++k) {
                in[k] = makeInput(rng, types[k], kKinds[k], w, h);
                ch.push_back(channelOfType(types[k], in[k], w, h));
            }
            auto p = create(t);
            p->setParameter(opacity);
            const IPoint offs[5] = {IPoint(0, 0), IPoint(0, 0), off, off, off};
            auto run = [&](DataChannel& out) {
                sProcessingTarget target;
                target.channel = &out;
                target.region.add(IRect(0, 0, w, h));
                applyProcessing5(*p, target, sProcessingSource{&ch[0], offs[0]}, sProcessingSource{&ch[1], offs[1]},
                                 sProcessingSource{&ch[2], offs[2]}, sProcessingSource{&ch[3], offs[3]},
                                 sProcessingSource{&ch[4], offs[4]});
                return samplesOf(t.out, out);
            };
            // Out of place, onto x1's samples converted (what lies outside
            // the inputs stays).
            std::vector<double> before(in[0].size());
            for (size_t i = 0; i < before.size(); ++i)
                before[i] = conv(in[0][i], t.s1, t.out);
            DataChannel out = channelOfType(t.out, before, w, h);
            const auto got = run(out);

            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const size_t i = size_t(y * w + x);
                    if (x < off.x || y < off.y) {
                        ASSERT_TRUE(same(got[i], before[i])) << "outside at " << x << ", " << y;
                        continue;
                    }
                    bool u[5];
                    double v[5];
                    bool any = false;
                    for (int k = 0; k < 5; ++k) {
                        const int sx = x - offs[k].x, sy = y - offs[k].y;
                        u[k] = ch[size_t(k)].isTileUniform((sy / 64) * ch[size_t(k)].tilesX() + sx / 64);
                        v[k] = in[k][size_t(sy * w + sx)];
                        any = any || u[k];
                    }
                    const int c = any ? classifyModel(t, opacity, u, v) : 0;
                    decided += c != 0;
                    const double want = c == 1   ? conv(v[0], t.s1, t.out)
                                        : c == 3 ? conv(v[2], t.s2, t.out)
                                                 : model(t, opacity, v[0], v[1], v[2], v[3], v[4]);
                    ASSERT_TRUE(same(got[i], want)) << "at " << x << ", " << y << " decision " << c << ": got "
                                                    << got[i] << " want " << want;
                }

            // In place: the output is x1's own channel.
            if (t.out == t.s1) {
                DataChannel x1Copy = channelOfType(t.s1, in[0], w, h);
                std::swap(ch[0], x1Copy);
                const auto inPlace = run(ch[0]);
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_TRUE(same(inPlace[i], got[i])) << "in place at " << i % w << ", " << i / w;
            }
        }
    }
    EXPECT_GT(decided, 0);
}

} // namespace
