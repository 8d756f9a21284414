// The Normal blend processor's arithmetic through its public interface: both
// paths (0 and 2) of each of the 81 members put in place by setParameter and
// classify4,
// then process4 on blocks 15, 17 or 1 samples wide (the scalar loops) checked
// bit for bit against the model; worked examples; paths 0 to 2 against the
// Normal formula in double; the same data as one block a multiple of 16 wide
// (the rows) and as narrow strips (the loops), which may differ only where
// the model marks a rounding tie or the cap; and the three places where
// out-of-range values are mended (opacity above 1, a NaN opacity, float
// colours outside 0..1).

#include "kernels/blend/blend_model.h"

#include "datastorage/base/SimdLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using BlendHarness::Block;
using BlendModel::Codes;
using BlendModel::kF;
using BlendModel::kU16;
using BlendModel::kU8;
using BlendModel::Rounding;
using TwoInput::fl;
using TwoInput::Flat;
using TwoInput::S;

namespace {

uint32_t testSeed()
{
    static const uint32_t seed = [] {
        const char* s = std::getenv("BLEND_SEED");
        const uint32_t v = s ? uint32_t(std::strtoul(s, nullptr, 10)) : 20240519u;
        std::cout << "BLEND_SEED=" << v << "\n";
        return v;
    }();
    return seed;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
const float kAboveOne = std::nextafter(1.0f, 2.0f); // 1.0000001
// The float whose product with 255 is the largest float below 0.5: half up
// makes it 1, nearest makes it 0.
const float kBelowHalf8 = std::bit_cast<float>(0x3B008080u);

// Sample tables: random ones biased to 0 and full scale, with floats that
// land on exact halves when scaled, and edge tables that add values outside
// the nominal range.
struct Samples {
    std::mt19937 rng;
    explicit Samples(uint32_t seed) : rng(seed) {}

    S random(int t)
    {
        if (t == kU8)
            return BlendModel::make(t, rng() & 255u);
        if (t == kU16)
            return BlendModel::make(t, rng() & 65535u);
        return fl(float(rng() % 16777217u) / 16777216.0f);
    }

    // A float on a grid whose values scaled by 255 or 65535 often lie on n +
    // 0.5.
    float tieFloat()
    {
        if (rng() % 16u == 0)
            return kBelowHalf8;
        if (rng() & 1u)
            return float(rng() % 511u) / 510.0f;
        return float(rng() % 131071u) / 131070.0f;
    }

    S biased(int t)
    {
        const uint32_t k = rng() % 10u;
        if (k < 2)
            return t == kF ? fl(0.0f) : BlendModel::make(t, 0);
        if (k < 4)
            return t == kF ? fl(1.0f) : BlendModel::make(t, BlendModel::fullOf(t));
        if (k < 6 && t == kF)
            return fl(tieFloat());
        return random(t);
    }

    S edge(int t)
    {
        static const uint32_t e8[] = {0, 1, 2, 3, 127, 128, 129, 253, 254, 255};
        static const uint32_t e16[] = {0, 1, 2, 127, 128, 129, 130, 257, 32767, 32768, 32769, 65279, 65534, 65535};
        static const float ef[] = {0.0f,
                                   -0.0f,
                                   1.0f,
                                   0.5f,
                                   0.0019607844f, // x 255 = 0.5
                                   0.3f,          // x 255 = 76.5
                                   kBelowHalf8,
                                   std::nextafter(1.0f, 0.0f),
                                   kAboveOne,
                                   1.002f,
                                   -0.01f,
                                   2.0f,
                                   -1.0f,
                                   kNaN,
                                   kInf,
                                   -kInf,
                                   1e-30f,
                                   3.0f * TwoInput::kK8,
                                   127.5f / 255.0f,
                                   0.5f / 65535.0f};
        if (t == kU8)
            return BlendModel::make(t, e8[rng() % std::size(e8)]);
        if (t == kU16)
            return BlendModel::make(t, e16[rng() % std::size(e16)]);
        return fl(ef[rng() % std::size(ef)]);
    }

    // A uniform layer alpha that classify4 sends to paths 1 and 4: neither 0
    // nor, at full opacity, the maximum.
    S uniformAlpha(int t, bool full, bool edges)
    {
        for (;;) {
            const S v = edges ? edge(t) : biased(t);
            if (!BlendModel::isZero(v) && !(full && BlendModel::isFull(v)))
                return v;
        }
    }

    // An opacity strictly between 0 and full in every working type.
    float between() { return 0.02f + 0.96f * float(rng() % 10000u) / 10000.0f; }

    // An opacity for which classify4 takes the path.
    float opacityFor(int path)
    {
        switch (path) {
        case 0:
        case 5:
            return between();
        case 2:
        case 3:
            return (rng() & 3u) ? 1.0f : 1.5f;
        default: {
            const uint32_t k = rng() % 4u;
            return k == 0 ? 1.0f : k == 1 ? 1.5f : between();
        }
        }
    }

    void fill(Flat& f, const std::function<S(int)>& gen)
    {
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x)
                f.set(x, y, gen(int(f.t)));
    }
};

enum TableKind { Biased, Edge, InRangeTies };

void fillBlock(Samples& s, Block& b, TableKind kind)
{
    auto gen = [&](int t) { return kind == Edge ? s.edge(t) : s.biased(t); };
    s.fill(b.x1, gen);
    s.fill(b.a1, gen);
    s.fill(b.x2, gen);
    s.fill(b.a2, gen);
    // What was in the output before: samples outside the block must keep it.
    s.fill(b.out, [&](int t) { return s.random(t); });
}

bool isFullOpacity(const Codes& c, float op)
{
    return BlendModel::isFull(BlendModel::workingOpacity(BlendModel::workingType(c), op));
}

// ---------------------------------------------------------------------------

// Every member on every path, on blocks 15, 17 and 1 wide (3 rows, 64 apart):
// the scalar loops against the model, bit for bit, samples outside the block
// untouched, path back to 0.
TEST(BlendScalar, EveryMemberAndPathMatchesTheModel)
{
    Samples s(testSeed());
    int failures = 0;
    BlendModel::forEachMember([&](const Codes& c) {
        if (failures > 20)
            return;
        auto p = BlendHarness::create(c);
        ASSERT_TRUE(p) << BlendModel::name(c);
        auto& q = BlendHarness::blendOf(p);
        EXPECT_EQ(int(q.workingType()), BlendModel::workingType(c)) << BlendModel::name(c);
        for (int path : {0, 2})
            for (int table = 0; table < 6; ++table)
                for (int width : {15, 17, 1}) {
                    const TableKind kind = table < 4 ? Biased : Edge;
                    Block b(c, 3);
                    fillBlock(s, b, kind);
                    const float op = s.opacityFor(path);
                    if (path == 1 || path == 4)
                        b.a2.set(0, 0, s.uniformAlpha(c.a2, isFullOpacity(c, op), kind == Edge));
                    SCOPED_TRACE(testing::Message() << BlendModel::name(c) << " path " << path << " opacity " << op
                                                    << " width " << width << (kind == Edge ? " edge" : " random"));
                    ASSERT_TRUE(BlendHarness::steer(*p, c, path, op, b.a2.ptr(0, 0)));
                    const S w = BlendHarness::workingOf(q);
                    const S wantW = BlendModel::workingOpacity(BlendModel::workingType(c), op);
                    ASSERT_TRUE(TwoInput::sameSample(w, wantW))
                        << "workingOpacity " << BlendHarness::text(w) << " want " << BlendHarness::text(wantW);
                    const Flat want = BlendHarness::expected(c, path, op, w, b, 0, width, Rounding::HalfUp);
                    BlendHarness::run(*p, b, 0, width);
                    const auto same = BlendHarness::sameBlock(b.out, want, b);
                    EXPECT_TRUE(same);
                    EXPECT_EQ(q.path(), 0);
                    if (!same && ++failures > 20)
                        return;
                }
    });
}

// ---------------------------------------------------------------------------
// Worked examples: one block of equal samples per case, 17 wide (scalar loop)
// and 16 wide (rows). Paths 1 and 4 see a uniform a2. opAfter, where given,
// is set after classify4 has chosen the path (setParameter leaves the path
// alone): path 5 at full workingOpacity, which classify4 itself never picks.

struct Example {
    const char* what;
    Codes c;
    int path;
    float op;
    float opAfter; // NaN: none
    double x1, a1, x2, a2;
    double loop; // the scalar loop's result
    double rows;             // the rows' result where rowsDiffer
    bool rowsDiffer = false; // else the rows give the loop's result
};

void putValue(Flat& f, double v)
{
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            if (f.t == ChannelType_Float)
                f.set(x, y, fl(float(v)));
            else
                f.set(x, y, BlendModel::make(int(f.t), int64_t(v)));
        }
}

