// The PackBits, deflate, LZW and YCbCr strip codecs on hand-made vectors:
// exact encodings, the decoders' delivery across calls, old-style LZW, the
// refusals of damaged LZW, the deflate stream's release at Reset, a cut at
// every byte of a strip, and YCbCr blocks against the conversion formula
// with replicated chroma.

#include "PlainDevice.h"
#include "TiffCodecTestSupport.h"

#include "document/fileformat/codecs/PackBitsCore.h"
#include "document/fileformat/codecs/tiff/TiffLZWCodec.h"
#include "document/fileformat/codecs/tiff/TiffPackBitsCodec.h"
#include "document/fileformat/codecs/tiff/TiffYCbCrCodec.h"
#include "document/fileformat/codecs/tiff/TiffZipCodec.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>

using namespace TiffCodecTest;
using namespace Ilvex::Document::FileFormat::Codecs;

namespace {

Bytes Repeat(std::size_t n, std::uint8_t b)
{
    return Bytes(n, b);
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes Iota(std::size_t n, int start = 0)
{
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = std::uint8_t(start + int(i));
    return out;
}

} // namespace

TEST(TiffPackBitsCodec, EncodesRunsAndLiteralsExactly)
{
    struct Row {
        const char* name;
        Bytes input, packed;
    };
    const Row rows[] = {
        {"one byte", {0x41}, {0x00, 0x41}},
        {"two equal", {7, 7}, {0xFF, 7}},
        {"129 equal", Repeat(129, 9), {0x81, 9, 0x00, 9}},
        {"A B B", {'A', 'B', 'B'}, {0x00, 'A', 0xFF, 'B'}},
        {"200 distinct", Iota(200), Concat({{0x7F}, Iota(128), {0x47}, Iota(72, 128)})},
        {"empty", {}, {}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(EncodeOne<TiffPackBitsCodec>(r.input), r.packed) << r.name;
        if (!r.input.empty()) {
            EXPECT_EQ(DecodeRows<TiffPackBitsCodec>(r.packed, std::uint32_t(r.input.size()), 1), r.input) << r.name;
        }
    }
}

TEST(TiffPackBitsCodec, DecodingSkipsNoOpHeadersAndDropsTheRestOfARun)
{
    EXPECT_EQ(DecodeRows<TiffPackBitsCodec>({0x80, 0xFB, 0x05}, 6, 1), Repeat(6, 5));
    // A row of 4 out of a run of 6: the next row starts at the next header.
    EXPECT_EQ(DecodeRows<TiffPackBitsCodec>({0xFB, 0x05, 0x00, 0x09, 0xFD, 0x01}, 4, 2),
              Concat({Repeat(4, 5), {9, 1, 1, 1}}));
}

TEST(TiffLZWCodec, WritesTheKnownVectorAndTheEmptyStrip)
{
    EXPECT_EQ(EncodeOne<TiffLZWCodec>({0x41, 0x41, 0x41, 0x41}), (Bytes{0x80, 0x10, 0x60, 0x44, 0x18, 0x08}));
    EXPECT_EQ(EncodeRows<TiffLZWCodec>({}), (Bytes{0x80, 0x80}));
    EXPECT_EQ(DecodeRows<TiffLZWCodec>({0x80, 0x10, 0x60, 0x44, 0x18, 0x08}, 4, 1), Repeat(4, 0x41));
}

TEST(TiffLZWCodec, RoundTripsRowsPastAFullTableAndRatioClears)
{
    struct Row {
        const char* name;
        Bytes data;
        std::uint32_t rowBytes;
    };
    const Row rows[] = {
        {"noise fills the table", Noise(60000, 1), 600},
        {"flat then noise (ratio clear)", Concat({Repeat(40000, 3), Noise(30000, 2)}), 1000},
        {"few levels", Noise(90000, 3, 4), 900},
        {"width boundaries", Iota(2047), 2047},
    };
    for (const Row& r : rows) {
        std::vector<Bytes> split;
        for (std::size_t at = 0; at < r.data.size(); at += r.rowBytes)
            split.emplace_back(r.data.begin() + at, r.data.begin() + std::min(r.data.size(), at + r.rowBytes));
        const Bytes strip = EncodeRows<TiffLZWCodec>(split);
        EXPECT_EQ(DecodeRows<TiffLZWCodec>(strip, r.rowBytes, std::uint32_t(split.size())), r.data) << r.name;
        // A string longer than a request is delivered over several calls.
        EXPECT_EQ(DecodeRows<TiffLZWCodec>(strip, 1, std::uint32_t(r.data.size())), r.data) << r.name;
    }
}

TEST(TiffLZWCodec, ReadsOldStyleStripsAndChoosesTheBitOrderFromTheFirstBytes)
{
    const Bytes data = Concat({Noise(9000, 4, 16), Iota(256), Repeat(3000, 1)});
    const Bytes strip = OldStyleLzw(data);
    ASSERT_EQ(strip[0], 0x00);
    ASSERT_EQ(strip[1] & 1, 1);
    ASSERT_NE(strip[1], 0x01);
    EXPECT_EQ(DecodeRows<TiffLZWCodec>(strip, std::uint32_t(data.size()), 1), data);

    struct Row {
        Bytes strip;
        bool lsbFirst, complete;
        Bytes out;
    };
    const Row rows[] = {
        // The usual form: the clear code most significant bit first, then
        // 41 and the end code.
        {{0x80, 0x10, 0x60, 0x20}, false, true, {0x41, 0x00}},
        // 00 01 and 00 03: the clear code least significant bit first, then
        // the codes 0 and 1 and the end code.
        {{0x00, 0x01, 0x04, 0x08, 0x08}, true, true, {0x00, 0x01}},
        {{0x00, 0x03, 0x00, 0x08, 0x08}, true, true, {0x01, 0x00}},
        // 00 02: most significant bit first, so the first code is 0 without
        // a clear code before it.
        {{0x00, 0x02, 0x00, 0x00}, false, false, {}},
    };
    for (const Row& r : rows) {
        Memory m(ToArray(r.strip));
        auto codec = m.Install<TiffLZWCodec>();
        codec->Reset();
        EXPECT_EQ(codec->LsbFirst(), r.lsbFirst) << int(r.strip[1]);
        bool complete = false;
        EXPECT_EQ(DecodeRows<TiffLZWCodec>(r.strip, 2, 1, &complete), r.out) << int(r.strip[1]);
        EXPECT_EQ(complete, r.complete) << int(r.strip[1]);
    }
}

TEST(TiffLZWCodec, AfterTheEndCodeEveryReadIsZeros)
{
    // 41 41 41 41, end code, then rows beyond it.
    const Bytes strip = {0x80, 0x10, 0x60, 0x44, 0x18, 0x08, 0x55, 0x55};
    EXPECT_EQ(DecodeRows<TiffLZWCodec>(strip, 3, 3), (Bytes{0x41, 0x41, 0x41, 0x41, 0, 0, 0, 0, 0}));
}

TEST(TiffLZWCodec, DamagedCodesAreRefused)
{
    auto codes = [](std::initializer_list<std::uint32_t> list) {
        Bytes out;
        std::uint32_t acc = 0;
        int bits = 0;
        for (std::uint32_t c : list) {
            acc = (acc << 9) | c;
            bits += 9;
            while (bits >= 8) {
                bits -= 8;
                out.push_back(std::uint8_t(acc >> bits));
            }
        }
        if (bits)
            out.push_back(std::uint8_t(acc << (8 - bits)));
        return out;
    };
    struct Row {
        const char* name;
        Bytes strip;
        // The error, or "" when the strip decodes.
        const char* error;
    };
    const Row rows[] = {
        {"code above 257 after a clear", codes({256, 300, 65, 257}), "Damaged file!"},
        // 258 is the next entry at that point: 259 is not yet in the table
        // (libtiff: "Using code not yet in table").
        {"code not yet in table", codes({256, 65, 259, 257}), "Damaged file!"},
        {"code far beyond the table", codes({256, 65, 66, 500, 257}), "Damaged file!"},
        {"the entry about to be defined", codes({256, 65, 258, 257}), ""},
        {"no clear code first", codes({65, 66, 257}), "Read error!"},
        {"data end without end code", codes({256, 65}), "Read error!"},
        {"repeated clear codes", codes({256, 256, 65, 66, 257}), ""},
    };
    for (const Row& r : rows) {
        bool complete = true;
        DecodeRows<TiffLZWCodec>(r.strip, 3, 1, &complete);
        EXPECT_EQ(complete, !*r.error) << r.name;
        Memory m(ToArray(r.strip));
        auto codec = m.Install<TiffLZWCodec>();
        QString message;
        try {
            codec->Reset();
            Bytes out(3, 0);
            codec->ReadBytes(out.data(), 3);
        } catch (const FileFormatError& e) {
            message = e.Message();
        }
        EXPECT_EQ(message.toStdString(), r.error) << r.name;
    }
}

TEST(TiffLZWCodec, AStripWithoutClearCodesStaysInsideTheTable)
{
    // 5000 codes at 12 bits after one clear: the table fills at 4096 and
    // every further code names an existing string.
    Bytes strip;
    std::uint32_t acc = 0;
    int bits = 0, width = 9;
    auto put = [&](std::uint32_t code) {
        acc = (acc << width) | code;
        bits += width;
        while (bits >= 8) {
            bits -= 8;
            strip.push_back(std::uint8_t(acc >> bits));
        }
    };
    auto bitLength = [](std::uint32_t x) {
        int n = 0;
        for (; x; x >>= 1)
            ++n;
        return n;
    };
    put(256);
    put(65);
    std::uint32_t size = 258;
    for (int i = 0; i < 5000; ++i) {
        put(65);
        size = std::min(size + 1, 4096u);
        width = std::min(bitLength(size + 1), 12);
    }
    put(257);
    if (bits)
        strip.push_back(std::uint8_t(acc << (8 - bits)));
    bool complete = false;
    EXPECT_EQ(DecodeRows<TiffLZWCodec>(strip, 5001, 1, &complete), Repeat(5001, 65));
    EXPECT_TRUE(complete);
}

TEST(TiffZipCodec, StripsRoundTripAndEachResetStartsANewStream)
{
    const Bytes first = Concat({Noise(5000, 5), Repeat(7000, 2)});
    const Bytes strip = EncodeOne<TiffZipCodec>(first);
    EXPECT_EQ(DecodeRows<TiffZipCodec>(strip, std::uint32_t(first.size()), 1), first);

    // Two strips back to back: read the first partly, Reset at the second.
    const Bytes second = Noise(3000, 6);
    const Bytes other = EncodeOne<TiffZipCodec>(second);
    Memory m(ToArray(Concat({strip, other})));
    auto codec = m.Install<TiffZipCodec>();
    Bytes row(100);
    codec->Reset();
    ASSERT_EQ(codec->ReadBytes(row.data(), 100), 100);
    EXPECT_EQ(codec->State(), TiffZipCodec::ZipInflating);
    ASSERT_TRUE(m.tiff->Seek(std::int64_t(strip.size())));
    codec->Reset();
    EXPECT_EQ(codec->State(), TiffZipCodec::ZipIdle);
    Bytes all(second.size());
    ASSERT_EQ(codec->ReadBytes(all.data(), std::int32_t(all.size())), std::int64_t(all.size()));
    EXPECT_EQ(all, second);
    // Past the end of the stream: 0, and the device stands behind the data.
    EXPECT_EQ(codec->ReadBytes(row.data(), 10), 0);
    EXPECT_EQ(m.tiff->Pos(), std::int64_t(strip.size() + other.size()));
}

// A strip cut at every byte: a codec never reports more than asked, and a
// full count carries the right bytes.
TEST(TiffStripCodecs, ACutAtEveryByteGivesAShortCountNeverMoreThanAsked)
{
    const Bytes data = Concat({Noise(300, 7, 8), Repeat(200, 4), Iota(100)});
    const std::uint32_t rowBytes = 100, rows = 6;
    std::vector<Bytes> split;
    for (std::uint32_t i = 0; i < rows; ++i)
        split.emplace_back(data.begin() + i * rowBytes, data.begin() + (i + 1) * rowBytes);
    auto check = [&](const char* name, const Bytes& strip, auto decode) {
        for (std::size_t cut = 0; cut < strip.size(); ++cut) {
            const Bytes part(strip.begin(), strip.begin() + std::ptrdiff_t(cut));
            bool complete = true;
            std::int64_t longest = 0;
            const Bytes out = decode(part, &complete, &longest);
            EXPECT_LE(longest, std::int64_t(rowBytes)) << name << " cut " << cut;
            EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin())) << name << " cut " << cut;
        }
    };
    check("PackBits", EncodeRows<TiffPackBitsCodec>(split), [&](const Bytes& p, bool* c, std::int64_t* l) {
        return DecodeRows<TiffPackBitsCodec>(p, rowBytes, rows, c, l);
    });
    check("LZW", EncodeRows<TiffLZWCodec>(split), [&](const Bytes& p, bool* c, std::int64_t* l) {
        return DecodeRows<TiffLZWCodec>(p, rowBytes, rows, c, l);
    });
    check("deflate", EncodeRows<TiffZipCodec>(split), [&](const Bytes& p, bool* c, std::int64_t* l) {
        return DecodeRows<TiffZipCodec>(p, rowBytes, rows, c, l);
    });
    // YCbCr 2 x 2 of 10 x 6 pixels: whole rows only.
    StripGeometry g;
    g.width = 10;
    g.rows = 6;
    g.samples = 3;
    g.photometric = 6;
    g.h = g.v = 2;
    const Bytes raw = Noise(5 * 6 * 3, 8);
    for (std::size_t cut = 0; cut < raw.size(); ++cut) {
        bool complete = true;
        std::int64_t longest = 0;
        const Bytes out = DecodeRows<TiffYCbCrCodec>(Bytes(raw.begin(), raw.begin() + std::ptrdiff_t(cut)), 30, 6,
                                                     &complete, &longest, g);
        EXPECT_FALSE(complete) << cut;
        EXPECT_EQ(out.size(), cut / 30 * 2 * 30) << cut;
    }
}

