// The codecs on their defining byte vectors, both ways where they encode,
// their state across calls, round trips of every lossless encoder over all
// element types and both byte orders, and data cut at every byte.

#include "CodecTestSupport.h"

#include "document/fileformat/codecs/BmpCodecs.h"
#include "document/fileformat/codecs/IlvexLossyCodec.h"
#include "document/fileformat/codecs/IlvexZipCodec.h"
#include "document/fileformat/codecs/PackedRawCodecs.h"
#include "document/fileformat/codecs/PngZipCodec.h"
#include "document/fileformat/codecs/PsdCodecs.h"
#include "document/fileformat/codecs/RadianceCodecs.h"
#include "document/fileformat/codecs/TgaRleCodec.h"
#include "document/fileformat/framework/FileFormatError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

using namespace CodecTest;

namespace {

// ---- encoders on fixed rows ----

struct EncodeCase {
    // Name and param are passed to Named, which gives the codec under test. For the TGA codec
    // param is a pixel depth in bits, such as 8 or 24; the other cases here pass 0.
    const char* codec;
    std::int32_t param;
    std::vector<int> row;
    // The complete output, headers and padding included, since the test compares it with
    // everything in the stream.
    std::vector<int> encoded;
};

class EncodeVectors : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeVectors, WritesTheStatedBytes)
{
    // The int lists are narrowed to bytes here, so a case can be written with plain literals and
    // with the Repeat and Join helpers, which work on int.
    const EncodeCase& c = GetParam();
    Writer w(BE);
    std::vector<std::uint8_t> row(c.row.begin(), c.row.end());
    const std::int64_t written = w.Named(c.codec, c.param).WriteBytes(row.data(), std::int32_t(row.size()));
    EXPECT_EQ(Vec(w.data), std::vector<std::uint8_t>(c.encoded.begin(), c.encoded.end()));
    // NewRleCodec leaves its 4 header bytes out of the count it returns. Its case puts 12 bytes in
    // the stream and expects 8; for the others the count is the full output size.
    EXPECT_EQ(written, std::int64_t(c.encoded.size()) - (std::string(c.codec) == "NewRleCodec" ? 4 : 0));
}

std::vector<int> Repeat(int value, int n)
{
    return std::vector<int>(std::size_t(n), value);
}

// Joins the parts in order, so Join({{1, 2, 3}, Repeat(4, 4)}) is 1, 2, 3, 4, 4, 4, 4.
std::vector<int> Join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// PackBits writes a run of n as the byte 1 - n: 3 gives 0xFE, and 130 splits into 128 (0x81) and 2
// (0xFF). TGA sets the top bit and stores n - 1, so 130 becomes 0xFF and 0x81. An RLE8 literal
// needs at least 3 bytes, because 0, 1 and 0, 2 are escapes; 1, 2 is therefore written as two runs
// of one. A literal of odd length gets a zero pad byte, and 0, 0 closes the row.
INSTANTIATE_TEST_SUITE_P(
    Codecs, EncodeVectors,
    ::testing::Values(
        EncodeCase{"PackBitsCodec", 0, {5, 5, 5, 1, 2}, {0xFE, 5, 0x01, 1, 2}},
        EncodeCase{"PackBitsCodec", 0, {9}, {0x00, 9}},
        EncodeCase{"PackBitsCodec", 0, Repeat(7, 130), {0x81, 7, 0xFF, 7}},
        EncodeCase{"RLE8", 0, {1, 2, 3, 4, 5}, {0, 5, 1, 2, 3, 4, 5, 0, 0, 0}},
        EncodeCase{"RLE8", 0, {7, 7, 7}, {3, 7, 0, 0}},
        EncodeCase{"RLE8", 0, {1, 2}, {1, 1, 1, 2, 0, 0}},
        EncodeCase{"RLE8", 0, Join({{1, 2, 3}, Repeat(4, 4)}), {0, 3, 1, 2, 3, 0, 4, 4, 0, 0}},
        EncodeCase{"TgaRleCodec", 24, {1, 1, 1, 2, 2, 2, 3, 3, 3}, {0x01, 1, 1, 1, 2, 2, 2, 0x00, 3, 3, 3}},
        EncodeCase{"TgaRleCodec", 8, {4, 4}, {0x81, 4}},
        EncodeCase{"TgaRleCodec", 8, {4}, {0x00, 4}},
        EncodeCase{"TgaRleCodec", 8, Repeat(6, 130), {0xFF, 6, 0x81, 6}},
        EncodeCase{"TgaRleCodec", 8, {1, 2, 2, 3}, {0x00, 1, 0x81, 2, 0x00, 3}},
        EncodeCase{"NewRleCodec", 0, {10, 20, 30, 40}, {2, 2, 0, 1, 1, 10, 1, 20, 1, 30, 1, 40}}));

// Covers the run limit together with a header width that needs both of its bytes: 300 is 1 and 44.
TEST(NewRleCodecWrite, RunsOfAComponentAreAtMost127)
{
    std::vector<std::uint8_t> line(300 * 4);
    for (int x = 0; x < 300; ++x) {
        line[4 * x] = 9;
        // Alternating 0 and 1 leaves this component without runs, so the round trip below also
        // passes through literals.
        line[4 * x + 1] = std::uint8_t(x & 1);
        line[4 * x + 2] = 5;
        line[4 * x + 3] = 128;
    }
    Writer w(BE);
    w.Install<NewRleCodec>().WriteBytes(line.data(), std::int32_t(line.size()));
    const auto out = Vec(w.data);
    ASSERT_GE(out.size(), 10u);
    // After the header comes the first component alone, as the four are stored one after another.
    // Its 300 equal values split into 127 + 127 + 46, each written as 128 plus the length: 255,
    // 255, 174.
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 10),
              (std::vector<std::uint8_t>{2, 2, 300 >> 8, 300 & 255, 255, 9, 255, 9, 174, 9}));
    Reader r(w.data, BE);
    std::vector<std::uint8_t> back(line.size());
    EXPECT_EQ(r.Install<NewRleCodec>().ReadBytes(back.data(), std::int32_t(back.size())), std::int64_t(back.size()));
    EXPECT_EQ(back, line);
}