bool sameValue(const S& got, double want)
{
    if (got.t == ChannelType_Float)
        return std::isnan(want) ? std::isnan(got.f)
                                : std::bit_cast<uint32_t>(got.f) == std::bit_cast<uint32_t>(float(want));
    return double(got.i) == want;
}

std::vector<Example> examples()
{
    const double k8 = TwoInput::kK8;
    const double above1 = kAboveOne;
    const Codes all8{kU8, kU8, kU8, kU8}, all16{kU16, kU16, kU16, kU16};
    const Codes f8{kF, kU8, kU8, kU8};
    const double N = std::nan("");
    return {
        // 8-bit output
        {"q x 255 = 176.5", all8, 2, 1.0f, kNaN, 134, 238, 236, 102, 177, 176, true},
        {"q x 255 = 154.5", all8, 2, 1.0f, kNaN, 102, 68, 166, 140, 155, 154, true},
        {"path 2 a2 0 over opaque", all8, 2, 1.0f, kNaN, 77, 255, 200, 0, 77, N},
        {"path 2 a2 255", all8, 2, 1.0f, kNaN, 77, 13, 200, 255, 200, N},
        {"path 0 a1 0 a2 255", all8, 0, 0.5f, kNaN, 77, 0, 200, 255, 200, N},
        {"Ao 0, u16 x1 32768", {kU8, kU16, kU8, kU8}, 2, 1.0f, kNaN, 32768, 0, 9, 0, 127, N},
        {"Ao 0, u16 x1 129", {kU8, kU16, kU8, kU8}, 2, 1.0f, kNaN, 129, 0, 9, 0, 0, N},
        {"Ao 0, float x1 0.5", {kU8, kF, kU8, kU8}, 2, 1.0f, kNaN, 0.5, 0, 9, 0, 128, N},
        {"Ao 0, float x1 1.0", {kU8, kF, kU8, kU8}, 2, 1.0f, kNaN, 1.0, 0, 9, 0, 255, N},
        {"Ao 0, float x1 0.3", {kU8, kF, kU8, kU8}, 2, 1.0f, kNaN, 0.3, 0, 9, 0, 77, 76, true},
        // 16-bit output
        {"q x 65535 = 32768.5", all16, 2, 1.0f, kNaN, 65535, 65535, 3, 32768, 32769, 32768, true},
        {"path 2 a2 0 over opaque", all16, 2, 1.0f, kNaN, 12345, 65535, 777, 0, 12345, N},
        {"path 0 a1 0 a2 65535", all16, 0, 0.5f, kNaN, 12345, 0, 54321, 65535, 54321, N},
        {"Ao 0, u8 x1 200", {kU16, kU8, kU8, kU8}, 2, 1.0f, kNaN, 200, 0, 9, 0, 51400, N},
        {"Ao 0, float x1 0.5", {kU16, kF, kU8, kU8}, 2, 1.0f, kNaN, 0.5, 0, 9, 0, 32768, N},
        {"Ao 0, float x1 1.0", {kU16, kF, kU8, kU8}, 2, 1.0f, kNaN, 1.0, 0, 9, 0, 65535, N},
        // float output
        {"q = 1.0000001", f8, 2, 1.0f, kNaN, 255, 1, 255, 4, above1, 1.0, true},
        {"Ao 1 - 2^-24", f8, 2, 1.0f, kNaN, 0, 251, 255, 255, above1, 1.0, true},
        {"Ao 0 keeps x1", f8, 2, 1.0f, kNaN, 3, 0, 200, 0, 3 * k8, N},
        {"NaN a2 (the rows cap it)", {kF, kF, kF, kF}, 2, 1.0f, kNaN, 0.5, 0.5, 0.5, N, N, 1.0, true},
        {"NaN x1 where Ao is 0", {kF, kF, kF, kF}, 2, 1.0f, kNaN, N, 0, 0.5, 0, N, N},
    };
}

