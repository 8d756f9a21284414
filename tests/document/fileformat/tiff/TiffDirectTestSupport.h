#pragma once

// Runs the direct decoders on bytes in memory with a layout given by hand,
// and reads planes back as plain sample vectors.

#include "document/fileformat/stream/BaseReadWrite.h"
#include "document/fileformat/tiff/TiffDirect.h"

#include "datastorage/plane/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <vector>

namespace TiffDirectTest {

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

inline DataStorage::PixelPlane Decode(const QByteArray& bytes, const TiffDirectLayout& layout, TiffColorModel model,
                                      unsigned reduction = 1, std::uint16_t byteOrder = BaseReadWrite::LittleEndian,
                                      DataStorage::BaseProgressData* progress = nullptr)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&buffer, byteOrder);
    TiffReadState state;
    DataStorage::PixelPlane plane;
    ReadTiffDirect(stream, layout, state, model, plane, reduction, progress);
    return plane;
}

// Every sample of one channel as double, row by row.
inline std::vector<double> Samples(const DataStorage::PixelPlane& plane, ChannelId id)
{
    const int w = plane.width(), h = plane.height();
    std::vector<double> out;
    out.reserve(std::size_t(w) * h);
    const DataStorage::ChannelType type = plane.pixelFormat().count() ? plane.pixelFormat().entry(0).type
                                                                      : DataStorage::ChannelType_UInt8;
    const DataStorage::PixelFormat format({id}, type);
    std::vector<std::uint8_t> row(std::size_t(w) * 4);
    for (int y = 0; y < h; ++y) {
        DataStorage::tGetData(plane, IRect(0, y, w, y + 1), row.data(), 0, format);
        for (int x = 0; x < w; ++x) {
            if (type == DataStorage::ChannelType_UInt8)
                out.push_back(row[x]);
            else if (type == DataStorage::ChannelType_UInt16) {
                std::uint16_t v;
                std::memcpy(&v, row.data() + 2 * x, 2);
                out.push_back(v);
            } else {
                float v;
                std::memcpy(&v, row.data() + 4 * x, 4);
                out.push_back(v);
            }
        }
    }
    return out;
}

// One strip of rows starting at offset 0.
inline TiffDirectLayout OneStrip(std::uint32_t bits, std::uint32_t width, std::uint32_t height = 1,
                                 std::uint32_t samples = 1, std::uint32_t photometric = 1)
{
    TiffDirectLayout layout;
    layout.bitsPerSample = bits;
    layout.width = width;
    layout.height = height;
    layout.samplesPerPixel = samples;
    layout.photometric = photometric;
    layout.offsets = {0};
    return layout;
}

template <class T>
QByteArray HostBytes(std::initializer_list<T> values)
{
    QByteArray bytes;
    for (T v : values)
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    return bytes;
}

} // namespace TiffDirectTest
