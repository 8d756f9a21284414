#pragma once

// The mean over a (2 rx + 1) x (2 ry + 1) box of a float channel, at a fixed
// cost per element whatever the radius: column sums move down by one row in
// and one row out, and a running row sum (double) moves along each row by one
// column in and one column out.
//
// Near an edge the box shrinks to its part inside the channel: the divisor
// is the number of source elements the box covers there, so no edge value is
// repeated. The radii are limited to w / 2 - 1 and h / 2 - 1 (not below 0).
//
// Rows travel between the channels and full-width float bands through
// BandCache, one tile row (64 rows) per band.

#include "datastorage/base/Rect.h"

#include <memory>
#include <vector>

namespace Ilvex {
class RectRegion;
}

namespace Ilvex::DataStorage {

class DataChannel;
class ProgressData;

// Bands of one float channel, each a tile row (64 rows, fewer at the bottom)
// unpacked at full width. A band is loaded on first use into the slot loaded
// longest ago; a modified band is written back before its slot is reused and
// when the cache goes. A row pointer stays valid until the next row call.
// Used by one thread.
class BandCache {
public:
    // channel: a float channel; slotCount at least 1. A read-only cache never
    // writes back.
    BandCache(DataChannel& channel, int slotCount);
    BandCache(const DataChannel& channel, int slotCount);
    ~BandCache();
    BandCache(const BandCache&) = delete;
    BandCache& operator=(const BandCache&) = delete;

    const float* row(int y);
    // The row for writing: its band is marked modified.
    float* rowForWrite(int y);
    // Writes back every modified band.
    void flush();
    // The caller writes every element of the rows [top, bottom), in order
    // from the top: a band wholly inside them is not read when loaded, and
    // only its rows written so far go back (so a sweep that stops early
    // leaves the rest of the channel as it was).
    void overwriteRows(int top, int bottom);

    int size() const { return int(slots_.size()); }

private:
    struct Slot {
        int band = -1;
        bool modified = false;
        // Loaded without reading: rowsWritten rows from the band's top hold
        // data, the others nothing yet.
        bool unread = false;
        int rowsWritten = 0;
        std::vector<float> buffer;
    };
    Slot& load(int band);
    void writeBack(Slot& slot);
    int bandRows(int band) const;

    const DataChannel& channel_;
    DataChannel* writable_;
    int width_;
    int height_;
    int overwriteTop_ = 0;
    int overwriteBottom_ = 0;
    std::vector<Slot*> table_;
    std::vector<std::unique_ptr<Slot>> slots_; // front: loaded longest ago
};

// dst (float) gets, at every element of the region, the mean of src (float,
// the same size, not the same channel) over the box around it. False when
// the cancel flag stopped it; rows done until then are written.
bool boxMean(DataChannel& dst, const DataChannel& src, int rx, int ry, const RectRegion& region,
             ProgressData* progress);

} // namespace Ilvex::DataStorage
