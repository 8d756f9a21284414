// The portable vector-path rows of the three-input multiply: exact against
// the model's nearest-even rounding on every member, equal to the scalar loop
// except on exact halves and the largest float below one half, the block
// walk (width, height, pitch, untouched samples), in-place use, and which
// path process3 takes for which block widths.

#include "datastorage/kernels/mul3/DataProcessing_mul3_rows.h"

#include "kernels/mul3/mul3_model.h"
#include "kernels/vector_rows_model.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace Mul3Model;
using VectorModel::Buffer;

namespace {

const float kBelowHalf = std::nextafterf(0.5f, 0.0f);

// Floats whose scaled value on the scale is exactly halfway between two
// integers, or is the largest float below one half.
std::vector<float> halfWayFloats(float scale, int count)
{
    std::vector<float> v;
    for (int k = 0; k < count; ++k) {
        const float f = float((k + 0.5) / double(scale));
        for (float g : {f, std::nextafterf(f, 0.0f), std::nextafterf(f, 1.0f)})
            if (g * scale - std::floor(g * scale) == 0.5f)
                v.push_back(g);
    }
    float f = float(0.5 / double(scale));
    for (int i = 0; i < 8; ++i, f = std::nextafterf(f, 0.0f))
        if (f * scale == kBelowHalf)
            v.push_back(f);
    return v;
}

bool tieOn(float x, float scale)
{
    const float v = x * scale;
    return v >= 0.0f && v <= scale && (v - std::floor(v) == 0.5f || v == kBelowHalf);
}

// Whether the scalar loop may round a conversion of these inputs apart from
// the rows.
bool mayDiverge(int out, int in1, int in2, int in3, double a, double b, double c)
{
    const int w = working(in1, in2, in3);
    if (w == -3) {
        if (out == -3)
            return false;
        const float p = (float(a) * float(b)) * float(c);
        return tieOn(p, out == -1 ? 255.0f : 65535.0f);
    }
    const float scale = w == -1 ? 255.0f : 65535.0f;
    return (in1 == -3 && tieOn(float(a), scale)) || (in2 == -3 && tieOn(float(b), scale)) ||
           (in3 == -3 && tieOn(float(c), scale));
}

double randomSample(std::mt19937& rng, int type, const std::vector<float>& halves)
{
    if (type != -3)
        return double(rng() % (unsigned(typeMax(type)) + 1));
    switch (rng() % 4) {
    case 0:
        return halves[rng() % halves.size()];
    case 1: // around the product halves of the float domain
        return std::sqrt(halves[rng() % halves.size()]);
    default:
        return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
    }
}

TEST(Mul3Rows, AgreeWithTheModelAndTheScalarLoopExceptOnHalves)
{
    const uint32_t seed = std::random_device{}();
    std::cout << "seed " << seed << std::endl;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    std::vector<float> halves = halfWayFloats(255.0f, 255);
    const auto h16 = halfWayFloats(65535.0f, 4000);
    halves.insert(halves.end(), h16.begin(), h16.end());
    const float inf = std::numeric_limits<float>::infinity();
    const float edgeFloats[] = {0.0f, -0.0f, 1.0f, 0.5f, 1.002f, -0.01f, 1.00001f, 2.0f, inf, -inf, std::nanf("")};

    long diverged = 0;
    forEach81([&]<int O, int A, int B, int C>() {
        SCOPED_TRACE(name4(O, A, B, C));
        constexpr int W = 64, H = 4, N = 64 * H;
        Buffer<SampleOf<O>> rowsOut(N), loopOut(N);
        Buffer<SampleOf<A>> x(N);
        Buffer<SampleOf<B>> y(N);
        Buffer<SampleOf<C>> z(N);
        auto p = create(O, A, B, C);
        for (int round = 0; round < 20; ++round) {
            for (int i = 0; i < N; ++i) {
                double v[3] = {randomSample(rng, A, halves), randomSample(rng, B, halves),
                               randomSample(rng, C, halves)};
                // Edge floats in the first round.
                if (round == 0 && i < 3 * 11) {
                    const int k = i / 11;
                    if ((k == 0 ? A : k == 1 ? B : C) == -3)
                        v[k] = edgeFloats[i % 11];
                }
                putSample(&x[size_t(i)], A, v[0]);
                putSample(&y[size_t(i)], B, v[1]);
                putSample(&z[size_t(i)], C, v[2]);
            }
            portableRows_mul3<O, A, B, C>(ISize(W, H), rowsOut.get(), x.get(), y.get(), z.get());
            {
                SimdLevelScope scalar(0);
                p->process3(loopOut.get(), x.get(), y.get(), z.get(), ISize(W, H), 0);
            }
            for (int i = 0; i < N; ++i) {
                const double a = getSample(&x[size_t(i)], A), b = getSample(&y[size_t(i)], B),
                             c = getSample(&z[size_t(i)], C);
                const double r = getSample(&rowsOut[size_t(i)], O), l = getSample(&loopOut[size_t(i)], O);
                ASSERT_TRUE(same(r, product(O, A, B, C, a, b, c, true)))
                    << a << ", " << b << ", " << c << ": rows " << r;
                if (!same(r, l)) {
                    ++diverged;
                    ASSERT_TRUE(mayDiverge(O, A, B, C, a, b, c))
                        << a << ", " << b << ", " << c << ": rows " << r << ", loop " << l;
                }
            }
        }
    });
    std::cout << diverged << " samples round apart on halves" << std::endl;
    EXPECT_GT(diverged, 0);
}

// The documented points where the rows round to even (or down below one
// half) and the scalar loop rounds up, and out-of-range floats, which both
// paths saturate.
TEST(Mul3Rows, HalvesRoundToEvenAndOutOfRangeSaturates)
{
    const struct {
        int out, in1, in2, in3;
        double a, b, c, rows, loop;
    } cases[] = {
        {-1, -3, -1, -1, double(float(2.5 / 255)), 255, 255, 2, 3},
        {-1, -3, -1, -1, double(float(3.5 / 255)), 255, 255, 4, 4},
        {-1, -3, -1, -1, 0.5, 255, 255, 128, 128},
        {-2, -3, -2, -2, double(float(2.5 / 65535)), 65535, 65535, 2, 3},
        {-2, -3, -2, -1, 0.5, 65535, 255, 32768, 32768},
        {-2, -3, -3, -3, double(float(1.0 / 3)), 1.0, 0.5, 10922, 10923},
        {-3, -1, -1, -1, 7, 31, 151, double(kK8), double(kK8)},
        {-3, -3, -3, -3, -0.0, 0.5, 0.5, -0.0, -0.0},
        // Out of range, both paths saturate.
        {-1, -3, -1, -1, 1.5, 255, 255, 255, 255},
        {-1, -3, -1, -1, -0.003, 255, 255, 0, 0},
        {-2, -3, -2, -2, 1.00001, 65535, 65535, 65535, 65535},
        {-2, -3, -2, -2, -1.0 / 65535, 65535, 65535, 0, 0},
        {-1, -3, -3, -3, 200.0, 1.0, 1.0, 255, 255},
        {-2, -3, -3, -3, 2.0, 1.0, 1.0, 65535, 65535},
        {-1, -3, -3, -3, std::nan(""), 1.0, 1.0, 0, 0},
        {-2, -2, -3, -1, 65535, std::numeric_limits<double>::infinity(), 255, 65535, 65535},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << name4(k.out, k.in1, k.in2, k.in3) << " " << k.a << ", " << k.b << ", "
                                        << k.c);
        EXPECT_TRUE(same(product(k.out, k.in1, k.in2, k.in3, k.a, k.b, k.c, true), k.rows));
        EXPECT_TRUE(same(product(k.out, k.in1, k.in2, k.in3, k.a, k.b, k.c, false), k.loop));
        // The same 16 samples on both paths of process3.
        auto p = create(k.out, k.in1, k.in2, k.in3);
        alignas(16) unsigned char o[64], x[64], y[64], z[64];
        for (int i = 0; i < 16; ++i) {
            putSample(x + i * elementSizeOf(ChannelType(k.in1)), k.in1, k.a);
            putSample(y + i * elementSizeOf(ChannelType(k.in2)), k.in2, k.b);
            putSample(z + i * elementSizeOf(ChannelType(k.in3)), k.in3, k.c);
        }
        for (int level : {-1, 0}) {
            SimdLevelScope scope(level);
            p->process3(o, x, y, z, ISize(16, 1), 0);
            const double want = level == 0 ? k.loop : k.rows;
            for (int i = 0; i < 16; ++i)
                EXPECT_TRUE(same(getSample(o + i * elementSizeOf(ChannelType(k.out)), k.out), want))
                    << "level " << level << " sample " << i;
        }
    }
}

