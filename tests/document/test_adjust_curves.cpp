// The tone-curve adjustment: the natural spline against scipy's CubicSpline,
// the point/table conversions (rendering within one level of the exact
// spline, fits that re-render within their tolerance), the tables and their
// read-out for every sample type (8-bit against cv::LUT, 16-bit and float
// against a scalar read-out of the rules), the composite composition, the
// settings with their bounds, and the table cache.

#include "ToneTableTestSupport.h"

#include "document/adjust/kernels/CurvePoints.h"
#include "document/adjust/kinds/Curves.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <vector>

namespace {

using namespace ToneTableTest;
using namespace Ilvex::Document;

constexpr std::uint32_t kRGB = DataStorageTest::RGB;

// Relies on a new record starting in spline mode, so just the points need setting; FreeHand below
// has to switch that mode off before its values count.
CurveRecord Spline(CurvePoints points)
{
    CurveRecord c;
    c.points = std::move(points);
    return c;
}

CurveRecord FreeHand(std::vector<float> values)
{
    CurveRecord c;
    c.splineMode = false;
    c.table = std::move(values);
    return c;
}

// Fetches the record that Process left in the cache under the key "Curves". The cast yields null
// both for a missing record and for one of another type, so either case is reported by the
// expectation.
Adjustment_Curves::sPrecalcParams::ptr_t CachedTables(const PrecalcCache& cache)
{
    auto* record = dynamic_cast<Adjustment_Curves::sPrecalcParams*>(cache.Find(QStringLiteral("Curves")).get());
    EXPECT_TRUE(record) << "no record under \"Curves\"";
    return record;
}

// Builds the table of one curve on its own, without a composite. With n = 0 the length is left to
// Build: the tests below expect 256 entries for an 8-bit spline, 4096 for a 16-bit one, the number
// of stored values for an 8-bit free-hand curve, and an empty table for a default curve.
template <class T>
std::vector<T> Table(const CurveRecord& curve, int n = 0)
{
    CurvesLUT<T> lut(curve);
    lut.Build(n);
    return lut.table;
}

// Random strictly increasing points: x spread over 0..1 with gaps of at
// least 0.05, y anywhere in 0..1.
CurvePoints RandomPoints(std::mt19937& rng, int count)
{
    // The generator's sequence is fixed by the standard but the distribution's is not, so a seed
    // repeats its points with one standard library and may give others with another.
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    // Rejection sampling: a draw with two x closer than 0.05 is thrown away whole and redrawn. The
    // chance of passing falls quickly with count: 8 free points need 7 gaps, and about 0.65^8, or
    // 3 percent, of the draws pass. A count above 21 could not pass at all, as 21 gaps need more
    // than the whole range.
    for (;;) {
        std::vector<float> xs(static_cast<std::size_t>(count));
        for (float& x : xs)
            x = u(rng);
        // About half of the draws are pinned to both ends of the range; the others leave a stretch
        // before the first and after the last point, where tables hold the end values. Pinning
        // comes before the sort, which then puts 0 and 1 in first and last place.
        if (rng() % 2) {
            xs.front() = 0.0f;
            xs.back() = 1.0f;
        }
        std::sort(xs.begin(), xs.end());
        bool spaced = true;
        for (int i = 1; i < count; ++i)
            spaced = spaced && xs[i] - xs[i - 1] >= 0.05f;
        if (!spaced)
            continue;
        CurvePoints p;
        for (float x : xs)
            p.push_back({x, u(rng)});
        return p;
    }
}

// ---------------------------------------------------------------------------
// The spline against scipy

struct ScipyCurve {
    std::vector<double> second, slope; // at the knots
    std::vector<double> value;         // at i / 255 for i in 0..255
};

// Sends all sets to one Python process, one line of alternating x and y per set, and reads back
// three lines per set: second derivatives at the knots, slopes at the knots, and 256 curve values.
// On a wrong line count the result is empty, which the caller's size check turns into a stop.
std::vector<ScipyCurve> Scipy(const std::vector<CurvePoints>& sets)
{
    std::ostringstream in;
    // Nine significant digits tell any two floats apart, so the points scipy solves for differ
    // from the tested ones by a few parts in 1e9, well below the tolerances used.
    in.precision(9);
    for (const CurvePoints& p : sets) {
        for (const CurvePoint& q : p)
            in << double(q.x) << " " << double(q.y) << " ";
        in << "\n";
    }
    // The 'natural' boundary sets the second derivative to zero at both ends, the same condition
    // the records are checked for. repr prints doubles so that they read back unchanged. A blank
    // input line prints nothing, so an empty set would make the line count below fail.
    const char* script = R"(
import sys
import numpy as np
from scipy.interpolate import CubicSpline
for line in sys.stdin:
    v = [float(t) for t in line.split()]
    if not v:
        continue
    x = np.array(v[0::2]); y = np.array(v[1::2])
    s = CubicSpline(x, y, bc_type='natural')
    u = np.arange(256) / 255.0
    print(' '.join(repr(float(t)) for t in s(x, 2)))
    print(' '.join(repr(float(t)) for t in s(x, 1)))
    print(' '.join(repr(float(t)) for t in s(u)))
)";
    const QList<QByteArray> lines = runPython(script, QByteArray::fromStdString(in.str())).trimmed().split('\n');
    std::vector<ScipyCurve> out;
    if (lines.size() != 3 * int(sets.size())) {
        ADD_FAILURE() << "scipy gave " << lines.size() << " lines";
        return out;
    }
    auto numbers = [](const QByteArray& line) {
        std::vector<double> v;
        for (const QByteArray& f : line.split(' '))
            v.push_back(f.toDouble());
        return v;
    };
    // The order of the three lines must match both the print order in the script and the member
    // order of ScipyCurve, since the struct is filled by position.
    for (int i = 0; i < int(sets.size()); ++i)
        out.push_back({numbers(lines[3 * i]), numbers(lines[3 * i + 1]), numbers(lines[3 * i + 2])});
    return out;
}

