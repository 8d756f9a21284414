/*
 * Turns a direction and a buffer size into the start points and step of parallel lines that
 * together pass through each sample exactly once. lineFamily fills the table; the LineFamily
 * methods then work out from it how long a line is, how long one can get and how many are visited.
 * The table depends on the size it was made for, so later calls need the same width and height.
 */
#include "document/morphology/LineFamilies.h"

#include <algorithm>

namespace Ilvex::DataStorage {

namespace {

// An axis with step 0 never ends a line, so with this value the other axis decides in std::min.
constexpr int64_t Unbounded = INT64_MAX;

// Samples from pos to the edge of [0, extent) in steps of step, pos included.
int64_t reach(int64_t pos, int step, int extent)
{
    // With pos 3, step 4 and extent 10 this is 6 / 4 + 1 = 2: samples 3 and 7.
    if (step > 0)
        return (extent - 1 - pos) / step + 1;
    if (step < 0)
        return pos / -step + 1;
    return Unbounded;
}

// ceil(extent / |step|), the longest run along one axis.
int64_t span(int step, int extent)
{
    if (step == 0)
        return Unbounded;
    const int s = step < 0 ? -step : step;
    return (int64_t(extent) + s - 1) / s;
}

} // namespace

int64_t LineFamily::lineLength(int64_t x, int64_t y, int width, int height) const
{
    // reach() relies on a start inside the buffer: with a positive step, a negative pos would
    // still give a positive count.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return std::min(reach(x, sx, width), reach(y, sy, height));
}

int64_t LineFamily::longestLine(int width, int height) const
{
    return std::max<int64_t>(0, std::min(span(sx, width), span(sy, height)));
}

int64_t LineFamily::lineCount() const
{
    int64_t n = 0;
    // A height of 0 gives some runs the count h - 1 = -1, which must not lower the total.
    for (int i = 0; i < runCount; ++i)
        n += std::max(runs[i].count, 0);
    return n;
}

LineFamily lineFamily(LineDirection direction, int width, int height)
{
    const int w = width, h = height;
    LineFamily f;
    auto add = [&f](int x0, int y0, int dx, int dy, int count) { f.runs[f.runCount++] = LineRun{x0, y0, dx, dy, count}; };
    switch (direction) {
    case LineDirection::Row:
        f.sx = 1, f.sy = 0;
        add(0, 0, 0, 1, h);
        break;
    case LineDirection::Column:
        f.sx = 0, f.sy = 1;
        add(0, 0, 1, 0, w);
        break;
    case LineDirection::Diagonal:
        // Top row from the right, then the left column from the bottom.
        f.sx = 1, f.sy = 1;
        add(w - 1, 0, -1, 0, w);
        // The corner (0, 0) already starts a line of the top row, so this run ends at row 1 with h
        // - 1 starts.
        add(0, h - 1, 0, -1, h - 1);
        break;
    case LineDirection::AntiDiagonal:
        // Top row from the left, then the right column from the bottom.
        f.sx = -1, f.sy = 1;
        add(0, 0, 1, 0, w);
        add(w - 1, h - 1, 0, -1, h - 1);
        break;
    case LineDirection::Slope2_1:
        f.sx = 2, f.sy = 1;
        add(w - 1, 0, -1, 0, w);
        add(0, h - 1, 0, -1, h - 1);
        add(1, h - 1, 0, -1, h - 1);
        break;
    case LineDirection::SlopeM2_1:
        // Slope2_1 with the rows counted from the bottom.
        f.sx = 2, f.sy = -1;
        add(w - 1, h - 1, -1, 0, w);
        add(0, 0, 0, 1, h - 1);
        add(1, 0, 0, 1, h - 1);
        break;
    case LineDirection::Slope1_2:
        f.sx = 1, f.sy = 2;
        add(0, h - 1, 0, -1, h);
        add(w - 1, 0, -1, 0, w - 1);
        add(w - 1, 1, -1, 0, w - 1);
        break;
    case LineDirection::SlopeM1_2:
        f.sx = 1, f.sy = -2;
        add(0, 0, 0, 1, h);
        add(w - 1, h - 1, -1, 0, w - 1);
        add(w - 1, h - 2, -1, 0, w - 1);
        break;
    case LineDirection::Slope4_1:
        f.sx = 4, f.sy = 1;
        add(w - 1, 0, -1, 0, w);
        // A step of 4 in x leaves columns 0 to 3 without a previous sample; with the top row these
        // runs fill all five entries of runs.
        for (int x0 = 0; x0 < 4; ++x0)
            add(x0, h - 1, 0, -1, h - 1);
        break;
    case LineDirection::SlopeM4_1:
        f.sx = 4, f.sy = -1;
        add(w - 1, h - 1, -1, 0, w);
        for (int x0 = 0; x0 < 4; ++x0)
            add(x0, 0, 0, 1, h - 1);
        break;
    case LineDirection::Slope1_4:
        f.sx = 1, f.sy = 4;
        add(0, h - 1, 0, -1, h);
        for (int y0 = 0; y0 < 4; ++y0)
            add(w - 1, y0, -1, 0, w - 1);
        break;
    case LineDirection::SlopeM1_4:
        f.sx = 1, f.sy = -4;
        add(0, 0, 0, 1, h);
        for (int k = 1; k <= 4; ++k)
            add(w - 1, h - k, -1, 0, w - 1);
        break;
    }
    return f;
}

} // namespace Ilvex::DataStorage
