/*
 * Undoes alpha blending in a plane, channel by channel and row by row. UnblendAlpha picks the
 * channels and copies each alpha and colour row into byte buffers, and UnblendRow hands them to
 * the integer or float routine for the sample type. That routine changes the colour row in place
 * and reports whether it did, which decides if the row is stored back. A plane without alpha, or
 * with alpha of another sample type, is left alone.
 */
#include "document/fileformat/framework/AlphaUnblend.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Ilvex::Document::FileFormat {

namespace {

// One row of integer samples of full value max; false when none changed.
template <typename T>
bool UnblendIntegers(T* v, const T* alpha, int w, std::int64_t max, double white)
{
    bool changed = false;
    // White in sample units, rounded: 1.0 gives 255 for bytes.
    const std::int64_t W = std::int64_t(white * double(max) + 0.5);
    for (int x = 0; x < w; ++x) {
        const std::int64_t a = alpha[x];
        if (a == 0 || a == max)
            continue;
        // Scaled by max to stay in integers; 16-bit products can pass 32 bits, hence the 64-bit
        // type. Byte 200 with alpha 128 over white 255: 51000 - 32385 = 18615, and (18615 + 64) /
        // 128 gives 145.
        const std::int64_t num = std::int64_t(v[x]) * max - W * (max - a);
        const std::int64_t c = num <= 0 ? 0 : (num + a / 2) / a;
        // A colour brighter than its alpha allows would pass max: 200 at alpha 100 over 0 gives
        // 510, stored as 255.
        v[x] = T(std::min(c, max));
        changed = true;
    }
    return changed;
}

bool UnblendFloats(float* v, const float* alpha, int w, double white, bool clamp)
{
    bool changed = false;
    const float W = float(white);
    for (int x = 0; x < w; ++x) {
        const float a = alpha[x];
        // Written as negated tests so that a NaN alpha is skipped too.
        if (!(a > 0.0f) || !(a < 1.0f))
            continue;
        const float c = (v[x] - W * (1.0f - a)) / a;
        // NaN goes to 0 as well.
        v[x] = clamp ? (c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f) : c;
        changed = true;
    }
    return changed;
}

bool UnblendRow(int type, std::uint8_t* row, const std::uint8_t* alpha, int w, double white, bool clampFloats)
{
    switch (type) {
    case DataStorage::ChannelType_UInt8:
        return UnblendIntegers(row, alpha, w, 255, white);
    case DataStorage::ChannelType_UInt16:
        return UnblendIntegers(reinterpret_cast<std::uint16_t*>(row), reinterpret_cast<const std::uint16_t*>(alpha),
                               w, 65535, white);
    case DataStorage::ChannelType_Float:
        return UnblendFloats(reinterpret_cast<float*>(row), reinterpret_cast<const float*>(alpha), w, white,
                             clampFloats);
    default:
        return false;
    }
}

} // namespace

void UnblendAlpha(DataStorage::PixelPlane& plane, BlendWhite white, bool clampFloats)
{
    const DataStorage::DataChannel* alpha = plane.channel(ChannelId_Alpha);
    if (!alpha)
        return;
    const int w = plane.width(), h = plane.height();
    const auto type = alpha->type();
    if (w <= 0 || h <= 0 ||
        (type != DataStorage::ChannelType_UInt8 && type != DataStorage::ChannelType_UInt16 &&
         type != DataStorage::ChannelType_Float))
        return;
    const std::size_t bytes = std::size_t(w) * std::size_t(DataStorage::elementSizeOf(type));
    std::vector<std::uint8_t> a(bytes), row(bytes);
    for (int id = ChannelId_Gray; id <= ChannelId_B; ++id) {
        const double over = white(ChannelId(id));
        // The types must match because UnblendRow reads both rows as the alpha's type.
        if (over < 0.0 || !plane.hasChannel(ChannelId(id)) || plane.channelType(ChannelId(id)) != type)
            continue;
        DataStorage::DataChannel* channel = plane.channelForWrite(ChannelId(id));
        if (!channel)
            continue;
        for (int y = 0; y < h; ++y) {
            const IRect line(0, y, w, y + 1);
            DataStorage::getData(*alpha, line, a.data(), unsigned(bytes));
            DataStorage::getData(*channel, line, row.data(), unsigned(bytes));
            if (UnblendRow(type, row.data(), a.data(), w, over, clampFloats))
                DataStorage::setData(*channel, line, row.data(), unsigned(bytes));
        }
    }
}

} // namespace Ilvex::Document::FileFormat