TEST(CurvesSpline, RecordsAndRenderingMatchScipy)
{
    std::mt19937 rng(11);
    // The first set is collinear, so its second derivatives are zero; the second turns back
    // between its inner points; the third starts at 0.1 and ends at 0.9, which brings in the flat
    // stretches outside the points. With three random sets for each count from 3 to 8 there are 21
    // in all.
    std::vector<CurvePoints> sets = {
        {{0, 0}, {0.5f, 0.5f}, {1, 1}},
        {{0, 0}, {0.25f, 0.6f}, {0.75f, 0.4f}, {1, 1}},
        {{0.1f, 0.9f}, {0.4f, 0.1f}, {0.6f, 0.8f}, {0.9f, 0.2f}},
    };
    for (int count = 3; count <= 8; ++count)
        for (int rep = 0; rep < 3; ++rep)
            sets.push_back(RandomPoints(rng, count));
    const auto scipy = Scipy(sets);
    ASSERT_EQ(scipy.size(), sets.size());
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const CurvePoints& p = sets[s];
        const auto r = ComputeSplineRecords(p);
        ASSERT_EQ(r.size(), p.size());
        const ScipyCurve& want = scipy[s];
        ASSERT_EQ(want.second.size(), p.size());
        // The single-precision solve loses digits in proportion to the
        // largest values of the system: 1e-6 relative to them.
        double scale = 1.0;
        for (double m : want.second)
            scale = std::max(scale, std::fabs(m));
        for (double d : want.slope)
            scale = std::max(scale, std::fabs(d));
        for (std::size_t k = 0; k < p.size(); ++k) {
            EXPECT_EQ(r[k].x, p[k].x);
            EXPECT_EQ(r[k].y, p[k].y);
            // Single precision against double: 1e-6 relative to the size of
            // the value (second derivatives reach the hundreds).
            EXPECT_NEAR(r[k].M, k == 0 ? 0.0 : want.second[k], 1e-6 * scale) << "set " << s << " knot " << k;
            // Slope and D of record k are compared with the segment that ends at knot k. Knot 0
            // ends no segment, so its slope and D are expected to be zero, which is checked after
            // the loop.
            if (k == 0)
                continue;
            EXPECT_NEAR(r[k].slope, want.slope[k], 1e-6 * scale) << "set " << s << " knot " << k;
            const double h = double(p[k].x) - p[k - 1].x;
            // The second derivative of a cubic is linear along a segment, so its third derivative
            // is constant there: the change in second derivative divided by the segment length.
            const double d = (want.second[k] - want.second[k - 1]) / h;
            // Dividing by h magnifies the error of the second derivatives, so the tolerance grows
            // with it: at the smallest random gap, 0.05, it is 20 times as wide.
            EXPECT_NEAR(r[k].D, d, 1e-6 * scale / h) << "set " << s << " knot " << k;
        }
        EXPECT_EQ(r[0].slope, 0.0f);
        EXPECT_EQ(r[0].D, 0.0f);

        // The rendered table within one level of the exact spline; outside
        // the points, the truncated end values.
        std::vector<int> table;
        CurvePointsToTable(p, table, 256, 256);
        ASSERT_EQ(table.size(), 256u);
        // The casts truncate. For the third set, 0.1 * 255 = 25.5 gives x0 = 25 and 0.9 * 255 =
        // 229.5 gives xl = 229, so entries 0 to 24 hold the first y and entries from 229 on hold
        // the last.
        const int x0 = int(p.front().x * 255.0f), xl = int(p.back().x * 255.0f);
        for (int i = 0; i < 256; ++i) {
            if (i < x0)
                EXPECT_EQ(table[i], int(p.front().y * 255.0f)) << i;
            else if (i >= xl)
                EXPECT_EQ(table[i], int(p.back().y * 255.0f)) << i;
            else
                EXPECT_NEAR(table[i], std::clamp(std::round(want.value[i] * 255), 0.0, 255.0), 1.0)
                    << "set " << s << " entry " << i;
        }
        // The 8-bit Curves table of the same points: within one level too.
        const auto lut = Table<std::uint8_t>(Spline(p));
        // A natural spline can overshoot 0..1 between its points while table entries cannot, so
        // the reference is clamped before comparing. Entries outside the points are left out here.
        for (int i = std::max(x0, 0); i < xl; ++i)
            EXPECT_NEAR(lut[i], std::clamp(std::round(want.value[i] * 255), 0.0, 255.0), 1.0)
                << "set " << s << " entry " << i;
    }
}

