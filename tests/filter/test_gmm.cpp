// Gaussian mixture clustering: inversion against numpy, fits against
// scikit-learn's GaussianMixture (both run by /usr/bin/python3 as oracles),
// the sample-count limit, merging and allocation failures.

#include "PythonOracle.h"
#include "filter/mask/GaussianMixture.h"
#include "filter/mask/VectorExp.h"

#include "datastorage/base/jobs/JobsPool.h"
#include "datastorage/base/jobs/JobsPoolImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Ilvex;

namespace {

const char* const kOracle = R"PY(
import sys
import numpy as np
src, dst = sys.argv[1], sys.argv[2]
with open(src) as f:
    head = f.readline().split()
    rows = np.array([[float(v) for v in line.split()] for line in f if line.strip()])
out = []
if head[0] == 'inv':
    out.append(repr(float(np.linalg.det(rows))))
    for r in np.linalg.inv(rows):
        out.append(' '.join(repr(float(v)) for v in r))
else:
    from sklearn.mixture import GaussianMixture
    k, floor = int(head[1]), float(head[2])
    n = rows.shape[0]
    starts = [rows[i * (n - 1) // (k - 1)] for i in range(k)] if k > 1 else [rows[0]]
    gm = GaussianMixture(n_components=k, covariance_type='full', reg_covar=floor,
                         means_init=np.array(starts), tol=1e-12, max_iter=10000)
    gm.fit(rows)
    for w, m in zip(gm.weights_, gm.means_):
        out.append(repr(float(w)) + ' ' + ' '.join(repr(float(v)) for v in m))
    out.append(repr(float(gm.score(rows) * n)))
with open(dst, 'w') as f:
    f.write('\n'.join(out) + '\n')
)PY";

// Runs the oracle on the given header and rows; returns its output lines as
// numbers, or fails the test.
std::vector<std::vector<double>> runOracle(const std::string& header, const std::vector<std::vector<double>>& rows)
{
    const auto lines = FilterTest::runPythonOracle(
        kOracle,
        [&](std::ostream& f) {
            f.precision(17);
            f << header << '\n';
            for (const auto& r : rows) {
                for (double v : r)
                    f << v << ' ';
                f << '\n';
            }
        },
        "python3-numpy and python3-sklearn");
    std::vector<std::vector<double>> result;
    for (const std::string& line : lines)
        result.push_back(FilterTest::numbersOf<double>(line));
    return result;
}

// A set with one class of `subclasses` subclasses holding the given samples.
struct Fixture
{
    GmmSet set;
    explicit Fixture(const std::vector<std::vector<double>>& samples, int subclasses, int bands = 3)
    {
        gmmInitSet(set);
        gmmSetBands(set, bands);
        gmmSetTitle(set, "1st pass");
        GmmClass& cls = gmmAddClass(set);
        gmmSetClassTitle(cls, "red");
        for (int i = 0; i < subclasses; ++i)
            gmmAddSubclass(set, cls);
        gmmAllocClassData(set, cls, samples.size());
        for (std::size_t n = 0; n < samples.size(); ++n)
            for (int j = 0; j < bands; ++j)
                cls.classData.x[n][j] = samples[n][j];
    }
    ~Fixture() { gmmRemoveAllClasses(set); gmmFree(set.title); }
    GmmClass& cls() { return set.classes[0]; }
};

// Clusters of `perCluster` samples each, one cluster after the other, around
// well separated centres.
std::vector<std::vector<double>> clusters(const std::vector<std::vector<double>>& centres, int perCluster,
                                          double sigma, unsigned seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, sigma);
    std::vector<std::vector<double>> samples;
    for (const auto& c : centres)
        for (int i = 0; i < perCluster; ++i) {
            std::vector<double> s;
            for (double v : c)
                s.push_back(v + noise(rng));
            samples.push_back(s);
        }
    return samples;
}

// The samples rounded to whole numbers in 0..255, as 8-bit planes give them.
std::vector<std::vector<double>> eightBitColours(std::vector<std::vector<double>> samples)
{
    for (auto& s : samples)
        for (double& v : s)
            v = std::min(255.0, std::max(0.0, std::round(v)));
    return samples;
}

struct Inverter
{
    std::vector<int> index;
    double** matrix;
    std::vector<double> vector;
    explicit Inverter(int n) : index(n), matrix(gmmAllocMatrix(n, n)), vector(n) {}
    ~Inverter() { gmmFreeMatrix(matrix); }
    int run(double** a, int n, double& mantissa, int& exponent)
    {
        return gmmInvert(a, n, &mantissa, &exponent, index.data(), matrix, vector.data());
    }
};

double** toMatrix(const std::vector<std::vector<double>>& rows)
{
    double** m = gmmAllocMatrix(rows.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows.size(); ++j)
            m[i][j] = rows[i][j];
    return m;
}

} // namespace