TEST(BlendExamples, WorkedExamples)
{
    const bool simd = getSimdLevel() >= 1;
    for (const Example& e : examples()) {
        for (int width : {17, 16}) {
            const bool rows = width == 16;
            if (rows && !simd)
                continue;
            SCOPED_TRACE(testing::Message() << e.what << " " << BlendModel::name(e.c) << " path " << e.path
                                            << (rows ? " rows" : " loop"));
            auto p = BlendHarness::create(e.c);
            ASSERT_TRUE(p);
            Block b(e.c, 2);
            putValue(b.x1, e.x1);
            putValue(b.a1, e.a1);
            putValue(b.x2, e.x2);
            putValue(b.a2, e.a2);
            ASSERT_TRUE(BlendHarness::steer(*p, e.c, e.path, e.op, b.a2.ptr(0, 0)));
            if (!std::isnan(e.opAfter))
                p->setParameter(e.opAfter);
            ASSERT_EQ(BlendHarness::blendOf(p).path(), e.path);
            BlendHarness::run(*p, b, 0, width);
            const double want = rows && e.rowsDiffer ? e.rows : e.loop;
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < width; ++x)
                    ASSERT_TRUE(sameValue(b.out.get(x, y), want))
                        << "(" << x << ", " << y << "): got " << BlendHarness::text(b.out.get(x, y)) << " want "
                        << want;
            // The model agrees with every example.
            const S w = BlendHarness::workingOf(BlendHarness::blendOf(p));
            const S m = BlendModel::sample(e.c, e.path, p->parameter(), w, b.a2.get(0, 0), b.x1.get(0, 0),
                                           b.a1.get(0, 0), b.x2.get(0, 0), b.a2.get(0, 0),
                                           rows ? Rounding::NearestEven : Rounding::HalfUp);
            EXPECT_TRUE(sameValue(m, want)) << "model " << BlendHarness::text(m);
        }
    }
}

