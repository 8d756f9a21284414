// The TIFF JPEG decoder against its previous form (TiffJpegReferenceCodec.h),
// which fetched the entropy-coded bytes one at a time and decoded every
// symbol through the 8-bit lookahead and the code tree: over seeded streams
// of the test writer (gray, 4:4:4, 4:2:2, 4:2:0, 4:1:1, CMYK, 8 and 12 bits,
// restart intervals, the standard, flat and random Huffman tables with codes
// up to 16 bits and code spaces left open, noise that stuffs many 0xFF),
// whole, cut and damaged (bytes changed, marker bytes put in at odd places,
// a 0xFF at the very end), in both fill orders, the strip placed so that
// the 4 KiB chunks end anywhere in it. Every read must give the same count
// (or fail on damaged data with the same text), the same bytes and leave the
// device at the same place; the entropy calls on their own the same values
// and the same error texts.

#include "document/fileformat/codecs/tiff/TiffJpegCodec.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include "datastorage/base/SimdLevel.h"

#include "JpegTestWriter.h"
#include "TiffDirectoryBuilder.h"
#include "TiffJpegReferenceCodec.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>

using namespace Ilvex::Document::FileFormat;
using Codecs::TiffJpegCodec;
namespace DataStorage = Ilvex::DataStorage;
using TiffJpegReference::RefTiffJpegCodec;

