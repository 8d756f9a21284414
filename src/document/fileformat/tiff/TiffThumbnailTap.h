#pragma once

// The thumbnail directory's picture without a second pass over the image:
// while the strip and tile writers read the plane's samples for the image
// directory, the tap keeps the few pixels the thumbnail's nearest-neighbour
// reduction takes (DataStorage::thumbnailReductionPlane), so that the
// thumbnail is the same picture planeThumbnail makes of the plane. A plane
// the reduction cannot be filled from (channels the writer does not read, a
// sample type the writer converts, no reduction step at all) leaves the tap
// unused: the writer then makes the thumbnail of the plane as before.

#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Ilvex::Document::FileFormat {

class TiffThumbnailTap {
public:
    TiffThumbnailTap(const DataStorage::PixelPlane& plane, int maxSide);

    // Called once with the layout the writer reads the samples in; the tap
    // stays unused when the reduction's channels are not all in it with the
    // layout's sample type.
    void Begin(const DataStorage::PixelFormat& layout);
    bool Active() const { return active_; }
    // Samples of the image area (x0, y0, width, height) in the layout, rows
    // stride bytes apart; the areas of one pass over the image are disjoint.
    void Take(const std::uint8_t* samples, std::size_t stride, int x0, int y0, int width, int height);
    // The reduced plane once every pixel of it has been taken; false (and
    // reduced untouched) otherwise.
    bool Finish(DataStorage::PixelPlane& reduced);

private:
    DataStorage::PixelPlane reduced_;
    bool active_ = false;
    // Source column and row of every pixel of the reduction (-1: none).
    std::vector<int> columns_, rows_;
    std::int64_t expected_ = 0, taken_ = 0;
    // Byte offsets in a layout pixel of the reduction's samples, in the
    // order of its own layout; one sample's size; pixel sizes.
    std::vector<std::size_t> slots_;
    std::size_t sampleBytes_ = 0, layoutPixel_ = 0, ownPixel_ = 0;
    DataStorage::PixelFormat own_;
    std::vector<std::uint8_t> pixels_;
};

} // namespace Ilvex::Document::FileFormat