// The literal has to end where a run of three begins: 1, 2 become a literal of 2, and 3, 3, 3
// become 131 (128 + 3) and the value.
TEST(NewRleCodecWrite, ALiteralStopsBeforeARun)
{
    std::vector<std::uint8_t> line(5 * 4, 0);
    const int red[] = {1, 2, 3, 3, 3};
    for (int x = 0; x < 5; ++x)
        line[4 * x] = std::uint8_t(red[x]);
    Writer w(BE);
    w.Install<NewRleCodec>().WriteBytes(line.data(), 20);
    // Skips the 4 header bytes and looks at the first component; the other three are all zero and
    // are not checked.
    EXPECT_EQ(Vec(w.data.mid(4, 5)), (std::vector<std::uint8_t>{2, 1, 2, 131, 3}));
}

// The width is stored in two bytes whose top bit must stay clear, so 32767 pixels is the widest
// line. The check has to come before the header is written, because a header without data would
// leave a broken stream.
TEST(NewRleCodecWrite, TooWideALineThrowsInsteadOfWritingAHeaderOnly)
{
    std::vector<std::uint8_t> line(32768 * 4, 1);
    Writer w(BE);
    auto& codec = w.Install<NewRleCodec>();
    EXPECT_THROW(codec.WriteBytes(line.data(), std::int32_t(line.size())), FileFormatError);
    EXPECT_TRUE(w.data.isEmpty());
    line.resize(32767 * 4);
    // The same codec object is used again after the exception, so the failed call must not leave
    // it unusable.
    EXPECT_GT(codec.WriteBytes(line.data(), std::int32_t(line.size())), 0);
}

// ---- decoders on fixed bytes ----

struct DecodeCase {
    const char* codec;
    std::int32_t param;
    // For the BitFields codecs the stream opens with four little-endian 32-bit masks, 16 bytes in
    // all, and the pixels follow. 0x00, 0x7C, 0, 0 is the mask 0x7C00. The pixel 0x4210 has 16 in
    // each 5-bit field, and 16 * 255 / 31 rounds to 132. A fourth mask of zero gives an alpha of
    // 255.
    std::vector<int> stream;
    // Bytes asked for. The row below may be shorter, and its length is then the count the read has
    // to return.
    std::int32_t count;
    std::vector<int> row;
};

class DecodeVectors : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeVectors, DeliversTheStatedRow)
{
    const DecodeCase& c = GetParam();
    QByteArray bytes;
    for (int v : c.stream)
        bytes.append(char(v));
    Reader r(bytes, LE);
    // The fill value 0xEE shows which bytes the decoder left alone. In the NewRleCodec case two of
    // four components arrive for 2 pixels, so the count is 4, but those bytes are spread over both
    // pixels: the first one reads 7, 1, 0xEE, 0xEE.
    std::vector<std::uint8_t> row(std::size_t(c.count), 0xEE);
    const std::int64_t got = r.Named(c.codec, c.param).ReadBytes(row.data(), c.count);
    EXPECT_EQ(got, std::int64_t(c.row.size()));
    // Bytes past the returned count are dropped before the comparison, so they are not checked
    // here.
    row.resize(c.row.size());
    EXPECT_EQ(row, std::vector<std::uint8_t>(c.row.begin(), c.row.end()));
}

// The PackBits byte 0x80 is skipped without output. In RLE8 an end of line fills the rest of the
// row with zeros, but one standing at the very start of a row yields no empty row: 0, 0, 2, 9
// gives 9, 9. A run longer than the row is cut to it. RLE4 counts pixels, not bytes: five literal
// pixels end in the middle of a byte, so the run of 3 from 0xAB starts in the low half and gives
// 0x5A, 0xBA.
INSTANTIATE_TEST_SUITE_P(
    Codecs, DecodeVectors,
    ::testing::Values(
        DecodeCase{"PackBitsCodec", 0, {0xFE, 5, 0x01, 1, 2}, 5, {5, 5, 5, 1, 2}},
        DecodeCase{"PackBitsCodec", 0, {0x80, 0x00, 9}, 1, {9}},
        DecodeCase{"RLE8", 0, {3, 7, 0, 3, 1, 2, 3, 0, 0, 0}, 8, {7, 7, 7, 1, 2, 3, 0, 0}},
        DecodeCase{"RLE8", 0, {0, 0, 2, 9}, 2, {9, 9}},
        DecodeCase{"RLE8", 0, {9, 4}, 3, {4, 4, 4}},
        DecodeCase{"RLE4", 0, {0, 5, 0x12, 0x34, 0x50, 0x00, 3, 0xAB}, 4, {0x12, 0x34, 0x5A, 0xBA}},
        DecodeCase{"RLE4", 0, {4, 0x9C, 0, 0}, 3, {0x9C, 0x9C, 0}},
        DecodeCase{"BitFields16", 0, {0x00, 0x7C, 0, 0, 0xE0, 0x03, 0, 0, 0x1F, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x42, 0xFF, 0x7F},
                   8, {132, 132, 132, 255, 255, 255, 255, 255}},
        DecodeCase{"BitFields32", 0, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF, 1, 2, 3, 4}, 4, {1, 2, 3, 4}},
        DecodeCase{"BitFields16", 0, {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0, 0, 0, 0, 0, 0x1F, 0xF8}, 4,
                   {255, 0, 255, 255}},
        DecodeCase{"TgaRleCodec", 24, {0x81, 1, 2, 3}, 6, {1, 2, 3, 1, 2, 3}},
        DecodeCase{"NewRleCodec", 0, {2, 2, 0, 2, 130, 7, 2, 1, 2, 0}, 8, {7, 1, 0xEE, 0xEE}},
        // Old Radiance runs: 1, 1, 1, n repeats the pixel before n times, a
        // second run pixel right after counts 256 times; a run with nothing
        // before it or past the count, and a cut pixel, end the read.
        DecodeCase{"OldRleCodec", 0, {9, 8, 7, 6, 1, 1, 1, 2, 5, 4, 3, 2}, 16, {9, 8, 7, 6, 9, 8, 7, 6, 9, 8, 7, 6, 5, 4, 3, 2}},
        DecodeCase{"OldRleCodec", 0, {9, 8, 7, 6, 1, 1, 1, 0, 1, 1, 1, 1, 5}, 1040,
                   [] {
                       // One stored pixel, a run of 0 and then a run of 1 * 256 make 257 pixels,
                       // or 1028 of the 1040 bytes asked for. The lone 5 at the end is a cut pixel
                       // and adds nothing.
                       std::vector<int> v;
                       for (int i = 0; i < 257; ++i)
                           v.insert(v.end(), {9, 8, 7, 6});
                       return v;
                   }()},
        DecodeCase{"OldRleCodec", 0, {1, 1, 1, 1, 9, 8, 7, 6}, 8, {}},
        DecodeCase{"OldRleCodec", 0, {9, 8, 7, 6, 1, 1, 1, 2, 5, 4, 3, 2}, 8, {9, 8, 7, 6}}));

