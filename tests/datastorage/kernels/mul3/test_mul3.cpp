// Three-input multiply: the factory over all 81 code sets, the uniform-tile
// decisions, the scalar loop against an independent model (every 8-bit
// triple, random and edge values for the rest), saturation of out-of-range
// floats, pixman's IN through a mask, and whole runs of the tile driver.

#include "kernels/mul3/mul3_model.h"
#include "kernels/two_input_reference.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>

#include <limits>
#include <random>

using namespace Mul3Model;

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const double kNaN = std::nan("");

// f(out, in1, in2, in3) for the 81 code sets, in the order of forEach81: one
// compiled body for all of them (instantiated per code set, the checks made
// this unit slow to compile).
template <class F>
void forEachCodes(F&& f)
{
    for (int o = -1; o >= -3; --o)
        for (int a = -1; a >= -3; --a)
            for (int b = -1; b >= -3; --b)
                for (int c = -1; c >= -3; --c)
                    f(o, a, b, c);
}

size_t sampleSize(int type)
{
    return type == -1 ? 1 : type == -2 ? 2 : 4;
}

// One sample through process3 on the scalar loop.
double runOne(BaseDataProcessing& p, int out, int in1, int in2, int in3, double a, double b, double c)
{
    SimdLevelScope scalar(0);
    alignas(16) unsigned char o[16] = {}, x[16] = {}, y[16] = {}, z[16] = {};
    putSample(x, in1, a);
    putSample(y, in2, b);
    putSample(z, in3, c);
    p.process3(o, x, y, z, ISize(1, 1), 0);
    return getSample(o, out);
}

// ---------------------------------------------------------------------------
// Factory.

TEST(Mul3Factory, EveryCodeSetBuildsItsOwnProcessor)
{
    forEachCodes([](int O, int A, int B, int C) {
        SCOPED_TRACE(name4(O, A, B, C));
        auto p = create(O, A, B, C);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->refCount(), 1);
        EXPECT_EQ(p->getArgType(0), O);
        EXPECT_EQ(p->getArgType(1), A);
        EXPECT_EQ(p->getArgType(2), B);
        EXPECT_EQ(p->getArgType(3), C);
        EXPECT_EQ(p->getArgType(4), 0);
        EXPECT_EQ(p->getArgType(-1), 0);
        EXPECT_EQ(p->parameter(), 0.0f);
        EXPECT_FALSE(p->alwaysClassify());
        // The codes are never reordered: in1 x in2 rounds before x in3 in
        // the 16-bit domain, and the output type is the one asked for.
        if (O == -2 && A == -2 && B == -2 && C == -2) {
            EXPECT_EQ(runOne(*p, O, A, B, C, 1, 32768, 32768), 1);
        }
    });
}

