#pragma once

// The megatile driver: an operation whose result at a sample depends on the
// samples within `margin` of it is run over a region of a channel megatile by
// megatile, so that its scratch memory is bounded however large the region.
//
// Run cuts the region's bounding rectangle into a grid of nearly equal
// megatiles of about Side samples a side, reads each one with a border of
// `margin` samples from `input` into one dense buffer, lets process() work on
// the buffer in place and writes the megatile's inner part to `output`.
// Megatiles for which needsProcessing() says no are copied instead, and
// those that processDirectly() takes are filtered by it from `input` to
// `output` without the buffer.
//
// Not to be confused with the mask computation's megatile passes
// (Ilvex::MegatileProcessing in the filter library), which have another
// interface and block size.

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/DataChannel.h"

#include <cstddef>

namespace Ilvex {

class RectRegion;

namespace DataStorage {

class ProgressData;

// T is the sample type of `input` and `output` (unsigned char, unsigned short
// or float); Side the nominal megatile edge.
template <typename T, int Side>
class MegatileProcessing {
public:
    // input becomes a tile-sharing copy of source, so that output may be
    // source itself: every megatile reads what source held at construction.
    MegatileProcessing(DataChannel& output, const DataChannel& source, int margin)
        : output(&output), input(source), margin(margin)
    {
    }
    virtual ~MegatileProcessing() = default;
    MegatileProcessing(const MegatileProcessing&) = delete;
    MegatileProcessing& operator=(const MegatileProcessing&) = delete;

    // False when the megatile can be copied from input instead of processed.
    virtual bool needsProcessing(const IRect& readRect, const IRect& writeRect);
    // Processes a dense row-major buffer of size.width x size.height samples
    // in place; false stops the run (cancel, or nothing that can be done).
    virtual bool process(const ISize& size, T* buffer, ProgressData* progress) = 0;
    // Filters a megatile straight from input into output instead, the
    // samples of readRect giving those of writeRect, in a run that writes
    // runBytes in all; false when the operation does not (it is then read
    // into the buffer for process()).
    virtual bool processDirectly(const IRect& readRect, const IRect& writeRect, size_t runBytes,
                                 ProgressData* progress);

    // Runs the operation over the region (input coordinates). Returns
    // normally on cancel; throws std::length_error when the megatile buffer
    // cannot be counted in a signed 32-bit integer, before anything is
    // written.
    void Run(const RectRegion& region, ProgressData* progress);

    // The megatiles across a side of the given length, and the length of
    // each but the last (which takes what remains).
    static int tileCount(int side);
    static int tileSide(int side);

    DataChannel* output;
    DataChannel input;
    int margin;
};

} // namespace DataStorage
} // namespace Ilvex
