// The native container: block index, windows, codec ids, varints, strings,
// colour and font records.

#include "NativeTestSupport.h"

#include "document/fileformat/codecs/IlvexZipCodec.h"
#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/NativeContainer.h"
#include "document/fileformat/native/ValueRecords.h"

#include "cmm/converters/ColorExchange.h"

#include "support/QtAppEnvironment.h"

#include <QApplication>
#include <QFont>

#include <zlib.h>

#include <cstring>
#include <vector>

using namespace NativeTest;
using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Native;
using Ilvex::DataStorage::ColorExchange;

namespace {

// Qt picks its platform plugin when the application object is constructed, so the variable has to
// be set during static initialisation, ahead of the environment below. Initialisers within one
// source file run in order, which makes the sequence of these two constants significant. With
// "offscreen" the font test needs no display.
const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
// GoogleTest takes ownership of the pointer, so nothing here deletes it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QApplication>("doc_nativecontainer_test"));

// The tests compare these texts exactly. This one is expected when a read needs more bytes than
// the window or stream has left, kDamaged when the stored structure contradicts itself, and kCrc
// when the structure holds but the checksum differs.
const char* const kBeyond = "Read beyond of file!";
const char* const kDamaged = "Damaged file!";
const char* const kCrc = "CRC error!";

// memcpy allows any alignment, which matters because the 2-byte header and odd sub-block lengths
// put index words at odd addresses. The bytes are taken in host order, so the result is the stored
// little-endian value on a little-endian host.
std::uint32_t Le32(const QByteArray& b, int at)
{
    std::uint32_t v;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

void Put32(QByteArray& b, int at, std::uint32_t v)
{
    // The non-const data() detaches the implicitly shared array first, so patching a copy leaves
    // the source array as it was.
    std::memcpy(b.data() + at, &v, 4);
}

// A record: a 2-byte header, sub-blocks of the given lengths (filled with
// their number), the index.
QByteArray Record(const BlockList& list, bool withData = true)
{
    // For the list {{9, 4}} the layout is: header at 0, data at 2, key word at 6, length at 10,
    // CRC at 14, N at 18. The patches in the cases below rely on such positions. N counts the
    // entry bytes plus the 4 CRC bytes, here 12, and not itself.
    Memory m;
    m.stream.WriteWord(0xBEEF);
    // Passing false leaves the data out, which lets a test describe a sub-block of 5000000000
    // bytes without allocating it.
    if (withData)
        for (std::size_t i = 0; i < list.size(); ++i)
            m.stream.WriteBytes(QByteArray(int(list[i].length), char('a' + i)).constData(), std::int64_t(list[i].length));
    WriteBlockIndex(m.stream, list);
    return m.data;
}

std::vector<BlockIndexEntry> Read(const QByteArray& bytes)
{
    Memory m(bytes);
    return ReadBlockIndex(m.stream);
}

struct IndexCase {
    const char* name;
    // The record is built by a function, so cases that patch a valid record can do so inside the
    // table. An empty error means that the read must succeed, and only then are the entries
    // compared.
    std::function<QByteArray()> bytes;
    std::string error;
    std::vector<BlockIndexEntry> entries;
};

TEST(NativeBlockIndex, ReadsWhatIsWrittenAndRefusesDamage)
{
    // Key 0x800017 has bit 23 set, the highest bit that belongs to a key, so a reader that kept
    // fewer bits would fail. Expected offsets are running sums of the lengths, 0, 10 and 30, and
    // leave the 2-byte header out.
    const BlockList three = {{7, 10}, {0x800017, 20}, {30, 30}};
    const QByteArray threeRecord = Record(three);
    // Among the N cases, 0xFFFFFFFF guards the bounds check itself: adding the 4 bytes of N in 32
    // bits would wrap to 3 and seem to fit. The "N below 4" record is 11 bytes long, so that its
    // last four bytes, 3 0 0 0, form N.
    const IndexCase cases[] = {
        {"no entries", [] { return Bytes({0, 0, 0, 0, 4, 0, 0, 0}); }, "", {}},
        {"three sub-blocks", [&] { return threeRecord; }, "", {{7, 0, 10}, {0x800017, 10, 20}, {30, 30, 30}}},
        {"long entry", [] { return Record({{5, 5000000000ull}}, false); }, "", {{5, 0, 5000000000ull}}},
        {"sub-block byte changed (not covered)",
         [&] {
             // Index 17 is offset 15 of the data, inside the second sub-block, which spans 10 to
             // 29. The read still succeeds because the CRC covers the index entries alone.
             QByteArray b = threeRecord;
             b[2 + 15] = 'z';
             return b;
         },
         "",
         {{7, 0, 10}, {0x800017, 10, 20}, {30, 30, 30}}},
        {"bits 24-30 of a key word ignored",
         [] {
             QByteArray b = Record({{9, 4}});
             Put32(b, 6, 0x7F000009);
             // The CRC is computed again over the changed key word and its length, 8 bytes from
             // position 6. Otherwise the case would end in a CRC error before showing that the key
             // still reads as 9.
             const std::uint32_t crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(b.constData() + 6), 8));
             Put32(b, 14, crc);
             return b;
         },
         "",
         {{9, 0, 4}}},
        {"stored crc not 0 without entries", [] { return Bytes({1, 0, 0, 0, 4, 0, 0, 0}); }, kCrc, {}},
        {"N beyond the file", [] { return Bytes({0, 0, 0, 0, 9, 0, 0, 0}); }, kDamaged, {}},
        {"N huge", [] { return Bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}); }, kDamaged, {}},
        {"N below 4", [] { return Bytes({0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}); }, kDamaged, {}},
        {"N not whole entries",
         [] {
             QByteArray b = Record({{1, 1}});
             // The extra byte goes in front of the CRC and N, leaving 9 entry bytes: one short
             // entry of 8 and a remainder of 1. The stored CRC is left stale, so the expected
             // error also shows that structure is reported ahead of the checksum.
             b.insert(b.size() - 8, char(0));
             Put32(b, b.size() - 4, 4 + 9);
             return b;
         },
         kDamaged,
         {}},
        {"long entry cut short",
         [] {
             QByteArray b = Record({{1, 1}});
             // With a header of 2 and one data byte, the key word sits at 3. Setting bit 31
             // announces a 12-byte entry where only 8 bytes are present.
             Put32(b, 3, 0x80000001);
             return b;
         },
         kDamaged,
         {}},
        {"shorter than an index", [] { return Bytes({4, 0, 0, 0}); }, kBeyond, {}},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BlockIndexEntry> got;
        EXPECT_EQ(ErrorOf([&] { got = Read(c.bytes()); }), c.error);
        if (!c.error.empty())
            continue;
        // The assertion leaves the test on a mismatch, which keeps the loop below from indexing
        // past the shorter vector.
        ASSERT_EQ(got.size(), c.entries.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].key, c.entries[i].key);
            EXPECT_EQ(got[i].offset, c.entries[i].offset);
            EXPECT_EQ(got[i].length, c.entries[i].length);
        }
    }
}