TEST(GmmInvert, DiagonalThousandGivesMantissaTenExponentEight)
{
    double** a = toMatrix({{1000, 0, 0}, {0, 1000, 0}, {0, 0, 1000}});
    Inverter inv(3);
    double mantissa = 0;
    int exponent = 0;
    EXPECT_EQ(inv.run(a, 3, mantissa, exponent), 1);
    EXPECT_EQ(mantissa, 10.0);
    EXPECT_EQ(exponent, 8);
    const auto ref = runOracle("inv", {{1000, 0, 0}, {0, 1000, 0}, {0, 0, 1000}});
    ASSERT_EQ(ref.size(), 4u);
    EXPECT_NEAR(mantissa * std::pow(10.0, exponent), ref[0][0], 1e-6);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_DOUBLE_EQ(a[i][j], ref[1 + i][j]);
    gmmFreeMatrix(a);
}

TEST(GmmInvert, ZeroRowLeavesMatrixAlone)
{
    const std::vector<std::vector<double>> rows = {{1, 2, 3}, {0, 0, 0}, {4, 5, 6}};
    double** a = toMatrix(rows);
    Inverter inv(3);
    double mantissa = 5;
    int exponent = 5;
    EXPECT_EQ(inv.run(a, 3, mantissa, exponent), 0);
    EXPECT_EQ(mantissa, 0.0);
    EXPECT_EQ(exponent, 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(a[i][j], rows[i][j]);
    gmmFreeMatrix(a);
}

// Pivoting (a zero leading entry), a negative determinant, tiny and huge
// scales and random matrices, against numpy.
TEST(GmmInvert, MatchesNumpy)
{
    std::vector<std::vector<std::vector<double>>> cases = {
        {{0, 2, 1}, {3, 1, 0}, {1, 0, 4}},
        {{0, 1}, {1, 0}},
        {{1e-6, 2e-7, 0}, {2e-7, 3e-6, 1e-7}, {0, 1e-7, 5e-6}},
        {{4e5, 1e5, 2e4}, {1e5, 3e5, 1e3}, {2e4, 1e3, 9e5}},
        {{7}},
    };
    std::mt19937 rng(24);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int n : {3, 5, 8}) {
        std::vector<std::vector<double>> m(n, std::vector<double>(n));
        for (auto& r : m)
            for (double& v : r)
                v = u(rng);
        cases.push_back(m);
    }
    for (const auto& rows : cases) {
        const int n = static_cast<int>(rows.size());
        SCOPED_TRACE(n);
        double** a = toMatrix(rows);
        Inverter inv(n);
        double mantissa = 0;
        int exponent = 0;
        ASSERT_EQ(inv.run(a, n, mantissa, exponent), 1);
        EXPECT_TRUE(std::fabs(mantissa) >= 0.1 && std::fabs(mantissa) <= 10.0) << mantissa;
        const auto ref = runOracle("inv", rows);
        ASSERT_EQ(ref.size(), static_cast<std::size_t>(n) + 1);
        const double det = mantissa * std::pow(10.0, exponent);
        EXPECT_NEAR(det, ref[0][0], 1e-10 * std::fabs(ref[0][0]));
        double scale = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                scale = std::max(scale, std::fabs(ref[1 + i][j]));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                EXPECT_NEAR(a[i][j], ref[1 + i][j], 1e-10 * scale) << i << "," << j;
        gmmFreeMatrix(a);
    }
}

