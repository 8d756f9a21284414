// Multiply and inverse multiply: the exact 8-bit tables, every type
// combination on a sample of values, the uniform-tile shortcuts, the
// factories, and agreement with pixman's IN and OUT operators.

#include "datastorage/kernels/multiply/DataProcessing_mul.h"

#include "kernels/kernel_test_util.h"

#include <gtest/gtest.h>

#include <random>

using namespace KernelTest;

namespace {

// ---------------------------------------------------------------------------
// Reference: the per-sample formulas, computed independently of the kernels.

// Float to an integer scale as the scalar loops round: scale and add 0.5 in
// single precision, truncate (values in [0, 1] only).
long quantise(float x, float scale)
{
    const float p = x * scale;
    const float q = p + 0.5f;
    return long(std::trunc(q));
}

int workingType(int in1, int in2)
{
    if (in1 == -3 && in2 == -3)
        return -3;
    return (in1 == -2 || in2 == -2) ? -2 : -1;
}

// An input sample on the working scale.
double toWorking(double v, int type, int w)
{
    if (type == w)
        return v;
    if (type == -1) // only into 16-bit
        return v * 257;
    return double(quantise(float(v), float(typeMax(w))));
}

double fromWorking(double q, int w, int out)
{
    if (w == out)
        return w == -3 ? double(float(q) + 0.0f) : q;
    if (w == -1)
        return out == -2 ? q * 257 : double(float(q) * kRecip255);
    if (w == -2)
        return out == -1 ? double((long(q) + 127) / 257) : double(float(q) * kRecip65535);
    return double(quantise(float(q), float(typeMax(out))));
}

double refMul(bool invert, int out, int in1, int in2, double a, double b)
{
    if (invert)
        b = in2 == -3 ? double(1.0f - float(b)) : typeMax(in2) - b;
    const int w = workingType(in1, in2);
    const double x = toWorking(a, in1, w);
    const double y = toWorking(b, in2, w);
    double q;
    if (w == -1)
        q = double((long(x) * long(y) + 127) / 255);
    else if (w == -2)
        q = double((long(x) * long(y) + 32767) / 65535);
    else
        q = double(float(x) * float(y));
    return fromWorking(q, w, out);
}

BaseDataProcessing::ptr_t create(bool invert, int out, int in1, int in2)
{
    return invert ? createDataProcessing_invert_mul(ChannelType(out), ChannelType(in1), ChannelType(in2))
                  : createDataProcessing_mul(ChannelType(out), ChannelType(in1), ChannelType(in2));
}

// One sample through process2.
double runOne(BaseDataProcessing& p, int out, int in1, int in2, double a, double b)
{
    alignas(16) unsigned char o[16] = {}, x[16] = {}, y[16] = {};
    putSample(x, in1, a);
    putSample(y, in2, b);
    p.process2(o, x, y, ISize(1, 1), 0);
    return getSample(o, out);
}

// ---------------------------------------------------------------------------
// Exhaustive 8-bit tables through the driver, on the scalar loop and on the
// processor's own level (the vector rows, once there, must give the same
// integers).

class Mul8Exhaustive : public ::testing::TestWithParam<int> {
protected:
    SimdLevelScope level{GetParam() == 0 ? 0 : -1};

    // in1 = x, in2 = y over a 256 x 256 channel: every pair once.
    DataChannel in1 = makeChannel<uint8_t>(256, 256, [](int x, int) { return x; });
    DataChannel in2 = makeChannel<uint8_t>(256, 256, [](int, int y) { return y; });

