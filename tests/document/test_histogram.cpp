// The histogram record: its statistics (total, mean of the non-empty bins,
// display maximum capped at four times that mean) with their cache, and the
// re-binning that fits a histogram to a drawing width. Narrowing is checked
// against an exact overlap computation in numpy, widening against the
// integer position of every target bin.

#include "document/adjust/Histogram.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using Ilvex::Document::Histogram;

// Counts are stored in 32 bits, so this is the value at which a bin or a total saturates; the
// cases below use it both as input and as the expected ceiling.
constexpr std::int32_t kMaxCount = std::numeric_limits<std::int32_t>::max();

// Writes the public bins directly and does not call MarkStale. That works because a new record
// starts with displayMax -1, so the first query after Make computes the statistics.
Histogram Make(std::vector<std::int32_t> bins, int channel = 2)
{
    Histogram h;
    h.bins = std::move(bins);
    h.SetChannelId(channel);
    return h;
}

// Resamples into a separate new record and hands back the bins alone, so tests that check the
// channel or the statistics call Resample themselves.
std::vector<std::int32_t> Resampled(const Histogram& h, int n)
{
    Histogram out;
    h.Resample(out, n);
    return out.bins;
}

TEST(Histogram, NewRecordIsEmptyWithStaleStatistics)
{
    Histogram h;
    EXPECT_TRUE(h.bins.empty());
    EXPECT_EQ(h.channelId, 0);
    EXPECT_EQ(h.max, 0);
    EXPECT_EQ(h.mean, 0);
    EXPECT_EQ(h.total, 0);
    // The fields are read before the getters, because a query fills them in. -1 marks the
    // statistics as stale; 0 could not serve for that, since it is the valid result for an empty
    // histogram.
    EXPECT_EQ(h.displayMax, -1);
    EXPECT_EQ(h.GetDisplayMax(), 0);
    EXPECT_EQ(h.GetTotal(), 0);
    EXPECT_EQ(h.displayMax, 0) << "an empty histogram's 0 counts as computed";
}

TEST(Histogram, StatisticsOfKnownBins)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> bins;
        int total, max, mean, displayMax;
    };
    // All 100 bins are non-empty: 99 ones and 1000 give a total of 1099, the mean truncates to
    // 1099 / 100 = 10, and the cap of 40 wins over the maximum.
    std::vector<std::int32_t> spike(100, 1);
    spike[37] = 1000;
    // Two of the 256 bins count for the mean: 40 / 2 = 20. The cap of 80 lies above the maximum,
    // so the display maximum stays 30.
    std::vector<std::int32_t> sparse(256, 0);
    sparse[1] = 10;
    sparse[3] = 30;
    // Two bins of 2^30 add up to 2^31, one more than a 32-bit total holds, while their mean of
    // 2^30 still fits. With three bins of kMaxCount, a mean taken from the saturated total would
    // come out at a third of the expected value.
    const std::vector<Case> cases = {
        {"two non-empty bins: the mean ignores empty ones", sparse, 40, 30, 20, 30},
        {"a spike is capped at four times the mean", spike, 1099, 1000, 10, 40},
        {"all empty", std::vector<std::int32_t>(256, 0), 0, 0, 0, 0},
        {"no bins", {}, 0, 0, 0, 0},
        {"flat", std::vector<std::int32_t>(8, 5), 40, 5, 5, 5},
        {"mean truncates", {1, 2}, 3, 2, 1, 2},
        // 4 x 2^30 does not fit 32 bits: the cap must not wrap to 0.
        {"a large mean does not wrap the cap", {1 << 30, 1 << 30}, kMaxCount, 1 << 30, 1 << 30, 1 << 30},
        // The total saturates; the mean is taken from the full sum.
        {"a total beyond 32 bits saturates", {kMaxCount, kMaxCount, kMaxCount}, kMaxCount, kMaxCount, kMaxCount,
         kMaxCount},
    };
    for (const Case& c : cases) {
        Histogram h = Make(c.bins);
        // A query has to run before max and mean are compared: they are plain fields that hold 0
        // until the statistics are computed.
        EXPECT_EQ(h.GetDisplayMax(), c.displayMax) << c.name;
        EXPECT_EQ(h.GetTotal(), c.total) << c.name;
        EXPECT_EQ(h.max, c.max) << c.name;
        EXPECT_EQ(h.mean, c.mean) << c.name;
    }
}

