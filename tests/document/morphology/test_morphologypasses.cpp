// The line passes of the morphology filters: every pass of every sample type
// and operation against the per-sample reference (NaN and signed zeros
// placed to show the operand order), the lines each pass walks (disjoint,
// covering, maximal, in the order the progress sees), the scratch sizes, and
// progress and cancel per line.

#include "datastorage/base/jobs/Progress.h"
#include "document/morphology/CircleApply.h"
#include "document/morphology/LineFamilies.h"

#include "morphology/MorphologyReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace MorphologyTest;

template <typename T>
using MaxApply = vHGW_Circle_apply<T, DataStorage::fmax<T>, 1024>;
template <typename T>
using MinApply = vHGW_Circle_apply<T, DataStorage::fmin<T>, 1024>;

// Runs pass number p (order of Walks) of a Buffers object in place.
template <typename B, typename T>
void runPass(B& b, int p, int w, int h, T* data, int L, ProgressData* progress)
{
    switch (p) {
    case 0: b.pass_1_0(w, h, data, L, data, progress); break;
    case 1: b.pass_0_1(w, h, data, L, data, progress); break;
    case 2: b.pass_1_1(w, h, data, L, data, progress); break;
    case 3: b.pass_m1_1(w, h, data, L, data, progress); break;
    case 4: b.pass_2_1(w, h, data, L, data, progress); break;
    case 5: b.pass_m2_1(w, h, data, L, data, progress); break;
    case 6: b.pass_1_2(w, h, data, L, data, progress); break;
    case 7: b.pass_m1_2(w, h, data, L, data, progress); break;
    case 8: b.pass_4_1(w, h, data, L, progress); break;
    case 9: b.pass_m4_1(w, h, data, L, progress); break;
    case 10: b.pass_1_4(w, h, data, L, progress); break;
    default: b.pass_m1_4(w, h, data, L, progress); break;
    }
}

constexpr LineDirection Directions[12] = {
    LineDirection::Row,      LineDirection::Column,    LineDirection::Diagonal, LineDirection::AntiDiagonal,
    LineDirection::Slope2_1, LineDirection::SlopeM2_1, LineDirection::Slope1_2, LineDirection::SlopeM1_2,
    LineDirection::Slope4_1, LineDirection::SlopeM4_1, LineDirection::Slope1_4, LineDirection::SlopeM1_4,
};

template <typename T>
void checkAllPasses(uint32_t seed)
{
    std::mt19937 rng(seed);
    const int sizes[][2] = {{1, 1}, {1, 9}, {9, 1}, {2, 5}, {5, 2}, {3, 9}, {9, 3}, {4, 4}, {7, 13}, {13, 7}, {16, 11}, {40, 23}, {23, 41}};
    for (const auto& wh : sizes) {
        const int w = wh[0], h = wh[1];
        for (int L : {0, 1, 2, 3, 6}) {
            for (int p = 0; p < 12; ++p) {
                const std::vector<T> in = randomSamples<T>(size_t(w) * h, rng);
                for (int max = 0; max < 2; ++max) {
                    std::vector<T> got = in;
                    std::vector<T> want;
                    if (max) {
                        typename MaxApply<T>::Buffers b;
                        runPass(b, p, w, h, got.data(), L, nullptr);
                        want = referencePass(in, w, h, Walks[p], L, &opMax<T>);
                    } else {
                        typename MinApply<T>::Buffers b;
                        runPass(b, p, w, h, got.data(), L, nullptr);
                        want = referencePass(in, w, h, Walks[p], L, &opMin<T>);
                    }
                    for (size_t i = 0; i < in.size(); ++i)
                        ASSERT_TRUE(sameBits(got[i], want[i]))
                            << Walks[p].name << (max ? " max" : " min") << " " << w << "x" << h << " L " << L
                            << " at (" << i % w << ", " << i / w << "): " << double(got[i]) << " want "
                            << double(want[i]);
                }
            }
        }
    }
}

