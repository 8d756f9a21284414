// The SSE2 rows of multiply and inverse multiply against the scalar loop:
// every 8-bit pair exactly, random and edge tables for every combination
// against an independent model of the rows' rounding, the documented
// divergences value by value, aligned and unaligned starts, the pitch, and
// which of the two paths the process step takes for widths 1 to 67.

#include "datastorage/kernels/multiply/DataProcessing_mul.h"
#include "datastorage/kernels/multiply/DataProcessing_mul_simd.h"

#include "kernels/kernel_test_util.h"
#include "kernels/vector_rows_model.h"

#include <gtest/gtest.h>

#include <random>

using namespace KernelTest;
using VectorModel::Buffer;
using VectorModel::Divergence;
using VectorModel::sameBits;

namespace {

// ---------------------------------------------------------------------------
// Calls.

template <bool Invert, int O, int A, int B>
void rows(const ISize& size, SampleOf<O>* o, const SampleOf<A>* a, const SampleOf<B>* b)
{
    if constexpr (Invert)
        simdRows_invert_mul<O, A, B>(size, o, a, b);
    else
        simdRows_mul<O, A, B>(size, o, a, b);
}

BaseDataProcessing::ptr_t create(bool invert, int out, int in1, int in2)
{
    return invert ? createDataProcessing_invert_mul(ChannelType(out), ChannelType(in1), ChannelType(in2))
                  : createDataProcessing_mul(ChannelType(out), ChannelType(in1), ChannelType(in2));
}

// The process step on the scalar loop (level 0) or on the detected level.
template <int O, int A, int B>
void processStep(int level, bool invert, const ISize& size, SampleOf<O>* o, const SampleOf<A>* a,
                 const SampleOf<B>* b)
{
    SimdLevelScope scope(level == 0 ? 0 : -1);
    create(invert, O, A, B)->process2(o, a, b, size, 0);
}

template <int O, int A, int B>
void scalarStep(bool invert, const ISize& size, SampleOf<O>* o, const SampleOf<A>* a, const SampleOf<B>* b)
{
    processStep<O, A, B>(0, invert, size, o, a, b);
}

// ---------------------------------------------------------------------------
// The model of the rows: working scale from the input types, conversions and
// complements as the rows do them.

template <int A, int B>
using Working =
    std::conditional_t<A == -3 && B == -3, float, std::conditional_t<A == -2 || B == -2, uint16_t, uint8_t>>;

template <typename W>
W product(W x, W y)
{
    if constexpr (std::is_same_v<W, uint8_t>)
        return uint8_t((unsigned(x) * unsigned(y) + 127u) / 255u);
    else if constexpr (std::is_same_v<W, uint16_t>)
        return uint16_t((uint64_t(x) * uint64_t(y) + 32767u) / 65535u);
    else
        return x * y;
}

template <bool Invert, int O, int A, int B>
SampleOf<O> model(SampleOf<A> a, SampleOf<B> b, Divergence& d)
{
    using W = Working<A, B>;
    const W x = VectorModel::convert<W>(a, d);
    W y;
    if constexpr (!Invert) {
        y = VectorModel::convert<W>(b, d);
    } else if constexpr (std::is_same_v<W, float>) {
        y = 1.0f - b;
    } else {
        // Quantised, then complemented on the working scale. The scalar loop
        // complements the float first, so near a half the two may round to
        // neighbouring integers.
        const W c = VectorModel::convert<W>(b, d);
        y = W(sampleMax<W>() - c);
        if constexpr (std::is_same_v<SampleOf<B>, float>) {
            if (std::isnan(b))
                d.possible = true;
            const double s = double(b) * double(sampleMax<W>());
            if (std::abs(s - std::floor(s) - 0.5) <= double(sampleMax<W>()) * 0x1p-22)
                d.possible = true;
        }
    }
    const SampleOf<O> r = VectorModel::convert<SampleOf<O>>(product<W>(x, y), d);
    if constexpr (O == -3)
        VectorModel::noteFloatResult(r, d);
    return r;
}

// ---------------------------------------------------------------------------
// Input tables.

// Floats whose product with scale is exactly k + 0.5 (the ties).
std::vector<float> tiesOfScale(float scale, std::initializer_list<int> ks)
{
    std::vector<float> out;
    for (int k : ks) {
        float x = float((k + 0.5) / double(scale));
        for (int i = 0; i < 4; ++i, x = std::nextafterf(x, 2.0f))
            if (x * scale == float(k) + 0.5f)
                out.push_back(x);
        x = float((k + 0.5) / double(scale));
        for (int i = 0; i < 4; ++i, x = std::nextafterf(x, -2.0f))
            if (x * scale == float(k) + 0.5f)
                out.push_back(x);
    }
    return out;
}

template <typename T>
std::vector<T> edgeValues()
{
    if constexpr (std::is_same_v<T, uint8_t>) {
        return {0, 1, 2, 127, 128, 129, 254, 255};
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        return {0, 1, 127, 128, 129, 130, 386, 387, 32767, 32768, 65407, 65408, 65534, 65535};
    } else {
        std::vector<float> v = {0.0f, 1.0f, -0.0f, 0.5f, 0.25f, 0.75f, 1.0f / 3.0f,
                                std::nextafterf(0.5f, 0.0f) / 255.0f, std::nextafterf(0.5f, 0.0f) / 65535.0f,
                                1.2f, 1.5f, 2.0f, 200.0f, -0.2f, -0.5f, -1e-3f, 1e-30f, 1e30f, -1e30f,
                                std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                std::nanf("")};
        for (float t : tiesOfScale(255.0f, {0, 1, 2, 3, 100, 127, 253, 254}))
            v.push_back(t);
        for (float t : tiesOfScale(65535.0f, {0, 1, 2, 1000, 32767, 65533, 65534}))
            v.push_back(t);
        return v;
    }
}

// n samples of each input: every pair of edge values first, then random ones.
template <typename TA, typename TB>
void fillTables(std::mt19937& rng, const Buffer<TA>& a, const Buffer<TB>& b)
{
    const auto ea = edgeValues<TA>();
    const auto eb = edgeValues<TB>();
    size_t i = 0;
    for (size_t p = 0; p < ea.size(); ++p)
        for (size_t q = 0; q < eb.size() && i < a.size; ++q, ++i) {
            a[i] = ea[p];
            b[i] = eb[q];
        }
    for (; i < a.size; ++i) {
        a[i] = randomValue<TA>(rng);
        b[i] = randomValue<TB>(rng);
    }
}

// ---------------------------------------------------------------------------
// Every pair of 8-bit inputs, every output type, both families: the rows give
// exactly the scalar loop's samples (no float enters these combinations).

template <bool Invert, int O>
void exhaustive8()
{
    using OT = SampleOf<O>;
    constexpr size_t n = 65536;
    Buffer<uint8_t> a(n), b(n);
    for (size_t i = 0; i < n; ++i) {
        a[i] = uint8_t(i);
        b[i] = uint8_t(i >> 8);
    }
    Buffer<OT> vec(n), sca(n);
    const ISize block(64 * 64, 1); // a full-width block: one row of a whole tile
    for (size_t t = 0; t < n; t += 4096) {
        rows<Invert, O, -1, -1>(block, vec.get() + t, a.get() + t, b.get() + t);
        scalarStep<O, -1, -1>(Invert, block, sca.get() + t, a.get() + t, b.get() + t);
    }
    int bad = 0;
    for (size_t i = 0; i < n; ++i) {
        Divergence d;
        const OT m = model<Invert, O, -1, -1>(a[i], b[i], d);
        if ((!sameBits(vec[i], sca[i]) || !sameBits(vec[i], m) || d.possible) && ++bad <= 5)
            ADD_FAILURE() << (Invert ? "invert " : "") << comboName(O, -1, -1) << " " << int(a[i]) << " x "
                          << int(b[i]) << ": rows " << double(vec[i]) << ", scalar " << double(sca[i]);
    }
}

TEST(MulRows, Exhaustive8BitPairsEqualScalar)
{
    exhaustive8<false, -1>();
    exhaustive8<false, -2>();
    exhaustive8<false, -3>();
    exhaustive8<true, -1>();
    exhaustive8<true, -2>();
    exhaustive8<true, -3>();
}

// ---------------------------------------------------------------------------
// Every combination, both families, on edge values and random tables: the
// rows equal the model bit for bit (out-of-range floats, NaN and negative
// zero included), and equal the scalar loop wherever the model sees no
// documented divergence. Combinations without a float anywhere never diverge.

template <bool Invert, int O, int A, int B>
void tableAgainstScalar(std::mt19937& rng, int& divergent)
{
    using OT = SampleOf<O>;
    constexpr size_t n = 4096 * 8;
    Buffer<SampleOf<A>> a(n);
    Buffer<SampleOf<B>> b(n);
    fillTables(rng, a, b);
    Buffer<OT> vec(n), sca(n), viaStep(n);
    const ISize block(4096, 1);
    for (size_t t = 0; t < n; t += 4096) {
        rows<Invert, O, A, B>(block, vec.get() + t, a.get() + t, b.get() + t);
        scalarStep<O, A, B>(Invert, block, sca.get() + t, a.get() + t, b.get() + t);
        processStep<O, A, B>(1, Invert, block, viaStep.get() + t, a.get() + t, b.get() + t);
    }
    const std::string name = (Invert ? "invert " : "") + comboName(O, A, B);
    int bad = 0;
    for (size_t i = 0; i < n; ++i) {
        Divergence d;
        const OT m = model<Invert, O, A, B>(a[i], b[i], d);
        if (!sameBits(vec[i], m) && ++bad <= 5)
            ADD_FAILURE() << name << " at " << i << " (" << double(a[i]) << ", " << double(b[i]) << "): rows "
                          << double(vec[i]) << ", model " << double(m);
        // The process step on the detected level runs these very rows.
        if (!sameBits(viaStep[i], vec[i]) && ++bad <= 5)
            ADD_FAILURE() << name << " at " << i << ": process step " << double(viaStep[i]) << ", rows "
                          << double(vec[i]);
        if (!sameBits(vec[i], sca[i])) {
            ++divergent;
            if (!d.possible && ++bad <= 5)
                ADD_FAILURE() << name << " at " << i << " (" << double(a[i]) << ", " << double(b[i])
                              << "): rows " << double(vec[i]) << ", scalar " << double(sca[i])
                              << " outside the documented divergences";
        }
    }
    if (A != -3 && B != -3 && O != -3) {
        EXPECT_EQ(divergent, 0) << name;
    }
}

TEST(MulRows, EveryCombinationAgainstModelAndScalar)
{
    std::mt19937 rng(2024);
    for (bool invert : {false, true}) {
        int divergentTotal = 0;
        forEachCombination([&]<int O, int A, int B>() {
            int divergent = 0;
            if (invert)
                tableAgainstScalar<true, O, A, B>(rng, divergent);
            else
                tableAgainstScalar<false, O, A, B>(rng, divergent);
            divergentTotal += divergent;
        });
        // The edge tables do reach the divergences (ties).
        EXPECT_GT(divergentTotal, 0);
    }
}

// The 16-bit product and the reduction to 8 bits over their extremes: every
// x against 65535 (q = x, so the 8-bit output is every (q + 127) / 257) and
// the largest products.
TEST(MulRows, SixteenBitScaleExtremes)
{
    constexpr size_t n = 65536;
    Buffer<uint16_t> x(n), full(n, 65535), high(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = uint16_t(i);
        high[i] = uint16_t(65535 - (i & 255));
    }
    Buffer<uint8_t> out8(n);
    Buffer<uint16_t> out16(n);
    for (size_t t = 0; t < n; t += 4096) {
        simdRows_mul<-1, -2, -2>(ISize(4096, 1), out8.get() + t, x.get() + t, full.get() + t);
        simdRows_mul<-2, -2, -2>(ISize(4096, 1), out16.get() + t, x.get() + t, high.get() + t);
    }
    for (size_t i = 0; i < n; ++i) {
        ASSERT_EQ(out8[i], (i + 127) / 257) << i;
        ASSERT_EQ(out16[i], (uint64_t(i) * high[i] + 32767) / 65535) << i;
    }
}

// ---------------------------------------------------------------------------
// The documented values, each with the rows' and the scalar loop's result.

struct DocCase {
    bool invert;
    int out, in1, in2;
    double a, b;
    double rows, scalar;
    bool negativeZero = false; // rows keep -0.0
};

template <int O, int A, int B>
void runDocCase(const DocCase& c)
{
    Buffer<SampleOf<A>> a(16);
    Buffer<SampleOf<B>> b(16);
    Buffer<SampleOf<O>> vec(16), sca(16);
    for (int i = 0; i < 16; ++i) {
        putSample(a.get() + i, A, c.a);
        putSample(b.get() + i, B, c.b);
    }
    if (c.invert)
        rows<true, O, A, B>(ISize(16, 1), vec.get(), a.get(), b.get());
    else
        rows<false, O, A, B>(ISize(16, 1), vec.get(), a.get(), b.get());
    scalarStep<O, A, B>(c.invert, ISize(16, 1), sca.get(), a.get(), b.get());
    const std::string what = (c.invert ? "invert " : "") + comboName(O, A, B) + " " + std::to_string(c.a) + ", " +
                             std::to_string(c.b);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(getSample(vec.get() + i, O), c.rows) << what;
        EXPECT_EQ(getSample(sca.get() + i, O), c.scalar) << what;
    }
    if constexpr (O == -3) {
        EXPECT_EQ(std::signbit(vec[0]), c.negativeZero) << what;
        EXPECT_FALSE(std::signbit(sca[0])) << what;
    }
}