TEST(NativeBlockIndex, StoredFormAndCrcCoverage)
{
    // No entries: exactly crc 0 and N 4.
    EXPECT_EQ(Record({}, false), Bytes({0xEF, 0xBE, 0, 0, 0, 0, 4, 0, 0, 0}));
    // The long form: key | bit 31, a uint64 length, and the CRC over both
    // as stored (bit 31 included).
    const QByteArray b = Record({{0x800017, 5000000000ull}, {25, 7}}, false);
    // Header 2, long entry 12 (key 4, length 8), short entry 8, then CRC and N at 4 each. That
    // places the CRC at 22 and N at 26, with N = 20 + 4 = 24.
    ASSERT_EQ(b.size(), 2 + 12 + 8 + 8);
    EXPECT_EQ(Le32(b, 2), 0x80800017u);
    std::uint64_t length;
    std::memcpy(&length, b.constData() + 6, 8);
    EXPECT_EQ(length, 5000000000ull);
    EXPECT_EQ(Le32(b, 22), std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(b.constData() + 2), 20)));
    EXPECT_EQ(Le32(b, 26), 24u);
    // Every byte of the length fields (and of the key words) is covered.
    for (int at = 2; at < 22; ++at) {
        QByteArray changed = b;
        // One bit changes per byte, and CRC-32 detects every single-bit change, so no position can
        // pass unnoticed even where the bit is ignored when the key is decoded.
        changed[at] = char(changed[at] ^ 0x10);
        SCOPED_TRACE(at);
        const std::string error = ErrorOf([&] { Read(changed); });
        // Flipping bit 31 of the first key word turns it into a short entry:
        // the walk then runs out of whole entries or meets the CRC.
        EXPECT_TRUE(error == kCrc || error == kDamaged) << error;
    }
    // Lengths of zero are written by nobody: AddBlock skips them.
    BlockList list;
    // The return value is the number of bytes the sub-block adds, so a caller can sum the results
    // whether or not an entry was appended.
    EXPECT_EQ(AddBlock(list, 3, 0), 0);
    EXPECT_EQ(AddBlock(list, 4, 12), 12);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].key, 4u);
}

