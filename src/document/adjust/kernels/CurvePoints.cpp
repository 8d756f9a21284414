/*
 * Converts tone curves between control points and integer tables in both directions, keeping no
 * state between calls. CurvePointsToTable fills the flat ends and a two-point line itself, and
 * leaves the middle of longer lists to ComputeSplineRecords followed by SplineToIntTable.
 * TableToCurvePoints goes back by trying a constant, then a line, then a fit. The fit renders its
 * trial points through CurvePointsToTable and adds a knot where the result is furthest off.
 */
#include "document/adjust/kernels/CurvePoints.h"

#include <algorithm>
#include <cstdlib>

namespace Ilvex::Document {

std::vector<SplineRecord> ComputeSplineRecords(const CurvePoints& points)
{
    const int c = int(points.size());
    std::vector<SplineRecord> r(std::size_t(std::max(c, 0)));
    for (int k = 0; k < c; ++k) {
        r[k].y = points[k].y;
        r[k].x = points[k].x;
    }
    if (c < 3)
        return r;

    // Tridiagonal system of the natural spline, solved forwards
    // (M_k = beta_k M_(k+1) + alpha_k) and substituted back from M_(c-1) = 0.
    std::vector<float> alpha(std::size_t(c), 0.0f), beta(std::size_t(c), 0.0f);
    // Strictly increasing x keeps h0 and h1 positive. beta then stays above -1, so w exceeds h0 +
    // 2 h1 and the divisions are defined.
    for (int k = 1; k <= c - 2; ++k) {
        const float h0 = points[k].x - points[k - 1].x;
        const float h1 = points[k + 1].x - points[k].x;
        const float w = beta[k - 1] * h0 + 2.0f * (h1 + h0);
        const float rhs = 6.0f * ((points[k + 1].y - points[k].y) / h1 - (points[k].y - points[k - 1].y) / h0);
        alpha[k] = (rhs - h0 * alpha[k - 1]) / w;
        beta[k] = -h1 / w;
    }
    r[c - 1].M = 0.0f;
    for (int k = c - 2; k >= 1; --k)
        r[k].M = beta[k] * r[k + 1].M + alpha[k];
    r[0].M = 0.0f;

    // Points (0, 0), (0.5, 1), (1, 0) give M = -12 at the middle knot, so its slope is 2 + (-24) *
    // 0.5 / 6 = 0, the top of the curve, and the last slope is -2 - 1 = -3.
    for (int k = c - 1; k >= 1; --k) {
        const float h = points[k].x - points[k - 1].x;
        r[k].D = (r[k].M - r[k - 1].M) / h;
        r[k].slope = (points[k].y - points[k - 1].y) / h + (2.0f * r[k].M + r[k - 1].M) * h / 6.0f;
    }
    // Record 0 keeps only its knot.
    r[0].M = 0.0f;
    return r;
}

void SplineToIntTable(const std::vector<SplineRecord>& records, std::vector<int>& table, int n, int range)
{
    if (records.size() < 3 || n < 2 || int(table.size()) != n)
        return;
    const float s = float(n - 1);
    const float levels = float(range - 1);
    for (std::size_t k = 0; k + 1 < records.size(); ++k) {
        const SplineRecord& right = records[k + 1];
        // Both bounds truncate the same product, so neighbouring segments meet without a gap or an
        // overlap. With a last knot at x = 1 and n = 256 the end is 255, exclusive, so entry 255
        // must come from the caller's flat end.
        const int start = std::max(int(records[k].x * s), 0);
        const int end = std::min(int(right.x * s), n);
        for (int u = start; u < end; ++u) {
            const float a = float(u) / s - right.x;
            const float v = ((((right.D / 6.0f) * a + right.M * 0.5f) * a + right.slope) * a + right.y) * levels;
            // Clamped in float first, so that no value (NaN of a degenerate
            // segment included) reaches the conversion out of int range.
            const float c = std::clamp(v < 0.0f ? v - 0.5f : v + 0.5f, -1.0f, levels + 1.0f);
            // NaN passes through std::clamp and fails c == c, which makes the entry 0.
            table[u] = c == c ? std::clamp(int(c), 0, range - 1) : 0;
        }
    }
}

void CurvePointsToTable(const CurvePoints& points, std::vector<int>& table, int n, int range)
{
    table.assign(std::size_t(std::max(n, 0)), 0);
    if (points.empty() || n <= 0)
        return;
    const float s = float(n - 1);
    const float levels = float(range - 1);
    const int x0 = int(points.front().x * s);
    const int y0 = int(points.front().y * levels);
    for (int i = 0; i < std::min(x0, n); ++i)
        table[i] = y0;
    const int xl = int(points.back().x * s);
    const int yl = int(points.back().y * levels);
    for (int i = std::max(xl, 0); i < n; ++i)
        table[i] = yl;
    // Points (0.25, 0) and (0.75, 1) with n = range = 256 give x0 = 63 and xl = 191; entry 127
    // becomes 255 * 64 / 128 = 127. The loop has a pass only when x0 < xl, so the divisor is
    // positive.
    if (points.size() == 2) {
        // Integer line from (x0, y0) to (xl, yl), the division truncating.
        for (int i = std::max(x0, 0); i < std::min(xl, n); ++i)
            table[i] = y0 + (yl - y0) * (i - x0) / (xl - x0);
    } else if (points.size() >= 3) {
        SplineToIntTable(ComputeSplineRecords(points), table, n, range);
    }
}

namespace {

CurvePoint PointOf(const std::vector<int>& q, int i, int range)
{
    const int n = int(q.size());
    const float x = n > 1 ? float(i) / float(n - 1) : 0.0f;
    return {x, float(q[i]) / float(range - 1)};
}

} // namespace

bool TableToCurvePoints(CurvePoints& out, const std::vector<int>& q, int range)
{
    const int n = int(q.size());
    if (n < 1 || range < 2)
        return false;

    // Flat ends: the last entry of the leading run and the first of the
    // trailing one.
    int first = std::max(n - 1, 0);
    // The table 0, 0, 5, 9, 9 gives first = 1 and last = 3. Only a constant table leaves the two
    // equal.
    for (int i = 0; i <= n - 2; ++i)
        if (q[i] != q[i + 1]) {
            first = i;
            break;
        }
    int last = first;
    for (int i = n - 1; i >= first + 1; --i)
        if (q[i] != q[i - 1]) {
            last = i;
            break;
        }

    if (first == last) {
        const float y = float(q[0]) / float(range - 1);
        out = {{0.0f, y}, {1.0f, y}};
        return true;
    }

    // A straight line between the flat ends, within 2 levels.
    const int F = q[first], G = q[last];
    int deviation = 0;
    // Adjacent ends have no entries between them, so a single step counts as a line.
    if (first + 1 < last) {
        const float H = float(G - F) / float(last - first);
        for (int j = first + 1; j <= last - 1; ++j)
            deviation = std::max(deviation, std::abs(int(float(j - first) * H + float(F)) - q[j]));
    }
    if (deviation <= 2) {
        out = {PointOf(q, first, range), PointOf(q, last, range)};
        return true;
    }

    // Fit: flat ends longer than n / 25 stay flat, shorter ones are absorbed.
    const int s0 = first > n / 25 ? first : 0;
    // With n = 256 the limit is 10: a start run ending at entry 10 is absorbed, one ending at 11
    // is kept.
    const int s1 = (n - 1 - last) > n / 25 ? last : n - 1;
    CurvePoints work = {PointOf(q, s0, range), PointOf(q, s1, range)};
    const int tol = range / 25;
    const int tol3 = tol / 3;
    CurvePoints best;
    bool haveBest = false;
    int bestCount = 0, bestError = 0;
    std::vector<int> scratch;
    // The list starts with 2 points and grows by one a pass, so the eighth pass renders 9. A point
    // added after that is not rendered and cannot reach best.
    for (int iteration = 0; iteration < 8; ++iteration) {
        CurvePointsToTable(work, scratch, n, range);
        int d = 0, b = 0;
        for (int j = s0 + 1; j <= s1 - 1; ++j) {
            const int e = std::abs(q[j] - scratch[j]);
            if (e > d) {
                d = e;
                b = j;
            }
        }
        bool done = false;
        if (d <= tol && !haveBest) {
            best = work;
            haveBest = true;
            if (d <= tol3)
                done = true;
            else {
                bestCount = int(work.size());
                bestError = d;
            }
        } else if (d <= tol && haveBest) {
            // Extra points must pay for themselves: after a fit of 4 points with error 9, 5 points
            // need 2 * d < 9, so d of at most 4, and 6 points need d of at most 2.
            if ((int(work.size()) - bestCount + 1) * d < bestError) {
                best = work;
                done = true;
            }
        }
        if (done)
            break;
        // A knot already in the list would make a segment of length 0;
        // nothing new can be tried then.
        const CurvePoint next = PointOf(q, b, range);
        // Exact comparison suffices, because every knot's x comes from PointOf with the same n.
        if (std::any_of(work.begin(), work.end(), [&](const CurvePoint& p) { return p.x == next.x; }))
            break;
        work.push_back(next);
        std::stable_sort(work.begin(), work.end(), [](const CurvePoint& a, const CurvePoint& c) { return a.x < c.x; });
    }
    if (!haveBest)
        return false;
    out = best;
    return true;
}

} // namespace Ilvex::Document
