// Fuzz target: the TIFF PackBits, deflate and LZW encoders and their
// decoders. The first byte chooses the codec, the next two the row length;
// the rest is written row by row into one strip, which is read back row by
// row after Reset and must give the rows unchanged.

#include "../FuzzQuiet.h"
#include "document/fileformat/codecs/tiff/TiffLZWCodec.h"
#include "document/fileformat/codecs/tiff/TiffPackBitsCodec.h"
#include "document/fileformat/codecs/tiff/TiffZipCodec.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace Ilvex::Document::FileFormat;

namespace {

template <class C>
void RoundTrip(const std::uint8_t* data, std::size_t size, std::size_t rowLength)
{
    QByteArray strip;
    {
        QBuffer out(&strip);
        out.open(QIODevice::WriteOnly);
        TiffFileStruct tiff(&out, BaseReadWrite::LittleEndian);
        auto codec = std::make_shared<C>(&tiff);
        tiff.SetCodec(codec);
        for (std::size_t at = 0; at < size; at += rowLength)
            codec->WriteBytes(data + at, std::int32_t(std::min(rowLength, size - at)));
        codec->Finish();
    }
    QBuffer in(&strip);
    in.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&in);
    auto codec = std::make_shared<C>(&tiff);
    tiff.SetCodec(codec);
    codec->Reset();
    std::vector<std::uint8_t> row(rowLength);
    for (std::size_t at = 0; at < size; at += rowLength) {
        const auto n = std::int32_t(std::min(rowLength, size - at));
        if (codec->ReadBytes(row.data(), n) != n || std::memcmp(row.data(), data + at, std::size_t(n)) != 0) {
            std::fprintf(stderr, "row at %zu differs\n", at);
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (qInstallMessageHandler(FuzzSupport::QuietHandler), true);
    (void)quiet;
    if (size < 3)
        return 0;
    const std::size_t rowLength = 1 + (data[1] | (data[2] << 8)) % 4096;
    try {
        switch (data[0] % 3) {
        case 0: RoundTrip<Ilvex::Document::FileFormat::Codecs::TiffPackBitsCodec>(data + 3, size - 3, rowLength); break;
        case 1: RoundTrip<Ilvex::Document::FileFormat::Codecs::TiffZipCodec>(data + 3, size - 3, rowLength); break;
        default: RoundTrip<Ilvex::Document::FileFormat::Codecs::TiffLZWCodec>(data + 3, size - 3, rowLength); break;
        }
    } catch (const FileFormatError&) {
        std::fprintf(stderr, "round trip threw\n");
        std::abort();
    }
    return 0;
}