// process3 takes the rows for widths of 16 and its multiples on the detected
// level, and the scalar loop otherwise: a float on a half tells them apart.
TEST(Mul3Rows, WhichPathProcessTakes)
{
    auto p = create(-1, -3, -1, -1);
    const float half = float(2.5 / 255); // rows 2, scalar loop 3
    Buffer<float> x(4096, half);
    Buffer<uint8_t> y(4096, 255), z(4096, 255);
    for (int width : {1, 2, 15, 16, 17, 18, 32, 48, 64, 4096}) {
        Buffer<uint8_t> o(4096, 77);
        p->process3(o.get(), x.get(), y.get(), z.get(), ISize(width, 1), 0);
        const int want = width % 16 == 0 ? 2 : 3;
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ(o[size_t(i)], i < width ? want : 77) << "width " << width << " sample " << i;
    }
}

// The block walk: only width x height samples, rows 64 apart, any start
// alignment, nothing for an empty block, and an output that is the memory of
// an input of its own type.
TEST(Mul3Rows, BlockWalk)
{
    std::mt19937 rng(5);
    Buffer<uint16_t> a(64 * 4 + 8), b(64 * 4 + 8);
    Buffer<float> c(64 * 4 + 8);
    for (size_t i = 0; i < a.size; ++i) {
        a[i] = uint16_t(rng());
        b[i] = uint16_t(rng());
        c[i] = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
    }
    for (int shift : {0, 1, 3}) {
        for (ISize size : {ISize(16, 1), ISize(32, 3), ISize(48, 4), ISize(0, 3), ISize(16, 0)}) {
            Buffer<uint16_t> o(64 * 4 + 8, 4242);
            portableRows_mul3<-2, -2, -2, -3>(size, o.get() + shift, a.get() + shift, b.get() + shift, c.get() + shift);
            for (int i = 0; i < 64 * 4; ++i) {
                const int col = i % 64, row = i / 64;
                const double want = col < size.width && row < size.height
                                        ? product(-2, -2, -2, -3, a[size_t(i + shift)], b[size_t(i + shift)],
                                                  c[size_t(i + shift)], true)
                                        : 4242.0;
                ASSERT_EQ(o[size_t(i + shift)], want) << size.width << " x " << size.height << " shift " << shift;
            }
        }
    }
    // In place on a float input.
    Buffer<float> f(64 * 2), g(64 * 2), out(64 * 2);
    Buffer<uint8_t> m(64 * 2);
    for (int i = 0; i < 128; ++i) {
        f[size_t(i)] = std::uniform_real_distribution<float>(-0.5f, 1.5f)(rng);
        g[size_t(i)] = f[size_t(i)];
        m[size_t(i)] = uint8_t(rng());
    }
    portableRows_mul3<-3, -3, -3, -1>(ISize(64, 2), out.get(), f.get(), f.get(), m.get());
    portableRows_mul3<-3, -3, -3, -1>(ISize(64, 2), g.get(), g.get(), g.get(), m.get());
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(std::bit_cast<uint32_t>(g[size_t(i)]), std::bit_cast<uint32_t>(out[size_t(i)])) << i;
}

} // namespace
