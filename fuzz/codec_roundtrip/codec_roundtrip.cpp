// Fuzz target: every encoder of the codec family, then its decoder.
//
// Byte 0 picks the encoding codec, byte 1 the element type (u8, u16, u32,
// f32, f64 as far as the codec encodes it), byte 2 the byte order (bit 0),
// byte 3 and 4 the row length in elements (1 to 1024), byte 5 the codec's
// parameter. The rest are the rows. Everything the encoder writes is decoded
// by a fresh codec of the same class: the lossless codecs must give back
// the rows exactly, the PNG codecs after undoing the row filters, and the
// lossy tile codec must stay within the quantisation's error bound.

#include "../FuzzQuiet.h"
#include "document/fileformat/codecs/CodecCatalog.h"
#include "document/fileformat/codecs/IlvexLossyCodec.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseCodec.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Codecs;

namespace {

// Ends the run through abort, so a mismatch counts as a crash and the fuzzer keeps the input that
// caused it. Being noreturn, it lets the checks below carry on without an else branch.
[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

enum Type { U8, U16, U32, F32, F64 };
// Bytes per element, indexed by Type, so the order must match the enumerators above.
constexpr int Width[] = {1, 2, 4, 4, 8};

// n counts elements, not bytes. The casts rely on row being aligned for the element type: rows
// start at multiples of rowBytes in one vector, and rowBytes is itself a multiple of the element
// width.
std::int64_t Encode(BaseCodec& c, Type t, const std::uint8_t* row, std::int32_t n)
{
    switch (t) {
    case U8: return c.WriteBytes(row, n);
    case U16: return c.WriteWords(reinterpret_cast<const std::uint16_t*>(row), n);
    case U32: return c.WriteDwords(reinterpret_cast<const std::uint32_t*>(row), n);
    case F32: return c.WriteFloats(reinterpret_cast<const float*>(row), n);
    default: return c.WriteDoubles(reinterpret_cast<const double*>(row), n);
    }
}

// Mirror of Encode. The result is compared with the element count, so a row that comes back short
// is noticed before its contents are looked at.
std::int64_t Decode(BaseCodec& c, Type t, std::uint8_t* row, std::int32_t n)
{
    switch (t) {
    case U8: return c.ReadBytes(row, n);
    case U16: return c.ReadWords(reinterpret_cast<std::uint16_t*>(row), n);
    case U32: return c.ReadDwords(reinterpret_cast<std::uint32_t*>(row), n);
    case F32: return c.ReadFloats(reinterpret_cast<float*>(row), n);
    default: return c.ReadDoubles(reinterpret_cast<double*>(row), n);
    }
}

// The element types each encoder carries losslessly.
bool Supports(const std::string& name, Type t)
{
    // rfind with position 0 is a prefix test. PngZipCodec shares the prefix but also takes 16-bit
    // samples, so it is kept out here and handled next.
    if (name == "RLE8" || name == "NewRleCodec" || (name.rfind("Png", 0) == 0 && name != "PngZipCodec"))
        return t == U8;
    if (name == "PngZipCodec" || name == "TgaRleCodec")
        return t == U8 || t == U16;
    if (name == "PackBitsCodec" || name == "ZipCodec" || name == "ZipPredCodec")
        return t == U8 || t == U16 || t == F32;
    return true;
}

// PNG's Paeth predictor: picks whichever of left, up and upper left is nearest to a + b - c, ties
// going to a, then b. For a=10, b=20, c=12 the estimate is 18, the distances are 8, 2 and 6, and
// the result is 20.
int Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes the row filter of one inflated PNG row (filter byte first).
std::vector<std::uint8_t> Unfilter(const std::uint8_t* in, std::size_t n, std::size_t d,
                                   const std::vector<std::uint8_t>& prev)
{
    // n leaves out the filter byte, so in must hold n + 1 bytes.
    std::vector<std::uint8_t> out(n);
    const int f = in[0];
    if (f > 4)
        Fail("bad filter type");
    for (std::size_t i = 0; i < n; ++i) {
        // Neighbours come from bytes already restored, not from the filtered ones, so the loop
        // must run upwards. Those left of the row or above the first row count as 0.
        const int a = i >= d ? out[i - d] : 0;
        const int b = prev.empty() ? 0 : prev[i];
        const int c = prev.empty() || i < d ? 0 : prev[i - d];
        // The average is taken in int, so the sum does not wrap first: 200 and 100 give 150.
        const int pred = f == 0 ? 0 : f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : Paeth(a, b, c);
        // The cast keeps the sum modulo 256, as PNG filters require: 250 + 10 gives 4.
        out[i] = std::uint8_t(in[i + 1] + pred);
    }
    return out;
}

// Packs one sample per input byte into the depth the name implies, first sample in the highest
// bits and unused low bits zero. Png2Bit with samples 1, 2, 3 gives the single byte 0x6C. Other
// names copy the row unchanged.
std::vector<std::uint8_t> Packed(const std::string& name, const std::uint8_t* row, std::size_t n)
{
    const int bits = name == "Png4Bit" ? 4 : name == "Png2Bit" ? 2 : name == "Png1Bit" ? 1 : 8;
    const int per = 8 / bits;
    std::vector<std::uint8_t> out((n * bits + 7) / 8, 0);
    for (std::size_t i = 0; i < n; ++i)
        out[i / per] |= std::uint8_t((row[i] & ((1 << bits) - 1)) << (8 - bits * (int(i % per) + 1)));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(FuzzSupport::QuietHandler), true);
    (void)quiet;
    // Also keeps size - 6 below from wrapping around.
    if (size < 6)
        return 0;
    std::vector<const CodecInfo*> encoders;
    for (const CodecInfo& info : CodecCatalog())
        if (info.encodes)
            encoders.push_back(&info);
    // The index follows the catalog's order, so adding or moving an encoder changes which codec a
    // stored input exercises.
    const std::string name = encoders[data[0] % encoders.size()]->name;
    const Type type = Type(data[1] % 5);
    if (!Supports(name, type))
        return 0;
    const std::uint16_t order = (data[2] & 1) ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian;
    const bool lossy = name == "IlvexLossyCodec";
    // The lossy codec gets 4096 samples, the 64 by 64 tile that the error check below walks
    // through.
    std::int32_t count = lossy ? 4096 : 1 + ((data[3] | (data[4] << 8)) % 1024);
    std::int32_t param = data[5];
    const int w = Width[type];
    if (name == "TgaRleCodec") {
        // Here the parameter is a pixel depth in bits: 8, 16, 24 or 32 for bytes, 16 for words.
        // Byte rows are cut to whole pixels but hold at least one: at 24 bits, 100 becomes 99 and
        // 2 becomes 3.
        param = type == U16 ? 16 : 8 * (1 + param % 4);
        const int p = (param + 7) / 8;
        if (type == U8)
            count = std::max(p, count / p * p);
    }
    if (name == "NewRleCodec")
        count = std::max(4, count / 4 * 4);
    if (name.rfind("Png", 0) == 0)
        param = 1 + param % 8;
    const std::size_t rowBytes = std::size_t(count) * w;
    // Only whole rows are used, at most 16, and leftover bytes are ignored.
    const std::size_t rows = std::min<std::size_t>((size - 6) / rowBytes, 16);
    if (rows == 0)
        return 0;
    // A copy, because the samples are adjusted below and data + 6 need not be aligned for wider
    // elements.
    std::vector<std::uint8_t> input(data + 6, data + 6 + rows * rowBytes);
    // The packers take samples that fit their depth.
    if (name == "Png4Bit" || name == "Png2Bit" || name == "Png1Bit")
        for (auto& b : input)
            b &= std::uint8_t(name == "Png4Bit" ? 15 : name == "Png2Bit" ? 3 : 1);
    // Floats are compared bit for bit; the lossy codec wants samples in 0..1.
    if (lossy && (type == F32 || type == F64))
        for (std::size_t i = 0; i < rows * count; ++i) {
            // The element's first byte alone picks one of 251 values, 125 giving 0.5, so no NaN or
            // infinity reaches the error sums.
            if (type == F32) {
                const float v = float(input[i * 4] % 251) / 250.0f;
                std::memcpy(&input[i * 4], &v, 4);
            } else {
                const double v = double(input[i * 8] % 251) / 250.0;
                std::memcpy(&input[i * 8], &v, 8);
            }
        }

    QByteArray encoded;
    {
        QBuffer device(&encoded);
        device.open(QIODevice::WriteOnly);
        BaseReadWrite stream(&device, order);
        auto codec = MakeCodec(name, &stream, param);
        for (std::size_t r = 0; r < rows; ++r)
            Encode(*codec, type, input.data() + r * rowBytes, count);
        // Must follow the last row while stream and device still exist; the block then closes
        // before the bytes are read back.
        codec->Finish();
    }
    QBuffer device(&encoded);
    device.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&device, order);
    auto codec = MakeCodec(name, &stream, param);
    const bool png = name.rfind("Png", 0) == 0;
    std::vector<std::uint8_t> previous;
    try {
        for (std::size_t r = 0; r < rows; ++r) {
            const std::uint8_t* want = input.data() + r * rowBytes;
            if (png) {
                std::vector<std::uint8_t> row(want, want + rowBytes);
                std::size_t d = std::size_t(param);
                if (type == U16) {
                    // The filter distance is in bytes, so 16-bit samples double it. On a
                    // little-endian host the expected words are swapped too, since ReadBytes
                    // returns them in stream order.
                    d *= 2;
                    if (order == BaseReadWrite::BigEndian)
                        for (std::size_t i = 0; i + 1 < row.size(); i += 2)
                            std::swap(row[i], row[i + 1]);
                } else if (name != "PngZipCodec") {
                    row = Packed(name, want, rowBytes);
                }
                std::vector<std::uint8_t> filtered(row.size() + 1);
                if (codec->ReadBytes(filtered.data(), std::int32_t(filtered.size())) != std::int64_t(filtered.size()))
                    Fail("short PNG row");
                const auto got = Unfilter(filtered.data(), row.size(), d, previous);
                if (got != row)
                    Fail("PNG row differs");
                // The next row's filter refers to this one in restored form.
                previous = got;
                continue;
            }
            std::vector<std::uint8_t> got(rowBytes, 0);
            if (Decode(*codec, type, got.data(), count) != count)
                Fail("short row");
            if (!lossy) {
                if (std::memcmp(got.data(), want, rowBytes) != 0)
                    Fail("row differs");
                continue;
            }
            // Orthonormal blocks: a block's error energy is at most that of
            // half a step per coefficient, plus one unit per sample of the
            // final truncation (in 8-bit units).
            auto unit = [&](const std::uint8_t* p, int i) -> double {
                // Brings samples to the 0 to 255 scale of the bound: 65535 / 257 and 1.0 * 255
                // both give 255. U32 never gets here, as it is compared exactly below.
                switch (type) {
                case U8: return p[i];
                case U16: { std::uint16_t v; std::memcpy(&v, p + 2 * i, 2); return v / 257.0; }
                case U32: return 0.0;
                case F32: { float v; std::memcpy(&v, p + 4 * i, 4); return v * 255.0; }
                default: { double v; std::memcpy(&v, p + 8 * i, 8); return v * 255.0; }
                }
            };
            if (type == U32) {
                if (std::memcmp(got.data(), want, rowBytes) != 0)
                    Fail("pass-through row differs");
                continue;
            }
            double steps = 0.0;
            for (int v = 0; v < 16; ++v)
                for (int u = 0; u < 16; ++u)
                    steps += 0.25 * IlvexLossyCodec::Step(v, u) * IlvexLossyCodec::Step(v, u);
            // The two errors add as vector lengths, so the roots are summed before squaring. One
            // unit on each of 256 samples has length 16; the 1.01 and the final 1 are slack. If
            // every step were 4, steps would be 1024 and the bound about 2417.
            const double bound = std::pow(std::sqrt(steps) + 16.0 * 1.01 + 1.0, 2.0);
            for (int by = 0; by < 64; by += 16)
                for (int bx = 0; bx < 64; bx += 16) {
                    double energy = 0.0;
                    for (int y = by; y < by + 16; ++y)
                        for (int x = bx; x < bx + 16; ++x) {
                            const double e = unit(got.data(), y * 64 + x) - unit(want, y * 64 + x);
                            energy += e * e;
                        }
                    // Tested per block, so one bad block cannot hide behind fifteen good ones.
                    if (energy > bound)
                        Fail("lossy error beyond the quantisation bound");
                }
        }
    } catch (const FileFormatError&) {
        // Covers decoding only: the encoder runs outside the try, so an exception there leaves the
        // function uncaught.
        Fail("decoding our own output threw");
    }
    return 0;
}