TEST(Histogram, StatisticsAreCachedUntilMarkedStale)
{
    Histogram h = Make({0, 10, 0, 30});
    EXPECT_EQ(h.GetDisplayMax(), 30);

    // A change without marking keeps the cached values; marking recomputes.
    h.bins[0] = 100;
    // Bins are written directly, so the record cannot notice a change, and whoever edits them must
    // call MarkStale before the next query. The 40 below is still the old 10 + 30.
    EXPECT_EQ(h.GetDisplayMax(), 30);
    EXPECT_EQ(h.GetTotal(), 40);
    h.MarkStale();
    EXPECT_EQ(h.GetDisplayMax(), 100) << "max 100, mean 140 / 3 = 46, cap 184";
    EXPECT_EQ(h.GetTotal(), 140);
    EXPECT_EQ(h.mean, 46);

    // Emptied: 0 is a computed value, not a stale one.
    std::fill(h.bins.begin(), h.bins.end(), 0);
    h.MarkStale();
    EXPECT_EQ(h.GetDisplayMax(), 0);
    // If the 0 were taken for a stale value, this unmarked 7 would show up in the next query.
    h.bins[2] = 7;
    EXPECT_EQ(h.GetDisplayMax(), 0) << "the second query answers from the cache";
}

TEST(Histogram, CopyAndSwapCarryBinsAndEveryField)
{
    Histogram a = Make({1, 2, 3}, 4);
    // Statistics are computed for a and not for b, so that after the swap a computed cache
    // (maximum 3, mean 6 / 3 = 2) and a stale one (-1) can each be seen on the other side.
    a.GetDisplayMax();
    Histogram b = Make({9}, 7);
    const Histogram copy = a;
    EXPECT_EQ(copy.bins, a.bins);
    EXPECT_EQ(copy.displayMax, 3);
    EXPECT_EQ(copy.total, 6);
    a.swap(b);
    EXPECT_EQ(a.bins, std::vector<std::int32_t>{9});
    EXPECT_EQ(a.channelId, 7);
    EXPECT_EQ(a.displayMax, -1);
    EXPECT_EQ(b.bins, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(b.channelId, 4);
    EXPECT_EQ(b.displayMax, 3);
    EXPECT_EQ(b.mean, 2);
}

TEST(Histogram, ResampleKnownCases)
{
    struct Case {
        std::vector<std::int32_t> bins;
        int n;
        std::vector<std::int32_t> expected;
    };
    // Three bins narrowed to two give each target one and a half source bins: 10 + 20 / 2 = 20,
    // and 20 / 2 + 30 = 40, of which one count is lost to truncation. Widening repeats counts
    // instead of dividing them, so going from 3 to 6 doubles the total. An empty source still
    // yields n zeros, and a merged count beyond 32 bits saturates.
    const std::vector<Case> cases = {
        {{10, 20, 30}, 2, {20, 39}},
        {{10, 20, 30, 40}, 2, {30, 70}},
        {{10, 20, 30}, 6, {10, 10, 20, 20, 30, 30}},
        {{5, 6, 7}, 1, {18}},
        {{4}, 3, {4, 4, 4}},
        {{}, 4, {0, 0, 0, 0}},
        {{kMaxCount, kMaxCount}, 1, {kMaxCount}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Resampled(Make(c.bins), c.n), c.expected) << c.bins.size() << " bins to " << c.n;
    }
}

TEST(Histogram, HalvingAddsEveryPairExactly)
{
    // From 256 bins to 128 every target border coincides with a source border, so no bin is split
    // and no count may be lost. Counts below 100000 keep the sum of a pair far from saturation,
    // and the fixed seed makes a failure repeatable.
    std::mt19937 random(41);
    std::vector<std::int32_t> bins(256);
    for (auto& b : bins) {
        b = std::int32_t(random() % 100000);
    }
    const auto out = Resampled(Make(bins), 128);
    ASSERT_EQ(out.size(), 128u);
    for (int i = 0; i < 128; ++i) {
        EXPECT_EQ(out[std::size_t(i)], bins[std::size_t(2 * i)] + bins[std::size_t(2 * i + 1)]) << i;
    }
}

TEST(Histogram, ResampleToTheSameCountCopiesEverything)
{
    Histogram h = Make({3, 0, 9, 1}, 5);
    // The source is queried first so that there are computed statistics to carry over: total 13,
    // mean 13 / 3 = 4, and a cap of 16 that leaves the maximum of 9.
    h.GetDisplayMax();
    Histogram out = Make({1, 1}, 2);
    h.Resample(out, 4);
    EXPECT_EQ(out.bins, h.bins);
    EXPECT_EQ(out.channelId, 5);
    EXPECT_EQ(out.displayMax, 9);
    EXPECT_EQ(out.total, 13);
    EXPECT_EQ(out.mean, 4);
    EXPECT_EQ(out.max, 9);
}

TEST(Histogram, ResampleToAnotherCountLeavesStaleStatisticsAndTheChannel)
{
    Histogram h = Make({3, 0, 9, 1}, 6);
    h.GetDisplayMax();
    for (int n : {2, 7}) {
        Histogram out = Make({50, 50, 50}, 3);
        // Fills the target's own cache first. Without this, the -1 and the zeros expected below
        // could simply be the values of a new record rather than the result of a reset.
        out.GetDisplayMax();
        h.Resample(out, n);
        EXPECT_EQ(out.channelId, 6) << n;
        EXPECT_EQ(out.displayMax, -1) << n;
        EXPECT_EQ(out.max, 0) << n;
        EXPECT_EQ(out.total, 0) << n;
        EXPECT_EQ(int(out.bins.size()), n);
        // Four bins to two add up in pairs, 3 + 0 and 9 + 1. For seven targets the source index is
        // floor(i * 4 / 7) = 0, 0, 1, 1, 2, 2, 3, and the repeated counts total 25 instead of 13.
        const std::vector<std::int32_t> expected =
            n == 2 ? std::vector<std::int32_t>{3, 10} : std::vector<std::int32_t>{3, 3, 0, 0, 9, 9, 1};
        EXPECT_EQ(out.bins, expected) << n;
        EXPECT_EQ(out.GetTotal(), n == 2 ? 13 : 25) << n;
    }
    // The source itself is untouched.
    EXPECT_EQ(h.bins, (std::vector<std::int32_t>{3, 0, 9, 1}));
    EXPECT_EQ(h.displayMax, 9);
}

TEST(Histogram, ResampleIntoItself)
{
    Histogram h = Make({10, 20, 30, 40}, 3);
    // Source and target are the same record here, so the result must not depend on bins that were
    // already overwritten. Widening back to 4 repeats the merged counts and does not restore the
    // original ones.
    h.Resample(h, 2);
    EXPECT_EQ(h.bins, (std::vector<std::int32_t>{30, 70}));
    EXPECT_EQ(h.channelId, 3);
    h.Resample(h, 4);
    EXPECT_EQ(h.bins, (std::vector<std::int32_t>{30, 30, 70, 70}));
}

TEST(Histogram, ResampleBelowOneBinGivesNoBins)
{
    Histogram out = Make({1, 2});
    // A count of 0 or less clears the bins the target held before, yet the target still takes over
    // the source's channel.
    Make({1, 2, 3}, 4).Resample(out, 0);
    EXPECT_TRUE(out.bins.empty());
    EXPECT_EQ(out.channelId, 4);
    Make({1, 2, 3}).Resample(out, -5);
    EXPECT_TRUE(out.bins.empty());
    EXPECT_EQ(out.GetDisplayMax(), 0);
}

// Widening: target bin i repeats source bin floor(i m / n). Where that
// quotient is exact, the running position may fall just short of it, so the
// bin before is accepted there too.
TEST(Histogram, WideningRepeatsTheSourceBinUnderEachTarget)
{
    const std::vector<std::pair<int, int>> sizes = {{3, 6},     {10, 25},  {7, 8},   {1, 7},
                                                    {256, 300}, {256, 1000}, {255, 256}, {100, 333}};
    for (const auto& [m, n] : sizes) {
        std::vector<std::int32_t> bins(static_cast<std::size_t>(m));
        // Source bin k holds 1000 + k, so a value found in the output tells which source bin it
        // was taken from.
        std::iota(bins.begin(), bins.end(), 1000);
        const auto out = Resampled(Make(bins), n);
        ASSERT_EQ(int(out.size()), n);
        int previous = 0;
        std::vector<int> repeats(std::size_t(m), 0);
        for (int i = 0; i < n; ++i) {
            const int k = out[std::size_t(i)] - 1000;
            const int exact = int(std::int64_t(i) * m / n);
            // For 3 to 6, target 2 gives 2 * 3 / 6 = 1 with no remainder, so source bin 1 or 0
            // passes; target 3 gives 9 / 6, and there bin 1 alone is accepted.
            const bool onBorder = std::int64_t(i) * m % n == 0;
            EXPECT_TRUE(k == exact || (onBorder && k == exact - 1)) << m << "->" << n << " bin " << i << " got " << k;
            EXPECT_GE(k, previous) << m << "->" << n << " bin " << i;
            previous = k;
            // EXPECT does not stop the test, so a wrong k gets this far; the clamp keeps it from
            // indexing outside repeats.
            ++repeats[std::size_t(std::clamp(k, 0, m - 1))];
        }
        EXPECT_EQ(out.front(), 1000);
        EXPECT_EQ(out.back(), 1000 + m - 1);
        for (int k = 0; k < m; ++k) {
            // An exact spread repeats each source bin n / m or n / m + 1 times, and a shifted
            // border moves one target to a neighbour. For 10 to 25 this allows 1 to 4 repeats.
            EXPECT_GE(repeats[std::size_t(k)], n / m - 1) << m << "->" << n << " source " << k;
            EXPECT_LE(repeats[std::size_t(k)], n / m + 2) << m << "->" << n << " source " << k;
        }
    }
}

// Narrowing against numpy: source bin i covers [i n, (i + 1) n) and target
// bin j [j m, (j + 1) m) in units of 1 / (m n) of the range; the exact share
// of target j is the overlap-weighted sum of the counts divided by n. Each
// border of a target bin may lose less than one count to truncation.
TEST(Histogram, NarrowingSplitsByOverlapLikeAnExactComputation)
{
    // m source bins are narrowed to n; the counts are drawn from the seed and stay below limit.
    struct Case {
        int m, n;
        unsigned seed;
        int limit;
    };
    const std::vector<Case> cases = {{256, 100, 1, 100000}, {256, 37, 2, 5000}, {256, 255, 3, 1000000},
                                     {10, 4, 4, 1000},      {1000, 7, 5, 70000}, {300, 299, 6, 9},
                                     {256, 1, 7, 1000000},  {97, 13, 8, 1 << 20}};
    std::string input;
    std::vector<std::vector<std::int32_t>> sources;
    for (const Case& c : cases) {
        std::mt19937 random(c.seed);
        std::vector<std::int32_t> bins(std::size_t(c.m));
        for (auto& b : bins) {
            // A few empty bins as in real histograms.
            b = random() % 5 == 0 ? 0 : std::int32_t(random() % unsigned(c.limit));
        }
        // One line per case: the target count, then the counts of the source. The script derives m
        // from the number of fields.
        input += std::to_string(c.n);
        for (auto b : bins) {
            input += ' ' + std::to_string(b);
        }
        input += '\n';
        sources.push_back(std::move(bins));
    }
    // For {10, 20, 30} to 2, source bin 1 covers [2, 4) and target 0 covers [0, 3), so the
    // numerator of target 0 is 10 * 2 + 20 * 1 = 40, twice the share of 20. It is printed
    // undivided to keep the comparison in integers, and dtype=object makes numpy use Python
    // integers, which do not overflow.
    const char* script = R"(
import sys
import numpy as np
for line in sys.stdin:
    f = line.split()
    if not f:
        continue
    n = int(f[0])
    counts = np.array([int(v) for v in f[1:]], dtype=object)
    m = len(counts)
    i = np.arange(m, dtype=np.int64)[:, None]
    j = np.arange(n, dtype=np.int64)[None, :]
    overlap = np.clip(np.minimum((i + 1) * n, (j + 1) * m) - np.maximum(i * n, j * m), 0, None)
    numerator = (counts[:, None] * overlap.astype(object)).sum(axis=0)
    print(n, ' '.join(str(v) for v in numerator))
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script)});
    ASSERT_TRUE(python.waitForStarted(30000));
    python.write(QByteArray::fromStdString(input));
    // The script reads until its input ends, so without closing the channel it would never finish
    // and the wait below would time out.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Trimming removes the final newline, which would otherwise split off an empty extra line.
    const QList<QByteArray> lines = python.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), int(cases.size()));

    for (std::size_t c = 0; c < cases.size(); ++c) {
        const int m = cases[c].m, n = cases[c].n;
        const QList<QByteArray> fields = lines[int(c)].split(' ');
        // Each output line starts with an echo of n, so target j is found in field j + 1.
        ASSERT_EQ(fields.size(), n + 1);
        const auto out = Resampled(Make(sources[c]), n);
        ASSERT_EQ(int(out.size()), n);
        std::int64_t sourceTotal = std::accumulate(sources[c].begin(), sources[c].end(), std::int64_t(0));
        std::int64_t total = 0;
        for (int j = 0; j < n; ++j) {
            // numerator / n is the exact share: ours within (exact - 2, exact].
            const std::int64_t numerator = fields[j + 1].toLongLong();
            const std::int64_t ours = out[std::size_t(j)];
            // Both sides are scaled by n to avoid a division. For {10, 20, 30} to 2 the second bin
            // gives 39 * 2 = 78 against a numerator of 80, which lies above 80 - 4.
            EXPECT_LE(ours * n, numerator) << m << "->" << n << " bin " << j;
            EXPECT_GT(ours * n, numerator - 2 * std::int64_t(n)) << m << "->" << n << " bin " << j;
            total += ours;
        }
        EXPECT_LE(total, sourceTotal) << m << "->" << n;
        // n targets have n - 1 inner borders, so narrowing to a single bin has to keep the full
        // total.
        EXPECT_GE(total, sourceTotal - (n - 1)) << m << "->" << n << ": at most one count lost per border";
    }
}

} // namespace