TEST(NativeWindow, BoundsEveryRead)
{
    QByteArray parentBytes;
    // Each parent byte equals its own position, so a value read tells where it came from. Position
    // p in the window at 5 must deliver 5 + p, and its last byte, at 9, is 14.
    for (int i = 0; i < 32; ++i)
        parentBytes.append(char(i));
    Memory m(parentBytes);
    BlockFileStruct w(m.stream, 5, 10);
    EXPECT_EQ(w.Size(), 10);
    EXPECT_EQ(w.Pos(), 0);

    ASSERT_TRUE(w.Seek(3));
    // A seek target must lie below the size, so 10 is refused in a window of 10. A refused Seek or
    // Skip leaves the position alone; Skip(7) from 3 fails for the same target.
    EXPECT_FALSE(w.Seek(10));
    EXPECT_EQ(w.Pos(), 3);
    EXPECT_FALSE(w.Skip(7));
    EXPECT_EQ(w.Pos(), 3);

    ASSERT_TRUE(w.Seek(7));
    // Three bytes remain at 7, one too few. At 6 the dword takes exactly the last four, 0B 0C 0D
    // 0E, read as little-endian.
    EXPECT_EQ(ErrorOf([&] { w.ReadDword(); }), kBeyond);
    ASSERT_TRUE(w.Seek(6));
    EXPECT_EQ(w.ReadDword(), 0x0E0D0C0Bu);
    ASSERT_TRUE(w.Seek(9));
    EXPECT_EQ(ErrorOf([&] { w.ReadWord(); }), kBeyond);
    EXPECT_EQ(ErrorOf([&] { w.ReadQword(); }), kBeyond);
    // This succeeds only if the two failed reads before it left the position at 9.
    EXPECT_EQ(w.ReadByte(), 14);

    // At forms: bounded, position kept.
    ASSERT_TRUE(w.Seek(1));
    // The caller's offset moves on success alone: 7 stays 7 after the error, while 6 becomes 10. A
    // negative offset is refused too, since it would reach parent bytes in front of the window.
    std::int64_t at = 7;
    EXPECT_EQ(ErrorOf([&] { w.ReadDwordAt(&at); }), kBeyond);
    EXPECT_EQ(at, 7);
    at = 6;
    EXPECT_EQ(w.ReadDwordAt(&at), 0x0E0D0C0Bu);
    EXPECT_EQ(at, 10);
    EXPECT_EQ(w.Pos(), 1);
    at = -1;
    EXPECT_EQ(ErrorOf([&] { w.ReadByteAt(&at); }), kBeyond);

    // Arrays deliver what the window holds, never the parent's next bytes.
    ASSERT_TRUE(w.Seek(0));
    std::uint8_t bytes[32] = {};
    EXPECT_EQ(w.ReadBytes(bytes, 20), 10);
    EXPECT_EQ(bytes[9], 14);
    // The byte after the ten delivered ones still holds its initial zero, so the short read wrote
    // nothing past its count.
    EXPECT_EQ(bytes[10], 0);
    ASSERT_TRUE(w.Seek(0));
    std::uint32_t dwords[8] = {};
    // Arrays are cut to whole elements: 10 bytes hold two dwords. The word read from 7 has 3 bytes
    // left, delivers one word and advances the offset by 2, to 9.
    EXPECT_EQ(w.ReadDwords(dwords, 8), 2);
    ASSERT_TRUE(w.Seek(0));
    std::uint16_t words[8] = {};
    at = 7;
    EXPECT_EQ(w.ReadWordsAt(words, 8, &at), 1);
    EXPECT_EQ(at, 9);
    EXPECT_EQ(w.Pos(), 0);
    at = 8;
    EXPECT_EQ(w.ReadBytesAt(bytes, 5, &at), 2);
    at = 10;
    // An array read that starts exactly at the end returns 0, unlike the single-value reads, which
    // raise an error there.
    EXPECT_EQ(w.ReadBytesAt(bytes, 5, &at), 0);
    ASSERT_TRUE(w.Seek(4));
    EXPECT_EQ(w.ReadByteArray(1000).size(), 6);
    EXPECT_EQ(w.ReadAll().size(), 0);

    // Nested windows compose; the child is clamped to the parent window.
    BlockFileStruct inner(w, 2, 100);
    // The request for 100 is cut to 10 - 2 = 8. The first byte is 5 + 2 = 7, although the outer
    // window has been read to its end, so a child starts from its given offset and not from its
    // parent's position.
    EXPECT_EQ(inner.Size(), 8);
    EXPECT_EQ(inner.ReadByte(), 7);
    ASSERT_TRUE(inner.Seek(4));
    EXPECT_EQ(ErrorOf([&] { inner.ReadDword(); }), "");
    EXPECT_EQ(ErrorOf([&] { inner.ReadByte(); }), kBeyond);

    // An offset past the parent's end: a window over its last byte, from
    // which no record can be read.
    BlockFileStruct past(m.stream, 1000, 50);
    EXPECT_EQ(past.Size(), 1);
    EXPECT_EQ(ErrorOf([&] { past.ReadDword(); }), kBeyond);
    EXPECT_EQ(past.ReadByte(), 31);

    // A window cannot be empty; a length of zero is refused at construction.
    EXPECT_EQ(ErrorOf([&] { BlockFileStruct(m.stream, 4, 0); }), "Invalid block size!");
}

