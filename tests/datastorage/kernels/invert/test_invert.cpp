// Invert processors: the value table of every type pair, the vector rows
// against the scalar rows (exhaustive for integer inputs, randomised and
// around every rounding tie for floats), aligned and unaligned rows, the
// choice of path by block width, the driver's uniform-tile shortcut and the
// factory.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/kernels/invert/DataProcessing_invert.h"
#include "datastorage/kernels/invert/DataProcessing_invert_rows.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "datastorage/base/channel/ProcessingSamples.h"

#include "DataStorageTestSupport.h"
#include "channel_model.h"

#include <QLoggingCategory>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace DataStorageTest;

namespace {

// 16-byte aligned storage of n samples plus room for an offset start.
template <typename T>
struct Buffer {
    // Owns the storage. base points into it, so a Buffer has to stay alive as long as base is in
    // use.
    std::vector<T> raw;
    T* base;
    // Aligning can skip up to 15 elements when T is one byte wide, so 16 extra leave at least one
    // element after base[n - 1]. Tests that shift the start by one sample rely on it.
    explicit Buffer(size_t n, T fill = T(0)) : raw(n + 16, fill)
    {
        auto p = reinterpret_cast<std::uintptr_t>(raw.data());
        // Gap in bytes to the next 16-byte boundary, turned into elements. With p ending in 8 the
        // gap is 8 bytes, which is 2 floats or 4 uint16_t. The outer mask turns a gap of 16 into 0
        // when the storage is already aligned.
        base = raw.data() + ((16 - (p & 15)) & 15) / sizeof(T);
    }
};

// Runs the processor's step over one block with the given SIMD level.
template <typename Out, typename In>
void processBlock(Out* out, const In* in, ISize size, int level)
{
    // Opened before the processor is created and kept until the function returns, so both the
    // factory call and the step run under the requested level.
    SimdLevelScope scope(level);
    auto p = createDataProcessing_invert(channelTypeOf<Out>(), channelTypeOf<In>());
    p->process1(out, in, size, 0);
}

// One sample through a 16-sample block: the vector rows at level 1, the
// scalar rows at level 0.
template <typename Out, typename In>
Out invertOne(In x, bool vector)
{
    // Sixteen samples are the smallest width for which the step takes the vector rows; a narrower
    // block would run the scalar rows at either level.
    alignas(16) In in[16];
    alignas(16) Out out[16];
    for (auto& v : in)
        v = x;
    processBlock(out, in, ISize(16, 1), vector ? 1 : 0);
    // All lanes got the same input, so a lane that disagrees with lane 0 points to a shuffle or
    // packing error that checking one sample would miss.
    for (int i = 1; i < 16; ++i)
        EXPECT_TRUE(sameBits(out[i], out[0]));
    return out[0];
}

// ---------------------------------------------------------------------------
// Value table

TEST(InvertValues, Table)
{
    // The single-precision input for which (1 - x) * 255 is exactly 64.5, and
    // the one for which (1 - x) * 65535 is exactly 32894.5.
    const float tie8 = 0.74705881f;
    const float tie16 = 0.4980621337890625f;
    // These check the premise in float arithmetic, where the products are rounded. The 16-bit
    // product is a little under 32894.5 before rounding and lands on the tie only as a float, so
    // replacing a constant means checking it again here.
    ASSERT_EQ((1.0f - tie8) * 255.0f, 64.5f);
    ASSERT_EQ((1.0f - tie16) * 65535.0f, 32894.5f);
    ASSERT_EQ((1.0f - 0.5f) * 255.0f, 127.5f);

    // out and in are channel type codes: -1 is uint8_t, -2 is uint16_t and -3 is float. x is a
    // double so that one column can hold the inputs of all three types exactly; scalar and vector
    // are the results expected from each path.
    struct Case {
        int out, in;
        double x, scalar, vector;
    };
    // The uint16_t to uint8_t rows sit on both sides of a step. Input 65405 has complement 130 and
    // (130 + 127) / 257 = 1, while 65406 has complement 129 and 256 / 257 = 0. The two result
    // columns differ only in the tie8 and tie16 rows.
    const Case cases[] = {
        {-1, -1, 0, 255, 255},
        {-1, -1, 255, 0, 0},
        {-1, -1, 100, 155, 155},
        {-1, -2, 0, 255, 255},
        {-1, -2, 127, 255, 255},
        {-1, -2, 128, 254, 254},
        {-1, -2, 32768, 127, 127},
        {-1, -2, 65405, 1, 1},
        {-1, -2, 65406, 0, 0},
        {-1, -2, 65535, 0, 0},
        {-2, -1, 0, 65535, 65535},
        {-2, -1, 255, 0, 0},
        {-2, -1, 1, 65278, 65278},
        {-2, -2, 0, 65535, 65535},
        {-2, -2, 1234, 64301, 64301},
        {-1, -3, 0.0, 255, 255},
        {-1, -3, 1.0, 0, 0},
        {-1, -3, 0.5, 128, 128}, // 127.5: rounds up, and to the even 128
        {-1, -3, tie8, 65, 64},
        {-2, -3, tie16, 32895, 32894},
        {-2, -3, 0.0, 65535, 65535},
        {-2, -3, 1.0, 0, 0},
        {-3, -1, 0, 1.0, 1.0},
        {-3, -1, 254, 0.003921568859368563, 0.003921568859368563},
        {-3, -1, 255, 0.0, 0.0},
        {-3, -2, 0, 1.0, 1.0},
        {-3, -2, 65534, double(kRecip65535), double(kRecip65535)},
        {-3, -3, 0.25, 0.75, 0.75},
        {-3, -3, 1.0, 0.0, 0.0},
        // Out of range: clamped for integer outputs, kept for float.
        {-1, -3, -0.5, 255, 255},
        {-1, -3, 1.5, 0, 0},
        {-2, -3, 2.0, 0, 0},
        {-2, -3, -1.0, 65535, 65535},
        {-1, -3, std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {-2, -3, std::numeric_limits<double>::infinity(), 0, 0},
        {-2, -3, -std::numeric_limits<double>::infinity(), 65535, 65535},
        {-3, -3, 1.5, -0.5, -0.5},
        {-1, -3, 1.002, 0, 0},
        {-2, -3, 1.00001, 0, 0},
        {-1, -3, -0.01, 255, 255},
        {-2, -3, -0.01, 65535, 65535},
        {-1, -3, -std::numeric_limits<double>::infinity(), 255, 255},
        {-2, -3, std::numeric_limits<double>::quiet_NaN(), 0, 0},
    };
    int checked = 0;
    for (const Case& c : cases) {
        // The type codes are run-time values but the rows are templates, so each case walks the
        // type pairs and returns early from those that don't match.
        forEachSamplePair([&]<typename O, typename I>() {
            if (channelTypeOf<O>() != c.out || channelTypeOf<I>() != c.in)
                return;
            ++checked;
            const I x = I(c.x);
            for (bool vector : {false, true}) {
                const O got = invertOne<O>(x, vector);
                const O want = O(vector ? c.vector : c.scalar);
                EXPECT_TRUE(sameBits(got, want)) << sampleTypeName<O>() << " <- " << sampleTypeName<I>() << " " << c.x
                                                 << (vector ? " vector: " : " scalar: ") << double(got) << " != "
                                                 << double(want);
            }
        });
    }
    // A case whose codes match no type pair would be skipped without a failure; the count makes
    // such a row show up.
    EXPECT_EQ(checked, int(std::size(cases)));
    // Products with the rounded reciprocal, not quotients: 1.0 exactly.
    EXPECT_EQ(std::bit_cast<uint32_t>(invertOne<float>(uint8_t(0), true)), std::bit_cast<uint32_t>(1.0f));
    EXPECT_EQ(std::bit_cast<uint32_t>(invertOne<float>(uint8_t(0), false)), std::bit_cast<uint32_t>(1.0f));
    // 1 - 1 is +0.
    EXPECT_FALSE(std::signbit(invertOne<float>(1.0f, true)));
}

// ---------------------------------------------------------------------------
// Vector rows against scalar rows

// Integer inputs: every value, and both paths equal the written-out rules.
TEST(InvertRows, IntegerInputsExhaustivelyEqual)
{
    forEachSamplePair([&]<typename O, typename I>() {
        if constexpr (!std::is_same_v<I, float>) {
            constexpr size_t count = size_t(sampleMax<I>()) + 1;
            // Rounds the count up to whole blocks of 4096: 256 values become 4096 samples and
            // 65536 stay as they are. For uint8_t the inputs simply repeat.
            const size_t n = (count + 4095) / 4096 * 4096;
            Buffer<I> in(n);
            for (size_t i = 0; i < n; ++i)
                in.base[i] = I(i % count);
            Buffer<O> vec(n), sca(n);
            // Each block is a single row, which may be longer than 64 samples. A step of 4096
            // samples is a multiple of 16 bytes for every type, so all blocks start aligned.
            for (size_t t = 0; t < n; t += 4096) {
                simdRows_invert(ISize(4096, 1), vec.base + t, in.base + t);
                scalarRows_invert(ISize(4096, 1), sca.base + t, in.base + t);
            }
            for (size_t v = 0; v < count; ++v) {
                const unsigned c = unsigned(sampleMax<I>()) - unsigned(v); // the complement on the input's scale
                // The expected value is written out here instead of calling invertSample, so an
                // error shared by the library's scalar and vector code can't hide.
                O want;
                // Widening multiplies by 257 because 255 * 257 = 65535, which maps full scale to
                // full scale. Narrowing adds 127 before the division, so the result steps up once
                // the remainder reaches 130.
                if constexpr (std::is_same_v<O, I>)
                    want = O(c);
                else if constexpr (std::is_same_v<O, float>)
                    want = float(c) * (std::is_same_v<I, uint8_t> ? kRecip255 : kRecip65535);
                else if constexpr (std::is_same_v<O, uint16_t>)
                    want = O(c * 257u);
                else
                    want = O((c + 127u) / 257u);
                ASSERT_TRUE(sameBits(vec.base[v], want)) << sampleTypeName<O>() << " <- " << sampleTypeName<I>() << " " << v;
                ASSERT_TRUE(sameBits(sca.base[v], want)) << sampleTypeName<O>() << " <- " << sampleTypeName<I>() << " " << v;
            }
        }
    });
}

// For x in [0, 1]: scalar (1 - x) * max + 0.5 truncated, vector (1 - x) * max
// rounded to even; they differ exactly at ties above an even integer, where
// the scalar result is one more. Outside [0, 1] both clamp.
template <typename O>
void checkFloatPair(const std::vector<float>& xs, int& ties)
{
    const float scale = float(sampleMax<O>());
    // Pads to whole 64-sample blocks so that the vector rows get a valid width. The padding keeps
    // the buffer's zero fill and isn't compared.
    const size_t n = (xs.size() + 63) / 64 * 64;
    Buffer<float> in(n);
    std::copy(xs.begin(), xs.end(), in.base);
    Buffer<O> vec(n), sca(n);
    for (size_t i = 0; i < n; i += 64) {
        simdRows_invert(ISize(64, 1), vec.base + i, in.base + i);
        scalarRows_invert(ISize(64, 1), sca.base + i, in.base + i);
    }
    for (size_t i = 0; i < xs.size(); ++i) {
        const float x = xs[i];
        // Float output has no clamp or rounding, so both paths must give the plain difference: 1.5
        // becomes -0.5.
        if constexpr (std::is_same_v<O, float>) {
            ASSERT_TRUE(sameBits(vec.base[i], 1.0f - x)) << x;
            ASSERT_TRUE(sameBits(sca.base[i], 1.0f - x)) << x;
            continue;
        } else {
            float c = 1.0f - x;
            // NaN needs its own branch because its comparisons are false, and std::max(c, 0.0f)
            // would hand it back. An input of minus infinity gives a complement of plus infinity,
            // which clamps to 1 and so to full scale.
            c = std::isnan(c) ? 0.0f : std::min(std::max(c, 0.0f), 1.0f);
            const float p = c * scale;
            const auto up = O(std::trunc(p + 0.5f));
            // nearbyint follows the current rounding mode; the expected value relies on the
            // default, nearest with ties to even.
            const auto even = O(std::nearbyint(p));
            ASSERT_EQ(sca.base[i], up) << sampleTypeName<O>() << " x = " << x;
            ASSERT_EQ(vec.base[i], even) << sampleTypeName<O>() << " x = " << x;
            // p is at most 65535, so its fraction is held exactly in a float and comparing it with
            // 0.5f by equality is meaningful.
            const bool tie = p - std::floor(p) == 0.5f;
            if (tie) {
                // Halfway above m: the scalar rows give m + 1, the vector rows
                // the even one of m and m + 1.
                const int m = int(std::floor(p));
                // Counted so that the caller can prove ties were reached. At 64.5, m is 64 and the
                // paths give 65 and 64; at 127.5, m is 127 and both give 128.
                ++ties;
                ASSERT_EQ(int(sca.base[i]), m + 1) << x;
                ASSERT_EQ(int(vec.base[i]), m % 2 == 0 ? m : m + 1) << x;
            } else {
                ASSERT_EQ(sca.base[i], vec.base[i]) << sampleTypeName<O>() << " x = " << x;
            }
        }
    }
}

TEST(InvertRows, FloatInputsDifferOnlyAtTies)
{
    // A fixed seed keeps the inputs the same from run to run, so a failing value can be
    // reproduced.
    std::mt19937 rng(99);
    std::vector<float> xs;
    // Random values over [0, 1] and somewhat beyond.
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), wide(-2.0f, 3.0f);
    for (int i = 0; i < 200000; ++i)
        xs.push_back(unit(rng));
    for (int i = 0; i < 20000; ++i)
        xs.push_back(wide(rng));
    // Random bit patterns: denormals, huge values, NaNs and infinities.
    for (int i = 0; i < 20000; ++i)
        xs.push_back(std::bit_cast<float>(uint32_t(rng())));
    // 1 + epsilon gives the smallest step below zero after the subtraction and must clamp to 0 for
    // integer outputs; -0.0f must act as 0.
    for (float v : {0.0f, -0.0f, 1.0f, 0.5f, std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::denorm_min(), 1.0f + std::numeric_limits<float>::epsilon()})
        xs.push_back(v);
    // A few ulps around every input whose complement is halfway between two
    // integers of either scale.
    auto around = [&](double x) {
        // Narrowing to float can miss the exact tie, so the loop steps back 8 representable values
        // and then records 17 in a row, with the converted value in the middle.
        float f = float(x);
        for (int k = 0; k < 8; ++k)
            f = std::nextafter(f, -1.0f);
        for (int k = 0; k < 17; ++k) {
            xs.push_back(f);
            f = std::nextafter(f, 2.0f);
        }
    };
    for (int k = 0; k < 255; ++k)
        around(1.0 - (k + 0.5) / 255.0);
    // A step of 7 keeps the list short, at 9363 centres. Because it is odd, k alternates between
    // even and odd, so ties of both kinds are visited: those where the paths differ and those
    // where they agree.
    for (int k = 0; k < 65535; k += 7)
        around(1.0 - (k + 0.5) / 65535.0);

    // tiesF is only there to fill the parameter; the float branch never counts a tie.
    int ties8 = 0, ties16 = 0, tiesF = 0;
    checkFloatPair<uint8_t>(xs, ties8);
    checkFloatPair<uint16_t>(xs, ties16);
    checkFloatPair<float>(xs, tiesF);
    // The divergence is exercised: many exact ties exist on both scales.
    EXPECT_GT(ties8, 100);
    // Without these lower bounds the comparison could pass on inputs that hold no tie at all, and
    // would then say nothing about the rounding difference.
    EXPECT_GT(ties16, 1000);
}

// Both forms of the rows give the same samples (ties included) and write
// nothing outside the block.
TEST(InvertRows, AlignedAndUnalignedFormsAgree)
{
    forEachSamplePair([&]<typename O, typename I>() {
        SCOPED_TRACE(std::string(sampleTypeName<O>()) + " <- " + sampleTypeName<I>());
        std::mt19937 rng(5);
        // Three rows of 64 samples plus 8 more, which leave room for the one-sample shifts and for
        // noticing writes past the last row.
        const size_t n = 64 * 3 + 8;
        Buffer<I> in(n);
        for (size_t i = 0; i < n; ++i) {
            // Every fourth float is a tie on the 8-bit scale, so the two forms would disagree if
            // they rounded differently.
            if constexpr (std::is_same_v<I, float>)
                in.base[i] = (i % 4 == 0) ? 0.74705881f : float(rng() % 100001) / 100000.0f;
            else
                in.base[i] = I(rng());
        }
        const O sentinel = O(7);
        // Widths are multiples of 16. Blocks of several rows stay within 64 samples per row, while
        // the single-row block of 192 runs straight through the storage.
        for (const ISize size : {ISize(16, 1), ISize(32, 3), ISize(48, 2), ISize(64, 3), ISize(192, 1)}) {
            for (int inShift : {0, 1}) {
                // The aligned form over an aligned copy of the input.
                Buffer<I> inAligned(n);
                // Taking the samples from in.base + inShift gives the reference the same values as
                // the shifted run, with only the alignment changed. The copy stops at n - 1, well
                // past the 192 samples a block can read.
                std::copy(in.base + inShift, in.base + n - 1, inAligned.base);
                Buffer<O> ref(n, sentinel);
                simdRows_invert(size, ref.base, inAligned.base);
                for (int outShift : {0, 1}) {
                    Buffer<O> out(n + 1, sentinel);
                    simdRows_invert(size, out.base + outShift, in.base + inShift);
                    // Compares beyond the block as well, so samples the shifted run should have
                    // left alone must still match the untouched part of the reference.
                    for (size_t i = 0; i + 1 < n; ++i)
                        ASSERT_TRUE(sameBits(out.base[size_t(outShift) + i], ref.base[i]))
                            << size.width << "x" << size.height << " shifts " << outShift << inShift << " at " << i;
                    // The sample just before the shifted start would be overwritten by a store
                    // rounded down to an aligned address.
                    if (outShift) {
                        ASSERT_TRUE(sameBits(out.base[0], sentinel));
                    }
                }
                // Outside the block nothing was written.
                for (size_t i = 0; i < n; ++i) {
                    // A single row is contiguous up to its width. With several rows, each starts
                    // 64 samples after the last, so the gap between width and 64 counts as
                    // outside.
                    const bool inBlock = size.height == 1 ? int(i) < size.width
                                                          : int(i % 64) < size.width && int(i / 64) < size.height;
                    if (!inBlock) {
                        ASSERT_TRUE(sameBits(ref.base[i], sentinel)) << i;
                    }
                }
            }
        }
    });
}

// In place: the output buffer is the input buffer (same type).
TEST(InvertRows, InPlace)
{
    alignas(16) uint16_t a[128];
    alignas(16) float f[128];
    for (int i = 0; i < 128; ++i) {
        // The largest value, 127 * 511 = 64897, fits in 16 bits, so nothing wraps. The floats are
        // multiples of 1/128, which makes 1 - f exact and lets the check use plain equality.
        a[i] = uint16_t(i * 511);
        f[i] = float(i) / 128.0f;
    }
    simdRows_invert(ISize(128, 1), a, a);
    // Two rows of 64 cover the same 128 samples as one long row, so the in-place case is also run
    // through the multi-row form.
    simdRows_invert(ISize(64, 2), f + 0, f + 0);
    for (int i = 0; i < 128; ++i) {
        EXPECT_EQ(a[i], uint16_t(65535 - i * 511));
        EXPECT_EQ(f[i], 1.0f - float(i) / 128.0f);
    }
}

// ---------------------------------------------------------------------------
// The process step: widths 1 to 67, rows 64 apart, the vector path only for
// widths that are multiples of 16.

TEST(InvertProcess, WidthDecidesThePath)
{
    forEachSamplePair([&]<typename O, typename I>() {
        SCOPED_TRACE(std::string(sampleTypeName<O>()) + " <- " + sampleTypeName<I>());
        // Inputs with many ties for float, so that the path shows in the
        // result for an integer output.
        std::mt19937 rng(17);
        Buffer<I> in(64 * 3 + 64);
        for (size_t i = 0; i < in.raw.size() - 16; ++i) {
            // These inputs lie halfway on both integer scales, up to float rounding: (k + 0.5) /
            // 255 times 65535 is 257k + 128.5. Either integer output can therefore reveal the
            // path.
            if constexpr (std::is_same_v<I, float>)
                in.base[i] = (i % 3 == 0) ? float(1.0 - (double(rng() % 255) + 0.5) / 255.0)
                                          : float(rng() % 1001) / 1000.0f;
            else
                in.base[i] = I(rng());
        }
        for (int level : {1, 0}) {
            for (int width = 1; width <= 67; ++width) {
                for (int height : {1, 3}) {
                    // Rows start 64 samples apart, so a wider block with several rows would
                    // overlap itself.
                    if (width > 64 && height > 1)
                        continue;
                    const O sentinel = O(3);
                    Buffer<O> out(64 * 3 + 64, sentinel);
                    processBlock(out.base, in.base, ISize(width, height), level);
                    Buffer<O> want(64 * 3 + 64, sentinel);
                    // The rule under test. At level 1 the widths 16, 32, 48 and 64 use the vector
                    // rows; other widths, and every width at level 0, use the scalar rows for the
                    // whole block.
                    const bool vector = level == 1 && width % 16 == 0;
                    if (vector)
                        simdRows_invert(ISize(width, height), want.base, in.base);
                    else
                        scalarRows_invert(ISize(width, height), want.base, in.base);
                    for (size_t i = 0; i < out.raw.size() - 16; ++i) {
                        // A one-row block may be longer than a tile row.
                        const bool inBlock = height == 1 ? int(i) < width
                                                         : int(i % 64) < width && int(i / 64) < height;
                        if (!inBlock) {
                            ASSERT_TRUE(sameBits(out.base[i], sentinel)) << "width " << width << " wrote " << i;
                        }
                        // Both buffers start with the same sentinel, so this comparison covers the
                        // inside and the outside of the block alike.
                        ASSERT_TRUE(sameBits(out.base[i], want.base[i]))
                            << "level " << level << " width " << width << "x" << height << " at " << i;
                    }
                }
            }
        }
    });
}

// The vector and the scalar path really differ for float to integer
// (otherwise the previous test could not tell them apart).
TEST(InvertProcess, TieInputShowsWhichPathRan)
{
    alignas(16) float in[64];
    // The filler gives 128 on either path, so only in[0] can tell the paths apart.
    for (float& v : in)
        v = 0.5f; // 127.5
    alignas(16) uint8_t out[64];
    const float tie8 = 0.74705881f; // 64.5
    in[0] = tie8;
    processBlock(out, in, ISize(16, 1), 1);
    EXPECT_EQ(out[0], 64);
    // One sample more than 16 moves the whole block to the scalar rows. The first sample changes
    // from 64 to 65, which shows that the vector rows aren't used for the first 16 with a scalar
    // tail.
    processBlock(out, in, ISize(17, 1), 1);
    EXPECT_EQ(out[0], 65);
    processBlock(out, in, ISize(16, 1), 0);
    EXPECT_EQ(out[0], 65);
}

#ifndef NDEBUG
// Built only when NDEBUG is undefined, since assert compiles to nothing otherwise and the calls
// wouldn't die.
TEST(InvertRowsDeathTest, WidthContractIsAsserted)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    alignas(16) uint8_t a[256] = {}, b[256] = {};
    // 8 and 24 break the multiple-of-16 rule. 128 x 2 keeps it but breaks the limit of 64 samples
    // per row for blocks of several rows. The pattern must appear in the output of the dying
    // process.
    EXPECT_DEATH(simdRows_invert(ISize(8, 1), a, b), "width");
    EXPECT_DEATH(simdRows_invert(ISize(24, 1), a, b), "width");
    EXPECT_DEATH(simdRows_invert(ISize(128, 2), a, b), "width");
}
#endif