TEST(TiffYCbCrCodecs, BlocksMatchTheFormulaWithReplicatedChroma)
{
    struct Row {
        unsigned h, v, w, rows;
    };
    const Row layouts[] = {{1, 1, 3, 2}, {2, 1, 5, 3}, {2, 2, 5, 4}, {4, 2, 9, 4}, {2, 2, 1, 1}, {4, 2, 4, 2}};
    for (const Row& r : layouts) {
        const unsigned blocks = (r.w + r.h - 1) / r.h, groups = (r.rows + r.v - 1) / r.v;
        const Bytes raw = Noise(std::size_t(blocks) * groups * (r.h * r.v + 2), r.h * 10 + r.v);
        StripGeometry g;
        g.width = r.w;
        g.rows = r.rows;
        g.samples = 3;
        g.photometric = 6;
        g.h = std::uint16_t(r.h);
        g.v = std::uint16_t(r.v);
        const Bytes expected = Formula(raw, r.w, r.rows, r.h, r.v);
        EXPECT_EQ(DecodeRows<TiffYCbCrCodec>(raw, r.w * 3, r.rows, nullptr, nullptr, g), expected)
            << r.h << "x" << r.v;
        Memory m;
        auto encoder = m.Install<TiffLZWCodec>();
        encoder->WriteBytes(raw.data(), std::int32_t(raw.size()));
        encoder->Finish();
        EXPECT_EQ(DecodeRows<TiffLZWYCbCrCodec>(ToBytes(m.bytes), r.w * 3, r.rows, nullptr, nullptr, g), expected)
            << "LZW " << r.h << "x" << r.v;
    }
}

