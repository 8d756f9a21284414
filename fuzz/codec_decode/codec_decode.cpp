// Fuzz target: every decoder of the codec family on bytes from outside.
//
// Byte 0 picks the codec (its place in the catalog), byte 1 the read slot
// (the element type), byte 2 the byte order (bit 0), bytes 3 and 4 the
// element count of each call (little-endian, up to 8191), byte 5 the
// codec's parameter (bits per pixel of TgaRleCodec, filter distance of the
// PNG codecs). The rest is the stream, a read-only QBuffer. The slot is
// called until the stream stops moving; each call must answer no more than
// asked and must not write outside its buffer, which is exactly the count
// asked, guarded by ASan. FileFormatError is the decoders' only exception.

#include "../FuzzQuiet.h"
#include "document/fileformat/codecs/CodecCatalog.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseCodec.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Codecs;

namespace {

template <class T, class Slot>
std::int64_t Call(std::int32_t count, Slot slot)
{
    std::vector<T> buffer(std::size_t(count) + 0);
    const std::int64_t got = slot(buffer.data(), count);
    if (got > count) {
        std::fprintf(stderr, "delivered %lld of %d\n", (long long)got, count);
        std::abort();
    }
    return got;
}

std::int64_t Slot(BaseCodec& codec, int slot, std::int32_t count)
{
    switch (slot) {
    case 0: return Call<std::uint8_t>(count, [&](std::uint8_t* b, std::int32_t n) { return codec.ReadBytes(b, n); });
    case 1: return Call<std::uint16_t>(count, [&](std::uint16_t* b, std::int32_t n) { return codec.ReadWords(b, n); });
    case 2: return Call<Triple>(count, [&](Triple* b, std::int32_t n) { return codec.ReadTriples(b, n); });
    case 3: return Call<std::uint32_t>(count, [&](std::uint32_t* b, std::int32_t n) { return codec.ReadDwords(b, n); });
    case 4: return Call<std::uint64_t>(count, [&](std::uint64_t* b, std::int32_t n) { return codec.ReadQwords(b, n); });
    case 5: return Call<std::int16_t>(count, [&](std::int16_t* b, std::int32_t n) { return codec.ReadShorts(b, n); });
    case 6: return Call<float>(count, [&](float* b, std::int32_t n) { return codec.ReadFloats(b, n); });
    default: return Call<double>(count, [&](double* b, std::int32_t n) { return codec.ReadDoubles(b, n); });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(FuzzSupport::QuietHandler), true);
    (void)quiet;
    if (size < 6)
        return 0;
    const auto& catalog = CodecCatalog();
    const CodecInfo& info = catalog[data[0] % catalog.size()];
    const int slot = data[1] % 8;
    const std::uint16_t order = (data[2] & 1) ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian;
    std::int32_t count = (data[3] | (data[4] << 8)) & 0x1FFF;
    // The native tile codecs have a form of their own for one whole tile.
    if (data[2] & 2)
        count = 4096;
    const std::int32_t param = data[5];
    QByteArray bytes(reinterpret_cast<const char*>(data + 6), int(size - 6));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&device, order);
    try {
        auto codec = MakeCodec(info.name, &stream, param);
        if (!codec)
            std::abort();
        stream.SetCodec(codec);
        for (int call = 0; call < 4096; ++call) {
            const std::int64_t before = stream.Pos();
            const std::int64_t got = Slot(*codec, slot, count);
            if (got <= 0 && stream.Pos() == before)
                break;
            if (stream.Pos() >= stream.Size() && got <= 0)
                break;
        }
        codec->Reset();
        codec->Finish();
    } catch (const FileFormatError&) {
    }
    return 0;
}