TEST(MorphologyPasses, EveryPassMatchesReference8)
{
    checkAllPasses<uint8_t>(1);
}

TEST(MorphologyPasses, EveryPassMatchesReference16)
{
    checkAllPasses<uint16_t>(2);
}

TEST(MorphologyPasses, EveryPassMatchesReferenceFloat)
{
    checkAllPasses<float>(3);
}

// The reference itself on the worked rows: a wrong reference would pass the
// comparisons above together with a wrong pass.
TEST(MorphologyPasses, WorkedLines)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::vector<float> in;
        int L;
        bool max;
        std::vector<float> out;
    };
    const Case cases[] = {
        {{3, 9, 1, 4, 2, 7}, 1, true, {9, 9, 9, 4, 7, 7}},
        {{3, 9, 1, 4, 2}, 1, true, {9, 9, 9, 4, 4}},
        {{3, 9, 1, 4, 2}, 1, false, {3, 1, 1, 1, 2}},
        {{5, 2, 8}, 5, true, {8, 8, 8}},
        {{1, nan, 3}, 1, true, {nan, 3, 3}},
        {{1, nan, 3}, 1, false, {nan, 1, 3}},
        {{0.0f, -0.0f, 0.0f}, 1, true, {-0.0f, -0.0f, -0.0f}},
        {{-0.0f, 0.0f, -0.0f}, 1, true, {0.0f, 0.0f, 0.0f}},
        {{1, 5, nan, 2, 3, 0, 4}, 1, true, {5, nan, 5, 3, 3, 4, 4}},
        {{1, 5, nan, 2, 3, 0, 4}, 1, false, {1, nan, 2, 3, 0, 0, 0}},
        {{1, 2, 3, nan}, 1, true, {2, 3, nan, nan}},
        {{nan, 2, 3, 4}, 1, true, {2, 3, 4, 4}},
        {{1, nan, 2}, 1, true, {nan, 2, 2}},
    };
    for (const Case& c : cases) {
        const std::vector<float> ref = referenceLine<float>(c.in, c.L, c.max ? &opMax<float> : &opMin<float>);
        // The row pass on a one-row buffer runs the core on exactly this line.
        std::vector<float> got = c.in;
        if (c.max) {
            MaxApply<float>::Buffers b;
            b.pass_1_0(int(got.size()), 1, got.data(), c.L, got.data(), nullptr);
        } else {
            MinApply<float>::Buffers b;
            b.pass_1_0(int(got.size()), 1, got.data(), c.L, got.data(), nullptr);
        }
        for (size_t i = 0; i < c.in.size(); ++i) {
            EXPECT_TRUE(sameBits(ref[i], c.out[i])) << "reference, case " << &c - cases << " at " << i;
            EXPECT_TRUE(sameBits(got[i], c.out[i])) << "pass, case " << &c - cases << " at " << i;
        }
    }
}