TEST(MulRows, DocumentedValues)
{
    const double tie2 = double(tiesOfScale(255.0f, {2}).at(0)); // x * 255 = 2.5
    const double tie0 = double(tiesOfScale(255.0f, {0}).at(0)); // x * 255 = 0.5
    const double belowHalf = double(std::nextafterf(0.5f, 0.0f) / 255.0f);
    ASSERT_EQ(float(belowHalf) * 255.0f, std::nextafterf(0.5f, 0.0f));
    const DocCase cases[] = {
        {false, -1, -1, -1, 255, 255, 255, 255},
        {false, -1, -1, -1, 128, 128, 64, 64},
        {false, -1, -1, -1, 1, 128, 1, 1},
        {false, -1, -1, -1, 1, 127, 0, 0},
        {false, -1, -1, -1, 0, 200, 0, 0},
        {false, -2, -2, -2, 65535, 65535, 65535, 65535},
        {false, -2, -2, -2, 32768, 32768, 16384, 16384},
        {false, -1, -1, -2, 255, 65535, 255, 255},
        {true, -1, -1, -1, 200, 0, 200, 200},
        {true, -1, -1, -1, 200, 255, 0, 0},
        {true, -2, -2, -2, 40000, 65535, 0, 0},
        {true, -3, -3, -3, 0.7, 1.0, 0, 0},
        // Float to 8-bit: 127.5 rounds to the even 128 on both paths; at 2.5
        // and 0.5 the rows take the even neighbour, the scalar loop rounds up;
        // just below one half the scalar loop's addition reaches 1.
        {false, -1, -1, -3, 255, 0.5, 128, 128},
        {false, -1, -1, -3, 255, tie2, 2, 3},
        {false, -1, -1, -3, 255, tie0, 0, 1},
        {false, -1, -1, -3, 255, belowHalf, 0, 1},
        // Out of range and NaN: both paths saturate (NaN counts as 0).
        {false, -1, -1, -3, 255, 2.0, 255, 255},
        {false, -1, -1, -3, 255, 200.0, 255, 255},
        {false, -1, -1, -3, 255, -0.5, 0, 0},
        {false, -1, -1, -3, 255, std::nan(""), 0, 0},
        {false, -2, -2, -3, 65535, 200.0, 65535, 65535},
        {false, -2, -2, -3, 65535, 1.00001, 65535, 65535},
        {false, -1, -1, -3, 255, 1.002, 255, 255},
        {false, -2, -2, -3, 65535, -0.01, 0, 0},
        {false, -1, -1, -3, 255, std::numeric_limits<double>::infinity(), 255, 255},
        {false, -2, -2, -3, 65535, -std::numeric_limits<double>::infinity(), 0, 0},
        // Inverse multiply complements after the conversion in the rows and
        // before it in the scalar loop: out of range both saturate alike, a
        // NaN counts as 0 in the rows (complement full) and stays NaN (0)
        // through the scalar loop's complement.
        {true, -1, -1, -3, 255, 2.0, 0, 0},
        {true, -1, -1, -3, 255, -0.5, 255, 255},
        {true, -2, -2, -3, 65535, std::numeric_limits<double>::infinity(), 0, 0},
        {true, -1, -1, -3, 255, std::nan(""), 255, 0},
        // -0.0 x 0.5: the rows keep the sign, the scalar loop adds +0.0.
        {false, -3, -3, -3, -0.0, 0.5, 0.0, 0.0, true},
    };
    for (const DocCase& c : cases) {
        // The combinations of the table, dispatched by their codes.
        forEachCombination([&]<int O, int A, int B>() {
            if (O == c.out && A == c.in1 && B == c.in2)
                runDocCase<O, A, B>(c);
        });
    }
}

