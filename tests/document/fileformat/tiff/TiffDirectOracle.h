/*
 * Computes the plane values a decode is expected to give, without calling the decoders it is
 * compared with. DecodeWithLibtiff runs first and turns the file into one integer code per sample,
 * in pixel order whatever the strip, tile or plane layout. Expect then takes that result with the
 * same FileSetup, picks one file pixel for each plane pixel and sends its codes through Convert or
 * the colour map. The setup has to describe the file exactly, since depth, layout and predictor
 * are taken from it and not from the directory.
 */
#pragma once

// The oracle of the direct decoders: libtiff's own raw decode of every strip
// or tile (TIFFReadEncodedStrip/Tile: byte order and FillOrder undone), read
// sample by sample with a bit reader, the Predictor 2 sums taken along each
// strip row or tile row, and the closed formulas of each depth turned into
// the expected plane values channel by channel.

#include "TiffFixtureWriter.h"

#include <tiffio.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

namespace TiffOracle {

using TiffFixture::FileSetup;

enum class Model { Gray, Rgb, Cmyk, Lab };

// The stored samples of every pixel, after libtiff's decode, indexed like
// TiffFixture::Values, with the Predictor 2 sums already taken.
struct Decoded {
    std::vector<std::uint64_t> samples;
    // In libtiff's chunk order; with separate planes all chunks of plane 0 come first, then those
    // of plane 1.
    std::vector<std::uint64_t> offsets;
};

// Sample k of the row that starts at byte rowStart. Reads go through at(), so a chunk shorter than
// the setup implies throws instead of giving stray values.
inline std::uint64_t TakeSample(const std::vector<std::uint8_t>& chunk, std::uint64_t rowStart, std::uint64_t k,
                                std::uint32_t bits)
{
    // Whole-byte samples are put together lowest byte first, the order in which libtiff hands them
    // over on a little-endian machine.
    if (bits % 8 == 0) {
        std::uint64_t v = 0;
        const std::size_t at = std::size_t(rowStart + k * (bits / 8));
        for (std::uint32_t i = 0; i < bits / 8; ++i)
            v |= std::uint64_t(chunk.at(at + i)) << (8 * i);
        return v;
    }
    // Other depths are read most significant bit first and may cross bytes: with 12 bits and the
    // bytes AB CD EF, sample 0 is ABC and sample 1 is DEF.
    std::uint64_t v = 0;
    for (std::uint32_t i = 0; i < bits; ++i) {
        const std::uint64_t bit = rowStart * 8 + k * bits + i;
        v = (v << 1) | ((chunk.at(std::size_t(bit / 8)) >> (7 - bit % 8)) & 1);
    }
    return v;
}

inline Decoded DecodeWithLibtiff(const FileSetup& s, const QByteArray& file)
{
    // Removed with its contents when the function returns, so everything needed later has to be
    // copied into the result.
    QTemporaryDir dir;
    const QString path = dir.path() + "/oracle.tif";
    {
        // The inner scope closes the file, which flushes the bytes before libtiff opens the path.
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(file);
    }
    // "c": no strip chopping, so that libtiff's strips are the file's.
    TIFF* tif = TIFFOpen(path.toStdString().c_str(), "rc");
    if (!tif)
        throw std::runtime_error("libtiff cannot open the fixture");
    Decoded d;
    d.samples.assign(std::size_t(s.width) * s.height * s.samples, 0);
    const std::uint32_t n = s.chunkSamples();
    const std::uint32_t planes = s.planar ? s.samples : 1;
    const std::uint64_t mask = TiffFixture::Mask(s.bits);
    std::uint64_t* offsets = nullptr;
    TIFFGetField(tif, s.tiled() ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS, &offsets);
    const std::uint32_t chunks = s.tiled() ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    // The array belongs to libtiff and goes away with TIFFClose, hence the copy.
    d.offsets.assign(offsets, offsets + chunks);
    // Spreads one decoded chunk, whose top left pixel is (x0, y0), over the image. A chunk of
    // separate planes holds only sample p of each pixel.
    auto take = [&](std::uint32_t p, std::uint32_t x0, std::uint32_t y0, std::uint32_t cols, std::uint32_t rows,
                    const std::vector<std::uint8_t>& chunk) {
        // Rows end on a byte boundary: 3 samples of 12 bits are 36 bits and take 5 bytes.
        const std::uint64_t rowBytes = (std::uint64_t(cols) * n * s.bits + 7) / 8;
        for (std::uint32_t j = 0; j < rows; ++j) {
            // The sums start again at zero in each row, one for each sample of a pixel, so colours
            // do not mix.
            std::vector<std::uint64_t> sum(n, 0);
            for (std::uint32_t i = 0; i < cols; ++i)
                for (std::uint32_t c = 0; c < n; ++c) {
                    std::uint64_t v = TakeSample(chunk, j * rowBytes, std::uint64_t(i) * n + c, s.bits);
                    // The sum wraps at the sample's depth: with 8 bits, 250 followed by a
                    // difference of 10 gives 4.
                    if (s.predictor == 2)
                        v = sum[c] = (sum[c] + v) & mask;
                    const std::uint32_t x = x0 + i, y = y0 + j;
                    // Tiles may reach past the right and lower edges; their padding is dropped
                    // here.
                    if (x < s.width && y < s.height)
                        d.samples[(std::size_t(y) * s.width + x) * s.samples + (s.planar ? p : c)] = v;
                }
        }
    };
    if (s.tiled()) {
        std::vector<std::uint8_t> chunk(TIFFTileSize(tif));
        for (std::uint32_t p = 0; p < planes; ++p)
            for (std::uint32_t y = 0; y < s.height; y += s.tileLength)
                for (std::uint32_t x = 0; x < s.width; x += s.tileWidth) {
                    const std::uint32_t tile = TIFFComputeTile(tif, x, y, 0, std::uint16_t(p));
                    if (TIFFReadEncodedTile(tif, tile, chunk.data(), tmsize_t(chunk.size())) < 0)
                        throw std::runtime_error("libtiff tile read failed");
                    take(p, x, y, s.tileWidth, s.tileLength, chunk);
                }
    } else {
        // Sized for a full strip and reused. A short last strip leaves old bytes behind its own
        // rows, which take does not reach because it gets the real row count.
        std::vector<std::uint8_t> chunk(TIFFStripSize(tif));
        // Strips of one plane, rounded up: 10 rows in strips of 4 make 3, the last with 2 rows.
        // Plane p starts at strip p * strips.
        const std::uint32_t strips = (s.height + s.strip() - 1) / s.strip();
        for (std::uint32_t p = 0; p < planes; ++p)
            for (std::uint32_t i = 0; i < strips; ++i) {
                const std::uint32_t y = i * s.strip();
                if (TIFFReadEncodedStrip(tif, p * strips + i, chunk.data(), tmsize_t(chunk.size())) < 0)
                    throw std::runtime_error("libtiff strip read failed");
                take(p, 0, y, s.width, std::min(s.strip(), s.height - y), chunk);
            }
    }
    TIFFClose(tif);
    return d;
}

inline float Bits32(std::uint64_t v)
{
    const std::uint32_t b = std::uint32_t(v);
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

inline double Bits64(std::uint64_t v)
{
    double f;
    std::memcpy(&f, &v, 8);
    return f;
}

// A 16- or 24-bit float code as its exact value: no reserved exponents.
inline double SmallFloat(std::uint64_t v, std::uint32_t bits)
{
    // 16 bits hold 5 exponent and 10 fraction bits, 24 bits hold 7 and 16. The leading 1 is added
    // for every code, so 0x3C00 is 1.0 and code 0 is 2^-15, not zero.
    const int fraction = bits == 16 ? 10 : 16;
    const int bias = bits == 16 ? 15 : 63;
    const std::uint64_t m = v & ((1u << fraction) - 1);
    const int e = int((v >> fraction) & (bits == 16 ? 0x1F : 0x7F));
    const double magnitude = std::ldexp(1.0 + double(m) / double(1u << fraction), e - bias);
    return (v >> (bits - 1)) & 1 ? -magnitude : magnitude;
}

// The value of a colour or alpha sample in the plane, Lab step included.
inline double Convert(const FileSetup& s, std::uint64_t v, bool labSlot)
{
    const std::uint32_t N = s.bits;
    if (s.isFloat) {
        double x;
        // The value of code 0 in the small formats. It is the lower limit and is then subtracted,
        // so that code 0 comes out as exactly 0; a 16-bit 1.0 therefore becomes 1 - 2^-15.
        double least = 0;
        if (N == 16 || N == 24) {
            x = SmallFloat(v, N);
            least = std::ldexp(1.0, N == 16 ? -15 : -63);
        } else {
            x = N == 32 ? double(Bits32(v)) : Bits64(v);
        }
        // Lab a and b are centred on 0 in the file: 0.5 is added before
        // the limit, in the member's own precision.
        if (labSlot)
            x = N == 64 ? x + 0.5 : double(float(x) + 0.5f);
        float out;
        // NaN occurs only in the 32- and 64-bit formats and is passed on as NaN; infinities are
        // limited to 0 or 1.
        if (N == 16 || N == 24)
            out = float(std::min(std::max(x, least), 1.0)) - float(least);
        else
            out = std::isnan(x) ? float(x) : float(std::min(std::max(x, 0.0), 1.0));
        return double(out);
    }
    if (N <= 16) {
        const std::uint64_t top = N <= 8 ? 255 : 65535;
        // Integer division rounds down: a 12-bit 1 gives 65535 / 4095 = 16, a 4-bit 7 gives 119.
        std::uint64_t out = v * top / TiffFixture::Mask(N);
        // Integer a and b are signed, and flipping the top bit moves their zero to the middle: 0
        // becomes 128 and 0xFF, which is -1, becomes 127.
        if (labSlot)
            out ^= (top + 1) / 2;
        return double(out);
    }
    // Above 16 bits the flip is made on the stored code, before it is scaled to 0..1.
    if (labSlot)
        v ^= std::uint64_t(1) << (N - 1);
    // A float holds every 24-bit code exactly, so only the division rounds. The 32-bit case
    // divides in double and rounds to float at the end.
    if (N == 24)
        return double(float(v) / 16777215.0f);
    if (N == 32)
        return double(float(double(v) / 4294967295.0));
    return double(float(std::ldexp(double(v), -64)));
}

// Full scale of a plane sample, used for opaque alpha and for inversion. Floats of any depth and
// integers above 16 bits lie in 0..1.
inline double Maximum(const FileSetup& s)
{
    if (s.isFloat || s.bits > 16 || s.bits == 24)
        return 1.0;
    return s.bits <= 8 ? 255 : 65535;
}

// Expected channels of the plane by ChannelId (1 to 13), reduced by r: each
// plane pixel the top-left file pixel of its r x r block.
inline std::map<int, std::vector<double>> Expect(const FileSetup& s, const Decoded& d, Model model, unsigned r,
                                                 std::size_t colorMapEntries)
{
    static const std::map<Model, std::vector<int>> ids = {
        {Model::Gray, {1}}, {Model::Rgb, {2, 3, 4}}, {Model::Cmyk, {5, 6, 7, 8}}, {Model::Lab, {9, 10, 11}}};
    const std::vector<int>& colour = ids.at(model);
    // Rounded up, so a partial block at the edge still gives a pixel: width 5 with r = 2 gives 3
    // columns, read from file columns 0, 2 and 4.
    const std::uint32_t w = (s.width + r - 1) / r, h = (s.height + r - 1) / r;
    std::map<int, std::vector<double>> out;
    for (int id : colour)
        out[id].assign(std::size_t(w) * h, 0);
    // Channel 13 is alpha; without extra samples it stays fully opaque.
    out[13].assign(std::size_t(w) * h, s.extra ? 0 : Maximum(s));
    const bool palette = s.photometric == 3;
    for (std::uint32_t Y = 0; Y < h; ++Y)
        for (std::uint32_t X = 0; X < w; ++X) {
            const std::uint32_t x = X * r, y = Y * r;
            const std::size_t at = std::size_t(Y) * w + X;
            const std::uint64_t* px = &d.samples[(std::size_t(y) * s.width + x) * s.samples];
            // Alpha follows the colour samples; a palette pixel has just one of those, its index.
            const std::uint32_t alphaSample = palette ? 1 : std::uint32_t(colour.size());
            if (palette) {
                const std::uint64_t index = px[0];
                for (int c = 0; c < 3; ++c) {
                    double v = 0;
                    // An index at or past colorMapEntries stays 0 in all three channels.
                    if (index < colorMapEntries) {
                        const std::uint16_t m = s.colorMap[c * (s.colorMap.size() / 3) + index];
                        // Map entries are 16 bits wide; up to 8 bits per sample the plane takes
                        // the high byte, so 0x80FF gives 128.
                        v = s.bits <= 8 ? (m >> 8) : m;
                    }
                    out[colour[c]][at] = v;
                }
            } else {
                for (std::size_t c = 0; c < colour.size(); ++c) {
                    double v = Convert(s, px[c], model == Model::Lab && (c == 1 || c == 2));
                    // Photometric 0 stores white as 0, so the value is inverted: 10 becomes 245 in
                    // an 8-bit plane. Float planes subtract in float to get the same rounding as a
                    // float computation.
                    if (c == 0 && s.photometric == 0)
                        v = Maximum(s) == 1.0 ? double(1.0f - float(v)) : Maximum(s) - v;
                    out[colour[c]][at] = v;
                }
            }
            if (s.extra)
                out[13][at] = Convert(s, px[alphaSample], false);
        }
    return out;
}

} // namespace TiffOracle
