/*
 * Collects, from the sample areas handed to it during one pass over an image, the pixels that a
 * nearest-neighbour reduction needs, and builds the reduced plane from them. The constructor works
 * out the source column and row of each reduced pixel, Begin matches the caller's sample layout to
 * the reduction's channels, Take copies and counts, and Finish compares that count with the
 * expected one. The calls belong in that order. When a check in Begin fails, the tap stays
 * inactive, Take does nothing and Finish returns false.
 */
#include "document/fileformat/tiff/TiffThumbnailTap.h"

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/plane/PlaneImage.h"
#include "datastorage/resample/Resample.h"

#include <climits>
#include <cstring>
#include <type_traits>

namespace Ilvex::Document::FileFormat {

namespace {

// The channels the reduction fills; the ones above stay zero.
constexpr std::uint32_t kFilledIds = 0x1FFFE;

std::vector<int> SourceIndices(int length, int sourceLength)
{
    std::vector<int> out(std::size_t(length > 0 ? length : 0));
    for (int i = 0; i < length; ++i) {
        const long long s = DataStorage::nearestSourceIndex(i, length, 0, sourceLength);
        // An index outside the source becomes -1, which lies before an area starting at 0 or
        // later, so Take skips it and Valid leaves it out.
        out[std::size_t(i)] = s >= 0 && s < sourceLength ? int(s) : -1;
    }
    return out;
}

std::int64_t Valid(const std::vector<int>& indices)
{
    std::int64_t n = 0;
    for (int v : indices)
        n += v >= 0;
    return n;
}

} // namespace

TiffThumbnailTap::TiffThumbnailTap(const DataStorage::PixelPlane& plane, int maxSide)
    : reduced_(DataStorage::thumbnailReductionPlane(plane, maxSide))
{
    if (reduced_.width() <= 0 || reduced_.height() <= 0)
        return;
    columns_ = SourceIndices(reduced_.width(), plane.width());
    rows_ = SourceIndices(reduced_.height(), plane.height());
    // A reduced pixel has a source when both its column and its row do, hence the product: 200
    // valid columns and 150 valid rows give 30000.
    expected_ = Valid(columns_) * Valid(rows_);
}

void TiffThumbnailTap::Begin(const DataStorage::PixelFormat& layout)
{
    active_ = false;
    if (reduced_.width() <= 0 || layout.count() == 0)
        return;
    const DataStorage::ChannelType type = layout.entry(0).type;
    own_ = DataStorage::PixelFormat(reduced_.channelMask(kFilledIds), type);
    if (own_.count() == 0)
        return;
    slots_.clear();
    for (int k = 0; k < own_.count(); ++k) {
        const ChannelId id = own_.entry(k).id;
        // Take moves bytes without converting them, so a channel of another sample type leaves the
        // tap inactive.
        if (reduced_.channelType(id) != type)
            return;
        int slot = -1;
        for (int i = 0; i < layout.count(); ++i)
            if (layout.entry(i).id == id && layout.entry(i).type == type)
                slot = i;
        if (slot < 0)
            return;
        // Slots follow the reduction's channel order: if its three 8-bit channels sit third,
        // second and first in the layout, slots_ becomes 2, 1, 0.
        slots_.push_back(std::size_t(layout.offset(slot)));
    }
    sampleBytes_ = std::size_t(own_.bytesPerPixel() / own_.count());
    layoutPixel_ = std::size_t(layout.bytesPerPixel());
    ownPixel_ = std::size_t(own_.bytesPerPixel());
    // The zero fill is what remains in pixels whose column or row is -1, since Take does not write
    // them.
    pixels_.assign(std::size_t(reduced_.width()) * std::size_t(reduced_.height()) * ownPixel_, 0);
    taken_ = 0;
    active_ = true;
}

void TiffThumbnailTap::Take(const std::uint8_t* samples, std::size_t stride, int x0, int y0, int width, int height)
{
    if (!active_ || width <= 0 || height <= 0)
        return;
    // Whole pixels when the reduction's samples are the layout's, in order.
    bool whole = ownPixel_ == layoutPixel_;
    // With three 2-byte samples, slots 0, 2, 4 and 6-byte pixels on both sides allow whole copies;
    // slots 4, 2, 0 do not.
    for (std::size_t k = 0; whole && k < slots_.size(); ++k)
        whole = slots_[k] == k * sampleBytes_;
    const int outWidth = reduced_.width();
    // One pass over the rows the area holds; copy(to, from) moves a pixel.
    const auto each = [&](auto copy) {
        for (std::size_t j = 0; j < rows_.size(); ++j) {
            const int y = rows_[j];
            if (y < y0 || y >= y0 + height)
                continue;
            // Plane coordinates become area coordinates here: for y0 = 64, source row 70 starts 6
            // strides into samples.
            const std::uint8_t* row = samples + std::size_t(y - y0) * stride;
            std::uint8_t* out = pixels_.data() + j * std::size_t(outWidth) * ownPixel_;
            for (int i = 0; i < outWidth; ++i) {
                const int x = columns_[std::size_t(i)];
                if (x < x0 || x >= x0 + width)
                    continue;
                copy(out + std::size_t(i) * ownPixel_, row + std::size_t(x - x0) * layoutPixel_);
                // The count proves completeness only while areas do not overlap; a pixel delivered
                // twice would be counted twice.
                ++taken_;
            }
        }
    };
    // Whole pixels of the usual sizes go as one fixed-size copy each.
    const auto fixed = [&](auto bytes) {
        each([](std::uint8_t* to, const std::uint8_t* from) { std::memcpy(to, from, decltype(bytes)::value); });
    };
    if (whole && ownPixel_ == 3)
        fixed(std::integral_constant<std::size_t, 3>());
    else if (whole && ownPixel_ == 4)
        fixed(std::integral_constant<std::size_t, 4>());
    else if (whole)
        each([this](std::uint8_t* to, const std::uint8_t* from) { std::memcpy(to, from, ownPixel_); });
    else
        each([this](std::uint8_t* to, const std::uint8_t* from) {
            for (std::size_t k = 0; k < slots_.size(); ++k)
                std::memcpy(to + k * sampleBytes_, from + slots_[k], sampleBytes_);
        });
}

bool TiffThumbnailTap::Finish(DataStorage::PixelPlane& reduced)
{
    if (!active_ || taken_ != expected_)
        return false;
    DataStorage::tSetData(reduced_, reduced_.rect(), pixels_.data(), 0, own_);
    reduced = reduced_;
    return true;
}

} // namespace Ilvex::Document::FileFormat