// Single bright samples on the sparse families: the neighbours beside the
// bright sample lie on other lines and stay dark.
TEST(MorphologyPasses, SparseFamiliesTouchOnlyTheirLine)
{
    struct Case {
        int p, w, h, x, y;
        std::vector<std::pair<int, int>> lit;
    };
    const Case cases[] = {
        {2, 5, 5, 2, 2, {{1, 1}, {2, 2}, {3, 3}}},   {3, 5, 5, 2, 2, {{3, 1}, {2, 2}, {1, 3}}},
        {4, 5, 3, 2, 1, {{0, 0}, {2, 1}, {4, 2}}},   {5, 5, 3, 2, 1, {{0, 2}, {2, 1}, {4, 0}}},
        {6, 3, 5, 1, 2, {{0, 0}, {1, 2}, {2, 4}}},   {7, 3, 5, 1, 2, {{0, 4}, {1, 2}, {2, 0}}},
        {8, 9, 3, 4, 1, {{0, 0}, {4, 1}, {8, 2}}},   {9, 9, 3, 4, 1, {{8, 0}, {4, 1}, {0, 2}}},
        {10, 3, 9, 1, 4, {{0, 0}, {1, 4}, {2, 8}}},  {11, 3, 9, 1, 4, {{2, 0}, {1, 4}, {0, 8}}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> buf(size_t(c.w) * c.h, 0);
        buf[size_t(c.y) * c.w + c.x] = 255;
        MaxApply<uint8_t>::Buffers b;
        runPass(b, c.p, c.w, c.h, buf.data(), 1, nullptr);
        std::vector<uint8_t> want(buf.size(), 0);
        for (auto [x, y] : c.lit)
            want[size_t(y) * c.w + x] = 255;
        EXPECT_EQ(buf, want) << Walks[c.p].name;
        // Erosion of the same buffer keeps only zeros.
        std::vector<uint8_t> eroded(size_t(c.w) * c.h, 0);
        eroded[size_t(c.y) * c.w + c.x] = 255;
        MinApply<uint8_t>::Buffers e;
        runPass(e, c.p, c.w, c.h, eroded.data(), 1, nullptr);
        EXPECT_EQ(eroded, std::vector<uint8_t>(eroded.size(), 0)) << Walks[c.p].name;
    }
}

// Every family: the lines are disjoint, cover the buffer, start where the
// previous position is outside, and there are as many as the progress total
// counts; the longest line is what the scratch line is sized for.
TEST(MorphologyPasses, LineFamiliesPartitionTheBuffer)
{
    for (int w = 1; w <= 11; ++w)
        for (int h = 1; h <= 11; ++h)
            for (int p = 0; p < 12; ++p) {
                const LineFamily f = lineFamily(Directions[p], w, h);
                ASSERT_EQ(f.sx, Walks[p].sx);
                ASSERT_EQ(f.sy, Walks[p].sy);
                std::vector<int> hits(size_t(w) * h, 0);
                int64_t longest = 0, lines = 0;
                for (int r = 0; r < f.runCount; ++r)
                    for (int k = 0; k < f.runs[r].count; ++k, ++lines) {
                        const int x0 = f.runs[r].x0 + k * f.runs[r].dx;
                        const int y0 = f.runs[r].y0 + k * f.runs[r].dy;
                        const int64_t n = f.lineLength(x0, y0, w, h);
                        if (n == 0)
                            continue;
                        const int px = x0 - f.sx, py = y0 - f.sy;
                        ASSERT_FALSE(px >= 0 && py >= 0 && px < w && py < h) << Walks[p].name << " not maximal";
                        for (int64_t j = 0; j < n; ++j)
                            ++hits[size_t(y0 + j * f.sy) * w + size_t(x0 + j * f.sx)];
                        const int ex = int(x0 + n * f.sx), ey = int(y0 + n * f.sy);
                        ASSERT_FALSE(ex >= 0 && ey >= 0 && ex < w && ey < h) << Walks[p].name << " cut short";
                        longest = std::max(longest, n);
                    }
                for (int hit : hits)
                    ASSERT_EQ(hit, 1) << Walks[p].name << " " << w << "x" << h;
                EXPECT_EQ(longest, f.longestLine(w, h)) << Walks[p].name << " " << w << "x" << h;
                EXPECT_EQ(lines, f.lineCount());
                // The totals the progress counts.
                const int64_t totals[12] = {h, w, w + h - 1, w + h - 1, w + 2 * h - 2, w + 2 * h - 2,
                                            h + 2 * w - 2, h + 2 * w - 2, w + 4 * (h - 1), w + 4 * (h - 1),
                                            h + 4 * (w - 1), h + 4 * (w - 1)};
                EXPECT_EQ(lines, totals[p]) << Walks[p].name << " " << w << "x" << h;
            }
}

// The order of the lines of a 5 x 2 buffer: starts and lengths as walked.
TEST(MorphologyPasses, LineOrderOfSmallBuffers)
{
    auto order = [](LineDirection d, int w, int h) {
        const LineFamily f = lineFamily(d, w, h);
        std::vector<std::vector<int>> out;
        for (int r = 0; r < f.runCount; ++r)
            for (int k = 0; k < f.runs[r].count; ++k) {
                const int x = f.runs[r].x0 + k * f.runs[r].dx, y = f.runs[r].y0 + k * f.runs[r].dy;
                out.push_back({x, y, int(f.lineLength(x, y, w, h))});
            }
        return out;
    };
    using V = std::vector<std::vector<int>>;
    EXPECT_EQ(order(LineDirection::Slope4_1, 5, 2),
              (V{{4, 0, 1}, {3, 0, 1}, {2, 0, 1}, {1, 0, 1}, {0, 0, 2}, {0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {3, 1, 1}}));
    EXPECT_EQ(order(LineDirection::Diagonal, 5, 2), (V{{4, 0, 1}, {3, 0, 2}, {2, 0, 2}, {1, 0, 2}, {0, 0, 2}, {0, 1, 1}}));
    EXPECT_EQ(order(LineDirection::AntiDiagonal, 5, 2),
              (V{{0, 0, 1}, {1, 0, 2}, {2, 0, 2}, {3, 0, 2}, {4, 0, 2}, {4, 1, 1}}));
    // Width 1: group 3 of the slope-one-half passes has lines of no samples.
    EXPECT_EQ(order(LineDirection::Slope2_1, 1, 3), (V{{0, 0, 1}, {0, 2, 1}, {0, 1, 1}, {1, 2, 0}, {1, 1, 0}}));
    EXPECT_EQ(order(LineDirection::SlopeM1_2, 3, 1), (V{{0, 0, 1}, {2, 0, 1}, {1, 0, 1}, {2, -1, 0}, {1, -1, 0}}));
    // The lower-end passes of slope four on a short buffer.
    EXPECT_EQ(order(LineDirection::SlopeM1_4, 2, 5),
              (V{{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 2}, {1, 4, 1}, {1, 3, 1}, {1, 2, 1}, {1, 1, 1}}));
}

// Records the steps a pass makes and cancels after a given number.
class CountingProgress : public ProgressData {
public:
    explicit CountingProgress(int cancelAfter = -1, bool simple = false) : ProgressData(simple), cancelAfter_(cancelAfter)
    {
    }
    void step() override
    {
        ProgressData::step();
        ++steps;
        maxTotal = std::max(maxTotal, total.load());
        if (cancelAfter_ >= 0 && steps >= cancelAfter_)
            cancel = true;
    }
    int steps = 0;
    int maxTotal = 0;

private:
    int cancelAfter_;
};

// A cancel after k lines: the first k + 1 lines in the walking order hold
// their results (the one after which the flag was seen included), the others
// their input; each pass counts one step per line and closes its stage.
TEST(MorphologyPasses, CancelStopsAfterTheLineInProgress)
{
    std::mt19937 rng(11);
    const int w = 9, h = 7, L = 2;
    for (int p = 0; p < 12; ++p) {
        const LineFamily f = lineFamily(Directions[p], w, h);
        const std::vector<uint8_t> in = randomSamples<uint8_t>(size_t(w) * h, rng);
        const std::vector<uint8_t> full = referencePass(in, w, h, Walks[p], L, &opMax<uint8_t>);
        for (int k : {0, 1, 5}) {
            std::vector<uint8_t> got = in;
            CountingProgress progress(k);
            if (k == 0)
                progress.cancel = true;
            MaxApply<uint8_t>::Buffers b;
            runPass(b, p, w, h, got.data(), L, &progress);
            EXPECT_EQ(progress.steps, k) << Walks[p].name;
            EXPECT_EQ(progress.stageDepth(), 0);
            // Lines 0 .. k filtered.
            std::vector<uint8_t> want = in;
            int line = 0;
            for (int r = 0; r < f.runCount; ++r)
                for (int i = 0; i < f.runs[r].count; ++i, ++line) {
                    if (line > k)
                        continue;
                    const int x0 = f.runs[r].x0 + i * f.runs[r].dx, y0 = f.runs[r].y0 + i * f.runs[r].dy;
                    for (int64_t j = 0; j < f.lineLength(x0, y0, w, h); ++j) {
                        const size_t at = size_t(y0 + j * f.sy) * w + size_t(x0 + j * f.sx);
                        want[at] = full[at];
                    }
                }
            EXPECT_EQ(got, want) << Walks[p].name << " cancel after " << k;
        }
        // Without a cancel every line makes its step, in a stage of its own.
        std::vector<uint8_t> got = in;
        CountingProgress progress;
        MaxApply<uint8_t>::Buffers b;
        runPass(b, p, w, h, got.data(), L, &progress);
        EXPECT_EQ(progress.steps, f.lineCount());
        EXPECT_EQ(progress.maxTotal, f.lineCount());
        EXPECT_EQ(got, full);
        // A simple progress object counts the same steps.
        CountingProgress simple(-1, true);
        got = in;
        runPass(b, p, w, h, got.data(), L, &simple);
        EXPECT_EQ(simple.steps, f.lineCount());
    }
}

// Axis passes over no lines or lines of no samples: nothing is read, every
// line is counted.
TEST(MorphologyPasses, AxisPassesOfEmptyBuffers)
{
    MaxApply<uint8_t>::Buffers b;
    CountingProgress rows;
    b.pass_1_0(0, 4, nullptr, 3, nullptr, &rows);
    EXPECT_EQ(rows.steps, 4);
    CountingProgress columns;
    b.pass_0_1(5, 0, nullptr, 3, nullptr, &columns);
    EXPECT_EQ(columns.steps, 5);
    CountingProgress none;
    b.pass_1_0(7, 0, nullptr, 2, nullptr, &none);
    EXPECT_EQ(none.steps, 0);
    EXPECT_EQ(none.stageDepth(), 0);
}

// The scratch arrays are sized exactly by the rule N + 4L + 2 - N mod w and
// 4L + 3, whatever they held before.
TEST(MorphologyPasses, ScratchSizes)
{
    struct Case {
        int p, w, h, L;
        size_t line;
    };
    // N: width 10 for rows; min(w, h) 6 for diagonals; min(ceil(w/2), h) for
    // slope one half; min(ceil(w/4), h) for slope one quarter.
    const Case cases[] = {
        {0, 10, 6, 1, 10 + 6 - 1}, {1, 10, 6, 2, 6 + 10 - 1}, {2, 10, 6, 0, 6 + 2 - 0},
        {4, 9, 3, 1, 3 + 6 - 0},   {6, 9, 20, 3, 9 + 14 - 2}, {8, 9, 20, 1, 3 + 6 - 0},
        {10, 9, 20, 2, 5 + 10 - 0},
    };
    MaxApply<uint8_t>::Buffers b;
    b.line.assign(1000, 7);
    b.extrema.assign(1000, 7);
    for (const Case& c : cases) {
        std::vector<uint8_t> buf(size_t(c.w) * c.h, 1);
        runPass(b, c.p, c.w, c.h, buf.data(), c.L, nullptr);
        EXPECT_EQ(b.line.size(), c.line) << Walks[c.p].name;
        EXPECT_EQ(b.extrema.size(), size_t(4 * c.L + 3)) << Walks[c.p].name;
    }
    // A half-length whose arrays cannot be counted in 32 bits fails before
    // anything is written.
    std::vector<uint8_t> buf(12, 5);
    buf[3] = 9;
    EXPECT_THROW(b.pass_1_0(4, 3, buf.data(), 600000000, buf.data(), nullptr), std::length_error);
    EXPECT_THROW(b.pass_4_1(4, 3, buf.data(), INT32_MAX / 2, nullptr), std::length_error);
    EXPECT_EQ(buf[0], 5);
    EXPECT_EQ(buf[3], 9);
}

} // namespace