// ---------------------------------------------------------------------------
// Paths 0 to 2 against the Normal formula in double, in-range inputs: within
// one output step for integer outputs, within a few units of 2^-24 for float
// outputs.

double unit(const S& v)
{
    if (v.t == ChannelType_Float)
        return double(v.f);
    return double(v.i) / double(BlendModel::fullOf(int(v.t)));
}

TEST(BlendScalar, PathsZeroToTwoFollowTheNormalFormulaInDouble)
{
    Samples s(testSeed() + 1);
    double worstInt = 0.0, worstFloat = 0.0;
    long samples = 0;
    BlendModel::forEachMember([&](const Codes& c) {
        auto p = BlendHarness::create(c);
        ASSERT_TRUE(p);
        for (int path : {0, 2})
            for (int table = 0; table < 8; ++table) {
                Block b(c, 4);
                fillBlock(s, b, Biased);
                const float op = path == 2 ? 1.0f : s.between();
                if (path == 1)
                    b.a2.set(0, 0, s.uniformAlpha(c.a2, false, false));
                ASSERT_TRUE(BlendHarness::steer(*p, c, path, op, b.a2.ptr(0, 0)));
                BlendHarness::run(*p, b, 0, 17);
                // Path 1's source alpha is a constant of the block: the
                // opacity and the first layer alpha requantised in a2's
                // type.
                const S a2first = b.a2.get(0, 0);
                double sa1 = 0.0;
                if (c.a2 == kF) {
                    sa1 = double(a2first.f) * double(op);
                } else {
                    const int64_t o = BlendModel::floatToInt(op, c.a2, Rounding::HalfUp, nullptr);
                    sa1 = double(BlendModel::mulInt(c.a2, o, a2first.i)) / double(BlendModel::fullOf(c.a2));
                }
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 17; ++x) {
                        const double x1 = unit(b.x1.get(x, y)), da = unit(b.a1.get(x, y)),
                                     x2 = unit(b.x2.get(x, y)), a2 = unit(b.a2.get(x, y));
                        const double sa = path == 0 ? a2 * double(op) : path == 1 ? sa1 : a2;
                        const double ao = sa + da - sa * da;
                        const double ref = ao == 0.0 ? x1 : ((1.0 - sa) * da * x1 + sa * x2) / ao;
                        const S got = b.out.get(x, y);
                        ++samples;
                        if (c.out == kF) {
                            const double d = std::abs(double(got.f) - ref) * 16777216.0;
                            worstFloat = std::max(worstFloat, d);
                            ASSERT_LE(d, 8.0) << BlendModel::name(c) << " path " << path << " at (" << x << ", "
                                              << y << "): got " << BlendHarness::text(got) << " want " << ref;
                        } else {
                            const double d =
                                std::abs(double(got.i) - ref * double(BlendModel::fullOf(c.out)));
                            worstInt = std::max(worstInt, d);
                            ASSERT_LE(d, 1.0) << BlendModel::name(c) << " path " << path << " at (" << x << ", "
                                              << y << "): got " << got.i << " want " << ref;
                        }
                    }
            }
    });
    std::cout << samples << " samples; largest distance from the formula: " << worstInt
              << " steps (integer outputs), " << worstFloat << " x 2^-24 (float outputs)\n";
    RecordProperty("worst_integer_steps", std::to_string(worstInt));
    RecordProperty("worst_float_units_2^-24", std::to_string(worstFloat));
}

