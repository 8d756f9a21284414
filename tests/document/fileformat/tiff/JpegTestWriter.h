/*
 * Turns a Frame and a sample callback into a complete JPEG stream, and turns the result back into
 * exact samples to compare a decoder with. Encode writes the header segments straight into the
 * byte array, transforms and quantises each block into Encoded::blocks, then entropy-codes those
 * blocks through BitWriter with the codes that Codes derives from the Huffman tables.
 * ReferenceSample reads the same blocks, not the byte stream, so it needs the Frame that was
 * passed to Encode, unchanged. PutWord and BitWriter append to one array, so the bit writer must
 * be padded before a marker follows scan data.
 */
#pragma once

// A small sequential-DCT JPEG writer for the TIFF JPEG tests: 8- or 12-bit
// samples, any component layout (also the ones the decoder refuses), own
// Huffman tables, restart intervals, JFIF and Adobe segments. It keeps the
// quantised coefficients it wrote, so that a double-precision reference
// decode gives the expected samples.

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace JpegTest {

// counts[n] is the number of codes of length n + 1, and values lists the symbols in code order,
// shortest codes first. The counts must add up to the size of values, because Codes walks values
// by the counts without checking its end.
struct HuffTable {
    std::array<std::uint8_t, 16> counts{};
    std::vector<std::uint8_t> values;
};

// DC sizes 0..16, each a 5-bit code.
inline HuffTable FlatDc()
{
    HuffTable s;
    // Index 4 stands for length 5. The 17 codes run from 00000 to 10000, so the all-ones code,
    // which JPEG reserves, stays unused.
    s.counts[4] = 17;
    for (int i = 0; i <= 16; ++i)
        s.values.push_back(std::uint8_t(i));
    return s;
}

// End of block, ZRL and every run/size of sizes 1..15, each an 8-bit code.
inline HuffTable FlatAc()
{
    HuffTable s;
    s.values.push_back(0x00);
    s.values.push_back(0xF0);
    for (int r = 0; r < 16; ++r)
        for (int z = 1; z <= 15; ++z)
            s.values.push_back(std::uint8_t(r << 4 | z));
    // 2 + 16 * 15 = 242 symbols, which fits the byte and leaves the 8-bit codes from 242 to 255
    // unused, the all-ones code among them.
    s.counts[7] = std::uint8_t(s.values.size());
    return s;
}

// ITU-T T.81 Table K.3 (luminance DC).
inline HuffTable StandardLumaDc()
{
    HuffTable s;
    s.counts = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    // Sizes end at 11, so DC differences beyond 2047 in magnitude have no code here; FlatDc covers
    // those.
    s.values = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    return s;
}

// ITU-T T.81 Table K.5 (luminance AC).
inline HuffTable StandardLumaAc()
{
    HuffTable s;
    // The counts add up to 162, the number of symbols below. Sizes end at 10, so an AC coefficient
    // beyond 1023 in magnitude needs FlatAc.
    s.counts = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
    s.values = {
        0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
        0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72,
        0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37,
        0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
        0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
        0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3,
        0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
        0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
        0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
    return s;
}

struct Code {
    std::uint32_t bits = 0;
    int length = 0;
};

// Canonical codes by symbol.
inline std::array<Code, 256> Codes(const HuffTable& s)
{
    // Symbols that the table lacks keep length 0, and BitWriter::Put then writes nothing for them
    // without any error. A table must therefore cover every size and run that the samples produce.
    std::array<Code, 256> out{};
    std::uint32_t code = 0;
    std::size_t k = 0;
    for (int len = 1; len <= 16; ++len) {
        for (int i = 0; i < s.counts[std::size_t(len - 1)]; ++i, ++k, ++code)
            out[s.values[k]] = {code, len};
        // Codes count up within a length and gain a zero bit on the way to the next. With
        // StandardLumaDc, length 2 has 00, length 3 has 010 to 110, and the next value 111 becomes
        // 1110 at length 4.
        code <<= 1;
    }
    return out;
}

// Zigzag index of each natural (row-major) position, from the walk along
// the anti-diagonals.
struct ZigzagTable {
    std::uint8_t at[64];
    ZigzagTable()
    {
        int k = 0;
        for (int s = 0; s < 15; ++s)
            for (int i = 0; i <= s; ++i) {
                // Odd diagonals run downwards and even ones upwards: s = 1 visits (row 0, column
                // 1) and then (1, 0), giving indices 1 and 2, and s = 2 starts at (2, 0) with
                // index 3.
                const int row = s % 2 ? i : s - i;
                const int col = s - row;
                // Diagonals past the seventh leave the 8x8 block at both ends; those positions are
                // skipped without using up an index, so k ends at 64.
                if (row < 8 && col < 8)
                    at[row * 8 + col] = std::uint8_t(k++);
            }
    }
    std::uint8_t operator[](int n) const { return at[n]; }
};
inline const ZigzagTable kZigzag;

// h and v are the sampling factors, and q, dc and ac are table ids. The headers pack h with v and
// dc with ac into one byte each, so these four must stay below 16.
struct Component {
    std::uint8_t id = 1;
    std::uint8_t h = 1;
    std::uint8_t v = 1;
    std::uint8_t q = 0;
    std::uint8_t dc = 0;
    std::uint8_t ac = 0;
};

// Encode needs at least one component and at least one table in both dc and ac, since it clamps
// table ids to size() - 1.
struct Frame {
    int precision = 8;
    int width = 16;
    int height = 16;
    // Goes into the header only: the scan is coded as sequential Huffman data whatever marker is
    // set here.
    std::uint16_t sofMarker = 0xFFC0;
    std::vector<Component> components;
    // Zigzag order, by table id. 16-bit tables are written when precision
    // is 12 or an entry exceeds 255.
    std::vector<std::array<std::uint16_t, 64>> quant;
    std::vector<HuffTable> dc;
    std::vector<HuffTable> ac;
    // Counted in MCUs; 0 writes neither the DRI segment nor restart markers.
    int restartInterval = 0;
    bool jfif = false;
    // Adobe transform byte, -1 for no APP14.
    int adobe = -1;
    // Components listed in the scan header; -1 for all of them.
    int scanComponents = -1;
    // Leave the DQT out (quantisation ids without a table).
    bool omitQuant = false;
};

// The sample of component c at its own resolution (x, y), level not shifted
// (range about -2^(P-1) .. 2^(P-1)).
using SampleFn = std::function<double(int c, int x, int y)>;

struct Encoded {
    QByteArray stream;
    // Quantised coefficients, zigzag, per component in block raster order
    // over the padded component plane.
    std::vector<std::vector<std::array<std::int16_t, 64>>> blocks;
    // Blocks across each component's padded plane.
    std::vector<int> blocksAcross;
};

// Packs bits into bytes, highest bit first. It keeps a reference to the array, which must outlive
// it, and up to seven bits wait in acc_ until Pad.
class BitWriter {
public:
    explicit BitWriter(QByteArray& out)
        : out_(out)
    {
    }
    // Takes the low n bits of the value; n = 0 writes nothing, as for the magnitude of a zero DC
    // difference.
    void Put(std::uint32_t bits, int n)
    {
        for (int i = n - 1; i >= 0; --i) {
            acc_ = (acc_ << 1) | ((bits >> i) & 1);
            if (++count_ == 8)
                Flush();
        }
    }
    // Fills the current byte with ones and does nothing on a byte boundary. Going through Put
    // means that a padded byte of 0xFF is stuffed too.
    void Pad()
    {
        while (count_ != 0)
            Put(1, 1);
    }

private:
    void Flush()
    {
        // A 0xFF inside scan data is followed by a zero byte, otherwise a decoder would take it
        // for the start of a marker.
        out_.append(char(acc_));
        if (acc_ == 0xFF)
            out_.append('\0');
        acc_ = 0;
        count_ = 0;
    }
    QByteArray& out_;
    std::uint32_t acc_ = 0;
    int count_ = 0;
};

// High byte first, as JPEG stores its words. No zero is stuffed after 0xFF, which is what markers
// need.
inline void PutWord(QByteArray& out, int v)
{
    out.append(char(v >> 8));
    out.append(char(v & 0xFF));
}

// Bits needed for the magnitude: 0 gives 0, and both 5 and -5 give 3.
inline int SizeOf(int v)
{
    v = std::abs(v);
    int s = 0;
    while (v) {
        ++s;
        v >>= 1;
    }
    return s;
}

inline std::uint32_t Magnitude(int v, int s)
{
    // Negative values are stored as v + 2^s - 1, so their top bit is 0: with s = 3, 5 becomes 101
    // and -5 becomes 2, or 010.
    return v >= 0 ? std::uint32_t(v) : std::uint32_t(v + (1 << s) - 1);
}

// The segments and scan of the frame; `headerOnly` writes no scan data (for
// tables and frames that the decoder should refuse before decoding).
inline Encoded Encode(const Frame& f, const SampleFn& sample)
{
    Encoded e;
    QByteArray& out = e.stream;
    PutWord(out, 0xFFD8);
    if (f.jfif) {
        PutWord(out, 0xFFE0);
        PutWord(out, 16);
        // The length is explicit because the literal contains zero bytes. The segment length of 16
        // counts its own two bytes as well.
        out.append("JFIF\0\1\1\0\0\1\0\1\0\0", 14);
    }
    if (f.adobe >= 0) {
        PutWord(out, 0xFFEE);
        PutWord(out, 14);
        out.append("Adobe\0\144\0\0\0\0", 11);
        out.append(char(f.adobe));
    }
    if (!f.omitQuant) {
        for (std::size_t t = 0; t < f.quant.size(); ++t) {
            const bool wide = f.precision == 12 ||
                              *std::max_element(f.quant[t].begin(), f.quant[t].end()) > 255;
            PutWord(out, 0xFFDB);
            // The length counts itself, the byte with precision and id, and 64 entries of one or
            // two bytes: 67 or 131.
            PutWord(out, 2 + 1 + (wide ? 128 : 64));
            out.append(char((wide ? 0x10 : 0) | int(t)));
            for (std::uint16_t q : f.quant[t]) {
                if (wide)
                    PutWord(out, q);
                else
                    out.append(char(q));
            }
        }
    }
    PutWord(out, f.sofMarker);
    PutWord(out, 8 + 3 * int(f.components.size()));
    out.append(char(f.precision));
    PutWord(out, f.height);
    PutWord(out, f.width);
    out.append(char(f.components.size()));
    for (const Component& c : f.components) {
        out.append(char(c.id));
        out.append(char(c.h << 4 | c.v));
        out.append(char(c.q));
    }
    const auto putDht = [&](const HuffTable& s, int classId) {
        PutWord(out, 0xFFC4);
        PutWord(out, 2 + 17 + int(s.values.size()));
        out.append(char(classId));
        for (std::uint8_t c : s.counts)
            out.append(char(c));
        for (std::uint8_t v : s.values)
            out.append(char(v));
    };
    for (std::size_t t = 0; t < f.dc.size(); ++t)
        putDht(f.dc[t], int(t));
    for (std::size_t t = 0; t < f.ac.size(); ++t)
        putDht(f.ac[t], 0x10 | int(t));
    if (f.restartInterval) {
        PutWord(out, 0xFFDD);
        PutWord(out, 4);
        PutWord(out, f.restartInterval);
    }
    const int ns = f.scanComponents < 0 ? int(f.components.size()) : f.scanComponents;
    PutWord(out, 0xFFDA);
    PutWord(out, 6 + 2 * ns);
    out.append(char(ns));
    for (int k = 0; k < ns; ++k) {
        // A scanComponents above the real count wraps round and lists components again. It changes
        // this header only; the entropy-coded data still hold all components of the frame.
        const Component& c = f.components[std::size_t(k) % f.components.size()];
        out.append(char(c.id));
        out.append(char(c.dc << 4 | c.ac));
    }
    out.append(char(0));
    out.append(char(63));
    out.append(char(0));

    int hmax = 1, vmax = 1;
    for (const Component& c : f.components) {
        hmax = std::max<int>(hmax, c.h);
        vmax = std::max<int>(vmax, c.v);
    }
    // Rounded up to whole MCUs: width 17 with hmax 2 gives (17 + 15) / 16 = 2 MCUs, so 4 blocks
    // across for h = 2 and 2 for h = 1. The callback is therefore also asked for samples beyond
    // the image edge.
    const int mcusX = (f.width + 8 * hmax - 1) / (8 * hmax);
    const int mcusY = (f.height + 8 * vmax - 1) / (8 * vmax);
    const std::size_t n = f.components.size();
    e.blocks.assign(n, {});
    e.blocksAcross.assign(n, 0);
    for (std::size_t c = 0; c < n; ++c) {
        const Component& comp = f.components[c];
        e.blocksAcross[c] = mcusX * comp.h;
        e.blocks[c].resize(std::size_t(mcusX * comp.h) * std::size_t(mcusY * comp.v));
    }
    // Forward DCT and quantisation of every block.
    const double pi = 3.14159265358979323846;
    for (std::size_t c = 0; c < n; ++c) {
        const std::array<std::uint16_t, 64> zero{};
        // An id without a table falls back to the last one here, while the frame header keeps the
        // id as given.
        const auto& q = f.quant.empty() ? zero : f.quant[std::min<std::size_t>(f.components[c].q, f.quant.size() - 1)];
        const int across = e.blocksAcross[c];
        for (std::size_t b = 0; b < e.blocks[c].size(); ++b) {
            const int bx = int(b) % across, by = int(b) / across;
            double px[64];
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    px[y * 8 + x] = sample(int(c), bx * 8 + x, by * 8 + y);
            for (int v = 0; v < 8; ++v)
                for (int u = 0; u < 8; ++u) {
                    double sum = 0;
                    for (int y = 0; y < 8; ++y)
                        for (int x = 0; x < 8; ++x)
                            sum += px[y * 8 + x] * std::cos((2 * x + 1) * u * pi / 16) *
                                   std::cos((2 * y + 1) * v * pi / 16);
                    // With these factors a flat block of value p has a DC coefficient of 8p: p =
                    // 16 gives 128, stored as 32 at step 4, and ReferenceSample returns 0.125 * 32
                    // * 4 = 16.
                    const double cu = u ? 1 : 1 / std::sqrt(2.0), cv = v ? 1 : 1 / std::sqrt(2.0);
                    const double coef = 0.25 * cu * cv * sum;
                    const int z = kZigzag[v * 8 + u];
                    // A zero entry, or no table at all, divides by 1 instead of by 0.
                    const double step = std::max<double>(q[std::size_t(z)], 1);
                    e.blocks[c][b][std::size_t(z)] = std::int16_t(std::lround(coef / step));
                }
        }
    }
    // Entropy coding, MCU by MCU.
    BitWriter bits(out);
    std::vector<int> pred(n, 0);
    int mcuCount = 0, restartIndex = 0;
    const int total = mcusX * mcusY;
    for (int m = 0; m < total; ++m) {
        const int mx = m % mcusX, my = m / mcusX;
        for (std::size_t c = 0; c < n; ++c) {
            const Component& comp = f.components[c];
            const auto dcCodes = Codes(f.dc[std::min<std::size_t>(comp.dc, f.dc.size() - 1)]);
            const auto acCodes = Codes(f.ac[std::min<std::size_t>(comp.ac, f.ac.size() - 1)]);
            for (int by = 0; by < comp.v; ++by)
                for (int bx = 0; bx < comp.h; ++bx) {
                    // Blocks are stored by plane row but coded by MCU. With two MCUs across and h
                    // = v = 2, the second block of MCU 3 (mx = 1, my = 1) is (1 * 2 + 0) * 4 + 1 *
                    // 2 + 1 = 11.
                    const auto& blk = e.blocks[c][std::size_t((my * comp.v + by) * e.blocksAcross[c] +
                                                              mx * comp.h + bx)];
                    // DC is coded as the difference from the previous block of the same component,
                    // in coding order rather than raster order.
                    const int diff = blk[0] - pred[c];
                    pred[c] = blk[0];
                    const int s = SizeOf(diff);
                    bits.Put(dcCodes[std::size_t(s)].bits, dcCodes[std::size_t(s)].length);
                    bits.Put(Magnitude(diff, s), s);
                    int run = 0;
                    for (int k = 1; k < 64; ++k) {
                        const int v = blk[std::size_t(k)];
                        if (v == 0) {
                            ++run;
                            continue;
                        }
                        // A run/size symbol has four bits for the run, so longer runs first emit
                        // ZRL for 16 zeros each: 40 zeros give two ZRL and a run of 8. Waiting for
                        // a nonzero coefficient keeps trailing zeros out of this.
                        while (run > 15) {
                            bits.Put(acCodes[0xF0].bits, acCodes[0xF0].length);
                            run -= 16;
                        }
                        const int sz = SizeOf(v);
                        const int rs = run << 4 | sz;
                        bits.Put(acCodes[std::size_t(rs)].bits, acCodes[std::size_t(rs)].length);
                        bits.Put(Magnitude(v, sz), sz);
                        run = 0;
                    }
                    // End of block stands for the trailing zeros; a block whose coefficient 63 is
                    // nonzero has none and gets no such code.
                    if (run > 0)
                        bits.Put(acCodes[0].bits, acCodes[0].length);
                }
        }
        // The last MCU is followed by EOI, so no restart marker is written after it even when the
        // interval is complete.
        if (f.restartInterval && ++mcuCount == f.restartInterval && m + 1 < total) {
            // PutWord bypasses the bit writer, so pending bits must go out before the marker.
            bits.Pad();
            // The marker number cycles through 0 to 7.
            PutWord(out, 0xFFD0 + (restartIndex++ & 7));
            mcuCount = 0;
            // A decoder resets its DC predictions at a restart marker, so the next differences
            // must start from 0 as well.
            std::fill(pred.begin(), pred.end(), 0);
        }
    }
    bits.Pad();
    PutWord(out, 0xFFD9);
    return e;
}

// The reference decode in double precision: the sample of component c at
// its own resolution, level not shifted, unrounded.
inline double ReferenceSample(const Frame& f, const Encoded& e, int c, int x, int y)
{
    const double pi = 3.14159265358979323846;
    // Unlike Encode, this does not clamp the id: the component's q must name an existing table.
    const auto& q = f.quant[f.components[std::size_t(c)].q];
    // x and y must lie within the padded plane. With 4 blocks across, (19, 9) falls in block 1 * 4
    // + 2 = 6, at column 3 and row 1.
    const auto& blk = e.blocks[std::size_t(c)][std::size_t((y / 8) * e.blocksAcross[std::size_t(c)] + x / 8)];
    const int px = x % 8, py = y % 8;
    double sum = 0;
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) {
            const int z = kZigzag[v * 8 + u];
            const double cu = u ? 1 : 1 / std::sqrt(2.0), cv = v ? 1 : 1 / std::sqrt(2.0);
            sum += 0.25 * cu * cv * blk[std::size_t(z)] * q[std::size_t(z)] * std::cos((2 * px + 1) * u * pi / 16) *
                   std::cos((2 * py + 1) * v * pi / 16);
        }
    return sum;
}

// A step above 255 makes Encode write the table with 16-bit entries.
inline std::array<std::uint16_t, 64> FlatQuant(std::uint16_t step)
{
    std::array<std::uint16_t, 64> q;
    q.fill(step);
    return q;
}

} // namespace JpegTest