// A float input outside [0, 1] saturates into every integer working type,
// on the rows and on the scalar loop alike: multiplied by full scale it comes
// out as 0 or full scale.
TEST(MulRows, FloatInputSaturatesOnBothPaths)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double x;
        bool full;
    } cases[] = {{1.002, true}, {-0.01, false}, {1.00001, true}, {2.0, true},
                 {inf, true},   {-inf, false},  {std::nan(""), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        runDocCase<-1, -1, -3>({false, -1, -1, -3, 255, c.x, c.full ? 255.0 : 0.0, c.full ? 255.0 : 0.0});
        runDocCase<-2, -2, -3>({false, -2, -2, -3, 65535, c.x, c.full ? 65535.0 : 0.0, c.full ? 65535.0 : 0.0});
        // Working type 16 bits, output 8 bits: the saturated product narrows.
        runDocCase<-1, -2, -3>({false, -1, -2, -3, 65535, c.x, c.full ? 255.0 : 0.0, c.full ? 255.0 : 0.0});
        // All float: the float product is never clamped, only converted.
        runDocCase<-2, -3, -3>({false, -2, -3, -3, 1.0, c.x, c.full ? 65535.0 : 0.0, c.full ? 65535.0 : 0.0});
    }
}

// ---------------------------------------------------------------------------
// Forms and block shape.