TEST(Mul3Factory, UnsupportedCodesGiveNullAndTheFirstThreeCodes)
{
    const struct {
        int out, in1, in2, in3;
        const char* text;
    } cases[] = {
        {-1, -1, -1, -4, "( -1, -1, -1 ) unsupported parameters type"},
        {-5, -2, -3, -1, "( -5, -2, -3 ) unsupported parameters type"},
        {-1, 0, -1, -1, "( -1, 0, -1 ) unsupported parameters type"},
        {-3, -3, 2, -3, "( -3, -3, 2 ) unsupported parameters type"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        DataStorageTest::CriticalLog log("lib.ds");
        EXPECT_FALSE(create(k.out, k.in1, k.in2, k.in3));
        ASSERT_EQ(DataStorageTest::CriticalLog::texts().size(), 1);
        EXPECT_EQ(DataStorageTest::CriticalLog::texts().front().trimmed(), QString::fromLatin1(k.text));
    }
    QLoggingCategory::setFilterRules(QStringLiteral("lib.ds.critical=false"));
    {
        DataStorageTest::CriticalLog log("lib.ds");
        EXPECT_FALSE(create(-1, -1, -1, -4));
        EXPECT_TRUE(DataStorageTest::CriticalLog::texts().isEmpty());
    }
    QLoggingCategory::setFilterRules(QString());
}

// ---------------------------------------------------------------------------
// Classification.

TEST(Mul3Classify, DecisionTable)
{
    // (in1, in2, in3 types; per input: uniform?, value; result). The output
    // type plays no part.
    const struct {
        int t1, t2, t3;
        bool h1;
        double v1;
        bool h2;
        double v2;
        bool h3;
        double v3;
        int expected;
    } cases[] = {
        {-1, -1, -1, true, 0, true, 0, false, 0, 1}, // first zero wins
        {-1, -1, -1, true, 9, true, 0, true, 0, 2},
        {-1, -2, -2, false, 0, false, 0, true, 0, 3},
        {-2, -1, -3, true, 1, true, 1, true, 0.0, 3},
        {-3, -1, -1, true, -0.0, false, 0, false, 0, 1}, // -0.0 is zero
        {-3, -1, -1, true, kNaN, true, 3, true, 4, -1}, // NaN is not
        {-3, -3, -3, true, kNaN, false, 0, false, 0, 0},
        {-1, -2, -3, true, 1, true, 1, true, 1e-30, -1},
        {-1, -1, -1, false, 0, true, 7, true, 8, 0}, // one input with data
        {-1, -1, -1, true, 7, false, 0, true, 8, 0},
        {-1, -1, -1, false, 0, false, 0, false, 0, 0},
        {-2, -2, -2, false, 0, true, 0, false, 0, 2},
    };
    for (const auto& k : cases) {
        for (int out : {-1, -2, -3}) {
            auto p = create(out, k.t1, k.t2, k.t3);
            alignas(16) unsigned char u1[16] = {}, u2[16] = {}, u3[16] = {};
            putSample(u1, k.t1, k.v1);
            putSample(u2, k.t2, k.v2);
            putSample(u3, k.t3, k.v3);
            EXPECT_EQ(p->classify3(k.h1 ? u1 : nullptr, k.h2 ? u2 : nullptr, k.h3 ? u3 : nullptr), k.expected)
                << name4(out, k.t1, k.t2, k.t3) << " " << k.h1 << ":" << k.v1 << " " << k.h2 << ":" << k.v2 << " "
                << k.h3 << ":" << k.v3;
        }
    }
}

// ---------------------------------------------------------------------------
// The scalar loop.

struct Case {
    int out, in1, in2, in3;
    double a, b, c, expected;
};

TEST(Mul3Formulas, DocumentedCases)
{
    const Case cases[] = {
        {-1, -1, -1, -1, 255, 255, 255, 255},
        {-1, -1, -1, -1, 255, 255, 1, 1},
        {-1, -1, -1, -1, 1, 1, 255, 0},
        {-1, -1, -1, -1, 16, 16, 255, 1},
        {-1, -1, -1, -1, 128, 128, 255, 64},
        {-1, -1, -1, -1, 128, 128, 128, 32},
        {-1, -1, -1, -1, 7, 31, 151, 1}, // product 32767: the offset is 32258
        {-1, -1, -1, -1, 6, 43, 127, 0},
        {-2, -2, -2, -2, 65535, 65535, 65535, 65535},
        {-2, -2, -2, -2, 32768, 32768, 65535, 16384},
        {-2, -2, -2, -2, 65535, 65535, 1, 1},
        {-2, -2, -2, -2, 1, 32768, 32768, 1}, // in1 x in2 first
        {-1, -2, -2, -2, 129, 65535, 65535, 0}, // narrowing adds 127
        {-1, -2, -2, -2, 130, 65535, 65535, 1},
        {-1, -2, -2, -2, 65535, 65535, 65535, 255},
        {-1, -2, -2, -2, 9703, 5787, 9903, 1},
        {-2, -1, -1, -1, 128, 128, 255, 16448}, // the domain follows the inputs
        {-1, -1, -2, -1, 255, 65535, 255, 255},
        {-1, -2, -1, -1, 32768, 255, 255, 127},
        {-3, -1, -1, -1, 255, 255, 255, 1.0},
        {-3, -1, -1, -1, 1, 255, 255, double(kK8)},
        {-3, -2, -2, -2, 65535, 65535, 65535, 1.0},
        {-3, -2, -2, -2, 1, 32768, 32768, double(kK16)},
        {-3, -3, -3, -3, 2.0, 2.0, 0.5, 2.0}, // float outputs are not clamped
        {-1, -3, -3, -3, 1.0, 1.0, 1.0, 255},
        {-2, -3, -3, -3, 1.0, 1.0, 1.0, 65535},
        {-1, -3, -3, -3, 0.5, 0.5, 1.0, 64},
        {-2, -3, -3, -3, 0.5, 0.5, 1.0, 16384},
        {-2, -3, -2, -2, 0.5, 65535, 65535, 32768},
        {-1, -3, -1, -1, 0.5, 255, 255, 128},
        {-3, -3, -3, -3, 0.3f, 0.6f, 0.9f, double(std::bit_cast<float>(0x3E25E354u))}, // (a b) c
        {-3, -3, -3, -3, -0.0, 0.5, 0.5, -0.0},
        {-3, -3, -3, -3, kInf, 0.0, 1.0, kNaN},
    };
    for (const Case& k : cases) {
        auto p = create(k.out, k.in1, k.in2, k.in3);
        const double got = runOne(*p, k.out, k.in1, k.in2, k.in3, k.a, k.b, k.c);
        EXPECT_TRUE(same(got, k.expected)) << name4(k.out, k.in1, k.in2, k.in3) << " " << k.a << ", " << k.b
                                           << ", " << k.c << ": got " << got << " want " << k.expected;
        EXPECT_TRUE(same(product(k.out, k.in1, k.in2, k.in3, k.a, k.b, k.c, false), k.expected)) << "model";
    }
}

// Out-of-range floats saturate in every integer working type, on the way in
// and, in the float domain, on the way out: highlights above 1 stay white
// instead of wrapping dark. Float outputs keep the value.
TEST(Mul3Formulas, FloatsOutsideTheRangeSaturate)
{
    const double values[] = {1.002, -0.01, 1.00001, 2.0, kInf, -kInf, kNaN, 1e30, -1e30};
    for (double v : values) {
        const bool high = v > 1.0; // NaN is not
        const Case cases[] = {
            {-1, -3, -1, -1, v, 255, 255, high ? 255.0 : 0.0},
            {-2, -3, -1, -1, v, 255, 255, high ? 65535.0 : 0.0},
            {-1, -1, -3, -2, 255, v, 65535, high ? 255.0 : 0.0},
            {-2, -2, -2, -3, 65535, 65535, v, high ? 65535.0 : 0.0},
            {-3, -3, -2, -2, v, 65535, 65535, high ? 1.0 : 0.0},
            {-1, -3, -3, -3, v, 1.0, 1.0, high ? 255.0 : 0.0},
            {-2, -3, -3, -3, 1.0, v, 1.0, high ? 65535.0 : 0.0},
            {-3, -3, -3, -3, v, 1.0, 1.0, double(float(v))},
        };
        for (const Case& k : cases) {
            auto p = create(k.out, k.in1, k.in2, k.in3);
            const double got = runOne(*p, k.out, k.in1, k.in2, k.in3, k.a, k.b, k.c);
            EXPECT_TRUE(same(got, k.expected)) << name4(k.out, k.in1, k.in2, k.in3) << " " << k.a << ", " << k.b
                                               << ", " << k.c << ": got " << got << " want " << k.expected;
        }
    }
}

// Every 8-bit triple into each output type, on the scalar loop and on the
// detected level (where whole 4096-sample rows take the vector path; 8-bit
// inputs leave it nothing to round differently).
class Mul3Exhaustive8 : public ::testing::TestWithParam<int> {};

TEST_P(Mul3Exhaustive8, EveryTriple)
{
    SimdLevelScope level(GetParam() == 0 ? 0 : -1);
    std::vector<uint8_t> a(65536), b(65536), c(65536);
    for (int i = 0; i < 65536; ++i) {
        a[size_t(i)] = uint8_t(i);
        b[size_t(i)] = uint8_t(i >> 8);
    }
    std::vector<uint8_t> o8(65536);
    std::vector<uint16_t> o16(65536);
    std::vector<float> of(65536);
    auto p8 = create(-1, -1, -1, -1), p16 = create(-2, -1, -1, -1), pf = create(-3, -1, -1, -1);
    int bad = 0;
    for (int z = 0; z < 256; ++z) {
        std::fill(c.begin(), c.end(), uint8_t(z));
        for (int k = 0; k < 16; ++k) {
            const size_t at = size_t(k) * 4096;
            p8->process3(&o8[at], &a[at], &b[at], &c[at], ISize(4096, 1), 0);
            p16->process3(&o16[at], &a[at], &b[at], &c[at], ISize(4096, 1), 0);
            pf->process3(&of[at], &a[at], &b[at], &c[at], ISize(4096, 1), 0);
        }
        for (int i = 0; i < 65536; ++i) {
            const int64_t q = (int64_t(a[size_t(i)]) * b[size_t(i)] * z + 32258) / 65025;
            const bool ok = o8[size_t(i)] == q && o16[size_t(i)] == q * 257 &&
                            std::bit_cast<uint32_t>(of[size_t(i)]) == std::bit_cast<uint32_t>(float(q) * kK8);
            if (!ok && ++bad < 5)
                ADD_FAILURE() << int(a[size_t(i)]) << " x " << int(b[size_t(i)]) << " x " << z << ": "
                              << int(o8[size_t(i)]) << ", " << o16[size_t(i)] << ", " << of[size_t(i)] << " want "
                              << q;
        }
    }
    EXPECT_EQ(bad, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, Mul3Exhaustive8, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Scalar" : "Detected"; });

// A random float in [0, 1] whose scaled values are no exact half on either
// integer scale (where the two paths may round apart).
float randomFraction(std::mt19937& rng)
{
    for (;;) {
        const float f = float(std::uniform_real_distribution<double>(0.0, 1.0)(rng));
        const float p8 = f * 255.0f, p16 = f * 65535.0f;
        if (p8 - std::floor(p8) != 0.5f && p16 - std::floor(p16) != 0.5f &&
            p8 != std::nextafterf(0.5f, 0.0f))
            return f;
    }
}

double randomSample(std::mt19937& rng, int type)
{
    if (type == -3)
        return randomFraction(rng);
    return double(rng() % (unsigned(typeMax(type)) + 1));
}

// Edge values of a type: 0, full scale, the smallest step, half, and for
// floats the out-of-range ones.
std::vector<double> edges(int type)
{
    if (type == -1)
        return {0, 255, 1, 128, 127};
    if (type == -2)
        return {0, 65535, 1, 32768, 129, 257};
    return {0.0, 1.0, 0.5, -0.0, 1.0 / 255, double(std::nextafterf(1.0f, 0.0f)), 1.002, -0.01, 1.00001, 2.0,
            kInf, -kInf, kNaN, 1e-6};
}

// Every member on random and edge triples against the model.
TEST(Mul3Formulas, AllMembersAgainstTheModel)
{
    const uint32_t seed = std::random_device{}();
    std::cout << "seed " << seed << std::endl;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    forEachCodes([&](int O, int A, int B, int C) {
        auto p = create(O, A, B, C);
        const auto ea = edges(A), eb = edges(B), ec = edges(C);
        std::vector<std::array<double, 3>> triples;
        for (double a : ea)
            for (double b : eb)
                for (double c : ec)
                    triples.push_back({a, b, c});
        for (int i = 0; i < 2000; ++i)
            triples.push_back({randomSample(rng, A), randomSample(rng, B), randomSample(rng, C)});
        // Blocks of 15 samples: never the vector path.
        SimdLevelScope level(-1);
        const int n = int(triples.size());
        for (int s = 0; s < n; s += 15) {
            const int w = std::min(15, n - s);
            // 16 samples of the member's types (4 bytes cover every type).
            alignas(16) unsigned char o[64], x[64], y[64], z[64];
            for (int i = 0; i < w; ++i) {
                putSample(x + size_t(i) * sampleSize(A), A, triples[size_t(s + i)][0]);
                putSample(y + size_t(i) * sampleSize(B), B, triples[size_t(s + i)][1]);
                putSample(z + size_t(i) * sampleSize(C), C, triples[size_t(s + i)][2]);
            }
            p->process3(o, x, y, z, ISize(w, 1), 0);
            for (int i = 0; i < w; ++i) {
                const auto& t = triples[size_t(s + i)];
                const double want = product(O, A, B, C, t[0], t[1], t[2], false);
                const double got = getSample(o + size_t(i) * sampleSize(O), O);
                ASSERT_TRUE(same(got, want)) << name4(O, A, B, C) << " " << t[0] << ", " << t[1] << ", " << t[2]
                                             << ": got " << got << " want " << want;
            }
        }
    });
}

// ---------------------------------------------------------------------------
// pixman: IN of an a8 source through an a8 mask onto an a8 destination gives
// src x mask x dst, rounded after each product; ours rounds once. So they
// agree within one step. Every triple: source x, mask y, destination uniform
// per image.

TEST(Mul3Pixman, InThroughAMaskWithinOneStep)
{
    const int w = 256, h = 256;
    std::vector<uint32_t> src(size_t(w * h / 4)), mask(src.size()), dst(src.size());
    auto* s8 = reinterpret_cast<uint8_t*>(src.data());
    auto* m8 = reinterpret_cast<uint8_t*>(mask.data());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            s8[y * w + x] = uint8_t(x);
            m8[y * w + x] = uint8_t(y);
        }
    auto p = create(-1, -1, -1, -1);
    std::vector<uint8_t> c(size_t(w * h)), ours(size_t(w * h));
    long differ = 0, worse = 0;
    for (int d = 0; d < 256; ++d) {
        auto* d8 = reinterpret_cast<uint8_t*>(dst.data());
        std::fill(d8, d8 + w * h, uint8_t(d));
        std::fill(c.begin(), c.end(), uint8_t(d));
        pixman_image_t* si = pixman_image_create_bits(PIXMAN_a8, w, h, src.data(), w);
        pixman_image_t* mi = pixman_image_create_bits(PIXMAN_a8, w, h, mask.data(), w);
        pixman_image_t* di = pixman_image_create_bits(PIXMAN_a8, w, h, dst.data(), w);
        pixman_image_composite32(PIXMAN_OP_IN, si, mi, di, 0, 0, 0, 0, 0, 0, w, h);
        pixman_image_unref(si);
        pixman_image_unref(mi);
        pixman_image_unref(di);
        for (int k = 0; k < 16; ++k)
            p->process3(&ours[size_t(k) * 4096], s8 + k * 4096, m8 + k * 4096, &c[size_t(k) * 4096], ISize(4096, 1),
                        0);
        for (int i = 0; i < w * h; ++i) {
            const int diff = int(ours[size_t(i)]) - int(d8[i]);
            differ += diff != 0;
            worse += std::abs(diff) > 1;
        }
    }
    std::cout << differ << " of 16777216 triples differ from pixman by one step" << std::endl;
    EXPECT_EQ(worse, 0);
    // Two roundings against one, and our rounding term 32258 a little below
    // half of 65025: about one triple in eight differs.
    EXPECT_GT(differ, 16777216 / 10);
    EXPECT_LT(differ, 16777216 / 7);
}

// ---------------------------------------------------------------------------
// Through applyProcessing3: 130 x 70 channels whose inputs sit at an offset,
// with uniform tiles placed so that every decision occurs, on the scalar
// loop and on the detected level, against a flat-array reference.

enum Kind { Data, Zero, NonZero };

// Per input, the kind of each of its 3 x 2 tiles. With equal offsets the
// inputs' tiles meet index by index: 0 data, 1 first input zero, 2 second
// input zero, 3 third input zero, 4 all data, 5 all uniform.
const Kind kKinds[3][6] = {
    {Data, Zero, NonZero, NonZero, Data, NonZero},
    {NonZero, Data, Zero, NonZero, Data, NonZero},
    {NonZero, NonZero, Data, Zero, Data, NonZero},
};

std::vector<double> makeInput(std::mt19937& rng, int type, const Kind* kinds, int w, int h)
{
    double tileValue[6];
    for (double& v : tileValue) {
        v = randomSample(rng, type);
        if (v == 0)
            v = typeMax(type);
    }
    std::vector<double> s(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int t = (y / 64) * 3 + x / 64;
            s[size_t(y * w + x)] =
                kinds[t] == Zero ? 0.0 : kinds[t] == NonZero ? tileValue[t] : randomSample(rng, type);
        }
    return s;
}

template <typename T>
DataChannel channelOf(const std::vector<double>& s, int w, int h)
{
    return makeChannel<T>(w, h, [&](int x, int y) { return s[size_t(y * w + x)]; });
}

template <typename T>
std::vector<double> samplesOf(const DataChannel& ch)
{
    const auto v = readChannel<T>(ch);
    return std::vector<double>(v.begin(), v.end());
}

DataChannel channelOfType(int type, const std::vector<double>& s, int w, int h)
{
    if (type == -1)
        return channelOf<uint8_t>(s, w, h);
    if (type == -2)
        return channelOf<uint16_t>(s, w, h);
    return channelOf<float>(s, w, h);
}

std::vector<double> samplesOfType(int type, const DataChannel& ch)
{
    if (type == -1)
        return samplesOf<uint8_t>(ch);
    if (type == -2)
        return samplesOf<uint16_t>(ch);
    return samplesOf<float>(ch);
}

TEST(Mul3Driver, OffsetInputsWithUniformTilesMatchTheReference)
{
    const int w = 130, h = 70;
    const uint32_t seed = std::random_device{}();
    std::cout << "seed " << seed << std::endl;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    // (10, 20) cuts every tile into blocks of widths 10 and 54 (the scalar
    // loop); (16, 32) into widths 16 and 48, which take the vector path.
    for (IPoint off : {IPoint(10, 20), IPoint(16, 32)}) {
        for (int level : {0, 1}) {
            SimdLevelScope scope(level == 0 ? 0 : -1);
            forEachCodes([&](int O, int A, int B, int C) {
                SCOPED_TRACE(testing::Message() << name4(O, A, B, C) << " offset " << off.x << ", " << off.y
                                                << " level " << level);
                const auto a = makeInput(rng, A, kKinds[0], w, h);
                const auto b = makeInput(rng, B, kKinds[1], w, h);
                const auto c = makeInput(rng, C, kKinds[2], w, h);
                std::vector<double> before(size_t(w * h));
                for (double& v : before)
                    v = randomSample(rng, O);
                DataChannel in1 = channelOfType(A, a, w, h);
                DataChannel in2 = channelOfType(B, b, w, h);
                DataChannel in3 = channelOfType(C, c, w, h);
                DataChannel out = channelOfType(O, before, w, h);

                sProcessingTarget target;
                target.channel = &out;
                target.region.add(IRect(0, 0, w, h));
                auto p = create(O, A, B, C);
                applyProcessing3(*p, target, sProcessingSource{&in1, off}, sProcessingSource{&in2, off},
                                 sProcessingSource{&in3, off});
                const auto got = samplesOfType(O, out);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const size_t i = size_t(y * w + x);
                        const int sx = x - off.x, sy = y - off.y;
                        if (sx < 0 || sy < 0) {
                            ASSERT_TRUE(same(got[i], before[i])) << "outside at " << x << ", " << y;
                            continue;
                        }
                        const size_t j = size_t(sy * w + sx);
                        // A float-domain product may land on a half: the
                        // two paths may then round apart.
                        const double s = product(O, A, B, C, a[j], b[j], c[j], false);
                        const double v = product(O, A, B, C, a[j], b[j], c[j], true);
                        ASSERT_TRUE(same(got[i], s) || same(got[i], v))
                            << "at " << x << ", " << y << ": got " << got[i] << " want " << s;
                    }
            });
        }
    }
}

} // namespace