TEST(TiffYCbCrCodecs, KnownValuesLumaAloneAndFillOrder)
{
    StripGeometry g;
    g.width = 1;
    g.rows = 1;
    g.samples = 3;
    g.photometric = 6;
    struct Row {
        Bytes unit, rgb;
    };
    const Row rows[] = {
        {{128, 128, 128}, {128, 128, 128}},
        {{255, 128, 255}, {255, 164, 255}},
        {{0, 255, 0}, {0, 48, 225}},
        {{76, 85, 255}, {254, 0, 0}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(DecodeRows<TiffYCbCrCodec>(r.unit, 3, 1, nullptr, nullptr, g), r.rgb);

    // One sample: the luma samples as they are, one byte per pixel.
    g.samples = 1;
    g.width = 3;
    g.rows = 2;
    g.h = 2;
    g.v = 2;
    EXPECT_EQ(DecodeRows<TiffYCbCrCodec>({1, 2, 3, 4, 5, 6, 7, 8}, 3, 2, nullptr, nullptr, g),
              (Bytes{1, 2, 5, 3, 4, 7}));

    // FillOrder 2 reverses the raw bytes of uncompressed data.
    StripGeometry f;
    f.width = 1;
    f.rows = 1;
    f.samples = 3;
    f.photometric = 6;
    f.fillOrder2 = true;
    EXPECT_EQ(DecodeRows<TiffYCbCrCodec>({0x01, 0x01, 0x01}, 3, 1, nullptr, nullptr, f), (Bytes{128, 128, 128}));
}

namespace {

// The PackBits decode as it read every random-access device before the
// buffer in memory was unpacked in place: blocks of the packed bytes read
// through the stream, the unread rest stepped back over. The reference of
// the test below, kept as it was.
std::int64_t BlockPackBitsDecode(BaseReadWrite& stream, std::uint8_t* out, std::int64_t n)
{
    if (n <= 0)
        return 0;
    std::vector<std::uint8_t> block;
    std::size_t have = 0;
    std::size_t at = 0;
    auto refill = [&](std::size_t need) {
        const std::size_t keep = have - at;
        const std::size_t want = std::max<std::size_t>(std::size_t(n) + std::size_t(n) / 64 + 64, need + 4096);
        if (block.size() < keep + want)
            block.resize(keep + want);
        std::memmove(block.data(), block.data() + at, keep);
        const std::int64_t got = stream.ReadBytes(block.data() + keep, std::int64_t(want));
        have = keep + std::size_t(std::max<std::int64_t>(got, 0));
        at = 0;
        return have >= need;
    };
    std::int64_t pos = 0;
    while (pos < n) {
        if (at >= have && !refill(1))
            ThrowFileFormatError("Read error!");
        const auto header = std::int8_t(block[at]);
        if (header >= 0) {
            const std::int64_t k = std::min<std::int64_t>(header + 1, n - pos);
            if (have - at < std::size_t(k) + 1 && !refill(std::size_t(k) + 1))
                ThrowFileFormatError("Read error!");
            std::memcpy(out + pos, block.data() + at + 1, std::size_t(k));
            at += std::size_t(k) + 1;
            pos += k;
        } else if (header != -128) {
            if (have - at < 2 && !refill(2))
                ThrowFileFormatError("Read error!");
            const std::int64_t k = std::min<std::int64_t>(1 - header, n - pos);
            std::memset(out + pos, block[at + 1], std::size_t(k));
            at += 2;
            pos += k;
        } else {
            ++at;
        }
    }
    if (at < have && !stream.Seek(stream.Pos() - std::int64_t(have - at)))
        ThrowFileFormatError("Read error!");
    return n;
}

// Packed units of edge-biased runs: literals of 1 to 128, repeats of 2 to
// 128, no-op headers, runs that end past a row.
Bytes PackedUnits(std::mt19937& rng, std::size_t runs)
{
    Bytes packed;
    for (std::size_t i = 0; i < runs; ++i) {
        const unsigned pick = rng() % 6;
        if (pick == 0) {
            packed.push_back(0x80);
        } else if (pick < 3) {
            const unsigned length = rng() % 3 == 0 ? (rng() % 2 ? 1u : 128u) : 1 + rng() % 128;
            packed.push_back(std::uint8_t(length - 1));
            for (unsigned k = 0; k < length; ++k)
                packed.push_back(std::uint8_t(rng() % 4 == 0 ? 0xFF * (rng() % 2) : rng()));
        } else {
            const unsigned length = rng() % 3 == 0 ? (rng() % 2 ? 2u : 128u) : 2 + rng() % 127;
            packed.push_back(std::uint8_t(257 - length));
            packed.push_back(std::uint8_t(rng()));
        }
    }
    return packed;
}

struct PackBitsOutcome {
    Bytes out;
    std::int64_t result = 0;
    std::int64_t position = 0;
    QString error;
    bool operator==(const PackBitsOutcome& o) const
    {
        return out == o.out && result == o.result && position == o.position && error == o.error;
    }
};

// Rows of rowBytes decoded one after another from offset start; every row
// buffer starts as a pattern, so that what a failing row hands out shows.
template <class Decode>
PackBitsOutcome DecodeUnits(QIODevice& device, std::int64_t start, std::int64_t rowBytes, int rows, Decode decode)
{
    BaseReadWrite stream(&device, BaseReadWrite::LittleEndian);
    PackBitsOutcome o;
    stream.Seek(start);
    try {
        for (int r = 0; r < rows; ++r) {
            Bytes row(std::size_t(std::max<std::int64_t>(rowBytes, 0)), 0xA5);
            const std::int64_t got = decode(stream, row.data(), rowBytes);
            o.result += got;
            o.out.insert(o.out.end(), row.begin(), row.end());
            if (got != rowBytes)
                break;
        }
    } catch (const FileFormatError& e) {
        o.error = e.Message();
    }
    o.position = stream.Pos();
    return o;
}

} // namespace

// The unpacking in place from a buffer in memory and the block reads of any
// other device against the block decode as it was: the same rows, the same
// bytes of a row cut short, the same error and the same device position,
// over edge-biased units at offsets, rows of odd lengths, and the data cut
// at every byte.
TEST(PackBitsDecode, InPlaceAndBlockReadsMatchThePreviousDecode)
{
    std::mt19937 rng(4242);
    struct Case {
        std::size_t runs;
        std::int64_t rowBytes;
        int rows;
        int lead;
    };
    const Case cases[] = {{1, 1, 1, 0}, {40, 37, 9, 3}, {60, 129, 5, 0}, {200, 4999, 3, 11}, {90, 257, 30, 1},
                          {30, 0, 2, 5}, {400, 64, 300, 2}};
    for (const Case& c : cases) {
        const Bytes packed = PackedUnits(rng, c.runs);
        QByteArray file(c.lead, '\x7E');
        file.append(ToArray(packed));
        for (int cut = int(file.size()); cut >= 0; cut -= (cut > c.lead + 300 ? 97 : 1)) {
            const QByteArray bytes = file.left(cut);
            QByteArray referenceBytes = bytes;
            QBuffer referenceDevice(&referenceBytes);
            referenceDevice.open(QIODevice::ReadOnly);
            const PackBitsOutcome reference =
                DecodeUnits(referenceDevice, c.lead, c.rowBytes, c.rows, BlockPackBitsDecode);
            QByteArray inPlaceBytes = bytes;
            QBuffer inPlace(&inPlaceBytes);
            inPlace.open(QIODevice::ReadOnly);
            EXPECT_EQ(DecodeUnits(inPlace, c.lead, c.rowBytes, c.rows, Codecs::PackBitsDecode), reference)
                << c.runs << " runs, rows of " << c.rowBytes << ", cut " << cut;
            TiffTestDevices::PlainDevice plain(bytes);
            EXPECT_EQ(DecodeUnits(plain, c.lead, c.rowBytes, c.rows, Codecs::PackBitsDecode), reference)
                << c.runs << " runs, rows of " << c.rowBytes << ", cut " << cut << " (block reads)";
        }
    }
}

// A decode bounded to the bytes up to a cut, over the whole data (bytes
// behind the cut that would go on with the runs), against the unbounded
// decode of the data cut there: the same rows, the same bytes of a row cut
// short, the same error and device position, in place and through block
// reads; and the bytes left of the bound are those behind the position.
TEST(PackBitsDecode, ABoundedDecodeReadsAsTheDataCutAtTheBound)
{
    std::mt19937 rng(977);
    struct Case {
        std::size_t runs;
        std::int64_t rowBytes;
        int rows;
        int lead;
    };
    const Case cases[] = {{1, 1, 1, 0}, {40, 37, 9, 3}, {60, 129, 5, 0}, {200, 4999, 3, 11}, {90, 257, 30, 1},
                          {400, 64, 300, 2}};
    for (const Case& c : cases) {
        const Bytes packed = PackedUnits(rng, c.runs);
        QByteArray file(c.lead, '\x7E');
        file.append(ToArray(packed));
        // Runs enough behind the data for any row the bound would cut.
        file.append(QByteArray(8192, '\x01'));
        const int end = c.lead + int(packed.size());
        for (int cut = end; cut >= c.lead; cut -= (cut > c.lead + 300 ? 97 : 1)) {
            QByteArray cutBytes = file.left(cut);
            QBuffer cutDevice(&cutBytes);
            cutDevice.open(QIODevice::ReadOnly);
            const PackBitsOutcome reference = DecodeUnits(cutDevice, c.lead, c.rowBytes, c.rows, Codecs::PackBitsDecode);
            std::int64_t left = cut - c.lead;
            const auto bounded = [&left](BaseReadWrite& stream, std::uint8_t* out, std::int64_t n) {
                return Codecs::PackBitsDecodeWithin(stream, out, n, &left);
            };
            QByteArray wholeBytes = file;
            QBuffer inPlace(&wholeBytes);
            inPlace.open(QIODevice::ReadOnly);
            const PackBitsOutcome got = DecodeUnits(inPlace, c.lead, c.rowBytes, c.rows, bounded);
            EXPECT_EQ(got, reference) << c.runs << " runs, rows of " << c.rowBytes << ", cut " << cut;
            EXPECT_EQ(left, cut - got.position) << c.runs << " runs, cut " << cut;
            left = cut - c.lead;
            TiffTestDevices::PlainDevice plain(file);
            const PackBitsOutcome blocks = DecodeUnits(plain, c.lead, c.rowBytes, c.rows, bounded);
            EXPECT_EQ(blocks, reference) << c.runs << " runs, rows of " << c.rowBytes << ", cut " << cut
                                         << " (block reads)";
            EXPECT_EQ(left, cut - blocks.position) << c.runs << " runs, cut " << cut << " (block reads)";
        }
    }
}