TEST(CurvePointsToTable, KnownTables)
{
    struct Case {
        const char* what;
        CurvePoints points;
        int n, range;
        std::vector<int> want; // empty: checked by the lambda below
    };
    // Positions span 0..n-1 and levels 0..range-1, and the levels are truncated. In the identity
    // case entry 1 is 0.25 * 255 = 63.75, stored as 63. In the ramp, x = 0.25 and 0.75 fall on
    // entries 2 and 6 of 9, so entry 3 is a quarter of the way up to 100, which is 25.
    const Case cases[] = {
        {"identity in 5", {{0, 0}, {1, 1}}, 5, 256, {0, 63, 127, 191, 255}},
        {"flat pair", {{0.25f, 0.5f}, {0.75f, 0.5f}}, 8, 256, {127, 127, 127, 127, 127, 127, 127, 127}},
        {"one point", {{0.5f, 1}}, 16, 256, std::vector<int>(16, 255)},
        {"ramp", {{0.25f, 0}, {0.75f, 1}}, 9, 101, {0, 0, 0, 25, 50, 75, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        std::vector<int> t;
        CurvePointsToTable(c.points, t, c.n, c.range);
        EXPECT_EQ(t, c.want) << c.what;
    }
    std::vector<int> identity, collinear;
    CurvePointsToTable({{0, 0}, {1, 1}}, identity, 256, 256);
    CurvePointsToTable({{0, 0}, {0.5f, 0.5f}, {1, 1}}, collinear, 256, 256);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(identity[i], i);
        EXPECT_EQ(collinear[i], i) << "a natural spline through collinear points is the line";
    }
}

// ---------------------------------------------------------------------------
// Tables back to points

std::vector<int> Rendered(const CurvePoints& p, int n, int range)
{
    std::vector<int> t;
    CurvePointsToTable(p, t, n, range);
    return t;
}

TEST(TableToCurvePoints, KnownFits)
{
    // The output starts with a leftover point, so a fit that appended to it instead of replacing
    // it would fail the size checks below.
    auto fit = [](const std::vector<int>& t, int range = 256) {
        CurvePoints out = {{0.3f, 0.3f}};
        EXPECT_TRUE(TableToCurvePoints(out, t, range));
        return out;
    };
    std::vector<int> identity(256);
    for (int i = 0; i < 256; ++i)
        identity[i] = i;
    CurvePoints p = fit(identity);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].x, 0.0f);
    EXPECT_EQ(p[0].y, 0.0f);
    EXPECT_EQ(p[1].x, 1.0f);
    EXPECT_EQ(p[1].y, 1.0f);

    p = fit(std::vector<int>(40, 128));
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].x, 0.0f);
    EXPECT_EQ(p[1].x, 1.0f);
    EXPECT_EQ(p[0].y, 128.0f / 255.0f);
    EXPECT_EQ(p[1].y, 128.0f / 255.0f);

    // Entries 0 to 50 are 0 and entries 200 to 255 are 255. The fit is expected to drop both flat
    // runs and start at the last 0 and end at the first 255; the straight part between them needs
    // no inner point.
    std::vector<int> clipped(256);
    for (int i = 0; i < 256; ++i)
        clipped[i] = i <= 50 ? 0 : i >= 200 ? 255 : (i - 50) * 255 / 150;
    p = fit(clipped);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].x, 50.0f / 255.0f);
    EXPECT_EQ(p[0].y, 0.0f);
    EXPECT_EQ(p[1].x, 200.0f / 255.0f);
    EXPECT_EQ(p[1].y, 1.0f);

    // Short leading flat runs are absorbed into the fit, long ones stay.
    for (int run : {4, 19}) {
        std::vector<int> t(256);
        for (int i = 0; i < 256; ++i) {
            // The curve u(2 - u) climbs from 0 to 1 with a falling slope, so no straight line
            // matches it and at least three points are needed. Entries 0 to run are all 0: with
            // run = 4 the first point is expected at entry 0, with run = 19 at entry 19, the end
            // of the flat stretch.
            const double u = std::max(0, i - run) / double(255 - run);
            t[i] = int(std::lround(255 * u * (2 - u)));
        }
        p = fit(t);
        ASSERT_GE(p.size(), 3u) << run;
        EXPECT_EQ(p.front().x, run == 4 ? 0.0f : 19.0f / 255.0f) << run;
    }

    // Neighbours jump by the full range, so no small set of points can follow this table. The fit
    // must report failure and leave the caller's points as they were.
    std::vector<int> alternating(256);
    for (int i = 0; i < 256; ++i)
        alternating[i] = i % 2 ? 255 : 0;
    CurvePoints untouched = {{0.25f, 0.75f}, {0.5f, 0.5f}};
    EXPECT_FALSE(TableToCurvePoints(untouched, alternating, 256));
    ASSERT_EQ(untouched.size(), 2u);
    EXPECT_EQ(untouched[0].x, 0.25f);
    EXPECT_EQ(untouched[1].y, 0.5f);
}

