// Associated alpha (ExtraSamples 1): the colours of such a file are stored
// multiplied by their alpha. A plane holds straight colour under its alpha,
// so the readers divide the alpha out: c = c' max / a, rounded and clamped
// to the sample range (floats are not clamped: they may lie above 1). A
// pixel of alpha 0 keeps what it holds, which for such data is 0.

#include "document/fileformat/tiff/TiffFileStruct.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Ilvex::Document::FileFormat {

namespace {

template <typename T>
void DivideRow(T* v, const T* alpha, int w, std::int64_t max)
{
    for (int x = 0; x < w; ++x) {
        const std::int64_t a = alpha[x];
        if (a == 0 || a == max)
            continue;
        v[x] = T(std::min<std::int64_t>((std::int64_t(v[x]) * max + a / 2) / a, max));
    }
}

void DivideFloatRow(float* v, const float* alpha, int w)
{
    for (int x = 0; x < w; ++x) {
        const float a = alpha[x];
        if (a > 0.0f && a != 1.0f)
            v[x] /= a;
    }
}

} // namespace

bool TiffFileStruct::AlphaAssociated() const
{
    // Grey, RGB (YCbCr included) and CMYK colours scale with their alpha; a
    // palette index, MinIsWhite grey and Lab's signed axes do not.
    if (extraSamples.empty() || extraSamples[0] != 1)
        return false;
    switch (photometric) {
    case 1: case 2: case 5: case 6: return true;
    default: return false;
    }
}

void DivideOutAlpha(DataStorage::PixelPlane& plane)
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
    static constexpr ChannelId colours[] = {ChannelId_Gray, ChannelId_Red,    ChannelId_Green,  ChannelId_Blue,
                                            ChannelId_Cyan, ChannelId_Magenta, ChannelId_Yellow, ChannelId_Black};
    for (const ChannelId id : colours) {
        if (!plane.hasChannel(id) || plane.channelType(id) != type)
            continue;
        DataStorage::DataChannel* channel = plane.channelForWrite(id);
        if (!channel)
            continue;
        for (int y = 0; y < h; ++y) {
            const IRect line(0, y, w, y + 1);
            DataStorage::getData(*alpha, line, a.data(), unsigned(bytes));
            DataStorage::getData(*channel, line, row.data(), unsigned(bytes));
            if (type == DataStorage::ChannelType_UInt8)
                DivideRow(row.data(), a.data(), w, 255);
            else if (type == DataStorage::ChannelType_UInt16)
                DivideRow(reinterpret_cast<std::uint16_t*>(row.data()),
                          reinterpret_cast<const std::uint16_t*>(a.data()), w, 65535);
            else
                DivideFloatRow(reinterpret_cast<float*>(row.data()), reinterpret_cast<const float*>(a.data()), w);
            DataStorage::setData(*channel, line, row.data(), unsigned(bytes));
        }
    }
}

} // namespace Ilvex::Document::FileFormat
