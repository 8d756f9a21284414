#pragma once

// The dabs of a brush stroke: one at the press, then dabs spaced evenly along
// each segment of the drag, with the path walked since the last dab carried
// from segment to segment so the spacing does not depend on how the pointer
// events cut the drag. Each call reads the coverage it needs once into the
// scratch buffer, stamps every dab there and writes it back once.
//
// Runs on the brush tool's work thread; the coverage and the regions are
// touched by no other thread meanwhile.

#include "filter/tools/brush/BrushStamp.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Ilvex {

class RectRegion;

namespace DataStorage {
class DataChannel;
}

struct BrushDabs {
    BrushStamp stamp;
    float carry = 0;                              // path walked since the last dab
    std::vector<std::uint16_t> scratch;
    DataStorage::DataChannel* coverage = nullptr; // ChannelType_UInt16, image size
    RectRegion* applyRegion = nullptr;
    RectRegion* pendingRegion = nullptr;

    // One dab at (x, y); restarts the spacing. True when the coverage changed.
    bool DrawOne(float x, float y);

    // Dabs along the segment from a to b, spaced by the brush's size and
    // hardness as they are now. enabled is asked before every dab; once it
    // answers false the carry becomes 0, nothing is written back and the
    // result is false. True when the coverage changed. Positions that are not
    // numbers place nothing; positions beyond 2^21 pixels are clamped there.
    bool DrawPair(float ax, float ay, float bx, float by, int penSize, int brushHard,
                  const std::function<bool()>& enabled);
};

} // namespace Ilvex