// Tables rendered from random curves come back as points that lie on the
// table and re-render within range / 25 between the kept ends.
TEST(TableToCurvePoints, RoundTripWithinTolerance)
{
    std::mt19937 rng(5);
    int fitted = 0;
    for (int rep = 0; rep < 200; ++rep) {
        // Lengths run from 64 to 463 entries. Every third table has 256 levels, the others between
        // 2 and 2001, so very coarse tables are covered too.
        const int n = 64 + int(rng() % 400);
        const int range = rep % 3 == 0 ? 256 : 2 + int(rng() % 2000);
        const auto q = Rendered(RandomPoints(rng, 3 + int(rng() % 4)), n, range);
        CurvePoints out;
        // A refused fit is allowed and skipped; the count after the loop keeps refusals below a
        // quarter of the 200 tables.
        if (!TableToCurvePoints(out, q, range))
            continue;
        ++fitted;
        ASSERT_GE(out.size(), 2u);
        ASSERT_LE(out.size(), 9u);
        for (const CurvePoint& p : out) {
            // A point's x is an entry number divided by n - 1. Rounding recovers that entry, where
            // truncating could give the one before it.
            const int i = int(std::lround(p.x * (n - 1)));
            EXPECT_EQ(p.y, float(q[i]) / float(range - 1)) << "points lie on the table";
        }
        const int s0 = int(std::lround(out.front().x * (n - 1)));
        const int s1 = int(std::lround(out.back().x * (n - 1)));
        const auto again = Rendered(out, n, range);
        // The bound range / 25 used below is an integer division: 10 levels for a range of 256,
        // and 0 for ranges under 25, which must then render exactly. Both end entries are left out
        // of the comparison.
        int renderError = 0;
        for (int j = s0 + 1; j < s1; ++j)
            renderError = std::max(renderError, std::abs(again[j] - q[j]));
        if (out.size() == 2) {
            // Two points come from the straight-line test (the line through
            // its two entries within 2 levels of the table; re-rendering may
            // start one entry early, as x (n - 1) can truncate below the
            // entry) or from the fit.
            const double slope = s1 > s0 ? double(q[s1] - q[s0]) / (s1 - s0) : 0.0;
            double lineError = 0.0;
            for (int j = s0 + 1; j < s1; ++j)
                lineError = std::max(lineError, std::abs(q[s0] + slope * (j - s0) - q[j]));
            EXPECT_TRUE(lineError <= 3.0 || renderError <= range / 25) << rep;
            continue;
        }
        EXPECT_LE(renderError, range / 25) << "rep " << rep;
    }
    EXPECT_GT(fitted, 150) << "smooth curves are nearly always fitted";
}

// ---------------------------------------------------------------------------
// Tables and their read-out

TEST(CurvesTables, KnownEntries)
{
    // The ends are y * 255: 0.2 gives 51 and 0.8 gives 204.
    const auto line = Table<std::uint8_t>(Spline({{0, 0.2f}, {1, 0.8f}}));
    ASSERT_EQ(line.size(), 256u);
    EXPECT_EQ(line[0], 51);
    EXPECT_EQ(line[255], 204);
    for (int i = 1; i < 256; ++i)
        EXPECT_GE(line[i], line[i - 1]);
    // 0.25 * 255 = 63.75 and 0.75 * 255 = 191.25, so entries up to 63 lie before the first point,
    // and the last y already applies from entry 191.
    const auto ramp = Table<std::uint8_t>(Spline({{0.25f, 0}, {0.75f, 1}}));
    for (int i = 0; i < 256; ++i) {
        if (i <= 63)
            EXPECT_EQ(ramp[i], 0) << i;
        if (i >= 191)
            EXPECT_EQ(ramp[i], 255) << i;
    }
    EXPECT_GT(ramp[127], 100);
    EXPECT_LT(ramp[127], 155);

    std::vector<float> values(128);
    for (int i = 0; i < 128; ++i)
        values[i] = float(i * i) / float(127 * 127);
    // An 8-bit free-hand table keeps its own length, here 128, so Lookup must scale the sample to
    // the table instead of using it as an index; 255 has to land on entry 127.
    CurvesLUT<std::uint8_t> fh(FreeHand(values));
    fh.Build(0);
    ASSERT_EQ(fh.table.size(), 128u);
    EXPECT_EQ(fh.Lookup(255), fh.table[127]);
    EXPECT_EQ(fh.Lookup(0), fh.table[0]);

    CurvesLUT<std::uint16_t> s16(Spline({{0, 0.1f}, {0.3f, 0.7f}, {1, 0.9f}}));
    s16.Build(0);
    ASSERT_EQ(s16.table.size(), 4096u);
    EXPECT_EQ(s16.Lookup(65535), s16.table[4095]);
    // 65536 levels share 4096 entries, so sample 16 falls at 16 * 4095 / 65535, just under entry
    // 1. The two strict bounds, each widened by one, together mean a result between entries 0 and
    // 1, ends included.
    const int between = s16.Lookup(16);
    EXPECT_GT(between, std::min(s16.table[0], s16.table[1]) - 1);
    EXPECT_LT(between, std::max(s16.table[0], s16.table[1]) + 1);
    EXPECT_EQ(Table<float>(Spline({{0, 0}, {1, 1}})).size(), 0u) << "a default curve builds nothing";
    // The requested length counts for float splines only: the same kind of request leaves the
    // integer tables at 256 and 4096 entries.
    EXPECT_EQ(Table<float>(Spline({{0, 0.5f}, {1, 1}}), 300).size(), 300u);
    EXPECT_EQ(Table<std::uint8_t>(Spline({{0, 0.5f}, {1, 1}}), 300).size(), 256u);
    EXPECT_EQ(Table<std::uint16_t>(Spline({{0, 0.5f}, {1, 1}}), 20000).size(), 4096u);

    // Free-hand resampling to one entry takes the first value.
    EXPECT_EQ(Table<float>(FreeHand({0.25f, 0.5f, 1}), 1), std::vector<float>{0.25f});
}