// With 3 bands and full covariance a subclass costs 10 parameters: 37
// samples support 5 subclasses, 36 only 4.
TEST(GmmFit, SampleCountLimit)
{
    struct Case { int samples; long long limit; int count; int result; };
    for (const Case& c : {Case{37, 10, 5, 0}, Case{36, 9, 4, -2}, Case{3, 0, 0, -2}}) {
        SCOPED_TRACE(c.samples);
        Fixture f(clusters({{50, 100, 150}}, c.samples, 20.0, 1), 5);
        long long limit = -99;
        EXPECT_EQ(gmmFitClass(f.set, 0, 5, true, &limit, 0.1), c.result);
        EXPECT_EQ(limit, c.limit);
        EXPECT_EQ(f.cls().subclassCount, c.count);
        for (int i = 0; i < f.cls().subclassCount; ++i)
            EXPECT_TRUE(std::isfinite(f.cls().subclasses[i].cnst));
    }
}

// Identical samples: the covariance is the floor alone, which keeps R
// invertible.
TEST(GmmFit, IdenticalSamplesKeepTheFloor)
{
    Fixture f(std::vector<std::vector<double>>(40, {10, 20, 30}), 2);
    EXPECT_EQ(gmmFitClass(f.set, 0, 2, true, nullptr, 0.1), 0);
    ASSERT_EQ(f.cls().subclassCount, 2);
    for (int i = 0; i < 2; ++i) {
        const GmmSubclass& s = f.cls().subclasses[i];
        EXPECT_NEAR(s.pi, 0.5, 1e-12);
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(s.means[j], 10.0 * (j + 1), 1e-9);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(s.R[j][k], j == k ? 0.1 : 0.0, 1e-9);
                EXPECT_NEAR(s.Rinv[j][k], j == k ? 10.0 : 0.0, 1e-6);
            }
        }
        EXPECT_NEAR(s.cnst, -1.5 * std::log(2 * M_PI) - 0.5 * std::log(1e-3), 1e-9);
    }
}

// Separated clusters against scikit-learn, which starts from the same spaced
// samples and runs to full convergence; our fit stops once the gain in
// log-likelihood falls below ln(bands x N) x 10 x 0.01 (about 0.7 here).
TEST(GmmFit, MatchesScikitLearnOnSeparatedClusters)
{
    struct Case { std::vector<std::vector<double>> centres; int perCluster; double sigma; unsigned seed; };
    const std::vector<Case> cases = {
        {{{30, 40, 50}, {120, 130, 110}, {220, 200, 210}}, 100, 6.0, 7},
        {{{10, 200, 30}, {200, 20, 40}, {100, 100, 220}, {240, 240, 240}, {60, 60, 60}}, 60, 4.0, 8},
        {{{80, 90, 100}, {160, 170, 180}}, 37, 10.0, 9},
    };
    for (const Case& c : cases) {
        const int K = static_cast<int>(c.centres.size());
        SCOPED_TRACE(K);
        const auto samples = clusters(c.centres, c.perCluster, c.sigma, c.seed);
        Fixture f(samples, K);
        ASSERT_EQ(gmmFitClass(f.set, 0, K, true, nullptr, 0.1), 0);
        ASSERT_EQ(f.cls().subclassCount, K);
        const double ll = gmmPosteriors(f.cls(), 3);
        const auto ref = runOracle("gmm " + std::to_string(K) + " 0.1", samples);
        ASSERT_EQ(ref.size(), static_cast<std::size_t>(K) + 1);
        for (int i = 0; i < K; ++i) {
            const GmmSubclass& s = f.cls().subclasses[i];
            EXPECT_NEAR(s.pi, ref[i][0], 1e-6) << i;
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(s.means[j], ref[i][1 + j], 1e-4) << i << "," << j;
        }
        EXPECT_NEAR(ll, ref[K][0], 1e-3);
    }
}