TEST(NativeWindow, DecodingStaysInsideTheBlock)
{
    // Two deflated tiles back to back; a window over a part of the first
    // must never inflate into the second.
    QByteArray tileA(4096, 'A'), tileB(4096, 'B');
    for (int i = 0; i < 4096; ++i)
        tileA[i] = char(i * 7);
    Memory m;
    SetBlockCodec(m.stream, CodecIds::Zip);
    const std::int64_t sizeA = m.stream.EncodeBytes(tileA.constData(), 4096);
    m.stream.EncodeBytes(tileB.constData(), 4096);
    ASSERT_GT(sizeA, 20);
    {
        BlockFileStruct whole(m.stream, 0, std::uint64_t(sizeA));
        EXPECT_EQ(CurrentCodecId(whole), CodecIds::Zip);
        QByteArray out(4096, 0);
        EXPECT_EQ(whole.DecodeBytes(out.data(), 4096), 4096);
        EXPECT_EQ(out, tileA);
    }
    BlockFileStruct half(m.stream, 0, std::uint64_t(sizeA / 2));
    QByteArray out(4096, 0);
    std::int64_t got = -1;
    // Both outcomes are accepted, an error or a short count. If decoding throws, got keeps -1 and
    // the check below still holds.
    ErrorOf([&] { got = half.DecodeBytes(out.data(), 4096); });
    EXPECT_LT(got, 4096);
}

