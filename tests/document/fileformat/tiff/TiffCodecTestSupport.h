#pragma once

// A TIFF structure over bytes in memory with the directory fields a codec
// reads, and helpers that write rows through a codec into one strip and
// read a strip back through a codec.

#include "document/fileformat/codecs/TiffCodec.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseReadWrite.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <memory>
#include <vector>

namespace TiffCodecTest {

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

using Bytes = std::vector<std::uint8_t>;

inline Bytes ToBytes(const QByteArray& a)
{
    return Bytes(a.begin(), a.end());
}

inline QByteArray ToArray(const Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), int(b.size()));
}

// Geometry of one strip: width pixels of `samples` 8-bit samples, `rows` rows.
struct StripGeometry {
    std::uint32_t width = 8;
    std::uint32_t rows = 4;
    std::uint32_t samples = 1;
    std::uint32_t bits = 8;
    std::uint32_t photometric = 1;
    std::uint16_t h = 1, v = 1;
    bool fillOrder2 = false;
};

struct Memory {
    explicit Memory(const QByteArray& data = QByteArray(), const StripGeometry& g = StripGeometry(),
                    std::uint16_t order = BaseReadWrite::LittleEndian)
        : bytes(data)
    {
        buffer.setBuffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        tiff = std::make_unique<TiffFileStruct>(&buffer, order);
        tiff->imageWidth = g.width;
        tiff->imageLength = g.rows;
        tiff->rowsPerStrip = g.rows;
        tiff->samplesPerPixel = g.samples;
        tiff->bitsPerSample = g.bits;
        tiff->photometric = g.photometric;
        tiff->ycbcrSubsamplingH = g.h;
        tiff->ycbcrSubsamplingV = g.v;
        tiff->fillOrder = g.fillOrder2 ? 2 : 1;
        tiff->blockOffsets = {0};
    }
    template <class C>
    std::shared_ptr<C> Install()
    {
        auto codec = std::make_shared<C>(tiff.get());
        tiff->SetCodec(codec);
        return codec;
    }
    QByteArray bytes;
    QBuffer buffer;
    std::unique_ptr<TiffFileStruct> tiff;
};

// Each row through WriteBytes, then Finish: the strip's bytes.
template <class C>
Bytes EncodeRows(const std::vector<Bytes>& rows)
{
    Memory m;
    auto codec = m.Install<C>();
    for (const Bytes& r : rows)
        codec->WriteBytes(r.data(), std::int32_t(r.size()));
    codec->Finish();
    return ToBytes(m.bytes);
}

template <class C>
Bytes EncodeOne(const Bytes& data)
{
    return EncodeRows<C>({data});
}

// Reset, then one read of rowBytes per row; a short count or an error ends
// the reading. The bytes read, and in `complete` whether every row came.
template <class C>
Bytes DecodeRows(const Bytes& strip, std::uint32_t rowBytes, std::uint32_t rows, bool* complete = nullptr,
                 std::int64_t* longest = nullptr, const StripGeometry& g = StripGeometry())
{
    Memory m(ToArray(strip), g);
    auto codec = m.Install<C>();
    Bytes out;
    Bytes row(rowBytes + 16, 0xEE);
    bool all = true;
    try {
        codec->Reset();
        for (std::uint32_t i = 0; i < rows; ++i) {
            const std::int64_t got = codec->ReadBytes(row.data(), std::int32_t(rowBytes));
            if (longest)
                *longest = std::max(*longest, got);
            if (got != rowBytes) {
                all = false;
                break;
            }
            out.insert(out.end(), row.begin(), row.begin() + rowBytes);
        }
    } catch (const FileFormatError&) {
        all = false;
    }
    if (complete)
        *complete = all;
    return out;
}

inline Bytes Noise(std::size_t n, unsigned seed, int levels = 256)
{
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out)
        b = std::uint8_t(rng() % unsigned(levels));
    return out;
}

inline std::uint8_t Channel(double v)
{
    return std::uint8_t(std::clamp(std::floor(v + 0.5), 0.0, 255.0));
}

// Blocks of h x v luma samples then Cb and Cr, w x rows pixels: the RGB rows
// the formula gives with each block's chroma on all its pixels.
inline Bytes Formula(const Bytes& raw, unsigned w, unsigned rows, unsigned h, unsigned v)
{
    const unsigned blocks = (w + h - 1) / h;
    const unsigned unit = h * v + 2;
    Bytes out(std::size_t(w) * rows * 3);
    for (unsigned y = 0; y < rows; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const std::size_t at = (std::size_t(y / v) * blocks + x / h) * unit;
            const double Y = raw[at + (y % v) * h + x % h];
            const double cb = raw[at + h * v] - 128.0, cr = raw[at + h * v + 1] - 128.0;
            std::uint8_t* p = &out[(std::size_t(y) * w + x) * 3];
            p[0] = Channel(Y + 1.402 * cr);
            p[1] = Channel(Y - 0.34414 * cb - 0.71414 * cr);
            p[2] = Channel(Y + 1.772 * cb);
        }
    return out;
}

// Old-style LZW as early writers made it: codes least significant bit first,
// the width raised one code later than in the usual form.
inline Bytes OldStyleLzw(const Bytes& data)
{
    Bytes out;
    std::uint32_t acc = 0;
    int bits = 0, width = 9;
    auto put = [&](std::uint32_t code) {
        acc |= code << bits;
        bits += width;
        while (bits >= 8) {
            out.push_back(std::uint8_t(acc));
            acc >>= 8;
            bits -= 8;
        }
    };
    std::map<std::pair<int, int>, int> table;
    int next = 258;
    put(256);
    int prefix = -1;
    for (std::uint8_t c : data) {
        if (prefix < 0) {
            prefix = c;
            continue;
        }
        const auto it = table.find({prefix, c});
        if (it != table.end()) {
            prefix = it->second;
            continue;
        }
        put(std::uint32_t(prefix));
        table[{prefix, c}] = next++;
        if (next == 513 || next == 1025 || next == 2049)
            ++width;
        if (next == 4094) {
            put(256);
            table.clear();
            next = 258;
            width = 9;
        }
        prefix = c;
    }
    if (prefix >= 0)
        put(std::uint32_t(prefix));
    put(257);
    if (bits > 0)
        out.push_back(std::uint8_t(acc));
    return out;
}

} // namespace TiffCodecTest