namespace {

// Code lengths for the symbols, in a random order: at each length a random
// share of what is left, now and then one code only, so that long codes and
// lengths of one code each occur; `open` leaves part of the code space
// unused (prefixes that lead nowhere).
JpegTest::HuffTable RandomTable(std::vector<std::uint8_t> symbols, std::mt19937& random, bool open)
{
    std::shuffle(symbols.begin(), symbols.end(), random);
    JpegTest::HuffTable t;
    const std::int64_t reserve = open ? 1 : 0;
    std::int64_t space = 2;
    std::int64_t left = std::int64_t(symbols.size());
    const bool sparse = random() % 3 == 0;
    for (int length = 1; length <= 16 && left > 0; ++length) {
        // At most as many here as leave room for the rest at the longer
        // lengths (and the reserved code); all the rest at length 16.
        const std::int64_t k = std::int64_t(1) << (16 - length);
        std::int64_t high = std::min(left, space);
        if (k > 1)
            high = std::min(high, (space * k - reserve - left) / (k - 1));
        std::int64_t c = 0;
        if (length == 16)
            c = left;
        else if (high > 0)
            c = sparse ? std::min<std::int64_t>(high, std::int64_t(random() % 2))
                : random() % 2 ? std::int64_t(random() % std::uint32_t(high + 1))
                               : std::int64_t(random() % std::uint32_t(1 + high / 8));
        t.counts[std::size_t(length - 1)] = std::uint8_t(c);
        left -= c;
        space = (space - c) * 2;
    }
    t.values = symbols;
    return t;
}

std::vector<std::uint8_t> DcSymbols(int precision)
{
    std::vector<std::uint8_t> s;
    for (int i = 0; i <= (precision == 12 ? 16 : 11); ++i)
        s.push_back(std::uint8_t(i));
    return s;
}

std::vector<std::uint8_t> AcSymbols()
{
    std::vector<std::uint8_t> s = {0x00, 0xF0};
    for (int r = 0; r < 16; ++r)
        for (int z = 1; z <= 15; ++z)
            s.push_back(std::uint8_t(r << 4 | z));
    return s;
}

struct Layout {
    int precision, n, h, v;
};

// Layouts the decoder takes: component 0 (and 3) at h x v, chroma 1 x 1.
const Layout kLayouts[] = {
    {8, 1, 1, 1}, {8, 3, 1, 1}, {8, 3, 2, 1}, {8, 3, 2, 2}, {8, 3, 1, 2},
    {8, 3, 4, 1}, {8, 4, 1, 1}, {8, 4, 2, 2}, {12, 1, 1, 1}, {12, 3, 2, 2},
};

struct Stream {
    QByteArray bytes;
    Layout layout;
    int width = 0, height = 0;
    JpegTest::Frame frame;
};

Stream MakeStream(std::mt19937& random)
{
    Stream s;
    s.layout = kLayouts[random() % std::size(kLayouts)];
    const Layout& l = s.layout;
    s.width = 1 + int(random() % 72);
    s.height = 1 + int(random() % 40);
    JpegTest::Frame& f = s.frame;
    f.precision = l.precision;
    f.sofMarker = l.precision == 12 ? 0xFFC1 : 0xFFC0;
    f.width = s.width;
    f.height = s.height;
    for (int c = 0; c < l.n; ++c) {
        JpegTest::Component comp;
        comp.id = std::uint8_t(c + 1);
        const bool luma = c == 0 || c == 3;
        comp.h = std::uint8_t(luma ? l.h : 1);
        comp.v = std::uint8_t(luma ? l.v : 1);
        comp.q = std::uint8_t(luma ? 0 : 1);
        comp.dc = comp.ac = std::uint8_t(luma ? 0 : 1);
        f.components.push_back(comp);
    }
    // Fine steps give large coefficients (long value bits, many 0xFF).
    const int fine = int(random() % 3);
    for (int t = 0; t < 2; ++t) {
        std::array<std::uint16_t, 64> q{};
        for (int k = 0; k < 64; ++k)
            q[std::size_t(k)] = std::uint16_t(fine == 0 ? 1 : fine == 1 ? 1 + k / 4 : 4 + k);
        f.quant.push_back(q);
    }
    for (int t = 0; t < 2; ++t) {
        const int kind = int(random() % 4);
        if (kind == 0 && l.precision == 8) {
            f.dc.push_back(JpegTest::StandardLumaDc());
            f.ac.push_back(JpegTest::StandardLumaAc());
        } else if (kind == 1) {
            f.dc.push_back(JpegTest::FlatDc());
            f.ac.push_back(JpegTest::FlatAc());
        } else {
            const bool open = kind == 3;
            f.dc.push_back(RandomTable(DcSymbols(l.precision), random, open));
            f.ac.push_back(RandomTable(AcSymbols(), random, open));
        }
    }
    const int restarts[] = {0, 0, 1, 2, 3, 7};
    f.restartInterval = restarts[random() % std::size(restarts)];
    if (l.n == 4)
        f.adobe = random() % 2 ? 2 : 0;
    const int content = int(random() % 4);
    const double scale = l.precision == 12 ? 16.0 : 1.0;
    const std::uint32_t seed = random();
    s.bytes = JpegTest::Encode(f, [=](int c, int x, int y) {
                  const std::uint32_t hash = (std::uint32_t(x) * 73856093u) ^ (std::uint32_t(y) * 19349663u) ^
                                             (std::uint32_t(c) * 83492791u) ^ seed;
                  const double noise = double((hash >> 5) % 256) - 128.0;
                  switch (content) {
                  case 0: return scale * noise;
                  case 1: return scale * (0.9 * 127 * std::sin(x * 0.3 + c) * std::cos(y * 0.2) + noise / 16);
                  case 2: return scale * (((x / 5 + y / 3 + c) % 2) ? 127.0 : -128.0);
                  default: return scale * (c == 0 ? 127.0 : -128.0);
                  }
              }).stream;
    return s;
}

// Where the entropy-coded data begins: after the scan header.
int ScanDataAt(const QByteArray& stream)
{
    const int sos = stream.indexOf("\xFF\xDA");
    if (sos < 0 || sos + 4 > stream.size())
        return stream.size();
    const int length = (std::uint8_t(stream[sos + 2]) << 8) | std::uint8_t(stream[sos + 3]);
    return std::min(stream.size(), sos + 2 + length);
}

// Bytes changed, marker bytes put in (restart markers out of turn, EOI,
// stuffing, lone 0xFF, other markers), cut anywhere, a 0xFF as the last
// byte; mostly in the entropy-coded data.
QByteArray Damage(QByteArray s, std::mt19937& random)
{
    const int data = ScanDataAt(s);
    const char markers[] = {'\x00', '\xD0', '\xD3', '\xD7', '\xD9', '\xFF', '\xC4', '\xDA', '\xD8', '\x01', '\xFE'};
    const int edits = 1 + int(random() % 4);
    for (int e = 0; e < edits && s.size() > 0; ++e) {
        const bool inData = data < s.size() && random() % 5 != 0;
        const int from = inData ? data : 0;
        const int at = from + int(random() % std::uint32_t(s.size() - from));
        switch (random() % 7) {
        case 0: s[at] = char(random()); break;
        case 1: s[at] = '\xFF'; break;
        case 2: s.insert(at, QByteArray("\xFF", 1) + markers[random() % std::size(markers)]); break;
        case 3: s.insert(at, markers[random() % std::size(markers)]); break;
        case 4: s.truncate(std::max(at, 2)); break;
        case 5: s.append('\xFF'); break;
        default: s.remove(at, 1 + int(random() % 8)); break;
        }
    }
    return s;
}

// The stream as the one strip of a file, `pad` bytes after the directory
// (the chunks' ends fall elsewhere in the data); the strip is last, so a cut
// stream is also the end of the file.
QByteArray WrapStrip(const QByteArray& stream, const Stream& s, int pad, int fillOrder)
{
    const int spp = s.layout.n;
    // YCbCr subsampling is never finer across than down: such 3-component
    // frames go in as RGB (the codec keeps their samples as they are).
    const int photometric = spp == 1 ? 1 : spp == 4 ? 5 : s.layout.v > s.layout.h ? 2 : 6;
    const auto build = [&](std::uint32_t at) {
        std::vector<TiffTest::Field> f = {
            TiffTest::Num(256, {std::uint32_t(s.width)}),
            TiffTest::Num(257, {std::uint32_t(s.height)}),
            TiffTest::Num(258, std::vector<std::uint32_t>(std::size_t(spp), std::uint32_t(s.layout.precision)),
                          TiffTest::Short),
            TiffTest::Num(259, {7}, TiffTest::Short),
            TiffTest::Num(262, {std::uint32_t(photometric)}, TiffTest::Short),
            TiffTest::Num(266, {std::uint32_t(fillOrder)}, TiffTest::Short),
            TiffTest::Num(273, {at}),
            TiffTest::Num(277, {std::uint32_t(spp)}, TiffTest::Short),
            TiffTest::Num(278, {std::uint32_t(s.height)}),
            TiffTest::Num(279, {std::uint32_t(stream.size())}),
            TiffTest::Num(284, {1}, TiffTest::Short),
        };
        if (photometric == 6)
            f.push_back(TiffTest::Num(530, {std::uint32_t(s.layout.h), std::uint32_t(s.layout.v)}, TiffTest::Short));
        return TiffTest::TiffBuilder(true).Build({TiffTest::Ifd{f, {}}});
    };
    const QByteArray head = build(std::uint32_t(build(0).size() + pad));
    return head + QByteArray(pad, '\x5A') + stream;
}

// One side of the comparison: the file on its own device, the codec over it.
template <class Codec>
struct Side {
    explicit Side(const QByteArray& file)
        : bytes(file)
    {
        buffer.setBuffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        tiff = std::make_unique<TiffFileStruct>(&buffer);
        if (!tiff->ReadDirectories(MakeContainerNode()))
            throw std::runtime_error("directory not decoded: " + std::to_string(file.size()) + " bytes");
        codec = std::make_shared<Codec>(tiff.get());
        tiff->SetCodec(codec);
    }
    void Start()
    {
        tiff->Seek(tiff->blockOffsets.at(0));
        codec->Reset();
    }
    QByteArray bytes;
    QBuffer buffer;
    std::unique_ptr<TiffFileStruct> tiff;
    std::shared_ptr<Codec> codec;
};

// Reads that failed on damaged data, by the kind of their text.
std::map<std::string, int> damageKinds;

// The strip read by both in the same pieces: counts, bytes (and those after
// the count left alone), device positions.
void ExpectSameReads(const QByteArray& file, std::mt19937& random, const std::string& what)
{
    Side<TiffJpegCodec> ours(file);
    Side<RefTiffJpegCodec> ref(file);
    for (int pass = 0; pass < 2; ++pass) {
        ours.Start();
        ref.Start();
        ASSERT_EQ(ours.codec->StripRefused(), ref.codec->StripRefused()) << what;
        ASSERT_EQ(ours.buffer.pos(), ref.buffer.pos()) << what;
        const std::int64_t rowBytes = std::max<std::int64_t>(ref.codec->FrameRowBytes(), 1);
        std::int64_t left = rowBytes * 48;
        const bool whole = pass == 0;
        while (left > 0) {
            const std::int64_t ask =
                whole ? left : std::min<std::int64_t>(left, 1 + std::int64_t(random() % std::uint32_t(3 * rowBytes)));
            std::vector<std::uint8_t> a(std::size_t(ask) + 8, 0xA5), b(std::size_t(ask) + 8, 0xA5);
            // Damaged data fails the read: the same text, after the same rows.
            std::string errorA, errorB;
            const auto read = [ask](auto& codec, std::vector<std::uint8_t>& into, std::string& error) {
                try {
                    return codec.ReadBytes(into.data(), std::int32_t(ask));
                } catch (const FileFormatError& e) {
                    error = e.Message().toStdString();
                    return std::int64_t(-1);
                }
            };
            const std::int64_t gotA = read(*ours.codec, a, errorA);
            const std::int64_t gotB = read(*ref.codec, b, errorB);
            ASSERT_EQ(gotA, gotB) << what << " pass " << pass;
            ASSERT_EQ(errorA, errorB) << what << " pass " << pass;
            ASSERT_TRUE(a == b) << what << " pass " << pass;
            ASSERT_EQ(ours.buffer.pos(), ref.buffer.pos()) << what << " pass " << pass;
            for (const char* kind : {"bad Huffman code", "premature end of data segment", "extraneous bytes",
                                     "found marker", "Premature end of JPEG file"})
                if (errorA.find(kind) != std::string::npos)
                    ++damageKinds[kind];
            if (gotA < ask)
                break;
            left -= ask;
        }
        ASSERT_EQ(ours.codec->StripRefused(), ref.codec->StripRefused()) << what;
    }
}

struct Prepared {
    Stream stream;
    QByteArray file;
    std::string what;
};

Prepared Prepare(std::mt19937& random, int round)
{
    Prepared p;
    p.stream = MakeStream(random);
    const int kind = int(random() % 3);
    QByteArray s = kind == 0 ? p.stream.bytes : Damage(p.stream.bytes, random);
    // FillOrder 2 changes nothing of JPEG data (libtiff reverses no bit of
    // them either).
    const int fillOrder = random() % 4 == 0 ? 2 : 1;
    const int pad = int(random() % 4096);
    p.file = WrapStrip(s, p.stream, pad, fillOrder);
    const Layout& l = p.stream.layout;
    p.what = "round " + std::to_string(round) + ": " + std::to_string(l.precision) + " bits, " +
             std::to_string(l.n) + " components " + std::to_string(l.h) + "x" + std::to_string(l.v) + ", " +
             std::to_string(p.stream.width) + "x" + std::to_string(p.stream.height) + ", restart " +
             std::to_string(p.stream.frame.restartInterval) + (kind ? ", damaged" : "") +
             (fillOrder == 2 ? ", fill order 2" : "") + ", " + std::to_string(s.size()) + " bytes";
    return p;
}

// The AVX2 inverse DCT and the SSE2 one alike (where the processor has
// AVX2), each against the previous one.
class StripReads : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { DataStorage::Testing::allowWideRows(GetParam()); }
    void TearDown() override { DataStorage::Testing::allowWideRows(true); }
};