// The E step against its formulas, written out plainly: per sample and
// subclass L = -q / 2 + cnst with q = sum_j d_j (sum_l Rinv_jl d_l) and
// d = x - mean, accumulated from 0 in that order, then p = exp(L - max L) pi
// normalised by its sum, exp being the vector exp of that one value (its
// value does not depend on its place in a run; test_vectorexp checks it
// against the correctly rounded one). The rows must be these bit for bit,
// whatever the sample count (pairs and a lone last sample), the subclass
// count and the band count; the table takes in samples so far out that their other
// exponentials underflow to 0, subclasses that tie, and rows that are not
// contiguous in memory.
TEST(GmmPosteriors, RowsAreTheFormulasExactly)
{
    struct Case
    {
        int bands, subclasses;
        std::size_t samples;
        bool farSamples, tie;
    };
    const Case cases[] = {{3, 5, 8193, true, false}, {3, 4, 2, false, false}, {3, 1, 1, false, false},
                          {3, 7, 101, true, true},   {3, 2, 9000, false, true}, {2, 3, 57, true, false}};
    // Both widths of the quadratic forms (two samples a register, four with
    // AVX2 where the processor has it).
    for (const int level : {VectorExp::Testing::Baseline, VectorExp::Testing::Widest})
    for (const Case& c : cases) {
        VectorExp::Testing::limitLevel(level);
        SCOPED_TRACE(testing::Message() << "level " << level << ", " << c.bands << " bands, " << c.subclasses
                                        << " subclasses, " << c.samples << " samples");
        std::mt19937 rng(c.samples);
        std::uniform_real_distribution<double> uniform(0.0, 255.0);
        GmmSet set;
        gmmInitSet(set);
        gmmSetBands(set, c.bands);
        GmmClass& cls = gmmAddClass(set);
        for (int i = 0; i < c.subclasses; ++i) {
            GmmSubclass& s = gmmAddSubclass(set, cls);
            const GmmSubclass* twin = c.tie && i == 1 ? &cls.subclasses[0] : nullptr;
            for (int j = 0; j < c.bands; ++j) {
                s.means[j] = twin ? twin->means[j] : uniform(rng);
                for (int k = 0; k < c.bands; ++k)
                    s.R[j][k] = twin ? twin->R[j][k] : (j == k ? 20.0 + uniform(rng) : (uniform(rng) - 127.5) * 0.05);
            }
            for (int j = 0; j < c.bands; ++j)
                for (int k = 0; k < j; ++k)
                    s.R[j][k] = s.R[k][j];
            s.pi = twin ? twin->pi : 0.1 + uniform(rng);
        }
        gmmUpdateConstants(cls, c.bands);
        gmmAllocClassData(set, cls, c.samples);
        // Rows of their own, in reverse order of allocation.
        std::vector<std::vector<double>> rows(c.samples, std::vector<double>(std::size_t(c.bands)));
        double** x = cls.classData.x;
        double* const block = x[0];
        for (std::size_t n = 0; n < c.samples; ++n) {
            x[n] = rows[c.samples - 1 - n].data();
            for (int j = 0; j < c.bands; ++j)
                x[n][j] = c.farSamples && n % 7 == 3 ? 4000.0 * (j + 1) : uniform(rng);
        }
        const double total = gmmPosteriors(cls, c.bands);
        double expected = 0.0;
        for (std::size_t n = 0; n < c.samples; ++n) {
            SCOPED_TRACE(n);
            std::vector<double> L(std::size_t(c.subclasses));
            double m = 0.0;
            for (int i = 0; i < c.subclasses; ++i) {
                const GmmSubclass& s = cls.subclasses[i];
                double q = 0.0;
                for (int j = 0; j < c.bands; ++j) {
                    double row = 0.0;
                    for (int l = 0; l < c.bands; ++l)
                        row += s.Rinv[j][l] * (x[n][l] - s.means[l]);
                    q += (x[n][j] - s.means[j]) * row;
                }
                L[std::size_t(i)] = -0.5 * q + s.cnst;
                m = i == 0 ? L[0] : std::max(m, L[std::size_t(i)]);
            }
            double S = 0.0;
            for (int i = 0; i < c.subclasses; ++i) {
                double e = L[std::size_t(i)] - m;
                VectorExp::expInPlace(&e, 1);
                L[std::size_t(i)] = e * cls.subclasses[i].pi;
                S += L[std::size_t(i)];
            }
            for (int i = 0; i < c.subclasses; ++i)
                ASSERT_EQ(cls.classData.p[n][i], L[std::size_t(i)] / S) << "subclass " << i;
            expected += std::log(S) + m;
        }
        // The sum runs in chunks: the same terms, rounded differently.
        EXPECT_NEAR(total, expected, 1e-9 * std::fabs(expected));
        x[0] = block; // the class data frees its own block
        gmmRemoveAllClasses(set);
        gmmFree(set.title);
    }
    VectorExp::Testing::limitLevel(VectorExp::Testing::Widest);
}