// Every pointer moved by one sample off the 16-byte boundary, alone and all
// together, selects the unaligned form; the samples are the aligned form's.
template <bool Invert, int O, int A, int B>
void unalignedEqualsAligned(std::mt19937& rng)
{
    constexpr size_t n = 64 * 4 + 16;
    Buffer<SampleOf<A>> a(n);
    Buffer<SampleOf<B>> b(n);
    fillTables(rng, a, b);
    const ISize block(48, 4);
    Buffer<SampleOf<O>> ref(n);
    rows<Invert, O, A, B>(block, ref.get(), a.get(), b.get());
    for (int shift = 1; shift < 8; ++shift) {
        const int so = shift & 1, sa = (shift >> 1) & 1, sb = (shift >> 2) & 1;
        Buffer<SampleOf<O>> out(n);
        rows<Invert, O, A, B>(block, out.get() + so, a.get() + sa, b.get() + sb);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 48; ++x) {
                // The shifted call reads a[i + sa], b[i + sb] for out[i + so].
                Divergence d;
                const auto expected = model<Invert, O, A, B>(a[size_t(64 * y + x + sa)], b[size_t(64 * y + x + sb)], d);
                ASSERT_TRUE(sameBits(out[size_t(64 * y + x + so)], expected))
                    << (Invert ? "invert " : "") << comboName(O, A, B) << " shift " << shift << " at " << x << ", "
                    << y;
                if (sa == 0 && sb == 0) {
                    ASSERT_TRUE(sameBits(out[size_t(64 * y + x + so)], ref[size_t(64 * y + x)]));
                }
            }
    }
}