TEST(NativeCodecIds, SelectAndRecogniseEachKind)
{
    Memory m;
    for (std::uint8_t id : {CodecIds::Zip, CodecIds::Lossy, CodecIds::Plain, CodecIds::ZipPred}) {
        SetBlockCodec(m.stream, id);
        EXPECT_EQ(CurrentCodecId(m.stream), id);
        // The window mirrors its parent's kind with a codec of its own.
        m.stream.WriteByte(0);
        BlockFileStruct w(m.stream, 0, 1);
        EXPECT_EQ(CurrentCodecId(w), id);
        // The kinds match but the codec objects must differ, so window and parent do not share one
        // instance.
        EXPECT_NE(w.GetCodec(), m.stream.GetCodec());
    }
    SetBlockCodec(m.stream, 9);
    EXPECT_EQ(CurrentCodecId(m.stream), CodecIds::ZipPred);
}

struct VarintCase {
    QByteArray bytes;
    std::uint32_t value;
    std::string error;
};

TEST(NativeVarint, ReadsAtMostFiveGroups)
{
    // Each byte carries 7 bits, lowest group first, and bit 7 announces another: AC 02 gives 44 +
    // 2 * 128 = 300. The fifth byte has room for bits 28 to 31 only, so 0F is its largest value
    // and 1F is refused. A continuation bit on the fifth byte is refused even if the remaining
    // groups are zero.
    const VarintCase cases[] = {
        {Bytes({0x00}), 0, ""},
        {Bytes({0x7F}), 127, ""},
        {Bytes({0x80, 0x01}), 128, ""},
        {Bytes({0xAC, 0x02}), 300, ""},
        {Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), 0xFFFFFFFFu, ""},
        {Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), 0, kDamaged},
        {Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x00}), 0, kDamaged},
        {Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x1F}), 0, kDamaged},
        {Bytes({0x80, 0x80}), 0, kBeyond},
    };
    for (const VarintCase& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        Memory m(c.bytes);
        BlockFileStruct w(m.stream, 0, std::uint64_t(c.bytes.size()));
        std::uint32_t got = 0;
        EXPECT_EQ(ErrorOf([&] { got = ReadVarint(w); }), c.error);
        if (!c.error.empty())
            continue;
        EXPECT_EQ(got, c.value);
        Memory out;
        // The accepted rows use the shortest encoding, so writing the value must give back the
        // same bytes.
        EXPECT_EQ(WriteVarint(out.stream, c.value), c.bytes.size());
        EXPECT_EQ(out.data, c.bytes);
    }
}

TEST(NativeStrings, RoundTripAndStopAtTheWindow)
{
    // The text mixes two-byte, three-byte and four-byte UTF-8 characters. The last one becomes a
    // surrogate pair, so text.size() counts 11 UTF-16 units and the stored string takes 2 * (11 +
    // 1) = 24 bytes.
    const QString text = QString::fromUtf8("Ebene \xC3\xA9\xE2\x82\xAC \xF0\x9F\x98\x80");
    Memory m;
    EXPECT_EQ(WriteUtf16String(m.stream, text), 2 * (text.size() + 1));
    EXPECT_EQ(WriteByteString(m.stream, QByteArray("name")), 5);
    // A lone UTF-16 unit with no zero after it, placed last so that the third read runs into the
    // end of the window.
    m.stream.WriteWord(0x41);
    ASSERT_TRUE(m.stream.Seek(0));
    BlockFileStruct w(m.stream, 0, std::uint64_t(m.data.size()));
    EXPECT_EQ(ReadUtf16String(w), text);
    EXPECT_EQ(ReadByteString(w), QByteArray("name"));
    // No terminator before the window ends.
    EXPECT_EQ(ErrorOf([&] { ReadUtf16String(w); }), kBeyond);
    // This window covers the four letters of "name" but not their terminating zero. The zero does
    // follow in the parent, so a read that ignored the window would succeed.
    BlockFileStruct bytes(m.stream, std::uint64_t(2 * (text.size() + 1)), 4);
    EXPECT_EQ(ErrorOf([&] { ReadByteString(bytes); }), kBeyond);
}