// The sums over the samples run on the worker pool; the fit is the same bit
// for bit whatever the number of threads, with samples that fill several
// chunks of the sums and end in a partial one.
TEST(GmmFit, SameOnAnyThreadCount)
{
    // As they come, and as 8-bit colours (the fit then runs over the
    // distinct colours).
    for (const bool eightBit : {false, true}) {
    SCOPED_TRACE(eightBit);
    auto samples =
        clusters({{30, 40, 50}, {200, 60, 90}, {120, 220, 30}, {128, 128, 128}, {90, 10, 240}}, 12007,
                 eightBit ? 2.5 : 9.0, 21);
    if (eightBit)
        samples = eightBitColours(samples);
    struct Model
    {
        std::vector<double> values;
        double likelihood = 0.0;
    };
    auto fit = [&](unsigned threads) {
        const int previous = MT::Testing::setReportedHardwareThreads(threads);
        Fixture f(samples, 7);
        Model m;
        EXPECT_EQ(gmmFitClass(f.set, 0, 0, true, nullptr, 0.1), 0);
        m.likelihood = gmmPosteriors(f.cls(), 3);
        MT::Testing::setReportedHardwareThreads(unsigned(previous));
        for (int i = 0; i < f.cls().subclassCount; ++i) {
            const GmmSubclass& s = f.cls().subclasses[i];
            m.values.push_back(s.pi);
            m.values.push_back(s.N);
            for (int j = 0; j < 3; ++j) {
                m.values.push_back(s.means[j]);
                for (int k = 0; k < 3; ++k)
                    m.values.push_back(s.R[j][k]);
            }
        }
        return m;
    };
    const Model one = fit(1);
    ASSERT_FALSE(one.values.empty());
    for (unsigned threads : {2u, 3u, 4u, MT::hardwareThreads()}) {
        SCOPED_TRACE(threads);
        const Model m = fit(threads);
        ASSERT_EQ(m.values.size(), one.values.size());
        for (std::size_t i = 0; i < m.values.size(); ++i)
            EXPECT_EQ(m.values[i], one.values[i]) << i; // exactly
        EXPECT_EQ(m.likelihood, one.likelihood);
    }
    }
}

// Samples that are 8-bit colours are fitted over their distinct colours, each
// weighing as many samples as share it: the same fit as over the samples one
// by one (here the same samples moved out of the 8-bit range, which the fit
// takes one by one), up to the rounding of the sums taken in another order.
TEST(GmmFit, DistinctColoursFitAsTheirSamples)
{
    const auto colours = eightBitColours(
        clusters({{30, 40, 50}, {200, 60, 90}, {120, 220, 30}, {128, 128, 128}}, 9001, 2.5, 5));
    auto moved = colours;
    for (auto& c : moved)
        for (double& v : c)
            v += 1000.0;
    for (const int requested : {0, 4}) {
        SCOPED_TRACE(requested);
        Fixture a(colours, 6), b(moved, 6);
        ASSERT_EQ(gmmFitClass(a.set, 0, requested, true, nullptr, 0.1), 0);
        ASSERT_EQ(gmmFitClass(b.set, 0, requested, true, nullptr, 0.1), 0);
        ASSERT_EQ(a.cls().subclassCount, b.cls().subclassCount);
        for (int i = 0; i < a.cls().subclassCount; ++i) {
            const GmmSubclass& s = a.cls().subclasses[i];
            const GmmSubclass& t = b.cls().subclasses[i];
            EXPECT_NEAR(s.pi, t.pi, 1e-9) << i;
            EXPECT_NEAR(s.N, t.N, 1e-6) << i;
            EXPECT_NEAR(s.cnst, t.cnst, 1e-9) << i;
            for (int j = 0; j < 3; ++j) {
                EXPECT_NEAR(s.means[j] + 1000.0, t.means[j], 1e-8) << i;
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(s.R[j][k], t.R[j][k], 1e-7 * (1.0 + std::fabs(t.R[j][k]))) << i;
            }
        }
    }
}