TEST(MulRows, UnalignedStartsGiveTheAlignedSamples)
{
    std::mt19937 rng(99);
    forEachCombination([&]<int O, int A, int B>() {
        unalignedEqualsAligned<false, O, A, B>(rng);
        unalignedEqualsAligned<true, O, A, B>(rng);
    });
}

// Only the first width samples of each row are written, rows 64 apart; a
// height of 0 writes nothing, in both forms.
TEST(MulRows, WritesOnlyTheBlock)
{
    for (int shift : {0, 1}) {
        Buffer<uint16_t> out(64 * 4 + 8, 4242);
        Buffer<uint8_t> a(64 * 4 + 8, 200), b(64 * 4 + 8, 100);
        simdRows_mul<-2, -1, -1>(ISize(32, 3), out.get() + shift, a.get(), b.get());
        for (size_t i = 0; i < out.size; ++i) {
            const long j = long(i) - shift;
            const bool inside = j >= 0 && j < 64 * 3 && j % 64 < 32;
            ASSERT_EQ(out[i], inside ? 78 * 257 : 4242) << "shift " << shift << " at " << i;
        }
        Buffer<uint16_t> untouched(64, 4242);
        simdRows_invert_mul<-2, -1, -1>(ISize(16, 0), untouched.get() + shift, a.get(), b.get());
        for (size_t i = 0; i < untouched.size; ++i)
            ASSERT_EQ(untouched[i], 4242);
    }
}