struct ColorCase {
    const char* name;
    int space;
    int extra;
    std::vector<float> values; // components then alpha
    // The size includes the length byte itself and the space byte, then 4 per float: opaque RGB is
    // 2 + 3 * 4 = 14. An alpha of 1 is not stored; another alpha adds 4, giving 18. An extra
    // channel has one more byte for its number: 3 + 4 = 7.
    int bytes;
    // One bit per channel: bit 1 for gray, 2 to 4 for RGB, 5 to 8 for CMYK, 9 to 11 for Lab, and
    // the channel number itself for an extra channel. Bit 13 marks a stored alpha, so
    // half-transparent RGB gives 0x1c + 0x2000 = 0x201c.
    std::uint32_t channelSet;
};

TEST(NativeColorRecord, SizesAndChannelSets)
{
    const ColorCase cases[] = {
        {"RGB opaque", 2, 0, {0.25f, 0.5f, 0.75f, 1.0f}, 14, 0x1c},
        {"RGB half", 2, 0, {0.25f, 0.5f, 0.75f, 0.5f}, 18, 0x201c},
        {"Gray opaque", 1, 0, {0.5f, 1.0f}, 6, 0x2},
        {"Gray clear", 1, 0, {0.5f, 0.0f}, 10, 0x2002},
        {"CMYK", 3, 0, {0.1f, 0.2f, 0.3f, 0.4f, 1.0f}, 18, 0x1e0},
        {"Lab alpha", 4, 0, {0.5f, 0.4f, 0.6f, 0.25f}, 18, 0x2e00},
        {"extra channel", 0, 14, {0.75f}, 7, 0x4000},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.name);
        ColorExchange color(c.space);
        color.extraChannel = c.extra;
        for (std::size_t i = 0; i < c.values.size(); ++i)
            color.values[i] = c.values[i];
        Memory m;
        // The marker bytes on both sides put the record at a nonzero position and show that the
        // reader consumes exactly its length: the next byte must be 0x55.
        m.stream.WriteByte(0xAA);
        EXPECT_EQ(WriteColorRecord(m.stream, color), c.bytes);
        m.stream.WriteByte(0x55);
        ASSERT_EQ(m.data.size(), c.bytes + 2);
        EXPECT_EQ(std::uint8_t(m.data[1]), c.bytes);
        BlockFileStruct w(m.stream, 1, std::uint64_t(c.bytes + 1));
        std::uint32_t set = 0;
        const ColorExchange back = ReadColorRecord(w, &set);
        EXPECT_EQ(set, c.channelSet);
        EXPECT_EQ(back.colorSpace, c.space);
        EXPECT_EQ(w.ReadByte(), 0x55);
        if (c.space == 0)
            EXPECT_EQ(back.extraChannel, c.extra);
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(back.values[i], c.values[i]) << i;
    }
}