// The read-out of long free-hand tables: every input lands inside the table
// (the 8-bit position needs 64 bits from about 32 900 entries on; the
// 16-bit one is limited to 65536 entries).
TEST(CurvesTables, LongFreeHandTablesStayInside)
{
    // The lengths lie below, at and above the 65536-entry limit of the 16-bit table, and all are
    // beyond the length from which the 8-bit position needs 64 bits.
    for (int m : {40000, 65536, 70000}) {
        std::vector<float> values(static_cast<std::size_t>(m));
        // The values fall from 1 to 0, so the lowest sample must read full scale and the highest
        // must read 0; a position that wrapped or stopped short of the end would show.
        for (int i = 0; i < m; ++i)
            values[i] = 1.0f - float(i) / float(m - 1);
        CurvesLUT<std::uint8_t> t8(FreeHand(values));
        t8.Build(0);
        ASSERT_EQ(t8.table.size(), std::size_t(m));
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(t8.Lookup(std::uint8_t(x)), referenceLookup(t8.table, std::uint8_t(x))) << m << " " << x;
        EXPECT_EQ(t8.Lookup(255), 0);
        EXPECT_EQ(t8.Lookup(0), 255);
        CurvesLUT<std::uint16_t> t16(FreeHand(values));
        t16.Build(0);
        EXPECT_EQ(t16.table.size(), std::size_t(std::min(m, 65536)));
        EXPECT_EQ(t16.Lookup(65535), 0);
        EXPECT_EQ(t16.Lookup(0), 65535);
        // An odd step shares no factor with 65536, so the 676 samples taken pass through every
        // value of the low byte without trying all inputs.
        for (int x = 0; x < 65536; x += 97)
            ASSERT_EQ(t16.Lookup(std::uint16_t(x)), referenceLookup(t16.table, std::uint16_t(x)));
    }
}

// NaN fails every ordered comparison, so it needs a defined route to an entry before it becomes an
// index; it is expected to read the first entry, like a sample below 0. The curve dips to 0.1 in
// the middle, which sets its ends apart from the entries between them.
TEST(CurvesTables, FloatSamplesOutsideTheRange)
{
    CurvesLUT<float> t(Spline({{0, 0.3f}, {0.5f, 0.1f}, {1, 0.6f}}));
    t.Build(0);
    EXPECT_EQ(t.Lookup(-0.5f), t.table.front());
    EXPECT_EQ(t.Lookup(std::nanf("")), t.table.front());
    EXPECT_EQ(t.Lookup(1.0f), t.table.back());
    EXPECT_EQ(t.Lookup(7.0f), t.table.back());
}

// ---------------------------------------------------------------------------
// Processing

CurvesMap SampleCurves()
{
    CurvesMap m;
    m[0] = Spline({{0, 0.1f}, {0.4f, 0.55f}, {1, 0.95f}});
    m[ChannelId_Red] = Spline({{0.1f, 0}, {0.5f, 0.7f}, {0.8f, 0.6f}, {1, 1}});
    // Indexing alone creates the entry. That differs from leaving the channel out: ExpectedTable
    // gives the composite's table for a default entry but an empty one for a missing entry.
    m[ChannelId_Green]; // default: the composite alone
    std::vector<float> values(300);
    for (int i = 0; i < 300; ++i)
        values[i] = 0.5f + 0.5f * std::sin(float(i) / 30.0f);
    m[ChannelId_Blue] = FreeHand(values);
    return m;
}

// Works out the table a channel should be read through. A missing entry gives an empty table, even
// beside a composite; a default entry gives the composite's table, which is empty if there is no
// composite; a curve without a composite gives its own. The two are composed only when both exist.
template <class T>
std::vector<T> ExpectedTable(const CurvesMap& curves, int id)
{
    const auto entry = curves.find(id);
    if (entry == curves.end())
        return {};
    const CurveRecord composite = curves.count(0) ? curves.at(0) : CurveRecord{};
    const auto own = Table<T>(entry->second);
    const auto comp = Table<T>(composite);
    if (comp.empty())
        return own;
    if (own.empty())
        return comp;
    return composed(own, comp);
}