// ---------------------------------------------------------------------------
// Rows and loops on the same data: a block 64 wide (the rows, when the CPU
// has SSE2) and the same block as strips 15, 17 and 1 wide (the loops). The
// loops must match the model's half-up rounding, the rows its nearest-even
// rounding with the cap, and every sample where the two differ must be one
// the model marks: a scaled value on an exact half, the largest float below
// one half, a quotient above 1.0, or (interpolations) the sign of a zero.

TEST(BlendRowsAndLoops, DifferOnlyAtTiesAndTheCap)
{
    if (getSimdLevel() < 1)
        GTEST_SKIP() << "no SSE2: every block takes the scalar loops";
    Samples s(testSeed() + 2);
    const int strips[] = {15, 17, 1, 1, 15, 15};
    long differences[4] = {}, total = 0;
    int failures = 0;
    BlendModel::forEachMember([&](const Codes& c) {
        if (failures > 10)
            return;
        auto p = BlendHarness::create(c);
        ASSERT_TRUE(p);
        for (int path : {0, 2})
            for (int table = 0; table < 6; ++table) {
                Block rows(c, 3);
                fillBlock(s, rows, Biased);
                const float op = s.opacityFor(path);
                if (path == 1 || path == 4) {
                    // A uniform layer alpha, as the driver hands these paths.
                    const S a = s.uniformAlpha(c.a2, isFullOpacity(c, op), false);
                    for (int y = 0; y < 3; ++y)
                        for (int x = 0; x < 64; ++x)
                            rows.a2.set(x, y, a);
                }
                Block loops = rows;
                SCOPED_TRACE(testing::Message() << BlendModel::name(c) << " path " << path << " opacity " << op);
                ASSERT_TRUE(BlendHarness::steer(*p, c, path, op, rows.a2.ptr(0, 0)));
                BlendHarness::run(*p, rows, 0, 64);
                int x0 = 0;
                for (int w : strips) {
                    ASSERT_TRUE(BlendHarness::steer(*p, c, path, op, loops.a2.ptr(0, 0)));
                    BlendHarness::run(*p, loops, x0, w);
                    x0 += w;
                }
                const S wOp = BlendHarness::workingOf(BlendHarness::blendOf(p));
                std::vector<BlendModel::Marks> marks(64 * 3);
                const Flat wantLoops =
                    BlendHarness::expected(c, path, op, wOp, loops, 0, 64, Rounding::HalfUp, &marks);
                const Flat wantRows = BlendHarness::expected(c, path, op, wOp, rows, 0, 64, Rounding::NearestEven);
                const auto loopsOk = BlendHarness::sameBlock(loops.out, wantLoops, loops);
                const auto rowsOk = BlendHarness::sameBlock(rows.out, wantRows, rows);
                EXPECT_TRUE(loopsOk) << "loops";
                EXPECT_TRUE(rowsOk) << "rows";
                if ((!loopsOk || !rowsOk) && ++failures > 10)
                    return;
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 64; ++x) {
                        ++total;
                        const S a = loops.out.get(x, y), r = rows.out.get(x, y);
                        if (TwoInput::sameSample(a, r))
                            continue;
                        const BlendModel::Marks& m = marks[size_t(y) * 64 + size_t(x)];
                        EXPECT_TRUE(m.any()) << "unexplained difference at (" << x << ", " << y << "): loops "
                                             << BlendHarness::text(a) << " rows " << BlendHarness::text(r);
                        if (c.out == kF) {
                            const bool capped = m.cap && r.f == 1.0f && a.f > 1.0f;
                            const bool zeros = m.zeroSign && a.f == 0.0f && r.f == 0.0f;
                            const bool scaled = (m.half || m.belowHalf) && path >= 3;
                            EXPECT_TRUE(capped || zeros || scaled)
                                << "(" << x << ", " << y << "): loops " << BlendHarness::text(a) << " rows "
                                << BlendHarness::text(r) << " marks" << m.str();
                        } else {
                            // A step of the type in which the rounding
                            // happened (an 8-bit step is 257 in 16-bit
                            // output), two where both the colour and the
                            // alpha sat on a half.
                            const int64_t d = std::abs(int64_t(a.i) - int64_t(r.i));
                            const int64_t step = c.out == kU16 && d >= 257 ? 257 : 1;
                            EXPECT_TRUE(d % step == 0 && d / step <= 2)
                                << "(" << x << ", " << y << "): loops " << a.i << " rows " << r.i << " marks"
                                << m.str();
                        }
                        differences[m.cap ? 2 : m.zeroSign ? 3 : m.belowHalf ? 1 : 0]++;
                    }
            }
    });
    std::cout << "rows and loops differ at " << differences[0] << " exact halves, " << differences[1]
              << " largest floats below one half, " << differences[2] << " capped quotients and " << differences[3]
              << " zero signs, of " << total << " samples\n";
    RecordProperty("rows_loops_differences",
                   std::to_string(differences[0] + differences[1] + differences[2] + differences[3]) + " of " +
                       std::to_string(total));
    EXPECT_GT(differences[0], 0) << "the tables should reach some exact halves";
}