TEST(NativeColorRecord, RefusesWhatCannotBeRead)
{
    struct Bad {
        QByteArray bytes;
        std::string error;
    };
    const Bad cases[] = {
        {Bytes({2, 5}), kDamaged},                               // space above 4
        {Bytes({7, 0, 12, 0, 0, 0, 0}), kDamaged},               // channel outside 13..16
        {Bytes({7, 0, 17, 0, 0, 0, 0}), kDamaged},
        {Bytes({20, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), kBeyond}, // length past the window
        {Bytes({6, 2, 0, 0, 0, 0}), kDamaged},                   // too short for RGB
        {Bytes({}), kBeyond},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        // The 16 padding bytes lie outside the window. The record that claims 20 bytes but has 14
        // would fit in the padded parent, so only the window's bound can stop it.
        Memory m(c.bytes + QByteArray(16, 0));
        if (c.bytes.isEmpty()) {
            // A window cannot have zero length, so the empty case is made from a one-byte window
            // whose byte has already been read.
            Memory one(Bytes({0}));
            BlockFileStruct w(one.stream, 0, 1);
            w.ReadByte();
            EXPECT_EQ(ErrorOf([&] { ReadColorRecord(w); }), c.error);
            continue;
        }
        BlockFileStruct w(m.stream, 0, std::uint64_t(c.bytes.size()));
        EXPECT_EQ(ErrorOf([&] { ReadColorRecord(w); }), c.error);
    }
    // The writer never produces them.
    for (auto [space, extra] : {std::pair{5, 0}, std::pair{0, 12}, std::pair{0, 32}}) {
        ColorExchange color(space);
        color.extraChannel = extra;
        Memory m;
        EXPECT_EQ(ErrorOf([&] { WriteColorRecord(m.stream, color); }), "Write error!");
    }
}

TEST(NativeFontRecord, SizeTruncatedStyleAndFlags)
{
    // The family comes from the running application and differs between machines, so the expected
    // size below is computed from its length.
    QFont font(QApplication::font().family());
    font.setPointSizeF(10.5);
    font.setWeight(QFont::Bold);
    font.setStyle(QFont::StyleOblique);
    font.setUnderline(true);
    font.setCapitalization(QFont::SmallCaps);
    font.setStyleStrategy(QFont::PreferAntialias);
    Memory m;
    const std::int64_t bytes = WriteFontRecord(m.stream, font);
    // The family in UTF-16 with its terminator, a float size, a 32-bit weight, one byte for
    // capitalisation and one for flags.
    EXPECT_EQ(bytes, 2 * (font.family().size() + 1) + 4 + 4 + 1 + 1);
    // Bits 1 and 2 stand for the slant and the underline, and 8 for antialiasing. Bit 4,
    // strike-out, is absent.
    EXPECT_EQ(std::uint8_t(m.data[m.data.size() - 1]), 1 | 2 | 8);
    ASSERT_TRUE(m.stream.Seek(0));
    BlockFileStruct w(m.stream, 0, std::uint64_t(bytes));
    const QFont back = ReadFontRecord(w);
    EXPECT_EQ(back.pointSize(), 10);
    // The flag byte has one bit for a slanted style, so oblique comes back as italic.
    EXPECT_EQ(back.style(), QFont::StyleItalic);
    EXPECT_EQ(back.weight(), int(QFont::Bold));
    EXPECT_TRUE(back.underline());
    EXPECT_FALSE(back.strikeOut());
    EXPECT_EQ(back.capitalization(), QFont::SmallCaps);
    EXPECT_EQ(back.styleStrategy(), QFont::PreferAntialias);

    // Sizes and enumerations out of range take defaults instead of reaching
    // a float-to-int truncation or Qt's warnings.
    Memory bad;
    WriteUtf16String(bad.stream, font.family());
    // Converting a NaN to int is undefined behaviour in C++, so the reader has to replace it
    // first.
    bad.stream.WriteDword(0x7FC00000); // NaN
    bad.stream.WriteDword(1000);
    bad.stream.WriteByte(200);
    // Only the strike-out bit is set. With bit 8 clear, the font must come back as NoAntialias
    // rather than with Qt's default strategy.
    bad.stream.WriteByte(4);
    ASSERT_TRUE(bad.stream.Seek(0));
    const QFont fallback = ReadFontRecord(bad.stream);
    EXPECT_EQ(fallback.weight(), int(QFont::Normal));
    EXPECT_EQ(fallback.capitalization(), QFont::MixedCase);
    EXPECT_TRUE(fallback.strikeOut());
    EXPECT_EQ(fallback.styleStrategy(), QFont::NoAntialias);
    // Truncated records stop at the window.
    BlockFileStruct cut(m.stream, 0, std::uint64_t(bytes - 1));
    EXPECT_EQ(ErrorOf([&] { ReadFontRecord(cut); }), kBeyond);
}

} // namespace
