// The vector exp of the mixture's E step against the long-double expl
// rounded to double: a dense sweep over the range the posteriors use (and
// the rest of the vector range), the edge values of the scalar rule, and the
// same bits from both widths wherever a value sits in the run.

#include "filter/mask/VectorExp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

using namespace Ilvex;

namespace {

// The widths this processor can run.
std::vector<int> levels()
{
    VectorExp::Testing::limitLevel(VectorExp::Testing::Widest);
    std::vector<int> out{VectorExp::Testing::Baseline};
    if (VectorExp::Testing::level() >= VectorExp::Testing::Avx2)
        out.push_back(VectorExp::Testing::Avx2);
    return out;
}

struct LevelScope
{
    explicit LevelScope(int level) { VectorExp::Testing::limitLevel(level); }
    ~LevelScope() { VectorExp::Testing::limitLevel(VectorExp::Testing::Widest); }
};

// Distance in units in the last place between two finite doubles of the
// same sign.
std::int64_t ulps(double a, double b)
{
    std::int64_t ia, ib;
    std::memcpy(&ia, &a, sizeof a);
    std::memcpy(&ib, &b, sizeof b);
    return ia > ib ? ia - ib : ib - ia;
}

std::uint64_t bitsOf(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof v);
    return b;
}

TEST(VectorExp, WithinOneUlpOfTheCorrectlyRoundedValue)
{
    struct Range
    {
        double from, to;
        int count;
    } const ranges[] = {
        {-707.0, 0.0, 4000000}, // the posteriors' range: L - m <= 0
        {-1.0, 1.0, 1000000},   // small arguments, k = 0 and +-1
        {0.0, 709.0, 400000},   // the rest of the vector range
    };
    for (int level : levels()) {
        SCOPED_TRACE(level);
        const LevelScope scope(level);
        for (const Range& r : ranges) {
            std::vector<double> v(std::size_t(r.count) + 1);
            for (int i = 0; i <= r.count; ++i)
                v[std::size_t(i)] = r.from + (r.to - r.from) * (double(i) / r.count);
            const std::vector<double> in = v;
            VectorExp::expInPlace(v.data(), v.size());
            std::int64_t worst = 0;
            std::size_t exact = 0;
            double worstAt = 0.0;
            for (std::size_t i = 0; i < v.size(); ++i) {
                const double reference = double(expl((long double)in[i]));
                const std::int64_t d = ulps(v[i], reference);
                exact += d == 0;
                if (d > worst) {
                    worst = d;
                    worstAt = in[i];
                }
            }
            std::printf("level %d [%g, %g]: %.4f %% correctly rounded, worst %lld ulp at %.17g\n", level, r.from,
                        r.to, 100.0 * double(exact) / double(v.size()), static_cast<long long>(worst), worstAt);
            EXPECT_LE(worst, 1) << "at " << worstAt;
            // The sweep means something: most values are the correctly
            // rounded ones (about 90 % are).
            EXPECT_GT(double(exact), 0.85 * double(v.size()));
        }
    }
}

TEST(VectorExp, EdgeValuesFollowTheScalarRule)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double denormMin = std::numeric_limits<double>::denorm_min();
    struct Case
    {
        double d;
        double expected;
    } const cases[] = {
        {0.0, 1.0},
        {-0.0, 1.0},
        {denormMin, 1.0},
        {-denormMin, 1.0},
        {-1e-17, 1.0},
        {-707.0, double(expl(-707.0L))},
        // Below the vector range: std::exp, subnormal results included.
        {std::nextafter(-707.0, -inf), std::exp(std::nextafter(-707.0, -inf))},
        {-708.5, std::exp(-708.5)},
        {-745.0, std::exp(-745.0)},
        {-750.0, std::exp(-750.0)},
        // Far under half the smallest subnormal: 0 without the call.
        {std::nextafter(-750.0, -inf), 0.0},
        {-1e308, 0.0},
        {-inf, 0.0},
        {709.0, double(expl(709.0L))},
        {709.5, std::exp(709.5)},
        {710.0, inf},
        {inf, inf},
    };
    for (int level : levels()) {
        const LevelScope scope(level);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", exp(" << c.d << ")");
            // Alone, and in the middle of a run of ordinary values.
            double one = c.d;
            VectorExp::expInPlace(&one, 1);
            std::vector<double> run{-1.0, -2.0, c.d, -3.0, -4.0};
            VectorExp::expInPlace(run.data(), run.size());
            for (double got : {one, run[2]}) {
                if (c.d == -707.0 || c.d == 709.0)
                    EXPECT_LE(ulps(got, c.expected), 1);
                else
                    EXPECT_EQ(bitsOf(got), bitsOf(c.expected));
            }
        }
        double n = nan;
        VectorExp::expInPlace(&n, 1);
        EXPECT_TRUE(std::isnan(n));
    }
}

TEST(VectorExp, SameBitsWhateverTheWidthAndPlace)
{
    // Values of the posteriors' range, each at every place of runs of
    // every length up to nine: its exponential never changes.
    std::vector<double> values;
    for (int i = 0; i < 4001; ++i)
        values.push_back(-707.0 * i / 4000.0 + 1e-3 * std::sin(double(i)));
    std::vector<double> reference = values;
    {
        const LevelScope scope(VectorExp::Testing::Baseline);
        VectorExp::expInPlace(reference.data(), reference.size());
    }
    for (int level : levels()) {
        const LevelScope scope(level);
        for (std::size_t length = 1; length <= 9; ++length)
            for (std::size_t start = 0; start + length <= 64; ++start) {
                std::vector<double> run(values.begin() + std::ptrdiff_t(start),
                                        values.begin() + std::ptrdiff_t(start + length));
                VectorExp::expInPlace(run.data(), run.size());
                for (std::size_t i = 0; i < length; ++i)
                    ASSERT_EQ(bitsOf(run[i]), bitsOf(reference[start + i]))
                        << "level " << level << ", length " << length << ", start " << start;
            }
        std::vector<double> all = values;
        VectorExp::expInPlace(all.data(), all.size());
        for (std::size_t i = 0; i < all.size(); ++i)
            ASSERT_EQ(bitsOf(all[i]), bitsOf(reference[i])) << "level " << level << " at " << values[i];
    }
}

} // namespace