// ---------------------------------------------------------------------------
// Mended faults.

// An opacity above 1 composites as 1.0 (path 2), in the loops and in the
// rows, also under a uniform layer alpha, while the parameter keeps 1.5.
TEST(BlendFaults, OpacityAboveOneActsAsOne)
{
    Samples s(testSeed() + 3);
    BlendModel::forEachMember([&](const Codes& c) {
        auto p = BlendHarness::create(c);
        ASSERT_TRUE(p);
        for (int width : {17, 16}) {
            Block b(c, 2);
            fillBlock(s, b, Biased);
            const S a = s.uniformAlpha(c.a2, true, false);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 64; ++x)
                    b.a2.set(x, y, a);
            Block one = b;
            ASSERT_TRUE(BlendHarness::steer(*p, c, 2, 1.5f, b.a2.ptr(0, 0)));
            EXPECT_EQ(p->parameter(), 1.5f);
            BlendHarness::run(*p, b, 0, width);
            ASSERT_TRUE(BlendHarness::steer(*p, c, 2, 1.0f, one.a2.ptr(0, 0)));
            BlendHarness::run(*p, one, 0, width);
            EXPECT_TRUE(BlendHarness::sameBlock(b.out, one.out, b)) << BlendModel::name(c) << " width " << width;
        }
    });
}

