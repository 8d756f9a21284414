/*
 * Collects rows in a buffer of one band and passes the span of rows handed out to the plane in a
 * single tSetData call. Row itself writes the held band when it moves to another one, so rows may
 * come in either direction. Destruction writes nothing, so the last band needs an explicit Flush
 * from the caller.
 */
#include "document/fileformat/framework/RowBandWriter.h"

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <algorithm>

namespace Ilvex::Document::FileFormat {

namespace {

constexpr std::size_t MaxBandBytes = std::size_t(4) << 20;

} // namespace

RowBandWriter::RowBandWriter(DataStorage::PixelPlane& plane, const DataStorage::PixelFormat& format)
    : plane_(plane)
    , format_(format)
    , rowBytes_(std::size_t(std::max(plane.width(), 0)) * std::size_t(format.bytesPerPixel()))
{
    // A power of two up to the tile height, so that bands divide tile rows.
    bandRows_ = DataStorage::TileSize;
    // Starting from 64 rows of 400000 bytes each, halving stops at 8: 16 rows would take 6400000
    // bytes, 8 take 3200000, within the 4194304 allowed.
    while (bandRows_ > 1 && std::size_t(bandRows_) * rowBytes_ > MaxBandBytes)
        bandRows_ /= 2;
    buffer_.resize(std::size_t(bandRows_) * rowBytes_);
}

std::uint8_t* RowBandWriter::Row(int y)
{
    const int band = y / bandRows_;
    if (band != band_) {
        Flush();
        band_ = band;
    }
    if (first_ > last_) {
        first_ = last_ = y;
    } else {
        first_ = std::min(first_, y);
        last_ = std::max(last_, y);
    }
    return buffer_.data() + std::size_t(y - band * bandRows_) * rowBytes_;
}

void RowBandWriter::Flush()
{
    if (band_ >= 0 && first_ <= last_ && rowBytes_ > 0) {
        const std::uint8_t* data = buffer_.data() + std::size_t(first_ - band_ * bandRows_) * rowBytes_;
        DataStorage::tSetData(plane_, IRect(0, first_, plane_.width(), last_ + 1), data, unsigned(rowBytes_),
                              format_);
    }
    first_ = 0;
    last_ = -1;
}

} // namespace Ilvex::Document::FileFormat