// ---------------------------------------------------------------------------
// Through the driver

template <typename T>
DataChannel channelOf(int w, int h, T value)
{
    DataChannel ch(ISize(w, h), channelTypeOf<T>());
    // Filling the whole channel with one value leaves its tiles uniform, which the uniform-tile
    // test asserts before relying on it.
    fillRect(ch, IRect(0, 0, w, h), &value);
    return ch;
}

void invertChannel(BaseDataProcessing& p, DataChannel& out, const DataChannel& in, const IRect& rect)
{
    sProcessingTarget target;
    target.channel = &out;
    target.region.add(rect);
    // The source origin is (0, 0), so rect addresses the same samples in both channels.
    applyProcessing1(p, target, sProcessingSource{&in, IPoint(0, 0)});
}

TEST(InvertDriver, UniformTileBecomesUniformWithTheScalarResult)
{
    const float tie8 = 0.74705881f;
    // Tile 0 uniform at the tie value, tile 1 data with the tie value at (64, 0).
    DataChannel in = channelOf<float>(128, 64, tie8);
    std::vector<float> row(64, 0.25f);
    row[0] = tie8;
    setData(in, IRect(64, 0, 128, 1), row.data(), 64 * 4);
    // If tile 0 weren't uniform the shortcut wouldn't be exercised, and if tile 1 were uniform the
    // vector rows wouldn't run, so both are checked first.
    ASSERT_TRUE(in.isTileUniform(0));
    ASSERT_FALSE(in.isTileUniform(1));

    for (int level : {1, 0}) {
        SimdLevelScope scope(level);
        DataChannel out(ISize(128, 64), ChannelType_UInt8);
        auto p = createDataProcessing_invert(ChannelType_UInt8, ChannelType_Float);
        invertChannel(*p, out, in, IRect(0, 0, 128, 64));
        // Expected at both levels: a uniform tile takes the scalar value 65 even where the vector
        // rows would give 64.
        const uint8_t scalar = 65;
        EXPECT_EQ(out.tileAt(0), ChannelModel::cachedTile(1, &scalar));
        const std::vector<uint8_t> all = ChannelModel::readAll(out);
        // A full-width block runs the vector rows; a 40-wide one the scalar.
        EXPECT_EQ(all[64], level == 1 ? 64 : 65);
        // 0.75 * 255 = 191.25 is no tie, so both paths agree on 191.
        EXPECT_EQ(all[65], 191);

        DataChannel narrow(ISize(128, 64), ChannelType_UInt8);
        invertChannel(*p, narrow, in, IRect(64, 0, 104, 64));
        EXPECT_EQ(ChannelModel::readAll(narrow)[64], 65);
    }
}