// The fit from the colour counts is the fit of the samples they count, bit
// for bit; where the samples would be taken one by one it refuses and
// changes nothing.
TEST(GmmFit, FromCountsAsFromTheSamples)
{
    const auto keyOf = [](const std::vector<double>& s) {
        return std::uint32_t(s[0]) << 16 | std::uint32_t(s[1]) << 8 | std::uint32_t(s[2]);
    };
    const auto model = [](const GmmClass& c) {
        std::vector<double> v{double(c.subclassCount)};
        for (int i = 0; i < c.subclassCount; ++i) {
            const GmmSubclass& s = c.subclasses[i];
            v.insert(v.end(), {s.pi, s.N, s.cnst});
            for (int j = 0; j < 3; ++j) {
                v.push_back(s.means[j]);
                for (int k = 0; k < 3; ++k)
                    v.insert(v.end(), {s.R[j][k], s.Rinv[j][k]});
            }
        }
        return v;
    };
    struct Case
    {
        const char* name;
        std::vector<std::vector<double>> samples;
        bool refused;
    };
    const Case cases[] = {
        // Clusters around the ends of the range and inside it.
        {"clusters",
         eightBitColours(clusters({{30, 40, 50}, {200, 60, 90}, {120, 220, 30}, {0, 255, 128}, {255, 255, 255}},
                                  7001, 3.0, 11)),
         false},
        // Few samples of as many colours: taken one by one.
        {"spread", eightBitColours(clusters({{128, 128, 128}}, 500, 60.0, 3)), true},
        {"one sample", {{1.0, 2.0, 3.0}}, true},
    };
    for (const Case& k : cases)
        for (const int requested : {0, 4, 6}) {
            SCOPED_TRACE(testing::Message() << k.name << ", requested " << requested);
            std::vector<std::uint32_t> counts(kGmmColours, 0);
            for (const auto& s : k.samples)
                ++counts[keyOf(s)];
            const GmmColourCounts colours{counts.data(), k.samples.size(),
                                          [&](std::size_t n) { return keyOf(k.samples[n]); }};
            Fixture bySamples(k.samples, 6), byCounts({}, 6);
            const std::vector<double> before = model(byCounts.cls());
            long long limitA = -1, limitB = -1;
            const int got = gmmFitClassFromCounts(byCounts.set, 0, requested, true, &limitB, 0.1, colours);
            if (k.refused) {
                EXPECT_EQ(got, -3);
                EXPECT_EQ(limitB, -1);
                EXPECT_EQ(model(byCounts.cls()), before);
                continue;
            }
            EXPECT_EQ(got, gmmFitClass(bySamples.set, 0, requested, true, &limitA, 0.1));
            EXPECT_EQ(limitA, limitB);
            EXPECT_EQ(model(byCounts.cls()), model(bySamples.cls())); // exactly
        }
}

// The iteration check is asked once per iteration; a stop ends the fit
// there, merges included, and ends with the scope.
TEST(GmmFit, IterationCheckStopsTheFit)
{
    const auto samples = clusters({{30, 40, 50}, {200, 60, 90}, {120, 220, 30}}, 80, 5.0, 11);
    int full = 0;
    {
        Fixture f(samples, 6);
        const GmmIterationCheck check([&full] {
            ++full;
            return false;
        });
        EXPECT_EQ(gmmFitClass(f.set, 0, 0, true, nullptr, 0.1), 0);
        EXPECT_FALSE(gmmStopRequested());
    }
    ASSERT_GT(full, 5); // at least one iteration per merge
    for (int stopAt : {1, 3, full - 1}) {
        SCOPED_TRACE(stopAt);
        Fixture f(samples, 6);
        int calls = 0;
        {
            const GmmIterationCheck check([&calls, stopAt] { return ++calls == stopAt; });
            gmmFitClass(f.set, 0, 0, true, nullptr, 0.1);
            EXPECT_TRUE(gmmStopRequested());
        }
        EXPECT_EQ(calls, stopAt);
        EXPECT_FALSE(gmmStopRequested());
    }
}

