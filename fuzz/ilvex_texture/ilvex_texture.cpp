// Fuzz target: the legacy texture renderer on inputs from the fuzzer: the
// output and source sizes, flags, fill mix, opacity, bump scale and depth,
// the texture size and the bytes of source, heights and texture. Inputs the
// renderer refuses must be refused without touching anything; inputs it
// draws must not read or write outside the planes.

#include "../FuzzQuiet.h"
#include "document/fileformat/native/LegacyTexture.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/BufferMgr.h"

#include <QColor>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat::Native;
using DataStorage::ChannelType;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;

namespace {

struct Reader {
    const std::uint8_t* p;
    std::size_t left;
    std::uint8_t Byte()
    {
        if (!left)
            return 0;
        --left;
        return *p++;
    }
    float Float()
    {
        std::uint8_t b[4] = {Byte(), Byte(), Byte(), Byte()};
        float v;
        std::memcpy(&v, b, 4);
        return v;
    }
    std::vector<std::uint8_t> Bytes(std::size_t n)
    {
        std::vector<std::uint8_t> out(n);
        for (auto& v : out)
            v = Byte();
        return out;
    }
};

DataChannel Channel(const ISize& size, ChannelType type, Reader& r)
{
    DataChannel c(size, type);
    const int element = type == DataStorage::ChannelType_Float ? 4 : 1;
    std::vector<std::uint8_t> bytes = r.Bytes(std::size_t(size.width) * size.height * element);
    if (type == DataStorage::ChannelType_Float)
        for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
            float v;
            std::memcpy(&v, &bytes[i], 4);
            if (!std::isfinite(v))
                v = 0.0f;
            std::memcpy(&bytes[i], &v, 4);
        }
    if (!bytes.empty())
        DataStorage::setData(c, IRect(0, 0, size.width, size.height), bytes.data(), unsigned(size.width * element));
    return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(FuzzSupport::QuietHandler), true);
    (void)quiet;
    Reader r{data, size};
    const std::uint8_t shape = r.Byte();
    const ISize out{1 + r.Byte() % 150, 1 + r.Byte() % 120};
    // Usually the source has the output's size; sometimes another one, or
    // a height channel of another size or type, which must be refused.
    const bool withSource = shape & 1;
    const ISize src = shape & 2 ? ISize{1 + r.Byte() % 150, 1 + r.Byte() % 120} : out;
    const ISize heights = shape & 4 ? ISize{1 + r.Byte() % 150, 1 + r.Byte() % 120} : src;
    LegacyTextureParams p;
    p.flags = r.Byte() & 7;
    p.fillMix = r.Float();
    p.fillOpacity = r.Float();
    p.bumpScale = r.Float();
    p.bumpDepth = r.Float();
    p.first = DataStorage::ColorExchange(QColor(r.Byte(), r.Byte(), r.Byte()));
    p.second = DataStorage::ColorExchange(QColor(r.Byte(), r.Byte(), r.Byte()));
    if (withSource) {
        for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
            if (!(shape & 8) || id != ChannelId_Alpha)
                p.source.setChannel(id, Channel(src, DataStorage::ChannelType_UInt8, r));
        p.height = Channel(heights, shape & 16 ? DataStorage::ChannelType_UInt8 : DataStorage::ChannelType_Float, r);
    }
    if (shape & 32) {
        const ISize t{1 + r.Byte() % 40, 1 + r.Byte() % 40};
        p.bump = Channel(t, shape & 64 ? DataStorage::ChannelType_Float : DataStorage::ChannelType_UInt8, r);
    }
    PixelPlane output(0x201c, DataStorage::ChannelType_UInt8, out);
    DataStorage::tBufferMgr<PixelPlane> buffers;
    const bool valid = LegacyTextureInputsValid(p, out, nullptr);
    if (RenderLegacyTexture(p, output, buffers) != valid)
        std::abort();
    return 0;
}