// A delta can reach past the row being read, so the codec has to carry the owed zeros over to the
// next call. The row length it reckons with is the count of the read, here 16.
TEST(RLE8Read, ADeltaOwesZerosToTheNextRow)
{
    // Ten bytes of 5, then a delta of 3 right and one row down, then a run.
    Reader r(Bytes({10, 5, 0, 2, 3, 1, 4, 8, 0, 0}), LE);
    auto& codec = r.Install<RLE8>();
    std::vector<std::uint8_t> row(16, 0xEE);
    ASSERT_EQ(codec.ReadBytes(row.data(), 16), 16);
    EXPECT_EQ(row, Vec(QByteArray(10, 5) + QByteArray(6, 0)));
    // 3 + 16 = 19 owed, 6 of them in the first row: 13 open for the second.
    ASSERT_EQ(codec.ReadBytes(row.data(), 16), 16);
    // The run has 4 bytes but 13 zeros leave room for 3, so the row ends inside the run.
    EXPECT_EQ(row, Vec(QByteArray(13, 0) + QByteArray(3, 8)));
}

// The escape 0, 1 ends the bitmap. Later reads still report full rows of zeros, so a caller can
// fill its remaining rows, while the 99 behind the marker stays unread.
TEST(RLE8Read, AfterTheEndOfTheBitmapOnlyZerosAndNothingRead)
{
    Reader r(Bytes({2, 6, 0, 1, 99}), LE);
    auto& codec = r.Install<RLE8>();
    std::vector<std::uint8_t> row(4, 0xEE);
    ASSERT_EQ(codec.ReadBytes(row.data(), 4), 4);
    EXPECT_EQ(row, (std::vector<std::uint8_t>{6, 6, 0, 0}));
    const auto pos = r.stream.Pos();
    ASSERT_EQ(codec.ReadBytes(row.data(), 4), 4);
    EXPECT_EQ(row, (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(r.stream.Pos(), pos);
}

// With rows of 1 << 20 bytes a delta of 255 right and 255 down owes 255 + 255 * 1048576 =
// 267387135 zeros. The three reads use up about 3 million of them, so each must be answered in
// full although the stream has ended.
TEST(RLE8Read, AHugeDeltaStaysPendingWithoutOverflow)
{
    Reader r(Bytes({0, 2, 255, 255}), LE);
    auto& codec = r.Install<RLE8>();
    std::vector<std::uint8_t> row(1 << 20);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(codec.ReadBytes(row.data(), std::int32_t(row.size())), std::int64_t(row.size()));
}

// Five pixels take 3 bytes, and a pad byte brings the literal to an even length. The pad is 0xFF
// here, so a decoder that took it for data or for a run length would give a wrong third byte. The
// sixth pixel is the first half of the run of 0x77.
TEST(RLE4Read, AnAbsoluteRunOfFivePixelsTakesFourBytes)
{
    Reader r(Bytes({0, 5, 0x12, 0x34, 0x50, 0xFF, 2, 0x77}), LE);
    auto& codec = r.Install<RLE4>();
    std::vector<std::uint8_t> row(3, 0);
    ASSERT_EQ(codec.ReadBytes(row.data(), 3), 3);
    EXPECT_EQ(row, (std::vector<std::uint8_t>{0x12, 0x34, 0x57}));
    EXPECT_EQ(r.stream.Pos(), 8);
}

TEST(TgaRleRead, APacketCrossingTheRowCarriesOn)
{
    // A run of 5 and a raw packet of 3 over rows of 2 pixels of 2 bytes.
    Reader r(Bytes({0x84, 1, 2, 0x02, 3, 4, 5, 6, 7, 8}), LE);
    auto& codec = r.Install<TgaRleCodec>(16);
    std::vector<std::uint8_t> all;
    // The run of 5 ends in the middle of the third row and the raw packet begins there. Both the
    // rest of a packet and its kind therefore have to outlive a call.
    for (int row = 0; row < 4; ++row) {
        std::vector<std::uint8_t> buf(4);
        ASSERT_EQ(codec.ReadBytes(buf.data(), 4), 4);
        all.insert(all.end(), buf.begin(), buf.end());
    }
    EXPECT_EQ(all, (std::vector<std::uint8_t>{1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// Five bytes have room for one pixel of 3. The run of 2 is cut there, and the 2 bytes left over
// must keep their fill instead of getting part of a pixel.
TEST(TgaRleRead, OnlyWholePixelsFit)
{
    Reader r(Bytes({0x81, 1, 2, 3}), LE);
    std::vector<std::uint8_t> buf(5, 0xEE);
    EXPECT_EQ(r.Install<TgaRleCodec>(24).ReadBytes(buf.data(), 5), 3);
    EXPECT_EQ(buf, (std::vector<std::uint8_t>{1, 2, 3, 0xEE, 0xEE}));
}

// The packet announces 2 raw pixels, 6 bytes, but 5 follow. A pixel cut in the middle throws
// instead of shortening the count.
TEST(TgaRleRead, AShortRawPixelIsAReadError)
{
    Reader r(Bytes({0x01, 1, 2, 3, 4, 5}), LE);
    std::vector<std::uint8_t> buf(6);
    EXPECT_THROW(r.Install<TgaRleCodec>(24).ReadBytes(buf.data(), 6), FileFormatError);
}

TEST(TgaRleCodec, PixelSizesFromDepthAndUnsupportedSizesDoNothing)
{
    Writer w(LE);
    // A depth of 15 bits rounds up to 2 bytes, the same size as 16.
    EXPECT_EQ(TgaRleCodec(&w.stream, 15).PixelSize(), 2);
    EXPECT_EQ(TgaRleCodec(&w.stream, 16).PixelSize(), 2);
    EXPECT_EQ(TgaRleCodec(&w.stream, 24).PixelSize(), 3);
    EXPECT_EQ(TgaRleCodec(&w.stream, 32).PixelSize(), 4);
    EXPECT_EQ(TgaRleCodec(&w.stream, 8).PixelSize(), 1);
    std::uint8_t pixels[10] = {};
    // A depth of 40 would need 5 bytes a pixel. Such a codec writes nothing and returns 0, even
    // though 10 bytes would be two whole pixels.
    EXPECT_EQ(TgaRleCodec(&w.stream, 40).WriteBytes(pixels, 10), 0);
    EXPECT_TRUE(w.data.isEmpty());
}

TEST(NewRleRead, RunsPastTheComponentOrTheScanlineEndShort)
{
    // A run of 3 in a component of 2 stops after the bytes that fit.
    Reader r(Bytes({2, 2, 0, 2, 0x83, 7}), BE);
    std::vector<std::uint8_t> buf(8, 0);
    EXPECT_EQ(r.Install<NewRleCodec>().ReadBytes(buf.data(), 8), 2);
    // A run beyond the whole scanline stops before its value.
    Reader r2(Bytes({2, 2, 0, 2, 0x89, 7}), BE);
    // The scanline holds 2 pixels of 4 components, 8 bytes, and 0x89 asks for 9. The position 5 is
    // the 4 header bytes plus the run byte.
    EXPECT_EQ(r2.Install<NewRleCodec>().ReadBytes(buf.data(), 8), 0);
    EXPECT_EQ(r2.stream.Pos(), 5);
}

// ---- packed raw samples ----

struct UnpackCase {
    const char* codec;
    // Byte order of the reader. It matters for the Packed codecs, whose vectors here are laid out
    // as 32-bit words.
    std::uint16_t order;
    std::vector<int> stream;
    // The first samples expected. The stream may hold more, which are not compared.
    std::vector<int> samples;
};

class UnpackVectors : public ::testing::TestWithParam<UnpackCase> {};

// Reading one sample at a time must match a single large read. Samples do not end on byte or word
// borders, so the codec has to keep its leftover bits between calls.
TEST_P(UnpackVectors, DeliversTheStatedSamplesAtOnceAndOneByOne)
{
    const UnpackCase& c = GetParam();
    QByteArray bytes;
    for (int v : c.stream)
        bytes.append(char(v));
    const std::vector<std::uint16_t> want(c.samples.begin(), c.samples.end());
    {
        Reader r(bytes, c.order);
        // Asks for 4 samples more than listed, so the read may run on to the end of the data.
        // Eight bytes hold five 12-bit samples where a case names three, hence the lower bound on
        // the count.
        std::vector<std::uint16_t> got(want.size() + 4);
        const std::int64_t n = r.Named(c.codec, 0).ReadWords(got.data(), std::int32_t(got.size()));
        ASSERT_GE(n, std::int64_t(want.size()));
        got.resize(want.size());
        EXPECT_EQ(got, want);
    }
    Reader r(bytes, c.order);
    auto& codec = r.Named(c.codec, 0);
    for (std::size_t i = 0; i < want.size(); ++i) {
        std::uint16_t one = 0;
        ASSERT_EQ(codec.ReadWords(&one, 1), 1);
        EXPECT_EQ(one, want[i]) << i;
    }
}

// Raw12Bit takes the high bits first: AB CD EF is ABC, DEF. Raw12BitR takes the low bits first:
// DAB, EFC. Packed12BitR reads 32-bit words from the top, and a sample may span two words: 01 left
// from the first and 2 from the next give 012. Packed12Bit takes each word from the bottom:
// 0x01EFCDAB gives DAB and EFC, and the remaining 01 becomes the low part of 501 with the 5 of the
// next word.
INSTANTIATE_TEST_SUITE_P(
    Codecs, UnpackVectors,
    ::testing::Values(
        UnpackCase{"Raw12Bit", LE, {0xAB, 0xCD, 0xEF}, {0xABC, 0xDEF}},
        UnpackCase{"Raw12BitR", LE, {0xAB, 0xCD, 0xEF}, {0xDAB, 0xEFC}},
        UnpackCase{"Packed12BitR", BE, {0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89}, {0xABC, 0xDEF, 0x012, 0x345, 0x678}},
        UnpackCase{"Packed12Bit", BE, {0x01, 0xEF, 0xCD, 0xAB, 0x00, 0x00, 0x00, 0x05}, {0xDAB, 0xEFC, 0x501}},
        UnpackCase{"Packed14BitR", BE, {0xFF, 0xFC, 0x00, 0x0F, 0xFF, 0xF0, 0, 0}, {0x3FFF, 0x0000, 0x3FFF}}));

TEST(PackedRaw, SkipsEverySixteenthByte)
{
    QByteArray bytes;
    for (int i = 0; i < 32; ++i)
        bytes.append(char(i));
    Reader r(bytes, LE);
    std::vector<std::uint16_t> got(20);
    const std::int64_t n = r.Install<PackedRaw>().ReadWords(got.data(), 20);
    // 30 bytes used (positions 15 and 31 dropped) give 20 samples.
    ASSERT_EQ(n, 20);
    std::vector<int> used;
    for (int i = 0; i < 32; ++i)
        if (i != 15 && i != 31)
            used.push_back(i);
    // Three used bytes make two samples, low bits first. For k = 5 the bytes are 16, 17, 18, as 15
    // was dropped, which gives 16 | (1 << 8) = 272 and (18 << 4) | 1 = 289.
    for (int k = 0; k < 10; ++k) {
        const int b0 = used[std::size_t(3 * k)], b1 = used[std::size_t(3 * k + 1)], b2 = used[std::size_t(3 * k + 2)];
        EXPECT_EQ(got[std::size_t(2 * k)], b0 | ((b1 & 0x0F) << 8));
        EXPECT_EQ(got[std::size_t(2 * k + 1)], (b2 << 4) | (b1 >> 4));
    }
}

// Two samples take 3 bytes. The fourth byte begins a third sample but cannot complete it, so the
// count stays at 2 and nothing is thrown.
TEST(PackedRawCodecs, AShortStreamGivesTheSamplesCompleted)
{
    for (const char* name : {"Raw12Bit", "Raw12BitR", "PackedRaw"}) {
        Reader r(Bytes({1, 2, 3, 4}), LE);
        std::vector<std::uint16_t> got(10);
        EXPECT_EQ(r.Named(name, 0).ReadWords(got.data(), 10), 2) << name;
    }
}

// ---- PNG bit packers and filters ----

TEST(PngPackers, PackRowsMostSignificantFirst)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> samples;
        std::vector<std::uint8_t> packed;
    };
    const Case cases[] = {
        {"Png4Bit", {1, 2, 3}, {0x12, 0x30}},
        {"Png1Bit", std::vector<std::uint8_t>(9, 1), {0xFF, 0x80}},
        {"Png2Bit", {3, 0, 1, 2, 1}, {0xC6, 0x40}},
        {"Png8Bit", {9, 8}, {9, 8}},
    };
    for (const Case& c : cases) {
        Writer w(BE);
        auto& codec = w.Named(c.name, 16);
        codec.WriteBytes(c.samples.data(), std::int32_t(c.samples.size()));
        // The deflate stream has to be finished before the reader below takes its copy of the
        // data.
        codec.Finish();
        Reader r(w.data, BE);
        // One byte more than the packed row, for the filter byte in front of it. The reader
        // inflates but does not undo filters, so that byte arrives as data.
        std::vector<std::uint8_t> row(c.packed.size() + 1);
        ASSERT_EQ(r.Named("PngZipCodec", 1).ReadBytes(row.data(), std::int32_t(row.size())),
                  std::int64_t(row.size())) << c.name;
        // The first row with a distance beyond its length: None or Sub, both the row.
        EXPECT_EQ(std::vector<std::uint8_t>(row.begin() + 1, row.end()), c.packed) << c.name;
    }
}

// An empty stream is answered with a count of 0, not with an exception, and the codec stays in its
// ready state.
TEST(PngZipCodec, ReadingNothingLeavesTheInflaterReady)
{
    Reader r(QByteArray(), BE);
    auto& codec = r.Install<PngZipCodec>(1, false, -1);
    std::uint8_t buf[4];
    EXPECT_EQ(codec.ReadBytes(buf, 4), 0);
    EXPECT_EQ(codec.CurrentState(), PngZipCodec::InflateReady);
}

TEST(PngZipCodec, EqualRowsAfterAnEqualRowChooseNone)
{
    Writer w(BE);
    auto& codec = w.Install<PngZipCodec>(3, false, -1);
    std::vector<std::uint8_t> row(30, 77);
    codec.WriteBytes(row.data(), 30);
    codec.WriteBytes(row.data(), 30);
    // The second row repeats the first, so an Up filter would leave nothing but zeros; even so the
    // expected choice is 0, None.
    EXPECT_EQ(codec.LastFilter(), 0);
    codec.Reset();
    std::vector<std::uint8_t> ramp(30);
    for (int i = 0; i < 30; ++i)
        ramp[std::size_t(i)] = std::uint8_t(i * 3);
    codec.WriteBytes(ramp.data(), 30);
    // At distance 3 each ramp byte is 9 more than the one it is compared with, so Sub turns nearly
    // the whole row into one small value. Filter 1 is Sub.
    EXPECT_EQ(codec.LastFilter(), 1);
}

TEST(PngZipCodec, DestroyingAWriterCompletesTheStream)
{
    Writer w(BE);
    {
        // The inner scope ends the codec's life without a call to Finish. Its destructor must
        // write the rest of the stream before the reader is built.
        auto codec = std::make_shared<PngZipCodec>(&w.stream, 1, false, -1);
        std::uint8_t row[5] = {1, 2, 3, 4, 5};
        codec->WriteBytes(row, 5);
    }
    Reader r(w.data, BE);
    std::uint8_t back[6];
    // Six bytes come back for a row of five: the filter byte and the row.
    EXPECT_EQ(r.Install<PngZipCodec>(1, false, -1).ReadBytes(back, 6), 6);
}

// ---- PSD deflate codecs ----

TEST(ZipPredCodec, FloatPlanesOfOneValue)
{
    Writer w(BE);
    auto& codec = w.Install<ZipPredCodec>();
    const float one = 1.0f;
    codec.WriteFloats(&one, 1);
    codec.Finish();
    QByteArray planes(4, 0);
    {
        Reader r(w.data, BE);
        // The plain deflate codec shows the stored bytes before any prediction is undone.
        ASSERT_EQ(r.Install<ZipCodec>().ReadBytes(planes.data(), 4), 4);
    }
    EXPECT_EQ(Vec(planes), (std::vector<std::uint8_t>{0x3F, 0x41, 0x80, 0x00}));
    Reader r(w.data, BE);
    float back = 0;
    ASSERT_EQ(r.Install<ZipPredCodec>().ReadFloats(&back, 1), 1);
    EXPECT_EQ(back, 1.0f);
}

// Writer and reader must use the same byte order. The values are compared exactly, since deflate
// loses nothing.
TEST(ZipCodec, AFloatChannelLoadsBackInBothOrders)
{
    const std::vector<float> values = {0.25f, -3.5f, 1e20f, 0.0f};
    for (std::uint16_t order : {LE, BE}) {
        Writer w(order);
        auto& codec = w.Install<ZipCodec>();
        codec.WriteFloats(values.data(), 4);
        codec.Finish();
        Reader r(w.data, order);
        std::vector<float> back(4);
        ASSERT_EQ(r.Install<ZipCodec>().ReadFloats(back.data(), 4), 4);
        EXPECT_EQ(back, values);
    }
}

TEST(ZipCodec, TheStreamStandsRightAfterTheCompressedData)
{
    Writer w(BE);
    auto& codec = w.Install<ZipCodec>();
    std::uint8_t row[3] = {10, 11, 12};
    codec.WriteBytes(row, 3);
    codec.Finish();
    w.stream.WriteByte(0x5A);
    Reader r(w.data, BE);
    auto& reader = r.Install<ZipCodec>();
    std::uint8_t back[3];
    ASSERT_EQ(reader.ReadBytes(back, 3), 3);
    std::uint8_t more[1];
    // Asking past the end gives 0 and leaves the stream right behind the compressed data. Input
    // taken beyond that point has to be given back, or the marker byte would be missed.
    EXPECT_EQ(reader.ReadBytes(more, 1), 0);
    EXPECT_EQ(r.stream.ReadByte(), 0x5A);
}

// The differences are written with the plain codec so that only the reading side is under test:
// 10, 10 + 1, 11 + 1, 12 + 1.
TEST(ZipPredCodec, BytesAreRunningSums)
{
    Writer w(BE);
    auto& codec = w.Install<ZipCodec>();
    std::uint8_t diffs[4] = {10, 1, 1, 1};
    codec.WriteBytes(diffs, 4);
    codec.Finish();
    Reader r(w.data, BE);
    std::uint8_t back[4];
    ASSERT_EQ(r.Install<ZipPredCodec>().ReadBytes(back, 4), 4);
    EXPECT_EQ(Vec(QByteArray(reinterpret_cast<char*>(back), 4)), (std::vector<std::uint8_t>{10, 11, 12, 13}));
}

// ---- native tile codecs ----

TEST(IlvexZipCodec, ReadingStopsRightBehindItsBlockAndCountsShortData)
{
    Writer w(LE);
    auto& codec = w.Install<IlvexZipCodec>();
    std::vector<std::uint8_t> block(150);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = std::uint8_t(i * 7);
    codec.WriteBytes(block.data(), 150);
    // Has to be taken between the two writes, as it marks the border the reader is expected to
    // stop at.
    const auto firstEnd = w.data.size();
    codec.WriteBytes(block.data(), 20);
    Reader r(w.data, LE);
    auto& reader = r.Install<IlvexZipCodec>();
    std::vector<std::uint16_t> words(100);
    EXPECT_EQ(reader.ReadWords(words.data(), 100), 75);
    EXPECT_EQ(r.stream.Pos(), firstEnd);
    std::vector<std::uint8_t> second(20);
    EXPECT_EQ(reader.ReadBytes(second.data(), 20), 20);
}

// Both codecs write 32-bit values as they are, in the byte order of the stream, so two values take
// exactly 8 bytes.
TEST(IlvexZipCodec, DwordsPassThroughUncompressed)
{
    for (const char* name : {"IlvexZipCodec", "IlvexZipPredCodec"}) {
        Writer w(BE);
        const std::uint32_t v[2] = {0x01020304, 0x05060708};
        w.Named(name, 0).WriteDwords(v, 2);
        EXPECT_EQ(Vec(w.data), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8})) << name;
    }
}

// Zero elements with a null pointer is a permitted write. It still produces a stream with a start
// and an end, and the return value is its size in bytes.
TEST(IlvexZipCodec, AnEmptyWriteIsACompleteEmptyStream)
{
    Writer w(LE);
    const std::int64_t size = w.Install<IlvexZipCodec>().WriteBytes(nullptr, 0);
    EXPECT_EQ(size, w.data.size());
    EXPECT_GT(size, 0);
}

// A tile is 4096 samples in 16 blocks. A uniform block has just its DC coefficient, stored as a
// signed byte of the value minus 128: 0 gives -128 and 255 gives 127.
TEST(IlvexLossyCodec, AUniformTileIsItsDcAndReadsBackExactly)
{
    for (int b : {0, 1, 77, 128, 200, 255}) {
        Writer w(LE);
        auto& codec = w.Install<IlvexLossyCodec>();
        std::vector<std::uint8_t> tile(4096, std::uint8_t(b));
        codec.WriteBytes(tile.data(), 4096);
        std::vector<std::uint8_t> scan(4096);
        {
            // The stored coefficients, inflated by the plain deflate codec.
            Reader coefficients(w.data, LE);
            ASSERT_EQ(coefficients.Install<IlvexZipCodec>().ReadBytes(scan.data(), 4096), 4096);
        }
        // The DC values lie 136 bytes apart in the stored order, the last at 15 * 136 = 2040, so a
        // block's coefficients are not one contiguous piece of 256.
        for (int block = 0; block < 16; ++block)
            EXPECT_EQ(std::int8_t(scan[std::size_t(block * 136)]), b - 128);
        int nonZero = 0;
        for (std::uint8_t c : scan)
            nonZero += c != 0;
        // At most the 16 DC values may differ from zero, so every other coefficient is zero. For a
        // tile of 128 the DC values are zero as well.
        EXPECT_LE(nonZero, 16);
        Reader r(w.data, LE);
        std::vector<std::uint8_t> back(4096);
        ASSERT_EQ(r.Install<IlvexLossyCodec>().ReadBytes(back.data(), 4096), 4096);
        EXPECT_EQ(back, tile) << b;
    }
}

TEST(IlvexLossyCodec, UniformWordsOnAndBetweenMultiplesOf257)
{
    for (int w16 : {0, 257 * 3, 257 * 200, 65535, 257 * 10 + 100, 257 * 10 + 200}) {
        Writer w(LE);
        std::vector<std::uint16_t> tile(4096, std::uint16_t(w16));
        w.Install<IlvexLossyCodec>().WriteWords(tile.data(), 4096);
        Reader r(w.data, LE);
        std::vector<std::uint16_t> back(4096);
        ASSERT_EQ(r.Install<IlvexLossyCodec>().ReadWords(back.data(), 4096), 4096);
        // Words go through 8-bit precision, and one 8-bit step is 257, as 255 * 257 = 65535. 2670
        // / 257 is about 10.39 and comes back as 2570; 2770 / 257 is about 10.78 and comes back as
        // 2827.
        const int expected = int(std::lround(w16 / 257.0)) * 257;
        EXPECT_EQ(back[0], expected) << w16;
        EXPECT_EQ(back[4095], expected) << w16;
    }
}

// The codec works on tiles of exactly 4096 samples. For another count it returns 0 and touches
// neither the stream being written nor the position of the one being read.
TEST(IlvexLossyCodec, OtherCountsReadAndWriteNothing)
{
    Writer w(LE);
    auto& codec = w.Install<IlvexLossyCodec>();
    std::vector<float> tile(4097, 0.5f);
    EXPECT_EQ(codec.WriteFloats(tile.data(), 4097), 0);
    EXPECT_EQ(codec.WriteFloats(tile.data(), 100), 0);
    EXPECT_TRUE(w.data.isEmpty());
    Reader r(QByteArray(64, 0), LE);
    EXPECT_EQ(r.Install<IlvexLossyCodec>().ReadFloats(tile.data(), 100), 0);
    EXPECT_EQ(r.stream.Pos(), 0);
}

// Neighbours that jump between both limits make a lossy transform prone to overshoot. Clamping the
// input is therefore not enough; the values read back must lie within 0 to 1 too.
TEST(IlvexLossyCodec, FloatsOutsideTheRangeAreClampedAndReadBackInRange)
{
    Writer w(LE);
    std::vector<float> tile(4096);
    for (int i = 0; i < 4096; ++i)
        tile[std::size_t(i)] = (i % 3 == 0) ? 5.0f : (i % 3 == 1 ? -2.0f : 0.5f);
    auto& codec = w.Install<IlvexLossyCodec>();
    codec.WriteFloats(tile.data(), 4096);
    Reader r(w.data, LE);
    std::vector<float> back(4096);
    ASSERT_EQ(r.Install<IlvexLossyCodec>().ReadFloats(back.data(), 4096), 4096);
    for (float v : back) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
}

// Random bytes compress badly, so half of the data falls well short of a tile. Unlike the deflate
// codecs, which may return a short count, this one gives a whole tile or nothing and leaves the
// caller's buffer unchanged.
TEST(IlvexLossyCodec, ACutTileAnswersZero)
{
    Writer w(LE);
    std::mt19937 rng(5);
    std::vector<std::uint8_t> tile(4096);
    for (auto& b : tile)
        b = std::uint8_t(rng());
    w.Install<IlvexLossyCodec>().WriteBytes(tile.data(), 4096);
    Reader r(w.data.left(w.data.size() / 2), LE);
    std::vector<std::uint8_t> back(4096, 1);
    EXPECT_EQ(r.Install<IlvexLossyCodec>().ReadBytes(back.data(), 4096), 0);
    EXPECT_EQ(back, std::vector<std::uint8_t>(4096, 1));
}

// ---- round trips of every lossless encoder ----

enum Type { U8, U16, U32, F32, F64 };
// Indexed by Type, as is TypeName below, so a new enumerator needs an entry at the same position
// in both.
constexpr int Width[] = {1, 2, 4, 4, 8};
const char* TypeName[] = {"u8", "u16", "u32", "f32", "f64"};

// Calls the write method that belongs to the type. n counts elements, not bytes: 300 doubles are a
// buffer of 2400 bytes.
std::int64_t Encode(BaseCodec& c, Type t, const void* row, std::int32_t n)
{
    switch (t) {
    case U8: return c.WriteBytes(row, n);
    case U16: return c.WriteWords(static_cast<const std::uint16_t*>(row), n);
    case U32: return c.WriteDwords(static_cast<const std::uint32_t*>(row), n);
    case F32: return c.WriteFloats(static_cast<const float*>(row), n);
    default: return c.WriteDoubles(static_cast<const double*>(row), n);
    }
}

// The counterpart of Encode. The buffer must hold n * Width[t] bytes.
std::int64_t Decode(BaseCodec& c, Type t, void* row, std::int32_t n)
{
    switch (t) {
    case U8: return c.ReadBytes(row, n);
    case U16: return c.ReadWords(static_cast<std::uint16_t*>(row), n);
    case U32: return c.ReadDwords(static_cast<std::uint32_t*>(row), n);
    case F32: return c.ReadFloats(static_cast<float*>(row), n);
    default: return c.ReadDoubles(static_cast<double*>(row), n);
    }
}

struct Lossless {
    const char* name;
    std::int32_t param;
    // The element types the tests try with this codec; a type left out is simply not tried.
    std::vector<Type> types;
    // Rows are whole multiples of this many elements.
    int unit;
};

// An encoder listed here takes part in both the round trip and the truncation test. The units keep
// pixels whole: 3 bytes at a TGA depth of 24, and 4 for NewRleCodec.
const Lossless losslessCodecs[] = {
    {"BaseCodec", 0, {U8, U16, U32, F32, F64}, 1},
    {"IlvexZipCodec", 0, {U8, U16, U32, F32, F64}, 1},
    {"IlvexZipPredCodec", 0, {U8, U16, U32, F32, F64}, 1},
    {"PackBitsCodec", 0, {U8, U16, F32}, 1},
    {"ZipCodec", 0, {U8, U16, F32}, 1},
    {"ZipPredCodec", 0, {U8, U16, F32}, 1},
    {"RLE8", 0, {U8}, 1},
    {"TgaRleCodec", 8, {U8, U16}, 1},
    {"TgaRleCodec", 24, {U8}, 3},
    {"NewRleCodec", 0, {U8}, 4},
};

TEST(CodecRoundTrip, EveryLosslessEncoderGivesBackItsRows)
{
    std::mt19937 rng(72);
    for (const Lossless& codec : losslessCodecs)
        for (Type t : codec.types)
            for (std::uint16_t order : {LE, BE})
                for (int length : {1, 2, 3, 127, 128, 129, 300, 4096}) {
                    const std::int32_t n = std::int32_t(length * codec.unit);
                    std::vector<std::vector<std::uint8_t>> rows;
                    // Random rows, rows of runs, and a constant row.
                    for (int kind = 0; kind < 3; ++kind) {
                        std::vector<std::uint8_t> row(std::size_t(n) * Width[t]);
                        // Kind 1 gives runs of five bytes with the values 0, 1, 2 in turn. In the
                        // wider types these runs cross element borders.
                        for (std::size_t i = 0; i < row.size(); ++i)
                            row[i] = kind == 0 ? std::uint8_t(rng()) : kind == 1 ? std::uint8_t((i / 5) % 3) : 42;
                        rows.push_back(row);
                    }
                    Writer w(order);
                    auto& enc = w.Named(codec.name, codec.param);
                    // One encoder writes all three rows and one decoder reads them in the same
                    // sizes, so state left over from one row would show up in the next.
                    for (const auto& row : rows)
                        Encode(enc, t, row.data(), n);
                    enc.Finish();
                    Reader r(w.data, order);
                    auto& dec = r.Named(codec.name, codec.param);
                    // A read error is caught for each row and reported with codec, type, length
                    // and byte order, which an exception leaving the test would not tell.
                    for (const auto& row : rows) try {
                        std::vector<std::uint8_t> back(row.size(), 0xEE);
                        // The count is in elements: 300 floats answer 300, not 1200. For U8 the
                        // row size is the same number, because its width is 1.
                        ASSERT_EQ(Decode(dec, t, back.data(), n), codec.name == std::string("NewRleCodec") || t == U8 ? std::int64_t(row.size()) : n)
                            << codec.name << " " << TypeName[t] << " " << length << " order " << order;
                        // Rows are compared as bytes. Random bytes read as floats can be NaN,
                        // which is unequal to itself, so comparing values would fail on correct
                        // data.
                        ASSERT_EQ(back, row) << codec.name << " " << TypeName[t] << " " << length;
                    } catch (const FileFormatError& e) {
                        FAIL() << codec.name << " " << TypeName[t] << " " << length << " order " << order << ": "
                               << e.Message().toStdString();
                    }
                }
}

// ---- data cut at every byte ----

TEST(CodecTruncation, CutDataGivesAShortCountOrAReadError)
{
    std::mt19937 rng(9);
    for (const Lossless& codec : losslessCodecs)
        for (Type t : codec.types) {
            if (std::string(codec.name) == "BaseCodec" || std::string(codec.name) == "OldRleCodec")
                continue;
            const std::int32_t n = std::int32_t(40 * codec.unit);
            std::vector<std::uint8_t> row(std::size_t(n) * Width[t]);
            // Three of every seven bytes are 5 and the rest are random, so cuts fall into runs as
            // well as literals.
            for (std::size_t i = 0; i < row.size(); ++i)
                row[i] = (i % 7 < 3) ? 5 : std::uint8_t(rng());
            Writer w(LE);
            auto& enc = w.Named(codec.name, codec.param);
            Encode(enc, t, row.data(), n);
            enc.Finish();
            // The loop ends before the full size, so at least the last byte is missing in each
            // pass, and a cut of 0 tries an empty stream.
            for (int cut = 0; cut < w.data.size(); ++cut) {
                Reader r(w.data.left(cut), LE);
                auto& dec = r.Named(codec.name, codec.param);
                // One element more than asked is allocated to see overruns.
                std::vector<std::uint8_t> back(row.size() + Width[t], 0xEE);
                try {
                    const std::int64_t got = Decode(dec, t, back.data(), n);
                    const std::int64_t full = (t == U8 || std::string(codec.name) == "NewRleCodec") ? std::int64_t(row.size()) : n;
                    // A full answer is only right when the cut took nothing
                    // but a checksum: then the row must be exact.
                    EXPECT_LE(got, full);
                    if (got == full) {
                        EXPECT_TRUE(std::equal(row.begin(), row.end(), back.begin()))
                            << codec.name << " " << TypeName[t] << " cut " << cut;
                    }
                } catch (const FileFormatError& e) {
                    // The one message accepted for a cut stream. Another text means that the data
                    // was rejected for a different reason.
                    EXPECT_EQ(e.Message(), "Read error!") << codec.name << " cut " << cut;
                }
                // Checked after the catch, so a decoder that wrote past the row before it threw is
                // found too.
                for (int k = 0; k < Width[t]; ++k)
                    ASSERT_EQ(back[row.size() + std::size_t(k)], 0xEE) << codec.name << " cut " << cut;
            }
        }
}

// The 25 bytes are four masks and 9 bytes of pixels. The packed codecs read all of it as plain
// samples; the meaning of the bytes does not matter there.
TEST(CodecTruncation, PackedRawAndBitFieldsNeverDeliverMoreThanAsked)
{
    const QByteArray data = Bytes({0, 0x7C, 0, 0, 0xE0, 3, 0, 0, 0x1F, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    for (const char* name : {"Raw12Bit", "Raw12BitR", "PackedRaw", "Packed12Bit", "Packed12BitR", "Packed14BitR"})
        for (int cut = 0; cut <= data.size(); ++cut) {
            Reader r(data.left(cut), BE);
            std::vector<std::uint16_t> out(9, 0xEEEE);
            const std::int64_t got = r.Named(name, 0).ReadWords(out.data(), 8);
            EXPECT_LE(got, 8);
            // The ninth word is a guard: 8 samples are asked for, so it must keep its fill value
            // at every cut.
            EXPECT_EQ(out[8], 0xEEEE);
        }
    // The cuts start behind the complete masks. Sixteen output bytes are 4 pixels of 2 bytes, so
    // the stream would need 16 + 8 = 24 bytes, and each cut from 16 to 23 has to throw.
    for (int cut = 16; cut < 24; ++cut) {
        Reader r(data.left(cut), LE);
        std::vector<std::uint8_t> out(16);
        EXPECT_THROW(r.Named("BitFields16", 0).ReadBytes(out.data(), 16), FileFormatError);
    }
}

TEST(BaseCodec, ReservedIsZeroOnEveryCodec)
{
    Writer w(LE);
    for (const CodecInfo& info : CodecCatalog()) {
        // A search that may match only at position 0 is a prefix test, so each codec whose name
        // begins with BitFields is passed over.
        if (std::string(info.name).rfind("BitFields", 0) == 0)
            continue;
        EXPECT_EQ(w.Named(info.name, 8).ReservedValue(), 0) << info.name;
    }
}

} // namespace