TEST(InvertDriver, EveryPairOverAChannelMatchesTheRows)
{
    forEachSamplePair([&]<typename O, typename I>() {
        SCOPED_TRACE(std::string(sampleTypeName<O>()) + " <- " + sampleTypeName<I>());
        std::mt19937 rng(23);
        // Neither side is a multiple of 64. The last tile column is 150 - 128 = 22 samples wide,
        // which isn't a multiple of 16, so one run covers both paths.
        const int w = 150, h = 100;
        std::vector<I> src(size_t(w * h));
        for (auto& v : src) {
            if constexpr (std::is_same_v<I, float>)
                v = float(rng() % 4096) / 4095.0f;
            else
                v = I(rng());
        }
        DataChannel in(ISize(w, h), channelTypeOf<I>());
        setData(in, IRect(0, 0, w, h), src.data(), unsigned(w * int(sizeof(I))));
        const I u = sampleMax<I>();
        fillRect(in, IRect(64, 0, 128, 64), &u); // one uniform tile
        DataChannel out(ISize(w, h), channelTypeOf<O>());
        auto p = createDataProcessing_invert(channelTypeOf<O>(), channelTypeOf<I>());
        invertChannel(*p, out, in, IRect(0, 0, w, h));
        // Read back from the channel because the uniform fill replaced part of src; the expected
        // values must come from what the processor really saw.
        std::vector<I> now(size_t(w * h));
        getData(in, IRect(0, 0, w, h), now.data(), unsigned(w * int(sizeof(I))));
        std::vector<O> got(size_t(w * h));
        getData(out, IRect(0, 0, w, h), got.data(), unsigned(w * int(sizeof(O))));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const I v = now[size_t(y * w + x)];
                // Inputs k / 4095 are tie-free on both integer scales except
                // where the complement is 0.5; compare with the path the
                // block took: full width (x < 128) vector, the rest scalar.
                O want = invertSample<O>(v);
                // Only float to integer depends on the path; for the other pairs invertSample is
                // the expected value everywhere.
                if constexpr (std::is_same_v<I, float> && !std::is_same_v<O, float>) {
                    if (x < 128)
                        want = O(std::nearbyint(std::min(std::max(1.0f - v, 0.0f), 1.0f) * float(sampleMax<O>())));
                }
                ASSERT_TRUE(sameBits(got[size_t(y * w + x)], want)) << x << "," << y;
            }
        // The uniform tile holds the largest input value, whose complement is 0, so the output
        // tile must be the uniform one for 0.
        EXPECT_EQ(out.tileAt(1), ChannelModel::cachedTile(int(sizeof(O)), std::array<O, 1>{O(0)}.data()));
    });
}

