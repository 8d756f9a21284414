#pragma once

// Rows of interleaved pixels gathered into bands before they go to a plane:
// a reader that produces one row at a time, top-down or bottom-up, hands
// the plane a whole band of rows inside one tile row per call instead of a
// call per row, which is what makes tall narrow images slow. Bands never
// straddle a tile row and hold at most a few megabytes.

#include "datastorage/base/pixel/PixelFormat.h"

#include <cstdint>
#include <vector>

namespace Ilvex::DataStorage {
class PixelPlane;
}

namespace Ilvex::Document::FileFormat {

class RowBandWriter {
public:
    RowBandWriter(DataStorage::PixelPlane& plane, const DataStorage::PixelFormat& format);

    // The buffer of row y (width x bytes per pixel), to be filled before the
    // next call; moving to a row of another band first writes the band held.
    std::uint8_t* Row(int y);
    // Writes the rows of the band held.
    void Flush();

private:
    DataStorage::PixelPlane& plane_;
    DataStorage::PixelFormat format_;
    std::size_t rowBytes_;
    int bandRows_;
    int band_ = -1;
    int first_ = 0; // the lowest and highest row of the band given out
    int last_ = -1;
    std::vector<std::uint8_t> buffer_;
};

} // namespace Ilvex::Document::FileFormat