// A NaN opacity works as 0 in every working type: workingOpacity 0, every
// block classified, and every block the backdrop (result 1) whatever the
// uniform tiles; the parameter keeps the NaN.
TEST(BlendFaults, NanOpacityYieldsTheBackdrop)
{
    BlendModel::forEachMember([&](const Codes& c) {
        auto p = BlendHarness::create(c);
        ASSERT_TRUE(p);
        auto& q = BlendHarness::blendOf(p);
        p->setParameter(kNaN);
        EXPECT_TRUE(std::isnan(p->parameter())) << BlendModel::name(c);
        EXPECT_EQ(q.workingOpacityValue(), 0.0) << BlendModel::name(c);
        EXPECT_TRUE(p->alwaysClassify()) << BlendModel::name(c);
        const void* a1max = BlendHarness::maxOf(c.x1);
        const void* a2max = BlendHarness::maxOf(c.a2);
        const uint32_t zero = 0;
        for (int k = 0; k < 16; ++k) {
            const void* u[4] = {(k & 1) ? &zero : nullptr, (k & 2) ? a1max : nullptr, (k & 4) ? &zero : nullptr,
                                (k & 8) ? a2max : nullptr};
            EXPECT_EQ(p->classify4(u[0], u[1], u[2], u[3]), 1) << BlendModel::name(c) << " uniform set " << k;
            EXPECT_EQ(q.path(), 0);
        }
    });
}

// Float colours outside 0..1 saturate on their way to an integer output (and
// to an integer interpolation type): 1.002 gives full scale and -0.01 gives
// 0 on every path, in the loops and in the rows; integer colours are set to
// the matching end, the alphas are random.
TEST(BlendFaults, FloatColoursOutsideTheRangeSaturate)
{
    Samples s(testSeed() + 4);
    const bool simd = getSimdLevel() >= 1;
    BlendModel::forEachMember([&](const Codes& c) {
        if (c.out == kF || (c.x1 != kF && c.x2 != kF))
            return;
        auto p = BlendHarness::create(c);
        ASSERT_TRUE(p);
        for (const bool high : {true, false})
            for (int path : {0, 2})
                for (int width : {17, 16}) {
                    if (width == 16 && !simd)
                        continue;
                    Block b(c, 2);
                    fillBlock(s, b, Biased);
                    const float op = s.opacityFor(path);
                    if (path == 1 || path == 4) {
                        const S a = s.uniformAlpha(c.a2, isFullOpacity(c, op), false);
                        for (int y = 0; y < 2; ++y)
                            for (int x = 0; x < 64; ++x)
                                b.a2.set(x, y, a);
                    }
                    for (Flat* f : {&b.x1, &b.x2}) {
                        if (f->t == ChannelType_Float)
                            putValue(*f, high ? 1.002 : -0.01);
                        else
                            putValue(*f, high ? double(BlendModel::fullOf(int(f->t))) : 0.0);
                    }
                    ASSERT_TRUE(BlendHarness::steer(*p, c, path, op, b.a2.ptr(0, 0)));
                    BlendHarness::run(*p, b, 0, width);
                    const int64_t want = high ? BlendModel::fullOf(c.out) : 0;
                    for (int y = 0; y < 2; ++y)
                        for (int x = 0; x < width; ++x)
                            ASSERT_EQ(int64_t(b.out.get(x, y).i), want)
                                << BlendModel::name(c) << " path " << path << " width " << width << " at (" << x
                                << ", " << y << ") a1 " << BlendHarness::text(b.a1.get(x, y)) << " a2 "
                                << BlendHarness::text(b.a2.get(x, y));
                }
    });
}

} // namespace
