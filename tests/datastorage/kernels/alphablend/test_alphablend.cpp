// Alpha blend: exhaustive 8-bit tables on every computation path against the
// exact union 1 - (1 - a1)(1 - a2 op) and against pixman's OVER, every type
// combination on a sample of values, the opacity clamp, the classification
// and its uniform-tile shortcuts through the driver.

#include "datastorage/kernels/alphablend/DataProcessing_alpha_blend.h"

#include "kernels/kernel_test_util.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

using namespace KernelTest;

namespace {

BaseDataProcessing::ptr_t create(int out, int in1, int in2, float opacity)
{
    auto p = createDataProcessing_alpha_blend(ChannelType(out), ChannelType(in1), ChannelType(in2));
    if (p)
        p->setParameter(opacity);
    return p;
}

// The 8-bit union of a and q (both 0..255) at full opacity, rounded half up
// in exact integer arithmetic: a + q - a q / 255. Its fraction is k / 255,
// never exactly one half, so the rounding is unambiguous.
int exactUnion8(int a, int q)
{
    const int n = 255 * (a + q) - a * q; // 255 x the result
    return (2 * n + 255) / 510;
}

// The opacity m / 255 as a float: the kernels quantise it back to m.
float opacity8(int m)
{
    return float(m) / 255.0f;
}

// ---------------------------------------------------------------------------
// Exhaustive 8-bit tables through the driver.

class Blend8Exhaustive : public ::testing::TestWithParam<int> {
protected:
    SimdLevelScope level{GetParam() == 0 ? 0 : -1};

    static std::vector<uint8_t> run(float opacity, const DataChannel& in1, const DataChannel& in2)
    {
        DataChannel out(in1.size(), ChannelType_UInt8);
        runWhole(*create(-1, -1, -1, opacity), out, in1, in2);
        return readChannel<uint8_t>(out);
    }

