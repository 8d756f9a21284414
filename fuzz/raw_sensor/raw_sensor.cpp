// Fuzz target: the sensor readers on LibRaw data as any camera might report
// it. The input fills a LibRaw object's description (sizes, margins,
// filters, colour letters, X-Trans pattern, colours, bits, Fuji width, DNG
// version, camera id, black pattern, multipliers, matrix) and its raw data
// (mosaic, three- or four-colour samples, or none, sized as LibRaw sizes
// them), then the record is filled and every reader and the white point run
// on it. A reader that succeeds must leave a plane of the recorded size,
// one histogram per channel and finite neutrals.

#include "../FuzzQuiet.h"
#include "document/fileformat/raw/CameraSensor.h"
#include "document/fileformat/raw/LibRawCompat.h"
#include "document/fileformat/raw/RawWhitePoint.h"
#include "document/fileformat/raw/SensorReaders.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint16_t Word() { return std::uint16_t(Byte() | Byte() << 8); }
    std::uint32_t Dword() { return std::uint32_t(Word()) | std::uint32_t(Word()) << 16; }
    float Float() { return float(std::int16_t(Word())) / 1024.0f; }
    // The remaining bytes, repeated (zeros when there are none).
    std::uint16_t Sample(std::size_t i) const
    {
        const std::size_t rest = size_ - std::min(pos_, size_);
        if (rest < 2)
            return 0;
        const std::size_t at = pos_ + (2 * i) % (rest - 1);
        return std::uint16_t(data_[at] | data_[at + 1] << 8);
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

struct Fixture {
    std::unique_ptr<LibRaw> raw = std::make_unique<LibRaw>(0);
    std::vector<std::uint16_t> mosaic;
    std::vector<std::uint16_t> colour; // 3 or 4 per pixel
    ~Fixture()
    {
        // The buffers are ours: LibRaw must not free them.
        raw->imgdata.rawdata.raw_image = nullptr;
        raw->imgdata.rawdata.color3_image = nullptr;
        raw->imgdata.rawdata.color4_image = nullptr;
    }
};

void Check(const CameraSensor& sensor, const DataStorage::PixelPlane& plane, std::size_t channels)
{
    if (plane.width() != sensor.width || plane.height() != sensor.height)
        Fail("plane of another size than recorded");
    if (sensor.channelHistograms.size() != channels)
        Fail("histogram count differs from the channels");
    for (double n : sensor.autoNeutral)
        if (!std::isfinite(n) || n < 0 || n > 1)
            Fail("automatic neutral outside 0 .. 1");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(FuzzSupport::QuietHandler), true);
    (void)quiet;
    Input in(data, size);
    Fixture f;
    libraw_data_t& d = f.raw->imgdata;
    d.rawdata.raw_alloc = nullptr;
    // Small sides keep every case fast; margins may exceed them.
    const int rawWidth = in.Byte() % 80;
    const int rawHeight = in.Byte() % 80;
    d.rawdata.sizes.raw_width = d.sizes.raw_width = std::uint16_t(rawWidth);
    d.rawdata.sizes.raw_height = d.sizes.raw_height = std::uint16_t(rawHeight);
    d.rawdata.sizes.width = d.sizes.width = std::uint16_t(in.Byte() % 90);
    d.rawdata.sizes.height = d.sizes.height = std::uint16_t(in.Byte() % 90);
    d.rawdata.sizes.top_margin = d.sizes.top_margin = std::uint16_t(in.Byte() % 50);
    d.rawdata.sizes.left_margin = d.sizes.left_margin = std::uint16_t(in.Byte() % 50);
    d.sizes.flip = in.Byte() % 9;
    d.sizes.pixel_aspect = 1.0;
    d.idata.filters = in.Dword();
    if (in.Byte() & 1)
        d.idata.filters = in.Byte() & 1 ? 9 : 0;
    for (int i = 0; i < 4; ++i)
        d.idata.cdesc[i] = "RGBEGMCYX"[in.Byte() % 9];
    d.idata.cdesc[4] = 0;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            d.idata.xtrans[r][c] = char(in.Byte() % 6);
    d.idata.colors = in.Byte() % 6;
    d.color.raw_bps = in.Byte() % 17;
    d.color.maximum = in.Word();
    d.rawdata.ioparams.fuji_width = in.Byte() & 1 ? in.Byte() : 0;
    d.idata.dng_version = in.Byte() & 1 ? 0x1040000 : 0;
    static const unsigned kCamIds[] = {392001, 383501, 392201, 389701, 1, 0};
    d.lens.makernotes.CamID = kCamIds[in.Byte() % 6];
    for (int i = 0; i < 10; ++i)
        d.color.cblack[i] = in.Byte() & 1 ? in.Word() % 512 : 0;
    for (float& m : d.color.cam_mul)
        m = in.Float();
    for (auto& row : d.color.cam_xyz)
        for (float& v : row)
            v = in.Float();
    const int source = in.Byte() % 4;
    const std::size_t count = std::size_t(rawWidth) * rawHeight;
    if (source == 1) {
        f.mosaic.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            f.mosaic[i] = in.Sample(i);
        // A raw size of 0 still has a buffer: nothing may be read from it.
        static std::uint16_t none[1];
        d.rawdata.raw_image = f.mosaic.empty() ? none : f.mosaic.data();
    } else if (source == 2 || source == 3) {
        const std::size_t per = source == 2 ? 3 : 4;
        f.colour.resize(std::max<std::size_t>(count, 1) * per);
        for (std::size_t i = 0; i < f.colour.size(); ++i)
            f.colour[i] = in.Sample(i);
        if (per == 3)
            d.rawdata.color3_image = reinterpret_cast<std::uint16_t(*)[3]>(f.colour.data());
        else
            d.rawdata.color4_image = reinterpret_cast<std::uint16_t(*)[4]>(f.colour.data());
    }

    using Reader = bool (*)(CameraSensor&, DataStorage::PixelPlane&, const LibRaw&);
    struct Entry {
        Reader reader;
        int channels; // -1: the sensor's colours
    };
    const Entry readers[] = {{ReadBayerImage, 3}, {ReadGMCYImage, 4}, {ReadDirectRafImage, 3},
                             {ReadRafImage, 3}, {ReadFullColorImage, -1}};
    for (const Entry& e : readers) {
        CameraSensor sensor;
        FillCameraSensor(sensor, *f.raw);
        // The reader a load would choose for this record.
        const Reader chosen = SensorReaderFor(sensor);
        DataStorage::PixelPlane plane;
        if (!e.reader(sensor, plane, *f.raw))
            continue;
        Check(sensor, plane, std::size_t(e.channels >= 0 ? e.channels : std::clamp(sensor.colors, 0, 4)));
        if (e.reader != chosen)
            continue;
        FillCameraSensorMatrices(sensor, *f.raw);
        // Matrices that do not fit are a MatrixError, which the load turns
        // into its error text.
        try {
            ComputeWhitePoint(sensor);
        } catch (const MatrixError&) {
            if (getenv("RAW_SENSOR_REPORT_THROWS"))
                Fail("white point threw");
        }
    }
    return 0;
}
