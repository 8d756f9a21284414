#pragma once

// The pieces of the first step's energy that the stages build on and the
// tests look at one by one: the stroke tile jobs, the smoothness weight of a
// pair of colours, the subclass constants of a colour model and the colour
// term of a segment.

#include "filter/mask/Segmentation.h"
#include "filter/mask/Step1.h"

#include "datastorage/base/Rect.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Ilvex {

struct GmmClass;

namespace Step1 {

// The terminal capacity of a segment under a drop or keep stroke: it never
// runs out in the solve.
inline constexpr float kStrokeCapacity = 1e12f;

struct StrokeCounts
{
    std::int64_t drop = 0;
    std::int64_t keep = 0;
    std::int64_t transition = 0;
};

// The pixels of values 1, 2 and 3 inside rect (clipped to the channel);
// other values are not counted. Without progress.
StrokeCounts TileCountStrokes(const IRect& rect, const DataStorage::DataChannel& strokes);

// Copies the (blue, green, red) colour of every pixel of the plane whose
// stroke is value into the rows of samples, in tile order (tiles in rows
// from the top, each row from the left, the pixels of a tile row by row),
// at most capacity rows. rect is clipped to the channel and the plane.
// Returns the number of rows written. Without progress.
std::size_t TileCollectStrokeColors(const IRect& rect, const DataStorage::DataChannel& strokes,
                                    const DataStorage::PixelPlane& plane, std::uint8_t value, double** samples,
                                    std::size_t capacity);

// The colours TileCollectStrokeColors would collect from rect, counted per
// colour instead: counts (kGmmColours entries, added to) gets one for every
// pixel under the stroke value at its key blue << 16 | green << 8 | red, and
// tileCounts the number of such pixels of every tile that meets rect
// (clipped to the channel and the plane), in tile order (rows from the top,
// each from the left). The tiles run on the pool. False, with nothing
// counted, when the strokes or a colour channel are missing or not 8-bit.
bool TileCountStrokeColours(const IRect& rect, const DataStorage::DataChannel& strokes,
                            const DataStorage::PixelPlane& plane, std::uint8_t value, std::uint32_t* counts,
                            std::int64_t* tileCounts);

// The key (as TileCountStrokeColours's) of the pixel that comes n-th
// (from 0) of those under the stroke value in the tile at pos, within rect,
// in TileCollectStrokeColors's order; 0 when there is no such pixel.
std::uint32_t StrokeColourAt(const IRect& rect, const IPoint& pos, const DataStorage::DataChannel& strokes,
                             const DataStorage::PixelPlane& plane, std::uint8_t value, std::int64_t n);

// The drop and keep colour models of a run, fitted on a thread of their own
// as soon as the working plane is final: they depend on the plane and the
// strokes alone, so they run while the preparation builds the segments.
// ComputeWeights takes them over (see there). The plane and the strokes
// must outlive the object; destroying it stops the fits at their next step
// and waits for them.
class ModelFits
{
public:
    ModelFits(const DataStorage::PixelPlane& plane, const DataStorage::DataChannel& strokes);
    ~ModelFits();
    ModelFits(const ModelFits&) = delete;
    ModelFits& operator=(const ModelFits&) = delete;

    // Whether the fits read this plane and these strokes.
    bool madeFor(const DataStorage::PixelPlane& plane, const DataStorage::DataChannel& strokes) const;

    struct State;
    State& state() { return *state_; }

private:
    std::unique_ptr<State> state_;
};

// Ties the segment of every drop or keep stroke pixel of rect (clipped to
// the channel and the map) to the stroke's label; the last pixel in tile
// order decides. One step per tile on progress; false when its cancel flag
// is set after a tile.
bool TileMarkStrokeSegments(const IRect& rect, const DataStorage::DataChannel& strokes,
                            const VelistromStep1::SegmentMap& map,
                            DataStorage::ProgressData* progress = CurrentProgress());

// The smoothness weight of two touching segments of the packed colours
// 0xFFRRGGBB: lambda / (3 |a - b|^2 + 0.1), in single precision.
float SmoothnessWeight(std::uint32_t a, std::uint32_t b, float lambda);

// k(i) = 2 (-cnst(i) - ln pi(i)) for every subclass i of the class, so that
// k(i) plus the quadratic form of subclass i is -2 ln of its weighted
// density.
std::vector<float> SubclassConstants(const GmmClass& cls);

// The colour term of a segment: (dropDistance - keepDistance) scaled by
// (1 - lambda) / (3 x 255^2), in single precision. Positive means likelier
// under the keep model.
float ColourTerm(float dropDistance, float keepDistance, float lambda);

} // namespace Step1

} // namespace Ilvex