// A requested count of 0 merges down to one subclass and keeps the fit with
// the smallest Rissanen value: the true number of clusters. A positive count
// merges down to it; the current count merges nothing.
TEST(GmmFit, RequestedCount)
{
    const auto samples = clusters({{30, 40, 50}, {200, 60, 90}, {120, 220, 30}}, 80, 5.0, 11);
    struct Case { int initial; int requested; int expected; };
    for (const Case& c : {Case{8, 0, 3}, Case{6, 2, 2}, Case{5, 5, 5}, Case{6, 3, 3}}) {
        SCOPED_TRACE(c.requested);
        Fixture f(samples, c.initial);
        EXPECT_EQ(gmmFitClass(f.set, 0, c.requested, true, nullptr, 0.1), 0);
        EXPECT_EQ(f.cls().subclassCount, c.expected);
        double total = 0;
        for (int i = 0; i < f.cls().subclassCount; ++i)
            total += f.cls().subclasses[i].pi;
        EXPECT_NEAR(total, 1.0, 1e-12);
    }
    Fixture f(samples, 3);
    EXPECT_EQ(gmmFitClass(f.set, 0, -1, true, nullptr, 0.1), -1);
    EXPECT_EQ(f.cls().subclassCount, 3);
}

// Three subclasses fitted to three clusters: merging takes the two nearest.
TEST(GmmFit, MergeTakesTheClosestPair)
{
    const auto samples = clusters({{30, 30, 30}, {200, 200, 200}, {215, 200, 200}}, 60, 3.0, 12);
    Fixture f(samples, 3);
    ASSERT_EQ(gmmFitClass(f.set, 0, 3, true, nullptr, 0.1), 0);
    int first = -1, second = -1;
    gmmMergeClosestPair(f.cls(), 3, &first, &second);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    ASSERT_EQ(f.cls().subclassCount, 2);
    EXPECT_NEAR(f.cls().subclasses[1].means[0], 207.5, 1.5);
    EXPECT_NEAR(f.cls().subclasses[1].pi, 2.0 / 3.0, 1e-6);
}

// A request too large for memory throws std::bad_alloc and leaves the class
// and its data as they were.
TEST(GmmAlloc, HugeRequestThrows)
{
    Fixture f(clusters({{1, 2, 3}}, 40, 1.0, 13), 5);
    double** const x = f.cls().classData.x;
    const std::size_t huge = std::numeric_limits<std::size_t>::max() / 4;
    EXPECT_THROW(gmmAllocClassData(f.set, f.cls(), huge), std::bad_alloc);
    EXPECT_THROW(gmmAllocMatrix(huge, huge), std::bad_alloc);
    EXPECT_THROW(gmmAllocVector(huge), std::bad_alloc);
    EXPECT_THROW(gmmCalloc(huge, 16), std::bad_alloc);
#if !defined(__SANITIZE_ADDRESS__)
#if defined(__has_feature)
#if !__has_feature(address_sanitizer)
#define GMM_REAL_HUGE_ALLOCATION 1
#endif
#else
#define GMM_REAL_HUGE_ALLOCATION 1
#endif
#endif
#ifdef GMM_REAL_HUGE_ALLOCATION
    // Sizes that fit in size_t but not in memory (a painted area of 2^40 pixels).
    EXPECT_THROW(gmmAllocClassData(f.set, f.cls(), std::size_t(1) << 40), std::bad_alloc);
    EXPECT_THROW(gmmMalloc(std::size_t(1) << 62), std::bad_alloc);
#endif
    EXPECT_EQ(f.cls().classData.x, x);
    EXPECT_EQ(f.cls().classData.sampleCount, 40u);
    EXPECT_EQ(gmmFitClass(f.set, 0, 5, true, nullptr, 0.1), 0);
}