    // Both inputs hold data: every pair (a, b) once, a = x, b = y.
    DataChannel in1 = makeChannel<uint8_t>(256, 256, [](int x, int) { return x; });
    DataChannel in2 = makeChannel<uint8_t>(256, 256, [](int, int y) { return y; });
};

// Opacity 1 on data takes the union without opacity. pixman's OVER of an a8
// source b onto an a8 destination a gives b + a (255 - b) / 255 rounded half
// up, which is the same exact union; the float union rounds to it too (its
// error, some 1e-5 of a step, never reaches a rounding boundary, which lies at
// least 0.5 / 255 of a step away). So all three agree on every pair.
TEST_P(Blend8Exhaustive, UnionAtFullOpacity)
{
    const auto out = run(1.0f, in1, in2);
    int bad = 0;
    for (int b = 0; b < 256; ++b)
        for (int a = 0; a < 256; ++a)
            if (out[size_t(b * 256 + a)] != exactUnion8(a, b) && ++bad < 5)
                ADD_FAILURE() << a << ", " << b << " gave " << int(out[size_t(b * 256 + a)]);
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(out, pixmanComposite(PIXMAN_OP_OVER, readChannel<uint8_t>(in2), readChannel<uint8_t>(in1), 256, 256));
}

// Data on both sides with an opacity strictly between 0 and 1: the general
// union, with a2 op kept in float. Against the exact real-number union
// rounded half up: equal, except that within 1e-4 of a half the float
// rounding may go either way.
//
// pixman's OVER with a constant mask m first rounds b m / 255 to an 8-bit
// value and unites that, so it differs from this path by one wherever that
// early rounding moves the result across a half; it never differs by more.
TEST_P(Blend8Exhaustive, UnionWithOpacity)
{
    for (int m : {1, 77, 128, 200, 254}) {
        const float op = opacity8(m);
        const auto out = run(op, in1, in2);
        const auto px =
            pixmanComposite(PIXMAN_OP_OVER, readChannel<uint8_t>(in2), readChannel<uint8_t>(in1), 256, 256, m);
        int bad = 0, pixmanDiffs = 0;
        for (int b = 0; b < 256; ++b)
            for (int a = 0; a < 256; ++a) {
                const int got = out[size_t(b * 256 + a)];
                const double fa = a / 255.0, fs = b / 255.0 * double(op);
                const double exact = 255.0 * (fa + fs - fa * fs);
                const double frac = exact - std::floor(exact);
                const bool nearHalf = std::abs(frac - 0.5) < 1e-4;
                const int expected = int(std::floor(exact + 0.5));
                if (got != expected && !(nearHalf && std::abs(got - expected) <= 1) && ++bad < 5)
                    ADD_FAILURE() << "m " << m << ": " << a << ", " << b << " gave " << got << ", exact " << exact;
                const int d = std::abs(got - int(px[size_t(b * 256 + a)]));
                EXPECT_LE(d, 1) << "m " << m << ": " << a << ", " << b;
                pixmanDiffs += d;
            }
        EXPECT_EQ(bad, 0) << "m " << m;
        RecordProperty("pixman_differences_m" + std::to_string(m), pixmanDiffs);
    }
}

// Uniform inputs, each with every pair of 8-bit values: input 2 uniform over
// data, input 1 uniformly 0 under data, both uniform with input 1 zero. They
// give what data of the same values gives: the union with opacity, a2 op in
// float (rounded to nearest even by the rows of the detected level, halves
// up by the scalar loop), not a2 op quantised to 8 bits first as pixman's
// OVER with a mask does; from pixman they differ by one at most.
TEST_P(Blend8Exhaustive, UniformInputsGiveTheDataPathsValues)
{
    const bool vectorRows = GetParam() != 0;
    auto union8 = [vectorRows](int a, int b, float op) {
        const float f1 = float(a) * kRecip255, g = float(b) * kRecip255 * op;
        const float u = ((f1 + g) - f1 * g) * 255.0f;
        return vectorRows ? int(std::nearbyintf(u)) : int(u + 0.5f);
    };
    // 16 x 16 tiles. in2u: tile (tx, ty) uniformly b = 16 ty + tx;
    // in1d: every tile holds each value 0..255 sixteen times; in2d likewise.
    const int size = 1024;
    auto in2u = makeChannel<uint8_t>(size, size, [](int x, int y) { return (y / 64) * 16 + x / 64; });
    auto in1d = makeChannel<uint8_t>(size, size, [](int x, int y) { return (x + 64 * y) % 256; });
    const DataChannel& in2d = in1d;
    DataChannel zero(ISize(size, size), ChannelType_UInt8);
    const auto b_u = readChannel<uint8_t>(in2u), a_d = readChannel<uint8_t>(in1d);
    const std::vector<uint8_t> zeros(b_u.size(), 0);

    for (int m : {1, 100, 128, 254, 255}) {
        const float op = opacity8(m);
        const auto path1 = run(op, in1d, in2u);
        const auto path4 = run(op, zero, in2d);
        const auto path3 = run(op, zero, in2u);
        for (size_t i = 0; i < b_u.size(); ++i) {
            ASSERT_EQ(path1[i], union8(a_d[i], b_u[i], op)) << "m " << m << " at " << i;
            ASSERT_EQ(path4[i], union8(0, a_d[i], op)) << "m " << m << " at " << i;
            // One sample per tile, computed as the data path would.
            ASSERT_EQ(path3[i], vectorRows ? union8(0, b_u[i], op) : int(b_u[i] * kRecip255 * op * 255.0f + 0.5f))
                << "m " << m << " at " << i;
        }
        const auto px1 = pixmanComposite(PIXMAN_OP_OVER, b_u, a_d, size, size, m);
        const auto px4 = pixmanComposite(PIXMAN_OP_OVER, a_d, zeros, size, size, m);
        for (size_t i = 0; i < b_u.size(); ++i) {
            ASSERT_LE(std::abs(int(path1[i]) - int(px1[i])), 1) << "m " << m << " at " << i;
            ASSERT_LE(std::abs(int(path4[i]) - int(px4[i])), 1) << "m " << m << " at " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, Blend8Exhaustive, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Scalar" : "Detected"; });

// ---------------------------------------------------------------------------
// Every type combination, every path.

// The paths' formulas, in single precision in the order the family states
// them.
struct Reference {
    int out, in1, in2;
    float op;

    float norm(double x, int type) const
    {
        return type == -1 ? float(x) * kRecip255 : type == -2 ? float(x) * kRecip65535 : float(x);
    }
    double store(float v) const
    {
        if (out == -3)
            return double(v + 0.0f);
        const float s = v * float(typeMax(out));
        const float q = s + 0.5f;
        return double(long(std::trunc(q)));
    }
    double at(int path, double a, double b) const
    {
        const float A = norm(a, in1);
        if (path == AlphaBlendPath_Union) {
            const float B = norm(b, in2);
            return store((A + B) - B * A);
        }
        const float s = norm(b, in2) * op;
        return store((A + s) - s * A);
    }
};

// Values of a type: zero and max are left out, they take copy shortcuts.
double randomSample(std::mt19937& rng, int type)
{
    if (type == -3)
        return double(float(1 + rng() % 99999) / 100000.0f);
    return double(1 + rng() % (unsigned(typeMax(type)) - 1));
}

TEST(BlendFormulas, AllCombinationsAndPaths)
{
    SimdLevelScope scalar(0);
    std::mt19937 rng(5);
    forEachCombination([&]<int O, int A, int B>() {
        for (float op : {0.3f, 0.75f, 1.0f}) {
            auto p = create(O, A, B, op);
            ASSERT_TRUE(p);
            const Reference ref{O, A, B, op};
            double tol = 2e-6; // the integer scales' steps, plus the float noise
            for (int t : {O, A, B})
                if (t != -3)
                    tol += 1.0 / typeMax(t);
            for (int i = 0; i < 40; ++i) {
                const double a = randomSample(rng, A), b = randomSample(rng, B);
                alignas(16) unsigned char x[16] = {}, y[16] = {}, z[16] = {}, o[16] = {};
                putSample(x, A, a);
                putSample(y, B, b);
                // z: uniformly 0 in input 1's type.
                // Data / uniform input 1 (x, or z: uniformly 0) against data /
                // uniform input 2 (y), with the path each pair must take.
                struct Step {
                    const void* u1;
                    const void* u2;
                    int path;
                    const void* in1;
                };
                // Every pair takes the path of the opacity, uniform or not.
                const int path = op == 1.0f ? AlphaBlendPath_Union : AlphaBlendPath_UnionWithOpacity;
                const Step steps[] = {
                    {nullptr, nullptr, path, x}, {nullptr, y, path, x}, {x, y, path, x},
                    {z, nullptr, path, z},       {z, y, path, z},
                };
                for (const Step& s : steps) {
                    const int code = p->classify2(s.u1, s.u2);
                    EXPECT_EQ(code, (s.u1 && s.u2) ? -1 : 0) << comboName(O, A, B) << " path " << path;
                    p->process2(o, s.in1, y, ISize(1, 1), 0);
                    const double got = getSample(o, O);
                    ASSERT_EQ(got, ref.at(path, s.in1 == z ? 0.0 : a, b))
                        << comboName(O, A, B) << " op " << op << " path " << path << ": " << a << ", " << b;
                    const double fa = s.in1 == z ? 0.0 : a / typeMax(A), fb = b / typeMax(B);
                    EXPECT_NEAR(got / typeMax(O), 1.0 - (1.0 - fa) * (1.0 - fb * op), tol)
                        << comboName(O, A, B) << " op " << op << " path " << path;
                }
            }
        }
    });
}

// The documented cases, on the paths that the classification picks.
TEST(BlendFormulas, DocumentedCases)
{
    SimdLevelScope scalar(0);
    struct Case {
        int out, in1, in2;
        float op;
        bool uniform1, uniform2;
        double a, b, expected;
        int code;
    };
    const Case cases[] = {
        {-1, -1, -1, 1.0f, false, false, 128, 128, 192, 0},
        {-1, -1, -1, 1.0f, false, false, 255, 255, 255, 0},
        {-1, -1, -1, 1.0f, false, false, 0, 0, 0, 0},
        {-1, -1, -1, 0.5f, false, false, 100, 200, 161, 0},
        {-1, -1, -1, 0.5f, false, true, 100, 200, 161, 0},   // input 2 uniform
        {-1, -1, -1, 0.5f, true, true, 100, 200, 161, -1},   // both uniform: one sample
        {-1, -1, -1, 0.5f, true, true, 0, 200, 100, -1},
        {-1, -1, -1, 0.5f, true, true, 0, 153, 77, -1},      // 76.5 halves up (the rows: 76)
        {-1, -1, -1, 0.998f, true, true, 0, 1, 1, -1},
        {-2, -2, -2, 1.0f, false, false, 32768, 32768, 49152, 0},
        {-2, -2, -2, 0.25f, true, false, 0, 65535, 16384, 0}, // input 1 uniformly 0
        {-1, -2, -2, 0.25f, true, false, 0, 65535, 64, 0},    // 63.75
        {-2, -1, -1, 1.0f, false, false, 128, 128, 49279, 0},
        {-3, -1, -1, 1.0f, true, false, 0, 128, double(128 * kRecip255), 0},
    };
    for (const Case& c : cases) {
        auto p = create(c.out, c.in1, c.in2, c.op);
        alignas(16) unsigned char x[16] = {}, y[16] = {}, o[16] = {};
        putSample(x, c.in1, c.a);
        putSample(y, c.in2, c.b);
        const std::string what =
            comboName(c.out, c.in1, c.in2) + " op " + std::to_string(c.op) + ": " + std::to_string(c.a) + ", " +
            std::to_string(c.b);
        ASSERT_EQ(p->classify2(c.uniform1 ? x : nullptr, c.uniform2 ? y : nullptr), c.code) << what;
        if (c.code == 2)
            continue;
        p->process2(o, x, y, ISize(1, 1), 0);
        EXPECT_EQ(getSample(o, c.out), c.expected) << what;
    }
}

// ---------------------------------------------------------------------------
// Opacity and classification.

TEST(BlendClassify, OpacityIsClamped)
{
    auto p = createDataProcessing_alpha_blend(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8);
    EXPECT_EQ(p->parameter(), 1.0f); // full opacity before any setParameter
    EXPECT_TRUE(p->alwaysClassify());
    const uint8_t b = 200;
    for (float op : {1.0f, 1.5f, 1e30f, std::numeric_limits<float>::infinity()}) {
        p->setParameter(op);
        EXPECT_EQ(p->parameter(), op);
        EXPECT_TRUE(p->alwaysClassify()) << op;
        EXPECT_EQ(p->classify2(nullptr, nullptr), 0);
        // Uniform input 2 at full opacity: opInt 255, the union itself.
        EXPECT_EQ(p->classify2(nullptr, &b), 0);
        uint8_t o = 0, a = 100;
        p->process2(&o, &a, &b, ISize(1, 1), 0);
        EXPECT_EQ(o, exactUnion8(100, 200)) << op;
    }
    // Zero, negative and NaN opacities: every block is a copy of input 1.
    for (float op : {0.0f, -0.0f, -0.5f, -std::numeric_limits<float>::infinity(), std::nanf("")}) {
        p->setParameter(op);
        EXPECT_TRUE(p->alwaysClassify()) << op;
        EXPECT_EQ(p->classify2(nullptr, nullptr), 1) << op;
        EXPECT_EQ(p->classify2(nullptr, &b), 1) << op;
    }
    p->setParameter(0.5f);
    EXPECT_FALSE(p->alwaysClassify());
}

// The decision list, one row per rule: (types, opacity, uniform values or
// none, expected code). NaN in a value column means "holds data".
TEST(BlendClassify, DecisionList)
{
    const double D = std::nan("");
    struct Case {
        int in1, in2;
        float op;
        double u1, u2;
        int code;
    };
    const Case cases[] = {
        {-1, -1, 0.0f, 0, 0, 1},          // opacity 0
        {-1, -1, 0.5f, 255, D, 1},        // input 1 full
        {-2, -3, 0.5f, 65535, 0.5, 1},
        {-3, -1, 0.5f, 1.0, 7, 1},
        {-1, -1, 1.0f, 0, 200, -1},       // input 1 zero, both uniform: one sample
        {-1, -1, 0.5f, 0, 200, -1},
        {-1, -1, 0.5f, 0, 0, 1},          // both zero: input 1's zeros
        {-3, -3, 0.5f, -0.0, 0.5, -1},
        {-1, -1, 0.5f, 0, D, 0},          // input 1 zero, input 2 data: product
        {-1, -1, 0.5f, 100, D, 0},        // input 2 data
        {-1, -1, 0.5f, D, 0, 1},          // input 2 zero
        {-1, -1, 0.5f, 100, 0, 1},
        {-1, -2, 1.0f, D, 65535, 2},      // input 2 full at opacity 1
        {-1, -2, 0.9f, D, 65535, 0},      // ... else the uniform-second path
        {-1, -2, 0.9f, 100, 65535, -1},
        {-1, -3, 0.5f, D, 0.25, 0},
        {-2, -1, 0.5f, D, 0, 0},          // input 2 zero, input 1 of another type: computed
    };
    for (const Case& c : cases) {
        auto p = create(-1, c.in1, c.in2, c.op);
        alignas(16) unsigned char x[16] = {}, y[16] = {};
        if (!std::isnan(c.u1))
            putSample(x, c.in1, c.u1);
        if (!std::isnan(c.u2))
            putSample(y, c.in2, c.u2);
        EXPECT_EQ(p->classify2(std::isnan(c.u1) ? nullptr : x, std::isnan(c.u2) ? nullptr : y), c.code)
            << comboName(-1, c.in1, c.in2) << " op " << c.op << ": " << c.u1 << ", " << c.u2;
    }
}

// The one sample of an all-uniform block serves exactly the next process2
// call; a block processed without classification takes the general union
// with opacity. A uniform zero input 1 over data takes the union with
// opacity of its value, and that too serves one block: the next,
// unclassified, reads input 1 again.
TEST(BlendClassify, PathServesOneBlock)
{
    auto p = create(-1, -1, -1, 0.5f);
    const uint8_t zero = 0, b = 153;
    alignas(16) uint8_t rowA[16], rowB[16], rowZero[16], o[16];
    std::fill(rowA, rowA + 16, uint8_t(100));
    std::fill(rowB, rowB + 16, uint8_t(200));
    std::fill(rowZero, rowZero + 16, uint8_t(0));
    ASSERT_EQ(p->classify2(&zero, &b), -1);
    p->process2(o, &zero, &b, ISize(1, 1), 0);
    EXPECT_EQ(o[0], 76); // the rows' 76.5, to even
    p->process2(o, rowA, rowB, ISize(16, 1), 0); // unclassified
    EXPECT_EQ(o[0], 161);
    for (int level : {0, -1}) {
        SimdLevelScope scope(level);
        ASSERT_EQ(p->classify2(&zero, nullptr), 0);
        p->process2(o, rowZero, rowB, ISize(16, 1), 0);
        EXPECT_EQ(o[15], 100) << "level " << level;
        p->process2(o, rowA, rowB, ISize(16, 1), 0); // unclassified
        EXPECT_EQ(o[15], 161) << "level " << level;
    }
}

// The shortcuts as the driver carries them out, on 3 x 2 tiles.
TEST(BlendClassify, UniformTilesThroughTheDriver)
{
    std::mt19937 rng(9);
    // in1 tile columns: data, uniform 0, uniform 255.
    auto in1 = makeChannel<uint8_t>(192, 128, [&](int x, int) { return x < 64 ? 1 + rng() % 254 : x < 128 ? 0 : 255; });
    // in2 tile rows: row 0 uniform 0, row 1 uniform 200 except column 1 data.
    auto in2 = makeChannel<uint8_t>(192, 128, [&](int x, int y) {
        return y < 64 ? 0u : (x >= 64 && x < 128) ? unsigned(rng() % 256) : 200u;
    });
    const auto a = readChannel<uint8_t>(in1), b = readChannel<uint8_t>(in2);

    {
        // Opacity 0: every tile is input 1's tile.
        DataChannel out(ISize(192, 128), ChannelType_UInt8);
        runWhole(*create(-1, -1, -1, 0.0f), out, in1, in2);
        for (int t = 0; t < 6; ++t)
            EXPECT_EQ(out.tileAt(t), in1.tileAt(t)) << t;
    }
    DataChannel out(ISize(192, 128), ChannelType_UInt8);
    runWhole(*create(-1, -1, -1, 0.5f), out, in1, in2);
    const auto o = readChannel<uint8_t>(out);
    // What tiles of data give: the rows' union with a2 op in float.
    for (size_t i = 0; i < o.size(); ++i) {
        const float f1 = float(a[i]) * kRecip255, g = float(b[i]) * kRecip255 * 0.5f;
        ASSERT_EQ(o[i], int(std::nearbyintf(((f1 + g) - f1 * g) * 255.0f))) << i;
    }
    EXPECT_EQ(out.tileAt(0), in1.tileAt(0)); // input 2 zero: input 1's data tile
    EXPECT_TRUE(out.isTileUniform(1));      // both zero
    EXPECT_TRUE(out.isTileUniform(2));      // input 1 full
    EXPECT_FALSE(out.isTileUniform(3));     // input 2 uniform 200 over data
    EXPECT_FALSE(out.isTileUniform(4));     // input 1 zero, input 2 data
    EXPECT_TRUE(out.isTileUniform(5));      // input 1 full
}

TEST(BlendFactory, EveryCombinationAndRefusals)
{
    forEachCombination([]<int O, int A, int B>() {
        auto p = createDataProcessing_alpha_blend(ChannelType(O), ChannelType(A), ChannelType(B));
        ASSERT_TRUE(p) << comboName(O, A, B);
        expectFactoryMade(p, O, A, B);
        EXPECT_EQ(p->parameter(), 1.0f);
    });
    EXPECT_FALSE(createDataProcessing_alpha_blend(ChannelType_Double, ChannelType_Float, ChannelType_Float));
    EXPECT_FALSE(createDataProcessing_alpha_blend(ChannelType_Float, ChannelType_Float, ChannelType(4)));
}

} // namespace
