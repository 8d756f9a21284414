#pragma once

// The families of discrete lines along which the morphology line passes run
// their running extremum, and the order in which each pass takes its lines.
//
// A family is walked with a fixed step (sx, sy) from one sample of a line to
// the next; a line runs from its start until it leaves the buffer. Its starts
// come in runs: the first start of a run, the move from one start to the
// next, and the number of starts. Starts may lie outside the buffer (narrow
// buffers): such a line holds no sample but is still visited and counted.
// The order of the lines is observable (progress counts lines, a cancel stops
// after a line), so the tables keep it exactly.

#include <cstdint>

namespace Ilvex::DataStorage {

enum class LineDirection {
    Row,          // pass_1_0: (1, 0)
    Column,       // pass_0_1: (0, 1)
    Diagonal,     // pass_1_1: (1, 1)
    AntiDiagonal, // pass_m1_1: (-1, 1)
    Slope2_1,     // pass_2_1: (2, 1)
    SlopeM2_1,    // pass_m2_1: walked (2, -1), from the lower end
    Slope1_2,     // pass_1_2: (1, 2)
    SlopeM1_2,    // pass_m1_2: walked (1, -2), from the lower end
    Slope4_1,     // pass_4_1: (4, 1)
    SlopeM4_1,    // pass_m4_1: walked (4, -1), from the lower end
    Slope1_4,     // pass_1_4: (1, 4)
    SlopeM1_4,    // pass_m1_4: walked (1, -4), from the lower end
};

struct LineRun {
    int x0 = 0;
    int y0 = 0;
    int dx = 0;
    int dy = 0;
    int count = 0;
};

struct LineFamily {
    int sx = 0;
    int sy = 0;
    int runCount = 0;
    LineRun runs[5];

    // Number of samples of the line that starts at (x, y) of a width x height
    // buffer: 0 for a start outside it.
    int64_t lineLength(int64_t x, int64_t y, int width, int height) const;
    // The longest line of the family in such a buffer: what the scratch line
    // is sized for.
    int64_t longestLine(int width, int height) const;
    // Lines visited, one progress step each.
    int64_t lineCount() const;
};

// The family and line order of a direction for a width x height buffer.
LineFamily lineFamily(LineDirection direction, int width, int height);

} // namespace Ilvex::DataStorage
