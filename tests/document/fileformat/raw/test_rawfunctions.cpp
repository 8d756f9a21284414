// The RAW development's one-dimensional functions: the sampled table, the
// default tone curve's tables, the two output encodings, the combinators,
// the numeric inversion and the spline (against SciPy's natural spline).

#include "document/fileformat/raw/Raw1DFunction.h"

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Ilvex::DataStorage;

namespace {

// It maps 0..1 onto 0..1 and brings no inverse of its own, so ApplyInverse on it runs the base
// class's numeric inversion.
class Square : public raw_1d_function {
public:
    double Apply(double x) const override { return x * x; }
};

// A function that never rises: for a wanted value of 0.7 no argument is better than another, which
// is the degenerate case for the numeric inversion.
class Constant : public raw_1d_function {
public:
    double Apply(double) const override { return 0.25; }
};

// It leaves 0..1 at both ends, 0.9 giving 1.55 and 0.1 giving -0.05, so it shows whether a
// combinator clamps. Its inverse is exact and needs no search.
class Stretch : public raw_1d_function {
public:
    double Apply(double x) const override { return 2 * x - 0.25; }
    double ApplyInverse(double y) const override { return (y + 0.25) / 2; }
};

// Turns the throw into a comparable value: the message of a std::runtime_error, or an empty string
// when Interpolate returns. An exception of another type passes through and fails the test.
std::string OutOfRangeText(const raw_1d_table& t, float x)
{
    try {
        t.Interpolate(x);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

} // namespace

TEST(Raw1DTable, FillAndInterpolate)
{
    raw_1d_table t(4096);
    EXPECT_EQ(t.Count(), 4096u);
    // A table of n intervals holds n + 2 values: samples 0 to n, then a copy of the last one. The
    // loop therefore reads two entries beyond Count().
    for (unsigned i = 0; i < t.Count() + 2; ++i)
        ASSERT_EQ(t.Values()[i], 0.0f);
    t.Fill(Square());
    EXPECT_EQ(t.Values()[4096], 1.0f);
    EXPECT_EQ(t.Values()[4097], 1.0f);
    EXPECT_EQ(t.Values()[2048], 0.25f);
    // 1 / 4096 / 4096 is a power of two, so the float holds it exactly and strict equality is
    // fair.
    EXPECT_EQ(t.Values()[1], float(1.0 / 4096 / 4096));
    // 1.0 lands on the last sample, with the duplicate as its neighbour.
    EXPECT_EQ(t.Interpolate(1.0f), 1.0f);
    EXPECT_EQ(t.Interpolate(0.0f), 0.0f);
    // Linear between samples: the chord lies above the parabola by at most
    // h^2 / 4.
    for (float x : {0.1f, 0.33f, 0.5001f, 0.77f, 0.999f}) {
        const double exact = double(x) * x;
        // The 1e-6 allows for float rounding. It is the larger part of the tolerance, as h^2 / 4
        // is only about 1.5e-8 for h = 1 / 4096.
        EXPECT_GE(t.Interpolate(x), exact - 1e-6) << x;
        EXPECT_LE(t.Interpolate(x), exact + 0.25 / 4096.0 / 4096.0 + 1e-6) << x;
    }
}

TEST(Raw1DTable, OutOfRangeThrows)
{
    raw_1d_table t(4096);
    t.Fill(raw_1d_identity());
    const char* text = "raw_1d_table::Interpolate parameter out of range";
    // NaN compares false with everything, so a test of the form x < 0 or x > 1 would let it
    // through to the index; it has to throw like the others.
    for (float x : {-0.001f, 1.001f, -1e30f, 1e30f, std::nanf(""), INFINITY})
        EXPECT_EQ(OutOfRangeText(t, x), text) << x;
    EXPECT_EQ(OutOfRangeText(t, 1.0f), "");
    // Just past 1 but still inside the last interval: the duplicate entry.
    EXPECT_EQ(t.Interpolate(1.0f + 1.0f / 8192), 1.0f);
}

TEST(ToneCurveAcr3, PublishedRowsHeldExactly)
{
    // One row of both tables: entry i stands for the argument i / 1024, so i runs from 0 to 1024.
    struct Row {
        int i;
        float forward, inverse;
    };
    const Row rows[] = {{0, 0.00000f, 0.00000f},   {1, 0.00078f, 0.00121f},   {2, 0.00160f, 0.00237f},
                        {128, 0.25961f, 0.07152f}, {256, 0.52069f, 0.12122f}, {384, 0.69035f, 0.17393f},
                        {512, 0.80486f, 0.23787f}, {640, 0.88453f, 0.32053f}, {768, 0.93986f, 0.43434f},
                        {896, 0.97702f, 0.60748f}, {1024, 1.00000f, 1.00000f}};
    const auto& curve = raw_tone_curve_acr3_default::Instance();
    for (const Row& r : rows) {
        // The stored floats must match to the bit. Apply returns a double that went through the
        // interpolation, so the checks through the curve object allow a few units in the last
        // place.
        EXPECT_EQ(ToneCurveAcr3Forward()[r.i], r.forward) << r.i;
        EXPECT_EQ(ToneCurveAcr3Inverse()[r.i], r.inverse) << r.i;
        EXPECT_FLOAT_EQ(float(curve.Apply(r.i / 1024.0)), r.forward) << r.i;
        EXPECT_FLOAT_EQ(float(curve.ApplyInverse(r.i / 1024.0)), r.inverse) << r.i;
    }
    EXPECT_EQ(curve.Apply(0), 0);
    // 0.5 is entry 512 of 1024, so the answer is that row's value with no interpolation in it.
    EXPECT_FLOAT_EQ(float(curve.Apply(0.5)), 0.80486f);
    EXPECT_EQ(curve.Apply(1), 1);
    EXPECT_NEAR(curve.ApplyInverse(0.80486), 0.5, 1e-6);
    // Outside 0..1 the end intervals extend; NaN does not index anything.
    EXPECT_NEAR(curve.Apply(-0.001), -0.001 * 1024 * 0.00078, 1e-7);
    EXPECT_NEAR(curve.Apply(1.0005), 1.0, 1e-3);
    (void)curve.Apply(std::nan(""));
    (void)curve.Apply(1e300);
}

TEST(ToneCurveAcr3, TablesRiseAndInvertEachOther)
{
    const float* f = ToneCurveAcr3Forward();
    const float* inv = ToneCurveAcr3Inverse();
    // The rise must be strict: two equal neighbours would give one output for a whole interval,
    // and the curve could not be inverted there. Reading i + 1 stays in the table, whose last
    // entry is 1024.
    for (int i = 0; i < 1024; ++i) {
        ASSERT_LT(f[i], f[i + 1]) << i;
        ASSERT_LT(inv[i], inv[i + 1]) << i;
    }
    // Both tables share their knots, so the round trip stays close.
    const auto& curve = raw_tone_curve_acr3_default::Instance();
    double worst = 0;
    for (int i = 0; i <= 1000; ++i) {
        const double x = i / 1000.0;
        worst = std::max(worst, std::abs(curve.ApplyInverse(curve.Apply(x)) - x));
    }
    // The trip cannot be exact. Both tables are straight between their own entries, and the
    // inverse of one such polyline bends at other places than the other table does.
    EXPECT_LT(worst, 0.005);
    // The forward table at an inverse row's value gives back the row.
    const int rows[] = {128, 256, 384, 512, 640, 768, 896};
    for (int i : rows)
        EXPECT_NEAR(curve.Apply(inv[i]), i / 1024.0, 1e-5) << i;
}

TEST(RawEncodings, SRGB)
{
    const auto& s = raw_function_GammaEncode_sRGB::Instance();
    // The joint itself belongs to the straight segment, so the expected value is the plain
    // product.
    EXPECT_DOUBLE_EQ(s.Apply(0.0031308), 12.92 * 0.0031308);
    EXPECT_NEAR(s.Apply(0.0031308), 0.040449936, 1e-9);
    EXPECT_DOUBLE_EQ(s.Apply(1), 1.0);
    EXPECT_DOUBLE_EQ(s.Apply(0), 0.0);
    EXPECT_NEAR(s.Apply(0.18), 0.4613561, 1e-6);
    // The arguments lie below, on and above the joint, so the inverse has to choose the matching
    // branch each time.
    for (double x : {0.0, 0.001, 0.0031308, 0.01, 0.2, 0.5, 0.9, 1.0})
        EXPECT_NEAR(s.ApplyInverse(s.Apply(x)), x, 1e-12) << x;
    EXPECT_FALSE(s.IsIdentity());
}

TEST(RawEncodings, Gamma18JoinsItsCubicStart)
{
    const auto& g = raw_function_GammaEncode_1_8::Instance();
    // The joint of the two pieces: below x1 the curve is a cubic, above it the power 1 / 1.8, and
    // both give y1 there.
    const double x1 = 0.00082118790552;
    const double y1 = 0.019310851;
    EXPECT_EQ(g.Apply(0), 0);
    EXPECT_NEAR(g.Apply(x1), y1, 1e-9);
    EXPECT_NEAR(std::pow(x1, 1 / 1.8), y1, 1e-8);
    // Value and slope continue across the joint; the start slope is 32.
    const double h = 1e-7;
    // The left quotient samples the cubic and the right one the power. The common slope is y1 /
    // (1.8 * x1), about 13.06; the tolerance leaves room for the curvature over h.
    EXPECT_NEAR((g.Apply(x1) - g.Apply(x1 - h)) / h, (g.Apply(x1 + h) - g.Apply(x1)) / h, 3e-3);
    EXPECT_NEAR(g.Apply(1e-9) / 1e-9, 32, 1e-3);
    EXPECT_NEAR(g.Apply(0.5), std::pow(0.5, 1 / 1.8), 1e-15);
    // The first two arguments lie below the joint and take the inverse of the cubic; those above
    // it invert by a plain power.
    for (double x : {0.0001, 0.0005, x1, 0.001, 0.1, 0.7, 1.0})
        EXPECT_NEAR(g.ApplyInverse(g.Apply(x)), x, 1e-7) << x;
    EXPECT_DOUBLE_EQ(g.ApplyInverse(0.5), std::pow(0.5, 1.8));
    EXPECT_EQ(g.ApplyInverse(0), 0);
}

TEST(Raw1DFunctions, DefaultInversionAndCombinators)
{
    // A constant function stops at once and answers 1.
    EXPECT_EQ(Constant().ApplyInverse(0.7), 1.0);
    EXPECT_NEAR(Square().ApplyInverse(0.25), 0.5, 1e-9);
    EXPECT_NEAR(Square().ApplyInverse(0.0), 0.0, 1e-9);

    const Square sq;
    const raw_1d_identity id;
    const raw_1d_inverse inv(sq);
    EXPECT_NEAR(inv.Apply(0.49), 0.7, 1e-9);
    // Inverting the inverse must call the wrapped function directly: the equality is exact, which
    // a numeric search would not promise.
    EXPECT_EQ(inv.ApplyInverse(0.7), sq.Apply(0.7));
    EXPECT_FALSE(inv.IsIdentity());
    EXPECT_TRUE(raw_1d_inverse(id).IsIdentity());

    // The intermediate value is clamped to 0..1 between the two functions.
    const Stretch st;
    // The first argument is applied first: 0.5 becomes 0.75 in the stretch and 0.5625 in the
    // square. Without the clamp 0.1 would give (-0.05)^2 = 0.0025 instead of 0.
    const raw_1d_concatenate c(st, sq);
    EXPECT_DOUBLE_EQ(c.Apply(0.9), 1.0);
    EXPECT_DOUBLE_EQ(c.Apply(0.1), 0.0);
    EXPECT_DOUBLE_EQ(c.Apply(0.5), 0.75 * 0.75);
    // The inverse goes backwards: the square's numeric inverse gives 0.75, then the stretch gives
    // (0.75 + 0.25) / 2 = 0.5.
    EXPECT_NEAR(c.ApplyInverse(0.75 * 0.75), 0.5, 1e-9);
    EXPECT_FALSE(c.IsIdentity());
    EXPECT_TRUE(raw_1d_concatenate(id, id).IsIdentity());
    EXPECT_FALSE(raw_1d_concatenate(id, sq).IsIdentity());
}

TEST(Raw1DFunctions, ExposureTone)
{
    EXPECT_EQ(raw_function_exposure_tone().Apply(0.6), 0.6);
    // The arguments are the slope of the straight start and the three coefficients of the
    // quadratic after it. At 0.25 the line still holds and gives 0.5, where the quadratic would
    // give 0.1875; at 0.5 the quadratic gives 0.46875 and not 1.0.
    const raw_function_exposure_tone t(2.0, -0.5, 1.5, -0.15625);
    EXPECT_DOUBLE_EQ(t.Apply(0.25), 0.5);
    EXPECT_DOUBLE_EQ(t.Apply(0.1), 0.2);
    EXPECT_DOUBLE_EQ(t.Apply(0.5), (-0.5 * 0.5 + 1.5) * 0.5 - 0.15625);
}

TEST(RawSpline, TwoPointsAreTheIdentity)
{
    const raw_spline_solver s({0, 1}, {0, 1});
    EXPECT_TRUE(s.IsIdentity());
    for (double x : {0.0, 0.3, 0.75, 1.0})
        EXPECT_NEAR(s.Apply(x), x, 1e-15);
    // Neither a moved end point nor a third point counts as the identity, even though the three
    // points here lie on the diagonal.
    EXPECT_FALSE(raw_spline_solver({0, 1}, {0, 0.9}).IsIdentity());
    EXPECT_FALSE(raw_spline_solver({0, 0.5, 1}, {0, 0.5, 1}).IsIdentity());
}

// The solved spline is the natural cubic spline through the points: SciPy
// computes the same curve independently.
TEST(RawSpline, MatchesSciPyNaturalSpline)
{
    // The spacing is uneven on purpose of the check: with equal intervals a mistake in the
    // interval weights could cancel out.
    const std::vector<double> xs{0, 0.1, 0.25, 0.4, 0.7, 0.85, 1};
    const std::vector<double> ys{0, 0.05, 0.3, 0.45, 0.8, 0.88, 1};
    raw_spline_solver s(xs, ys);
    std::vector<double> probes;
    for (int i = 0; i <= 40; ++i)
        probes.push_back(i / 40.0);
    // The script repeats xs, ys and the 41 probe positions as text, so a change to either side has
    // to be made in both. repr prints enough digits to read the same double back.
    QString script = QStringLiteral("from scipy.interpolate import CubicSpline\n"
                                    "xs=[0,0.1,0.25,0.4,0.7,0.85,1]\nys=[0,0.05,0.3,0.45,0.8,0.88,1]\n"
                                    "c=CubicSpline(xs,ys,bc_type='natural')\n"
                                    "print(' '.join(repr(float(c(i/40.0))) for i in range(41)))\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    // Python with SciPy is required here: a missing interpreter or module fails the test and does
    // not skip it.
    ASSERT_TRUE(python.waitForStarted(30000));
    ASSERT_TRUE(python.waitForFinished(120000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QList<QByteArray> values = python.readAllStandardOutput().trimmed().split(' ');
    // Checked before the loop, which indexes all 41 values.
    ASSERT_EQ(values.size(), 41);
    for (int i = 0; i <= 40; ++i)
        EXPECT_NEAR(s.Apply(probes[i]), values[i].toDouble(), 1e-12) << probes[i];
    // The knots themselves are hit exactly by the bisection.
    for (std::size_t i = 0; i < xs.size(); ++i)
        EXPECT_EQ(s.Apply(xs[i]), ys[i]);
    // Outside the knots the curve holds the end values and does not extrapolate the cubic.
    EXPECT_EQ(s.Apply(-1), 0);
    EXPECT_EQ(s.Apply(2), 1);
}
