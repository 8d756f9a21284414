/*
 * Turns three 8-bit colour planes into a graph of regions. The gradient is computed, flattened and
 * walked to give each pixel a segment; the finished map then drives both the colour sums, which
 * must precede the means, and the linking, which needs no colours. Map and edges hold plain
 * pointers into the segment list, so that list must outlive them. A stage that returns false
 * leaves a partial result that the next one cannot build on.
 */
#include "filter/mask/Segmentation.h"

#include "datastorage/base/jobs/Progress.h"

#include <new>

namespace Ilvex::VelistromStep1 {

namespace {

// One progress step for a finished row; true when the work must stop.
bool rowDone(DataStorage::ProgressData* progress)
{
    if (!progress)
        return false;
    progress->step();
    return DataStorage::isCancelled(progress);
}

void beginRows(DataStorage::ProgressData* progress, std::int64_t rows)
{
    if (!progress)
        return;
    // The total is an int, so a larger row count is capped rather than wrapped to a negative
    // number.
    progress->setTotal(rows > INT32_MAX ? INT32_MAX : int(rows));
    progress->done = 0;
}

} // namespace

void addGradientRow(int* out, const std::uint8_t* above, const std::uint8_t* mid, const std::uint8_t* below,
                    std::uint8_t before, std::uint8_t after, std::int64_t n)
{
    if (n <= 0)
        return;
    // Differences of samples, squared: at most 2 * 255^2 per channel.
    const auto dxAt = [&](std::int64_t i) {
        const int l = i == 0 ? int(before) : int(mid[i - 1]);
        const int r = i == n - 1 ? int(after) : int(mid[i + 1]);
        return r - l;
    };
    {
        // The end columns stay outside the loop because only they need before and after. With mid
        // 10, 20, 40, before 10 and after 40, dx is 10, 30 and 20.
        const int dx = dxAt(0), dy = int(below[0]) - int(above[0]);
        out[0] += dx * dx + dy * dy;
    }
    for (std::int64_t i = 1; i < n - 1; ++i) {
        const int dx = int(mid[i + 1]) - int(mid[i - 1]);
        const int dy = int(below[i]) - int(above[i]);
        out[i] += dx * dx + dy * dy;
    }
    // With n == 1 the first pixel is also the last and must not be added twice.
    if (n > 1) {
        const std::int64_t i = n - 1;
        const int dx = dxAt(i), dy = int(below[i]) - int(above[i]);
        out[i] += dx * dx + dy * dy;
    }
}

void computeGradient(const std::uint8_t* const planes[3], std::ptrdiff_t stride, std::int64_t w, std::int64_t h,
                     GradientMatrix& gradient)
{
    gradient.resize(w, h);
    // addGradientRow only adds, so the three channels need a zeroed row to accumulate in.
    gradient.fill(0);
    for (std::int64_t y = 0; y < h; ++y) {
        int* out = gradient.row(y);
        for (int c = 0; c < 3; ++c) {
            const std::uint8_t* mid = planes[c] + y * stride;
            const std::uint8_t* above = y > 0 ? mid - stride : mid;
            const std::uint8_t* below = y + 1 < h ? mid + stride : mid;
            addGradientRow(out, above, mid, below, mid[0], mid[w - 1], w);
        }
    }
}

bool truncateGradient(GradientMatrix& gradient, DataStorage::ProgressData* progress)
{
    beginRows(progress, gradient.height());
    for (std::int64_t y = 0; y < gradient.height(); ++y) {
        int* row = gradient.row(y);
        // Makes nearly flat areas exactly equal (10 becomes 0, 11 stays), so the walk can cross
        // them as one plateau instead of stopping at each small dip.
        for (std::int64_t x = 0; x < gradient.width(); ++x)
            if (row[x] <= kGradientFloor)
                row[x] = 0;
        if (rowDone(progress))
            return false;
    }
    return true;
}

bool tobogganSegments(const GradientMatrix& gradient, SegmentList& segments, SegmentMap& map,
                      DataStorage::ProgressData* progress)
{
    const std::int64_t w = gradient.width();
    const std::int64_t h = gradient.height();
    // The old entries may point into the list cleared below, and the walk takes a null entry as
    // unassigned, so none of them may survive.
    map.resize(0, 0);
    map.resize(w, h, nullptr);
    segments.clear();
    beginRows(progress, h);

    const int* g = gradient.data();
    SegmentNode** m = map.data();
    std::vector<std::int64_t> path;

    for (std::int64_t y = 0; y < h; ++y) {
        for (std::int64_t x = 0; x < w; ++x) {
            if (m[y * w + x])
                continue;
            SegmentNode* s = &segments.emplace_back();
            path.clear();
            std::int64_t cx = x, cy = y;
            SegmentNode* v = nullptr;
            // Each round claims the current pixel before looking around. Neighbours already in s
            // are refused, so the path cannot turn back on itself, and the loop ends after at most
            // as many rounds as there are pixels.
            for (;;) {
                const std::int64_t cur = cy * w + cx;
                m[cur] = s;
                path.push_back(cur);
                int level = g[cur];
                std::int64_t cand = cur, nx = cx, ny = cy;
                if (cy > 0) {
                    const std::int64_t i = cur - w;
                    if (g[i] <= level && m[i] != s) {
                        cand = i, nx = cx, ny = cy - 1;
                        level = g[i];
                    }
                }
                if (cx > 0) {
                    const std::int64_t i = cur - 1;
                    if (g[i] <= level && m[i] != s) {
                        cand = i, nx = cx - 1, ny = cy;
                        level = g[i];
                    }
                }
                if (cy + 1 < h) {
                    const std::int64_t i = cur + w;
                    // On a tie, down needs an assigned pixel. In a flat row of two pixels, where
                    // right has the same rule, the first pixel stops at once and keeps its
                    // segment; the second slides left into it, giving one segment.
                    if ((g[i] < level || (g[i] == level && m[i])) && m[i] != s) {
                        cand = i, nx = cx, ny = cy + 1;
                        level = g[i];
                    }
                }
                if (cx + 1 < w) {
                    const std::int64_t i = cur + 1;
                    if ((g[i] < level || (g[i] == level && m[i])) && m[i] != s)
                        cand = i, nx = cx + 1, ny = cy;
                }
                // Without a lower neighbour cand is still cur, whose entry is s, so the walk ends
                // with v == s and the new segment stays.
                if (m[cand]) {
                    v = m[cand];
                    break;
                }
                cx = nx, cy = ny;
            }
            if (v != s) {
                for (std::int64_t i : path)
                    m[i] = v;
                // s is still the last element, and the loop above has redirected every entry that
                // pointed to it, so removing it leaves no dangling pointer.
                segments.pop_back();
            }
        }
        if (rowDone(progress))
            return false;
    }
    return true;
}

void sumSegmentRow(SegmentNode* const* segments, const std::uint8_t* red, const std::uint8_t* green,
                   const std::uint8_t* blue, std::int64_t n)
{
    for (std::int64_t x = 0; x < n; ++x) {
        // Entries are followed without a null test, so the map must come from a walk that ran to
        // its end.
        SegmentNode* s = segments[x];
        s->pixelCount += 1;
        s->sumRed += red[x];
        s->sumGreen += green[x];
        s->sumBlue += blue[x];
    }
}

void sumSegmentColors(const std::uint8_t* const planes[3], std::ptrdiff_t stride, const SegmentMap& map)
{
    for (std::int64_t y = 0; y < map.height(); ++y)
        sumSegmentRow(map.row(y), planes[0] + y * stride, planes[1] + y * stride, planes[2] + y * stride,
                      map.width());
}

bool averageSegmentColors(SegmentList& segments, DataStorage::ProgressData* progress)
{
    // Fewer than 1000 segments count as one step at the end, so the range
    // is finished (a range that counts nothing publishes nothing).
    const std::size_t thousands = segments.size() / 1000;
    if (progress) {
        progress->setTotal(thousands == 0 ? 1 : thousands > INT32_MAX ? INT32_MAX : int(thousands));
        progress->done = 0;
    }
    std::size_t index = 0;
    for (SegmentNode& s : segments) {
        const std::int64_t k = s.pixelCount;
        if (k > 0) {
            const auto mean = [k](std::int64_t sum) { return std::uint32_t((sum + k / 2) / k) & 0xFFu; };
            // Adding half the count before dividing rounds to nearest: a sum of 301 over 2 pixels
            // gives 302 / 2 = 151.
            s.color = 0xFF000000u | (mean(s.sumRed) << 16) | (mean(s.sumGreen) << 8) | mean(s.sumBlue);
        }
        if (++index % 1000 == 0 && rowDone(progress))
            return false;
    }
    // With 2500 segments both steps were counted in the loop; with 999 the single step is counted
    // here.
    return thousands > 0 || !rowDone(progress);
}

namespace {

// Searching one side is enough, because link always enters a pair in both lists.
bool linked(const SegmentNode* r, const SegmentNode* u)
{
    for (const SegmentEdge* e = r->edges; e; e = e->next)
        if (e->neighbour == u)
            return true;
    return false;
}

void link(SegmentEdgeList& edges, SegmentNode* r, SegmentNode* u)
{
    SegmentEdge* a = &edges.emplace_back();
    SegmentEdge* b;
    // Neither segment is touched until both records exist, so a failed allocation leaves the lists
    // and the pairing in edges intact.
    try {
        b = &edges.emplace_back();
    } catch (...) {
        edges.pop_back();
        throw;
    }
    a->neighbour = u;
    a->next = r->edges;
    a->twin = b;
    r->edges = a;
    b->neighbour = r;
    b->next = u->edges;
    b->twin = a;
    u->edges = b;
}

} // namespace

bool gatherSegmentEdges(SegmentEdgeList& edges, const SegmentMap& map, DataStorage::ProgressData* progress)
{
    edges.clear();
    beginRows(progress, map.height());
    const std::int64_t w = map.width();
    for (std::int64_t y = 0; y < map.height(); ++y) {
        SegmentNode* const* row = map.row(y);
        try {
            for (std::int64_t x = 0; x < w; ++x) {
                SegmentNode* r = row[x];
                if (y > 0) {
                    // Looking only up and left still meets every touching pair, from its lower or
                    // right pixel. The index x - w relies on rows lying directly after one
                    // another.
                    SegmentNode* u = row[x - w];
                    if (u != r && !linked(r, u))
                        link(edges, r, u);
                }
                if (x > 0) {
                    SegmentNode* l = row[x - 1];
                    if (l != r && !linked(r, l))
                        link(edges, r, l);
                }
            }
        } catch (const std::bad_alloc&) {
            // The links made so far remain, and the result equals that of a cancel; only the
            // progress record's cancel flag tells the two apart.
            return false;
        }
        if (rowDone(progress))
            return false;
    }
    return true;
}

} // namespace Ilvex::VelistromStep1