    std::vector<uint8_t> run(bool invert)
    {
        DataChannel out(ISize(256, 256), ChannelType_UInt8);
        auto p = create(invert, -1, -1, -1);
        runWhole(*p, out, in1, in2);
        return readChannel<uint8_t>(out);
    }
};

TEST_P(Mul8Exhaustive, MultiplyTable)
{
    const auto out = run(false);
    int bad = 0;
    for (int b = 0; b < 256; ++b)
        for (int a = 0; a < 256; ++a)
            if (out[size_t(b * 256 + a)] != (a * b + 127) / 255 && ++bad < 5)
                ADD_FAILURE() << a << " x " << b << " gave " << int(out[size_t(b * 256 + a)]);
    EXPECT_EQ(bad, 0);
}

TEST_P(Mul8Exhaustive, InverseMultiplyTable)
{
    const auto out = run(true);
    int bad = 0;
    for (int b = 0; b < 256; ++b)
        for (int a = 0; a < 256; ++a)
            if (out[size_t(b * 256 + a)] != (a * (255 - b) + 127) / 255 && ++bad < 5)
                ADD_FAILURE() << a << " x (255 - " << b << ") gave " << int(out[size_t(b * 256 + a)]);
    EXPECT_EQ(bad, 0);
}

// pixman's a8 IN gives src x dst alpha and OUT src x (1 - dst alpha), both
// rounded as ((t >> 8) + t) >> 8 with t = a b + 128. For every pair of 8-bit
// values that is round-half-up of a b / 255, which equals our truncating
// (a b + 127) / 255 because a b / 255 never lies exactly on a half. So the
// two must agree on all 65536 pairs.
TEST_P(Mul8Exhaustive, AgreesWithPixmanInAndOut)
{
    const auto a = readChannel<uint8_t>(in1);
    const auto b = readChannel<uint8_t>(in2);
    EXPECT_EQ(run(false), pixmanComposite(PIXMAN_OP_IN, a, b, 256, 256));
    EXPECT_EQ(run(true), pixmanComposite(PIXMAN_OP_OUT, a, b, 256, 256));
}

INSTANTIATE_TEST_SUITE_P(Levels, Mul8Exhaustive, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Scalar" : "Detected"; });

// ---------------------------------------------------------------------------
// Every type combination.

// The documented cases: (invert, out, in1, in2, in1 value, in2 value, result).
struct Case {
    bool invert;
    int out, in1, in2;
    double a, b, expected;
};

TEST(MulFormulas, DocumentedCases)
{
    SimdLevelScope scalar(0);
    const Case cases[] = {
        {false, -1, -1, -1, 200, 100, 78},
        {false, -1, -1, -1, 255, 77, 77},
        {false, -1, -1, -1, 0, 77, 0},
        {false, -1, -1, -3, 200, 0.5, 100}, // 0.5 is quantised to 128
        {false, -2, -1, -1, 128, 128, 16448},
        {false, -2, -1, -1, 255, 255, 65535},
        {false, -1, -2, -2, 65535, 32768, 127},
        {false, -3, -1, -1, 255, 255, 1.0},
        {false, -3, -1, -1, 128, 255, double(128 * kRecip255)},
        {false, -2, -2, -2, 32768, 32768, 16384},
        {false, -1, -1, -2, 255, 65535, 255},
        {true, -1, -1, -1, 200, 55, 157},
        {true, -1, -1, -1, 93, 255, 0},
        {true, -1, -1, -1, 93, 0, 93},
        {true, -3, -3, -3, 0.5, 0.25, 0.375},
        {true, -2, -2, -3, 65535, 1.0, 0},
        {true, -1, -2, -1, 65535, 0, 255}, // 255 - 0, widened to 65535
    };
    for (const Case& c : cases) {
        auto p = create(c.invert, c.out, c.in1, c.in2);
        EXPECT_EQ(runOne(*p, c.out, c.in1, c.in2, c.a, c.b), c.expected)
            << (c.invert ? "invert " : "") << comboName(c.out, c.in1, c.in2) << " " << c.a << ", " << c.b;
    }
}

// A sample of values per combination against the reference formulas, and
// against the real product (or in1 x (1 - in2)) within the quantisation of
// the types involved: this catches a conversion applied on the wrong side.
TEST(MulFormulas, AllCombinationsOnSampleValues)
{
    SimdLevelScope scalar(0);
    std::mt19937 rng(7);
    // Edge values 0, max, about half and the smallest step, then random ones.
    auto sample = [&](int type, int i) -> double {
        static const double edge[] = {0.0, 1.0, 0.5, 0.25};
        if (i < 4) {
            if (type == -3)
                return edge[i];
            return i == 0 ? 0 : i == 1 ? typeMax(type) : i == 2 ? std::floor(typeMax(type) / 2) : 1;
        }
        if (type == -3)
            return double(float(rng() % 100001) / 100000.0f);
        return double(rng() % (unsigned(typeMax(type)) + 1));
    };
    for (bool invert : {false, true}) {
        forEachCombination([&]<int O, int A, int B>() {
            auto p = create(invert, O, A, B);
            ASSERT_TRUE(p);
            // Half a step of every integer scale that a value passes through.
            double tol = 1e-6;
            for (int t : {O, A, B, workingType(A, B)})
                if (t != -3)
                    tol += 0.5 / typeMax(t) + 1e-7;
            for (int i = 0; i < 200; ++i) {
                // All 16 pairs of edge values first.
                const double a = sample(A, i < 16 ? i % 4 : 4), b = sample(B, i < 16 ? i / 4 : 4);
                const double got = runOne(*p, O, A, B, a, b);
                ASSERT_EQ(got, refMul(invert, O, A, B, a, b))
                    << (invert ? "invert " : "") << comboName(O, A, B) << " " << a << ", " << b;
                const double fa = a / typeMax(A), fb = b / typeMax(B);
                const double ideal = fa * (invert ? 1.0 - fb : fb);
                EXPECT_NEAR(got / typeMax(O), ideal, 2 * tol) << comboName(O, A, B) << " " << a << ", " << b;
            }
        });
    }
}

// Rows lie 64 samples apart; samples beyond the block width keep their value.
TEST(MulFormulas, BlockRowsAndPitch)
{
    SimdLevelScope scalar(0);
    auto p = createDataProcessing_mul(ChannelType_UInt16, ChannelType_UInt8, ChannelType_UInt8);
    std::vector<uint8_t> a(64 * 3), b(64 * 3);
    std::vector<uint16_t> o(64 * 3, 4242);
    for (int i = 0; i < 64 * 3; ++i) {
        a[size_t(i)] = uint8_t(i);
        b[size_t(i)] = uint8_t(255 - i);
    }
    p->process2(o.data(), a.data(), b.data(), ISize(10, 3), 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 64; ++x) {
            const int i = y * 64 + x;
            const int expected = x < 10 ? ((i % 256) * (255 - i % 256) + 127) / 255 * 257 : 4242;
            EXPECT_EQ(o[size_t(i)], expected) << x << ", " << y;
        }
}

// The scalar loop's float-to-integer rule: NaN and out-of-range values are
// defined (no plain cast) and saturate.
TEST(MulFormulas, FloatOutsideTheNominalRange)
{
    SimdLevelScope scalar(0);
    auto p = createDataProcessing_mul(ChannelType_UInt8, ChannelType_Float, ChannelType_UInt8);
    EXPECT_EQ(runOne(*p, -1, -3, -1, std::nan(""), 255), 0);
    EXPECT_EQ(runOne(*p, -1, -3, -1, 1e30, 255), 255);   // beyond int32: full scale
    EXPECT_EQ(runOne(*p, -1, -3, -1, 200.0, 255), 255);  // far above 1: full scale
    EXPECT_EQ(runOne(*p, -1, -3, -1, -0.01, 255), 0);    // below 0: 0
    auto f = createDataProcessing_mul(ChannelType_Float, ChannelType_Float, ChannelType_Float);
    const double z = runOne(*f, -3, -3, -3, -0.0, 0.5);
    EXPECT_EQ(z, 0.0);
    EXPECT_FALSE(std::signbit(z)); // a -0.0 product is stored as +0.0
}

// ---------------------------------------------------------------------------
// Classification.

struct ClassifyCase {
    bool invert;
    int in1, in2;
    bool has1;
    double v1;
    bool has2;
    double v2;
    int expected;
};

TEST(MulClassify, DecisionLists)
{
    const ClassifyCase cases[] = {
        {false, -1, -1, true, 0, false, 0, 1},
        {false, -1, -3, false, 0, true, 0.0, 2},
        {false, -1, -3, false, 0, true, -0.0, 2},
        {false, -1, -1, true, 5, true, 0, 2},
        {false, -1, -1, true, 0, true, 0, 1},
        {false, -2, -1, true, 7, true, 9, -1},
        {false, -3, -3, true, std::nan(""), false, 0, 0}, // NaN is not zero
        {false, -1, -1, true, 5, false, 0, 0},
        {false, -1, -1, false, 0, false, 0, 0},
        {true, -1, -2, false, 0, true, 65535, -1},
        {true, -1, -2, false, 0, true, 0, 1},
        {true, -1, -2, true, 0, true, 65535, 1},
        {true, -1, -3, false, 0, true, 1.0, -1},
        {true, -1, -1, false, 0, true, 254, 0},
        {true, -1, -1, true, 3, true, 254, -1},
        {true, -3, -1, true, 0.0, false, 0, 1},
    };
    for (const ClassifyCase& c : cases) {
        auto p = create(c.invert, -1, c.in1, c.in2);
        alignas(16) unsigned char u1[16] = {}, u2[16] = {};
        putSample(u1, c.in1, c.v1);
        putSample(u2, c.in2, c.v2);
        EXPECT_EQ(p->classify2(c.has1 ? u1 : nullptr, c.has2 ? u2 : nullptr), c.expected)
            << (c.invert ? "invert " : "") << comboName(-1, c.in1, c.in2) << " " << c.has1 << ":" << c.v1 << " "
            << c.has2 << ":" << c.v2;
        EXPECT_FALSE(p->alwaysClassify());
    }
}

// The shortcuts as the driver carries them out: whole tiles become uniform
// tiles or shared input tiles, and the results equal the per-sample formulas
// where these apply.
TEST(MulClassify, UniformTilesThroughTheDriver)
{
    std::mt19937 rng(3);
    // Tile columns of in1: 0 uniform zero, 1 uniform 200, 2 data.
    // Tile columns of in2: 0 data, 1 uniform 100, 2 uniform 0 / 255 (rows 0 / 1).
    auto in1 = makeChannel<uint8_t>(192, 128, [&](int x, int) { return x < 64 ? 0 : x < 128 ? 200 : 1 + rng() % 255; });
    auto in2 = makeChannel<uint8_t>(192, 128, [&](int x, int y) {
        return x < 64 ? 1 + rng() % 255 : x < 128 ? 100 : (y < 64 ? 0 : 255);
    });
    const auto a = readChannel<uint8_t>(in1), b = readChannel<uint8_t>(in2);

    for (bool invert : {false, true}) {
        DataChannel out = makeChannel<uint8_t>(192, 128, [](int, int) { return 77; });
        runWhole(*create(invert, -1, -1, -1), out, in1, in2);
        const auto o = readChannel<uint8_t>(out);
        for (size_t i = 0; i < o.size(); ++i) {
            const int bb = invert ? 255 - b[i] : b[i];
            ASSERT_EQ(o[i], (a[i] * bb + 127) / 255) << "invert " << invert << " at " << i;
        }
        // Tile 0: in1 uniform zero -> uniform zero. Tile 1: both uniform ->
        // one computed sample. Tile 2 / 5: see above.
        for (int t : {0, 1, 3, 4})
            EXPECT_TRUE(out.isTileUniform(t)) << "invert " << invert << " tile " << t;
        if (!invert) {
            EXPECT_TRUE(out.isTileUniform(2)); // in2 uniform zero: input 2's zeros
            EXPECT_FALSE(out.isTileUniform(5));
        } else {
            // Nothing taken away: input 1's data tile itself.
            EXPECT_EQ(out.tileAt(2), in1.tileAt(2));
            EXPECT_TRUE(out.isTileUniform(5)); // everything taken away
        }
    }
}

// The typical use: a mask multiplied in place by a selection placed at an
// offset; only the area the selection covers changes.
TEST(MulClassify, InPlaceWithOffsetSelection)
{
    std::mt19937 rng(11);
    for (bool invert : {false, true}) {
        auto mask = makeChannel<uint16_t>(200, 150, [&](int x, int y) {
            if (y < 64 && x < 64)
                return 0u;
            if (y < 64 && x < 128)
                return 65535u;
            return unsigned(rng() % 65536);
        });
        auto sel = makeChannel<uint8_t>(150, 130, [&](int x, int y) {
            if (y < 64 && x < 64)
                return 255u;
            if (y >= 64 && x < 64)
                return 0u;
            return unsigned(rng() % 256);
        });
        const auto before = readChannel<uint16_t>(mask);
        const auto s = readChannel<uint8_t>(sel);
        const IPoint offset(37, 21);

        sProcessingTarget target;
        target.channel = &mask;
        target.region.add(IRect(0, 0, 200, 150));
        auto p = create(invert, -2, -2, -1);
        applyProcessing2(*p, target, sProcessingSource{&mask, IPoint(0, 0)}, sProcessingSource{&sel, offset});

        const auto after = readChannel<uint16_t>(mask);
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x) {
                const size_t i = size_t(y * 200 + x);
                const int sx = x - offset.x, sy = y - offset.y;
                double expected = before[i];
                if (sx >= 0 && sy >= 0 && sx < 150 && sy < 130)
                    expected = refMul(invert, -2, -2, -1, before[i], s[size_t(sy * 150 + sx)]);
                ASSERT_EQ(after[i], expected) << "invert " << invert << " at " << x << ", " << y;
            }
    }
}

// ---------------------------------------------------------------------------
// Factories.

TEST(MulFactory, EveryCombinationAndRefusals)
{
    forEachCombination([]<int O, int A, int B>() {
        for (bool invert : {false, true}) {
            auto p = create(invert, O, A, B);
            ASSERT_TRUE(p) << comboName(O, A, B);
            expectFactoryMade(p, O, A, B);
            EXPECT_EQ(p->parameter(), 0.0f);
        }
    });
    // Multiply and inverse multiply are different processors.
    auto m = create(false, -1, -1, -1), im = create(true, -1, -1, -1);
    EXPECT_EQ(runOne(*m, -1, -1, -1, 255, 0), 0);
    EXPECT_EQ(runOne(*im, -1, -1, -1, 255, 0), 255);

    EXPECT_FALSE(createDataProcessing_mul(ChannelType_Double, ChannelType_UInt8, ChannelType_UInt8));
    EXPECT_FALSE(createDataProcessing_invert_mul(ChannelType_UInt8, ChannelType(0), ChannelType_UInt8));
    EXPECT_FALSE(createDataProcessing_invert_mul(ChannelType_UInt8, ChannelType_UInt8, ChannelType(3)));
}

} // namespace