// The reference replicates the chroma of every YCbCr strip: so do ours
// while a test compares with it.
struct ReplicatedChroma {
    ReplicatedChroma() { Ilvex::Document::FileFormat::Codecs::SetTiffJpegReplicatedChromaForTests(true); }
    ~ReplicatedChroma() { Ilvex::Document::FileFormat::Codecs::SetTiffJpegReplicatedChromaForTests(false); }
};

TEST_P(StripReads, MatchTheByteWiseDecoder)
{
    const ReplicatedChroma replicated;
    std::mt19937 random(GetParam() ? 20261230 : 4242);
    damageKinds.clear();
    std::size_t longStreams = 0, cut = 0;
    for (int round = 0; round < 500; ++round) {
        const Prepared p = Prepare(random, round);
        longStreams += p.file.size() > 5000;
        ExpectSameReads(p.file, random, p.what);
        if (HasFatalFailure())
            return;
        // The same strip cut at a few places in its data (the file ends there).
        if (round % 4 == 0) {
            const int data = ScanDataAt(p.stream.bytes);
            for (int i = 0; i < 3; ++i) {
                const int at = data + int(random() % std::uint32_t(std::max(1, p.stream.bytes.size() - data)));
                const QByteArray file = WrapStrip(p.stream.bytes.left(at), p.stream, int(random() % 64), 1);
                ++cut;
                ExpectSameReads(file, random, p.what + ", cut at " + std::to_string(at));
                if (HasFatalFailure())
                    return;
            }
        }
    }
    // The chunks' ends were crossed often.
    EXPECT_GT(longStreams, 50u);
    EXPECT_GT(cut, 100u);
    // The damaged streams met each damage check.
    EXPECT_GT(damageKinds["bad Huffman code"], 50);
    EXPECT_GT(damageKinds["premature end of data segment"], 50);
    EXPECT_GT(damageKinds["extraneous bytes"], 10);
    EXPECT_GT(damageKinds["found marker"], 0);
}