TEST(InvertDriver, InPlaceTwiceRestoresIntegers)
{
    std::mt19937 rng(1);
    std::vector<uint16_t> src(200 * 70);
    for (auto& v : src)
        v = uint16_t(rng());
    DataChannel ch(ISize(200, 70), ChannelType_UInt16);
    setData(ch, IRect(0, 0, 200, 70), src.data(), 400);
    auto p = createDataProcessing_invert(ChannelType_UInt16, ChannelType_UInt16);
    sProcessingTarget target;
    target.channel = &ch;
    // All four edges fall inside tiles, so partial tiles are processed and the samples around the
    // region must keep their values.
    target.region.add(IRect(3, 5, 190, 66));
    applyProcessing1(*p, target, sProcessingSource{&ch, IPoint(0, 0)});
    std::vector<uint16_t> once(src.size());
    getData(ch, IRect(0, 0, 200, 70), once.data(), 400);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool inside = x >= 3 && x < 190 && y >= 5 && y < 66;
            const uint16_t v = src[size_t(y * 200 + x)];
            ASSERT_EQ(once[size_t(y * 200 + x)], inside ? uint16_t(65535 - v) : v) << x << "," << y;
        }
    // 65535 - (65535 - v) = v, so a second pass over the same region must restore the channel
    // exactly. A sample processed twice or skipped in either pass would break this or the check
    // after the first pass.
    applyProcessing1(*p, target, sProcessingSource{&ch, IPoint(0, 0)});
    std::vector<uint16_t> twice(src.size());
    getData(ch, IRect(0, 0, 200, 70), twice.data(), 400);
    EXPECT_EQ(twice, src);
}