// Each call starts with an empty cache, so tables built for an earlier sample type or curve set
// cannot hide a wrong build.
template <class T>
void CheckCurves(const CurvesMap& curves, bool inPlace)
{
    Adjustment_Curves a;
    a.curves = curves;
    PrecalcCache cache;
    CheckAgainstReadOut<T>(
        kRGB, inPlace,
        [&](const PixelPlane& s, PixelPlane& d, const ChannelRegions& c) { a.Process(s, d, c, 0, nullptr, &cache); },
        [&](int id) { return ExpectedTable<T>(curves, id); });
}

TEST(CurvesProcess, EveryTypeAgainstScalarReadOut)
{
    // Without the composite, Green keeps a default entry and so has no table at all. The second
    // map is the reverse: an inverting composite and no channel entries.
    CurvesMap noComposite = SampleCurves();
    noComposite.erase(0);
    CurvesMap onlyComposite;
    onlyComposite[0] = Spline({{0, 1}, {1, 0}});
    for (bool inPlace : {true, false}) {
        CheckCurves<std::uint8_t>(SampleCurves(), inPlace);
        CheckCurves<std::uint16_t>(SampleCurves(), inPlace);
        CheckCurves<float>(SampleCurves(), inPlace);
        CheckCurves<std::uint16_t>(noComposite, inPlace);
        CheckCurves<float>(onlyComposite, inPlace);
    }
}

// 8-bit planes through the 256-entry tables equal OpenCV's LUT with the same
// tables, channel by channel.
TEST(CurvesProcess, EightBitEqualsOpenCvLut)
{
    CurvesMap curves;
    curves[0] = Spline({{0, 0.05f}, {0.3f, 0.5f}, {0.7f, 0.6f}, {1, 0.9f}});
    curves[ChannelId_Red] = Spline({{0, 0.2f}, {1, 0.8f}});
    curves[ChannelId_Green] = Spline({{0.2f, 0.1f}, {0.5f, 0.8f}, {0.9f, 0.3f}});
    curves[ChannelId_Blue];
    std::mt19937 rng(21);
    const ISize size(257, 131);
    PixelPlane plane = randomPlane<std::uint8_t>(rng, kRGB, size);
    // Process writes into the plane it reads, so the input samples for cv::LUT have to be kept
    // beforehand.
    const PixelPlane before(plane);
    Adjustment_Curves a;
    a.curves = curves;
    PrecalcCache cache;
    ChannelRegions changed;
    changed.add(kRGB, plane.rect());
    a.Process(plane, plane, changed, 0, nullptr, &cache);
    const auto record = CachedTables(cache);
    for (int id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue}) {
        // The record holds its tables through a common base type. The downcast holds because the
        // plane just processed has 8-bit samples.
        const auto& table = static_cast<const CurvesLUT<std::uint8_t>&>(*record->tables.at(id)).table;
        ASSERT_EQ(table.size(), 256u);
        ASSERT_EQ(table, ExpectedTable<std::uint8_t>(curves, id));
        // cv::Mat has no constructor for const data. The header wraps the table without copying
        // it, and cv::LUT just reads from it.
        cv::Mat lut(1, 256, CV_8U, const_cast<std::uint8_t*>(table.data()));
        auto in = samples<std::uint8_t>(before, ChannelId(id));
        cv::Mat src(size.height, size.width, CV_8U, in.data()), dst;
        // dst starts empty, so cv::LUT allocates it as one continuous block, which lets the whole
        // plane be compared with a single memcmp.
        cv::LUT(src, lut, dst);
        const auto out = samples<std::uint8_t>(plane, ChannelId(id));
        ASSERT_EQ(std::memcmp(out.data(), dst.data, out.size()), 0) << "channel " << id;
    }
}

// Compares the pointers, not the contents: a default channel must refer to the very table of the
// composite instead of an equal copy. The four tables are key 0 and the three channels; Red has
// its own curve and must differ.
TEST(CurvesProcess, DefaultChannelsShareTheCompositeTable)
{
    Adjustment_Curves a;
    a.curves = SampleCurves();
    a.curves[ChannelId_Blue] = CurveRecord{};
    PrecalcCache cache;
    PixelPlane plane(kRGB, ChannelType_UInt16, ISize(8, 8));
    ChannelRegions changed;
    changed.add(kRGB, plane.rect());
    a.Process(plane, plane, changed, 0, nullptr, &cache);
    const auto record = CachedTables(cache);
    ASSERT_EQ(record->tables.size(), 4u);
    EXPECT_EQ(record->tables.at(ChannelId_Green), record->tables.at(0));
    EXPECT_EQ(record->tables.at(ChannelId_Blue), record->tables.at(0));
    EXPECT_NE(record->tables.at(ChannelId_Red), record->tables.at(0));
}

// ---------------------------------------------------------------------------
// Settings

void WritePoints(SettingsGroupRW& entry, const std::vector<std::pair<double, double>>& points, int size = -1)
{
    SettingsArrayRW array(entry, QStringLiteral("Points"), size < 0 ? int(points.size()) : size);
    for (std::size_t i = 0; i < points.size(); ++i) {
        array.setArrayIndex(int(i));
        array.setValue(QStringLiteral("X"), points[i].first);
        array.setValue(QStringLiteral("Y"), points[i].second);
    }
}

