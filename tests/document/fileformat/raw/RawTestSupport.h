#pragma once

// What the RAW reader and format tests share: a fixture opened in LibRaw
// with its record filled, the reader the load pipeline would pick, the
// planes' samples and a LibRaw object whose raw data the test supplies.

#include "RawFixtures.h"

#include "document/fileformat/raw/CameraSensor.h"
#include "document/fileformat/raw/SensorReaders.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <libraw/libraw.h>

#include <cstring>
#include <functional>
#include <memory>

namespace RawTest {

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

struct OpenedRaw {
    QByteArray bytes;
    std::unique_ptr<LibRaw> raw = std::make_unique<LibRaw>(0);
    int result = -1;
};

inline std::unique_ptr<OpenedRaw> OpenAndUnpack(const QByteArray& bytes)
{
    auto opened = std::make_unique<OpenedRaw>();
    opened->bytes = bytes;
    opened->result = opened->raw->open_buffer(opened->bytes.data(), std::size_t(opened->bytes.size()));
    if (opened->result == LIBRAW_SUCCESS)
        opened->result = opened->raw->unpack();
    return opened;
}

// The reader the load pipeline chooses for the record.
inline bool ReadSensor(CameraSensor& sensor, DataStorage::PixelPlane& plane, const LibRaw& raw)
{
    return SensorReaderFor(sensor)(sensor, plane, raw);
}

// All channels of the plane as interleaved 16-bit samples, ascending ids.
inline std::vector<std::uint16_t> Samples(const DataStorage::PixelPlane& plane, std::uint32_t mask)
{
    const DataStorage::PixelFormat format(mask, DataStorage::ChannelType_UInt16);
    std::vector<std::uint16_t> out(std::size_t(plane.width()) * plane.height() * format.count());
    if (!out.empty())
        DataStorage::tGetData(plane, IRect(0, 0, plane.width(), plane.height()), out.data(), 0, format);
    return out;
}

constexpr std::uint32_t kRgb = 0x1C;
constexpr std::uint32_t kGcmy = (1u << 3) | (1u << 5) | (1u << 6) | (1u << 7);

// A LibRaw object whose raw data are the test's own buffers: raw_alloc stays
// null, so recycle frees none of them.
struct FakeRaw {
    FakeRaw(int rawWidth, int rawHeight, int width, int height, int top, int left)
        : samples(std::size_t(rawWidth) * rawHeight)
    {
        libraw_data_t& d = raw->imgdata;
        d.rawdata.raw_alloc = nullptr;
        d.rawdata.raw_image = samples.data();
        d.rawdata.sizes.raw_width = std::uint16_t(rawWidth);
        d.rawdata.sizes.raw_height = std::uint16_t(rawHeight);
        d.rawdata.sizes.width = std::uint16_t(width);
        d.rawdata.sizes.height = std::uint16_t(height);
        d.rawdata.sizes.top_margin = std::uint16_t(top);
        d.rawdata.sizes.left_margin = std::uint16_t(left);
        d.idata.filters = 0x94949494; // RGGB
        std::strcpy(d.idata.cdesc, "RGBG");
        d.idata.colors = 3;
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = std::uint16_t(100 + i % 4000);
    }
    ~FakeRaw() { raw->imgdata.rawdata.raw_image = nullptr; }
    std::unique_ptr<LibRaw> raw = std::make_unique<LibRaw>(0);
    std::vector<std::uint16_t> samples;
};

} // namespace RawTest
