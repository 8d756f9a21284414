#pragma once

// Streams over memory for the codec tests: a writer that collects what a
// codec encodes and a reader over given bytes, each a BaseReadWrite of the
// chosen byte order with the codec installed.

#include "document/fileformat/codecs/CodecCatalog.h"
#include "document/fileformat/stream/BaseCodec.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CodecTest {

using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Codecs;

constexpr std::uint16_t LE = BaseReadWrite::LittleEndian;
constexpr std::uint16_t BE = BaseReadWrite::BigEndian;

inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

inline std::vector<std::uint8_t> Vec(const QByteArray& bytes)
{
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// One end of a codec: a buffer, a device on it and a stream of one byte
// order over the device.
struct Endpoint {
    Endpoint(const QByteArray& bytes, QIODevice::OpenMode mode, std::uint16_t order)
        : data(bytes)
        , device(&data)
        , stream((device.open(mode), &device), order)
    {
    }
    template <class Codec, class... Args>
    Codec& Install(Args&&... args)
    {
        auto codec = std::make_shared<Codec>(&stream, std::forward<Args>(args)...);
        stream.SetCodec(codec);
        return *codec;
    }
    BaseCodec& Named(const std::string& name, std::int32_t param)
    {
        stream.SetCodec(MakeCodec(name, &stream, param));
        return *stream.GetCodec();
    }
    QByteArray data;
    QBuffer device;
    BaseReadWrite stream;
};

// Collects what a codec encodes in data.
struct Writer : Endpoint {
    explicit Writer(std::uint16_t order)
        : Endpoint(QByteArray(), QIODevice::WriteOnly, order)
    {
    }
};

// Serves the given bytes to a codec.
struct Reader : Endpoint {
    Reader(const QByteArray& bytes, std::uint16_t order)
        : Endpoint(bytes, QIODevice::ReadOnly, order)
    {
    }
};

} // namespace CodecTest