INSTANTIATE_TEST_SUITE_P(InverseDct, StripReads, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Wide" : "Narrow"; });

// Symbols, value bits and whole blocks in a seeded mix of calls, through the
// tables of the stream: the same values, the same error text at the same
// call, the device at the same place.
TEST(TiffJpegEntropy, EntropyCallsMatchTheByteWiseDecoder)
{
    const ReplicatedChroma replicated;
    std::mt19937 random(777);
    int errors = 0;
    for (int round = 0; round < 400; ++round) {
        const Prepared p = Prepare(random, round);
        Side<TiffJpegCodec> ours(p.file);
        Side<RefTiffJpegCodec> ref(p.file);
        ours.Start();
        ref.Start();
        if (ref.codec->StripRefused() || !ref.codec->DcTable(0))
            continue;
        const JpegTest::Frame& f = p.stream.frame;
        const HuffmanTreeHandle dc = BuildHuffmanTree(f.dc[0].counts.data(), f.dc[0].values.data());
        const HuffmanTreeHandle ac = BuildHuffmanTree(f.ac[0].counts.data(), f.ac[0].values.data());
        ASSERT_TRUE(dc && ac);
        const auto run = [&](auto& codec, auto& dcTable, auto& acTable, std::mt19937 calls, std::string& error) {
            std::vector<std::int32_t> out;
            try {
                for (int i = 0; i < 3000; ++i) {
                    switch (calls() % 6) {
                    case 0: out.push_back(codec.DecodeSymbol(*dcTable)); break;
                    case 1: out.push_back(codec.DecodeSymbol(*acTable)); break;
                    case 2: out.push_back(std::int32_t(codec.ReceiveBits(int(calls() % 17)))); break;
                    default: {
                        std::int16_t coef[64];
                        out.push_back(codec.DecodeBlock(coef, int(calls() % std::uint32_t(p.stream.layout.n))));
                        out.insert(out.end(), coef, coef + 64);
                    }
                    }
                }
            } catch (const FileFormatError& e) {
                error = e.Message().toStdString();
            }
            return out;
        };
        const std::uint32_t seed = random();
        std::string errorA, errorB;
        const std::vector<std::int32_t> a = run(*ours.codec, dc, ac, std::mt19937(seed), errorA);
        const std::vector<std::int32_t> b = run(*ref.codec, dc, ac, std::mt19937(seed), errorB);
        ASSERT_EQ(a, b) << p.what;
        ASSERT_EQ(errorA, errorB) << p.what;
        ASSERT_EQ(ours.buffer.pos(), ref.buffer.pos()) << p.what;
        errors += !errorB.empty();
    }
    // Most mixes run into the end of the data or a refused DC size.
    EXPECT_GT(errors, 100);
}

// The wide entries against the lookahead and the tree: for random tables
// (open code spaces too), every value of the next bits that a wide entry
// resolves gives the symbol and length the lookahead and the walk give.
TEST(TiffJpegEntropy, WideEntriesAgreeWithTheTree)
{
    std::mt19937 random(99);
    constexpr int bits = HuffmanTreeData::kFastBits;
    for (int round = 0; round < 200; ++round) {
        const JpegTest::HuffTable t = round % 2 ? RandomTable(AcSymbols(), random, round % 4 == 1)
                                                : RandomTable(DcSymbols(12), random, round % 4 == 0);
        const HuffmanTreeHandle table = BuildHuffmanTree(t.counts.data(), t.values.data());
        ASSERT_TRUE(table);
        for (std::uint32_t j = 0; j < (1u << bits); ++j) {
            for (const auto* fast : {&table->fastDc, &table->fastAc}) {
                const std::uint32_t e = (*fast)[j];
                const int length = int(e >> 8) & 15;
                if (length == 0)
                    continue;
                // The walk over the bits of j.
                const HuffmanTreeData::Lookahead& la = table->lookahead[j >> (bits - 8)];
                int walked = la.length;
                std::uint8_t symbol = la.symbol;
                if (la.length == 0) {
                    const HuffmanTreeData::Node* node = la.node;
                    walked = 8;
                    while (node && !node->leaf && walked < bits)
                        node = node->child[(j >> (bits - 1 - walked++)) & 1];
                    ASSERT_TRUE(node && node->leaf) << round << " " << j;
                    symbol = node->symbol;
                }
                ASSERT_EQ(length, walked) << round << " " << j;
                ASSERT_EQ(std::uint8_t(e), symbol) << round << " " << j;
                const int size = fast == &table->fastDc ? symbol : symbol & 15;
                const int total = int(e >> 12) & 15;
                if (total == 0) {
                    ASSERT_GT(length + size, bits) << round << " " << j;
                    continue;
                }
                ASSERT_EQ(total, length + size);
                const std::uint32_t v = size ? (j >> (bits - total)) & ((1u << size) - 1) : 0;
                std::int32_t want = 0;
                if (size > 0)
                    want = (v >> (size - 1)) ? std::int32_t(v) : std::int32_t(v) - ((1 << size) - 1);
                ASSERT_EQ(std::int16_t(e >> 16), want) << round << " " << j;
            }
        }
    }
}

} // namespace
