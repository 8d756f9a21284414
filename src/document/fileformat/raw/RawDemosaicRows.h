#pragma once

// Row rings shared by the demosaicing units: whole rows of interleaved
// floats with margin pixels on both sides, addressed by image row (negative
// rows and rows past the end included) modulo the ring size, and the row
// transfers between a plane and a ring row.

#include "datastorage/base/pixel/PixelFormat.h"

#include <cstddef>
#include <vector>

namespace Ilvex::DataStorage {
class PixelPlane;
}

namespace Ilvex::Document::FileFormat::DemosaicRows {

// Rows of (width + 2 * margin) pixels of comps floats. Row r lives in slot
// r mod count (count a power of two), so a pipeline that keeps fewer than
// count rows alive never overwrites a row it still reads.
class Ring {
public:
    Ring(int count, int width, int margin, int comps)
        : mask_(count - 1), stride_(std::size_t(width + 2 * margin) * comps), offset_(std::size_t(margin) * comps),
          data_(stride_ * std::size_t(count), 0.f)
    {
    }
    // The pixel of column 0 of row r; columns -margin .. width + margin - 1
    // are addressable.
    float* row(int r) { return data_.data() + std::size_t(r & mask_) * stride_ + offset_; }
    const float* row(int r) const { return data_.data() + std::size_t(r & mask_) * stride_ + offset_; }
    std::size_t stride() const { return stride_; }

private:
    int mask_;
    std::size_t stride_;
    std::size_t offset_;
    std::vector<float> data_;
};

// Copies the margin pixels of a row (two on each side: columns -2, -1 and
// width, width + 1) from the pixels period columns inward.
inline void CopyMargins2(float* row, int width, int comps, int period)
{
    for (int k = 0; k < comps; ++k) {
        row[-2 * comps + k] = row[(period - 2) * comps + k];
        row[-1 * comps + k] = row[(period - 1) * comps + k];
        row[width * comps + k] = row[(width - period) * comps + k];
        row[(width + 1) * comps + k] = row[(width + 1 - period) * comps + k];
    }
}

// Reads image row y (0 .. height - 1) of the plane into the pixels 0 ..
// width - 1 of row, in the given layout.
void ReadRow(const DataStorage::PixelPlane& plane, int y, float* row, const DataStorage::PixelFormat& format);
// Writes the pixels 0 .. width - 1 of row into image row y.
void WriteRow(DataStorage::PixelPlane& plane, int y, const float* row, const DataStorage::PixelFormat& format);

// The Red, Green, Blue float layout of the RGB operations.
DataStorage::PixelFormat RgbFloat();
// The Green, Cyan, Magenta, Yellow float layout of the four-colour mosaic.
DataStorage::PixelFormat GcmyFloat();

// A pattern byte as a colour component of an RGB mosaic: 1 green, 2 blue,
// every other value red (0), so that 2 - c always names a component.
inline int RgbColor(char v)
{
    return v == 1 ? 1 : (v == 2 ? 2 : 0);
}

} // namespace Ilvex::Document::FileFormat::DemosaicRows