// The width contract (whole steps, rows that do not overlap) is checked in
// debug builds only.
TEST(MulRowsDeathTest, WidthContractCheckedInDebugBuilds)
{
#ifdef QT_NO_DEBUG
    GTEST_SKIP() << "the contract checks are compiled out of release builds";
#else
    Buffer<uint8_t> a(256, 1), out(256);
    EXPECT_DEATH((simdRows_mul<-1, -1, -1>(ISize(8, 1), out.get(), a.get(), a.get())), "");
    EXPECT_DEATH((simdRows_invert_mul<-1, -1, -1>(ISize(24, 2), out.get(), a.get(), a.get())), "");
    EXPECT_DEATH((simdRows_mul<-1, -1, -1>(ISize(128, 2), out.get(), a.get(), a.get())), "");
    simdRows_mul<-1, -1, -1>(ISize(128, 1), out.get(), a.get(), a.get()); // one long row is fine
#endif
}

// ---------------------------------------------------------------------------
// The vector-path rule in the process step: widths 1 to 67, with input 1 at
// 255 and input 2 at a float whose product with 255 is a tie, so that the
// output tells the two paths apart (multiply: x 255 = 2.5 gives 2 from the
// rows and 3 from the scalar loop; the inverse multiply needs an odd k,
// since the scalar loop rounds 255 - (k + 0.5) up).

TEST(MulRows, ProcessStepChoosesByWidth)
{
    for (bool invert : {false, true}) {
        // The first tie at which the two paths differ for this family.
        float tie = 0.0f;
        uint8_t expectedRows = 0, expectedScalar = 0;
        for (float t : tiesOfScale(255.0f, {2, 3, 4, 5, 6, 7})) {
            Divergence d;
            expectedRows = invert ? model<true, -1, -1, -3>(255, t, d) : model<false, -1, -1, -3>(255, t, d);
            expectedScalar = invert ? floatToU8Scalar(1.0f - t) : floatToU8Scalar(t);
            if (expectedRows != expectedScalar) {
                tie = t;
                break;
            }
        }
        ASSERT_NE(expectedRows, expectedScalar) << "no tie tells the paths apart";
        auto p = create(invert, -1, -1, -3);
        for (int level : {1, 0}) {
            SimdLevelScope scope(level == 0 ? 0 : -1);
            for (int width = 1; width <= 67; ++width) {
                const int height = width <= 64 ? 3 : 1;
                const size_t n = size_t(64 * (height - 1) + width);
                Buffer<uint8_t> a(n + 64, 255), out(n + 64, 77);
                Buffer<float> b(n + 64, tie);
                p->process2(out.get(), a.get(), b.get(), ISize(width, height), 0);
                const bool vector = level == 1 && width % 16 == 0;
                for (size_t i = 0; i < n + 64; ++i) {
                    const bool inside = i < n && int(i % 64) < width;
                    const int expected = !inside ? 77 : vector ? expectedRows : expectedScalar;
                    ASSERT_EQ(out[i], expected) << (invert ? "invert" : "multiply") << " level " << level
                                                << " width " << width << " at " << i;
                }
            }
        }
    }
}

// Through the driver on a channel 100 samples wide: the blocks of the first
// tile column (64 wide, one row of 64 x height) take the rows, those of the
// second (36 wide) the scalar loop; the streamed tiles read back intact.
TEST(MulRows, DriverBlocksFollowTheRule)
{
    const float tie = tiesOfScale(65535.0f, {1000}).at(0); // x * 65535 = 1000.5
    auto in1 = makeChannel<uint16_t>(100, 80, [](int x, int y) { return 65535 - x - y; });
    auto in2 = makeChannel<float>(100, 80, [&](int x, int y) { return (x + y) % 3 == 0 ? tie : float(x) / 100.0f; });
    const auto a = readChannel<uint16_t>(in1);
    const auto b = readChannel<float>(in2);
    DataChannel out(ISize(100, 80), ChannelType_UInt16);
    runWhole(*create(false, -2, -2, -3), out, in1, in2);
    const auto o = readChannel<uint16_t>(out);
    int divergent = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            const size_t i = size_t(y * 100 + x);
            Divergence d;
            const uint16_t rowsValue = model<false, -2, -2, -3>(a[i], b[i], d);
            const uint16_t scalarValue = uint16_t((uint64_t(a[i]) * floatToU16Scalar(b[i]) + 32767) / 65535);
            ASSERT_EQ(o[i], x < 64 ? rowsValue : scalarValue) << x << ", " << y;
            divergent += rowsValue != scalarValue;
        }
    EXPECT_GT(divergent, 0);
}

} // namespace