// ---------------------------------------------------------------------------
// Factory

TEST(InvertFactory, SupportedPairsAndUnsupportedCodes)
{
    for (ChannelType o : {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float})
        for (ChannelType i : {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float}) {
            auto p = createDataProcessing_invert(o, i);
            ASSERT_TRUE(p);
            // The returned handle must be the only owner of a new processor.
            EXPECT_EQ(p->refCount(), 1);
            EXPECT_EQ(p->getArgType(0), o);
            EXPECT_EQ(p->getArgType(1), i);
            EXPECT_EQ(p->getArgType(2), ChannelType(0));
            EXPECT_EQ(p->parameter(), 0.0f);
            EXPECT_FALSE(p->alwaysClassify());
        }

    struct Case {
        ChannelType out, in;
        const char* text;
    };
    // The first case has an unsupported output type and the second an unsupported input. The text
    // shows the output code first and includes the final newline.
    const Case cases[] = {
        {ChannelType_Double, ChannelType_UInt8, "( -4, -1 ) unsupported parameters type\n"},
        {ChannelType_UInt8, ChannelType(5), "( -1, 5 ) unsupported parameters type\n"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the count below covers one factory call only.
        CriticalLog capture;
        EXPECT_FALSE(createDataProcessing_invert(c.out, c.in));
        // Asserted, not just expected, because the next lines index the first entry.
        ASSERT_EQ(CriticalLog::texts().size(), 1);
        EXPECT_EQ(CriticalLog::texts()[0], QString::fromLatin1(c.text));
        EXPECT_EQ(CriticalLog::categories()[0], QStringLiteral("lib.ds"));
    }
    // With the category's critical messages switched off, the factory must still return null but
    // log nothing.
    QLoggingCategory::setFilterRules(QStringLiteral("lib.ds.critical=false"));
    {
        CriticalLog capture;
        EXPECT_FALSE(createDataProcessing_invert(ChannelType_Double, ChannelType_UInt8));
        EXPECT_TRUE(CriticalLog::texts().isEmpty());
    }
    // Filter rules apply to the whole process, so they are replaced before the test ends to keep
    // the switch-off from reaching later tests.
    QLoggingCategory::setFilterRules(QString());
}

} // namespace