TEST(CurvesSettings, PointsStopAtTheFirstBadOne)
{
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> points;
        std::size_t kept; // 0: the curve is dropped
    };
    // Reading stops at the first bad point, so good points after it are lost as well: "out of
    // order" keeps (0, 0) and (0.5, 0.7) but not (1, 1). With y above 1 or not a number, one good
    // point remains, and in spline mode that is too few to keep the curve. The identity is valid
    // but equals a default curve, so it is dropped too.
    const Case cases[] = {
        {"out of order", {{0, 0}, {0.5, 0.7}, {0.4, 0.9}, {1, 1}}, 2},
        {"repeated x", {{0, 0.1}, {0.3, 0.2}, {0.3, 0.4}}, 2},
        {"y above 1", {{0, 0}, {0.5, 1.5}, {1, 1}}, 0},
        {"x below 0 first", {{-0.1, 0}, {0.5, 0.5}}, 0},
        {"not a number", {{0, 0.2}, {0.5, std::nan("")}, {1, 1}}, 0},
        {"all good", {{0, 0.2}, {0.5, 0.5}, {1, 0.9}}, 3},
        {"identity", {{0, 0}, {1, 1}}, 0},
    };
    for (const Case& c : cases) {
        SettingsMap store;
        SettingsGroupRW root(&store, QString());
        SettingsGroupRW entry(root, QStringLiteral("Curves/Channels/Red"));
        WritePoints(entry, c.points);
        Adjustment_Curves a;
        a.ReadParams(SettingsGroupRO(&store, QString()));
        if (c.kept == 0) {
            EXPECT_TRUE(a.curves.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(a.curves.count(ChannelId_Red), 1u) << c.what;
        EXPECT_EQ(a.curves.at(ChannelId_Red).points.size(), c.kept) << c.what;
    }
}

TEST(CurvesSettings, HugeArraysAreBounded)
{
    // "size" 2 000 000 000 with nothing behind it, and 70 000 real values.
    SettingsMap store;
    SettingsGroupRW root(&store, QString());
    {
        SettingsGroupRW red(root, QStringLiteral("Curves/Channels/Red"));
        red.setValue(QStringLiteral("SplineMode"), false);
        // Writes the "size" key directly, with no elements behind it. The reader must cap the
        // claimed count itself; missing elements still fill the table up to that cap.
        SettingsGroupRW(red, QStringLiteral("Curves")).setValue(QStringLiteral("size"), 2000000000);
        SettingsGroupRW(red, QStringLiteral("Points")).setValue(QStringLiteral("size"), 2000000000);
        SettingsGroupRW green(root, QStringLiteral("Curves/Channels/Green"));
        green.setValue(QStringLiteral("SplineMode"), false);
        SettingsArrayRW values(green, QStringLiteral("Curves"), 70000);
        for (int i = 0; i < 70000; ++i) {
            values.setArrayIndex(i);
            values.setValue(QStringLiteral("M"), double(i % 7) / 7.0);
        }
    }
    // No wall-clock bound here: under a sanitizer on a loaded machine even the
    // bounded read takes tens of seconds. The table sizes below prove the read
    // stopped at the cap; an unbounded one would never reach them.
    Adjustment_Curves a;
    a.ReadParams(SettingsGroupRO(&store, QString()));
    ASSERT_EQ(a.curves.count(ChannelId_Red), 1u);
    EXPECT_EQ(a.curves.at(ChannelId_Red).table.size(), std::size_t(Adjustment_Curves::MaxStoredElements));
    EXPECT_EQ(a.curves.at(ChannelId_Red).points.size(), 1u) << "the second missing point repeats x = 0";
    ASSERT_EQ(a.curves.count(ChannelId_Green), 1u);
    EXPECT_EQ(a.curves.at(ChannelId_Green).table.size(), std::size_t(Adjustment_Curves::MaxStoredElements));

    // Both go through all three table types without leaving their tables.
    std::mt19937 rng(2);
    // The loop has no expectations of its own: a read outside a table would show as a crash or a
    // sanitizer report. Each type gets a new cache and so builds its own tables.
    for (int type : {-1, -2, -3}) {
        PixelPlane plane(kRGB, ChannelType(type), ISize(70, 70));
        PrecalcCache cache;
        ChannelRegions changed;
        changed.add(kRGB, plane.rect());
        a.Process(plane, plane, changed, 0, nullptr, &cache);
    }
}

TEST(CurvesSettings, RoundTripAndDefaults)
{
    Adjustment_Curves a;
    a.curves = SampleCurves();
    // Points that spell out the identity count as a default curve, so Gray is left out of the
    // store just like Green's empty entry. Both are therefore removed from the expected map before
    // the comparison.
    a.curves[ChannelId_Gray] = Spline({{0, 0}, {1, 1}});
    SettingsMap store;
    SettingsGroupRW root(&store, QString());
    a.WriteParams(root);
    EXPECT_FALSE(store.contains(QStringLiteral("Curves/Channels/Green")));
    EXPECT_FALSE(store.contains(QStringLiteral("Curves/Channels/Gray")));
    EXPECT_EQ(store.value(QStringLiteral("Curves/Channels/Blue/Curves/size")).toInt(), 300);
    EXPECT_EQ(store.value(QStringLiteral("Curves/Channels/Red/Points/size")).toInt(), 4);

    Adjustment_Curves b;
    b.ReadParams(SettingsGroupRO(&store, QString()));
    CurvesMap want = a.curves;
    want.erase(ChannelId_Green);
    want.erase(ChannelId_Gray);
    Adjustment_Curves w;
    w.curves = want;
    EXPECT_TRUE(b.IsEqual(w));

    // Spline mode off and no values: a default curve, dropped.
    SettingsMap off;
    SettingsGroupRW offRoot(&off, QString());
    SettingsGroupRW(offRoot, QStringLiteral("Curves/Channels/Red")).setValue(QStringLiteral("SplineMode"), false);
    Adjustment_Curves c;
    c.ReadParams(SettingsGroupRO(&off, QString()));
    EXPECT_TRUE(c.curves.empty());
}

TEST(CurvesModel, CompatibilityAndEquality)
{
    struct Case {
        std::vector<int> keys;
        // The columns follow the color space codes 0 to 5 used in the loop below. No curves suit
        // every space; the composite alone suits RGB and CMYK; adding Red narrows that to RGB. A
        // channel belonging to one space limits the adjustment to that space.
        bool unknown, gray, rgb, cmyk, lab, indexed;
    } const cases[] = {
        {{}, true, true, true, true, true, true},
        {{0}, false, false, true, true, false, false},
        {{0, ChannelId_Red}, false, false, true, false, false, false},
        {{ChannelId_Cyan}, false, false, false, true, false, false},
        {{ChannelId_Gray}, false, true, false, false, false, false},
        {{ChannelId_A}, false, false, false, false, true, false},
        {{ChannelId_Indexed}, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        Adjustment_Curves a;
        for (int k : c.keys)
            a.curves[k] = Spline({{0, 0.1f}, {1, 1}});
        const bool want[] = {c.unknown, c.gray, c.rgb, c.cmyk, c.lab, c.indexed};
        for (int space = 0; space <= 5; ++space)
            EXPECT_EQ(a.IsCompatible(space), want[space]) << "space " << space << " keys " << c.keys.size();
    }
    Adjustment_Curves a, b;
    a.curves[ChannelId_Red] = Spline({{0, 0.2f}, {0.5f, 0.6f}, {1, 1}});
    // Floats near 0.2 are about 1.5e-8 apart, so the 5e-7 survives rounding and really tests the
    // tolerance; the 1e-4 change to the second point below must be noticed.
    b.curves[ChannelId_Red] = Spline({{0, 0.2f + 5e-7f}, {0.5f, 0.6f}, {1, 1}});
    EXPECT_TRUE(a.IsEqual(b));
    b.curves[ChannelId_Red].points[1].y = 0.6001f;
    EXPECT_FALSE(a.IsEqual(b));
    // The curves are made identical again first, so the mode flag is the one difference left to
    // detect.
    b.curves = a.curves;
    b.curves[ChannelId_Red].splineMode = false;
    EXPECT_FALSE(a.IsEqual(b));
    a.SetDefaults();
    EXPECT_TRUE(a.curves.empty());
    EXPECT_EQ(a.GetType(), 1);
}

// ---------------------------------------------------------------------------
// The table cache

TEST(CurvesCache, RebuildsOnlyWhenSomethingChanged)
{
    PixelPlane plane8(kRGB, ChannelType_UInt8, ISize(30, 30));
    PixelPlane planeF(kRGB, ChannelType_Float, ISize(30, 30));
    ChannelRegions changed;
    // Both planes have the same size and channels, so one region serves for either of them.
    changed.add(kRGB, plane8.rect());
    Adjustment_Curves a;
    a.curves = SampleCurves();
    PrecalcCache cache;
    // Returns the running build count of the cached record. A count of one after each run shows
    // that a rebuild reuses the single "Curves" slot, also when the sample type changes.
    auto run = [&](PixelPlane& plane) {
        a.Process(plane, plane, changed, 0, nullptr, &cache);
        EXPECT_EQ(cache.Count(), 1);
        return CachedTables(cache)->builds;
    };
    EXPECT_EQ(run(plane8), 1);
    EXPECT_EQ(run(plane8), 1) << "same curves build nothing";
    a.curves[ChannelId_Red].points[1].y += 5e-7f;
    EXPECT_EQ(run(plane8), 1) << "within the tolerance";
    a.curves[ChannelId_Red].points[1].y = 0.2f;
    EXPECT_EQ(run(plane8), 2) << "a changed point";
    // The old value was 0.5 + 0.5 * sin(1/3), about 0.66, so the change is far beyond the
    // tolerance; free-hand values must be compared as well as points.
    a.curves[ChannelId_Blue].table[10] = 0.0f;
    EXPECT_EQ(run(plane8), 3) << "a changed free-hand value";
    EXPECT_EQ(run(planeF), 4) << "another sample type";
    EXPECT_EQ(run(planeF), 4);
    a.curves.erase(0);
    EXPECT_EQ(run(planeF), 5) << "the composite removed";
    EXPECT_EQ(run(planeF), 5) << "a default entry without a composite has no table and still matches";
}

} // namespace
